// The picture PDF the printers send, read back by poppler (pdfinfo,
// pdftoppm, pdfimages) and ImageMagick: exact page sizes, pixels that come
// back unchanged at the page's resolution, and no lossy compression.

#include "print/pdf_page_surface.h"
#include "print/pdf_raster_writer.h"

#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <regex>

namespace orvella::test {
namespace {

bool HavePopplerTools()
{
    return HaveProgram("/usr/bin/pdfinfo") && HaveProgram("/usr/bin/pdftoppm") && HaveProgram("/usr/bin/pdfimages");
}

TEST(PdfStrip, RowsComeBackExactlyAndDamageIsRefused)
{
    constexpr int32_t kWidth = 37;  // rows padded to whole words
    constexpr int32_t kRows = 9;
    const std::size_t stride = 112;
    std::vector<uint8_t> pixels(stride * kRows);
    std::mt19937 random(7);
    for (uint8_t& byte : pixels)
        byte = uint8_t(random());
    const std::string packed = PackStripRows(pixels.data(), stride, kWidth, kRows, 6);
    std::vector<uint8_t> back(stride * kRows, 0);
    UnpackStripRows(packed, back.data(), stride, kWidth, kRows);
    for (int32_t y = 0; y < kRows; ++y)
        EXPECT_TRUE(std::equal(pixels.begin() + y * stride, pixels.begin() + y * stride + kWidth * 3,
                               back.begin() + y * stride))
            << "row " << y;
    EXPECT_THROW(UnpackStripRows(packed, back.data(), stride, kWidth, kRows + 1), std::runtime_error);
    EXPECT_THROW(UnpackStripRows(packed.substr(0, packed.size() / 2), back.data(), stride, kWidth, kRows),
                 std::runtime_error);
    EXPECT_THROW(UnpackStripRows("not zlib", back.data(), stride, kWidth, kRows), std::runtime_error);
}

// A page of 50 x 30 mm at 127 dpi with noise in two places, packed as the
// printer packs it between faces and drawn on again after.
TEST(PdfRasterWriter, PopplerReadsThePaperExactlyAndEveryPixelBack)
{
    ORVELLA_REQUIRE_TOOL(HavePopplerTools(), "pdfinfo, pdftoppm and pdfimages (poppler-utils)");
    ORVELLA_REQUIRE_TOOL(HaveImageMagick(), "ImageMagick");
    constexpr int32_t kDpi = 127;
    const int32_t width = 500 * kDpi / 254;   // 250 pixels
    const int32_t height = 300 * kDpi / 254;  // 150 pixels
    TPdfPageSurface page(width, height);
    std::mt19937 random(11);
    const auto paint = [&](int32_t top, int32_t rows) {
        for (int32_t y = top; y < top + rows; ++y) {
            uint8_t* row = page.Row(y);
            for (int32_t x = 20; x < width - 20; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = uint8_t(random());
        }
    };
    paint(10, 30);
    page.Pack();
    EXPECT_EQ(page.UnpackedBytes(), 0u);
    paint(35, 80);  // partly over the packed rows
    std::vector<uint8_t> expected;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = page.Row(y);
        for (int32_t x = 0; x < width; ++x)
            expected.insert(expected.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }

    TempDir dir;
    std::string pdf;
    TPdfRasterWriter writer([&](std::string_view bytes) { pdf.append(bytes); }, "夏のラベル");
    writer.AddPage(PointsOf(500), PointsOf(300), kDpi, width, page.Strips());
    writer.AddPage(PointsOf(2100), PointsOf(2970), kDpi, 1050, {});
    writer.Finish();
    WriteFile(dir.File("page.pdf"), pdf);

    const ToolRun info = RunProgram("/usr/bin/pdfinfo", {"-f", "1", "-l", "2", dir.File("page.pdf")});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Page +1 size: +141\.732 x 85\.0394 pts)"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Page +2 size: +595\.276 x 841\.89 pts \(A4\))"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Title: +夏のラベル"))) << info.out;

    // Every picture is Flate-compressed at the page's resolution.
    const ToolRun images = RunProgram("/usr/bin/pdfimages", {"-list", dir.File("page.pdf")});
    ASSERT_EQ(images.status, 0) << images.err;
    std::istringstream lines(images.out);
    std::string line;
    int pictures = 0;
    static const std::regex row(R"(^\s*1\s+\d+\s+image\s+250\s+\d+\s+rgb\s+3\s+8\s+(\S+)\s+no\s+\d+\s+0\s+(\d+)\s+(\d+))");
    while (std::getline(lines, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        ++pictures;
        EXPECT_EQ(match[1], "image") << line;
        EXPECT_EQ(match[2], "127") << line;
        EXPECT_EQ(match[3], "127") << line;
    }
    EXPECT_EQ(pictures, 3) << images.out;  // every band was drawn on or read

    // poppler's own decoder gives every strip's pixels back unchanged.
    ASSERT_EQ(RunProgram("/usr/bin/pdfimages", {"-f", "1", "-l", "1", "-png", dir.File("page.pdf"), dir.File("strip")})
                  .status,
              0);
    for (int strip = 0; strip < 3; ++strip) {
        SCOPED_TRACE("strip " + std::to_string(strip));
        const std::string png = dir.File("strip-00" + std::to_string(strip) + ".png");
        const std::string rgb = dir.File("strip" + std::to_string(strip) + ".rgb");
        ASSERT_EQ(RunProgram("/usr/bin/convert", {png, "-depth", "8", "rgb:" + rgb}).status, 0);
        const std::string raster = ReadFile(rgb);
        const std::size_t offset = std::size_t(strip) * 64 * std::size_t(width) * 3;
        ASSERT_EQ(raster.size(), std::size_t(strip < 2 ? 64 : 22) * std::size_t(width) * 3);
        EXPECT_TRUE(std::equal(raster.begin(), raster.end(), expected.begin() + std::ptrdiff_t(offset),
                               [](char a, uint8_t b) { return uint8_t(a) == b; }));
    }
    // Placed where they belong: the page rendered at its resolution shows
    // the noise from row 10 to row 114 and white around it (poppler lets an
    // image's edge spill into the next pixel).
    ASSERT_EQ(RunProgram("/usr/bin/pdftoppm", {"-r", "127", "-f", "1", "-l", "1", "-png", "-singlefile",
                                               dir.File("page.pdf"), dir.File("page")})
                  .status,
              0);
    const ToolRun box = RunProgram("/usr/bin/convert", {dir.File("page.png"), "-fuzz", "1%", "-format", "%@", "info:"});
    int w = 0, h = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(box.out.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y), 4) << box.out;
    EXPECT_NEAR(x, 20, 1);
    EXPECT_NEAR(y, 10, 1);
    EXPECT_NEAR(x + w, 230, 1);
    EXPECT_NEAR(y + h, 115, 1);
}

}  // namespace
}  // namespace orvella::test
