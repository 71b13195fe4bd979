// The label document: sheets, face objects, previews, papers, files, and
// what a damaged or hostile file may reach.

#include "frame/app_frame.h"
#include "formats/byte_reader.h"
#include "formats/component_stream.h"
#include "document/data_info.h"
#include "formats/doc_name_list.h"
#include "formats/doc_stream.h"
#include "document/effective_paper.h"
#include "document/grid.h"
#include "document/document_classes.h"
#include "document/label_data.h"
#include "document/ld_objects.h"
#include "document/product_info.h"
#include "document/sheet_name.h"
#include "formats/stream_format.h"
#include "drawing/do_list.h"
#include "graphics/encoded_images.h"
#include "graphics/picture_ex.h"
#include "paper/extra_info.h"
#include "formats/class_registry.h"
#include "document/lo_rect_base.h"
#include "formats/property_table.h"
#include "graphics/bmp_codec.h"
#include "graphics/bitmap_resample.h"
#include "graphics/canvas.h"
#include "graphics/scaler.h"
#include "paper/paper_fixtures.h"
#include "platform/settings_store.h"
#include "platform/zlib_container.h"
#include "support/oracle.h"
#include "support/thrown.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace orvella::test {
namespace {

namespace fs = std::filesystem;

// Every stream of a storage tree by path, with its bytes.
std::map<std::string, std::string> StreamsOf(TRootStorage& root, const std::string& path = "")
{
    std::map<std::string, std::string> streams;
    // When a path is given, a sub-storage at that path is opened and held in `storage` while its
    // names are listed. With an empty path the root is listed, so top-level keys carry no leading
    // backslash.
    std::unique_ptr<TDocStorage> storage;
    TDocStorage* at = &root;
    if (!path.empty()) {
        storage = std::make_unique<TDocStorage>(root, false, path);
        at = storage.get();
    }
    std::vector<std::string> names;
    at->ListStreams(names);
    for (const std::string& name : names) {
        // Keys are full backslash-joined paths from the root, e.g. "Sheets\\NameList0\\Preview0".
        const std::string full = path.empty() ? name : path + "\\" + name;
        // Each stream is opened through the root by its full path, not through `at`, so the same
        // call works at any depth of the tree.
        streams[full] = TDocStream(root, dmRead, full).ReadAll();
    }
    names.clear();
    at->ListStorages(names);
    for (const std::string& name : names)
        streams.merge(StreamsOf(root, path.empty() ? name : path + "\\" + name));
    return streams;
}

std::map<std::string, std::string> StreamsOfFile(const std::string& fileName)
{
    // The file is opened read-only and walked from its root, so the map holds every stream the
    // file contains.
    TFileStorage file(fileName, dmRead);
    return StreamsOf(file);
}

// A filled rectangle whose colour is stored: enough to tell objects apart
// after a round trip through a document and to paint a preview.
class TTestLabel : public TLORectBase {
    ORVELLA_PERSISTENT(TTestLabel)

public:
    // Persisted through the "Color" integer property declared in StaticClassInfo, so the value
    // survives a save and reload. Position and size come from the base rectangle.
    int32_t Color = 0x0000FF;
    // The colour of every label painted, in order: which faces were drawn.
    static inline std::vector<int32_t> Painted;

    // Sets only the size; the left and top edges stay where they were.
    void SetExtent(int32_t width, int32_t height) override
    {
        SetWidth(width);
        SetHeight(height);
    }
    // Left empty so that only Paint puts anything on a canvas; previews then show the fills alone.
    void DrawOutline(TCanvas&) override {}
    void Paint(TCanvas& canvas) override
    {
        // Logged before drawing, which lets the save tests count which faces were rendered and in
        // what order.
        Painted.push_back(Color);
        // A solid brush of the stored colour fills the whole bounds; nothing else is drawn.
        canvas.Brush() = TBrush{TColor(Color), TBrushStyle::bsSolid};
        canvas.FillRect(Rect());
    }
};

const TClassInfo& TTestLabel::StaticClassInfo()
{
    // Registers the class under the name "TTestLabel", derived from TLORectBase, with "Color" as
    // its only extra property. That name is the one the document tool lists for each object on a
    // face.
    static const TClassInfo info =
        DeclareClass<TTestLabel, TLORectBase>("TTestLabel", {IntegerProperty("Color", &TTestLabel::Color)});
    return info;
}

// A rectangle object of that colour.
std::unique_ptr<TTestLabel> MakeLabel(int32_t left, int32_t top, int32_t width, int32_t height, int32_t color)
{
    // Bounds run from (left, top) to (left + width, top + height); e.g. (20, 20, 100, 80) gives
    // (20, 20)-(120, 100).
    auto label = std::make_unique<TTestLabel>();
    label->SetBoundsRect({left, top, left + width, top + height});
    label->Color = color;
    return label;
}

// One disc face (nominal width 1180, hole 410) on a 1300 x 1300 sheet.
std::unique_ptr<TFreePaperInfo> SingleDiscPaper(const std::string& name)
{
    // The face rectangle (60, 60)-(1240, 1240) is 1180 units square and centred on the 1300-unit
    // sheet: (1300 - 1180) / 2 = 60. The "Disc" group is what the direct-print hook of
    // EffectivePaperTest recognises.
    auto paper = std::make_unique<TFreePaperInfo>();
    paper->PaperName = name;
    paper->GroupName = "Disc";
    paper->PortraitWidth = 1300;
    paper->PortraitHeight = 1300;
    TFaceItem& face = paper->Faces.Add();
    face.SetRect({60, 60, 1240, 1240});
    face.Face.FaceShape = fsDoughnut;
    return paper;
}

std::unique_ptr<TProductInfo> CopyRecord(const TProductInfo& record)
{
    // Each call returns a new record filled by Assign, so a record source built on it hands out
    // the same contents with no object shared.
    auto copy = std::make_unique<TProductInfo>();
    copy->Assign(record);
    return copy;
}

// The colours of a face's objects in the order they come back.
std::vector<int32_t> Colors(const std::vector<std::unique_ptr<TDrawObject>>& objects)
{
    std::vector<int32_t> colors;
    // The cast to a reference throws std::bad_cast for any object that is not a TTestLabel, so an
    // unexpected class fails the test.
    for (const auto& object : objects)
        colors.push_back(dynamic_cast<const TTestLabel&>(*object).Color);
    return colors;
}

class LabelDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document classes and TTestLabel must be registered before any face stream is read
        // back, or the objects could not be recreated by class name.
        RegisterDocumentClasses();
        RegisterClass(TTestLabel::StaticClassInfo());
        // The product source, direct-print support and face hooks are global; resetting them here
        // and again in TearDown stops one test's setup from reaching the next.
        ResetProductRecordSource();
        ResetDirectPrintSupport();
        ClearFaceObjectHooks();
    }
    void TearDown() override
    {
        ResetProductRecordSource();
        ResetDirectPrintSupport();
        ClearFaceObjectHooks();
    }

    // Saves the objects, given top-first, on a face.
    void SaveFace(TLabelData& doc, int face, std::initializer_list<int32_t> colors)
    {
        // `labels` owns the objects put into `list` and lives until the face has been saved.
        std::vector<std::unique_ptr<TTestLabel>> labels;
        TDOList list;
        int32_t offset = 0;
        for (int32_t color : colors) {
            // Each further label lies 10 units to the right of the one before: three colours give
            // left edges 20, 30 and 40.
            labels.push_back(MakeLabel(20 + offset, 20, 100, 80, color));
            list.Add(*labels.back());
            offset += 10;
        }
        // The list passed is top-first, so the first colour given ends up on top of the face.
        doc.SaveFaceObjects(face, list);
    }

    std::string FaceStream(TLabelData& doc, int face)
    {
        // Reads the raw stream of a face on the current sheet from the sheet's name list.
        TDocNameList list(doc.Storage(), sheetPath(doc) + "\\NameList");
        return face < list.Count() && list.ElementExists(face) ? list.OpenStream(face, dmRead)->ReadAll() : "<none>";
    }
    // The storage path of the sheet currently selected; every face and preview stream of that
    // sheet lies below it.
    std::string sheetPath(TLabelData& doc) { return doc.SheetStoragePath(doc.CurrentSheet()); }

    // A temporary directory for the files each test writes.
    TempDir dir_;
};

// ---- new documents and their information records

TEST_F(LabelDataTest, NewDocumentHasOneUnmodifiedSheetAndEmptyRecords)
{
    TLabelData doc;
    // A new document starts with exactly one sheet, selected, carrying the default numbered name
    // and no paper.
    EXPECT_EQ(doc.SheetCount(), 1);
    EXPECT_EQ(doc.CurrentSheet(), 0);
    EXPECT_EQ(doc.SheetName(), "新規シート1");
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.Paper(), nullptr);
    EXPECT_EQ(doc.EffectivePaper(), nullptr);
    // The grid starts at a size of 50 and separate design of each face is on.
    EXPECT_EQ(doc.Grid().Size(), 50);
    EXPECT_TRUE(doc.SeparatelyDesign());
    // Opening time and last save time start out equal.
    EXPECT_EQ(doc.Opened(), doc.LastSave());

    // The default product record has ten fields and each creator record has eleven, in a fixed
    // order.
    ASSERT_EQ(doc.ProductInfo().Items.Count(), 10u);
    EXPECT_EQ(doc.ProductInfo().Items.Items(0).FieldName, "メインタイトル");
    EXPECT_EQ(doc.ProductInfo().Items.Items(9).FieldName, "自由項目4");
    ASSERT_EQ(doc.CreatorInfoE().Items.Count(), 11u);
    EXPECT_EQ(doc.CreatorInfoJ().Items.Items(7).FieldName, "ホームページ");
    // The two creator records get different GUIDs, and the product GUID is not left
    // default-constructed.
    EXPECT_NE(doc.CreatorInfoE().GUID, doc.CreatorInfoJ().GUID);
    EXPECT_NE(doc.ProductInfo().GUID, TGuid{});
}

