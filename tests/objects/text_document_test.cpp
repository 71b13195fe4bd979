// Text objects put into a document by orvella-tool as a script would: the
// dump shows them normalised, and the rendered face carries their ink.

#include "platform/zlib_container.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QImage>

namespace orvella {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(TextDocument, PutTextsAreStoredNormalisedAndRendered)
{
    test::TempDir dir;
    const std::string doc = dir.File("texts.ovd");
    // A jacket: the turned text would stand in a disc's hole, which is cut.
    const test::ToolRun made =
        test::RunTool({"doc", "new", "CDケース用", "エーワン CDケース用ジャケット A4 2面", doc});
    ASSERT_EQ(made.status, 0) << made.err;
    // Japanese typed in UTF-8 and as the code-page bytes the dump prints
    // (#130#160 is あ); an angle of -90 and a shadow that is no preset.
    test::WriteFile(dir.File("objects.txt"), "object TLOText\n"
                                             "  Left = 200\n"
                                             "  Top = 300\n"
                                             "  Width = 700\n"
                                             "  Height = 150\n"
                                             "  Text.Strings = (\n"
                                             "    '夏の記録'\n"
                                             "    #130#160'bc')\n"
                                             "  Font.Size = 24\n"
                                             "  Angle = -90\n"
                                             "  ShadowOffsetX = 10\n"
                                             "  ShadowOffsetY = 10\n"
                                             "end\n");
    const test::ToolRun put = test::RunTool({"doc", "put", doc, dir.File("objects.txt")});
    ASSERT_EQ(put.status, 0) << put.err;

    const test::ToolRun dump = test::RunTool({"doc", "dump", doc});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_TRUE(contains(dump.out, "object TLOText")) << dump.out;
    EXPECT_TRUE(contains(dump.out, "Angle = 270\n")) << dump.out;
    EXPECT_TRUE(contains(dump.out, "ShadowOffsetX = 10\n")) << dump.out;
    EXPECT_TRUE(contains(dump.out, "ShadowOffsetY = 10\n")) << dump.out;
    EXPECT_TRUE(contains(dump.out, "Version = 1\n")) << dump.out;
    // 夏の記録 in the code page, as the dump prints a document's bytes.
    EXPECT_TRUE(contains(dump.out, "#137#196#130#204#139'L'#152'^'")) << dump.out;
    EXPECT_TRUE(contains(dump.out, "#130#160'bc'")) << dump.out;

    const test::ToolRun render = test::RunTool({"render", doc, dir.File("face.png"), "--face", "0", "--dpi", "96"});
    ASSERT_EQ(render.status, 0) << render.err;
    const QImage face(QString::fromStdString(dir.File("face.png")));
    ASSERT_FALSE(face.isNull());
    // Turned a quarter the text stands upright about its rectangle's centre
    // (55 mm, 37.5 mm): dark ink there, none far to its left.
    int inkNearCentre = 0, inkFarLeft = 0;
    const int cx = 550 * 96 / 254, cy = 375 * 96 / 254;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (qGray(face.pixel(x, y)) > 100)
                continue;
            if (std::abs(x - cx) < 40 && std::abs(y - cy) < 150)
                ++inkNearCentre;
            if (x < 60 && y > cy - 20 && y < cy + 20)
                ++inkFarLeft;
        }
    }
    EXPECT_GT(inkNearCentre, 200);
    EXPECT_EQ(inkFarLeft, 0);
}

// Ink in a horizontal band of the image: columns that hold a dark pixel.
int inkedColumns(const QImage& image, int top, int bottom, int left, int right)
{
    int columns = 0;
    for (int x = std::max(0, left); x < std::min(image.width(), right); ++x)
        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                ++columns;
                break;
            }
    return columns;
}

TEST(TextDocument, TextBeyondTheCodePageIsSavedWholeAndFreePascalReadsIt)
{
    test::TempDir dir;
    const std::string doc = dir.File("wide.ovd");
    ASSERT_EQ(test::RunTool({"doc", "new", "CDケース用", "エーワン CDケース用ジャケット A4 2面", doc}).status, 0);
    test::WriteFile(dir.File("objects.txt"), "object TLOText\n"
                                             "  Left = 100\n"
                                             "  Top = 300\n"
                                             "  Width = 1000\n"
                                             "  Height = 120\n"
                                             "  Text.Strings = (\n"
                                             "    'Café Beyoncé – 한국어'\n"
                                             "    '夏 Müller')\n"
                                             "  Font.Size = 20\n"
                                             "end\n");
    const test::ToolRun put = test::RunTool({"doc", "put", doc, dir.File("objects.txt")});
    ASSERT_EQ(put.status, 0) << put.err;

    // The dump spells it as typed, and reading that back stores the same.
    const test::ToolRun dump = test::RunTool({"doc", "dump", doc});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_TRUE(contains(dump.out, "\n      'Café Beyoncé – 한국어'\n      '夏 Müller'\n")) << dump.out;

    // The face stream holds the lines as wide strings that Free Pascal's
    // runtime decodes to the same characters.
    const test::ToolRun face = test::RunTool({"cfb", "cat", doc, "Sheets\\NameList0\\NameList0"});
    ASSERT_EQ(face.status, 0) << face.err;
    ORVELLA_REQUIRE_ORACLES();
    const std::string text = test::FpcToText(DecompressContainer(face.out));
    EXPECT_TRUE(contains(text, "'Caf'#233' Beyonc'#233' '#8211' '#54620#44397#50612\n")) << text;
    EXPECT_TRUE(contains(text, "\n      #22799' M'#252'ller'\n")) << text;

    // The Latin letters are drawn along the first line, the dash included.
    const test::ToolRun render = test::RunTool({"render", doc, dir.File("face.png"), "--face", "0", "--dpi", "96"});
    ASSERT_EQ(render.status, 0) << render.err;
    const QImage image(QString::fromStdString(dir.File("face.png")));
    ASSERT_FALSE(image.isNull());
    const int top = 300 * 96 / 254, left = 100 * 96 / 254;
    EXPECT_GT(inkedColumns(image, top, top + 40, left, left + 200), 80);
}

}  // namespace
}  // namespace orvella
