/*
 * Stores a grid as one row-major vector of fixed-size cells, plus a byte arena for long texts and
 * a table of distinct colours. Writing a text first releases the cell's old one, which only counts
 * its arena bytes as garbage; compaction later copies the live texts to a new arena and rewrites
 * their offsets. A write or a resize can therefore invalidate a string_view from GetText. Cells
 * refer to the arena by offset, so rows are moved by copying cells.
 */
#include "GridCells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

// Compact once overwritten long texts exceed this and half of the arena.
constexpr std::size_t COMPACT_THRESHOLD = 1u << 20;

} // namespace

void CGridCells::Resize(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // With the column count unchanged, the kept cells stay at the same index, so the vector only
    // grows or shrinks at its end. Dropped cells are released first, or their arena bytes would
    // not be counted as garbage.
    if (cols == m_nCols) {
        for (int r = rows; r < m_nRows; ++r)
            for (int c = 0; c < m_nCols; ++c)
                Release(At(r, c));
        m_Cells.resize(std::size_t(rows) * std::size_t(cols));
        m_nRows = rows;
        return;
    }
    // A new width moves the cells: going from 3 to 5 columns, cell (1, 0) moves from index 3 to
    // index 5.
    std::vector<CCell> cells(std::size_t(rows) * std::size_t(cols));
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            if (r < rows && c < cols)
                cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = At(r, c);
            else
                Release(At(r, c));
        }
    m_Cells.swap(cells);
    m_nRows = rows;
    m_nCols = cols;
    // The swap comes first because compaction walks m_Cells and must see the new matrix.
    if (m_nArenaGarbage > COMPACT_THRESHOLD && m_nArenaGarbage * 2 > m_Arena.size())
        CompactArena();
}

void CGridCells::GetExternal(const CCell& cell, std::uint32_t& offset, std::uint32_t& length) {
    std::memcpy(&offset, cell.m_szText, 4);
    std::memcpy(&length, cell.m_szText + 4, 4);
}

void CGridCells::Release(CCell& cell) {
    if (cell.m_nLength == EXTERNAL) {
        std::uint32_t offset, length;
        GetExternal(cell, offset, length);
        m_nArenaGarbage += length;
    }
    cell.m_nLength = 0;
}

void CGridCells::SetText(int row, int col, std::string_view text) {
    CCell& cell = At(row, col);
    // The old text goes first: its length becomes 0, so a compaction below skips this cell.
    Release(cell);
    if (text.size() <= std::size_t(INLINE_BYTES)) {
        if (!text.empty())
            std::memcpy(cell.m_szText, text.data(), text.size());
        cell.m_nLength = std::uint8_t(text.size());
        return;
    }
    if (m_nArenaGarbage > COMPACT_THRESHOLD && m_nArenaGarbage * 2 > m_Arena.size())
        CompactArena();
    // Offsets are 32 bits; a text that cannot be placed is cut to what fits (never in practice).
    const std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    if (m_Arena.size() + text.size() > limit)
        CompactArena();
    if (m_Arena.size() >= limit) {
        cell.m_nLength = 0;
        return;
    }
    text = text.substr(0, std::min(text.size(), limit - m_Arena.size()));
    const std::uint32_t offset = std::uint32_t(m_Arena.size());
    const std::uint32_t length = std::uint32_t(text.size());
    m_Arena.insert(m_Arena.end(), text.begin(), text.end());
    std::memcpy(cell.m_szText, &offset, 4);
    std::memcpy(cell.m_szText + 4, &length, 4);
    cell.m_nLength = EXTERNAL;
}

std::string_view CGridCells::GetText(int row, int col) const {
    const CCell& cell = At(row, col);
    if (cell.m_nLength != EXTERNAL)
        return std::string_view(cell.m_szText, cell.m_nLength);
    std::uint32_t offset, length;
    GetExternal(cell, offset, length);
    return std::string_view(m_Arena.data() + offset, length);
}

void CGridCells::CompactArena() {
    std::vector<char> arena;
    // Arena bytes belong either to a cell or to the garbage count, so the difference is the size
    // of the live texts.
    arena.reserve(m_Arena.size() - m_nArenaGarbage);
    for (CCell& cell : m_Cells) {
        if (cell.m_nLength != EXTERNAL)
            continue;
        std::uint32_t offset, length;
        GetExternal(cell, offset, length);
        const std::uint32_t moved = std::uint32_t(arena.size());
        arena.insert(arena.end(), m_Arena.begin() + offset, m_Arena.begin() + offset + length);
        std::memcpy(cell.m_szText, &moved, 4);
    }
    m_Arena.swap(arena);
    m_nArenaGarbage = 0;
}

std::uint16_t CGridCells::ColourIndex(std::uint32_t colour) {
    colour &= 0xFFFFFFu;
    auto found = std::find(m_Colours.begin(), m_Colours.end(), colour);
    if (found != m_Colours.end())
        return std::uint16_t(found - m_Colours.begin() + 1);
    if (m_Colours.size() < 0xFFFFu) {
        m_Colours.push_back(colour);
        // The size after the push is the new colour's index + 1: the first colour gets 1, and 0
        // stays free for the default background.
        return std::uint16_t(m_Colours.size());
    }
    // The table is full: take the nearest colour already in it.
    auto distance = [colour](std::uint32_t other) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int a = int((colour >> shift) & 0xFF) - int((other >> shift) & 0xFF);
            d += a * a;
        }
        return d;
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < m_Colours.size(); ++i)
        if (distance(m_Colours[i]) < distance(m_Colours[best]))
            best = i;
    return std::uint16_t(best + 1);
}

void CGridCells::SetBackground(int row, int col, std::uint32_t colour) {
    // White set here gets a table entry like any other colour, so HasBackground tells it from a
    // cell that was never coloured.
    At(row, col).m_nColour = ColourIndex(colour);
}

std::uint32_t CGridCells::GetBackground(int row, int col) const {
    const std::uint16_t index = At(row, col).m_nColour;
    return index == 0 ? DEFAULT_BACKGROUND : m_Colours[index - 1u];
}

void CGridCells::SortRows(int firstRow, int col, bool ascending) {
    firstRow = std::max(firstRow, 0);
    if (col < 0 || col >= m_nCols || firstRow >= m_nRows)
        return;
    std::vector<int> order(std::size_t(m_nRows - firstRow));
    std::iota(order.begin(), order.end(), firstRow);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Descending swaps the operands instead of reversing the result, so rows with equal texts
        // keep their order both ways.
        return ascending ? GetText(a, col) < GetText(b, col) : GetText(b, col) < GetText(a, col);
    });
    std::vector<CCell> sorted(order.size() * std::size_t(m_nCols));
    for (std::size_t i = 0; i < order.size(); ++i)
        std::copy_n(&At(order[i], 0), m_nCols, sorted.begin() + std::ptrdiff_t(i * std::size_t(m_nCols)));
    // Whole cells move, flags and colours included. The arena stays as it is, because the offsets
    // move with their cells.
    std::copy(sorted.begin(), sorted.end(), m_Cells.begin() + std::ptrdiff_t(std::size_t(firstRow) * m_nCols));
}

std::size_t CGridCells::GetMemoryBytes() const {
    return m_Cells.capacity() * sizeof(CCell) + m_Arena.capacity() + m_Colours.capacity() * sizeof(std::uint32_t);
}
