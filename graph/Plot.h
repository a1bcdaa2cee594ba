#pragma once

#include "AxisSettings.h"
#include "DrawSurface.h"

#include <cstddef>

class CGraph;
class CProject;

// Paints every graph of the project into `rect` of the surface: the axes, then each graph's curve and
// markers and its legend entry, in list order. Draws nothing without a sweep table or without graphs
// left after the value-row rule (which may remove graphs). Automatic axes receive the ranges shown,
// and the label column width is measured anew.
void DrawGraphs(CProject& project, IDrawSurface& surface, const CRect& rect, CAxes axes);

// Fixes both ranges (automatic ones from `count` values and `steps` steps), draws the labels, measures
// the Y label column into axes.m_dYLabelWidth, and draws the axes, ticks and grid lines with the
// surface's current pen. Leaves the surface's font as it found it. With no values the Y range is that of a single 0.
void DrawAxes(IDrawSurface& surface, const CRect& rect, const float* values, std::size_t count, unsigned steps,
              CAxes axes);

// The graph's polyline through (k, values[k - 1]), k = 1 .. count, clipped to the axis ranges, then its
// markers at the points inside them (bounds included).
void DrawCurve(const CGraph& graph, IDrawSurface& surface, const CRect& rect, const float* values,
               std::size_t count, CAxes axes);

// A line from (x1, y1) to (x2, y2) with the graph's line type, width and colour.
void DrawSegment(const CGraph& graph, IDrawSurface& surface, int x1, int y1, int x2, int y2);

// The graph's marker centred at (x, y), filled with its marker colour and outlined with the current pen.
void DrawMarker(const CGraph& graph, IDrawSurface& surface, int x, int y);

// The legend entry at `position` (0 at the top): a piece of the graph's line with its marker in the
// middle and the display name to the right.
void DrawLegendEntry(const CGraph& graph, IDrawSurface& surface, const CRect& rect, int position);
