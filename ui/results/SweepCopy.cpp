/*
 * Moves a sweep's inputs into a separate project and its outcome back: the tables change owner by
 * move or swap, while characteristics and elements are written into the objects the project
 * already has, so pointers to those stay valid.
 */
#include "SweepCopy.h"

#include "Project.h"

#include <utility>

std::unique_ptr<CProject> MakeSweepCopy(const CProject& project) {
    // Strictly rising numbers are required: 1, 3, 4 passes, while 1, 3, 2 or a repeated 3 gives
    // null. Zero or one characteristic passes without a comparison.
    for (std::size_t q = 1; q < project.m_Characteristics.size(); ++q)
        if (project.m_Characteristics[q - 1]->GetNumber() >= project.m_Characteristics[q]->GetNumber())
            return nullptr;

    std::unique_ptr<CProject> copy = CopyForComputing(project);
    copy->m_bVarCharsFailed = project.m_bVarCharsFailed;
    return copy;
}

void TakeSweepOutcome(CProject& project, CProject& copy) {
    project.m_pVarResults = std::move(copy.m_pVarResults);
    project.m_bVarCharsFailed = copy.m_bVarCharsFailed;
    project.m_SweepInputs = copy.m_SweepInputs;
    for (std::size_t q = 0; q < project.m_Characteristics.size() && q < copy.m_Characteristics.size(); ++q)
        project.m_Characteristics[q]->SetValue(copy.m_Characteristics[q]->GetValue());

    // The project's model object stays (windows may hold it); its contents take the run's.
    CModel& model = project.GetModel();
    CModel& swept = copy.GetModel();
    for (std::size_t j = 0; j < model.m_Elements.size() && j < swept.m_Elements.size(); ++j)
        *model.m_Elements[j] = *swept.m_Elements[j];
    // Swapped, so the project's former arrays end up in `copy` and go away with it.
    std::swap(model.m_pRates, swept.m_pRates);
    std::swap(model.m_pCellElement, swept.m_pCellElement);
    std::swap(model.m_pCoefficients, swept.m_pCoefficients);
    std::swap(model.m_pProbabilities, swept.m_pProbabilities);
    model.m_bSizeSet = swept.m_bSizeSet;
    model.m_bSolved = swept.m_bSolved;
    model.m_SolvedInputs = swept.m_SolvedInputs;
    model.m_bElementCountSet = swept.m_bElementCountSet;
    model.m_bMatrixEntered = swept.m_bMatrixEntered;
}
