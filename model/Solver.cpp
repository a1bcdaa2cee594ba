#include "Model.h"

#include "MessageSink.h"
#include "SolverKernel.h"

#include <cmath>
#include <new>

std::uint8_t CModel::Solve() {
    if (!UpdateMatrix())
        return SOLVE_UPDATE_FAILED;

    const std::size_t n = m_nSize;
    try {
        m_pProbabilities.assign(n, 0.0f);
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
    // A state without outgoing transitions has a zero diagonal; the lowest such state is reported.
    for (std::size_t i = 0; i < n; ++i) {
        if (m_pRates[i * n + i] == 0.0f) {
            m_bMatrixEntered = false;
            return SOLVE_ZERO_DIAGONAL;
        }
    }
    try {
        solver::SolveGenerator(m_pRates.data(), m_pCoefficients.data(), m_nSize, m_pProbabilities.data());
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }

    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        if (!(m_pProbabilities[j] >= 0.0f))
            return SOLVE_NEGATIVE;
        sum += m_pProbabilities[j];
    }
    if (std::fabs(sum - 1.0) > 0.002)
        return SOLVE_SUM_NOT_ONE;
    m_bSolved = true;
    return SOLVE_OK;
}
