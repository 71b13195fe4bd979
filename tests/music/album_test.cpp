// The album model, the album store, albums from folders and playlists and
// their text lines.

#include "formats/doc_storage.h"
#include "formats/doc_stream.h"
#include "music/album_build.h"
#include "music/album_search.h"
#include "music/albums.h"
#include "music_bytes.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella {
namespace {

using namespace orvella::test;

// Heap-allocates an album whose artist is the title plus " artist" and whose tracks all run 3:07;
// each call builds a new album, so the same one can be built twice and compared.
std::unique_ptr<TAlbumInfo> MakeAlbumPtr(const std::string& title, std::vector<std::string> tracks = {})
{
    auto made = std::make_unique<TAlbumInfo>();
    TAlbumInfo& album = *made;
    album.Title = title;
    album.Artist = title + " artist";
    for (const std::string& name : tracks) {
        TTrackInfo& track = album.Tracks.Add();
        track.Title = name;
        track.Time = "3:07";
    }
    return made;
}

// Album titles in the store's order.
std::vector<std::string> Titles(const TAlbums& albums)
{
    std::vector<std::string> titles;
    for (int i = 0; i < albums.Count(); ++i)
        titles.push_back(albums.Album(i).Title);
    return titles;
}

// Stream names in album order, the order the store keeps across reopening.
std::vector<std::string> Names(const TAlbums& albums)
{
    std::vector<std::string> names;
    for (int i = 0; i < albums.Count(); ++i)
        names.push_back(albums.StreamName(i));
    return names;
}

TEST(AlbumStore, NumbersStreamsAndKeepsOrderAcrossReopening)
{
    RegisterAlbumClasses();
    TempDir dir;
    const std::string file = dir.File("prefs/Albums.dat");
    {
        TAlbums albums;
        albums.Open(file, false);
        EXPECT_EQ(albums.Count(), 0);
        albums.Store(*MakeAlbumPtr("A", {"one", "two"}), -1);
        // An index past the end (5 with one album) appends just as -1 does, taking the next stream
        // name.
        albums.Store(*MakeAlbumPtr("B"), 5);
        EXPECT_EQ(Names(albums), (std::vector<std::string> {"$00000001", "$00000002"}));
        albums.Store(*MakeAlbumPtr("C"), -1);
        // After inserting at 0 the names still run $00000001 to $00000004 in position order, so
        // the streams behind A, B and C each moved up one name.
        albums.InsertAt(*MakeAlbumPtr("First"), 0);
        EXPECT_EQ(Titles(albums), (std::vector<std::string> {"First", "A", "B", "C"}));
        EXPECT_EQ(Names(albums), (std::vector<std::string> {"$00000001", "$00000002", "$00000003", "$00000004"}));
        // A valid index replaces that album in place, keeping its stream name.
        albums.Store(*MakeAlbumPtr("B2"), 2);
        // Deleting drops album 0's stream without renumbering, so the reread store starts at
        // $00000002 yet keeps the order A, B2, C.
        albums.Delete(0);
    }
    TAlbums reread;
    reread.Open(file, true);
    EXPECT_EQ(Titles(reread), (std::vector<std::string> {"A", "B2", "C"}));
    EXPECT_EQ(Names(reread), (std::vector<std::string> {"$00000002", "$00000003", "$00000004"}));
    ASSERT_EQ(reread.Album(0).TrackCount(), 2);
    EXPECT_EQ(reread.Album(0).Tracks.Get(1).Title, "two");
    EXPECT_EQ(reread.Album(0).Tracks.Get(1).Time, "3:07");
    // SameAlbum compares track titles with case: "two" and "Two" differ.
    EXPECT_TRUE(SameAlbum(reread.Album(0), *MakeAlbumPtr("A", {"one", "two"})));
    EXPECT_FALSE(SameAlbum(reread.Album(0), *MakeAlbumPtr("A", {"one", "Two"})));
}

TEST(AlbumStore, DeletingTheOnlyAlbumLeavesAnEmptyStore)
{
    RegisterAlbumClasses();
    TempDir dir;
    TAlbums albums;
    albums.Open(dir.File("Albums.dat"), false);
    albums.Store(*MakeAlbumPtr("Only"), -1);
    albums.Delete(0);
    EXPECT_EQ(albums.Count(), 0);
    albums.Store(TAlbumInfo(), -1); // as the album dialog refills it
    // With no album left, the next new stream is $00000001 again, one past the highest album
    // number present, of which there is none.
    EXPECT_EQ(Names(albums), (std::vector<std::string> {"$00000001"}));
}

TEST(AlbumStore, AFailedWriteLosesNoAlbum)
{
    RegisterAlbumClasses();
    TempDir dir;
    const std::string folder = dir.File("prefs");
    TAlbums albums;
    albums.Open(folder + "/Albums.dat", false);
    albums.Store(*MakeAlbumPtr("A"), -1);
    albums.Store(*MakeAlbumPtr("B"), -1);
    std::filesystem::remove_all(folder); // nothing can be written now
    // Each failing change throws and leaves the titles and stream names held in memory as they
    // were.
    EXPECT_ANY_THROW(albums.InsertAt(*MakeAlbumPtr("New"), 0));
    EXPECT_ANY_THROW(albums.Store(*MakeAlbumPtr("A2"), 0));
    EXPECT_ANY_THROW(albums.Delete(1));
    EXPECT_EQ(Titles(albums), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(Names(albums), (std::vector<std::string> {"$00000001", "$00000002"}));
    // Once writing works again, the store holds exactly what memory holds.
    std::filesystem::create_directories(folder);
    // After this Store and Close the file holds A and B as well as C, although the folder and the
    // earlier file had been deleted.
    albums.Store(*MakeAlbumPtr("C"), -1);
    albums.Close();
    TAlbums reread;
    reread.Open(folder + "/Albums.dat", true);
    EXPECT_EQ(Titles(reread), (std::vector<std::string> {"A", "B", "C"}));
}

// An album that does not read is kept as its bytes: a failed replace or
// delete puts those back, not the empty album it shows as, so the next
// write that succeeds does not lose it.
TEST(AlbumStore, AFailedWriteKeepsADamagedAlbumsBytes)
{
    RegisterAlbumClasses();
    TempDir dir;
    const std::string folder = dir.File("prefs");
    const std::string file = folder + "/Albums.dat";
    const std::string garbage = "not an album";
    {
        TAlbums albums;
        albums.Open(file, false);
        albums.Store(*MakeAlbumPtr("A"), -1);
    }
    {
        // Album 0's stream is overwritten with bytes that are no album, so the store opened next
        // marks it damaged.
        TFileStorage root(file, dmReadWrite | dmShareExclusive);
        TDocStorage storage(root, false, "Albums");
        TDocStream(storage, dmCreate, "$00000001").WriteAll(garbage);
        root.Commit();
    }
    {
        TAlbums albums;
        albums.Open(file, false);
        ASSERT_TRUE(albums.Damaged(0));
        std::filesystem::remove_all(folder);
        // Both changes fail with the folder gone, and album 0 still counts as damaged afterwards.
        EXPECT_ANY_THROW(albums.Store(*MakeAlbumPtr("New"), 0));
        EXPECT_ANY_THROW(albums.Delete(0));
        EXPECT_TRUE(albums.Damaged(0));
        std::filesystem::create_directories(folder);
        // The first write that succeeds puts the damaged album's bytes back unchanged under
        // $00000001.
        albums.Store(*MakeAlbumPtr("B"), -1);
    }
    TFileStorage root(file, dmRead | dmShareDenyWrite);
    TDocStorage storage(root, false, "Albums");
    EXPECT_EQ(TDocStream(storage, dmRead, "$00000001").ReadAll(), garbage);
}

// A pipe where the store should be: opening it would wait for a writer.
// The store refuses it at once, naming it, and leaves it as it is.
TEST(AlbumStore, APipeInPlaceOfTheStoreIsRefusedWithoutWaiting)
{
    RegisterAlbumClasses();
    TempDir dir;
    const std::string file = dir.File("Albums.dat");
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Each mode opens the store on its own thread and gets 5 seconds; a refused open returns the
    // exception text, which must name the file.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "for writing");
        // A future from std::async blocks in its destructor until the task ends, so a task stuck
        // on the pipe would hang the test; the loop below frees it first.
        auto opening = std::async(std::launch::async, [&] {
            TAlbums albums;
            try {
                albums.Open(file, readOnly);
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
            return std::string("opened");
        });
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the store waited on the pipe";
            // Open and close the other end until the reader has given up, so
            // that every open it waits in returns and every read ends.
            for (int round = 0; round < 200; ++round) {
                // A non-blocking open for writing succeeds only while a reader has the pipe open
                // or is waiting to, and that open lets the waiting reader go; closing it then ends
                // any read. 200 rounds of 50 ms allow about 10 seconds.
                const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
                if (opening.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
                    if (writer >= 0)
                        ::close(writer);
                    break;
                }
                if (writer >= 0)
                    ::close(writer);
            }
            // A mode that had to be freed skips the message check.
            continue;
        }
        EXPECT_NE(opening.get().find(file), std::string::npos);
    }
    // Neither attempt replaced or removed the pipe.
    EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::fifo);
}

