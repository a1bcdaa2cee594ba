/*
 * Checks which states of a chain are drawn and the Russian texts shown with them. The first test
 * builds birth-death chains on both sides of the hundred-state limit and hands the drawn graph on
 * to the note; the second passes hand-made transitions to the status text. The texts come in code
 * page 1251, so they are converted to UTF-8 before the comparison.
 */
#include "diagram/DiagramLogic.h"

#include "BirthDeathChain.h"
#include "Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(DiagramLogic, WholeChainUpToAHundredStatesThenANeighbourhood) {
    CModel small;
    FillBirthDeath(small, MM1K(1, 2, 100));
    const diagram::CChainGraph whole = diagramui::DrawnGraph(small, 50, 1);
    EXPECT_EQ(whole.m_States.size(), 100u);
    EXPECT_EQ(diagramui::NeighbourhoodNote(whole), "");

    CModel large;
    FillBirthDeath(large, MM1K(1, 2, 101));
    // State 500 becomes 100, and two transitions back along the chain reach 98.
    const diagram::CChainGraph around = diagramui::DrawnGraph(large, 500, 2); // clamped to the last state
    EXPECT_EQ(around.m_States, (std::vector<std::uint16_t>{98, 99, 100}));
    EXPECT_EQ(Cp1251ToUtf8(diagramui::NeighbourhoodNote(around)),
              "Цепь из 101 состояний слишком велика, чтобы нарисовать ее целиком: показаны 3 состояний в "
              "пределах 2 переходов от состояния 100.");
    diagram::CChainGraph cut = around;
    cut.m_bCut = true;
    EXPECT_NE(Cp1251ToUtf8(diagramui::NeighbourhoodNote(cut)).find("(ближайшие: больше 100 не рисуются)."),
              std::string::npos);
}

TEST(DiagramLogic, ClickedArrowNamesItsCell) {
    // An empty coefficient text is reported as 1.
    const struct {
        diagram::CTransition m_Transition;
        const char* m_Text;
    } cases[] = {
        {{1, 2, {"2", "mu"}, 4.0}, "Ячейка [1;2]: элемент mu, коэффициент 2, интенсивность 4"},
        {{0, 1, {"", "la"}, 1.5}, "Ячейка [0;1]: элемент la, коэффициент 1, интенсивность 1.5"},
        {{3, 0, {"", "0.5"}, 0.5}, "Ячейка [3;0]: число 0.5, коэффициент 1, интенсивность 0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(diagramui::TransitionStatus(c.m_Transition)), c.m_Text);
}

} // namespace
