/*
 * Keeps the paper catalog in an in-memory copy of its compound file. The constructors load that
 * copy, read the purpose list and then each stream under "Papers" into entries sorted by stream
 * name; TPapersV2 then reads or creates the update stamp and the maker and group lists. Store,
 * Delete, Reorder, the setters and the section calls change only that in-memory storage and set
 * its modified flag, which is the catalog's. Only Flush, and Close through it, writes the file.
 * TUnmodifiedScope stops the default streams and section storages created while opening from
 * making a freshly opened catalog count as modified.
 */
#include "paper/papers.h"

#include "formats/class_registry.h"
#include "formats/component_stream.h"
#include "formats/doc_stream.h"
#include "formats/property_table.h"
#include "paper/numbered_name.h"
#include "paper/read_as.h"
#include "platform/cp932.h"

#include <algorithm>
#include <filesystem>

namespace orvella {

namespace {

// Paths are relative to the root storage; a backslash separates a storage from the stream inside
// it.
constexpr const char* kPapersStorage = "Papers";
constexpr const char* kPurposeListStream = "PurposeList\\PurposeList";
constexpr const char* kUpdateInfoStream = "UpdateInfo\\UpdateInfo";
constexpr const char* kCompanyListStream = "CompanyList\\CompanyList";
constexpr const char* kGroupListStream = "GroupList\\GroupList";
constexpr const char* kGlobalInfoStorage = "GlobalInfo";

std::string readStream(TDocStorage& storage, std::string_view path)
{
    TDocStream stream(storage, dmRead, path);
    return stream.ReadAll();
}

void writeStream(TDocStorage& storage, std::string_view path, std::string_view bytes)
{
    TDocStream stream(storage, dmCreate, path);
    stream.WriteAll(bytes);
}

// Keeps a catalog's modified state across work that only completes its layout.
class TUnmodifiedScope {
public:
    explicit TUnmodifiedScope(TPapers& papers) : papers_(papers), wasModified_(papers.Modified()) {}
    ~TUnmodifiedScope()
    {
        // Only a catalog that was unmodified on entry is reset; one already modified stays so.
        // Because this also runs while an exception unwinds, a failed layout completion still
        // leaves a fresh catalog unmodified.
        if (!wasModified_)
            papers_.MarkUnmodified();
    }

private:
    TPapers& papers_;
    bool wasModified_;
};

}  // namespace

const TClassInfo& TPaperUpdate::StaticClassInfo()
{
    // Built once as a function-local static; the two listed properties are what the "UpdateInfo"
    // stream holds.
    static const TClassInfo info = DeclareClass<TPaperUpdate, TComponent>("TPaperUpdate", {
        IntegerProperty("PPRNo", &TPaperUpdate::PPRNo),
        FloatProperty("LastUpdate", &TPaperUpdate::LastUpdate),
    });
    return info;
}

void RegisterCatalogClasses()
{
    // Every TPapers constructor calls this before reading streams, so the stored classes can be
    // resolved by ReadElementAs.
    RegisterPaperClasses();
    RegisterExtraInfoClasses();
    RegisterClasses({&TPaperUpdate::StaticClassInfo()});
}

std::string JoinCatalogLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Every line gets its own CR LF, including the last: {"a","b"} gives "a\r\nb\r\n", and an
    // empty list gives an empty string.
    for (const std::string& line : lines)
        text += EncodeCp932(line) + "\r\n";
    return text;
}

std::vector<std::string> SplitCatalogLines(std::string_view bytes)
{
    // Reverses JoinCatalogLines. A final line end opens no extra empty line: "a\r\n\r\n" gives
    // {"a",""}, and empty input gives no lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // Only a CR directly before the LF is dropped; a CR elsewhere stays in the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(DecodeCp932(line));
        start = end + 1;
    }
    return lines;
}

// ---- TPapers

