/*
 * Describes the main frame's commands as constant tables and answers two questions about a
 * command: whether it is available now, and how it treats a window that is already open. The
 * command id ties everything together: the menus, the toolbar and the shortcuts hold only ids, and
 * FindCommand turns an id into its texts and picture. Nothing here keeps changing state;
 * availability is worked out from the flags of the project and its model and from the
 * entryWindowsClosed value passed in.
 */
#include "Commands.h"

#include "Project.h"

namespace {

// One row per command; a new command is a new row here, its items in the menus below and its id in
// Commands.h.
constexpr CCommandInfo kCommands[] = {
    {ID_FILE_NEW, "&Новая работа", "Начинает новую работу с пустыми данными", "Новая работа", "new"},
    {ID_FILE_TEMPLATE, "Новая работа по &шаблону...", "Создает новую работу по шаблону учебной модели СМО",
     "Шаблон", nullptr},
    {ID_FILE_LOAD, "&Загрузить...", "Загружает ранее сохраненный файл с данными", "Загрузить", "load"},
    {ID_FILE_SAVE, "&Сохранить...", "Сохраняет текущий файл с данными", "Сохранить", "save"},
    {ID_REPORT, "&Отчет...", nullptr, nullptr, nullptr},
    {ID_APP_EXIT, "В&ыход", "Выход из приложения с запросом на сохранение данных", "Exit", nullptr},
    {ID_DATA, "&Ввод данных...", "Задание максимального числа элементов и размера матрицы", "Данные", "data"},
    {ID_USER_INFO, "&Пользователь...", "Задает информацию о пользователе", "Пользователь", "user"},
    {ID_ELEMENTS, "&Ввод элементов...", "Ввод возможных элементов матрицы интенсивности переходов",
     "Элементы", "elements"},
    {ID_MATRIX, "&Ввод матрицы...", "Заполнение матрицы интенсивностей переходов", "Матрица", "matrix"},
    {ID_RULES, "&Описание цепи...", "Описание цепи правилами: переменные состояния и переходы; матрица строится сама",
     "Описание цепи", "rules"},
    {ID_RULES_REBUILD, "Пере&создать по правилам", "Строит работу заново по ее описанию цепи правилами",
     "Пересоздать по правилам", nullptr},
    {ID_VARIED_ELEMENTS, "&Варьируемые элементы...", "Выбор элементов для варьирования",
     "Варьируемые элементы", "varied"},
    {ID_FORMULA_COUNT, "&Количество формул...", "Задание числа формул для вычисления характеристик СМО",
     "Число формул", "formula_count"},
    {ID_FORMULAS, "&Ввод формул...", "Ввод формул для расчета характеристик СМО", "Формулы", "formulas"},
    {ID_PROBABILITIES, "&Вероятности...", "Расчет стационарных вероятностей", "Расчет вероятностей",
     "probabilities"},
    {ID_CHARACTERISTICS, "&Формулы...", "Расчет характеристик СМО по заданным формулам",
     "Расчет характеристик", "characteristics"},
    {ID_VARIATION, "&Варьирование...", "Варьирование выбранных элементов", "Варьирование", "variation"},
    {ID_TRANSIENT, "&Переходный режим...",
     "Вероятности состояний и характеристики во времени от начального состояния", "Переходный режим",
     nullptr},
    {ID_ABSORPTION, "Время до &поглощения", "Среднее время до поглощения и вероятности поглощения",
     "Время до поглощения", nullptr},
    {ID_GRAPH, "&График", "Построить график", "График", "graph"},
    {ID_STATE_DIAGRAM, "&Граф состояний", "Показать граф состояний цепи", "Граф состояний", "diagram"},
    {ID_EQUATIONS, "&Уравнения Колмогорова", "Показать уравнения Колмогорова стационарного режима",
     "Уравнения Колмогорова", nullptr},
    {ID_VIEW_TOOLBAR, "&Панель инструментов", "Показать/спрятать панель инструментов", "Toggle ToolBar",
     nullptr},
    {ID_VIEW_STATUS_BAR, "&Строка состояния", "Показать/спрятать строку состояния", "Toggle StatusBar",
     nullptr},
    {ID_HELP_CONTENTS, "&Справка", "Вызов справки", "Справка", "help"},
    {ID_APP_ABOUT, "&О программе...", "Показать информацию о программе,версию и авторские права", "About",
     nullptr},
};

// The keyboard shortcuts, in the portable form QKeySequence reads, ';' between two of one command.
constexpr CCommandKeys kKeys[] = {
    {ID_FILE_NEW, "Ctrl+N"},
    {ID_FILE_LOAD, "Ctrl+O"},
    {ID_FILE_SAVE, "Ctrl+S;Ctrl+Shift+S"}, // the one save asks for the name each time
    {ID_APP_EXIT, "Ctrl+Q"},
};

// The commands listed here are exactly those with a picture name in kCommands. A command added to
// the toolbar needs a picture there too, and 0 must stay free as an id because it marks a
// separator.
constexpr int kToolbar[] = {
    ID_FILE_NEW,      ID_FILE_LOAD,
    ID_FILE_SAVE,     0,
    ID_USER_INFO,     0,
    ID_DATA,          ID_ELEMENTS,
    ID_MATRIX,        ID_RULES,         ID_VARIED_ELEMENTS,
    ID_PROBABILITIES, ID_CHARACTERISTICS,
    ID_VARIATION,     ID_FORMULA_COUNT,
    ID_FORMULAS,      0,
    ID_GRAPH,         ID_STATE_DIAGRAM,
    ID_HELP_CONTENTS,
};

// Each command of kCommands stands in exactly one of the menus below, so a new row left out of
// them could not be reached through the menu bar.
constexpr int kFileMenu[] = {
    ID_FILE_NEW, ID_FILE_TEMPLATE, ID_FILE_LOAD, ID_FILE_SAVE, ID_REPORT, 0, ID_APP_EXIT};
constexpr int kDataMenu[] = {ID_DATA,  ID_USER_INFO, ID_ELEMENTS, ID_MATRIX, ID_RULES, ID_RULES_REBUILD, 0, ID_VARIED_ELEMENTS};
constexpr int kFormulaMenu[] = {ID_FORMULA_COUNT, ID_FORMULAS};
constexpr int kComputeMenu[] = {ID_PROBABILITIES, ID_CHARACTERISTICS, ID_VARIATION, 0, ID_TRANSIENT, ID_ABSORPTION};
constexpr int kGraphMenu[] = {ID_GRAPH};
constexpr int kViewMenu[] = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 0, ID_STATE_DIAGRAM, ID_EQUATIONS};
constexpr int kHelpMenu[] = {ID_HELP_CONTENTS, 0, ID_APP_ABOUT};

