// The plot's axes at values and settings that once took minutes: the automatic Y range of large
// values, and manual axes with a step far below a pixel.
#include "Plot.h"
#include "Scaling.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

namespace {

// A surface that draws nothing and answers the metrics of a 15-pixel font.
class CNullSurface final : public IDrawSurface {
public:
    // Every drawing call adds one to the same counter, which TinyManualStep turns into a figure
    // per repaint. Selecting pens, brushes or fonts is not counted.
    void MoveTo(int, int) override { ++m_nOps; }
    void LineTo(int, int) override { ++m_nOps; }
    void Ellipse(int, int, int, int) override { ++m_nOps; }
    void Rectangle(int, int, int, int) override { ++m_nOps; }
    void Polygon(const std::vector<CPoint>&) override { ++m_nOps; }
    void TextOut(int, int, const std::string&) override { ++m_nOps; }
    void TextOutUp(int, int, const std::string&) override { ++m_nOps; }
    CPen SelectPen(const CPen& pen) override { return pen; }
    CBrush SelectBrush(const CBrush& brush) override { return brush; }
    CFontDesc SelectFont(const CFontDesc& font) override {
        // A height of zero or below falls back to 16. The result is kept because GetTextMetrics
        // derives its answer from the font selected last.
        m_nHeight = font.m_nHeight > 0 ? font.m_nHeight : 16;
        return font;
    }
    // The width is two fifths of the height in whole numbers: a height of 15 gives 30 / 5 = 6, and
    // 16 gives 32 / 5, cut to 6.
    CTextMetrics GetTextMetrics() override { return {m_nHeight, m_nHeight * 2 / 5}; }
    long m_nOps = 0;

private:
    int m_nHeight = 16;
};

void AutoRange(benchmark::State& state, std::vector<float> values) {
    CAxisSettings axis = CAxisSettings::DefaultY();
    for (auto _ : state) {
        AutoScaleY(values.data(), values.size(), axis);
        benchmark::DoNotOptimize(axis.m_dMin);
    }
}
BENCHMARK_CAPTURE(AutoRange, la10_9e9_to_3e11, std::vector<float>{9e9f, 1e11f, 3e11f});
BENCHMARK_CAPTURE(AutoRange, minus3e20_to_1e20, std::vector<float>{-3e20f, 1e20f});
// The span between these two values is twice the largest float, which overflows in float
// arithmetic but fits in a double.
BENCHMARK_CAPTURE(AutoRange, float_max, std::vector<float>{-std::numeric_limits<float>::max(),
                                                          std::numeric_limits<float>::max()});

void TinyManualStep(benchmark::State& state, double max, double step) {
    CAxisSettings y{true, 0, max, step, true, false, 15};
    CAxisSettings x{true, 0, max, step, true, false, 15};
    double width = 0;
    const float values[] = {1.0f, 50000.0f, 99999.0f};
    CNullSurface surface;
    for (auto _ : state)
        DrawAxes(surface, {230, 0, 1100, 700}, values, 3, 3, {y, x, width});
    // The count runs over all passes, so it is divided by their number, once the loop has ended.
    state.counters["ops per repaint"] = double(surface.m_nOps) / double(state.iterations());
}
// The range holds 100000 / 0.01 = 10 million steps, thousands for each pixel of the area. The next
// case holds about 10 billion, more than a 32-bit int can count.
BENCHMARK_CAPTURE(TinyManualStep, to_100000_by_0_01, 100000.0, 0.01);
BENCHMARK_CAPTURE(TinyManualStep, to_999999_by_0_0001, 999999.0, 0.0001);

} // namespace

BENCHMARK_MAIN();