TPapers::TPapers(const std::string& fileName, bool, bool readOnly, bool startEmpty)
    : fileName_(fileName), readOnly_(readOnly), root_(std::make_unique<TTemporaryStorage>())
{
    RegisterCatalogClasses();
    try {
        // A missing file, or startEmpty, leaves the root storage empty, which gives an empty
        // catalog.
        if (!startEmpty && std::filesystem::exists(fileName))
            root_->LoadFromFile(fileName, !readOnly);  // a catalog open for writing is held
        if (root_->StreamExists(kPurposeListStream))
            ReadPurposeList(readStream(*root_, kPurposeListStream), purposes_);
        else
            SetDefaultPurposes(purposes_);
        papers_ = std::make_unique<TDocStorage>(*root_, true, kPapersStorage);
        loadPapers();
    } catch (const std::exception& error) {
        // Every failure while reading, including a damaged paper, leaves the constructor as
        // EPaperCatalog.
        failOpen(error);
    }
    // Whatever opening did to the in-memory storage (such as creating the "Papers" storage) does
    // not count as a change.
    root_->MarkSaved();
}

TPapers::~TPapers() = default;

void TPapers::failOpen(const std::exception& error) const
{
    // Only the file's own name goes into the message, not its folder; the original error text is
    // appended.
    const std::string name = std::filesystem::path(fileName_).filename().string();
    throw EPaperCatalog("用紙情報ファイル「" + name + "」が開けませんでした: " + error.what());
}

void TPapers::loadPapers()
{
    std::vector<std::string> names;
    papers_->ListStreams(names);
    // Stream names are sorted, which puts entries_ in catalog order.
    std::sort(names.begin(), names.end());
    entries_.clear();
    entries_.reserve(names.size());
    for (const std::string& name : names) {
        const std::string element = std::string(kPapersStorage) + "\\" + name;
        std::unique_ptr<TPaperInfo> paper = ReadElementAs<TPaperInfo>(readStream(*papers_, name), element);
        const auto* matrix = dynamic_cast<const TMatrixPaperInfo*>(paper.get());
        // The product is taken in 64 bits, so that 100000 by 100000 faces (1e10) is rejected
        // instead of wrapping around in int.
        if ((matrix && int64_t(matrix->FaceCountX) * matrix->FaceCountY > kMaxFaceCount) ||
            paper->GetFaceCount() > kMaxFaceCount)
            ThrowDamagedElement(element, "ラベルが多すぎます");
        MergePurposeList(paper->PurposeList, purposes_);
        // Papers read here are the ones FromFile reports as brought by the file.
        entries_.push_back({name, std::move(paper), true});
    }
}

void TPapers::Close()
{
    // A read-only or unmodified catalog leaves the file untouched.
    if (!readOnly_ && Modified())
        Flush();
}

void TPapers::Flush()
{
    if (readOnly_)
        return;
    root_->SaveToFile(fileName_);
}

// A negative index becomes a huge size_t, so at() throws std::out_of_range rather than reading
// outside the entries.
const TPaperInfo& TPapers::Papers(int index) const { return *entries_.at(std::size_t(index)).Paper; }

const std::string& TPapers::StreamName(int index) const { return entries_.at(std::size_t(index)).StreamName; }

bool TPapers::FromFile(int index) const { return entries_.at(std::size_t(index)).FromFile; }

int TPapers::IndexOfName(std::string_view paperName) const
{
    // Linear scan; the first paper with that exact name wins.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Paper->PaperName == paperName)
            return int(i);
    return -1;
}

std::vector<std::string> TPapers::streamNames() const
{
    std::vector<std::string> names;
    for (const Entry& entry : entries_)
        names.push_back(entry.StreamName);
    return names;
}

void TPapers::sortEntries()
{
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.StreamName < b.StreamName; });
}

void TPapers::writePurposeList() { writeStream(*root_, kPurposeListStream, WritePurposeList(purposes_)); }

void TPapers::Store(const TPaperInfo& paper)
{
    // The purpose list stream is rewritten only when the merge reports a change.
    if (MergePurposeList(purposes_, paper.PurposeList))
        writePurposeList();

    // The catalog keeps upright sizes and the paper's purposes.
    std::unique_ptr<TPaperInfo> stored = paper.Clone();
    stored->Landscape = false;
    stored->StorePurposeList = true;
    const std::string bytes = WriteComponent(*stored);

    int index = IndexOfName(paper.PaperName);
    // A paper stored under an existing name keeps that paper's stream; a new name gets a new
    // stream from NextNameNumber over the present stream names.
    std::string streamName = index >= 0 ? entries_[std::size_t(index)].StreamName
                                        : NumberedName(NextNameNumber(streamNames()));
    writeStream(*papers_, streamName, bytes);
    if (index >= 0) {
        // Replacing keeps the entry's stream name and FromFile flag.
        entries_[std::size_t(index)].Paper = paper.Clone();
    } else {
        // A new entry has FromFile false; sorting puts it into catalog order by its stream name.
        entries_.push_back({streamName, paper.Clone()});
        sortEntries();
    }
    MarkModified();
}

