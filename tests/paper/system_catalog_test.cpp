// The catalog the build compiles from data/paper, read as the program and
// an independent reader see it, and the orvella-tool paper command.

#include "graphics/bitmap.h"
#include "graphics/graphics_types.h"
#include "paper/face_info.h"
#include "paper/papers.h"
#include "support/oracle.h"
#include "paper/purpose_list.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

namespace orvella {
namespace {

using test::BinaryDir;
using test::RunProgram;
using test::RunTool;
using test::SourceDir;
using test::TempDir;
using test::WriteFile;

// Checks the system paper catalog installed under the build directory, both through TPapersV2 and
// through outside tools, and runs the orvella-tool paper command and the paper compiler as
// separate programs. Catalog tests walk every paper and its ExtraInfos record, checking faces
// against the sheet and their purposes' shape masks, genre mapping, unique names and search pairs.
// A parameterised table checks chosen products' sheet, face and pitch lengths against their cited
// sources. The outside-tool tests extract streams with gsf and xmllint or list the compound file
// with olefile, so they depend on those programs.
std::string systemCatalog() { return BinaryDir() + "/share/orvella/orvella.ppr"; }

// Splits on newlines: a final line without one is kept, and an empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SystemCatalog, HoldsRealPapersThatFitTheirSheets)
{
    TPapersV2 catalog(systemCatalog(), true, true);
    catalog.AddStandardSections();
    EXPECT_GE(catalog.Count(), 40);
    EXPECT_GE(catalog.CompanyList().size(), 8u);

    TPurposeList defaultPurposes;
    SetDefaultPurposes(defaultPurposes);
    std::set<TFaceShape> shapes;
    std::set<std::string> purposes, makers;
    for (int i = 0; i < catalog.Count(); ++i) {
        const TPaperInfo& paper = catalog.Papers(i);
        SCOPED_TRACE(paper.PaperName);
        EXPECT_TRUE(paper.ReadOnly);
        // -1 means no face lies outside the sheet and no two faces overlap.
        EXPECT_EQ(FindFaceOutsidePaper(paper), -1);
        EXPECT_EQ(FindOverlappingFace(paper), -1);
        for (int32_t f = 0; f < paper.GetFaceCount(); ++f) {
            shapes.insert(paper.GetFaceShape(f));
            // The paper editor offers a purpose's shapes only: a copy of the
            // paper keeps its shape when the purpose, in the catalog's list
            // and in the list a catalog without one gets, includes it. (Faces
            // without a purpose have none to keep: the editor asks for one.)
            const TPurposeList* lists[] = {&catalog.PurposeList(), &defaultPurposes};
            for (const TPurposeList* list : lists) {
                // Faces with an empty purpose skip the shape check but still go into the set of
                // purposes below.
                if (paper.GetFacePurpose(f).empty())
                    continue;
                const int purpose = list->IndexOf(paper.GetFacePurpose(f));
                ASSERT_GE(purpose, 0) << paper.GetFacePurpose(f);
                // The purpose's ShapeMask must have this face's shape bit set, in both lists.
                EXPECT_TRUE(list->Items(std::size_t(purpose)).ShapeMask & FaceShapeBit(paper.GetFaceShape(f)))
                    << "face " << f << ", purpose " << paper.GetFacePurpose(f);
            }
            purposes.insert(paper.GetFacePurpose(f));
            const TSize hole = paper.GetCutCenterSize(f);
            if (paper.GetFaceShape(f) == fsDoughnut) {
                const int32_t outer = paper.GetFaceRect(f).Right - paper.GetFaceRect(f).Left;
                // In tenths of a millimetre: a doughnut face's outer width must be 116 to 118 mm
                // or 78 mm, and its hole 17 to 45 mm wide.
                EXPECT_TRUE((outer >= 1160 && outer <= 1180) || outer == 780) << outer;
                EXPECT_TRUE(hole.cx >= 170 && hole.cx <= 450) << hole.cx;
            }
        }
        auto extra = catalog.GetExtraInfo("ExtraInfos", paper.PaperName);
        ASSERT_TRUE(extra) << "every system paper names its maker";
        makers.insert(dynamic_cast<TExPaperInfo&>(*extra).Company);
    }
    // Six distinct shapes across all faces means every shape occurs at least once.
    EXPECT_EQ(shapes.size(), 6u) << "every face shape is used";
    // The empty purpose is in the set because faces without one are inserted too.
    EXPECT_EQ(purposes, (std::set<std::string>{"", "CD", "CDCover", "CDCaseTray", "MOSquare"}));
    EXPECT_GE(makers.size(), 8u);

    std::vector<std::string> genres, printer, keys;
    catalog.ReadGlobalInfo("GenreInfo", genres);
    catalog.ReadGlobalInfo("DirectPrinter", printer);
    catalog.ReadGlobalInfo("SearchExtKeyInfo", keys);
    EXPECT_TRUE(std::any_of(genres.begin(), genres.end(), [](const std::string& line) {
        return line.find("=ダイレクトプリント") != std::string::npos;
    }));
    EXPECT_EQ(keys.size() % 2, 0u) << "search keys come in pairs";
    std::string xml;
    // The printer description is stored over several lines, joined here before searching for its
    // elements.
    for (const std::string& line : printer)
        xml += line;
    EXPECT_NE(xml.find("<DirectPrinterInfo>"), std::string::npos);
    EXPECT_NE(xml.find("PrinterData PrinterName="), std::string::npos);
    EXPECT_GE(catalog.UpdateInfo().PPRNo, 1);
}

// The paper selection window's genres: label papers, then direct-print media.
const std::set<std::string>& windowGenres()
{
    static const std::set<std::string> genres = {
        "CD-R・DVDラベル", "CD・DVDケース", "AV オーディオ", "AV ビデオ", "AV メモリーカード", "OA", "その他",
        "ダイレクトプリント\\キヤノン", "ダイレクトプリント\\エプソン", "ダイレクトプリント\\その他"};
    return genres;
}

// The window's search form of a paper name, as far as this catalog needs it:
// ASCII upper-cased and made full-width, hiragana made katakana.
std::u32string searchForm(const std::string& utf8)
{
    std::u32string text = QString::fromStdString(utf8).toStdU32String();
    // Letters are upper-cased first, so 'a' becomes 'A' (0x41) and then U+FF21 after the
    // full-width shift. Space (0x20) and characters outside both ranges stay as they are.
    for (char32_t& c : text) {
        if (c >= U'a' && c <= U'z')
            c -= U'a' - U'A';
        // 0x21 to 0x7E map onto U+FF01 to U+FF5E; hiragana U+3041 to U+3096 move 0x60 up onto the
        // katakana block.
        if (c >= 0x21 && c <= 0x7E)
            c += 0xFEE0;
        else if (c >= 0x3041 && c <= 0x3096)
            c += 0x60;
    }
    return text;
}

TEST(SystemCatalog, EveryPaperHasAMakerAndAGroupOfAWindowGenre)
{
    TPapersV2 catalog(systemCatalog(), true, true);
    catalog.AddStandardSections();
    EXPECT_GE(catalog.Count(), 150);

    std::vector<std::string> genreLines;
    catalog.ReadGlobalInfo("GenreInfo", genreLines);
    std::map<std::string, std::string> genreOfGroup;
    for (const std::string& line : genreLines) {
        // Each line is group=genre; a group given twice keeps the last line's genre in this map.
        const std::size_t equals = line.find('=');
        ASSERT_NE(equals, std::string::npos) << line;
        genreOfGroup[line.substr(0, equals)] = line.substr(equals + 1);
    }

    std::set<std::string> names, genresWithPapers;
    for (int i = 0; i < catalog.Count(); ++i) {
        const TPaperInfo& paper = catalog.Papers(i);
        SCOPED_TRACE(paper.PaperName);
        EXPECT_TRUE(names.insert(paper.PaperName).second) << "names are unique";
        auto extra = catalog.GetExtraInfo("ExtraInfos", paper.PaperName);
        ASSERT_TRUE(extra);
        const auto& record = dynamic_cast<TExPaperInfo&>(*extra);
        EXPECT_FALSE(record.Company.empty());
        EXPECT_FALSE(record.Purpose.empty());
        // Every paper's group needs a GenreInfo line whose genre is one of the window's.
        const auto genre = genreOfGroup.find(paper.GroupName);
        ASSERT_NE(genre, genreOfGroup.end()) << paper.GroupName;
        EXPECT_TRUE(windowGenres().count(genre->second)) << genre->second;
        genresWithPapers.insert(genre->second);
    }
    // Every label genre but the audio one (no source for tape labels yet)
    // offers papers, and so does every direct-print maker.
    std::set<std::string> expected = windowGenres();
    expected.erase("AV オーディオ");
    EXPECT_EQ(genresWithPapers, expected);
}

TEST(SystemCatalog, EverySearchPairLeadsFromItsWordToPaperNames)
{
    TPapersV2 catalog(systemCatalog(), true, true);
    std::vector<std::string> keys;
    catalog.ReadGlobalInfo("SearchExtKeyInfo", keys);
    // The keys are a flat list of pairs: the word at an even index and the text to find at the
    // next one.
    ASSERT_EQ(keys.size() % 2, 0u);
    ASSERT_GE(keys.size(), 20u);
    std::vector<std::u32string> names;
    for (int i = 0; i < catalog.Count(); ++i)
        names.push_back(searchForm(catalog.Papers(i).PaperName));
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        SCOPED_TRACE(keys[i] + " -> " + keys[i + 1]);
        // The window compares normalised texts; a word written otherwise
        // never matches.
        EXPECT_EQ(searchForm(keys[i]), QString::fromStdString(keys[i]).toStdU32String());
        EXPECT_EQ(searchForm(keys[i + 1]), QString::fromStdString(keys[i + 1]).toStdU32String());
        // The word is looked up at its first line, which must lead the pair.
        EXPECT_EQ(std::size_t(std::find(keys.begin(), keys.end(), keys[i]) - keys.begin()), i);
        const std::u32string found = searchForm(keys[i + 1]);
        // The found text must occur within at least one paper name in search form.
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&](const std::u32string& name) { return name.find(found) != std::u32string::npos; }))
            << "the found word occurs in some paper name";
    }
}

