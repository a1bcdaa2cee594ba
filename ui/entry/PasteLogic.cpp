/*
 * Splits clipboard text into cells and enters them into a grid. ForEachPastedCell does the parsing
 * in one forward pass and reports each cell with its row and column inside the block; it knows
 * nothing of the grid. PasteCells supplies the callback that shifts those positions by the target
 * cell, filters them and edits the grid.
 */
#include "PasteLogic.h"

#include "MessageSink.h"

#include <algorithm>
#include <string>

CPastedBlock ForEachPastedCell(std::string_view text,
                               const std::function<void(std::size_t, std::size_t, std::string_view)>& cell) {
    CPastedBlock block;
    if (text.empty())
        return block;
    // The choice is made once for the whole text, and a tab inside quotes counts too: "a;b", tab,
    // "c" gives the two cells "a;b" and "c".
    const char separator = text.find('\t') != std::string_view::npos ? '\t' : ';';
    const std::size_t n = text.size();
    auto endsCell = [&](std::size_t i) { return text[i] == separator || text[i] == '\n' || text[i] == '\r'; };
    // One buffer serves all quoted cells, so the view passed to the callback holds only during
    // that call.
    std::string unquoted;
    std::size_t i = 0, row = 0, col = 0;
    for (;;) {
        std::string_view value;
        if (i < n && text[i] == '"') {
            unquoted.clear();
            // Without a closing quote the cell runs to the end of the text.
            for (++i; i < n; ++i) {
                if (text[i] != '"') {
                    unquoted += text[i];
                } else if (i + 1 < n && text[i + 1] == '"') {
                    unquoted += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            // Spreadsheets write nothing between the closing quote and the separator; whatever is there
            // stays with the cell.
            const std::size_t start = i;
            while (i < n && !endsCell(i))
                ++i;
            unquoted.append(text.substr(start, i - start));
            value = unquoted;
        } else {
            const std::size_t start = i;
            while (i < n && !endsCell(i))
                ++i;
            value = text.substr(start, i - start);
        }
        cell(row, col, value);
        block.m_nRows = row + 1;
        block.m_nCols = std::max(block.m_nCols, col + 1);
        // This test follows the call, so a separator at the very end still yields an empty last
        // cell.
        if (i >= n)
            break;
        if (text[i] == separator) {
            ++i;
            ++col;
            continue;
        }
        // CRLF is stepped over as one break; a lone CR also ends a row.
        i += text[i] == '\r' && i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
        if (i >= n)
            break;
        ++row;
        col = 0;
    }
    return block;
}

void PasteCells(ICellTable& grid, CCellPos at, std::string_view text) {
    if (!at.IsCell())
        return;
    // Clamped at 0 because a negative difference would become a huge unsigned count.
    const std::size_t rowsLeft = std::size_t(std::max(0, grid.GetGridRowCount() - at.m_nRow));
    const std::size_t colsLeft = std::size_t(std::max(0, grid.GetGridColumnCount() - at.m_nCol));
    const int headerRows = grid.GetHeaderRowCount(), headerCols = grid.GetHeaderColumnCount();
    bool cutOff = false;
    ForEachPastedCell(text, [&](std::size_t r, std::size_t c, std::string_view value) {
        // Compared before the casts to int below, which therefore stay within the grid's size.
        if (r >= rowsLeft || c >= colsLeft) {
            cutOff = true;
            return;
        }
        const int row = at.m_nRow + static_cast<int>(r), col = at.m_nCol + static_cast<int>(c);
        if (row < headerRows || col < headerCols || (grid.GetCellFlags(row, col) & CELL_READONLY) != 0)
            return;
        grid.Edit(row, col, value);
    });
    if (cutOff)
        MessageSink().Show(IMessageSink::EKind::Information, std::string(kPasteCutOff));
}
