// Arbitrary bytes as a data file. A file that fails must leave the project and the axes as they were
// and say why; a file that loads must save again to bytes that load and save to the same bytes.
#include "FuzzSupport.h"

#include "Characteristic.h"
#include "Element.h"
#include "Project.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCountingSink& sink = CountingSink();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CProject project;
    CFuzzAxes axes;
    const std::string before = EncodedOrAbort(project, axes);
    const unsigned elements = CElement::LiveCount();
    const unsigned characteristics = CCharacteristic::LiveCount();

    sink.m_nShown = 0;
    if (!DecodeProject(project, bytes, axes.Axes(), "fuzz.qvl")) {
        if (sink.m_nShown == 0)
            std::abort(); // a failed load always tells the user
        if (EncodedOrAbort(project, axes) != before)
            std::abort(); // a failed load changed the project or the axes
        if (CElement::LiveCount() != elements || CCharacteristic::LiveCount() != characteristics)
            std::abort(); // a failed load left objects behind
        return 0;
    }
    // A load that succeeds shows nothing, but for a work built from rules, which says at most once
    // that it no longer matches its rule text.
    if (sink.m_nShown > (project.m_strRuleText.empty() ? 0u : 1u))
        std::abort();

    // Loading normalises a file (refused element names and values, a sweep table that does not fit);
    // what it then saves is a fixed point.
    const std::string first = EncodedOrAbort(project, axes);
    CProject again;
    CFuzzAxes againAxes;
    if (!DecodeProject(again, first, againAxes.Axes(), "first.qvl"))
        std::abort();
    if (EncodedOrAbort(again, againAxes) != first)
        std::abort();
    return 0;
}
