/*
 * Handles the optional blocks at the end of the data file, each a tag, a version, a length and
 * that many field bytes. FindBlock walks them by length, so blocks with unknown tags are stepped
 * over.
 */
#include "TrailingBlocks.h"

#include "ArchiveStream.h"

#include <cstring>

namespace trailing {

namespace {

constexpr std::size_t kHeadBytes = 4 + 2 + 4;

// Lowest byte first: the bytes 2C 01 give 0x2C + (0x01 << 8) = 300. The cast to unsigned char
// keeps bytes above 7F from being sign-extended.
std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < count; ++k)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return value;
}

} // namespace

std::string ReadRest(CArchiveStream& ar) {
    std::string rest;
    try {
        while (ar.Remaining() > 0)
            rest.push_back(static_cast<char>(ar.ReadByte()));
    } catch (const CArchiveError&) {
    }
    return rest;
}

std::optional<SBlock> FindBlock(std::string_view rest, const char (&tag)[4]) {
    std::size_t at = 0;
    while (rest.size() - at >= kHeadBytes) {
        const std::uint32_t length = Little(rest, at + 6, 4);
        // Compared by subtraction, so a huge length cannot wrap, and `at` never passes the end. A
        // cut block ends the search whatever its tag.
        if (length > rest.size() - at - kHeadBytes)
            return std::nullopt;
        if (std::memcmp(rest.data() + at, tag, 4) == 0) {
            SBlock block;
            block.m_nVersion = static_cast<std::uint16_t>(Little(rest, at + 4, 2));
            block.m_Fields = rest.substr(at + kHeadBytes, length);
            block.m_Whole = rest.substr(at, kHeadBytes + length);
            return block;
        }
        at += kHeadBytes + length;
    }
    return std::nullopt;
}

void WriteBlock(CArchiveStream& ar, const char (&tag)[4], std::uint16_t version, std::string_view fields) {
    for (const char c : tag)
        ar.WriteByte(static_cast<std::uint8_t>(c));
    ar.WriteWord(version);
    ar.WriteDword(static_cast<std::uint32_t>(fields.size()));
    for (const char c : fields)
        ar.WriteByte(static_cast<std::uint8_t>(c));
}

void WriteKeptOrFresh(CArchiveStream& ar, const std::vector<CKeptBlock>& kept, const char (&tag)[4],
                      const std::string& fresh) {
    const std::string* bytes = &fresh;
    // Kept bytes are used only while what was understood from them equals the fresh block; after
    // an edit the fresh block is written. The last match wins.
    for (const CKeptBlock& block : kept)
        if (block.m_strTag == std::string_view(tag, 4) && block.m_Understood == fresh)
            bytes = &block.m_Raw;
    for (const char c : *bytes)
        ar.WriteByte(static_cast<std::uint8_t>(c));
}

} // namespace trailing
