// Text objects painted through the real font engine, as the layout view
// paints them: bold and italic of the Japanese faces, and Japanese in a font
// that has none.

#include "graphics/bitmap.h"
#include "graphics/rect_utils.h"
#include "objects/lo_text.h"
#include "objects/object_classes.h"
#include "platform/fonts/font_engine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvella {
namespace {

class RealFontText : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFontEngine(nullptr);
        RegisterObjectClasses();
    }
};

struct Painted {
    long ink = 0;  // dark pixels
    TRect box;     // where they lie
};

Painted paint(const std::string& face, int32_t style, const std::string& line)
{
    TLOCurrentText text;
    text.Font().SetName(face);
    text.Font().SetSize(72);  // an em of 254 units, painted 1:1
    text.Font().SetStyle(style);
    text.SetText({line});
    text.SetBoundsRect({50, 50, 1150, 450});
    TBitmap bitmap(1200, 500);
    std::memset(bitmap.Bits(), 0xFF, bitmap.ByteCount());
    text.Paint(bitmap.Canvas());
    Painted painted;
    painted.box = {bitmap.Width(), bitmap.Height(), 0, 0};
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if ((bitmap.GetPixelColor(x, y) & 0xFF) < 128) {
                ++painted.ink;
                painted.box = {std::min(painted.box.Left, x), std::min(painted.box.Top, y),
                               std::max(painted.box.Right, x + 1), std::max(painted.box.Bottom, y + 1)};
            }
    return painted;
}

TEST_F(RealFontText, BoldAndItalicChangeTheJapaneseFaces)
{
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ 明朝"}) {
        SCOPED_TRACE(face);
        const Painted regular = paint(face, 0, "日本語");
        const Painted bold = paint(face, fsBold, "日本語");
        const Painted italic = paint(face, fsItalic, "日本語");
        ASSERT_GT(regular.ink, 5000);
        EXPECT_GT(bold.ink, regular.ink * 115 / 100);
        // Slanted about 12 degrees: the ink leans out to the right by about
        // a fifth of its height.
        EXPECT_GT(RectWidth(italic.box) - RectWidth(regular.box), RectHeight(regular.box) / 10);
    }
}

TEST_F(RealFontText, JapaneseInALatinFontPaintsTheFaceItFallsBackOn)
{
    // fontconfig's first choice for Japanese with DejaVu Sans is IPAGothic.
    for (const int32_t style : {0, int32_t(fsBold), int32_t(fsItalic)}) {
        SCOPED_TRACE(style);
        const Painted latin = paint("DejaVu Sans", style, "日本語");
        const Painted japanese = paint("IPAGothic", style, "日本語");
        ASSERT_GT(japanese.ink, 5000);
        EXPECT_NEAR(double(latin.ink), double(japanese.ink), japanese.ink * 0.02);
        EXPECT_NEAR(RectWidth(latin.box), RectWidth(japanese.box), 2);
        EXPECT_NEAR(RectHeight(latin.box), RectHeight(japanese.box), 2);
    }
}

}  // namespace
}  // namespace orvella
