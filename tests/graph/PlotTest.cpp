#include "Plot.h"
#include "PlotFixture.h"
#include "RecordingSurface.h"
#include "Scaling.h"
#include "TwoStateChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using Ops = std::vector<std::string>;

const CRect kRect{100, 0, 700, 500};

// Appends a recorded line "move x y1" + "line x y2" for every x.
void Verticals(Ops& ops, std::initializer_list<int> xs, int y1, int y2) {
    for (int x : xs) {
        ops.push_back("move " + std::to_string(x) + " " + std::to_string(y1));
        ops.push_back("line " + std::to_string(x) + " " + std::to_string(y2));
    }
}
void Horizontals(Ops& ops, std::initializer_list<int> ys, int x1, int x2) {
    for (int y : ys) {
        ops.push_back("move " + std::to_string(x1) + " " + std::to_string(y));
        ops.push_back("line " + std::to_string(x2) + " " + std::to_string(y));
    }
}

class PlotTest : public ::testing::Test {
protected:
    // Draws the project with the recording surface and the test's own axes.
    void Draw() { DrawGraphs(m_Project, m_Surface, m_Rect, m_Axes.Axes()); }
    Ops Shapes() const { return m_Surface.Only({"move", "line", "text", "rect", "ellipse", "polygon"}); }

    CProject m_Project;
    CRecordingSurface m_Surface;
    CTestAxes m_Axes;
    CRect m_Rect = kRect;
};

} // namespace