// Each span takes its length from its array, so the menus need no end marker and a 0 inside one is
// always a separator. The arrays have static storage, which keeps the spans valid for the whole
// run. The letter after '&' is the Alt key of the title and differs between the seven menus, which
// is why "Формулы" marks its fourth letter.
const CMenuInfo kMenus[] = {
    {"&Файл", kFileMenu},
    {"&Данные", kDataMenu},
    {"Фор&мулы", kFormulaMenu},
    {"&Расчет", kComputeMenu},
    {"&Графики", kGraphMenu},
    {"&Вид", kViewMenu},
    {"&Справка", kHelpMenu},
};

} // namespace

std::span<const CCommandInfo> CommandTable() {
    return kCommands;
}

// A plain search through the table. The pointer leads into constant static data, so the caller may
// keep it and must not free it.
const CCommandInfo* FindCommand(int id) {
    for (const CCommandInfo& command : kCommands) {
        if (command.m_nId == id)
            return &command;
    }
    // Reached for the separator 0 and for ids without a row, such as ID_HELP, so a caller going
    // through a layout has to deal with the zeros first.
    return nullptr;
}

std::span<const CCommandKeys> CommandKeys() {
    return kKeys;
}

std::span<const int> ToolbarLayout() {
    return kToolbar;
}

