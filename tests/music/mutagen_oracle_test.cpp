// orvella-tool music tags against mutagen's reading of files that lame made
// and mutagen tagged in ID3v1, ID3v2.3 and v2.4, in ISO-8859-1, UTF-16 and
// UTF-8.

#include "music/album_build.h"
#include "music/albums.h"
#include "support/oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace orvella {
namespace {

using namespace orvella::test;

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST(MutagenOracle, ToolAgreesOnTagsAndDuration)
{
    ORVELLA_REQUIRE_TOOL(HaveProgram("/usr/bin/lame") && HaveProgram("/usr/bin/sox"), "lame and sox");
    ORVELLA_REQUIRE_TOOL(HavePythonModule("mutagen"), "python3-mutagen");
    TempDir folder;
    const ToolRun made = RunProgram("/usr/bin/python3", {SourceDir() + "/tests/music/make_music.py", folder.Path()});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<std::string> expected = Lines(made.out);
    ASSERT_EQ(expected.size(), 10u);
    std::vector<std::string> files;
    for (const std::string& line : expected)
        files.push_back(SplitTabs(line).at(0));
    std::vector<std::string> arguments = {"music", "tags"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ToolRun tool = RunTool(arguments);
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<std::string> got = Lines(tool.out);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::vector<std::string> want = SplitTabs(expected[i]);
        const std::vector<std::string> have = SplitTabs(got[i]);
        ASSERT_EQ(have.size(), 5u) << got[i];
        EXPECT_EQ(have[1], want[1]) << files[i];
        EXPECT_EQ(have[2], want[2]) << files[i];
        EXPECT_EQ(have[3], want[3]) << files[i];
        EXPECT_LE(std::abs(std::stod(have[4]) - std::stod(want[4])), 1.0) << files[i];
    }
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// What a user does with a folder tagged in ISO-8859-1 and UTF-16: the album
// built from it (in the program and by the tool) and the album store that
// keeps it hold every text exactly as mutagen reads it, including those
// CP932 has no form for.
TEST(MutagenOracle, AlbumOfALatin1AndUtf16FolderKeepsItsTextsInTheStore)
{
    ORVELLA_REQUIRE_TOOL(HaveProgram("/usr/bin/lame") && HaveProgram("/usr/bin/sox"), "lame and sox");
    ORVELLA_REQUIRE_TOOL(HavePythonModule("mutagen"), "python3-mutagen");
    TempDir dir;
    const std::string folder = dir.File("album");
    std::filesystem::create_directories(folder);
    const ToolRun made
        = RunProgram("/usr/bin/python3", {SourceDir() + "/tests/music/make_music.py", "--album", folder});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<std::string> readings = Lines(made.out);
    ASSERT_EQ(readings.size(), 6u);
    std::vector<std::string> wantTitles;
    for (const std::string& line : readings)
        wantTitles.push_back(SplitTabs(line).at(1));
    const std::string wantArtist = SplitTabs(readings[0]).at(2);
    const std::string wantAlbum = SplitTabs(readings[0]).at(3);

    TAlbumInfo album;
    AlbumFromFolder(folder, ListFolderFiles(folder), album);
    EXPECT_EQ(album.Title, wantAlbum);
    EXPECT_EQ(album.Artist, wantArtist);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < album.Tracks.Count(); ++i)
        titles.push_back(album.Tracks.Get(i).Title);
    EXPECT_EQ(Sorted(titles), Sorted(wantTitles));

    const ToolRun tool = RunTool({"music", "album", folder});
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<std::string> lines = Lines(tool.out);
    ASSERT_EQ(lines.size(), 2 + titles.size());
    EXPECT_EQ(lines[0], wantAlbum);
    EXPECT_EQ(lines[1], wantArtist);
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_TRUE(lines[2 + i].starts_with(std::to_string(i + 1) + "." + titles[i] + " ")) << lines[2 + i];

    RegisterAlbumClasses();
    const std::string store = dir.File("prefs/Albums.dat");
    {
        TAlbums albums;
        albums.Open(store, false);
        albums.Store(album, -1);
    }
    TAlbums reread;
    reread.Open(store, true);
    ASSERT_EQ(reread.Count(), 1);
    const TAlbumInfo& kept = reread.Album(0);
    EXPECT_EQ(kept.Title, wantAlbum);
    EXPECT_EQ(kept.Artist, wantArtist);
    ASSERT_EQ(kept.TrackCount(), album.TrackCount());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(kept.Tracks.Get(i).Title, titles[i]);
        EXPECT_EQ(kept.Tracks.Get(i).Artist, wantArtist);
        EXPECT_EQ(kept.Tracks.Get(i).Album, wantAlbum);
    }
}

// The tracks of a ripped folder come in the order of their track numbers,
// which here is neither the titles' nor the file names' order; the cover
// picture and a hidden file beside them are no tracks, and do not clear the
// artist the tracks share (which would let the folder name stand in).
TEST(MutagenOracle, FolderImportFollowsTrackNumbersAndSkipsWhatIsNotMusic)
{
    ORVELLA_REQUIRE_TOOL(HaveProgram("/usr/bin/lame") && HaveProgram("/usr/bin/sox"), "lame and sox");
    ORVELLA_REQUIRE_TOOL(HavePythonModule("mutagen"), "python3-mutagen");
    TempDir dir;
    const std::string folder = dir.File("Folder Artist「Folder Album」");
    std::filesystem::create_directories(folder);
    const ToolRun made
        = RunProgram("/usr/bin/python3", {SourceDir() + "/tests/music/make_music.py", "--numbered", folder});
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<std::vector<std::string>> readings;
    for (const std::string& line : Lines(made.out))
        readings.push_back(SplitTabs(line));
    ASSERT_EQ(readings.size(), 4u);
    // mutagen's track numbers ("2/4") give the order.
    std::sort(readings.begin(), readings.end(),
        [](const auto& a, const auto& b) { return std::stoi(a.at(5)) < std::stoi(b.at(5)); });
    WriteFile(folder + "/cover.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(600, '\x55'));
    WriteFile(folder + "/.hidden", "settings\n");

    const ToolRun tool = RunTool({"music", "album", folder});
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<std::string> lines = Lines(tool.out);
    ASSERT_EQ(lines.size(), 2 + readings.size()) << tool.out;
    EXPECT_EQ(lines[0], readings[0].at(3));
    EXPECT_EQ(lines[1], readings[0].at(2));
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_TRUE(lines[2 + i].starts_with(std::to_string(i + 1) + "." + readings[i].at(1) + " ")) << lines[2 + i];
}

TEST(MutagenOracle, FilesThatAreNotMusicPrintEmptyFields)
{
    TempDir folder;
    WriteFile(folder.File("notes.txt"), "just some text\n");
    const ToolRun tool = RunTool({"music", "tags", folder.File("notes.txt"), folder.File("missing.mp3")});
    ASSERT_EQ(tool.status, 0);
    EXPECT_EQ(tool.out, folder.File("notes.txt") + "\t\t\t\t\n" + folder.File("missing.mp3") + "\t\t\t\t\n");
}

} // namespace
} // namespace orvella
