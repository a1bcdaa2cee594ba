// Arbitrary bytes after the graphs, read as trailing blocks: the blocks read are a prefix of the bytes,
// each a whole block, and a kept block is written back byte for byte.
#include "ArchiveStream.h"
#include "TrailingBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CArchiveStream in(bytes);
    const std::vector<trailing::CBlock> blocks = trailing::ReadBlocks(in);
    std::string joined;
    std::vector<CKeptBlock> kept;
    for (const trailing::CBlock& block : blocks) {
        if (block.m_Raw.size() < 10 || block.m_Raw.substr(0, 4) != block.m_strTag)
            std::abort(); // not a whole block
        joined += block.m_Raw;
        kept.push_back({block.m_strTag, block.m_Raw, "understood"});
    }
    if (bytes.substr(0, joined.size()) != joined)
        std::abort(); // the blocks are not the bytes as they came
    std::string written;
    {
        CArchiveStream out(written);
        for (const CKeptBlock& block : kept)
            trailing::WriteBlock(out, kept, block.m_strTag, "understood");
    }
    // Each tag writes the last block kept of it; with distinct tags that is the bytes again.
    std::string expected;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        std::size_t last = k;
        for (std::size_t j = 0; j < kept.size(); ++j)
            if (kept[j].m_strTag == kept[k].m_strTag)
                last = j;
        expected += kept[last].m_Raw;
    }
    if (written != expected)
        std::abort(); // a kept block did not come back unchanged
    return 0;
}
