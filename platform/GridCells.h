#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cell store behind the grid control: rows x columns of cp1251 texts with flags and a background
// colour, kept compact because the matrix and results windows fill up to 2001 x 2001 cells. A cell is
// 16 bytes; texts of up to 11 bytes live inside it, longer ones in a shared arena that is compacted when
// overwritten texts make up most of it. Flags keep their low 16 bits. Rows and columns count from 0.
class CGridCells {
public:
    static constexpr std::uint32_t DEFAULT_BACKGROUND = 0xFFFFFFu;

    // Keeps the cells that stay inside; new cells are empty, flags 0, default background.
    void Resize(int rows, int cols);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    bool Inside(int row, int col) const { return row >= 0 && col >= 0 && row < m_nRows && col < m_nCols; }

    // Callers check Inside first.
    void SetText(int row, int col, std::string_view text);
    std::string_view GetText(int row, int col) const;
    void SetFlags(int row, int col, unsigned flags) { At(row, col).m_nFlags = std::uint16_t(flags); }
    unsigned GetFlags(int row, int col) const { return At(row, col).m_nFlags; }
    // Colour 0x00BBGGRR.
    void SetBackground(int row, int col, std::uint32_t colour);
    std::uint32_t GetBackground(int row, int col) const;
    bool HasBackground(int row, int col) const { return At(row, col).m_nColour != 0; }

    // Reorders the rows from firstRow on by the texts of column col (byte order, stable).
    void SortRows(int firstRow, int col, bool ascending);

    // Bytes held by the cells, the arena and the colour table.
    std::size_t GetMemoryBytes() const;

private:
    static constexpr int INLINE_BYTES = 11;
    static constexpr std::uint8_t EXTERNAL = 0xFF;

    struct CCell {
        char m_szText[INLINE_BYTES]; // inline bytes, or arena offset and length when m_nLength is EXTERNAL
        std::uint8_t m_nLength = 0;
        std::uint16_t m_nFlags = 0;
        std::uint16_t m_nColour = 0; // 0: default background, else index + 1 into m_Colours
    };
    static_assert(sizeof(CCell) == 16);

    CCell& At(int row, int col) { return m_Cells[std::size_t(row) * std::size_t(m_nCols) + std::size_t(col)]; }
    const CCell& At(int row, int col) const {
        return m_Cells[std::size_t(row) * std::size_t(m_nCols) + std::size_t(col)];
    }
    static void GetExternal(const CCell& cell, std::uint32_t& offset, std::uint32_t& length);
    void Release(CCell& cell);
    void CompactArena();
    std::uint16_t ColourIndex(std::uint32_t colour);

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CCell> m_Cells;
    std::vector<char> m_Arena;
    std::size_t m_nArenaGarbage = 0;
    std::vector<std::uint32_t> m_Colours;
};
