// quanvel-cli rules: the rule text a work was built from.
#include "Cli.h"
#include "CliLoad.h"

namespace cli {

int CliRules(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "rules", {}, {}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    const std::string& text = loaded.m_Project.m_strRuleText;
    // Empty rule text is what marks a work as not built from rules. Leaving here also keeps back()
    // below valid, which needs a non-empty string.
    if (text.empty()) {
        io.m_Err << "quanvel-cli: работа " << options.m_Positional[0] << " построена не по правилам\n";
        return kExitComputation;
    }
    io.m_Out << Utf8(text);
    // Adds a final line break only when the text lacks one.
    if (text.back() != '\n')
        io.m_Out << '\n';
    return kExitOk;
}

} // namespace cli
