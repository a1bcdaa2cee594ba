// quanvel-cli template: a textbook model's work written to a file, or the list of the templates.
#include "Cli.h"
#include "CliLoad.h"

#include "Cp1251.h"
#include "MessageSink.h"
#include "ProjectFile.h"
#include "Templates.h"
#include "Texts.h"

namespace cli {

using namespace templates;

namespace {

// An integer range is worded with both ends included, while a real range is worded as open at the
// minimum and closed at the maximum.
std::string RangeText(const CTemplateParam& param) {
    if (param.m_bInteger)
        return "целое от " + TemplateValueText(param, param.m_dMin) + " до " +
               TemplateValueText(param, param.m_dMax);
    return "больше " + TemplateValueText(param, param.m_dMin) + ", не больше " +
           TemplateValueText(param, param.m_dMax);
}

// The first name gets no leading space because names is still empty then, so parameters a and b
// give "--a --b".
std::string ParamNames(const CTemplate& templ) {
    std::string names;
    for (const CTemplateParam& param : templ.m_Params)
        names += (names.empty() ? "--" : " --") + std::string(param.m_Name);
    return names;
}

void PrintList(std::ostream& out) {
    for (const CTemplate& templ : Templates()) {
        out << templ.m_Name << " - " << Utf8(templ.m_Title) << ": " << Utf8(templ.m_Summary) << '\n';
        if (!templ.m_Formula.empty())
            out << "    " << Utf8(templ.m_Formula) << '\n';
        for (const CTemplateParam& param : templ.m_Params)
            out << "    --" << param.m_Name << ' ' << TemplateValueText(param, param.m_dDefault) << "  "
                << Utf8(param.m_Description) << " (" << RangeText(param) << ")\n";
    }
}

} // namespace

// Every argument is checked before the model is built, and the file is written last, so a usage
// error or a failed solution returns before SaveProject is reached.
int CliTemplate(const std::vector<std::string>& args, CCliIo& io) {
    if (args.empty())
        return UsageError(io, "template", "не указан шаблон");
    if (args[0] == "--list") {
        if (args.size() > 1)
            return UsageError(io, "template", "лишние аргументы");
        PrintList(io.m_Out);
        return kExitOk;
    }
    const CTemplate* templ = FindTemplate(args[0]);
    if (!templ)
        return UsageError(io, "template",
                          "неизвестный шаблон " + args[0] + " (список: quanvel-cli template --list)");

    // Both vectors run parallel to m_Params: a parameter left out on the command line keeps its
    // default, and given marks the ones already read.
    std::vector<double> values = TemplateDefaults(*templ);
    std::vector<bool> given(values.size(), false);
    std::string output;
    // Arguments after the template name are taken in pairs, the inner ++k stepping over the value.
    // A value may therefore start with a dash: in "--a -5" the "-5" is never tested as an option.
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg.size() < 2 || arg[0] != '-')
            return UsageError(io, "template", "лишний аргумент " + arg);
        if (k + 1 >= args.size())
            return UsageError(io, "template", "не указано значение параметра " + arg);
        const std::string& value = args[++k];
        if (arg == "-o") {
            output = value;
            continue;
        }
        // The rfind call with position 0 tests just the prefix. A single-dash option other than -o
        // gets -1 and so ends in the same message as an unknown name.
        const int index =
            arg.rfind("--", 0) == 0 ? FindTemplateParam(*templ, std::string_view(arg).substr(2)) : -1;
        if (index < 0)
            return UsageError(io, "template",
                              "у шаблона " + std::string(templ->m_Name) + " нет параметра " + arg +
                                  " (есть " + ParamNames(*templ) + ")");
        if (given[std::size_t(index)])
            return UsageError(io, "template", "параметр " + arg + " указан дважды");
        given[std::size_t(index)] = true;
        // The slot in values is filled by reference, and an empty message means success. Text goes
        // in as cp1251 and the message comes back through Utf8 for the terminal.
        const std::string message = ReadTemplateParam(templ->m_Params[std::size_t(index)],
                                                      Utf8ToCp1251(value), values[std::size_t(index)]);
        if (!message.empty())
            return UsageError(io, "template", Utf8(message));
    }
    if (output.empty())
        return UsageError(io, "template", "не указан файл работы (-o)");

    CLoaded fresh;
    std::uint8_t code = SOLVE_OK;
    // Two kinds of failure come back: a message counts as a usage error, while a code other than
    // SOLVE_OK gives the computation exit status.
    const std::string message = MakeTemplateWork(*templ, values, fresh.m_Project, code);
    if (!message.empty())
        return UsageError(io, "template", Utf8(message));
    if (code != SOLVE_OK) {
        MessageSink().Error(SolveFailureMessage(code, fresh.m_Project.GetModel().m_SolveNote));
        return kExitComputation;
    }
    return SaveProject(fresh.m_Project, std::filesystem::path(output), fresh.Axes()) ? kExitOk : kExitFile;
}

} // namespace cli
