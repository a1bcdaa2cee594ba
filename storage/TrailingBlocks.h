#pragma once

#include "ArchiveStream.h"
#include "KeptBlock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The optional blocks after the graphs: a four-letter tag, a WORD version, a DWORD length, then that
// many bytes of fields. The reader takes the blocks one after another and hands each, whole, to the
// decoder of its tag; the writer writes each block, or the kept bytes of a later version's block
// whose contents the work still holds.
namespace trailing {

// The most bytes all blocks of a file may take together; anything beyond is ignored.
inline constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{64} << 20;

struct CBlock {
    std::string m_strTag;
    std::uint16_t m_nVersion = 0;
    std::string m_Raw; // the whole block: tag, version, length, fields
};

// The blocks from the stream's position to its end, in order. Reading stops, silently, at bytes that
// are not a block (too few for a header, a length past the end, past kMaxBlockBytes in all); the
// blocks before them are returned. Never throws.
std::vector<CBlock> ReadBlocks(CArchiveStream& ar);

// A whole block of `tag` and `version` holding `fields`.
std::string MakeBlock(std::string_view tag, std::uint16_t version, std::string_view fields);

// Writes `fresh` (this program's block for what the work holds now, or empty for no block), unless
// `kept` holds a block of the same tag that a later version wrote and whose contents, as understood,
// are just that: then the kept bytes go back unchanged.
void WriteBlock(CArchiveStream& ar, const std::vector<CKeptBlock>& kept, std::string_view tag,
                const std::string& fresh);

} // namespace trailing
