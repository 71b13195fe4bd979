// Every playlist kind, with relative, absolute and backslash paths, file
// URIs and XML character references.

#include "music/m3u_file_info.h"
#include "music/mp3_file_info.h"
#include "music_bytes.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace orvella {
namespace {

using namespace orvella::test;

// Writes the byte-order mark FF FE, then each UTF-16 code unit low byte first, so u"A" becomes FF
// FE 41 00. Characters outside the BMP are already two surrogate units in the std::u16string and
// pass through as four bytes.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// "/tmp/a b/Café.mp3" as "/tmp/a%20b/Caf%C3%A9.mp3".
std::string PercentEscaped(const std::string& path)
{
    std::string out;
    // Keeps ASCII letters, digits and the characters of "/-._~" as they are, and turns every other
    // byte into %XX with upper-case hex. A multi-byte UTF-8 character is escaped byte by byte, so
    // a space becomes %20 and 'é' (C3 A9) becomes %C3%A9.
    for (const char c : path) {
        // std::isalnum needs a value an unsigned char can hold, so bytes of 0x80 and above must
        // not reach it as negative chars.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Four bytes hold '%', two hex digits and the terminating NUL that snprintf writes.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", unsigned(byte));
            out += escape;
        }
    }
    return out;
}

// Each test gets a fresh TempDir through the fixture, so files written in one test never show up
// in another.
class Playlists : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.File("Music/Sub"));
        // A tagged MP3 the playlists name without titles of their own.
        WriteFile(dir.File("Music/Sub/Track.mp3"),
            Id3v2Tag(3, TextFrame(3, "TIT2", std::string("\0Tagged", 7))) + Mpeg1Frames(200));
    }
    // Writes the bytes under the given name in the temp folder and loads them from there. EXPECT
    // rather than ASSERT lets it still return the list, so the caller's own checks run and report
    // too.
    TM3UFileInfo Load(const std::string& name, const std::string& bytes)
    {
        WriteFile(dir.File(name), bytes);
        TM3UFileInfo list;
        list.FileName = dir.File(name);
        EXPECT_TRUE(list.Load()) << name;
        return list;
    }
    TempDir dir;
};

TEST_F(Playlists, M3uTakesExtinfOrReadsTheFile)
{
    // The CRLF line ends, the "#EXTINF" line that names the following entry, the "# comment" line
    // that is not an entry, and a relative path with backslashes and the wrong case all have to be
    // handled to get three entries.
    const std::string text = "#EXTM3U\r\n#EXTINF:215,Song\r\nmissing.mp3\r\n"
                             "Music\\SUB\\track.mp3\r\n"
        + dir.File("Music/Sub/Track.mp3") + "\r\n# comment\r\n";
    const TM3UFileInfo list = Load("list.m3u", text);
    ASSERT_EQ(list.EntryCount(), 3);
    EXPECT_EQ(list.EntryTitle(1), "Song");
    EXPECT_EQ(list.Duration(1), 215);
    // A relative entry is joined to the folder the playlist is in, even when no file is there.
    EXPECT_EQ(list.Path(1), dir.File("missing.mp3"));
    // A relative backslash path found ignoring case, read for its tag.
    EXPECT_EQ(list.Path(2), dir.File("Music/Sub/Track.mp3"));
    EXPECT_EQ(list.EntryTitle(2), "Tagged");
    // Entries without an EXTINF line take their duration from the MP3 itself. With 200 frames of
    // 417 bytes at 128 kbps, that is 200 * 417 * 8 / 128000 = 5.2125, truncated to 5 seconds.
    EXPECT_EQ(list.Duration(2), 200 * 417 * 8 / 128000);
    // An absolute path is also opened for its tag.
    EXPECT_EQ(list.EntryTitle(3), "Tagged");
    // Entries are numbered from 1. Index 0 and index 4, past the three entries, give an empty
    // title and a zero duration.
    EXPECT_EQ(list.EntryTitle(4), "");
    EXPECT_EQ(list.Duration(0), 0);
}

