#pragma once

#include "AxisSettings.h"
#include "DrawSurface.h"

#include "Scaling.h"

#include <cstddef>
#include <string>
#include <vector>

class CGraph;
class CProject;

// Paints every graph of the project into `rect` of the surface: the axes, then each graph's curve and
// markers and its legend entry, in list order. Draws nothing without a sweep table or without graphs
// left after the value-row rule (which may remove graphs). Automatic axes receive the ranges shown,
// and the label column width is measured anew.
void DrawGraphs(CProject& project, IDrawSurface& surface, const CRect& rect, CAxes axes);

// How the X axis labels its positions: by the step number itself, or by the value a varied element
// holds at that step; and the X title drawn (the element's name when the axis has none of its own).
struct CXLabels {
    std::vector<float> m_Values; // the element's value at steps 1..n; empty: step numbers
    std::string m_strTitle;
    // The label text of X position x.
    std::string Text(double x) const;
};
// The X labels the axis settings ask for in `project`: the element's values when the element named
// by m_strElement is varied, otherwise the step numbers.
CXLabels XLabelsOf(const CProject& project, const CAxisSettings& x);

// Fixes both ranges (automatic ones from `count` values and `steps` steps), draws the labels, measures
// the Y label column into axes.m_dYLabelWidth, and draws the axes, ticks and grid lines with the
// surface's current pen. Leaves the surface's font as it found it. With no values the Y range is that of a single 0.
void DrawAxes(IDrawSurface& surface, const CRect& rect, const float* values, std::size_t count, unsigned steps,
              CAxes axes, const CXLabels& xLabels = {});

// The graph's polyline through (k, values[k - 1]), k = 1 .. count, clipped to the axis ranges, then its
// markers at the points inside them (bounds included).
void DrawCurve(const CGraph& graph, IDrawSurface& surface, const CRect& rect, const float* values,
               std::size_t count, CAxes axes, const CTitleRooms& rooms = {});

// A line from (x1, y1) to (x2, y2) with the graph's line type, width and colour.
void DrawSegment(const CGraph& graph, IDrawSurface& surface, int x1, int y1, int x2, int y2);

// The graph's marker centred at (x, y), filled with its marker colour and outlined with the current pen.
void DrawMarker(const CGraph& graph, IDrawSurface& surface, int x, int y);

// The legend entry at `position` (0 at the top): a piece of the graph's line with its marker in the
// middle and the display name to the right.
void DrawLegendEntry(const CGraph& graph, IDrawSurface& surface, const CRect& rect, int position);
