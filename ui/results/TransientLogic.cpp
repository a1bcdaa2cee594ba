/*
 * Checks typed input, completes a computed p(t) and turns results into table text, with no widget
 * involved. A run goes through ParseInput, FormChain, the computation of p(t) by the caller and
 * then Finish, which adds the characteristics and the stationary values to the same SComputed.
 * ColumnTitles and CellText share one column order, and DelimitedTable joins titles and cells into
 * text for both the transient and the absorption table.
 */
#include "TransientLogic.h"

#include "Cp1251.h"
#include "Model.h"
#include "NumberText.h"
#include "Project.h"
#include "SolverAccurate.h"
#include "TransientGenerator.h"
#include "TransientTexts.h"

#include <algorithm>
#include <cmath>

namespace transientui {

namespace {

// An infinite or NaN value gives an empty text, so a characteristic that was not evaluated leaves
// a blank cell.
std::string Number(double value, bool exact = false) {
    if (!std::isfinite(value))
        return {};
    return exact ? ShortestText(value) : SignificantText(value, 7);
}

} // namespace

// The checks run in a fixed order, state, numbers, time points, and the first failure returns at
// once with its message. m_Settings is filled only after all have passed, so callers test it
// rather than the error text.
SParsedInput ParseInput(const std::string& state, const std::string& from, const std::string& to,
                        const std::string& step, const std::vector<std::string>& labels, std::size_t n,
                        const transient::STransientSettings& base) {
    SParsedInput out;
    std::size_t start = 0;
    // The labels are cp1251, so the typed UTF-8 text is converted first. For n = 5 the message
    // ends in (0..4).
    if (!transient::ParseStartState(Utf8ToCp1251(state), labels, n, start)) {
        out.m_strError =
            std::string(transient::texts::kStateOutOfRange.View()) + " (0.." + std::to_string(n - 1) + ")";
        return out;
    }
    double bounds[3];
    if (!transient::ParseTypedNumber(from, bounds[0]) || !transient::ParseTypedNumber(to, bounds[1]) ||
        !transient::ParseTypedNumber(step, bounds[2])) {
        out.m_strError = std::string(transient::texts::kTimesNotFinite.View());
        return out;
    }
    const transient::ETimesOutcome made = transient::MakeTimes(bounds[0], bounds[1], bounds[2], out.m_Times);
    if (made != transient::ETimesOutcome::Made) {
        out.m_strError = std::string(transient::texts::TimesText(made));
        return out;
    }
    // Starting from `base` keeps the settings that are not typed here, such as the chosen curves.
    transient::STransientSettings settings = base;
    settings.m_nStart = static_cast<std::uint16_t>(start);
    settings.m_strStartLabel = start < labels.size() ? labels[start] : std::string();
    settings.m_dFrom = bounds[0];
    settings.m_dTo = bounds[1];
    settings.m_dStep = bounds[2];
    out.m_Settings = settings;
    return out;
}

// An empty text is the sign of success, so callers must test it before they use `q`.
std::string FormChain(CProject& project, transient::CGenerator& q) {
    const transient::EFormOutcome formed = transient::FormGenerator(project.GetModel(), q);
    return formed == transient::EFormOutcome::Formed ? std::string()
                                                     : Cp1251ToUtf8(transient::texts::FormText(formed));
}

// m_Result must already hold p(t) for this project's n states. False means cancelled and nothing
// else: a chain without a unique stationary answer still gives true, with the stationary members
// left as they came.
bool Finish(CProject& project, SComputed& computed, const std::atomic<bool>* cancel) {
    CModel& model = project.GetModel();
    const std::size_t n = model.GetSize();
    computed.m_Characteristics = transient::CharacteristicsOverTime(project, computed.m_Result, cancel);
    if (cancel && *cancel)
        return false;
    // The stationary values by the accurate solver, where the chain has a unique answer.
    std::vector<float> stationary(n);
    solver::SAccurateOptions options;
    options.m_pCancel = cancel;
    if (solver::SolveAccurate(options, model.m_pRates.data(), model.m_pCoefficients.data(), model.GetSize(),
                              stationary.data()) != solver::EAccurateOutcome::Solved)
        return !(cancel && *cancel);
    computed.m_Stationary = stationary;
    // The stationary distribution is wrapped as a result with one time point, so the same
    // evaluation serves both; each series then has its single value at index 0.
    transient::STransientResult limit;
    limit.m_Times = {0.0};
    limit.m_P.assign(stationary.begin(), stationary.end());
    for (const transient::SCharacteristicSeries& c : transient::CharacteristicsOverTime(project, limit))
        computed.m_StationaryCharacteristics.push_back(static_cast<float>(c.m_Values[0]));
    return true;
}

std::vector<std::size_t> PlotPoints(std::size_t points, std::size_t columns) {
    std::vector<std::size_t> chosen;
    // At least one column, since the shares below divide by the number of columns.
    columns = std::max<std::size_t>(columns, 1);
    if (points <= 2 * columns) {
        for (std::size_t k = 0; k < points; ++k)
            chosen.push_back(k);
        return chosen;
    }
    for (std::size_t c = 0; c < columns; ++c) {
        // The shares cover every index once, without gap or overlap. With 10 points in 3 columns
        // they are 0..2, 3..5 and 6..9, which gives 0, 2, 3, 5, 6, 9.
        const std::size_t first = points * c / columns, last = points * (c + 1) / columns - 1;
        chosen.push_back(first);
        if (last > first)
            chosen.push_back(last);
    }
    return chosen;
}

std::vector<std::string> ColumnTitles(const SComputed& computed, std::size_t n) {
    std::vector<std::string> titles{"t"};
    for (std::size_t j = 0; j < n; ++j)
        titles.push_back("p" + std::to_string(j));
    for (const transient::SCharacteristicSeries& c : computed.m_Characteristics)
        titles.push_back(Cp1251ToUtf8(c.m_strName));
    return titles;
}

// Column 0 is the time, 1..n the probabilities and the rest the characteristics, in step with
// ColumnTitles. With n = 3, column 2 is p1 and column 4 the first characteristic. A row or column
// past the end gives an empty text.
std::string CellText(const SComputed& computed, std::size_t n, std::size_t row, std::size_t column,
                     bool exact) {
    const transient::STransientResult& r = computed.m_Result;
    if (row >= r.m_Times.size())
        return {};
    if (column == 0)
        return Number(r.m_Times[row]);
    if (column <= n)
        return Number(r.At(row, n)[column - 1]);
    const std::size_t k = column - 1 - n;
    return k < computed.m_Characteristics.size() ? Number(computed.m_Characteristics[k].m_Values[row])
                                                 : std::string();
}

// The titles set the number of columns, so `cell` is asked for titles.size() texts in each row.
// Its texts are written as they are; quoting is considered for titles only.
std::string DelimitedTable(const std::vector<std::string>& titles, std::size_t rows,
                           const std::function<std::string(std::size_t row, std::size_t column)>& cell,
                           bool csv) {
    const char separator = csv ? ',' : '\t';
    const char* end = csv ? "\r\n" : "\n";
    std::string text;
    for (std::size_t c = 0; c < titles.size(); ++c) {
        if (c)
            text += separator;
        const bool quote = csv && titles[c].find_first_of(",\"") != std::string::npos;
        text += quote ? "\"" + titles[c] + "\"" : titles[c];
    }
    text += end;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < titles.size(); ++c) {
            if (c)
                text += separator;
            text += cell(row, c);
        }
        text += end;
    }
    return text;
}

