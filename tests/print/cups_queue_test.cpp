// A real job through a private CUPS server: the test starts its own cupsd
// (its own ServerRoot, a loopback port, a queue whose backend writes the
// job to a file), prints to it through orvella-tool with CUPS_SERVER
// pointing there, and stops the server by its process id.

#include "private_cups.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <array>
#include <cstdio>
#include <thread>

namespace orvella::test {
namespace {

namespace fs = std::filesystem;

TEST_F(PrivateCups, AJobArrivesWithThePapersPageAndContent)
{
    ORVELLA_REQUIRE_PRIVATE_CUPS();
    ORVELLA_REQUIRE_TOOL(HaveProgram("/usr/bin/pdftoppm"), "pdftoppm (poppler-utils)");
    ORVELLA_REQUIRE_TOOL(HaveImageMagick(), "ImageMagick");
    ASSERT_NO_FATAL_FAILURE(StartServer());

    const std::string doc = dir_.File("new.ovd");
    ASSERT_EQ(RunTool({"doc", "new", "CD・DVDラベル(2面)", "エーワン CD/DVDラベル A4 2面 内径41mm", doc}).status, 0);
    {
        const ScopedEnv server("CUPS_SERVER", Server());
        const ToolRun printed = RunTool({"print", doc, "--printer", "labels", "--frame", "--offset", "20,-10"});
        ASSERT_EQ(printed.status, 0) << printed.err;
        const ToolRun missing = RunTool({"print", doc, "--printer", "no-such-queue", "--frame"});
        EXPECT_EQ(missing.status, 1);
    }
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Output()); })) << ReadFile(dir_.File("log/error_log"));

    const ToolRun info = RunProgram("/usr/bin/pdfinfo", {Output()});
    EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
    // The same sheet through the PDF printer rasterises the same.
    ASSERT_EQ(RunTool({"print", doc, "--pdf", dir_.File("direct.pdf"), "--frame", "--offset", "20,-10"}).status, 0);
    for (const auto& [pdf, stem] : {std::pair{Output(), "queued"}, std::pair{dir_.File("direct.pdf"), "direct"}})
        ASSERT_EQ(RunProgram("/usr/bin/pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, dir_.File(stem)}).status, 0);
    const ToolRun compare = RunProgram("/usr/bin/compare", {"-metric", "AE", dir_.File("queued.png"),
                                                            dir_.File("direct.png"), dir_.File("diff.png")});
    ASSERT_TRUE(compare.status == 0 || compare.status == 1) << compare.err;
    EXPECT_EQ(std::stod(compare.err), 0.0);
    const ToolRun colours = RunProgram("/usr/bin/identify", {"-format", "%k", dir_.File("queued.png")});
    EXPECT_GT(std::atoi(colours.out.c_str()), 1) << "the frames are on the page";
}

// A disc printed on a Gutenprint disc printer's queue: the job carries the
// CD tray, the CD page and the disc's diameters with the user's size
// adjustment, read back from the job while the stopped queue holds it.
TEST_F(PrivateCups, ADiscJobCarriesTheTrayAndTheAdjustedDiameters)
{
    ORVELLA_REQUIRE_PRIVATE_CUPS();
    ORVELLA_REQUIRE_TOOL(HaveProgram(kGutenprint), "Gutenprint's PPD generator (printer-driver-gutenprint)");
    ORVELLA_REQUIRE_TOOL(HaveProgram(kIpptool), "ipptool (cups-ipp-utils)");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(AddGutenprintQueue("r300"));
    // A stopped queue keeps the job, and with it the job's options.
    ASSERT_EQ(RunProgram("/usr/sbin/cupsdisable", {"-h", Server(), "r300"}).status, 0);

    // The user has widened the ring by 1.0 mm and the hole by 3.0 mm.
    const ScopedEnv config("XDG_CONFIG_HOME", dir_.File("config"));
    fs::create_directories(dir_.File("config/Orvella"));
    const std::string paper = "R300 ワイドプリンタブルディスク 120mm";
    WriteFile(dir_.File("config/Orvella/settings.ini"),
              "[Software\\Tessmark\\Orvella\\1.0\\Settings\\SizeAdjust\\." + paper + "]\n"
              "\"Epson Stylus Photo R300.Inner\"=dword:0000001e\n"
              "\"Epson Stylus Photo R300.Outer\"=dword:0000000a\n");
    const std::string doc = dir_.File("disc.ovd");
    ASSERT_EQ(RunTool({"doc", "new", "Epson Stylus Photo R300", paper, doc}).status, 0);
    {
        const ScopedEnv server("CUPS_SERVER", Server());
        const ToolRun printed = RunTool({"print", doc, "--printer", "r300"});
        ASSERT_EQ(printed.status, 0) << printed.err;
    }
    const std::string job = JobAttributes(1);
    const auto has = [&](const std::string& name, const std::string& value) { return HasAttribute(job, name, value); };
    EXPECT_TRUE(has("InputSlot", "CD")) << job;
    EXPECT_TRUE(has("PageSize", "CDCustom")) << job;
    // 118 + 1.0 mm and 21 + 3.0 mm in points.
    EXPECT_TRUE(has("StpCDOuterDiameter", "337")) << job;
    EXPECT_TRUE(has("StpCDInnerDiameter", "68")) << job;
}

// The text laid on both discs of the two-disc A4 sheet, clear of the hole.
constexpr const char* kTexts = "object TLOText\n"
                               "  Left = 300\n  Top = 170\n  Width = 570\n  Height = 160\n"
                               "  Text.Strings = (\n    'Orvella Sessions')\n"
                               "  Font.Name = 'IPAGothic'\n  Font.Size = 18\n  Angle = 0\n  Version = 1\n"
                               "end\n"
                               "object TLOText\n"
                               "  Left = 300\n  Top = 850\n  Width = 570\n  Height = 160\n"
                               "  Text.Strings = (\n    '夏の思い出　第二集')\n"
                               "  Font.Name = 'IPAGothic'\n  Font.Size = 18\n  Angle = 0\n  Version = 1\n"
                               "end\n";

// The box of the ink of a picture's part ("WxH+X+Y" of ImageMagick's trim).
std::array<int, 4> InkBox(const std::string& png, const std::string& part)
{
    const ToolRun run = RunProgram("/usr/bin/convert", {png, "-crop", part, "+repage", "-colorspace", "gray",
                                                        "-threshold", "50%", "-format", "%@", "info:"});
    std::array<int, 4> box{0, 0, 0, 0};
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::sscanf(run.out.c_str(), "%dx%d+%d+%d", &box[0], &box[1], &box[2], &box[3]), 4) << run.out;
    return box;
}

