#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CProject;

// Command ids of the graph window's menu.
inline constexpr unsigned ID_GRAPH_SAVE = 32800;
inline constexpr unsigned ID_GRAPH_CLOSE = 8;
inline constexpr unsigned ID_GRAPH_ADD = 32791;
inline constexpr unsigned ID_GRAPH_REMOVE = 32790;
inline constexpr unsigned ID_GRAPH_AXES = 32792;
inline constexpr unsigned ID_GRAPH_HELP = 9;

// A rectangle in pixels: left, top and its size.
struct CPixelRect {
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool operator==(const CPixelRect&) const = default;
};

// Whether the plot area shows the graphs; otherwise it stays white.
bool ShouldDrawGraphs(const CProject& project);

// What the plot's picture depends on besides the graphs and axes: which sweep table it draws and how
// the project says to read it. When this changes (a new sweep, one accepted, one undone) the window
// repaints.
struct CDrawnSweep {
    std::uint64_t m_nTable = 0; // the table's serial; 0 without a table
    std::uint16_t m_nComputedSteps = 0;
    std::uint16_t m_nSteps = 0;
    bool m_bVarEntered = false;
    bool m_bVarDone = false;
    bool m_bCharsComputed = false;
    bool operator==(const CDrawnSweep&) const = default;
};
CDrawnSweep DrawnSweep(const CProject& project);

// The plot area in client coordinates: everything right of the side bar, the full client height.
CPixelRect PlotArea(int barWidth, int clientWidth, int clientHeight);

// Where the varied-elements list sits inside the side bar after a resize. `barRight` and `frameLeft`
// are screen x coordinates of the bar's right edge and the frame's left edge.
CPixelRect VarListGeometry(int barRight, int frameLeft, int clientHeight);

// The side bar's list of varied elements as the window shows it: left-aligned columns with their
// header and width in pixels, and one row of cell texts per sweep step.
struct CVarListColumn {
    std::string m_strHeader; // cp1251
    int m_nWidth = 0;
    bool operator==(const CVarListColumn&) const = default;
};

struct CVarList {
    std::vector<CVarListColumn> m_Columns;
    std::vector<std::vector<std::string>> m_Rows;

    // The text of a cell; empty outside the list, as a list control answers.
    std::string CellText(std::size_t row, std::size_t column) const;
};

inline constexpr int kStepColumnWidth = 55;
// Width of the column of the element at `elementIndex` (its position among all elements).
constexpr int VarColumnWidth(unsigned elementIndex) {
    return 65 + 10 * static_cast<int>(elementIndex);
}

enum class EVarListRefresh {
    Untouched, // no sweep settings or none entered: the list keeps whatever it shows
    Kept,      // the list already shows the current settings
    Rebuilt,   // `list` was replaced; the view must show it anew
};

// Run on every activation and deactivation of the graph window. Checks `list` against the project's
// sweep settings and rebuilds it when it does not match: the step numbers 1..m_nSteps and, for each
// varied element (a non-zero step), the value the element would hold at each step. The element's
// value setter refuses negatives and NaN, so a refused step shows the value held before it. After a
// rebuild every element with a sweep setting holds its setting's saved value; a kept list changes
// nothing.
EVarListRefresh RefreshVarList(CProject& project, CVarList& list);
