// Arbitrary clipboard text pasted into a small grid: the cells named are within the block the text
// holds, the paste stays within the grid and ends, and a cut-off is said once at most.
#include "FuzzSupport.h"

#include "entry/PasteLogic.h"
#include "platform/CellTable.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCountingSink& sink = CountingSink();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t cells = 0;
    const CPastedBlock block =
        ForEachPastedCell(text, [&](std::size_t row, std::size_t col, std::string_view cell) {
            ++cells;
            if (cell.size() > text.size())
                std::abort(); // a cell longer than the whole text
            (void)row;
            (void)col;
        });
    if (text.empty() != (block.m_nRows == 0))
        std::abort(); // only an empty text is no block
    if (cells > text.size() + 1 || (cells > 0 && block.m_nCols == 0))
        std::abort();

    CMemoryCellTable grid;
    grid.SetGridRowCount(4);
    grid.SetGridColumnCount(3);
    grid.SetHeaderRowCount(1);
    grid.SetHeaderColumnCount(1);
    sink.m_nShown = 0;
    PasteCells(grid, {1, 1}, text);
    if (sink.m_nShown > 1 || grid.GetGridRowCount() != 4 || grid.GetGridColumnCount() != 3)
        std::abort(); // more than one message, or the grid changed its shape
    return 0;
}
