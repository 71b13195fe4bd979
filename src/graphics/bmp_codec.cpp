/*
 * Decodes BMP files, bare DIBs and icon DIBs into a TBitmap, and encodes a bitmap as an
 * uncompressed BMP file. The three readers all go through DecodeDib. DecodeDib parses the info
 * header with ReadDibHeader, picks a pixel format with TargetFormat, fills a fresh bitmap with
 * ReadRle or ReadPlain, and then copies that bitmap into the caller's. DibHeader carries the
 * parsed fields, including headerEnd, from one step to the next. ReadIconDib also uses headerEnd
 * to find the AND mask that follows the colour pixels.
 */
#include "graphics/bmp_codec.h"

#include "formats/byte_reader.h"
#include "formats/byte_writer.h"
#include "formats/stream_format.h"
#include "graphics/bitmap_copy.h"
#include "graphics/picture_error.h"

#include <bit>
#include <cstring>

namespace orvella {

// Rejects sides that are not positive, a side over kMaxPictureSide, or an area over maxPixels. The
// || short-circuits, so width * height is only computed once both sides are within
// kMaxPictureSide. The message gives the area limit in units of 10000 pixels.
void CheckPictureSize(int64_t width, int64_t height, const char* what, int64_t maxPixels)
{
    if (width <= 0 || height <= 0)
        throw EInvalidGraphic(std::string(what) + ": the picture has no pixels");
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > maxPixels)
        throw EInvalidGraphic(std::string(what) + ": 画像が大きすぎます (" + std::to_string(width) + " × " +
                              std::to_string(height) + " 画素。扱えるのは一辺 " + std::to_string(kMaxPictureSide) +
                              " 画素、全体で " + std::to_string(maxPixels / 10000) + " 万画素までです)");
}

