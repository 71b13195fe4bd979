/*
 * Reads one music file's tags, playing time and picture positions from a byte source. ReadSource
 * resets every field but FileName and sets the data range to the whole source. It narrows that
 * range for a MacBinary wrapper and then for a trailing ID3v1 tag, and only then hands the source
 * to the RIFF, ID3v2, MPEG-4 and MPEG audio readers, which get DataStart and DataEnd through the
 * shared TMP3FileInfo. Read and ReadStream only wrap a file or a stream as a byte source and call
 * ReadSource.
 */
#include "music/mp3_file_info.h"

#include "music/byte_source.h"
#include "music/genres.h"
#include "music/music_readers.h"
#include "music/tag_text.h"

#include <filesystem>
#include <sstream>

namespace orvella {

using namespace music_detail;

namespace {

// A MacBinary header wraps files copied from old Macintosh systems; the
// music data is the data fork after it.
void SkipMacBinary(TByteSource& source, TMP3FileInfo& info)
{
    if (source.Size() <= 128)
        return;
    const std::string head = source.Read(0, 128);
    // The header is accepted only with byte 0 zero, a file name length of 1 to 31 in byte 1, and
    // zero bytes at 74 and 82; anything else is read as plain music data.
    if (head.size() < 128 || head[0] != 0 || head[1] < 1 || head[1] > 31 || head[74] != 0 || head[82] != 0)
        return;
    const std::uint32_t dataFork = BigEndian32(head, 83);
    const std::uint32_t resourceFork = BigEndian32(head, 87);
    if (dataFork > 0x7FFFFFFF || resourceFork > 0x7FFFFFFF)
        return;
    info.DataStart = 128;
    // The data fork starts right after the 128-byte header, and the resource fork is left outside
    // the range. For a 5000-byte source declaring a 4000-byte fork, DataEnd becomes 4128.
    info.DataEnd = std::min<std::int64_t>(source.Size(), 128 + std::int64_t(dataFork));
}

void ReadId3v1(TByteSource& source, TMP3FileInfo& info)
{
    // This runs after SkipMacBinary, so the tag is looked for at the end of the data fork and not
    // at the end of the whole file.
    if (info.DataEnd - info.DataStart <= 128)
        return;
    const std::string tag = source.Read(info.DataEnd - 128, 128);
    if (tag.size() < 128 || tag.compare(0, 3, "TAG") != 0)
        return;
    const std::string_view bytes(tag);
    constexpr TTagEncoding undeclared = TTagEncoding::Undeclared;
    info.Title = TagText(bytes.substr(3, 30), undeclared);
    info.Artist = TagText(bytes.substr(33, 30), undeclared);
    info.Album = TagText(bytes.substr(63, 30), undeclared);
    info.Year = TagText(bytes.substr(93, 4), undeclared);
    info.Comment = TagText(bytes.substr(97, 30), undeclared);
    info.Genre = GenreName(static_cast<unsigned char>(tag[127]));
    // ID3v1.1 keeps the track number in the comment's last byte, after a zero.
    if (tag[125] == 0 && tag[126] != 0)
        info.Track = static_cast<unsigned char>(tag[126]);
    // Taking the 128 tag bytes off DataEnd keeps the later readers from treating them as audio.
    info.DataEnd -= 128;
}

} // namespace

std::string BaseNameWithoutExtension(const std::string& path)
{
    // "C:\\Music\\song.mp3" gives "song" and "a.b.c" gives "a.b". ".hidden" stays whole, because a
    // dot at position 0 is not taken as an extension.
    std::string name = path;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

void TMP3FileInfo::clear()
{
    Duration = 0;
    Title.clear();
    Artist.clear();
    Album.clear();
    Track = 0;
    Disc = 0;
    Comment.clear();
    Year.clear();
    Genre.clear();
    RightsNotice.clear();
    EncodedBy.clear();
    SourceAlbum.clear();
    EncoderSettings.clear();
    Pictures.clear();
    DataStart = 0;
    DataEnd = 0;
}

bool TMP3FileInfo::ReadSource(TByteSource& source)
{
    clear();
    bool ok = false;
    try {
        DataEnd = source.Size();
        SkipMacBinary(source, *this);
        ReadId3v1(source, *this);
        const bool wave = ReadRiff(source, *this);
        // An ID3v2 tag counts only when readable MPEG audio follows it. A RIFF WAVE succeeds on
        // its own. Any other data tries MPEG-4 before plain MPEG audio.
        if (ReadId3v2(source, *this))
            ok = ReadMpegAudio(source, *this, true);
        else if (wave)
            ok = true;
        else
            ok = ReadMpeg4(source, *this) || ReadMpegAudio(source, *this, false);
    } catch (const std::exception&) {
        // Any exception from a reader gives false; fields that were filled before it stay as they
        // are.
        ok = false;
    }
    // The fallback title is set only on success and only when FileName is set, so unnamed data
    // read through ReadStream or ReadSource keeps an empty title.
    if (ok && Title.empty() && !FileName.empty())
        Title = BaseNameWithoutExtension(FileName);
    return ok;
}

bool TMP3FileInfo::Read()
{
    try {
        TFileSource source {std::filesystem::path(FileName)};
        return ReadSource(source);
    } catch (const std::exception&) {
        // Opening the file can throw before ReadSource runs, so the fields are reset here as well.
        clear();
        return false;
    }
}

bool TMP3FileInfo::ReadStream(std::istream& stream)
{
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    // Copying the whole buffer leaves the stream at its end. The flags are reset before the seek
    // to 0, so the caller gets the stream back at its start.
    stream.clear();
    stream.seekg(0);
    const std::string all = bytes.str();
    TMemorySource source(all);
    return ReadSource(source);
}

std::string TMP3FileInfo::PictureFormat(int index) const
{
    // An index outside 0 ... PictureCount() - 1 gives an empty format here and an offset of -1
    // below.
    if (index < 0 || index >= PictureCount())
        return {};
    return Pictures[std::size_t(index)].Format;
}

std::int64_t TMP3FileInfo::PictureOffset(int index) const
{
    if (index < 0 || index >= PictureCount())
        return -1;
    return Pictures[std::size_t(index)].Offset;
}

} // namespace orvella
