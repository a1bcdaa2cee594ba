#pragma once

#include "EntryLogic.h"

#include "platform/CellTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CModel;

// The matrix window ("Ввод матрицы интенсивностей переходов"): state i is grid row i + 1 and column
// i + 1. An off-diagonal cell holds a number (a plain rate) or an element's name (a tie); the diagonal
// is grey, read-only, shows the state number and is computed on Save. Each cell's coefficient is
// edited in a box beside the grid, for the cell m_CoefCell last clicked.
//
// Wiring (one CMatrixLogic per window, the window holds a CEntryWindowFlag for its lifetime):
//   creation             Build(grid, model); side bar left, menu 133
//   first shown          list <- ElementListRows; box <- ShowCoefficient(focus); FillGrid
//   size change          Layout(client width, client height, bar width): list, label, box, grid
//   GridLeftButtonDown   box <- OnGridPress(box text, focus cell after the press)
//   list click/dblclick  if PickElement(...) redraw that cell
//   Сохранить...         r = Save(grid, box text, focus); box <- r.m_strCoefficient; close if r.m_bClose
//   Сбросить...          Reset(grid, model) (asks first)
//   Отмена, close box    close if Close(grid, model)
//   Справка              its help topic (platform/HelpTopics.h)
class CMatrixLogic {
public:
    static constexpr auto kTitle = CP("Ввод матрицы интенсивностей переходов");
    static constexpr CWindowRect kInitialRect{0, 0, 431, 200};
    static constexpr std::uint32_t kDiagonalBackground = CellColour(128, 128, 128);

    // Side bar 136 (100 x 136 dialog units, docked at the left).
    static constexpr int kBarWidth = 100, kBarHeight = 136;
    static constexpr int IDC_ELEMENT_LIST = 1012, IDC_COEFFICIENT = 1019, IDC_COEFFICIENT_LABEL = 1020;
    static constexpr auto kListTitle = CP("Список элементов матрицы"); // static, centred, at 2,2, 94 x 17
    static constexpr auto kListColumnName = CP("Имя");                 // 55 pixels
    static constexpr auto kListColumnValue = CP("Значение");           // 65 pixels
    static constexpr int kListNameWidth = 55, kListValueWidth = 65;
    static constexpr auto kCoefficientLabel = CP("Коэффициент");
    static constexpr auto kCoefficientCellLabel = CP("Коэффициент [%u;%u]"); // names m_CoefCell's states
    static constexpr std::size_t kCoefficientBoxLength = 29; // characters read from the box

    // Menu 133.
    static constexpr int ID_MATRIX_SAVE = 32787, ID_MATRIX_RESET = 32788, ID_MATRIX_CANCEL = 8,
                         ID_MATRIX_HELP = 32789;
    static constexpr auto kMenuData = CP("&Данные");
    static constexpr auto kMenuSave = CP("Сохранить...");
    static constexpr auto kMenuReset = CP("Сбросить...");
    static constexpr auto kMenuCancel = CP("Отмена");
    static constexpr auto kMenuHelpPopup = CP("&Справка");
    static constexpr auto kMenuHelp = CP("Справка");

    static constexpr auto kCellError = CP("Ошибка преобразования в ячейке [%u;%u]");
    // The coefficient box's refusal: the cell's states, then the text typed.
    static constexpr auto kCoefficientRefused =
        CP("Ошибка при задании коэффициента [%u;%u]: «%s»\nКоэффициент не может превышать 3.4e38 по модулю.");
    static constexpr auto kZeroDiagonal =
        CP("Значение диагонального элемента [%u;%u]\nне может быть нулевым");
    static constexpr auto kResetQuestion =
        CP("Матрица будет заполнена нулевыми значениями.\nВсе равно продолжить?");
    static constexpr auto kCloseQuestion = CP("Ячейка [%u;%u] была изменена.\nВсе равно закрыть окно?");

    struct CListRow {
        std::string m_strName;
        std::string m_strValue; // "%6.4f"
    };

    struct CLayout {
        CChildBox m_List, m_Label, m_Box, m_Grid;
    };

    // What an off-diagonal cell means, as its tooltip shows it: "factor × operand = value", where the
    // factor (the coefficient) is left out when it is 1, and so is a plain number's operand then, which
    // equals the value. Texts are cp1251; the window joins them.
    struct CCellMeaning {
        std::string m_strFactor;  // the coefficient in its shortest form ("3", "0.5"); empty when 1
        std::string m_strOperand; // the element's name, or the rate with "%.4f"; empty when it is the value
        std::string m_strValue;   // coefficient x rate with "%.4f"
        friend bool operator==(const CCellMeaning&, const CCellMeaning&) = default;
    };

