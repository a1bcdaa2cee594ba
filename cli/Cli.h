#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// quanvel-cli: batch work on .qvl files over the same core as the desktop program. Terminal text is
// UTF-8; the core's messages go to the error stream.
namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;        // a file cannot be read or written
inline constexpr int kExitUsage = 2;       // bad command line
inline constexpr int kExitComputation = 3; // the solve, a characteristic or the sweep failed
inline constexpr int kExitDiffer = 4;      // compare: a student's work differs from the reference

// Where a command writes: its results to m_Out, messages and usage to m_Err.
struct CCliIo {
    std::ostream& m_Out;
    std::ostream& m_Err;
};

// The arguments after the command name.
using CliHandler = int (*)(const std::vector<std::string>& args, CCliIo& io);

// One option of a command as its help lists it.
struct CCliOption {
    std::string_view m_Form; // as typed, with its value's placeholder: "--tol T"
    std::string_view m_Text; // what it does
};

// One subcommand. The table (CliCommands) decides the usage text, each command's help and the
// dispatch, so a new command is one more row there.
struct CCliCommand {
    std::string_view m_Name;
    std::string_view m_Arguments; // as shown in the usage text, after the name
    std::string_view m_Summary;
    CliHandler m_pHandler;
    std::vector<CCliOption> m_Options = {}; // every option that m_Arguments shows, in its order
};

const std::vector<CCliCommand>& CliCommands();
// The command of that name, or null.
const CCliCommand* FindCliCommand(std::string_view name);

// Runs one command line (without the program name) and answers the exit status. The core's messages
// are routed to io.m_Err while it runs.
int RunCli(const std::vector<std::string>& args, CCliIo& io);

// The usage text of all commands.
std::string CliUsage();

// The help of one command: its usage line, what it does and each of its options
// (quanvel-cli COMMAND --help, quanvel-cli help COMMAND).
std::string CommandHelp(const CCliCommand& command);

// What quanvel-cli --version prints.
std::string VersionText();

// The commands, callable on their own (arguments after the command name).
int CliNew(const std::vector<std::string>& args, CCliIo& io);
int CliInfo(const std::vector<std::string>& args, CCliIo& io);
int CliSolve(const std::vector<std::string>& args, CCliIo& io);
int CliChars(const std::vector<std::string>& args, CCliIo& io);
int CliSweep(const std::vector<std::string>& args, CCliIo& io);
int CliReport(const std::vector<std::string>& args, CCliIo& io);
int CliAccuracy(const std::vector<std::string>& args, CCliIo& io);
int CliTemplate(const std::vector<std::string>& args, CCliIo& io);
int CliCompare(const std::vector<std::string>& args, CCliIo& io);
int CliDiagram(const std::vector<std::string>& args, CCliIo& io);
int CliEquations(const std::vector<std::string>& args, CCliIo& io);
int CliBuild(const std::vector<std::string>& args, CCliIo& io);
int CliRules(const std::vector<std::string>& args, CCliIo& io);
int CliTransient(const std::vector<std::string>& args, CCliIo& io);
int CliAbsorb(const std::vector<std::string>& args, CCliIo& io);
// Only in builds with the Qt platform layer.
int CliPlot(const std::vector<std::string>& args, CCliIo& io);

} // namespace cli
