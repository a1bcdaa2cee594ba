#include "Cli.h"
#include "CliJson.h"
#include "CliLoad.h"
#include "TerminalText.h"

#include "AxisSettings.h"
#include "Cp1251.h"
#include "MessageSink.h"
#include "ProjectFile.h"
#include "Project.h"
#include "ReportPage.h"
#include "Texts.h"

#ifdef QUANVEL_HAVE_PLOT
#include "ReportPictures.h"
#endif

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Prints the core's messages (cp1251) as UTF-8 lines; questions are answered No.
class CStreamSink final : public IMessageSink {
public:
    explicit CStreamSink(std::ostream& err) : m_Err(err), m_pPrevious(SetMessageSink(this)) {}
    ~CStreamSink() override { SetMessageSink(m_pPrevious); }
    CStreamSink(const CStreamSink&) = delete;
    CStreamSink& operator=(const CStreamSink&) = delete;

    void Show(EKind, const std::string& text) override { m_Err << Cp1251ToUtf8(text) << '\n'; }
    bool Ask(const std::string& text) override {
        m_Err << Cp1251ToUtf8(text) << '\n';
        return false;
    }

private:
    std::ostream& m_Err;
    IMessageSink* m_pPrevious;
};

} // namespace

bool ParseOptions(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags,
                  std::initializer_list<std::string_view> valued, COptions& options, std::string& error) {
    auto contains = [](std::initializer_list<std::string_view> list, const std::string& arg) {
        for (std::string_view item : list)
            if (item == arg)
                return true;
        return false;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg.size() > 1 && arg[0] == '-') {
            if (contains(flags, arg)) {
                options.m_Flags.insert(arg);
            } else if (contains(valued, arg)) {
                if (k + 1 >= args.size()) {
                    error = "не указано значение параметра " + arg;
                    return false;
                }
                options.m_Values[arg] = args[++k];
            } else {
                error = "неизвестный параметр " + arg;
                return false;
            }
        } else {
            options.m_Positional.push_back(arg);
        }
    }
    return true;
}

namespace {

const CCliCommand* FindCommand(std::string_view name) {
    for (const CCliCommand& command : CliCommands())
        if (command.m_Name == name)
            return &command;
    return nullptr;
}

} // namespace

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

int UsageError(CCliIo& io, std::string_view command, const std::string& error) {
    io.m_Err << "quanvel-cli: " << error << '\n';
    if (const CCliCommand* c = FindCommand(command))
        io.m_Err << "использование: quanvel-cli " << c->m_Name << ' ' << c->m_Arguments << '\n';
    else
        io.m_Err << CliUsage();
    return kExitUsage;
}

// Parses the options of `command`, which takes exactly one file argument.
bool ParseFileCommand(const std::vector<std::string>& args, std::string_view command,
                      std::initializer_list<std::string_view> flags, std::initializer_list<std::string_view> valued,
                      COptions& options, CCliIo& io, int& status) {
    std::string error;
    if (!ParseOptions(args, flags, valued, options, error)) {
        status = UsageError(io, command, error);
        return false;
    }
    if (options.m_Positional.size() != 1) {
        status = UsageError(io, command, options.m_Positional.empty() ? "не указан файл" : "лишние аргументы");
        return false;
    }
    return true;
}

