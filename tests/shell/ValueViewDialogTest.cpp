#include "ShellDialogs.h"

#include "BirthDeathChain.h"
#include "Project.h"
#include "QtTestSupport.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The probabilities view as the user sees it: the "%6.4f" texts, the full value in each tooltip, and
// the line under the list when the accurate result replaced the Gauss elimination's.
TEST(ValueViewDialog, ProbabilitiesShowTooltipsAndTheNote) {
    CProject project;
    ASSERT_TRUE(FillBirthDeath(project.GetModel(), MM1K(0.1, 1.0, 11)));
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    CProbabilitiesDlg dialog(project, nullptr);
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("values"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 11);
    EXPECT_EQ(list->topLevelItem(10)->text(1), QStringLiteral("0.0000"));
    EXPECT_TRUE(list->topLevelItem(10)->toolTip(1).startsWith(QStringLiteral("9.0000")))
        << list->topLevelItem(10)->toolTip(1).toStdString();
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("p10")));

    CProject plain;
    ASSERT_TRUE(FillBirthDeath(plain.GetModel(), MM1K(1.0, 2.0, 4)));
    ASSERT_EQ(plain.GetModel().Solve(), SOLVE_OK);
    CProbabilitiesDlg kept(plain, nullptr);
    EXPECT_EQ(kept.findChild<QLabel*>(QStringLiteral("note")), nullptr);
}

// A characteristic whose formula does not read shows "Error", and its tooltip says where and why.
TEST(ValueViewDialog, ErrorValueExplainsTheFormula) {
    CProject project;
    ASSERT_TRUE(FillBirthDeath(project.GetModel(), MM1K(1.0, 2.0, 4)));
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetFormula("p0*2");
    project.GetCharacteristic(1)->SetFormula("p0*0,2");
    CCharValuesDlg dialog(project, nullptr);
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("values"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Error"));
    EXPECT_EQ(list->topLevelItem(1)->toolTip(1),
              QStringLiteral("Позиция 5: запятая в числе — дробную часть отделяйте точкой."));
}
