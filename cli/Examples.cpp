/*
 * Holds a fixed table of sample works and turns an entry into a complete project. Building starts
 * from a template, which supplies the model and its characteristics; the sweep settings, the sweep
 * itself and the two graphs are then laid on top, in that order, because each step reads what the
 * earlier ones left in the project. Axis settings travel separately from the project, through the
 * caller's axes.
 */
#include "Examples.h"

#include "CpLiteral.h"
#include "Templates.h"

#include <string>

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<CExample>& Examples() {
    static const std::vector<CExample> examples = {
        // la swept from 0.5 in steps of 0.25 past la = mu; graphs p0 and L.
        {"mm1k.qvl",
         "M/M/1/5",
         "mm1k",
         {5, 1, 1.5},
         {{0.0f, 0.5f, 0.25f}, {0.0f, 1.5f, 0.0f}},
         8,
         0,
         1,
         false},
        // la swept from 1 in steps of 0.5; graphs p0 and Lq.
        {"mmck.qvl",
         "M/M/3/8",
         "mmck",
         {3, 8, 2, 1},
         {{0.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},
         6,
         0,
         2,
         true},
        // la swept from 0.1 in steps of 0.1; graphs p0 and the availability A.
        {"repair.qvl",
         "machine repair, 5 machines, 2 repairmen",
         "repair",
         {5, 2, 0.2, 1},
         {{0.0f, 0.1f, 0.1f}, {0.0f, 1.0f, 0.0f}},
         6,
         0,
         4,
         false},
    };
    return examples;
}

namespace {

// Ownership passes to the project. The raw pointer is taken before the move, which empties
// `graph`, and is returned so that the caller can still say what the graph shows.
CGraph* NewGraph(CProject& project, std::uint32_t line, std::uint8_t style, std::uint16_t width,
                 std::uint16_t marker, std::uint32_t markerColour, std::uint16_t markerSize) {
    auto graph = std::make_unique<CGraph>();
    graph->SetLineColor(line);
    graph->SetLineStyle(style);
    graph->SetLineWidth(width);
    graph->SetMarkerType(marker);
    graph->SetMarkerColor(markerColour);
    graph->SetMarkerSize(markerSize);
    CGraph* added = graph.get();
    project.AddGraph(std::move(graph));
    return added;
}

} // namespace

void BuildExample(const CExample& example, CProject& project, const CAxes& axes) {
    std::uint8_t code = SOLVE_OK;
    // The result of FindTemplate is dereferenced at once, so m_Template must name an existing
    // template.
    templates::MakeTemplateWork(*templates::FindTemplate(example.m_Template), example.m_Values, project, code);
    project.SetUserSurname(CP("Иванов"));
    project.SetUserName(CP("Иван"));
    project.SetUserGroup("451");
    project.SetUserDate("01.09.2024");

    CModel& model = project.GetModel();
    // The table's settings carry 0 as the saved value. They are copied first, then each copy gets
    // the current value of the element at the same position, so the entries must follow the
    // model's element order and not outnumber its elements.
    project.m_pVarSettings = example.m_Sweep;
    for (std::size_t j = 0; j < example.m_Sweep.size(); ++j)
        (*project.m_pVarSettings)[j].m_fSaved = model.GetElement(static_cast<int>(j))->GetValue();
    project.m_nSteps = example.m_nSteps;
    // The settings are marked as entered before the sweep runs, and its result as accepted after
    // it.
    project.m_bVarEntered = true;
    project.RunSweep();
    project.m_bVarDone = true;

    // The first graph is bound by name, "p0" for state 0. The second takes a characteristic by its
    // position in the project's list, which the template has filled by now.
    NewGraph(project, g_Palette[4], 0, 1, 0, g_Palette[9], MarkerSizeOfPosition(kDefaultMarkerSizePosition))
        ->SetGraphName("p" + std::to_string(example.m_nGraphState));
    NewGraph(project, g_Palette[3], 1, 0, 1, g_Palette[3], MarkerSizeOfPosition(2))
        ->SetCharacteristic(project.GetCharacteristic(example.m_nGraphCharacteristic));

    // The axes object is const, yet the Y axis behind it is changed. Examples without the flag
    // leave it as the caller passed it.
    if (example.m_bManualY) {
        axes.m_Y.m_bManual = true;
        axes.m_Y.m_dMin = 0.0;
        axes.m_Y.m_dMax = 4.0;
        axes.m_Y.m_dStep = 0.5;
        axes.m_Y.m_bGrid = true;
    }
}
