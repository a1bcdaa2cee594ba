/*
 * Checks the transient and absorption calculations both as plain functions and through their
 * windows. Most tests fill a project with a small chain whose answer is known in closed form, open
 * a window on it, and compare the computed values, tables, files or clipboard text with that
 * answer. FormChain turns the project into a generator, Transient gives the probabilities over
 * time, and Finish then adds characteristics and stationary values to that result, so the direct
 * tests call them in this order. The larger chains exist to keep a run going long enough to cancel
 * it or to load the plot.
 */
#include "TransientLogic.h"
#include "TransientWnd.h"

#include "DenseChain.h"
#include "Project.h"
#include "rules/ChainBuilder.h"
#include "rules/RuleWork.h"
#include "shell/QtTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QProgressBar>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A two-state chain with failure rate 0.5 and repair rate 2. Its stationary p0 is 2 / 2.5 = 0.8,
// and from state 0 it follows p0(t) = 0.8 + 0.2 * exp(-2.5 t). The tests that check numbers rely
// on these rates, so changing one means changing their expected values.
void BuildAvailability(CProject& project) {
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetRate(0, 1, 0.5f);
    model.SetRate(1, 0, 2.0f);
    model.m_bMatrixEntered = true;
    project.SetCharCount(1);
    // The characteristic is p0 itself, so its curve and its stationary value can be held against
    // the same closed form.
    project.GetCharacteristic(0)->SetName("A");
    project.GetCharacteristic(0)->SetFormula("p0");
}

// Finds a button by its exact caption, compared as UTF-8, and returns the first match or null. A
// reworded caption in a window therefore shows up here as null.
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
    // The first row reads a decimal comma and gives 0, 0.25, 0.5, 0.75 and 1, five points. Equal
    // ends give a single point. Refused are a state outside the two, a step of 0, ends in reverse
    // order, a negative start, text that is not a number, and 0 to 1e9 by 1, which would need over
    // a billion points. A state may also be given by its label, with spaces around it ignored.
    const SCase cases[] = {
        {"0", "0", "1", "0,25", 5}, {"1", "0.5", "0.5", "1", 1}, {"2", "0", "1", "0.5", 0},
        {"x", "0", "1", "0.5", 0},  {"0", "0", "1", "0", 0},     {"0", "1", "0", "0.5", 0},
        {"0", "-1", "1", "0.5", 0}, {"0", "0", "1e9", "1", 0},   {"0", "a", "1", "1", 0},
        {"1.5", "0", "1", "1", 0},  {"n=1", "0", "1", "1", 2},   {" n=0 ", "0", "1", "1", 2},
        {"n=2", "0", "1", "1", 0},
    };
    for (const SCase& c : cases) {
        const transientui::SParsedInput input =
            transientui::ParseInput(c.m_pState, c.m_pFrom, c.m_pTo, c.m_pStep, {"n=0", "n=1"}, 2, {});
        // Settings, times and error text go together: an accepted input has settings and points
        // but no error, a refused one has an error and neither of the others.
        EXPECT_EQ(input.m_Settings.has_value(), c.m_nPoints > 0) << c.m_pState << ' ' << c.m_pStep;
        EXPECT_EQ(input.m_Times.size(), c.m_nPoints) << c.m_pState << ' ' << c.m_pStep;
        EXPECT_EQ(input.m_strError.empty(), c.m_nPoints > 0);
    }
}

