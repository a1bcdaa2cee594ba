// quanvel-cli build: a work made from a rule text, written to a file, or solved for each value of a
// constant (the chain rebuilt every time, since its size may change).
#include "Cli.h"
#include "CliLoad.h"
#include "JsonWriter.h"

#include "Cp1251.h"
#include "MessageSink.h"
#include "Model.h"
#include "NumberText.h"
#include "ProjectFile.h"
#include "Texts.h"
#include "rules/ChainBuilder.h"
#include "rules/RuleWork.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace cli {

namespace {

constexpr std::string_view kCommand = "build";

// Whether the bytes are well-formed UTF-8 (ASCII among them).
bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[k]);
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || (length == 2 && lead < 0xC2) || k + length > bytes.size())
            return false;
        for (std::size_t m = 1; m < length; ++m)
            if ((static_cast<unsigned char>(bytes[k + m]) & 0xC0) != 0x80)
                return false;
        k += length;
    }
    return true;
}

// The rule file's text as the core holds it (cp1251): UTF-8 is converted, anything else is taken as
// cp1251 already. The byte-order mark Windows editors put before UTF-8 is dropped.
bool ReadRuleFile(const std::string& path, std::string& text, CCliIo& io) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        io.m_Err << "quanvel-cli: не открыть файл " << path << '\n';
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF"; bytes.starts_with(kByteOrderMark))
        bytes.erase(0, kByteOrderMark.size());
    text = IsValidUtf8(bytes) ? Utf8ToCp1251(bytes) : bytes;
    return true;
}

// NAME=VALUE with a number that may use a decimal comma.
bool ReadAssignment(const std::string& text, std::string& name, double& value) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    name = text.substr(0, eq);
    const std::string number = WithDecimalPoint(text.substr(eq + 1));
    if (number.empty() || DecimalPrefixLength(number) != number.size())
        return false;
    value = DecimalToDouble(number);
    return std::isfinite(value);
}

struct SVary {
    std::string m_strName;
    double m_dFrom = 0, m_dTo = 0, m_dStep = 0;
};

// NAME=FROM:TO:STEP, the step positive and FROM <= TO.
bool ReadVary(const std::string& text, SVary& vary) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    vary.m_strName = text.substr(0, eq);
    double parts[3];
    std::size_t at = eq + 1;
    for (int k = 0; k < 3; ++k) {
        const std::size_t colon = k < 2 ? text.find(':', at) : text.size();
        if (colon == std::string::npos)
            return false;
        const std::string number = WithDecimalPoint(text.substr(at, colon - at));
        if (number.empty() || DecimalPrefixLength(number) != number.size())
            return false;
        parts[k] = DecimalToDouble(number);
        at = colon + 1;
    }
    vary.m_dFrom = parts[0];
    vary.m_dTo = parts[1];
    vary.m_dStep = parts[2];
    return vary.m_dStep > 0 && vary.m_dFrom <= vary.m_dTo && (vary.m_dTo - vary.m_dFrom) / vary.m_dStep < 2000;
}

// Builds the text with the overrides; every diagnostic on the error stream as FILE:LINE:COL: text.
// False when there were errors.
// A line already printed (for an earlier value of a varied constant) is not printed again. Errors go
// to `errors` (the error stream when none), each with `errorPrefix` after its position.
bool Build(const std::string& file, const std::string& text, const rules::COverrides& overrides,
           rules::SBuildResult& built, CCliIo& io, std::set<std::string>& printed,
           std::ostream* errors = nullptr, const std::string& errorPrefix = {}) {
    built = rules::BuildChain(text, overrides);
    for (const rules::SDiagnostic& diagnostic : built.m_Diagnostics) {
        std::string line = file + ':' + Utf8(rules::DiagnosticText(diagnostic));
        if (!diagnostic.m_bWarning && !errorPrefix.empty()) {
            const std::string position = file + ':' + std::to_string(diagnostic.m_Pos.m_nLine) + ':' +
                                         std::to_string(diagnostic.m_Pos.m_nColumn) + ": ";
            line.insert(position.size(), errorPrefix);
        }
        if (printed.insert(line).second)
            (diagnostic.m_bWarning || !errors ? io.m_Err : *errors) << line << '\n';
    }
    return !built.HasErrors();
}

