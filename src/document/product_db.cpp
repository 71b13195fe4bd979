/*
 * Keeps product and creator records as streams of a name list inside a temporary compound storage,
 * and installs the run's database as the source of records for new documents. Load must come
 * first: until then entries_ is null, reads throw out_of_range, Store and StoreCreators throw
 * logic_error, and the product count is zero. Every write goes through writeEntry and sets
 * modified_, which Save clears once the root is written to saveFileName_. A product index is its
 * entry number minus kFirstProduct.
 */
#include "document/product_db.h"

#include "document/product_info.h"
#include "formats/component_stream.h"
#include "formats/doc_name_list.h"
#include "formats/doc_storage.h"
#include "frame/app_frame.h"

#include <filesystem>
#include <stdexcept>

namespace orvella {

namespace {

constexpr char kEntryList[] = "Infos\\NameList";
constexpr char kRecordName[] = "ProductInfo";
constexpr int kCreatorJ = 0;
constexpr int kCreatorE = 1;

// The function-local static is built on first use; it returns a reference so SetProgramProductDB
// can replace the held database.
std::unique_ptr<TProductDB>& Program()
{
    static std::unique_ptr<TProductDB> database;
    return database;
}

}  // namespace

TProductDB::TProductDB() = default;
TProductDB::~TProductDB() = default;

void TProductDB::Load(const std::string& fileName)
{
    RegisterProductInfoClasses();
    const std::string file = ExpandMacros(fileName);
    auto root = std::make_unique<TTemporaryStorage>();
    std::error_code error;
    // With the error_code overload a failing check returns false instead of throwing, so the root
    // stays empty and a new database is made.
    if (std::filesystem::exists(file, error))
        root->LoadFromFile(file);
    // The name list is built on the storage, so the old list is destroyed before the old root it
    // refers to is replaced.
    entries_.reset();
    root_ = std::move(root);
    entries_ = std::make_unique<TDocNameList>(*root_, kEntryList);
    saveFileName_ = file;
    modified_ = false;
    completeEntries();
}

void TProductDB::completeEntries()
{
    while (entries_->Count() < kFirstProduct) {
        const int entry = entries_->AddNew();
        // Entries 0 and 1 get creator records and 2 to 4 empty product records; a file holding 3
        // entries gets only entries 3 and 4 added. Setting modified_ makes Save write the
        // completed file.
        writeEntry(entry, entry < 2 ? *NewCreatorRecord() : *NewProductRecord());
        modified_ = true;
    }
}

void TProductDB::Save()
{
    if (!root_ || !modified_)
        return;
    root_->SaveToFile(saveFileName_);
    modified_ = false;
}

int TProductDB::GetProductCount() const { return entries_ ? entries_->Count() - kFirstProduct : 0; }

void TProductDB::readEntry(int entry, TProductInfo& record) const
{
    if (!entries_ || entry < 0 || entry >= entries_->Count())
        throw std::out_of_range("product database entry");
    const std::string bytes = entries_->OpenStream(entry, dmRead)->ReadAll();
    // Clearing Items and the GUID first keeps a record that is reused across reads, as in
    // IndexOfRecord, from keeping an earlier entry's values when the stream lacks them.
    record.Items.Clear();
    record.GUID = TGuid{};
    ReadComponentRes(bytes, record);
}

void TProductDB::writeEntry(int entry, const TProductInfo& record)
{
    entries_->OpenStream(entry, dmCreate)->WriteAll(WriteComponentRes(kRecordName, record));
}

void TProductDB::ReadProduct(int index, TProductInfo& record) const
{
    if (index < 0 || index >= GetProductCount())
        throw std::out_of_range("product record index");
    readEntry(index + kFirstProduct, record);
}

void TProductDB::ReadCreatorJ(TProductInfo& record) const { readEntry(kCreatorJ, record); }
void TProductDB::ReadCreatorE(TProductInfo& record) const { readEntry(kCreatorE, record); }

int TProductDB::IndexOfRecord(const TProductInfo& record) const
{
    if (!entries_)
        return -1;
    TProductInfo stored;
    // This is a linear scan that decodes every entry, creator and reserved ones included; the
    // first GUID match wins, and a read failure propagates.
    for (int entry = 0; entry < entries_->Count(); ++entry) {
        readEntry(entry, stored);
        if (stored.GUID == record.GUID)
            return entry;
    }
    return -1;
}

int TProductDB::IndexOfProduct(const TProductInfo& record) const
{
    const int entry = IndexOfRecord(record);
    // Entry 3 gives -1 and entry 7 gives product 2.
    return entry >= kFirstProduct ? entry - kFirstProduct : -1;
}

void TProductDB::Store(const TProductInfo& record)
{
    if (!entries_)
        throw std::logic_error("product database not loaded");
    int entry = IndexOfRecord(record);
    // An appended record becomes the last product; a matching GUID overwrites in place, even in a
    // creator entry.
    if (entry < 0)
        entry = entries_->AddNew();
    writeEntry(entry, record);
    modified_ = true;
}

void TProductDB::StoreCreators(const TProductInfo& japanese, const TProductInfo& english)
{
    if (!entries_)
        throw std::logic_error("product database not loaded");
    writeEntry(kCreatorJ, japanese);
    writeEntry(kCreatorE, english);
    modified_ = true;
}

void TProductDB::Remove(const TProductInfo& record)
{
    const int entry = IndexOfRecord(record);
    if (entry < 0)
        return;
    entries_->DeleteEntry(entry);
    modified_ = true;
}

void TProductDB::MoveProduct(int from, int to)
{
    const int count = GetProductCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        throw std::out_of_range("product record index");
    if (from == to)
        return;
    // Offsetting by kFirstProduct keeps the creator and reserved entries from ever moving.
    entries_->MoveEntry(from + kFirstProduct, to + kFirstProduct);
    modified_ = true;
}

TProductDB* ProgramProductDB() { return Program().get(); }

void SetProgramProductDB(std::unique_ptr<TProductDB> database)
{
    Program() = std::move(database);
    // Passing null clears the source, so new documents no longer read from any database.
    if (!Program()) {
        ResetProductRecordSource();
        return;
    }
    // A failing read gives the document its own new record rather than
    // refusing to make the document.
    TProductRecordSource source;
    // Each source looks the database up when called rather than capturing it, so it always reads
    // the one currently installed. A read that throws part way is replaced by a fresh record, not
    // kept half-filled.
    source.DefaultProduct = [] {
        auto record = NewProductRecord();
        TProductDB* db = ProgramProductDB();
        if (db && db->GetProductCount() > 0) {
            try {
                db->ReadProduct(0, *record);
                record->CompleteFields(ProductFieldNames());
            } catch (const std::exception&) {
                record = NewProductRecord();
            }
        }
        return record;
    };
    // This builds one reader per language; the flag picks entry 0 or entry 1.
    auto creator = [](bool japanese) {
        return [japanese] {
            auto record = NewCreatorRecord();
            if (TProductDB* db = ProgramProductDB()) {
                try {
                    japanese ? db->ReadCreatorJ(*record) : db->ReadCreatorE(*record);
                    record->CompleteFields(CreatorFieldNames());
                } catch (const std::exception&) {
                    record = NewCreatorRecord();
                }
            }
            return record;
        };
    };
    source.CreatorJ = creator(true);
    source.CreatorE = creator(false);
    SetProductRecordSource(std::move(source));
}

}  // namespace orvella
