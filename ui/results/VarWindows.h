#pragma once

#include "VarResultsLogic.h"

#include "EntryWidgets.h"

class CGridCtrl;
class CProject;
class QPushButton;

// The variation input window "Ввод параметров варьирования": for every element its initial value and
// step, and the number of steps. Opening brings the sweep settings into step with the elements; OK
// validates and stores them (CVarInputLogic) and closes. Every command opens another one.
class CVar final : public CEditGridWnd {
    Q_OBJECT
public:
    // Creates and shows the window; null (nothing shown) when the settings could not be brought into step.
    static CVar* Open(CProject& project, QWidget* parent);

    QPushButton* Button(int id) const;

private:
    CVar(CProject& project, QWidget* parent);
    bool WriteEdits() override;

    CProject& m_Project;
};

// The variation results window "Результаты варьирования": runs the sweep while it is created (with
// progress when it is long) and shows the table, one row per probability and characteristic, one column
// per step. The table is read-only; cells can be selected and copied (Ctrl+C) as tab-separated text.
// OK accepts the sweep and makes the graph window repaint; after an interrupted sweep there is nothing
// to accept and OK only closes. Every command opens another one.
class CVarDlg final : public CGridBarWnd {
    Q_OBJECT
public:
    // Creates the window, runs the sweep and shows the window, whatever the sweep's outcome.
    static CVarDlg* Open(CProject& project, QWidget* parent);

    QPushButton* Button(int id) const;
    // The outcome of the sweep this window ran; none when there were no settings to sweep.
    bool HasSwept() const { return m_bSwept; }
    CVarResultsLogic::EOutcome Outcome() const { return m_eOutcome; }

private:
    CVarDlg(CProject& project, QWidget* parent);
    void OnOk() override;
    void WidenForSteps();
    // A line in the status bar under the table and the buttons; nothing for an empty note.
    void ShowNote(const std::string& note);

    CProject& m_Project;
    CVarResultsLogic m_Logic;
    bool m_bSwept = false;
    CVarResultsLogic::EOutcome m_eOutcome = CVarResultsLogic::EOutcome::Failed;
};