TEST_F(LabelDataTest, NewDocumentTakesTheRecordsOfAnInstalledSource)
{
    // Only DefaultProduct is given; the other members of the source are left empty, and the
    // document falls back to its defaults for them.
    SetProductRecordSource({.DefaultProduct = [] {
        auto record = NewProductRecord();
        record->Items.Items(0).Info.Lines = {"Best of"};
        return record;
    }});
    TLabelData doc;
    EXPECT_EQ(doc.ProductInfo().Items.Items(0).Info.Lines, std::vector<std::string>{"Best of"});
    EXPECT_EQ(doc.CreatorInfoE().Items.Count(), 11u);  // the default still answers for the rest
    ResetProductRecordSource();
}

TEST_F(LabelDataTest, ProductRecordRoundTripsAndRefusesAGuidOfAnotherLength)
{
    // A new default product record whose third field gets two lines, one of them non-ASCII.
    auto record = NewProductRecord();
    record->Items.Items(2).Info.Lines = {"一行目", "second"};
    // WriteComponent streams the record; ReadComponent must restore the GUID, the lines and the
    // built-in field names.
    const std::string bytes = WriteComponent(*record);
    TProductInfo back;
    ReadComponent(bytes, back);
    EXPECT_EQ(back.GUID, record->GUID);
    EXPECT_EQ(back.Items.Items(2).Info.Lines, record->Items.Items(2).Info.Lines);
    EXPECT_EQ(back.Items.Items(2).FieldName, "担当者");

    // The GUID entry's 16-byte payload is preceded by its 32-bit length.
    std::string damaged = bytes;
    // The offsets below follow the layout the comment above gives: one byte after the
    // four-character name, then the four-byte length starting at at + 5, then the payload at at +
    // 9.
    const std::size_t at = damaged.find("GUID");
    ASSERT_NE(at, std::string::npos);
    damaged[at + 5] = 15;  // vaBinary's length, one short
    // Dropping one payload byte makes the data agree with the declared length of 15, so the stream
    // is well formed and only the length differs from the 16 a GUID needs; reading must still
    // raise EReadError.
    damaged.erase(at + 9, 1);
    TProductInfo refused;
    EXPECT_THROW(ReadComponent(damaged, refused), EReadError);
}

// ---- sheet names

struct NameCase {
    // The stem, the names already taken, and the name expected back.
    const char* stem;
    std::vector<std::string> used;
    const char* want;
};
class SheetNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SheetNames, TakeTheFirstFreeNumber)
{
    // NumberedSheetName appends to the stem the lowest number whose name is not in the list: with
    // "新規シート2" taken, 1 is still free and comes back.
    EXPECT_EQ(NumberedSheetName(GetParam().stem, GetParam().used), GetParam().want);
}

// The names stem1 through stem1001, in order.
std::vector<std::string> AllNumbers(const std::string& stem)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 1001; ++i)
        names.push_back(stem + std::to_string(i));
    return names;
}

INSTANTIATE_TEST_SUITE_P(Table, SheetNames,
                         ::testing::Values(NameCase{"新規シート", {}, "新規シート1"},
                                           NameCase{"新規シート", {"新規シート1", "新規シート2"}, "新規シート3"},
                                           NameCase{"新規シート", {"新規シート2"}, "新規シート1"},
                                           NameCase{"Sheet", {"SHEET1"}, "Sheet2"},
                                           NameCase{"50%offのコピー", {"50%offのコピー1"}, "50%offのコピー2"},
                                           NameCase{"x", AllNumbers("x"), "x1001"}));

// CopySheetStem appends the copy suffix and passes percent signs and format-like sequences through
// unchanged.
TEST(SheetNameStem, KeepsAPercentSignOfTheName) { EXPECT_EQ(CopySheetStem("%s %d%%"), "%s %d%%のコピー"); }

// ---- sheets

TEST_F(LabelDataTest, AddAndCopySheetsNumberTheirNamesAndCarryTheRightContent)
{
    TLabelData doc;
    // A paper of two faces in one row.
    doc.SetPaper(*GridPaper("A", 2, 1));
    SaveFace(doc, 1, {0x11});
    doc.SetSheetName("表");
    // The copy is named from the current sheet's name plus the copy suffix and the first free
    // number, and becomes the current sheet with the same objects.
    doc.CopySheet();
    EXPECT_EQ(doc.SheetName(), "表のコピー1");
    EXPECT_EQ(Colors(doc.LoadFaceObjects(1)), std::vector<int32_t>{0x11});
    // A new sheet takes the default stem with a number of its own and starts with no objects,
    // though the paper in memory stays set.
    doc.AddSheet();
    EXPECT_EQ(doc.SheetName(), "新規シート1");
    EXPECT_FALSE(doc.HasFaceObjects(1));
    ASSERT_NE(doc.Paper(), nullptr);
    EXPECT_EQ(doc.Paper()->PaperName, "A");  // the new sheet keeps the paper in memory
    doc.AddSheet();
    EXPECT_EQ(doc.SheetName(), "新規シート2");
    doc.SelectSheet(1);
    // Copying a copy adds the suffix again to its full name.
    doc.CopySheet();
    EXPECT_EQ(doc.SheetName(), "表のコピー1のコピー1");

    std::vector<std::string> names;
    doc.GetSheetNames(names);
    // Added and copied sheets are always appended at the end, whichever sheet was current, and the
    // last one made is selected: index 4 of five.
    EXPECT_EQ(names, (std::vector<std::string>{"表", "表のコピー1", "新規シート1", "新規シート2", "表のコピー1のコピー1"}));
    EXPECT_EQ(doc.CurrentSheet(), 4);
}

TEST_F(LabelDataTest, SelectingASheetKeepsItsPaperAndTheModifiedFlag)
{
    TLabelData doc;
    // Sheet 0 gets paper "A"; the added sheet 1 then gets "B".
    doc.SetPaper(*GridPaper("A", 2, 1));
    doc.AddSheet();
    doc.SetPaper(*SingleDiscPaper("B"));
    doc.SetModified(false);
    // Selecting a sheet brings back that sheet's own paper and leaves the Modified flag as it was,
    // whether false or true.
    doc.SelectSheet(0);
    EXPECT_EQ(doc.Paper()->PaperName, "A");
    EXPECT_FALSE(doc.Modified());
    doc.SetModified(true);
    doc.SelectSheet(1);
    EXPECT_EQ(doc.Paper()->PaperName, "B");
    EXPECT_TRUE(doc.Modified());
    // With two sheets, 2 and -1 are both outside the range and throw std::out_of_range.
    EXPECT_THROW(doc.SelectSheet(2), std::out_of_range);
    EXPECT_THROW(doc.SelectSheet(-1), std::out_of_range);
}

struct DeleteCase {
    // The sheet selected before the deletion, then the index and name expected afterwards.
    int current;
    int wantCurrent;
    const char* wantName;
};
class DeleteSheet : public LabelDataTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSheet, SelectsTheSheetThatTakesItsPlace)
{
    TLabelData doc;
    doc.SetSheetName("one");
    doc.AddSheet();
    doc.SetSheetName("two");
    doc.AddSheet();
    doc.SetSheetName("three");
    // Three sheets named "one", "two", "three"; the parameter picks which one is deleted.
    doc.SelectSheet(GetParam().current);
    doc.SetModified(false);
    // Deletion removes the current sheet and sets the Modified flag even after it was cleared.
    doc.DeleteSheet();
    EXPECT_EQ(doc.SheetCount(), 2);
    EXPECT_EQ(doc.CurrentSheet(), GetParam().wantCurrent);
    EXPECT_EQ(doc.SheetName(), GetParam().wantName);
    EXPECT_TRUE(doc.Modified());
}

INSTANTIATE_TEST_SUITE_P(Table, DeleteSheet,
                         ::testing::Values(DeleteCase{2, 1, "two"}, DeleteCase{0, 0, "two"}, DeleteCase{1, 1, "three"}));

TEST_F(LabelDataTest, TheOnlySheetCannotBeDeleted)
{
    TLabelData doc;
    // A document must keep at least one sheet: the call throws std::logic_error and the sheet
    // stays as it was.
    EXPECT_THROW(doc.DeleteSheet(), std::logic_error);
    EXPECT_EQ(doc.SheetCount(), 1);
    EXPECT_EQ(doc.SheetName(), "新規シート1");
}

TEST_F(LabelDataTest, MovingASheetKeepsItCurrentAndReordersTheNames)
{
    TLabelData doc;
    doc.SetSheetName("a");
    doc.AddSheet();
    doc.SetSheetName("b");
    doc.AddSheet();
    doc.SetSheetName("c");
    // The current sheet "c" moves from index 2 to index 0 and stays selected; the others shift
    // back by one.
    doc.MoveSheet(0);
    EXPECT_EQ(doc.CurrentSheet(), 0);
    EXPECT_EQ(doc.SheetName(), "c");
    std::vector<std::string> names;
    doc.GetSheetNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "b"}));
}

// ---- face objects

