// quanvel-cli transient: p(t) from one initial state over a range of time points, with the work's
// characteristics evaluated on it.
#include "Cli.h"
#include "CliLoad.h"

#include "JsonWriter.h"
#include "NumberText.h"
#include "Transient.h"
#include "TransientCharacteristics.h"
#include "TransientGenerator.h"
#include "TransientTexts.h"
#include "WorkChain.h"

#include <cmath>
#include <string>
#include <vector>

namespace cli {

namespace {

// A state number: digits only.
bool ParseState(const std::string& text, std::size_t& state) {
    // Nine digits at most keep the value at 999999999 or below, which fits even a 32-bit unsigned
    // long, so stoul cannot throw for range. The other tests refuse what stoul would throw on or
    // quietly accept, such as empty text, "+3" or "3x".
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    state = static_cast<std::size_t>(std::stoul(text));
    return true;
}

// A value that is not finite becomes an empty field, so the row keeps its number of columns.
std::string CsvNumber(double value) {
    return std::isfinite(value) ? ShortestText(value) : std::string();
}

} // namespace

// The options and time points are checked first, then the work is loaded, its generator formed,
// the chain solved and the characteristics evaluated. The result is written in one of three forms:
// JSON, CSV or a plain table. Results go to m_Out and complaints about the computation to m_Err,
// so the output can be redirected cleanly.
int CliTransient(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "transient", {"--csv", "--json"}, {"--from", "--t"}, options, io, status))
        return status;
    const bool csv = options.Has("--csv"), json = options.Has("--json");
    if (csv && json)
        return UsageError(io, "transient", "--csv и --json вместе не задаются");
    const auto from = options.m_Values.find("--from");
    const auto range = options.m_Values.find("--t");
    if (from == options.m_Values.end())
        return UsageError(io, "transient", "не указано начальное состояние (--from)");
    if (range == options.m_Values.end())
        return UsageError(io, "transient", "не указаны моменты времени (--t ОТ:ДО:ШАГ)");
    std::size_t state = 0;
    if (!ParseState(from->second, state))
        return UsageError(io, "transient", "начальное состояние задается номером, а не " + from->second);
    const std::string& t = range->second;
    // With no first colon, colon2 takes npos as well, so one test of colon2 covers both missing
    // colons. For "0:10:0.5" the colons are at 1 and 4, and the pieces are "0", "10" and "0.5".
    const std::size_t colon1 = t.find(':'),
                      colon2 = colon1 == std::string::npos ? colon1 : t.find(':', colon1 + 1);
    double bounds[3];
    // The colon tests must come first: the || chain stops there, so substr is not called with
    // positions worked out from npos. A third colon is refused too.
    if (colon2 == std::string::npos || t.find(':', colon2 + 1) != std::string::npos ||
        !transient::ParseTypedNumber(t.substr(0, colon1), bounds[0]) ||
        !transient::ParseTypedNumber(t.substr(colon1 + 1, colon2 - colon1 - 1), bounds[1]) ||
        !transient::ParseTypedNumber(t.substr(colon2 + 1), bounds[2]))
        return UsageError(io, "transient", "моменты времени задаются как ОТ:ДО:ШАГ, а не " + t);
    std::vector<double> times;
    // The time points are made before the file is opened, so a bad range is reported without
    // loading the work.
    const transient::ETimesOutcome made = transient::MakeTimes(bounds[0], bounds[1], bounds[2], times);
    if (made != transient::ETimesOutcome::Made)
        return UsageError(io, "transient", Utf8(transient::texts::TimesText(made)));

    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    CProject& project = loaded.m_Project;
    const std::size_t n = project.GetModel().GetSize();
    // This check has to wait for the load, since the number of states is known from the model.
    // States count from 0, so a model of 4 states takes 0 to 3.
    if (state >= n)
        return UsageError(io, "transient",
                          Utf8(transient::texts::kStateOutOfRange) + ": " + from->second + " (состояния 0.." +
                              std::to_string(n - 1) + ")");
    transient::CGenerator q;
    if (!FormWorkChain(project, q, io))
        return kExitComputation;
    const transient::STransientResult result = transient::Transient(q, transient::StartIn(n, state), times);
    if (result.m_eOutcome != transient::ETransientOutcome::Solved) {
        io.m_Err << "quanvel-cli: " << Utf8(transient::texts::kCancelled) << '\n';
        return kExitComputation;
    }
    const std::vector<transient::SCharacteristicSeries> series =
        transient::CharacteristicsOverTime(project, result);
    // A failed characteristic does not stop the command: each failure is named on the error
    // stream, the output is still written in full, and the changed status is returned at the end.
    for (const transient::SCharacteristicSeries& c : series)
        if (!c.m_strFailure.empty()) {
            io.m_Err << "quanvel-cli: характеристика " << Utf8(c.m_strName)
                     << " не вычислена: " << c.m_strFailure << '\n';
            status = kExitComputation;
        }

    if (json) {
        CJsonWriter w(io.m_Out);
        w.BeginObject().Key("times").BeginArray();
        for (double time : times)
            w.Number(time);
        w.EndArray().Key("probabilities").BeginArray();
        // One inner array is written for each time point, in the order of "times", holding p0 to
        // p(n-1). Entry k here belongs to entry k there.
        for (std::size_t k = 0; k < times.size(); ++k) {
            w.BeginArray();
            for (std::size_t j = 0; j < n; ++j)
                w.Number(result.At(k, n)[j]);
            w.EndArray();
        }
        w.EndArray().Key("characteristics").BeginArray();
        for (const transient::SCharacteristicSeries& c : series) {
            w.BeginObject().Key("name").String(Utf8(c.m_strName)).Key("values").BeginArray();
            for (double v : c.m_Values)
                w.Number(v);
            w.EndArray().EndObject();
        }
        w.EndArray().EndObject();
        w.Finish();
        return status;
    }
    // CSV gets CRLF line ends and the shortest text of each number, for other programs to read;
    // the plain table gets spaces and 8 significant digits, for people.
    const char* separator = csv ? "," : " ";
    const char* end = csv ? "\r\n" : "\n";
    io.m_Out << 't';
    for (std::size_t j = 0; j < n; ++j)
        io.m_Out << separator << 'p' << j;
    for (const transient::SCharacteristicSeries& c : series)
        io.m_Out << separator << (csv ? CsvField(Utf8(c.m_strName)) : Utf8(c.m_strName));
    io.m_Out << end;
    for (std::size_t k = 0; k < times.size(); ++k) {
        io.m_Out << (csv ? ShortestText(times[k]) : SignificantText(times[k], 8));
        for (std::size_t j = 0; j < n; ++j)
            io.m_Out << separator
                     << (csv ? ShortestText(result.At(k, n)[j]) : SignificantText(result.At(k, n)[j], 8));
        // Each series is indexed by the same k as times, so it must hold a value for every time
        // point. A value that is not finite leaves an empty CSV field but a "-" in the plain
        // table, where an empty field would be lost among the spaces.
        for (const transient::SCharacteristicSeries& c : series)
            io.m_Out << separator
                     << (csv                            ? CsvNumber(c.m_Values[k])
                         : std::isfinite(c.m_Values[k]) ? SignificantText(c.m_Values[k], 8)
                                                        : std::string("-"));
        io.m_Out << end;
    }
    return status;
}

} // namespace cli