// Products whose dimensions a public source gives (data/paper/SOURCES.md:
// the gLabels template files), written in that source's units: its
// templates give a disc's radius, so the face is twice it. The catalog
// stores 0.1 mm, rounded to it from the source.
constexpr double Mm(double millimetres) { return millimetres; }
// 25.4 mm to the inch; a point is 1/72 inch, so Pt(72) is 25.4 mm.
constexpr double In(double inches) { return inches * 25.4; }
constexpr double Pt(double points) { return points * 25.4 / 72.0; }

struct CitedProduct {
    const char* paper;
    double sheetWidth, sheetHeight;
    double faceWidth, faceHeight;
    double left, top;              // the first face
    double pitchX, pitchY;         // from one face to the next; 0 for one column or row
};

// Gives gtest the paper name to print for a parameter instead of its raw bytes.
void PrintTo(const CitedProduct& product, std::ostream* out) { *out << product.paper; }

class CitedProducts : public ::testing::TestWithParam<CitedProduct> {};

TEST_P(CitedProducts, HaveTheDimensionsTheirSourceGives)
{
    const CitedProduct& want = GetParam();
    const TPapersV2 catalog(systemCatalog(), true, true);
    const int index = catalog.IndexOfName(want.paper);
    ASSERT_GE(index, 0) << want.paper;
    // Only grid papers have the PortraitWidth, PortraitHeight and FaceCountX fields read below.
    const auto* grid = dynamic_cast<const TMatrixPaperInfo*>(&catalog.Papers(index));
    ASSERT_NE(grid, nullptr);
    // Within the 0.1 mm the catalog rounds to.
    const auto expectLength = [](int32_t tenths, double millimetres, const char* what) {
        // Tenths are turned into millimetres; the small epsilon keeps a difference of exactly 0.1
        // from failing on rounding.
        EXPECT_NEAR(tenths / 10.0, millimetres, 0.1 + 1e-9) << what;
    };
    expectLength(grid->PortraitWidth, want.sheetWidth, "sheet width");
    expectLength(grid->PortraitHeight, want.sheetHeight, "sheet height");
    const TRect first = grid->GetFaceRect(0);
    expectLength(first.Right - first.Left, want.faceWidth, "face width");
    expectLength(first.Bottom - first.Top, want.faceHeight, "face height");
    expectLength(first.Left, want.left, "first face left");
    expectLength(first.Top, want.top, "first face top");
    // A zero pitch in the table must go with a single column or row, and a non-zero one with more.
    EXPECT_EQ(grid->FaceCountX > 1, want.pitchX > 0);
    EXPECT_EQ(grid->FaceCountY > 1, want.pitchY > 0);
    if (grid->FaceCountX > 1)
        expectLength(grid->GetFaceRect(1).Left - first.Left, want.pitchX, "column pitch");
    if (grid->FaceCountY > 1)
        expectLength(grid->GetFaceRect(grid->FaceCountX).Top - first.Top, want.pitchY, "row pitch");
}

