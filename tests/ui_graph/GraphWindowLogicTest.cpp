/*
 * Tests RefreshVarList, which turns a project's sweep settings into a list with one row per step
 * and one column per varied element. Each test prepares a project, refreshes a CVarList, and
 * checks its columns, its texts or the answer: Rebuilt, Kept or Untouched. A rebuild runs the
 * model's own elements through the steps and then sets them to their saved values, so the tests
 * also check what the elements hold afterwards.
 */
#include "GraphWindowLogic.h"

#include "GraphUiTexts.h"
#include "Project.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

// Three elements a, b, c with values 7, 8, 9 and sweep settings whose saved values are those.
void ThreeElements(CProject& project, std::vector<CVarSetting> settings, std::uint16_t steps) {
    // Each setting is given as saved value, initial value and step, matched to the elements by
    // index. The settings may be fewer than the elements.
    CModel& model = project.GetModel();
    model.SetElementCount(3);
    const char* names[] = {"a", "b", "c"};
    for (int e = 0; e < 3; ++e) {
        model.GetElement(e)->SetName(names[e]);
        model.GetElement(e)->SetValue(7.0f + e);
    }
    project.m_pVarSettings = std::move(settings);
    project.m_nSteps = steps;
    // Without this flag RefreshVarList leaves the list alone, even though settings exist.
    project.m_bVarEntered = true;
}

std::vector<std::string> Column(const CVarList& list, std::size_t column) {
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < list.m_Rows.size(); ++row)
        texts.push_back(list.CellText(row, column));
    return texts;
}

const std::string kStep(graphtexts::kStepColumnHeader);

} // namespace

TEST(VarList, ColumnsAreTheVariedElementsWidenedByTheirIndex) {
    CProject project;
    // Only a nonzero step makes an element varied, so a and b get no column. The width follows the
    // element's index in the model, not its place in the list: 65 + 10 * 2 = 85 for c, even as the
    // only element shown.
    ThreeElements(project, {{7, 1, 0}, {8, 1, 0}, {9, 1, 0.5f}}, 5);
    CVarList list;
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    EXPECT_EQ(list.m_Columns, (std::vector<CVarListColumn>{{kStep, 55}, {"c", 85}}));
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1.0000", "1.5000", "2.0000", "2.5000", "3.0000"}));

    ThreeElements(project, {{7, 2, 1}, {8, 1, 0}, {9, 1, 0.5f}}, 2);
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    EXPECT_EQ(list.m_Columns, (std::vector<CVarListColumn>{{kStep, 55}, {"a", 65}, {"c", 85}}));
    EXPECT_EQ(list.m_Rows,
              (std::vector<std::vector<std::string>>{{"1", "2.0000", "1.0000"}, {"2", "3.0000", "1.5000"}}));
}

TEST(VarList, ValuesWithAPointUnderARussianLocale) {
    CProject project;
    ThreeElements(project, {{7, 0, 0}, {8, 0, 0}, {9, 1, 0.5f}}, 2);
    // The locale must be in force before the refresh, because the cell texts are formatted there.
    CRussianNumericLocale russian;
    CVarList list;
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1.0000", "1.5000"}));
}

TEST(VarList, RefusedNegativeStepsShowTheValueHeldBefore) {
    CProject project;
    // a: 1, 0.5, 0 then refused (-0.5, -1) so 0 stays; b starts refused and shows its own value 8.
    ThreeElements(project, {{7, 1, -0.5f}, {8, -1, 2}, {9, 0, 0}}, 5);
    CVarList list;
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1.0000", "0.5000", "0.0000", "0.0000", "0.0000"}));
    // A refused value does not stop the running sum: b goes on from -1 to 1, 3, 5 and 7 rather
    // than counting up from the 8 it still held.
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"8.0000", "1.0000", "3.0000", "5.0000", "7.0000"}));
}

