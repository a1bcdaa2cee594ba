#include "BalanceEquations.h"

#include "Model.h"

#include <algorithm>

namespace balance {

std::vector<CEquation> BalanceEquations(const CModel& model) {
    const std::uint16_t n = model.GetSize();
    std::vector<CEquation> equations(n);
    for (std::uint16_t i = 0; i < n; ++i)
        equations[i].m_nState = i;
    // One pass over the matrix: cell (i, j) is an outflow of i and an inflow of j, so that each list
    // comes out in state order.
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j) {
            std::optional<celltext::CCellText> text = celltext::TransitionText(model, i, j);
            if (!text)
                continue;
            const double rate = celltext::TransitionRate(model, i, j);
            equations[i].m_Out.push_back({j, *text, rate});
            equations[j].m_In.push_back({i, std::move(*text), rate});
        }
    // The outflow is written as a textbook writes it, "(la + mu)": the rates to higher states first.
    for (CEquation& equation : equations)
        std::stable_partition(equation.m_Out.begin(), equation.m_Out.end(),
                              [&](const CTerm& term) { return term.m_nState > equation.m_nState; });
    return equations;
}

namespace {

std::string P(std::uint16_t state) {
    return "p" + std::to_string(state);
}

// The outflow factor: one rate as it is, several in brackets joined by " + ".
template <typename Rate>
std::string Outflow(const std::vector<CTerm>& out, Rate rate, std::string_view plus) {
    std::string text;
    for (const CTerm& term : out) {
        if (!text.empty())
            text += plus;
        text += rate(term);
    }
    return out.size() > 1 ? "(" + text + ")" : text;
}

// The states of the normalisation: all of them, or the first three, a gap and the last.
std::vector<int> NormalisationStates(std::uint16_t states) {
    std::vector<int> shown;
    if (states <= kNormalisationTerms) {
        for (int k = 0; k < states; ++k)
            shown.push_back(k);
    } else {
        shown = {0, 1, 2, -1, states - 1};
    }
    return shown;
}

std::string LatexRate(const celltext::CCellText& text) {
    // An element's name reads as one italic word; a plain number stays upright.
    const bool name =
        !text.m_strOperand.empty() && !(text.m_strOperand[0] >= '0' && text.m_strOperand[0] <= '9');
    const std::string operand = name ? "\\mathit{" + text.m_strOperand + "}" : text.m_strOperand;
    return text.m_strFactor.empty() ? operand : text.m_strFactor + "\\," + operand;
}

std::string LatexP(std::uint16_t state) {
    return "p_{" + std::to_string(state) + "}";
}

} // namespace

std::string EquationText(const CEquation& equation) {
    std::string text = equation.m_Out.empty()
                           ? std::string("0")
                           : Outflow(
                                 equation.m_Out, [](const CTerm& t) { return t.m_Text.Product(); }, " + ") +
                                 '\xB7' + P(equation.m_nState);
    text += " = ";
    if (equation.m_In.empty())
        return text + "0";
    for (std::size_t k = 0; k < equation.m_In.size(); ++k) {
        if (k)
            text += " + ";
        text += equation.m_In[k].m_Text.Product() + '\xB7' + P(equation.m_In[k].m_nState);
    }
    return text;
}

std::string NormalisationText(std::uint16_t states) {
    std::string text;
    for (int state : NormalisationStates(states)) {
        if (!text.empty())
            text += " + ";
        text += state < 0 ? std::string("...") : P(static_cast<std::uint16_t>(state));
    }
    return text + " = 1";
}

std::string EquationsText(const std::vector<CEquation>& equations) {
    std::string text;
    for (const CEquation& equation : equations)
        text += EquationText(equation) + '\n';
    return text + NormalisationText(static_cast<std::uint16_t>(equations.size())) + '\n';
}

std::string EquationsLatex(const std::vector<CEquation>& equations) {
    std::string text = "\\begin{aligned}\n";
    for (const CEquation& equation : equations) {
        text += "  ";
        text += equation.m_Out.empty()
                    ? std::string("0")
                    : Outflow(
                          equation.m_Out, [](const CTerm& t) { return LatexRate(t.m_Text); }, " + ") +
                          "\\, " + LatexP(equation.m_nState);
        text += " &= ";
        if (equation.m_In.empty())
            text += "0";
        for (std::size_t k = 0; k < equation.m_In.size(); ++k) {
            if (k)
                text += " + ";
            text += LatexRate(equation.m_In[k].m_Text) + "\\, " + LatexP(equation.m_In[k].m_nState);
        }
        text += " \\\\\n";
    }
    text += "  ";
    bool first = true;
    for (int state : NormalisationStates(static_cast<std::uint16_t>(equations.size()))) {
        if (!first)
            text += " + ";
        first = false;
        text += state < 0 ? std::string("\\dots") : LatexP(static_cast<std::uint16_t>(state));
    }
    return text + " &= 1\n\\end{aligned}\n";
}

} // namespace balance
