/*
 * Decides what the graph window's side bar lists and gives the window a snapshot of the sweep
 * state to compare. A refresh first tests the shown texts against the sweep settings and rebuilds
 * only on a mismatch. The rebuild asks for the values held at each step, formats them into rows
 * and then puts the elements back, so it touches the model as well as the list. The remaining
 * functions are plain calculations on their arguments.
 */
#include "GraphWindowLogic.h"

#include "GraphUiTexts.h"
#include "NumberText.h"
#include "Project.h"
#include "ValueRows.h"

#include <algorithm>

namespace {

std::string FormatValue(float value) {
    return FixedText(static_cast<double>(value), 4, 6);
}

// Samples the list instead of comparing every cell: the row and column counts, the headers, the
// first value and the difference of the first two. The comparison has no tolerance: with initial 1
// and step 0.5, the texts must read back as exactly 1 and 1.5.
bool ListMatches(const CProject& project, const std::vector<unsigned>& varied, const CVarList& list) {
    if (list.m_Rows.size() != project.m_nSteps || list.m_Columns.size() != varied.size() + 1)
        return false;
    const CModel& model = project.GetModel();
    for (std::size_t j = 1; j < list.m_Columns.size(); ++j) {
        // Column 0 holds step numbers, so column j belongs to varied[j - 1]; the size test above
        // keeps this index in range.
        const unsigned e = varied[j - 1];
        const CVarSetting& setting = (*project.m_pVarSettings)[e];
        if (list.m_Columns[j].m_strHeader != model.GetElement(static_cast<std::int32_t>(e))->GetName())
            return false;
        const double first = DecimalToDouble(list.CellText(0, j));
        const double second = DecimalToDouble(list.CellText(1, j));
        if (first != static_cast<double>(setting.m_fInitial) ||
            second - first != static_cast<double>(setting.m_fStep))
            return false;
    }
    return true;
}

} // namespace

bool ShouldDrawGraphs(const CProject& project) {
    return project.m_bVarEntered;
}

CPixelRect PlotArea(int barWidth, int clientWidth, int clientHeight) {
    return {barWidth, 0, clientWidth - barWidth, clientHeight};
}

// With barRight 330, frameLeft 100 and height 500 the list is 210 wide and 450 high. Small inputs
// give negative sizes, which the caller has to clamp.
CPixelRect VarListGeometry(int barRight, int frameLeft, int clientHeight) {
    return {5, 40, barRight - frameLeft - 20, clientHeight - 50};
}

std::string CVarList::CellText(std::size_t row, std::size_t column) const {
    if (row >= m_Rows.size() || column >= m_Rows[row].size())
        return {};
    return m_Rows[row][column];
}

EVarListRefresh RefreshVarList(CProject& project, CVarList& list) {
    // This test must come first, because the matching and the rebuild both dereference the
    // settings.
    if (!project.m_pVarSettings || !project.m_bVarEntered)
        return EVarListRefresh::Untouched;
    const std::vector<unsigned> varied = VariedElements(project);
    if (ListMatches(project, varied, list))
        return EVarListRefresh::Kept;

    CModel& model = project.GetModel();
    const std::vector<CVarSetting>& settings = *project.m_pVarSettings;
    CVarList rebuilt;
    rebuilt.m_Columns.push_back({std::string(graphtexts::kStepColumnHeader), kStepColumnWidth});
    for (unsigned e : varied)
        rebuilt.m_Columns.push_back(
            {model.GetElement(static_cast<std::int32_t>(e))->GetName(), VarColumnWidth(e)});

    // Each text is what the element holds after the step's value was offered to its setter.
    std::vector<std::vector<float>> held;
    // Gathered per element but shown per step, so the row loop below reads held[k][s] crosswise.
    for (unsigned e : varied)
        held.push_back(HeldStepValues(project, e));
    rebuilt.m_Rows.reserve(project.m_nSteps);
    for (unsigned s = 0; s < project.m_nSteps; ++s) {
        std::vector<std::string> row;
        row.reserve(varied.size() + 1);
        row.push_back(std::to_string(s + 1));
        for (std::size_t k = 0; k < varied.size(); ++k)
            row.push_back(FormatValue(held[k][s]));
        rebuilt.m_Rows.push_back(std::move(row));
    }
    list = std::move(rebuilt);

    // The elements end as the stepping would leave them: each varied one at its last held value, then
    // every element that has a setting offered the setting's saved value (the setter may refuse it).
    for (std::size_t k = 0; k < varied.size(); ++k)
        if (!held[k].empty())
            model.GetElement(static_cast<std::int32_t>(varied[k]))->SetValue(held[k].back());
    // The two counts may differ; the smaller one keeps both indexes in range.
    const std::size_t withSetting = std::min<std::size_t>(settings.size(), model.GetElementCount());
    for (unsigned e = 0; e < withSetting; ++e)
        if (CElement* element = model.GetElement(static_cast<std::int32_t>(e)))
            element->SetValue(settings[e].m_fSaved);
    return EVarListRefresh::Rebuilt;
}

CDrawnSweep DrawnSweep(const CProject& project) {
    CDrawnSweep drawn;
    // Without a table the serial and the computed steps stay 0.
    if (const CVarResults* table = project.m_pVarResults.get()) {
        drawn.m_nTable = table->m_nSerial;
        drawn.m_nComputedSteps = table->m_nComputedSteps;
    }
    drawn.m_nSteps = project.m_nSteps;
    drawn.m_bVarEntered = project.m_bVarEntered;
    drawn.m_bVarDone = project.m_bVarDone;
    drawn.m_bCharsComputed = project.m_bCharsComputed;
    return drawn;
}