std::span<const CMenuInfo> MenuLayout() {
    return kMenus;
}

bool IsCommandEnabled(int id, const CProject& project, bool entryWindowsClosed) {
    const CModel& model = project.GetModel();
    switch (id) {
    // The numbers of elements and states cannot be changed while an elements or matrix window is
    // open on the old ones.
    case ID_DATA:
        return entryWindowsClosed;
    case ID_ELEMENTS:
        // The flag alone is not enough: a count that was set to 0 would leave the window without
        // an element to enter.
        return model.m_bElementCountSet && model.m_nElementCount > 0 && entryWindowsClosed;
    case ID_MATRIX:
        return model.m_bSizeSet && entryWindowsClosed;
    case ID_VARIED_ELEMENTS:
    case ID_FORMULA_COUNT:
        return model.m_bElementCountSet && model.m_bMatrixEntered;
    case ID_FORMULAS:
        return project.m_bCharCountSet && model.m_bMatrixEntered;
    case ID_PROBABILITIES:
        return model.m_bSizeSet && model.m_bElementCountSet && model.m_bMatrixEntered;
    // Both inputs are needed: the formulas and a solved model. ApplyDataDialog clears
    // m_bFormulasEntered when the matrix size changes, and ApplyFormulaCount when the number of
    // formulas does, so the command then stays unavailable until formulas are entered again.
    case ID_CHARACTERISTICS:
        return project.m_bFormulasEntered && model.m_bSolved;
    // m_bVarEntered is cleared by ApplyDataDialog when the element count or the size changes, so
    // old settings are not swept over a different set of elements.
    case ID_VARIATION:
        return project.m_bVarEntered && model.m_bSolved;
    // Only a work that carries a rule text can be built again from it.
    case ID_RULES_REBUILD:
        return !project.m_strRuleText.empty();
    case ID_TRANSIENT:
    case ID_ABSORPTION:
        // Also after a solve refused an absorbing state, whose message points here.
        return model.m_bSizeSet && (model.m_bMatrixEntered || model.m_bAbsorbingRefused);
    case ID_STATE_DIAGRAM:
    case ID_EQUATIONS:
        // The picture of an absorbing chain is the quickest way to see its state without a way out.
        return model.m_bMatrixEntered || model.m_bAbsorbingRefused;
    // An id without a case counts as available, so a new command that depends on entered data
    // needs a case above.
    default:
        return true;
    }
}

// The title is what an open window is recognised by, so it must equal the title the window gives
// itself; for the variation results that is CVarResultsLogic::kTitle. If only one of the two
// changed, KeepExisting and BringForward would no longer find the window.
CWindowCommand WindowCommandOf(int id) {
    switch (id) {
    case ID_ELEMENTS:
        return {EWindowRule::KeepExisting, "Ввод элементов"};
    case ID_MATRIX:
        return {EWindowRule::KeepExisting, "Ввод матрицы интенсивностей переходов"};
    case ID_FORMULAS:
        return {EWindowRule::KeepExisting, "Ввод формул для расчета характеристик СМО"};
    case ID_VARIED_ELEMENTS:
        return {EWindowRule::AlwaysNew, "Ввод параметров варьирования"};
    // CVarDlg::Open runs the sweep as it creates the window, so a repeated command sweeps the
    // current settings again instead of returning to an older table.
    case ID_VARIATION:
        return {EWindowRule::AlwaysNew, "Результаты варьирования"};
    case ID_GRAPH:
        return {EWindowRule::BringForward, "Графики характеристик"};
    case ID_STATE_DIAGRAM:
        return {EWindowRule::BringForward, "Граф состояний"};
    case ID_EQUATIONS:
        return {EWindowRule::BringForward, "Уравнения Колмогорова"};
    default:
        return {EWindowRule::None, nullptr};
    }
}