    struct CSaveOutcome {
        bool m_bClose = false;        // every cell and diagonal was written
        std::string m_strCoefficient; // the box's new text
    };

    // Shapes the grid (1 header row and column, N + 1 rows and columns; default widths), labels the
    // headers "0" .. "N-1" and makes each diagonal cell grey and read-only with its state number.
    // With `labels` (a work built from rules, one per state) the headers read "k: label".
    static void Build(ICellTable& grid, const CModel& model, const std::vector<std::string>* labels = nullptr);
    // The text of state k's headers.
    static std::string HeaderText(unsigned k, const std::vector<std::string>* labels);

    // The element list: name and "%6.4f" value of each element, stopping at the first missing one.
    static std::vector<CListRow> ElementListRows(const CModel& model);

    // The box text when the window is first shown: the focus cell's coefficient (which becomes
    // m_CoefCell), or cell (0, 0)'s when there is no focus cell (m_CoefCell unchanged).
    std::string ShowCoefficient(CCellPos focus, const CModel& model);

    // Each off-diagonal cell gets its tied element's name, or else its rate with "%6.4f". The diagonal
    // and the modified flags are left alone.
    static void FillGrid(ICellTable& grid, const CModel& model);

    // Children's places for a client height H and the side bar's pixel width W. The coefficient's label
    // has a row of its own above the box, wide enough to name any cell.
    static CLayout Layout(int clientWidth, int clientHeight, int barWidth);

    // A press the grid passed on (the focus has already moved to `focus`): CommitCoefficient, then the
    // box shows the coefficient of the focus cell (of (0, 0) when there is none), which is the new
    // m_CoefCell. Returns the box's new text.
    std::string OnGridPress(std::string_view boxText, CCellPos focus, CModel& model);

    // The box's text becomes the coefficient of m_CoefCell unless that is a diagonal or no cell. It is
    // read without a check (a text that is no number is 0; a decimal comma is the point), except that a
    // value beyond the float range is refused with kCoefficientRefused, leaving the coefficient as it
    // was: false then.
    bool CommitCoefficient(std::string_view boxText, CModel& model) const;

    // The box's text after a press or a save: the focus cell's coefficient, or (0, 0)'s when there is no
    // focus cell; the focus cell (the corner (0, 0) when none) becomes m_CoefCell.
    std::string ShowFocusCoefficient(CCellPos focus, const CModel& model);

    // Writes `name` (the selected list item's first column) into the focus cell and marks it modified,
    // a diagonal cell too; the model is untouched. False when nothing is selected or there is no focus
    // cell; true means the window redraws that cell.
    static bool PickElement(ICellTable& grid, CCellPos focus, std::optional<std::string_view> name);

    // Commits the box as OnGridPress does (a refused box counts as a failure), then writes every off-diagonal
    // cell (one "Ошибка" box per cell that is neither a number nor an element name, the others still written)
    // and computes the diagonals. A zero diagonal ends Save at once with its message; any failure clears
    // m_bMatrixEntered and keeps the window open.
    CSaveOutcome Save(const ICellTable& grid, std::string_view boxText, CCellPos focus, CModel& model);

    // Asks kResetQuestion; on Yes every cell, diagonal included, gets rate 0, no tie and coefficient 1,
    // and the grid is filled again. The box, m_CoefCell and the modified flags stay. True on Yes.
    static bool Reset(ICellTable& grid, CModel& model);

    // Whether the window may close: without a question when no cell is modified, else the answer to
    // kCloseQuestion naming the first modified cell in row order. Never writes to the model.
    static bool Close(const ICellTable& grid, const CModel& model);

    // The coefficient box's label: kCoefficientCellLabel with m_CoefCell's states, or kCoefficientLabel
    // while the box stands for no cell. The focus moving by keyboard leaves it as it is, as it leaves
    // the cell the box's value will be stored for.
    std::string CoefficientLabel() const;

    // The meaning of grid cell (row, col) as its text reads now (a number, a comma for the point, or an
    // element's name with that element's value) times the cell's coefficient in the model. None for a
    // header, a diagonal or a text that would not convert.
    static std::optional<CCellMeaning> CellMeaning(const ICellTable& grid, int row, int col,
                                                   const CModel& model);

    CCellPos m_CoefCell; // the cell whose coefficient the box shows; (-1, -1) until a cell is clicked
};
