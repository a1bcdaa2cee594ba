// The grid at the matrix window's largest size (2000 states: 2001 x 2001 cells): filling it as the window
// does, showing and painting it for the first time, and scrolling it. Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise.

#include "GridCtrl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <memory>
#include <string>

namespace {

// 2000 states plus the header row or column, so the data cells run from 1 to N - 1.
constexpr int N = 2001;

void FillMatrix(CGridCtrl& grid) {
    grid.SetHeaderRowCount(1);
    grid.SetHeaderColumnCount(1);
    grid.SetGridColumnCount(N);
    grid.SetGridRowCount(N);
    // State numbers start at 0 while data cells start at 1: cell (1, 1) reads "0" and cell (2000,
    // 2000) reads "1999".
    for (int k = 1; k < N; ++k) {
        const std::string label = std::to_string(k - 1);
        grid.SetCellText(0, k, label);
        grid.SetCellText(k, 0, label);
        grid.SetCellText(k, k, label);
        grid.SetCellBackground(k, k, 0x808080);
        grid.SetCellFlags(k, k, CELL_READONLY);
    }
    // The diagonal already has its labels and is left alone, which leaves 2000 * 1999 = 3,998,000
    // cells to fill.
    for (int r = 1; r < N; ++r)
        for (int c = 1; c < N; ++c)
            if (r != c) {
                grid.SetCellText(r, c, "0.0000");
                // A redraw is asked for after each cell, so the cost of these requests is part of
                // the measured fill.
                grid.RedrawGridCell(r, c);
            }
    grid.GridEditable(true);
    grid.ClearGridSelection();
    grid.GridSelectionEnabled(false);
    grid.ClearGridSelection();
}

std::unique_ptr<CGridCtrl> MakeGrid() {
    auto grid = std::make_unique<CGridCtrl>(nullptr, 101);
    // The size is fixed so that all the painting and scrolling benchmarks show the same area.
    grid->resize(1000, 700);
    return grid;
}

void BM_Fill(benchmark::State& state) {
    for (auto _ : state) {
        auto grid = MakeGrid();
        FillMatrix(*grid);
        benchmark::DoNotOptimize(grid->GetCellText(N - 1, N - 2));
        // Freeing millions of cells is kept out of the fill time.
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_FillAndFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto grid = MakeGrid();
        FillMatrix(*grid);
        grid->show();
        // The events that showing the grid has queued are handled first; repaint then paints at
        // once instead of queuing a request, so the painting falls within the timed part.
        QApplication::processEvents();
        grid->repaint();
        state.PauseTiming();
        grid.reset();
        // Events left over from the deletion are handled here, or they would be charged to the
        // next pass.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// One step of scrolling, repainted at once: a page down (wrapping at the end), or a page down and right.
void Scroll(benchmark::State& state, bool bDiagonal) {
    auto grid = MakeGrid();
    FillMatrix(*grid);
    grid->show();
    QApplication::processEvents();
    // The vertical bar comes first, because a plain page down uses only the first entry.
    QScrollBar* pBars[] = {grid->verticalScrollBar(), grid->horizontalScrollBar()};
    for (auto _ : state) {
        for (int i = 0; i < (bDiagonal ? 2 : 1); ++i) {
            QScrollBar* pBar = pBars[i];
            const int next = pBar->value() + pBar->pageStep();
            // A step past the end goes back to the top instead of stopping there, where further
            // passes would have nothing to scroll. With a maximum of 100 and a page of 20, a bar
            // at 90 goes to 0.
            pBar->setValue(next > pBar->maximum() ? 0 : next);
        }
        grid->viewport()->repaint();
    }
}

void BM_ScrollPageDown(benchmark::State& state) { Scroll(state, false); }
void BM_ScrollPageDiagonal(benchmark::State& state) { Scroll(state, true); }

// A small scroll, as the wheel does it: three rows.
void BM_ScrollWheelStep(benchmark::State& state) {
    auto grid = MakeGrid();
    FillMatrix(*grid);
    grid->show();
    QApplication::processEvents();
    QScrollBar* pBar = grid->verticalScrollBar();
    const int step = 3 * grid->GetGridRowHeight(1);
    for (auto _ : state) {
        const int next = pBar->value() + step;
        pBar->setValue(next > pBar->maximum() ? 0 : next);
        grid->viewport()->repaint();
    }
}

} // namespace

BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageDiagonal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollWheelStep)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. An empty value counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken its own arguments out of the list, and this call takes out
    // the benchmark ones. Whatever remains is unknown and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
