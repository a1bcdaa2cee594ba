#include "Plot.h"

#include "Graph.h"
#include "Project.h"
#include "Scaling.h"
#include "ValueRows.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kLabelFontHeight = 15;
constexpr int kTickHalf = 3;

// Selects the Y label font, fitted to the spacing of the labels when automatic.
void SelectYLabelFont(CFontSelection& selection, IDrawSurface& surface, const CPlotLayout& layout,
                      const CAxisSettings& y) {
    if (!y.m_bAutoFont)
        return;
    const double n = std::trunc((y.m_dMax - y.m_dMin) / y.m_dStep);
    if (!(n >= 1))
        return;
    const double p = layout.PlotHeight() / n;
    const double h = surface.GetTextMetrics().m_nHeight;
    const double tenth = 0.1 * layout.Bottom();
    if (h > p + 2 || h > tenth)
        selection.Reselect(PlotFont(std::max(2, std::min(ToPixel(p), ToPixel(tenth)))));
}

// Selects the X label font, shrunk until the widest label fits between two ticks when automatic.
void SelectXLabelFont(CFontSelection& selection, IDrawSurface& surface, const CPlotLayout& layout,
                      const CAxes& axes, const std::function<std::string(double)>& text) {
    const CAxisSettings& x = axes.m_X;
    if (!x.m_bAutoFont)
        return;
    const double n = std::trunc((x.m_dMax - x.m_dMin) / x.m_dStep);
    if (!(n > 0))
        return;
    const double p = layout.PlotWidth() / n;
    // Below two pixels between ticks even the narrowest label does not fit, so the widest one need
    // not be found (and finding it would mean a text for every one of a tiny step's values).
    std::size_t widest = 0;
    if (p >= 2)
        ForEachAxisValue(x.m_dMin, x.m_dMax, x.m_dStep,
                         [&](double v) { widest = std::max(widest, text(v).size()); });
    int height = kLabelFontHeight;
    CTextMetrics metrics = surface.GetTextMetrics();
    while (double(widest + 2) * metrics.m_nAveCharWidth > p && height > 2) {
        --height;
        selection.Reselect(PlotFont(height));
        metrics = surface.GetTextMetrics();
    }
    const double tenth = 0.1 * layout.Bottom();
    if ((axes.m_Y.m_bLog || axes.m_Y.m_dMin >= 0) && metrics.m_nHeight > tenth)
        selection.Reselect(PlotFont(tenth > 2 ? ToPixel(tenth) : 2));
}

void HorizontalTick(IDrawSurface& surface, int xa, int right, int y) {
    surface.MoveTo(xa - kTickHalf, y);
    surface.LineTo(right, y);
}

void VerticalLine(IDrawSurface& surface, int x, int y1, int y2) {
    surface.MoveTo(x, y1);
    surface.LineTo(x, y2);
}

// Clips the segment (x1, y1)-(x2, y2) to the closed rectangle [xmin, xmax] x [ymin, ymax], moving each
// end that lies outside along the segment onto the bound it crosses. False when no part is inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin,
                 double ymax) {
    if (!(xmin <= xmax && ymin <= ymax))
        return false;
    enum { LEFT = 1, RIGHT = 2, BELOW = 4, ABOVE = 8 };
    auto code = [&](double x, double y) {
        return (x < xmin ? LEFT : 0) | (x > xmax ? RIGHT : 0) | (y < ymin ? BELOW : 0) | (y > ymax ? ABOVE : 0);
    };
    int c1 = code(x1, y1);
    int c2 = code(x2, y2);
    // Each pass puts one end onto a bound it was beyond, so four passes per end suffice.
    for (int pass = 0; pass < 8; ++pass) {
        if ((c1 | c2) == 0)
            return true;
        if (c1 & c2)
            return false;
        const bool first = c1 != 0;
        double& x = first ? x1 : x2;
        double& y = first ? y1 : y2;
        const int c = first ? c1 : c2;
        if (c & (LEFT | RIGHT)) {
            const double bound = (c & LEFT) ? xmin : xmax;
            y = y1 + (bound - x1) * (y2 - y1) / (x2 - x1);
            x = bound;
        } else {
            const double bound = (c & BELOW) ? ymin : ymax;
            x = x1 + (bound - y1) * (x2 - x1) / (y2 - y1);
            y = bound;
        }
        (first ? c1 : c2) = code(x, y);
    }
    return (c1 | c2) == 0;
}

} // namespace

