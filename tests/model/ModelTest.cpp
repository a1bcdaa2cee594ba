/*
 * Checks the rules a model, an element and a project keep when values are set: which sizes, names
 * and dates are accepted, and that a refused call leaves the earlier state in place. Several tests
 * follow side effects, such as ties that outlive their element or graphs that go with their
 * characteristic. Elements take their default names from a count of live ones shared by all
 * models, so the names expected here need that count to be 0 when a test starts.
 */
#include "Project.h"
#include "RecordingSink.h"

#include "CpLiteral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Model, SetSizeKeepsContentsForSameSizeAndReplacesOtherwise) {
    CModel model;
    // A new model already has 3 states, so cells can be filled before SetSize; m_bSizeSet tells
    // whether a size was chosen.
    model.SetElementCount(1);
    ASSERT_TRUE(model.SetRate(0, 1, 2.5f));
    ASSERT_TRUE(model.SetCellElement(1, 2, 0));
    ASSERT_TRUE(model.SetCoefficient(2, 0, 0.5f));
    EXPECT_FALSE(model.m_bSizeSet);
    EXPECT_TRUE(model.SetSize(3));
    EXPECT_TRUE(model.m_bSizeSet);
    EXPECT_EQ(model.GetRate(0, 1), 2.5f);
    EXPECT_EQ(model.GetCellElement(1, 2), 0);
    EXPECT_EQ(model.GetCoefficient(2, 0), 0.5f);
    EXPECT_TRUE(model.m_bMatrixEntered);

    // Sizes run from 2 to 2000, and these two lie just outside.
    EXPECT_FALSE(model.SetSize(1));
    EXPECT_FALSE(model.SetSize(2001));
    EXPECT_EQ(model.GetSize(), 3);

    ASSERT_TRUE(model.SetSize(300));
    EXPECT_FALSE(model.m_bMatrixEntered);
    for (std::uint16_t i = 0; i < 300; ++i)
        for (std::uint16_t j = 0; j < 300; ++j) {
            // After a change of size a cell has rate 0, no tie (-1) and coefficient 1. ASSERT
            // stops at the first bad cell rather than reporting up to 90000 of them.
            ASSERT_EQ(model.GetRate(i, j), 0.0f);
            ASSERT_EQ(model.GetCellElement(i, j), -1);
            ASSERT_EQ(model.GetCoefficient(i, j), 1.0f);
        }
    ASSERT_TRUE(model.SetSize(2000));
    EXPECT_EQ(model.m_pRates.size(), 2000u * 2000u);
    EXPECT_EQ(model.GetCoefficient(1999, 1999), 1.0f);
}

TEST(Model, OutOfRangeAccessorsAnswerTheirNoneValues) {
    CModel model;
    EXPECT_EQ(model.GetRate(3, 0), -1.0f);
    EXPECT_EQ(model.GetCoefficient(0, 3), 0.0f);
    EXPECT_FALSE(model.SetRate(0, 3, 1.0f));
    EXPECT_FALSE(model.m_bMatrixEntered);
    EXPECT_FALSE(model.SetCoefficient(3, 3, 1.0f));
    // Index 0 needs an element, while -1 means no tie and is accepted with none.
    EXPECT_FALSE(model.SetCellElement(0, 1, 0)); // no elements yet
    EXPECT_TRUE(model.SetCellElement(0, 1, -1));
    EXPECT_EQ(model.GetCellElementName(0, 1), "");
    EXPECT_EQ(model.GetElement(-1), nullptr);
    EXPECT_EQ(model.GetElement(0), nullptr);
    EXPECT_FALSE(model.SetElementCount(2001));
    EXPECT_FALSE(model.m_bElementCountSet);
}

TEST(Model, ElementNamesFollowTheLiveCount) {
    CModel model;
    ASSERT_TRUE(model.SetElementCount(3));
    EXPECT_EQ(model.GetElement(0)->GetName(), "Noname0");
    EXPECT_EQ(model.GetElement(2)->GetName(), "Noname2");
    // Shrinking destroys elements 1 and 2; growing again names the new ones by the live count at
    // that moment, 1 and then 2, so the numbers are reused.
    ASSERT_TRUE(model.SetElementCount(1));
    ASSERT_TRUE(model.SetElementCount(3));
    EXPECT_EQ(model.GetElement(1)->GetName(), "Noname1");
    EXPECT_EQ(model.GetElement(2)->GetName(), "Noname2");
    ASSERT_TRUE(model.SetElementCount(0));
    EXPECT_EQ(CElement::LiveCount(), 0u);
}