// The queue's default paper is Letter. The sheet goes through CUPS's own
// filters (pdftopdf and the generic PDF driver) and must come out A4,
// unscaled, each disc's ink where the render puts it to within 0.2 mm.
TEST_F(PrivateCups, AnA4SheetComesOutA4OnALetterQueueWithEveryFaceInPlace)
{
    const char* ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    ORVELLA_REQUIRE_PRIVATE_CUPS();
    ORVELLA_REQUIRE_TOOL(std::filesystem::exists(ppd) && HaveProgram("/usr/lib/cups/filter/pdftopdf"),
                         "cups-filters' pdftopdf and generic PDF PPD");
    ORVELLA_REQUIRE_TOOL(HaveProgram("/usr/bin/pdftoppm"), "pdftoppm (poppler-utils)");
    ORVELLA_REQUIRE_TOOL(HaveImageMagick(), "ImageMagick");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(AddQueue("letter", ppd));

    const std::string doc = dir_.File("discs.ovd");
    ASSERT_EQ(RunTool({"doc", "new", "CD・DVDラベル(2面)", "エーワン CD/DVDラベル A4 2面 内径41mm", doc}).status, 0);
    WriteFile(dir_.File("texts.txt"), kTexts);
    for (const char* face : {"0", "1"})
        ASSERT_EQ(RunTool({"doc", "put", doc, dir_.File("texts.txt"), "--face", face}).status, 0);
    {
        const ScopedEnv server("CUPS_SERVER", Server());
        const ToolRun printed = RunTool({"print", doc, "--printer", "letter"});
        ASSERT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(printed.err, "") << "the queue has A4: nothing to warn of";
    }
    ASSERT_TRUE(WaitFor([&] { return fs::exists(QueueOutput("letter")); })) << ReadFile(dir_.File("log/error_log"));

    const ToolRun info = RunProgram("/usr/bin/pdfinfo", {QueueOutput("letter")});
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("letter"), std::string::npos) << info.out;

    // 254 dpi: a pixel is 0.1 mm.
    ASSERT_EQ(RunProgram("/usr/bin/pdftoppm", {"-r", "254", "-png", "-singlefile", QueueOutput("letter"),
                                               dir_.File("filtered")})
                  .status,
              0);
    ASSERT_EQ(RunTool({"render", doc, dir_.File("render.png"), "--dpi", "254"}).status, 0);
    ASSERT_EQ(RunTool({"doc", "new", "CD・DVDラベル(2面)", "エーワン CD/DVDラベル A4 2面 内径41mm",
                       dir_.File("empty.ovd")})
                  .status,
              0);
    ASSERT_EQ(RunTool({"render", dir_.File("empty.ovd"), dir_.File("outlines.png"), "--dpi", "254"}).status, 0);
    // The render draws the faces' outlines, the print does not: only what
    // the texts add to the render is ink.
    ASSERT_EQ(RunProgram("/usr/bin/convert", {dir_.File("render.png"), dir_.File("outlines.png"), "-compose",
                                              "difference", "-composite", "-negate", dir_.File("texts.png")})
                  .status,
              0);
    // The filter writes the PPD's A4 of whole points: 595 x 842.
    const ToolRun size = RunProgram("/usr/bin/identify", {"-format", "%w %h", dir_.File("filtered.png")});
    int width = 0, height = 0;
    EXPECT_EQ(std::sscanf(size.out.c_str(), "%d %d", &width, &height), 2);
    EXPECT_NEAR(width, 2100, 2);
    EXPECT_NEAR(height, 2970, 2);
    for (const char* half : {"2100x1485+0+0", "2100x1485+0+1485"}) {
        SCOPED_TRACE(half);
        const std::array<int, 4> printed = InkBox(dir_.File("filtered.png"), half);
        const std::array<int, 4> rendered = InkBox(dir_.File("texts.png"), half);
        EXPECT_GT(printed[0], 300) << "the texts are there";
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(printed[i], rendered[i], 2) << "box " << half;
    }
}

