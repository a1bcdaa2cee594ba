/*
 * Turns a chain built from rules into the project's matrix, and later checks a stored matrix
 * against such a chain. FillModel writes the chain from inside templates::MakeWork, after which
 * MakeRuleWork attaches the text and labels. AttachRuleText rebuilds the chain from that text and
 * has WorkMatchesChain compare it with the work, so what FillModel writes and what
 * WorkMatchesChain reads must change together.
 */
#include "RuleWork.h"

#include "Project.h"
#include "Templates.h"

namespace rules {

std::vector<templates::CTemplateCharacteristic> FillModel(const SChain& chain, CModel& model) {
    templates::SetWorkElements(model, chain.m_Elements);
    model.SetSize(chain.m_nStates);
    for (const SCell& cell : chain.m_Cells) {
        // A negative element index marks a plain number. Otherwise m_dValue is the coefficient:
        // index 1 with value 2 ties the cell to the second element, taken twice.
        if (cell.m_nElement >= 0)
            templates::TieWorkCell(model, cell.m_nFrom, cell.m_nTo, cell.m_nElement, cell.m_dValue);
        else
            model.SetRate(cell.m_nFrom, cell.m_nTo, static_cast<float>(cell.m_dValue));
    }
    std::vector<templates::CTemplateCharacteristic> characteristics;
    for (const SCharacteristic& characteristic : chain.m_Characteristics)
        characteristics.push_back({characteristic.m_strName, characteristic.m_strFormula});
    return characteristics;
}

std::uint8_t MakeRuleWork(const SChain& chain, const std::string& text, CProject& project) {
    const std::uint8_t code = templates::MakeWork(project, [&](CModel& model) { return FillModel(chain, model); });
    // The solve gives up on a state with no way out and marks the matrix as not entered, as it does for a
    // typed one; a generated matrix is whole, and such a chain is what the absorption and transient
    // commands are for, so it stays usable.
    if (code == SOLVE_ZERO_DIAGONAL)
        project.GetModel().m_bMatrixEntered = true;
    project.m_strRuleText = text;
    project.m_StateLabels = chain.m_Labels;
    return code;
}

bool WorkMatchesChain(const CProject& project, const SChain& chain) {
    const CModel& model = project.GetModel();
    const std::uint16_t n = model.GetSize();
    if (n != chain.m_nStates || model.GetElementCount() != chain.m_Elements.size())
        return false;
    for (std::size_t k = 0; k < chain.m_Elements.size(); ++k)
        if (model.GetElement(static_cast<int>(k))->GetName() != chain.m_Elements[k].first)
            return false;
    // Walks m_Cells in step with the matrix, which needs the cells sorted by row, then column,
    // with no duplicates or diagonal ones. With cells (0,1) and (1,0), next becomes 1 at the first
    // and 2 at the second; a pair that is not next in line counts as unset in the chain.
    std::size_t next = 0;
    for (std::uint16_t i = 0; i < n; ++i) {
        for (std::uint16_t j = 0; j < n; ++j) {
            if (i == j)
                continue;
            const SCell* cell = nullptr;
            if (next < chain.m_Cells.size() && chain.m_Cells[next].m_nFrom == i && chain.m_Cells[next].m_nTo == j)
                cell = &chain.m_Cells[next++];
            const std::int32_t element = model.GetCellElement(i, j);
            if (!cell) {
                if (element >= 0 || model.GetRate(i, j) != 0.0f)
                    return false;
                continue;
            }
            if (element != cell->m_nElement)
                return false;
            // Narrowed as FillModel narrows a rate, because 0.1 as a float differs from 0.1 as a
            // double.
            const float value = static_cast<float>(cell->m_dValue);
            if (element >= 0 ? model.GetCoefficient(i, j) != value
                             : model.GetRate(i, j) != value || model.GetCoefficient(i, j) != 1.0f)
                return false;
        }
    }
    if (project.m_Characteristics.size() != chain.m_Characteristics.size())
        return false;
    for (std::size_t q = 0; q < chain.m_Characteristics.size(); ++q) {
        const CCharacteristic& characteristic = *project.m_Characteristics[q];
        if (characteristic.GetName() != chain.m_Characteristics[q].m_strName ||
            characteristic.GetFormula() != chain.m_Characteristics[q].m_strFormula)
            return false;
    }
    return true;
}

bool AttachRuleText(CProject& project) {
    // Cleared before the build, so that a text with errors leaves no old labels behind.
    project.m_StateLabels.clear();
    const SBuildResult built = BuildChain(project.m_strRuleText);
    if (built.HasErrors())
        return false;
    // Labels depend on the number of states alone, so a work with an edited rate keeps them
    // although the answer is false.
    if (built.m_Chain.m_nStates == project.GetModel().GetSize())
        project.m_StateLabels = built.m_Chain.m_Labels;
    return WorkMatchesChain(project, built.m_Chain);
}

} // namespace rules