namespace {

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A 32-bit model value as text: `format`, or C99 hexadecimal of the value widened to double.
std::string Number(float value, const char* format, bool hex) {
    return Printf(hex ? "%a" : format, static_cast<double>(value));
}

std::string ColourText(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

const char* YesNo(bool value) {
    return value ? "да" : "нет";
}

} // namespace

bool IsListedCell(const CModel& model, std::uint16_t i, std::uint16_t j) {
    return i != j && (model.GetCellElement(i, j) != -1 || model.GetRate(i, j) != 0.0f);
}

bool Load(const std::string& file, CLoaded& loaded) {
    return LoadProject(loaded.m_Project, std::filesystem::path(file), loaded.Axes());
}

namespace {

// Solves; on failure the solver's message goes to the sink.
bool Solve(CProject& project, CCliIo& io) {
    const std::uint8_t code = project.GetModel().Solve();
    TellSolveNote(project.GetModel(), code, io);
    if (code == SOLVE_OK)
        return true;
    if (!SolveCodeText(code).empty())
        MessageSink().Error(SolveFailureMessage(code));
    return false;
}

void PrintAxis(std::ostream& out, const char* name, const CAxisSettings& axis) {
    out << "  " << name << ": " << (axis.m_bManual ? "вручную" : "авто") << ", от " << Printf("%g", axis.m_dMin)
        << " до " << Printf("%g", axis.m_dMax) << ", шаг " << Printf("%g", axis.m_dStep) << ", сетка "
        << YesNo(axis.m_bGrid) << ", шрифт "
        << (axis.m_bAutoFont ? std::string("авто") : std::to_string(axis.m_nFontSize));
    // The options beyond the classic picture, where set.
    if (!axis.m_strTitle.empty())
        out << ", заголовок \"" << cli::TerminalText(axis.m_strTitle) << '"';
    if (!axis.m_strElement.empty())
        out << ", подписи по значениям " << cli::TerminalText(axis.m_strElement);
    if (axis.m_bLog)
        out << ", логарифмическая шкала";
    if (axis.m_bFromZero)
        out << ", авто от 0";
    out << '\n';
}

// Parses a comma-separated list of report section names; false on an unknown name.
bool ParseSections(const std::string& list, CReportSections& sections, std::string& error) {
    sections = CReportSections{};
    const std::pair<std::string_view, bool CReportSections::*> names[] = {
        {"matrix", &CReportSections::m_bMatrix},       {"chars", &CReportSections::m_bCharsAtPoint},
        {"probs", &CReportSections::m_bProbsAtPoint},  {"charsvar", &CReportSections::m_bCharsVaried},
        {"probsvar", &CReportSections::m_bProbsVaried}, {"graphs", &CReportSections::m_bGraphs},
    };
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name(list.data() + start, comma - start);
        bool known = false;
        for (const auto& [text, member] : names)
            if (name == text) {
                sections.*member = true;
                known = true;
            }
        if (!known && !name.empty()) {
            error = "неизвестный раздел отчета " + std::string(name);
            return false;
        }
        start = comma + 1;
    }
    return true;
}

} // namespace

const std::vector<CCliCommand>& CliCommands() {
    static const std::vector<CCliCommand> commands = {
        {"new", "OUT.qvl", "записать файл нового пустого проекта", CliNew},
        {"info", "FILE.qvl [--json]", "сводка проекта: размеры, флаги, элементы, матрица, характеристики, варьирование, графики",
         CliInfo},
        {"solve", "FILE.qvl [--hex] [--json] [--method auto|specified|accurate]",
         "рассчитать стационарные вероятности (метод: по умолчанию auto, метод Гаусса с проверкой точным)", CliSolve},
        {"chars", "FILE.qvl [--solve] [--hex] [--json] [--method auto|specified|accurate]", "вычислить характеристики",
         CliChars},
        {"sweep", "FILE.qvl [--hex] [--csv] [-o OUT.qvl] [--method auto|specified|accurate]", "выполнить варьирование",
         CliSweep},
        {"accuracy", "FILE.qvl", "вероятности методом Гаусса и точным методом рядом, с наибольшей разницей вначале",
         CliAccuracy},
        {"report",
         "FILE.qvl -o OUT.html [--sections matrix,chars,probs,charsvar,probsvar,graphs] [--graphs DIR] [--embed]",
         "написать отчет HTML (без --sections: разделы, которые предложил бы диалог отчета; --embed: картинки "
         "внутри страницы)",
         CliReport},
        {"template", "NAME [--ПАРАМЕТР ЗНАЧЕНИЕ ...] -o OUT.qvl | --list",
         "записать работу по шаблону учебной модели (--list: шаблоны, их параметры и значения по умолчанию)",
         CliTemplate},
        {"compare", "STUDENT.qvl... REFERENCE.qvl [--tol 1e-4] [--csv | --json]",
         "сравнить работы студентов с эталоном: модель, затем вероятности и характеристики (код 4: различаются)",
         CliCompare},
#ifdef QUANVEL_HAVE_PLOT
        {"plot",
         "FILE.qvl -o OUT.(bmp|gif|jpg|png|tif|svg|pdf) [--size WxH] [--x-element NAME] [--x-title TEXT] "
         "[--y-title TEXT] [--log-y] [--y-from-zero]",
         "нарисовать графики принятого варьирования, как их показывает окно графиков (по умолчанию 800x600)",
         CliPlot},
#endif
    };
    return commands;
}

std::string CliUsage() {
    std::ostringstream out;
    out << "использование: quanvel-cli КОМАНДА АРГУМЕНТЫ\n\nкоманды:\n";
    for (const CCliCommand& command : CliCommands())
        out << "  " << command.m_Name << ' ' << command.m_Arguments << "\n      " << command.m_Summary << '\n';
    out << "\nкоды завершения: 0 успех, 1 ошибка чтения или записи файла, 2 ошибка в командной строке,\n"
           "3 ошибка расчета, 4 работы различаются (compare)\n";
    return out.str();
}

