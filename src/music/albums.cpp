#include "music/albums.h"

#include "formats/component_stream.h"
#include "formats/doc_storage.h"
#include "formats/doc_stream.h"
#include "frame/app_frame.h"
#include "paper/numbered_name.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <stdio.h>

namespace orvella {

namespace {

constexpr const char* kAlbumsStorage = "Albums";

// Albums are the streams named "$" and eight hexadecimal digits. Anything
// else in the storage belongs to someone else: it is neither shown nor
// numbered from, and it stays in the file as it is.
bool IsAlbumName(std::string_view name)
{
    if (name.size() != 9 || name[0] != '$')
        return false;
    return std::all_of(name.begin() + 1, name.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); });
}

// The number for a new album: one past the highest numbered element,
// storages included, so that no element of the storage is ever replaced
// by a new album (element names compare without case, so "$0000000a" and
// "$0000000A" are one name).
std::uint32_t NextAlbumNumber(const TDocStorage& storage)
{
    std::vector<std::string> names;
    storage.ListStreams(names);
    storage.ListStorages(names);
    std::uint32_t highest = 0;
    for (const std::string& name : names)
        if (IsAlbumName(name))
            highest = std::max(highest, NameNumber(name));
    if (highest == UINT32_MAX)
        throw std::runtime_error("アルバムの番号が尽きました");
    return highest + 1;
}

std::string ReadBytes(TDocStorage& storage, const std::string& name)
{
    TDocStream stream(storage, dmRead, name);
    return stream.ReadAll();
}

void WriteBytes(TDocStorage& storage, const std::string& name, std::string_view bytes)
{
    TDocStream stream(storage, dmCreate, name);
    stream.WriteAll(bytes);
}

std::unique_ptr<TAlbumInfo> ReadAlbum(TDocStorage& storage, const std::string& name, bool& damaged)
{
    auto album = std::make_unique<TAlbumInfo>();
    damaged = false;
    try {
        TAlbumInfo read;
        ReadComponent(ReadBytes(storage, name), read);
        album->Assign(read);
    } catch (const std::exception&) {
        // A damaged album reads as an empty one and keeps its place (and its
        // bytes, until it is replaced or deleted).
        damaged = true;
    }
    return album;
}

void WriteAlbum(TDocStorage& storage, const std::string& name, const TAlbumInfo& album)
{
    WriteBytes(storage, name, WriteComponent(album));
}

} // namespace

std::string AlbumStoreFileName()
{
    return ExpandMacros("$(UserPreferenceFolder)Albums.dat");
}

std::string SetAsideStoreFile(const std::string& fileName)
{
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = fileName + ".damaged" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        // Never over an earlier one: that may be a store set aside before.
        if (::renameat2(AT_FDCWD, fileName.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            break;
        // A file system without the no-replace rename.
        std::error_code error;
        if (std::filesystem::exists(target, error) || error)
            continue;
        std::filesystem::rename(fileName, target, error);
        if (!error)
            return target;
        break;
    }
    throw std::runtime_error(fileName + ": 壊れたアルバム情報を別の名前にできません");
}

TAlbums::TAlbums() = default;

TAlbums::~TAlbums()
{
    Close();
}

void TAlbums::Close()
{
    storage_.reset();
    root_.reset();
    items_.clear();
}

void TAlbums::Open(const std::string& fileName, bool readOnly)
{
    Close();
    fileName_ = fileName;
    readOnly_ = readOnly;
    namespace fs = std::filesystem;
    // Opening a pipe waits for a writer, and a device may never end: only a
    // regular file (or none yet) can be the store.
    std::error_code error;
    const fs::file_type type = fs::status(fileName, error).type();
    if (type != fs::file_type::regular && type != fs::file_type::not_found)
        throw std::runtime_error(fileName + ": 通常のファイルではないため、アルバム情報として開けません");
    if (readOnly) {
        root_ = std::make_unique<TFileStorage>(fileName, dmRead | dmShareDenyWrite);
        if (!root_->StorageExists(kAlbumsStorage))
            return;
        storage_ = std::make_unique<TDocStorage>(*root_, false, kAlbumsStorage);
    } else {
        const fs::path folder = fs::path(fileName).parent_path();
        if (!folder.empty())
            fs::create_directories(folder);
        if (fs::exists(fileName))
            root_ = std::make_unique<TFileStorage>(fileName, dmReadWrite | dmShareExclusive);
        else
            root_ = std::make_unique<TFileStorage>(fileName, dmCreate);
        storage_ = std::make_unique<TDocStorage>(*root_, true, kAlbumsStorage);
        root_->Commit();
    }
    std::vector<std::string> names;
    storage_->ListStreams(names);
    std::erase_if(names, [](const std::string& name) { return !IsAlbumName(name); });
    // By number: names in lower-case hex do not sort as text does.
    std::sort(names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return NameNumber(a) < NameNumber(b); });
    for (const std::string& name : names) {
        bool damaged = false;
        auto album = ReadAlbum(*storage_, name, damaged);
        items_.push_back({name, std::move(album), damaged});
    }
}

