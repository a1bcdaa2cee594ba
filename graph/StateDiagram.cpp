/*
 * Turns a chain graph into a picture of circles, curved arrows and labels, paints that picture,
 * and finds the arrow under a point. ComposeDiagram does the geometry in layout order: circle size
 * from the texts, state positions, arrow curves, label boxes, then a shift to the margin and an
 * optional legend. DrawDiagram only replays the stored coordinates, and ArrowAt tests a point
 * against those same coordinates. Composing and drawing both select DiagramFont and share
 * CellTextWidth, DrawCellText and the padding constants, so a change to a size on one side has to
 * be matched on the other.
 */
#include "StateDiagram.h"

#include "NumberText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>

namespace diagram {

namespace {

constexpr int kMargin = 12;
constexpr int kHeadLength = 10;
constexpr int kHeadHalfWidth = 4;
constexpr int kLabelGap = 3;     // between an arrow and its label
constexpr int kLabelPadding = 2; // around a label's text
// Number of chords that stand in for a curve when it is tested against the circles; the drawn
// curve is sampled twice as finely.
constexpr int kCurveSteps = 32;
constexpr std::uint32_t kBlack = 0x00000000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kArrowColour = 0x00404040;

struct CVec {
    double x = 0.0, y = 0.0;
};
CVec operator+(CVec a, CVec b) {
    return {a.x + b.x, a.y + b.y};
}
CVec operator-(CVec a, CVec b) {
    return {a.x - b.x, a.y - b.y};
}
CVec operator*(CVec a, double k) {
    return {a.x * k, a.y * k};
}
double Length(CVec a) {
    return std::hypot(a.x, a.y);
}

// Rounds to the nearest pixel, halves away from zero; a plain cast would pull coordinates towards
// zero and shift shapes left of or above the origin differently from the rest.
CPoint Round(CVec a) {
    return {int(std::lround(a.x)), int(std::lround(a.y))};
}

// A quadratic curve from `from` to `to` whose middle stands `bend` pixels off the straight line, to
// the left of the direction of travel (so that the way back, bent alike, lies on the other side).
struct CCurve {
    CVec m_From, m_Control, m_To;
    CVec At(double t) const {
        const double u = 1.0 - t;
        return m_From * (u * u) + m_Control * (2 * u * t) + m_To * (t * t);
    }
};

// Unit vector to the left of travel with y growing downwards: going right, d = (1, 0) gives (0,
// -1), which is up. Swapping the ends flips the sign. Coinciding points have no direction, so up
// is returned instead of dividing by zero.
CVec LeftNormal(CVec from, CVec to) {
    const CVec d = to - from;
    const double length = Length(d);
    return length > 0 ? CVec{d.y / length, -d.x / length} : CVec{0, -1};
}

// From (0, 0) to (100, 0) with bend 16 the control point is (50, -32); at t = 0.5 the weights are
// 1/4, 1/2 and 1/4, so the curve passes (50, -16), 16 pixels off the line.
CCurve Curve(CVec from, CVec to, double bend) {
    // The control point stands twice as far off as the curve's middle.
    return {from, (from + to) * 0.5 + LeftNormal(from, to) * (2 * bend), to};
}

// The comparisons are strict, so rectangles count as apart once the gap between them reaches
// `margin` on either axis; with margin 1, boxes that merely touch still overlap.
bool Overlaps(const CRect& a, const CRect& b, int margin) {
    return a.left < b.right + margin && b.left < a.right + margin && a.top < b.bottom + margin &&
           b.top < a.bottom + margin;
}

CRect Square(CPoint centre, int radius) {
    return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
}

// Distance to the nearest point of the segment, not of the endless line: t is the projection of p
// along a-b, clamped so that points beyond an end measure to that end. A segment of zero length
// measures to a.
double SegmentDistance(CVec p, CVec a, CVec b) {
    const CVec d = b - a;
    const double length2 = d.x * d.x + d.y * d.y;
    const double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2, 0.0, 1.0) : 0.0;
    return Length(p - (a + d * t));
}

} // namespace

CFontDesc DiagramFont() {
    CFontDesc font;
    font.m_strFace = "Liberation Sans";
    font.m_nHeight = 15;
    return font;
}