TEST_F(LabelDataTest, FaceObjectsComeBackBottomFirstWithTheirNamesCleared)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 2, 2));
    std::vector<std::unique_ptr<TTestLabel>> labels;
    TDOList list;
    // Labels are listed top-first, so colour 3 is on top and colour 1 at the bottom.
    for (int32_t color : {3, 2, 1}) {  // top-first: 3 lies on top
        labels.push_back(MakeLabel(10, 10, 50, 50, color));
        // Each object gets a name that must not survive the round trip.
        labels.back()->SetName("Named" + std::to_string(color));
        list.Add(*labels.back());
    }
    doc.SetModified(false);
    // Saving objects on a face marks the document modified.
    doc.SaveFaceObjects(3, list);
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(doc.HasFaceObjects(3));
    EXPECT_FALSE(doc.HasFaceObjects(0));
    const auto objects = doc.LoadFaceObjects(3);
    // Loading returns objects bottom-first, the reverse of the list that was saved: 1, 2, 3.
    EXPECT_EQ(Colors(objects), (std::vector<int32_t>{1, 2, 3}));
    for (const auto& object : objects)
        EXPECT_EQ(object->Name(), "");
}

TEST_F(LabelDataTest, SavingAFaceCreatesTheEntriesBeforeIt)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 3, 1));
    // Face 2 is written on a sheet whose name list has no entries yet.
    SaveFace(doc, 2, {7});
    TDocNameList list(doc.Storage(), sheetPath(doc) + "\\NameList");
    // The list grows to three entries, but only the saved face's entry exists; faces 0 and 1 get
    // placeholders with no stream.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.ElementExists(0));
    EXPECT_FALSE(list.ElementExists(1));
    EXPECT_TRUE(list.ElementExists(2));
}

TEST_F(LabelDataTest, WithoutSeparateDesignFaceZeroStandsForEveryFace)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 2, 2));
    // With separate design off, all faces share one design stored at entry 0.
    doc.SetSeparatelyDesign(false);
    SaveFace(doc, 3, {5});
    // Saving to face 3 writes entry 0 alone, so the list has a single entry.
    EXPECT_EQ(TDocNameList(doc.Storage(), sheetPath(doc) + "\\NameList").Count(), 1);
    // Face 0 and face 2 read the same stored objects.
    EXPECT_EQ(Colors(doc.LoadFaceObjects(0)), std::vector<int32_t>{5});
    EXPECT_EQ(Colors(doc.LoadFaceObjects(2)), std::vector<int32_t>{5});
    // The preview made for face 1 is kept as the preview of face 0.
    doc.EnsurePreview(1);
    EXPECT_TRUE(doc.HasPreview(0));
}

// A face the paper does not have reads as an empty face; only storing
// objects on it is refused, so they are not dropped unseen.
TEST_F(LabelDataTest, AFaceOutsideThePaperReadsAsEmpty)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 2, 1));
    SaveFace(doc, 1, {9});
    // Faces 2, -1 and 1000 all lie outside a two-face paper: reads return empty or false and the
    // preview and clear calls do nothing.
    for (const int face : {2, -1, 1000}) {
        EXPECT_TRUE(doc.LoadFaceObjects(face).empty()) << face;
        EXPECT_FALSE(doc.HasFaceObjects(face)) << face;
        EXPECT_FALSE(doc.HasPreview(face)) << face;
        TPictureEx picture;
        EXPECT_FALSE(doc.GetPreview(face, picture)) << face;
        EXPECT_NO_THROW(doc.EnsurePreview(face));
        EXPECT_NO_THROW(doc.DeletePreview(face));
        EXPECT_NO_THROW(doc.ClearFaceObjects(face));
    }
    TDOList empty;
    // Saving onto a face the paper lacks throws std::out_of_range, and face 1's stored objects
    // stay as they were.
    EXPECT_THROW(doc.SaveFaceObjects(5, empty), std::out_of_range);
    EXPECT_EQ(Colors(doc.LoadFaceObjects(1)), std::vector<int32_t>{9});
}

TEST_F(LabelDataTest, APaperWithFewerFacesMovesTheCurrentFaceToFaceZero)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 4, 1));
    SaveFace(doc, 0, {7});
    // Face 3 is current on a four-face paper.
    doc.SetCurrentLabelNo(3);
    // The two-face paper has no face 3, so the current face falls back to 0, which still holds its
    // objects.
    doc.SetPaper(*GridPaper("B", 2, 1));
    EXPECT_EQ(doc.CurrentLabelNo(), 0);
    EXPECT_EQ(Colors(doc.LoadFaceObjects(doc.CurrentLabelNo())), std::vector<int32_t>{7});
    doc.SetCurrentLabelNo(1);
    // Face 1 exists on the three-face paper, so it stays current.
    doc.SetPaper(*GridPaper("C", 3, 1));
    EXPECT_EQ(doc.CurrentLabelNo(), 1) << "a face the new paper has stays current";
}

TEST_F(LabelDataTest, APaperWithFewerFacesDropsTheStreamsBeyondThem)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 4, 1));
    // Each of the four faces gets one label of colour face + 1.
    for (int face = 0; face < 4; ++face)
        SaveFace(doc, face, {face + 1});
    // Going to two faces shrinks the name list to two entries and removes the streams of faces 2
    // and 3 from the sheet storage.
    doc.SetPaper(*GridPaper("B", 2, 1));
    EXPECT_EQ(TDocNameList(doc.Storage(), sheetPath(doc) + "\\NameList").Count(), 2);
    EXPECT_EQ(Colors(doc.LoadFaceObjects(1)), std::vector<int32_t>{2});
    std::vector<std::string> streams;
    TDocStorage(doc.Storage(), false, sheetPath(doc)).ListStreams(streams);
    // Neither removed face's stream is left in the sheet storage under its NameList name.
    EXPECT_EQ(std::count(streams.begin(), streams.end(), "NameList2"), 0);
    EXPECT_EQ(std::count(streams.begin(), streams.end(), "NameList3"), 0);
}

TEST_F(LabelDataTest, APreviewOfAFaceThePaperLostDoesNotComeBackWithTheFace)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 4, 1));
    for (int face = 0; face < 4; ++face) {
        SaveFace(doc, face, {face + 1});
        // Each face gets its preview before the paper changes.
        doc.EnsurePreview(face);
    }
    // Shrinking to two faces and growing back to four keeps faces 0 and 1, preview included.
    doc.SetPaper(*GridPaper("B", 2, 1));
    doc.SetPaper(*GridPaper("A", 4, 1));
    EXPECT_TRUE(doc.HasPreview(1));
    const std::string file = dir_.File("doc.ovd");
    doc.SaveToFile(file);
    // Faces 2 and 3 come back empty, with no preview either in memory or in the saved file.
    for (int face : {2, 3}) {
        EXPECT_FALSE(doc.HasFaceObjects(face)) << face;
        EXPECT_FALSE(doc.HasPreview(face)) << face;
        TPictureEx picture;
        EXPECT_FALSE(doc.GetPreview(face, picture)) << face;
        // ReadPreviewFromFile reads sheet 0's preview of the face straight from the saved file.
        EXPECT_FALSE(TLabelData::ReadPreviewFromFile(file, 0, face, picture)) << face;
    }
}

TEST_F(LabelDataTest, LoadingKeepsCentresInsideTheFace)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));  // faces of 500 x 300
    std::vector<std::unique_ptr<TTestLabel>> labels;
    // This label's bounds are (-400, 100)-(-200, 150), wider at its centre than the face allows.
    labels.push_back(MakeLabel(-400, 100, 200, 50, 1));  // centre x = -300
    // This one lies fully beyond the face's right and bottom edges.
    labels.push_back(MakeLabel(600, 400, 100, 100, 2));  // centre (650, 450)
    TDOList list;
    for (auto& label : labels)
        list.Add(*label);
    doc.SaveFaceObjects(0, list);
    const auto objects = doc.LoadFaceObjects(0);
    ASSERT_EQ(objects.size(), 2u);
    // Bottom-first: the last listed comes first.
    EXPECT_EQ(objects[1]->GetLogicalBounds(), (TRect{-90, 100, 110, 150}));
    // Centre (650, 450) goes to (490, 290), i.e. 500 - 10 and 300 - 10, giving (440, 240)-(540,
    // 340).
    EXPECT_EQ(objects[0]->GetLogicalBounds(), (TRect{440, 240, 540, 340}));
}

TEST_F(LabelDataTest, ObjectHooksSeeTheDocumentTimesAndMayReplaceObjects)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));
    // Document times passed to the hooks on loading.
    doc.SetLastPrint(100.5);
    doc.SetLastSave(200.25);
    SaveFace(doc, 0, {1, 2});
    std::vector<double> seen;
    // Hooks installed after saving act only when the face loads.
    AddFaceObjectHooks({
        .ApplyDocumentTimes = [&](TDrawObject&, const TDocumentTimes& times) { seen.push_back(times.LastSave); },
        .Upgrade = [](TDrawObject& object) -> std::unique_ptr<TDrawObject> {
            // Upgrade returns nullptr to keep an object as it is, or a new object to take its
            // place.
            if (dynamic_cast<TTestLabel&>(object).Color != 2)
                return nullptr;
            return MakeLabel(0, 0, 10, 10, 22);
        },
    });
    // Saved top-first as 1, 2, loaded bottom-first as 2, 1, with 2 replaced by 22 in the same
    // position.
    EXPECT_EQ(Colors(doc.LoadFaceObjects(0)), (std::vector<int32_t>{22, 1}));
    // ApplyDocumentTimes runs once for each of the two objects and sees the document's last save
    // time.
    EXPECT_EQ(seen, (std::vector<double>{200.25, 200.25}));
}

TEST_F(LabelDataTest, AnEmptyBackgroundAloneIsStoredAsAnEmptyStream)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));
    // Treats a face holding only one label of colour 0 as an empty background.
    AddFaceObjectHooks({.IsEmptyBackgroundOnly = [](const TDOList& list) {
        return list.Count() == 1 && dynamic_cast<TTestLabel&>(list[0]).Color == 0;
    }});
    SaveFace(doc, 0, {0});
    EXPECT_EQ(FaceStream(doc, 0), "");
    EXPECT_FALSE(doc.HasFaceObjects(0));
    // A second object on top makes the face a real design again.
    SaveFace(doc, 0, {0, 1});
    EXPECT_TRUE(doc.HasFaceObjects(0));
}

