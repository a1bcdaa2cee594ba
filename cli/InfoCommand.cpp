// quanvel-cli info: the summary of a work, as text or JSON.
#include "Cli.h"
#include "CliLoad.h"

#include "WorkSummary.h"

namespace cli {

int CliInfo(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "info", {"--json"}, {}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    const cli::CWorkSummary summary = cli::SummariseWork(options.m_Positional[0], loaded);
    if (options.Has("--json"))
        cli::WriteSummaryJson(summary, io.m_Out);
    else
        cli::WriteSummaryText(summary, io.m_Out);
    return kExitOk;
}

} // namespace cli
