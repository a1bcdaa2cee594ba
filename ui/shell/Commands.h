#pragma once

#include "entry/EntryLogic.h"

#include <span>

class CProject;

// Command ids of the main frame's menu bar and toolbar.
enum ECommand : int {
    ID_FILE_LOAD = 32771,
    ID_FILE_SAVE = 32772,
    ID_USER_INFO = 32773,
    ID_ELEMENTS = 32775,
    ID_VARIED_ELEMENTS = 32777,
    ID_FORMULA_COUNT = 32778,
    ID_FORMULAS = 32779,
    ID_PROBABILITIES = 32780,
    ID_CHARACTERISTICS = 32781,
    ID_VARIATION = 32782,
    ID_GRAPH = 32783,
    ID_DATA = 32785,
    ID_MATRIX = 32786,
    ID_REPORT = 32801,
    ID_FILE_TEMPLATE = 32802,
    ID_RULES = 32803,         // "Описание цепи...": a work built from a rule text
    ID_RULES_REBUILD = 32804, // "Пересоздать по правилам": the work built again from its rule text
    ID_TRANSIENT = 32805,
    ID_ABSORPTION = 32806,
    ID_STATE_DIAGRAM = 32807,
    ID_EQUATIONS = 32808,
    ID_FILE_NEW = 57600,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_CONTENTS = 57667,
    ID_HELP = 57670, // F1 help: routed nowhere
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// g_bEntryWindowsClosed (entry/EntryLogic.h): true while neither an elements window nor a matrix window
// exists. The main frame sets it when it is created; those two windows clear it while they live.

// One command: its menu text, its prompt (status bar line and tooltip, or none) and its toolbar picture
// (":/icons/<name>.png"; none when the command has no button). Texts are UTF-8.
struct CCommandInfo {
    int m_nId;
    const char* m_pszMenuText;
    const char* m_pszStatusPrompt;
    const char* m_pszToolTip;
    const char* m_pszIcon;
};

std::span<const CCommandInfo> CommandTable();
const CCommandInfo* FindCommand(int id);

// A command's keyboard shortcuts (UTF-8, the portable key texts, ';' between two). F1 is no command's:
// it opens the help on the active window wherever the focus is.
struct CCommandKeys {
    int m_nId;
    const char* m_pszKeys;
};
std::span<const CCommandKeys> CommandKeys();

// The toolbar's buttons in order; 0 stands for a separator.
std::span<const int> ToolbarLayout();

// One menu of the menu bar: its title and its items in order, 0 standing for a separator.
struct CMenuInfo {
    const char* m_pszTitle;
    std::span<const int> m_Items;
};
std::span<const CMenuInfo> MenuLayout();

// Whether command `id` is available now; evaluated afresh on every interface update. Commands without
// a rule (new work, template, load, save, report, exit, user, graph, help, about, the view toggles) are
// always available; the state diagram and the equations need the matrix entered.
bool IsCommandEnabled(int id, const CProject& project, bool entryWindowsClosed);

// How a window command treats a window already open with the command's title.
enum class EWindowRule {
    None,         // the command opens no window of its own
    KeepExisting, // nothing happens while the window exists
    AlwaysNew,    // every use opens another window
    BringForward, // the existing window is activated and restored
};
struct CWindowCommand {
    EWindowRule m_eRule;
    const char* m_pszTitle; // UTF-8; null when m_eRule is None
};
CWindowCommand WindowCommandOf(int id);