TEST_F(Playlists, AsxFamily)
{
    // Element and attribute names come in several cases (PARAM, Param, REF, Ref), and the href has
    // spaces around its '=', so the reader has to match names ignoring case.
    const std::string text = "<ASX version=\"3.0\">\n"
                             "  <PARAM NAME=\"Artist\" VALUE=\"List Artist\"/>\n"
                             "  <Param Name=\"Album\" Value=\"List Album\"/>\n"
                             "  <Entry>\n"
                             "    <Title>First</Title>\n"
                             "    <Ref href = \"Music\\Sub\\Track.mp3\"/>\n"
                             "    <Param Name=\"Artist\" Value=\"Entry Artist\"/>\n"
                             "    <Param Name=\"Album\" Value=\"Entry Album\"/>\n"
                             "    <Duration value=\"01:02:03.500\"/>\n"
                             "  </Entry>\n"
                             "  <ENTRY><REF HREF=\"/abs/two.wma\"/></ENTRY>\n"
                             "</ASX>\n";
    const TM3UFileInfo list = Load("list.asx", text);
    EXPECT_EQ(list.Artist, "List Artist");
    // The list-level "Album" parameter ends up in the list's Title field.
    EXPECT_EQ(list.Title, "List Album");
    ASSERT_EQ(list.EntryCount(), 2);
    EXPECT_EQ(list.EntryTitle(1), "First");
    EXPECT_EQ(list.Path(1), dir.File("Music/Sub/Track.mp3"));
    EXPECT_EQ(list.EntryArtist(1), "Entry Artist");
    EXPECT_EQ(list.EntryAlbum(1), "Entry Album");
    // "01:02:03.500" is 3600 + 120 + 3 = 3723 seconds; the half second is dropped.
    EXPECT_EQ(list.Duration(1), 3723);
    // An absolute path is kept as written even though no such file exists.
    EXPECT_EQ(list.Path(2), "/abs/two.wma");
}

TEST_F(Playlists, M3uFileUrisNameLocalFiles)
{
    WriteFile(dir.File("Music/Café & Olé.mp3"),
        Id3v2Tag(3, TextFrame(3, "TIT2", std::string("\0Caf\xE9", 5))) + Mpeg1Frames(200));
    const std::string cafe = dir.File("Music/Café & Olé.mp3");
    const std::string track = dir.File("Music/Sub/Track.mp3");
    // The first URI has an empty host, the second names localhost; both are percent-escaped local
    // paths. The third names another host, and the fourth is not a file URI at all.
    const std::string text = "#EXTM3U\nfile://" + PercentEscaped(cafe) + "\nfile://localhost" + PercentEscaped(track)
        + "\n#EXTINF:61,Remote\nfile://server/share/a.mp3\nhttp://radio.example/stream\n";
    const TM3UFileInfo list = Load("list.m3u", text);
    ASSERT_EQ(list.EntryCount(), 4);
    EXPECT_EQ(list.Path(1), cafe);
    // The tag holds "Caf" plus a single ISO-8859-1 byte, and the title comes back as UTF-8.
    EXPECT_EQ(list.EntryTitle(1), "Café"); // read from the file the URI names
    EXPECT_EQ(list.Path(2), track);
    EXPECT_EQ(list.EntryTitle(2), "Tagged");
    // Not files of this machine: kept as written, not made into paths.
    EXPECT_EQ(list.Path(3), "file://server/share/a.mp3");
    EXPECT_EQ(list.Path(4), "http://radio.example/stream");
}

struct UriCase {
    const char* written;
    const char* want;
};

class FileUris : public ::testing::TestWithParam<UriCase> { };

TEST_P(FileUris, DecodeToLocalPaths)
{
    // The list is at /lists/list.m3u, so anything that is not a usable local file URI falls back
    // to being treated as a path relative to /lists, as the last case of the table shows.
    EXPECT_EQ(ResolvePlaylistPath("/lists/list.m3u", GetParam().written), GetParam().want);
}

