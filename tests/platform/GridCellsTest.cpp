#include "GridCells.h"

#include <gtest/gtest.h>

#include <string>

TEST(GridCells, TextsShortAndLongSurviveOverwritesResizesAndCompaction) {
    CGridCells cells;
    cells.Resize(3, 4);
    const std::string exact11(11, 'a'), long12(12, 'b'), big(5000, 'c');
    const std::string texts[] = {"", "0.0000", exact11, long12, big};
    for (int i = 0; i < 5; ++i)
        cells.SetText(i / 4, i % 4, texts[i]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cells.GetText(i / 4, i % 4), texts[i]) << i;

    // Overwriting long texts many times leaves garbage that compaction must reclaim without losing the
    // texts still in use.
    for (int k = 0; k < 2000; ++k)
        cells.SetText(2, 3, std::string(1000, char('A' + k % 26)));
    EXPECT_EQ(cells.GetText(1, 0), big);
    EXPECT_EQ(cells.GetText(0, 3), long12);
    EXPECT_EQ(cells.GetText(2, 3), std::string(1000, char('A' + 1999 % 26)));
    EXPECT_LT(cells.GetMemoryBytes(), std::size_t(4) << 20);

    // Growing and shrinking either way keeps the cells that stay inside; new cells are empty.
    cells.SetFlags(1, 0, 8);
    cells.SetBackground(1, 0, 0x808080);
    cells.Resize(5, 6);
    EXPECT_EQ(cells.GetText(1, 0), big);
    EXPECT_EQ(cells.GetText(0, 2), exact11);
    EXPECT_EQ(cells.GetText(4, 5), "");
    EXPECT_EQ(cells.GetFlags(1, 0), 8u);
    EXPECT_EQ(cells.GetBackground(1, 0), 0x808080u);
    EXPECT_EQ(cells.GetBackground(4, 5), CGridCells::DEFAULT_BACKGROUND);
    cells.Resize(2, 2);
    EXPECT_EQ(cells.GetText(1, 0), big);
    EXPECT_EQ(cells.GetText(0, 1), "0.0000");
    cells.Resize(4, 2);
    EXPECT_EQ(cells.GetText(3, 1), "");
    EXPECT_FALSE(cells.Inside(4, 0));
    EXPECT_FALSE(cells.Inside(0, 2));
    EXPECT_FALSE(cells.Inside(-1, 0));
}

TEST(GridCells, SortMovesWholeRowsBelowTheHeaders) {
    CGridCells cells;
    cells.Resize(4, 2);
    const char* names[] = {"head", "b", "c", "a"};
    const std::string longText(40, 'x');
    for (int r = 0; r < 4; ++r) {
        cells.SetText(r, 0, names[r]);
        cells.SetText(r, 1, longText + names[r]);
        cells.SetFlags(r, 1, unsigned(r));
    }
    cells.SortRows(1, 0, true);
    EXPECT_EQ(cells.GetText(0, 0), "head");
    const char* ascending[] = {"a", "b", "c"};
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(cells.GetText(r, 0), ascending[r - 1]);
        EXPECT_EQ(cells.GetText(r, 1), longText + ascending[r - 1]);
    }
    EXPECT_EQ(cells.GetFlags(1, 1), 3u);
    cells.SortRows(1, 0, false);
    EXPECT_EQ(cells.GetText(1, 0), "c");
    EXPECT_EQ(cells.GetText(3, 0), "a");
}

// The matrix window fills every cell of a 2001 x 2001 grid with a short text; the store must stay within
// a small multiple of the model's own 16 MB float matrix.
TEST(GridCells, FullMatrixOfShortTextsStaysCompact) {
    CGridCells cells;
    cells.Resize(2001, 2001);
    for (int r = 0; r < 2001; ++r)
        for (int c = 0; c < 2001; ++c)
            cells.SetText(r, c, r == c ? "1999" : "0.0000");
    EXPECT_EQ(cells.GetText(2000, 1999), "0.0000");
    EXPECT_LE(cells.GetMemoryBytes(), std::size_t(2001) * 2001 * 16 + 4096);
}
