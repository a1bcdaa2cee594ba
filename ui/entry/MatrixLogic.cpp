/*
 * Moves the transition matrix between the model and a grid with one header row and column, where
 * cell (i + 1, j + 1) stands for states i and j. Build shapes the grid and FillGrid then writes a
 * rate or an element name into each cell off the diagonal; Save reads them back and derives the
 * diagonal from the row sums. Coefficients pass through a single edit box, and m_CoefCell
 * remembers which cell it belongs to, so the box must be committed before another cell is shown.
 */
#include "MatrixLogic.h"

#include "CellText.h"
#include "MessageSink.h"
#include "Model.h"
#include "NumberText.h"

#include <bit>
#include <cmath>
#include <string>

namespace {

// Grid index 3 is state 2, while header index 0 becomes 65535.
std::uint16_t State(int gridIndex) {
    // Grid row or column k + 1 is state k; anything before state 0 maps past every valid state, which
    // the model ignores.
    return gridIndex >= 1 ? static_cast<std::uint16_t>(gridIndex - 1) : std::uint16_t(0xFFFF);
}

} // namespace

std::string CMatrixLogic::HeaderText(unsigned k, const std::vector<std::string>* labels) {
    return labels && k < labels->size() ? std::to_string(k) + ": " + (*labels)[k] : std::to_string(k);
}

void CMatrixLogic::Build(ICellTable& grid, const CModel& model, const std::vector<std::string>* labels) {
    const int n = model.GetSize();
    // A label list of the wrong length is dropped as a whole, and the headers then show bare state
    // numbers.
    if (labels && labels->size() != std::size_t(n))
        labels = nullptr;
    grid.SetHeaderRowCount(1);
    grid.SetHeaderColumnCount(1);
    grid.SetGridColumnCount(n + 1);
    grid.SetGridRowCount(n + 1);
    for (int k = 0; k < n; ++k) {
        const std::string label = std::to_string(k);
        const std::string header = HeaderText(static_cast<unsigned>(k), labels);
        grid.SetCellText(0, k + 1, header);
        grid.SetCellText(k + 1, 0, header);
        // The diagonal shows the bare number even when the headers carry labels, and is read-only
        // because Save computes its rate.
        grid.SetCellText(k + 1, k + 1, label);
        grid.SetCellBackground(k + 1, k + 1, kDiagonalBackground);
        grid.SetCellFlags(k + 1, k + 1, CELL_READONLY);
    }
}

std::vector<CMatrixLogic::CListRow> CMatrixLogic::ElementListRows(const CModel& model) {
    std::vector<CListRow> rows;
    for (unsigned i = 0; i < model.GetElementCount(); ++i) {
        const CElement* element = model.GetElement(static_cast<std::int32_t>(i));
        if (!element)
            break;
        rows.push_back({element->GetName(), FormatValue(element->GetValue())});
    }
    return rows;
}

// Without a focus cell this shows the coefficient of (0, 0) but leaves m_CoefCell as it was,
// unlike ShowFocusCoefficient, which moves it to the corner.
std::string CMatrixLogic::ShowCoefficient(CCellPos focus, const CModel& model) {
    if (!focus.IsCell())
        return FormatValue(model.GetCoefficient(0, 0));
    m_CoefCell = focus;
    return FormatValue(model.GetCoefficient(State(focus.m_nRow), State(focus.m_nCol)));
}

void CMatrixLogic::FillGrid(ICellTable& grid, const CModel& model) {
    // Most cells of a large matrix share a few rates (0 above all): each distinct run is formatted once.
    std::uint32_t lastBits = 0;
    std::string lastText;
    bool haveLast = false;
    const std::uint16_t n = model.GetSize();
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j) {
            if (i == j)
                continue;
            // An element's name takes precedence over the rate, so that Save can find the link
            // again by name; an empty name falls through to the number.
            if (model.GetCellElement(i, j) >= 0) {
                const std::string name = model.GetCellElementName(i, j);
                if (!name.empty()) {
                    grid.SetCellText(i + 1, j + 1, name);
                    continue;
                }
            }
            const float rate = model.GetRate(i, j);
            // Comparing bits keeps 0 and -0 apart, which print differently, and lets a NaN match
            // itself.
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(rate);
            if (!haveLast || bits != lastBits) {
                lastText = FormatValue(rate);
                lastBits = bits;
                haveLast = true;
            }
            grid.SetCellText(i + 1, j + 1, lastText);
        }
}