std::string CXLabels::Text(double x) const {
    if (m_Values.empty())
        return TrimNumber(x);
    // Between two steps (a manual step below 1) the value is read off the line between theirs.
    const double last = double(m_Values.size());
    const double at = std::clamp(x, 1.0, last);
    const std::size_t k = std::size_t(at);
    const double fraction = at - double(k);
    double value = m_Values[k - 1];
    if (fraction > 0 && k < m_Values.size())
        value += fraction * (double(m_Values[k]) - value);
    return TrimNumber(value);
}

CXLabels XLabelsOf(const CProject& project, const CAxisSettings& x) {
    CXLabels labels;
    labels.m_strTitle = x.m_strTitle;
    const int element = VariedElementNamed(project, x.m_strElement);
    if (element < 0)
        return labels; // step numbers; also when the chosen element is no longer varied
    labels.m_Values = HeldStepValues(project, unsigned(element));
    if (labels.m_strTitle.empty())
        labels.m_strTitle = x.m_strElement;
    return labels;
}

void DrawAxes(IDrawSurface& surface, const CRect& rect, const float* values, std::size_t count, unsigned steps,
              CAxes axes, const CXLabels& xLabels) {
    CAxisSettings& y = axes.m_Y;
    CAxisSettings& x = axes.m_X;
    if (y.m_bLog) {
        // A logarithmic axis needs a positive range; a manual one that has none is scaled automatically.
        if (!y.m_bManual || !(y.m_dMin > 0) || !(y.m_dMax > y.m_dMin))
            AutoScaleLogY(values, count, y);
    } else if (!y.m_bManual) {
        AutoScaleY(values, count, y);
    }
    if (!x.m_bManual)
        AutoScaleX(steps, x);
    const CPlotLayout layout(rect, axes, TitleRooms(axes, xLabels.m_strTitle));

    const int labelLeft = ToPixel(layout.LabelColumnLeft());
    const int ytop = ToPixel(layout.PlotTop());
    const int ybot = ToPixel(layout.PlotBottom());

    // The Y axis in its own scale: on a logarithmic axis the exponents, one decade per step.
    CAxisSettings ys = y;
    if (y.m_bLog) {
        ys.m_dMin = std::ceil(layout.ScaledYMin() - 1e-9);
        ys.m_dMax = layout.ScaledYMax();
        ys.m_dStep = 1;
    }
    auto yText = [&](double s) { return y.m_bLog ? DecadeText(int(std::lround(s))) : TrimNumber(s); };

    // Y labels, then the width of their column. A label closer to the last one drawn than its height
    // (less the two pixels the automatic font allows) is left out, with its tick and grid line.
    std::vector<double> yMarks;
    {
        CFontSelection font(surface, PlotFont(y.m_bAutoFont ? kLabelFontHeight : y.m_nFontSize));
        SelectYLabelFont(font, surface, layout, ys);
        const int room = surface.GetTextMetrics().m_nHeight - 2;
        yMarks = AxisMarks(ys.m_dMin, ys.m_dMax, ys.m_dStep, PixelsPerStep(ys, layout.PlotHeight()),
                           [&](double v) { return layout.YPixelScaled(v); }, [&](double) { return room; });
        std::size_t widest = 0;
        // The widest label as drawn: digits can be wider than the average letter. The decades' texts
        // are kept clear of the ticks as well.
        int widestPixels = 0;
        const int clearance = y.m_bLog ? kTickHalf : 0;
        for (const double v : yMarks) {
            const std::string text = yText(v);
            surface.TextOut(labelLeft, layout.YPixelScaled(v) + 2, text);
            widest = std::max(widest, text.size());
            widestPixels = std::max(widestPixels, surface.TextWidth(text) + clearance);
        }
        // The label of the maximum comes last, unless it would land on the last one drawn.
        if (!y.m_bLog && (yMarks.empty() || (yMarks.back() != y.m_dMax &&
                                             std::abs(layout.YPixelScaled(yMarks.back()) - ytop) >= room))) {
            const std::string text = TrimNumber(y.m_dMax);
            surface.TextOut(labelLeft, ytop + 2, text);
            widest = std::max(widest, text.size());
            widestPixels = std::max(widestPixels, surface.TextWidth(text));
        }
        // The column is as wide as its widest label by the number of characters, and two pixels. A
        // linear axis keeps that width unless a label as drawn would touch the axis; it then takes the
        // label's own width and the same two pixels. A logarithmic one always holds its widest decade.
        const int byCharacters = int(widest) * surface.GetTextMetrics().m_nAveCharWidth;
        if (y.m_bLog || widestPixels + 1 > byCharacters + 2)
            axes.m_dYLabelWidth = double(std::max(byCharacters, widestPixels)) + 2;
        else
            axes.m_dYLabelWidth = double(byCharacters) + 2;
    }

    const int xa = ToPixel(layout.AxisX());
    const int plotRight = ToPixel(layout.PlotRight());

    // Y axis, ticks and grid
    VerticalLine(surface, xa, ytop, ToPixel(0.9 * layout.Bottom() - layout.Rooms().m_nBottom));
    auto yLines = [&](int right) {
        HorizontalTick(surface, xa, right, ybot);
        for (std::size_t i = y.m_bLog ? 0 : 1; i < yMarks.size(); ++i)
            HorizontalTick(surface, xa, right, layout.YPixelScaled(yMarks[i]));
        HorizontalTick(surface, xa, right, ytop);
    };
    yLines(xa + kTickHalf);
    if (y.m_bGrid)
        yLines(plotRight);

    // X labels at the level of the X axis; a label that would reach into the last one drawn is left
    // out, with its tick and grid line.
    const int yx = layout.XAxisLevel();
    std::vector<double> xMarks;
    int xLabelHeight = 0;
    {
        const auto text = [&](double v) { return xLabels.Text(v); };
        CFontSelection font(surface, PlotFont(x.m_bAutoFont ? kLabelFontHeight : x.m_nFontSize));
        SelectXLabelFont(font, surface, layout, axes, text);
        const CTextMetrics metrics = surface.GetTextMetrics();
        xLabelHeight = metrics.m_nHeight;
        xMarks = AxisMarks(x.m_dMin, x.m_dMax, x.m_dStep, PixelsPerStep(x, layout.PlotWidth()),
                           [&](double v) { return layout.XPixel(v); },
                           [&](double v) { return int(text(v).size()) * metrics.m_nAveCharWidth; });
        for (const double v : xMarks)
            surface.TextOut(layout.XPixel(v) + 2, yx + 2, text(v));
        if (xMarks.empty() ||
            (xMarks.back() != x.m_dMax && plotRight - layout.XPixel(xMarks.back()) >=
                                               int(text(xMarks.back()).size()) * metrics.m_nAveCharWidth))
            surface.TextOut(plotRight + 2, yx + 2, text(x.m_dMax));
    }

    // X ticks, axis and grid
    auto xLines = [&](int y1, int y2) {
        VerticalLine(surface, xa, y1, y2);
        for (std::size_t i = 1; i < xMarks.size(); ++i)
            VerticalLine(surface, layout.XPixel(xMarks[i]), y1, y2);
        VerticalLine(surface, plotRight, y1, y2);
    };
    xLines(yx + kTickHalf, yx - kTickHalf);
    surface.MoveTo(xa, yx);
    surface.LineTo(plotRight, yx);
    if (x.m_bGrid)
        xLines(ybot, ytop);

    // Titles in the labels' fonts as set, centred along their axes and cut to the axis's length.
    if (!y.m_strTitle.empty()) {
        CFontSelection font(surface, PlotFont(y.m_bAutoFont ? kLabelFontHeight : y.m_nFontSize));
        const int charWidth = std::max(1, surface.GetTextMetrics().m_nAveCharWidth);
        const std::string title = Elided(y.m_strTitle, std::size_t(std::max(1, (ybot - ytop) / charWidth)));
        const int length = int(title.size()) * charWidth;
        surface.TextOutUp(ToPixel(layout.LabelColumnLeft() - layout.Rooms().m_nLeft),
                          ybot - std::max(0, (ybot - ytop - length) / 2), title);
    }
    if (!xLabels.m_strTitle.empty()) {
        CFontSelection font(surface, PlotFont(x.m_bAutoFont ? kLabelFontHeight : x.m_nFontSize));
        const int charWidth = std::max(1, surface.GetTextMetrics().m_nAveCharWidth);
        const std::string title =
            Elided(xLabels.m_strTitle, std::size_t(std::max(1, (plotRight - xa) / charWidth)));
        const int length = int(title.size()) * charWidth;
        surface.TextOut(xa + std::max(0, (plotRight - xa - length) / 2), std::max(yx, ybot) + 4 + xLabelHeight,
                        title);
    }
}

