#pragma once

#include "EntryLogic.h"

#include "platform/CellTable.h"

class CModel;
class CProject;

// The elements window ("Ввод элементов"): one grid row per element, name and value, written back to
// the model on OK. The grid is the only edit buffer; the model is untouched until Save.
//
// Wiring: on creation Fill, then resize to WindowHeight; OK -> Save, close when it answers true;
// Отмена and the close box close without writing; Справка opens its help topic (platform/HelpTopics.h). The window holds a
// CEntryWindowFlag for its lifetime, cannot be resized by dragging and has no maximize box.
class CElementsLogic {
public:
    static constexpr auto kTitle = CP("Ввод элементов");
    static constexpr CWindowRect kInitialRect{0, 0, 335, 100};
    static constexpr int kColumnWidth = 150; // both columns

    static constexpr auto kHeaderName = CP("Элемент");
    static constexpr auto kHeaderValue = CP("Значение");

    static constexpr auto kDuplicateName = CP("Элемент с именем %s уже существует!");
    // The refusals name the element by its row (from 1) and quote the text read there: %u the row, then
    // for the values the element's name, then the text.
    static constexpr auto kBadName = CP("Ошибка при задании имени элемента %u: «%s»\n"
                                        "Допускаются латинские буквы и цифры; имя не начинается с числа.");
    // Followed by uitexts::kNotANumberHint.
    static constexpr auto kValueNotANumber = CP("Ошибка при задании значения элемента %u (%s): «%s»");
    static constexpr auto kBadValue = CP("Ошибка при задании значения элемента %u (%s): «%s»\n"
                                         "Значение элемента не может быть отрицательным.");

    // Shapes the grid (1 header row, 2 columns, E + 1 rows), writes the headers and one row per
    // element: its name and its value with "%6.4f". Stops at the first missing element.
    static void Fill(ICellTable& grid, const CModel& model);

    // The window height that shows min(E, 5) element rows: (min(E, 5) + 2) x (h0 + 3) + n + b + 3, where
    // h0 is the height of grid row 0, n the frame's non-client height and b the bar's height.
    static int WindowHeight(unsigned elementCount, int headerRowHeight, int nonClientHeight, int barHeight);

    // Writes the rows to the elements in order. The first failing row shows its message (caption
    // "Ошибка") and ends Save with false: the rows before it are written, and so is its name when its
    // value failed. True when every row was written; m_bVarEntered is then cleared and the window closes.
    static bool Save(const ICellTable& grid, CProject& project);
};
