/*
 * Tests the Gaussian blur on bitmaps of the 8-, 24- and 32-bit formats. Radii below one must leave
 * every byte as it was, and flat areas must keep their exact level. A one-pixel line must spread
 * into the sampled Gaussian that SigmaFor describes, and each radius may act only along its own
 * axis. Only the part of the rectangle inside the bitmap may change, all formats must give the
 * same grey levels, and the result must stay within two levels of a numpy convolution. Each check
 * fills a second bitmap the same way and compares the two byte by byte.
 */
#include "graphics/gaussian_blur.h"
#include "graphics/bitmap.h"
#include "transform_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace orvella {
namespace {

using test::Byte;
using test::FillBytes;
using test::FillPhoto;
using test::MaxDifference;

// Picks sigma so that exp(-d²/2σ²) falls to exactly 1/255 at d = radius + 1, because the exponent
// there works out to -ln 255. For example, radius 5 gives 6 / sqrt(2 · 5.541) ≈ 6 / 3.329 ≈ 1.80.
double SigmaFor(double radius)
{
    return (radius + 1) / std::sqrt(2 * std::log(255.0));
}

TEST(GaussianBlur, RadiiBelowOneLeaveTheBitmapAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and negative radii must count as below one too, and each pair has both values under one
    // so that neither direction blurs.
    for (const auto& [h, v] : {std::pair{0.5, 0.5}, std::pair{0.0, 0.99}, std::pair{-5.0, -5.0}, std::pair{nan, nan}}) {
        TBitmap bitmap(20, 20, TPixelFormat::pf24bit);
        FillPhoto(bitmap);
        TBitmap original(20, 20, TPixelFormat::pf24bit);
        FillPhoto(original);
        GaussianBlur(bitmap, {0, 0, 20, 20}, h, v);
        EXPECT_EQ(MaxDifference(bitmap, original), 0) << h << ' ' << v;
    }
}

class BlurFormats : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(BlurFormats, FlatAreasKeepTheirLevelUpToTheirEdges)
{
    for (const double radius : {1.0, 5.0, 20.0, 60.0, 400.0}) {
        TBitmap bitmap(90, 70, GetParam());
        // The channels hold the constant levels 20, 90, 160 and 230. Every radius, including 400,
        // which reaches far past the 90 x 70 edges, must give them back exactly, with no rounding
        // drift.
        FillBytes(bitmap, [](int32_t, int32_t, int c) { return 20 + 70 * c; });
        GaussianBlur(bitmap, {0, 0, 90, 70}, radius, radius);
        TBitmap expected(90, 70, GetParam());
        FillBytes(expected, [](int32_t, int32_t, int c) { return 20 + 70 * c; });
        EXPECT_EQ(MaxDifference(bitmap, expected), 0) << radius;
    }
}

// Runs each BlurFormats test once for each of the three pixel formats.
INSTANTIATE_TEST_SUITE_P(Formats, BlurFormats,
                         ::testing::Values(TPixelFormat::pf8bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit));

// A one-pixel line spreads into the sampled Gaussian whose level falls to
// 1/255 of its peak at radius + 1.
class BlurProfile : public ::testing::TestWithParam<double> {};

TEST_P(BlurProfile, ALineSpreadsIntoTheGaussian)
{
    const double radius = GetParam();
    const double sigma = SigmaFor(radius);
    TBitmap bitmap(301, 3, TPixelFormat::pf8bit);
    // The line sits in the middle of a 301-pixel row, so even at radius 80 (σ ≈ 24.3) the tails
    // fade out more than six sigma before the edges.
    FillBytes(bitmap, [](int32_t x, int32_t, int) { return x == 150 ? 255 : 0; });
    GaussianBlur(bitmap, {0, 0, 301, 3}, radius, 0);
    // The sum normalises the sampled kernel, so the expected levels add up to the line's 255.
    double total = 0;
    for (int32_t x = 0; x < 301; ++x)
        total += std::exp(-(x - 150.0) * (x - 150.0) / (2 * sigma * sigma));
    for (int32_t x = 0; x < 301; ++x) {
        const double want = 255 * std::exp(-(x - 150.0) * (x - 150.0) / (2 * sigma * sigma)) / total;
        // A tolerance of 1.5 levels leaves room for rounding to whole bytes.
        ASSERT_NEAR(Byte(bitmap, x, 1, 0), want, 1.5) << x;
        // Every row holds the same line and the vertical radius is 0, so row 0 must match row 1
        // exactly.
        ASSERT_EQ(Byte(bitmap, x, 0, 0), Byte(bitmap, x, 1, 0)) << "rows are blurred alike";
    }
}

// The radii span σ from about 0.60 (radius 1) to about 24.3 (radius 80).
INSTANTIATE_TEST_SUITE_P(Radii, BlurProfile, ::testing::Values(1.0, 2.5, 5.0, 20.0, 50.0, 80.0));

TEST(GaussianBlur, EachRadiusBlursItsOwnDirectionOnly)
{
    // A horizontal line is flat along its rows: a horizontal blur leaves it,
    // a vertical one spreads it.
    TBitmap bitmap(40, 40, TPixelFormat::pf8bit);
    auto line = [](int32_t, int32_t y, int) { return y == 20 ? 255 : 0; };
    FillBytes(bitmap, line);
    // Each row of a horizontal line is constant, so a horizontal blur must not change a single
    // byte.
    GaussianBlur(bitmap, {0, 0, 40, 40}, 10, 0);
    TBitmap original(40, 40, TPixelFormat::pf8bit);
    FillBytes(original, line);
    EXPECT_EQ(MaxDifference(bitmap, original), 0);
    GaussianBlur(bitmap, {0, 0, 40, 40}, 0, 10);
    // With vertical radius 10, σ ≈ 3.3, so the peak drops to about 31 and row 23, three rows away,
    // rises to about 20.
    EXPECT_LT(Byte(bitmap, 5, 20, 0), 100);
    EXPECT_GT(Byte(bitmap, 5, 23, 0), 10);
}

TEST(GaussianBlur, OnlyTheRectanglePartInsideTheBitmapChanges)
{
    TBitmap bitmap(50, 40, TPixelFormat::pf24bit);
    FillPhoto(bitmap, 4);
    TBitmap original(50, 40, TPixelFormat::pf24bit);
    FillPhoto(original, 4);
    // The rectangle reaches above the top and past the right edge, so only x 30..49, y 0..19 may
    // change, which is the test on the next lines.
    GaussianBlur(bitmap, {30, -10, 80, 20}, 6, 6);
    bool changedInside = false;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 50; ++x)
            for (int c = 0; c < 3; ++c) {
                const bool inside = x >= 30 && y < 20;
                if (!inside)
                    ASSERT_EQ(Byte(bitmap, x, y, c), Byte(original, x, y, c)) << x << ',' << y;
                else
                    changedInside |= Byte(bitmap, x, y, c) != Byte(original, x, y, c);
            }
    EXPECT_TRUE(changedInside);
    // A rectangle wholly outside the 50 x 40 bitmap must simply return; only the absence of a
    // crash is checked here.
    GaussianBlur(bitmap, {60, 50, 90, 90}, 6, 6);  // wholly outside: nothing to do
}