void DrawSegment(const CGraph& graph, IDrawSurface& surface, int x1, int y1, int x2, int y2) {
    CPenSelection pen(surface, CPen{graph.m_nLineStyle, graph.m_nLineWidth + 1, graph.m_crLine});
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
}

void DrawMarker(const CGraph& graph, IDrawSurface& surface, int x, int y) {
    const int h = graph.m_nMarkerSize / 2;
    if (graph.m_nMarkerType > 3)
        return;
    CBrushSelection brush(surface, CBrush{graph.m_crMarker});
    switch (graph.m_nMarkerType) {
    case 0:
        surface.Ellipse(x - h, y - h, x + h, y + h);
        break;
    case 1:
        surface.Rectangle(x - h, y - h, x + h, y + h);
        break;
    case 2:
        surface.Polygon({{x - h, y + h}, {x, y - h}, {x + h, y + h}});
        break;
    case 3:
        surface.Polygon({{x, y + h}, {x - h, y - h}, {x + h, y - h}});
        break;
    }
}

void DrawCurve(const CGraph& graph, IDrawSurface& surface, const CRect& rect, const float* values,
               std::size_t count, CAxes axes, const CTitleRooms& rooms) {
    const CPlotLayout layout(rect, axes, rooms);
    const double xmin = axes.m_X.m_dMin, xmax = axes.m_X.m_dMax;
    // Clipping and mapping work in the Y axis's own scale (logarithms on a logarithmic axis, where a
    // value at or below 0 has no place and leaves its segments out).
    const double ymin = layout.ScaledYMin(), ymax = layout.ScaledYMax();

    for (std::size_t k = 1; k < count; ++k) {
        double x1 = double(k), y1 = layout.ScaledY(values[k - 1]);
        double x2 = double(k + 1), y2 = layout.ScaledY(values[k]);
        // A value that is not a number has no place on the plot.
        if (!std::isfinite(y1) || !std::isfinite(y2))
            continue;
        if ((x1 < xmin && x2 < xmin) || (x1 > xmax && x2 > xmax) || (y1 > ymax && y2 > ymax) ||
            (y1 < ymin && y2 < ymin))
            continue;
        if (!ClipSegment(x1, y1, x2, y2, xmin, xmax, ymin, ymax))
            continue;
        DrawSegment(graph, surface, layout.XPixel(x1), layout.YPixelScaled(y1), layout.XPixel(x2),
                    layout.YPixelScaled(y2));
    }

    for (std::size_t k = 1; k <= count; ++k) {
        const double x = double(k);
        const double y = layout.ScaledY(values[k - 1]);
        if (xmin <= x && x <= xmax && ymin <= y && y <= ymax)
            DrawMarker(graph, surface, layout.XPixel(x), layout.YPixelScaled(y));
    }
}

