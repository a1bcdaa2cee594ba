/*
 * Holds the rules of the axis format dialog apart from its widgets: axis settings become editable
 * fields, user actions change those fields, and OK turns them into checked values that are then
 * written back. AxisFormatOk changes no settings itself; it returns either an accepted result or a
 * refusal with its message and the edit to focus. ApplyAxisFormat is the step that stores, and it
 * ignores a result that was not accepted.
 */
#include "AxisFormatLogic.h"

#include "AxisSettings.h"
#include "GraphUiTexts.h"
#include "MessageSink.h"
#include "NumberText.h"

#include <cmath>
#include <cstdio>

namespace {

// Copies what needs no check. The range numbers are not read here: CheckY and CheckX fill them in
// later, and only for a manual axis.
CAxisFormatValues Values(const CAxisFormatFields& fields) {
    CAxisFormatValues values;
    values.m_bManual = fields.m_bManual;
    values.m_bGrid = fields.m_bGrid;
    values.m_bAutoFont = fields.m_bAutoFont;
    // List positions start at 0 and sizes at 1, so position 11 gives "12". With an automatic font,
    // or a position outside the list, the text keeps its initial value.
    if (!fields.m_bAutoFont && fields.m_nFontSelection >= 0 &&
        fields.m_nFontSelection < static_cast<int>(kAxisFontSizeCount))
        values.m_strFontSize = std::to_string(fields.m_nFontSelection + 1);
    return values;
}

void Write(const CAxisFormatValues& values, CAxisSettings& axis) {
    axis.m_bManual = values.m_bManual;
    // An automatic axis leaves the stored minimum, maximum and step alone, so its values here,
    // which were never read, cannot overwrite them.
    if (values.m_bManual) {
        axis.m_dMin = values.m_dMin;
        axis.m_dMax = values.m_dMax;
        axis.m_dStep = values.m_dStep;
    }
    axis.m_bGrid = values.m_bGrid;
    axis.m_bAutoFont = values.m_bAutoFont;
    axis.m_nFontSize = static_cast<std::uint16_t>(DecimalToLong(values.m_strFontSize));
}

CAxisFormatFields InitFields(const CAxisSettings& axis, AxisNumberText numberText) {
    CAxisFormatFields fields;
    fields.m_bManual = axis.m_bManual;
    fields.m_bGrid = axis.m_bGrid;
    fields.m_bAutoFont = axis.m_bAutoFont;
    // The edits are filled only for a manual axis; for an automatic one the stored numbers are not
    // shown.
    if (axis.m_bManual) {
        fields.m_strMin = numberText(axis.m_dMin);
        fields.m_strMax = numberText(axis.m_dMax);
        fields.m_strStep = numberText(axis.m_dStep);
    }
    // The reverse of the step in Values: size 12 selects position 11. A stored size outside the
    // list selects nothing new and leaves the field's initial value.
    if (!axis.m_bAutoFont && axis.m_nFontSize >= 1 && axis.m_nFontSize <= kAxisFontSizeCount)
        fields.m_nFontSelection = axis.m_nFontSize - 1;
    return fields;
}

// One ordered check: refuses with `message` and the focus, or passes.
struct CCheck {
    // Refers to the result under construction in AxisFormatOk, so a check must not outlive it.
    CAxisFormatOk& m_Result;
    // Returns false in every case, so a check can record its refusal and leave in one statement.
    bool Fail(std::string message, EAxis axis, EAxisEdit edit) {
        m_Result.m_strMessage = std::move(message);
        m_Result.m_FocusAxis = axis;
        m_Result.m_FocusEdit = edit;
        return false;
    }
};

// The three numbers of a manual axis, each refused as not a number in the order min, max, step.
bool ReadNumbers(const CAxisFormatFields& fields, EAxis axis, CAxisFormatValues& values, CCheck& check) {
    // Numbers are stored as they are read: when the step is refused, the minimum and maximum are
    // already in `values`, which matters only if a refused result is used.
    if (!ReadAxisNumber(fields.m_strMin, values.m_dMin))
        return check.Fail(AxisNotNumberMessage(axis, EAxisEdit::Min, fields.m_strMin), axis, EAxisEdit::Min);
    if (!ReadAxisNumber(fields.m_strMax, values.m_dMax))
        return check.Fail(AxisNotNumberMessage(axis, EAxisEdit::Max, fields.m_strMax), axis, EAxisEdit::Max);
    if (!ReadAxisNumber(fields.m_strStep, values.m_dStep))
        return check.Fail(AxisNotNumberMessage(axis, EAxisEdit::Step, fields.m_strStep), axis, EAxisEdit::Step);
    return true;
}

bool CheckY(const CAxisFormatFields& fields, CAxisFormatValues& values, CCheck& check) {
    if (!ReadNumbers(fields, EAxis::Y, values, check))
        return false;
    // Equal limits are refused too, since they leave no range; the focus goes to the maximum.
    if (values.m_dMin >= values.m_dMax)
        return check.Fail(std::string(graphtexts::kAxisMaxNotAboveMin), EAxis::Y, EAxisEdit::Max);
    if (values.m_dStep <= 0.0)
        return check.Fail(std::string(graphtexts::kAxisStepNotPositive), EAxis::Y, EAxisEdit::Step);
    return true;
}

// The order of the checks decides which message appears when several apply. With 20 sweep steps, a
// minimum of -5 and a maximum of 30, the maximum is reported first, and the minimum only after
// that is corrected.
bool CheckX(const CAxisFormatFields& fields, unsigned sweepSteps, CAxisFormatValues& values, CCheck& check) {
    if (!ReadNumbers(fields, EAxis::X, values, check))
        return false;
    // The limit itself is allowed: with 20 steps a maximum of 20 passes and 20.5 is refused.
    if (static_cast<double>(sweepSteps) < values.m_dMax) {
        char text[160];
        // snprintf cuts a text that exceeds the buffer instead of writing past it, so a longer
        // message would lose its end.
        std::snprintf(text, sizeof text, graphtexts::kAxisXMaxAboveSteps.c_str(),
                      static_cast<unsigned long>(sweepSteps));
        return check.Fail(text, EAxis::X, EAxisEdit::Max);
    }
    if (values.m_dMin < 0.0)
        return check.Fail(std::string(graphtexts::kAxisXMinNegative), EAxis::X, EAxisEdit::Min);
    if (values.m_dMin >= values.m_dMax)
        return check.Fail(std::string(graphtexts::kAxisMaxNotAboveMin), EAxis::X, EAxisEdit::Max);
    if (values.m_dStep <= 0.0)
        return check.Fail(std::string(graphtexts::kAxisStepNotPositive), EAxis::X, EAxisEdit::Step);
    return true;
}

} // namespace

