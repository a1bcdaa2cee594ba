#pragma once

#include "AxisSettings.h"
#include "Cli.h"
#include "Cp1251.h"
#include "Project.h"

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What the commands share: their option parsing, usage errors, loading and solving.

struct COptions {
    std::vector<std::string> m_Positional;
    std::set<std::string> m_Flags;
    std::map<std::string, std::string> m_Values;

    bool Has(const std::string& flag) const { return m_Flags.count(flag) != 0; }
};

// A model text (cp1251) as the terminal shows it (UTF-8).
inline std::string Utf8(std::string_view cp1251) {
    return Cp1251ToUtf8(cp1251);
}

// A loaded project with the axes that came with it.
struct CLoaded {
    CProject m_Project;
    CAxisSettings m_AxisY = CAxisSettings::DefaultY();
    CAxisSettings m_AxisX = CAxisSettings::DefaultX();
    double m_dYLabelWidth = 0.0;

    CAxes Axes() { return {m_AxisY, m_AxisX, m_dYLabelWidth}; }
};

// Splits `args` into positional arguments, known flags and known options with a value. False with
// `error` set on an unknown option or a missing value.
bool ParseOptions(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags,
                  std::initializer_list<std::string_view> valued, COptions& options, std::string& error);

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// Reports a command line error with the command's usage line; answers kExitUsage.
int UsageError(CCliIo& io, std::string_view command, const std::string& error);

// Parses the options of `command`, which takes exactly one file argument; false with `status` set.
bool ParseFileCommand(const std::vector<std::string>& args, std::string_view command,
                      std::initializer_list<std::string_view> flags,
                      std::initializer_list<std::string_view> valued, COptions& options, CCliIo& io,
                      int& status);

// Whether the summary lists cell (i, j): off the diagonal and tied to an element or not zero.
bool IsListedCell(const CModel& model, std::uint16_t i, std::uint16_t j);

// Loads `file` with its axes; the load's own messages go to the sink.
bool Load(const std::string& file, CLoaded& loaded);

// `value` as printf's `format` writes it ("%g", "%6.4f").
std::string FormattedText(const char* format, double value);

// A 32-bit model value as text: `format` (printf's, of the value widened to double), or with `hex` its
// C99 hexadecimal text.
std::string ModelValueText(float value, const char* format, bool hex);

// A probability as the text output prints it: six decimals from 1e-4 up, and zero (of either sign) as
// 0.000000; smaller values in exponent form with six significant digits (9.00000e-11), so that a tiny
// answer does not read as zero.
std::string ProbabilityText(float value);

// Solves with the model's method; tells the method's note (TellSolveNote) and on failure the solver's
// message through the sink. False when the solve failed.
bool SolveAndTell(CProject& project, CCliIo& io);

// Sets the model's stationary method from --method (auto, gauss or accurate; auto when absent);
// false with `status` set on another value.
bool ApplySolveMethod(const COptions& options, CProject& project, std::string_view command, CCliIo& io,
                      int& status);
// One line on the error stream when the accurate result replaced the Gauss elimination's, or when the
// accurate method alone refused the chain.
void TellSolveNote(const CModel& model, std::uint8_t code, CCliIo& io);
// One line on the error stream when the accurate result replaced the Gauss elimination's on some steps.
void TellSweepNote(const CVarResults& table, CCliIo& io);

} // namespace cli