int RunCli(const std::vector<std::string>& args, CCliIo& io) {
    CStreamSink sink(io.m_Err);
    if (args.empty()) {
        io.m_Err << CliUsage();
        return kExitUsage;
    }
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        io.m_Out << CliUsage();
        return kExitOk;
    }
    const CCliCommand* command = FindCommand(args[0]);
    if (!command)
        return UsageError(io, "", "неизвестная команда " + args[0]);
    return command->m_pHandler(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

int CliNew(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "new", {}, {}, options, io, status))
        return status;
    CLoaded fresh;
    fresh.m_Project.Reset();
    return SaveProject(fresh.m_Project, options.m_Positional[0], fresh.Axes()) ? kExitOk : kExitFile;
}

int CliInfo(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "info", {"--json"}, {}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    if (options.Has("--json")) {
        WriteInfoJson(options.m_Positional[0], loaded, io.m_Out);
        return kExitOk;
    }
    const CProject& project = loaded.m_Project;
    const CModel& model = project.GetModel();
    std::ostream& out = io.m_Out;
    const std::uint16_t n = model.GetSize();

    out << "Файл: " << cli::TerminalBytes(options.m_Positional[0]) << '\n';
    out << "Студент: " << cli::TerminalText(project.m_strSurname) << ' ' << cli::TerminalText(project.m_strName) << ", группа "
        << cli::TerminalText(project.m_strGroup) << ", дата " << cli::TerminalText(project.m_strDate) << '\n';
    out << "Размеры: состояний " << n << ", элементов " << model.GetElementCount() << ", характеристик "
        << project.m_nCharCount << ", графиков " << project.m_nGraphCount << ", шагов " << project.m_nSteps
        << " (не более " << project.m_nMaxSteps << ")\n";
    out << "Флаги: размер задан " << YesNo(model.m_bSizeSet) << ", число элементов задано "
        << YesNo(model.m_bElementCountSet) << ", матрица введена " << YesNo(model.m_bMatrixEntered)
        << ", вероятности рассчитаны " << YesNo(model.m_bSolved) << ",\n       число формул задано "
        << YesNo(project.m_bCharCountSet) << ", формулы введены " << YesNo(project.m_bFormulasEntered)
        << ", характеристики рассчитаны " << YesNo(project.m_bCharsComputed) << ",\n       варьирование задано "
        << YesNo(project.m_bVarEntered) << ", варьирование принято " << YesNo(project.m_bVarDone)
        << ", сбой характеристик при варьировании " << YesNo(project.m_bVarCharsFailed) << '\n';

    out << "Элементы:\n";
    for (std::uint16_t k = 0; k < model.GetElementCount(); ++k)
        if (const CElement* element = model.GetElement(k))
            out << "  " << cli::TerminalText(element->GetName()) << " = " << Number(element->GetValue(), "%6.4f", false) << '\n';

    out << "Матрица интенсивностей (внедиагональные ячейки, кроме пустых; \"x\" - коэффициент):\n";
    for (std::uint16_t i = 0; i < n; ++i) {
        for (std::uint16_t j = 0; j < n; ++j) {
            if (!IsListedCell(model, i, j))
                continue;
            const std::int32_t tie = model.GetCellElement(i, j);
            const float rate = model.GetRate(i, j);
            out << "  " << i << " -> " << j << ": ";
            if (tie == -1)
                out << Number(rate, "%.4f", false);
            else if (model.GetElement(tie))
                out << cli::TerminalText(model.GetCellElementName(i, j));
            else
                out << "элемент " << tie << " (нет в списке)";
            const float coefficient = model.GetCoefficient(i, j);
            if (coefficient != 1.0f)
                out << " x " << Printf("%g", coefficient);
            out << '\n';
        }
    }

    if (const float* p = model.GetProbabilities()) {
        out << "Вероятности:\n";
        for (std::uint16_t k = 0; k < n && k < model.m_pProbabilities.size(); ++k)
            out << "  p" << k << " = " << Number(p[k], "%6.4f", false) << '\n';
    } else {
        out << "Вероятности: не рассчитаны\n";
    }

    out << "Характеристики (формула, значение):\n";
    for (unsigned k = 0; k < project.m_nCharCount; ++k)
        if (const CCharacteristic* c = project.GetCharacteristic(k))
            out << "  " << cli::TerminalText(c->GetName()) << " = " << cli::TerminalText(c->GetFormula()) << "  [" << Number(c->GetValue(), "%6.4f", false)
                << "]\n";

    if (project.m_pVarSettings) {
        out << "Варьирование (начальное значение, шаг, собственное значение):\n";
        for (std::size_t j = 0; j < project.m_pVarSettings->size(); ++j) {
            const CVarSetting& s = (*project.m_pVarSettings)[j];
            const CElement* element = model.GetElement(static_cast<std::int32_t>(j));
            out << "  " << (element ? cli::TerminalText(element->GetName()) : "элемент " + std::to_string(j)) << ": "
                << Number(s.m_fInitial, "%.4f", false) << ", " << Number(s.m_fStep, "%.4f", false) << ", "
                << Number(s.m_fSaved, "%.4f", false) << '\n';
        }
    } else {
        out << "Варьирование: не задано\n";
    }
    if (project.m_pVarResults)
        out << "Результаты варьирования: " << project.m_pVarResults->m_nRows << " строк x "
            << project.m_pVarResults->m_nSteps << " шагов\n";
    else
        out << "Результаты варьирования: нет\n";

    out << "Графики:\n";
    for (int k = 0; k < project.m_nGraphCount; ++k) {
        const CGraph* g = project.GetGraph(k);
        if (!g)
            continue;
        out << "  " << cli::TerminalText(g->GetDisplayName());
        if (g->m_pCharacteristic)
            out << " (характеристика " << project.IndexOfCharacteristic(g->m_pCharacteristic) << ')';
        out << ": линия " << ColourText(g->m_crLine) << " тип " << unsigned(g->m_nLineStyle) << " толщина "
            << g->m_nLineWidth + 1 << ", маркер " << ColourText(g->m_crMarker) << " тип " << g->m_nMarkerType
            << " размер " << g->m_nMarkerSize << '\n';
    }
    out << "Оси графиков:\n";
    PrintAxis(out, "Y", loaded.m_AxisY);
    PrintAxis(out, "X", loaded.m_AxisX);
    out << "  ширина подписей оси Y: " << Printf("%g", loaded.m_dYLabelWidth) << '\n';
    return kExitOk;
}

