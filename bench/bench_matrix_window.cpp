// The matrix window at the largest chain (2000 states): opening it (construction, filling from the model,
// first paint), saving it, scrolling it, pasting a whole matrix from the clipboard, and the single steps
// of editing: a press on a cell, typing into a cell, picking an element. Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise.

#include "EnterMatrixWnd.h"
#include "GridCtrl.h"
#include "Model.h"
#include "Project.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// A birth-death chain of n states with two elements, every rate a plain number: a matrix that saves.
std::unique_ptr<CProject> MakeProject(std::uint16_t n) {
    auto project = std::make_unique<CProject>();
    CModel& model = project->GetModel();
    model.SetElementCount(2);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(1.5f);
    model.GetElement(1)->SetName("mu");
    model.GetElement(1)->SetValue(2.0f);
    model.SetSize(n);
    for (std::uint16_t i = 0; i + 1 < n; ++i) {
        model.SetRate(i, i + 1, 1.5f);
        model.SetCellElement(i, i + 1, 0);
        model.SetRate(i + 1, i, 2.0f);
    }
    return project;
}

QPointer<CEnterMatrixWnd> OpenWindow(CProject& project) {
    QPointer<CEnterMatrixWnd> window = new CEnterMatrixWnd(project, nullptr);
    window->show();
    QApplication::processEvents();
    return window;
}

void CloseWindow(QPointer<CEnterMatrixWnd>& window) {
    delete window.data();
    QApplication::processEvents();
}

QPoint CellCentre(CGridCtrl* grid, int row, int col) {
    const QModelIndex index = grid->model()->index(row - 1, col - 1);
    return grid->visualRect(index).center();
}

void BM_MatrixWindowOpen(benchmark::State& state) {
    auto project = MakeProject(static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
        window->repaint();
        state.PauseTiming();
        CloseWindow(window);
        state.ResumeTiming();
    }
}

// Save through the menu item; a successful save closes the window.
void BM_MatrixWindowSave(benchmark::State& state) {
    auto project = MakeProject(static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
        state.ResumeTiming();
        window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE)->trigger();
        state.PauseTiming();
        if (window && window->isVisible())
            state.SkipWithError("the save failed");
        QApplication::processEvents();
        CloseWindow(window);
        state.ResumeTiming();
    }
}

// A page down (wrapping at the end), or a page down and right, repainted at once, in a large window.
void Scroll(benchmark::State& state, bool bDiagonal) {
    auto project = MakeProject(static_cast<std::uint16_t>(state.range(0)));
    QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
    window->resize(1200, 800);
    QApplication::processEvents();
    CGridCtrl* grid = window->Grid();
    QScrollBar* bars[] = {grid->verticalScrollBar(), grid->horizontalScrollBar()};
    for (auto _ : state) {
        for (int i = 0; i < (bDiagonal ? 2 : 1); ++i) {
            QScrollBar* bar = bars[i];
            const int next = bar->value() + bar->pageStep();
            bar->setValue(next > bar->maximum() ? 0 : next);
        }
        grid->viewport()->repaint();
    }
    CloseWindow(window);
}

void BM_MatrixWindowScroll(benchmark::State& state) {
    Scroll(state, false);
}
void BM_MatrixWindowScrollDiagonal(benchmark::State& state) {
    Scroll(state, true);
}

// A press on a cell other than the focus cell: the box's coefficient goes to the previous cell and the
// box shows the new one's.
void BM_MatrixWindowCellPress(benchmark::State& state) {
    auto project = MakeProject(static_cast<std::uint16_t>(state.range(0)));
    QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
    CGridCtrl* grid = window->Grid();
    const QPoint cells[] = {CellCentre(grid, 1, 2), CellCentre(grid, 2, 1)};
    int next = 0;
    for (auto _ : state) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cells[next]);
        next = 1 - next;
    }
    CloseWindow(window);
}

// Typing a number into a cell and committing it with Enter.
void BM_MatrixWindowEditCell(benchmark::State& state) {
    auto project = MakeProject(static_cast<std::uint16_t>(state.range(0)));
    QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
    window->activateWindow();
    QApplication::processEvents();
    CGridCtrl* grid = window->Grid();
    grid->setFocus();
    grid->SetGridFocusCell(3, 4);
    int digit = 0;
    for (auto _ : state) {
        const QString text = QString::number(digit = (digit + 1) % 10);
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, text, Qt::NoModifier);
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid)
            QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    CloseWindow(window);
}

// Picking an element from the list into the focus cell.
void BM_MatrixWindowPick(benchmark::State& state) {
    auto project = MakeProject(static_cast<std::uint16_t>(state.range(0)));
    QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
    CGridCtrl* grid = window->Grid();
    grid->SetGridFocusCell(5, 9);
    QTreeWidget* list = window->ElementList();
    const QPoint items[] = {list->visualItemRect(list->topLevelItem(0)).center(),
                            list->visualItemRect(list->topLevelItem(1)).center()};
    int next = 0;
    for (auto _ : state) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, items[next]);
        next = 1 - next;
    }
    if (grid->GetCellText(5, 9) != "la" && grid->GetCellText(5, 9) != "mu")
        state.SkipWithError("the pick did not reach the cell");
    CloseWindow(window);
}

// Ctrl+V of an n x n block as a spreadsheet copies it (tab-separated, CRLF rows, comma decimals) at the
// first cell, every cell's text different from the one it replaces; the repaint that follows included.
void BM_MatrixPaste(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto project = MakeProject(static_cast<std::uint16_t>(n));
    QString block;
    block.reserve(qsizetype(n) * n * 6);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (j > 0)
                block += QLatin1Char('\t');
            block += QString::number((i * 7 + j) % 10) + QStringLiteral(",25");
        }
        block += QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(block);
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<CEnterMatrixWnd> window = OpenWindow(*project);
        CGridCtrl* grid = window->Grid();
        grid->setFocus();
        grid->SetGridFocusCell(1, 1);
        state.ResumeTiming();
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        grid->viewport()->repaint();
        state.PauseTiming();
        if (grid->GetCellText(n, n - 1) != (std::to_string(((n - 1) * 7 + n - 2) % 10) + ",25") ||
            !grid->IsCellModified(n, n - 1))
            state.SkipWithError("the paste did not reach the last row");
        CloseWindow(window);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MatrixPaste)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MatrixWindowOpen)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixWindowSave)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixWindowScroll)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixWindowScrollDiagonal)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixWindowCellPress)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatrixWindowEditCell)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatrixWindowPick)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
