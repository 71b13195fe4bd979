// Tags, playing times and pictures of music files built byte by byte.

#include "music/byte_source.h"
#include "music/genres.h"
#include "music/mp3_file_info.h"
#include "music_bytes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvella {
namespace {

using namespace orvella::test;

// FileName is set before reading because the title falls back to the file name when no tag gives
// one; the default path yields "Some Song".
TMP3FileInfo ReadBytes(const std::string& bytes, const std::string& fileName = "/music/Some Song.mp3")
{
    TMP3FileInfo info;
    info.FileName = fileName;
    TMemorySource source(bytes);
    info.ReadSource(source);
    return info;
}

// Only reports whether ReadSource accepted the bytes as music.
bool Reads(const std::string& bytes)
{
    TMP3FileInfo info;
    TMemorySource source(bytes);
    return info.ReadSource(source);
}

struct TagCase {
    const char* name;
    int version;
    std::string titleFrame; // encoding byte and text
    const char* want;
};

class Id3v2Title : public ::testing::TestWithParam<TagCase> { };

TEST_P(Id3v2Title, ReadsTheTitleInEveryVersionAndEncoding)
{
    const TagCase& c = GetParam();
    // Version 2.2 frames use three-character ids.
    const char* id = c.version == 2 ? "TT2" : "TIT2";
    const std::string file = Id3v2Tag(c.version, TextFrame(c.version, id, c.titleFrame)) + Mpeg1Frames(4);
    const TMP3FileInfo info = ReadBytes(file);
    EXPECT_EQ(info.Title, c.want);
}

// Each case's name becomes its test name; the 300-byte title frame is expected to be passed over,
// so the title falls back to the file name.
INSTANTIATE_TEST_SUITE_P(Table, Id3v2Title,
    ::testing::Values(TagCase {"v22_latin1", 2, std::string("\0Caf\xE9 Ol\xE9", 10), "Café Olé"},
        // F6 72 would pair up into one CP932 character and lose the r.
        TagCase {"v23_latin1_not_paired", 3, std::string("\0Mot\xF6rhead", 10), "Motörhead"},
        TagCase {"v24_latin1_upper_half", 4, std::string("\0\xD6k\xF6 \xBD\xFF", 7), "Ökö ½ÿ"},
        TagCase {"v23_utf16le_bom", 3, std::string("\x01\xFF\xFE\xE5\x65\x2C\x67", 7), "日本"},
        TagCase {"v23_utf16be_bom", 3, std::string("\x01\xFE\xFF\x65\xE5\x67\x2C", 7), "日本"},
        TagCase {"v23_marked_without_encoding", 3, std::string("\0\xFF\xFE\x41\x00", 5), "A"},
        TagCase {"v24_utf8", 4, std::string("\x03\xE6\x97\xA5\xE6\x9C\xAC\x00", 8), "日本"},
        TagCase {"v24_utf16be", 4, std::string("\x02\x00\x41\x00\x42", 5), "AB"},
        TagCase {"second_line_dropped", 3, std::string("\0Song  \r\nmore", 13), "Song"},
        TagCase {"frame_of_300_bytes_ignored", 3, "\0" + std::string(299, 'x'), "Some Song"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Id3v2, ReadsAllFieldsAndExpandsGenreGroups)
{
    // The genre "(17)Live(RX)" is expected as "RockLive(RX)": the number in parentheses becomes
    // its name and the rest stays as text; the composer frame is expected to fill Comment.
    const std::string frames = TextFrame(3, "TPE1", std::string("\0Artist", 7))
        + TextFrame(3, "TALB", std::string("\0Album", 6)) + TextFrame(3, "TCON", std::string("\0(17)Live(RX)", 13))
        + TextFrame(3, "TCOM", std::string("\0Composer", 9));
    const TMP3FileInfo info = ReadBytes(Id3v2Tag(3, frames) + Mpeg1Frames(4));
    EXPECT_EQ(info.Artist, "Artist");
    EXPECT_EQ(info.Album, "Album");
    EXPECT_EQ(info.Genre, "RockLive(RX)");
    EXPECT_EQ(info.Comment, "Composer");
    // 125 is the last number with a name; 126 is expected to read as Unknown(126).
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(125), "Dance Hall");
    EXPECT_EQ(GenreName(126), "Unknown(126)");
}

TEST(Id3v2, FindsEmbeddedPicturesAndTheirOffsets)
{
    // APIC body: encoding byte, "image/jpeg" with its NUL, picture type 3 and an empty
    // description, 14 bytes before the JPEG marker.
    const std::string apic = std::string("\0image/jpeg\0\x03\0", 14) + "\xFF\xD8\xFF\xE0" + std::string(400, 'j');
    const std::string tag = Id3v2Tag(3, TextFrame(3, "APIC", apic));
    const TMP3FileInfo info = ReadBytes(tag + Mpeg1Frames(4));
    ASSERT_EQ(info.PictureCount(), 1);
    EXPECT_EQ(info.PictureFormat(0), "JPG");
    // The picture starts after the 10-byte tag header, the 10-byte frame header and those 14
    // bytes, at 34.
    EXPECT_EQ(info.PictureOffset(0), 10 + 10 + 14);
    // Out-of-range indexes give -1 and an empty format.
    EXPECT_EQ(info.PictureOffset(1), -1);
    EXPECT_EQ(info.PictureFormat(-1), "");
}

TEST(MpegAudio, DurationFromBitRateXingAndVbri)
{
    // 1,920,000 bytes of 128 kbit/s frames play 120 s.
    std::string cbr = Id3v2Tag(3, "") + Mpeg1Frames(1);
    // 128 kbit/s is 16,000 bytes a second, and 1,920,000 / 16,000 = 120; the 10 extra bytes are
    // the empty tag's header.
    cbr.resize(10 + 1920000, '\0');
    EXPECT_EQ(ReadBytes(cbr).Duration, 120);
    // 4,500 frames of 1152 samples at 44.1 kHz, and of 576 at 22.05 kHz.
    EXPECT_EQ(ReadBytes(Id3v2Tag(3, "") + XingFile(true, 4500)).Duration, 117);
    EXPECT_EQ(ReadBytes(Id3v2Tag(3, "") + XingFile(false, 4500)).Duration, 117);
    EXPECT_EQ(ReadBytes(Id3v2Tag(3, "") + VbriFile(4500)).Duration, 117);
}

TEST(MpegAudio, Id3v1AndUntaggedFilesStillReadAsMusic)
{
    // Title and artist are padded to 30 bytes each, then album, year "1999", comment and genre 17,
    // making the 128 bytes asserted below.
    std::string v1 = "TAG" + std::string("Old Title") + std::string(21, '\0') + "Old Artist" + std::string(20, '\0')
        + std::string(30, '\0') + "1999" + std::string(30, '\0') + '\x11';
    ASSERT_EQ(v1.size(), 128u);
    const TMP3FileInfo tagged = ReadBytes(Mpeg1Frames(10) + v1);
    EXPECT_EQ(tagged.Title, "Old Title");
    EXPECT_EQ(tagged.Artist, "Old Artist");
    EXPECT_EQ(tagged.Genre, "Rock");
    // Audio data is expected to end where the trailing tag begins, after the ten 417-byte frames.
    EXPECT_EQ(tagged.DataEnd, 10 * 417);
    const TMP3FileInfo bare = ReadBytes(Mpeg1Frames(10), "/x/03 Track.mp3");
    // With no tag the title is the file name without folder or extension.
    EXPECT_EQ(bare.Title, "03 Track");
    // Text is not music, even with a stray sync byte pair in it.
    EXPECT_FALSE(Reads(std::string("hello \xFF\xFB\x90\x00 world", 16) + std::string(600, 'a')));
}

TEST(Mpeg4, ReadsItunesTextsDurationAndCover)
{
    // Starts with the PNG signature, so the format should read as PNG.
    const std::string cover = "\x89PNG\r\n\x1a\n" + std::string(20, 'p');
    const std::string file = M4aFile(215, "曲名", "Artist", "Album", cover);
    const TMP3FileInfo info = ReadBytes(file, "a.m4a");
    EXPECT_EQ(info.Title, "曲名");
    EXPECT_EQ(info.Artist, "Artist");
    EXPECT_EQ(info.Album, "Album");
    EXPECT_EQ(info.Duration, 215);
    ASSERT_EQ(info.PictureCount(), 1);
    EXPECT_EQ(info.PictureFormat(0), "PNG");
    // The offset is checked against the bytes themselves: it must point at the signature inside
    // the file.
    EXPECT_EQ(file.substr(std::size_t(info.PictureOffset(0)), 4), "\x89PNG");
    std::string wrongBrand = file;
    // Offset 8 is the major brand in ftyp, after the four-byte size and the type.
    wrongBrand.replace(8, 4, "qt  ");
    EXPECT_FALSE(Reads(wrongBrand));
}

TEST(Riff, WaveFilesReadTheirInfoTextsAndPlayingTime)
{
    const TMP3FileInfo info = ReadBytes(WaveFile(3, "Wave Title", "Wave Artist"), "w.wav");
    EXPECT_EQ(info.Title, "Wave Title");
    EXPECT_EQ(info.Artist, "Wave Artist");
    // Three seconds of 8-bit mono at 8 kHz is 24,000 data bytes.
    EXPECT_EQ(info.Duration, 3);
}

struct NumberCase {
    const char* name;
    std::string file;
    int track;
    int disc;
};

std::string Id3v11Tag(char track)
{
    std::string tag = Id3v1Tag("Title", "Artist");
    // A zero at byte 125 followed by a non-zero byte 126, the last comment byte, is the ID3v1.1
    // track number.
    tag[126] = track; // byte 125 stays zero
    return tag;
}

// The numbers "position/count", as the MP4 "trkn" and "disk" items hold them.
std::string ItemNumbers(int number, int count)
{
    // Eight bytes: two zeros, the number and the count as 16-bit big-endian, two zeros; (3, 10)
    // gives 00 00 00 03 00 0A 00 00.
    return std::string(2, '\0') + char(number >> 8) + char(number & 0xFF) + char(count >> 8) + char(count & 0xFF)
        + std::string(2, '\0');
}

class TrackAndDiscNumbers : public ::testing::TestWithParam<NumberCase> { };

TEST_P(TrackAndDiscNumbers, ComeFromEveryKindOfTag)
{
    const TMP3FileInfo info = ReadBytes(GetParam().file);
    EXPECT_EQ(info.Track, GetParam().track);
    EXPECT_EQ(info.Disc, GetParam().disc);
}

// A tag of `version` with ISO-8859-1 text frames, over four MPEG frames.
std::string TaggedWith(int version, std::vector<std::pair<std::string, std::string>> frames)
{
    std::string bytes;
    // Each text gets a zero encoding byte in front.
    for (const auto& [id, text] : frames)
        bytes += TextFrame(version, id, std::string(1, '\0') + text);
    return Id3v2Tag(version, bytes) + Mpeg1Frames(4);
}

// Expected values: forty nines cap at 999999999, a text with no leading digits gives 0, an ID3v2
// number wins over the ID3v1.1 byte, and an MP4 trkn value of only three bytes gives 0.
INSTANTIATE_TEST_SUITE_P(Table, TrackAndDiscNumbers,
    ::testing::Values(NumberCase {"v22_of_count", TaggedWith(2, {{"TRK", "3/12"}, {"TPA", "1/2"}}), 3, 1},
        NumberCase {"v23_leading_zero", TaggedWith(3, {{"TRCK", "07"}}), 7, 0},
        NumberCase {"v24_blank_first", TaggedWith(4, {{"TRCK", " 12/14"}, {"TPOS", "2"}}), 12, 2},
        NumberCase {"v23_utf16",
            Id3v2Tag(3, TextFrame(3, "TRCK", std::string("\x01\xFF\xFE\x35\0", 5))) + Mpeg1Frames(4), 5, 0},
        NumberCase {"v23_no_number", TaggedWith(3, {{"TRCK", "A1"}}), 0, 0},
        NumberCase {"v23_huge_number", TaggedWith(3, {{"TRCK", std::string(40, '9')}}), 999999999, 0},
        NumberCase {"v11_comment_byte", Mpeg1Frames(4) + Id3v11Tag('\x09'), 9, 0},
        NumberCase {"v1_without_number", Mpeg1Frames(4) + Id3v1Tag("Title", "Artist"), 0, 0},
        NumberCase {"v23_over_v11", TaggedWith(3, {{"TRCK", "4"}}) + Id3v11Tag('\x09'), 4, 0},
        NumberCase {"mp4_items",
            M4aFile(
                10, "t", "a", "b", "", M4aItem("trkn", ItemNumbers(3, 10), 0) + M4aItem("disk", ItemNumbers(2, 2), 0)),
            3, 2},
        NumberCase {"mp4_short_item", M4aFile(10, "t", "a", "b", "", M4aItem("trkn", std::string(3, '\0'), 0)), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct Id3v1Case {
    const char* name;
    std::string title; // the field's bytes
    const char* want;
};

class Id3v1Title : public ::testing::TestWithParam<Id3v1Case> { };

// ID3v1 declares no encoding: CP932 where the bytes read as CP932, else ISO-8859-1.
TEST_P(Id3v1Title, ReadsCp932WhenItIsCp932AndLatin1Otherwise)
{
    const Id3v1Case& c = GetParam();
    // The tag comes after the audio, as ID3v1 tags sit at the end of a file.
    const TMP3FileInfo info = ReadBytes(Mpeg1Frames(4) + Id3v1Tag(c.title, "Artist"));
    EXPECT_EQ(info.Title, c.want);
    EXPECT_EQ(info.Artist, "Artist");
}

// Each title is padded with zeros to 30 bytes by Id3v1Tag, so a lead byte at the end of a field is
// followed only by padding.
INSTANTIATE_TEST_SUITE_P(Table, Id3v1Title,
    ::testing::Values(Id3v1Case {"cp932_kanji", "\x93\xfa\x96\x7b\x8c\xea", "日本語"},
        Id3v1Case {"cp932_half_width_kana", "\xB6\xDE\xDD\xC0\xDE\xD1", "ｶﾞﾝﾀﾞﾑ"},
        Id3v1Case {"cp932_nec_special", "\x87\x40 Side", "① Side"},
        // E9 would begin a double-byte character; a blank cannot end one.
        Id3v1Case {"latin1_lead_before_blank", "Caf\xE9 Ol\xE9", "Café Olé"},
        // The last byte is a lead byte with only padding after it.
        Id3v1Case {"latin1_lead_at_the_end", "Beyonc\xE9", "Beyoncé"},
        Id3v1Case {"latin1_lead_filling_the_field", std::string(29, 'a') + "\xE9", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaé"},
        // F6 72 is a CP932 character, but of the user-defined area.
        Id3v1Case {"latin1_user_defined_pair", "Mot\xF6rhead", "Motörhead"},
        Id3v1Case {"latin1_bytes_cp932_lacks", "\xA0\xFF\x80", "\u00A0ÿ\u0080"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every size a file gives is checked: a damaged file reads as no music (or
// with what could be read), never past its end.
TEST(DamagedFiles, EveryKindOfBrokenSizeIsSafe)
{
    // An ID3v2.3 tag with one title frame over three frames: 10 + 16 + 3 × 417 = 1,277 bytes.
    const std::string good3 = Id3v2Tag(3, TextFrame(3, "TIT2", std::string("\0Title", 6))) + Mpeg1Frames(3);
    std::vector<std::string> damaged;
    // Cutting every 7 bytes lands truncations inside the tag header, the frame and the audio
    // frames.
    for (std::size_t cut = 0; cut < good3.size(); cut += 7)
        damaged.push_back(good3.substr(0, cut));
    // Offset 14 is the title frame's size field, after the 10-byte tag header and the 4-byte id.
    std::string hugeFrame = good3;
    hugeFrame.replace(14, 4, "\x7F\xFF\xFF\xFF"); // frame size past the tag
    damaged.push_back(hugeFrame);
    // Offsets 6 to 9 are the tag's synchsafe size; all 0x7F is the largest, 268,435,455.
    std::string hugeTag = good3;
    hugeTag.replace(6, 4, "\x7F\x7F\x7F\x7F"); // tag size past the file
    damaged.push_back(hugeTag);
    std::string m4a = M4aFile(10, "t", "a", "b", "\xFF\xD8xx");
    for (std::size_t cut = 0; cut < m4a.size(); cut += 13)
        damaged.push_back(m4a.substr(0, cut));
    std::string boxSize = m4a;
    // The four bytes before "moov" are its box size, set far beyond the file.
    boxSize.replace(boxSize.find("moov") - 4, 4, Be32(0xFFFFFFF0));
    damaged.push_back(boxSize);
    std::string wave = WaveFile(1, "t", "a");
    // The size field follows the four-byte LIST id.
    wave.replace(wave.find("LIST") + 4, 4, Le32(0xFFFFFFFF));
    damaged.push_back(wave);
    // The first 200 bytes cover every chunk header and the start of the samples.
    for (std::size_t cut = 0; cut < 200; cut += 5)
        damaged.push_back(WaveFile(1, "t", "a").substr(0, cut));
    damaged.push_back(std::string(1, '\0') + std::string(1, '\x05') + std::string(200, '\0')); // MacBinary
    // Whatever ReadSource returns, the data range must stay inside the bytes.
    for (const std::string& bytes : damaged) {
        TMP3FileInfo info;
        TMemorySource source(bytes);
        info.ReadSource(source);
        EXPECT_LE(info.DataStart, std::int64_t(bytes.size()));
        EXPECT_LE(info.DataEnd, std::int64_t(bytes.size()));
    }
    const TMP3FileInfo cut = ReadBytes(hugeFrame);
    EXPECT_EQ(cut.Title, "Some Song"); // the frame is skipped, the file name stands in
}

TEST(FileReading, MissingFilesAndFoldersAreNotMusic)
{
    // Read goes through FileName rather than a source; a missing path and a folder must both be
    // refused.
    TMP3FileInfo info;
    info.FileName = "/nonexistent/file.mp3";
    EXPECT_FALSE(info.Read());
    info.FileName = "/tmp";
    EXPECT_FALSE(info.Read());
}

} // namespace
} // namespace orvella
