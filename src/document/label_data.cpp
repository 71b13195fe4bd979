/*
 * Holds a label document: its sheets live in a temporary compound storage, with one current sheet
 * whose settings, paper, extra and image information are kept in memory while the other sheets
 * stay as streams. Switching sheets writes the current one's pieces back with saveSheetSettings,
 * reads the target with readSheet and installs it with applySheet, keeping the modified flag as it
 * was. The effective paper is cached under a lock, so other threads can read it while the main
 * thread rebuilds it. Loading reads into a separate document and swaps the state only once the
 * whole file has been accepted.
 */
#include "document/label_data.h"

#include "formats/component_stream.h"
#include "document/data_info.h"
#include "formats/date_time_text.h"
#include "formats/doc_name_list.h"
#include "formats/doc_stream.h"
#include "document/effective_paper.h"
#include "document/grid.h"
#include "document/guide.h"
#include "document/label_data_layout.h"
#include "document/ld_objects.h"
#include "document/product_info.h"
#include "formats/property_table.h"
#include "document/sheet_name.h"
#include "formats/stream_format.h"
#include "paper/extra_info.h"
#include "paper/numbered_name.h"
#include "paper/paper_info.h"
#include "platform/zlib_container.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace orvella {

using namespace label_layout;

namespace {

// The grid pitch of a new document: 5 mm.
constexpr int32_t kDefaultGridSize = 50;

// Every format refusal throws the same read error.
[[noreturn]] void RefuseFormat() { throw EReadError(stream_message::kInvalidImage); }

// The local time now as a stored date-time.
double CurrentDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Days from EncodeDateTime, plus the milliseconds as a fraction of a day: 500 ms adds
    // 500/86400000.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec) +
           double(millis) / 86400000.0;
}

template <class T>
std::unique_ptr<T> ReadRootAs(std::string_view bytes)
{
    std::unique_ptr<TComponent> component = ReadComponentRes(bytes);
    auto* typed = dynamic_cast<T*>(component.get());
    if (!typed)
        RefuseFormat();
    // Ownership is released only after the type check, so a root of the wrong type is still freed
    // while the error unwinds.
    component.release();
    return std::unique_ptr<T>(typed);
}

// A copy of the record, or an empty one for none.
template <class T>
std::unique_ptr<T> CopyOrEmpty(const T* record)
{
    if (!record)
        return std::make_unique<T>();
    // Clone's result is cast to T, so Clone must return an object of T's own type.
    return std::unique_ptr<T>(static_cast<T*>(record->Clone().release()));
}

