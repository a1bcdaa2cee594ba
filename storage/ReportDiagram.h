#pragma once

#include <string>

class CProject;

// The report's two sections about the chain itself: its state diagram, drawn into the page as SVG so
// that the page travels without files, and its Kolmogorov balance equations as HTML text.
namespace reportdiagram {

// Appends «Граф состояний»: the whole chain's diagram, or a line saying the chain is too large to draw
// (more than diagram::kMaxDrawnStates states), or that there is no matrix yet. Texts are cp1251.
void AppendDiagramSection(std::string& out, const CProject& project);

// Appends «Уравнения Колмогорова»: one paragraph line per equation and the normalisation, or the line
// that there is no matrix yet.
void AppendEquationsSection(std::string& out, const CProject& project);

} // namespace reportdiagram
