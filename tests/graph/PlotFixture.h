#pragma once

#include "AxisSettings.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Axes of a test's own, starting as the program starts them.
struct CTestAxes {
    CAxisSettings m_Y = CAxisSettings::DefaultY();
    CAxisSettings m_X = CAxisSettings::DefaultX();
    double m_dLabelWidth = 0.0;
    CAxes Axes() { return {m_Y, m_X, m_dLabelWidth}; }
};

// A probability graph "p<state>" with a square marker of size 8 and a solid 1-pixel line.
inline std::unique_ptr<CGraph> ProbabilityGraph(unsigned state, unsigned markerType = 1) {
    auto graph = std::make_unique<CGraph>();
    graph->SetGraphName("p" + std::to_string(state));
    graph->SetLineColor(0x0000FF);
    graph->SetLineStyle(0);
    graph->SetLineWidth(0);
    graph->SetMarkerType(markerType);
    graph->SetMarkerColor(0x00FF00);
    graph->SetMarkerSize(8);
    return graph;
}

// An accepted sweep table whose rows are given; the model keeps its default 3 states.
inline void SetTable(CProject& project, const std::vector<std::vector<float>>& rows) {
    const auto steps = static_cast<std::uint16_t>(rows.at(0).size());
    project.m_pVarResults = std::make_unique<CVarResults>(static_cast<std::uint16_t>(rows.size()), steps);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t s = 0; s < steps; ++s)
            project.m_pVarResults->At(unsigned(r), unsigned(s)) = rows[r][s];
    project.m_nSteps = steps;
    project.m_bVarEntered = true;
    project.m_bVarDone = true;
}