TEST_F(LabelDataTest, ClearingAFaceRemovesItsObjectsAndPreview)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));
    SaveFace(doc, 0, {1});
    // The preview is made first so that the clear can be seen to drop it.
    doc.EnsurePreview(0);
    ASSERT_TRUE(doc.HasPreview(0));
    // Clearing removes the objects and the preview together.
    doc.ClearFaceObjects(0);
    EXPECT_FALSE(doc.HasFaceObjects(0));
    EXPECT_FALSE(doc.HasPreview(0));
}

TEST_F(LabelDataTest, TheImageRecordBesideThePaperPatternsIsNoPattern)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));
    TImagePaperInfo image;
    image.PaperName = "A";
    // An opaque byte payload as the one face-object entry of the image record.
    image.FaceObjects = {{std::string("\1\0\0\0pattern", 11)}};
    doc.SetImagePaperInfo(&image);
    doc.AddSheet();
    // The images of a paper as a catalog keeps them: the record is stored with them.
    TDocStream(doc.Storage(), dmCreate, doc.SheetStoragePath(0) + "\\PaperImages\\ImageInfo")
        .WriteAll(WriteComponent(image));
    doc.SelectSheet(0);
    // The record comes back with its single entry and its bytes intact, rather than being taken as
    // one more paper pattern.
    ASSERT_EQ(doc.ImagePaperInfo().FaceObjects.size(), 1u);
    EXPECT_EQ(doc.ImagePaperInfo().FaceObjects[0].Bytes, image.FaceObjects[0].Bytes);
}

// ---- previews

TEST_F(LabelDataTest, PreviewIsAPngFittedInto200Pixels)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));  // 500 x 300
    SaveFace(doc, 0, {0x0000FF});
    // A preview is not made by saving a face; GetPreview makes and stores it on demand.
    EXPECT_FALSE(doc.HasPreview(0));
    TPictureEx picture;
    ASSERT_TRUE(doc.GetPreview(0, picture));
    // The stored graphic is a PNG image.
    EXPECT_EQ(picture.Graphic()->StoredClassName(), "TPNGImage");
    // At 100 % the face covers 189 x 114 pixels (edges rounded outward);
    // fitted into 200 x 200 that is 200 x 121.
    EXPECT_EQ(picture.Width(), 200);
    // 114 × 200 / 189 ≈ 120.6, which rounds to 121.
    EXPECT_EQ(picture.Height(), 121);
    // Stored as a picture holding that PNG writes itself.
    const auto& png = dynamic_cast<const TPNGImage&>(*picture.Graphic());
    // Rebuilds a picture from the same PNG bytes and writes it, which gives the exact bytes
    // expected in the Preview0 stream.
    TPictureEx rewritten;
    auto copy = std::make_unique<TPNGImage>();
    copy->LoadFromBytes(png.Bytes());
    rewritten.SetGraphic(std::move(copy));
    std::string data;
    rewritten.WritePictureData(data);
    // The preview stream holds picture data wrapping the PNG, not the PNG bytes alone.
    EXPECT_EQ(TDocStream(doc.Storage(), dmRead, sheetPath(doc) + "\\Preview0").ReadAll(), data);
    // Saving the face again makes the preview stale.
    SaveFace(doc, 0, {0x00FF00});
    EXPECT_FALSE(doc.HasPreview(0));
    // Changing paper with previews reset drops them.
    doc.EnsurePreview(0);
    // SetPaperResetPreviews changes the paper and discards the previews of the sheet.
    doc.SetPaperResetPreviews(*GridPaper("B", 1, 1));
    EXPECT_FALSE(doc.HasPreview(0));
}

TEST_F(LabelDataTest, APreviewIsTheFullSizePictureShrunkSoThinLinesKeepTheirWeight)
{
    // Thin lines (0.2 and 0.3 mm) and a small box on a 100 mm face. The
    // preview must be the face as drawn at 100 % (378 pixels), area-averaged
    // into 200 x 200; drawn at the preview's own zoom, lines under a pixel
    // come out black, missing or moved.
    auto paper = std::make_unique<TMatrixPaperInfo>();
    // A 1200-unit square sheet with one 1000-unit face at offset (100, 100).
    paper->PaperName = "Square";
    paper->PortraitWidth = paper->PortraitHeight = 1200;
    paper->LeftOffset = paper->TopOffset = 100;
    paper->FaceWidth = paper->FaceHeight = 1000;
    paper->FaceCountX = paper->FaceCountY = 1;
    TLabelData doc;
    doc.SetPaper(*paper);
    std::vector<std::unique_ptr<TTestLabel>> labels;
    // A 2-unit black horizontal line, a 3-unit red line, a 2-unit vertical line and a 7 × 5 box.
    labels.push_back(MakeLabel(0, 500, 1000, 2, 0));
    labels.push_back(MakeLabel(100, 611, 800, 3, 0x0000FF));
    labels.push_back(MakeLabel(313, 0, 2, 1000, 0xFF0000));
    labels.push_back(MakeLabel(700, 700, 7, 5, 0x00FF00));
    TDOList list;
    for (const auto& label : labels)
        list.Add(*label);
    doc.SaveFaceObjects(0, list);

    // The reference: the face painted at full size on a white 378-pixel square.
    TBitmap full(378, 378, TPixelFormat::pf24bit);
    TCanvas& canvas = full.Canvas();
    canvas.Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
    canvas.FillRect({0, 0, 378, 378});
    TScaler scaler;
    // 254 units an inch at a scale of 100, so 1000 units come to about 378 pixels.
    scaler.SetUnitDPI(254);
    scaler.SetScale(100);
    scaler.PrepareCanvas(canvas);
    // Painted in reverse so the bottom object is drawn first, as on a face.
    for (auto label = labels.rbegin(); label != labels.rend(); ++label)  // the list is top-first
        (*label)->Paint(canvas);
    TBitmap want(200, 200, TPixelFormat::pf24bit);
    // Linear area-averaging of the whole bitmap into 200 × 200 is the result the preview must
    // equal exactly.
    ResampleWhole(want, full, TResampleQuality::Linear);

    TPictureEx picture;
    ASSERT_TRUE(doc.GetPreview(0, picture));
    TBitmap got;
    picture.Graphic()->RenderTo24(got);
    ASSERT_EQ(got.Width(), 200);
    ASSERT_EQ(got.Height(), 200);
    int differing = 0;
    for (int32_t y = 0; y < 200; ++y)
        differing += std::memcmp(got.Row(y), want.Row(y), 600) != 0;
    EXPECT_EQ(differing, 0) << "rows unlike the full-size picture shrunk";
}

TEST_F(LabelDataTest, APreviewIsRenderedAgainOnlyWhenItsFaceChanged)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 2, 1));
    SaveFace(doc, 0, {0x0000FF});
    SaveFace(doc, 1, {0x00FF00});
    doc.EnsurePreview(0);
    doc.EnsurePreview(1);
    // Both faces have previews and the document starts unmodified.
    doc.SetModified(false);

    // The same objects written back keep the preview, and still mark the document.
    SaveFace(doc, 0, {0x0000FF});
    EXPECT_TRUE(doc.HasPreview(0));
    EXPECT_TRUE(doc.Modified());
    // Also once the stream is compressed by saving.
    doc.SaveToFile(dir_.File("doc.ovd"));
    SaveFace(doc, 0, {0x0000FF});
    EXPECT_TRUE(doc.HasPreview(0));
    // A different colour makes the objects differ, so face 0's preview goes.
    SaveFace(doc, 0, {0x00FFFF});
    EXPECT_FALSE(doc.HasPreview(0));

    // A paper whose faces lie elsewhere but look the same keeps the previews;
    // one whose faces have another shape does not.
    auto moved = GridPaper("A", 2, 1);
    // Faces moved by 10 units keep their size and shape, so the previews remain.
    moved->LeftOffset += 10;
    doc.SetPaper(*moved);
    EXPECT_TRUE(doc.HasPreview(1));
    // The same grid with round-rectangle faces drops them.
    doc.SetPaper(*GridPaper("A", 2, 1, fsRoundRect));
    EXPECT_FALSE(doc.HasPreview(1));
}

TEST_F(LabelDataTest, APreviewStoredAsABitmapFileStillReads)
{
    TLabelData doc;
    doc.SetPaper(*GridPaper("A", 1, 1));
    SaveFace(doc, 0, {1});
    doc.EnsurePreview(0);
    const TBitmap bitmap(30, 20, TPixelFormat::pf24bit);
    // A BMP written over the stored preview replaces it.
    TDocStream(doc.Storage(), dmCreate, sheetPath(doc) + "\\Preview0").WriteAll(WriteBmp(bitmap));
    TPictureEx picture;
    // GetPreview still reads it, with the bitmap's own 30 × 20 size.
    ASSERT_TRUE(doc.GetPreview(0, picture));
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_EQ(picture.Height(), 20);
}

// ---- size adjustment and the effective paper

