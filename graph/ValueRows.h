#pragma once

#include <string>
#include <vector>

class CGraph;
class CProject;

// The values the plot draws: one row per graph that has one, in the order of the graph list.
struct CValueRows {
    std::vector<CGraph*> m_Graphs; // the graph of each row
    unsigned m_nSteps = 0;         // steps of the sweep, the X range
    unsigned m_nValues = 0;        // values per row: the steps computed (fewer after a failed sweep)
    std::vector<float> m_Values;   // m_Graphs.size() x m_nValues, row by row
};

// Gives each graph its row of the sweep table, walking the list in order. Removes and destroys a
// characteristic graph while no sweep with computed characteristics is accepted, and a probability
// graph whose state the model no longer has. A graph whose row the table does not hold (the table
// was made before the characteristics were computed, or for more states) stays in the list but gets
// no row. Rows are as long as the steps the table computed, so nothing past the table and nothing a
// failed sweep never reached is read. Empty without a table.
CValueRows BuildValueRows(CProject& project);

// The elements whose sweep setting has a non-zero step, in element order (only elements that have a
// setting take part). Empty without sweep settings.
std::vector<unsigned> VariedElements(const CProject& project);

// The value element `element` holds at each of the project's m_nSteps sweep steps: each step's value
// is offered to the element's setter, which refuses negatives and NaN, so a refused step keeps the
// value held before it (at first the element's own). Nothing in the project changes.
std::vector<float> HeldStepValues(const CProject& project, unsigned element);

// The position of the varied element named `name`, or -1 when no varied element has that name.
int VariedElementNamed(const CProject& project, const std::string& name);
