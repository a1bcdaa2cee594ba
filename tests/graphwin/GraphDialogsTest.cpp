#include "AxisFormatDlg.h"
#include "GraphDialogs.h"
#include "GraphWnd.h"
#include "PictureCombos.h"

#include "GraphTestSupport.h"
#include "GraphUiTexts.h"
#include "RecordingSink.h"
#include "shell/QtTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

using EKind = IMessageSink::EKind;
using Messages = std::vector<std::pair<EKind, std::string>>;

template <class Widget = QWidget>
Widget* Child(QWidget* parent, const char* name) {
    auto* child = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Click(QWidget* parent, const char* button) {
    QTest::mouseClick(Child<QAbstractButton>(parent, button), Qt::LeftButton);
}

// Clicks a check box or radio button on its box, as the user does (the widget may be wider than its text).
void ClickBox(QWidget* parent, const char* name) {
    QWidget* box = Child(parent, name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QStringList Items(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

class GraphDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAxes();
        LoadExample(project, "mm1k.qvl"); // graphs p0 (circle) and L (square), 8 sweep steps
    }
    void TearDown() override { ResetAxes(); }

    CProject project;
    CRecordingSink sink;
};

} // namespace

TEST_F(GraphDialogsTest, AddDialogOffersNamesOnlyOnceASweepExists) {
    project.m_pVarResults.reset();
    project.m_bVarDone = false;
    {
        CAddGraphDlg dialog(project, nullptr);
        dialog.show();
        EXPECT_EQ(Child<QComboBox>(&dialog, "name")->count(), 0);
        Click(&dialog, "ok");
        EXPECT_EQ(sink.m_Messages, (Messages{{EKind::Warning, std::string(graphtexts::kChooseGraphName)}}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Result());
    }

    ASSERT_NE(project.RunSweep(), nullptr);
    project.m_bVarDone = true; // the sweep is accepted
    CAddGraphDlg dialog(project, nullptr);
    QComboBox* names = Child<QComboBox>(&dialog, "name");
    EXPECT_EQ(Items(names), Texts({"p0", "p1", "p2", "p3", "p4", "p5", "Ploss", "L", "Lq", "X", "W", "Wq", "U"}));
    EXPECT_EQ(names->currentIndex(), -1);
    // The look lists at their first items, marker size "8", and the first marker type not in use: the
    // graphs have the circle and the square, so the up-triangle.
    EXPECT_EQ(Child<QComboBox>(&dialog, "markerType")->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(&dialog, "markerSize")->currentText(), QStringLiteral("8"));
    for (const char* name : {"lineStyle", "lineColor", "lineWidth", "markerColor"})
        EXPECT_EQ(Child<QComboBox>(&dialog, name)->currentIndex(), 0) << name;
    EXPECT_EQ(Child<QComboBox>(&dialog, "lineColor")->count(), 15);
    EXPECT_EQ(Child<QComboBox>(&dialog, "lineStyle")->count(), 5);
    EXPECT_EQ(Child<QComboBox>(&dialog, "lineWidth")->count(), 4);
    EXPECT_EQ(Child<QComboBox>(&dialog, "markerSize")->count(), 36);
}

TEST_F(GraphDialogsTest, AddingP2TwiceRestylesTheFirst) {
    CGraficsWnd window(project, nullptr);
    window.show();
    const auto addP2 = [&](int lineColor, int markerSize) {
        WhenModal([=](QWidget* dialog) {
            ChooseByKeys(Child<QComboBox>(dialog, "name"), 2);
            ChooseByKeys(Child<QComboBox>(dialog, "lineColor"), lineColor);
            ChooseByKeys(Child<QComboBox>(dialog, "lineWidth"), 3);
            ChooseByKeys(Child<QComboBox>(dialog, "markerSize"), markerSize);
            Click(dialog, "ok");
        });
        window.Action(ID_GRAPH_ADD)->trigger();
    };
    addP2(0, 0);
    ASSERT_EQ(project.m_Graphs.size(), 3u);
    const CGraph& p2 = *project.m_Graphs[2];
    EXPECT_EQ(p2.m_strGraphName, "p2");
    EXPECT_EQ(p2.m_nMarkerSize, 2);
    EXPECT_EQ(p2.m_nLineWidth, 3); // the fourth width, drawn 4 pixels wide
    EXPECT_EQ(p2.m_nMarkerType, 2);
    EXPECT_EQ(p2.m_crLine, Rgb(0, 0, 0));

    addP2(9, 3);
    ASSERT_EQ(project.m_Graphs.size(), 3u);
    EXPECT_EQ(project.m_Graphs[2]->m_crLine, Rgb(255, 0, 0));
    EXPECT_EQ(project.m_Graphs[2]->m_nMarkerSize, 8);

    // "Отмена" changes nothing.
    WhenModal([](QWidget* dialog) {
        ChooseByKeys(Child<QComboBox>(dialog, "name"), 3);
        Click(dialog, "cancel");
    });
    window.Action(ID_GRAPH_ADD)->trigger();
    EXPECT_EQ(project.m_Graphs.size(), 3u);
    EXPECT_TRUE(sink.m_Messages.empty());
}

TEST_F(GraphDialogsTest, RemoveTakesTheFirstGraphOfTheChosenNameThenAll) {
    for (std::uint32_t color : {Rgb(255, 0, 0), Rgb(0, 255, 0)}) {
        auto graph = std::make_unique<CGraph>();
        graph->SetGraphName("p3");
        graph->SetLineColor(color);
        project.AddGraph(std::move(graph));
    }
    int repaints = 0;
    CRemoveGraphDlg dialog(project, [&] { ++repaints; }, nullptr);
    dialog.show();
    QComboBox* names = Child<QComboBox>(&dialog, "name");
    EXPECT_EQ(Items(names), Texts({"p0", "L", "p3", "p3"}));
    EXPECT_EQ(names->currentIndex(), -1);

    Click(&dialog, "remove");
    EXPECT_EQ(sink.m_Messages, (Messages{{EKind::Warning, std::string(graphtexts::kChooseGraphName)}}));
    EXPECT_EQ(repaints, 0);

    ChooseByKeys(names, 3); // the second "p3" item: the first p3 graph goes
    Click(&dialog, "remove");
    EXPECT_EQ(Items(names), Texts({"p0", "L", "p3"}));
    EXPECT_EQ(names->currentIndex(), -1);
    ASSERT_EQ(project.m_Graphs.size(), 3u);
    EXPECT_EQ(project.m_Graphs[2]->m_crLine, Rgb(0, 255, 0));
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(dialog.isVisible());

    sink.m_bAnswer = false; // «Удалить все» asks first: Нет keeps every graph
    Click(&dialog, "removeAll");
    EXPECT_EQ(sink.m_Questions, std::vector<std::string>{std::string(graphtexts::kRemoveAllQuestion)});
    EXPECT_EQ(project.m_Graphs.size(), 3u);
    EXPECT_EQ(repaints, 1);
    sink.m_bAnswer = true;
    Click(&dialog, "removeAll");
    EXPECT_TRUE(project.m_Graphs.empty());
    EXPECT_EQ(names->count(), 0);
    Click(&dialog, "removeAll"); // nothing left: no question, only the repaint
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(sink.m_Questions.size(), 2u);
    EXPECT_EQ(sink.m_Messages.size(), 1u);
}

TEST_F(GraphDialogsTest, AxisDialogChecksWhatIsTypedAndWritesBack) {
    g_AxisY = {true, -1.0, 2.5, 0.5, true, false, 14};
    CGraficsWnd window(project, nullptr);
    window.show();
    WhenModal([&](QWidget* dialog) {
        // The manual Y axis shows its numbers, its fixed font size and its grid.
        EXPECT_TRUE(Child<QRadioButton>(dialog, "yManual")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "yMin")->text(), QStringLiteral("-1"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "yStep")->text(), QStringLiteral("0.5"));
        EXPECT_EQ(Child<QComboBox>(dialog, "yFontSize")->currentText(), QStringLiteral("14"));
        EXPECT_FALSE(Child<QCheckBox>(dialog, "yAutoFont")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "xAuto")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "xMax")->text(), QString());

        // Typing switches only that axis to "Вручную"; the X maximum may not exceed the 8 steps.
        auto* xMin = Child<QLineEdit>(dialog, "xMin");
        auto* xMax = Child<QLineEdit>(dialog, "xMax");
        auto* xStep = Child<QLineEdit>(dialog, "xStep");
        xMin->setFocus();
        TypeText(xMin, QStringLiteral("1;5"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "xManual")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "yManual")->isChecked());
        TypeText(xMax, QStringLiteral("9"));
        TypeText(xStep, QStringLiteral("1"));
        const auto refusal = [&](std::string text, QLineEdit* focus) {
            sink.m_Messages.clear();
            Click(dialog, "ok");
            EXPECT_EQ(sink.m_Messages, (Messages{{EKind::Warning, text}}));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->focusWidget(), focus);
            EXPECT_EQ(focus->selectedText(), focus->text());
        };
        refusal(CP("Ось 0X, минимальное значение: «1;5» — недопустимое значение. Следует ввести число."),
                xMin); // a semicolon is not part of a number
        xMin->clear();
        TypeText(xMin, QStringLiteral("1e0"));
        refusal(CP("Максимальное значение по оси 0X равно 8"), xMax);
        TypeText(xMax, QStringLiteral("8")); // replaces the selected text
        EXPECT_EQ(xMax->text(), QStringLiteral("8"));

        // A size chosen in the list clears "Размер шрифта"; clicking it checks it again and clears the
        // list, and a second click leaves it checked.
        auto* xAutoFont = Child<QCheckBox>(dialog, "xAutoFont");
        auto* xFont = Child<QComboBox>(dialog, "xFontSize");
        EXPECT_TRUE(xAutoFont->isChecked());
        ChooseByKeys(xFont, 11);
        EXPECT_FALSE(xAutoFont->isChecked());
        ClickBox(dialog, "xAutoFont");
        EXPECT_TRUE(xAutoFont->isChecked());
        EXPECT_EQ(xFont->currentIndex(), -1);
        ClickBox(dialog, "xAutoFont");
        EXPECT_TRUE(xAutoFont->isChecked());
        ChooseByKeys(xFont, 11);
        ClickBox(dialog, "xGrid");
        // The Y axis back to "Авто": its numbers are no longer checked.
        ClickBox(dialog, "yAuto");
        Child<QLineEdit>(dialog, "yMin")->setText(QStringLiteral("x"));
        sink.m_Messages.clear();
        Click(dialog, "ok");
        EXPECT_TRUE(sink.m_Messages.empty());
    });
    window.Action(ID_GRAPH_AXES)->trigger();

    EXPECT_FALSE(g_AxisY.m_bManual);
    EXPECT_EQ(g_AxisY.m_nFontSize, 14);
    EXPECT_TRUE(g_AxisX.m_bManual);
    EXPECT_EQ(g_AxisX.m_dMin, 1.0);
    EXPECT_EQ(g_AxisX.m_dMax, 8.0);
    EXPECT_EQ(g_AxisX.m_dStep, 1.0);
    EXPECT_TRUE(g_AxisX.m_bGrid);
    EXPECT_FALSE(g_AxisX.m_bAutoFont);
    EXPECT_EQ(g_AxisX.m_nFontSize, 12);

    // "Отмена" writes nothing back.
    WhenModal([](QWidget* dialog) {
        TypeText(Child<QLineEdit>(dialog, "xMin"), QStringLiteral("2"));
        Click(dialog, "cancel");
    });
    window.Action(ID_GRAPH_AXES)->trigger();
    EXPECT_EQ(g_AxisX.m_dMin, 1.0);
}