// Elements that another program (or a later version) put into the Albums
// storage: they are not albums, no new album may take their place, and they
// stay in the file byte for byte through every change of the store.
struct ForeignCase {
    const char* name;
    const char* element;
    bool storage;
    const char* newAlbum; // the stream name a new album gets
};

class ForeignElementInStore : public ::testing::TestWithParam<ForeignCase> { };

// The store starts as A and B; after adding C, inserting First at 0 and deleting index 2, which is
// B by then, the albums read back as First, A, C. The foreign element is never listed as an album,
// never overwritten, and still there at the end.
TEST_P(ForeignElementInStore, NewAlbumDoesNotReplaceAlbumOneAndTheElementSurvives)
{
    const ForeignCase& c = GetParam();
    RegisterAlbumClasses();
    TempDir dir;
    const std::string file = dir.File("Albums.dat");
    const std::string foreignBytes = "kept as it was";
    {
        TAlbums albums;
        albums.Open(file, false);
        albums.Store(*MakeAlbumPtr("A"), -1);
        albums.Store(*MakeAlbumPtr("B"), -1);
    }
    {
        TFileStorage root(file, dmReadWrite | dmShareExclusive);
        TDocStorage storage(root, false, "Albums");
        // For a storage, a temporary object creates the element and is gone at the end of its
        // statement; for a stream, foreignBytes are written into it.
        if (c.storage)
            TDocStorage(storage, true, c.element);
        else
            TDocStream(storage, dmCreate, c.element).WriteAll(foreignBytes);
        root.Commit();
    }
    {
        TAlbums albums;
        albums.Open(file, false);
        EXPECT_EQ(Names(albums), (std::vector<std::string> {"$00000001", "$00000002"}));
        albums.Store(*MakeAlbumPtr("C"), -1);
        EXPECT_EQ(Names(albums), (std::vector<std::string> {"$00000001", "$00000002", c.newAlbum}));
        albums.InsertAt(*MakeAlbumPtr("First"), 0);
        albums.Delete(2);
    }
    TAlbums reread;
    reread.Open(file, true);
    EXPECT_EQ(Titles(reread), (std::vector<std::string> {"First", "A", "C"}));
    TFileStorage root(file, dmRead | dmShareDenyWrite);
    TDocStorage storage(root, false, "Albums");
    if (c.storage)
        EXPECT_TRUE(storage.StorageExists(c.element));
    else
        EXPECT_EQ(TDocStream(storage, dmRead, c.element).ReadAll(), foreignBytes);
}