void TPapers::Delete(int index)
{
    // at() checks the index before the stream is destroyed and the entry erased.
    const Entry& entry = entries_.at(std::size_t(index));
    papers_->DestroyElement(entry.StreamName);
    entries_.erase(entries_.begin() + index);
    MarkModified();
}

void TPapers::Reorder(const std::vector<std::string>& names)
{
    const uint64_t first = NextNameNumber(streamNames());
    // Checked before anything is renamed. For example, with a first free number of 4 and three
    // papers, the papers become 4, 5 and 6 in the order of names; none of these numbers is taken,
    // so no rename collides with a present stream.
    if (first + entries_.size() > UINT32_MAX)
        throw EPaperCatalog("用紙情報の番号が尽きました");
    struct Resort {
        TPapers& papers;
        // Runs even when a bad name throws partway, so already renamed entries are sorted again
        // and the catalog counts as modified.
        ~Resort()
        {
            papers.sortEntries();
            papers.MarkModified();
        }
    } resort{*this};
    for (std::size_t j = 0; j < entries_.size(); ++j) {
        // A names list shorter than the catalog also ends in "Bad paper name".
        const int index = j < names.size() ? IndexOfName(names[j]) : -1;
        if (index < 0)
            throw EPaperCatalog("Bad paper name");
        Entry& entry = entries_[std::size_t(index)];
        const std::string newName = NumberedName(uint32_t(first + j));
        papers_->RenameElement(entry.StreamName, newName);
        entry.StreamName = newName;
    }
}

void TPapers::GetGroupNames(std::vector<std::string>& names) const
{
    // Names already in the list are kept and not added twice.
    for (const Entry& entry : entries_)
        if (std::find(names.begin(), names.end(), entry.Paper->GroupName) == names.end())
            names.push_back(entry.Paper->GroupName);
}

void TPapers::SetPurposeList(const TPurposeList& list)
{
    purposes_.Assign(list);
    writePurposeList();
    MarkModified();
}

bool TPapers::Modified() const { return root_->IsModified(); }
void TPapers::MarkModified() { root_->MarkModified(); }
void TPapers::MarkUnmodified() { root_->MarkSaved(); }

// ---- TPapersV2

TPapersV2::TPapersV2(const std::string& fileName, bool workOnCopy, bool readOnly, bool startEmpty)
    : TPapers(fileName, workOnCopy, readOnly, startEmpty)
{
    // Missing streams are written with defaults below; the scope keeps that from marking the
    // catalog modified. For example, a file without "UpdateInfo" gets a stamp with PPRNo 0 and
    // still opens unmodified.
    TUnmodifiedScope unmodified(*this);
    TRootStorage& root = Storage();
    try {
        if (root.StreamExists(kUpdateInfoStream)) {
            std::unique_ptr<TPaperUpdate> stamp = ReadElementAs<TPaperUpdate>(readStream(root, kUpdateInfoStream),
                                                                                kUpdateInfoStream);
            update_.PPRNo = stamp->PPRNo;
            update_.LastUpdate = stamp->LastUpdate;
        } else {
            writeUpdateInfo();
        }
        if (root.StreamExists(kCompanyListStream))
            companies_ = SplitCatalogLines(readStream(root, kCompanyListStream));
        else
            writeStream(root, kCompanyListStream, "");
        if (root.StreamExists(kGroupListStream))
            groups_ = SplitCatalogLines(readStream(root, kGroupListStream));
        else
            writeStream(root, kGroupListStream, "");
    } catch (const std::exception& error) {
        failOpen(error);
    }
}

TPapersV2::~TPapersV2() = default;

void TPapersV2::writeUpdateInfo() { writeStream(Storage(), kUpdateInfoStream, WriteComponent(update_)); }

void TPapersV2::SetUpdateInfo(int32_t pprNo, double lastUpdate)
{
    update_.PPRNo = pprNo;
    update_.LastUpdate = lastUpdate;
    writeUpdateInfo();
    MarkModified();
}

