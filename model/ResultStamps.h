#pragma once

#include <cstdint>

class CModel;
class CProject;

// Which results of a work still belong to its inputs. Every result (the probabilities, the
// characteristics at the point, the sweep table) is stamped with a fingerprint of the inputs it was
// computed from; once the inputs held differ from those, the result is stale and every place that
// shows it says so. Only the inputs are fingerprinted, never the results, so a change that is undone
// (an element set back, a sweep's restore) leaves the result current.
namespace stale {

// The fingerprint of a result's inputs at the time it was made. Unknown (never stamped: a work put
// together by hand) counts as current.
struct CStamp {
    bool m_bKnown = false;
    std::uint64_t m_nInputs = 0;

    bool Matches(std::uint64_t inputs) const { return !m_bKnown || m_nInputs == inputs; }
};

inline CStamp Stamp(std::uint64_t inputs) {
    return {true, inputs};
}

// What a solve reads: N and, for every off-diagonal cell, its coefficient and the rate it takes (the
// tied element's value, or the typed number); a tie past the end of the element list counts as such.
std::uint64_t SolveInputs(const CModel& model);
// The same, quicker, right after the matrix was formed (UpdateMatrix): every tied cell then holds its
// element's value already. The solve stamps its result with this.
std::uint64_t FormedSolveInputs(const CModel& model);
// What the characteristics read: the probabilities held (and whether there are any), the elements'
// names and values, and the characteristics' names and formulas in list order.
std::uint64_t CharacteristicInputs(const CProject& project);
// What a sweep reads: the solve's inputs, the elements, the formulas (when the characteristics take
// part), the sweep settings and the number of steps.
std::uint64_t SweepInputs(const CProject& project);

// Which results held are stale; only results the work holds (solved, computed, an accepted sweep) can be.
struct CStaleResults {
    bool m_bProbabilities = false;
    bool m_bCharacteristics = false;
    bool m_bSweep = false;

    bool Any() const { return m_bProbabilities || m_bCharacteristics || m_bSweep; }
    bool operator==(const CStaleResults&) const = default;
};

// The probabilities held, when solved, came from other inputs than the model holds now.
bool ProbabilitiesStale(const CModel& model);
// The characteristics' values, when computed, came from other inputs, or from stale probabilities.
bool CharacteristicsStale(const CProject& project);
// The accepted sweep table came from other inputs.
bool SweepStale(const CProject& project);
// All three, from the stamps.
CStaleResults FindStale(const CProject& project);

// Stamps the characteristics' values as computed from the inputs held now.
void StampCharacteristics(CProject& project);
// Stamps every result held as made from the inputs held now (a work just read from a file).
void StampAll(CProject& project);
// Stamps the results `found` names as made from other inputs and the rest as current.
void StampAs(CProject& project, const CStaleResults& found);

// Finds the stale results of a work of unknown history (a file saved by any version) by computing them
// afresh on a copy: a fresh solve, an evaluation of the characteristics and a fresh sweep, each compared
// with what the work holds (relative 1e-4, values within 1e-7 of each other or both below 1e-30
// agree). The work itself is not changed. A sweep table is judged by its values alone: a change of an
// element's own value, which no step reads, leaves it standing here. Without `withSweep` the sweep
// table is left alone (taken as current): one solve instead of a whole sweep.
CStaleResults Recheck(const CProject& project, bool withSweep = true);

} // namespace stale