// A paper's images copied whole from a catalog record carry the record
// itself beside the face patterns; it is no pattern.
bool IsImageRecordStream(std::string_view name)
{
    constexpr std::string_view record = "ImageInfo";
    // Matches the whole name, ignoring case: "imageinfo" matches, "ImageInfo1" does not.
    return std::equal(name.begin(), name.end(), record.begin(), record.end(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

std::string ReadWholeStream(TRootStorage& root, const std::string& path)
{
    return TDocStream(root, dmRead, path).ReadAll();
}

void WriteWholeStream(TRootStorage& root, const std::string& path, std::string_view bytes)
{
    TDocStream(root, dmCreate, path).WriteAll(bytes);
}

}  // namespace

// --- state

struct TLabelData::TSheetSettings {
    // A sheet's settings: exactly what the Info stream holds, through the properties of
    // StaticClassInfo.
    std::unique_ptr<TGuide> guide = std::make_unique<TGuide>();
    std::unique_ptr<TGrid> grid = std::make_unique<TGrid>();
    int32_t currentLabelNo = 0;
    bool separatelyDesign = true;
    std::string sheetName;
};

struct TLabelData::TState {
    TSheetSettings settings;
    std::unique_ptr<TTemporaryStorage> root;
    std::unique_ptr<TDocNameList> sheets;
    // -1 until the first sheet is added or applied; while it is -1, saveSheetSettings does
    // nothing.
    int current = -1;
    // Const and shared, so a copy handed to another thread stays valid after the paper is
    // replaced.
    std::shared_ptr<const TPaperInfo> paper;
    std::unique_ptr<TExPaperInfo> extra = std::make_unique<TExPaperInfo>();
    std::unique_ptr<TImagePaperInfo> image = std::make_unique<TImagePaperInfo>();
    std::unique_ptr<TProductInfo> product;
    std::unique_ptr<TProductInfo> creatorE;
    std::unique_ptr<TProductInfo> creatorJ;
    std::string dataName;
    double lastPrint = 0;
    double lastSave = 0;
    double opened = 0;
    bool sheetMode = false;
    bool modified = false;
};

// A sheet's stored settings, read before anything in memory is replaced.
struct TLabelData::TLoadedSheet {
    std::unique_ptr<TSheetSettings> settings;
    std::unique_ptr<TPaperInfo> paper;
    std::unique_ptr<TExPaperInfo> extra;
    std::unique_ptr<TImagePaperInfo> image;
};

const TClassInfo& TLabelData::StaticClassInfo()
{
    using C = TLabelData;
    // These properties are all that WriteComponentRes stores of the document under the Info
    // stream, so a sheet's settings round-trip through them.
    static const TClassInfo info = DeclareClass<C, TComponent>(
        "TLabelData", {
                          ObjectProperty("Guide", &C::Guide),
                          ObjectProperty("Grid", &C::Grid),
                          IntegerProperty("CurrentLabelNo", &C::CurrentLabelNo, &C::SetCurrentLabelNo).Default(0),
                          BooleanProperty("SeparatelyDesign", &C::SeparatelyDesign, &C::SetSeparatelyDesign)
                              .Default(1),
                          StringProperty("SheetName", &C::SheetName, &C::SetSheetName),
                      });
    return info;
}

// Bare state has no storage and no sheet list; it serves as scratch for reading settings and as
// the target of LoadFromFile. The thread recorded here is the only one on which EffectivePaper
// builds.
TLabelData::TLabelData(Bare) : state_(std::make_unique<TState>()), mainThread_(std::this_thread::get_id()) {}

TLabelData::TLabelData() : TLabelData(Bare{})
{
    TState& s = *state_;
    s.root = std::make_unique<TTemporaryStorage>();
    s.sheets = std::make_unique<TDocNameList>(*s.root, kSheetList);
    const TProductRecordSource& source = ProductRecordSource();
    s.product = source.DefaultProduct();
    s.creatorE = source.CreatorE();
    s.creatorJ = source.CreatorJ();
    s.opened = s.lastPrint = s.lastSave = CurrentDateTime();
    s.settings.grid->SetSize(kDefaultGridSize);
    // Every new document starts with one sheet; addSheet marks the document modified, which the
    // next line undoes.
    addSheet(kNewSheetStem, false);
    s.modified = false;
}

TLabelData::~TLabelData() = default;

// --- stored settings

TGuide& TLabelData::Guide() const { return *state_->settings.guide; }
TGrid& TLabelData::Grid() const { return *state_->settings.grid; }
int32_t TLabelData::CurrentLabelNo() const { return state_->settings.currentLabelNo; }
bool TLabelData::SeparatelyDesign() const { return state_->settings.separatelyDesign; }
const std::string& TLabelData::SheetName() const { return state_->settings.sheetName; }

void TLabelData::SetCurrentLabelNo(int32_t value)
{
    // Setting the same value again does not mark the document modified; the other setters do
    // likewise.
    if (value == state_->settings.currentLabelNo)
        return;
    state_->settings.currentLabelNo = value;
    markModified();
}

void TLabelData::SetSeparatelyDesign(bool value)
{
    if (value == state_->settings.separatelyDesign)
        return;
    state_->settings.separatelyDesign = value;
    markModified();
}

void TLabelData::SetSheetName(const std::string& value)
{
    if (value == state_->settings.sheetName)
        return;
    state_->settings.sheetName = value;
    markModified();
}

// --- sheets

int TLabelData::SheetCount() const { return state_->sheets ? state_->sheets->Count() : 0; }
int TLabelData::CurrentSheet() const { return state_->current; }

// The path of the current sheet; it is valid only while current is a sheet index.
std::string TLabelData::sheetPath() const { return state_->sheets->ElementPath(state_->current); }

void TLabelData::saveSheetSettings()
{
    TState& s = *state_;
    // With no current sheet there is nothing to store.
    if (s.current < 0)
        return;
    TRootStorage& root = *s.root;
    const std::string path = sheetPath();
    // The settings go to the sheet's Info stream, and the paper goes beside it when there is one.
    WriteWholeStream(root, path + "\\" + kInfoStream, WriteComponentRes(kInfoStream, *this));
    if (s.paper)
        WriteWholeStream(root, path + "\\" + kPaperInfoStream, WriteComponentRes(kPaperInfoStream, *s.paper));

    const std::string extraPath = path + "\\" + kExtraInfoStream;
    // Empty extra or image information removes the stored streams, so readSheet finds none and the
    // sheet comes back empty.
    if (s.extra->IsEmpty())
        root.DestroyElement(extraPath);
    else
        WriteWholeStream(root, extraPath, WriteComponentRes(kExtraInfoStream, *s.extra));

    const std::string imageInfoPath = path + "\\" + kImageInfoStream;
    const std::string imagesPath = path + "\\" + kImagesStorage;
    if (s.image->IsEmpty()) {
        root.DestroyElement(imageInfoPath);
        root.DestroyElement(imagesPath);
        return;
    }
    WriteWholeStream(root, imageInfoPath, WriteComponentRes(kImageInfoStream, *s.image));
    TDocStorage images(root, true, imagesPath);
    std::vector<std::string> leftovers;
    images.ListStreams(leftovers);
    // Old face streams are removed first, so going from five faces to three leaves no stale fourth
    // or fifth stream.
    for (const std::string& name : leftovers)
        images.DestroyElement(name);
    for (std::size_t j = 0; j < s.image->FaceObjects.size(); ++j)
        WriteWholeStream(root, imagesPath + "\\" + NumberedName(uint32_t(j + 1)), s.image->FaceObjects[j].Bytes);
}

TLabelData::TLoadedSheet TLabelData::readSheet(int index) const
{
    TRootStorage& root = *state_->root;
    const std::string path = state_->sheets->ElementPath(index);
    auto has = [&](const char* name) { return root.StreamExists(path + "\\" + name); };
    auto read = [&](const char* name) { return ReadWholeStream(root, path + "\\" + name); };

    // Pieces the sheet does not store stay null; applySheet then keeps or empties them.
    TLoadedSheet sheet;
    if (has(kInfoStream)) {
        // The scratch document only receives the streamed settings, which are then moved out of
        // it.
        TLabelData scratch{Bare{}};
        ReadComponentRes(read(kInfoStream), scratch);
        sheet.settings = std::make_unique<TSheetSettings>(std::move(scratch.state_->settings));
    }
    if (has(kPaperInfoStream))
        sheet.paper = ReadRootAs<TPaperInfo>(read(kPaperInfoStream));
    if (has(kExtraInfoStream))
        sheet.extra = ReadRootAs<TExPaperInfo>(read(kExtraInfoStream));
    if (has(kImageInfoStream)) {
        sheet.image = ReadRootAs<TImagePaperInfo>(read(kImageInfoStream));
        const std::string imagesPath = path + "\\" + kImagesStorage;
        if (root.StorageExists(imagesPath)) {
            TDocStorage images(root, false, imagesPath);
            std::vector<std::string> streams;
            images.ListStreams(streams);
            // The sorted names give the face order; a record copied in with a catalog paper is
            // skipped.
            std::sort(streams.begin(), streams.end());
            for (const std::string& name : streams)
                if (!IsImageRecordStream(name))
                    sheet.image->FaceObjects.push_back({ReadWholeStream(root, imagesPath + "\\" + name)});
        }
    }
    return sheet;
}

void TLabelData::applySheet(int index, TLoadedSheet&& sheet)
{
    TState& s = *state_;
    // SetExtraPaperInfo and SetImagePaperInfo mark the document modified, but loading a sheet is
    // not an edit, so the flag is put back afterwards.
    const bool modified = s.modified;
    s.current = index;
    // Without stored settings or paper, the ones in memory stay as they were.
    if (sheet.settings)
        s.settings = std::move(*sheet.settings);
    if (sheet.paper)
        installPaper(std::move(sheet.paper));
    // A missing extra or image record becomes an empty one.
    SetExtraPaperInfo(sheet.extra.get());
    SetImagePaperInfo(sheet.image.get());
    // A face index the paper does not have would send the views past its faces.
    if (s.paper && (s.settings.currentLabelNo < 0 || s.settings.currentLabelNo >= s.paper->GetFaceCount()))
        s.settings.currentLabelNo = 0;
    s.modified = modified;
}

void TLabelData::SelectSheet(int index)
{
    TState& s = *state_;
    // Selecting the current sheet does nothing.
    if (index == s.current)
        return;
    if (index < 0 || index >= SheetCount())
        throw std::out_of_range("シート番号が範囲外です (" + std::to_string(index) + ")");
    const bool modified = s.modified;
    // The current sheet's edits are stored before another sheet's values are read over them.
    saveSheetSettings();
    applySheet(index, readSheet(index));
    s.modified = modified;
}

std::vector<std::string> TLabelData::sheetNames()
{
    TState& s = *state_;
    std::vector<std::string> names;
    for (int i = 0; i < SheetCount(); ++i) {
        // The current sheet's name comes from memory, because its stored Info may not hold it yet.
        if (i == s.current) {
            names.push_back(s.settings.sheetName);
            continue;
        }
        const std::string info = s.sheets->ElementPath(i) + "\\" + kInfoStream;
        std::string name;
        if (s.root->StreamExists(info)) {
            TLabelData scratch{Bare{}};
            ReadComponentRes(ReadWholeStream(*s.root, info), scratch);
            name = scratch.SheetName();
        }
        // A sheet without an Info stream gives an empty name.
        names.push_back(std::move(name));
    }
    return names;
}

void TLabelData::GetSheetNames(std::vector<std::string>& names)
{
    std::vector<std::string> own = sheetNames();
    // Appends to names rather than replacing its contents.
    names.insert(names.end(), own.begin(), own.end());
}

void TLabelData::addSheet(const std::string& stem, bool copyContent)
{
    TState& s = *state_;
    // The names are taken before the new sheet exists, so its own name is not among them.
    const std::vector<std::string> used = sheetNames();
    saveSheetSettings();
    const int previous = s.current;
    const int added = s.sheets->AddNew();
    const std::string path = s.sheets->ElementPath(added);
    // A damaged file may hold an element under the name the counter gives.
    s.root->DestroyElement(path);
    // The copy is taken after saveSheetSettings, so it holds the settings that were just in
    // memory.
    if (copyContent && previous >= 0) {
        const std::string from = s.sheets->ElementPath(previous);
        if (s.root->StorageExists(from)) {
            TDocStorage source(*s.root, false, from);
            TDocStorage target(*s.root, true, path);
            source.CopyTo(target);
        }
    }
    // The in-memory settings, paper and records carry over to the new sheet; only its name is new.
    s.current = added;
    s.settings.sheetName = NumberedSheetName(stem, used);
    markModified();
}

void TLabelData::AddSheet() { addSheet(kNewSheetStem, false); }

void TLabelData::CopySheet() { addSheet(CopySheetStem(SheetName()), true); }

void TLabelData::DeleteSheet()
{
    TState& s = *state_;
    const int count = SheetCount();
    if (count <= 1)
        throw std::logic_error("最後のシートは削除できません");
    const int deleted = s.current;
    // The neighbour after the deleted sheet, or the one before it when the last sheet goes:
    // deleting index 2 of 3 reads index 1.
    const int next = deleted < count - 1 ? deleted + 1 : deleted - 1;
    // The neighbour is read before the entry is deleted, while the indexes still match.
    TLoadedSheet sheet = readSheet(next);
    s.sheets->DeleteEntry(deleted);
    s.current = -1;
    // The neighbour's index after the deletion: deleting 0 of 3 turns the old 1 into 0, and
    // deleting 2 of 3 keeps it at 1. The deleted sheet's in-memory settings are never stored.
    applySheet(std::min(deleted, count - 2), std::move(sheet));
    markModified();
}

void TLabelData::MoveSheet(int newIndex)
{
    TState& s = *state_;
    if (newIndex == s.current)
        return;
    if (newIndex < 0 || newIndex >= SheetCount())
        throw std::out_of_range("シート番号が範囲外です (" + std::to_string(newIndex) + ")");
    // The settings are stored under the sheet's old position before the entries move, and the
    // current index then follows the moved sheet.
    saveSheetSettings();
    s.sheets->MoveEntry(s.current, newIndex);
    s.current = newIndex;
    markModified();
}

// --- paper

const TPaperInfo* TLabelData::Paper() const { return state_->paper.get(); }

void TLabelData::installPaper(std::unique_ptr<TPaperInfo> paper)
{
    // Under the lock, other threads get the new paper and the cached effective paper is dropped.
    std::shared_ptr<const TPaperInfo> shared(std::move(paper));
    state_->paper = shared;
    {
        std::lock_guard lock(effectiveLock_);
        paperSnapshot_ = std::move(shared);
        effective_.reset();
        effectiveKey_.clear();
    }
    trimObjectList();
}

void TLabelData::trimObjectList()
{
    TState& s = *state_;
    if (s.current < 0 || !s.paper)
        return;
    // A paper with no faces counts as 0, so every entry is removed.
    const int faces = std::max(0, s.paper->GetFaceCount());
    // The previews go with the objects: one left behind would come back as
    // the picture of an empty face once a paper has that face again.
    for (const char* listName : {kObjectList, kPreviewList}) {
        const std::string path = sheetPath() + "\\" + listName;
        if (!s.root->StreamExists(path))
            continue;
        TDocNameList list(*s.root, path);
        // Entries beyond the face count are removed from the end: a 2-face paper trims a 4-entry
        // list to 2.
        while (list.Count() > faces)
            list.DeleteEntry(list.Count() - 1);
    }
}

void TLabelData::SetPaper(const TPaperInfo& paper)
{
    // Called while the old paper is still installed.
    dropChangedPreviews(paper);
    installPaper(paper.Clone());
    // The face being edited may be one the new paper does not have.
    TState& s = *state_;
    // max(1, …) keeps face 0 valid even for a paper with no faces.
    if (s.settings.currentLabelNo < 0 || s.settings.currentLabelNo >= std::max(1, s.paper->GetFaceCount()))
        s.settings.currentLabelNo = 0;
    markModified();
}

void TLabelData::SetPaperResetPreviews(const TPaperInfo& paper)
{
    SetPaper(paper);
    const std::string path = sheetPath() + "\\" + kPreviewList;
    if (!state_->root->StreamExists(path))
        return;
    TDocNameList previews(*state_->root, path);
    // Each preview's element is destroyed, while the list's entries remain.
    for (int i = 0; i < previews.Count(); ++i)
        state_->root->DestroyElement(previews.ElementPath(i));
}

void TLabelData::dropEffectivePaper()
{
    std::lock_guard lock(effectiveLock_);
    effective_.reset();
    effectiveKey_.clear();
}

std::shared_ptr<const TPaperInfo> TLabelData::EffectivePaper()
{
    // Other threads never build: they get the cached effective paper or, if there is none, the
    // plain paper snapshot.
    if (std::this_thread::get_id() != mainThread_) {
        std::lock_guard lock(effectiveLock_);
        return effective_ ? effective_ : paperSnapshot_;
    }
    const std::shared_ptr<const TPaperInfo> paper = state_->paper;
    if (!paper)
        return nullptr;
    // The cache is reused only while the paper's key matches.
    const std::string key = EffectivePaperKey(*paper);
    {
        std::lock_guard lock(effectiveLock_);
        if (effective_ && effectiveKey_ == key)
            return effective_;
    }
    // Built outside the lock, so other threads are not held while it is made.
    std::shared_ptr<const TPaperInfo> made(MakeEffectivePaper(*paper));
    std::lock_guard lock(effectiveLock_);
    effective_ = made;
    effectiveKey_ = key;
    return made;
}

const TExPaperInfo& TLabelData::ExtraPaperInfo() const { return *state_->extra; }
const TImagePaperInfo& TLabelData::ImagePaperInfo() const { return *state_->image; }

void TLabelData::SetExtraPaperInfo(const TExPaperInfo* info)
{
    state_->extra = CopyOrEmpty(info);
    markModified();
}

void TLabelData::SetImagePaperInfo(const TImagePaperInfo* info)
{
    state_->image = CopyOrEmpty(info);
    markModified();
}

TSizeAdjust TLabelData::GetSizeAdjust() const { return state_->paper ? ReadSizeAdjust(*state_->paper) : TSizeAdjust{}; }

void TLabelData::SetSizeAdjust(TSizeAdjust adjust)
{
    if (state_->paper)
        WriteSizeAdjust(*state_->paper, adjust);
    // The cache is dropped even when the paper's key would still match, so the next call rebuilds
    // it.
    dropEffectivePaper();
}

// --- information

TProductInfo& TLabelData::ProductInfo() const { return *state_->product; }
TProductInfo& TLabelData::CreatorInfoE() const { return *state_->creatorE; }
TProductInfo& TLabelData::CreatorInfoJ() const { return *state_->creatorJ; }
const std::string& TLabelData::DataName() const { return state_->dataName; }
double TLabelData::LastPrint() const { return state_->lastPrint; }
double TLabelData::LastSave() const { return state_->lastSave; }
double TLabelData::Opened() const { return state_->opened; }
bool TLabelData::SheetMode() const { return state_->sheetMode; }
bool TLabelData::Modified() const { return state_->modified; }
void TLabelData::SetModified(bool modified) { state_->modified = modified; }
void TLabelData::markModified() { state_->modified = true; }
TRootStorage& TLabelData::Storage() const { return *state_->root; }

std::string TLabelData::SheetStoragePath(int sheet) const { return state_->sheets->ElementPath(sheet); }

void TLabelData::SetDataName(const std::string& name)
{
    if (name != state_->dataName) {
        state_->dataName = name;
        markModified();
    }
}

// Print and save times do not mark the document modified.
void TLabelData::SetLastPrint(double value) { state_->lastPrint = value; }
void TLabelData::SetLastSave(double value) { state_->lastSave = value; }

void TLabelData::SetSheetMode(bool value)
{
    if (value != state_->sheetMode) {
        state_->sheetMode = value;
        markModified();
    }
}

// --- files

void TLabelData::SaveToFile(const std::string& fileName)
{
    TState& s = *state_;
    // The current sheet's settings go to storage first, so the file holds them.
    saveSheetSettings();

    TDataInfo info;
    info.SheetCount = SheetCount();
    info.DataName = s.dataName;
    info.CurrentSheetNo = s.current;
    info.LastPrint = s.lastPrint;
    info.LastSave = s.lastSave;
    info.SheetMode = s.sheetMode;
    info.SetRecord(kProductInfoName, *s.product);
    info.SetRecord(kCreatorInfoEName, *s.creatorE);
    info.SetRecord(kCreatorInfoJName, *s.creatorJ);
    WriteWholeStream(*s.root, kDataInfoStream, WriteComponentRes(kDataInfoStream, info));

    const int previous = s.current;
    try {
        // If preparing the sheets fails, the sheet the windows show is made current again before
        // the error is passed on.
        prepareSheetsForSaving();
    } catch (...) {
        restoreSheet(previous);
        throw;
    }
    // The saved file is the open document from now on: held against other processes.
    s.root->SaveToFile(fileName, true);
    // Only a successful save clears the modified flag.
    s.modified = false;
}

void TLabelData::restoreSheet(int index) noexcept
{
    // The windows still show this sheet; a face written back later must land
    // on it. Its settings were stored when the loop left it, and the sheet the
    // loop failed on has nothing unsaved, so nothing is saved on the way.
    TState& s = *state_;
    // Still on that sheet, so there is nothing to read back.
    if (s.current == index)
        return;
    try {
        applySheet(index, readSheet(index));
    } catch (...) {
        // It read a moment ago; the first failure is the one to report.
    }
}

void TLabelData::LoadFromFile(const std::string& fileName)
{
    // Everything is read into a document of its own; this one changes only
    // once the whole file has been accepted.
    TLabelData fresh{Bare{}};
    TState& f = *fresh.state_;
    f.root = std::make_unique<TTemporaryStorage>();
    f.root->LoadFromFile(fileName, true);
    // A file without the data information, the sheet list, or any sheet is refused.
    if (!f.root->StreamExists(kDataInfoStream) || !f.root->StreamExists(kSheetList))
        RefuseFormat();
    f.sheets = std::make_unique<TDocNameList>(*f.root, kSheetList);
    if (f.sheets->Count() == 0)
        RefuseFormat();

    TDataInfo info;
    ReadComponentRes(ReadWholeStream(*f.root, kDataInfoStream), info);
    // A current sheet number outside the list causes the file to be refused.
    if (info.CurrentSheetNo < 0 || info.CurrentSheetNo >= f.sheets->Count())
        RefuseFormat();
    f.dataName = info.DataName;
    f.lastPrint = info.LastPrint;
    f.lastSave = info.LastSave;
    f.sheetMode = info.SheetMode;
    if (const TProductInfo* stored = info.Record(kProductInfoName)) {
        f.product = std::make_unique<TProductInfo>();
        f.product->Assign(*stored);
        // A stored product record is completed with the field names of ProductFieldNames.
        f.product->CompleteFields(ProductFieldNames());
    }
    f.opened = CurrentDateTime();
    fresh.applySheet(info.CurrentSheetNo, fresh.readSheet(info.CurrentSheetNo));

    // The creator records stay those of this document's creation, and so
    // does the product record when the file has none.
    TState& s = *state_;
    if (!f.product)
        f.product = std::move(s.product);
    f.creatorE = std::move(s.creatorE);
    f.creatorJ = std::move(s.creatorJ);
    f.modified = false;
    // Up to here a failure leaves this document untouched; after the swap, the old state lives in
    // fresh and is freed along with it.
    std::swap(state_, fresh.state_);
    std::lock_guard lock(effectiveLock_);
    // Other threads now see the loaded paper, and the old effective paper is dropped.
    paperSnapshot_ = state_->paper;
    effective_.reset();
    effectiveKey_.clear();
}

void RegisterLabelDataClasses()
{
    // Registers the class groups held in the document's streams.
    RegisterDataInfoClasses();
    RegisterLDObjectsClasses();
    RegisterPaperClasses();
    RegisterExtraInfoClasses();
}

}  // namespace orvella