void TPapersV2::SetCompanyList(std::vector<std::string> lines)
{
    // An equal list writes nothing and leaves the modified state as it was.
    if (lines == companies_)
        return;
    writeStream(Storage(), kCompanyListStream, JoinCatalogLines(lines));
    companies_ = std::move(lines);
    MarkModified();
}

void TPapersV2::SetGroupList(std::vector<std::string> lines)
{
    if (lines == groups_)
        return;
    writeStream(Storage(), kGroupListStream, JoinCatalogLines(lines));
    groups_ = std::move(lines);
    MarkModified();
}

void TPapersV2::Delete(int index)
{
    // The sections drop their records by paper name before the base erases the paper.
    const std::string paperName = Papers(index).PaperName;
    for (const auto& section : sections_)
        section->Delete(paperName);
    TPapers::Delete(index);
}

void TPapersV2::AddExtraInfo(std::unique_ptr<TExtraInfoBase> section)
{
    // Attaching a section while opening should not count as a change.
    TUnmodifiedScope unmodified(*this);
    try {
        section->Attach(std::make_unique<TDocStorage>(Storage(), true, section->Name()));
    } catch (const std::exception& error) {
        failOpen(error);
    }
    // A section is kept only when attaching succeeded; a failure has already thrown through
    // failOpen.
    sections_.push_back(std::move(section));
}

void TPapersV2::AddStandardSections()
{
    AddExtraInfo(std::make_unique<TExInfoBase>());
    AddExtraInfo(std::make_unique<TImageInfoBase>());
}

TExtraInfoBase* TPapersV2::FindExtraInfo(std::string_view sectionName) const
{
    // The first section of that name is returned; nullptr when there is none.
    for (const auto& section : sections_)
        if (section->Name() == sectionName)
            return section.get();
    return nullptr;
}

std::vector<std::string> TPapersV2::SectionNames() const
{
    std::vector<std::string> names;
    for (const auto& section : sections_)
        names.push_back(section->Name());
    return names;
}

std::unique_ptr<TExtraPaperInfo> TPapersV2::GetExtraInfo(std::string_view sectionName,
                                                          const std::string& paperName) const
{
    TExtraInfoBase* section = FindExtraInfo(sectionName);
    return section ? section->Get(paperName) : nullptr;
}

void TPapersV2::StoreExtraInfo(std::string_view sectionName, const TExtraPaperInfo& record)
{
    TExtraInfoBase* section = FindExtraInfo(sectionName);
    // Both cases return silently without marking the catalog modified.
    if (!section || record.PaperName.empty())
        return;
    section->Store(record);
    MarkModified();
}

void TPapersV2::DeleteExtraInfo(std::string_view sectionName, const std::string& paperName)
{
    // Marks the catalog modified even when the section held no record of that paper.
    if (TExtraInfoBase* section = FindExtraInfo(sectionName)) {
        section->Delete(paperName);
        MarkModified();
    }
}

void TPapersV2::ReadGlobalInfo(std::string_view key, std::vector<std::string>& lines) const
{
    const std::string path = std::string(kGlobalInfoStorage) + "\\" + std::string(key);
    // An empty key or an absent stream leaves lines as they were.
    if (key.empty() || !Storage().StreamExists(path))
        return;
    lines = SplitCatalogLines(readStream(Storage(), path));
}

void TPapersV2::WriteGlobalInfo(std::string_view key, const std::vector<std::string>& lines)
{
    writeStream(Storage(), std::string(kGlobalInfoStorage) + "\\" + std::string(key), JoinCatalogLines(lines));
    MarkModified();
}

void TPapersV2::CopyGlobalInfoFrom(const TPapersV2& source)
{
    if (!source.Storage().StorageExists(kGlobalInfoStorage))
        return;
    TDocStorage from(source.Storage(), false, kGlobalInfoStorage);
    // The destination's whole "GlobalInfo" goes first, so keys only this catalog had do not
    // survive the copy.
    Storage().DestroyElement(kGlobalInfoStorage);
    TDocStorage to(Storage(), true, kGlobalInfoStorage);
    from.CopyTo(to);
    MarkModified();
}

}  // namespace orvella