// Every byte is a channel filtered on its own, whichever format holds it, so
// a grey picture blurs to the same levels in all three formats, though each
// format cuts the picture into strips and bands of rows differently. Sizes
// are chosen to leave partial strips and bands; radius 60 takes the double
// precision path.
TEST(GaussianBlur, AGreyPictureBlursAlikeInEveryFormat)
{
    for (const auto& [width, height, radius] : {std::tuple{97, 83, 5.0}, std::tuple{23, 130, 2.5},
                                                 std::tuple{150, 7, 20.0}, std::tuple{41, 66, 60.0},
                                                 std::tuple{1, 1, 3.0}, std::tuple{2, 50, 8.0}}) {
        // The level ignores the channel, so every byte of a pixel starts grey.
        auto grey = [](int32_t x, int32_t y, int) { return (x * 37 + y * 11 + (x * y) % 13 * 9) % 256; };
        TBitmap bitmaps[3] = {TBitmap(width, height, TPixelFormat::pf8bit), TBitmap(width, height, TPixelFormat::pf24bit),
                              TBitmap(width, height, TPixelFormat::pf32bit)};
        for (TBitmap& bitmap : bitmaps) {
            FillBytes(bitmap, grey);
            GaussianBlur(bitmap, {0, 0, width, height}, radius, radius);
        }
        bool changed = false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int level = Byte(bitmaps[0], x, y, 0);
                changed |= level != grey(x, y, 0);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(Byte(bitmaps[1], x, y, c), level) << width << 'x' << height << " at " << x << ',' << y;
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(Byte(bitmaps[2], x, y, c), level) << width << 'x' << height << " at " << x << ',' << y;
            }
        // A 1 x 1 bitmap has no neighbours and keeps its level; every larger size must change
        // somewhere.
        EXPECT_EQ(changed, width * height > 1) << width << 'x' << height;
    }
}

