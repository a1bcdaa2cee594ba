// quanvel-cli solve: the stationary probabilities.
#include "Cli.h"
#include "CliLoad.h"

#include "CliJson.h"

namespace cli {

int CliSolve(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "solve", {"--hex", "--json"}, {"--method"}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    // The method has to be in place before the solution, which uses the project as it then stands.
    if (!ApplySolveMethod(options, loaded.m_Project, "solve", io, status))
        return status;
    CModel& model = loaded.m_Project.GetModel();
    if (!SolveAndTell(loaded.m_Project, io))
        return kExitComputation;
    // A work built from rules names its states after the value.
    const std::vector<std::string>& labels = loaded.m_Project.m_StateLabels;
    // Labels count only when there is exactly one per state. This keeps labels[k] within range
    // below, and with any other number all of them are left out, in JSON by passing an empty list.
    const bool labelled = labels.size() == model.GetSize();
    if (options.Has("--json")) {
        WriteProbabilitiesJson(model, options.Has("--hex"), io.m_Out, labelled ? labels : std::vector<std::string>());
        return kExitOk;
    }
    const float* p = model.GetProbabilities();
    for (std::uint16_t k = 0; k < model.GetSize(); ++k) {
        // With --hex a probability of 0.75 prints as 0x1.8p-1, which keeps its exact value.
        io.m_Out << 'p' << k << " = "
                 << (options.Has("--hex") ? ModelValueText(p[k], "%a", true) : ProbabilityText(p[k]));
        if (labelled)
            io.m_Out << "  (" << Utf8(labels[k]) << ')';
        io.m_Out << '\n';
    }
    return kExitOk;
}

} // namespace cli
