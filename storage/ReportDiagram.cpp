/*
 * Appends two HTML sections about a project's chain to a report string: the state graph as inline
 * SVG and the balance equations as escaped lines of text. Both put their heading first and stop
 * after a short notice when no matrix was entered. The diagram is composed and drawn with one SVG
 * surface, whose text then goes into the page.
 */
#include "ReportDiagram.h"

#include "BalanceEquations.h"
#include "ChainGraph.h"
#include "CpLiteral.h"
#include "MarkupText.h"
#include "Project.h"
#include "RuleStates.h"
#include "StateDiagram.h"
#include "SvgSurface.h"

namespace reportdiagram {

namespace {

constexpr auto kDiagramHeading = CP("<H3 ALIGN=LEFT>Граф состояний</H3>");
constexpr auto kEquationsHeading = CP("<H3 ALIGN=LEFT>Уравнения Колмогорова</H3>");
constexpr auto kNoMatrix = CP("<P>Матрица интенсивностей переходов не введена.");
constexpr auto kTooLargeStart = CP("<P>Цепь слишком велика, чтобы нарисовать ее граф: ");
constexpr auto kTooLargeEnd = CP(" состояний (рисуется не больше ");

} // namespace

void AppendDiagramSection(std::string& out, const CProject& project) {
    const CModel& model = project.GetModel();
    out += kDiagramHeading.View();
    if (!model.m_bMatrixEntered) {
        out += kNoMatrix.View();
        return;
    }
    // Tested before the chain graph is built, so a large model costs no more than this notice; a
    // chain of exactly kMaxDrawnStates is still drawn.
    if (model.GetSize() > diagram::kMaxDrawnStates) {
        out += kTooLargeStart.View();
        out += std::to_string(model.GetSize());
        out += kTooLargeEnd.View();
        out += std::to_string(diagram::kMaxDrawnStates);
        out += ").";
        return;
    }
    diagram::CChainGraph graph = diagram::WholeChain(model);
    const diagram::CStateSource source = diagram::RuleStateSource(project);
    diagram::CDiagramOptions options;
    // Works on the graph as well as the options, so it has to run before the graph is moved into
    // ComposeDiagram.
    diagram::UseStateSource(source, graph, options);
    CSvgSurface surface;
    const diagram::CDiagramPicture picture = diagram::ComposeDiagram(std::move(graph), surface, options);
    diagram::DrawDiagram(picture, surface);
    out += "<P>";
    out += surface.Svg(picture.m_nWidth, picture.m_nHeight);
}

void AppendEquationsSection(std::string& out, const CProject& project) {
    const CModel& model = project.GetModel();
    out += kEquationsHeading.View();
    if (!model.m_bMatrixEntered) {
        out += kNoMatrix.View();
        return;
    }
    const std::vector<balance::CEquation> equations = balance::BalanceEquations(model);
    out += "<P>";
    for (const balance::CEquation& equation : equations) {
        markup::AppendEscaped(out, balance::EquationText(equation));
        out += "<br>";
    }
    // The normalisation closes the list and is given the number of equations listed above it.
    markup::AppendEscaped(out, balance::NormalisationText(static_cast<std::uint16_t>(equations.size())));
    out += "<br>";
}

} // namespace reportdiagram
