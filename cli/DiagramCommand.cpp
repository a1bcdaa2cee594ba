// quanvel-cli diagram: the chain's state diagram as DOT text, or drawn as the window draws it.
#include "Cli.h"
#include "CliLoad.h"

#include "ChainGraph.h"
#include "MessageSink.h"
#include "RuleStates.h"
#include "StateDiagram.h"

#ifdef QUANVEL_HAVE_PLOT
#include "CliGui.h"
#include "DiagramImage.h"
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

namespace cli {

namespace {

// A whole number of up to five digits; none otherwise.
std::optional<unsigned> WholeNumber(const std::string& text) {
    // The length test comes first so that std::stoul gets at most 99999 and cannot throw. The
    // digit test refuses what stoul would accept, such as signs and leading spaces: "-1" and " 7"
    // give none, while "007" gives 7.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return unsigned(std::stoul(text));
}

// The extension keeps its dot and is lower-cased, so "Chain.SVG" gives ".svg". A name without an
// extension gives an empty string, which the caller refuses along with the unknown ones. The
// lambda takes unsigned char because std::tolower is undefined for negative values.
std::string LowerExtension(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

// Checks that need only the arguments come before loading, so a usage mistake is reported without
// reading the work. The upper bound of --around has to wait for the chain's size.
int CliDiagram(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "diagram", {"--shade"}, {"-o", "--around", "--depth"}, options, io, status))
        return status;
    if (!options.m_Values.count("-o"))
        return UsageError(io, "diagram", "не указан файл рисунка (-o)");
    const std::string out = options.m_Values["-o"];
    const std::string extension = LowerExtension(out);
    if (extension != ".dot" && extension != ".svg" && extension != ".png" && extension != ".pdf")
        return UsageError(io, "diagram", "рисунок пишется в файл .svg, .png, .pdf или .dot");
#ifndef QUANVEL_HAVE_PLOT
    if (extension != ".dot")
        return UsageError(io, "diagram", "эта сборка пишет только .dot");
#endif
    std::optional<unsigned> around, depth;
    // The assignment inside the condition stores the optional and then tests whether it holds a
    // number, not whether the number is nonzero; state 0 is therefore accepted.
    if (options.m_Values.count("--around") && !(around = WholeNumber(options.m_Values["--around"])))
        return UsageError(io, "diagram", "--around: номер состояния, целое число от 0");
    if (options.m_Values.count("--depth") && !(depth = WholeNumber(options.m_Values["--depth"])))
        return UsageError(io, "diagram", "--depth: целое число от 0");
    // A depth has meaning only around a state: the whole-chain branch below never reads it.
    if (depth && !around)
        return UsageError(io, "diagram", "--depth задается вместе с --around");

    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    CModel& model = loaded.m_Project.GetModel();
    if (!model.m_bMatrixEntered) {
        io.m_Err << "quanvel-cli: в работе не введена матрица интенсивностей переходов: рисовать нечего\n";
        return kExitComputation;
    }
    // With 6 states, 5 is the last number accepted. This must stay ahead of the cast to 16 bits
    // below, because WholeNumber lets through values up to 99999, and 65536 would wrap to state 0.
    if (around && *around >= model.GetSize())
        return UsageError(io, "diagram",
                          "--around: в цепи состояния от 0 до " + std::to_string(model.GetSize() - 1));
    // The limit refuses only a whole chain. A neighbourhood of a large chain goes on and, when it
    // is cut, gets a notice instead of an error.
    if (!around && model.GetSize() > diagram::kMaxDrawnStates) {
        io.m_Err << "quanvel-cli: в цепи " << model.GetSize() << " состояний; больше "
                 << diagram::kMaxDrawnStates
                 << " целиком не рисуются: укажите состояние --around и глубину --depth (по умолчанию "
                 << diagram::kDefaultDepth << ")\n";
        return kExitComputation;
    }
    diagram::CChainGraph graph =
        around ? diagram::Neighbourhood(model, std::uint16_t(*around), depth.value_or(diagram::kDefaultDepth))
               : diagram::WholeChain(model);
    const diagram::CStateSource source = diagram::RuleStateSource(loaded.m_Project);
    diagram::CDiagramOptions drawing;
    diagram::UseStateSource(source, graph, drawing);
    // The notice dereferences `around`, so a graph marked as cut has to come from Neighbourhood.
    // It is not a failure: the picture is still written.
    if (graph.m_bCut)
        io.m_Err << "quanvel-cli: в окрестности больше " << diagram::kMaxDrawnStates
                 << " состояний: нарисованы ближайшие к состоянию " << *around << '\n';

    // The probabilities of the work as it stands, solved now when the file holds none.
    const float* probabilities = nullptr;
    if (options.Has("--shade")) {
        // Probabilities already held by the work are used as they are; the model is solved only
        // when there are none.
        if (!model.GetProbabilities()) {
            const std::uint8_t code = model.Solve();
            // The note is told before the code is tested, so it comes out for a failed solution
            // too.
            TellSolveNote(model, code, io);
            if (code != SOLVE_OK) {
                // A code that has no text adds no error message here; the exit status alone then
                // reports it.
                if (!SolveCodeText(code).empty())
                    MessageSink().Error(SolveFailureMessage(code, model.m_SolveNote));
                return kExitComputation;
            }
        }
        // Fetched afresh, since the pointer tested above was null if the solution had to be
        // computed. Without --shade the pointer stays null for both kinds of output.
        probabilities = model.GetProbabilities();
    }

    if (extension == ".dot") {
        // Binary mode keeps the line ends exactly as DotText made them on every platform.
        std::ofstream file(std::filesystem::path(out), std::ios::binary);
        file << diagram::DotText(graph, probabilities);
        file.close();
        // Closing flushes the buffer, so this single test after it covers a file that did not
        // open, a failed write and a failed final flush.
        if (!file) {
            io.m_Err << "quanvel-cli: не удалось записать " << out << '\n';
            return kExitFile;
        }
        return kExitOk;
    }
#ifdef QUANVEL_HAVE_PLOT
    drawing.m_pProbabilities = probabilities;
    EnsureGuiApplication();
    return RenderDiagramToFile(ComposeScreenDiagram(std::move(graph), drawing), std::filesystem::path(out))
               ? kExitOk
               : kExitFile;
#else
    // Not reached with any extension, since this build has refused all but .dot above and the .dot
    // branch returns; it gives the function a result on this path.
    return kExitUsage;
#endif
}

} // namespace cli