void DrawLegendEntry(const CGraph& graph, IDrawSurface& surface, const CRect& rect, int position) {
    CFontSelection font(surface, PlotFont(kLabelFontHeight));
    const int t = surface.GetTextMetrics().m_nHeight;
    const double w = double(rect.right) - double(rect.left);
    const double b = rect.bottom;
    const double x0 = rect.left + 0.79 * w;
    const double x1 = x0 + 0.05 * w;
    const int y = ToPixel(2.0 * t * position + t / 2 + 0.05 * b);
    DrawSegment(graph, surface, ToPixel(x0), y, ToPixel(x1), y);
    DrawMarker(graph, surface, ToPixel(x0 + 0.025 * w), y);
    surface.TextOut(ToPixel(x1 + 3), ToPixel(2.0 * t * position + 0.05 * b), graph.GetDisplayName());
}

void DrawGraphs(CProject& project, IDrawSurface& surface, const CRect& rect, CAxes axes) {
    if (!project.m_pVarResults || project.m_Graphs.empty())
        return;
    const CValueRows rows = BuildValueRows(project);
    if (rows.m_Graphs.empty() || rows.m_nSteps == 0)
        return;
    const CXLabels xLabels = XLabelsOf(project, axes.m_X);
    DrawAxes(surface, rect, rows.m_Values.data(), rows.m_Values.size(), rows.m_nSteps, axes, xLabels);
    const CTitleRooms rooms = TitleRooms(axes, xLabels.m_strTitle);
    for (std::size_t i = 0; i < rows.m_Graphs.size(); ++i) {
        const float* row = rows.m_Values.data() + i * rows.m_nValues;
        DrawCurve(*rows.m_Graphs[i], surface, rect, row, rows.m_nValues, axes, rooms);
        DrawLegendEntry(*rows.m_Graphs[i], surface, rect, int(i));
    }
}
