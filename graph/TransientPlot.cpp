/*
 * Plots several curves over a shared list of times, with optional dashed limit lines and a legend.
 * DrawTransientPlot collects the values for the axes, fills in the x axis unless it was set by
 * hand, and draws the axes before the curves. CurveLook supplies a default look by curve number.
 */
#include "TransientPlot.h"

#include "Plot.h"

#include <algorithm>
#include <cmath>

namespace transient {

namespace {

constexpr unsigned kDashed = 1;
constexpr unsigned kNoMarker = 4;
constexpr double kLabelledTicks = 10.0;

} // namespace

// Colours repeat once k passes the usable part of the palette, so the palette needs at least two
// entries.
CGraph CurveLook(std::size_t k, std::string name) {
    CGraph look;
    look.SetGraphName(std::move(name));
    const std::size_t colours = g_Palette.size() - 1; // the last one is white
    look.SetLineColor(g_Palette[k % colours]);
    look.SetMarkerColor(g_Palette[k % colours]);
    look.SetLineStyle(0);
    look.SetLineWidth(0);
    look.SetMarkerType(kNoMarker);
    return look;
}

void DrawTransientPlot(IDrawSurface& surface, const CRect& rect, const std::vector<double>& times,
                       const std::vector<SPlotCurve>& curves, CAxes axes) {
    if (curves.empty() || times.empty())
        return;
    // The limits go in with the curve values, so that DrawAxes sees the dashed lines' heights too.
    std::vector<float> all;
    for (const SPlotCurve& curve : curves) {
        all.insert(all.end(), curve.m_Values.begin(), curve.m_Values.end());
        if (curve.m_bHasLimit)
            all.push_back(curve.m_fLimit);
    }
    CXLabels labels;
    labels.m_Values.assign(times.begin(), times.end());
    labels.m_strTitle = axes.m_X.m_strTitle.empty() ? std::string("t") : axes.m_X.m_strTitle;
    const unsigned points = static_cast<unsigned>(times.size());
    // Positions 1..K; a tick every so many of them that about ten carry a label.
    if (!axes.m_X.m_bManual) {
        axes.m_X.m_bManual = true;
        axes.m_X.m_dMin = 1.0;
        axes.m_X.m_dMax = std::max(2.0, static_cast<double>(points));
        // For 51 times the axis runs from 1 to 51 with a step of 5. A single time gives 1 to 2,
        // where the rounded step would be 0 and is raised to 1.
        axes.m_X.m_dStep = std::max(1.0, std::round((axes.m_X.m_dMax - 1.0) / kLabelledTicks));
    }
    DrawAxes(surface, rect, all.data(), all.size(), points, axes, labels);
    const CTitleRooms rooms = TitleRooms(axes, labels.m_strTitle);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const SPlotCurve& curve = curves[i];
        if (curve.m_bHasLimit) {
            CGraph dashed = curve.m_Look;
            dashed.SetLineStyle(kDashed);
            dashed.SetMarkerType(kNoMarker);
            // At least two equal values, because a single time would leave no line to draw.
            const std::vector<float> limit(std::max<std::size_t>(2, times.size()), curve.m_fLimit);
            DrawCurve(dashed, surface, rect, limit.data(), limit.size(), axes, rooms);
        }
        // Drawn after its limit, so that the curve lies on top where they meet.
        DrawCurve(curve.m_Look, surface, rect, curve.m_Values.data(), curve.m_Values.size(), axes, rooms);
        DrawLegendEntry(curve.m_Look, surface, rect, static_cast<int>(i));
    }
}

} // namespace transient
