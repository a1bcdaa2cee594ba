// quanvel-cli new: the file of a new empty work.
#include "Cli.h"
#include "CliLoad.h"

#include "ProjectFile.h"

#include <filesystem>

namespace cli {

int CliNew(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "new", {}, {}, options, io, status))
        return status;
    CLoaded fresh;
    fresh.m_Project.Reset();
    return SaveProject(fresh.m_Project, options.m_Positional[0], fresh.Axes()) ? kExitOk : kExitFile;
}

} // namespace cli
