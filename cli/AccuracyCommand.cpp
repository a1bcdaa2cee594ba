// The choice of the stationary method for the commands that solve, what they tell about it, and
// quanvel-cli accuracy: the Gauss elimination and the accurate solver side by side, state by state.
#include "Cli.h"
#include "CliLoad.h"

#include "Cp1251.h"
#include "NumberText.h"
#include "SolverKernel.h"
#include "Texts.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace cli {

// A missing option counts as Auto, and the choice is stored in the model either way, replacing
// what the loaded work held. On an unknown word the model is left untouched, status receives the
// code to return, and the result is false; on success status is not written.
bool ApplySolveMethod(const COptions& options, CProject& project, std::string_view command, CCliIo& io,
                      int& status) {
    const auto value = options.m_Values.find("--method");
    solver::EMethod method = solver::EMethod::Auto;
    if (value != options.m_Values.end()) {
        if (value->second == "gauss")
            method = solver::EMethod::Gauss;
        else if (value->second == "accurate")
            method = solver::EMethod::Accurate;
        else if (value->second != "auto") {
            // The word "auto" needs no branch of its own, since method already starts as Auto;
            // what gets here is a word that matches none of the three.
            status =
                UsageError(io, command, "метод расчета: auto, gauss или accurate, а не " + value->second);
            return false;
        }
    }
    project.GetModel().m_eSolveMethod = method;
    return true;
}

// Speaks in two cases only: a refusal, with its reason and the closed classes, and a success whose
// answer was replaced. For other codes it prints nothing, so the caller has to report those
// failures itself.
void TellSolveNote(const CModel& model, std::uint8_t code, CCliIo& io) {
    const solver::SSolveNote& note = model.m_SolveNote;
    if (code == solver::kSolveRefused)
        io.m_Err << "quanvel-cli: " << Cp1251ToUtf8(solver::AccurateRefusalText(note.m_eAccurate, note.m_Classes))
                 << '\n';
    else if (code == SOLVE_OK && model.m_SolveNote.m_bReplaced)
        io.m_Err << "quanvel-cli: " << Cp1251ToUtf8(solver::ReplacedNoteText(model.m_SolveNote)) << '\n';
}

// Stays silent when no step used the accurate solver; otherwise the text is given both that count
// and the total number of steps.
void TellSweepNote(const CVarResults& table, CCliIo& io) {
    if (table.m_nAccurateSteps > 0)
        io.m_Err << "quanvel-cli: "
                 << Cp1251ToUtf8(solver::SweepReplacedNoteText(table.m_nAccurateSteps, table.m_nSteps))
                 << '\n';
}

int CliAccuracy(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "accuracy", {}, {}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    CModel& model = loaded.m_Project.GetModel();
    // The rates and coefficients read below must be up to date, so both solvers run only after
    // this succeeds.
    if (!model.UpdateMatrix()) {
        io.m_Err << "quanvel-cli: " << Cp1251ToUtf8(SolveCodeText(SOLVE_UPDATE_FAILED)) << '\n';
        return kExitComputation;
    }
    const std::uint16_t n = model.GetSize();
    std::vector<float> byGauss(n), accurate(n);
    solver::SKernelOptions gauss;
    // Gauss is asked for by name because Auto may put the accurate answer in place of the
    // elimination's, and the two columns would then compare a result with itself.
    gauss.m_eMethod = solver::EMethod::Gauss;
    solver::SSolveNote note;
    const std::uint8_t code = solver::SolveFormed(gauss, model.m_pRates.data(), model.m_pCoefficients.data(), n,
                                                  byGauss.data(), &note);
    std::ostream& out = io.m_Out;
    out << "Метод Гаусса: "
        << (code == SOLVE_OK ? std::string("решено") : Cp1251ToUtf8(SolveCodeText(code)))
        << '\n';
    // Of the Gauss failure codes only a zero diagonal ends the command; after another one the line
    // above has told it and the accurate solver still runs.
    if (code == SOLVE_ZERO_DIAGONAL) {
        out << Cp1251ToUtf8(solver::SolveFailureDetail(code, note)) << '\n';
        return kExitComputation;
    }
    const float* rates = model.m_pRates.data();
    const float* coefficients = model.m_pCoefficients.data();
    const solver::EAccurateOutcome outcome = solver::SolveAccurate({}, rates, coefficients, n, accurate.data());
    if (outcome != solver::EAccurateOutcome::Solved) {
        // The closed classes are worked out only for a reducible chain, the outcome whose refusal
        // they explain; other outcomes pass an empty description.
        const solver::SClosedClasses classes =
            outcome == solver::EAccurateOutcome::Reducible
                ? solver::DescribeClosedClasses(solver::ClosedClasses(rates, coefficients, n))
                : solver::SClosedClasses{};
        out << "Точный метод: " << Cp1251ToUtf8(solver::AccurateRefusalText(outcome, classes)) << '\n';
        return kExitComputation;
    }
    out << "Точный метод: решено\n";
    // The largest difference first; equal ones in state order.
    std::vector<double> difference(n);
    for (std::uint16_t k = 0; k < n; ++k)
        difference[k] = solver::RelativeDifference(byGauss[k], accurate[k]);
    // The state numbers are sorted rather than the results, so that byGauss, accurate and
    // difference can still be indexed by state. Differences {0.1, 0.3, 0.1} give the order 1, 0,
    // 2: the stable sort keeps state 0 ahead of state 2.
    std::vector<std::uint16_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return difference[a] > difference[b]; });
    out << "состояние, метод Гаусса, точный метод, относительная разность\n";
    // Nine significant digits are enough to tell any two different 32-bit floats apart, so columns
    // that print alike hold equal values.
    for (const std::uint16_t k : order)
        out << 'p' << k << ' ' << SignificantText(byGauss[k], 9) << ' ' << SignificantText(accurate[k], 9)
            << ' ' << SignificantText(difference[k], 3) << '\n';
    return kExitOk;
}

} // namespace cli
