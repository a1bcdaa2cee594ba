// quanvel-cli compare: students' works checked against a reference work.
#include "Cli.h"
#include "CliLoad.h"

#include "Cp1251.h"
#include "JsonWriter.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "Texts.h"
#include "WorkCompare.h"

#include <memory>

namespace cli {

using namespace compare;

namespace {

// Used when --tol is absent.
constexpr double kDefaultTolerance = 1e-4;

// One student's file and what became of it.
struct CCheckedWork {
    std::string m_strFile;
    // Stays false until the file has loaded. An unread work has an empty difference list just like
    // one that agrees, so this flag must be tested before the list is.
    bool m_bRead = false;
    std::vector<CWorkDifference> m_Differences;

    // CompareVerdict's text is in cp1251 and needs converting; the literal is UTF-8 already.
    std::string Verdict() const { return m_bRead ? Utf8(CompareVerdict(m_Differences)) : "не прочитан"; }
};

// These words are values in the JSON output, so changing one changes what scripts receive. Without
// a default case, compilers that check enum switches can point out a new kind that has no name
// here.
const char* KindName(EDifference kind) {
    switch (kind) {
    case EDifference::Size:
        return "size";
    case EDifference::Element:
        return "element";
    case EDifference::Cell:
        return "cell";
    case EDifference::Coefficient:
        return "coefficient";
    case EDifference::Solve:
        return "solve";
    case EDifference::Probability:
        return "probability";
    case EDifference::Characteristic:
        return "characteristic";
    }
    return "";
}

// A side of a difference: its number, else its text, else null.
void Side(CJsonWriter& json, const char* key, const std::optional<double>& value, const std::string& text) {
    // The number wins when both a number and a text are present.
    json.Key(key);
    if (value)
        json.Number(*value);
    else if (!text.empty())
        json.String(Utf8(text));
    else
        json.Null();
}

// File names go out as they were typed on the command line, while the texts of the differences are
// converted from cp1251. An unreadable work still gets its entry, with a count of 0 and an empty
// list, so only its verdict tells it from one that agrees.
void WriteJson(const std::string& reference, double tolerance, const std::vector<CCheckedWork>& works,
               std::ostream& out) {
    CJsonWriter json(out);
    json.BeginObject().Key("reference").String(reference).Key("tolerance").Number(tolerance);
    json.Key("works").BeginArray();
    for (const CCheckedWork& work : works) {
        json.BeginObject().Key("file").String(work.m_strFile);
        json.Key("verdict").String(!work.m_bRead                ? "unreadable"
                                   : work.m_Differences.empty() ? "agree"
                                                                : "differ");
        json.Key("text").String(work.Verdict());
        json.Key("differenceCount").Integer(static_cast<long long>(work.m_Differences.size()));
        json.Key("differences").BeginArray();
        for (const CWorkDifference& d : work.m_Differences) {
            json.BeginObject()
                .Key("kind")
                .String(KindName(d.m_eKind))
                .Key("where")
                .String(Utf8(d.m_strWhere));
            Side(json, "student", d.m_dStudent, d.m_strStudent);
            Side(json, "reference", d.m_dReference, d.m_strReference);
            json.Key("text").String(Utf8(d.Text()));
            json.EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    json.Finish();
}

// The count column gives the full number of differences, but only the first ten are spelled out: a
// work with 12 shows 12 and ten texts joined by "; ".
void WriteCsv(const std::vector<CCheckedWork>& works, std::ostream& out) {
    out << "Файл,Итог,Различий,Первые различия\r\n";
    for (const CCheckedWork& work : works) {
        std::string first;
        for (std::size_t k = 0; k < work.m_Differences.size() && k < 10; ++k)
            first += (k ? "; " : "") + Utf8(work.m_Differences[k].Text());
        // The file name and the joined texts can hold commas or quotes and so go through CsvField;
        // the fixed verdict words and the count need no quoting.
        out << CsvField(work.m_strFile) << ','
            << (!work.m_bRead                ? "не прочитан"
                : work.m_Differences.empty() ? "совпадает"
                                             : "различается")
            << ',' << work.m_Differences.size() << ',' << CsvField(first) << "\r\n";
    }
}

} // namespace

int CliCompare(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    std::string error;
    if (!ParseOptions(args, {"--csv", "--json"}, {"--tol"}, options, error))
        return UsageError(io, "compare", error);
    if (options.m_Positional.size() < 2)
        return UsageError(io, "compare", "нужны работа студента и эталон");
    if (options.Has("--csv") && options.Has("--json"))
        return UsageError(io, "compare", "--csv и --json вместе не используются");
    double tolerance = kDefaultTolerance;
    if (const auto tol = options.m_Values.find("--tol"); tol != options.m_Values.end()) {
        const std::string typed = WithDecimalPoint(tol->second);
        tolerance = DecimalToDouble(typed);
        // The number must fill the whole argument, so "0.1x" is refused. Empty text needs its own
        // test, because a prefix length of 0 would equal its size. The range is written as a
        // negated condition so that a NaN, which fails every comparison, is refused too.
        if (typed.empty() || DecimalPrefixLength(typed) != typed.size() ||
            !(tolerance >= 0.0 && tolerance <= 1.0))
            return UsageError(io, "compare",
                              "допуск --tol должен быть числом от 0 до 1, а не " + tol->second);
    }

    const std::string& referenceFile = options.m_Positional.back();
    // Each work is loaded as if alone, so that the names a refused element name falls back to are the
    // same in a work and its copy.
    auto loadAlone = [](const std::string& file, std::unique_ptr<CLoaded>& loaded) {
        // The guard must stay a named local: it then covers both the construction of the CLoaded
        // and the whole of Load, and ends when the lambda returns.
        const CElement::CNumberingAlone alone;
        loaded = std::make_unique<CLoaded>();
        return Load(file, *loaded);
    };
    std::unique_ptr<CLoaded> reference;
    // Without a reference there is nothing to compare with, so the command ends before any
    // student's file is opened.
    if (!loadAlone(referenceFile, reference))
        return kExitFile;
    // Computed once and reused for every work.
    const CWorkResults referenceResults = ComputeWorkResults(reference->m_Project);
    // The sink gets the solver's reason, and the line on the error stream adds which file it
    // concerns.
    if (referenceResults.m_nSolveCode != SOLVE_OK) {
        MessageSink().Error(
            SolveFailureMessage(referenceResults.m_nSolveCode, reference->m_Project.GetModel().m_SolveNote));
        io.m_Err << "quanvel-cli: эталон " << referenceFile << " не рассчитывается\n";
        return kExitComputation;
    }

    std::vector<CCheckedWork> works;
    // The bound k + 1 leaves out the last argument, the reference.
    for (std::size_t k = 0; k + 1 < options.m_Positional.size(); ++k) {
        // The entry is added before loading, so an unreadable file still appears in the output and
        // the remaining works are still checked. The reference to it is good only until the next
        // emplace_back, which may move the elements.
        CCheckedWork& work = works.emplace_back();
        work.m_strFile = options.m_Positional[k];
        std::unique_ptr<CLoaded> student;
        if (!loadAlone(work.m_strFile, student))
            continue;
        work.m_bRead = true;
        // A student's failed solve does not stop the command as the reference's does; the results
        // go to CompareWorks as they are.
        const CWorkResults results = ComputeWorkResults(student->m_Project);
        work.m_Differences =
            CompareWorks(student->m_Project, results, reference->m_Project, referenceResults, tolerance);
    }

    if (options.Has("--json"))
        WriteJson(referenceFile, tolerance, works, io.m_Out);
    else if (options.Has("--csv"))
        WriteCsv(works, io.m_Out);
    else
        for (const CCheckedWork& work : works)
            io.m_Out << work.m_strFile << ": " << work.Verdict() << '\n';

    bool unreadable = false, differ = false;
    for (const CCheckedWork& work : works) {
        unreadable = unreadable || !work.m_bRead;
        differ = differ || !work.m_Differences.empty();
    }
    // An unreadable file outranks a difference: with one of each the status is kExitFile (1), not
    // kExitDiffer (4). Scripts that need the verdict of each work must read the output.
    return unreadable ? kExitFile : differ ? kExitDiffer : kExitOk;
}

} // namespace cli