// The second group: the X labels from a varied element, titles typed (Cyrillic too), the log scale and
// "from 0" checked; OK writes them into the axes and the plot shows them.
TEST_F(GraphDialogsTest, AxisOptionsGroupWritesTheOptions) {
    LoadExample(project, "mm1k.qvl");
    CGraficsWnd window(project, nullptr);
    window.resize(700, 450);
    window.show();
    WhenModal([&](QWidget* dialog) {
        auto* labels = Child<QComboBox>(dialog, "xLabels");
        EXPECT_EQ(labels->count(), 2);
        EXPECT_EQ(labels->itemText(0), Screen(graphtexts::kAxisXLabelsByStep));
        EXPECT_EQ(labels->itemText(1), QStringLiteral("la"));
        EXPECT_EQ(labels->currentIndex(), 0);
        ChooseByKeys(labels, 1);
        auto* yTitle = Child<QLineEdit>(dialog, "yTitle");
        yTitle->setFocus();
        for (const QChar ch : QStringLiteral("Вероятность"))
            QTest::sendKeyEvent(QTest::Click, yTitle, Qt::Key_unknown, QString(ch), {});
        TypeText(Child<QLineEdit>(dialog, "xTitle"), QStringLiteral("la, 1/s"));
        ClickBox(dialog, "yLog");
        ClickBox(dialog, "yFromZero");
        Click(dialog, "ok");
    });
    window.Action(ID_GRAPH_AXES)->trigger();
    EXPECT_EQ(g_AxisX.m_strElement, "la");
    EXPECT_EQ(g_AxisX.m_strTitle, "la, 1/s");
    EXPECT_EQ(g_AxisY.m_strTitle, std::string(CP("Вероятность")));
    EXPECT_TRUE(g_AxisY.m_bLog);
    EXPECT_TRUE(g_AxisY.m_bFromZero);

    // Reopened, the group shows what was stored; unchecking the log scale and OK write that back.
    WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "xLabels")->currentIndex(), 1);
        EXPECT_EQ(Child<QLineEdit>(dialog, "yTitle")->text(), QStringLiteral("Вероятность"));
        EXPECT_TRUE(Child<QCheckBox>(dialog, "yLog")->isChecked());
        ClickBox(dialog, "yLog");
        Click(dialog, "ok");
    });
    window.Action(ID_GRAPH_AXES)->trigger();
    EXPECT_FALSE(g_AxisY.m_bLog);
    EXPECT_EQ(g_AxisY.m_strTitle, std::string(CP("Вероятность")));
}

