// Arbitrary bytes after the graphs, walked as trailing blocks: a block found is whole and lies within
// the bytes, and a kept block is written back byte for byte while its contents are unchanged.
#include "ArchiveStream.h"
#include "TrailingBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view rest(reinterpret_cast<const char*>(data), size);
    static const char kTags[][4] = {{'Q', 'V', 'A', 'X'}, {'Q', 'V', 'R', 'L'}, {'Q', 'V', 'T', 'R'}};
    for (const auto& tag : kTags) {
        const auto block = trailing::FindBlock(rest, tag);
        if (!block)
            continue;
        if (block->m_Whole.size() != block->m_Fields.size() + 10 || block->m_Whole.substr(0, 4) != std::string_view(tag, 4) ||
            block->m_Whole.data() < rest.data() || block->m_Whole.data() + block->m_Whole.size() > rest.data() + rest.size())
            std::abort(); // not a whole block of the bytes
        const std::vector<CKeptBlock> kept = {{std::string(tag, 4), std::string(block->m_Whole), "understood"}};
        std::string unchanged, changed;
        {
            CArchiveStream out(unchanged);
            trailing::WriteKeptOrFresh(out, kept, tag, "understood");
        }
        {
            CArchiveStream out(changed);
            trailing::WriteKeptOrFresh(out, kept, tag, "fresh");
        }
        if (unchanged != block->m_Whole || changed != "fresh")
            std::abort(); // the kept block did not come back, or came back over a changed work
    }
    return 0;
}