TEST(TransientWindow, ComputesShowsAndKeepsTheSettings) {
    CProject project;
    BuildAvailability(project);
    // Set before the window is made: the test types only the step, so the end time of 3 has to
    // come from the project.
    project.m_TransientSettings.m_dTo = 3.0;
    auto* window = new CTransientWnd(project, nullptr);
    window->show();
    // The step typed as a Russian user types it.
    const QList<QLineEdit*> fields = window->findChildren<QLineEdit*>();
    // The fields are taken by position, the step being the fourth, so adding or reordering line
    // edits in the window breaks this test here and not at some later value.
    ASSERT_EQ(fields.size(), 4);
    // Emptied first, otherwise the typed text would be added to the step already in the field.
    fields[3]->clear();
    fields[3]->setFocus();
    TypeText(fields[3], QString::fromUtf8("0,5"));
    ASSERT_TRUE(window->ComputeAndWait());
    const transientui::SComputed& computed = window->Computed();
    // 0 to 3 by 0.5 is seven points, so index 6 below is t = 3.
    ASSERT_EQ(computed.m_Result.m_Times.size(), 7u);
    // At t = 3 the exponent is -(0.5 + 2) * 3 = -7.5.
    EXPECT_NEAR(computed.m_Characteristics[0].m_Values[6], 0.8 + 0.2 * std::exp(-7.5), 1e-7);
    ASSERT_EQ(computed.m_Stationary.size(), 2u);
    EXPECT_NEAR(computed.m_Stationary[0], 0.8, 1e-6);
    EXPECT_NEAR(computed.m_StationaryCharacteristics[0], 0.8, 1e-6);
    QTableView* table = window->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 7);
    EXPECT_EQ(table->model()->columnCount(), 4); // t, p0, p1, A
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("A"));
    // The test marks no states itself; after the run the project's settings list both.
    EXPECT_EQ((project.m_TransientSettings.m_States), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(project.m_TransientSettings.m_dStep, 0.5);
    // With true the text is separated by commas and its lines end in CR LF, so cutting at the
    // first CR leaves just the header.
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
    // The bound is on k + 1, so the last pair linked is 1998 and 1999 and no rate goes past the
    // matrix.
    for (std::uint16_t k = 0; k + 1 < 2000; ++k) {
        model.SetRate(k, k + 1, 1.0f);
        model.SetRate(k + 1, k, 1.0f);
    }
    model.m_bMatrixEntered = true;
    project.m_TransientSettings.m_dFrom = 0;
    // Only 11 time points, but a horizon of 1e7 on 2000 states, which is meant to keep the run
    // busy well past the 100 ms wait below.
    project.m_TransientSettings.m_dTo = 1e7;
    project.m_TransientSettings.m_dStep = 1e6;
    auto* window = new CTransientWnd(project, nullptr);
    window->show();
    QPushButton* compute = Button(window, "Рассчитать");
    QPushButton* cancel = Button(window, "Прервать");
    ASSERT_TRUE(compute && cancel);
    // The click only starts the run and returns, which the next two checks depend on:
    // ComputeAndWait would come back after the end, with nothing left to cancel.
    compute->click();
    EXPECT_FALSE(compute->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    // Waits while events are still handled, so the window stays responsive and the run is under
    // way when it is cancelled.
    QTest::qWait(100);
    cancel->click();
    // The compute button coming back to life marks the end of the run; until then the result must
    // not be read.
    EXPECT_TRUE(WaitFor([&] { return compute->isEnabled(); }));
    // No run had finished before this one, so the previous result that is kept is the empty one.
    EXPECT_TRUE(window->Computed().m_Result.m_P.empty());
    window->close();
}

// Bit patterns, so that NaN (a characteristic not evaluated) compares equal to itself.
template <typename T> std::vector<std::uint64_t> Bits(const std::vector<T>& values) {
    std::vector<std::uint64_t> bits;
    for (const T value : values) {
        // Starts from zero because a float fills only four of the eight bytes; the rest would
        // otherwise be random and equal values could differ. T must not be wider than 8 bytes.
        std::uint64_t b = 0;
        std::memcpy(&b, &value, sizeof value);
        bits.push_back(b);
    }
    return bits;
}

// A dense chain with characteristics that read p(t), an element and an earlier characteristic, and one
// that fails; `shuffled` numbers them out of list order (made while another work held some).
void BuildDenseWithCharacteristics(CProject& project, bool shuffled) {
    BuildDenseSweep(project, 60, 1);
    CProject other;
    // Numbers are shared between projects. The other project holds four while this one takes its
    // first, which so gets a high number; once those four are given back, the next three
    // characteristics here take lower ones. The result is that characteristic 0 has a larger
    // number than characteristic 1.
    if (shuffled) {
        other.SetCharCount(4);
        project.SetCharCount(1);
        other.SetCharCount(0);
    }
    project.SetCharCount(4);
    // L reads probabilities, X an element and L, and Y a single probability. In Z the divisor
    // p0-p0 is exactly 0, so it fails at any time point. Y stands after Z to show what happens to
    // a characteristic behind a failed one.
    const char* formulas[][2] = {{"L", "p1+2*p2+3*p3"}, {"X", "la*L"}, {"Z", "1/(p0-p0)"}, {"Y", "p5"}};
    for (unsigned k = 0; k < 4; ++k) {
        project.GetCharacteristic(k)->SetName(formulas[k][0]);
        project.GetCharacteristic(k)->SetFormula(formulas[k][1]);
    }
    project.m_bFormulasEntered = true;
}

TEST(TransientWindow, RunsTheCharacteristicsAndTheStationarySolveInTheWorkerWithTheSameResults) {
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "characteristics out of list order" : "characteristics in list order");
        CProject project;
        BuildDenseWithCharacteristics(project, shuffled);
        // Proves that the shuffling worked; without this the second pass could quietly repeat the
        // first.
        ASSERT_EQ(project.GetCharacteristic(0)->GetNumber() > project.GetCharacteristic(1)->GetNumber(), shuffled);
        project.m_TransientSettings.m_dTo = 2.0;
        project.m_TransientSettings.m_dStep = 0.5;
        // Has to agree with StartIn(60, 3) below, as do the end and step with the list of times
        // there.
        project.m_TransientSettings.m_nStart = 3;

        // What the window showed when it finished on the interface thread, on the project itself.
        transient::CGenerator q;
        // An empty string means the chain was formed; otherwise it carries the error.
        ASSERT_EQ(transientui::FormChain(project, q), "");
        transientui::SComputed direct;
        // Multiples of 0.5 are exact in binary, so these literals can match the window's own time
        // grid bit for bit.
        direct.m_Result = transient::Transient(q, transient::StartIn(60, 3), {0.0, 0.5, 1.0, 1.5, 2.0});
        // Works on the probabilities already in direct.m_Result, so it can only follow Transient.
        ASSERT_TRUE(transientui::Finish(project, direct));
        ASSERT_EQ(direct.m_Stationary.size(), 60u);

        auto* window = new CTransientWnd(project, nullptr);
        window->show();
        ASSERT_TRUE(window->ComputeAndWait());
        const transientui::SComputed& computed = window->Computed();
        // Compared as bits and not within a tolerance: the worker must do the same arithmetic in
        // the same order as the direct call.
        EXPECT_EQ(Bits(computed.m_Result.m_Times), Bits(direct.m_Result.m_Times));
        EXPECT_EQ(Bits(computed.m_Result.m_P), Bits(direct.m_Result.m_P));
        ASSERT_EQ(computed.m_Characteristics.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(computed.m_Characteristics[k].m_strName, direct.m_Characteristics[k].m_strName);
            EXPECT_EQ(Bits(computed.m_Characteristics[k].m_Values), Bits(direct.m_Characteristics[k].m_Values));
            EXPECT_EQ(computed.m_Characteristics[k].m_strFailure, direct.m_Characteristics[k].m_strFailure);
        }
        // A failure stops those after it: Z in list order, X (which cannot see L) out of it.
        EXPECT_FALSE(computed.m_Characteristics[shuffled ? 1 : 2].m_strFailure.empty());
        EXPECT_EQ(Bits(computed.m_Stationary), Bits(direct.m_Stationary));
        EXPECT_EQ(Bits(computed.m_StationaryCharacteristics), Bits(direct.m_StationaryCharacteristics));
        // The work itself is as it was: no probabilities, the characteristics' values untouched.
        EXPECT_FALSE(project.GetModel().GetProbabilities());
        EXPECT_EQ(project.GetCharacteristic(0)->GetValue(), 0.0f);
        window->close();
    }
}

