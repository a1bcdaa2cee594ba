#pragma once

#include "ChainGraph.h"
#include "DiagramLayout.h"
#include "DrawSurface.h"
#include "CpLiteral.h"

#include <cstdint>
#include <string>
#include <vector>

// The state diagram as a picture: each drawn state a circle with its number (and its second line),
// each transition an arrow labelled with its cell's text. The two directions between a pair are two
// arrows curved apart, their labels on either side; a label never lies on another label or a state.
// The picture is composed once (measured on a surface) and then drawn on any surface.
namespace diagram {

struct CDiagramOptions {
    // Shades each state by its probability (one per chain state) and adds a legend; none: no shading.
    const float* m_pProbabilities = nullptr;
    // The rule variables' values per chain state, for the grid placement.
    const CGridValues* m_pGrid = nullptr;
};

struct CNodeShape {
    std::uint16_t m_nState = 0;
    CPoint m_Centre;
    int m_nRadius = 0;
    std::uint32_t m_crFill = 0x00FFFFFF;
    std::string m_strLabel; // the second line (cp1251), or empty
};

struct CArrowShape {
    std::size_t m_nTransition = 0; // into the graph's m_Transitions
    std::vector<CPoint> m_Path;    // from the edge of the source's circle to the tip
    std::vector<CPoint> m_Head;    // the filled triangle at the tip
    CRect m_LabelBox;              // where the cell's text is written
};

struct CLegendEntry {
    CRect m_Swatch;
    std::uint32_t m_crFill = 0;
    std::string m_strText; // the probability the colour stands for
};

struct CDiagramPicture {
    CChainGraph m_Graph;
    EPlacement m_ePlacement = EPlacement::Row;
    int m_nWidth = 0; // the picture fills (0, 0) .. (m_nWidth, m_nHeight)
    int m_nHeight = 0;
    std::vector<CNodeShape> m_Nodes; // in the order of the graph's m_States
    std::vector<CArrowShape> m_Arrows;
    CPoint m_LegendTitleAt; // shading only
    std::vector<CLegendEntry> m_Legend;
};

inline constexpr auto kLegendTitle = CP("Вероятность состояния:");

// The font the diagram's texts are written in.
CFontDesc DiagramFont();

// The fill of a state whose probability is `p` when the largest is `largest`: white for 0, a deep
// blue for the largest.
std::uint32_t ShadeOf(double p, double largest);

// Places the graph's states (see PlaceStates), routes its arrows and places its labels, measuring the
// texts on `measure` in DiagramFont.
CDiagramPicture ComposeDiagram(CChainGraph graph, IDrawSurface& measure, const CDiagramOptions& options = {});

// Draws the picture with its top-left corner at (0, 0) of the surface, on a white ground.
void DrawDiagram(const CDiagramPicture& picture, IDrawSurface& surface);

// Draws a cell's text with its top-left corner at (x, y): factor, a multiplication sign, operand.
void DrawCellText(IDrawSurface& surface, int x, int y, const celltext::CCellText& text);
// Its width in the surface's current font.
int CellTextWidth(IDrawSurface& surface, const celltext::CCellText& text);

// The arrow under the point (its line or its label within a few pixels), the nearest one when
// several are; -1 when none.
int ArrowAt(const CDiagramPicture& picture, int x, int y);

} // namespace diagram
