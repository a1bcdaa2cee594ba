#pragma once

#include "ArchiveStream.h"

#include <string>

class CProject;

// The rule text of a work built from rules lives in an optional block after the axis options, so that
// a reader that stops earlier reads the file as before:
//   4 bytes "QVRL", WORD version (1), DWORD length of what follows, then the version 1 field:
//   STRING the rule text (cp1251).
// A later version may append fields within its length; a reader skips what it does not know. The axis
// options block is always written before it, so that the blocks keep their order.
namespace storage {

inline constexpr char kRuleTextTag[4] = {'Q', 'V', 'R', 'L'};

void WriteRuleText(CArchiveStream& ar, const std::string& text);

// Reads the block when the rest of the stream is one that is well formed and sets `text` from it;
// otherwise (no block, another tag, a length past the end, the text past the length) false with
// `text` untouched. Never throws.
bool ReadRuleText(CArchiveStream& ar, std::string& text);

// After a work with a rule text has been read: builds the text again for the state labels, and says
// once (through the message sink) when the matrix or the formulas are no longer what the rules build.
// The work is kept as it is.
void CheckLoadedRuleText(CProject& project);

} // namespace storage