// A region whose right edge lies inside the bitmap: pixels are moved in
// whole words while the rows are filtered, which must not reach the pixel
// after the region's last one.
TEST_P(BlurFormats, ARegionInsideTheBitmapLeavesItsNeighboursAlone)
{
    TBitmap bitmap(50, 40, GetParam());
    FillPhoto(bitmap, 6);
    TBitmap original(50, 40, GetParam());
    FillPhoto(original, 6);
    // The region is 23 pixels wide and 21 tall, with untouched pixels on all four sides.
    const TRect region{7, 5, 30, 26};
    GaussianBlur(bitmap, region, 4, 4);
    const int channels = BytesPerPixel(GetParam());
    int changedInside = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 50; ++x)
            for (int c = 0; c < channels; ++c) {
                const bool inside = x >= region.Left && x < region.Right && y >= region.Top && y < region.Bottom;
                if (!inside)
                    ASSERT_EQ(Byte(bitmap, x, y, c), Byte(original, x, y, c)) << x << ',' << y << ',' << c;
                else
                    changedInside += Byte(bitmap, x, y, c) != Byte(original, x, y, c);
            }
    // More than half of the region's bytes must change, for example over 241 of 483 in 8-bit.
    EXPECT_GT(changedInside, 23 * 21 * channels / 2);
}

// numpy convolves with the exact sampled Gaussian, edges repeated.
TEST(GaussianBlur, AgreesWithAnExactGaussianConvolution)
{
    // Skipped unless python3 with numpy is available.
    ORVELLA_REQUIRE_TOOL(test::HaveNumpy(), "python3 with numpy");
    for (const auto& [h, v] : {std::pair{5.0, 5.0}, std::pair{20.0, 3.0}}) {
        TBitmap bitmap(160, 120, TPixelFormat::pf24bit);
        FillPhoto(bitmap, 8);
        const test::TempDir dir;
        test::WriteFile(dir.File("in.raw"), test::RawBytes(bitmap));
        // The script blurs horizontally and then vertically with a kernel reaching 6σ, pads with
        // repeated edges, rounds to the nearest level and clips to 0..255. std::to_string passes
        // sigma to six decimals.
        const std::string script =
            "sh, sv = " + std::to_string(SigmaFor(h)) + ", " + std::to_string(SigmaFor(v)) + "\n" +
            "img = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(120, 160, 3).astype(np.float64)\n"
            "def blur(a, s, axis):\n"
            "    r = int(np.ceil(6 * s)); k = np.exp(-np.arange(-r, r + 1) ** 2 / (2 * s * s)); k /= k.sum()\n"
            "    pad = [(0, 0)] * 3; pad[axis] = (r, r)\n"
            "    p = np.pad(a, pad, mode='edge')\n"
            "    return np.apply_along_axis(lambda v: np.convolve(v, k, mode='valid'), axis, p)\n"
            "out = blur(blur(img, sh, 1), sv, 0)\n"
            "np.clip(np.floor(out + 0.5), 0, 255).astype(np.uint8).tofile(sys.argv[2])\n";
        ASSERT_TRUE(test::RunNumpy(script, dir.File("in.raw"), dir.File("out.raw")));
        TBitmap theirs;
        ASSERT_TRUE(test::FromRaw(theirs, test::ReadFile(dir.File("out.raw")), 160, 120, TPixelFormat::pf24bit));
        GaussianBlur(bitmap, {0, 0, 160, 120}, h, v);
        // A gap of up to two levels allows for the kernel cut-off and rounding between the two
        // passes.
        EXPECT_LE(MaxDifference(bitmap, theirs), 2) << h << ' ' << v;
    }
}

}  // namespace
}  // namespace orvella
