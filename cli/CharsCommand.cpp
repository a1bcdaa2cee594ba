// quanvel-cli chars: the characteristics at the point.
#include "Cli.h"
#include "CliLoad.h"

#include "CliJson.h"
#include "Evaluation.h"

namespace cli {

int CliChars(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "chars", {"--solve", "--hex", "--json"}, {"--method"}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    CProject& project = loaded.m_Project;
    // Has to come before the solve, which takes its method from the model. The option is checked
    // and stored even when --solve is not given.
    if (!ApplySolveMethod(options, project, "chars", io, status))
        return status;
    if (options.Has("--solve") && !SolveAndTell(project, io))
        return kExitComputation;
    const bool hex = options.Has("--hex");
    // In list order, each after the ones before it, stopping at the first failure.
    const evaluation::CEvaluation evaluated = evaluation::EvaluateAndMark(project);
    const std::vector<evaluation::COutcome>& shown = evaluated.m_Outcomes;
    // A failure does not return here: it is told on the error stream and kept in status, and the
    // outcomes are still printed below.
    if (const evaluation::COutcome* failure = evaluated.FirstFailure()) {
        io.m_Err << "quanvel-cli: характеристика " << Utf8(failure->m_strName)
                 << " не вычислена: " << failure->m_strFailure << '\n';
        status = kExitComputation;
    }
    // In the text form a characteristic without a value shows its failure text in the value's
    // place, so its line is not lost.
    if (options.Has("--json"))
        WriteCharacteristicsJson(shown, hex, io.m_Out);
    else
        for (const evaluation::COutcome& c : shown)
            io.m_Out << Utf8(c.m_strName) << " = "
                     << (c.m_Value ? ModelValueText(*c.m_Value, "%6.4f", hex) : c.m_strFailure) << '\n';
    // Still kExitOk unless a characteristic failed, so a script can notice the failure even though
    // output was written.
    return status;
}

} // namespace cli
