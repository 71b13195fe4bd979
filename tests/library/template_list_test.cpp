/*
 * Checks how TTemplateList gathers template entries, each a file name with sheet, face and a
 * whole-file flag, from label documents the fixture writes. ScanFile adds one entry per face that
 * holds objects, passes the sheet and face filters (-1 for any) and matches the current face's
 * purpose and proportion class. When no face qualifies, a "*" purpose or null face info adds a
 * single whole-file entry (-1, -1, true) instead. ScanFolder replaces the list with what it finds
 * in a folder or pattern, skipping what it cannot read. Add, IndexOf and Remove keep one entry per
 * key, and the free functions classify face sizes and file names.
 */
#include "library/template_list.h"

#include "label_files.h"
#include "paper/face_info.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <tuple>
#include <vector>

namespace orvella::test {
namespace {

// sheet, face, whole file
using Entry = std::tuple<int, int, bool>;

// Flattens the list into (sheet, face, whole file) tuples in list order, so a whole scan result
// compares in one EXPECT_EQ; file names are checked separately.
std::vector<Entry> entriesOf(const TTemplateList& list)
{
    std::vector<Entry> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.emplace_back(list.Item(i).Sheet, list.Item(i).Face, list.Item(i).WholeFile);
    return entries;
}

// Builds the current-face description a scan matches against; width and height default to 0, the
// size the purpose-only cases use.
TFaceInfo faceOf(const std::string& purpose, int32_t width = 0, int32_t height = 0)
{
    TFaceInfo info;
    info.FacePurpose = purpose;
    info.FaceRect = {0, 0, width, height};
    return info;
}

class TemplateScan : public ::testing::Test {
protected:
    TemplateScan()
    {
        // Two sheets of two CD faces: faces 0 and 1 on the first, face 1 on
        // the second.
        SaveLabelFile(twoSheets_, *FacePaper(1200, 1150, "CD", 2), {{0, 1}, {1}});
        // One sheet with no objects, saved under the .ovt extension, so it can only ever yield a
        // whole-file entry.
        SaveLabelFile(empty_, *FacePaper(1200, 1150, "CD"), {{}});
    }

