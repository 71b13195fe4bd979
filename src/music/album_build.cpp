/*
 * Builds an album, meaning a title, an artist and a list of tracks, either from the files of a
 * folder or from an M3U playlist, and turns it into text lines. Folder files go through the tag
 * reader; files whose tags are unreadable or empty are titled from their file names. The tracks
 * are sorted by disc, track number and a natural file-name order, and album title and artist are
 * kept only when every track shares them. Failing that, they come from the folder name or the
 * first track that has them. MergeInto adds the tracks to the target album, and AlbumToLines
 * formats each one in one of six field orders.
 */
#include "music/album_build.h"

#include "music/m3u_file_info.h"
#include "music/mp3_file_info.h"
#include "platform/cp932.h"
#include "platform/text_case.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace orvella {

namespace {

// Each row lists indexes into the fields array of AlbumToLines, in which 0 is the number, 1 the
// title, 2 the artist, 3 the time and 4 the album; a row's position is the Order value whose
// caption has the same position.
constexpr std::array<std::array<int, 5>, 6> kFieldOrders = {{
    {0, 1, 3, 2, 4},
    {0, 3, 1, 2, 4},
    {0, 1, 2, 3, 4},
    {0, 2, 1, 3, 4},
    {0, 3, 1, 2, 4},
    {0, 3, 2, 1, 4},
}};

struct TSortKey {
    bool numbered = false;
    unsigned long long number = 0;
    // numbered is true when the name starts with a digit, and number holds the value of those
    // leading digits.
    std::string bytes; // the name in the system code page, as it compares there
};

TSortKey KeyOf(const std::string& name)
{
    TSortKey key;
    key.bytes = EncodeCp932(name, Cp932Mode::Replace);
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
        // Once the value reaches 10^11, further digits are counted but no longer added, so very
        // long numbers stop growing instead of overflowing.
        if (key.number < 100000000000ULL)
            key.number = key.number * 10 + std::uint64_t(name[digits] - '0');
        ++digits;
    }
    key.numbered = digits > 0;
    return key;
}

// File names in the order a person numbers them: names that begin with a
// number first, by that number ("2 Song" before "10 Song"), then by their
// bytes in the system code page.
bool NameBefore(const TSortKey& a, const TSortKey& b)
{
    // Numbered names come before all others; "2 Song" sorts before "10 Song" because 2 < 10, and
    // equal numbers fall back to the bytes.
    if (a.numbered != b.numbered)
        return a.numbered;
    if (a.numbered && a.number != b.number)
        return a.number < b.number;
    return a.bytes < b.bytes;
}

// Audio files whose format the tag reader does not know, or damaged ones of
// a format it knows, still become tracks, titled from their file names.
bool HasAudioExtension(const std::string& fileName)
{
    static constexpr std::string_view kExtensions[]
        = {"mp3", "mp2", "mpa", "m4a", "m4b", "m4p", "aac", "wav", "wave", "aif", "aiff", "aifc", "flac", "ogg", "oga",
            "opus", "wma", "ape", "mpc", "wv", "ac3", "tta", "dsf", "dff", "mka"};
    const std::size_t dot = fileName.rfind('.');
    // A dot at position 0 marks a hidden name such as ".mp3", not an extension.
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string_view extension = std::string_view(fileName).substr(dot + 1);
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
        [&](std::string_view known) { return SameText(extension, known); });
}

// One track of a folder with what orders it.
struct TFolderTrack {
    TMusicInfo::TRecord record;
    int track = 0; // 0: the tags give no number
    int disc = 0;
    TSortKey name;
};

// Tracks with a number first, by disc and then number (so a set of discs
// does not interleave), then the others; equal ones by file name.
bool TrackBefore(const TFolderTrack& a, const TFolderTrack& b)
{
    // Tracks without a number go after every numbered one; disc 1 track 9 comes before disc 2
    // track 1.
    if ((a.track > 0) != (b.track > 0))
        return a.track > 0;
    if (a.disc != b.disc)
        return a.disc < b.disc;
    if (a.track != b.track)
        return a.track < b.track;
    return NameBefore(a.name, b.name);
}

