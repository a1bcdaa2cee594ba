/*
 * Fills the grid with element names, initial values and steps, and reads the user's entries back
 * into the project's sweep settings. Opening shapes the grid, brings the settings into step with
 * the model, then writes them out, so a failed sync leaves a grid with headers but no values.
 * Confirming goes the other way, from cell texts through checks to the settings and the step
 * count. Both directions share one layout: element j is on row j + 1, and the step count follows
 * the last element.
 */
#include "VarInputLogic.h"

#include "MessageSink.h"
#include "NumberText.h"
#include "Project.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

void CVarInputLogic::Build(ICellTable& grid, const CProject& project) {
    const int count = project.GetModel().GetElementCount();
    grid.SetHeaderRowCount(1);
    grid.SetGridColumnCount(3);
    // The two extra rows are the header and the steps row: with 3 elements the grid has 5 rows,
    // and the step count is on row 4.
    grid.SetGridRowCount(count + 2);
    for (int row = 1; row <= count; ++row)
        grid.SetCellFlags(row, 0, CELL_READONLY);
    grid.SetCellText(0, 0, kHeaderElement);
    grid.SetCellText(0, 1, kHeaderInitial);
    grid.SetCellText(0, 2, kHeaderStep);
}

// Old settings are carried over by position, not by element name. With 2 old settings and 3
// elements, records 0 and 1 keep their initial value and step, and record 2 starts at its
// element's value with step 0.
bool CVarInputLogic::SyncSettings(CProject& project) {
    const CModel& model = project.GetModel();
    const std::uint16_t count = model.GetElementCount();
    const std::uint16_t old = project.VarSettingCount();
    if (count != old) {
        // The new array is filled apart from the project and moved in only when complete, because
        // the loop still reads the old one and a failed allocation must leave it untouched.
        std::vector<CVarSetting> settings;
        try {
            settings.resize(count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (std::uint16_t j = 0; j < count; ++j) {
            const CElement* element = model.GetElement(j);
            const float value = element ? element->GetValue() : 0.0f;
            settings[j].m_fSaved = value;
            if (j < old) {
                settings[j].m_fInitial = (*project.m_pVarSettings)[j].m_fInitial;
                settings[j].m_fStep = (*project.m_pVarSettings)[j].m_fStep;
            } else {
                settings[j].m_fInitial = value;
                settings[j].m_fStep = 0.0f;
            }
        }
        project.m_pVarSettings = std::move(settings);
        return true;
    }
    // With equal counts, only the saved values are refreshed; initial values and steps already
    // entered survive a reopening.
    for (std::uint16_t j = 0; j < count; ++j)
        if (const CElement* element = model.GetElement(j))
            (*project.m_pVarSettings)[j].m_fSaved = element->GetValue();
    return true;
}

void CVarInputLogic::Fill(ICellTable& grid, const CProject& project) {
    const CModel& model = project.GetModel();
    const std::uint16_t count = model.GetElementCount();
    for (std::uint16_t j = 0; j < count; ++j) {
        const CElement* element = model.GetElement(j);
        // Stops at the first element without a record; the steps row below is still written.
        if (!element || j >= project.VarSettingCount())
            break;
        const CVarSetting& setting = (*project.m_pVarSettings)[j];
        grid.SetCellText(j + 1, 0, element->GetName());
        grid.SetCellText(j + 1, 1, FormatValue(setting.m_fInitial));
        grid.SetCellText(j + 1, 2, FormatValue(setting.m_fStep));
    }
    const int last = count + 1;
    grid.SetCellText(last, 0, kStepsLabel);
    grid.SetCellFlags(last, 0, CELL_READONLY);
    grid.SetCellText(last, 1, std::to_string(project.m_nSteps));
    grid.SetCellFlags(last, 2, CELL_READONLY);
    grid.SetCellBackground(last, 2, kGreyBackground);
}

bool CVarInputLogic::Open(ICellTable& grid, CProject& project) {
    Build(grid, project);
    if (!SyncSettings(project))
        return false;
    Fill(grid, project);
    return true;
}

// Counts at most five grid rows plus one more, at 23 each: 2 elements give 23 * 5 = 115 before the
// frame and bar, while 3 or more give 23 * 6 = 138.
int CVarInputLogic::WindowHeight(unsigned elementCount, int nonClientHeight, int barHeight) {
    return 23 * (static_cast<int>(std::min(elementCount + 2, 5u)) + 1) + nonClientHeight + barHeight;
}

bool CVarInputLogic::Confirm(const ICellTable& grid, CProject& project) {
    const std::uint16_t count = project.GetModel().GetElementCount();
    // Taken before the loop, since m_nSteps is replaced only once every row has passed.
    const double stepsInForce = project.m_nSteps;
    for (unsigned j = 0; j < count && j < project.VarSettingCount(); ++j) {
        CVarSetting& setting = (*project.m_pVarSettings)[j];
        const int row = static_cast<int>(j) + 1;

        const std::string initialText = grid.GetCellText(row, 1);
        double initial = 0.0;
        if (!ReadTypedNumber(initialText, &initial)) {
            MessageSink().Error(FillIn(kInitialNotANumber, {std::to_string(j), QuotedValue(initialText)}) +
                                std::string(uitexts::kNotANumberHint));
            return false;
        }
        if (initial < 0) {
            MessageSink().Error(FillIn(kBadInitial, j));
            return false;
        }
        // Stored before the step is read because the check below adds the step to this value.
        setting.m_fInitial = static_cast<float>(initial);

        const std::string stepText = grid.GetCellText(row, 2);
        double step = 0.0;
        if (!ReadTypedNumber(stepText, &step)) {
            MessageSink().Error(FillIn(kStepNotANumber, {std::to_string(j), QuotedValue(stepText)}) +
                                std::string(uitexts::kNotANumberHint));
            return false;
        }
        // Tests the value reached after all steps; as the initial value is not negative, a
        // negative step is lowest there. With 10 steps in force, initial 0.5 and step -0.1 give
        // -0.5 and are refused.
        if (step * stepsInForce + static_cast<double>(setting.m_fInitial) < 0) {
            MessageSink().Error(FillIn(kBadStep, j));
            return false;
        }
        setting.m_fStep = static_cast<float>(step);
    }

    const std::string stepsText = grid.GetCellText(count + 1, 1);
    // Signs, spaces and decimal points are refused here; an empty text passes, as all_of holds for
    // no characters, and goes on to the range check.
    if (!std::all_of(stepsText.begin(), stepsText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        MessageSink().Error(std::string(kBadStepCount));
        return false;
    }
    // Digits only, so the value is never negative; it saturates rather than wrapping on a long text.
    const long steps = DecimalToLong(stepsText);
    const unsigned long limit = project.m_nMaxSteps;
    // The uint16_t bound keeps the cast below from wrapping, even if m_nMaxSteps is larger.
    if (steps < 1 || static_cast<unsigned long>(steps) > limit ||
        steps > std::numeric_limits<std::uint16_t>::max()) {
        MessageSink().Error(FillIn(kStepCountRange, static_cast<unsigned>(limit)));
        return false;
    }
    project.m_nSteps = static_cast<std::uint16_t>(steps);
    project.m_bVarEntered = true;
    return true;
}