// The name of an override the text never declared, or empty.
std::string UnusedOverride(const rules::COverrides& overrides, const rules::SBuildResult& built) {
    for (const auto& [name, value] : overrides)
        if (std::find(built.m_UsedOverrides.begin(), built.m_UsedOverrides.end(), name) == built.m_UsedOverrides.end())
            return name;
    return {};
}

struct SVaryRow {
    double m_dValue;
    unsigned m_nStates;
    std::vector<std::optional<float>> m_Values; // none: not computed
};

// The rows computed: a table (text or CSV; none without rows) or the JSON object (always whole).
void PrintVaryTable(const SVary& vary, const std::vector<SVaryRow>& rows, const std::vector<std::string>& names,
                    bool csv, bool json, CCliIo& io) {
    if (json) {
        CJsonWriter out(io.m_Out);
        out.BeginObject().Key("vary").String(vary.m_strName).Key("values").BeginArray();
        for (const SVaryRow& row : rows)
            out.Number(row.m_dValue);
        out.EndArray().Key("states").BeginArray();
        for (const SVaryRow& row : rows)
            out.Integer(row.m_nStates);
        out.EndArray().Key("characteristics").BeginArray();
        for (std::size_t q = 0; q < names.size(); ++q) {
            out.BeginObject().Key("name").String(Utf8(names[q])).Key("values").BeginArray();
            for (const SVaryRow& row : rows) {
                if (q < row.m_Values.size() && row.m_Values[q])
                    out.Float(*row.m_Values[q], false);
                else
                    out.Null();
            }
            out.EndArray().EndObject();
        }
        out.EndArray().EndObject();
        out.Finish();
        return;
    }
    if (rows.empty())
        return; // the first value failed: no table
    const std::string separator = csv ? "," : "  ";
    io.m_Out << (csv ? CsvField(vary.m_strName) : vary.m_strName) << separator << "states";
    for (const std::string& name : names)
        io.m_Out << separator << (csv ? CsvField(Utf8(name)) : Utf8(name));
    io.m_Out << '\n';
    for (const SVaryRow& row : rows) {
        io.m_Out << ShortestText(row.m_dValue) << separator << row.m_nStates;
        for (const std::optional<float>& value : row.m_Values)
            io.m_Out << separator << (value ? FixedText(*value, 6) : std::string(texts::kValueError));
        io.m_Out << '\n';
    }
}

// Builds and solves the chain for each value in turn. A value that fails ends the run: the rows before
// it are printed as a whole table, then its error, naming the value.
int RunVary(const std::string& file, const std::string& text, rules::COverrides overrides, const SVary& vary,
            bool csv, bool json, CCliIo& io) {
    std::vector<SVaryRow> rows;
    std::vector<std::string> names;
    std::set<std::string> printed;
    std::ostringstream failure;   // the failed value's errors in the text
    std::string solveFailure;     // or the prefix naming it, when its chain would not solve
    std::string solveMessage;     // and why (cp1251)
    const long steps = std::lround(std::floor((vary.m_dTo - vary.m_dFrom) / vary.m_dStep + 1e-9));
    for (long k = 0; k <= steps; ++k) {
        const double value = vary.m_dFrom + vary.m_dStep * static_cast<double>(k);
        const std::string valuePrefix = vary.m_strName + " = " + ShortestText(value) + ": ";
        overrides[vary.m_strName] = value;
        rules::SBuildResult built;
        if (!Build(file, text, overrides, built, io, printed, &failure, valuePrefix))
            break;
        if (const std::string unused = UnusedOverride(overrides, built); !unused.empty())
            return UsageError(io, kCommand, "в тексте нет константы или элемента " + unused);
        CProject project;
        const std::uint8_t code = rules::MakeRuleWork(built.m_Chain, built.m_strText, project);
        // A note the same for every value (the chain does not change with it) is told once.
        std::ostringstream note;
        CCliIo noteIo{note, note};
        TellSolveNote(project.GetModel(), code, noteIo);
        if (!note.str().empty() && printed.insert(note.str()).second)
            io.m_Err << note.str();
        if (code != SOLVE_OK) {
            solveFailure = "quanvel-cli: " + valuePrefix;
            solveMessage = SolveFailureMessage(code, project.GetModel().m_SolveNote);
            break;
        }
        SVaryRow& row = rows.emplace_back(SVaryRow{value, built.m_Chain.m_nStates, {}});
        names.clear();
        for (const auto& characteristic : project.m_Characteristics) {
            names.push_back(characteristic->GetName());
            row.m_Values.push_back(project.m_bCharsComputed ? std::optional<float>(characteristic->GetValue())
                                                            : std::nullopt);
        }
    }
    PrintVaryTable(vary, rows, names, csv, json, io);
    io.m_Err << failure.str();
    if (!solveFailure.empty()) {
        io.m_Err << solveFailure;
        MessageSink().Error(solveMessage);
    }
    return failure.str().empty() && solveFailure.empty() ? kExitOk : kExitComputation;
}

} // namespace