TEST(Model, ElementCountZeroLeavesTiesThatFailTheUpdate) {
    CModel model;
    model.SetElementCount(1);
    ASSERT_TRUE(model.SetCellElement(0, 1, 0));
    EXPECT_EQ(model.GetCellElementName(0, 1), "Noname0");
    ASSERT_TRUE(model.SetElementCount(0));
    // Removing the element does not clear the tie: the cell still holds index 0, which now has no
    // name, and the update fails on it.
    EXPECT_EQ(model.GetCellElement(0, 1), 0);
    EXPECT_EQ(model.GetCellElementName(0, 1), "");
    EXPECT_FALSE(model.UpdateMatrix());
}

TEST(Model, UpdateMatrixCopiesTiesAndFormsTheDiagonal) {
    CModel model;
    model.SetElementCount(1);
    model.GetElement(0)->SetValue(2.0f);
    model.SetCellElement(0, 1, 0);
    model.SetCoefficient(0, 1, 0.5f);
    model.SetRate(0, 2, 4.0f);
    ASSERT_TRUE(model.UpdateMatrix());
    // The diagonal is minus the sum of rate times coefficient: -(2 * 0.5 + 4 * 1) = -5. The cell
    // itself keeps the plain 2, without the coefficient.
    EXPECT_EQ(model.GetRate(0, 0), -5.0f);
    EXPECT_EQ(model.GetRate(0, 1), 2.0f);
    // -0.0f equals 0.0f in a comparison, so the sign of the zero is not checked.
    EXPECT_EQ(model.GetRate(1, 1), -0.0f);
}

TEST(Model, UpdateMatrixRoundsOnlyTheRunningSum) {
    // 0.1f x 3.0f is not a float; the exact product must reach the sum before one rounding.
    CModel model;
    model.SetRate(0, 1, 3.0f);
    model.SetCoefficient(0, 1, 0.1f);
    model.SetRate(0, 2, 1e-8f);
    ASSERT_TRUE(model.UpdateMatrix());
    // The literal 3.0 makes the product a double, so the cast is its one rounding. The next line
    // adds the second cell, with the default coefficient 1, to the sum already rounded.
    const float first = static_cast<float>(0.0 + 0.1f * 3.0);
    const float expected = -static_cast<float>(static_cast<double>(first) + 1e-8f * 1.0);
    EXPECT_EQ(model.GetRate(0, 0), expected);
}

