// The sheet view's window-free pieces: the face it shows (transparent,
// hatched as a drop target, framed in blue inside its outline when
// selected), the size a face design carries on the clipboard and the
// question copying a design asks.

#include "document/lo_face_for_sheet.h"
#include "document/sheet_operations.h"

#include "graphics/bitmap.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Stands for the design under the face.
constexpr TColor kDesign = 0x808080;
constexpr TColor kHatch = 0xC0C0C0;
constexpr TColor kBlue = 0xFF0000;

// A rectangular face of 80 x 80 at (0, 0) over a grey design, in pixel
// mapping.
class SheetFacePixels : public ::testing::Test {
protected:
    SheetFacePixels() : bitmap_(80, 80)
    {
        TFaceInfo info;
        info.FaceRect = {0, 0, 80, 80};
        face_.SetFaceInfo(info);
        face_.SetBoundsRect(info.GetOuterRect());
        bitmap_.Canvas().Brush() = TBrush{kDesign, TBrushStyle::bsSolid};
        bitmap_.Canvas().FillRect({0, 0, 80, 80});
    }

    void paint() { face_.PaintTo(bitmap_.Canvas()); }

    // Rows inside the face that the hatch covers from side to side.
    int fullHatchRows()
    {
        int rows = 0;
        for (int y = 10; y < 70; ++y) {
            bool full = true;
            for (int x = 10; x < 70 && full; ++x)
                full = bitmap_.GetPixelColor(x, y) == kHatch;
            rows += full;
        }
        return rows;
    }

    int hatchPixels()
    {
        int count = 0;
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 70; ++x)
                count += bitmap_.GetPixelColor(x, y) == kHatch;
        return count;
    }

    TBitmap bitmap_;
    TLOFaceForSheet face_;
};

TEST_F(SheetFacePixels, ThePlainFaceLetsTheDesignShowAndIsOutlinedInBlack)
{
    paint();
    EXPECT_EQ(bitmap_.GetPixelColor(40, 40), kDesign);
    EXPECT_EQ(bitmap_.GetPixelColor(0, 40), clBlack);
    EXPECT_EQ(bitmap_.GetPixelColor(2, 40), kDesign);
}

TEST_F(SheetFacePixels, ACopyTargetIsCrossHatchedDiagonallyAndAMoveTargetStraight)
{
    face_.SetDropHighlight(TDropHighlight::Copy);
    paint();
    EXPECT_GT(hatchPixels(), 100);
    EXPECT_EQ(fullHatchRows(), 0);
    // The design still shows between the hatch lines.
    EXPECT_TRUE(bitmap_.GetPixelColor(40, 41) == kDesign || bitmap_.GetPixelColor(41, 41) == kDesign);

    face_.SetDropHighlight(TDropHighlight::Move);
    bitmap_.Canvas().Brush() = TBrush{kDesign, TBrushStyle::bsSolid};
    bitmap_.Canvas().FillRect({0, 0, 80, 80});
    paint();
    EXPECT_GT(fullHatchRows(), 3);
    EXPECT_GT(hatchPixels(), 100);
}

TEST_F(SheetFacePixels, ASelectedFaceIsFramedInBlueFourPixelsInsideItsOutline)
{
    face_.SetFaceSelected(true);
    paint();
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(bitmap_.GetPixelColor(x, 40), kBlue) << x;
    EXPECT_EQ(bitmap_.GetPixelColor(5, 40), kDesign);
    EXPECT_EQ(bitmap_.GetPixelColor(40, 40), kDesign);
}

struct SizeNameCase {
    TSize size;
    const char* name;
};

class FaceSizeNames : public ::testing::TestWithParam<SizeNameCase> {};

TEST_P(FaceSizeNames, WriteEightUpperCaseDigitsEachAndReadBack)
{
    const SizeNameCase& c = GetParam();
    EXPECT_EQ(FaceSizeName(c.size), c.name);
    const TSize back = ParseFaceSizeName(c.name);
    EXPECT_EQ(back.cx, c.size.cx);
    EXPECT_EQ(back.cy, c.size.cy);
}

INSTANTIATE_TEST_SUITE_P(Table, FaceSizeNames,
                         ::testing::Values(SizeNameCase{{1200, 1200}, "Size000004B0000004B0"},
                                           SizeNameCase{{0, 1}, "Size0000000000000001"},
                                           SizeNameCase{{-1, 2970}, "SizeFFFFFFFF00000B9A"}));

TEST(FaceSizeName, ANameWithoutASizeIsAConversionError)
{
    for (const char* name : {"", "Size", "TLORect1", "Size000004B0000004BG", "Size000004B0 00004B0"})
        EXPECT_THROW(ParseFaceSizeName(name), EConvertError) << name;
    // Lower-case digits and anything after the size are taken.
    EXPECT_EQ(ParseFaceSizeName("Size000004b0000004b0_1").cx, 1200);
}

struct QuestionCase {
    TSize source;
    TSize target;
    bool filled;
    TCopyQuestion want;
};

class CopyQuestions : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(CopyQuestions, AskAboutSizeBeyondTwentyUnitsThenAboutObjects)
{
    const QuestionCase& c = GetParam();
    EXPECT_EQ(CopyQuestion(c.source, c.target, c.filled), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyQuestions,
    ::testing::Values(QuestionCase{{500, 300}, {520, 300}, false, TCopyQuestion::None},
                      QuestionCase{{500, 300}, {521, 300}, false, TCopyQuestion::SizeDiffers},
                      QuestionCase{{500, 300}, {500, 279}, true, TCopyQuestion::SizeDiffers},
                      QuestionCase{{500, 300}, {480, 320}, true, TCopyQuestion::ReplacesObjects},
                      QuestionCase{{INT32_MIN, 0}, {INT32_MAX, 0}, false, TCopyQuestion::SizeDiffers}));

}  // namespace
}  // namespace orvella