// A4 in millimetres; Letter is 8.5 by 11 inches, which is 215.9 by 279.4 mm.
constexpr double kA4Width = 210, kA4Height = 297;
constexpr double kLetterWidth = In(8.5), kLetterHeight = In(11);

// Entries with a column pitch of 0 are single-column sheets whose faces stand one above the other,
// a row pitch apart.
INSTANTIATE_TEST_SUITE_P(Table, CitedProducts, ::testing::Values(
    // avery-iso-templates.xml
    CitedProduct{"Avery L6015 CD/DVDラベル A4 2面", kA4Width, kA4Height, Pt(2 * 165.827), Pt(2 * 165.827),
                 Pt(131.811), Pt(60.6614), 0, Pt(392.4)},
    CitedProduct{"Avery L7676 CD/DVDラベル フルフェイス A4 2面", kA4Width, kA4Height, Pt(2 * 165.827), Pt(2 * 165.827),
                 Pt(131.811), Pt(62.3622), 0, Pt(388.346)},
    CitedProduct{"Avery J8435A CDケース用ブックレット A4", kA4Width, kA4Height, Mm(155), Mm(125), Mm(27.5), Mm(22), 0, 0},
    CitedProduct{"Avery L7664 フロッピーディスクラベル A4 8面", kA4Width, kA4Height, Mm(70), Mm(71.9), Mm(17), Mm(5),
                 Mm(104.5), Mm(72)},
    CitedProduct{"Avery L7160 宛名ラベル A4 21面", kA4Width, kA4Height, Pt(181.4), Pt(108), Pt(21.2), Pt(43.9), Pt(187.2),
                 Pt(108)},
    CitedProduct{"Avery L7165 宛名ラベル A4 8面", kA4Width, kA4Height, Pt(280.8), Pt(191.991), Pt(13.2378), Pt(36.9638),
                 Pt(288.113), Pt(191.991)},
    CitedProduct{"Avery L4785 名札ラベル A4 10面", kA4Width, kA4Height, Mm(80), Mm(50), Mm(18), Mm(13), Mm(95), Mm(55)},
    // avery-us-templates.xml
    CitedProduct{"Avery 5931 CD/DVDラベル Letter 2面", kLetterWidth, kLetterHeight, In(2 * 2.3125), In(2 * 2.3125),
                 In(1.9375), In(0.6875), 0, In(5)},
    CitedProduct{"Avery 5824 CD/DVDラベル Letter 2面", kLetterWidth, kLetterHeight, Pt(2 * 166.5), Pt(2 * 166.5), Pt(144),
                 Pt(36), 0, Pt(396)},
    CitedProduct{"Avery 5997 ビデオテープ面ラベル Letter 10面", kLetterWidth, kLetterHeight, Pt(220), Pt(133), Pt(80),
                 Pt(60.5), Pt(236), Pt(133)},
    CitedProduct{"Avery 5196 フロッピーディスクラベル Letter 9面", kLetterWidth, kLetterHeight, In(2.75), In(2.75),
                 In(0.125), In(0.5), In(2.75), In(3)},
    CitedProduct{"Avery 5160 宛名ラベル Letter 30面", kLetterWidth, kLetterHeight, In(2.625), In(1), In(0.15625), In(0.5),
                 In(2.78125), In(1)},
    CitedProduct{"Avery 5195 丸型ラベル 直径84mm Letter 6面", kLetterWidth, kLetterHeight, In(2 * 1.65625),
                 In(2 * 1.65625), In(0.6406), In(0.4844), In(3.9063), In(3.3594)},
    // zweckform-iso-templates.xml
    CitedProduct{"Zweckform 6015 CD/DVDラベル A4 2面", kA4Width, kA4Height, Pt(2 * 165.827), Pt(2 * 165.827),
                 Pt(131.811), Pt(60.746), 0, Pt(388.346)},
    CitedProduct{"Zweckform 3654 CD/DVDラベル A4 2面", kA4Width, kA4Height, Pt(2 * 165.78), Pt(2 * 165.78), Pt(131.78),
                 Pt(58.7998), 0, Pt(387.97)},
    // hisago-templates.xml
    CitedProduct{"ヒサゴ ELM023 OAラベル 38.1x21.2mm A4 65面", kA4Width, kA4Height, Mm(38.1), Mm(21.2), Mm(4.75),
                 Mm(10.92), Mm(40.6), Mm(21.2)}));