// Finish reads the flag through a const pointer and never sets it. With the flag already raised it
// returns false before storing stationary values; the same object passed again with a lowered flag
// is then completed, so a cancelled call leaves it usable.
TEST(TransientLogic, ACancelledFinishLeavesTheStationaryValuesOut) {
    CProject project;
    BuildAvailability(project);
    transient::CGenerator q;
    ASSERT_EQ(transientui::FormChain(project, q), "");
    transientui::SComputed computed;
    computed.m_Result = transient::Transient(q, transient::StartIn(2, 0), {0.0, 1.0});
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(transientui::Finish(project, computed, &cancel));
    EXPECT_TRUE(computed.m_Stationary.empty());
    const std::atomic<bool> go{false};
    EXPECT_TRUE(transientui::Finish(project, computed, &go));
    EXPECT_EQ(computed.m_Stationary.size(), 2u);
}

// State 2 has no way out, so it absorbs, and states 0 and 1 make the two rows. The three columns
// are the state, its mean time and the probability of absorption in state 2.
TEST(AbsorptionWindow, ShowsTheMeanTimeOfEachTransientState) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(3);
    model.SetRate(0, 1, 0.02f);
    model.SetRate(1, 0, 1.0f);
    model.SetRate(1, 2, 0.01f);
    model.m_bMatrixEntered = true;
    QWidget owner;
    // The window is found as a child of owner and goes with it. owner is declared after project,
    // so it is destroyed first and the window does not outlive its data.
    OpenAbsorptionWindow(project, &owner);
    QTableWidget* table = owner.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("0"));
    // Kept as the float given to SetRate and then widened, so both sides carry the same rounding.
    // From T0 = 1/(2la) + T1 and T1 = (1 + T0)/(1 + la) comes T0 = (3la + 1)/(2la²), about 5150.
    const double la = 0.01f;
    EXPECT_NEAR(table->item(0, 1)->text().toDouble(), (3 * la + 1) / (2 * la * la), 1e-3);
}