namespace {

// These are the compression codes accepted from the info header; ReadDibHeader rejects every other
// value.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;
// The file header is 14 bytes: the "BM" signature, the file size, four reserved bytes and the
// pixel offset (2 + 4 + 4 + 4). WriteBmp writes the same layout.
constexpr std::size_t kFileHeaderSize = 14;

// Bad never returns, so a failed check or a switch default cannot fall through into decoding.
[[noreturn]] void Bad(const std::string& why) { throw EInvalidGraphic("不正なビットマップです: " + why); }

struct DibHeader {
    int64_t width = 0;
    int64_t height = 0;  // absolute
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = BI_RGB;
    // The masks are red, green, blue and alpha, in that order.
    uint32_t masks[4] = {0, 0, 0, 0};
    // For 8 bits or fewer, the palette always holds 2^bitCount entries, and unread entries stay
    // black.
    std::vector<TColor> palette;
    std::size_t headerEnd = 0;  // offset of the byte after header, masks and colour table
};

// A channel taken out of a packed pixel by its mask and widened to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // The shift is the mask's trailing zero count, and max is the mask moved down to bit 0. For
    // example, mask 0x03E0 gives shift 5 and max 31.
    explicit Channel(uint32_t m) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        // Scales the field from 0..max to 0..255, rounding to the nearest value. Field 31 of 31
        // gives (7905 + 15) / 31 = 255, and field 16 gives 132. The 64-bit product cannot overflow
        // for a full 32-bit field.
        return uint8_t((uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Reads the info header at the reader's position (the DIB's first byte is
// position 0 of `dib`). heightDivisor is 2 for icon images.
DibHeader ReadDibHeader(std::string_view dib, int heightDivisor)
{
    TByteReader in(dib);
    DibHeader h;
    if (in.Remaining() < 4)
        Bad("ヘッダーが足りません");
    const uint32_t headerSize = in.ReadU32();
    // Only three header sizes are accepted: 12 (the core header), anything from 40 to 124, or 64.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124) && headerSize != 64)
        Bad("ヘッダーの大きさが不正です");
    // This guarantees that the Skip(headerSize) below stays inside the DIB.
    if (headerSize > dib.size())
        Bad("ヘッダーが足りません");
    int64_t rawHeight = 0;
    uint32_t colorsUsed = 0;
    bool core = headerSize == 12;
    if (core) {
        // The core header stores unsigned 16-bit sides, so it can never be top-down.
        h.width = in.ReadU16();
        rawHeight = in.ReadU16();
        in.ReadU16();  // planes
        h.bitCount = in.ReadU16();
    } else {
        h.width = in.ReadI32();
        rawHeight = in.ReadI32();
        in.ReadU16();
        h.bitCount = in.ReadU16();
        h.compression = in.ReadU32();
        in.Skip(12);  // image size and resolution: recomputed, never trusted
        colorsUsed = in.ReadU32();
        // The "important colours" count is read and ignored.
        in.ReadU32();
        // Headers of 52 bytes or more carry the RGB masks inline, and those of 56 or more also
        // carry the alpha mask.
        if (headerSize >= 52)
            for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
                h.masks[i] = in.ReadU32();
    }
    in = TByteReader(dib);
    in.Skip(headerSize);
    // A 40-byte header keeps its bitfield masks just after the header, in front of the colour
    // table.
    if (!core && headerSize == 40 && (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS)) {
        for (int i = 0; i < (h.compression == BI_ALPHABITFIELDS ? 4 : 3); ++i)
            h.masks[i] = in.ReadU32();
    }
    h.topDown = rawHeight < 0;
    // Icon DIBs store the combined height of the colour image and the AND mask. A raw height of 64
    // with divisor 2 therefore gives 32 rows. Doing this in int64 keeps the negation of the most
    // negative height exact.
    h.height = (rawHeight < 0 ? -rawHeight : rawHeight) / heightDivisor;
    CheckPictureSize(h.width, h.height, "BMP");

    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Bad("色数が不正です");
    }
    switch (h.compression) {
    case BI_RGB: break;
    // Run-length data is accepted only for bottom-up images with a matching bit depth.
    case BI_RLE8: if (h.bitCount != 8 || h.topDown) Bad("圧縮形式が不正です"); break;
    case BI_RLE4: if (h.bitCount != 4 || h.topDown) Bad("圧縮形式が不正です"); break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: if (h.bitCount != 16 && h.bitCount != 32) Bad("圧縮形式が不正です"); break;
    default: Bad("未対応の圧縮形式です");
    }

    if (h.bitCount <= 8) {
        const uint32_t full = 1u << h.bitCount;
        // A count of zero means the full table. For example, an 8-bit image with colorsUsed 16
        // reads 16 entries and leaves the remaining 240 black.
        const uint32_t count = colorsUsed == 0 ? full : colorsUsed;
        if (count > full)
            Bad("パレットの色数が不正です");
        const std::size_t entrySize = core ? 3 : 4;
        // Dividing instead of multiplying avoids overflow from a huge colorsUsed.
        if (in.Remaining() / entrySize < count)
            Bad("パレットが足りません");
        h.palette.resize(full, clBlack);
        for (uint32_t i = 0; i < count; ++i) {
            // Entries are stored blue, green, red. Info headers add a fourth pad byte; core
            // headers do not.
            const uint8_t b = in.ReadU8(), g = in.ReadU8(), r = in.ReadU8();
            if (!core)
                in.ReadU8();
            h.palette[i] = RGB(r, g, b);
        }
    } else if (colorsUsed != 0) {
        // An optional colour table in front of true-colour pixels is skipped.
        if (colorsUsed > in.Remaining() / 4)
            Bad("パレットが足りません");
        in.Skip(std::size_t(colorsUsed) * 4);
    }
    // This position is relative to the DIB's first byte and becomes the default pixel offset.
    h.headerEnd = in.Position();
    return h;
}

void ReadRle(const DibHeader& h, std::string_view data, TBitmap& bitmap)
{
    TByteReader in(data);
    const int32_t width = int32_t(h.width), height = int32_t(h.height);
    int32_t x = 0, line = 0;  // line counts from the bottom
    const bool four = h.compression == BI_RLE4;
    // Pixels outside the bitmap are dropped, but x still advances, so a later run keeps its
    // position.
    auto put = [&](uint8_t index) {
        if (x < width && line < height)
            bitmap.Row(height - 1 - line)[x] = index;
        ++x;
    };
    // Decoding stops when fewer than two bytes remain or when the line count passes the top. Short
    // data just leaves the rest of the bitmap as it was.
    while (in.Remaining() >= 2 && line < height) {
        const uint8_t count = in.ReadU8();
        const uint8_t value = in.ReadU8();
        // An encoded run repeats value count times. In RLE4 the high and low nibbles alternate, so
        // count 5 with value 0x12 gives 1, 2, 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        // Escape codes: 0 ends the line, 1 ends the bitmap, 2 moves right and up by the next two
        // bytes, and any larger value is an absolute run of that many pixels.
        if (value == 0) {
            x = 0;
            ++line;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            x += in.ReadU8();
            line += in.ReadU8();
        } else {
            // RLE4 packs two pixels per byte, so an absolute run of 5 pixels takes 3 bytes.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            std::string_view run = in.ReadBytes(bytes);
            for (int i = 0; i < value; ++i) {
                const uint8_t b = uint8_t(run[four ? i / 2 : i]);
                put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            // Absolute runs are padded to an even byte count. The min keeps a pad byte that is
            // missing at the very end from throwing.
            if (bytes & 1)
                in.Skip(std::min<std::size_t>(1, in.Remaining()));
        }
    }
}

void ReadPlain(const DibHeader& h, std::string_view data, TBitmap& bitmap)
{
    const int32_t width = int32_t(h.width), height = int32_t(h.height);
    // Rows are padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes per row.
    const int64_t stride = ((int64_t(width) * h.bitCount + 31) / 32) * 4;
    // Comparing by division avoids overflow. The stride is positive because both width and
    // bitCount are.
    if (int64_t(data.size()) / stride < height)
        Bad("画素データが足りません");
    uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    // Without bitfields, 16-bit pixels use the 5-5-5 layout, and 32-bit pixels use 8-8-8 with the
    // top byte ignored.
    if (h.compression == BI_RGB) {
        if (h.bitCount == 16) {
            masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
        } else if (h.bitCount == 32) {
            masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF;
        }
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const TPixelFormat format = bitmap.PixelFormat();
    for (int32_t y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const uint8_t*>(data.data()) + stride * y;
        // Bottom-up files store the last row first, so the destination row is flipped.
        uint8_t* dst = bitmap.Row(h.topDown ? y : height - 1 - y);
        switch (h.bitCount) {
        case 1: case 4:
            for (int32_t x = 0; x < width; ++x) {
                const int bit = x * h.bitCount;
                // Pixels are packed with the most significant bits first. At 4 bits, x = 3 is bit
                // 12: byte 1, shifted by 8 - 4 - 4 = 0, which gives the low nibble.
                dst[x] = uint8_t((src[bit / 8] >> (8 - h.bitCount - bit % 8)) & ((1 << h.bitCount) - 1));
            }
            break;
        case 8: case 24:
            // Palette indices and BGR triples are already in the layout of the pf8bit and pf24bit
            // targets that TargetFormat picks for these depths.
            std::memcpy(dst, src, std::size_t(width) * (h.bitCount / 8));
            break;
        case 16: case 32:
            // TargetFormat picks pf32bit only for 32-bit pixels whose masks are the standard ones,
            // so a raw copy matches the target layout. 16-bit pixels always take the mask path.
            if (format == TPixelFormat::pf32bit) {
                std::memcpy(dst, src, std::size_t(width) * 4);
                break;
            }
            for (int32_t x = 0; x < width; ++x) {
                // Pixels are assembled as little-endian values.
                const uint32_t pixel = h.bitCount == 16 ? uint32_t(src[2 * x] | (src[2 * x + 1] << 8))
                                                        : uint32_t(src[4 * x]) | (uint32_t(src[4 * x + 1]) << 8) |
                                                              (uint32_t(src[4 * x + 2]) << 16) | (uint32_t(src[4 * x + 3]) << 24);
                // The target pf24bit layout is blue, green, red.
                dst[3 * x] = blue.Get(pixel);
                dst[3 * x + 1] = green.Get(pixel);
                dst[3 * x + 2] = red.Get(pixel);
            }
            break;
        }
    }
}

TPixelFormat TargetFormat(const DibHeader& h)
{
    if (h.bitCount <= 8)
        return TPixelFormat::pf8bit;
    // 32-bit pixels with BI_RGB or the standard masks keep their four bytes. All other 16- and
    // 32-bit pixels are expanded to 24 bits through the masks.
    if (h.bitCount == 32 && (h.compression == BI_RGB ||
                             (h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF)))
        return TPixelFormat::pf32bit;
    return TPixelFormat::pf24bit;
}

// pixelOffset: where the pixels start in `dib`, or 0 for "right after the
// colour table".
void DecodeDib(std::string_view dib, std::size_t pixelOffset, int heightDivisor, TBitmap& bitmap, DibHeader& header)
{
    try {
        header = ReadDibHeader(dib, heightDivisor);
    } catch (const EReadError&) {
        // A header cut short inside the byte reader is reported as an invalid bitmap rather than a
        // read error.
        Bad("ヘッダーが足りません");
    }
    if (pixelOffset == 0)
        pixelOffset = header.headerEnd;
    if (pixelOffset > dib.size())
        Bad("画素データの位置が不正です");
    const std::string_view data = dib.substr(pixelOffset);
    // Decoding goes into a separate bitmap, and the caller's bitmap is touched only at the final
    // CopyBitmap. If any check throws, that bitmap stays unchanged.
    TBitmap decoded(int32_t(header.width), int32_t(header.height), TargetFormat(header));
    // The palette is set before the pixel indices that refer to it are written.
    if (header.bitCount <= 8)
        decoded.SetPalette(header.palette);
    if (header.compression == BI_RLE4 || header.compression == BI_RLE8) {
        try {
            ReadRle(header, data, decoded);
        } catch (const EReadError&) {
            // Runs cut short inside ReadBytes or ReadU8 become a bitmap error.
            Bad("圧縮データが途中で終わっています");
        }
    }
    else
        ReadPlain(header, data, decoded);
    CopyBitmap(decoded, bitmap);
}

}  // namespace

void ReadBmp(std::string_view bytes, TBitmap& bitmap)
{
    if (bytes.size() < kFileHeaderSize || bytes.substr(0, 2) != "BM")
        Bad("ファイルヘッダーがありません");
    TByteReader in(bytes);
    // Skips the signature, the file size and the reserved fields to reach the pixel offset at byte
    // 10.
    in.Skip(10);
    const uint32_t offBits = in.ReadU32();
    // A zero offset (as clipboard bitmaps get it) means "after the colour table".
    std::size_t pixelOffset = 0;
    if (offBits != 0) {
        if (offBits < kFileHeaderSize || offBits > bytes.size())
            Bad("画素データの位置が不正です");
        // The file's offset counts from the start of the file, but DecodeDib counts from the DIB.
        // For example, offBits 54 becomes 40 for a 40-byte header with no palette.
        pixelOffset = offBits - kFileHeaderSize;
    }
    DibHeader header;
    DecodeDib(bytes.substr(kFileHeaderSize), pixelOffset, 1, bitmap, header);
}

// A bare DIB has no file header, so its pixels are always taken from just after the colour table.
void ReadDib(std::string_view bytes, TBitmap& bitmap)
{
    DibHeader header;
    DecodeDib(bytes, 0, 1, bitmap, header);
}

void ReadIconDib(std::string_view bytes, TBitmap& bitmap)
{
    DibHeader header;
    TBitmap colour;
    // The icon's height is halved to drop the AND mask rows. The colour image is decoded first and
    // then expanded to 32-bit BGRA.
    DecodeDib(bytes, 0, 2, colour, header);
    const int32_t width = colour.Width(), height = colour.Height();
    bitmap.SetSize(width, height, TPixelFormat::pf32bit);
    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = ReadPixel(colour.Row(y), x, colour.PixelFormat());
            const TColor c = colour.PixelToColor(pixel);
            uint8_t* p = bitmap.Row(y) + 4 * x;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            // Alpha comes from the top byte only when the colour image kept 32-bit pixels; every
            // other depth is opaque.
            p[3] = colour.PixelFormat() == TPixelFormat::pf32bit ? uint8_t(pixel >> 24) : 255;
            anyAlpha = anyAlpha || p[3] != 0;
        }
    }
    // A 32-bit icon whose alpha bytes are all zero is treated as having no alpha and made opaque.
    if (header.bitCount == 32 && !anyAlpha)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                bitmap.Row(y)[4 * x + 3] = 255;
    // The AND mask follows the colour pixels; a missing one leaves the icon opaque.
    const int64_t colourStride = ((int64_t(width) * header.bitCount + 31) / 32) * 4;
    // The mask has 1 bit per pixel and is padded to 4 bytes, so width 20 gives 4 bytes per row.
    const int64_t maskStride = ((int64_t(width) + 31) / 32) * 4;
    // This assumes the colour pixels start right at headerEnd. The sum is done in 64 bits so the
    // bounds check below cannot wrap.
    const uint64_t maskOffset = header.headerEnd + uint64_t(colourStride) * height;
    // Compressed colour data has no fixed length, so the mask cannot be located and the icon is
    // left as it is.
    if (header.compression != BI_RGB || maskOffset + uint64_t(maskStride) * height > bytes.size())
        return;
    for (int32_t y = 0; y < height; ++y) {
        const auto* mask = reinterpret_cast<const uint8_t*>(bytes.data()) + maskOffset + maskStride * y;
        uint8_t* dst = bitmap.Row(header.topDown ? y : height - 1 - y);
        for (int32_t x = 0; x < width; ++x)
            if ((mask[x / 8] >> (7 - x % 8)) & 1)
                dst[4 * x + 3] = 0;
    }
}

std::string WriteBmp(const TBitmap& bitmap)
{
    // The pixel format's numeric value is written as the bit count.
    const int bitCount = int(bitmap.PixelFormat());
    const bool indexed = bitmap.PixelFormat() == TPixelFormat::pf8bit;
    // An indexed bitmap with no palette is written with GrayPalette.
    const std::vector<TColor> palette = indexed ? (bitmap.Palette().empty() ? GrayPalette() : bitmap.Palette())
                                                : std::vector<TColor>{};
    const uint32_t paletteBytes = uint32_t(palette.size() * 4);
    const uint32_t imageBytes = uint32_t(bitmap.Stride()) * uint32_t(bitmap.Height());
    const uint32_t offBits = uint32_t(kFileHeaderSize + 40 + paletteBytes);
    std::string out;
    out.reserve(offBits + imageBytes);
    TByteWriter w(out);
    w.WriteBytes("BM");
    // The file size field is followed by four reserved bytes written as zero.
    w.WriteU32(offBits + imageBytes);
    w.WriteU32(0);
    w.WriteU32(offBits);
    w.WriteU32(40);
    w.WriteI32(bitmap.Width());
    // A positive height marks the file as bottom-up, which is why the rows are written last to
    // first below.
    w.WriteI32(bitmap.Height());
    w.WriteU16(1);
    w.WriteU16(uint16_t(bitCount));
    w.WriteU32(BI_RGB);
    w.WriteU32(imageBytes);
    w.WriteI32(0);
    w.WriteI32(0);
    // The colours-used field holds the exact palette size; it is 0 for true colour.
    w.WriteU32(indexed ? uint32_t(palette.size()) : 0);
    w.WriteU32(0);
    for (TColor c : palette) {
        w.WriteU8(GetBValue(c));
        w.WriteU8(GetGValue(c));
        w.WriteU8(GetRValue(c));
        // Palette entries are written as blue, green, red and a pad byte.
        w.WriteU8(0);
    }
    for (int32_t y = bitmap.Height() - 1; y >= 0; --y)
        w.WriteBytes({reinterpret_cast<const char*>(bitmap.Row(y)), std::size_t(bitmap.Stride())});
    return out;
}

}  // namespace orvella
