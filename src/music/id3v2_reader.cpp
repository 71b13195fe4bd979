// ID3v2 tags of versions 2.2, 2.3 and 2.4 at the start of the music data.

#include "music/genres.h"
#include "music/music_readers.h"
#include "music/tag_text.h"

#include <cstring>

namespace orvella::music_detail {

namespace {

// Text frames longer than this are not titles or names; they are skipped.
constexpr std::uint32_t kMaxTextFrame = 255;

// Each of the four bytes gives its low 7 bits, most significant first: bytes 00 00 02 01 give 2 <<
// 7 | 1 = 257.
std::uint32_t SynchSafe32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 7 | (static_cast<unsigned char>(bytes[at + i]) & 0x7F);
    return value;
}

// Links a text frame to the TMP3FileInfo member it fills. An empty version 2.2 ID means that
// version has no such frame.
struct TFrameField {
    const char* id3; // version 2.3 and 2.4
    const char* id2; // version 2.2
    std::string TMP3FileInfo::*field;
};

// TYER and TDRC both fill Year, so whichever of them comes later in the tag sets it.
constexpr TFrameField kFields[] = {
    {"TIT2", "TT2", &TMP3FileInfo::Title},
    {"TPE1", "TP1", &TMP3FileInfo::Artist},
    {"TALB", "TAL", &TMP3FileInfo::Album},
    {"TYER", "TYE", &TMP3FileInfo::Year},
    {"TDRC", "", &TMP3FileInfo::Year},
    {"TCON", "TCO", &TMP3FileInfo::Genre},
    {"TCOM", "TCM", &TMP3FileInfo::Comment},
    {"TCOP", "TCR", &TMP3FileInfo::RightsNotice},
    {"TENC", "TEN", &TMP3FileInfo::EncodedBy},
    {"TOAL", "TOT", &TMP3FileInfo::SourceAlbum},
    {"TSSE", "TSS", &TMP3FileInfo::EncoderSettings},
};

struct TNumberField {
    const char* id3;
    const char* id2;
    int TMP3FileInfo::*field;
};

// Track and disc frames are turned into numbers by TagNumber, not stored as text.
constexpr TNumberField kNumberFields[] = {
    {"TRCK", "TRK", &TMP3FileInfo::Track},
    {"TPOS", "TPA", &TMP3FileInfo::Disc},
};

// The first body byte of a text frame names its encoding. Any code other than 1, 2 or 3, including
// 0, reads as Latin-1.
TTagEncoding EncodingOf(unsigned char code)
{
    switch (code) {
    case 1:
        return TTagEncoding::Utf16;
    case 2:
        return TTagEncoding::Utf16BigEndian;
    case 3:
        return TTagEncoding::Utf8;
    default:
        return TTagEncoding::Latin1;
    }
}

// Number frames are tried before text frames. A frame with an empty body leaves its field as it
// was, and an ID found in neither table is ignored.
void ReadTextFrame(std::string_view id, int version, std::string_view body, TMP3FileInfo& info)
{
    for (const TNumberField& field : kNumberFields) {
        if (id != (version == 2 ? field.id2 : field.id3))
            continue;
        if (!body.empty())
            info.*(field.field) = TagNumber(TagText(body.substr(1), EncodingOf(static_cast<unsigned char>(body[0]))));
        return;
    }
    for (const TFrameField& field : kFields) {
        const char* name = version == 2 ? field.id2 : field.id3;
        if (*name == 0 || id != name)
            continue;
        if (body.empty())
            return;
        std::string text = TagText(body.substr(1), EncodingOf(static_cast<unsigned char>(body[0])));
        if (field.field == &TMP3FileInfo::Genre)
            text = ExpandGenreText(text);
        info.*(field.field) = text;
        return;
    }
}

} // namespace

// Reads a tag that starts at DataStart and returns false when there is none. When a tag is found
// it fills `info`, collects picture offsets and moves DataStart past the tag.
bool ReadId3v2(TByteSource& source, TMP3FileInfo& info)
{
    const std::string header = source.Read(info.DataStart, 10);
    if (header.size() < 10 || header.compare(0, 3, "ID3") != 0)
        return false;
    const int version = static_cast<unsigned char>(header[3]);
    const std::int64_t tagStart = info.DataStart;
    // The header's size excludes its own 10 bytes: size bytes 00 00 10 00 give 2048, so the tag
    // spans 2058 bytes.
    const std::int64_t tagSize = std::int64_t(SynchSafe32(header, 6)) + 10;
    if (version < 2 || version > 4) {
        // A tag of an unknown version is recognised but not interpreted.
        info.DataStart = 0;
        return true;
    }
    const auto flags = static_cast<unsigned char>(header[5]);
    // Never reads past DataEnd. A tag declared longer than the data is read only as far as
    // DataEnd, and a negative length reads nothing.
    const std::int64_t available = std::min<std::int64_t>(tagSize, info.DataEnd - tagStart);
    const std::string tag = source.Read(tagStart, std::size_t(std::max<std::int64_t>(available, 0)));
    const std::string_view bytes(tag);
    std::size_t pos = 10;
    if (version >= 3 && (flags & 0x40) && bytes.size() >= pos + 4) {
        // Extended header: 2.3 counts its size without the size field, 2.4 with it.
        const std::uint32_t extended = version == 3 ? BigEndian32(bytes, pos) + 4 : SynchSafe32(bytes, pos);
        pos += extended;
    }
    const std::size_t idLength = version == 2 ? 3 : 4;
    const std::size_t frameHeader = version == 2 ? 6 : 10;
    // Frames run until padding: an ID that does not start with a capital letter, such as a zero
    // byte, ends the tag.
    while (pos + frameHeader <= bytes.size()) {
        const std::string_view id = bytes.substr(pos, idLength);
        if (id[0] < 'A' || id[0] > 'Z')
            break;
        std::uint32_t size = 0;
        // Version 2.2 sizes are 3 plain big-endian bytes, 2.3 sizes are 4 plain bytes, and 2.4
        // sizes are synch-safe.
        if (version == 2)
            size = std::uint32_t(static_cast<unsigned char>(bytes[pos + 3])) << 16
                | std::uint32_t(static_cast<unsigned char>(bytes[pos + 4])) << 8
                | static_cast<unsigned char>(bytes[pos + 5]);
        else if (version == 3)
            size = BigEndian32(bytes, pos + 4);
        else
            size = SynchSafe32(bytes, pos + 4);
        // Subtracting rather than adding keeps the check from overflowing; the loop condition
        // guarantees the subtraction cannot go below zero. A zero size or one running past the
        // bytes read ends the parsing.
        if (size < 1 || size > bytes.size() - pos - frameHeader)
            break;
        const std::size_t bodyStart = pos + frameHeader;
        const std::string_view body = bytes.substr(bodyStart, size);
        if (id == "APIC" || id == "PIC") {
            std::string format;
            const std::size_t at = FindPictureStart(body, format);
            // Stores the file offset of the picture data itself: the tag's start, plus the frame
            // body's place in the tag, plus where the data begins in the body.
            if (at != std::string_view::npos)
                info.Pictures.push_back({format, tagStart + std::int64_t(bodyStart + at)});
        } else if (size <= kMaxTextFrame) {
            ReadTextFrame(id, version, body, info);
        }
        pos = bodyStart + size;
    }
    // DataStart moves past the tag's declared size, even when fewer bytes could be read, but never
    // beyond DataEnd.
    info.DataStart = tagStart + tagSize;
    if (info.DataStart > info.DataEnd)
        info.DataStart = info.DataEnd;
    return true;
}

} // namespace orvella::music_detail
