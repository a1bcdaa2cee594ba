#pragma once

#include "Texts.h"

#include "entry/EntryLogic.h"

#include "platform/CellTable.h"

#include <cstdint>
#include <string>

class CProject;
struct CSweepControl;

// The variation results window ("Результаты варьирования"): runs the sweep when it is created and shows
// the table, one row per probability and (when the characteristics had been computed) per
// characteristic, one column per step. Nothing in it is editable.
//
// The sweep is one step and showing its outcome another, so that a long sweep can run elsewhere
// while the window shows progress. Wiring, on creation:
//   CVarResultsLogic logic;  logic.Build(grid, project);  resize to logic.WindowHeight(n, b);
//   if (logic.LabelRows(grid, project)) {            // false: no settings, headers only
//       auto outcome = CVarResultsLogic::Run(project[, control]);   // may run off the interface thread
//       logic.ShowOutcome(grid, project, outcome);   // on the interface thread: messages and cells
//   }
//   show the window in every case.
// OK -> Accept, repaint the window titled uitexts::kGraphWindowTitle if it exists, close. Отмена
// closes (m_bVarDone keeps its value; the table was already replaced). Справка opens its help topic (platform/HelpTopics.h).
class CVarResultsLogic {
public:
    static constexpr auto kTitle = CP("Результаты варьирования");
    static constexpr CWindowRect kInitialRect{0, 0, 520, 200};
    static constexpr int kLabelWidth = 100, kStepWidth = 80;

    static constexpr auto kHeaderElement = CP("Элемент");
    static constexpr auto kHeaderStep = CP("Шаг%u");
    static constexpr auto kProbabilityLabel = CP("p%u");

    static constexpr auto kSweepFailed = texts::kSweepFailed;
    static constexpr auto kArithmeticFailure = texts::kSweepArithmeticFailure;

    enum class EOutcome {
        Done,              // the table in m_pVarResults is complete
        Failed,            // a step's solve or a formula failed
        ArithmeticFailure, // a characteristic divided by zero or met an indefinite power
        Cancelled,         // stopped through the sweep control
    };

    // Fixes the shape from the project as it is now (N, m_nSteps, and the characteristics when
    // m_bCharsComputed is set): R + 1 rows, S + 1 columns, 1 header row; writes "Элемент" and
    // "Шаг1" .. "ШагS".
    void Build(ICellTable& grid, const CProject& project);

    // 23 x (min(R + 1, 10) + 1) + n + b: n the frame's non-client height, b the bar's height.
    int WindowHeight(int nonClientHeight, int barHeight) const;

    // Writes "p0" .. "p(N-1)" and the characteristics' names. False, writing nothing, when there are no
    // sweep settings: then no sweep is run and the window shows its headers only.
    bool LabelRows(ICellTable& grid, const CProject& project) const;

    // Clears m_bVarCharsFailed and runs the sweep. Touches no grid and shows nothing.
    static EOutcome Run(CProject& project, const CSweepControl* control = nullptr);

    // Done: every value cell gets its table entry with "%.4f". Failed: "Ошибка варьирования".
    // ArithmeticFailure: kArithmeticFailure and m_bVarCharsFailed set. Value cells stay empty unless
    // Done; a cancelled sweep shows nothing.
    void ShowOutcome(ICellTable& grid, CProject& project, EOutcome outcome) const;

    // The line the window shows under the table when the accurate result replaced the Gauss
    // elimination's on some steps of a completed sweep (cp1251); empty otherwise.
    static std::string ReplacedStepsNote(const CProject& project, EOutcome outcome);

    // What the window's status line says about a completed sweep (cp1251; empty otherwise): the table has
    // already replaced the one the graphs draw, and OK accepts it for the graphs of characteristics and
    // the report; then the accurate-result note, when there is one, on a line of its own.
    static constexpr auto kTableShownNote =
        CP("Таблица уже передана графикам. OK принимает ее для графиков характеристик и отчета.");
    static std::string StatusNote(const CProject& project, EOutcome outcome);

    // OK: the sweep shown is accepted (m_bVarDone set, whatever its outcome).
    static void Accept(CProject& project);

    std::uint16_t Rows() const { return m_nRows; }
    std::uint16_t Steps() const { return m_nSteps; }

private:
    std::uint16_t m_nStates = 0;
    std::uint16_t m_nRows = 0;  // R
    std::uint16_t m_nSteps = 0; // S
    bool m_bWithChars = false;
};
