// The product database: a new database, storing by GUID, removing, moving
// records, saving only when changed, and the file as olefile and Free
// Pascal read it.

#include "document/product_db.h"
#include "document/product_info.h"
#include "formats/component_stream.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace orvella::test {
namespace {

// Builds a product record from NewProductRecord and puts the title as the only line of item 0;
// these tests treat that line as the record's title and rely on each new record having its own
// GUID.
std::unique_ptr<TProductInfo> titled(const std::string& title)
{
    auto record = NewProductRecord();
    record->Items.Items(0).Info.Lines = {title};
    return record;
}

// A record whose item 0 has no lines yields an empty title rather than failing on front().
std::string titleOf(const TProductInfo& record)
{
    const auto& lines = record.Items.Items(0).Info.Lines;
    return lines.empty() ? std::string() : lines.front();
}

// Members initialise in declaration order, so dir_ must stay above file_, which names a file
// inside it; each test gets its own directory and database.
class ProductDB : public ::testing::Test {
protected:
    TempDir dir_;
    std::string file_ = dir_.File("orvella.cdb");
    TProductDB db_;

    // The product records' titles and GUIDs, in list order.
    std::vector<std::pair<std::string, TGuid>> products(const TProductDB& db) const
    {
        std::vector<std::pair<std::string, TGuid>> list;
        // One record is reused for every read; each ReadProduct call fills it afresh before its
        // title and GUID are copied out.
        TProductInfo record;
        for (int i = 0; i < db.GetProductCount(); ++i) {
            db.ReadProduct(i, record);
            list.emplace_back(titleOf(record), record.GUID);
        }
        return list;
    }
};

TEST_F(ProductDB, ANewDatabaseHasTheFiveReservedEntriesAndNoProduct)
{
    // Loading a path with no file behind it gives a new database that counts as modified, so the
    // first Save writes it.
    db_.Load(file_);
    EXPECT_EQ(db_.GetProductCount(), 0);
    EXPECT_TRUE(db_.Modified());
    TProductInfo japanese;
    TProductInfo english;
    db_.ReadCreatorJ(japanese);
    db_.ReadCreatorE(english);
    ASSERT_EQ(japanese.Items.Count(), 11u);
    EXPECT_EQ(japanese.Items.Items(0).FieldName, "会社名");
    EXPECT_EQ(japanese.Items.Items(10).FieldName, "自由項目3");
    EXPECT_NE(japanese.GUID, english.GUID);
    // Record indices count the reserved entries while product indices skip them; the English
    // creator is record 1 and no product.
    EXPECT_EQ(db_.IndexOfRecord(english), 1);
    EXPECT_EQ(db_.IndexOfProduct(english), -1) << "a creator record is no product";
    // With no products, index 0 is already out of range.
    EXPECT_THROW(db_.ReadProduct(0, japanese), std::out_of_range);

    db_.Save();
    EXPECT_FALSE(db_.Modified());
    TProductDB again;
    // The creator GUIDs survive the round trip, and a database just loaded from disk is
    // unmodified.
    again.Load(file_);
    EXPECT_EQ(again.GetProductCount(), 0);
    EXPECT_FALSE(again.Modified());
    TProductInfo read;
    again.ReadCreatorJ(read);
    EXPECT_EQ(read.GUID, japanese.GUID);
}

TEST_F(ProductDB, TheShippedDatabaseLoadsAsItIs)
{
    // An existing file loads unmodified; its English creator's field 7 still carries a Japanese
    // field name.
    db_.Load(BinaryDir() + "/share/orvella/orvella.cdb");
    EXPECT_EQ(db_.GetProductCount(), 0);
    EXPECT_FALSE(db_.Modified());
    TProductInfo creator;
    db_.ReadCreatorE(creator);
    EXPECT_EQ(creator.Items.Items(7).FieldName, "ホームページ");
}

TEST_F(ProductDB, StoreReplacesTheEntryWithTheSameGuidAndRemoveDeletesIt)
{
    db_.Load(file_);
    auto first = titled("A");
    auto second = titled("B");
    db_.Store(*first);
    db_.Store(*second);
    // Storing again under the same GUID replaces the entry in place: "A2" stays at product 0
    // instead of being appended.
    first->Items.Items(0).Info.Lines = {"A2"};
    db_.Store(*first);
    EXPECT_EQ(products(db_), (std::vector<std::pair<std::string, TGuid>>{{"A2", first->GUID}, {"B", second->GUID}}));
    EXPECT_EQ(db_.IndexOfProduct(*second), 1);
    // Products follow the five reserved entries, so product 1 is record 1 + 5 = 6.
    EXPECT_EQ(db_.IndexOfRecord(*second), 6);

    // Removal goes by GUID, so the record object's current contents do not matter.
    db_.Remove(*first);
    db_.Remove(*first);  // gone already: nothing happens
    EXPECT_EQ(products(db_), (std::vector<std::pair<std::string, TGuid>>{{"B", second->GUID}}));
}

// Moving a record rebuilt by appending gave the moved records new GUIDs;
// moving the list entries keeps every record, once, with its own.
TEST_F(ProductDB, MovingRowThreeToRowOneOfFiveKeepsEveryRecordOnceWithItsGuid)
{
    db_.Load(file_);
    std::vector<TGuid> guids;
    for (const char* title : {"1", "2", "3", "4", "5"}) {
        auto record = titled(title);
        guids.push_back(record->GUID);
        db_.Store(*record);
    }
    // Row 2 is taken out and inserted at 0, so rows 0 and 1 each shift down one: 1,2,3,4,5 becomes
    // 3,1,2,4,5.
    db_.MoveProduct(2, 0);
    const std::vector<std::pair<std::string, TGuid>> want{
        {"3", guids[2]}, {"1", guids[0]}, {"2", guids[1]}, {"4", guids[3]}, {"5", guids[4]}};
    EXPECT_EQ(products(db_), want);

    db_.MoveProduct(0, 4);
    db_.MoveProduct(4, 0);
    EXPECT_EQ(products(db_), want) << "there and back again";
    // With five products the valid rows are 0 to 4, so a target of 5 throws.
    EXPECT_THROW(db_.MoveProduct(0, 5), std::out_of_range);

    db_.Save();
    TProductDB again;
    again.Load(file_);
    // The moved order and every GUID are what the saved file holds.
    EXPECT_EQ(products(again), want);
}

TEST_F(ProductDB, SaveWritesTheFileOnlyWhenSomethingChanged)
{
    db_.Load(file_);
    db_.Save();
    TProductDB loaded;
    // A freshly loaded database is unmodified, so deleting its file and saving shows whether Save
    // writes anyway.
    loaded.Load(file_);
    std::filesystem::remove(file_);
    loaded.Save();
    EXPECT_FALSE(std::filesystem::exists(file_)) << "nothing changed, nothing written";

    loaded.Store(*titled("new"));
    EXPECT_TRUE(loaded.Modified());
    loaded.Save();
    EXPECT_TRUE(std::filesystem::exists(file_));
    EXPECT_FALSE(loaded.Modified());
}

// A document from another database carries creator records this one does
// not know: they go into the creator entries, never among the products.
TEST_F(ProductDB, ForeignCreatorRecordsReplaceTheCreatorEntries)
{
    db_.Load(file_);
    auto japanese = NewCreatorRecord();
    japanese->Items.Items(0).Info.Lines = {"会社"};
    auto english = NewCreatorRecord();
    // The creator entries take the given records whole, GUID included, and the product list stays
    // empty.
    db_.StoreCreators(*japanese, *english);
    EXPECT_EQ(db_.GetProductCount(), 0);
    TProductInfo read;
    db_.ReadCreatorJ(read);
    EXPECT_EQ(read.GUID, japanese->GUID);
    EXPECT_EQ(titleOf(read), "会社");
    db_.ReadCreatorE(read);
    EXPECT_EQ(read.GUID, english->GUID);
}

TEST_F(ProductDB, NewDocumentsTakeProductRecordZeroAndTheCreatorRecords)
{
    auto database = std::make_unique<TProductDB>();
    database->Load(file_);
    // The reference is taken before the unique_ptr is handed over.
    TProductDB& db = *database;
    SetProgramProductDB(std::move(database));
    // With no product stored, the default is a fresh record of 10 items, one fewer than a creator
    // record's 11.
    EXPECT_EQ(ProductRecordSource().DefaultProduct()->Items.Count(), 10u) << "no product yet: a new record";
    auto first = titled("Best of");
    db.Store(*first);
    db.Store(*titled("Second"));
    // Once products exist, the default is product 0, the first one stored, not the latest.
    const auto product = ProductRecordSource().DefaultProduct();
    EXPECT_EQ(product->GUID, first->GUID);
    EXPECT_EQ(titleOf(*product), "Best of");
    TProductInfo japanese;
    db.ReadCreatorJ(japanese);
    EXPECT_EQ(ProductRecordSource().CreatorJ()->GUID, japanese.GUID);
    SetProgramProductDB(nullptr);
    // Without a program database the default is a new record again, so its GUID differs.
    EXPECT_NE(ProductRecordSource().DefaultProduct()->GUID, first->GUID);
}

TEST_F(ProductDB, OlefileListsTheEntriesWithTheRecordsAsWritten)
{
    // The rest of the test needs the olefile tool.
    ORVELLA_REQUIRE_TOOL(HaveOlefile(), "python3-olefile");
    db_.Load(file_);
    auto record = titled("Disc");
    db_.Store(*record);
    db_.Save();
    const std::vector<std::string> listing = OlefileListing(file_);
    // The only product is record 5, so its stream is NameList5 and holds exactly the record's
    // component resource.
    const std::string entry = OlefileStreamLine("Infos\\NameList5", WriteComponentRes("ProductInfo", *record));
    EXPECT_NE(std::find(listing.begin(), listing.end(), entry), listing.end()) << entry;
    // Comparing with rfind at position 0 checks that a line starts with the stream name.
    for (const char* element : {"Infos\\NameList stream", "Infos\\NameList0 stream", "Infos\\NameList4 stream"})
        EXPECT_TRUE(std::any_of(listing.begin(), listing.end(),
                                [&](const std::string& line) { return line.rfind(element, 0) == 0; }))
            << element;
}

// A field the code page cannot hold is stored whole and read back.
TEST_F(ProductDB, FreePascalReadsAStoredRecordAndAnyCharacterIsKept)
{
    db_.Load(file_);
    auto record = titled("Café Disc");
    db_.Store(*record);
    db_.Save();
    TProductDB reopened;
    reopened.Load(file_);
    EXPECT_EQ(products(reopened), (std::vector<std::pair<std::string, TGuid>>{{"Café Disc", record->GUID}}));

    // The reload check above runs in any case; only the Free Pascal part needs the oracles.
    ORVELLA_REQUIRE_ORACLES();
    const std::string text = FpcToText(WriteComponentRes("ProductInfo", *record));
    EXPECT_EQ(text.rfind("object ", 0), 0u) << text;
    EXPECT_NE(text.find("TProductInfo"), std::string::npos) << text;
    EXPECT_NE(text.find("FieldName = "), std::string::npos) << text;
    EXPECT_NE(text.find("GUID = {"), std::string::npos) << text;
    // Free Pascal writes é (code 233) as #233 between quoted runs, so the character reached the
    // stream whole.
    EXPECT_NE(text.find("'Caf'#233' Disc'"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvella::test