struct ClampCase {
    // The requested adjustment, the nominal hole and face widths, and the adjustment expected
    // back.
    TSizeAdjust given;
    int32_t hole;
    int32_t face;
    TSizeAdjust want;
};
class SizeAdjustClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(SizeAdjustClamp, KeepsTheFaceAndRingPrintable)
{
    // The adjustment is a pair of inner and outer deltas, as SetSizeAdjust stores them under
    // "Disc.Inner" and "Disc.Outer".
    EXPECT_EQ(ClampSizeAdjust(GetParam().given, GetParam().hole, GetParam().face), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, SizeAdjustClamp,
                         ::testing::Values(ClampCase{{0, 500}, 410, 1180, {0, 20}},     // no wider than 120 mm
                                           ClampCase{{-500, 0}, 410, 1180, {-410, 0}},  // the hole never below nothing
                                           ClampCase{{300, -300}, 410, 1180, {300, -300}},
                                           ClampCase{{750, 0}, 410, 1180, {750, 30}},  // a 5 mm ring at least
                                           ClampCase{{10, -10}, 410, 1180, {10, -10}}));

class EffectivePaperTest : public LabelDataTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the reset globals are in place before this fixture installs
        // its own.
        LabelDataTest::SetUp();
        frame_ = std::make_unique<TAppFrame>();
        // SizeAdjustKey expands to "Software\\Test\\SizeAdjust" through the first macro.
        frame_->Macro.Assign({"SysRegistryKey=Software\\Test", "SizeAdjustKey=$(SysRegistryKey)\\SizeAdjust"});
        // Settings go to an INI file in the test's temporary directory.
        store_ = std::make_shared<TSettingsStore>(dir_.File("settings.ini"));
        frame_->SetSettingsStore(store_);
        SetDirectPrintSupport({
            .IsDirectPrintPaper = [](const TPaperInfo& paper) { return paper.GroupName == "Disc"; },
            .PrintableDiscArea = [](const TPaperInfo&) { return std::optional<TDiscArea>({600, 700, 1200, 1400}); },
            .GetPrinterDriverName = [this] { return driver_; },
        });
    }
    void TearDown() override
    {
        // The frame is released before the base TearDown resets the shared hooks.
        frame_.reset();
        LabelDataTest::TearDown();
    }

    std::unique_ptr<TAppFrame> frame_;
    std::shared_ptr<TSettingsStore> store_;
    std::string driver_ = "Driver A";
};

TEST_F(EffectivePaperTest, SizeAdjustIsKeptPerPaperAndClamped)
{
    TLabelData doc;
    doc.SetPaper(*SingleDiscPaper("CD-R"));
    // A paper with nothing stored reads an adjustment of zero.
    EXPECT_EQ(doc.GetSizeAdjust(), (TSizeAdjust{0, 0}));
    doc.SetSizeAdjust({-20, 500});
    // The raw values are stored per paper under the key plus "." and the paper name.
    EXPECT_EQ(store_->ReadInteger("Software\\Test\\SizeAdjust\\.CD-R", "Disc.Outer"), 500);
    EXPECT_EQ(store_->ReadInteger("Software\\Test\\SizeAdjust\\.CD-R", "Disc.Inner"), -20);
    // Reading back clamps the stored outer 500 to 20; the inner -20 is within range.
    EXPECT_EQ(doc.GetSizeAdjust(), (TSizeAdjust{-20, 20}));
    doc.SetPaper(*SingleDiscPaper("DVD-R"));
    // Another paper has its own key and reads zero.
    EXPECT_EQ(doc.GetSizeAdjust(), (TSizeAdjust{0, 0}));
}

TEST_F(EffectivePaperTest, ADirectPrintDiscIsCentredOnTheTrayAndEnlarged)
{
    TLabelData doc;
    doc.SetPaper(*SingleDiscPaper("CD-R"));
    doc.SetSizeAdjust({-11, 15});
    // The effective paper is a new paper placed on the printer's disc area.
    const auto paper = doc.EffectivePaper();
    ASSERT_NE(paper, nullptr);
    // It takes the size of the printable area, 1200 × 1400.
    EXPECT_EQ(paper->Width(), 1200);
    EXPECT_EQ(paper->Height(), 1400);
    const TSize hole = paper->GetCutCenterSize(0);
    // The hole shrinks by the inner adjustment: 410 - 11 = 399.
    EXPECT_EQ(hole.cx, 410 - 11);
    // left = 600 - 1180 / 2 - 15 / 2 (toward zero), width 1180 + 15
    EXPECT_EQ(paper->GetFaceRect(0), (TRect{600 - 590 - 7, 700 - 590 - 7, 3 + 1195, 103 + 1195}));
    // The sheet's own paper is left alone.
    EXPECT_EQ(doc.Paper()->GetFaceRect(0), (TRect{60, 60, 1240, 1240}));
}

TEST_F(EffectivePaperTest, AGridPaperMovesItsOffsetsAndCommonFaceSize)
{
    // A one-face grid paper marked as a disc.
    auto paper = GridPaper("Tray", 1, 1);
    paper->GroupName = "Disc";
    // The area centred at (600, 700), 1200 × 1400, with inner +20 and outer -30.
    const auto made = MakeDiscTrayPaper(*paper, {600, 700, 1200, 1400}, {20, -30});
    const auto& matrix = dynamic_cast<const TMatrixPaperInfo&>(*made);
    // The centre minus half the face minus half the outer adjustment: 600 - 250 - (-15) = 365;
    // likewise 700 - 150 + 15 = 565.
    EXPECT_EQ(matrix.LeftOffset, 600 - 250 + 15);
    EXPECT_EQ(matrix.TopOffset, 700 - 150 + 15);
    // Face sizes drop by 30 each: 470 and 270; the hole widens by 20 to 430.
    EXPECT_EQ(matrix.FaceWidth, 470);
    EXPECT_EQ(matrix.FaceHeight, 270);
    EXPECT_EQ(matrix.Face.CutCenterWidth, 430);
}

TEST_F(EffectivePaperTest, TheCachedPaperIsRemadeForAnotherPrinterOrAdjustment)
{
    TLabelData doc;
    doc.SetPaper(*SingleDiscPaper("CD-R"));
    const auto first = doc.EffectivePaper();
    // A second call with nothing changed returns the same shared object.
    EXPECT_EQ(doc.EffectivePaper(), first);
    driver_ = "Driver B";
    // A different printer driver makes a new copy.
    const auto second = doc.EffectivePaper();
    EXPECT_NE(second, first);
    doc.SetSizeAdjust({0, 10});
    // So does a new size adjustment.
    EXPECT_NE(doc.EffectivePaper(), second);
    doc.SetPaper(*GridPaper("Plain", 1, 1));
    // A paper that does not print directly is used as it stands: its face rectangle equals the
    // sheet paper's.
    EXPECT_EQ(doc.EffectivePaper()->GetFaceRect(0), doc.Paper()->GetFaceRect(0));
}

TEST_F(EffectivePaperTest, AnotherThreadGetsTheCachedCopyWithoutRemakingIt)
{
    TLabelData doc;
    doc.SetPaper(*SingleDiscPaper("CD-R"));
    std::shared_ptr<const TPaperInfo> fromThread;
    // A call from another thread before the main thread made anything returns the sheet's own
    // paper.
    std::thread([&] { fromThread = doc.EffectivePaper(); }).join();
    EXPECT_EQ(fromThread.get(), doc.Paper());  // nothing made yet: the sheet's paper
    const auto made = doc.EffectivePaper();
    // Once the main thread has made the copy, other threads get that same shared object.
    std::thread([&] { fromThread = doc.EffectivePaper(); }).join();
    EXPECT_EQ(fromThread, made);
    driver_ = "Driver B";  // a reader thread never remakes it
    std::thread([&] { fromThread = doc.EffectivePaper(); }).join();
    // Reader threads never remake it, even for a new driver.
    EXPECT_EQ(fromThread, made);
}

TEST_F(EffectivePaperTest, AReaderThreadAlwaysSeesAWholePaper)
{
    TLabelData doc;
    doc.SetPaper(*SingleDiscPaper("CD-R"));
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::atomic<int> bad = 0;
    std::atomic<int> discs = 0;
    std::atomic<int> grids = 0;
    // Counts each read as a one-face disc, a six-face grid, or anything else as bad.
    std::thread reader([&] {
        while (!stop) {
            if (const auto paper = doc.EffectivePaper()) {
                const int32_t faces = paper->GetFaceCount();
                // One face means the disc paper, six the 3 × 2 grid; any other count would mean a
                // paper seen half-built.
                ++(faces == 1 ? discs : faces == 6 ? grids : bad);
            }
            ++reads;
        }
    });
    // Each change waits for reads that began after it, so the reader runs
    // between the writes (and, unsynchronised, often during them) rather
    // than maybe only after the last one.
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            doc.SetPaper(*SingleDiscPaper("CD-R"));
        else
            doc.SetPaper(*GridPaper("Six", 3, 2));
        // The main thread makes the effective copy that the reader then gets.
        doc.EffectivePaper();
        const int before = reads;
        while (reads < before + 2)
            std::this_thread::yield();
    }
    stop = true;
    reader.join();
    // No read saw a partly built paper, and both papers were seen at least once.
    EXPECT_EQ(bad, 0);
    EXPECT_GT(discs, 0);
    EXPECT_GT(grids, 0);
}

// ---- files

class LabelDataFile : public LabelDataTest {
protected:
    // Two sheets with objects on two faces of the first and a disc on the second.
    std::unique_ptr<TLabelData> MakeDocument()
    {
        auto doc = std::make_unique<TLabelData>();
        // Sheet 0 gets a two-face grid paper "A" and the name "表".
        doc->SetPaper(*GridPaper("A", 2, 1));
        doc->SetSheetName("表");
        SaveFace(*doc, 0, {1, 2});
        SaveFace(*doc, 1, {3});
        // Extra paper information with a company name, kept with sheet 0.
        TExPaperInfo extra;
        extra.PaperName = "A";
        extra.Company = "Maker";
        doc->SetExtraPaperInfo(&extra);
        // Sheet 1 keeps its default name and gets disc paper "CD" with one label.
        doc->AddSheet();
        doc->SetPaper(*SingleDiscPaper("CD"));
        SaveFace(*doc, 0, {4});
        doc->SetDataName("My disc");
        doc->ProductInfo().Items.Items(0).Info.Lines = {"Title"};
        // A fixed last save time so the file's stored values can be compared.
        doc->SetLastSave(46000.5);
        doc->SelectSheet(0);
        return doc;
    }
};

