#pragma once

#include <vector>

class CGraph;
class CProject;

// The values the plot draws: one row per graph that has one, in the order of the graph list.
struct CValueRows {
    std::vector<CGraph*> m_Graphs; // the graph of each row
    unsigned m_nSteps = 0;         // values per row
    std::vector<float> m_Values;   // m_Graphs.size() x m_nSteps, row by row
};

// Gives each graph its row of the sweep table, walking the list in order. Removes and destroys a
// characteristic graph while no sweep with computed characteristics is accepted, and a probability
// graph whose state the model no longer has. A graph whose row the table does not hold (the table
// was made before the characteristics were computed, or for more states) stays in the list but gets
// no row. Rows are as long as the table's own steps, so nothing past the table is read. Empty without
// a table.
CValueRows BuildValueRows(CProject& project);