int CliSolve(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "solve", {"--hex", "--json"}, {"--method"}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    if (!ApplySolveMethod(options, loaded.m_Project, "solve", io, status))
        return status;
    CModel& model = loaded.m_Project.GetModel();
    if (!Solve(loaded.m_Project, io))
        return kExitComputation;
    if (options.Has("--json")) {
        WriteProbabilitiesJson(model, options.Has("--hex"), io.m_Out);
        return kExitOk;
    }
    const float* p = model.GetProbabilities();
    for (std::uint16_t k = 0; k < model.GetSize(); ++k)
        io.m_Out << 'p' << k << " = " << Number(p[k], "%f", options.Has("--hex")) << '\n';
    return kExitOk;
}

int CliChars(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "chars", {"--solve", "--hex", "--json"}, {"--method"}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    CProject& project = loaded.m_Project;
    if (!ApplySolveMethod(options, project, "chars", io, status))
        return status;
    if (options.Has("--solve") && !Solve(project, io))
        return kExitComputation;
    const bool hex = options.Has("--hex");
    // In list order, each after the ones before it, stopping at the first failure.
    std::vector<CWorkResults::CChar> shown;
    for (unsigned k = 0; k < project.m_nCharCount && status == kExitOk; ++k) {
        CCharacteristic* c = project.GetCharacteristic(k);
        if (!c)
            continue;
        CWorkResults::CChar& outcome = shown.emplace_back(CWorkResults::CChar{c->GetName(), std::nullopt, {}});
        try {
            if (c->Evaluate()) {
                outcome.m_Value = c->GetValue();
                continue;
            }
            outcome.m_strFailure = texts::kValueError;
        } catch (const CEvalError& error) {
            outcome.m_strFailure = texts::EvalFailureText(error.m_nCode);
            project.m_bCharsComputed = true;
        }
        io.m_Err << "quanvel-cli: характеристика " << Utf8(outcome.m_strName) << " не вычислена: " << outcome.m_strFailure
                 << '\n';
        status = kExitComputation;
    }
    if (options.Has("--json"))
        WriteCharacteristicsJson(shown, hex, io.m_Out);
    else
        for (const CWorkResults::CChar& c : shown)
            io.m_Out << Utf8(c.m_strName) << " = " << (c.m_Value ? Number(*c.m_Value, "%6.4f", hex) : c.m_strFailure)
                     << '\n';
    if (status == kExitOk)
        project.m_bCharsComputed = true;
    return status;
}

