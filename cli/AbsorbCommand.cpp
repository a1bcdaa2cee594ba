// quanvel-cli absorb: the mean time to absorption and the absorption probabilities of a chain with
// absorbing states.
#include "Cli.h"
#include "CliLoad.h"

#include "Absorption.h"
#include "JsonWriter.h"
#include "NumberText.h"
#include "TransientTexts.h"
#include "WorkChain.h"

#include <string>
#include <vector>

namespace cli {

// Each stage that can fail returns before the first write to m_Out, so a failed run leaves
// standard output empty. The exit code tells which stage it was: kExitFile for the load,
// kExitComputation for forming the generator or for an outcome other than Solved.
int CliAbsorb(const std::vector<std::string>& args, CCliIo& io) {
    COptions options;
    int status = kExitOk;
    if (!ParseFileCommand(args, "absorb", {"--json"}, {}, options, io, status))
        return status;
    CLoaded loaded;
    if (!Load(options.m_Positional[0], loaded))
        return kExitFile;
    transient::CGenerator q;
    if (!FormWorkChain(loaded.m_Project, q, io))
        return kExitComputation;
    const transient::SAbsorption result = transient::Absorb(q);
    if (result.m_eOutcome != transient::EAbsorptionOutcome::Solved) {
        io.m_Err << "quanvel-cli: " << Utf8(transient::texts::AbsorptionText(result)) << '\n';
        return kExitComputation;
    }
    const std::size_t absorbing = result.m_Absorbing.size();
    if (options.Has("--json")) {
        CJsonWriter w(io.m_Out);
        // The arrays are parallel: row r of "probabilities" and entry r of "mean_time" belong to
        // entry r of "transient", and column a belongs to entry a of "absorbing". With absorbing
        // [2] and transient [0, 1] there are two rows of one number each.
        w.BeginObject().Key("absorbing").BeginArray();
        for (std::size_t a : result.m_Absorbing)
            w.Integer(static_cast<long long>(a));
        w.EndArray().Key("transient").BeginArray();
        for (std::size_t s : result.m_Transient)
            w.Integer(static_cast<long long>(s));
        w.EndArray().Key("mean_time").BeginArray();
        for (double m : result.m_MeanTime)
            w.Number(m);
        w.EndArray().Key("probabilities").BeginArray();
        // Here r and a are positions in the two lists, not state numbers; Probability takes them
        // in that form.
        for (std::size_t r = 0; r < result.m_Transient.size(); ++r) {
            w.BeginArray();
            for (std::size_t a = 0; a < absorbing; ++a)
                w.Number(result.Probability(r, a));
            w.EndArray();
        }
        w.EndArray().EndObject();
        w.Finish();
        return kExitOk;
    }
    io.m_Out << "Поглощающие состояния:";
    for (std::size_t a : result.m_Absorbing)
        io.m_Out << ' ' << a;
    io.m_Out << "\nСостояние Среднее_время";
    for (std::size_t a : result.m_Absorbing)
        io.m_Out << " P(" << a << ')';
    io.m_Out << '\n';
    // The columns must follow the header just written: state, mean time, then one probability for
    // each absorbing state in the same order.
    for (std::size_t r = 0; r < result.m_Transient.size(); ++r) {
        io.m_Out << result.m_Transient[r] << ' ' << SignificantText(result.m_MeanTime[r], 10);
        for (std::size_t a = 0; a < absorbing; ++a)
            io.m_Out << ' ' << SignificantText(result.Probability(r, a), 10);
        io.m_Out << '\n';
    }
    return kExitOk;
}

} // namespace cli
