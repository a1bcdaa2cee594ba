// quanvel-cli equations: the Kolmogorov balance equations of the stationary regime.
#include "Cli.h"
#include "CliLoad.h"
#include "JsonWriter.h"

#include "BalanceEquations.h"

namespace cli {

namespace {

// Writes one side of an equation as an array of objects. `other` is the key for the state at the
// far end of the transition, "to" for the outflow and "from" for the inflow, which lets both sides
// share this code. A side without terms becomes an empty array.
void WriteTerms(CJsonWriter& json, const char* other, const std::vector<balance::CTerm>& terms) {
    json.BeginArray();
    for (const balance::CTerm& term : terms) {
        json.BeginObject();
        json.Key(other).Integer(term.m_nState);
        json.Key("cell").String(term.m_Text.Utf8());
        json.Key("value").Number(term.m_dRate);
        json.EndObject();
    }
    json.EndArray();
}

} // namespace

int CliEquations(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "equations", {"--tex", "--json"}, {}, options, io, status))
        return status;
    // Each option selects a whole output format, so the pair is refused before the work is read.
    if (options.Has("--tex") && options.Has("--json"))
        return UsageError(io, "equations", "--tex и --json вместе не задаются");
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    const CModel& model = loaded.m_Project.GetModel();
    if (!model.m_bMatrixEntered) {
        io.m_Err << "quanvel-cli: в работе не введена матрица интенсивностей переходов: уравнений нет\n";
        return kExitComputation;
    }
    const std::vector<balance::CEquation> equations = balance::BalanceEquations(model);
    if (options.Has("--json")) {
        CJsonWriter json(io.m_Out);
        // The document has the shape {"equations": [{"state": 0, "out": [{"to": 1, "cell": ...,
        // "value": ...}], "in": [...]}]}, with one object per equation in the order
        // BalanceEquations returned them.
        json.BeginObject().Key("equations").BeginArray();
        for (const balance::CEquation& equation : equations) {
            json.BeginObject();
            json.Key("state").Integer(equation.m_nState);
            // The key is left waiting for its value, which is the array WriteTerms opens; nothing
            // may be written between the two calls.
            json.Key("out");
            WriteTerms(json, "to", equation.m_Out);
            json.Key("in");
            WriteTerms(json, "from", equation.m_In);
            json.EndObject();
        }
        json.EndArray().EndObject().Finish();
        return kExitOk;
    }
    // LaTeX and plain text are both built as a whole string and converted to UTF-8 once, on the
    // way out.
    io.m_Out << Utf8(options.Has("--tex") ? balance::EquationsLatex(equations)
                                          : balance::EquationsText(equations));
    return kExitOk;
}

} // namespace cli