// The listed element with its type, from an olefile listing.
bool listed(const std::vector<std::string>& listing, const std::string& element)
{
    // A prefix test with a trailing space, so an element matches only when a space follows it on
    // the line, not more characters of a longer name.
    return std::any_of(listing.begin(), listing.end(),
                       [&](const std::string& line) { return line.rfind(element + " ", 0) == 0; });
}

TEST(SystemCatalog, ThePrinterDescriptionDeclaresTheEncodingItIsStoredIn)
{
    // The catalog keeps its texts in CP932; a reader that follows the XML
    // declaration must come to the same printer names as the program.
    const test::ToolRun stream = RunProgram("/usr/bin/gsf", {"cat", systemCatalog(), "GlobalInfo/DirectPrinter"});
    ASSERT_EQ(stream.status, 0) << stream.err;
    TempDir dir;
    WriteFile(dir.File("printers.xml"), stream.out);
    const test::ToolRun names = RunProgram(
        "/usr/bin/xmllint", {"--xpath", "string(//PrinterData[1]/@PrinterName)", dir.File("printers.xml")});
    ASSERT_EQ(names.status, 0) << names.err;
    // xmllint ends its output with a newline.
    EXPECT_EQ(names.out, "ディスクトレイ搭載インクジェット(トレイA)\n");
}

