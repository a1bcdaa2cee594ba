#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "SavedWork.h"

class CProject;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
enum class EEditScope;
enum class EWindowEdits;

// The main window, titled "Quanvel": menu bar, toolbar, status bar and an empty view pane. Every
// command starts here; each command's menu item and button are enabled from the project's progress
// flags whenever a menu opens, when the program goes idle and after every command.
//
// Commands whose windows live elsewhere (elements, matrix, formulas, variation input and results, graph,
// report) call the handler bound with SetCommandHandler. The frame applies the command's window rule
// first: for elements, matrix and formulas nothing happens while a window with the command's title is
// open; for the graph the open window is activated and restored instead; the variation windows open
// anew each time. Unbound, such a command does nothing.
//
// The frame knows whether the work differs from what was last started, loaded or saved. Leaving the
// program ("Выход" or the close box) with changes, edits in open entry windows included, asks
// «Сохранить изменения в работе?» once: Да puts every open entry window's edits into the work as its
// own OK would, then saves (a refused cell, or a cancelled or failed save, keeps the program running
// with every window open), Нет leaves, Отмена keeps everything as it was. Once it is left, every window
// goes with the frame and nothing can keep the program from ending.
// How a new work comes into the project, for CMainFrame::ReplaceWork.
struct CWorkBuild {
    // Where the new work's axes come from.
    enum class EAxes {
        NewProgram, // those a new program starts with (new work, templates)
        Built,      // set by m_Build (a loaded file carries its own)
    };
    // Builds the new work into the project once the old one has made way, and names the file it came
    // from (left empty for a work that has none yet). False when there is none (the build was
    // cancelled, or it has said why): the project is as it was.
    std::function<bool(CProject&, QString& file)> m_Build;
    EAxes m_eAxes = EAxes::NewProgram;
    // Whether an open graph window comes to the front to show the new work's graphs.
    bool m_bShowGraphs = false;
};

// The longest time the commands' states may lag behind the project's flags.
inline constexpr int kIdleUpdateMs = 100;

class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CProject& project);
    ~CMainFrame() override;

    CProject& Project() { return m_Project; }

    void SetCommandHandler(int id, std::function<void()> handler);
    // Runs command `id` as its menu item would (disabled commands included: callers check first).
    void RunCommand(int id);
    // Loads the data file `path` as «Загрузить» does once its file is chosen, after bringing the frame to
    // the front: makes way for it, reads it (a failed load reports itself and changes nothing), then
    // tells the windows. True when the project was replaced.
    bool OpenWorkFile(const QString& path);
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QFrame* View() const { return m_pView; }

    // Enables and checks every command from the project's flags now.
    void UpdateCommandUI();

    // Before the work is replaced: asks «Сохранить изменения в работе?» (Да / Нет / Отмена) when the
    // work has changes, edits in windows that close without a question of their own included (Да saves
    // every open window's edits with the work, as the question on leaving does), then closes the
    // elements, matrix, formulas and variation windows, each asking its own question about edits not
    // saved. False, with nothing to be replaced, when the user keeps the current work (Отмена, a cell
    // refused, a save cancelled or failed, or a window kept open).
    bool MakeWayForOtherWork();
    // Replaces the work as every command that brings other work does: makes way for it (the questions,
    // the open work windows), builds it, sets the axes, announces it (ProjectReplaced), takes it as
    // saved and refreshes the windows. False, with the work as it was, when the user keeps the current
    // work or the build makes none.
    bool ReplaceWork(const CWorkBuild& build);
    // Takes the work as it is now as the state last saved: leaving asks nothing until it changes.
    void MarkWorkSaved();
    // Whether the project differs from the state last started, loaded or saved.
    bool WorkChanged() const;
    // The file the work was last loaded from or saved to; empty for a new work.
    const QString& WorkPath() const { return m_WorkPath; }
    // The «Файл» menu, where the recent works are listed above "Выход".
    QMenu* FileMenu() const { return m_pFileMenu; }

signals:
    // A load or new work replaced the project's model, characteristics and graphs: windows that hold
    // pointers into them must drop or re-read them. The replaced work counts as saved.
    void ProjectReplaced();
    // The frame was closed ("Выход" or the window's close box) after the question about unsaved work,
    // and every secondary window is gone: the program ends.
    void Closed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void Dispatch(int id);
    void OnNewWork();
    void OnLoad();
    bool SaveWork();
    void OnProbabilities();
    void OnRecentWork(const QString& path);
    void OnTemplate();
    // The question about unsaved work, counting the window edits of `scope`. Да confirms every open
    // window's edits, then saves. None when the user keeps the work (Отмена, a cell refused, a save
    // cancelled or failed); else where the windows' edits stand.
    std::optional<EWindowEdits> AskToSaveWork(EEditScope scope);
    void UpdateRecentWorks();
    // The title: the work's file name and a mark while it has changes, «mm1k.qvl* — Quanvel».
    void UpdateTitle();

    CProject& m_Project;
    QFrame* m_pView;
    QToolBar* m_pToolBar = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentEnd = nullptr; // the separator below the recent works
    std::vector<QAction*> m_RecentActions;
    CSavedWork m_SavedWork;
    QString m_WorkPath; // the file the work was last loaded from or saved to; empty for a new work
    bool m_bLeaving = false;
    std::map<int, QAction*> m_Actions;
    std::map<int, std::function<void()>> m_Handlers;
};

// Gives the program-wide axes (and the measured label width) the settings a new program starts with.
void ResetGlobalAxes();

// The "О программе" box.
void ShowAboutBox(QWidget* parent);
