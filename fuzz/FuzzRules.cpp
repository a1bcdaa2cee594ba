// Reading and generating arbitrary rule texts: every text ends in a chain or in messages, never in a
// crash, a hang or a chain that breaks its own limits.
#include "rules/ChainBuilder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rules::SBuildResult built = rules::BuildChain(text);
    if (built.HasErrors())
        return 0;
    const rules::SChain& chain = built.m_Chain;
    if (chain.m_nStates < 2 || chain.m_nStates > 2000 || chain.m_Labels.size() != chain.m_nStates)
        std::abort();
    for (const rules::SCell& cell : chain.m_Cells)
        if (cell.m_nFrom >= chain.m_nStates || cell.m_nTo >= chain.m_nStates || cell.m_nFrom == cell.m_nTo ||
            !(cell.m_dValue > 0.0))
            std::abort();
    return 0;
}