// Blends each channel from 255 towards its deep value by p / largest. For p = 0.25 and largest =
// 0.5, t is 0.5 and the channels come out as 163, 188 and 230, that is 0x00E6BCA3. A zero or
// negative p or largest gives white and avoids the division.
std::uint32_t ShadeOf(double p, double largest) {
    const double t = largest > 0 && p > 0 ? std::clamp(p / largest, 0.0, 1.0) : 0.0;
    const auto channel = [t](int deep) { return std::uint32_t(std::lround(255 + (deep - 255) * t)); };
    return channel(70) | channel(120) << 8 | channel(205) << 16; // 0x00BBGGRR
}

namespace {

// The multiplication sign is drawn, as code page 1251 has none: a small cross, a space either side.
struct CCross {
    int m_nSpace = 0, m_nSize = 0;
    int Width() const { return 2 * m_nSpace + m_nSize; }
};

// Measured in the font selected at the time, so width and drawing agree only under the same font.
// The minimums keep the cross visible in tiny fonts; a height of 15 gives a cross of size 5.
CCross CrossOf(IDrawSurface& surface) {
    const int height = surface.GetTextMetrics().m_nHeight;
    return {std::max(2, surface.TextWidth(" ")), std::max(3, height / 3)};
}

} // namespace

// Has to add up the same advances as DrawCellText makes, since label boxes are sized from this
// result. An empty factor means no cross either.
int CellTextWidth(IDrawSurface& surface, const celltext::CCellText& text) {
    int width = surface.TextWidth(text.m_strOperand);
    if (!text.m_strFactor.empty())
        width += surface.TextWidth(text.m_strFactor) + CrossOf(surface).Width();
    return width;
}

void DrawCellText(IDrawSurface& surface, int x, int y, const celltext::CCellText& text) {
    if (!text.m_strFactor.empty()) {
        surface.TextOut(x, y, text.m_strFactor);
        x += surface.TextWidth(text.m_strFactor);
        const CCross cross = CrossOf(surface);
        const int height = surface.GetTextMetrics().m_nHeight;
        const int left = x + cross.m_nSpace, top = y + (height - cross.m_nSize) / 2 + 1;
        const CPenSelection pen(surface, CPen{PEN_SOLID, 1, kBlack});
        // Both strokes run one pixel past the corner they should reach, because a surface may
        // leave a line's end point unpainted.
        surface.MoveTo(left, top);
        surface.LineTo(left + cross.m_nSize + 1, top + cross.m_nSize + 1);
        surface.MoveTo(left + cross.m_nSize, top);
        surface.LineTo(left - 1, top + cross.m_nSize + 1);
        x += cross.Width();
    }
    surface.TextOut(x, y, text.m_strOperand);
}

