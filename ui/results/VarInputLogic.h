#pragma once

#include "entry/EntryLogic.h"

#include "platform/CellTable.h"

class CProject;

// The variation input window ("Ввод параметров варьирования"): for every element an initial value and
// a step, and the number of steps. Rows 1 .. E are the elements, row E + 1 the number of steps.
//
// Wiring: on creation Open (when it answers false the window is not created), then resize to
// WindowHeight; OK -> Confirm, close when it answers true; Отмена closes (what the opening or a failed
// OK stored stays); Справка opens its help topic (platform/HelpTopics.h). Dragging does not resize it.
class CVarInputLogic {
public:
    static constexpr auto kTitle = CP("Ввод параметров варьирования");
    static constexpr CWindowRect kInitialRect{0, 0, 470, 200};
    static constexpr int kColumnWidth = 150; // all three columns
    static constexpr std::uint32_t kGreyBackground = CellColour(200, 200, 200);

    static constexpr auto kHeaderElement = CP("Элемент");
    static constexpr auto kHeaderInitial = CP("Нач. Значение");
    static constexpr auto kHeaderStep = CP("Шаг");
    static constexpr auto kStepsLabel = CP("Количество шагов");

    static constexpr auto kBadInitial = CP("Ошибка при задании начального значения %u-го элемента!");
    static constexpr auto kBadStep = CP("Ошибка при задании шага %u-го элемента!");
    static constexpr auto kBadStepCount = CP("Ошибка при задании количества шагов");
    // A text that is no number, named with its element and followed by uitexts::kNotANumberHint.
    static constexpr auto kInitialNotANumber =
        CP("Ошибка при задании начального значения %u-го элемента: «%s»");
    static constexpr auto kStepNotANumber = CP("Ошибка при задании шага %u-го элемента: «%s»");
    static constexpr auto kStepCountRange =
        CP("Значение количества шагов должно лежать в интервале от 1 до %u");

    // Shapes the grid (1 header row, 3 columns, E + 2 rows, element names read-only) and writes the
    // headers.
    static void Build(ICellTable& grid, const CProject& project);

    // Brings the sweep settings into step with the element list: every saved value becomes the
    // element's current value; when the number of settings differs from E, a new array of E records
    // keeps the initial values and steps of the first min(E, K) and starts each new element at its
    // current value with step 0. False when the array cannot be had (nothing changed).
    static bool SyncSettings(CProject& project);

    // Writes each element's name, initial value and step ("%6.4f"), then the steps row: kStepsLabel
    // (read-only), m_nSteps ("%d") and a grey read-only third cell.
    static void Fill(ICellTable& grid, const CProject& project);

    // Build, SyncSettings and Fill, in the order the window is created. False when SyncSettings fails.
    static bool Open(ICellTable& grid, CProject& project);

    // 23 x (min(E + 2, 5) + 1) + n + b: n the frame's non-client height, b the bar's height.
    static int WindowHeight(unsigned elementCount, int nonClientHeight, int barHeight);

    // Validates row by row and stores into the settings as it goes; the first failure shows its
    // message (caption "Ошибка") and ends with false, leaving the earlier rows (and the failing row's
    // initial value when its step failed) stored. A step is checked against the number of steps in
    // force before this confirmation. True: m_nSteps stored, m_bVarEntered set.
    static bool Confirm(const ICellTable& grid, CProject& project);
};
