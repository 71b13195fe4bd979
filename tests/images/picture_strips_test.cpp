// The picture strips the build draws into share/orvella/images, read as the
// program reads them: whole cells of the sizes the windows cut them into,
// every used cell drawn, the @2x file the same picture at twice the size.
// And the generator's refusals of a faulty description.

#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace orvella {
namespace {

using test::BinaryDir;
using test::RunProgram;
using test::TempDir;
using test::WriteFile;

// Path of a strip PNG under BinaryDir(); the @2x picture is found by appending @2x to the name.
std::string imageFile(const std::string& name) { return BinaryDir() + "/share/orvella/images/" + name + ".png"; }

// Counts the pixels with any opacity in the size × size square whose top-left corner is (left,
// top).
int opaquePixels(const QImage& image, int left, int top, int size)
{
    int count = 0;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// A strip is a grid of columns × rows square cells, each cellSize pixels wide.
struct StripCase {
    const char* name;
    int columns, rows, cellSize;
    std::vector<int> unused;  // cells the window never shows
};

class PictureStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(PictureStrip, HasWholeCellsAtBothDensitiesAndDrawsEveryUsedOne)
{
    const StripCase& strip = GetParam();
    const QImage normal(QString::fromStdString(imageFile(strip.name)));
    const QImage dense(QString::fromStdString(imageFile(std::string(strip.name) + "@2x")));
    ASSERT_FALSE(normal.isNull()) << imageFile(strip.name);
    ASSERT_FALSE(dense.isNull());
    // The strip must be exactly the grid, and the @2x file must be double in each direction; for
    // example, PAPERGROUP is 64 × 416 pixels and its @2x file is 128 × 832.
    EXPECT_EQ(normal.width(), strip.columns * strip.cellSize);
    EXPECT_EQ(normal.height(), strip.rows * strip.cellSize);
    EXPECT_EQ(dense.size(), normal.size() * 2);
    EXPECT_TRUE(normal.hasAlphaChannel()) << "icons stand on the list's own background";

    for (int cell = 0; cell < strip.columns * strip.rows; ++cell) {
        SCOPED_TRACE(cell);
        // Cells are numbered row by row: with 2 columns, cell 5 is column 1 of row 2, at (32, 64)
        // for 32-pixel cells.
        const int left = (cell % strip.columns) * strip.cellSize;
        const int top = (cell / strip.columns) * strip.cellSize;
        const int drawn = opaquePixels(normal, left, top, strip.cellSize);
        const bool unused = std::find(strip.unused.begin(), strip.unused.end(), cell) != strip.unused.end();
        if (unused) {
            EXPECT_EQ(drawn, 0);
            continue;
        }
        // A picture covers a fair part of its cell, and the dense one draws
        // the same shapes: about four times the pixels, not a different
        // picture.
        EXPECT_GT(drawn, strip.cellSize * strip.cellSize / 6);
        const int denseDrawn = opaquePixels(dense, left * 2, top * 2, strip.cellSize * 2);
        // Doubling a shape's size quadruples its area; the 0.6 allowance covers edges that come
        // out differently at the two densities.
        EXPECT_NEAR(double(denseDrawn) / drawn, 4.0, 0.6);
    }
}

// PAPERGROUP leaves cells 0 and 1 empty, which is its whole first row.
INSTANTIATE_TEST_SUITE_P(Shipped, PictureStrip,
                         ::testing::Values(StripCase{"PAPERGROUP", 2, 13, 32, {0, 1}},
                                           StripCase{"BTNMATRIXPAPER", 4, 1, 64, {}},
                                           StripCase{"BTNFREEPAPER", 4, 1, 64, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureStrip, SelectedGenreIconsDifferFromTheirNormalOnes)
{
    // The selected icon stands on navy: drawn in other colours, not a copy.
    const QImage strip(QString::fromStdString(imageFile("PAPERGROUP")));
    ASSERT_FALSE(strip.isNull());
    // Row 0 is skipped because it holds the unused cells; every other row pairs a normal icon in
    // column 0 with its selected form in column 1.
    for (int row = 1; row < 13; ++row)
        EXPECT_NE(strip.copy(0, row * 32, 32, 32), strip.copy(32, row * 32, 32, 32)) << "row " << row;
}

TEST(PictureStrip, ButtonStatesAreFourDifferentPictures)
{
    for (const char* name : {"BTNMATRIXPAPER", "BTNFREEPAPER"}) {
        const QImage strip(QString::fromStdString(imageFile(name)));
        ASSERT_FALSE(strip.isNull()) << name;
        // Compares each of the six pairs among the four 64-pixel states.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(strip.copy(a * 64, 0, 64, 64), strip.copy(b * 64, 0, 64, 64)) << name << ' ' << a << ' ' << b;
    }
}

struct FaultCase {
    const char* text;
    const char* message;  // part of the report on standard error
};

class PictureSourceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PictureSourceFault, IsRefusedWithItsLine)
{
    TempDir dir;
    const std::string source = dir.File("sample.pictures");
    WriteFile(source, GetParam().text);
    // Runs the generator with an output path and the description; it must exit with status 1 and
    // report the file and line of the fault.
    const test::ToolRun run = RunProgram(BinaryDir() + "/bin/orvella-image-generator", {dir.File("out"), source});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureSourceFault,
    ::testing::Values(FaultCase{"strip SAMPLE 1 1 8\npicture p\n  blob 1 2 3\n", "sample.pictures:3: unknown shape"},
                      FaultCase{"strip SAMPLE 2 1 8\ncell 2 p q\n", "sample.pictures:2: not a whole number from 0 to 1"},
                      FaultCase{"strip SAMPLE 1 1 8\ncell 0 p q\n", "sample.pictures:2: no picture p"},
                      FaultCase{"strip SAMPLE 1 1 8\npalette q\n  ink red\n", "sample.pictures:3: not a colour"},
                      FaultCase{"strip SAMPLE 1 1 8\npalette q\npicture p\n  rect 0 0 4 4 fill=ink\ncell 0 p q\n",
                                "sample.pictures:4: the palette has no colour ink"},
                      FaultCase{"strip SAMPLE 1 1 8\npicture p\n  rect 0 0 4\n", "wrong number of values for rect"},
                      FaultCase{"strip SAMPLE 1 1 8\npicture p\n  use p\n", "use names an earlier picture"},
                      FaultCase{"strip OTHER 1 1 8\n", "the strip must be named like its file"},
                      FaultCase{"strip SAMPLE 100000 1 8\n", "not a whole number from 1 to 1024"},
                      FaultCase{"picture p\n", "no strip line"}));

}  // namespace
}  // namespace orvella