TEST(AbsorptionWindow, SavesAndCopiesItsTableAsTheTransientWindowDoes) {
    // From 0 and 1 (rate 1 between them) into 2 from 0 and into 3 from 1: every mean time is 1, and
    // absorption in 2 has probability 2/3 from 0 and 1/3 from 1.
    CProject project;
    CModel& model = project.GetModel();
    // By symmetry T = 1/2 + T/2, which gives 1. For absorption in 2, a0 = 1/2 + a1/2 and a1 =
    // a0/2, which gives 2/3 and 1/3.
    model.SetSize(4);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 1.0f);
    model.SetRate(0, 2, 1.0f);
    model.SetRate(1, 3, 1.0f);
    model.m_bMatrixEntered = true;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString proposed;
    // Answers in place of the file dialog, which would wait for a user, and notes the name the
    // window proposes. It refers to locals of this test, so it is taken out again as soon as the
    // save is done.
    SetTableFileChooser([&](QWidget*, const QString& name) {
        proposed = name;
        return dir.filePath(QStringLiteral("table.csv"));
    });
    QWidget owner;
    OpenAbsorptionWindow(project, &owner);
    auto* dialog = owner.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTableWidget* table = dialog->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("0.6666667")); // shown to 7 digits

    QPushButton* save = Button(dialog, "Сохранить таблицу (CSV)...");
    QPushButton* copy = Button(dialog, "Копировать таблицу");
    ASSERT_TRUE(save && copy);
    save->click();
    SetTableFileChooser(nullptr);
    EXPECT_EQ(proposed, QStringLiteral("absorption.csv"));
    // Opened without the Text flag, so line ends arrive as written and the split at CR LF means
    // something on every platform.
    QFile file(dir.filePath(QStringLiteral("table.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // the header, two states, and the end of the last line
    EXPECT_EQ(lines[0], QString::fromUtf8("Состояние,Среднее время до поглощения,Вероятность поглощения в 2,"
                                          "Вероятность поглощения в 3"));
    // The tolerance of 1e-12 is what tells the file from the table: the shown 0.6666667 is off
    // from 2/3 by about 3e-8 and would fail.
    const double expected[2][4] = {{0, 1, 2.0 / 3, 1.0 / 3}, {1, 1, 1.0 / 3, 2.0 / 3}};
    for (int r = 0; r < 2; ++r) {
        const QStringList cells = lines[r + 1].split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 4);
        for (int c = 0; c < 4; ++c) // every value exact, not as shown
            EXPECT_NEAR(cells[c].toDouble(), expected[r][c], 1e-12) << r << ' ' << c;
    }
    EXPECT_EQ(lines[3], QString());

    copy->click();
    // The clipboard holds the same rows at the same precision, with tabs for commas and a bare LF
    // at each line end, the last one included. Plain replacement is enough because no cell here
    // contains a comma.
    QString expectedCopy;
    for (int k = 0; k < 3; ++k)
        expectedCopy += QString(lines[k]).replace(QLatin1Char(','), QLatin1Char('\t')) + QLatin1Char('\n');
    EXPECT_EQ(QApplication::clipboard()->text(), expectedCopy);
}

TEST(TransientWindow, SavesItsTableWhereTheUserChooses) {
    CProject project;
    BuildAvailability(project);
    project.m_TransientSettings.m_dTo = 1.0;
    auto* window = new CTransientWnd(project, nullptr);
    window->show();
    ASSERT_TRUE(window->ComputeAndWait());
    QTemporaryDir dir;
    SetTableFileChooser([&](QWidget*, const QString&) { return dir.filePath(QStringLiteral("t.csv")); });
    Button(window, "Сохранить таблицу (CSV)...")->click();
    SetTableFileChooser(nullptr);
    QFile file(dir.filePath(QStringLiteral("t.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared whole, bytes against the text made from the same result, so separators, line ends
    // and digits are all covered; the copy differs only in the flag passed.
    EXPECT_EQ(file.readAll().toStdString(), transientui::TableText(window->Computed(), 2, true));
    Button(window, "Копировать таблицу")->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), transientui::TableText(window->Computed(), 2, false));
    window->close();
}

} // namespace

// A long run of a large chain with every curve chosen: the plot draws a bounded number of them (all
// 2000 took the interface 16 s to draw) and says so, and the choice is kept whole.
TEST(TransientWindow, APlotOfALargeChainDrawsABoundedNumberOfCurves) {
    // A queue of 2000 states described by rules, with labels and characteristics of 2000 terms.
    const std::string text = "elem la = 1, mu = 2\nconst K = 1999\nvar n : 0..K\n"
                             "rule arrive: n < K -> la : n += 1\nrule leave: n > 0 -> mu : n -= 1\n"
                             "char L = sum(n)\nchar Ploss = prob(n = K)\n";
    // n runs over 0..1999, hence 2000 states. The sum in L and the labels grow with that count
    // too.
    const rules::SBuildResult built = rules::BuildChain(text);
    ASSERT_FALSE(built.HasErrors());
    CProject project;
    ASSERT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, project), SOLVE_OK);
    ASSERT_EQ(project.GetModel().GetSize(), 2000);
    project.m_TransientSettings.m_dFrom = 0;
    project.m_TransientSettings.m_dTo = 100000;
    // 1000 steps make 1001 time points. The progress bar counts the steps, so it ends at 1000.
    project.m_TransientSettings.m_dStep = 100;
    for (std::uint16_t j = 0; j < 2000; ++j)
        project.m_TransientSettings.m_States.push_back(j);
    auto* window = new CTransientWnd(project, nullptr);
    window->show();
    QPushButton* compute = Button(window, "Рассчитать");
    ASSERT_NE(compute, nullptr);
    auto* progress = window->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    compute->click();
    // Far above the usual wait, since a run of this size may be slow on a loaded machine; the time
    // is a limit and not a measure.
    ASSERT_TRUE(WaitFor([&] { return compute->isEnabled(); }, 120000));
    EXPECT_EQ(window->Computed().m_Result.m_Times.size(), 1001u);
    EXPECT_EQ(progress->value(), 1000);
    auto* note = window->findChild<QLabel*>(QStringLiteral("plotNote"));
    ASSERT_NE(note, nullptr);
    // isHidden asks whether the note itself was hidden, while isVisible would also depend on its
    // parents.
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QString::fromUtf8("На графике первые 40 из 2000 отмеченных кривых"));
    // The limit of 40 applies to drawing alone; the choice in the project must not be cut to it.
    EXPECT_EQ(project.m_TransientSettings.m_States.size(), 2000u);
    window->close();
}