TEST(Element, NameAndValueRules) {
    CElement e;
    // A leading 0 is allowed where other leading digits are refused below, and inf and nan are
    // ordinary names.
    for (const char* ok : {"Lambda", "mu2", "x1", "e5", "0", "00", "nano", "info", "inf", "0x1A", "nan"})
        EXPECT_TRUE(e.SetName(ok)) << ok;
    for (const char* bad : {"2mu", "la_mbda", "", "5", "1a", "2x", "\xC0", "a b"})
        EXPECT_FALSE(e.SetName(bad)) << bad;
    EXPECT_EQ(e.GetName(), "nan");
    ASSERT_TRUE(e.SetValue(1.5f));
    EXPECT_FALSE(e.SetValue(-0.5f));
    EXPECT_FALSE(e.SetValue(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(e.GetValue(), 1.5f);
    // Negative zero is not less than zero, so it passes.
    EXPECT_TRUE(e.SetValue(-0.0f));
}

TEST(Project, RemovingCharacteristicsRemovesTheirGraphs) {
    CProject project;
    ASSERT_TRUE(project.SetCharCount(2));
    // Two graphs share characteristic 1 so that the removal has to take every such graph, not just
    // the first.
    for (int k = 0; k < 2; ++k) {
        auto g = std::make_unique<CGraph>();
        g->SetCharacteristic(project.GetCharacteristic(1));
        project.AddGraph(std::move(g));
    }
    auto p = std::make_unique<CGraph>();
    p->SetGraphName("p0");
    project.AddGraph(std::move(p));
    ASSERT_EQ(project.m_nGraphCount, 3);
    ASSERT_TRUE(project.SetCharCount(1));
    EXPECT_EQ(project.m_nGraphCount, 1);
    EXPECT_EQ(project.GetGraph(0)->GetDisplayName(), "p0");
    EXPECT_EQ(project.GetCharacteristic(1), nullptr);
    EXPECT_FALSE(project.SetCharCount(2001));
    EXPECT_EQ(project.m_nCharCount, 1);
}

TEST(Project, GraphListOperations) {
    CProject project;
    EXPECT_FALSE(project.AddGraph(nullptr));
    EXPECT_EQ(project.RemoveGraph(0), nullptr);
    auto g = std::make_unique<CGraph>();
    EXPECT_FALSE(g->SetCharacteristic(nullptr));
    g->SetGraphName("p1");
    g->SetLineStyle(0x104); // truncated to the field's width
    project.AddGraph(std::move(g));
    EXPECT_EQ(project.GetGraph(0)->m_nLineStyle, 4);
    EXPECT_EQ(project.GetGraph(-1), nullptr);
    // Removal hands the graph to the caller, which then owns it.
    std::unique_ptr<CGraph> removed = project.RemoveGraph(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(project.m_nGraphCount, 0);
}

TEST(Project, ResetRestoresDefaultsButKeepsMaxSteps) {
    CProject project;
    project.m_nMaxSteps = 77;
    project.m_nSteps = 9;
    project.SetCharCount(3);
    project.m_bVarDone = project.m_bCharsComputed = project.m_bFormulasEntered = true;
    project.m_pVarSettings.emplace(2);
    project.GetModel().SetSize(10);
    project.SetUserSurname("Ivanov");
    project.Reset();
    EXPECT_EQ(project.m_nMaxSteps, 77u);
    EXPECT_EQ(project.m_nSteps, 5);
    EXPECT_EQ(project.m_nCharCount, 0);
    EXPECT_TRUE(project.m_Characteristics.empty());
    EXPECT_EQ(CCharacteristic::LiveCount(), 0u);
    EXPECT_FALSE(project.m_bVarDone || project.m_bCharsComputed || project.m_bFormulasEntered);
    EXPECT_EQ(project.VarSettingCount(), 0);
    EXPECT_EQ(project.GetModel().GetSize(), 3);
    EXPECT_EQ(project.m_strSurname, "");
    EXPECT_EQ(project.m_strDate, TodayText());
}

TEST(Project, UserParticulars) {
    CProject project;
    // Names and groups as students write them; the rule is the same for the three texts.
    const std::pair<std::string, bool> texts[] = {
        {CP("Студент"), true},      {CP("Ёж"), true},       {CP("Семён"), true},     {CP("Анна-Мария"), true},
        {CP("ИУ5-41Б"), true},      {"451", true},          {CP("Д. Артаньян"), true}, {"Student2", true},
        {"", false},                {" ", false},           {"-.", false},           {"a_b", false},
        {"O'Neil", false},          {"a\tb", false},
    };
    for (const auto& [text, accepted] : texts) {
        SCOPED_TRACE(text);
        // A fresh project for each text, so that a refused group is seen to stay empty.
        CProject fresh;
        EXPECT_EQ(fresh.SetUserSurname(text), accepted);
        EXPECT_EQ(fresh.SetUserName(text), accepted);
        EXPECT_EQ(fresh.SetUserGroup(text), accepted);
        EXPECT_EQ(fresh.m_strGroup, accepted ? text : std::string());
    }
    EXPECT_TRUE(project.SetUserSurname(CP("Студент")));
    EXPECT_FALSE(project.SetUserSurname(""));
    EXPECT_EQ(project.m_strSurname, std::string(CP("Студент")));
    // 2024 is a leap year and 2023 is not, so 29 February is accepted here and refused below.
    EXPECT_TRUE(project.SetUserDate("29.02.2024"));
    EXPECT_TRUE(project.SetUserDate("1.3.2025"));
    for (const char* bad : {"29.02.2023", "32.01.2024", "01.13.2024", "01.01.24", "1/1/2024", "", "01.01.2024x"})
        EXPECT_FALSE(project.SetUserDate(bad)) << bad;
    // The date is kept as typed, without padding to 01.03.2025.
    EXPECT_EQ(project.m_strDate, "1.3.2025");
    EXPECT_TRUE(IsDateText(TodayText()));
}