// Takes the graph by value and keeps it in the picture, so the transition indexes stored in the
// arrows stay valid whatever the caller does with its own copy. States are placed before arrows
// are routed, and labels come last for each arrow because they have to avoid what is already
// there.
CDiagramPicture ComposeDiagram(CChainGraph graph, IDrawSurface& measure, const CDiagramOptions& options) {
    CDiagramPicture picture;
    const CFontSelection font(measure, DiagramFont());
    const int textHeight = measure.GetTextMetrics().m_nHeight;

    // The circle holds the number, and the second line below it when there is one.
    int radius = 17;
    bool twoLines = false;
    for (std::size_t k = 0; k < graph.m_States.size(); ++k) {
        // One radius serves all circles, so the widest text decides it: a text 30 pixels wide asks
        // for 15 + 7 = 22, and short numbers stay at the minimum of 17.
        radius = std::max(radius, measure.TextWidth(std::to_string(graph.m_States[k])) / 2 + 7);
        if (k < graph.m_Labels.size() && !graph.m_Labels[k].empty()) {
            twoLines = true;
            radius = std::max(radius, measure.TextWidth(graph.m_Labels[k]) / 2 + 6);
        }
    }
    // Two lines reach a full text height above and below the centre, so the radius has to exceed
    // that height; 15 pixels of text need at least 20.
    if (twoLines)
        radius = std::max(radius, textHeight + 5);
    std::vector<int> labelWidths;
    int widest = 0;
    for (const CTransition& t : graph.m_Transitions) {
        // Filled in transition order, so that labelWidths[e] belongs to transition e in the
        // routing loop below.
        labelWidths.push_back(CellTextWidth(measure, t.m_Text) + 2 * kLabelPadding);
        widest = std::max(widest, labelWidths.back());
    }
    const int labelHeight = textHeight + 2 * kLabelPadding;
    // Neighbours in a row keep their labels apart; other layouts get room for labels on slanted arrows.
    double spacing = std::max(2.0 * radius + 60, widest + 24.0);
    CPlacement placement = PlaceStates(graph, options.m_pGrid, 2.0 * radius, spacing);
    // The kind of layout is known only after a first placement, hence the second call with wider
    // spacing. With radius 17 and a widest label of 80, spacing is max(94, 104) = 104 in a row and
    // 130 otherwise.
    if (placement.m_eKind != EPlacement::Row) {
        spacing *= 1.25;
        placement = PlaceStates(graph, options.m_pGrid, 2.0 * radius, spacing);
    }
    picture.m_ePlacement = placement.m_eKind;

    double largest = 0;
    // The probabilities are indexed by chain state number, not by position in m_States. Only the
    // drawn states are compared, so the darkest circle is the likeliest one in the picture, not
    // necessarily in the whole chain.
    if (options.m_pProbabilities)
        for (std::uint16_t state : graph.m_States)
            largest = std::max(largest, double(options.m_pProbabilities[state]));
    for (std::size_t k = 0; k < graph.m_States.size(); ++k) {
        CNodeShape node;
        node.m_nState = graph.m_States[k];
        // Arrows are routed later from these rounded centres rather than from the placement, so
        // that they meet the circles as drawn.
        node.m_Centre = Round({placement.m_Centres[k].x, placement.m_Centres[k].y});
        node.m_nRadius = radius;
        if (options.m_pProbabilities)
            node.m_crFill = ShadeOf(options.m_pProbabilities[node.m_nState], largest);
        // m_Labels may be shorter than m_States; states past its end keep an empty second line.
        if (k < graph.m_Labels.size())
            node.m_strLabel = graph.m_Labels[k];
        picture.m_Nodes.push_back(node);
    }

    // Lets the routing loop ask whether the opposite transition exists without searching the list
    // for each arrow.
    std::set<std::pair<std::uint16_t, std::uint16_t>> pairs;
    for (const CTransition& t : graph.m_Transitions)
        pairs.insert({t.m_nFrom, t.m_nTo});
    // Rectangles a label must keep clear of: the circles' bounding squares now, then each label as
    // it is chosen. Earlier transitions therefore get the first pick of places. The list also
    // gives the picture's extent at the end.
    std::vector<CRect> taken;
    for (const CNodeShape& node : picture.m_Nodes)
        taken.push_back(Square(node.m_Centre, node.m_nRadius));

    for (std::size_t e = 0; e < graph.m_Transitions.size(); ++e) {
        const CTransition& t = graph.m_Transitions[e];
        // Both results index m_Nodes directly, so a transition's ends have to be among the drawn
        // states.
        const int fromIndex = graph.IndexOf(t.m_nFrom), toIndex = graph.IndexOf(t.m_nTo);
        const CVec from{double(picture.m_Nodes[fromIndex].m_Centre.x),
                        double(picture.m_Nodes[fromIndex].m_Centre.y)};
        const CVec to{double(picture.m_Nodes[toIndex].m_Centre.x),
                      double(picture.m_Nodes[toIndex].m_Centre.y)};
        const double length = Length(to - from);
        const bool twoWay = pairs.count({t.m_nTo, t.m_nFrom}) != 0;
        // The way back is bent to the other side; a one-way arrow is straight unless that crosses a state.
        std::vector<double> bends;
        // A pair 100 pixels apart bends by 16, one 300 apart by 30 instead of 48. There is a
        // single candidate here, as switching sides would lay this arrow over its opposite.
        if (twoWay)
            bends = {std::min(0.16 * length, 30.0)};
        else
            bends = {0.0, 0.2 * length, -0.2 * length, 0.4 * length, -0.4 * length};
        double bend = bends[0];
        // Tries the bends from the gentlest to the strongest and stops at the first clear one.
        // When none is clear, the last one tried stays in `bend`.
        for (double candidate : bends) {
            bend = candidate;
            const CCurve trial = Curve(from, to, bend);
            bool clear = true;
            for (std::size_t k = 0; k < picture.m_Nodes.size() && clear; ++k) {
                // The curve starts and ends at the centres of these two circles, so testing them
                // would reject every candidate.
                if (int(k) == fromIndex || int(k) == toIndex)
                    continue;
                const CVec centre{double(picture.m_Nodes[k].m_Centre.x),
                                  double(picture.m_Nodes[k].m_Centre.y)};
                // `clear` stands in both loop conditions, so the first chord within radius + 3 of
                // a centre ends the test for this candidate.
                for (int s = 0; s < kCurveSteps && clear; ++s)
                    clear = SegmentDistance(centre, trial.At(double(s) / kCurveSteps),
                                            trial.At(double(s + 1) / kCurveSteps)) > radius + 3;
            }
            if (clear)
                break;
        }
        const CCurve curve = Curve(from, to, bend);
        // The side the curve bulges to: its labels go there, away from the way back.
        const CVec outer = LeftNormal(from, to) * (bend < 0 ? -1.0 : 1.0);

        CArrowShape arrow;
        arrow.m_nTransition = e;
        // The part of the curve between the two circles.
        std::vector<CVec> points;
        // The curve runs from centre to centre; only samples outside both circles are kept, with
        // one more pixel of distance at the target so that the tip does not touch its outline.
        for (int s = 0; s <= kCurveSteps * 2; ++s) {
            const CVec p = curve.At(double(s) / (kCurveSteps * 2));
            if (Length(p - from) >= radius && Length(p - to) >= radius + 1)
                points.push_back(p);
        }
        // Circles that nearly touch leave too few samples; a short stretch around the middle then
        // takes their place, so front() and back() below have something to return.
        if (points.size() < 2)
            points = {curve.At(0.45), curve.At(0.55)};
        const CVec tip = points.back();
        // The head points along the curve's last stretch; the line stops at its base.
        CVec back = tip;
        // Walks back from the tip until a sample is at least kHeadLength away, which smooths the
        // direction over the whole head. On a shorter curve it ends at the first sample.
        for (auto it = points.rbegin(); it != points.rend() && Length(tip - back) < kHeadLength; ++it)
            back = *it;
        const double backLength = Length(tip - back);
        const CVec along = backLength > 0 ? (tip - back) * (1.0 / backLength) : CVec{1, 0};
        const CVec base = tip - along * kHeadLength;
        const CVec side{along.y, -along.x};
        // The tip has to come first: ArrowAt takes m_Head.front() as the end of the line. The two
        // base corners lie 4 pixels either side of the axis, 10 behind the tip.
        arrow.m_Head = {Round(tip), Round(base + side * kHeadHalfWidth), Round(base - side * kHeadHalfWidth)};
        // Pieces of several pixels: a surface that leaves each line's end point unpainted would show a
        // curve of one-pixel pieces as a dotted line.
        for (const CVec& p : points) {
            // Samples farther from the start than the base would lie under the head or beyond it.
            if (Length(p - points.front()) > Length(base - points.front()))
                break;
            if (arrow.m_Path.empty() ||
                Length(p - CVec{double(arrow.m_Path.back().x), double(arrow.m_Path.back().y)}) >= 8)
                arrow.m_Path.push_back(Round(p));
        }
        // The first sample is accepted unconditionally, so with the base added a path has at least
        // two points; DrawDiagram relies on this when it calls front().
        arrow.m_Path.push_back(Round(base));

        // The label beside the curve, on its outer side, at the first place along it that is free.
        const int width = labelWidths[e];
        CRect chosen{};
        bool placed = false;
        // The outer side is tried along the whole curve before the inner one, and on each side the
        // places spread from the middle towards the ends.
        for (int sideSign : {1, -1}) {
            for (double at : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8}) {
                const CVec p = curve.At(at);
                const CVec normal = outer * double(sideSign);
                // Half the box's extent measured along the normal, so the box clears the line at
                // any slant. For a box of 40 by 19 and a normal of (0.6, 0.8) it is 12 + 7.6 =
                // 19.6, and the centre goes 22.6 pixels from the curve point.
                const double reach =
                    std::abs(normal.x) * width / 2.0 + std::abs(normal.y) * labelHeight / 2.0;
                const CVec centre = p + normal * (kLabelGap + reach);
                // Right and bottom are the rounded left and top plus the size; rounding them
                // separately could make the box a pixel too small or too large for its text.
                const CRect box{int(std::lround(centre.x - width / 2.0)),
                                int(std::lround(centre.y - labelHeight / 2.0)),
                                int(std::lround(centre.x - width / 2.0)) + width,
                                int(std::lround(centre.y - labelHeight / 2.0)) + labelHeight};
                if (!placed) {
                    chosen = box; // the middle of the outer side when no place is free
                    placed = true;
                }
                if (std::none_of(taken.begin(), taken.end(),
                                 [&](const CRect& r) { return Overlaps(box, r, 1); })) {
                    chosen = box;
                    // Leaves both loops at once; a break would go on to the other side and could
                    // replace the place just found.
                    goto found;
                }
            }
        }
    found:
        arrow.m_LabelBox = chosen;
        taken.push_back(chosen);
        picture.m_Arrows.push_back(std::move(arrow));
    }

    // Everything moves so that the picture starts a margin from (0, 0).
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    const auto cover = [&](const CRect& r) {
        minX = std::min(minX, r.left);
        minY = std::min(minY, r.top);
        maxX = std::max(maxX, r.right);
        maxY = std::max(maxY, r.bottom);
    };
    for (const CRect& r : taken)
        cover(r);
    for (const CArrowShape& arrow : picture.m_Arrows)
        for (const CPoint& p : arrow.m_Path)
            cover({p.x, p.y, p.x + 1, p.y + 1});
    // With nothing to draw the limits are still at their extreme starting values, and subtracting
    // those would overflow. Zeroing them gives an empty picture of 24 by 24 pixels.
    if (minX > maxX)
        minX = minY = maxX = maxY = 0;
    // If the leftmost pixel is at -40, dx is 52 and it moves to 12; with maxX = 200 the width
    // becomes 240 + 24 = 264.
    const int dx = kMargin - minX, dy = kMargin - minY;
    const auto shift = [&](CPoint& p) {
        p.x += dx;
        p.y += dy;
    };
    const auto shiftRect = [&](CRect& r) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    for (CNodeShape& node : picture.m_Nodes)
        shift(node.m_Centre);
    for (CArrowShape& arrow : picture.m_Arrows) {
        for (CPoint& p : arrow.m_Path)
            shift(p);
        for (CPoint& p : arrow.m_Head)
            shift(p);
        shiftRect(arrow.m_LabelBox);
    }
    picture.m_nWidth = maxX - minX + 2 * kMargin;
    picture.m_nHeight = maxY - minY + 2 * kMargin;

    // Comes after the shift because it builds on the final height. That height already includes
    // the lower margin, which becomes the gap between diagram and legend.
    if (options.m_pProbabilities) {
        // The legend below: five swatches from white to the deepest shade, each with its probability.
        const int top = picture.m_nHeight;
        picture.m_LegendTitleAt = {kMargin, top};
        int x = kMargin + measure.TextWidth(std::string(kLegendTitle)) + 8;
        for (int k = 0; k <= 4; ++k) {
            CLegendEntry entry;
            // Steps of a quarter of the largest probability: for 0.4 the entries are 0, 0.1, 0.2,
            // 0.3 and 0.4. If the largest is 0, all five are 0 and white.
            const double p = largest * k / 4.0;
            entry.m_crFill = ShadeOf(p, largest);
            entry.m_strText = SignificantText(p, 3);
            entry.m_Swatch = {x, top + 1, x + textHeight, top + 1 + textHeight};
            x = entry.m_Swatch.right + 4 + measure.TextWidth(entry.m_strText) + 10;
            picture.m_Legend.push_back(entry);
        }
        picture.m_nWidth = std::max(picture.m_nWidth, x + kMargin);
        picture.m_nHeight = top + textHeight + 2 + kMargin;
    }
    // Moved only now, since everything above still reads states, labels and transitions from
    // `graph`.
    picture.m_Graph = std::move(graph);
    return picture;
}

