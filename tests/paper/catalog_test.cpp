// The catalog's operations: numbering, replacing, reordering, sections,
// copying between catalogs.

#include "paper_fixtures.h"

#include "formats/doc_stream.h"
#include "paper/copy_papers.h"
#include "paper/papers.h"
#include "platform/cp932.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::DiscAndTrayPaper;
using test::GridPaper;
using test::TempDir;

// Exercises the paper catalog through TPapersV2 and the copy functions, each test building a fresh
// catalog file in a temporary directory from the fixture papers. Three helpers read back state:
// the stream name each paper holds, the paper names in catalog order, and the sorted streams and
// sub-storages that really exist in one storage of the file, so tests can compare the list in
// memory with what is written. Several tests close or flush a catalog and open the file again to
// check what storing kept. The system-catalog helper does this to get read-only papers that user
// papers must be renamed around.
std::vector<std::string> streamNames(const TPapers& catalog)
{
    std::vector<std::string> names;
    for (int i = 0; i < catalog.Count(); ++i)
        names.push_back(catalog.StreamName(i));
    return names;
}

std::vector<std::string> paperNames(const TPapers& catalog)
{
    std::vector<std::string> names;
    for (int i = 0; i < catalog.Count(); ++i)
        names.push_back(catalog.Papers(i).PaperName);
    return names;
}

