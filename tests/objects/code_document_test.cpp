#include "code_readers.h"
#include "support/oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace orvella {
namespace {

// A document made, filled and rendered by orvella-tool as a user's script
// would; what zbarimg reads from the page is exactly what was stored.
TEST(CodeDocument, StoredCodesRenderToWhatTheyHold)
{
    ORVELLA_REQUIRE_TOOL(test::HaveZbar(), "zbarimg (zbar-tools)");
    test::TempDir dir;
    const std::string doc = dir.File("codes.ovd");
    const test::ToolRun made = test::RunTool(
        {"doc", "new", "CD・DVDラベル(2面)", "Avery L6015 CD/DVDラベル A4 2面", doc});
    ASSERT_EQ(made.status, 0) << made.err;
    test::WriteFile(dir.File("objects.txt"), "object TLOJANCode\n"
                                             "  Left = 300\n"
                                             "  Top = 300\n"
                                             "  Width = 400\n"
                                             "  Height = 140\n"
                                             "  Angle = 0\n"
                                             "  JANCode = '4901234567894'\n"
                                             "  Font.Size = 8\n"
                                             "end\n"
                                             "object TLOQRStd\n"
                                             "  Left = 750\n"
                                             "  Top = 250\n"
                                             "  Width = 250\n"
                                             "  Height = 250\n"
                                             "  QRType = sqtVodafone\n"
                                             "  QRKind = sqkURL\n"
                                             "  QRUrl = 'example.jp/orvella'\n"
                                             "end\n");
    const test::ToolRun put = test::RunTool({"doc", "put", doc, dir.File("objects.txt")});
    ASSERT_EQ(put.status, 0) << put.err;
    const test::ToolRun render = test::RunTool({"render", doc, dir.File("page.png"), "--dpi", "300"});
    ASSERT_EQ(render.status, 0) << render.err;

    const test::ToolRun read = test::RunProgram("/usr/bin/zbarimg", {"-q", "--nodbus", dir.File("page.png")});
    std::vector<std::string> symbols;
    std::istringstream lines(read.out);
    for (std::string line; std::getline(lines, line);)
        symbols.push_back(line);
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"EAN-13:4901234567894", "QR-Code:http://example.jp/orvella"}));
}

// --- QR codes turned on a printed page ---

// 12 mm QR codes, each carrying its own address, at the angles a label
// designer uses: what a 600 dpi print shows must read back exactly.
struct TurnedCode {
    int angle;
    int version;  // the version the address needs at level M
    std::string address;
};

// An address of the given length in bytes; lower-case letters keep it in
// byte mode. A version-11 symbol at level M holds 214 to 251 bytes.
std::string address(const std::string& start, std::size_t length)
{
    std::string text = "http://example.jp/" + start + "/";
    for (std::size_t i = 0; text.size() < length; ++i)
        text += char('a' + i * 7 % 26);
    return text;
}

std::vector<TurnedCode> turnedCodes()
{
    std::vector<TurnedCode> codes;
    for (const int angle : {0, 30, 45, 90})
        codes.push_back({angle, 11, address("v11-" + std::to_string(angle), 240)});
    for (const int angle : {0, 45})
        codes.push_back({angle, 1, "http://a.jp/" + std::to_string(angle)});
    return codes;
}

// A jacket face with the codes in a grid, 30 mm apart; returns the document.
std::string turnedCodesDocument(const test::TempDir& dir)
{
    const std::string doc = dir.File("turned.ovd");
    const test::ToolRun made =
        test::RunTool({"doc", "new", "CDケース用", "エーワン CDケース用ジャケット A4 2面", doc});
    EXPECT_EQ(made.status, 0) << made.err;
    std::string objects;
    int place = 0;
    for (const TurnedCode& code : turnedCodes()) {
        const int left = 150 + 300 * (place % 3), top = 150 + 300 * (place / 3);
        ++place;
        // The Vodafone format carries the address as it is.
        objects += "object TLOQRStd\n  Left = " + std::to_string(left) + "\n  Top = " + std::to_string(top) +
                   "\n  Width = 120\n  Height = 120\n  Angle = " + std::to_string(code.angle) +
                   "\n  QRType = sqtVodafone\n  QRKind = sqkURL\n  QRUrl = '" + code.address + "'\nend\n";
    }
    test::WriteFile(dir.File("objects.txt"), objects);
    const test::ToolRun put = test::RunTool({"doc", "put", doc, dir.File("objects.txt")});
    EXPECT_EQ(put.status, 0) << put.err;
    return doc;
}

// What zbarimg reads from a picture, one symbol a line, sorted.
std::vector<std::string> zbarSymbols(const std::string& picture)
{
    const test::ToolRun read = test::RunProgram("/usr/bin/zbarimg", {"-q", "--nodbus", picture});
    std::vector<std::string> symbols;
    std::istringstream lines(read.out);
    for (std::string line; std::getline(lines, line);)
        symbols.push_back(line);
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

std::vector<std::string> expectedSymbols()
{
    std::vector<std::string> symbols;
    for (const TurnedCode& code : turnedCodes())
        symbols.push_back("QR-Code:" + code.address);
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

TEST(CodeDocument, TurnedQRCodesRenderedAt600DpiReadBack)
{
    ORVELLA_REQUIRE_TOOL(test::HaveZbar(), "zbarimg (zbar-tools)");
    test::TempDir dir;
    const std::string doc = turnedCodesDocument(dir);
    const test::ToolRun dump = test::RunTool({"doc", "dump", doc});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::size_t version11 = 0, version1 = 0;
    for (std::size_t at = dump.out.find("Version = "); at != std::string::npos;
         at = dump.out.find("Version = ", at + 1)) {
        version11 += dump.out.compare(at, 13, "Version = 11\n") == 0;
        version1 += dump.out.compare(at, 12, "Version = 1\n") == 0;
    }
    EXPECT_EQ(version11, 4u) << dump.out;
    EXPECT_EQ(version1, 2u) << dump.out;

    const test::ToolRun render =
        test::RunTool({"render", doc, dir.File("face.png"), "--face", "0", "--dpi", "600"});
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(zbarSymbols(dir.File("face.png")), expectedSymbols());
}

// The same page through the PDF printer (600 dpi), rasterised by poppler.
TEST(CodeDocument, TurnedQRCodesPrintedToPdfReadBack)
{
    ORVELLA_REQUIRE_TOOL(test::HaveZbar(), "zbarimg (zbar-tools)");
    ORVELLA_REQUIRE_TOOL(test::HaveProgram("/usr/bin/pdftoppm"), "pdftoppm (poppler-utils)");
    test::TempDir dir;
    const std::string doc = turnedCodesDocument(dir);
    const test::ToolRun printed = test::RunTool({"print", doc, "--pdf", dir.File("page.pdf"), "--faces", "0"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const test::ToolRun raster = test::RunProgram(
        "/usr/bin/pdftoppm", {"-r", "600", "-gray", "-png", "-singlefile", dir.File("page.pdf"), dir.File("page")});
    ASSERT_EQ(raster.status, 0) << raster.err;
    EXPECT_EQ(zbarSymbols(dir.File("page.png")), expectedSymbols());
}

}  // namespace
}  // namespace orvella