TEST(TransientLogic, ThePlotDrawsAtMostTwoPointsAPixelColumn) {
    struct SCase {
        std::size_t m_nPoints, m_nColumns;
        std::vector<std::size_t> m_Drawn;
    };
    // Up to two points a column all are kept, as with 5 or 6 points on 3 columns. Beyond that each
    // column keeps its first and last: 10 points on 3 columns split into 0..2, 3..5 and 6..9,
    // giving 0, 2, 3, 5, 6, 9.
    const SCase cases[] = {
        {0, 10, {}},
        {5, 3, {0, 1, 2, 3, 4}},
        {6, 3, {0, 1, 2, 3, 4, 5}},
        {10, 3, {0, 2, 3, 5, 6, 9}},
        {10001, 1, {0, 10000}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(transientui::PlotPoints(c.m_nPoints, c.m_nColumns), c.m_Drawn) << c.m_nPoints;
    const std::vector<std::size_t> wide = transientui::PlotPoints(10001, 1280);
    EXPECT_LE(wide.size(), 2560u);
    // Both ends must survive the thinning or the curve would stop short of the time range, and the
    // order must hold or the line would run backwards.
    EXPECT_EQ(wide.front(), 0u);
    EXPECT_EQ(wide.back(), 10000u);
    EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end()));
}