// Everything hangs from the bottom edge except the list's top. For a 600 x 400 client and a bar of
// 150, the list spans y 40 to 343, the label starts at 348, the box at 370, and the grid gets the
// 450 pixels right of the bar.
CMatrixLogic::CLayout CMatrixLogic::Layout(int clientWidth, int clientHeight, int barWidth) {
    CLayout layout;
    layout.m_List = {5, 40, barWidth - 15, clientHeight - 97};
    layout.m_Label = {5, clientHeight - 52, barWidth - 15, 18};
    layout.m_Box = {5, clientHeight - 30, barWidth - 15, 20};
    layout.m_Grid = {barWidth, 0, clientWidth - barWidth, clientHeight};
    return layout;
}

bool CMatrixLogic::CommitCoefficient(std::string_view boxText, CModel& model) const {
    // With no cell remembered, or one on the diagonal, there is nothing to store, and that counts
    // as success.
    if (!m_CoefCell.IsCell() || m_CoefCell.m_nRow == m_CoefCell.m_nCol)
        return true;
    // The box is read as typed, without a check (a text that is no number is 0), a decimal comma as
    // the point; only a value that a float cannot hold is refused, as it would be stored as infinity.
    const std::string_view typed = boxText.substr(0, kCoefficientBoxLength);
    const float value = static_cast<float>(DecimalToDouble(WithDecimalPoint(typed)));
    if (!std::isfinite(value)) {
        const std::string from = std::to_string(State(m_CoefCell.m_nRow)),
                          to = std::to_string(State(m_CoefCell.m_nCol));
        MessageSink().Error(FillIn(kCoefficientRefused, {from, to, QuotedValue(typed)}));
        return false;
    }
    model.SetCoefficient(State(m_CoefCell.m_nRow), State(m_CoefCell.m_nCol), value);
    return true;
}

std::string CMatrixLogic::OnGridPress(std::string_view boxText, CCellPos focus, CModel& model) {
    // Has to come first, since the next call moves m_CoefCell to the new cell. After a refusal the
    // message has been shown and the box still moves on.
    CommitCoefficient(boxText, model);
    return ShowFocusCoefficient(focus, model);
}

std::string CMatrixLogic::ShowFocusCoefficient(CCellPos focus, const CModel& model) {
    if (!focus.IsCell()) {
        // No focus cell: the box shows state (0, 0)'s coefficient, and the corner cell it now stands
        // for lies on the diagonal, so nothing typed there is ever stored.
        m_CoefCell = {0, 0};
        return FormatValue(model.GetCoefficient(0, 0));
    }
    m_CoefCell = focus;
    return FormatValue(model.GetCoefficient(State(focus.m_nRow), State(focus.m_nCol)));
}

std::string CMatrixLogic::CoefficientLabel() const {
    // Header cells belong to no pair of states, so they get the general label.
    if (m_CoefCell.m_nRow < 1 || m_CoefCell.m_nCol < 1)
        return std::string(kCoefficientLabel);
    return FillIn(kCoefficientCellLabel, State(m_CoefCell.m_nRow), State(m_CoefCell.m_nCol));
}

std::optional<CMatrixLogic::CCellMeaning> CMatrixLogic::CellMeaning(const ICellTable& grid, int row, int col,
                                                                    const CModel& model) {
    if (row < 1 || col < 1 || row == col || row > model.GetSize() || col > model.GetSize())
        return std::nullopt;
    const std::string text = grid.GetCellText(row, col);
    CCellMeaning meaning;
    float rate = 0.0f;
    double typed = 0.0;
    // The order matches Save: a text that reads as a number is one, and only other texts are
    // looked up as element names.
    const bool plain = ReadTypedNumber(text, &typed);
    if (plain) {
        rate = static_cast<float>(typed);
        meaning.m_strOperand = FormatResult(rate);
    } else if (const CElement* element = model.FindElement(text)) {
        rate = element->GetValue();
        meaning.m_strOperand = text;
    } else {
        return std::nullopt;
    }
    const float coefficient = model.GetCoefficient(State(row), State(col));
    // The effective rate: a coefficient of 2 on a rate of 1.5 shows 3.0000.
    meaning.m_strValue = FormatResult(coefficient * rate);
    meaning.m_strFactor = celltext::FactorText(coefficient);
    // Without a factor a plain number would only repeat the value, whereas an element's name still
    // tells where the value comes from.
    if (meaning.m_strFactor.empty() && plain)
        meaning.m_strOperand.clear();
    return meaning;
}