TEST_F(PlotTest, FiveStepPlotPrimitiveByPrimitive) {
    SetTable(m_Project, {{0.12f, 0.5f, 0.87f, 0.3f, 0.2f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();

    Ops expected;
    const char* labels[] = {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"};
    const int labelY[] = {452, 404, 357, 310, 263, 215, 168, 121, 74, 27};
    for (int i = 0; i < 10; ++i)
        expected.push_back("text 130 " + std::to_string(labelY[i]) + " " + labels[i]);
    Verticals(expected, {150}, 25, 450);                                              // Y axis
    Horizontals(expected, {450, 402, 355, 308, 261, 213, 166, 119, 72, 25, 25}, 147, 153); // Y ticks
    for (int i = 0; i < 5; ++i)
        expected.push_back("text " + std::to_string(152 + 100 * i) + " 452 " + std::to_string(i + 1));
    Verticals(expected, {150, 250, 350, 450, 550, 550}, 453, 447); // X ticks
    Horizontals(expected, {450}, 150, 550);                        // X axis
    const CPoint points[] = {{150, 393}, {250, 213}, {350, 39}, {450, 308}, {550, 355}};
    for (int i = 0; i < 4; ++i) {
        expected.push_back("move " + std::to_string(points[i].x) + " " + std::to_string(points[i].y));
        expected.push_back("line " + std::to_string(points[i + 1].x) + " " + std::to_string(points[i + 1].y));
    }
    for (const CPoint& p : points)
        expected.push_back("rect " + std::to_string(p.x - 4) + " " + std::to_string(p.y - 4) + " " +
                           std::to_string(p.x + 4) + " " + std::to_string(p.y + 4));
    expected.push_back("move 574 32");
    expected.push_back("line 604 32");
    expected.push_back("rect 585 28 593 36");
    expected.push_back("text 607 25 p0");
    EXPECT_EQ(Shapes(), expected);

    EXPECT_DOUBLE_EQ(m_Axes.m_dLabelWidth, 20.0);
    EXPECT_NEAR(m_Axes.m_Y.m_dMin, 0.0, 1e-12);
    EXPECT_NEAR(m_Axes.m_Y.m_dMax, 0.9, 1e-12);
    EXPECT_NEAR(m_Axes.m_Y.m_dStep, 0.1, 1e-12);
    EXPECT_EQ(m_Axes.m_X.m_dMin, 1.0);
    EXPECT_EQ(m_Axes.m_X.m_dMax, 5.0);

    // The curve's pen and the marker's brush are the graph's; the surface ends as it began.
    const Ops pens = m_Surface.Only({"pen"});
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.front(), "pen 0 1 255");
    EXPECT_EQ(m_Surface.Only({"brush"}).front(), "brush 65280");
    EXPECT_EQ(m_Surface.m_Pen, CPen{});
    EXPECT_EQ(m_Surface.m_Brush, CBrush{});
    EXPECT_EQ(m_Surface.m_Font, CFontDesc{});
    for (std::size_t i = 0; i + 1 < m_Surface.m_Fonts.size(); i += 2) {
        const CFontDesc& font = m_Surface.m_Fonts[i];
        EXPECT_EQ(font, PlotFont(15));
        EXPECT_EQ(m_Surface.m_Fonts[i + 1], CFontDesc{}); // restored straight after
    }
    EXPECT_EQ(PlotFont(15).m_strFace, "Times New Roman");
    EXPECT_EQ(PlotFont(15).m_nPitchAndFamily, 0x12);
    EXPECT_EQ(PlotFont(15).m_nQuality, 2);
    EXPECT_EQ(PlotFont(15).m_nWeight, 400);
}

TEST_F(PlotTest, NothingDrawnWithoutGraphsOrTable) {
    Draw();
    EXPECT_TRUE(m_Surface.m_Ops.empty());

    m_Project.AddGraph(ProbabilityGraph(0));
    Draw(); // a graph but no table
    EXPECT_TRUE(m_Surface.m_Ops.empty());
    EXPECT_EQ(m_Project.m_nGraphCount, 1);

    SetTable(m_Project, {{0.1f, 0.2f}});
    m_Project.m_Graphs.clear();
    m_Project.m_nGraphCount = 0;
    Draw(); // a table but no graph
    EXPECT_TRUE(m_Surface.m_Ops.empty());

    m_Project.AddGraph(ProbabilityGraph(7)); // pruned: the model has 3 states
    Draw();
    EXPECT_TRUE(m_Surface.m_Ops.empty());
    EXPECT_EQ(m_Project.m_nGraphCount, 0);
}

TEST_F(PlotTest, ClippingAtTheBounds) {
    m_Axes.m_Y = {true, 0, 1, 0.5, false, true, 0};
    // Y labels 0, 0.5, 1: a column of 3 characters, so the axis is at 150 and X spans 400 pixels.
    const struct {
        float v1, v2;
        Ops lines; // the segment drawn, or none
        int markers;
    } cases[] = {
        {0.5f, 2.0f, {"move 150 237", "line 283 25"}, 1},   // leaves at Ymax, x = 1.333
        {2.0f, 0.5f, {"move 416 25", "line 550 237"}, 1},   // enters at Ymax, x = 1.667
        {-1.0f, 2.0f, {"move 283 450", "line 416 25"}, 0},  // crosses both bounds
        {1.0f, 1.0f, {"move 150 25", "line 550 25"}, 2},    // lies on Ymax
        {0.0f, 1.0f, {"move 150 450", "line 550 25"}, 2},   // corner to corner
        {3.0f, 1.0f, {"move 550 25", "line 550 25"}, 1},    // touches the corner (Xmax, Ymax)
        {1.5f, 2.0f, {}, 0},                                // wholly above
        {-0.5f, -2.0f, {}, 0},                              // wholly below
    };
    for (const auto& c : cases) {
        CRecordingSurface surface;
        SetTable(m_Project, {{c.v1, c.v2}});
        m_Project.m_Graphs.clear();
        m_Project.AddGraph(ProbabilityGraph(0));
        DrawGraphs(m_Project, surface, m_Rect, m_Axes.Axes());
        // Each use of the graph's pen draws one line; the last one is the legend's.
        std::vector<Ops> blocks;
        int markers = 0;
        bool inPen = false;
        for (const std::string& op : surface.m_Ops) {
            if (op.rfind("pen ", 0) == 0) {
                inPen = op == "pen 0 1 255";
                if (inPen)
                    blocks.emplace_back();
            } else if (inPen) {
                blocks.back().push_back(op);
            } else if (op.rfind("rect", 0) == 0) {
                ++markers;
            }
        }
        ASSERT_FALSE(blocks.empty());
        blocks.pop_back();
        --markers; // the legend's
        const Ops segment = blocks.empty() ? Ops{} : blocks.front();
        EXPECT_LE(blocks.size(), 1u);
        EXPECT_EQ(segment, c.lines) << c.v1 << " -> " << c.v2;
        EXPECT_EQ(markers, c.markers) << c.v1 << " -> " << c.v2;
        EXPECT_EQ(surface.Only({"text 607"}).size(), 1u) << "legend entry always drawn";
    }
}

TEST_F(PlotTest, XAxisAtTheZeroLevelAndGridLines) {
    m_Axes.m_Y = {true, -2, 3, 1, true, true, 0};
    m_Axes.m_X.m_bGrid = true;
    SetTable(m_Project, {{-1.0f, 2.0f, 0.0f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();
    // y of 0: 25 + (1 - 2/5) * 425 = 280; labels "-2".."3": 2 characters, axis at 130 + 14 = 144.
    const int zero = 280, xa = 144;
    EXPECT_EQ(m_Axes.m_dLabelWidth, 14.0);
    const Ops ops = m_Surface.Only({"move", "line", "text"});
    auto has = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); };
    EXPECT_TRUE(has("text " + std::to_string(xa + 2) + " " + std::to_string(zero + 2) + " 1"));
    EXPECT_TRUE(has("move " + std::to_string(xa) + " " + std::to_string(zero + 3)));
    EXPECT_TRUE(has("line " + std::to_string(xa) + " " + std::to_string(zero - 3)));
    EXPECT_TRUE(has("move " + std::to_string(xa) + " " + std::to_string(zero)));
    EXPECT_TRUE(has("line 550 " + std::to_string(zero))); // the X axis itself
    // Vertical grid lines run over the whole plot height; horizontal ones from xa - 3 to the right.
    const int x3 = ToPixel(130 + 14 + 2.0 / 2 * (420 - 14));
    EXPECT_TRUE(has("move " + std::to_string(x3) + " 450") && has("line " + std::to_string(x3) + " 25"));
    EXPECT_TRUE(has("move 550 450") && has("line 550 25"));
    for (int y : {450, 365, 280, 195, 109, 25}) { // (1 - 4/5) * 425 is a hair below 85
        EXPECT_TRUE(has("move " + std::to_string(xa - 3) + " " + std::to_string(y))) << y;
        EXPECT_TRUE(has("line 550 " + std::to_string(y))) << y;
    }
}

TEST_F(PlotTest, ManualStepLabelsAndTheExtraTopLabel) {
    m_Axes.m_Y = {true, 0, 1, 0.3, false, true, 0};
    SetTable(m_Project, {{0.2f, 0.4f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();
    const Ops texts = m_Surface.Only({"text 130"});
    EXPECT_EQ(texts, (Ops{"text 130 452 0", "text 130 324 0.3", "text 130 197 0.6", "text 130 69 0.9",
                          "text 130 27 1"}));
}

TEST_F(PlotTest, LabelColumnWidthFollowsWidestLabel) {
    // "-1.5" is 4 characters; at an average width of 7 the column is 30 pixels.
    m_Surface.m_Metrics = [](const CFontDesc& f) { return CTextMetrics{f.m_nHeight, 7}; };
    m_Axes.m_Y = {true, -1.5, 0, 0.5, false, true, 0};
    SetTable(m_Project, {{-1.0f, -0.5f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();
    EXPECT_EQ(m_Axes.m_dLabelWidth, 30.0);
    EXPECT_EQ(m_Surface.Only({"move"}).front(), "move 160 25"); // the Y axis: 130 + 30
}

TEST_F(PlotTest, LegendEntriesRunDown) {
    m_Surface.m_Metrics = [](const CFontDesc&) { return CTextMetrics{16, 6}; };
    SetTable(m_Project, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}});
    for (unsigned s = 0; s < 3; ++s)
        m_Project.AddGraph(ProbabilityGraph(s, s)); // circle, square, triangle up
    Draw();
    const Ops lines = m_Surface.Only({"move 574"});
    EXPECT_EQ(lines, (Ops{"move 574 33", "move 574 65", "move 574 97"}));
    EXPECT_EQ(m_Surface.Only({"text 607"}), (Ops{"text 607 25 p0", "text 607 57 p1", "text 607 89 p2"}));
    EXPECT_EQ(m_Surface.Only({"ellipse 585"}), (Ops{"ellipse 585 29 593 37"}));
    EXPECT_EQ(m_Surface.Only({"polygon 585"}), (Ops{"polygon 585 101 589 93 593 101"}));
}

TEST(DrawMarker, ShapesAroundTheCentre) {
    const struct {
        unsigned type;
        const char* op;
    } cases[] = {{0, "ellipse 46 16 54 24"},
                 {1, "rect 46 16 54 24"},
                 {2, "polygon 46 24 50 16 54 24"},
                 {3, "polygon 50 24 46 16 54 16"},
                 {4, nullptr}};
    for (const auto& c : cases) {
        CRecordingSurface surface;
        const auto graph = ProbabilityGraph(0, c.type);
        graph->SetMarkerColor(0x123456);
        DrawMarker(*graph, surface, 50, 20);
        if (!c.op) {
            EXPECT_TRUE(surface.m_Ops.empty());
            continue;
        }
        EXPECT_EQ(surface.m_Ops, (Ops{"brush " + std::to_string(0x123456), c.op, "brush 16777215"})) << c.type;
    }
    // Odd sizes lose their half pixel: size 9 draws like size 8.
    CRecordingSurface surface;
    const auto graph = ProbabilityGraph(0, 1);
    graph->SetMarkerSize(9);
    DrawMarker(*graph, surface, 50, 20);
    EXPECT_EQ(surface.Only({"rect"}), (Ops{"rect 46 16 54 24"}));
}

TEST(DrawSegment, PenOfTheGraph) {
    CRecordingSurface surface;
    auto graph = ProbabilityGraph(0);
    graph->SetLineStyle(3);
    graph->SetLineWidth(2);
    graph->SetLineColor(0xABCDEF);
    DrawSegment(*graph, surface, 1, 2, 3, 4);
    EXPECT_EQ(surface.m_Ops, (Ops{"pen 3 3 " + std::to_string(0xABCDEF), "move 1 2", "line 3 4", "pen 0 1 0"}));
}

TEST_F(PlotTest, SingleStepPutsItsMarkerOnTheAxis) {
    SetTable(m_Project, {{0.25f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();
    EXPECT_EQ(m_Axes.m_X.m_dMin, 1.0);
    EXPECT_EQ(m_Axes.m_X.m_dMax, 1.0);
    const int xa = ToPixel(130 + m_Axes.m_dLabelWidth);
    const Ops rects = m_Surface.Only({"rect"});
    ASSERT_EQ(rects.size(), 2u); // the point and the legend
    EXPECT_EQ(rects[0].substr(0, 5 + std::to_string(xa - 4).size()), "rect " + std::to_string(xa - 4));
    // One X label at the axis, ticks at the axis and at the right end.
    EXPECT_EQ(m_Surface.Only({"text " + std::to_string(xa + 2)}).size(), 1u);
    EXPECT_EQ(m_Surface.Only({"move 550"}).size(), 1u);
}

TEST_F(PlotTest, LabelFontsShrinkToFit) {
    // Average width 2/5 of the height: 15 -> 6.
    m_Surface.m_Metrics = [](const CFontDesc& f) { return CTextMetrics{f.m_nHeight, f.m_nHeight * 2 / 5}; };
    std::vector<float> values(20);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.12f + 0.75f * float(i) / 19;
    SetTable(m_Project, {values});
    m_Project.AddGraph(ProbabilityGraph(0));
    m_Rect = {0, 0, 400, 500};
    Draw();
    // 19 intervals over 260 pixels give 13.7 per label; (2 + 2) * width fits from height 9 (width 3).
    ASSERT_GE(m_Surface.m_Fonts.size(), 4u);
    std::vector<int> heights;
    for (const CFontDesc& f : m_Surface.m_Fonts)
        heights.push_back(f.m_nHeight);
    const std::vector<int> xFonts(heights.begin() + 2, heights.begin() + 2 + 9); // then restored, then the legend font
    EXPECT_EQ(xFonts, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 0, 15}));

    // A short plot: the Y labels get the height of their spacing, the X labels a tenth of the height.
    CRecordingSurface low;
    low.m_Metrics = m_Surface.m_Metrics;
    DrawGraphs(m_Project, low, {0, 0, 4000, 100}, m_Axes.Axes());
    EXPECT_EQ(low.m_Fonts[0].m_nHeight, 15);
    EXPECT_EQ(low.m_Fonts[1].m_nHeight, 10); // 85 / 8 = 10.6 and 0.1 B = 10
    EXPECT_EQ(low.m_Fonts[3].m_nHeight, 15);
    EXPECT_EQ(low.m_Fonts[4].m_nHeight, 10);

    // Fixed sizes are used as set, 0 included.
    m_Axes.m_Y.m_bAutoFont = false;
    m_Axes.m_Y.m_nFontSize = 0;
    m_Axes.m_X.m_bAutoFont = false;
    m_Axes.m_X.m_nFontSize = 22;
    CRecordingSurface fixed;
    DrawGraphs(m_Project, fixed, kRect, m_Axes.Axes());
    EXPECT_EQ(fixed.m_Fonts[0].m_nHeight, 0);
    EXPECT_EQ(fixed.m_Fonts[2].m_nHeight, 22);
}

TEST(DrawAxes, EveryValueFeedsTheRange) {
    // 70000 values: the largest lies past the first 65536.
    std::vector<float> values(70000, 0.5f);
    values[66000] = 9.0f;
    CTestAxes axes;
    CRecordingSurface surface;
    DrawAxes(surface, kRect, values.data(), values.size(), 35000, axes.Axes());
    EXPECT_GE(axes.m_Y.m_dMax, 9.0);
}

TEST(DrawAxes, AStepThatCannotAdvanceStops) {
    CTestAxes axes;
    axes.m_Y = {true, 0, 1, 0, false, true, 0};
    axes.m_X = {true, 1, 5, -1, false, true, 0};
    const float values[] = {0.5f};
    CRecordingSurface surface;
    DrawAxes(surface, kRect, values, 1, 1, axes.Axes());
    EXPECT_EQ(surface.Only({"text"}).size(), 4u); // each axis: its minimum and the extra maximum
}

namespace {

// The numbers after "text x y" of every recorded text starting with `prefix`: {x or y, text}.
std::vector<std::pair<int, std::string>> Labels(const CRecordingSurface& surface, const std::string& prefix,
                                                bool yCoordinate) {
    std::vector<std::pair<int, std::string>> out;
    for (const std::string& op : surface.Only({prefix})) {
        std::istringstream in(op.substr(5));
        int x = 0, y = 0;
        std::string text;
        in >> x >> y >> text;
        out.emplace_back(yCoordinate ? y : x, text);
    }
    return out;
}

} // namespace

// Values of any finite size get an axis that encloses them, drawn at once: the curve and every marker
// lie inside the plot.
TEST_F(PlotTest, LargeValuesArePlottedInsideTheirRange) {
    const float big = std::numeric_limits<float>::max();
    const struct {
        std::vector<float> values;
        const char* bottom;
        const char* top;
    } cases[] = {
        {{9e9f, 1e11f, 3e11f}, "0", "300000000000"},
        {{-3e20f, 1e20f}, "-350000000000000000000", "150000000000000000000"},
        {{-big, big}, "-399999999999999915437375567909812699136", "399999999999999915437375567909812699136"},
    };
    for (const auto& c : cases) {
        CProject project;
        SetTable(project, {c.values});
        project.AddGraph(ProbabilityGraph(0));
        CRecordingSurface surface;
        CTestAxes axes;
        DrawGraphs(project, surface, kRect, axes.Axes());
        const auto labels = Labels(surface, "text 130", true);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front().second, c.bottom);
        EXPECT_EQ(labels.back().second, c.top);
        EXPECT_EQ(surface.Only({"rect"}).size(), c.values.size() + 1) << "every marker, and the legend's";
        for (const std::string& op : surface.Only({"rect"})) {
            std::istringstream in(op.substr(5));
            int l = 0, t = 0;
            in >> l >> t;
            EXPECT_GE(t + 4, 25) << op;
            EXPECT_LE(t + 4, 450) << op;
        }
    }
}

// A manual step far below a pixel: a label (with its tick) only where it clears the last one drawn,
// so a repaint draws a few dozen of them instead of millions. Both axes, both settings.
TEST_F(PlotTest, TinyManualStepsDrawLabelsThatClearEachOther) {
    const struct {
        double max, step;
    } settings[] = {{100000, 0.01}, {999999, 0.0001}};
    for (const auto& s : settings) {
        CProject project;
        SetTable(project, {{1.0f, 50000.0f, 99999.0f}});
        project.AddGraph(ProbabilityGraph(0));
        CRecordingSurface surface;
        CTestAxes axes;
        axes.m_Y = {true, 0, s.max, s.step, true, false, 15};
        axes.m_X = {true, 0, s.max, s.step, true, false, 15};
        DrawGraphs(project, surface, kRect, axes.Axes());

        const auto y = Labels(surface, "text 130", true);
        ASSERT_GE(y.size(), 3u);
        EXPECT_LE(y.size(), 40u);
        EXPECT_EQ(y.front().second, "0");
        // The maximum's label too lands only where it clears the last one drawn.
        for (std::size_t i = 1; i < y.size(); ++i)
            EXPECT_GE(y[i - 1].first - y[i].first, 13) << y[i].second; // height 15, less 2
        const int xa = ToPixel(130 + axes.m_dLabelWidth);
        const auto x = Labels(surface, "text", false);
        std::vector<std::pair<int, std::string>> xLabels;
        for (const auto& label : x)
            if (label.first > 130 && label.first < 600)
                xLabels.push_back(label);
        ASSERT_GE(xLabels.size(), 2u);
        EXPECT_LE(xLabels.size(), 60u);
        for (std::size_t i = 1; i < xLabels.size(); ++i)
            EXPECT_GE(xLabels[i].first - xLabels[i - 1].first, int(xLabels[i - 1].second.size()) * 6)
                << xLabels[i].second;
        // Ticks and grid lines go with the labels: at the bottom, at every label above it and at the top,
        // where the maximum's label may have been left out.
        const std::size_t ticks = surface.Only({"move " + std::to_string(xa - 3)}).size();
        EXPECT_TRUE(ticks == 2 * y.size() || ticks == 2 * (y.size() + 1)) << ticks << " ticks and grid lines";
        EXPECT_LT(surface.m_Ops.size(), 1000u);
    }
}

// A sweep that fails part-way and is accepted anyway: the curves stop at the last computed step instead
// of dropping to zero, while the X axis keeps every step of the sweep.
TEST_F(PlotTest, AFailedSweepDrawsOnlyItsComputedSteps) {
    BuildTwoStateChain(m_Project, 2.0f, 2.0f);
    m_Project.m_pVarSettings = std::vector<CVarSetting>{{2.0f, 2.0f, -1.0f}, {2.0f, 2.0f, 0.0f}};
    m_Project.m_nSteps = 5; // la = 2, 1, 0: no stationary state at the third step
    EXPECT_EQ(m_Project.RunSweep(), nullptr);
    ASSERT_NE(m_Project.m_pVarResults, nullptr);
    EXPECT_EQ(m_Project.m_pVarResults->m_nComputedSteps, 2);
    m_Project.m_bVarEntered = m_Project.m_bVarDone = true;
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();
    EXPECT_EQ(m_Axes.m_X.m_dMax, 5.0);
    EXPECT_EQ(m_Surface.Only({"rect"}).size(), 3u) << "two markers and the legend's";
    const Ops pens = m_Surface.Only({"pen"});
    EXPECT_EQ(std::count(pens.begin(), pens.end(), "pen 0 1 255"), 2) << "one segment and the legend's line";
    EXPECT_EQ(m_Axes.m_Y.m_dMin, 0.5) << "p0 is 1/2 and 2/3; no zero feeds the range";
}
