#include "Plot.h"
#include "PlotFixture.h"
#include "RecordingSurface.h"
#include "Scaling.h"
#include "TwoStateChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using Ops = std::vector<std::string>;

const CRect kRect{100, 0, 700, 500};

struct CText {
    std::string kind; // "text" or "textup"
    int x = 0, y = 0;
    std::string text;
};

std::vector<CText> Texts(const CRecordingSurface& surface) {
    std::vector<CText> out;
    for (const std::string& op : surface.Only({"text", "textup"})) {
        std::istringstream in(op);
        CText t;
        in >> t.kind >> t.x >> t.y;
        std::getline(in, t.text);
        t.text.erase(0, 1);
        out.push_back(t);
    }
    return out;
}

class AxisOptionsTest : public ::testing::Test {
protected:
    void Draw() {
        m_Surface = CRecordingSurface();
        DrawGraphs(m_Project, m_Surface, kRect, m_Axes.Axes());
    }
    // The texts drawn at x (the Y label column) or at y (the X label row).
    std::vector<std::string> TextsAtX(int x) const {
        std::vector<std::string> out;
        for (const CText& t : Texts(m_Surface))
            if (t.kind == "text" && t.x == x)
                out.push_back(t.text);
        return out;
    }
    // Right of the Y label column only, so that a Y label at the same height does not count.
    std::vector<CText> TextsAtY(int y) const {
        std::vector<CText> out;
        for (const CText& t : Texts(m_Surface))
            if (t.kind == "text" && t.y == y && t.x > ToPixel(130 + m_Axes.m_dLabelWidth))
                out.push_back(t);
        return out;
    }
    std::size_t Count(const std::string& op) const {
        return std::size_t(std::count(m_Surface.m_Ops.begin(), m_Surface.m_Ops.end(), op));
    }

    CProject m_Project;
    CRecordingSurface m_Surface;
    CTestAxes m_Axes;
};

// The sweep of a two-state chain whose la goes from `initial` by `step`: p0 = 2 / (la + 2).
void Swept(CProject& project, float initial, float step, std::uint16_t steps, const std::string& name = "la") {
    BuildTwoStateChain(project, 1.0f, 2.0f);
    project.GetModel().GetElement(0)->SetName(name);
    project.m_pVarSettings = std::vector<CVarSetting>{{1.0f, initial, step}, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = steps;
    ASSERT_NE(project.RunSweep(), nullptr);
    project.m_bVarEntered = project.m_bVarDone = true;
    project.AddGraph(ProbabilityGraph(0));
}

} // namespace