// A sheet on a Gutenprint queue: the job carries the paper, no scaling, the
// copies and the orientation, read back from the job while the stopped
// queue holds it.
TEST_F(PrivateCups, ASheetJobCarriesItsPaperCopiesAndNoScaling)
{
    ORVELLA_REQUIRE_PRIVATE_CUPS();
    ORVELLA_REQUIRE_TOOL(HaveProgram(kGutenprint), "Gutenprint's PPD generator (printer-driver-gutenprint)");
    ORVELLA_REQUIRE_TOOL(HaveProgram(kIpptool), "ipptool (cups-ipp-utils)");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(AddGutenprintQueue("r300"));
    ASSERT_EQ(RunProgram("/usr/sbin/cupsdisable", {"-h", Server(), "r300"}).status, 0);

    const std::string doc = dir_.File("sheet.ovd");
    ASSERT_EQ(RunTool({"doc", "new", "CD・DVDラベル(2面)", "エーワン CD/DVDラベル A4 2面 内径41mm", doc}).status, 0);
    {
        const ScopedEnv server("CUPS_SERVER", Server());
        const ToolRun printed = RunTool({"print", doc, "--printer", "r300", "--copies", "2"});
        ASSERT_EQ(printed.status, 0) << printed.err;
    }
    const std::string job = JobAttributes(1);
    const auto has = [&](const std::string& name, const std::string& value) { return HasAttribute(job, name, value); };
    EXPECT_TRUE(has("PageSize", "A4")) << job;
    EXPECT_TRUE(has("print-scaling", "none")) << job;
    EXPECT_TRUE(has("copies", "2")) << job;
    EXPECT_TRUE(has("orientation-requested", "portrait")) << job;
    // One page of PDF: the queue makes the copies.
    EXPECT_FALSE(has("InputSlot", "CD")) << job;
}

}  // namespace
}  // namespace orvella::test