CAxisOptionFields InitAxisOptions(const CAxes& axes, const std::vector<std::string>& variedElements) {
    CAxisOptionFields options;
    // Entry 0 stands for the step number, which puts varied element k at position k + 1.
    // ApplyAxisFormat relies on this order.
    options.m_XSources.push_back(std::string(graphtexts::kAxisXLabelsByStep));
    options.m_XSources.insert(options.m_XSources.end(), variedElements.begin(), variedElements.end());
    // With elements "a" and "b" and a stored "b" the position becomes 2. A stored name that is no
    // longer varied matches nothing and leaves the initial choice; of equal names the last one
    // wins.
    for (std::size_t k = 0; k < variedElements.size(); ++k)
        if (!axes.m_X.m_strElement.empty() && variedElements[k] == axes.m_X.m_strElement)
            options.m_nXSource = int(k + 1);
    options.m_strXTitle = axes.m_X.m_strTitle;
    options.m_strYTitle = axes.m_Y.m_strTitle;
    options.m_bLogY = axes.m_Y.m_bLog;
    options.m_bYFromZero = axes.m_Y.m_bFromZero;
    return options;
}

CAxisFormatState InitAxisFormat(const CAxes& axes, AxisNumberText numberText,
                                const std::vector<std::string>& variedElements) {
    return {InitFields(axes.m_Y, numberText), InitFields(axes.m_X, numberText),
            InitAxisOptions(axes, variedElements)};
}

// The text at position k must be k + 1, because Values and InitFields convert between position and
// size by that offset alone.
std::vector<std::string> AxisFontSizeTexts() {
    std::vector<std::string> texts;
    for (unsigned size = 1; size <= kAxisFontSizeCount; ++size)
        texts.push_back(std::to_string(size));
    return texts;
}

void OnAxisEditTyped(CAxisFormatState& state, EAxis axis, EAxisEdit edit, std::string text) {
    CAxisFormatFields& fields = state.Fields(axis);
    switch (edit) {
    case EAxisEdit::Min:
        fields.m_strMin = std::move(text);
        break;
    case EAxisEdit::Max:
        fields.m_strMax = std::move(text);
        break;
    case EAxisEdit::Step:
        fields.m_strStep = std::move(text);
        break;
    }
    // Any call makes the axis manual, even one with an empty text, so it is meant for the user's
    // typing and not for filling the edits.
    fields.m_bManual = true;
}