void TAlbums::checkWritable() const
{
    if (!storage_ || readOnly_)
        throw std::runtime_error(fileName_ + ": アルバム情報は読み取り専用です");
}

template <class Change, class Undo> void TAlbums::commit(Change change, Undo undo)
{
    checkWritable();
    try {
        change();
        root_->Commit();
    } catch (...) {
        // The file was not replaced; put the storage tree back the way the
        // file has it, so that a later change does not write this one.
        try {
            undo();
        } catch (...) {
        }
        throw;
    }
}

const TAlbumInfo& TAlbums::Album(int index) const
{
    return *items_.at(std::size_t(index)).album;
}

const std::string& TAlbums::StreamName(int index) const
{
    return items_.at(std::size_t(index)).name;
}

bool TAlbums::Damaged(int index) const
{
    return items_.at(std::size_t(index)).damaged;
}

void TAlbums::Store(const TAlbumInfo& album, int index)
{
    auto copy = std::make_unique<TAlbumInfo>();
    copy->Assign(album);
    if (index < 0 || index >= Count()) {
        checkWritable();
        const std::string name = NumberedName(NextAlbumNumber(*storage_));
        commit([&] { WriteAlbum(*storage_, name, album); }, [&] { storage_->DestroyElement(name); });
        items_.push_back({name, std::move(copy), false});
        return;
    }
    TItem& item = items_[std::size_t(index)];
    // Put back byte for byte: a damaged album has no other form.
    const std::string before = ReadBytes(*storage_, item.name);
    commit(
        [&] {
            storage_->DestroyElement(item.name);
            WriteAlbum(*storage_, item.name, album);
        },
        [&] { WriteBytes(*storage_, item.name, before); });
    item.album = std::move(copy);
    item.damaged = false;
}

void TAlbums::InsertAt(const TAlbumInfo& album, int index)
{
    if (index < 0 || index >= Count()) {
        Store(album, -1);
        return;
    }
    std::vector<std::string> newNames;
    for (const TItem& item : items_)
        newNames.push_back(item.name);
    const std::string insertedName = items_[std::size_t(index)].name;
    const std::string lastName = NumberedName(NextAlbumNumber(*storage_));
    // Renames done so far, to be undone from the last when the write fails.
    std::vector<std::pair<std::string, std::string>> renamed;
    bool written = false;
    commit(
        [&] {
            for (int i = Count() - 1; i >= index; --i) {
                const std::string& from = items_[std::size_t(i)].name;
                const std::string to = i + 1 < Count() ? items_[std::size_t(i) + 1].name : lastName;
                storage_->RenameElement(from, to);
                renamed.emplace_back(from, to);
                newNames[std::size_t(i)] = to;
            }
            WriteAlbum(*storage_, insertedName, album);
            written = true;
        },
        [&] {
            if (written)
                storage_->DestroyElement(insertedName);
            for (auto it = renamed.rbegin(); it != renamed.rend(); ++it)
                storage_->RenameElement(it->second, it->first);
        });
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i].name = newNames[i];
    auto copy = std::make_unique<TAlbumInfo>();
    copy->Assign(album);
    items_.insert(items_.begin() + index, TItem {insertedName, std::move(copy), false});
}

void TAlbums::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    const TItem& item = items_[std::size_t(index)];
    const std::string before = ReadBytes(*storage_, item.name);
    commit([&] { storage_->DestroyElement(item.name); }, [&] { WriteBytes(*storage_, item.name, before); });
    items_.erase(items_.begin() + index);
}

} // namespace orvella
