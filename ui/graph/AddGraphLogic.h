#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CProject;

// The add-graph dialog's state: the name list and the positions chosen in the six look lists.
// -1 means no name is selected; the look lists always have a selection.
struct CAddGraphDlgState {
    std::vector<std::string> m_Names; // cp1251, in list order
    int m_nNameSelection = -1;
    unsigned m_nLineColor = 0;          // position in g_Palette
    unsigned m_nLineStyle = 0;          // 0..4
    unsigned m_nLineWidth = 0;          // 0..3, drawn position + 1 pixels wide
    unsigned m_nMarkerType = 0;         // 0..3
    unsigned m_nMarkerColor = 0;        // position in g_Palette
    unsigned m_nMarkerSizePosition = 3; // 0..35, size 2 * position + 2
};

// The dialog as it opens: the names p0 .. p(N-1) once a sweep table exists, followed by the
// characteristics when the last accepted sweep computed them without failure; the look lists at their
// first items except the marker size ("8") and the marker type, which is the first type no existing
// graph uses (the first when all are used).
CAddGraphDlgState InitAddGraphDlg(const CProject& project);

// The texts of the marker size list: "2", "4", ... "72".
std::vector<std::string> MarkerSizeTexts();

// The width of the name list's drop-down part: the widest name's width (by `textWidth`) plus a
// vertical scroll bar and two edges.
int NameDropDownWidth(const std::vector<std::string>& names,
                      const std::function<int(const std::string&)>& textWidth, int scrollBarWidth,
                      int edgeWidth);

// What OK hands to the graph window: the chosen name and the look as stored in a graph.
struct CAddGraphResult {
    std::string m_strName;
    std::uint32_t m_crLine = 0;
    unsigned m_nLineStyle = 0;
    unsigned m_nLineWidth = 0;
    unsigned m_nMarkerType = 0;
    std::uint32_t m_crMarker = 0;
    unsigned m_nMarkerSize = 8;
};

// OK: without a selected name shows "Необходимо выбрать имя графика" and answers none (the dialog
// stays open); otherwise the result, and the dialog closes.
std::optional<CAddGraphResult> AddGraphDlgOk(const CAddGraphDlgState& state);

// Applies an accepted result to the graph list: restyles the characteristic graph of that name, or
// restyles or appends the probability graph of that name, or appends a graph for the characteristic
// of that name. A name that matches nothing adds nothing. The window repaints afterwards in any case.
void ApplyAddGraph(CProject& project, const CAddGraphResult& result);