int CliSweep(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "sweep", {"--hex", "--csv"}, {"-o", "--method"}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    CProject& project = loaded.m_Project;
    if (!ApplySolveMethod(options, project, "sweep", io, status))
        return status;
    const std::uint16_t n = project.GetModel().GetSize();
    const unsigned rows = project.DerivedVarRows();
    if (!project.m_pVarSettings) {
        io.m_Err << "quanvel-cli: в проекте не задано варьирование\n";
        return kExitComputation;
    }

    project.m_bVarCharsFailed = false;
    const CVarResults* table = nullptr;
    try {
        table = project.RunSweep();
    } catch (const CEvalError&) {
        MessageSink().Error(std::string(texts::kSweepArithmeticFailure));
        project.m_bVarCharsFailed = true;
        return kExitComputation;
    }
    if (!table) {
        MessageSink().Error(std::string(texts::kSweepFailed));
        return kExitComputation;
    }
    TellSweepNote(*table, io);

    const bool hex = options.Has("--hex");
    const bool csv = options.Has("--csv");
    const unsigned steps = table->m_nSteps;
    auto label = [&](unsigned r) {
        if (r < n)
            return "p" + std::to_string(r);
        const CCharacteristic* c = project.GetCharacteristic(r - n);
        return c ? Utf8(c->GetName()) : std::string();
    };
    if (csv) {
        io.m_Out << "Элемент";
        for (unsigned s = 1; s <= steps; ++s)
            io.m_Out << ',' << s;
        io.m_Out << "\r\n";
    }
    for (unsigned r = 0; r < rows && r < table->m_nRows; ++r) {
        if (csv)
            io.m_Out << CsvField(label(r));
        else
            io.m_Out << label(r) << ':';
        for (unsigned s = 0; s < steps; ++s)
            io.m_Out << (csv ? ',' : ' ') << Number(table->At(r, s), csv ? "%.9g" : "%.4f", hex);
        io.m_Out << (csv ? "\r\n" : "\n");
    }

    const auto output = options.m_Values.find("-o");
    if (output != options.m_Values.end()) {
        project.m_bVarDone = true;
        if (!SaveProject(project, std::filesystem::path(output->second), loaded.Axes()))
            return kExitFile;
    }
    return kExitOk;
}

int CliReport(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "report", {"--embed"}, {"-o", "--sections", "--graphs"}, options, io, status))
        return status;
    if (!options.m_Values.count("-o"))
        return UsageError(io, "report", "не указан файл отчета (-o)");
    std::optional<CReportSections> chosen;
    if (options.m_Values.count("--sections")) {
        std::string error;
        if (!ParseSections(options.m_Values["--sections"], chosen.emplace(), error))
            return UsageError(io, "report", error);
    }
    const bool graphsSection = chosen && chosen->m_bGraphs;
    const bool graphsFolder = options.m_Values.count("--graphs") != 0;
    if (graphsFolder && !graphsSection)
        return UsageError(io, "report", "--graphs задан без раздела graphs");
    if (graphsSection && !graphsFolder)
        return UsageError(io, "report", "раздел graphs требует папку --graphs");
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    const CProject& project = loaded.m_Project;
    const CReportSections sections = chosen ? *chosen : DefaultReportSections(project);
    // The page links its pictures by the folder's full path, so that the links hold wherever the page
    // is written. The folder is a model text like any other (cp1251); the page builder lists it on disk.
    std::string folder;
    if (graphsFolder) {
        const std::string& typed = options.m_Values["--graphs"];
        std::error_code error;
        std::filesystem::path full =
            std::filesystem::absolute(std::filesystem::path(std::u8string(typed.begin(), typed.end())), error)
                .lexically_normal();
        if (!full.has_filename() && full.has_relative_path())
            full = full.parent_path(); // the page puts the separator before each name itself
        const std::u8string text = full.u8string();
        folder = Utf8ToCp1251(std::string(text.begin(), text.end()));
    }
#ifdef QUANVEL_HAVE_PLOT
    const CQtPictureSource pictures; // TIFF pictures converted to PNG
#else
    const CFilePictureSource pictures; // TIFF pictures stay linked
#endif
    const IPictureSource* embed = options.Has("--embed") ? &pictures : nullptr;
    std::error_code error;
    const std::string& out = options.m_Values["-o"];
    if (!WriteReport(project, sections, folder, std::filesystem::path(out), &error, embed)) {
        io.m_Err << "quanvel-cli: не удалось записать отчет " << out << ": " << error.message() << '\n';
        return kExitFile;
    }
    return kExitOk;
}
