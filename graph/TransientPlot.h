#pragma once

#include "AxisSettings.h"
#include "DrawSurface.h"
#include "Graph.h"

#include <cstddef>
#include <string>
#include <vector>

// The plot of transient probabilities and characteristics over time, drawn by the graph window's
// engine: the X positions 1..K are the time points, labelled by their times.
namespace transient {

struct SPlotCurve {
    CGraph m_Look;               // its line, marker and legend name
    std::vector<float> m_Values; // one per time point
    bool m_bHasLimit = false;    // whether a stationary value is drawn as a dashed line
    float m_fLimit = 0.0f;
};

// The look of the k-th curve: the palette's colours in turn (white left out), a solid line one pixel
// wide, no markers, named `name` (cp1251).
CGraph CurveLook(std::size_t k, std::string name);

// Draws the axes over every value and stationary value, then each curve with its legend entry and its
// stationary value as a dashed line of the curve's colour. Nothing without curves or time points.
void DrawTransientPlot(IDrawSurface& surface, const CRect& rect, const std::vector<double>& times,
                       const std::vector<SPlotCurve>& curves, CAxes axes);

} // namespace transient