TEST(PictureCombos, ItemsArePaintedFromTheirPosition) {
    // Paints item `index` of `combo` into a 100 x 20 white image.
    const auto paint = [](const CPictureCombo& combo, int index, bool selected) {
        QImage image(100, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        combo.PaintItem(painter, image.rect(), index, selected);
        return image;
    };
    const auto isBlack = [](const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };

    CColorCombo colors(nullptr);
    QImage image = paint(colors, 9, true); // red, framed in cyan
    EXPECT_EQ(image.pixel(50, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 255));
    EXPECT_EQ(image.pixel(99, 19), qRgb(0, 255, 255));
    EXPECT_EQ(paint(colors, 9, false).pixel(0, 0), qRgb(255, 0, 0));

    // Line widths: item k is k + 1 rows of black around the middle, from 5 to 95 per cent.
    CLineWidthCombo widths(nullptr);
    for (int k = 0; k < 4; ++k) {
        image = paint(widths, k, false);
        int rows = 0;
        for (int y = 0; y < 20; ++y)
            rows += isBlack(image, 50, y);
        EXPECT_EQ(rows, k + 1) << k;
        EXPECT_TRUE(isBlack(image, 5, 10)) << k;
        EXPECT_TRUE(isBlack(image, 93, 10)) << k;
        EXPECT_FALSE(isBlack(image, 2, 10)) << k; // a wide pen's round end reaches half its width
        EXPECT_FALSE(isBlack(image, 97, 10)) << k;
    }
    CLineStyleCombo styles(nullptr);
    image = paint(styles, 1, true); // dashed, framed
    int gaps = 0;
    for (int x = 5; x < 95; ++x)
        gaps += !isBlack(image, x, 10);
    EXPECT_GT(gaps, 0);
    EXPECT_TRUE(isBlack(image, 0, 0));

    // Markers, 8 pixels across at the middle (50, 10): the up-triangle is wide at the bottom.
    CMarkerCombo markers(nullptr);
    image = paint(markers, 2, false);
    EXPECT_TRUE(isBlack(image, 47, 13));
    EXPECT_FALSE(isBlack(image, 47, 7));
    image = paint(markers, 3, false);
    EXPECT_TRUE(isBlack(image, 47, 7));
    EXPECT_FALSE(isBlack(image, 47, 13));
    image = paint(markers, 1, false);
    EXPECT_TRUE(isBlack(image, 46, 6));
    EXPECT_FALSE(isBlack(image, 41, 10));
}