bool CMatrixLogic::PickElement(ICellTable& grid, CCellPos focus, std::optional<std::string_view> name) {
    if (!name || !focus.IsCell())
        return false;
    grid.SetCellText(focus.m_nRow, focus.m_nCol, *name);
    // Makes Close count the pick as an unsaved edit.
    grid.SetCellModified(true, focus.m_nRow, focus.m_nCol);
    return true;
}

CMatrixLogic::CSaveOutcome CMatrixLogic::Save(const ICellTable& grid, std::string_view boxText,
                                              CCellPos focus, CModel& model) {
    CSaveOutcome outcome;
    // The coefficient goes in before the cells because the row sums below use it. A failure here
    // or in a cell does not stop the loop, so each bad cell gets its own message and the good ones
    // are still written.
    bool failed = !CommitCoefficient(boxText, model);
    outcome.m_strCoefficient = ShowFocusCoefficient(focus, model);

    // The number test of the previous cell's text, reused while the texts repeat (a large matrix is
    // mostly the same few texts).
    std::string lastText;
    bool lastIsNumber = false, haveLast = false;
    float lastValue = 0.0f;
    for (std::uint16_t i = 0; i < model.GetSize(); ++i)
        for (std::uint16_t j = 0; j < model.GetSize(); ++j) {
            if (i == j)
                continue;
            const std::string text = grid.GetCellText(i + 1, j + 1);
            if (!haveLast || text != lastText) {
                double value = 0.0;
                lastIsNumber = ReadTypedNumber(text, &value);
                lastValue = static_cast<float>(value);
                lastText = text;
                haveLast = true;
            }
            bool written = false;
            if (lastIsNumber) {
                written = model.SetRate(i, j, lastValue);
                // A typed number cuts the cell's link to an element, but only once the rate has
                // been accepted.
                if (written)
                    model.SetCellElement(i, j, -1);
            } else {
                int index = -1;
                if (const CElement* element = model.FindElement(text, &index)) {
                    // The element's present value is copied as the rate, and its index is kept so
                    // that FillGrid can show the name again.
                    written = model.SetRate(i, j, element->GetValue());
                    if (written)
                        model.SetCellElement(i, j, index);
                }
            }
            if (!written) {
                MessageSink().Error(FillIn(kCellError, i, j));
                failed = true;
            }
        }

    for (std::uint16_t i = 0; i < model.GetSize(); ++i) {
        // Uses the rates now in the model, so a refused cell counts with its earlier rate. Rates 2
        // and 3 with coefficients 1 and 0.5 give a diagonal of -3.5.
        float sum = 0.0f;
        for (std::uint16_t j = 0; j < model.GetSize(); ++j)
            if (j != i)
                sum = sum + model.GetRate(i, j) * model.GetCoefficient(i, j);
        const float diagonal = -sum;
        // Also true for -0, which is what an all-zero row yields. The first such row ends the
        // save, with the cells already written and the later diagonals not recomputed.
        if (diagonal == 0.0f) {
            MessageSink().Error(FillIn(kZeroDiagonal, i, i));
            model.m_bMatrixEntered = false;
            return outcome;
        }
        if (!model.SetRate(i, i, diagonal)) {
            MessageSink().Error(FillIn(kCellError, i, i));
            failed = true;
        }
    }

    // Here m_bMatrixEntered is only cleared; success is reported through m_bClose alone.
    if (failed) {
        model.m_bMatrixEntered = false;
        return outcome;
    }
    outcome.m_bClose = true;
    return outcome;
}

bool CMatrixLogic::Reset(ICellTable& grid, CModel& model) {
    // Once confirmed, the reset reaches the model at once and does not wait for Save.
    if (!MessageSink().Ask(std::string(kResetQuestion)))
        return false;
    const std::uint16_t n = model.GetSize();
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j) {
            model.SetRate(i, j, 0.0f);
            model.SetCellElement(i, j, -1);
            // 1 is the neutral coefficient, with which a rate counts in full.
            model.SetCoefficient(i, j, 1.0f);
        }
    FillGrid(grid, model);
    return true;
}

bool CMatrixLogic::Close(const ICellTable& grid, const CModel& model) {
    const unsigned n = model.GetSize();
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j)
            if (grid.IsCellModified(static_cast<int>(i) + 1, static_cast<int>(j) + 1))
                return MessageSink().Ask(FillIn(kCloseQuestion, i, j));
    return true;
}
