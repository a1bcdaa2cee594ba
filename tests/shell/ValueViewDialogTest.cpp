#include "ShellDialogs.h"

#include "BirthDeathChain.h"
#include "Project.h"
#include "AxisSettings.h"
#include "FileCommands.h"
#include "ProjectFile.h"
#include "QtTestSupport.h"
#include "Templates.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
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

// Once an element the matrix reads has changed, both views say that their values rest on probabilities
// of the old data and grey the values; solved again, they look as always.
TEST(ValueViewDialog, StaleValuesAreMarkedAndGreyed) {
    CProject project;
    std::uint8_t code = 99;
    ASSERT_EQ(templates::MakeTemplateWork(*templates::FindTemplate("mm1k"), {3, 1, 2}, project, code), "");
    project.GetModel().FindElement("la")->SetValue(1.5f);

    const auto expectStale = [](QDialog& dialog, bool stale) {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("stale"));
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("values"));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->topLevelItemCount(), 0);
        const QColor grey = list->palette().color(QPalette::Disabled, QPalette::Text);
        if (stale) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("Результаты рассчитаны для прежних данных — пересчитайте"));
        } else {
            EXPECT_EQ(label, nullptr);
        }
        for (int k = 0; k < list->topLevelItemCount(); ++k)
            EXPECT_EQ(list->topLevelItem(k)->foreground(1).color() == grey, stale) << k;
    };
    {
        CProbabilitiesDlg probabilities(project, nullptr);
        expectStale(probabilities, true);
        CCharValuesDlg characteristics(project, nullptr);
        expectStale(characteristics, true);
    }
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    CProbabilitiesDlg probabilities(project, nullptr);
    expectStale(probabilities, false);
    CCharValuesDlg characteristics(project, nullptr);
    expectStale(characteristics, false);
}

// A work saved while its results were stale is found stale again when the program loads it: the
// probabilities and characteristics are computed afresh once; a current work loads as current.
TEST(ValueViewDialog, ALoadedWorkIsCheckedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stale.qvl"));
    {
        CProject project;
        std::uint8_t code = 99;
        ASSERT_EQ(templates::MakeTemplateWork(*templates::FindTemplate("mm1k"), {3, 1, 2}, project, code), "");
        ASSERT_TRUE(LoadWorkFile(project, QStringLiteral(QUANVEL_EXAMPLES "/mm1k.qvl")));
        EXPECT_EQ(stale::FindStale(project), stale::CStaleResults{});
        project.GetModel().FindElement("la")->SetValue(1.5f);
        ASSERT_TRUE(SaveProject(project, path.toStdString(), GlobalAxes()));
    }
    CProject loaded;
    ASSERT_TRUE(LoadWorkFile(loaded, path));
    EXPECT_EQ(stale::FindStale(loaded), (stale::CStaleResults{true, true, false}));
    CCharValuesDlg characteristics(loaded, nullptr);
    EXPECT_NE(characteristics.findChild<QLabel*>(QStringLiteral("stale")), nullptr);
}
