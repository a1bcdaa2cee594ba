#pragma once

#include "EntryLogic.h"

#include "platform/CellTable.h"

#include <cstddef>
#include <functional>
#include <string_view>

// A block of cells as a spreadsheet puts it on the clipboard: a line per row (CRLF or LF; a break at the
// very end ends the last row and starts none), cells separated by tabs, or by semicolons when the text
// holds no tab. A cell that begins with a double quote is quoted: up to its closing quote it may hold
// separators and line breaks, and a doubled quote inside stands for one quote.
struct CPastedBlock {
    std::size_t m_nRows = 0;
    std::size_t m_nCols = 0; // of the widest row
};

// Calls `cell`(row, col, text) for every cell of `text` in row order (rows and columns from 0) and
// answers the block's size. An empty text is no block: no call, size 0 x 0. Takes time in proportion
// to the text, whatever it holds.
CPastedBlock ForEachPastedCell(std::string_view text,
                               const std::function<void(std::size_t, std::size_t, std::string_view)>& cell);

inline constexpr auto kPasteCutOff = CP("Часть вставляемых ячеек не поместилась в таблицу и не вставлена.");

// Ctrl+V in an entry grid: the block in `text` (cp1251) goes into `grid` with its first cell at `at`,
// each cell as if it had been typed there (a text that differs replaces the cell's and marks it
// modified). Header cells and read-only cells (the matrix's diagonal, the variation window's names)
// keep their texts, as they take no typing. Cells beyond the grid's last row or column are dropped with
// one kPasteCutOff message. Nothing happens without a cell at `at`.
void PasteCells(ICellTable& grid, CCellPos at, std::string_view text);
