/*
 * Turns a command line into a call of one command's handler, and produces the help and version
 * texts. A single table holds each command's name, argument form, summary, handler and options;
 * dispatch, the general usage and the help of one command all read it, so they cannot disagree
 * about which commands exist. RunCli is the way in: it first redirects the core's messages to the
 * error stream for the length of the call, then answers version and help requests, and only then
 * looks the command up and hands it the remaining arguments.
 */
#include "Cli.h"
#include "CliLoad.h"

#include "Cp1251.h"
#include "MessageSink.h"
#include "Version.h"

#include <algorithm>
#include <sstream>

namespace cli {

namespace {

// Prints the core's messages (cp1251) as UTF-8 lines; questions are answered No.
class CStreamSink final : public IMessageSink {
public:
    // Installs itself and keeps the sink it displaced. Members are initialised in the order of
    // their declaration, so m_Err is bound before SetMessageSink makes this object reachable.
    explicit CStreamSink(std::ostream& err) : m_Err(err), m_pPrevious(SetMessageSink(this)) {}
    // Puts the earlier sink back, so sinks that are nested must be destroyed in the reverse order
    // of their creation.
    ~CStreamSink() override { SetMessageSink(m_pPrevious); }
    // A copy would restore the previous sink in its own destructor while the original was still
    // meant to be installed.
    CStreamSink(const CStreamSink&) = delete;
    CStreamSink& operator=(const CStreamSink&) = delete;

