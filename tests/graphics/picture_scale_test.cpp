// Pictures at the size they are shown: the box average that shrinks them,
// metafiles whose header frame asks for more pixels than any rendering may
// have, the decoding limit, and decoded pixels shared between copies.

#include "graphics/encoded_images.h"
#include "graphics/picture_error.h"
#include "graphics/picture_scale.h"
#include "metafile_test_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

#include <zlib.h>

namespace orvella::test {
namespace {

void setBytes(TBitmap& bitmap, int32_t x, int32_t y, std::initializer_list<uint8_t> bytes)
{
    const int size = bitmap.PixelFormat() == TPixelFormat::pf32bit ? 4 : 3;
    std::copy(bytes.begin(), bytes.end(), bitmap.Row(y) + size * x);
}

TEST(PictureScale, EachTargetPixelIsTheMeanOfWhatFallsIntoIt)
{
    TBitmap source(4, 2, TPixelFormat::pf24bit);
    uint8_t level = 0;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x, level += 10)
            setBytes(source, x, y, {level, uint8_t(level + 1), uint8_t(255 - level)});
    TBitmap target;
    AverageInto(source, target, 2, 1);
    ASSERT_EQ(target.PixelFormat(), TPixelFormat::pf24bit);
    // Left cell: levels 0, 10, 40, 50; right cell: 20, 30, 60, 70.
    EXPECT_EQ(target.Row(0)[0], 25);
    EXPECT_EQ(target.Row(0)[1], 26);
    EXPECT_EQ(target.Row(0)[2], 230);
    EXPECT_EQ(target.Row(0)[3], 45);
    // Larger than the source: the nearest pixels.
    AverageInto(source, target, 8, 2);
    EXPECT_EQ(target.Row(1)[3 * 0], 40);
    EXPECT_EQ(target.Row(1)[3 * 1], 40);
    EXPECT_EQ(target.Row(1)[3 * 2], 50);
}

// A see-through pixel lends no colour: opaque blue beside see-through black
// stays blue, half opaque; averaged without opacities it would be darkened.
TEST(PictureScale, SeeThroughPixelsLendNoColour)
{
    TBitmap source(2, 1, TPixelFormat::pf32bit);
    setBytes(source, 0, 0, {255, 0, 0, 255});
    setBytes(source, 1, 0, {0, 0, 0, 0});
    TBitmap target;
    AverageInto(source, target, 1, 1, true);
    ASSERT_EQ(target.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(target.Row(0)[0], 255);
    EXPECT_EQ(target.Row(0)[3], 128);
    AverageInto(source, target, 1, 1, false);
    EXPECT_EQ(target.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(target.Row(0)[0], 128);
}

TEST(PictureScale, BudgetsKeepTheShape)
{
    EXPECT_EQ(FitPixelBudget({300, 200}, 100000), (TSize{300, 200}));
    const TSize fitted = FitPixelBudget({32000, 8000}, kMaxRenderPixels);
    EXPECT_LE(int64_t(fitted.cx) * fitted.cy, kMaxRenderPixels);
    EXPECT_EQ(fitted.cx / fitted.cy, 4);
    EXPECT_EQ(TurnedPixels({100, 50}, 0), 101 * 51);
    EXPECT_GT(TurnedPixels({100, 100}, 45), 141 * 141);
}

// A metafile of 188 bytes whose header frame is 16384 pixels square keeps
// that size (it is what the document asked for) but is never played into
// a bitmap of it: at its own size it renders within the budget, and at any
// other size it plays its records at that size.
TEST(PictureScale, AHugeMetafileFrameRendersWithinTheBudget)
{
    const std::string bytes = HugeFrameEmf(16384, 16384);
    EXPECT_EQ(bytes.size(), 188u);
    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    EXPECT_EQ(metafile.Width(), 16384);
    TBitmap own;
    metafile.RenderTo24(own);
    EXPECT_LE(int64_t(own.Width()) * own.Height(), kMaxRenderPixels);
    EXPECT_EQ(own.Width(), own.Height());
    EXPECT_EQ(own.GetPixelColor(own.Width() / 4, own.Height() / 2), clBlue);
    EXPECT_EQ(own.GetPixelColor(own.Width() * 3 / 4, own.Height() / 2), clWhite);
    TBitmap image, mask;
    metafile.RenderSized(image, &mask, 200, 100);
    EXPECT_EQ(image.Width(), 200);
    EXPECT_EQ(image.GetPixelColor(50, 50), clBlue);
    EXPECT_EQ(mask.GetPixelColor(50, 50), clBlack) << "painted";
    EXPECT_EQ(mask.GetPixelColor(150, 50), clWhite) << "left unpainted: see-through";
    // 32000 x 8000 is taken too.
    metafile.LoadFromBytes(HugeFrameEmf(32000, 8000));
    EXPECT_EQ(metafile.Width(), 32000);
}

// The headers of pictures whose pixels would not fit the decoding limit:
// refused before anything is decoded, naming their size.
TEST(PictureScale, PicturesBeyondTheDecodingLimitAreRefusedNamingTheirSize)
{
    std::string png = "\x89PNG\r\n\x1A\n";
    const auto chunk = [&](const char* type, const std::string& data) {
        std::string typed = std::string(type, 4) + data;
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((data.size() >> shift) & 0xFF);
        png += typed;
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((crc >> shift) & 0xFF);
    };
    std::string header;
    for (uint32_t v : {9000u, 8000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xFF);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", header);
    chunk("IDAT", std::string(16, '\0'));
    chunk("IEND", "");
    TPNGImage image;
    try {
        image.LoadFromBytes(png);
        ADD_FAILURE() << "a PNG of 72 million pixels was taken";
    } catch (const EInvalidGraphic& error) {
        EXPECT_NE(std::string(error.what()).find("9000 × 8000"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(image.Empty());
    // A JPEG frame of the same size.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08", 7) + "\x1F\x40" + "\x23\x28" + "\x03" +
                             std::string(9, '\x01') + "\xFF\xD9";
    TSafetyJPEGImage photo;
    try {
        photo.LoadFromBytes(jpeg);
        ADD_FAILURE() << "a JPEG of 72 million pixels was taken";
    } catch (const EInvalidGraphic& error) {
        EXPECT_NE(std::string(error.what()).find("9000 × 8000"), std::string::npos) << error.what();
    }
}

// Copies of a decoded picture (the filter chain makes several at every
// change) share its pixels instead of holding them again.
TEST(PictureScale, CopiesShareDecodedPixels)
{
    TBitmap pixels(3, 2, TPixelFormat::pf24bit);
    TSafetyJPEGImage jpeg;
    jpeg.Assign(pixels);
    const std::unique_ptr<TGraphic> copy = jpeg.Clone();
    EXPECT_EQ(&static_cast<const TEncodedImage&>(*copy).Pixels(), &jpeg.Pixels());
}

}  // namespace
}  // namespace orvella::test