TEST(SystemCatalog, OlefileListsItsStreams)
{
    // The listing needs the python3-olefile package.
    ORVELLA_REQUIRE_TOOL(test::HaveOlefile(), "python3-olefile");
    const std::vector<std::string> listing = test::OlefileListing(systemCatalog());
    for (const char* element : {"Papers\\$00000001 stream", "PurposeList\\PurposeList stream",
                                "UpdateInfo\\UpdateInfo stream", "CompanyList\\CompanyList stream",
                                "GroupList\\GroupList stream", "GlobalInfo\\DirectPrinter stream",
                                "GlobalInfo\\GenreInfo stream", "ExtraInfos\\$00000001 stream", "PaperImages storage"})
        EXPECT_TRUE(listed(listing, element)) << element;

    // The database beside the catalog must hold name lists 0 and 4 but not 5.
    const std::vector<std::string> database = test::OlefileListing(BinaryDir() + "/share/orvella/orvella.cdb");
    for (const char* element : {"Infos\\NameList stream", "Infos\\NameList0 stream", "Infos\\NameList4 stream"})
        EXPECT_TRUE(listed(database, element)) << element;
    EXPECT_FALSE(listed(database, "Infos\\NameList5 stream")) << "no product record yet";
}

TEST(PaperCompiler, RefusesALandscapeSheetInsteadOfDroppingIt)
{
    TempDir dir;
    const std::string group = dir.File("10-turned.paper");
    WriteFile(group, "group: G\n"
                     "paper: Turned\n"
                     "maker: M\n"
                     "sheet: 297 x 210\n"
                     "landscape: yes\n"
                     "grid: 1 x 1\n"
                     "face: 100 x 50\n"
                     "origin: 10, 10\n"
                     "gap: 0, 0\n");
    std::filesystem::create_directories(dir.File("out"));
    const test::ToolRun run = RunProgram(BinaryDir() + "/bin/orvella-paper-compiler",
                                         {dir.File("out"), SourceDir() + "/data/paper/catalog.txt", group});
    // The compiler must fail and name the file and line instead of leaving the paper out.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("10-turned.paper:5"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("landscape"), std::string::npos) << run.err;
}