// A rule work's states are shown with their labels after the number, as the probabilities view shows
// them; the saved table keeps the plain numbers.
TEST(AbsorptionWindow, ShowsTheLabelsOfARuleWork) {
    // Arrivals only, so n = 2 absorbs and the table has rows for n = 0 and n = 1.
    const std::string text = "elem la = 1\nvar n : 0..2\nrule arrive: n < 2 -> la : n += 1\n";
    const rules::SBuildResult built = rules::BuildChain(text);
    ASSERT_FALSE(built.HasErrors());
    CProject project;
    rules::MakeRuleWork(built.m_Chain, built.m_strText, project);
    ASSERT_EQ(project.m_StateLabels.size(), 3u);
    QWidget owner;
    OpenAbsorptionWindow(project, &owner);
    QTableWidget* table = owner.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("0  (n=0)"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("1  (n=1)"));
    // The generator is formed inside a lambda called on the spot. The check there is an EXPECT
    // because an ASSERT returns without a value and cannot stand in a function that returns one.
    const transient::SAbsorption plain = transient::Absorb([&] {
        transient::CGenerator q;
        EXPECT_TRUE(transientui::FormChain(project, q).empty());
        return q;
    }());
    // The rows come without a header, so index 1 is state 1, here without its label.
    EXPECT_EQ(transientui::AbsorptionRows(plain, true)[1][0], "1");
}
