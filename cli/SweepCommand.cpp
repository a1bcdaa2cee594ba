// quanvel-cli sweep: the sweep table, as text or CSV, and the work with the accepted result.
#include "Cli.h"
#include "CliLoad.h"

#include "MessageSink.h"
#include "ProjectFile.h"
#include "Texts.h"

#include <filesystem>

namespace cli {

// Prints the table first and saves afterwards, so a failed save still leaves the table on the
// output.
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

    // Cleared before the run so that a failure recorded earlier does not outlive a successful
    // sweep.
    project.m_bVarCharsFailed = false;
    const CVarResults* table = nullptr;
    // The sweep fails in two ways: an arithmetic error arrives as an exception and also sets the
    // flag, any other failure as a null table.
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
    // Rows hold the n state probabilities first, then the characteristics. With n = 6, row 5 is
    // "p5" and row 6 is characteristic 0. A missing characteristic gets an empty label.
    auto label = [&](unsigned r) {
        if (r < n)
            return "p" + std::to_string(r);
        const CCharacteristic* c = project.GetCharacteristic(r - n);
        return c ? Utf8(c->GetName()) : std::string();
    };
    // The columns are headed by step numbers counted from 1, not by the varied values. CSV lines
    // end in CR LF.
    if (csv) {
        io.m_Out << "Элемент";
        for (unsigned s = 1; s <= steps; ++s)
            io.m_Out << ',' << s;
        io.m_Out << "\r\n";
    }
    // Bounded by both counts, so no row beyond the table is read.
    for (unsigned r = 0; r < rows && r < table->m_nRows; ++r) {
        if (csv)
            io.m_Out << CsvField(label(r));
        else
            io.m_Out << label(r) << ':';
        // Nine significant digits are enough to restore a float exactly from CSV; the text form
        // rounds to four decimals.
        for (unsigned s = 0; s < steps; ++s)
            io.m_Out << (csv ? ',' : ' ') << ModelValueText(table->At(r, s), csv ? "%.9g" : "%.4f", hex);
        io.m_Out << (csv ? "\r\n" : "\n");
    }

    const auto output = options.m_Values.find("-o");
    if (output != options.m_Values.end()) {
        // The result is marked as accepted only when the work is to be saved.
        project.m_bVarDone = true;
        if (!SaveProject(project, std::filesystem::path(output->second), loaded.Axes()))
            return kExitFile;
    }
    return kExitOk;
}

} // namespace cli
