#pragma once

#include <string>

// A trailing block of the work file that a later version of the program wrote: its bytes exactly as the
// file held them, and the bytes this program would write for what it understood of them. A save writes
// the block back unchanged as long as the work still holds what was understood; once the work changed
// that, the block is written afresh in this program's version.
struct CKeptBlock {
    std::string m_strTag; // four letters
    std::string m_Raw;    // the whole block as read: tag, version, length, fields
    std::string
        m_Understood; // this program's own block for the same contents; empty when it would write none
};