TEST_F(LabelDataFile, ADocumentSurvivesSaveAndReopen)
{
    auto doc = MakeDocument();
    const std::string file = dir_.File("doc.ovd");
    doc->SaveToFile(file);
    // Saving clears the Modified flag, and loading leaves it clear.
    EXPECT_FALSE(doc->Modified());

    TLabelData back;
    // The reader's own creator GUID, taken before loading.
    const TGuid creator = back.CreatorInfoE().GUID;
    back.LoadFromFile(file);
    EXPECT_FALSE(back.Modified());
    EXPECT_EQ(back.SheetCount(), 2);
    EXPECT_EQ(back.CurrentSheet(), 0);
    EXPECT_EQ(back.SheetName(), "表");
    EXPECT_EQ(back.DataName(), "My disc");
    EXPECT_EQ(back.LastSave(), 46000.5);
    EXPECT_EQ(back.ProductInfo().Items.Items(0).Info.Lines, std::vector<std::string>{"Title"});
    EXPECT_EQ(back.ProductInfo().GUID, doc->ProductInfo().GUID);
    EXPECT_EQ(back.CreatorInfoE().GUID, creator);  // creator records stay those of the reader
    EXPECT_EQ(back.ExtraPaperInfo().Company, "Maker");
    // Face 0 was saved top-first as 1, 2, so it reads bottom-first as 2, 1.
    EXPECT_EQ(Colors(back.LoadFaceObjects(0)), (std::vector<int32_t>{2, 1}));
    TPictureEx picture;
    // Saving made a preview for every face with objects, so face 1's preview can be read.
    EXPECT_TRUE(back.GetPreview(1, picture));

    // Edit, save, reopen.
    back.SelectSheet(1);
    EXPECT_EQ(back.Paper()->PaperName, "CD");
    // Top-first 9, 8 on the second sheet.
    SaveFace(back, 0, {9, 8});
    back.SaveToFile(file);
    TLabelData again;
    again.LoadFromFile(file);
    // The sheet that was current on saving is current on reopening.
    EXPECT_EQ(again.CurrentSheet(), 1);
    EXPECT_EQ(Colors(again.LoadFaceObjects(0)), (std::vector<int32_t>{8, 9}));
}

TEST_F(LabelDataFile, SavedFaceStreamsAreCompressedAndEveryFaceWithObjectsHasAPreview)
{
    auto doc = MakeDocument();
    const std::string file = dir_.File("doc.ovd");
    doc->SaveToFile(file);
    const auto streams = StreamsOfFile(file);
    int faceStreams = 0;
    int previews = 0;
    for (const auto& [path, bytes] : streams) {
        const std::string leaf = path.substr(path.rfind('\\') + 1);
        // Only streams two levels below the root, directly in a sheet storage, are counted.
        if (path.rfind("Sheets\\", 0) == 0 && std::count(path.begin(), path.end(), '\\') == 2) {
            // Face streams are those named "NameList" followed by a number; the sheet's own list
            // "NameList" is not one of them.
            if (leaf.rfind("NameList", 0) == 0 && leaf != "NameList") {
                ++faceStreams;
                // Every saved face stream is a zlib container, and its unpacked bytes start with
                // 0xFF.
                EXPECT_TRUE(IsZlibContainer(bytes)) << path;
                EXPECT_EQ(DecompressContainer(bytes).substr(0, 1), "\xFF");
            }
            if (leaf.rfind("Preview", 0) == 0 && leaf != "Preview")
                ++previews;
        }
    }
    // Three faces hold objects, two on sheet 0 and one on sheet 1, and each has one face stream
    // and one preview.
    EXPECT_EQ(faceStreams, 3);
    EXPECT_EQ(previews, 3);
    // The document is unchanged by saving: its streams still read.
    EXPECT_EQ(Colors(doc->LoadFaceObjects(1)), std::vector<int32_t>{3});
}

TEST_F(LabelDataFile, SavingTwiceAndReopeningLeaveEveryStreamAsItWas)
{
    // A document writes the creator records of the program that saves it;
    // here, as with a product database, they are the same records each time.
    const auto creator = NewCreatorRecord();
    // Both creator records come from one fixed record, so every save writes identical creator
    // data.
    SetProductRecordSource({.CreatorE = [&] { return CopyRecord(*creator); },
                            .CreatorJ = [&] { return CopyRecord(*creator); }});
    auto doc = MakeDocument();
    const std::string first = dir_.File("first.ovd");
    const std::string second = dir_.File("second.ovd");
    const std::string third = dir_.File("third.ovd");
    doc->SaveToFile(first);
    doc->SaveToFile(second);
    // Two saves of one document give identical streams.
    EXPECT_EQ(StreamsOfFile(first), StreamsOfFile(second));

    TLabelData reopened;
    reopened.LoadFromFile(second);
    reopened.SaveToFile(third);
    // Reopening and saving again reproduces them exactly.
    EXPECT_EQ(StreamsOfFile(second), StreamsOfFile(third));
}

TEST_F(LabelDataFile, PreviewsPackedTogetherOnSavingAreThoseMadeOneByOne)
{
    const std::string file = dir_.File("doc.ovd");
    // Saving makes all missing previews in one pass.
    MakeDocument()->SaveToFile(file);
    // A second, unsaved document gets its previews one face at a time.
    auto alone = MakeDocument();
    for (int sheet = 0; sheet < alone->SheetCount(); ++sheet) {
        alone->SelectSheet(sheet);
        for (int face = 0; face < alone->Paper()->GetFaceCount(); ++face)
            alone->EnsurePreview(face);
    }
    int previews = 0;
    for (const auto& [path, bytes] : StreamsOfFile(file)) {
        const std::string leaf = path.substr(path.rfind('\\') + 1);
        if (leaf.rfind("Preview", 0) != 0 || leaf == "Preview")
            continue;
        ++previews;
        // Each preview in the file must equal, byte for byte, the stream at the same path in the
        // unsaved document.
        EXPECT_EQ(TDocStream(alone->Storage(), dmRead, path).ReadAll(), bytes) << path;
    }
    EXPECT_EQ(previews, 3);
}

// ---- saving only what changed

// Three sheets of two faces (500 x 300), one label of its own colour on each.
class SavingWhatChanged : public LabelDataFile {
protected:
    // Each face gets its own colour: index sheet × 2 + face + 1 runs 1 to 6, so sheet 1 face 1
    // gives 0x102030 × 4 = 0x4080C0.
    static int32_t ColorOf(int sheet, int face) { return 0x102030 * (sheet * 2 + face + 1); }
    std::unique_ptr<TLabelData> ThreeSheets()
    {
        auto doc = std::make_unique<TLabelData>();
        for (int sheet = 0; sheet < 3; ++sheet) {
            // Each new sheet gets its paper set before its two faces are saved.
            if (sheet > 0)
                doc->AddSheet();
            doc->SetPaper(*GridPaper("A", 2, 1));
            for (int face = 0; face < 2; ++face)
                SaveFace(*doc, face, {ColorOf(sheet, face)});
        }
        // A fixed last save time so that files saved at different moments compare equal.
        doc->SetLastSave(46000.5);
        doc->SelectSheet(0);
        return doc;
    }
    // The streams of the sheets (DataInfo carries records made anew for
    // every document).
    static std::map<std::string, std::string> SheetStreams(const std::string& file)
    {
        std::map<std::string, std::string> streams = StreamsOfFile(file);
        // Only streams below "Sheets" are kept; every other stream is dropped.
        std::erase_if(streams, [](const auto& entry) { return entry.first.rfind("Sheets\\", 0) != 0; });
        return streams;
    }
    // The colour in the middle of the label SaveFace puts first, as the
    // preview of that face in the file shows it.
    static TColor PreviewColor(const std::string& file, int sheet, int face)
    {
        TPictureEx picture;
        // clNone means the file has no such preview.
        if (!TLabelData::ReadPreviewFromFile(file, sheet, face, picture))
            return clNone;
        // The label covers (20, 20)-(120, 100) of the face, 0.4 pixels a unit.
        return dynamic_cast<const TPNGImage&>(*picture.Graphic()).Pixels().GetPixelColor(28, 24);
    }
    void SetUp() override
    {
        LabelDataFile::SetUp();
        // Starts each test with an empty painting log.
        TTestLabel::Painted.clear();
    }
};

TEST_F(SavingWhatChanged, AnUnchangedDocumentIsSavedWithoutDrawingAFace)
{
    auto doc = ThreeSheets();
    const std::string first = dir_.File("first.ovd");
    doc->SaveToFile(first);
    // The first save paints each of the six faces once to make its preview.
    EXPECT_EQ(TTestLabel::Painted.size(), 6u);
    EXPECT_EQ(PreviewColor(first, 1, 1), TColor(ColorOf(1, 1)));

    // Saved again, with a face written back as it was, as the layout view
    // writes its face back on saving.
    TTestLabel::Painted.clear();
    doc->SelectSheet(1);
    // The same single label written back to sheet 1's face 0.
    SaveFace(*doc, 0, {ColorOf(1, 0)});
    const std::string second = dir_.File("second.ovd");
    doc->SaveToFile(second);
    // Opened and saved.
    TLabelData reopened;
    reopened.LoadFromFile(second);
    const std::string third = dir_.File("third.ovd");
    reopened.SaveToFile(third);

    // Neither the write-back nor the reopening led to any face being painted again.
    EXPECT_EQ(TTestLabel::Painted, std::vector<int32_t>{});
    // Both later files have the same sheet streams as the first.
    EXPECT_EQ(SheetStreams(second), SheetStreams(first));
    EXPECT_EQ(SheetStreams(third), SheetStreams(first));
}

