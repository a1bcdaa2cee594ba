/*
 * Carries a graph choice from the dialog's opening to the project's graph list. InitAddGraphDlg
 * fills the names, AddGraphDlgOk turns the chosen list positions into a name, colours and sizes,
 * and ApplyAddGraph looks the target up again by that name. Only the name links these steps, so
 * the list and the lookup have to spell it alike.
 */
#include "AddGraphLogic.h"

#include "AxisSettings.h"
#include "GraphUiTexts.h"
#include "MessageSink.h"
#include "Project.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Used both to list the probabilities and to recognise them in ApplyAddGraph; a format changed in
// one place only would make the names stop matching.
std::string ProbabilityName(unsigned state) {
    return "p" + std::to_string(state);
}

void SetLook(CGraph& graph, const CAddGraphResult& look) {
    graph.SetLineColor(look.m_crLine);
    graph.SetLineStyle(look.m_nLineStyle);
    graph.SetLineWidth(look.m_nLineWidth);
    graph.SetMarkerType(look.m_nMarkerType);
    graph.SetMarkerColor(look.m_crMarker);
    graph.SetMarkerSize(look.m_nMarkerSize);
}

// A position past the end gives the last colour. The palette must not be empty, since size() - 1
// would wrap.
std::uint32_t PaletteColor(unsigned position) {
    return g_Palette[std::min<std::size_t>(position, g_Palette.size() - 1)];
}

} // namespace

CAddGraphDlgState InitAddGraphDlg(const CProject& project) {
    CAddGraphDlgState state;
    state.m_nMarkerSizePosition = kDefaultMarkerSizePosition;

    // Types outside the known range are skipped, which keeps the index inside the array. With
    // types 0 and 1 in use, the search below settles on 2.
    std::array<bool, kMarkerTypeCount> used{};
    for (const auto& graph : project.m_Graphs)
        if (graph->m_nMarkerType < kMarkerTypeCount)
            used[graph->m_nMarkerType] = true;
    const auto unused = std::find(used.begin(), used.end(), false);
    state.m_nMarkerType = unused == used.end() ? 0u : static_cast<unsigned>(unused - used.begin());

    if (project.m_pModel && project.m_pVarResults) {
        for (unsigned j = 0; j < project.GetModel().GetSize(); ++j)
            state.m_Names.push_back(ProbabilityName(j));
        if (project.m_bVarDone && project.m_bCharsComputed && !project.m_bVarCharsFailed)
            for (const auto& characteristic : project.m_Characteristics)
                state.m_Names.push_back(characteristic->GetName());
    }
    return state;
}

std::vector<std::string> MarkerSizeTexts() {
    std::vector<std::string> texts;
    // The index in this list is the position that AddGraphDlgOk later passes to the same
    // MarkerSizeOfPosition, so the order must stay.
    for (unsigned k = 0; k < kMarkerSizeCount; ++k)
        texts.push_back(std::to_string(MarkerSizeOfPosition(k)));
    return texts;
}

int NameDropDownWidth(const std::vector<std::string>& names,
                      const std::function<int(const std::string&)>& textWidth, int scrollBarWidth,
                      int edgeWidth) {
    // An empty list still leaves room for the bar and edges. A widest name of 40 with a bar of 17
    // and edges of 2 gives 40 + 17 + 4 = 61.
    int widest = 0;
    for (const std::string& name : names)
        widest = std::max(widest, textWidth(name));
    return widest + scrollBarWidth + 2 * edgeWidth;
}

std::optional<CAddGraphResult> AddGraphDlgOk(const CAddGraphDlgState& state) {
    // The negative case is tested first, so the cast to an unsigned type sees only values from 0
    // up.
    if (state.m_nNameSelection < 0 ||
        static_cast<std::size_t>(state.m_nNameSelection) >= state.m_Names.size()) {
        MessageSink().Show(IMessageSink::EKind::Warning, std::string(graphtexts::kChooseGraphName));
        return std::nullopt;
    }
    CAddGraphResult result;
    result.m_strName = state.m_Names[static_cast<std::size_t>(state.m_nNameSelection)];
    result.m_crLine = PaletteColor(state.m_nLineColor);
    result.m_nLineStyle = state.m_nLineStyle;
    // Line style and width are kept as list positions, whereas the marker size is converted:
    // position 3 becomes 8.
    result.m_nLineWidth = state.m_nLineWidth;
    result.m_nMarkerType = state.m_nMarkerType;
    result.m_crMarker = PaletteColor(state.m_nMarkerColor);
    result.m_nMarkerSize = MarkerSizeOfPosition(state.m_nMarkerSizePosition);
    return result;
}

void ApplyAddGraph(CProject& project, const CAddGraphResult& result) {
    const std::string& name = result.m_strName;
    // A characteristic that already has a graph is only restyled; returning here keeps the last
    // loop from appending a second graph for it.
    for (const auto& graph : project.m_Graphs) {
        if (graph->m_pCharacteristic && graph->m_pCharacteristic->GetName() == name) {
            SetLook(*graph, result);
            return;
        }
    }

    for (unsigned j = 0; j < project.GetModel().GetSize(); ++j) {
        if (ProbabilityName(j) != name)
            continue;
        const auto existing = std::find_if(project.m_Graphs.begin(), project.m_Graphs.end(),
                                           [&](const auto& graph) { return graph->m_strGraphName == name; });
        if (existing != project.m_Graphs.end()) {
            SetLook(**existing, result);
        } else {
            auto graph = std::make_unique<CGraph>();
            graph->SetGraphName(name);
            SetLook(*graph, result);
            project.AddGraph(std::move(graph));
        }
    }

    for (const auto& characteristic : project.m_Characteristics) {
        if (characteristic->GetName() != name)
            continue;
        auto graph = std::make_unique<CGraph>();
        // The graph gets a plain pointer while the project's list keeps the object, so the
        // characteristic has to live as long as the graph uses it.
        graph->SetCharacteristic(characteristic.get());
        SetLook(*graph, result);
        project.AddGraph(std::move(graph));
    }
}