TEST(PaperCommand, ListsOnePaperPerLine)
{
    const test::ToolRun run = RunTool({"paper", "ls", systemCatalog()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out);
    EXPECT_GE(lines.size(), 40u);
    // A face that recurs shows its first and its last place.
    EXPECT_EQ(lines[0],
              "CD・DVDラベル(2面)\tAvery L6015 CD/DVDラベル A4 2面\tmatrix\t2100x2970\t2\t"
              "fsDoughnut CD hole 410x410 465,214,1635,1384 ... 465,1598,1635,2768");
    // Every line has at least six tab-separated fields: group, name, kind, sheet size, face count
    // and faces.
    for (const std::string& line : lines)
        EXPECT_GE(std::count(line.begin(), line.end(), '\t'), 5) << line;
}

TEST(PaperCommand, RendersBothDiscsOfAnA4SheetWithTheirHoles)
{
    TempDir dir;
    const std::string png = dir.File("sheet.png");
    const test::ToolRun run =
        RunTool({"paper", "render", systemCatalog(), "CD・DVDラベル(2面)", "Avery L6015 CD/DVDラベル A4 2面", png});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 794);   // 210 mm at 96 dpi
    ASSERT_EQ(image.height(), 1123); // 297 mm
    const QRgb white = qRgb(255, 255, 255);
    const QRgb face = qRgb(200, 225, 255);
    // Disc centres at (105.0, 79.9) and (105.0, 218.3) mm; the hole is 41 mm.
    for (const int centreY : {302, 825}) {
        EXPECT_EQ(image.pixel(397, centreY), white) << "hole at " << centreY;
        EXPECT_EQ(image.pixel(397 + 60, centreY), white) << "inside the 77 px hole radius";
        // 120 px is about 31.8 mm from the centre: outside the 20.5 mm hole and inside the 58.5 mm
        // outer radius of the 1170-wide disc in the listing.
        EXPECT_EQ(image.pixel(397 + 120, centreY), face) << "on the label ring";
        EXPECT_EQ(image.pixel(397, centreY - 190), face);
        // The point 160 px right and up is about 226 px from the centre, beyond the disc's roughly
        // 221 px radius.
        EXPECT_EQ(image.pixel(397 + 160, centreY - 160), white) << "outside the disc, in its corner";
    }
    // Row 535 is about 141.6 mm, between the first disc's bottom at 138.4 mm and the second disc's
    // top at 159.8 mm.
    EXPECT_EQ(image.pixel(397, 535), white) << "between the discs";
}

TEST(PaperCommand, RefusesADamagedCatalogAndUnknownPapers)
{
    TempDir dir;
    // A file of 600 identical bytes cannot be opened as a catalog; the command exits with status 1
    // and a message naming the file.
    WriteFile(dir.File("bad.ppr"), std::string(600, '\xD0'));
    const test::ToolRun damaged = RunTool({"paper", "ls", dir.File("bad.ppr")});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("用紙情報ファイル「bad.ppr」が開けませんでした"), std::string::npos) << damaged.err;

    const test::ToolRun missing = RunTool({"paper", "render", systemCatalog(), "no group", "no paper", dir.File("x.png")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no paper"), std::string::npos);
    // Wrong argument counts give status 2, unlike the status 1 for a file or paper that cannot be
    // used.
    EXPECT_EQ(RunTool({"paper", "ls", systemCatalog(), "more"}).status, 2);
    EXPECT_EQ(RunTool({"paper"}).status, 2);
}

TEST(PaperCommand, ListsTheSystemCatalogWhenNoneIsNamed)
{
    const test::ToolRun named = RunTool({"paper", "ls", systemCatalog()});
    // Without a catalog argument, ls must print exactly what it prints for the system catalog.
    const test::ToolRun unnamed = RunTool({"paper", "ls"});
    ASSERT_EQ(unnamed.status, 0) << unnamed.err;
    EXPECT_EQ(unnamed.out, named.out);
    EXPECT_GE(splitLines(unnamed.out).size(), 150u);
}

}  // namespace
}  // namespace orvella