// Paints from back to front: ground, arrows, labels, circles, legend. The order matters, as label
// boxes blank out the lines beneath them and the circles cover whatever reaches into them.
void DrawDiagram(const CDiagramPicture& picture, IDrawSurface& surface) {
    const CFontSelection font(surface, DiagramFont());
    {
        const CPenSelection pen(surface, CPen{PEN_SOLID, 1, kWhite});
        const CBrushSelection brush(surface, CBrush{kWhite});
        surface.Rectangle(0, 0, picture.m_nWidth, picture.m_nHeight);
    }
    {
        const CPenSelection pen(surface, CPen{PEN_SOLID, 1, kArrowColour});
        const CBrushSelection brush(surface, CBrush{kArrowColour});
        for (const CArrowShape& arrow : picture.m_Arrows) {
            surface.MoveTo(arrow.m_Path.front().x, arrow.m_Path.front().y);
            for (std::size_t k = 1; k < arrow.m_Path.size(); ++k)
                surface.LineTo(arrow.m_Path[k].x, arrow.m_Path[k].y);
            surface.Polygon(arrow.m_Head);
        }
    }
    // A separate loop after the arrows, so that a label's white box covers the lines of later
    // arrows too and none of them strikes through its text.
    for (const CArrowShape& arrow : picture.m_Arrows) {
        const CRect& box = arrow.m_LabelBox;
        {
            const CPenSelection pen(surface, CPen{PEN_SOLID, 1, kWhite});
            const CBrushSelection brush(surface, CBrush{kWhite});
            surface.Rectangle(box.left, box.top, box.right, box.bottom);
        }
        DrawCellText(surface, box.left + kLabelPadding, box.top + kLabelPadding,
                     picture.m_Graph.m_Transitions[arrow.m_nTransition].m_Text);
    }
    const int textHeight = surface.GetTextMetrics().m_nHeight;
    const CPenSelection pen(surface, CPen{PEN_SOLID, 1, kBlack});
    for (const CNodeShape& node : picture.m_Nodes) {
        const CBrushSelection brush(surface, CBrush{node.m_crFill});
        const CPoint c = node.m_Centre;
        // The right and bottom bounds are exclusive, hence the extra pixel: centre 50 and radius
        // 17 span 33 to 68, which is symmetric about 50.
        surface.Ellipse(c.x - node.m_nRadius, c.y - node.m_nRadius, c.x + node.m_nRadius + 1,
                        c.y + node.m_nRadius + 1);
        const std::string number = std::to_string(node.m_nState);
        const int lines = node.m_strLabel.empty() ? 1 : 2;
        // Centres the block of lines: at a text height of 15 a single number starts 7 pixels above
        // the centre, while two lines start 15 above it and meet at the centre.
        int y = c.y - lines * textHeight / 2;
        surface.TextOut(c.x - surface.TextWidth(number) / 2, y, number);
        if (lines == 2)
            surface.TextOut(c.x - surface.TextWidth(node.m_strLabel) / 2, y + textHeight, node.m_strLabel);
    }
    if (!picture.m_Legend.empty()) {
        surface.TextOut(picture.m_LegendTitleAt.x, picture.m_LegendTitleAt.y, std::string(kLegendTitle));
        // The black pen is still selected here and outlines the swatches, without which the white
        // one would vanish into the ground. The gap of 4 before the text matches the one
        // ComposeDiagram reserved.
        for (const CLegendEntry& entry : picture.m_Legend) {
            const CBrushSelection brush(surface, CBrush{entry.m_crFill});
            const CRect& r = entry.m_Swatch;
            surface.Rectangle(r.left, r.top, r.right, r.bottom);
            surface.TextOut(r.right + 4, picture.m_LegendTitleAt.y, entry.m_strText);
        }
    }
}

