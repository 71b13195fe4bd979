/*
 * Loads a playlist into a TM3UFileInfo and turns the paths written in it into local paths. Load
 * reads the file, refusing anything over 64 MiB. LoadFromBytes decodes the text, splits it into
 * lines and picks a reader from the first line: an iTunes text export, iTunes XML, ASX, or else
 * M3U. Entries are read back by 1-based index, and an index out of range gives an empty string or
 * 0.
 */
#include "music/m3u_file_info.h"

#include "music/byte_source.h"
#include "music/mp3_file_info.h"
#include "music/playlist_formats.h"
#include "music/playlist_text.h"
#include "music/tag_text.h"
#include "platform/backslash_path.h"
#include "platform/text_case.h"

#include <cctype>
#include <filesystem>

namespace orvella {

using namespace music_detail;

namespace {

// Playlists are text; anything this large is not one.
constexpr std::int64_t kMaxPlaylistBytes = 64 << 20;

// Treats CR, LF and CR LF each as one line end: "a\r\nb" gives "a" and "b", and "a\n" gives "a"
// and "". Empty text still gives one empty line, so callers can always take the first line.
TLines SplitLines(const std::string& text)
{
    TLines lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

bool IsWindowsAbsolute(const std::string& path)
{
    // A drive letter ("C:...") or a UNC path ("\\\\server..."); these are returned as written.
    return (path.size() >= 2 && path[1] == ':') || path.starts_with("\\\\");
}

// "http://...", "mms://...": a place on the network, not a file path.
bool IsUrl(const std::string& text)
{
    const std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalpha(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

std::string ResolvePlaylistPath(const std::string& playlistFile, const std::string& written)
{
    namespace fs = std::filesystem;
    // Empty and Windows absolute paths are returned as written.
    if (written.empty() || IsWindowsAbsolute(written))
        return written;
    // A file URI names its file exactly: no backslash folders, no case lookup.
    if (std::string local; FileUriPath(written, local))
        return IsWindowsAbsolute(local) ? local : fs::path(local).lexically_normal().string();
    if (IsUrl(written))
        return written;
    // A path starting with '/' resolves from the root, and any other path from the playlist's
    // folder. A playlist with no folder part resolves from ".".
    fs::path base = written[0] == '/' ? fs::path("/") : fs::path(playlistFile).parent_path();
    if (base.empty())
        base = ".";
    fs::path path = base;
    for (const std::string& part : SplitBackslashPath(written)) {
        if (part == ".")
            continue;
        if (part == "..") {
            path /= "..";
            continue;
        }
        // The exact name is used when it exists; otherwise a case-insensitive match in the folder
        // is used. When neither is found, the written name is kept, so the result may name a
        // missing file.
        fs::path exact = path / part;
        std::error_code error;
        if (!fs::exists(exact, error)) {
            const fs::path found = FindEntryIgnoringCase(path, part);
            if (!found.empty())
                exact = found;
        }
        path = exact;
    }
    // Collapses the ".." parts kept above: "/m/a/../b.mp3" becomes "/m/b.mp3".
    return path.lexically_normal().string();
}

void TM3UFileInfo::clear()
{
    Title.clear();
    Artist.clear();
    Entries.clear();
}

bool TM3UFileInfo::Load()
{
    clear();
    try {
        // Any failure, such as a path that is not a regular file, a file that is too large or a
        // read error, gives false and an empty playlist.
        return LoadFromBytes(ReadWholeFile(FileName, kMaxPlaylistBytes));
    } catch (const std::exception&) {
        clear();
        return false;
    }
}

bool TM3UFileInfo::LoadFromBytes(const std::string& bytes)
{
    clear();
    try {
        const std::string text = DecodeTextFile(bytes);
        const TLines lines = SplitLines(text);
        const std::string& first = lines.front();
        // iTunes begins its export with the title column; older versions
        // call it "曲名", newer ones "名前".
        if (first.starts_with("曲名") || first.starts_with("名前"))
            ReadItunesText(lines, *this);
        else if (first.starts_with("<?xm"))
            ReadItunesXml(text, *this);
        else if (SameText(first.substr(0, 4), "<ASX"))
            ReadAsx(lines, *this);
        else
            ReadM3u(lines, *this);
    } catch (const std::exception&) {
        // A reader that fails partway leaves no partial entries behind.
        clear();
        return false;
    }
    // A playlist that parses but lists no entries also counts as a failure.
    return !Entries.empty();
}

const TM3UFileInfo::TEntry* TM3UFileInfo::entry(int index) const
{
    // Index 1 is Entries[0]; 0, negatives and indexes past EntryCount() give nullptr.
    if (index < 1 || index > EntryCount())
        return nullptr;
    return &Entries[std::size_t(index - 1)];
}

std::string TM3UFileInfo::Path(int index) const
{
    return entry(index) ? entry(index)->Path : std::string();
}
std::string TM3UFileInfo::EntryTitle(int index) const
{
    return entry(index) ? entry(index)->Title : std::string();
}
std::string TM3UFileInfo::EntryArtist(int index) const
{
    return entry(index) ? entry(index)->Artist : std::string();
}
std::string TM3UFileInfo::EntryAlbum(int index) const
{
    return entry(index) ? entry(index)->Album : std::string();
}

int TM3UFileInfo::Duration(int index) const
{
    const TEntry* found = entry(index);
    if (!found)
        return 0;
    try {
        // "187" gives 187. Text that is not a number, or that is out of int range, gives 0 through
        // the catch below.
        return std::stoi(found->Duration);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace orvella
