#include "TrailingBlocks.h"

namespace trailing {

namespace {

constexpr std::uint64_t kHeaderBytes = 4 + 2 + 4;

} // namespace

std::vector<CBlock> ReadBlocks(CArchiveStream& ar) {
    std::vector<CBlock> blocks;
    std::uint64_t total = 0;
    try {
        while (ar.Remaining() >= kHeaderBytes) {
            std::string header;
            for (std::uint64_t k = 0; k < kHeaderBytes; ++k)
                header += static_cast<char>(ar.ReadByte());
            CArchiveStream fields(std::string_view(header).substr(4));
            const std::uint16_t version = fields.ReadWord();
            const std::uint32_t length = fields.ReadDword();
            total += kHeaderBytes + length;
            if (length > ar.Remaining() || total > kMaxBlockBytes)
                break;
            CBlock& block = blocks.emplace_back();
            block.m_strTag = header.substr(0, 4);
            block.m_nVersion = version;
            block.m_Raw = std::move(header);
            block.m_Raw.reserve(static_cast<std::size_t>(kHeaderBytes + length));
            for (std::uint32_t k = 0; k < length; ++k)
                block.m_Raw += static_cast<char>(ar.ReadByte());
        }
    } catch (const CArchiveError&) {
        // Cannot happen after the checks above; the blocks read so far stand.
    }
    return blocks;
}

std::string MakeBlock(std::string_view tag, std::uint16_t version, std::string_view fields) {
    std::string block;
    CArchiveStream out(block);
    for (const char c : tag.substr(0, 4))
        out.WriteByte(static_cast<std::uint8_t>(c));
    out.WriteWord(version);
    out.WriteDword(static_cast<std::uint32_t>(fields.size()));
    for (const char c : fields)
        out.WriteByte(static_cast<std::uint8_t>(c));
    return block;
}

void WriteBlock(CArchiveStream& ar, const std::vector<CKeptBlock>& kept, std::string_view tag,
                const std::string& fresh) {
    const std::string* bytes = &fresh;
    for (const CKeptBlock& block : kept)
        if (block.m_strTag == tag && block.m_Understood == fresh)
            bytes = &block.m_Raw;
    for (const char c : *bytes)
        ar.WriteByte(static_cast<std::uint8_t>(c));
}

} // namespace trailing