TEST_F(SavingWhatChanged, OnlyTheChangedFaceIsDrawnAgainAndItsPreviewShowsTheChange)
{
    auto doc = ThreeSheets();
    const std::string first = dir_.File("first.ovd");
    doc->SaveToFile(first);
    TTestLabel::Painted.clear();

    doc->SelectSheet(2);
    SaveFace(*doc, 1, {0x00FF00});
    doc->SelectSheet(0);
    const std::string second = dir_.File("second.ovd");
    doc->SaveToFile(second);

    // Only the changed face is painted, once, in its new colour.
    EXPECT_EQ(TTestLabel::Painted, std::vector<int32_t>{0x00FF00});
    EXPECT_EQ(PreviewColor(first, 2, 1), TColor(ColorOf(2, 1)));
    // The first file's preview keeps the old colour; the second shows the new one.
    EXPECT_EQ(PreviewColor(second, 2, 1), TColor(0x00FF00));
    const std::string sheet = "Sheets\\NameList2";  // the third sheet's storage
    // The third sheet's storage path must end in "Sheets\\NameList2" for the paths below to name
    // its streams.
    ASSERT_EQ(doc->SheetStoragePath(2).substr(doc->SheetStoragePath(2).size() - sheet.size()), sheet);
    const std::string changed = sheet + "\\Preview1";
    const std::string changedObjects = sheet + "\\NameList1";
    std::map<std::string, std::string> before = SheetStreams(first);
    std::map<std::string, std::string> after = SheetStreams(second);
    ASSERT_TRUE(before.count(changed) && after.count(changed));
    // The changed face's preview bytes differ between the two files.
    EXPECT_NE(before[changed], after[changed]);
    for (const std::string& path : {changed, changedObjects}) {
        before.erase(path);
        after.erase(path);
    }
    // Apart from that face's objects and preview, every sheet stream is identical.
    EXPECT_EQ(after, before);
}

TEST_F(SavingWhatChanged, ASaveThatKeptMostOfItsPreviewsWritesWhatASaveFromNothingWrites)
{
    auto kept = ThreeSheets();
    // The first save stores previews that the second save can mostly reuse.
    kept->SaveToFile(dir_.File("before.ovd"));
    kept->SelectSheet(1);
    // Two labels replace the one on sheet 1's face 0 before the second save.
    SaveFace(*kept, 0, {0x00FF00, 0xFF0000});
    kept->SelectSheet(0);
    const std::string keptFile = dir_.File("kept.ovd");
    kept->SaveToFile(keptFile);

    // The same final content built without any earlier save.
    auto fresh = ThreeSheets();
    fresh->SelectSheet(1);
    SaveFace(*fresh, 0, {0x00FF00, 0xFF0000});
    fresh->SelectSheet(0);
    const std::string freshFile = dir_.File("fresh.ovd");
    fresh->SaveToFile(freshFile);

    const auto streams = SheetStreams(keptFile);
    EXPECT_EQ(std::count_if(streams.begin(), streams.end(),
                            [](const auto& entry) { return entry.first.find("\\Preview") != std::string::npos; }),
              3 * 3);  // the two previews of each sheet and the lists
    // Reused and newly made previews give the same file.
    EXPECT_EQ(streams, SheetStreams(freshFile));
}

TEST_F(LabelDataFile, OlefileReadsWhatWeWrite)
{
    // Needs the external compound-file lister named here.
    ORVELLA_REQUIRE_TOOL(HaveOlefile(), "python3-olefile");
    auto doc = MakeDocument();
    const std::string file = dir_.File("doc.ovd");
    doc->SaveToFile(file);
    std::vector<std::string> streams;
    // Keeps the listing's lines that describe streams.
    for (const auto& line : OlefileListing(file))
        if (line.find(" stream ") != std::string::npos)
            streams.push_back(line);
    std::vector<std::string> ours;
    for (const auto& [path, bytes] : StreamsOfFile(file))
        ours.push_back(OlefileStreamLine(path, bytes));
    std::sort(ours.begin(), ours.end());
    // At least ten streams, so an empty listing on both sides cannot pass.
    EXPECT_GE(ours.size(), 10u);
    EXPECT_EQ(streams, ours);
}

TEST_F(LabelDataFile, FreePascalReadsTheStoredComponentStreams)
{
    ORVELLA_REQUIRE_ORACLES();
    auto doc = MakeDocument();
    const std::string file = dir_.File("doc.ovd");
    doc->SaveToFile(file);
    std::set<std::string> read;
    for (auto [path, bytes] : StreamsOfFile(file)) {
        // Unpacked first when the stream is a zlib container.
        if (IsZlibContainer(bytes))
            bytes = DecompressContainer(bytes);
        // Streams without a resource header are not component streams and are skipped.
        if (!HasResHeader(bytes))
            continue;
        read.insert(path);
        const std::string text = FpcToText(bytes);
        // The external reader must render each one as text starting with an object.
        EXPECT_EQ(text.rfind("object ", 0), 0u) << path << ": " << text;
        if (path == "DataInfo") {
            EXPECT_NE(text.find("object TDataInfo"), std::string::npos) << text;
            EXPECT_NE(text.find("object ProductInfo: TProductInfo"), std::string::npos) << text;
            EXPECT_NE(text.find("GUID = {"), std::string::npos) << text;
        }
        // Only sheet 0's face 0 stream, "Sheets\\NameList0\\NameList0", is checked for its class.
        if (path.ends_with("\\NameList0") && path.rfind("Sheets\\NameList0\\", 0) == 0) {
            EXPECT_NE(text.find("object TLDObjects"), std::string::npos) << text;
        }
    }
    // The filter let through the streams the checks above are about.
    EXPECT_TRUE(read.count("DataInfo"));
    // Both face streams of sheet 0 and sheet 1's face 0 were among those read.
    EXPECT_TRUE(read.count("Sheets\\NameList0\\NameList0"));
    EXPECT_TRUE(read.count("Sheets\\NameList0\\NameList1"));
    EXPECT_TRUE(read.count("Sheets\\NameList1\\NameList0"));
}

TEST_F(LabelDataFile, DataInfoStoresTheFirstSheetAndTheLayoutModeToo)
{
    // Neither has a declared default, so a value of 0 is written like any other.
    ORVELLA_REQUIRE_ORACLES();
    TDataInfo info;
    // Wraps a default TDataInfo under the resource name "DataInfo" and renders it as text.
    const std::string text = FpcToText(WriteComponentRes("DataInfo", info));
    EXPECT_NE(text.find("CurrentSheetNo = 0"), std::string::npos) << text;
    EXPECT_NE(text.find("SheetMode = False"), std::string::npos) << text;
}

TEST_F(LabelDataFile, TheToolListsSheetsAndTheClassesOnEachFace)
{
    const std::string file = dir_.File("doc.ovd");
    MakeDocument()->SaveToFile(file);
    // Runs the document tool's listing on the saved file.
    const ToolRun listed = RunTool({"doc", "ls", file});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // A "*" marks the current sheet; each face line gives the object count and each object's
    // class.
    EXPECT_EQ(listed.out, "sheet 0 *\t表\tGrid\tA\t2 faces\n"
                          "  face 0\t2 objects\tTTestLabel\tTTestLabel\n"
                          "  face 1\t1 objects\tTTestLabel\n"
                          "sheet 1\t新規シート1\tDisc\tCD\t1 faces\n"
                          "  face 0\t1 objects\tTTestLabel\n");
}

TEST_F(LabelDataFile, PreviewsReadStraightFromTheFile)
{
    auto doc = MakeDocument();
    const std::string file = dir_.File("doc.ovd");
    doc->SaveToFile(file);
    TPictureEx picture;
    // Reads a preview straight from the file with no document open: sheet 0, face 1.
    EXPECT_TRUE(TLabelData::ReadPreviewFromFile(file, 0, 1, picture));
    // A preview is never wider than 200 pixels.
    EXPECT_LE(picture.Width(), 200);
    EXPECT_TRUE(TLabelData::ReadPreviewFromFile(file, 1, 0, picture));
    // The file has no third sheet, and the disc sheet has no face 5.
    EXPECT_FALSE(TLabelData::ReadPreviewFromFile(file, 2, 0, picture));
    EXPECT_FALSE(TLabelData::ReadPreviewFromFile(file, 1, 5, picture));
}

// ---- damaged and hostile files

// How a saved document is damaged: a change of its unpacked tree.
struct HostileCase {
    // A readable name, the change to the unpacked tree, and the expected exception.
    const char* name;
    std::function<void(const fs::path& tree)> damage;
    const char* error;  // what the refusal raises (type: message)
};

// A valid DataInfo with any current sheet number, even one outside the range.
std::string WrapDataInfo(int32_t currentSheet)
{
    TDataInfo info;
    info.CurrentSheetNo = currentSheet;
    return WriteComponentRes("DataInfo", info);
}

// The face stream 0 of the first sheet, with its declared length changed.
void ChangeDeclaredLength(const fs::path& tree)
{
    // Face 0 of the first sheet.
    const fs::path face = tree / "Sheets" / "NameList0" / "NameList0";
    std::string bytes = ReadFile(face.string());
    // Byte 13 is raised by one, changing the declared length named above while the data stays as
    // it was.
    bytes[13] = char(uint8_t(bytes[13]) + 1);
    WriteFile(face.string(), bytes);
}

// A damaged document's own streams are a format error.
constexpr const char* kBadFormat = "orvella::EReadError: 不正なストリーム フォーマット";