// A new album takes one past the highest name made of "$" and eight hex digits, so a storage named
// $00000009 moves it to $0000000A, 9 + 1 in hex; a name with a non-hex digit or only seven digits
// adds nothing to the numbering.
INSTANTIATE_TEST_SUITE_P(Table, ForeignElementInStore,
    ::testing::Values(
        // "Notes" sorts after every "$..." name as text: numbering from the
        // last name gave 0 + 1 and wrote over album 1.
        ForeignCase {"stream_sorting_last", "Notes", false, "$00000003"},
        ForeignCase {"stream_not_hex", "$0000000G", false, "$00000003"},
        ForeignCase {"stream_too_short", "$0000009", false, "$00000003"},
        // A numbered storage is no album, but its name is taken.
        ForeignCase {"numbered_storage", "$00000009", true, "$0000000A"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FoldCase {
    const char* text;
    const char* want;
};

class FuzzyFolding : public ::testing::TestWithParam<FoldCase> { };

// FuzzyFold joins a half-width kana and a following voicing or semi-voicing mark into one
// full-width voiced kana (ｳﾞ becomes ヴ), turns hiragana into katakana and Latin letters into
// full-width capitals (g becomes Ｇ).
TEST_P(FuzzyFolding, JoinsHalfWidthKanaWithTheirVoicingMarks)
{
    EXPECT_EQ(FuzzyFold(GetParam().text), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, FuzzyFolding,
    ::testing::Values(FoldCase {"ｶﾞﾝﾀﾞﾑ", "ガンダム"}, FoldCase {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        FoldCase {"ｳﾞｫｰｶﾙ", "ヴォーカル"}, FoldCase {"がんだむ", "ガンダム"},
        FoldCase {"gﾀﾞ", "Ｇダ"}, // the mark is the text's last character
        // A mark that forms no pair, or stands first, is left as it is.
        FoldCase {"ｱﾞﾝ", "アﾞン"}, FoldCase {"ﾞｶﾟ", "ﾞカﾟ"}));

// FindInAlbums starts at the album it is given, not after it: from 0 album 0's title matches, and
// from 1 album 0 is passed by and album 1's first track is found. The half-width title and the
// full-width query fold to the same text.
TEST(AlbumSearch, VoicedHalfWidthKanaAndFullWidthKanaFindEachOther)
{
    RegisterAlbumClasses();
    TempDir dir;
    TAlbums albums;
    albums.Open(dir.File("Albums.dat"), false);
    albums.Store(*MakeAlbumPtr("ｶﾞﾝﾀﾞﾑ"), -1);
    albums.Store(*MakeAlbumPtr("Other", {"ガンダム 主題歌"}), -1);
    const TAlbumHit title = FindInAlbums(albums, 0, "ガンダム", true);
    EXPECT_EQ(title.Field, TAlbumHit::InTitle);
    EXPECT_EQ(title.Album, 0);
    const TAlbumHit track = FindInAlbums(albums, 1, "ｶﾞﾝﾀﾞﾑ", true);
    EXPECT_EQ(track.Field, TAlbumHit::InTrack);
    EXPECT_EQ(track.Album, 1);
    EXPECT_EQ(track.Row, 0);
    // "ｶ" before a voicing mark is not the letter カ.
    EXPECT_EQ(FindInAlbums(albums, 0, "カン", true).Field, TAlbumHit::None);
}

struct LinesCase {
    const char* name;
    // Holds flags, separator and order; as the expected lines show, flag 2 adds the album artist
    // line, 4 the track number, 8 the title, 16 the track artist and 32 the time.
    TASOptRec options;
    std::vector<std::string> want;
};

class AlbumLines : public ::testing::TestWithParam<LinesCase> { };

// AlbumToLines replaces the vector's contents, so "old" never appears; fields left empty still get
// their separators, as in "2.Other 3:07  " and "-Other".
TEST_P(AlbumLines, FollowFlagsOrderAndSeparator)
{
    auto made = MakeAlbumPtr("Album", {"Title", "Other"});
    TAlbumInfo& album = *made;
    album.Tracks.Get(0).Artist = "Art";
    album.Tracks.Get(0).Album = "Alb";
    std::vector<std::string> lines = {"old"};
    AlbumToLines(album, lines, GetParam().options);
    EXPECT_EQ(lines, GetParam().want);
}

// Order 1 puts the time before the title, 3 the track artist before the title, 5 time, artist,
// title; the number stays joined by a dot with no separator.
INSTANTIATE_TEST_SUITE_P(Table, AlbumLines,
    ::testing::Values(LinesCase {"defaults", {}, {"Album", "Album artist", "1.Title 3:07 Art Alb", "2.Other 3:07  "}},
        LinesCase {"number_and_title", {4 | 8, " ", 0}, {"1.Title", "2.Other"}},
        LinesCase {"time_first_tab", {4 | 8 | 32, "\t", 1}, {"1.3:07\tTitle", "2.3:07\tOther"}},
        LinesCase {"artist_title_dash", {2 | 8 | 16, "-", 3}, {"Album artist", "Art-Title", "-Other"}},
        LinesCase {"order_five_no_number", {8 | 16 | 32, "/", 5}, {"3:07/Art/Title", "3:07//Other"}}),
    [](const auto& info) { return std::string(info.param.name); });

class AlbumFromFiles : public ::testing::Test {
protected:
    // Writes bytes at a path under the temporary folder, creating its parent folders first.
    void Write(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.File(relative)).parent_path());
        WriteFile(dir.File(relative), bytes);
    }
    // Artist and album frames are left out when empty, so such a file carries only a title.
    static std::string Tagged(const std::string& title, const std::string& artist, const std::string& album)
    {
        std::string frames = TextFrame(3, "TIT2", std::string(1, '\0') + title);
        if (!artist.empty())
            frames += TextFrame(3, "TPE1", std::string(1, '\0') + artist);
        if (!album.empty())
            frames += TextFrame(3, "TALB", std::string(1, '\0') + album);
        return Id3v2Tag(3, frames) + Mpeg1Frames(400); // 400 frames: 10 s
    }
    TempDir dir;
};

// The folder name Artist「Album」 gives the album's artist and title. Untagged files are ordered by
// the number their names begin with, 01 before 2, and a name without one comes after; a leading
// part in parentheses becomes the track's artist. Files that are no music get no time.
TEST_F(AlbumFromFiles, UntaggedNamesSortByNumberAndFolderNameGivesTheAlbum)
{
    const std::string folder = dir.File("Artist「Album」");
    Write("Artist「Album」/2 Song.mp3", "not music");
    Write("Artist「Album」/01 Intro.mp3", "not music");
    Write("Artist「Album」/(Guest)Duet.mp3", "not music");
    TAlbumInfo album;
    AlbumFromFolder(folder, ListFolderFiles(folder), album);
    EXPECT_EQ(album.Title, "Album");
    EXPECT_EQ(album.Artist, "Artist");
    ASSERT_EQ(album.TrackCount(), 3);
    EXPECT_EQ(album.Tracks.Get(0).Title, "01 Intro");
    EXPECT_EQ(album.Tracks.Get(1).Title, "2 Song");
    EXPECT_EQ(album.Tracks.Get(2).Title, "Duet");
    EXPECT_EQ(album.Tracks.Get(2).Artist, "Guest");
    EXPECT_EQ(album.Tracks.Get(0).Time, "");

    // Without name parsing the names stay whole; the order, taken from the
    // file names, stays the same.
    TAlbumInfo plain;
    AlbumFromFolder(folder, ListFolderFiles(folder), plain, true);
    EXPECT_EQ(plain.Title, "");
    ASSERT_EQ(plain.TrackCount(), 3);
    EXPECT_EQ(plain.Tracks.Get(2).Title, "(Guest)Duet");
}

// The album title already set is kept, and the artist stays empty because one track is by Guest.
// The tracks come out as 9 First, 10 Last, then Bonus, and 400 frames give 0:10.
TEST_F(AlbumFromFiles, TaggedFilesGiveTheirCommonAlbum)
{
    const std::string folder = dir.File("x");
    Write("x/b.mp3", Tagged("10 Last", "Band", "Record"));
    Write("x/a.mp3", Tagged("9 First", "Band", "Record"));
    Write("x/c.mp3", Tagged("Bonus", "Guest", "Record"));
    TAlbumInfo album;
    album.Title = "Kept";
    AlbumFromFolder(folder, ListFolderFiles(folder), album);
    EXPECT_EQ(album.Title, "Kept");
    EXPECT_EQ(album.Artist, ""); // the artists differ
    ASSERT_EQ(album.TrackCount(), 3);
    EXPECT_EQ(album.Tracks.Get(0).Title, "9 First");
    EXPECT_EQ(album.Tracks.Get(1).Title, "10 Last");
    EXPECT_EQ(album.Tracks.Get(2).Title, "Bonus");
    EXPECT_EQ(album.Tracks.Get(2).Artist, "Guest");
    EXPECT_EQ(album.Tracks.Get(0).Time, "0:10");
    EXPECT_EQ(album.Tracks.Get(0).Album, "Record");
}

struct FolderFile {
    const char* name;
    const char* title; // nullptr: no tags, and no music in it either
    // A track or disc of 0 leaves out the TRCK or TPOS frame.
    int track;
    int disc;
};

struct OrderCase {
    const char* name;
    std::vector<FolderFile> files;
    std::vector<std::string> titles;
    const char* artist;
};

class FolderImport : public ::testing::TestWithParam<OrderCase> { };

// Beside the music lie what folders of music hold: a cover, a note, a
// playlist, a hidden file, the "._" twin a copy from a Mac leaves, a folder.
TEST_P(FolderImport, OrdersByDiscAndTrackAndTakesOnlyMusic)
{
    const OrderCase& c = GetParam();
    TempDir dir;
    const std::string folder = dir.File("Folder Artist「Folder Album」");
    std::filesystem::create_directories(folder + "/Scans");
    for (const FolderFile& file : c.files) {
        std::string bytes = "not music";
        if (file.title) {
            std::string frames = TextFrame(3, "TIT2", std::string(1, '\0') + file.title)
                + TextFrame(3, "TPE1", std::string("\0Band", 5)) + TextFrame(3, "TALB", std::string("\0Record", 7));
            if (file.track)
                frames += TextFrame(3, "TRCK", std::string(1, '\0') + std::to_string(file.track) + "/9");
            if (file.disc)
                frames += TextFrame(3, "TPOS", std::string(1, '\0') + std::to_string(file.disc));
            bytes = Id3v2Tag(3, frames) + Mpeg1Frames(40);
        }
        WriteFile(folder + "/" + file.name, bytes);
    }
    WriteFile(folder + "/cover.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(300, '\x55'));
    WriteFile(folder + "/notes.txt", "Recorded live\n");
    WriteFile(folder + "/list.m3u", "01 Yesterday.mp3\n");
    WriteFile(folder + "/.hidden", "x");
    WriteFile(folder + "/._01 Yesterday.mp3", std::string("\0\x05\x16\x07", 4) + std::string(60, '\0'));

    TAlbumInfo album;
    AlbumFromFolder(folder, ListFolderFiles(folder), album);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < album.Tracks.Count(); ++i)
        titles.push_back(album.Tracks.Get(i).Title);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(album.Artist, c.artist);
}

// Tagged files are ordered by disc, then track number, and the unnumbered ones come after; this
// order beats both title and file name order.
INSTANTIATE_TEST_SUITE_P(Table, FolderImport,
    ::testing::Values(
        // Sorting by title gave Across the Universe, Help!, Let It Be, Yesterday.
        OrderCase {"track_numbers_not_titles",
            {{"01 Yesterday.mp3", "Yesterday", 1, 0}, {"02 Help!.mp3", "Help!", 2, 0},
                {"03 Across the Universe.mp3", "Across the Universe", 3, 0}, {"04 Let It Be.mp3", "Let It Be", 4, 0}},
            {"Yesterday", "Help!", "Across the Universe", "Let It Be"}, "Band"},
        OrderCase {"track_numbers_not_file_names",
            {{"a.mp3", "Third", 3, 0}, {"b.mp3", "First", 1, 0}, {"c.mp3", "Second", 2, 0}},
            {"First", "Second", "Third"}, "Band"},
        // Two discs in one folder: disc 1 whole, then disc 2.
        OrderCase {"discs_do_not_interleave",
            {{"a.mp3", "1-2", 2, 1}, {"b.mp3", "2-1", 1, 2}, {"c.mp3", "1-1", 1, 1}, {"d.mp3", "2-2", 2, 2}},
            {"1-1", "1-2", "2-1", "2-2"}, "Band"},
        // Files without a number follow, by their names' numbers.
        OrderCase {"unnumbered_after_numbered",
            {{"b.mp3", "Two", 2, 0}, {"10 Extra.mp3", "Ten", 0, 0}, {"9 Extra.mp3", "Nine", 0, 0},
                {"a.mp3", "One", 1, 0}},
            {"One", "Two", "Nine", "Ten"}, "Band"},
        // Audio the tag reader cannot read still gives tracks, by file name.
        OrderCase {"unreadable_audio_by_name",
            {{"10 Coda.flac", nullptr, 0, 0}, {"2 Song.ogg", nullptr, 0, 0}, {"01 Intro.mp3", nullptr, 0, 0}},
            {"01 Intro", "2 Song", "10 Coda"}, "Folder Artist"}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries are resolved beside the playlist. An #EXTINF line gives the next entry its title and
// time, 187 s shown as 3:07, without the file being needed; an existing file gives its tags, and a
// missing one the stem of its name.
TEST_F(AlbumFromFiles, PlaylistsGiveTheirEntriesAndCommonValues)
{
    Write("m/one.mp3", Tagged("One", "Band", "Record"));
    Write("list.m3u", "#EXTM3U\n#EXTINF:187,Named\nsomewhere/two.mp3\nm/one.mp3\nm/missing.mp3\n");
    TAlbumInfo album;
    ASSERT_TRUE(AlbumFromPlaylist(dir.File("list.m3u"), album));
    ASSERT_EQ(album.TrackCount(), 3);
    EXPECT_EQ(album.Tracks.Get(0).Title, "Named");
    EXPECT_EQ(album.Tracks.Get(0).Time, "3:07");
    EXPECT_EQ(album.Tracks.Get(1).Title, "One");
    EXPECT_EQ(album.Tracks.Get(2).Title, "missing");

    auto made = MakeAlbumPtr("Same", {"x"});
    TAlbumInfo& unchanged = *made;
    // A playlist that does not exist returns false and leaves the album exactly as it was.
    EXPECT_FALSE(AlbumFromPlaylist(dir.File("nothing.m3u"), unchanged));
    EXPECT_TRUE(SameAlbum(unchanged, *MakeAlbumPtr("Same", {"x"})));
}

TEST_F(AlbumFromFiles, ToolPrintsTheAlbumOfAFolderAndAPlaylist)
{
    Write("Band「Record」/01 Intro.mp3", "x");
    Write("Band「Record」/02 Song.mp3", Tagged("02 Song", "", ""));
    // The tool prints the title, the artist, then one line per track in the default format, where
    // an empty time, artist or album still keeps its separating space; the untagged 01 Intro has
    // no time.
    const ToolRun folder = RunTool({"music", "album", dir.File("Band「Record」")});
    ASSERT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(folder.out, "Record\nBand\n1.01 Intro   \n2.02 Song 0:10  \n");
    Write("list.m3u", "#EXTINF:61,Song\nfile.mp3\n");
    // A playlist gives no title or artist, so the first two lines are empty, and #EXTINF:61
    // becomes 1:01; a missing playlist ends the tool with status 1.
    const ToolRun list = RunTool({"music", "album", dir.File("list.m3u")});
    EXPECT_EQ(list.out, "\n\n1.Song 1:01  \n");
    EXPECT_EQ(RunTool({"music", "album", dir.File("none.m3u")}).status, 1);
}

// Opening a pipe waits until something writes into it. Folders and
// playlists may hold or name one; the tool must still end, and quickly.
TEST_F(AlbumFromFiles, ToolEndsOnPipesInAFolderAndInAPlaylist)
{
    Write("Band「Record」/01 Intro.mp3", Tagged("01 Intro", "", ""));
    Write("Band「Record」/02 Song.mp3", Tagged("02 Song", "", ""));
    ASSERT_EQ(::mkfifo(dir.File("Band「Record」/03 Pipe.mp3").c_str(), 0600), 0);
    Write("one.mp3", Tagged("One", "Band", "Record"));
    ASSERT_EQ(::mkfifo(dir.File("pipe.mp3").c_str(), 0600), 0);
    // Entries without #EXTINF are opened for their tags.
    Write("list.m3u", "one.mp3\npipe.mp3\n");
    ASSERT_EQ(::mkfifo(dir.File("pipe.m3u").c_str(), 0600), 0);

    // Expected exit status and output for one source.
    struct PipeCase {
        std::string source;
        int status;
        std::string out;
    };
    // The pipe in the folder adds no track, the pipe named in the playlist gives only its name,
    // and a playlist that is itself a pipe fails with status 1 and prints nothing.
    const PipeCase cases[] = {
        {dir.File("Band「Record」"), 0, "Record\nBand\n1.01 Intro 0:10  \n2.02 Song 0:10  \n"},
        {dir.File("list.m3u"), 0, "\n\n1.One 0:10 Band Record\n2.pipe   \n"},
        {dir.File("pipe.m3u"), 1, ""},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.source);
        const auto started = std::chrono::steady_clock::now();
        // RunProgram gets the same 5-second limit that the elapsed time is checked against.
        const ToolRun run
            = RunProgram(BinaryDir() + "/bin/orvella-tool", {"music", "album", c.source}, std::chrono::seconds(5));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

} // namespace
} // namespace orvella