    // The kind is ignored: errors and other messages look the same and go to the same stream.
    void Show(EKind, const std::string& text) override { m_Err << Cp1251ToUtf8(text) << '\n'; }
    // Returns at once without reading any input, so a run from a script cannot hang on a question.
    bool Ask(const std::string& text) override {
        m_Err << Cp1251ToUtf8(text) << '\n';
        return false;
    }

private:
    // Held by reference, so the stream has to outlive the sink; in RunCli it belongs to the
    // caller's io.
    std::ostream& m_Err;
    IMessageSink* m_pPrevious;
};

} // namespace

// An exact, case-sensitive search. The pointer leads into the static table and stays valid after
// the call; nullptr means there is no such command.
const CCliCommand* FindCliCommand(std::string_view name) {
    for (const CCliCommand& command : CliCommands())
        if (command.m_Name == name)
            return &command;
    return nullptr;
}

namespace {

// The options that every command solving a chain shares.
const CCliOption kMethodOption{"--method auto|gauss|accurate",
                               "метод расчета вероятностей: auto (по умолчанию) - метод Гаусса с проверкой точным\n"
                               "методом, как в программе (когда взят точный результат, в stderr одна строка);\n"
                               "gauss - только метод Гаусса, со всеми его отказами; accurate - только точный метод"};
// The command table reads this object when it is first built, so CliCommands must not be called
// from another file's static initialisers, which may run earlier than this one.
const CCliOption kHexOption{"--hex", "значения - точные биты 32-битных чисел (шестнадцатеричная запись C99, 0x1.8p-1)"};

// The numbers are written out by hand, apart from the kExit constants the code returns, so a
// change to either has to be made in both. CliUsage and CommandHelp both end with this text.
const char* const kExitCodes = "коды завершения: 0 успех, 1 ошибка чтения или записи файла, 2 ошибка в командной "
                               "строке,\n3 ошибка расчета, 4 работы различаются (compare)\n";

} // namespace

// The table is built on the first call and shared from then on. Its order is the order of the
// usage listing. One new entry is enough to make a command callable and documented; an entry
// without options gets no options section in its help. The plot entry exists only when
// QUANVEL_HAVE_PLOT is defined, and otherwise "plot" is answered as an unknown command.
const std::vector<CCliCommand>& CliCommands() {
    static const std::vector<CCliCommand> commands = {
        {"new", "OUT.qvl", "записать файл новой пустой работы", CliNew},
        {"info", "FILE.qvl [--json]",
         "сводка работы: студент, размеры, флаги, элементы, матрица, вероятности, характеристики с формулами и "
         "значениями, варьирование, графики, оси",
         CliInfo,
         {{"--json", "один документ JSON в UTF-8 с теми же сведениями"}}},
        {"solve", "FILE.qvl [--hex] [--json] [--method auto|gauss|accurate]",
         "рассчитать стационарные вероятности и напечатать p<k> = значение", CliSolve,
         {kHexOption, {"--json", "один документ JSON: {\"probabilities\": [p0, p1, ...]}"}, kMethodOption}},
        {"chars", "FILE.qvl [--solve] [--hex] [--json] [--method auto|gauss|accurate]",
         "вычислить характеристики в точке по порядку списка (ошибка в формуле завершает список)", CliChars,
         {{"--solve", "сначала пересчитать вероятности"},
          kHexOption,
          {"--json", "один документ JSON: {\"characteristics\": [{\"name\", \"value\"}, ...]}"},
          kMethodOption}},
        {"sweep", "FILE.qvl [--hex] [--csv] [-o OUT.qvl] [--method auto|gauss|accurate]",
         "выполнить варьирование: строка на вероятность и характеристику, столбец на шаг", CliSweep,
         {kHexOption,
          {"--csv", "таблица CSV для электронной таблицы"},
          {"-o OUT.qvl", "записать работу с принятым результатом варьирования"},
          kMethodOption}},
        {"accuracy", "FILE.qvl", "вероятности методом Гаусса и точным методом рядом, с наибольшей разницей вначале",
         CliAccuracy},
        {"report",
         "FILE.qvl -o OUT.html [--sections matrix,chars,probs,charsvar,probsvar,graphs,diagram,equations] [--graphs DIR] [--embed]",
         "написать отчет HTML", CliReport,
         {{"-o OUT.html", "файл отчета"},
          {"--sections matrix,chars,probs,charsvar,probsvar,graphs,diagram,equations",
           "разделы отчета через запятую; без него - те, что предложил бы диалог отчета"},
          {"--graphs DIR", "папка с картинками графиков (нужна разделу graphs, записывается полным путем)"},
          {"--embed", "встроить картинки в страницу"}}},
        {"template", "NAME [--ПАРАМЕТР ЗНАЧЕНИЕ ...] -o OUT.qvl | --list",
         "записать работу по шаблону учебной модели: рассчитанные вероятности и характеристики", CliTemplate,
         {{"--ПАРАМЕТР ЗНАЧЕНИЕ", "параметр шаблона; неуказанный берет значение по умолчанию"},
          {"-o OUT.qvl", "файл работы"},
          {"--list", "шаблоны, их параметры, значения по умолчанию и пределы"}}},
        {"compare", "STUDENT.qvl... REFERENCE.qvl [--tol 1e-4] [--csv | --json]",
         "сравнить работы студентов с эталоном (последний файл): модель, затем вероятности и характеристики (код "
         "4: различаются)",
         CliCompare,
         {{"--tol 1e-4", "относительный допуск сравнения чисел, от 0 до 1 (по умолчанию 1e-4)"},
          {"--csv", "таблица CSV: файл, итог, число различий, первые различия"},
          {"--json", "один документ JSON со всеми различиями"}}},
        {"diagram", "FILE.qvl -o OUT.(svg|png|pdf|dot) [--around STATE [--depth D]] [--shade]",
         "граф состояний цепи", CliDiagram,
         {{"-o OUT.(svg|png|pdf|dot)", "файл рисунка; DOT: ребро на каждую ненулевую клетку вне диагонали"},
          {"--around STATE", "окрестность состояния (нужна цепи больше 100 состояний)"},
          {"--depth D", "глубина окрестности в переходах, по умолчанию 2"},
          {"--shade", "раскрасить состояния по вероятностям"}}},
        {"equations", "FILE.qvl [--tex | --json]", "уравнения Колмогорова стационарного режима", CliEquations,
         {{"--tex", "в виде LaTeX"}, {"--json", "в виде JSON: приток и отток каждого состояния"}}},
        {"build", "RULES.txt -o OUT.qvl [--set ИМЯ=ЗНАЧЕНИЕ ...] | RULES.txt --vary ИМЯ=ОТ:ДО:ШАГ [--csv | --json]",
         "построить работу по описанию цепи правилами (код 3: ошибки в тексте, каждая как ФАЙЛ:СТРОКА:СТОЛБЕЦ)", CliBuild,
         {{"-o OUT.qvl", "файл работы; при ошибках в тексте не пишется"},
          {"--set ИМЯ=ЗНАЧЕНИЕ", "заменить значение константы или элемента (и с --vary)"},
          {"--vary ИМЯ=ОТ:ДО:ШАГ", "построить и рассчитать цепь для каждого значения константы"},
          {"--csv", "с --vary: таблица CSV"},
          {"--json", "с --vary: один документ JSON"}}},
        {"rules", "FILE.qvl", "напечатать описание цепи правилами, по которому построена работа (код 3: его нет)",
         CliRules},
        {"transient", "FILE.qvl --from STATE --t FROM:TO:STEP [--csv | --json]",
         "вероятности состояний и характеристики во времени от начального состояния (переходный режим)",
         CliTransient,
         {{"--from STATE", "начальное состояние: номер или, для работы по правилам, метка"},
          {"--t FROM:TO:STEP", "моменты времени: от, до и шаг (не больше 100000 моментов)"},
          {"--csv", "таблица CSV: время, вероятности, характеристики"},
          {"--json", "один документ JSON"}}},
        {"absorb", "FILE.qvl [--json]",
         "среднее время до поглощения и вероятности поглощения для цепи с поглощающими состояниями", CliAbsorb,
         {{"--json", "один документ JSON"}}},
#ifdef QUANVEL_HAVE_PLOT
        {"plot",
         "FILE.qvl -o OUT.(bmp|gif|jpg|png|tif|svg|pdf) [--size WxH] [--x-element NAME] [--x-title TEXT] "
         "[--y-title TEXT] [--log-y] [--y-from-zero]",
         "нарисовать графики принятого варьирования, как их показывает окно графиков", CliPlot,
         {{"-o OUT.(bmp|gif|jpg|png|tif|svg|pdf)", "файл картинки; тип - по расширению"},
          {"--size WxH", "размер картинки (по умолчанию 800x600)"},
          {"--x-element NAME", "подписи оси 0X значениями варьируемого элемента"},
          {"--x-title TEXT", "название оси 0X"},
          {"--y-title TEXT", "название оси 0Y"},
          {"--log-y", "логарифмическая шкала 0Y"},
          {"--y-from-zero", "автоматическая шкала 0Y от нуля"}}},
#endif
    };
    return commands;
}

std::string CliUsage() {
    std::ostringstream out;
    out << "использование: quanvel-cli КОМАНДА АРГУМЕНТЫ\n\nкоманды:\n";
    for (const CCliCommand& command : CliCommands())
        out << "  " << command.m_Name << ' ' << command.m_Arguments << "\n      " << command.m_Summary << '\n';
    out << "\nquanvel-cli КОМАНДА --help или quanvel-cli help КОМАНДА: параметры команды; quanvel-cli --version: "
           "версия\n\n"
        << kExitCodes;
    return out.str();
}

// The argument form and the option list are separate strings in the table, and nothing checks one
// against the other, so a new option has to be added to both.
std::string CommandHelp(const CCliCommand& command) {
    std::ostringstream out;
    out << "использование: quanvel-cli " << command.m_Name << ' ' << command.m_Arguments << "\n  "
        << command.m_Summary << '\n';
    if (!command.m_Options.empty()) {
        out << "\nпараметры:\n";
        for (const CCliOption& option : command.m_Options) {
            out << "  " << option.m_Form << '\n';
            std::size_t start = 0;
            // Splits the text at line breaks so that each line gets the same indent. For "ab\ncd",
            // of size 5, the first pass ends at 2 and prints "ab"; the second starts at 3, finds
            // no break, ends at 5 and prints "cd"; start becomes 6 and the loop stops.
            while (start <= option.m_Text.size()) {
                // Without a further break find returns npos, and min cuts that to the end of the
                // text; otherwise end + 1 would wrap to 0 and the loop would start over.
                const std::size_t end = std::min(option.m_Text.find('\n', start), option.m_Text.size());
                out << "      " << option.m_Text.substr(start, end - start) << '\n';
                start = end + 1;
            }
        }
    }
    out << '\n' << kExitCodes;
    return out.str();
}

// The line break is part of the result, so RunCli adds none.
std::string VersionText() {
    return std::string("quanvel-cli ") + kVersionText + '\n';
}

int RunCli(const std::vector<std::string>& args, CCliIo& io) {
    // Lives until RunCli returns, by whichever path, so messages that a handler sends through
    // MessageSink also reach io.m_Err.
    CStreamSink sink(io.m_Err);
    // Usage that nobody asked for goes to the error stream with a failing code; when it is
    // requested, further down, it goes to standard output with kExitOk.
    if (args.empty()) {
        io.m_Err << CliUsage();
        return kExitUsage;
    }
    if (args[0] == "--version") {
        io.m_Out << VersionText();
        return kExitOk;
    }
    // A bare "help" has no second argument and falls through to the general usage below. Being
    // tested before the lookup, "help" needs no entry in the table.
    if (args[0] == "help" && args.size() > 1) {
        const CCliCommand* command = FindCliCommand(args[1]);
        if (!command)
            return UsageError(io, "", "неизвестная команда " + args[1]);
        io.m_Out << CommandHelp(*command);
        return kExitOk;
    }
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        io.m_Out << CliUsage();
        return kExitOk;
    }
    const CCliCommand* command = FindCliCommand(args[0]);
    if (!command)
        return UsageError(io, "", "неизвестная команда " + args[0]);
    // Asking for help anywhere on a command's line answers it instead of running the command.
    if (std::find(args.begin() + 1, args.end(), "--help") != args.end()) {
        // This also applies where --help stands as an option's value: "build r.txt -o --help"
        // prints the help and builds nothing.
        io.m_Out << CommandHelp(*command);
        return kExitOk;
    }
    // The handler gets the arguments without the command's name: {"absorb", "a.qvl", "--json"}
    // arrives as {"a.qvl", "--json"}. Its result becomes the exit code unchanged.
    return command->m_pHandler(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

} // namespace cli
