#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KeptBlock.h"

class CArchiveStream;

// The optional blocks after the graphs, the last classic section of a data file: each a four-letter
// tag, a WORD version, a DWORD length and that many bytes of fields.
namespace trailing {

// Everything left in a loading stream (the stream is then at its end). Never throws.
std::string ReadRest(CArchiveStream& ar);

struct SBlock {
    std::uint16_t m_nVersion = 0;
    std::string_view m_Fields; // the block's fields
    std::string_view m_Whole;  // the block from its tag to its end
};

// The first block tagged `tag` in `rest`, walking the blocks from the start; none when the walk meets
// the end, a block cut short or bytes that are not a block first.
std::optional<SBlock> FindBlock(std::string_view rest, const char (&tag)[4]);

// Writes one block.
void WriteBlock(CArchiveStream& ar, const char (&tag)[4], std::uint16_t version, std::string_view fields);

// Writes `fresh` (this program's whole block for what the work holds now, or empty for no block),
// unless `kept` holds a block of the same tag that a later version wrote and whose contents, as this
// program understood them, are just that: then the kept bytes go back unchanged.
void WriteKeptOrFresh(CArchiveStream& ar, const std::vector<CKeptBlock>& kept, const char (&tag)[4],
                      const std::string& fresh);

} // namespace trailing