void RecordFromFileName(const std::string& fileName, bool parseNames, TMusicInfo::TRecord& record)
{
    std::string name = fileName;
    const std::size_t dot = name.rfind('.');
    // The extension is removed first: "(Artist)Song.mp3" becomes "(Artist)Song".
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    const std::size_t close = name.find(')');
    // With close >= 2 the artist has at least one character, so "()Song" stays one title;
    // "(Artist)Song" gives artist "Artist" and title "Song".
    if (parseNames && name.starts_with("(") && close != std::string::npos && close >= 2) {
        record.Artist = name.substr(1, close - 1);
        record.Title = name.substr(close + 1);
    } else {
        record.Title = name;
    }
}

// "Artist「Album」" as the last folder name.
void AlbumFromFolderName(const std::string& folder, TMusicInfo& music)
{
    std::filesystem::path path(folder);
    // A path ending in a separator has an empty filename, so the last real folder name comes from
    // the parent.
    if (!path.has_filename())
        path = path.parent_path();
    const std::string name = path.filename().string();
    const std::string open = "「";
    const std::string close = "」";
    const std::size_t at = name.find(open);
    // The opening bracket must not be the first character, so the artist part before it is never
    // empty; "Band「Live」" gives artist "Band" and title "Live".
    if (at == std::string::npos || at == 0)
        return;
    const std::size_t end = name.find(close, at + open.size());
    if (end == std::string::npos)
        return;
    music.Artist = name.substr(0, at);
    music.Title = name.substr(at + open.size(), end - at - open.size());
}

} // namespace

const std::vector<std::string>& AlbumFieldOrderCaptions()
{
    static const std::vector<std::string> captions = {
        "No.－タイトル－時間－アーティスト－アルバム",
        "No.－時間－タイトル－アーティスト－アルバム",
        "No.－タイトル－アーティスト－時間－アルバム",
        "No.－アーティスト－タイトル－時間－アルバム",
        "No.－時間－タイトル－アーティスト－アルバム",
        "No.－時間－アーティスト－タイトル－アルバム",
    };
    return captions;
}

void AlbumToLines(const TAlbumInfo& album, std::vector<std::string>& lines, const TASOptRec& options)
{
    lines.clear();
    // Album title and artist lines come first, each only when its flag is set.
    if (options.Flags & asAlbumTitle)
        lines.push_back(album.Title);
    if (options.Flags & asAlbumArtist)
        lines.push_back(album.Artist);
    // Order values outside 0..5 are clamped to the nearest row.
    const auto& order = kFieldOrders[std::size_t(std::clamp(options.Order, 0, 5))];
    for (std::size_t i = 0; i < album.Tracks.Count(); ++i) {
        const TTrackInfo& track = album.Tracks.Get(i);
        const std::string fields[5] = {std::to_string(i + 1) + ".", track.Title, track.Artist, track.Time, track.Album};
        std::string line;
        bool fieldWritten = false;
        for (int field : order) {
            // Each field has its own flag bit, asTrackNumber shifted left by the field's index.
            if (!(options.Flags & (asTrackNumber << field)))
                continue;
            if (fieldWritten)
                line += options.Separator;
            line += fields[field];
            // The number does not count as a written field, so no separator follows it: with ". "
            // as separator, track 1 reads "1.Title. Artist".
            fieldWritten = fieldWritten || field != 0;
        }
        lines.push_back(line);
    }
}