// A logarithmic Y label column is as wide as its widest decade as drawn, so that "0.000001" ends left
// of the axis and its tick instead of running into them. A linear axis keeps its width by the number of
// characters where its labels fit in it, and widens where a label as drawn would reach the axis, so
// that every label ends two pixels left of it.
TEST_F(AxisOptionsTest, LogarithmicLabelColumnHoldsItsWidestDecadeAsDrawn) {
    SetTable(m_Project, {{0.1f, 0.01f, 1e-3f, 1e-4f, 1e-5f, 1e-6f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    m_Axes.m_Y.m_bLog = true;
    // Digits wider than the average letter, as the plot's serif font has them at small sizes, where the
    // average width is rounded down.
    auto wideDigits = [](const std::string& text) { return int(text.size()) * 9; };
    CRecordingSurface wide;
    wide.m_Width = wideDigits;
    DrawGraphs(m_Project, wide, kRect, m_Axes.Axes());
    EXPECT_EQ(m_Axes.m_dLabelWidth, 8 * 9 + 3 + 2) << "\"0.000001\" as drawn, clear of its tick, and two pixels";

    m_Axes.m_Y.m_bLog = false;
    m_Axes.m_Y.m_bManual = false;
    Draw();
    const double linearWidth = m_Axes.m_dLabelWidth;
    std::size_t widest = 0;
    for (const std::string& text : TextsAtX(130))
        widest = std::max(widest, text.size());
    ASSERT_GT(widest, 0u);
    EXPECT_EQ(linearWidth, double(widest * 6 + 2)) << "labels as wide as their characters: the width as ever";
    CRecordingSurface linear;
    linear.m_Width = wideDigits;
    DrawGraphs(m_Project, linear, kRect, m_Axes.Axes());
    EXPECT_EQ(m_Axes.m_dLabelWidth, double(widest * 9 + 2)) << "the widest label as drawn, and two pixels";
}

// Decades as ticks from 1e-6 to 1e-1; the zero is left out of the curve with both its segments, and
// takes no part in the range.
TEST_F(AxisOptionsTest, LogarithmicYOverSixDecadesWithZeros) {
    SetTable(m_Project, {{0.1f, 0.01f, 0.0f, 1e-4f, 1e-5f, 1e-6f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    m_Axes.m_Y.m_bLog = true;
    Draw();
    EXPECT_EQ(m_Axes.m_Y.m_dMin, 1e-6);
    EXPECT_EQ(m_Axes.m_Y.m_dMax, 0.1);
    EXPECT_EQ(TextsAtX(130), (std::vector<std::string>{"0.000001", "0.00001", "0.0001", "0.001", "0.01", "0.1"}));
    // Decade k of 5 lies k fifths up the 425 pixels: labels 85 pixels apart.
    const auto labels = Texts(m_Surface);
    EXPECT_EQ(labels[0].y, 452);
    EXPECT_EQ(labels[1].y, 367);
    EXPECT_EQ(labels[5].y, 27);
    const Ops pens = m_Surface.Only({"pen"});
    EXPECT_EQ(std::count(pens.begin(), pens.end(), "pen 0 1 255"), 4) << "three segments and the legend's";
    EXPECT_EQ(m_Surface.Only({"rect"}).size(), 6u) << "five markers and the legend's";

    // Without a positive value: one decade 1..10 and no curve; a manual range that is not positive is
    // scaled automatically.
    SetTable(m_Project, {{0.0f, -1.0f}});
    m_Axes.m_Y.m_bManual = true;
    m_Axes.m_Y.m_dMin = -5;
    Draw();
    EXPECT_EQ(m_Axes.m_Y.m_dMin, 1.0);
    EXPECT_EQ(m_Axes.m_Y.m_dMax, 10.0);
    EXPECT_EQ(m_Surface.Only({"rect"}).size(), 1u);
}

TEST_F(AxisOptionsTest, YFromZeroOnlyWhenNoValueIsNegative) {
    SetTable(m_Project, {{12.0f, 47.5f}});
    m_Project.AddGraph(ProbabilityGraph(0));
    Draw();
    EXPECT_EQ(m_Axes.m_Y.m_dMin, 10.0); // the classic range
    m_Axes.m_Y.m_bFromZero = true;
    Draw();
    EXPECT_EQ(m_Axes.m_Y.m_dMin, 0.0);
    EXPECT_EQ(m_Axes.m_Y.m_dMax, 50.0);
    EXPECT_EQ(m_Axes.m_Y.m_dStep, 5.0);
    SetTable(m_Project, {{-12.5f, 30.0f}});
    Draw();
    EXPECT_EQ(m_Axes.m_Y.m_dMin, -15.0);
}

// la from 2 by -0.5: the X labels are la's values at each step, left to right, and the X title is its
// name, centred under the labels.
TEST_F(AxisOptionsTest, XLabelsByTheValuesOfAVariedElementWithANegativeStep) {
    Swept(m_Project, 2.0f, -0.5f, 4);
    m_Axes.m_X.m_strElement = "la";
    Draw();
    const int xa = ToPixel(130 + m_Axes.m_dLabelWidth);
    const auto row = TextsAtY(452 - 19); // the X axis moved up by the title's room: 15 + 4
    std::vector<std::string> texts;
    for (const CText& t : row)
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1.5", "1", "0.5"}));
    EXPECT_EQ(row.front().x, xa + 2);
    const auto title = TextsAtY(431 + 4 + 15);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].text, "la");
    EXPECT_EQ(title[0].x, xa + (550 - xa - 12) / 2);

    // A title of its own wins over the element's name.
    m_Axes.m_X.m_strTitle = "arrivals";
    Draw();
    EXPECT_EQ(TextsAtY(450).size(), 1u);
    EXPECT_EQ(TextsAtY(450)[0].text, "arrivals");
}

// The chosen element is no longer varied (or no longer there): back to the step numbers, no title.
TEST_F(AxisOptionsTest, AnElementNoLongerVariedFallsBackToStepNumbers) {
    Swept(m_Project, 2.0f, -0.5f, 4);
    m_Axes.m_X.m_strElement = "la";
    (*m_Project.m_pVarSettings)[0].m_fStep = 0.0f;
    Draw();
    std::vector<std::string> texts;
    for (const CText& t : TextsAtY(452))
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "4"}));
    m_Project.GetModel().SetElementCount(0);
    m_Project.m_pVarSettings->clear();
    Draw();
    EXPECT_EQ(TextsAtY(452).size(), 4u);
    EXPECT_TRUE(m_Surface.Only({"textup"}).empty());
}

// Titles get room of their own: the Y title stands left of the six-digit labels, the X title below
// the labels of the longest names, and neither reaches past its axis, however long it is.
TEST_F(AxisOptionsTest, TitlesHaveRoomAndLongOnesAreCut) {
    const std::string longName(60, 'q');
    Swept(m_Project, 100000.0f, 150000.0f, 6, longName);
    m_Project.m_pVarResults->At(0, 0) = 999999.0f; // six-digit Y labels
    m_Axes.m_X.m_strElement = longName;
    m_Axes.m_Y.m_strTitle = std::string(10000, 'y');
    Draw();
    const auto texts = Texts(m_Surface);
    const auto up = std::find_if(texts.begin(), texts.end(), [](const CText& t) { return t.kind == "textup"; });
    ASSERT_NE(up, texts.end());
    EXPECT_EQ(up->x, 130);
    EXPECT_LE(up->x + 15, 130 + 19) << "the title's column ends before the labels";
    EXPECT_LE(up->text.size() * 6, std::size_t(ToPixel(0.9 * 500 - 19) - 25));
    EXPECT_EQ(up->text.substr(up->text.size() - 3), "...");
    for (const CText& t : texts) {
        if (t.kind == "text") {
            EXPECT_GE(t.x, 149) << t.text; // every label right of the title's column
        }
    }
    EXPECT_FALSE(TextsAtX(149).empty());
    const int xa = ToPixel(149 + m_Axes.m_dLabelWidth);
    const auto xTitle = TextsAtY(ToPixel(0.9 * 500 - 19) + 4 + 15);
    ASSERT_EQ(xTitle.size(), 1u);
    EXPECT_GE(xTitle[0].x, xa);
    EXPECT_LE(xTitle[0].x + int(xTitle[0].text.size()) * 6, 550);
    EXPECT_LE(ToPixel(0.9 * 500 - 19) + 4 + 15 + 15, 500) << "inside the picture";
}

// An empty sweep (no step computed) draws its axes and legend but no curve, in every option.
TEST_F(AxisOptionsTest, EmptySweep) {
    SetTable(m_Project, {{0.5f, 0.25f}});
    m_Project.m_pVarResults->m_nComputedSteps = 0;
    m_Project.AddGraph(ProbabilityGraph(0));
    for (bool log : {false, true}) {
        m_Axes.m_Y.m_bLog = log;
        m_Axes.m_X.m_strElement = "la";
        m_Axes.m_Y.m_strTitle = "p";
        Draw();
        EXPECT_EQ(m_Surface.Only({"rect"}).size(), 1u) << "the legend's marker only";
        EXPECT_FALSE(m_Surface.Only({"text 607"}).empty());
    }
}
