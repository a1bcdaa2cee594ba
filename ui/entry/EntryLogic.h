#pragma once

#include "CpLiteral.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// What the entry and variation windows share: the flag that keeps the elements window, the matrix
// window and the data dialog apart, the value formats, the message texts used by more than one window,
// and the geometry of the button bars.
//
// Every grid of these windows is set up the same way apart from editing: header clicks do not sort,
// columns can be resized, and the selection is cleared and then disabled (a cleared grid has no focus
// cell). The variation results grid is the only one that is not editable.

// True while neither the elements window nor the matrix window exists. The shell offers "Ввод
// элементов...", "Ввод матрицы..." and "Ввод данных..." only while it is true.
extern bool g_bEntryWindowsClosed;

// Held by the elements and matrix windows for their lifetime: clears g_bEntryWindowsClosed when
// made and sets it again when destroyed.
class CEntryWindowFlag {
public:
    CEntryWindowFlag() { g_bEntryWindowsClosed = false; }
    ~CEntryWindowFlag() { g_bEntryWindowsClosed = true; }
    CEntryWindowFlag(const CEntryWindowFlag&) = delete;
    CEntryWindowFlag& operator=(const CEntryWindowFlag&) = delete;
};

// A grid cell (row, column), header rows and columns included; (-1, -1) is "no cell".
struct CCellPos {
    int m_nRow = -1;
    int m_nCol = -1;

    bool IsCell() const { return m_nRow >= 0 && m_nCol >= 0; }
    friend bool operator==(const CCellPos&, const CCellPos&) = default;
};

// A window rectangle in screen pixels (left, top, right, bottom), as the windows are first created.
struct CWindowRect {
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
};

// A child's place in its parent's client area, in pixels.
struct CChildBox {
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    friend bool operator==(const CChildBox&, const CChildBox&) = default;
};

// A button or control of a bar template, in dialog units.
struct CBarControl {
    int m_nId;
    std::string_view m_strText; // cp1251
    int m_nX, m_nY, m_nWidth, m_nHeight;
};

namespace uitexts {

inline constexpr auto kCaptionError = CP("Ошибка");
inline constexpr auto kCaptionQuestion = CP("Подтверждение");

// The second line of a refusal of a text that is no number.
inline constexpr auto kNotANumberHint = CP("\nЭто не число: введите, например, 2.5 или 2,5.");
inline constexpr auto kGraphWindowTitle = CP("Графики характеристик");

inline constexpr auto kOk = CP("OK");
inline constexpr auto kCancel = CP("Отмена");
inline constexpr auto kHelp = CP("Справка");

} // namespace uitexts

// Command ids of the bars' buttons.
inline constexpr int ID_BAR_OK = 1005;
inline constexpr int ID_BAR_CANCEL = 1006;
inline constexpr int ID_BAR_HELP = 9;
inline constexpr int IDC_GRID = 101;

// Bar 103 (elements window): 221 x 16 dialog units, docked at the bottom.
inline constexpr int kBar103Width = 221, kBar103Height = 16;
inline constexpr CBarControl kBar103[] = {
    {ID_BAR_OK, uitexts::kOk, 25, 1, 46, 14},
    {ID_BAR_CANCEL, uitexts::kCancel, 90, 1, 46, 14},
    {ID_BAR_HELP, uitexts::kHelp, 149, 1, 46, 14},
};

// Bar 142 (formulas, variation input and variation results windows): 298 x 16, at the bottom.
inline constexpr int kBar142Width = 298, kBar142Height = 16;
inline constexpr CBarControl kBar142[] = {
    {ID_BAR_OK, uitexts::kOk, 57, 1, 46, 14},
    {ID_BAR_CANCEL, uitexts::kCancel, 125, 1, 46, 14},
    {ID_BAR_HELP, uitexts::kHelp, 191, 1, 46, 14},
};

// Grid background colour 0x00BBGGRR from its parts.
constexpr std::uint32_t CellColour(unsigned red, unsigned green, unsigned blue) {
    return std::uint32_t(red) | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16);
}

// A number typed into a cell or box of the entry and variation windows. A decimal comma reads as the
// point (users write "1,5"), then the cell rule of IsNumberText applies. A value beyond the float range
// is no number either: stored, it would become an infinity, be shown as "inf" and be refused when the
// window reads its own text again. When true and `value` is given, it receives the conversion in double;
// narrowed to float it is what IsNumberText gives.
bool ReadTypedNumber(std::string_view typed, double* value = nullptr);

// A value as the entry windows show it: printf's "%6.4f".
std::string FormatValue(float value);
// A value as the variation results show it: printf's "%.4f".
std::string FormatResult(float value);

// `pattern` filled by texts::Fill (model/TextFill.h): its printf directives ("%s", "%u", "%d") replaced
// in order by `values`, a directive without a value left out.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);
// The same with numbers.
std::string FillIn(std::string_view pattern, unsigned first);
std::string FillIn(std::string_view pattern, unsigned first, unsigned second);
