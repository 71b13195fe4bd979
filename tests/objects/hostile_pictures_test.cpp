// Documents made to exhaust whoever draws them: a picture of 144 million
// pixels turned by 10 degrees, metafiles whose header frames ask for
// gigabytes, a decorative line as long and wide as a document can make it,
// a metafile of 200,000 create records. Each goes through orvella-tool's
// "doc put" (which also draws the document's previews) and "render" as a
// script would run them, within 10 seconds and 600 MB each, or is refused
// with a message that says why. The fixtures are made here, not stored.

#include "graphics/metafile_test_bytes.h"
#include "support/tool_runner.h"

#include <QImage>

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

namespace orvella {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr double kMaxSeconds = 10;
constexpr long kMaxKilobytes = 600 * 1024;

std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (char byte : bytes) {
        hex += digits[uint8_t(byte) >> 4];
        hex += digits[uint8_t(byte) & 15];
    }
    return hex;
}

void putBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void pngChunk(std::string& out, const char* type, const std::string& data)
{
    putBigEndian(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    putBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// An RGB PNG of one orange row repeated (each further row filtered "up",
// all zeros), compressed as it is made: a few hundred kilobytes for any
// size, however many pixels it holds.
std::string repeatedRowPng(uint32_t width, uint32_t height)
{
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string first(1, '\0'), up(1, '\2');
    for (uint32_t x = 0; x < width; ++x)
        first += "\x30\x80\xF0";
    up += std::string(3 * std::size_t(width), '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    std::string compressed;
    std::vector<unsigned char> buffer(1 << 16);
    const auto feed = [&](const std::string& row, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = uInt(row.size());
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(first, height == 1 ? Z_FINISH : Z_NO_FLUSH);
    for (uint32_t y = 1; y < height; ++y)
        feed(up, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&stream);
    std::string png = "\x89PNG\r\n\x1A\n";
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", compressed);
    pngChunk(png, "IEND", "");
    return png;
}

// A placeable metafile of that many create records (the object table is
// full long before their end), then a red brush in a slot freed for it and
// a rectangle filled with it.
std::string manyCreatesWmf(int creates)
{
    std::vector<std::string> records(std::size_t(creates), test::WmfRecord(0x00F7, {}));
    records.push_back(test::WmfRecord(0x01F0, {7}));
    records.push_back(test::WmfRecord(0x02FC, {0, 0x00FF, 0, 0}));
    records.push_back(test::WmfRecord(0x012D, {7}));
    records.push_back(test::WmfRecord(0x041B, {400, 200, 0, 0}));
    return test::Wmf(400, 400, records);
}

std::string storedPicture(const std::string& className, const std::string& data)
{
    return char(className.size()) + className + data;
}

std::string metafileData(const std::string& metafile)
{
    std::string data;
    test::PutLe(data, uint32_t(metafile.size() + 4));
    return storedPicture("TMetafile", data + metafile);
}

std::string imageObject(const std::string& pictureData, int angle, int width = 1000, int height = 1000)
{
    return "object TLOImage\n  Left = 100\n  Top = 100\n  Width = " + std::to_string(width) +
           "\n  Height = " + std::to_string(height) + "\n  Angle = " + std::to_string(angle) +
           "\n  ImageData.Picture.Data = {" + hexOf(pictureData) + "}\nend\n";
}

struct Hostile {
    const char* name;
    std::function<std::string()> objects;
    // What "doc put" says when it refuses the document; null when it must
    // take it and the render must show the colour below.
    const char* refusal;
    uint32_t shows;  // 0x00BBGGRR
};

void PrintTo(const Hostile& h, std::ostream* out) { *out << h.name; }

class HostileDocuments : public ::testing::TestWithParam<Hostile> {};

void expectWithinBudget(const test::ToolRun& run, const char* step)
{
    if (kSanitized)
        return;  // the sanitizers' own costs make the figures meaningless
    EXPECT_LT(run.seconds, kMaxSeconds) << step;
    EXPECT_LT(run.peakKilobytes, kMaxKilobytes) << step;
}

bool pageShows(const std::string& file, uint32_t colour)
{
    const QImage page(QString::fromStdString(file));
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                return true;
    return false;
}

TEST_P(HostileDocuments, GoThroughPutAndRenderWithinBudgetOrAreRefused)
{
    const Hostile& hostile = GetParam();
    test::TempDir dir;
    const std::string doc = dir.File("hostile.ovd");
    const test::ToolRun made =
        test::RunTool({"doc", "new", "CDケース用", "エーワン CDケース用ジャケット A4 2面", doc});
    ASSERT_EQ(made.status, 0) << made.err;
    test::WriteFile(dir.File("objects.txt"), hostile.objects());

    const test::ToolRun put = test::RunTool({"doc", "put", doc, dir.File("objects.txt")});
    RecordProperty("put_seconds", std::to_string(put.seconds));
    RecordProperty("put_peak_kb", std::to_string(put.peakKilobytes));
    expectWithinBudget(put, "doc put");
    if (hostile.refusal) {
        EXPECT_EQ(put.status, 1);
        EXPECT_NE(put.err.find(hostile.refusal), std::string::npos) << put.err;
    } else {
        ASSERT_EQ(put.status, 0) << put.err;
    }

    const test::ToolRun render = test::RunTool({"render", doc, dir.File("page.png")});
    RecordProperty("render_seconds", std::to_string(render.seconds));
    RecordProperty("render_peak_kb", std::to_string(render.peakKilobytes));
    expectWithinBudget(render, "render");
    ASSERT_EQ(render.status, 0) << render.err;
    if (!hostile.refusal) {
        EXPECT_TRUE(pageShows(dir.File("page.png"), hostile.shows)) << "the picture is drawn, not left out";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileDocuments, ::testing::Values(
    // 576 MB of pixels once decoded: refused before anything is allocated.
    Hostile{"HugePngTurned", [] { return imageObject(storedPicture("TPNGImage", repeatedRowPng(12000, 12000)), 10); },
            "12000 × 12000", 0},
    // Within the decoding limit, turned: built at the size it is shown.
    Hostile{"LargePngTurned", [] { return imageObject(storedPicture("TPNGImage", repeatedRowPng(7000, 7000)), 10); },
            nullptr, 0xF08030},
    Hostile{"HugeFrameEmf", [] { return imageObject(metafileData(test::HugeFrameEmf(16384, 16384)), 0); }, nullptr,
            0xFF0000},
    Hostile{"HugeFrameEmfTurned", [] { return imageObject(metafileData(test::HugeFrameEmf(16384, 16384)), 10); }, nullptr,
            0xFF0000},
    Hostile{"WideFrameEmfTurned", [] { return imageObject(metafileData(test::HugeFrameEmf(32000, 8000)), 30, 1000, 250); },
            nullptr, 0xFF0000},
    // A strip of 65 million pixels laid onto a band whose box has 267 million.
    Hostile{"HugeDecoLine",
            [] {
                return "object TLODecoLine\n  StartX = 0\n  StartY = 0\n  EndX = 14000\n  EndY = 14000\n"
                       "  LineWidth = 3300\n  Image.Data = {" +
                       hexOf(storedPicture("TPNGImage", repeatedRowPng(40, 20))) + "}\nend\n";
            },
            nullptr, 0xF08030},
    Hostile{"ManyCreateRecordsWmf", [] { return imageObject(metafileData(manyCreatesWmf(200000)), 0); }, nullptr,
            0x0000FF}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvella
