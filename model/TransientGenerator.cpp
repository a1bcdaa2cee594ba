/*
 * Turns the model's dense rate and coefficient matrices into a sparse generator stored by rows,
 * and regroups such a generator by target state. The model overload refreshes the matrices and
 * passes them to the array overload, which scans them before it forms any row. Diagonal cells are
 * skipped, and each row's total goes to the outflows instead.
 */
#include "TransientGenerator.h"

#include "Model.h"
#include "SolverAccurateDetail.h"
#include "ThreadPool.h"

#include <algorithm>

namespace transient {

SIncoming Incoming(const CGenerator& q) {
    const std::size_t n = q.Size();
    SIncoming in;
    in.m_Start.assign(n + 1, 0);
    // Counting one slot ahead lets the running sum below turn counts into starts: targets 1, 1, 2
    // among 3 states give 0, 0, 2, 1 and then 0, 0, 2, 3.
    for (std::uint32_t to : q.m_To)
        ++in.m_Start[to + 1];
    for (std::size_t j = 0; j < n; ++j)
        in.m_Start[j + 1] += in.m_Start[j];
    in.m_From.resize(q.NonZeros());
    in.m_Rate.resize(q.NonZeros());
    // A write position per column, kept apart so that the starts survive the filling. Rows are
    // walked in ascending order, so each column's sources ascend too.
    std::vector<std::size_t> fill(in.m_Start.begin(), in.m_Start.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t e = q.m_RowStart[i]; e < q.m_RowStart[i + 1]; ++e) {
            const std::size_t at = fill[q.m_To[e]]++;
            in.m_From[at] = static_cast<std::uint32_t>(i);
            in.m_Rate[at] = q.m_Rate[e];
        }
    return in;
}

EFormOutcome FormGenerator(const float* rates, const float* coefficients, std::uint16_t n, CGenerator& q) {
    // Cleared up front, so a failed scan leaves an empty generator, not the caller's earlier one.
    q = CGenerator{};
    const std::size_t size = n;
    // The accurate solver's scan tells a negative or undefined product, and each row's extent.
    CThreadPool& pool = SharedThreadPool();
    solver::detail::SAccurateScan scan;
    const unsigned threads = size >= 512 ? pool.Size() : 1;
    solver::detail::ScanAccurateInput(pool, threads, rates, coefficients, size, scan);
    if (scan.m_eOutcome == solver::EAccurateOutcome::NegativeRate)
        return EFormOutcome::NegativeRate;
    if (scan.m_eOutcome != solver::EAccurateOutcome::Solved)
        return EFormOutcome::NonFinite;

    CGenerator formed;
    formed.m_nStates = size;
    formed.m_RowStart.assign(size + 1, 0);
    formed.m_Outflow.assign(size, 0.0);
    for (std::size_t i = 0; i < size; ++i) {
        double outflow = 0.0;
        for (std::size_t j = scan.m_Begin[i]; j < scan.m_End[i]; ++j) {
            if (j == i)
                continue;
            const std::size_t cell = i * size + j;
            // As in the scan: a zero rate moves nothing, whatever its coefficient.
            if (rates[cell] == 0.0f)
                continue;
            // Widened before multiplying: the product of two finite floats can neither overflow
            // nor vanish in double.
            const double rate = static_cast<double>(coefficients[cell]) * static_cast<double>(rates[cell]);
            if (rate == 0.0)
                continue;
            formed.m_To.push_back(static_cast<std::uint32_t>(j));
            formed.m_Rate.push_back(rate);
            outflow += rate;
        }
        formed.m_Outflow[i] = outflow;
        formed.m_RowStart[i + 1] = formed.m_To.size();
    }
    q = std::move(formed);
    return EFormOutcome::Formed;
}

EFormOutcome FormGenerator(CModel& model, CGenerator& q) {
    if (!model.UpdateMatrix()) {
        q = CGenerator{};
        return EFormOutcome::UpdateFailed;
    }
    return FormGenerator(model.m_pRates.data(), model.m_pCoefficients.data(), model.GetSize(), q);
}

} // namespace transient