// Returns an empty list when the storage is absent, so a section whose last record was deleted
// compares equal to an empty vector. Streams and sub-storages go into one list, sorted so the
// order the storage lists them in does not matter.
std::vector<std::string> storedStreams(const TPapers& catalog, const std::string& storage)
{
    std::vector<std::string> names;
    if (catalog.Storage().StorageExists(storage)) {
        TDocStorage papers(catalog.Storage(), false, storage);
        papers.ListStreams(names);
        papers.ListStorages(names);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own temporary directory, and file names a catalog in it that the constructor
// creates.
class Catalog : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir.File("papers.ppr");
};

TEST_F(Catalog, NewPapersAreNumberedAndStoringAgainReplacesInPlace)
{
    TPapersV2 catalog(file, true, false);
    // New papers get numbered stream names after a dollar sign, counted from 1 in storing order.
    catalog.Store(*GridPaper("first", 1, 2));
    catalog.Store(*DiscAndTrayPaper("second"));
    EXPECT_EQ(streamNames(catalog), (std::vector<std::string>{"$00000001", "$00000002"}));

    auto changed = GridPaper("first", 3, 3);
    // Storing a paper whose name is already held overwrites that paper's stream rather than taking
    // number 3, and its 3x3 grid gives 9 faces.
    catalog.Store(*changed);
    EXPECT_EQ(streamNames(catalog), (std::vector<std::string>{"$00000001", "$00000002"}));
    EXPECT_EQ(paperNames(catalog), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(catalog.Papers(0).GetFaceCount(), 9);
    EXPECT_EQ(storedStreams(catalog, "Papers"), (std::vector<std::string>{"$00000001", "$00000002"}));

    // Changing the caller's object after Store must not reach the catalog entry.
    changed->FaceCountX = 1;
    EXPECT_EQ(catalog.Papers(0).GetFaceCount(), 9) << "the catalog keeps its own copy";
    EXPECT_EQ(catalog.IndexOfName("FIRST"), -1) << "names compare exactly";
}

TEST_F(Catalog, NumbersContinueAfterTheHighestEvenAfterDeletes)
{
    TPapersV2 catalog(file, true, false);
    for (const char* name : {"a", "b", "c"})
        catalog.Store(*GridPaper(name, 1, 1));
    // Deleting "b" frees $00000002, but the next paper takes $00000004, one above the highest
    // number still in use.
    catalog.Delete(1);
    catalog.Store(*GridPaper("d", 1, 1));
    EXPECT_EQ(streamNames(catalog), (std::vector<std::string>{"$00000001", "$00000003", "$00000004"}));
    // Index 2 is now "d" at $00000004. With it gone the highest living number is 3, so "e" takes
    // $00000004 again.
    catalog.Delete(2);
    catalog.Store(*GridPaper("e", 1, 1));
    EXPECT_EQ(streamNames(catalog).back(), "$00000004") << "only numbers above the highest living one";
}

TEST_F(Catalog, ReorderGivesNewHigherNumbersInTheWantedOrder)
{
    TPapersV2 catalog(file, true, false);
    for (const char* name : {"one", "two", "three"})
        catalog.Store(*GridPaper(name, 1, 1));
    // The three papers held 1 to 3. Each takes the next free number in the wanted order, so three
    // gets 4, one 5 and two 6, and the file's Papers storage holds just those streams.
    catalog.Reorder({"three", "one", "two"});
    EXPECT_EQ(paperNames(catalog), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_EQ(streamNames(catalog), (std::vector<std::string>{"$00000004", "$00000005", "$00000006"}));
    EXPECT_EQ(storedStreams(catalog, "Papers"), streamNames(catalog));

    try {
        // Papers are renumbered one by one in the given order, so "two" takes 7 before "missing"
        // is met and the call throws.
        catalog.Reorder({"two", "missing", "one"});
        FAIL() << "a name not in the catalog is refused";
    } catch (const EPaperCatalog& error) {
        EXPECT_STREQ(error.what(), "Bad paper name");
    }
    // "two" already took its new number; the list is sorted again.
    EXPECT_EQ(streamNames(catalog), (std::vector<std::string>{"$00000004", "$00000005", "$00000007"}));
    EXPECT_EQ(paperNames(catalog), (std::vector<std::string>{"three", "one", "two"}));
    // A list that leaves papers out is refused as well.
    EXPECT_THROW(catalog.Reorder({"one"}), EPaperCatalog) << "every paper must be named";
}

TEST_F(Catalog, LandscapePapersAreStoredUpright)
{
    {
        TPapersV2 catalog(file, true, false);
        auto paper = GridPaper("turned", 2, 1);
        paper->Landscape = true;
        // A landscape 2x1 grid is stored in its portrait form: the reopened paper reads 2100 by
        // 2970 with Landscape cleared.
        catalog.Store(*paper);
        EXPECT_TRUE(paper->Landscape) << "the caller's paper is left as it was";
        catalog.Close();
    }
    // Opened again from the file, so the checks see what was written rather than the object in
    // memory.
    TPapersV2 reopened(file, true, true);
    ASSERT_EQ(reopened.Count(), 1);
    EXPECT_FALSE(reopened.Papers(0).Landscape);
    EXPECT_EQ(reopened.Papers(0).Width(), 2100);
    EXPECT_EQ(reopened.Papers(0).Height(), 2970);
}

TEST_F(Catalog, StoringMergesThePapersPurposesIntoTheCatalog)
{
    TPapersV2 catalog(file, true, false);
    ASSERT_EQ(catalog.PurposeList().Count(), 5u) << "a new catalog starts with the default purposes";
    auto paper = GridPaper("own purpose", 1, 1);
    // Of the two purpose IDs only "Sticker" is new: the count goes from 5 to 6 and it is appended
    // at index 5, so "FD" must already be among the defaults.
    paper->PurposeList.Add().ID = "Sticker";
    paper->PurposeList.Add().ID = "FD";
    catalog.Store(*paper);
    EXPECT_EQ(catalog.PurposeList().Count(), 6u);
    EXPECT_EQ(catalog.PurposeList().IndexOf("Sticker"), 5);
    // The merged list is present in the file's storage without a close or flush.
    EXPECT_TRUE(catalog.Storage().StreamExists("PurposeList\\PurposeList"));
}

TEST_F(Catalog, ExtraInfoRecordsAreReplacedAndEmptyOnesDelete)
{
    TPapersV2 catalog(file, true, false);
    // Records are only stored in sections the catalog knows; this makes the sections these tests
    // store into known.
    catalog.AddStandardSections();
    catalog.Store(*GridPaper("p", 1, 1));
    TExPaperInfo record;
    record.PaperName = "p";
    record.Company = "Maker";
    catalog.StoreExtraInfo("ExtraInfos", record);
    record.Purpose = "Genre";
    // A second record for the same paper name overwrites the first one's stream, so the section
    // still holds only $00000001.
    catalog.StoreExtraInfo("ExtraInfos", record);
    EXPECT_EQ(storedStreams(catalog, "ExtraInfos"), (std::vector<std::string>{"$00000001"}));
    auto got = catalog.GetExtraInfo("ExtraInfos", "p");
    ASSERT_TRUE(got);
    EXPECT_EQ(dynamic_cast<TExPaperInfo&>(*got).Purpose, "Genre");
    // SameAs compares content, so the record read back matches the last one stored.
    EXPECT_TRUE(got->SameAs(&record));

    TExPaperInfo empty;
    empty.PaperName = "p";
    // A record with only the paper name set counts as empty: storing it removes the paper's
    // stream, leaving the section storage empty.
    catalog.StoreExtraInfo("ExtraInfos", empty);
    EXPECT_FALSE(catalog.GetExtraInfo("ExtraInfos", "p"));
    EXPECT_TRUE(storedStreams(catalog, "ExtraInfos").empty());

    TExPaperInfo nameless;
    nameless.Company = "x";
    // A record with no paper name and a record for an unknown section are both ignored without an
    // exception, and nothing is written.
    catalog.StoreExtraInfo("ExtraInfos", nameless);
    catalog.StoreExtraInfo("NoSuchSection", record);
    EXPECT_TRUE(storedStreams(catalog, "ExtraInfos").empty());
    EXPECT_FALSE(catalog.GetExtraInfo("NoSuchSection", "p"));
}

TEST_F(Catalog, DeletingAPaperDeletesItsRecordsInEverySection)
{
    TPapersV2 catalog(file, true, false);
    catalog.AddStandardSections();
    for (const char* name : {"keep", "drop"}) {
        // Each paper gets a record in both sections, so $00000001 and $00000002 in PaperImages
        // belong to keep and drop in that order.
        catalog.Store(*GridPaper(name, 1, 2));
        TExPaperInfo extra;
        extra.PaperName = name;
        extra.RoundSize = 30;
        catalog.StoreExtraInfo("ExtraInfos", extra);
        TImagePaperInfo image;
        image.PaperName = name;
        // A non-empty face list keeps the image record from counting as empty.
        image.FaceObjects = {{std::string("\1\0\0\0pattern", 11)}, {}};
        catalog.StoreExtraInfo("PaperImages", image);
    }
    EXPECT_EQ(storedStreams(catalog, "PaperImages"), (std::vector<std::string>{"$00000001", "$00000002"}));
    // Delete also removes the paper's record from every section, so only keep's stream remains in
    // PaperImages.
    catalog.Delete(catalog.IndexOfName("drop"));
    EXPECT_FALSE(catalog.GetExtraInfo("ExtraInfos", "drop"));
    EXPECT_FALSE(catalog.GetExtraInfo("PaperImages", "drop"));
    EXPECT_EQ(storedStreams(catalog, "PaperImages"), (std::vector<std::string>{"$00000001"}));
    EXPECT_TRUE(catalog.GetExtraInfo("ExtraInfos", "keep"));
    EXPECT_TRUE(catalog.GetExtraInfo("PaperImages", "keep"));
}

TEST_F(Catalog, PaperImagesKeepTheirFaceListsByteForByte)
{
    TPapersV2 catalog(file, true, false);
    catalog.AddStandardSections();
    TImagePaperInfo image;
    image.PaperName = "patterned";
    image.SeparatelyDesign = false;
    image.LabelCount = 2;
    image.FaceObjects = {{std::string("\2\0\0\0TPF0first", 13)}, {std::string("\0\0\0\0", 4)}};
    catalog.StoreExtraInfo("PaperImages", image);
    // Each image record is a storage of its own: one stream per face, numbered from 1, plus an
    // ImageInfo stream.
    TDocStorage record(catalog.Storage(), false, "PaperImages\\$00000001");
    std::vector<std::string> streams;
    record.ListStreams(streams);
    std::sort(streams.begin(), streams.end());
    EXPECT_EQ(streams, (std::vector<std::string>{"$00000001", "$00000002", "ImageInfo"}));

    auto got = catalog.GetExtraInfo("PaperImages", "patterned");
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->SameAs(&image));
    // Altering one byte of the first face's data makes the stored record compare unequal, so
    // SameAs looks at the face bytes, not just the counts.
    image.FaceObjects[0].Bytes[5] = 'X';
    EXPECT_FALSE(got->SameAs(&image)) << "face lists take part in the comparison";

    TImagePaperInfo blank;
    blank.PaperName = "patterned";
    blank.FaceObjects = {{std::string("\0\0\0\0", 4)}, {}};
    EXPECT_TRUE(blank.IsEmpty());
    // IsEmpty holds for this record, so storing it deletes the paper's image record, as the empty
    // ExtraInfos record did.
    catalog.StoreExtraInfo("PaperImages", blank);
    EXPECT_FALSE(catalog.GetExtraInfo("PaperImages", "patterned")) << "an empty record deletes";
}

// A name the code page cannot hold is kept whole by the paper and its
// records; the name lists, which have only code-page text, refuse it and
// stay as they were.
TEST_F(Catalog, PapersAndRecordsKeepAnyCharacterAndNameListsRefuseWhatTheyCannotHold)
{
    const std::string name = "Café label – 한";
    {
        TPapersV2 catalog(file, true, false);
        catalog.AddStandardSections();
        auto paper = GridPaper(name, 1, 2);
        paper->GroupName = "Ünïcödé";
        catalog.Store(*paper);
        TExPaperInfo maker;
        maker.PaperName = name;
        maker.Company = "Müller";
        catalog.StoreExtraInfo("ExtraInfos", maker);
        TImagePaperInfo image;
        image.PaperName = name;
        image.LabelCount = 2;
        image.FaceObjects = {{std::string("\1\0\0\0TPF0a", 9)}, {std::string("\1\0\0\0TPF0b", 9)}};
        catalog.StoreExtraInfo("PaperImages", image);
        catalog.SetCompanyList({"Alpha"});
        // Each rejected list leaves the list stored by the earlier successful call untouched.
        EXPECT_THROW(catalog.SetCompanyList({"Alpha", "Müller"}), ECp932);
        EXPECT_THROW(catalog.SetGroupList({"Ünïcödé"}), ECp932);
        EXPECT_EQ(catalog.CompanyList(), (std::vector<std::string>{"Alpha"}));
        catalog.Close();
    }
    // Reopened from the file, the paper's name and group, both records and the company list come
    // back unchanged.
    TPapersV2 catalog(file, true, true);
    catalog.AddStandardSections();
    ASSERT_EQ(paperNames(catalog), (std::vector<std::string>{name}));
    EXPECT_EQ(catalog.Papers(0).GroupName, "Ünïcödé");
    EXPECT_EQ(catalog.Papers(0).GetFaceCount(), 2);
    const auto maker = catalog.GetExtraInfo("ExtraInfos", name);
    ASSERT_TRUE(maker);
    EXPECT_EQ(static_cast<const TExPaperInfo&>(*maker).Company, "Müller");
    const auto image = catalog.GetExtraInfo("PaperImages", name);
    ASSERT_TRUE(image);
    EXPECT_EQ(static_cast<const TImagePaperInfo&>(*image).FaceObjects.size(), 2u);
    EXPECT_EQ(catalog.CompanyList(), (std::vector<std::string>{"Alpha"}));
}

// A catalog of read-only papers written to its file and opened again: the
// system papers a user paper must keep apart from.
std::unique_ptr<TPapersV2> openSystemCatalog(const std::string& file, const std::vector<std::string>& names)
{
    {
        // The file is written and flushed in its own scope, so the writing catalog is destroyed
        // before the second TPapersV2 opens the same file.
        TPapersV2 written(file, true, false, true);
        for (const std::string& name : names) {
            auto paper = GridPaper(name, 1, 2);
            paper->ReadOnly = true;
            written.Store(*paper);
        }
        written.Flush();
    }
    // Opened with the third argument false, so the tests can store user papers next to the
    // read-only ones.
    auto catalog = std::make_unique<TPapersV2>(file, true, false);
    catalog->AddStandardSections();
    return catalog;
}

TEST_F(Catalog, ImportedUserPapersNamedLikeSystemPapersGetDollarSigns)
{
    const auto opened = openSystemCatalog(dir.File("system.ppr"), {"A4 disc", "A4 disc$"});
    TPapersV2& system = *opened;
    TPapersV2 user(dir.File("user.ppr"), true, false);
    user.AddStandardSections();
    user.Store(*GridPaper("A4 disc", 2, 2));
    user.Store(*GridPaper("mine", 1, 1));
    TExPaperInfo extra;
    extra.PaperName = "A4 disc";
    extra.Company = "Me";
    user.StoreExtraInfo("ExtraInfos", extra);

    std::vector<int> progress;
    // The callback gets a position and a count; position*10+count packs both, so 12 and 22 mean
    // papers 1 and 2 of 2.
    CopyPapers(system, user, true, [&](int position, int count) { progress.push_back(position * 10 + count); }, false);
    EXPECT_EQ(progress, (std::vector<int>{12, 22}));
    // The user's "A4 disc" clashes with a read-only paper and "A4 disc$" is taken too, so it is
    // appended as "A4 disc$$" with its 2x2 grid of 4 faces. "mine" keeps its name.
    EXPECT_EQ(paperNames(system), (std::vector<std::string>{"A4 disc", "A4 disc$", "A4 disc$$", "mine"}));
    EXPECT_EQ(system.Papers(2).GetFaceCount(), 4);
    // Its ExtraInfos record is stored under the new name, and none is left under the system
    // paper's name.
    auto moved = system.GetExtraInfo("ExtraInfos", "A4 disc$$");
    ASSERT_TRUE(moved) << "records follow the renamed paper";
    EXPECT_EQ(dynamic_cast<TExPaperInfo&>(*moved).Company, "Me");
    EXPECT_FALSE(system.GetExtraInfo("ExtraInfos", "A4 disc"));

    // A user paper over a user paper of the same name replaces it; one named
    // like a system paper gets a name of its own again.
    CopyPapers(system, user, true, {}, false);
    // On the second copy "mine" is overwritten in place, while "A4 disc" meets taken names up to
    // "A4 disc$$" and becomes "A4 disc$$$".
    EXPECT_EQ(paperNames(system), (std::vector<std::string>{"A4 disc", "A4 disc$", "A4 disc$$", "mine", "A4 disc$$$"}));
}

TEST_F(Catalog, ImportingUserPapersNeverOverwritesAUserPaperWithADollarName)
{
    const auto opened = openSystemCatalog(dir.File("catalog.ppr"), {"A"});
    TPapersV2& catalog = *opened;
    catalog.Store(*GridPaper("A$", 3, 1));  // imported earlier
    TPapersV2 backup(dir.File("backup.ppr"), true, false);
    backup.AddStandardSections();
    backup.Store(*GridPaper("A", 2, 1));

    // The backup's "A" clashes with the system paper, and "A$" is held by a user paper that must
    // not be replaced, so the import takes "A$$".
    CopyPapers(catalog, backup, true, {}, false);
    EXPECT_EQ(paperNames(catalog), (std::vector<std::string>{"A", "A$", "A$$"}));
    EXPECT_EQ(catalog.Papers(1).GetFaceCount(), 3) << "the earlier user paper stays as it was";
    EXPECT_EQ(catalog.Papers(2).GetFaceCount(), 2);
}

// A document made on the user's paper "X" before a paper update shipped a
// system paper "X" (and the user's own became "X$"): its paper is the
// catalog's paper of the same layout, else the first free "$" name, never
// the system paper's name unless that paper is the same.
struct DocumentPaperCase {
    const char* name;
    int columns;
    int rows;
    bool landscape;
    const char* want;
};

class DocumentPaper : public Catalog, public ::testing::WithParamInterface<DocumentPaperCase> {};

TEST_P(DocumentPaper, KeepsApartFromTheSystemPaperOfItsName)
{
    const DocumentPaperCase& c = GetParam();
    const auto opened = openSystemCatalog(dir.File("system.ppr"), {"X"});
    TPapersV2& catalog = *opened;
    // The user paper renamed by the update is a 2x2 grid, while the system "X" is the 1x2 grid
    // openSystemCatalog stores.
    catalog.Store(*GridPaper("X$", 2, 2));
    auto paper = GridPaper(c.name, c.columns, c.rows);
    // This group differs from every paper in the catalog, and the 1x2 case still yields "X", so
    // the group is not part of the match.
    paper->GroupName = "Mine";
    paper->Landscape = c.landscape;
    EXPECT_EQ(DocumentPaperName(catalog, *paper), c.want);
}

// With X and X$ taken, a 3x3 "X" matches neither layout and gets the next free name X$$. Y clashes
// with nothing and keeps its name.
INSTANTIATE_TEST_SUITE_P(Table, DocumentPaper, ::testing::Values(
    DocumentPaperCase{"X", 2, 2, false, "X$"},     // the user's own, renamed by the update
    DocumentPaperCase{"X", 2, 2, true, "X$"},      // turned, it is still that paper
    DocumentPaperCase{"X", 1, 2, false, "X"},      // the same as the system paper
    DocumentPaperCase{"X", 3, 3, false, "X$$"},    // a paper of its own
    DocumentPaperCase{"X$", 3, 3, false, "X$"},    // a user paper holds the name: that paper
    DocumentPaperCase{"Y", 3, 3, false, "Y"}));

TEST_F(Catalog, CopyingSystemPapersTakesTheReleaseAndTheTexts)
{
    TPapersV2 source(dir.File("release.ppr"), true, false);
    source.AddStandardSections();
    auto paper = GridPaper("sys", 1, 1);
    paper->ReadOnly = true;
    source.Store(*paper);
    source.Store(*GridPaper("usr", 1, 1));
    // Stored as release number 7; the destination is expected to get the current date instead of
    // the 1.5 given here.
    source.SetUpdateInfo(7, 1.5);
    source.SetCompanyList({"Maker A", "メーカーB"});
    source.SetGroupList({"Group"});
    source.WriteGlobalInfo("GenreInfo", {"Group=CD-R・DVDラベル"});

    TPapersV2 destination(file, true, false);
    destination.AddStandardSections();
    destination.WriteGlobalInfo("Stale", {"old"});
    // Clearing the flag first shows that the copy itself marks the destination modified.
    destination.MarkUnmodified();
    // Called this way, only the read-only paper is copied, so "usr" stays behind. The release
    // number, both name lists and the GlobalInfo texts come along.
    CopyPapers(destination, source, false, {}, true);
    EXPECT_TRUE(destination.Modified());
    EXPECT_EQ(paperNames(destination), (std::vector<std::string>{"sys"}));
    EXPECT_EQ(destination.UpdateInfo().PPRNo, 7);
    EXPECT_GT(destination.UpdateInfo().LastUpdate, 40000.0) << "stamped with the current date";
    EXPECT_EQ(destination.CompanyList(), source.CompanyList());
    EXPECT_EQ(destination.GroupList(), source.GroupList());
    std::vector<std::string> lines{"untouched"};
    // The vector is left as it was for a key the storage no longer has, so "untouched" surviving
    // shows that Stale was removed.
    destination.ReadGlobalInfo("Stale", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"untouched"}) << "GlobalInfo is replaced as a whole";
    destination.ReadGlobalInfo("GenreInfo", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Group=CD-R・DVDラベル"});
}

TEST_F(Catalog, DuplicateExtraInfoRecordsAreReportedByName)
{
    {
        TPapersV2 catalog(file, true, false);
        catalog.AddStandardSections();
        TExPaperInfo record;
        record.PaperName = "twice";
        record.Company = "x";
        catalog.StoreExtraInfo("ExtraInfos", record);
        // A second stream with the same paper name, as a damaged file may hold.
        TDocStream copy(catalog.Storage(), dmCreate, "ExtraInfos\\$00000009");
        copy.WriteAll(TDocStream(catalog.Storage(), dmRead, "ExtraInfos\\$00000001").ReadAll());
        catalog.Flush();
    }
    TPapersV2 reopened(file, true, true);
    reopened.AddStandardSections();
    try {
        // Looking up another name reads through the records and throws on meeting the second
        // "twice". The message carries the duplicated name in parentheses.
        reopened.GetExtraInfo("ExtraInfos", "someone else");
        FAIL() << "the duplicate is found while looking further";
    } catch (const EPaperCatalog& error) {
        EXPECT_STREQ(error.what(), "用紙情報更新エラー(twice)");
    }
}

}  // namespace
}  // namespace orvella
