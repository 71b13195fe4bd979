// MPEG-4 audio files: the movie header's duration and the iTunes item list.

#include "music/music_readers.h"
#include "music/tag_text.h"

#include <cctype>

namespace orvella::music_detail {

namespace {

// The movie box holds only headers and metadata (cover pictures included);
// anything larger is damaged.
constexpr std::int64_t kMaxMovieBox = 64 << 20;

// One box found in a buffer: its four-byte type and the offsets of its body and its end within
// that buffer.
struct TBox {
    std::string_view type;
    std::size_t body = 0; // offset of the body in the buffer
    std::size_t end = 0;
};

// The boxes inside bytes[from, to); stops at the first one that does not fit.
template <class Visit> void ForEachBox(std::string_view bytes, std::size_t from, std::size_t to, Visit visit)
{
    std::size_t pos = from;
    while (pos + 8 <= to) {
        // A 32-bit size of 1 means a 64-bit size follows the type, which makes the header 16
        // bytes; a size of 0 means the box reaches to `to`.
        std::uint64_t size = BigEndian32(bytes, pos);
        std::size_t header = 8;
        if (size == 1) {
            if (pos + 16 > to)
                return;
            size = std::uint64_t(BigEndian32(bytes, pos + 8)) << 32 | BigEndian32(bytes, pos + 12);
            header = 16;
        } else if (size == 0) {
            size = to - pos;
        }
        // A box smaller than its own header, or one that reaches past `to`, ends the walk, so one
        // bad size hides every box after it. At pos 100 with size 24, the body is 108 ... 124 and
        // the next box is looked for at 124.
        if (size < header || size > to - pos)
            return;
        visit(TBox {bytes.substr(pos + 4, 4), pos + header, pos + std::size_t(size)});
        pos += std::size_t(size);
    }
}

std::string ItemText(std::string_view bytes, const TBox& item)
{
    std::string text;
    ForEachBox(bytes, item.body, item.end, [&](const TBox& data) {
        // A data box body begins with 8 bytes of type and locale, so the text starts 8 bytes in.
        // Only the first data box that gives non-empty text is used.
        if (data.type == "data" && text.empty() && data.end - data.body >= 8)
            text = TagText(bytes.substr(data.body + 8, data.end - data.body - 8), TTagEncoding::Utf8);
    });
    return text;
}

// "trkn" and "disk" hold binary data: two reserved bytes, the number and the
// count as big-endian 16-bit values.
int ItemNumber(std::string_view bytes, const TBox& item)
{
    int number = 0;
    ForEachBox(bytes, item.body, item.end, [&](const TBox& data) {
        // The same 8-byte prefix comes first, then 2 reserved bytes, so the number is the
        // big-endian value at 10 and 11; bytes 00 07 there give track 7. When a data box's number
        // reads 0, a later data box may still supply one.
        if (data.type == "data" && number == 0 && data.end - data.body >= 8 + 4)
            number = static_cast<unsigned char>(bytes[data.body + 10]) << 8
                | static_cast<unsigned char>(bytes[data.body + 11]);
    });
    return number;
}

void ReadItemList(std::string_view bytes, const TBox& ilst, std::int64_t fileOffset, TMP3FileInfo& info)
{
    ForEachBox(bytes, ilst.body, ilst.end, [&](const TBox& item) {
        // Types that begin with the byte 0xA9 are split into two literals, because in "\xA9ART"
        // the hex escape would also take in the letter A as a hex digit.
        if (item.type == "\xA9nam")
            info.Title = ItemText(bytes, item);
        else if (item.type
            == "\xA9"
               "ART")
            info.Artist = ItemText(bytes, item);
        else if (item.type
            == "\xA9"
               "alb")
            info.Album = ItemText(bytes, item);
        else if (item.type == "trkn")
            info.Track = ItemNumber(bytes, item);
        else if (item.type == "disk")
            info.Disc = ItemNumber(bytes, item);
        else if (item.type == "covr") {
            ForEachBox(bytes, item.body, item.end, [&](const TBox& data) {
                if (data.type != "data")
                    return;
                std::string format;
                // A picture is kept only as a position. fileOffset is where the movie buffer
                // starts in the file, so adding the data body and the start that FindPictureStart
                // reports gives a file offset.
                const std::size_t at = FindPictureStart(bytes.substr(data.body, data.end - data.body), format);
                if (at != std::string_view::npos)
                    info.Pictures.push_back({format, fileOffset + std::int64_t(data.body + at)});
            });
        }
    });
}

void ReadMeta(std::string_view bytes, const TBox& meta, std::int64_t fileOffset, TMP3FileInfo& info)
{
    // meta is a full box, so 4 bytes of version and flags come before its children.
    if (meta.end - meta.body < 4)
        return;
    ForEachBox(bytes, meta.body + 4, meta.end, [&](const TBox& box) {
        if (box.type == "ilst")
            ReadItemList(bytes, box, fileOffset, info);
    });
}

void ReadMovie(std::string_view bytes, std::int64_t fileOffset, TMP3FileInfo& info)
{
    ForEachBox(bytes, 0, bytes.size(), [&](const TBox& box) {
        // A version 0 body holds version and flags (4 bytes) and two 4-byte times, then the time
        // scale at 12 and a 32-bit duration at 16. Version 1 widens the times to 8 bytes, which
        // moves the scale to 20 and puts a 64-bit duration at 24.
        if (box.type == "mvhd" && box.end - box.body >= 20) {
            const bool version1 = bytes[box.body] == 1;
            std::uint32_t scale = 0;
            std::uint64_t duration = 0;
            if (version1 && box.end - box.body >= 32) {
                scale = BigEndian32(bytes, box.body + 20);
                duration = std::uint64_t(BigEndian32(bytes, box.body + 24)) << 32 | BigEndian32(bytes, box.body + 28);
            } else if (!version1) {
                scale = BigEndian32(bytes, box.body + 12);
                duration = BigEndian32(bytes, box.body + 16);
            }
            if (scale != 0)
                info.Duration = int(std::min<std::uint64_t>(duration / scale, 0x7FFFFFFF));
        } else if (box.type == "udta") {
            ForEachBox(bytes, box.body, box.end, [&](const TBox& inner) {
                if (inner.type == "meta")
                    ReadMeta(bytes, inner, fileOffset, info);
            });
        } else if (box.type == "meta") {
            // An item list is taken both from under udta and from directly inside the movie box.
            ReadMeta(bytes, box, fileOffset, info);
        }
    });
}

} // namespace

bool ReadMpeg4(TByteSource& source, TMP3FileInfo& info)
{
    std::int64_t pos = info.DataStart;
    const std::string first = source.Read(pos, 12);
    // The data must open with an ftyp box whose brand starts with "M4", with the M in either case.
    // Otherwise false makes ReadSource go on to plain MPEG audio.
    if (first.size() < 12 || first.compare(4, 4, "ftyp") != 0)
        return false;
    if (std::toupper(static_cast<unsigned char>(first[8])) != 'M' || first[9] != '4')
        return false;
    // Top-level boxes are walked in the source itself, and only the movie box is read into memory.
    // The ftyp box is visited by this walk and passed over.
    while (pos + 8 <= info.DataEnd) {
        const std::string header = source.Read(pos, 16);
        std::int64_t size = BigEndian32(header, 0);
        std::int64_t headerSize = 8;
        // With size 1 but fewer than 16 header bytes read, size stays 1, which is below the 8-byte
        // header, so the walk ends.
        if (size == 1 && header.size() >= 16) {
            const std::uint64_t large = std::uint64_t(BigEndian32(header, 8)) << 32 | BigEndian32(header, 12);
            if (large > std::uint64_t(info.DataEnd))
                break;
            size = std::int64_t(large);
            headerSize = 16;
        }
        if (size < headerSize || size > info.DataEnd - pos)
            break;
        // A movie body larger than kMaxMovieBox is not read, and the walk goes on past it.
        if (header.compare(4, 4, "moov") == 0 && size - headerSize <= kMaxMovieBox) {
            const std::string movie = source.Read(pos + headerSize, std::size_t(size - headerSize));
            ReadMovie(movie, pos + headerSize, info);
        }
        pos += size;
    }
    // Once the brand matched, the result is true even when no movie box or duration was found.
    return true;
}

} // namespace orvella::music_detail
