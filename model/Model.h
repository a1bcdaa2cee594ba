#pragma once

#include "Element.h"
#include "Limits.h"
#include "Solver.h"
#include "ResultStamps.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Result codes of CModel::Solve; exactly one per call.
inline constexpr std::uint8_t SOLVE_OK = 0;
inline constexpr std::uint8_t SOLVE_ZERO_DIAGONAL = 1;
inline constexpr std::uint8_t SOLVE_NEGATIVE = 2;
inline constexpr std::uint8_t SOLVE_SUM_NOT_ONE = 4;
inline constexpr std::uint8_t SOLVE_UPDATE_FAILED = 8;

// Sets every diagonal cell of the n x n row-major `rates` to minus the coefficient-weighted sum of its
// row's other cells; each product is exact in double and only the running sum is rounded to float.
void FormDiagonal(float* rates, const float* coefficients, std::uint16_t n);

// The message text of a solve code (cp1251); empty for SOLVE_OK and unknown codes.
std::string_view SolveCodeText(std::uint8_t code);
// The message of a failed solve: "Ошибка при расчете вероятностей:\n" and the code's text (cp1251).
std::string SolveFailureMessage(std::uint8_t code);
// The same, and under it the line that says why where the solve found one (see solver::SolveFailureDetail).
std::string SolveFailureMessage(std::uint8_t code, const solver::SSolveNote& note);

// The chain: N states, elements, the rate matrix with its element ties and coefficients, and the
// stationary probabilities. Cell (i, j) is the transition from state i to state j, row-major at i*N + j.
// Operations that answer false change nothing.
class CModel {
public:
    CModel();
    CModel(const CModel& other);
    CModel& operator=(const CModel&) = delete;

    std::uint16_t GetSize() const { return m_nSize; }
    std::uint16_t GetElementCount() const { return m_nElementCount; }

    // Appends default elements or destroys them from the end until there are n; ties are untouched.
    bool SetElementCount(std::uint16_t n);
    // Replaces the matrices by fresh n x n ones when n differs from N (2 <= n <= 2000); sets m_bSizeSet.
    bool SetSize(std::uint16_t n);

    CElement* GetElement(std::int32_t index);
    const CElement* GetElement(std::int32_t index) const;
    // The first element named exactly `name`; its position goes to `index` when given.
    CElement* FindElement(std::string_view name, int* index = nullptr);
    const CElement* FindElement(std::string_view name, int* index = nullptr) const;

    // -1.0 when out of range.
    float GetRate(std::uint16_t i, std::uint16_t j) const;
    // Sets m_bMatrixEntered.
    bool SetRate(std::uint16_t i, std::uint16_t j, float value);
    // -1 unties the cell; an index must be below the element count.
    bool SetCellElement(std::uint16_t i, std::uint16_t j, std::int32_t element);
    // The tie of a cell, -1 when untied or out of range.
    std::int32_t GetCellElement(std::uint16_t i, std::uint16_t j) const;
    // Empty when untied, out of range or tied past the end of the element list.
    std::string GetCellElementName(std::uint16_t i, std::uint16_t j) const;
    bool SetCoefficient(std::uint16_t i, std::uint16_t j, float value);
    // 0.0 when out of range.
    float GetCoefficient(std::uint16_t i, std::uint16_t j) const;

    // Copies tied element values into their cells and recomputes the diagonal; false when a cell is
    // tied to an element that does not exist (cells visited before keep their new values).
    bool UpdateMatrix();
    // UpdateMatrix, then the stationary solver by m_eSolveMethod (see solver::SolveFormed); one of the
    // SOLVE_ codes (or solver::kSolveRefused, from the accurate method alone). m_SolveNote tells how
    // the result came about; a failed UpdateMatrix leaves it as it was.
    std::uint8_t Solve();
    // The probabilities of the last successful solve, or null when there was none.
    const float* GetProbabilities() const { return m_bSolved ? m_pProbabilities.data() : nullptr; }

    std::uint16_t m_nMaxSize = kMaxCount;
    std::uint16_t m_nSize = kDefaultSize;
    std::vector<float> m_pRates;              // N x N
    std::vector<std::int32_t> m_pCellElement; // N x N, -1 untied
    std::vector<float> m_pCoefficients;       // N x N
    std::uint16_t m_nMaxElements = kMaxCount;
    std::uint16_t m_nElementCount = 0;
    std::vector<float> m_pProbabilities; // N values once solved or loaded
    std::vector<std::unique_ptr<CElement>> m_Elements;
    bool m_bSizeSet = false;
    bool m_bSolved = false;
    bool m_bElementCountSet = false;
    bool m_bMatrixEntered = false;
    // The last solve stopped at a state without transitions (and so cleared m_bMatrixEntered): the
    // matrix still holds the chain, which the transient and absorption analyses take. Not stored.
    bool m_bAbsorbingRefused = false;
    solver::EMethod m_eSolveMethod = solver::EMethod::Auto; // not stored in the data file
    solver::SSolveNote m_SolveNote;
    stale::CStamp m_SolvedInputs; // the inputs the probabilities held were solved from

private:
    bool InRange(std::uint16_t i, std::uint16_t j) const { return i < m_nSize && j < m_nSize; }
    std::size_t Cell(std::uint16_t i, std::uint16_t j) const { return std::size_t(i) * m_nSize + j; }
};
