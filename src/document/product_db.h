#pragma once
// The user's collection of product records and the two creator records,
// kept between runs in one compound file ("$(ProductDB)"). The file is
// copied into a temporary root when it is loaded; every change goes there
// at once, and the file is replaced only by Save.
//
// Entries of "Infos\NameList": 0 the Japanese creator record, 1 the English
// one, 2 to 4 reserved, 5 and on the product records in list order. Each
// entry is a stream with one record as the resource-wrapped component
// "ProductInfo". Records are told apart by their GUID.

#include <memory>
#include <string>

namespace orvella {

class TDocNameList;
class TProductInfo;
class TTemporaryStorage;

class TProductDB {
public:
    // Entries before the first product record.
    static constexpr int kFirstProduct = 5;

    TProductDB();
    ~TProductDB();
    TProductDB(const TProductDB&) = delete;
    TProductDB& operator=(const TProductDB&) = delete;

    // Opens the file (the name may hold macros) and its entry list. A file
    // that does not exist gives a new database: two creator records, then
    // empty records up to the first product entry. A file with fewer entries
    // than that is completed the same way. Save writes to the same file
    // unless SetSaveFileName names another.
    void Load(const std::string& fileName);
    void SetSaveFileName(std::string fileName) { saveFileName_ = std::move(fileName); }
    const std::string& SaveFileName() const { return saveFileName_; }
    // Replaces the file (through a temporary file and a rename) when
    // something changed since loading or the last save.
    void Save();
    bool Modified() const { return modified_; }

    int GetProductCount() const;
    // Product record index (0 = entry 5). Raises std::out_of_range.
    void ReadProduct(int index, TProductInfo& record) const;
    void ReadCreatorJ(TProductInfo& record) const;
    void ReadCreatorE(TProductInfo& record) const;

    // The entry holding a record with the same GUID, or -1.
    int IndexOfRecord(const TProductInfo& record) const;
    // That entry as a product index, or -1 for none or a creator or
    // reserved entry.
    int IndexOfProduct(const TProductInfo& record) const;

    // Writes the record over the entry with its GUID, or appends it.
    void Store(const TProductInfo& record);
    // Writes the two creator records into entries 0 and 1, whatever their
    // GUIDs: a document from another database carries creator records this
    // one does not know, and Store would append them as product records.
    void StoreCreators(const TProductInfo& japanese, const TProductInfo& english);
    // Deletes the entry with the record's GUID, when there is one.
    void Remove(const TProductInfo& record);
    // Moves product record `from` to position `to`; the others keep their
    // order, and every record keeps its entry and its GUID.
    void MoveProduct(int from, int to);

private:
    void readEntry(int entry, TProductInfo& record) const;
    void writeEntry(int entry, const TProductInfo& record);
    void completeEntries();

    std::unique_ptr<TTemporaryStorage> root_;
    std::unique_ptr<TDocNameList> entries_;
    std::string saveFileName_;
    bool modified_ = false;
};

// The database of the run, loaded at start-up; nullptr until then.
TProductDB* ProgramProductDB();
// Installs the database of the run (or none) and makes new documents take
// their records from it.
void SetProgramProductDB(std::unique_ptr<TProductDB> database);

}  // namespace orvella
