#include "Cli.h"
#include "CliLoad.h"

#include "Cp1251.h"
#include "MessageSink.h"

#include <sstream>

namespace cli {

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

const CCliCommand* FindCliCommand(std::string_view name) {
    for (const CCliCommand& command : CliCommands())
        if (command.m_Name == name)
            return &command;
    return nullptr;
}

const std::vector<CCliCommand>& CliCommands() {
    static const std::vector<CCliCommand> commands = {
        {"new", "OUT.qvl", "записать файл нового пустого проекта", CliNew},
        {"info", "FILE.qvl [--json]", "сводка проекта: размеры, флаги, элементы, матрица, характеристики, варьирование, графики",
         CliInfo},
        {"solve", "FILE.qvl [--hex] [--json] [--method auto|gauss|accurate]",
         "рассчитать стационарные вероятности (метод: по умолчанию auto, метод Гаусса с проверкой точным)", CliSolve},
        {"chars", "FILE.qvl [--solve] [--hex] [--json] [--method auto|gauss|accurate]", "вычислить характеристики",
         CliChars},
        {"sweep", "FILE.qvl [--hex] [--csv] [-o OUT.qvl] [--method auto|gauss|accurate]", "выполнить варьирование",
         CliSweep},
        {"accuracy", "FILE.qvl", "вероятности методом Гаусса и точным методом рядом, с наибольшей разницей вначале",
         CliAccuracy},
        {"report",
         "FILE.qvl -o OUT.html [--sections matrix,chars,probs,charsvar,probsvar,graphs,diagram,equations] [--graphs DIR] "
         "[--embed]",
         "написать отчет HTML (без --sections: разделы, которые предложил бы диалог отчета; --embed: картинки "
         "внутри страницы)",
         CliReport},
        {"template", "NAME [--ПАРАМЕТР ЗНАЧЕНИЕ ...] -o OUT.qvl | --list",
         "записать работу по шаблону учебной модели (--list: шаблоны, их параметры и значения по умолчанию)",
         CliTemplate},
        {"compare", "STUDENT.qvl... REFERENCE.qvl [--tol 1e-4] [--csv | --json]",
         "сравнить работы студентов с эталоном: модель, затем вероятности и характеристики (код 4: различаются)",
         CliCompare},
        {"diagram", "FILE.qvl -o OUT.(svg|png|pdf|dot) [--around STATE [--depth D]] [--shade]",
         "граф состояний цепи (больше 100 состояний: окрестность состояния --around глубины --depth, по умолчанию 2; "
         "--shade: раскрасить по вероятностям)",
         CliDiagram},
        {"equations", "FILE.qvl [--tex | --json]", "уравнения Колмогорова стационарного режима (--tex: LaTeX)",
         CliEquations},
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
    const CCliCommand* command = FindCliCommand(args[0]);
    if (!command)
        return UsageError(io, "", "неизвестная команда " + args[0]);
    return command->m_pHandler(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

} // namespace cli
