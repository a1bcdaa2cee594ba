/*
 * Tells whether stored results still belong to the present inputs. The inputs of the solve, of the
 * characteristics and of the sweep are each reduced to a 64-bit fingerprint; stamping stores it
 * with the result, and a result whose stamp no longer matches is stale. Stale probabilities make
 * the characteristics stale too, while the sweep is judged by its own inputs. Recheck goes the
 * slower way: it computes the results again on copies of the project and compares values within a
 * tolerance, and its findings have the form StampAs takes.
 */
#include "ResultStamps.h"

#include "Project.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string_view>

namespace stale {

namespace {

// A 64-bit running fingerprint: each word is folded in and stirred (the finaliser of MurmurHash3), so
// that a change anywhere, and an exchange of two values, changes the result.
class CFingerprint {
public:
    // The shifted copies of the running value make each step depend on what came before, which is
    // why callers must add their words in a fixed order.
    void Add(std::uint64_t word) {
        m_nValue ^= word + 0x9e3779b97f4a7c15ull + (m_nValue << 6) + (m_nValue >> 2);
        m_nValue ^= m_nValue >> 33;
        m_nValue *= 0xff51afd7ed558ccdull;
        m_nValue ^= m_nValue >> 33;
    }
    // Works on the bit pattern, so even the smallest change of a value counts, and 0.0 and -0.0
    // are different inputs.
    void Add(float value) { Add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
    // The length goes in first to mark where a text ends: "ab" then "c" is folded as 2, a, b, 1,
    // c, but "a" then "bc" as 1, a, 2, b, c.
    void Add(std::string_view text) {
        Add(std::uint64_t{text.size()});
        for (const char c : text)
            Add(std::uint64_t{static_cast<unsigned char>(c)});
    }
    std::uint64_t Value() const { return m_nValue; }

private:
    std::uint64_t m_nValue = 0x51ed270b27a5c3f1ull;
};

// A tie past the end of the element list: the solve fails there whatever the value.
constexpr std::uint64_t kMissingElement = 0xdead00000000ull;

// The cells are folded in independently of one another (each mixed with its position, then summed),
// which keeps a pass over N x N cells about as fast as reading them, and lets a cell's part be taken
// out again (the diagonal, which is formed from the rest).
inline std::uint64_t CellPrint(std::uint64_t cell, float rate, float coefficient) {
    // The rate takes the upper 32 bits and the coefficient the lower, then the position is mixed
    // in. The steps can all be undone, so two different pairs in the same cell never share a
    // print, and a change in one off-diagonal cell alone is sure to change the sum.
    std::uint64_t x = (std::uint64_t{std::bit_cast<std::uint32_t>(rate)} << 32 |
                       std::bit_cast<std::uint32_t>(coefficient)) ^
                      (cell * 0x9e3779b97f4a7c15ull);
    x ^= x >> 31;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 29;
    return x;
}

// The sum wraps modulo 2^64, so subtracting a cell's print takes out exactly what was added. For n
// = 3 the cells 0, 4 and 8 are taken out again, which keeps the main loop free of a branch.
// Recomputing the diagonal therefore leaves the print unchanged.
std::uint64_t OffDiagonalPrint(const float* rates, const float* coefficients, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t cell = 0; cell < n * n; ++cell)
        sum += CellPrint(cell, rates[cell], coefficients[cell]);
    for (std::size_t i = 0; i < n; ++i)
        sum -= CellPrint(i * n + i, rates[i * n + i], coefficients[i * n + i]);
    return sum;
}

std::uint64_t Finish(std::uint16_t n, std::uint64_t cells) {
    CFingerprint print;
    print.Add(std::uint64_t{n});
    print.Add(cells);
    return print.Value();
}

// Must hold before the matrices are read: the loops run over N x N cells and would pass the end of
// a shorter vector.
bool HoldsMatrices(const CModel& model) {
    const std::size_t cells = std::size_t(model.GetSize()) * model.GetSize();
    return model.m_pRates.size() >= cells && model.m_pCellElement.size() >= cells &&
           model.m_pCoefficients.size() >= cells;
}

void AddSolveInputs(CFingerprint& print, const CModel& model) {
    print.Add(SolveInputs(model));
}

// Names count as well as values, so renaming an element makes the results that fold in the
// elements stale.
void AddElements(CFingerprint& print, const CModel& model) {
    print.Add(std::uint64_t{model.m_Elements.size()});
    for (const auto& element : model.m_Elements) {
        print.Add(std::string_view(element->GetName()));
        print.Add(element->GetValue());
    }
}

// The values of the characteristics are left out because they are results; computing them must not
// change the fingerprint of their inputs.
void AddFormulas(CFingerprint& print, const CProject& project) {
    print.Add(std::uint64_t{project.m_nCharCount});
    for (const auto& characteristic : project.m_Characteristics) {
        print.Add(std::string_view(characteristic->GetName()));
        print.Add(std::string_view(characteristic->GetStoredFormula()));
    }
}

// Whether a value computed afresh tells another story than the one held.
bool Differs(float held, float fresh) {
    // Equal bits settle the cases that arithmetic cannot: the gap between two equal infinities is
    // NaN, and NaN never compares equal to itself.
    if (std::bit_cast<std::uint32_t>(held) == std::bit_cast<std::uint32_t>(fresh))
        return false;
    if (!std::isfinite(held) || !std::isfinite(fresh))
        return true;
    const double a = held, b = fresh, gap = std::fabs(a - b);
    if (std::fabs(a) < 1e-30 && std::fabs(b) < 1e-30)
        return false;
    // Both limits must be passed. 0.5 against 0.50004 is the same, as the gap of 0.00004 is under
    // 0.00005; 0.5 against 0.5001 differs. 1e-9 against 5e-9 is the same because the gap stays
    // under 1e-7.
    return gap > 1e-7 && gap > 1e-4 * std::max(std::fabs(a), std::fabs(b));
}

// Solves `fresh` in place, so it must be a copy of the held model. When the present inputs cannot
// be solved, the probabilities held cannot have come from them, and the answer is true.
bool ProbabilitiesDiffer(const CModel& held, CModel& fresh) {
    if (fresh.Solve() != SOLVE_OK || held.m_pProbabilities.size() < held.GetSize())
        return true;
    for (std::size_t k = 0; k < held.GetSize(); ++k)
        if (Differs(held.m_pProbabilities[k], fresh.m_pProbabilities[k]))
            return true;
    return false;
}

// Evaluates the copy's characteristics on the probabilities held, in list order, up to the first that
// cannot be evaluated (its value and the later ones cannot be checked).
bool CharacteristicsDiffer(const CProject& project, CProject& copy) {
    // Evaluation runs on the probabilities held, not on newly solved ones, so a difference found
    // here comes from the formulas or elements.
    copy.GetModel().m_pProbabilities = project.GetModel().m_pProbabilities;
    for (std::size_t q = 0; q < copy.m_Characteristics.size(); ++q) {
        CCharacteristic& characteristic = *copy.m_Characteristics[q];
        try {
            if (!characteristic.Evaluate())
                return false;
        } catch (const CEvalError&) {
            return false;
        }
        // Index q means the same characteristic in both lists because CopyForComputing appends in
        // list order.
        if (Differs(project.m_Characteristics[q]->GetValue(), characteristic.GetValue()))
            return true;
    }
    return false;
}

// The caller makes sure the held table exists. Without one setting per element the sweep cannot be
// repeated, and the held table counts as different.
bool SweepDiffers(const CProject& project, CProject& copy) {
    const CVarResults& held = *project.m_pVarResults;
    if (!copy.m_pVarSettings || copy.m_pVarSettings->size() != copy.GetModel().m_Elements.size())
        return true;
    try {
        // The return value is not needed: a sweep that stops part-way, by exception or not, is
        // judged by the table it leaves in the copy.
        copy.RunSweep();
    } catch (const CEvalError&) {
    }
    const CVarResults* fresh = copy.m_pVarResults.get();
    // The number of computed steps must agree too. A held table that stopped after 6 steps is
    // confirmed only by a run that also stops after 6, and the loops below then compare just those
    // steps.
    if (!fresh || fresh->m_nRows != held.m_nRows || fresh->m_nSteps != held.m_nSteps ||
        fresh->m_nComputedSteps != held.m_nComputedSteps)
        return true;
    for (unsigned row = 0; row < held.m_nRows; ++row)
        for (unsigned step = 0; step < held.m_nComputedSteps; ++step)
            if (Differs(held.At(row, step), fresh->At(row, step)))
                return true;
    return false;
}

} // namespace

// Starts from the stored rates, then exchanges the part of each tied off-diagonal cell for one
// made with its element's present value. An edited element therefore shows before UpdateMatrix has
// run, and copying the values into the matrix afterwards does not change the print.
std::uint64_t SolveInputs(const CModel& model) {
    const std::size_t n = model.GetSize();
    if (!HoldsMatrices(model))
        return Finish(model.GetSize(), 0);
    // The rates as the solve forms them: a tied cell takes its element's value.
    std::uint64_t sum = OffDiagonalPrint(model.m_pRates.data(), model.m_pCoefficients.data(), n);
    for (std::size_t cell = 0; cell < n * n; ++cell) {
        const std::int32_t tie = model.m_pCellElement[cell];
        // A cell number divisible by n + 1 lies on the diagonal, whose part was never in the sum:
        // for n = 3 these are 0, 4 and 8.
        if (tie == -1 || cell % (n + 1) == 0)
            continue;
        const float coefficient = model.m_pCoefficients[cell];
        sum -= CellPrint(cell, model.m_pRates[cell], coefficient);
        const CElement* element = model.GetElement(tie);
        // The low 32 bits of the constant are zero, so the cell number fills them and each such
        // cell adds a term of its own.
        sum += element ? CellPrint(cell, element->GetValue(), coefficient) : kMissingElement ^ cell;
    }
    return Finish(model.GetSize(), sum);
}

// Ignores the ties and takes the rates as stored. It agrees with SolveInputs only once the tied
// values have been copied into their cells, and then saves the second pass.
std::uint64_t FormedSolveInputs(const CModel& model) {
    if (!HoldsMatrices(model))
        return Finish(model.GetSize(), 0);
    return Finish(model.GetSize(), OffDiagonalPrint(model.m_pRates.data(), model.m_pCoefficients.data(),
                                                    model.GetSize()));
}

// Covers the probabilities held but not the rates; a changed matrix reaches the characteristics
// through ProbabilitiesStale.
std::uint64_t CharacteristicInputs(const CProject& project) {
    CFingerprint print;
    const CModel& model = project.GetModel();
    print.Add(std::uint64_t{model.m_bSolved});
    // The smaller of the two lengths keeps the loop inside a probability vector that is shorter
    // than N.
    const std::size_t n = std::min<std::size_t>(model.GetSize(), model.m_pProbabilities.size());
    print.Add(std::uint64_t{n});
    for (std::size_t k = 0; k < n; ++k)
        print.Add(model.m_pProbabilities[k]);
    AddElements(print, model);
    AddFormulas(print, project);
    return print.Value();
}

std::uint64_t SweepInputs(const CProject& project) {
    CFingerprint print;
    AddSolveInputs(print, project.GetModel());
    AddElements(print, project.GetModel());
    print.Add(std::uint64_t{project.m_bCharsComputed});
    // Until the characteristics are computed they add no rows to the table, so editing a formula
    // leaves the sweep's print alone.
    if (project.m_bCharsComputed)
        AddFormulas(print, project);
    print.Add(std::uint64_t{project.m_nSteps});
    // Tells settings that are absent from a list that is present but empty.
    print.Add(std::uint64_t{project.m_pVarSettings.has_value()});
    if (project.m_pVarSettings) {
        print.Add(std::uint64_t{project.m_pVarSettings->size()});
        for (const CVarSetting& setting : *project.m_pVarSettings) {
            print.Add(setting.m_fInitial);
            print.Add(setting.m_fStep);
        }
    }
    return print.Value();
}

// Without a solved result there is nothing to be stale, so the answer is false whatever the stamp
// holds.
bool ProbabilitiesStale(const CModel& model) {
    return model.m_bSolved && !model.m_SolvedInputs.Matches(SolveInputs(model));
}

bool CharacteristicsStale(const CProject& project) {
    return project.m_bCharsComputed && (ProbabilitiesStale(project.GetModel()) ||
                                        !project.m_CharInputs.Matches(CharacteristicInputs(project)));
}

bool SweepStale(const CProject& project) {
    return project.m_bVarDone && project.m_pVarResults && !project.m_SweepInputs.Matches(SweepInputs(project));
}

CStaleResults FindStale(const CProject& project) {
    // The values are matched by position, so their order must follow the fields of CStaleResults.
    return {ProbabilitiesStale(project.GetModel()), CharacteristicsStale(project), SweepStale(project)};
}

// Takes the inputs as they stand at the call. An edit made between evaluating and stamping would
// pass for the input that was used.
void StampCharacteristics(CProject& project) {
    project.m_CharInputs = Stamp(CharacteristicInputs(project));
}

void StampAll(CProject& project) {
    StampAs(project, {});
}

// Stamps are set for results that do not exist as well; the stale checks test the result's flag
// first, so these have no effect.
void StampAs(CProject& project, const CStaleResults& found) {
    // A result made from other inputs gets a fingerprint that differs from the present inputs' one.
    const auto stamp = [](std::uint64_t inputs, bool stale) { return Stamp(stale ? ~inputs : inputs); };
    project.GetModel().m_SolvedInputs = stamp(SolveInputs(project.GetModel()), found.m_bProbabilities);
    project.m_CharInputs = stamp(CharacteristicInputs(project), found.m_bCharacteristics);
    project.m_SweepInputs = stamp(SweepInputs(project), found.m_bSweep);
}

// The project is only read. Each check gets a copy of its own because solving, evaluating and
// sweeping change the project they work on.
CStaleResults Recheck(const CProject& project, bool withSweep) {
    CStaleResults found;
    const CModel& model = project.GetModel();
    if (model.m_bSolved)
        found.m_bProbabilities = ProbabilitiesDiffer(model, CopyForComputing(project)->GetModel());
    if (project.m_bCharsComputed) {
        const auto copy = CopyForComputing(project);
        // Probabilities that differ settle the matter without an evaluation, since the
        // characteristics were computed from them.
        found.m_bCharacteristics = found.m_bProbabilities || CharacteristicsDiffer(project, *copy);
    }
    // Repeating the sweep is optional. When it is left out, m_bSweep stays false, which then means
    // unchecked rather than up to date.
    if (withSweep && project.m_bVarDone && project.m_pVarResults) {
        const auto copy = CopyForComputing(project);
        found.m_bSweep = SweepDiffers(project, *copy);
    }
    return found;
}

} // namespace stale
