#include "TransientLogic.h"
#include "TransientWnd.h"

#include "Project.h"
#include "shell/QtTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void BuildAvailability(CProject& project) {
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetRate(0, 1, 0.5f);
    model.SetRate(1, 0, 2.0f);
    model.m_bMatrixEntered = true;
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetName("A");
    project.GetCharacteristic(0)->SetFormula("p0");
}

QPushButton* Button(QWidget* window, const char* text) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(text))
            return button;
    return nullptr;
}

TEST(TransientLogic, TypedFieldsAreCheckedAgainstTheChain) {
    struct SCase {
        const char *m_pState, *m_pFrom, *m_pTo, *m_pStep;
        std::size_t m_nPoints; // 0: refused
    };
    const SCase cases[] = {
        {"0", "0", "1", "0,25", 5}, {"1", "0.5", "0.5", "1", 1}, {"2", "0", "1", "0.5", 0},
        {"x", "0", "1", "0.5", 0},  {"0", "0", "1", "0", 0},     {"0", "1", "0", "0.5", 0},
        {"0", "-1", "1", "0.5", 0}, {"0", "0", "1e9", "1", 0},   {"0", "a", "1", "1", 0},
        {"1.5", "0", "1", "1", 0},
    };
    for (const SCase& c : cases) {
        const transientui::SParsedInput input =
            transientui::ParseInput(c.m_pState, c.m_pFrom, c.m_pTo, c.m_pStep, 2, {});
        EXPECT_EQ(input.m_Settings.has_value(), c.m_nPoints > 0) << c.m_pState << ' ' << c.m_pStep;
        EXPECT_EQ(input.m_Times.size(), c.m_nPoints) << c.m_pState << ' ' << c.m_pStep;
        EXPECT_EQ(input.m_strError.empty(), c.m_nPoints > 0);
    }
}

TEST(TransientWindow, ComputesShowsAndKeepsTheSettings) {
    CProject project;
    BuildAvailability(project);
    project.m_TransientSettings.m_dTo = 3.0;
    auto* window = new CTransientWnd(project, nullptr);
    window->show();
    // The step typed as a Russian user types it.
    const QList<QLineEdit*> fields = window->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 4);
    fields[3]->clear();
    fields[3]->setFocus();
    TypeText(fields[3], QString::fromUtf8("0,5"));
    ASSERT_TRUE(window->ComputeAndWait());
    const transientui::SComputed& computed = window->Computed();
    ASSERT_EQ(computed.m_Result.m_Times.size(), 7u);
    EXPECT_NEAR(computed.m_Characteristics[0].m_Values[6], 0.8 + 0.2 * std::exp(-7.5), 1e-7);
    ASSERT_EQ(computed.m_Stationary.size(), 2u);
    EXPECT_NEAR(computed.m_Stationary[0], 0.8, 1e-6);
    EXPECT_NEAR(computed.m_StationaryCharacteristics[0], 0.8, 1e-6);
    QTableView* table = window->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 7);
    EXPECT_EQ(table->model()->columnCount(), 4); // t, p0, p1, A
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("A"));
    EXPECT_EQ((project.m_TransientSettings.m_States), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(project.m_TransientSettings.m_dStep, 0.5);
    const std::string csv = transientui::TableText(computed, 2, true);
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "t,p0,p1,A");
    // The plot has something drawn on it.
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    window->close();
}

TEST(TransientWindow, CancelKeepsThePreviousResult) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(2000);
    for (std::uint16_t k = 0; k + 1 < 2000; ++k) {
        model.SetRate(k, k + 1, 1.0f);
        model.SetRate(k + 1, k, 1.0f);
    }
    model.m_bMatrixEntered = true;
    project.m_TransientSettings.m_dFrom = 0;
    project.m_TransientSettings.m_dTo = 1e7;
    project.m_TransientSettings.m_dStep = 1e6;
    auto* window = new CTransientWnd(project, nullptr);
    window->show();
    QPushButton* compute = Button(window, "Рассчитать");
    QPushButton* cancel = Button(window, "Прервать");
    ASSERT_TRUE(compute && cancel);
    compute->click();
    EXPECT_FALSE(compute->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    QTest::qWait(100);
    cancel->click();
    EXPECT_TRUE(WaitFor([&] { return compute->isEnabled(); }));
    EXPECT_TRUE(window->Computed().m_Result.m_P.empty());
    window->close();
}

TEST(AbsorptionWindow, ShowsTheMeanTimeOfEachTransientState) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(3);
    model.SetRate(0, 1, 0.02f);
    model.SetRate(1, 0, 1.0f);
    model.SetRate(1, 2, 0.01f);
    model.m_bMatrixEntered = true;
    QWidget owner;
    OpenAbsorptionWindow(project, &owner);
    QTableWidget* table = owner.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("0"));
    const double la = 0.01f;
    EXPECT_NEAR(table->item(0, 1)->text().toDouble(), (3 * la + 1) / (2 * la * la), 1e-3);
}

} // namespace
