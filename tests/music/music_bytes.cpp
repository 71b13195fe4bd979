/*
 * Builds small music files as byte strings in memory: ID3v2 and ID3v1 tags, MPEG audio frames with
 * Xing or VBRI headers, MP4 boxes with iTunes items, and RIFF WAVE chunks. Integer encoders feed
 * every length field, and each container size is computed from bytes already built, so callers
 * just concatenate the pieces in file order.
 */
#include "music_bytes.h"

namespace orvella::test {

std::string Be32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Le32(std::uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// Seven bits per byte, so no size byte has its top bit set; 300 gives 00 00 02 2C, and bits above
// the 28th are dropped.
std::string SynchSafe(std::uint32_t v)
{
    return {char(v >> 21 & 0x7F), char(v >> 14 & 0x7F), char(v >> 7 & 0x7F), char(v & 0x7F)};
}

std::string Id3v2Tag(int version, const std::string& frames)
{
    // Ten-byte header: "ID3", major version, zero revision, zero flags, then the synchsafe size of
    // the frames alone.
    return std::string("ID3") + char(version) + '\0' + '\0' + SynchSafe(std::uint32_t(frames.size())) + frames;
}

std::string TextFrame(int version, const std::string& id, const std::string& body)
{
    const auto size = std::uint32_t(body.size());
    // Version 2 frames have a three-byte id and a three-byte big-endian size with no flags;
    // version 3 uses a plain 32-bit size and version 4 a synchsafe one, both followed by two zero
    // flag bytes.
    if (version == 2)
        return id + char(size >> 16) + char(size >> 8) + char(size) + body;
    return id + (version == 4 ? SynchSafe(size) : Be32(size)) + '\0' + '\0' + body;
}

std::string Id3v1Tag(const std::string& title, const std::string& artist)
{
    auto field = [](std::string text, std::size_t width) {
        // resize both pads with zeros and cuts longer text, so 3+30+30+30+4+30+1 always gives 128
        // bytes.
        text.resize(width, '\0');
        return text;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field("", 4) + field("", 30) + '\x11';
}

namespace {

std::string Frame(const std::string& header, std::size_t length, const std::string& payloadAt, std::size_t at)
{
    std::string frame = header;
    frame.resize(length, '\0');
    frame.replace(at, payloadAt.size(), payloadAt);
    return frame;
}

const std::string kMpeg1Header = "\xFF\xFB\x90\x00"; // 128 kbit/s, 44.1 kHz, stereo
const std::string kMpeg2Header = "\xFF\xF3\x80\x00"; // MPEG-2, 64 kbit/s, 22.05 kHz, stereo

} // namespace

std::string Mpeg1Frames(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += Frame(kMpeg1Header, 417, "", 4);
    return out;
}

std::string XingFile(bool mpeg1, std::uint32_t frames)
{
    const std::string xing = std::string("Xing") + Be32(1) + Be32(frames);
    // 417 and 208 are 144×128000/44100 and 72×64000/22050 rounded down; the Xing header follows
    // the 4-byte header and the side information, 32 bytes for MPEG-1 stereo and 17 for MPEG-2
    // stereo.
    if (mpeg1)
        return Frame(kMpeg1Header, 417, xing, 4 + 32) + Mpeg1Frames(1);
    return Frame(kMpeg2Header, 208, xing, 4 + 17) + Frame(kMpeg2Header, 208, "", 4);
}

std::string VbriFile(std::uint32_t frames)
{
    // The ten zero bytes stand for version, delay, quality and byte count, putting the frame count
    // at offset 14 of the VBRI header.
    std::string vbri = std::string("VBRI") + std::string(10, '\0') + Be32(frames);
    return Frame(kMpeg1Header, 417, vbri, 4 + 32) + Mpeg1Frames(1);
}

namespace {

std::string Box(const std::string& type, const std::string& body)
{
    return Be32(std::uint32_t(body.size() + 8)) + type + body;
}

} // namespace

std::string M4aItem(const std::string& type, const std::string& value, std::uint32_t dataType)
{
    return Box(type, Box("data", Be32(dataType) + Be32(0) + value));
}

std::string M4aFile(int seconds, const std::string& title, const std::string& artist, const std::string& album,
    const std::string& cover, const std::string& moreItems)
{
    const std::string ftyp = Box("ftyp", std::string("M4A ") + Be32(0) + "M4A mp42isom");
    // A version 0 body: zero flags and times, a time scale of 1000, then the duration in those
    // units; the resize zero-fills the rest to 100 bytes.
    std::string mvhd = Be32(0) + Be32(0) + Be32(0) + Be32(1000) + Be32(std::uint32_t(seconds) * 1000);
    mvhd.resize(100, '\0');
    std::string items = M4aItem("\xA9nam", title, 1)
        + M4aItem("\xA9"
                  "ART",
            artist, 1)
        + M4aItem("\xA9"
                  "alb",
            album, 1)
        + moreItems;
    if (!cover.empty())
        items += M4aItem("covr", cover, 13);
    const std::string meta = Box("meta", Be32(0) + Box("hdlr", std::string(25, '\0')) + Box("ilst", items));
    const std::string moov = Box("moov", Box("mvhd", mvhd) + Box("udta", meta));
    return ftyp + moov + Box("mdat", std::string(64, '\0'));
}

std::string WaveFile(int seconds, const std::string& title, const std::string& artist)
{
    auto chunk = [](const std::string& id, const std::string& body) {
        std::string out = id + Le32(std::uint32_t(body.size())) + body;
        // Odd bodies get one pad byte that the size field does not count; "Wave Title" plus its
        // NUL is 11 bytes and gets padded.
        if (body.size() % 2)
            out += '\0';
        return out;
    };
    const std::string fmt = chunk(
        "fmt ", std::string("\x01\x00\x01\x00", 4) + Le32(8000) + Le32(8000) + std::string("\x01\x00\x08\x00", 4));
    const std::string info = chunk("LIST", "INFO" + chunk("INAM", title + '\0') + chunk("IART", artist + '\0'));
    const std::string data = chunk("data", std::string(std::size_t(seconds) * 8000, '\x80'));
    const std::string body = "WAVE" + fmt + info + data;
    // The RIFF size counts everything after its own field, starting with "WAVE".
    return "RIFF" + Le32(std::uint32_t(body.size())) + body;
}

} // namespace orvella::test