void OnAxisModeChosen(CAxisFormatState& state, EAxis axis, bool manual) {
    // Only the mode changes. The typed texts stay, so they are there again when the user returns
    // to the manual range.
    state.Fields(axis).m_bManual = manual;
}

void OnAxisFontSizeChosen(CAxisFormatState& state, EAxis axis, int position) {
    CAxisFormatFields& fields = state.Fields(axis);
    fields.m_nFontSelection = position;
    fields.m_bAutoFont = false;
}

void OnAxisAutoFontClicked(CAxisFormatState& state, EAxis axis) {
    CAxisFormatFields& fields = state.Fields(axis);
    // A click on a box already checked changes nothing; the automatic font is left by choosing a
    // size, which clears the flag in OnAxisFontSizeChosen.
    if (fields.m_bAutoFont)
        return;
    fields.m_bAutoFont = true;
    fields.m_nFontSelection = -1;
}

void OnAxisGridClicked(CAxisFormatState& state, EAxis axis) {
    state.Fields(axis).m_bGrid = !state.Fields(axis).m_bGrid;
}

bool ReadAxisNumber(const std::string& text, double& value) {
    // A decimal comma, as Russian users write it, reads as the point.
    const std::string read = WithDecimalPoint(std::string_view(text).substr(0, kAxisEditReadLength));
    // The whole text has to be a number, not just its beginning: "1,5" reads as 1.5, while an
    // empty text or "12a" is refused. Characters beyond kAxisEditReadLength are dropped before
    // this test.
    if (read.empty() || DecimalPrefixLength(read) != read.size())
        return false;
    const double number = DecimalToDouble(read);
    // A number too large for a double may convert to infinity, which would pass the comparisons in
    // CheckY as a maximum. `value` is untouched on every refusal.
    if (!std::isfinite(number))
        return false;
    value = number;
    return true;
}

std::string AxisNotNumberMessage(EAxis axis, EAxisEdit edit, const std::string& text) {
    const std::string_view group = axis == EAxis::Y ? graphtexts::kAxisYGroup.View() : graphtexts::kAxisXGroup.View();
    const std::string_view label = edit == EAxisEdit::Min   ? graphtexts::kAxisMinLabel.View()
                                   : edit == EAxisEdit::Max ? graphtexts::kAxisMaxLabel.View()
                                                            : graphtexts::kAxisStepLabel.View();
    // Quotes the text as typed, with its comma and full length, rather than the shortened form
    // that was tested.
    return std::string(group) + ", " + std::string(label) + std::string(graphtexts::kAxisNotNumberBefore) + text +
           std::string(graphtexts::kAxisNotNumberAfter);
}

CAxisFormatOk AxisFormatOk(const CAxisFormatState& state, unsigned sweepSteps) {
    CAxisFormatOk result;
    result.m_Y = Values(state.m_Y);
    result.m_X = Values(state.m_X);
    CCheck check{result};
    // Y is checked before X, and the first refusal stops the rest, so one message and one focus
    // result. An automatic axis skips its checks, and unreadable text left in its edits does not
    // block OK.
    const bool passed = (!state.m_Y.m_bManual || CheckY(state.m_Y, result.m_Y, check)) &&
                        (!state.m_X.m_bManual || CheckX(state.m_X, sweepSteps, result.m_X, check));
    if (!passed) {
        MessageSink().Show(IMessageSink::EKind::Warning, result.m_strMessage);
        return result;
    }
    result.m_Options = state.m_Options;
    result.m_bAccepted = true;
    return result;
}

void ApplyAxisFormat(const CAxisFormatOk& result, CAxes axes) {
    if (!result.m_bAccepted)
        return;
    Write(result.m_Y, axes.m_Y);
    Write(result.m_X, axes.m_X);
    const CAxisOptionFields& options = result.m_Options;
    // Position 0 and positions outside the list both give an empty name, which InitAxisOptions in
    // turn treats as labels by step number. The element is stored by name, so a change in the
    // order of the varied elements does not switch it.
    const bool byElement = options.m_nXSource > 0 && std::size_t(options.m_nXSource) < options.m_XSources.size();
    axes.m_X.m_strElement = byElement ? options.m_XSources[std::size_t(options.m_nXSource)] : std::string();
    axes.m_X.m_strTitle = options.m_strXTitle;
    axes.m_Y.m_strTitle = options.m_strYTitle;
    axes.m_Y.m_bLog = options.m_bLogY;
    axes.m_Y.m_bFromZero = options.m_bYFromZero;
}
