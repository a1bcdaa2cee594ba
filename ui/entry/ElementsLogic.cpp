/*
 * Copies element names and values from the model into a two-column grid and, on saving, back
 * again. Fill and Save share one mapping: element i is in grid row i + 1, because row 0 is the
 * header, so Save expects the shape that Fill gave the grid. Save checks and writes one row at a
 * time and reports the first refusal through the message sink.
 */
#include "ElementsLogic.h"

#include "MessageSink.h"
#include "Project.h"

#include <algorithm>

void CElementsLogic::Fill(ICellTable& grid, const CModel& model) {
    const unsigned count = model.GetElementCount();
    grid.SetHeaderRowCount(1);
    grid.SetGridColumnCount(2);
    grid.SetGridRowCount(static_cast<int>(count) + 1);
    grid.SetCellText(0, 0, kHeaderName);
    grid.SetCellText(0, 1, kHeaderValue);
    for (unsigned i = 0; i < count; ++i) {
        const CElement* element = model.GetElement(static_cast<std::int32_t>(i));
        if (!element)
            break;
        grid.SetCellText(static_cast<int>(i) + 1, 0, element->GetName());
        grid.SetCellText(static_cast<int>(i) + 1, 1, FormatValue(element->GetValue()));
    }
}

int CElementsLogic::WindowHeight(unsigned elementCount, int headerRowHeight, int nonClientHeight,
                                 int barHeight) {
    // The 2 covers the header row and one spare row. With 3 elements and a header height of 17
    // this gives 5 rows x 20 = 100, plus the frame, the bar and 3; with 8 elements the count stops
    // at 5 + 2 = 7 rows.
    const int rows = static_cast<int>(std::min(elementCount, 5u)) + 2;
    return rows * (headerRowHeight + 3) + nonClientHeight + barHeight + 3;
}

bool CElementsLogic::Save(const ICellTable& grid, CProject& project) {
    CModel& model = project.GetModel();
    const unsigned count = model.GetElementCount();
    for (unsigned i = 0; i < count; ++i) {
        CElement* element = model.GetElement(static_cast<std::int32_t>(i));
        if (!element)
            break;
        const int row = static_cast<int>(i) + 1;
        const std::string rowText = std::to_string(row);
        const std::string name = grid.GetCellText(row, 0);
        int found = -1;
        // Finding the element itself (found == i) is an unchanged name, not a duplicate. The
        // search runs on the model as written so far: rows above already carry their new names,
        // rows below still their old ones.
        if (model.FindElement(name, &found) && found != static_cast<int>(i)) {
            MessageSink().Error(FillIn(kDuplicateName, {QuotedValue(name)}));
            return false;
        }
        if (!element->SetName(name)) {
            MessageSink().Error(FillIn(kBadName, {rowText, QuotedValue(name)}));
            return false;
        }
        const std::string valueText = grid.GetCellText(row, 1);
        double value = 0.0;
        if (!ReadTypedNumber(valueText, &value)) {
            MessageSink().Error(
                FillIn(kValueNotANumber, {rowText, QuotedValue(name), QuotedValue(valueText)}) +
                std::string(uitexts::kNotANumberHint));
            return false;
        }
        if (!element->SetValue(static_cast<float>(value))) {
            MessageSink().Error(FillIn(kBadValue, {rowText, QuotedValue(name), QuotedValue(valueText)}));
            return false;
        }
    }
    // A missing element ends the loop but not the save, so this point is reached then too; a
    // refused row returns earlier and leaves the flag as it was.
    project.m_bVarEntered = false;
    return true;
}