// Expects picture coordinates, so a caller that scrolls or scales the picture has to convert the
// point first.
int ArrowAt(const CDiagramPicture& picture, int x, int y) {
    const CVec p{double(x), double(y)};
    int best = -1;
    double bestDistance = 5.0; // pixels: a click this near a line counts
    for (std::size_t k = 0; k < picture.m_Arrows.size(); ++k) {
        const CArrowShape& arrow = picture.m_Arrows[k];
        const CRect& box = arrow.m_LabelBox;
        // Inside a label the distance is 0; otherwise it starts at a value that any real distance
        // to the line replaces.
        double distance = x >= box.left && x < box.right && y >= box.top && y < box.bottom ? 0.0 : 1e9;
        std::vector<CPoint> line = arrow.m_Path;
        // The stored path stops at the base of the head; adding the tip makes the head clickable
        // as well.
        line.push_back(arrow.m_Head.front());
        for (std::size_t s = 1; s < line.size(); ++s)
            distance = std::min(distance, SegmentDistance(p, {double(line[s - 1].x), double(line[s - 1].y)},
                                                          {double(line[s].x), double(line[s].y)}));
        // Strict comparison: a point exactly 5 pixels away misses, and of two equally near arrows
        // the earlier one wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(k);
        }
    }
    return best;
}

} // namespace diagram
