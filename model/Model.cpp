/*
 * Holds the chain's square matrix as flat row-by-row arrays of rates, element ties and
 * coefficients, together with the elements that supply values to tied cells. Callers set the size
 * and the elements, then fill cells or tie them; UpdateMatrix copies element values into the tied
 * cells and has FormDiagonal derive the diagonal from the rest. Ties are element indices, not
 * pointers.
 */
#include "Model.h"

#include "MessageSink.h"
#include "Texts.h"

#include <new>

std::string_view SolveCodeText(std::uint8_t code) {
    switch (code) {
    case SOLVE_ZERO_DIAGONAL:
        return texts::kSolveZeroDiagonal;
    case SOLVE_NEGATIVE:
        return texts::kSolveNegative;
    case SOLVE_SUM_NOT_ONE:
        return texts::kSolveSumNotOne;
    case SOLVE_UPDATE_FAILED:
        return texts::kSolveUpdateFailed;
    default:
        // An unknown code yields an empty text, so the failure message is then just its prefix.
        return {};
    }
}

std::string SolveFailureMessage(std::uint8_t code) {
    return std::string(texts::kSolveFailedPrefix.View()) + std::string(SolveCodeText(code));
}

std::string SolveFailureMessage(std::uint8_t code, const solver::SSolveNote& note) {
    const std::string detail = solver::SolveFailureDetail(code, note);
    return SolveFailureMessage(code) + (detail.empty() ? std::string() : '\n' + detail);
}

// Sets each diagonal cell to minus the sum of coefficient times rate over the other cells of its
// row. With coefficients of 1, a row whose other rates are 2 and 3 gets -5. The coefficients are
// applied only in the sum; the rates themselves stay unscaled.
void FormDiagonal(float* rates, const float* coefficients, std::uint16_t n) {
    const std::size_t size = n;
    // Eight rows side by side, so that their chains of additions overlap; each row's sum still runs
    // over its columns in order. A row's own column adds +0.0, which leaves the sum's bits as they are:
    // the sum starts at +0.0 and a rounded sum is never -0.0.
    constexpr std::size_t kRows = 8;
    std::size_t i = 0;
    // Takes whole blocks of eight only: for 11 states rows 0 to 7 go here and rows 8 to 10 fall to
    // the loop below.
    for (; i + kRows <= size; i += kRows) {
        float sum[kRows] = {};
        for (std::size_t j = 0; j < size; ++j)
            for (std::size_t v = 0; v < kRows; ++v) {
                const std::size_t cell = (i + v) * size + j;
                const double term =
                    i + v == j ? 0.0 : static_cast<double>(coefficients[cell]) * static_cast<double>(rates[cell]);
                // The product of two floats is exact in double, and the sum is rounded to float
                // after every addition. Both loops must round at the same points, or a row's
                // result would depend on whether it fell in a block.
                sum[v] = static_cast<float>(static_cast<double>(sum[v]) + term);
            }
        for (std::size_t v = 0; v < kRows; ++v)
            rates[(i + v) * size + i + v] = -sum[v];
    }
    for (; i < size; ++i) {
        const float* row = rates + i * size;
        const float* rowCoefficients = coefficients + i * size;
        float sum = 0.0f;
        for (std::size_t j = 0; j < size; ++j) {
            if (j == i)
                continue;
            sum = static_cast<float>(static_cast<double>(sum) +
                                     static_cast<double>(rowCoefficients[j]) * static_cast<double>(row[j]));
        }
        rates[i * size + i] = -sum;
    }
}

