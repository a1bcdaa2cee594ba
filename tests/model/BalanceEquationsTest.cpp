/*
 * Checks the balance equations built from a model, first as text and LaTeX and then as numbers.
 * The text tests use the queue from BuildMm24, whose elements la and mu give the equations their
 * symbols, or rates typed in directly. The last test solves several chains and puts the
 * probabilities into the equations, so that the outflow and inflow of each state must agree.
 */
#include "BalanceEquations.h"

#include "Cp1251.h"
#include "DiagramChains.h"
#include "Project.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// M/M/2/4 from its template: la = 1, mu = 2, the service cells weighted by the busy servers.
void BuildMm24(CProject& project) {
    // The odd start value lets the second check show that the call has set the code.
    std::uint8_t code = 99;
    ASSERT_EQ(templates::MakeTemplateWork(*templates::FindTemplate("mmck"), {2, 4, 1, 2}, project, code), "");
    ASSERT_EQ(code, SOLVE_OK);
}

std::vector<std::string> Lines(const std::string& cp1251) {
    std::vector<std::string> lines;
    // Converted to UTF-8 first so the lines can be compared with the literals in this source. A
    // line is stored when its newline is met, so text after the last newline would be dropped:
    // "a\nb" gives only "a".
    std::string utf8 = Cp1251ToUtf8(cp1251), line;
    for (char c : utf8) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

TEST(BalanceEquations, WrittenAsByHandWithCoefficientsBeforeTheirElements) {
    CProject project;
    BuildMm24(project);
    // One server is busy in state 1 and two from state 2 on, so state 1 is left at la + mu but
    // entered from state 2 at 2·mu.
    EXPECT_EQ(Lines(balance::EquationsText(balance::BalanceEquations(project.GetModel()))),
              (std::vector<std::string>{
                  "la·p0 = mu·p1",
                  "(la + mu)·p1 = la·p0 + 2·mu·p2",
                  "(la + 2·mu)·p2 = la·p1 + 2·mu·p3",
                  "(la + 2·mu)·p3 = la·p2 + 2·mu·p4",
                  "2·mu·p4 = la·p3",
                  "p0 + p1 + p2 + p3 + p4 = 1",
              }));
}

TEST(BalanceEquations, LatexIsOneAlignedSystem) {
    CProject project;
    BuildMm24(project);
    const std::string latex = balance::EquationsLatex(balance::BalanceEquations(project.GetModel()));
    // The row ending is three characters, two backslashes and a newline. The inner find locates
    // the first ending, the outer one the second, and the last + 3 keeps that ending, so the text
    // compared is the opening line and two equations.
    EXPECT_EQ(latex.substr(0, latex.find("\\\\\n", latex.find("\\\\\n") + 3) + 3),
              "\\begin{aligned}\n"
              "  \\mathit{la}\\, p_{0} &= \\mathit{mu}\\, p_{1} \\\\\n"
              "  (\\mathit{la} + \\mathit{mu})\\, p_{1} &= \\mathit{la}\\, p_{0} + 2\\,\\mathit{mu}\\, p_{2} "
              "\\\\\n");
    EXPECT_NE(latex.find("  p_{0} + p_{1} + p_{2} + p_{3} + p_{4} &= 1\n\\end{aligned}\n"),
              std::string::npos);
}

TEST(BalanceEquations, NormalisationShortenedPastTwelveTerms) {
    const struct {
        std::uint16_t m_nStates;
        const char* m_Text;
    } cases[] = {
        {2, "p0 + p1 = 1"},
        {12, "p0 + p1 + p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9 + p10 + p11 = 1"},
        {13, "p0 + p1 + p2 + ... + p12 = 1"},
        {2000, "p0 + p1 + p2 + ... + p1999 = 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(balance::NormalisationText(c.m_nStates), c.m_Text) << c.m_nStates;
}

TEST(BalanceEquations, NoOutflowOrInflowIsWrittenAsZero) {
    CModel model;
    model.SetSize(3);
    model.SetRate(0, 1, 0.5f); // state 2 is cut off; state 1 absorbs
    const std::vector<balance::CEquation> equations = balance::BalanceEquations(model);
    EXPECT_EQ(Cp1251ToUtf8(balance::EquationText(equations[0])), "0.5·p0 = 0");
    EXPECT_EQ(Cp1251ToUtf8(balance::EquationText(equations[1])), "0 = 0.5·p0");
    EXPECT_EQ(Cp1251ToUtf8(balance::EquationText(equations[2])), "0 = 0");
}

// The solve keeps the Gauss elimination's float result where it is within 1e-5 of the accurate one in
// every probability, so two sides built from several of them agree to a few times that.
constexpr double kBalance = 1e-4;

// Each equation's two sides agree at the solved probabilities, for every kind of chain.
TEST(BalanceEquations, HoldForTheSolvedProbabilities) {
    struct CCase {
        const char* m_Name;
        void (*m_Build)(CProject&);
    };
    const CCase cases[] = {
        {"M/M/2/4", [](CProject& p) { BuildMm24(p); }},
        {"tandem", [](CProject& p) { BuildTandem(p.GetModel(), 3, 2); }},
        {"random 30", [](CProject& p) { BuildRandomChain(p.GetModel(), 30); }},
        {"machine repair",
         [](CProject& p) {
             // The code is ignored here because the test solves the model itself and checks that
             // result.
             std::uint8_t code = 0;
             templates::MakeTemplateWork(*templates::FindTemplate("repair"), templates::TemplateDefaults(*templates::FindTemplate("repair")), p, code);
         }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CProject project;
        c.m_Build(project);
        CModel& model = project.GetModel();
        ASSERT_EQ(model.Solve(), SOLVE_OK);
        const float* p = model.GetProbabilities();
        const std::vector<balance::CEquation> equations = balance::BalanceEquations(model);
        ASSERT_EQ(equations.size(), model.GetSize());
        double total = 0;
        for (const balance::CEquation& equation : equations) {
            double out = 0, in = 0, scale = 0;
            for (const balance::CTerm& term : equation.m_Out)
                out += term.m_dRate * p[equation.m_nState];
            for (const balance::CTerm& term : equation.m_In) {
                in += term.m_dRate * p[term.m_nState];
                scale = std::max(scale, term.m_dRate * p[term.m_nState]);
            }
            // The tolerance grows with the larger of the outflow and the biggest inflow term: an
            // outflow of 0.2 allows 2e-5. The 1e-30 keeps it above zero when both sides are 0.
            EXPECT_NEAR(out, in, kBalance * std::max(scale, out) + 1e-30) << "state " << equation.m_nState;
            total += p[equation.m_nState];
        }
        EXPECT_NEAR(total, 1.0, 1e-5);
    }
}

} // namespace
