#pragma once

#include "EntryLogic.h"

#include "platform/CellTable.h"

class CProject;

// The formulas window ("Ввод формул для расчета характеристик СМО"): one grid row per characteristic,
// its name and its formula text, written to the characteristics on OK. It does not touch
// g_bEntryWindowsClosed.
//
// Wiring: on creation Fill, then resize to WindowHeight; OK -> Save; when it answers true, repaint the
// window titled uitexts::kGraphWindowTitle if it exists and close; Отмена and the close box close
// without writing; Справка opens its help topic (platform/HelpTopics.h). No maximize box; dragging does not resize it.
class CFormulasLogic {
public:
    static constexpr auto kTitle = CP("Ввод формул для расчета характеристик СМО");
    static constexpr CWindowRect kInitialRect{0, 0, 445, 200};
    static constexpr int kNameWidth = 110, kFormulaWidth = 300;

    static constexpr auto kHeaderName = CP("Характеристика");
    static constexpr auto kHeaderFormula = CP("Формула");

    // %u the characteristic's row (from 1), %s the name read there.
    static constexpr auto kBadName = CP("Ошибка в имени характеристики %u: «%s»\n"
                                        "Имя задано неверно или элемент с таким именем уже существует!");

    // Shapes the grid (1 header row, 2 columns, F + 1 rows), writes the headers and each
    // characteristic's name and formula text (without its terminator).
    static void Fill(ICellTable& grid, const CProject& project);

    // 23 x (min(F, 4) + 2) + n + b: n the frame's non-client height, b the bar's height.
    static int WindowHeight(unsigned charCount, int nonClientHeight, int barHeight);

    // Writes name and formula of each row, for the m_nCharCount characteristics in force now (rows past
    // the grid read as empty). A refused name shows kBadName and ends Save with false, the rows before
    // it written. True after the last row: m_bFormulasEntered set, m_bCharsComputed and m_bVarDone
    // cleared. Once formulas were entered, rows that all hold what their characteristics hold change
    // nothing (true): the computed values and the graphs drawn from them stay.
    static bool Save(const ICellTable& grid, CProject& project);
};