// Each case changes one thing in an unpacked good file; the expected text gives the exception type
// and its message.
const HostileCase kHostile[] = {
    {"NoSheetList", [](const fs::path& t) { fs::remove(t / "Sheets" / "NameList"); }, kBadFormat},
    {"NoDataInfo", [](const fs::path& t) { fs::remove(t / "DataInfo"); }, kBadFormat},
    {"ZeroSheets", [](const fs::path& t) { WriteFile((t / "Sheets" / "NameList").string(), std::string(4, '\2')); },
     kBadFormat},
    {"CurrentSheetTooHigh", [](const fs::path& t) { WriteFile((t / "DataInfo").string(), WrapDataInfo(2)); }, kBadFormat},
    {"CurrentSheetNegative", [](const fs::path& t) { WriteFile((t / "DataInfo").string(), WrapDataInfo(-1)); }, kBadFormat},
    {"DataInfoNotAComponent", [](const fs::path& t) { WriteFile((t / "DataInfo").string(), "garbage"); }, kBadFormat},
    {"TruncatedInfo",
     [](const fs::path& t) {
         const std::string info = (t / "Sheets" / "NameList0" / "Info").string();
         // An Info stream cut to 40 bytes raises a read error rather than a format error.
         WriteFile(info, ReadFile(info).substr(0, 40));
     }, "orvella::EReadError: ストリームからの読み込みエラー"},
    {"PaperOfAnotherClass",
     [](const fs::path& t) { WriteFile((t / "Sheets" / "NameList0" / "PaperInfo").string(), WrapDataInfo(0)); }, kBadFormat},
    {"SheetNameOutsideItsStorage",
     [](const fs::path& t) { WriteFile((t / "Sheets" / "NameList").string(), std::string("\2\0\0\0..\\DataInfo\r\n", 18)); },
     "orvella::EStorageError: 名前 ..\\DataInfo は無効です。"},
};

class HostileDocument : public LabelDataFile, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileDocument, IsRefusedAndLeavesTheOpenDocumentAndTheFileAlone)
{
    const std::string good = dir_.File("good.ovd");
    MakeDocument()->SaveToFile(good);
    const std::string tree = dir_.File("tree");
    // The cfb tool unpacks the saved file into a directory tree that the case then changes.
    ASSERT_EQ(RunTool({"cfb", "unpack", good, tree}).status, 0);
    GetParam().damage(tree);
    const std::string bad = dir_.File("bad.ovd");
    ASSERT_EQ(RunTool({"cfb", "pack", tree, bad}).status, 0);
    const std::string badBytes = ReadFile(bad);

    // An open document with its own sheet name and paper that the failed load must not touch.
    TLabelData doc;
    doc.SetSheetName("mine");
    doc.SetPaper(*GridPaper("Mine", 1, 1));
    // Loading raises exactly the expected exception and message.
    EXPECT_EQ(Thrown([&] { doc.LoadFromFile(bad); }), GetParam().error);
    EXPECT_EQ(doc.SheetCount(), 1);
    EXPECT_EQ(doc.SheetName(), "mine");
    EXPECT_EQ(doc.Paper()->PaperName, "Mine");
    EXPECT_TRUE(doc.Modified());
    // The bad file's bytes on disk are unchanged after the failed load.
    EXPECT_EQ(ReadFile(bad), badBytes);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileDocument, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelDataFile, ACompressedStreamOfTheWrongLengthIsRefusedWhenItsFaceLoads)
{
    const std::string good = dir_.File("good.ovd");
    MakeDocument()->SaveToFile(good);
    const std::string tree = dir_.File("tree");
    ASSERT_EQ(RunTool({"cfb", "unpack", good, tree}).status, 0);
    // Changes only the declared length of sheet 0's face 0 stream.
    ChangeDeclaredLength(tree);
    const std::string bad = dir_.File("bad.ovd");
    ASSERT_EQ(RunTool({"cfb", "pack", tree, bad}).status, 0);
    TLabelData doc;
    // Opening succeeds, since face streams are not unpacked on load.
    doc.LoadFromFile(bad);
    // The mismatch is found only when face 0 loads, as EZlibContainer; face 1 still loads.
    EXPECT_THROW(doc.LoadFaceObjects(0), EZlibContainer);
    EXPECT_EQ(Colors(doc.LoadFaceObjects(1)), std::vector<int32_t>{3});
}

// Saves the document, changes its unpacked tree and packs it again.
std::string DamagedCopy(TLabelData& doc, const TempDir& dir, const std::function<void(const fs::path&)>& damage)
{
    const std::string good = dir.File("good.ovd");
    doc.SaveToFile(good);
    const std::string tree = dir.File("tree");
    // The tree is removed first so that files from an earlier unpacking cannot mix in.
    fs::remove_all(tree);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros work only in functions returning
    // void.
    EXPECT_EQ(RunTool({"cfb", "unpack", good, tree}).status, 0);
    damage(tree);
    const std::string bad = dir.File("bad.ovd");
    EXPECT_EQ(RunTool({"cfb", "pack", tree, bad}).status, 0);
    return bad;
}

TEST_F(LabelDataFile, AFailedSaveLeavesTheCurrentSheetCurrent)
{
    // The second sheet's face has a damaged stream and no preview, so saving
    // fails while making that preview, with the second sheet selected.
    auto made = MakeDocument();
    const std::string bad = DamagedCopy(*made, dir_, [](const fs::path& tree) {
        const fs::path face = tree / "Sheets" / "NameList1" / "NameList0";
        std::string bytes = ReadFile(face.string());
        bytes[13] = char(uint8_t(bytes[13]) + 1);
        WriteFile(face.string(), bytes);
        fs::remove(tree / "Sheets" / "NameList1" / "Preview0");
    });
    TLabelData doc;
    doc.LoadFromFile(bad);
    // The damaged sheet is sheet 1; sheet 0 is current after loading.
    ASSERT_EQ(doc.CurrentSheet(), 0);
    // Marks the document modified before the save attempt.
    doc.SetDataName("changed");
    // Making sheet 1's missing preview reads the damaged stream, so the save throws.
    EXPECT_ANY_THROW(doc.SaveToFile(dir_.File("again.ovd")));
    // After the failure, sheet 0 is current again with its name, paper and Modified flag.
    EXPECT_EQ(doc.CurrentSheet(), 0);
    EXPECT_EQ(doc.SheetName(), "表");
    EXPECT_EQ(doc.Paper()->PaperName, "A");
    EXPECT_TRUE(doc.Modified());

    // A face written back now lands on the sheet the windows show.
    SaveFace(doc, 1, {8});
    doc.SelectSheet(1);
    EXPECT_EQ(doc.Paper()->PaperName, "CD");
    // Sheet 1's one face stays empty: the write did not land there.
    EXPECT_TRUE(doc.LoadFaceObjects(1).empty());
    doc.SelectSheet(0);
    // Back on sheet 0, face 1 holds the label just written.
    EXPECT_EQ(Colors(doc.LoadFaceObjects(1)), std::vector<int32_t>{8});
}

TEST_F(LabelDataFile, ANewSheetNeverTakesTheNameOfALiveOne)
{
    // The sheet list's counter says 1 while "NameList1" is already listed.
    auto made = MakeDocument();
    const std::string bad = DamagedCopy(*made, dir_, [](const fs::path& tree) {
        // A sheet list that already names two sheets while its counter says 1.
        WriteFile((tree / "Sheets" / "NameList").string(), std::string("\1\0\0\0NameList0\r\nNameList1\r\n", 26));
    });
    TLabelData doc;
    doc.LoadFromFile(bad);
    // The new sheet must not take the storage of either listed sheet.
    doc.AddSheet();
    ASSERT_EQ(doc.SheetCount(), 3);
    EXPECT_NE(doc.SheetStoragePath(2), doc.SheetStoragePath(1));
    EXPECT_NE(doc.SheetStoragePath(2), doc.SheetStoragePath(0));
    doc.SelectSheet(1);
    ASSERT_NE(doc.Paper(), nullptr);
    EXPECT_EQ(doc.Paper()->PaperName, "CD");
    // Sheet 1 keeps its paper and its label.
    EXPECT_EQ(Colors(doc.LoadFaceObjects(0)), std::vector<int32_t>{4});
    doc.SelectSheet(0);
    // Sheet 0's objects are intact, bottom-first.
    EXPECT_EQ(Colors(doc.LoadFaceObjects(0)), (std::vector<int32_t>{2, 1}));
}

TEST_F(LabelDataFile, AFileThatIsNoCompoundFileIsRefused)
{
    const std::string file = dir_.File("text.ovd");
    WriteFile(file, "just text, no document");
    TLabelData doc;
    // A file that is not a compound file is refused with a storage error naming it.
    EXPECT_EQ(Thrown([&] { doc.LoadFromFile(file); }),
              "orvella::EStorageError: ファイル " + file + " は有効な複合ファイルではありません。");
    // A missing file raises a storage error naming its path.
    EXPECT_EQ(Thrown([&] { doc.LoadFromFile(dir_.File("missing.ovd")); }),
              "orvella::EStorageError: " + dir_.File("missing.ovd") + " が見つかりませんでした。");
    // Both failures leave the new document and the text file as they were.
    EXPECT_EQ(doc.SheetName(), "新規シート1");
    EXPECT_EQ(ReadFile(file), "just text, no document");
}

TEST_F(LabelDataFile, ACurrentFaceBeyondThePaperIsReset)
{
    auto doc = MakeDocument();
    doc->SelectSheet(1);
    // Face 3 is set as current on the one-face disc sheet.
    doc->SetCurrentLabelNo(3);  // the disc paper has one face
    const std::string file = dir_.File("doc.ovd");
    doc->SaveToFile(file);
    TLabelData back;
    back.LoadFromFile(file);
    // The saved current sheet is restored on loading.
    EXPECT_EQ(back.CurrentSheet(), 1);
    // The saved current face is outside the disc paper, so loading resets it to 0.
    EXPECT_EQ(back.CurrentLabelNo(), 0);
}

}  // namespace
}  // namespace orvella::test