CModel::CModel() {
    try {
        const std::size_t cells = std::size_t(m_nSize) * m_nSize;
        m_pRates.assign(cells, 0.0f);
        m_pCellElement.assign(cells, -1);
        m_pCoefficients.assign(cells, 1.0f);
        m_pProbabilities.assign(m_nSize, 0.0f);
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
}

// Elements are held by unique_ptr, so each one is cloned. The copied ties remain right because
// they are indices and the clones keep their order.
CModel::CModel(const CModel& other)
    : m_nMaxSize(other.m_nMaxSize), m_nSize(other.m_nSize), m_pRates(other.m_pRates),
      m_pCellElement(other.m_pCellElement), m_pCoefficients(other.m_pCoefficients),
      m_nMaxElements(other.m_nMaxElements), m_nElementCount(other.m_nElementCount),
      m_pProbabilities(other.m_pProbabilities), m_bSizeSet(other.m_bSizeSet), m_bSolved(other.m_bSolved),
      m_bElementCountSet(other.m_bElementCountSet), m_bMatrixEntered(other.m_bMatrixEntered),
      m_bAbsorbingRefused(other.m_bAbsorbingRefused),
      m_eSolveMethod(other.m_eSolveMethod), m_SolveNote(other.m_SolveNote),
      m_SolvedInputs(other.m_SolvedInputs) {
    m_Elements.reserve(other.m_Elements.size());
    for (const auto& element : other.m_Elements)
        m_Elements.push_back(std::make_unique<CElement>(*element));
}

bool CModel::SetElementCount(std::uint16_t n) {
    if (n > m_nMaxElements)
        return false;
    while (m_Elements.size() < n)
        m_Elements.push_back(std::make_unique<CElement>());
    // Elements leave from the end, so the remaining ones keep their indices. Ties are not touched
    // here, and UpdateMatrix returns false when it meets one that points past the end.
    while (m_Elements.size() > n)
        m_Elements.pop_back();
    m_nElementCount = n;
    m_bElementCountSet = true;
    return true;
}

bool CModel::SetSize(std::uint16_t n) {
    if (n > m_nMaxSize || n < kMinSize)
        return false;
    // Setting the current size again keeps the matrix, ties and coefficients; a different size
    // discards them all.
    if (n != m_nSize) {
        try {
            const std::size_t cells = std::size_t(n) * n;
            std::vector<float> rates(cells, 0.0f);
            std::vector<std::int32_t> ties(cells, -1);
            std::vector<float> coefficients(cells, 1.0f);
            // The probabilities keep no meaning for another size; N zeros keep the file's layout.
            std::vector<float> probabilities(n, 0.0f);
            // Swapped in only after all four arrays have been allocated, so the model never holds
            // arrays of mixed sizes.
            m_pRates.swap(rates);
            m_pCellElement.swap(ties);
            m_pCoefficients.swap(coefficients);
            m_pProbabilities.swap(probabilities);
        } catch (const std::bad_alloc&) {
            FailOutOfMemory();
        }
        m_bMatrixEntered = false;
        m_bAbsorbingRefused = false;
        m_bSolved = false;
        m_nSize = n;
    }
    m_bSizeSet = true;
    return true;
}

CElement* CModel::GetElement(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(m_Elements.size()))
        return nullptr;
    return m_Elements[static_cast<std::size_t>(index)].get();
}

const CElement* CModel::GetElement(std::int32_t index) const {
    // The cast is sound because the non-const lookup changes nothing in the model.
    return const_cast<CModel*>(this)->GetElement(index);
}

// Names are compared exactly and the first match wins. When nothing matches, index is left as it
// was.
CElement* CModel::FindElement(std::string_view name, int* index) {
    for (std::size_t k = 0; k < m_Elements.size(); ++k) {
        if (m_Elements[k]->GetName() == name) {
            if (index)
                *index = static_cast<int>(k);
            return m_Elements[k].get();
        }
    }
    return nullptr;
}

const CElement* CModel::FindElement(std::string_view name, int* index) const {
    return const_cast<CModel*>(this)->FindElement(name, index);
}

float CModel::GetRate(std::uint16_t i, std::uint16_t j) const {
    // A diagonal cell can hold -1 too, so the result alone does not tell a cell outside the matrix
    // from a real one.
    return InRange(i, j) ? m_pRates[Cell(i, j)] : -1.0f;
}

bool CModel::SetRate(std::uint16_t i, std::uint16_t j, float value) {
    if (!InRange(i, j))
        return false;
    m_pRates[Cell(i, j)] = value;
    m_bMatrixEntered = true;
    return true;
}

bool CModel::SetCellElement(std::uint16_t i, std::uint16_t j, std::int32_t element) {
    // The upper bound is checked against the element count, so elements must exist before cells
    // are tied to them; -1 passes and unties the cell.
    if (!InRange(i, j) || element >= static_cast<std::int32_t>(m_nElementCount))
        return false;
    m_pCellElement[Cell(i, j)] = element;
    return true;
}

std::int32_t CModel::GetCellElement(std::uint16_t i, std::uint16_t j) const {
    return InRange(i, j) ? m_pCellElement[Cell(i, j)] : -1;
}

std::string CModel::GetCellElementName(std::uint16_t i, std::uint16_t j) const {
    // An untied cell and one outside the matrix both give -1, for which GetElement returns null,
    // so both end as an empty name.
    const CElement* element = GetElement(GetCellElement(i, j));
    return element ? element->GetName() : std::string();
}

bool CModel::SetCoefficient(std::uint16_t i, std::uint16_t j, float value) {
    if (!InRange(i, j))
        return false;
    m_pCoefficients[Cell(i, j)] = value;
    return true;
}

float CModel::GetCoefficient(std::uint16_t i, std::uint16_t j) const {
    return InRange(i, j) ? m_pCoefficients[Cell(i, j)] : 0.0f;
}

bool CModel::UpdateMatrix() {
    const std::size_t n = m_nSize;
    for (std::size_t cell = 0; cell < n * n; ++cell) {
        const std::int32_t tie = m_pCellElement[cell];
        if (tie == -1)
            continue;
        const CElement* element = GetElement(tie);
        // On false, tied cells before this one already hold their new values and the diagonal has
        // not been recomputed.
        if (!element)
            return false;
        m_pRates[cell] = element->GetValue();
    }
    // Must follow the copying, since the row sums need the new rates; it also overwrites whatever
    // a tie put on the diagonal.
    FormDiagonal(m_pRates.data(), m_pCoefficients.data(), m_nSize);
    return true;
}