int CliBuild(const std::vector<std::string>& args, CCliIo& io) {
    std::vector<std::string> positional;
    rules::COverrides overrides;
    std::optional<SVary> vary;
    std::string output;
    bool csv = false, json = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg == "--csv" || arg == "--json") {
            (arg == "--csv" ? csv : json) = true;
            continue;
        }
        if (arg == "-o" || arg == "--set" || arg == "--vary") {
            if (k + 1 >= args.size())
                return UsageError(io, kCommand, "не указано значение " + arg);
            const std::string& value = args[++k];
            if (arg == "-o") {
                output = value;
            } else if (arg == "--set") {
                std::string name;
                double number = 0;
                if (!ReadAssignment(value, name, number))
                    return UsageError(io, kCommand, "ожидается --set ИМЯ=ЧИСЛО, а не " + value);
                overrides[name] = number;
            } else {
                SVary read;
                if (vary || !ReadVary(value, read))
                    return UsageError(io, kCommand,
                                      "ожидается одно --vary ИМЯ=ОТ:ДО:ШАГ (шаг больше 0, не больше 2000 значений), а не " +
                                          value);
                vary = read;
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError(io, kCommand, "неизвестный параметр " + arg);
        positional.push_back(arg);
    }
    if (positional.size() != 1)
        return UsageError(io, kCommand, positional.empty() ? "не указан файл правил" : "лишние аргументы");
    if (csv && json)
        return UsageError(io, kCommand, "--csv и --json вместе не задаются");
    if (vary && !output.empty())
        return UsageError(io, kCommand, "-o и --vary вместе не задаются");
    if (!vary && (csv || json))
        return UsageError(io, kCommand, "--csv и --json задаются только с --vary");
    if (!vary && output.empty())
        return UsageError(io, kCommand, "не указан файл работы (-o)");
    if (vary && overrides.count(vary->m_strName))
        return UsageError(io, kCommand, vary->m_strName + " задана и в --set, и в --vary");

    const std::string& file = positional[0];
    std::string text;
    if (!ReadRuleFile(file, text, io))
        return kExitFile;
    if (vary)
        return RunVary(file, text, overrides, *vary, csv, json, io);

    rules::SBuildResult built;
    std::set<std::string> printed;
    if (!Build(file, text, overrides, built, io, printed))
        return kExitComputation;
    if (const std::string unused = UnusedOverride(overrides, built); !unused.empty())
        return UsageError(io, kCommand, "в тексте нет константы или элемента " + unused);
    CLoaded fresh;
    const std::uint8_t code = rules::MakeRuleWork(built.m_Chain, built.m_strText, fresh.m_Project);
    TellSolveNote(fresh.m_Project.GetModel(), code, io);
    // A chain without a stationary answer (an absorbing state, several closed classes) is still the work
    // the text describes: it is written, unsolved, for absorb and transient, and the refusal is told.
    if (code != SOLVE_OK)
        MessageSink().Error(SolveFailureMessage(code, fresh.m_Project.GetModel().m_SolveNote));
    return SaveProject(fresh.m_Project, std::filesystem::path(output), fresh.Axes()) ? kExitOk : kExitFile;
}

} // namespace cli
