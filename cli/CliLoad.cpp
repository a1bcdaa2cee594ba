// What the commands share: their option parsing, usage errors, loading and solving.
#include "Cli.h"
#include "CliLoad.h"

#include "MessageSink.h"
#include "ProjectFile.h"
#include "Texts.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace cli {

bool ParseOptions(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags,
                  std::initializer_list<std::string_view> valued, COptions& options, std::string& error) {
    auto contains = [](std::initializer_list<std::string_view> list, const std::string& arg) {
        for (std::string_view item : list)
            if (item == arg)
                return true;
        return false;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // A lone "-" and an empty argument count as positional. Anything longer that starts with a
        // dash must be a known option, so "-5" is refused unless it stands as an option's value.
        if (arg.size() > 1 && arg[0] == '-') {
            if (contains(flags, arg)) {
                options.m_Flags.insert(arg);
            } else if (contains(valued, arg)) {
                if (k + 1 >= args.size()) {
                    error = "не указано значение параметра " + arg;
                    return false;
                }
                // The next argument is taken as the value whatever it looks like, even another
                // option's name, and the increment keeps the loop from reading it again. A
                // repeated option keeps its last value.
                options.m_Values[arg] = args[++k];
            } else {
                error = "неизвестный параметр " + arg;
                return false;
            }
        } else {
            options.m_Positional.push_back(arg);
        }
    }
    return true;
}

// For example, a"b,c becomes "a""b,c", while plain text and empty text are returned unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// When the command name is not in the table, the usage text of all commands is printed instead of
// one line.
int UsageError(CCliIo& io, std::string_view command, const std::string& error) {
    io.m_Err << "quanvel-cli: " << error << '\n';
    if (const CCliCommand* c = FindCliCommand(command))
        io.m_Err << "использование: quanvel-cli " << c->m_Name << ' ' << c->m_Arguments << '\n';
    else
        io.m_Err << CliUsage();
    return kExitUsage;
}

// Options are checked before the file count, so an unknown option is reported first. status is
// written only on failure; after a true result it still holds whatever the caller put there.
bool ParseFileCommand(const std::vector<std::string>& args, std::string_view command,
                      std::initializer_list<std::string_view> flags,
                      std::initializer_list<std::string_view> valued, COptions& options, CCliIo& io,
                      int& status) {
    std::string error;
    if (!ParseOptions(args, flags, valued, options, error)) {
        status = UsageError(io, command, error);
        return false;
    }
    if (options.m_Positional.size() != 1) {
        status =
            UsageError(io, command, options.m_Positional.empty() ? "не указан файл" : "лишние аргументы");
        return false;
    }
    return true;
}

// The format must take exactly one double. Text longer than 63 characters is cut to fit the
// buffer.
std::string FormattedText(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A 32-bit model value as text: `format`, or C99 hexadecimal of the value widened to double.
std::string ModelValueText(float value, const char* format, bool hex) {
    // Widening a float to double is exact, so the hexadecimal form loses nothing.
    return FormattedText(hex ? "%a" : format, static_cast<double>(value));
}

namespace {

// The smallest magnitude printed with six decimals.
constexpr float kSmallestFixed = 1e-4f;

} // namespace

std::string ProbabilityText(float value) {
    // Negative zero compares equal to 0.0f, and passing the literal drops the minus sign that "%f"
    // would print.
    if (value == 0.0f)
        return ModelValueText(0.0f, "%f", false);
    // The limit itself still prints in fixed form: 1e-4 gives 0.000100, while 5e-5 gives
    // 5.00000e-05.
    return ModelValueText(value, std::fabs(value) >= kSmallestFixed ? "%f" : "%.5e", false);
}

// An element index of -1 means that the cell has no element. A cell tied to an element is listed
// even when its rate is 0.
bool IsListedCell(const CModel& model, std::uint16_t i, std::uint16_t j) {
    return i != j && (model.GetCellElement(i, j) != -1 || model.GetRate(i, j) != 0.0f);
}

bool Load(const std::string& file, CLoaded& loaded) {
    return LoadProject(loaded.m_Project, std::filesystem::path(file), loaded.Axes());
}

bool SolveAndTell(CProject& project, CCliIo& io) {
    const std::uint8_t code = project.GetModel().Solve();
    // The note is told before the code is checked, because it also covers a chain that the
    // accurate method refused.
    TellSolveNote(project.GetModel(), code, io);
    if (code == SOLVE_OK)
        return true;
    // A code that has no text gives no message, but the result is still false.
    if (!SolveCodeText(code).empty())
        MessageSink().Error(SolveFailureMessage(code, project.GetModel().m_SolveNote));
    return false;
}

} // namespace cli
