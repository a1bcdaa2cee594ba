#pragma once

#include "Absorption.h"
#include "Transient.h"
#include "TransientCharacteristics.h"
#include "TransientGenerator.h"
#include "TransientSettings.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CProject;

// The plain steps of the transient and absorption windows.
namespace transientui {

// The fields as typed (UTF-8 as shown; a decimal comma reads as the point; the state by its number or,
// in a rule work, its label) checked against a chain of n states with those labels (or none): the
// settings to compute with and their time points, or the message that names the fault.
struct SParsedInput {
    std::optional<transient::STransientSettings> m_Settings;
    std::vector<double> m_Times;
    std::string m_strError; // cp1251
};
SParsedInput ParseInput(const std::string& state, const std::string& from, const std::string& to,
                        const std::string& step, const std::vector<std::string>& labels, std::size_t n,
                        const transient::STransientSettings& base);

// Everything a computation gives the window: p(t), the characteristics on it, and the stationary values
// (when the chain has one stationary distribution) for the dashed lines.
struct SComputed {
    transient::STransientResult m_Result;
    std::vector<transient::SCharacteristicSeries> m_Characteristics;
    std::vector<float> m_Stationary; // n values, empty without a unique stationary distribution
    std::vector<float> m_StationaryCharacteristics; // one per characteristic, NaN where not evaluated
};

// The generator of the project's work; empty, or the message (cp1251) when it cannot be formed.
std::string FormChain(CProject& project, transient::CGenerator& q);

// After p(t) has been computed into `computed.m_Result` (from FormChain's generator): the
// characteristics on it and the stationary values. The project is left as it was, but is changed on the
// way, so on a worker thread it must be a copy nobody else reads (MakeSweepCopy). A raised `cancel`
// stops the characteristics and the stationary solve and answers false (what was made is then partial).
bool Finish(CProject& project, SComputed& computed, const std::atomic<bool>* cancel = nullptr);

// The plot draws at most this many of the chosen curves: more cannot be told apart, and each costs a
// pass over every point at every repaint.
constexpr std::size_t kMostPlotCurves = 40;

// The time points (their indexes, rising) the plot draws for `points` of them over `columns` pixel
// columns: every point when they are at most two a column, else the first and the last point of each
// column's share, the first and the last point of all included.
std::vector<std::size_t> PlotPoints(std::size_t points, std::size_t columns);

// The column headings of the result table: "t", "p0", ..., the characteristics' names (UTF-8).
std::vector<std::string> ColumnTitles(const SComputed& computed, std::size_t n);
// The text of cell (row, column) of the result table: 7 significant digits to show, or with `exact` the
// shortest text that reads back to the double; "" for a characteristic not evaluated.
std::string CellText(const SComputed& computed, std::size_t n, std::size_t row, std::size_t column,
                     bool exact = false);
// A table with a header row as CSV (comma-separated, points, CRLF; a title holding a comma or a quote
// in quotes) or, for the clipboard, as tab-separated lines; `cell` gives the text of (row, column).
std::string DelimitedTable(const std::vector<std::string>& titles, std::size_t rows,
                           const std::function<std::string(std::size_t row, std::size_t column)>& cell,
                           bool csv);
// The whole table, every value exact, as DelimitedTable writes it.
std::string TableText(const SComputed& computed, std::size_t n, bool csv);

// The absorption table: a row per transient state with its state, mean time and probabilities, the
// values to show (7 significant digits) or with `exact` the shortest texts that read back to them. With
// `labels` (cp1251, one per state of the chain; a rule work's) each state is followed by its label as the
// probabilities view shows it: `3  (n=3)`.
std::vector<std::string> AbsorptionTitles(const transient::SAbsorption& result);
std::vector<std::vector<std::string>> AbsorptionRows(const transient::SAbsorption& result, bool exact = false,
                                                     const std::vector<std::string>* labels = nullptr);
// The whole absorption table, every value exact, as DelimitedTable writes it.
std::string AbsorptionTableText(const transient::SAbsorption& result, bool csv);

} // namespace transientui