std::string TableText(const SComputed& computed, std::size_t n, bool csv) {
    return DelimitedTable(
        ColumnTitles(computed, n), computed.m_Result.m_Times.size(),
        [&](std::size_t row, std::size_t column) { return CellText(computed, n, row, column, true); }, csv);
}

std::vector<std::string> AbsorptionTitles(const transient::SAbsorption& result) {
    std::vector<std::string> titles{"Состояние", "Среднее время до поглощения"};
    for (std::size_t a : result.m_Absorbing)
        titles.push_back("Вероятность поглощения в " + std::to_string(a));
    return titles;
}

std::vector<std::vector<std::string>> AbsorptionRows(const transient::SAbsorption& result, bool exact,
                                                     const std::vector<std::string>* labels) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < result.m_Transient.size(); ++r) {
        // r is a position in m_Transient, not a state number: mean time and probabilities are
        // looked up by r, the label by the state. The absorbing states are walked by position too,
        // in the order in which AbsorptionTitles names them.
        const std::size_t state = result.m_Transient[r];
        std::string shown = std::to_string(state);
        if (labels && state < labels->size())
            shown += "  (" + Cp1251ToUtf8((*labels)[state]) + ')';
        std::vector<std::string> row{shown, Number(result.m_MeanTime[r], exact)};
        for (std::size_t a = 0; a < result.m_Absorbing.size(); ++a)
            row.push_back(Number(result.Probability(r, a), exact));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string AbsorptionTableText(const transient::SAbsorption& result, bool csv) {
    // Built once and then indexed, so that asking for a cell does not format the table again. No
    // labels are passed, so the first column is the bare state number.
    const std::vector<std::vector<std::string>> rows = AbsorptionRows(result, true);
    return DelimitedTable(
        AbsorptionTitles(result), rows.size(),
        [&](std::size_t row, std::size_t column) { return rows[row][column]; }, csv);
}

} // namespace transientui
