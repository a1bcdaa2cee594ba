#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cell flags of the grid.
inline constexpr unsigned CELL_READONLY = 8; // no in-place editing
inline constexpr unsigned CELL_MODIFIED = 32; // an edit changed the text

// The operations of a table of text cells that the windows' logic works on: the grid control
// implements it on screen, CMemoryCellTable in tests and batch code. Rows and columns count from 0
// and include the header rows and columns. Texts are cp1251.
class ICellTable {
public:
    virtual ~ICellTable() = default;

    virtual void SetHeaderRowCount(int n) = 0;
    virtual void SetHeaderColumnCount(int n) = 0;
    virtual int GetHeaderRowCount() const = 0;
    virtual int GetHeaderColumnCount() const = 0;
    // Totals including the headers; new cells are empty.
    virtual void SetGridRowCount(int n) = 0;
    virtual void SetGridColumnCount(int n) = 0;
    virtual int GetGridRowCount() const = 0;
    virtual int GetGridColumnCount() const = 0;

    // False and no effect outside the grid.
    virtual bool SetCellText(int row, int col, std::string_view text) = 0;
    // The committed text; empty outside the grid.
    virtual std::string GetCellText(int row, int col) const = 0;
    virtual void SetCellFlags(int row, int col, unsigned flags) = 0;
    virtual unsigned GetCellFlags(int row, int col) const = 0;
    // Colour 0x00BBGGRR.
    virtual void SetCellBackground(int row, int col, std::uint32_t colour) = 0;
    virtual void SetCellModified(bool modified, int row, int col) = 0;
    virtual bool IsCellModified(int row, int col) const = 0;

    // What a user's finished edit does: a text that differs replaces the cell's and marks it modified.
    void Edit(int row, int col, std::string_view text) {
        if (GetCellText(row, col) != text && SetCellText(row, col, text))
            SetCellModified(true, row, col);
    }
};

// A plain in-memory table, for tests and for logic that runs without a screen.
class CMemoryCellTable final : public ICellTable {
public:
    void SetHeaderRowCount(int n) override { m_nHeaderRows = n; }
    void SetHeaderColumnCount(int n) override { m_nHeaderCols = n; }
    int GetHeaderRowCount() const override { return m_nHeaderRows; }
    int GetHeaderColumnCount() const override { return m_nHeaderCols; }
    void SetGridRowCount(int n) override { Resize(n < 0 ? 0 : n, m_nCols); }
    void SetGridColumnCount(int n) override { Resize(m_nRows, n < 0 ? 0 : n); }
    int GetGridRowCount() const override { return m_nRows; }
    int GetGridColumnCount() const override { return m_nCols; }

    bool SetCellText(int row, int col, std::string_view text) override {
        if (!Inside(row, col))
            return false;
        m_Cells[Index(row, col)].m_strText = text;
        return true;
    }
    std::string GetCellText(int row, int col) const override {
        return Inside(row, col) ? m_Cells[Index(row, col)].m_strText : std::string();
    }
    void SetCellFlags(int row, int col, unsigned flags) override {
        if (Inside(row, col))
            m_Cells[Index(row, col)].m_nFlags = flags;
    }
    unsigned GetCellFlags(int row, int col) const override {
        return Inside(row, col) ? m_Cells[Index(row, col)].m_nFlags : 0u;
    }
    void SetCellBackground(int row, int col, std::uint32_t colour) override {
        if (Inside(row, col))
            m_Cells[Index(row, col)].m_crBackground = colour;
    }
    std::uint32_t GetCellBackground(int row, int col) const {
        return Inside(row, col) ? m_Cells[Index(row, col)].m_crBackground : 0xFFFFFFu;
    }
    void SetCellModified(bool modified, int row, int col) override {
        if (!Inside(row, col))
            return;
        unsigned& flags = m_Cells[Index(row, col)].m_nFlags;
        flags = modified ? (flags | CELL_MODIFIED) : (flags & ~CELL_MODIFIED);
    }
    bool IsCellModified(int row, int col) const override { return (GetCellFlags(row, col) & CELL_MODIFIED) != 0; }

private:
    struct CCell {
        std::string m_strText;
        unsigned m_nFlags = 0;
        std::uint32_t m_crBackground = 0xFFFFFFu;
    };

    bool Inside(int row, int col) const { return row >= 0 && col >= 0 && row < m_nRows && col < m_nCols; }
    std::size_t Index(int row, int col) const { return std::size_t(row) * std::size_t(m_nCols) + std::size_t(col); }
    void Resize(int rows, int cols) {
        std::vector<CCell> cells(std::size_t(rows) * std::size_t(cols));
        for (int r = 0; r < rows && r < m_nRows; ++r)
            for (int c = 0; c < cols && c < m_nCols; ++c)
                cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = std::move(m_Cells[Index(r, c)]);
        m_Cells.swap(cells);
        m_nRows = rows;
        m_nCols = cols;
    }

    int m_nHeaderRows = 0;
    int m_nHeaderCols = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CCell> m_Cells;
};
