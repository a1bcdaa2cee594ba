#pragma once

#include <QMainWindow>

#include <functional>
#include <map>

class CProject;
class QAction;
class QFrame;
class QLabel;
class QToolBar;

// The main window, titled "Quanvel": menu bar, toolbar, status bar and an empty view pane. Every
// command starts here; each command's menu item and button are enabled from the project's progress
// flags whenever a menu opens, when the program goes idle and after every command.
//
// Commands whose windows live elsewhere (elements, matrix, formulas, variation input and results, graph,
// report) call the handler bound with SetCommandHandler. The frame applies the command's window rule
// first: for elements, matrix and formulas nothing happens while a window with the command's title is
// open; for the graph the open window is activated and restored instead; the variation windows open
// anew each time. Unbound, such a command does nothing.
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
    // Before the work is replaced: asks about unsaved changes and closes the entry windows. False when
    // the user keeps the current work; then nothing may be replaced.
    bool MakeWayForOtherWork();
    // Loads the data file `path` as «Загрузить» does once its file is chosen, after bringing the frame to
    // the front: makes way for it, reads it (a failed load reports itself and changes nothing), then
    // tells the windows. True when the project was replaced.
    bool OpenWorkFile(const QString& path);
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QFrame* View() const { return m_pView; }

    // Enables and checks every command from the project's flags now.
    void UpdateCommandUI();

signals:
    // A load replaced the project's model, characteristics and graphs: windows that hold pointers
    // into them must drop or re-read them.
    void ProjectReplaced();
    // The frame was closed ("Выход" or the window's close box): the program ends, nothing is asked.
    void Closed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void Dispatch(int id);
    void OnLoad();
    void OnProbabilities();

    CProject& m_Project;
    QFrame* m_pView;
    QToolBar* m_pToolBar = nullptr;
    std::map<int, QAction*> m_Actions;
    std::map<int, std::function<void()>> m_Handlers;
};

// The "О программе" box.
void ShowAboutBox(QWidget* parent);

// The message of a failed solve: "Ошибка при расчете вероятностей:\n" and the code's text (cp1251).
std::string SolveFailureMessage(std::uint8_t code);
