#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CAxes;

// The axis format dialog's state, one set of fields per axis, as the controls hold them.
struct CAxisFormatFields {
    bool m_bManual = false; // the radio pair: "Авто" (false) or "Вручную" (true)
    std::string m_strMin;   // edit texts, cp1251
    std::string m_strMax;
    std::string m_strStep;
    bool m_bGrid = false; // "Линии сетки"
    bool m_bAutoFont = true; // "Размер шрифта": checked means the font height is chosen automatically
    int m_nFontSelection = -1; // position in the font size list ("1" is position 0), -1 for none
};

// The options beyond the classic picture, as the dialog's second group holds them.
struct CAxisOptionFields {
    std::vector<std::string> m_XSources; // the X label list: "Номер шага", then the varied elements' names
    int m_nXSource = 0;                  // position in it
    std::string m_strXTitle;             // cp1251
    std::string m_strYTitle;
    bool m_bLogY = false;
    bool m_bYFromZero = false;
};

enum class EAxis { Y, X };
enum class EAxisEdit { Min, Max, Step };

struct CAxisFormatState {
    CAxisFormatFields m_Y;
    CAxisFormatFields m_X;
    CAxisOptionFields m_Options;

    CAxisFormatFields& Fields(EAxis axis) { return axis == EAxis::Y ? m_Y : m_X; }
    const CAxisFormatFields& Fields(EAxis axis) const { return axis == EAxis::Y ? m_Y : m_X; }
};

// What the user can type into an edit, and what the number check reads of it: the longest number the
// dialog takes, "-0,000000000001" or "1,2345678901e-10" included.
inline constexpr std::size_t kAxisEditMaxLength = 16;
inline constexpr std::size_t kAxisEditReadLength = kAxisEditMaxLength;

// The label text of an axis value (the plot's own label formatter is passed in).
using AxisNumberText = std::string (*)(double value);

// The dialog as it opens from the two axes: radios, grid and font checks from the settings; a manual
// axis shows its range and step through `numberText`, an automatic axis leaves its edits empty; a
// fixed font selects the size equal to its height (none when there is no such item, as for 0).
// Setting these texts is not typing: it does not switch an axis to "Вручную".
// The second group opens as InitAxisOptions gives it with `variedElements`.
CAxisFormatState InitAxisFormat(const CAxes& axes, AxisNumberText numberText,
                                const std::vector<std::string>& variedElements = {});

// The second group as it opens: the X label list offers the step number and `variedElements` (names,
// in element order); the element the X axis names is chosen when it is among them, otherwise the
// step number (an element no longer varied falls back to it).
CAxisOptionFields InitAxisOptions(const CAxes& axes, const std::vector<std::string>& variedElements);

// The texts of both font size lists: "1" to "72".
std::vector<std::string> AxisFontSizeTexts();

// Live coupling, each for one user action.
// The user changed the text of an edit: the axis switches to "Вручную".
void OnAxisEditTyped(CAxisFormatState& state, EAxis axis, EAxisEdit edit, std::string text);
// The user chose a radio.
void OnAxisModeChosen(CAxisFormatState& state, EAxis axis, bool manual);
// The user chose a size in the font list: "Размер шрифта" is cleared.
void OnAxisFontSizeChosen(CAxisFormatState& state, EAxis axis, int position);
// The user clicked "Размер шрифта": a clear box becomes checked and the font list loses its
// selection; a checked box stays checked.
void OnAxisAutoFontClicked(CAxisFormatState& state, EAxis axis);
// The user clicked "Линии сетки".
void OnAxisGridClicked(CAxisFormatState& state, EAxis axis);

// Whether an edit's text is a number, and its value: the first kAxisEditReadLength characters are read, and they
// must be a plain decimal number (leading blanks, sign, digits, point or comma, exponent) to their end.
// A number too large for a double is refused too.
bool ReadAxisNumber(const std::string& text, double& value);

// The refusal of an edit whose text is no number, naming the axis, the field and the text (cp1251).
std::string AxisNotNumberMessage(EAxis axis, EAxisEdit edit, const std::string& text);

// What OK leaves for the write-back, per axis.
struct CAxisFormatValues {
    bool m_bManual = false;
    double m_dMin = 0.0; // the validated numbers; meaningful for a manual axis only
    double m_dMax = 0.0;
    double m_dStep = 0.0;
    bool m_bGrid = false;
    bool m_bAutoFont = true;
    std::string m_strFontSize; // empty when the font is automatic or no size is chosen
};

struct CAxisFormatOk {
    bool m_bAccepted = false;
    // When refused: the message shown (cp1251) and the edit that takes the focus with its whole text
    // selected; the dialog stays open.
    std::string m_strMessage;
    EAxis m_FocusAxis = EAxis::Y;
    EAxisEdit m_FocusEdit = EAxisEdit::Min;
    // When accepted.
    CAxisFormatValues m_Y;
    CAxisFormatValues m_X;
    CAxisOptionFields m_Options;
};

// OK: the checks of a manual Y axis, then of a manual X axis (whose maximum may not exceed
// `sweepSteps`), in a fixed order; the first that fails is shown through the message sink and
// answered with its focus. An automatic axis is not checked.
CAxisFormatOk AxisFormatOk(const CAxisFormatState& state, unsigned sweepSteps);

// Writes an accepted result into the axes, options included; an automatic axis keeps its range and
// step.
void ApplyAxisFormat(const CAxisFormatOk& result, CAxes axes);