// %2f decodes to '/', and "." and ".." are collapsed. %5C decodes to a literal backslash inside
// the name rather than a separator. A drive-letter path loses its leading slash. Decoding works
// per character: in "/Caf%E9%20x.mp3" the %20 is decoded while the lone %E9 stays, and in
// "/a%C3%A9%A9" the whole character decodes while the stray %A9 stays. The generator names cases
// by index because the strings cannot be test names.
INSTANTIATE_TEST_SUITE_P(Table, FileUris,
    ::testing::Values(UriCase {"file:///home/u/Music/Caf%C3%A9.mp3", "/home/u/Music/Café.mp3"},
        UriCase {"file://localhost/home/u/a%20b.mp3", "/home/u/a b.mp3"},
        UriCase {"FILE://LocalHost/x%2fy.mp3", "/x/y.mp3"}, UriCase {"file:/home/u/x.mp3", "/home/u/x.mp3"},
        UriCase {"file:///home/u/%F0%9D%84%9E%E3%82%AC.mp3", "/home/u/𝄞ガ.mp3"},
        UriCase {"file:///home/u/../v/./a%5Cb.mp3", "/home/v/a\\b.mp3"},
        UriCase {"file:///C:/Music/a%20b.mp3", "C:/Music/a b.mp3"},
        // Escapes that are not whole UTF-8 characters stay as written.
        UriCase {"file:///a%zz%4%", "/a%zz%4%"}, UriCase {"file:///Caf%E9%20x.mp3", "/Caf%E9 x.mp3"},
        UriCase {"file:///a%C3", "/a%C3"}, UriCase {"file:///a%C3%A9%A9", "/aé%A9"},
        UriCase {"file:///a%C0%AF", "/a%C0%AF"}, UriCase {"file:///a%00b", "/a%00b"},
        UriCase {"file:///a%ED%A0%80", "/a%ED%A0%80"}, // a surrogate
        // No path, or not a URI at all.
        UriCase {"file://localhost", "file://localhost"}, UriCase {"file:relative.mp3", "/lists/file:relative.mp3"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct EntityCase {
    const char* written;
    const char* want;
};

class AsxEntities : public ::testing::TestWithParam<EntityCase> { };

TEST_P(AsxEntities, DecodeInTitles)
{
    TM3UFileInfo list;
    // FileName is set although nothing is written there; LoadFromBytes parses the given text
    // directly.
    list.FileName = "/lists/list.asx";
    const std::string text = std::string("<ASX version=\"3.0\">\n<Title>") + GetParam().written
        + "</Title>\n<Entry><Ref href=\"a.mp3\"/></Entry>\n</ASX>\n";
    ASSERT_TRUE(list.LoadFromBytes(text));
    EXPECT_EQ(list.Title, GetParam().want);
}

// A reference is decoded only when it is complete and names a valid character. Names are
// case-sensitive, so &AMP; stays. &#10; and &#9; come out as spaces. Code points 0 and 1,
// surrogates, U+FFFE and anything above U+10FFFF stay as written. &#x00000041; decodes, but the
// same value with ten hex digits does not.
INSTANTIATE_TEST_SUITE_P(Table, AsxEntities,
    ::testing::Values(EntityCase {"Tom &amp; Jerry", "Tom & Jerry"},
        EntityCase {"&lt;Live&gt; &quot;1&quot; &apos;2&apos;", "<Live> \"1\" '2'"},
        EntityCase {"Caf&#233; Ol&#xE9; &#X1D11E; &#x00000041;", "Café Olé 𝄞 A"},
        EntityCase {"&amp;amp; &amp;#65;", "&amp; &#65;"}, // decoded once only
        EntityCase {"a&#10;b&#9;c", "a b c"},
        // Not complete or not valid: kept as written.
        EntityCase {"AT&T &amp &#65 &unknown; &AMP;", "AT&T &amp &#65 &unknown; &AMP;"},
        EntityCase {"&#; &#x; &#-65; &#+65; &# 65; &#6 5; &#x4G;", "&#; &#x; &#-65; &#+65; &# 65; &#6 5; &#x4G;"},
        EntityCase {"&#0; &#1; &#xD800; &#xFFFE; &#x110000;", "&#0; &#1; &#xD800; &#xFFFE; &#x110000;"},
        EntityCase {"&#99999999999999999999; &#x0000000041;", "&#99999999999999999999; &#x0000000041;"},
        EntityCase {"ends with &", "ends with &"}, EntityCase {"&#233", "&#233"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Playlists, AsxReferencesInAttributesAndHrefUris)
{
    WriteFile(dir.File("Music/R&B \"Live\".mp3"),
        Id3v2Tag(3, TextFrame(3, "TIT2", std::string("\0Live", 5))) + Mpeg1Frames(200));
    // The href mixes percent escapes (%26, %20) with the XML reference &quot;. The second entry
    // reaches the same file through &amp; and &quot; in a relative backslash path, so references
    // are decoded in attribute values as well as in text.
    const std::string text = "<ASX version=\"3.0\">\n"
                             "<Param Name=\"Artist\" Value=\"Beyonc&#233; &amp; Co\"/>\n"
                             "<Entry><Ref href=\"file://"
        + PercentEscaped(dir.File("Music/")) + "R%26B%20&quot;Live&quot;.mp3\"/>"
        + "<Param Name=\"Album\" Value=\"&lt;Best&gt;\"/></Entry>\n"
          "<Entry><Ref href=\"Music\\R&amp;B &quot;Live&quot;.mp3\"/></Entry>\n"
          "</ASX>\n";
    const TM3UFileInfo list = Load("list.asx", text);
    EXPECT_EQ(list.Artist, "Beyoncé & Co");
    ASSERT_EQ(list.EntryCount(), 2);
    EXPECT_EQ(list.Path(1), dir.File("Music/R&B \"Live\".mp3"));
    EXPECT_EQ(list.EntryAlbum(1), "<Best>");
    EXPECT_EQ(list.Path(2), dir.File("Music/R&B \"Live\".mp3"));
}

TEST_F(Playlists, ItunesTextExportInUtf16)
{
    // Columns are found by the header row's names, not by their position. Row two leaves artist
    // and time empty, with tabs kept between them.
    const std::u16string text = u"名前\tアーティスト\t時間\t場所\r\n"
                                u"One\tA\t61\tC:\\Music\\One.mp3\r\n"
                                u"Two\t\t\tMusic\\Sub\\Track.mp3\r\n";
    const TM3UFileInfo list = Load("list.txt", Utf16Le(text));
    ASSERT_EQ(list.EntryCount(), 2);
    EXPECT_EQ(list.EntryTitle(1), "One");
    EXPECT_EQ(list.EntryArtist(1), "A");
    EXPECT_EQ(list.Duration(1), 61);
    // A Windows drive path is kept as written, not resolved against the list's folder.
    EXPECT_EQ(list.Path(1), "C:\\Music\\One.mp3");
    EXPECT_EQ(list.EntryAlbum(1), ""); // no "アルバム" column
    EXPECT_EQ(list.EntryTitle(2), "Two");
    EXPECT_EQ(list.Path(2), dir.File("Music/Sub/Track.mp3"));
}

TEST_F(Playlists, ItunesLibraryXml)
{
    // Only the Tracks dictionary gives entries; the Playlists array adds none.
    const std::string text
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"x\">\n"
          "<plist version=\"1.0\">\n<dict>\n\t<key>Major Version</key><integer>1</integer>\n"
          "\t<key>Tracks</key>\n\t<dict>\n"
          "\t\t<key>101</key>\n\t\t<dict>\n"
          "\t\t\t<key>Track ID</key><integer>101</integer>\n"
          "\t\t\t<key>Name</key><string>R&amp;B Song</string>\n"
          "\t\t\t<key>Artist</key><string>アーティスト</string>\n"
          "\t\t\t<key>Album</key><string>Album</string>\n"
          "\t\t\t<key>Total Time</key><integer>187500</integer>\n"
          "\t\t\t<key>Location</key><string>file://localhost/home/u/My%20Music/a.mp3</string>\n"
          "\t\t</dict>\n"
          "\t</dict>\n"
          "\t<key>Playlists</key>\n\t<array><dict><key>Name</key><string>Library</string></dict></array>\n"
          "</dict>\n</plist>\n";
    const TM3UFileInfo list = Load("Library.xml", text);
    ASSERT_EQ(list.EntryCount(), 1);
    EXPECT_EQ(list.EntryTitle(1), "R&B Song");
    EXPECT_EQ(list.EntryArtist(1), "アーティスト");
    EXPECT_EQ(list.EntryAlbum(1), "Album");
    // Total Time is in milliseconds: 187500 becomes 187 seconds, truncated.
    EXPECT_EQ(list.Duration(1), 187);
    // The Location URI is decoded just as in an M3U list, %20 included.
    EXPECT_EQ(list.Path(1), "/home/u/My Music/a.mp3");
}

TEST_F(Playlists, UnreadablePlaylistsFail)
{
    TM3UFileInfo list;
    list.FileName = dir.File("none.m3u");
    EXPECT_FALSE(list.Load());
    // An empty file, a list with nothing but comments, and a plist with bare text and no tracks
    // must each fail. Reusing the same list object shows that a failed Load also leaves no entries
    // behind.
    for (const std::string& bytes : {std::string(), std::string("#EXTM3U\n# only comments\n"),
             std::string("<?xml version=\"1.0\"?>\n<plist>a > b</plist>")}) {
        WriteFile(dir.File("bad.m3u"), bytes);
        list.FileName = dir.File("bad.m3u");
        EXPECT_FALSE(list.Load()) << bytes;
        EXPECT_EQ(list.EntryCount(), 0);
    }
}

} // namespace
} // namespace orvella
