// The one place that talks to Graphviz: the states of a chain that is neither a birth-death line nor a
// grid of rule variables are placed by its neato layout.
#include "DiagramLayout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <mutex>
#include <string>

namespace diagram {

namespace {

// Graphviz keeps global state: one context for the program, and one layout at a time.
std::mutex g_GraphvizMutex;

GVC_t* Context() {
    static GVC_t* context = gvContext();
    return context;
}

void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

std::string Inches(double pixels) {
    // Graphviz measures in points, 72 to the inch; a point here is a pixel.
    return std::to_string(pixels / 72.0);
}

} // namespace

std::optional<CPlacement> PlaceGraphviz(const CChainGraph& graph, double nodeDiameter, double spacing) {
    const std::lock_guard<std::mutex> lock(g_GraphvizMutex);
    GVC_t* context = Context();
    if (!context)
        return std::nullopt;
    Agraph_t* g = agopen(const_cast<char*>("chain"), Agundirected, nullptr);
    if (!g)
        return std::nullopt;
    Set(g, "overlap", "false");
    Set(g, "sep", "+" + std::to_string(int(spacing / 4)));
    Set(g, "start", "1"); // a fixed seed: the same chain always gets the same picture
    Set(g, "mode", "major");
    Set(g, "splines", "false");
    std::vector<Agnode_t*> nodes;
    for (std::uint16_t state : graph.m_States) {
        std::string name = std::to_string(state);
        Agnode_t* node = agnode(g, name.data(), 1);
        Set(node, "shape", "circle");
        Set(node, "fixedsize", "true");
        Set(node, "width", Inches(nodeDiameter));
        Set(node, "height", Inches(nodeDiameter));
        Set(node, "label", "");
        nodes.push_back(node);
    }
    // Both directions between a pair are one spring of the layout.
    for (const CTransition& t : graph.m_Transitions) {
        const int from = graph.IndexOf(t.m_nFrom), to = graph.IndexOf(t.m_nTo);
        if (from < 0 || to < 0 || agedge(g, nodes[to], nodes[from], nullptr, 0))
            continue;
        Agedge_t* edge = agedge(g, nodes[from], nodes[to], nullptr, 1);
        Set(edge, "len", Inches(spacing));
    }
    std::optional<CPlacement> placement;
    if (gvLayout(context, g, "neato") == 0) {
        placement.emplace();
        placement->m_eKind = EPlacement::Graphviz;
        for (Agnode_t* node : nodes)
            placement->m_Centres.push_back(
                {ND_coord(node).x, -ND_coord(node).y}); // Graphviz's y grows upwards
        gvFreeLayout(context, g);
    }
    agclose(g);
    return placement;
}

} // namespace diagram
