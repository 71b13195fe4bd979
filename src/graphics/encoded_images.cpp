/*
 * Holds image files as their encoded bytes and draws them, for the raster formats by decoding once
 * into a shared bitmap and for metafiles by replaying the records. Each raster LoadFromBytes
 * decodes first and then calls Take, which stores the bytes, the shared pixels and the opacity
 * flag together and calls Changed. Rendering lays the pixels on white and marks pixels under half
 * opacity in a mask, averaging them down first when a different size is asked for. TMetafile reads
 * its size from the header in 96-dpi pixels, and finds see-through parts by playing the records
 * twice and comparing the results. ReadData and WriteData frame the bytes with a 32-bit length.
 */
#include "graphics/encoded_images.h"

#include "formats/byte_reader.h"
#include "formats/byte_writer.h"
#include "formats/stream_format.h"
#include "graphics/bmp_codec.h"
#include "graphics/gif_codec.h"
#include "graphics/jpeg_codec.h"
#include "graphics/metafile_player.h"
#include "graphics/picture_error.h"
#include "graphics/picture_scale.h"
#include "graphics/png_codec.h"
#include "graphics/safety_bitmap.h"
#include "platform/win_math.h"

#include <algorithm>
#include <cstring>

namespace orvella {

namespace {

// The pixels of an encoded image on white, as drawing them onto a label
// leaves them; see-through parts white.
void compositeOverWhite(const TBitmap& pixels, bool hasAlpha, TBitmap& target)
{
    // Only a 32-bit bitmap flagged as having opacity needs blending; anything else is converted as
    // it stands.
    if (pixels.PixelFormat() != TPixelFormat::pf32bit || !hasAlpha) {
        ConvertTo24(pixels, target);
        return;
    }
    target.SetSize(pixels.Width(), pixels.Height(), TPixelFormat::pf24bit);
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        const uint8_t* in = pixels.Row(y);
        uint8_t* out = target.Row(y);
        for (int32_t x = 0; x < pixels.Width(); ++x) {
            const int alpha = in[4 * x + 3];
            // Rounds to nearest: alpha 255 keeps the colour, alpha 0 gives 255, and black at alpha
            // 128 gives (0 + 255*127 + 127) / 255 = 127.
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uint8_t((in[4 * x + c] * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
}

// White where the opacity is below a half.
void alphaMask(const TBitmap& pixels, bool hasAlpha, TBitmap& mask)
{
    mask.SetSize(pixels.Width(), pixels.Height(), TPixelFormat::pf24bit);
    // Without opacity, no pixel is marked.
    if (!hasAlpha || pixels.PixelFormat() != TPixelFormat::pf32bit)
        return;
    // An opacity of 127 or less marks the pixel; 128 counts as shown.
    for (int32_t y = 0; y < pixels.Height(); ++y)
        for (int32_t x = 0; x < pixels.Width(); ++x)
            if (pixels.Row(y)[4 * x + 3] < 128)
                std::memset(mask.Row(y) + 3 * x, 0xFF, 3);
}

// One shared empty bitmap, built on the first call, so a default or reset image still has pixels
// for Width and Height to read.
const std::shared_ptr<const TBitmap>& noPixels()
{
    static const std::shared_ptr<const TBitmap> empty = std::make_shared<const TBitmap>();
    return empty;
}

}  // namespace

// pixels_ starts non-null because Width and Height dereference it.
TEncodedImage::TEncodedImage() : pixels_(noPixels()) {}

void TEncodedImage::Take(std::string_view bytes, std::shared_ptr<const TBitmap> decoded, bool hasAlpha)
{
    bytes_.assign(bytes);
    pixels_ = std::move(decoded);
    hasAlpha_ = hasAlpha;
    Changed();
}

// Pixels are shared rather than copied, and Changed is not called; Clone uses this on a freshly
// made object.
void TEncodedImage::CopyTo(TEncodedImage& other) const
{
    other.bytes_ = bytes_;
    other.pixels_ = pixels_;
    other.hasAlpha_ = hasAlpha_;
}

// Does not call Changed; callers such as ReadData call it after.
void TEncodedImage::Reset()
{
    bytes_.clear();
    pixels_ = noPixels();
    hasAlpha_ = false;
}

void TEncodedImage::RenderTo24(TBitmap& target) const { compositeOverWhite(*pixels_, hasAlpha_, target); }

void TEncodedImage::RenderMask(TBitmap& mask) const { alphaMask(*pixels_, hasAlpha_, mask); }

void TEncodedImage::RenderSized(TBitmap& image, TBitmap* mask, int32_t width, int32_t height) const
{
    // At the image's own size, no averaging is needed.
    if (width == Width() && height == Height()) {
        RenderTo24(image);
        if (mask)
            RenderMask(*mask);
        return;
    }
    // Averaged with the opacity, then laid on white: see-through pixels
    // lend no colour to the edge of what shows.
    TBitmap reduced;
    AverageInto(*pixels_, reduced, width, height, hasAlpha_);
    compositeOverWhite(reduced, hasAlpha_, image);
    // The mask comes from the reduced pixels, so it has the same size as the image.
    if (mask)
        alphaMask(reduced, hasAlpha_, *mask);
}

void TEncodedImage::Draw(TCanvas& canvas, const TRect& rect) const
{
    // Opaque images take the base class path; only those with opacity need an image and a mask.
    if (!hasAlpha_) {
        TGraphic::Draw(canvas, rect);
        return;
    }
    TBitmap image, mask;
    // The render is made at the size PrescaledSize picks from the image size and the device size
    // of rect, and then drawn masked.
    const TSize size = PrescaledSize({Width(), Height()}, DeviceSizeOf(canvas, rect));
    RenderSized(image, &mask, size.cx, size.cy);
    DrawMasked(canvas, rect, image, mask);
}

// The stored name is kept so the graphic is saved under the class name it was read with.
TSafetyJPEGImage::TSafetyJPEGImage(std::string storedName) : storedName_(std::move(storedName)) {}

std::unique_ptr<TGraphic> TSafetyJPEGImage::Clone() const
{
    auto copy = std::make_unique<TSafetyJPEGImage>(storedName_);
    CopyTo(*copy);
    return copy;
}

// Decoding runs before Take, so if DecodeJpeg throws, the old bytes and pixels stay. JPEG carries
// no opacity.
void TSafetyJPEGImage::LoadFromBytes(std::string_view bytes)
{
    auto decoded = std::make_shared<TBitmap>();
    DecodeJpeg(bytes, *decoded);
    Take(bytes, std::move(decoded), false);
}

void TSafetyJPEGImage::ReadData(std::string_view data)
{
    TByteReader in(data);
    std::size_t size = 0;
    try {
        // A failed length read is reported as an invalid graphic, not as a read error.
        size = in.ReadLength32();
    } catch (const EReadError&) {
        throw EInvalidGraphic("不正なJPEGデータです: 長さが不正です");
    }
    // A zero length means an empty image. Reset does not notify, so Changed follows it.
    if (size == 0) {
        Reset();
        Changed();
        return;
    }
    LoadFromBytes(in.ReadBytes(size));
}

void TSafetyJPEGImage::WriteData(std::string& out) const
{
    TByteWriter writer(out);
    // An empty image writes a length of 0, which ReadData reads back as empty.
    writer.WriteU32(uint32_t(bytes_.size()));
    writer.WriteBytes(bytes_);
}

void TSafetyJPEGImage::Assign(const TBitmap& bitmap, int quality)
{
    // The pixels kept are the decoded result of the encoding, not the bitmap passed in.
    LoadFromBytes(EncodeJpeg(bitmap, quality));
}

std::unique_ptr<TGraphic> TPNGImage::Clone() const
{
    auto copy = std::make_unique<TPNGImage>();
    CopyTo(*copy);
    return copy;
}

void TPNGImage::LoadFromBytes(std::string_view bytes)
{
    auto decoded = std::make_shared<TBitmap>();
    bool hasAlpha = false;
    DecodePng(bytes, *decoded, hasAlpha);
    Take(bytes, std::move(decoded), hasAlpha);
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const
{
    auto copy = std::make_unique<TGIFImage>();
    CopyTo(*copy);
    return copy;
}

void TGIFImage::LoadFromBytes(std::string_view bytes)
{
    TBitmap indexed;
    int transparentIndex = -1;
    DecodeGif(bytes, indexed, transparentIndex);
    auto pixels = std::make_shared<TBitmap>(indexed.Width(), indexed.Height(), TPixelFormat::pf32bit);
    TBitmap& decoded = *pixels;
    for (int32_t y = 0; y < indexed.Height(); ++y)
        for (int32_t x = 0; x < indexed.Width(); ++x) {
            const uint8_t index = indexed.Row(y)[x];
            const TColor c = indexed.PixelToColor(index);
            uint8_t* p = decoded.Row(y) + 4 * x;
            // The bytes are in blue, green, red, opacity order, the layout compositeOverWhite and
            // alphaMask read.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            p[3] = index == transparentIndex ? 0 : 255;
        }
    Take(bytes, std::move(pixels), transparentIndex >= 0);
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    CopyTo(*copy);
    return copy;
}

void TIcon::LoadFromBytes(std::string_view bytes)
{
    auto pixels = std::make_shared<TBitmap>();
    TBitmap& decoded = *pixels;
    try {
        TByteReader in(bytes);
        // The || checks left to right: first the reserved word 0, then type 1 for an icon.
        if (in.ReadU16() != 0 || in.ReadU16() != 1)
            throw EInvalidGraphic("不正なアイコンです: ヘッダーが不正です");
        const uint16_t count = in.ReadU16();
        if (count == 0)
            throw EInvalidGraphic("不正なアイコンです: 画像がありません");
        int64_t bestScore = -1;
        uint32_t bestOffset = 0, bestSize = 0;
        for (int i = 0; i < count; ++i) {
            in.Skip(6);  // sizes, colour count, planes: the image header decides
            const uint16_t bitCount = in.ReadU16();
            const uint32_t size = in.ReadU32();
            const uint32_t offset = in.ReadU32();
            // Offset is checked first so bytes.size() - offset cannot wrap; empty entries are
            // refused.
            if (offset > bytes.size() || size > bytes.size() - offset || size == 0)
                throw EInvalidGraphic("不正なアイコンです: 画像の位置が不正です");
            const std::string_view image = bytes.substr(offset, size);
            // The side is the width read from the image itself: big-endian at bytes 16 to 19 of a
            // PNG, or three little-endian bytes at 4 of a DIB header. It is 0 when too short.
            int64_t side = 0;
            if (IsPng(image) && image.size() >= 24)
                side = (int64_t(uint8_t(image[16])) << 24 | uint8_t(image[17]) << 16 | uint8_t(image[18]) << 8 | uint8_t(image[19]));
            else if (image.size() >= 8)
                side = int64_t(uint8_t(image[4])) | uint8_t(image[5]) << 8 | uint8_t(image[6]) << 16;
            // Size outranks depth: 32 pixels at 32 bits scores 2080, while 48 pixels at 8 bits
            // scores 3080. With > the first of equal scores is kept.
            const int64_t score = side * 64 + bitCount;
            if (score > bestScore) {
                bestScore = score;
                bestOffset = offset;
                bestSize = size;
            }
        }
        const std::string_view image = bytes.substr(bestOffset, bestSize);
        if (IsPng(image)) {
            bool hasAlpha = false;
            DecodePng(image, decoded, hasAlpha);
        } else {
            ReadIconDib(image, decoded);
        }
    } catch (const EReadError&) {
        throw EInvalidGraphic("不正なアイコンです: データが足りません");
    }
    Take(bytes, std::move(pixels), true);
}

// Bytes and header values are copied directly, without parsing again.
std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    auto copy = std::make_unique<TMetafile>();
    copy->bytes_ = bytes_;
    copy->width_ = width_;
    copy->height_ = height_;
    copy->enhanced_ = enhanced_;
    return copy;
}

void TMetafile::LoadFromBytes(std::string_view bytes)
{
    int32_t width = 0, height = 0;
    bool enhanced = false;
    try {
        TByteReader in(bytes);
        const uint32_t first = in.ReadU32();
        // Record type 1 is the enhanced metafile header. The 20 skipped bytes are the record size
        // and the bounds.
        if (first == 1) {
            // Enhanced metafile: the header record with the frame in 0.01 mm.
            in.Skip(20);
            const int32_t frameLeft = in.ReadI32(), frameTop = in.ReadI32();
            const int32_t frameRight = in.ReadI32(), frameBottom = in.ReadI32();
            // This is the enhanced metafile signature; the version that follows is not checked.
            if (in.ReadU32() != 0x464D4520)
                throw EInvalidGraphic("不正なメタファイルです: 署名がありません");
            in.ReadU32();
            const uint32_t total = in.ReadU32();
            // A total below 88, the header's own size, or beyond the data is refused.
            if (total < 88 || total > bytes.size())
                throw EInvalidGraphic("不正なメタファイルです: 大きさが不正です");
            // There are 2540 hundredths of a millimetre in an inch. A 21000 frame (210 mm) gives
            // 21000 * 96 / 2540 ≈ 794 pixels.
            width = MulDiv(frameRight - frameLeft, 96, 2540);
            height = MulDiv(frameBottom - frameTop, 96, 2540);
            enhanced = true;
        } else if (first == 0x9AC6CDD7) {
            // Placeable Windows metafile: bounding box in units of `inch`.
            in.ReadU16();
            const int16_t left = in.ReadI16(), top = in.ReadI16(), right = in.ReadI16(), bottom = in.ReadI16();
            const uint16_t inch = in.ReadU16();
            in.Skip(6);
            const uint16_t type = in.ReadU16();
            const uint16_t headerWords = in.ReadU16();
            in.ReadU16();
            const uint32_t words = in.ReadU32();
            // words counts 16-bit words after the 22-byte placeable header, so it must fit in what
            // follows. Type 1 or 2 and a 9-word header are the standard metafile header values.
            if (inch == 0 || (type != 1 && type != 2) || headerWords != 9 || words < 9 ||
                uint64_t(words) * 2 > bytes.size() - 22)
                throw EInvalidGraphic("不正なメタファイルです: ヘッダーが不正です");
            // For example, with inch 1440 a span of 2880 gives 2880 * 96 / 1440 = 192 pixels.
            width = MulDiv(right - left, 96, inch);
            height = MulDiv(bottom - top, 96, inch);
        } else {
            throw EInvalidGraphic("不正なメタファイルです: 形式が分かりません");
        }
    } catch (const EReadError&) {
        throw EInvalidGraphic("不正なメタファイルです: データが足りません");
    }
    // Frames given right to left or bottom to top yield negative spans; their magnitudes are used.
    if (width < 0)
        width = -width;
    if (height < 0)
        height = -height;
    CheckPictureSize(width, height, "メタファイル", kMaxMetafilePixels);
    // Nothing is stored until every header check and the size check have returned.
    bytes_.assign(bytes);
    width_ = width;
    height_ = height;
    enhanced_ = enhanced;
    Changed();
}

void TMetafile::ReadData(std::string_view data)
{
    TByteReader in(data);
    uint32_t size = 0;
    try {
        size = in.ReadU32();
    } catch (const EReadError&) {
        throw EInvalidGraphic("不正なメタファイルです: 長さがありません");
    }
    // The length counts its own 4 bytes, and size < 4 is tested before subtracting so the
    // subtraction cannot wrap.
    if (size < 4 || size - 4 > in.Remaining())
        throw EInvalidGraphic("不正なメタファイルです: 長さが不正です");
    LoadFromBytes(in.ReadBytes(size - 4));
}

void TMetafile::WriteData(std::string& out) const
{
    TByteWriter writer(out);
    // The +4 mirrors ReadData's count of the length field itself.
    writer.WriteU32(uint32_t(bytes_.size() + 4));
    writer.WriteBytes(bytes_);
}

void TMetafile::RenderTo24(TBitmap& target) const
{
    const TSize size = FitPixelBudget({width_, height_}, kMaxRenderPixels);
    RenderSized(target, nullptr, size.cx, size.cy);
}

void TMetafile::RenderMask(TBitmap& mask) const
{
    TBitmap image;
    // The mask uses the same size as RenderTo24, so image and mask line up.
    const TSize size = FitPixelBudget({width_, height_}, kMaxRenderPixels);
    RenderSized(image, &mask, size.cx, size.cy);
}

void TMetafile::RenderSized(TBitmap& image, TBitmap* mask, int32_t width, int32_t height) const
{
    // Negative sizes become 0.
    image.SetSize(std::max(width, 0), std::max(height, 0), TPixelFormat::pf24bit);
    // Fills with white before playing, so unpainted parts stay white.
    std::memset(image.Bits(), 0xFF, image.ByteCount());
    PlayMetafile(image.Canvas(), bytes_, {0, 0, width, height});
    if (!mask)
        return;
    // Played once more on black: where the two differ, the background
    // shows through.
    mask->SetSize(image.Width(), image.Height(), TPixelFormat::pf24bit);
    // Played into the mask bitmap as well; this bitmap is not filled with white first.
    PlayMetafile(mask->Canvas(), bytes_, {0, 0, width, height});
    for (int32_t y = 0; y < image.Height(); ++y) {
        uint8_t* row = mask->Row(y);
        const uint8_t* white = image.Row(y);
        for (int32_t x = 0; x < image.Width(); ++x) {
            // A pixel that differs between the two plays was not painted and becomes white in the
            // mask. A pixel painted the same in both becomes black.
            const bool seeThrough = std::memcmp(row + 3 * x, white + 3 * x, 3) != 0;
            std::memset(row + 3 * x, seeThrough ? 0xFF : 0x00, 3);
        }
    }
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) const
{
    // An empty metafile draws nothing and leaves the canvas as it was.
    if (!Empty())
        PlayMetafile(canvas, bytes_, rect);
}

}  // namespace orvella