std::string TrackTimeText(int seconds)
{
    // Zero or negative durations give empty text; 185 seconds give "3:05".
    if (seconds <= 0)
        return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

void TMusicInfo::MergeInto(TAlbumInfo& album) const
{
    // An album that already has a title or artist keeps it, and tracks are always appended after
    // those already present.
    if (album.Title.empty())
        album.Title = Title;
    if (album.Artist.empty())
        album.Artist = Artist;
    for (const TRecord& record : Records) {
        TTrackInfo& track = album.Tracks.Add();
        track.Title = record.Title;
        track.Artist = record.Artist;
        track.Album = record.Album;
        track.Time = TrackTimeText(record.Duration);
    }
}

void AlbumFromFolder(const std::string& folder, const std::vector<std::string>& fileNames, TAlbumInfo& album,
    bool withoutFolderNameParsing)
{
    const bool parseNames = !withoutFolderNameParsing;
    std::vector<TFolderTrack> tracks;
    for (const std::string& fileName : fileNames) {
        // Hidden files are the system's or another program's (".DS_Store",
        // the "._" twins of copied music files), never the user's tracks.
        if (fileName.empty() || fileName[0] == '.')
            continue;
        const std::filesystem::path path = std::filesystem::path(folder) / fileName;
        std::error_code error;
        // Entries that are not regular files, or whose type cannot be read, are skipped.
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        TFolderTrack entry;
        TMusicInfo::TRecord& record = entry.record;
        TMP3FileInfo info;
        info.FileName = path.string();
        const bool music = info.Read();
        // Files the tag reader rejects are still kept when they have an audio extension.
        if (!music && !HasAudioExtension(fileName))
            continue; // pictures, texts, playlists
        bool found = false;
        if (music) {
            record.Album = info.Album;
            record.Title = info.Title;
            record.Artist = info.Artist;
            record.Duration = info.Duration;
            entry.track = info.Track;
            entry.disc = info.Disc;
            // Tags that were read but are all empty count as none, so the file name gives the
            // title.
            found = !record.Album.empty() || !record.Title.empty() || !record.Artist.empty() || record.Duration != 0;
        }
        if (!found) {
            // The record is reset, so tag values from a partial read cannot mix with the
            // name-derived ones.
            record = TMusicInfo::TRecord {};
            RecordFromFileName(fileName, parseNames, record);
        }
        entry.name = KeyOf(fileName);
        tracks.push_back(std::move(entry));
    }
    // The sort is stable, so tracks that compare equal keep the order of fileNames.
    std::stable_sort(tracks.begin(), tracks.end(), TrackBefore);
    TMusicInfo music;
    for (TFolderTrack& entry : tracks)
        music.Records.push_back(std::move(entry.record));

    if (!music.Records.empty()) {
        music.Title = music.Records.front().Album;
        music.Artist = music.Records.front().Artist;
        // A field that differs on any track is cleared, so only a value shared by every track
        // survives.
        for (const auto& record : music.Records) {
            if (record.Album != music.Title)
                music.Title.clear();
            if (record.Artist != music.Artist)
                music.Artist.clear();
        }
    }
    // The folder name is only used when name parsing is allowed.
    if (music.Title.empty() && music.Artist.empty() && parseNames)
        AlbumFromFolderName(folder, music);
    if (music.Title.empty() && music.Artist.empty()) {
        for (const auto& record : music.Records) {
            // The last fallback takes album and artist together from the first track that has
            // either one.
            if (!record.Album.empty() || !record.Artist.empty()) {
                music.Title = record.Album;
                music.Artist = record.Artist;
                break;
            }
        }
    }
    music.MergeInto(album);
}

bool AlbumFromPlaylist(const std::string& playlistFile, TAlbumInfo& album)
{
    TM3UFileInfo list;
    list.FileName = playlistFile;
    // A playlist that fails to load adds nothing and returns false.
    if (!list.Load())
        return false;
    TMusicInfo music;
    music.Title = list.Title;
    music.Artist = list.Artist;
    for (int i = 1; i <= list.EntryCount(); ++i) {
        TMusicInfo::TRecord record;
        record.Title = list.EntryTitle(i);
        if (record.Title.empty())
            record.Title = BaseNameWithoutExtension(list.Path(i));
        record.Artist = list.EntryArtist(i);
        record.Album = list.EntryAlbum(i);
        record.Duration = list.Duration(i);
        music.Records.push_back(record);
    }
    // The lambda returns the field's value when every entry has the same one, and an empty string
    // otherwise.
    auto common = [&](std::string TMusicInfo::TRecord::*field) {
        const std::string& first = music.Records.front().*field;
        for (const auto& record : music.Records)
            if (record.*field != first)
                return std::string();
        return first;
    };
    // The playlist's own artist and title win; the values shared by the entries are used only when
    // those are empty.
    if (music.Artist.empty())
        music.Artist = common(&TMusicInfo::TRecord::Artist);
    if (music.Title.empty())
        music.Title = common(&TMusicInfo::TRecord::Album);
    music.MergeInto(album);
    return true;
}

std::vector<std::string> ListFolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Pipes, sockets and devices hold no music, and opening a pipe to
        // look would wait for a writer.
        std::error_code typeError;
        if (entry.is_regular_file(typeError))
            names.push_back(entry.path().filename().string());
    }
    // The names are sorted by their bytes; AlbumFromFolder orders the tracks itself, so this order
    // only settles ties.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace orvella