    // Declared before the two paths because members are initialised in declaration order and both
    // paths are built from dir_; the constructor body then writes the files at those paths.
    TempDir dir_;
    const std::string twoSheets_ = dir_.File("two sheets.ovd");
    const std::string empty_ = dir_.File("empty.ovt");
};

struct FilterCase {
    const char* name;
    int sheetFilter;
    int faceFilter;
    std::vector<Entry> want;
};

class ScanFileFilters : public TemplateScan, public ::testing::WithParamInterface<FilterCase> {};

// With the CD purpose at 0 x 0 every face with objects passes the purpose check in the "all" case,
// so only the filters thin the list; every entry must also name the scanned file.
TEST_P(ScanFileFilters, ListTheFacesWithObjectsThatPass)
{
    const FilterCase& c = GetParam();
    TTemplateList list;
    const TFaceInfo cd = faceOf("CD");
    list.ScanFile(twoSheets_, &cd, c.sheetFilter, c.faceFilter);
    EXPECT_EQ(entriesOf(list), c.want);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Item(i).FileName, twoSheets_);
}

// Trace of sheet0face1: (0,0) fails the face filter and (1,1) fails the sheet filter, leaving only
// (0,1).
INSTANTIATE_TEST_SUITE_P(
    Table, ScanFileFilters,
    ::testing::Values(FilterCase{"all", -1, -1, {{0, 0, false}, {0, 1, false}, {1, 1, false}}},
                      FilterCase{"sheet1", 1, -1, {{1, 1, false}}},
                      FilterCase{"face1", -1, 1, {{0, 1, false}, {1, 1, false}}},
                      FilterCase{"sheet0face1", 0, 1, {{0, 1, false}}},
                      // Face 0 of the second sheet has no objects; a purpose
                      // other than "*" gets no whole-file entry instead.
                      FilterCase{"nothing", 1, 0, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// When noFaceInfo is set the scan gets nullptr instead of a face, so purpose, width and height are
// then ignored.
struct PurposeCase {
    const char* name;
    const char* purpose;
    int32_t width, height;
    bool noFaceInfo;
    std::vector<Entry> wantFull;   // for the document with objects
    std::vector<Entry> wantEmpty;  // for the one without
};

class ScanFilePurposes : public TemplateScan, public ::testing::WithParamInterface<PurposeCase> {};

// Both fixture documents are scanned with the same face info: wantFull covers the two-sheet
// document with three faces holding objects, wantEmpty the document without any.
TEST_P(ScanFilePurposes, FitTheFaceOrStandForTheWholeFile)
{
    const PurposeCase& c = GetParam();
    const TFaceInfo current = faceOf(c.purpose, c.width, c.height);
    TTemplateList full, empty;
    full.ScanFile(twoSheets_, c.noFaceInfo ? nullptr : &current);
    empty.ScanFile(empty_, c.noFaceInfo ? nullptr : &current);
    EXPECT_EQ(entriesOf(full), c.wantFull);
    EXPECT_EQ(entriesOf(empty), c.wantEmpty);
}

// The three faces with objects, in sheet then face order.
const std::vector<Entry> kAllFaces{{0, 0, false}, {0, 1, false}, {1, 1, false}};
// A single entry standing for the whole file, with -1 for sheet and face.
const std::vector<Entry> kWholeFile{{-1, -1, true}};

// Trace of tallFace: 1000 / 1200 is about 0.83, a tall class, so the square 1200 x 1150 faces do
// not fit, and since the purpose is not "*" the empty document adds nothing either; otherPurpose
// fails on the purpose alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanFilePurposes,
    ::testing::Values(PurposeCase{"anyFace", "*", 0, 0, false, kAllFaces, kWholeFile},
                      PurposeCase{"noFaceInfo", "", 0, 0, true, kAllFaces, kWholeFile},
                      PurposeCase{"samePurpose", "CD", 0, 0, false, kAllFaces, {}},
                      // 1200 x 1150 (about 1.04) and 1160 x 1200 (about 0.97) are both square.
                      PurposeCase{"squareClass", "CD", 1160, 1200, false, kAllFaces, {}},
                      PurposeCase{"tallFace", "CD", 1000, 1200, false, {}, {}},
                      // A file none of whose faces fits still stands whole for "*".
                      PurposeCase{"anyPurposeWideFace", "*", 1500, 1000, false, kWholeFile, kWholeFile},
                      PurposeCase{"otherPurpose", "DVDTomeca", 0, 0, false, {}, {}}),
    [](const ::testing::TestParamInfo<PurposeCase>& info) { return std::string(info.param.name); });

struct ProportionCase {
    int32_t width, height;
    TFaceProportion want;
};

class FaceProportion : public ::testing::TestWithParam<ProportionCase> {};

// The cases put the square band strictly between 0.9 and 1.1 of width over height: 900 / 1000 =
// 0.9 is Tall, 1100 / 1000 = 1.1 is Wide, 1099 / 1000 = 1.099 stays Square, and a zero height
// counts as Wide.
TEST_P(FaceProportion, ClassesByWidthOverHeight)
{
    EXPECT_EQ(FaceProportionOf({0, 0, GetParam().width, GetParam().height}), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, FaceProportion,
                         ::testing::Values(ProportionCase{1200, 1150, TFaceProportion::Square},
                                           ProportionCase{1160, 1200, TFaceProportion::Square},
                                           // The bounds themselves are not square.
                                           ProportionCase{900, 1000, TFaceProportion::Tall},
                                           ProportionCase{1100, 1000, TFaceProportion::Wide},
                                           ProportionCase{1099, 1000, TFaceProportion::Square},
                                           ProportionCase{500, 300, TFaceProportion::Wide},
                                           ProportionCase{300, 500, TFaceProportion::Tall},
                                           ProportionCase{500, 0, TFaceProportion::Wide}));

// A 1400 x 1000 paper face does not fit a 1000 x 1400 template face until Landscape is set, after
// which the paper is compared with its sides swapped; the third argument is a face index, and
// index 1 lies past this paper's faces.
TEST(TemplateFit, ALandscapePaperIsComparedTurned)
{
    auto paper = FacePaper(1400, 1000, "CDCaseTray");
    const TFaceInfo tall = faceOf("CDCaseTray", 1000, 1400);
    EXPECT_FALSE(TemplateFaceFits(tall, *paper, 0));
    paper->Landscape = true;
    EXPECT_TRUE(TemplateFaceFits(tall, *paper, 0));
    EXPECT_FALSE(TemplateFaceFits(tall, *paper, 1)) << "a face the paper does not have";
}

// Besides the two fixture documents the folder gets a file that is no compound file, a text file,
// an empty .ovj, a directory and a pipe with document names, and an uppercase copy of the empty
// document.
TEST_F(TemplateScan, ScanFolderListsDocumentsInNameOrderAndSkipsWhatItCannotRead)
{
    WriteFile(dir_.File("broken.ovd"), "not a compound file");
    WriteFile(dir_.File("notes.txt"), "no document");
    WriteFile(dir_.File("zero.ovj"), "");
    std::filesystem::create_directory(dir_.File("folder.ovd"));
    // A pipe named like a document is passed over, not opened (that would wait for a writer).
    ASSERT_EQ(mkfifo(dir_.File("pipe.ovd").c_str(), 0600), 0);
    // UPPER.OVJ sorts before the lower-case names because capitals come first in byte order, and
    // it shows the extension check ignores case.
    std::filesystem::copy_file(empty_, dir_.File("UPPER.OVJ"));

    TTemplateList list;
    // An entry the folder scan must drop; the count below includes only what the scan found.
    list.Add({"stale", 0, 0, false});
    const TFaceInfo any = faceOf("*");
    list.ScanFolder(dir_.Path(), &any);
    // Five entries: whole-file entries for UPPER.OVJ and empty.ovt, then the three faces of two
    // sheets.ovd; the unreadable, empty, directory, pipe and text entries add nothing.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Item(0).FileName, dir_.File("UPPER.OVJ"));
    EXPECT_TRUE(list.Item(0).WholeFile);
    EXPECT_EQ(list.Item(1).FileName, empty_);
    EXPECT_TRUE(list.Item(1).WholeFile);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(list.Item(i).FileName, twoSheets_);

    // A pattern names some of the files; whole files only opens none.
    list.ScanFolder(dir_.File("*.ovt"), &any);
    // Only empty.ovt matches the pattern, and it again stands whole.
    EXPECT_EQ(entriesOf(list), kWholeFile);
    EXPECT_EQ(list.Item(0).FileName, empty_);
    // With WholeFilesOnly every regular file with a template extension gets a whole-file entry
    // without being read, so broken.ovd and zero.ovj now appear while folder.ovd and pipe.ovd
    // still do not.
    list.WholeFilesOnly = true;
    list.ScanFolder(dir_.Path(), &any);
    std::vector<std::string> files;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_TRUE(list.Item(i).WholeFile);
        files.push_back(std::filesystem::path(list.Item(i).FileName).filename().string());
    }
    EXPECT_EQ(files, (std::vector<std::string>{"UPPER.OVJ", "broken.ovd", "empty.ovt", "two sheets.ovd", "zero.ovj"}));

    // A folder that does not exist leaves the list empty rather than keeping the five earlier
    // entries.
    list.ScanFolder(dir_.File("no such folder"), &any);
    EXPECT_EQ(list.Count(), 0);
}

// ScanFile throws both for a file that is not a compound file and for a missing one, and neither
// call leaves an entry behind.
TEST_F(TemplateScan, AFileThatCannotBeReadAddsNothing)
{
    WriteFile(dir_.File("broken.ovd"), "not a compound file");
    TTemplateList list;
    EXPECT_ANY_THROW(list.ScanFile(dir_.File("broken.ovd"), nullptr));
    EXPECT_ANY_THROW(list.ScanFile(dir_.File("missing.ovd"), nullptr));
    EXPECT_EQ(list.Count(), 0);
}

// Entries are equal when file name (ignoring case), sheet, face and whole-file flag all match; Add
// returns false for an equal one. Four distinct entries remain here, and the sheet 1, face 1 entry
// sits at index 2 in insertion order.
TEST(TemplateList, AddKeepsOneOfEachTemplate)
{
    TTemplateList list;
    EXPECT_TRUE(list.Add({"/a/Label.ovd", 0, 1, false}));
    EXPECT_FALSE(list.Add({"/A/LABEL.OVD", 0, 1, false})) << "file names compare ignoring case";
    EXPECT_TRUE(list.Add({"/a/Label.ovd", 0, 2, false}));
    EXPECT_TRUE(list.Add({"/a/Label.ovd", 1, 1, false}));
    EXPECT_TRUE(list.Add({"/a/Label.ovd", -1, -1, true}));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf({"/a/label.ovd", 1, 1, false}), 2);
    EXPECT_EQ(list.IndexOf({"/a/label.ovd", 1, 1, true}), -1);
    // Removing index 0 shifts the rest down, so the face 2 entry becomes item 0 and the count
    // falls to 3, which puts index 3 out of range.
    list.Remove(0);
    EXPECT_EQ(list.IndexOf({"/a/label.ovd", 0, 1, false}), -1);
    EXPECT_EQ(list.Item(0).Face, 2);
    EXPECT_THROW(list.Remove(3), std::out_of_range);
    EXPECT_THROW((void)list.Item(-1), std::out_of_range);
}

// Only the extension of the last path component counts, compared without case: "/x.y/z.ovd"
// passes, while "/x.ovd/z" and a bare "ovd" do not.
TEST(TemplateList, KnowsTheThreeDocumentExtensions)
{
    for (const char* name : {"a.ovd", "b.OVT", "c.d.Ovj", "/x.y/z.ovd"})
        EXPECT_TRUE(IsTemplateFileName(name)) << name;
    for (const char* name : {"a.ovdx", "ovd", "a.ov", "/x.ovd/z", "a.txt"})
        EXPECT_FALSE(IsTemplateFileName(name)) << name;
}

}  // namespace
}  // namespace orvella::test
