/*
 * Picks the sweep table's rows for the plot, and works out which elements a sweep varies and what
 * values they hold. BuildValueRows walks the graph list once to choose a table row per graph, then
 * copies the chosen rows; it can shrink the project's graph list, while the other functions only
 * read. VariedElementNamed searches what VariedElements returns, so both agree on what counts as
 * varied.
 */
#include "ValueRows.h"

#include "Project.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The state index written after the first character of a probability graph's name (leading digits;
// 0 when there are none). Numbers too large for any model come out as the largest unsigned value.
unsigned StateOfName(const std::string& name) {
    // The first character is skipped unread: "p12" gives 12, an empty name 0. Checking after each
    // digit stops the loop long before the 64-bit sum could overflow.
    unsigned long long state = 0;
    for (std::size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        state = state * 10 + unsigned(name[i] - '0');
        if (state > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<unsigned>(state);
}

// Position of the first characteristic named like the graph's, or none.
std::optional<unsigned> CharacteristicPosition(const CProject& project, const CGraph& graph) {
    const std::string& name = graph.m_pCharacteristic->GetName();
    // A null entry still takes up its position, so the later ones keep theirs.
    for (unsigned i = 0; i < project.m_nCharCount; ++i) {
        const CCharacteristic* c = project.GetCharacteristic(i);
        if (c && c->GetName() == name)
            return i;
    }
    return std::nullopt;
}

} // namespace

CValueRows BuildValueRows(CProject& project) {
    CValueRows rows;
    const CVarResults* table = project.m_pVarResults.get();
    if (!table)
        return rows;
    rows.m_nSteps = table->m_nSteps;
    rows.m_nValues = std::min<unsigned>(table->m_nComputedSteps, table->m_nSteps);
    // Table rows hold the states first, then the characteristics: with 5 states, the
    // characteristic at position 1 reads row 6.
    const unsigned states = project.GetModel().m_nSize;

    std::vector<unsigned> tableRows;
    std::size_t i = 0;
    while (i < project.m_Graphs.size()) {
        CGraph& graph = *project.m_Graphs[i];
        std::optional<unsigned> row;
        if (graph.m_pCharacteristic) {
            // Without an accepted sweep of computed characteristics the graph has nothing to draw; it
            // stays for the next sweep (it goes only with its characteristic).
            if (project.m_bVarDone && project.m_bCharsComputed)
                if (const auto position = CharacteristicPosition(project, graph))
                    row = states + *position;
        } else {
            const unsigned state = StateOfName(graph.m_strGraphName);
            if (state >= states) {
                // Removal moves the next graph into index i, so the loop continues without
                // advancing; graph must not be used after this call.
                project.RemoveGraph(int(i));
                continue;
            }
            row = state;
        }
        if (row && *row < table->m_nRows) {
            rows.m_Graphs.push_back(&graph);
            tableRows.push_back(*row);
        }
        ++i;
    }

    rows.m_Values.reserve(tableRows.size() * rows.m_nValues);
    // Same order as m_Graphs, so graph g's value at step s lies at g * m_nValues + s.
    for (const unsigned row : tableRows)
        for (unsigned s = 0; s < rows.m_nValues; ++s)
            rows.m_Values.push_back(table->At(row, s));
    return rows;
}

std::vector<unsigned> VariedElements(const CProject& project) {
    std::vector<unsigned> varied;
    if (!project.m_pVarSettings)
        return varied;
    const CModel& model = project.GetModel();
    const std::vector<CVarSetting>& settings = *project.m_pVarSettings;
    // The two lists may differ in length; only indices valid in both are looked at.
    const std::size_t count = std::min<std::size_t>(settings.size(), model.GetElementCount());
    for (unsigned e = 0; e < count; ++e)
        if (settings[e].IsVaried() && model.GetElement(static_cast<std::int32_t>(e)))
            varied.push_back(e);
    return varied;
}

std::vector<float> HeldStepValues(const CProject& project, unsigned element) {
    std::vector<float> values;
    const CElement* held = project.GetModel().GetElement(static_cast<std::int32_t>(element));
    if (!held || !project.m_pVarSettings || element >= project.m_pVarSettings->size())
        return values;
    const CVarSetting& setting = (*project.m_pVarSettings)[element];
    float value = held->GetValue();
    values.reserve(project.m_nSteps);
    for (unsigned s = 0; s < project.m_nSteps; ++s) {
        // For an element value of 2 and proposals 3, -1, 4 the held values are 3, 3, 4.
        const float proposed = SweepValue(setting, s);
        if (!std::isnan(proposed) && proposed >= 0.0f)
            value = proposed;
        values.push_back(value);
    }
    return values;
}

int VariedElementNamed(const CProject& project, const std::string& name) {
    if (name.empty())
        return -1;
    // Each listed index has an existing element, so its pointer needs no null test; the lowest
    // match wins.
    for (const unsigned e : VariedElements(project))
        if (project.GetModel().GetElement(static_cast<std::int32_t>(e))->GetName() == name)
            return int(e);
    return -1;
}