TEST(VarList, RebuildsOnlyWhenTheSettingsNoLongerMatch) {
    CProject project;
    ThreeElements(project, {{7, 1, 0.5f}, {8, 2, 0}, {9, 0, 0}}, 5);
    CVarList list;
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    // Nothing changed since the rebuild, so the contents are recognised as matching and stay.
    EXPECT_EQ(RefreshVarList(project, list), EVarListRefresh::Kept);

    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*change)(CProject&);
    };
    const Case cases[] = {
        {"steps", [](CProject& p) { p.m_nSteps = 4; }},
        {"initial", [](CProject& p) { (*p.m_pVarSettings)[0].m_fInitial = 2; }},
        {"step", [](CProject& p) { (*p.m_pVarSettings)[0].m_fStep = 0.25f; }},
        {"name", [](CProject& p) { p.GetModel().GetElement(0)->SetName("x"); }},
        {"another varied", [](CProject& p) { (*p.m_pVarSettings)[1].m_fStep = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProject changed;
        // The same settings as above, so the copied list would be kept if the case did not change
        // one thing.
        ThreeElements(changed, {{7, 1, 0.5f}, {8, 2, 0}, {9, 0, 0}}, 5);
        CVarList shown = list;
        c.change(changed);
        EXPECT_EQ(RefreshVarList(changed, shown), EVarListRefresh::Rebuilt);
        // The second refresh shows that the rebuild took the change in; otherwise the list would
        // be rebuilt on each call.
        EXPECT_EQ(RefreshVarList(changed, shown), EVarListRefresh::Kept);
    }
}

TEST(VarList, WithoutEnteredSettingsTheListKeepsItsContents) {
    CProject project;
    ThreeElements(project, {{7, 1, 0.5f}, {8, 2, 0}, {9, 0, 0}}, 5);
    CVarList list;
    // A planted column that no rebuild would produce, so its survival proves that the list was not
    // touched.
    list.m_Columns = {{"old", 10}};
    const CVarList before = list;
    project.m_bVarEntered = false;
    EXPECT_EQ(RefreshVarList(project, list), EVarListRefresh::Untouched);
    project.m_bVarEntered = true;
    // Now the flag is set but the settings are gone: both are needed for a refresh.
    project.m_pVarSettings.reset();
    EXPECT_EQ(RefreshVarList(project, list), EVarListRefresh::Untouched);
    EXPECT_EQ(list.m_Columns, before.m_Columns);
    EXPECT_FALSE(ShouldDrawGraphs(CProject()));
}

TEST(VarList, ElementsEndAtTheirSavedValuesAndThoseWithoutSettingAreLeftAlone) {
    CProject project;
    // Only two settings for three elements: c is neither listed nor touched although it would vary.
    ThreeElements(project, {{1.25f, 1, 0.5f}, {2.5f, 2, 0}}, 3);
    project.GetModel().SetElementCount(4);
    project.GetModel().GetElement(3)->SetValue(4);
    CVarList list;
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    // The step column and a; b has a setting, but its step is 0.
    EXPECT_EQ(list.m_Columns.size(), 2u);
    const CModel& model = project.GetModel();
    EXPECT_EQ(model.GetElement(0)->GetValue(), 1.25f);
    // b is not varied, yet it also ends at its saved value, 2.5 instead of the 8 it held.
    EXPECT_EQ(model.GetElement(1)->GetValue(), 2.5f);
    EXPECT_EQ(model.GetElement(2)->GetValue(), 9.0f);
    EXPECT_EQ(model.GetElement(3)->GetValue(), 4.0f);

    // A saved value the setter refuses leaves a varied element at its last step's value.
    (*project.m_pVarSettings)[0].m_fSaved = -1;
    (*project.m_pVarSettings)[0].m_fStep = 0.75f;
    ASSERT_EQ(RefreshVarList(project, list), EVarListRefresh::Rebuilt);
    // The three steps give 1, 1.75 and 2.5. The saved -1 is refused, so 2.5 stays.
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 2.5f);
}
