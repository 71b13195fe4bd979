/*
 * Holds a bitmap together with the exact BMP file it was loaded from, so that saving gives those
 * bytes back unchanged until the pixels change, and re-encodes the pixels after that. Transparency
 * is drawn through masked_, a cache of the mask and the masked image built from the pixels and the
 * transparent colour. Every path that changes the pixels or the transparency clears that cache,
 * and most of them also clear original_. Callers that write through MutableBitmap must call
 * Modified afterwards, because only Modified sends the change notification.
 */
#include "graphics/safety_bitmap.h"

#include "formats/byte_reader.h"
#include "formats/byte_writer.h"
#include "formats/stream_format.h"
#include "graphics/bitmap_copy.h"
#include "graphics/bmp_codec.h"
#include "graphics/picture_error.h"
#include "graphics/picture_scale.h"
#include "platform/zlib_container.h"

#include <cstring>

namespace orvella {

TSafetyBitmap::TSafetyBitmap(std::string storedName) : storedName_(std::move(storedName)) {}

std::unique_ptr<TGraphic> TSafetyBitmap::Clone() const
{
    // The copy keeps the stored class name, and Assign brings over the pixels, the kept file, the
    // transparency and the mask cache.
    auto copy = std::make_unique<TSafetyBitmap>(storedName_);
    copy->Assign(*this);
    return copy;
}

void TSafetyBitmap::LoadFromBytes(std::string_view bytes)
{
    // The decoding goes into a temporary bitmap, so if ReadBmp throws, bitmap_ and original_ keep
    // their previous state.
    TBitmap loaded;
    // A compressed bitmap keeps the BMP file it holds: that is what stored
    // bitmap data and BMP files are made of.
    std::string file;
    if (IsZlibContainer(bytes)) {
        try {
            file = DecompressContainer(bytes);
        } catch (const EZlibContainer& error) {
            // Container errors come back as EInvalidGraphic with the container's message appended,
            // so callers catch a single error type.
            throw EInvalidGraphic(std::string("不正な圧縮ビットマップです: ") + error.what());
        }
    } else {
        file.assign(bytes);
    }
    ReadBmp(file, loaded);
    CopyBitmap(loaded, bitmap_);
    // The kept file is the decompressed BMP, so SaveToBytes writes a plain BMP and not the
    // container it arrived in.
    original_ = std::move(file);
    masked_.Invalidate();
    Changed();
}

std::string TSafetyBitmap::SaveToBytes() const
{
    // An unchanged bitmap returns the loaded file byte for byte; otherwise the current pixels are
    // encoded.
    if (!original_.empty())
        return original_;
    return WriteBmp(bitmap_);
}

void TSafetyBitmap::ReadData(std::string_view data)
{
    // The size in front is skipped; the loader takes the rest.
    if (data.size() < 4)
        throw EInvalidGraphic("不正なビットマップです: データが足りません");
    // For a 4 + N byte block, the loader gets the last N bytes.
    LoadFromBytes(data.substr(4));
}

void TSafetyBitmap::WriteData(std::string& out) const
{
    // Writes the same bytes that SaveToBytes would return, behind their 32-bit length, so ReadData
    // can take back this output.
    const std::string file = original_.empty() ? WriteBmp(bitmap_) : original_;
    TByteWriter writer(out);
    writer.WriteU32(uint32_t(file.size()));
    writer.WriteBytes(file);
}

void TSafetyBitmap::LoadFromDib(std::string_view dib)
{
    TBitmap loaded;
    ReadDib(dib, loaded);
    CopyBitmap(loaded, bitmap_);
    // A DIB has no file header to keep, so the next save encodes the pixels.
    original_.clear();
    masked_.Invalidate();
    Changed();
}

void TSafetyBitmap::RenderTo24(TBitmap& target) const
{
    ConvertTo24(bitmap_, target);
}

void TSafetyBitmap::RenderMask(TBitmap& mask) const
{
    // The mask is built on first use from the pixels and the transparent colour, then copied into
    // the caller's bitmap.
    CopyBitmap(masked_.Mask(bitmap_, transparentColor_), mask);
}

void TSafetyBitmap::RenderSized(TBitmap& image, TBitmap* mask, int32_t width, int32_t height) const
{
    // At the bitmap's own size, the base-class rendering is used and nothing is averaged.
    if (width == Width() && height == Height()) {
        TGraphic::RenderSized(image, mask, width, height);
        return;
    }
    if (!transparent_) {
        AverageInto(bitmap_, image, width, height);
        // Opaque bitmaps only get the mask sized and set to 24 bits here; nothing is drawn into
        // it.
        if (mask)
            mask->SetSize(image.Width(), image.Height(), TPixelFormat::pf24bit);
        return;
    }
    // The image whose see-through pixels are white, as drawing it wants.
    AverageInto(masked_.Image(bitmap_, transparentColor_), image, width, height);
    if (!mask)
        return;
    // The mask is averaged to the same size as the image, and ThresholdMask is then applied to the
    // result.
    AverageInto(masked_.Mask(bitmap_, transparentColor_), *mask, width, height);
    ThresholdMask(*mask);
}

void TSafetyBitmap::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (!transparent_) {
        TGraphic::Draw(canvas, rect);
        return;
    }
    // Both calls build their part of the cache if it is stale; later draws reuse it until the next
    // invalidation.
    TBitmap& mask = masked_.Mask(bitmap_, transparentColor_);
    TBitmap& image = masked_.Image(bitmap_, transparentColor_);
    DrawMasked(canvas, rect, image, mask);
}

TBitmap& TSafetyBitmap::MutableBitmap()
{
    // Clears the cache before the caller writes, but sends no notification; that is left to
    // Modified.
    original_.clear();
    masked_.Invalidate();
    return bitmap_;
}

void TSafetyBitmap::Modified()
{
    original_.clear();
    masked_.Invalidate();
    Changed();
}

void TSafetyBitmap::Assign(const TBitmap& image)
{
    CopyBitmap(image, bitmap_);
    Modified();
}

void TSafetyBitmap::Assign(const TSafetyBitmap& other)
{
    // Without this guard, the bitmap and the cache would be copied onto themselves.
    if (&other == this)
        return;
    CopyBitmap(other.bitmap_, bitmap_);
    original_ = other.original_;
    transparent_ = other.transparent_;
    transparentColor_ = other.transparentColor_;
    // The mask cache is copied across, so the copy does not have to rebuild it.
    masked_.CopyFrom(other.masked_);
    Changed();
}

void TSafetyBitmap::SetTransparent(bool transparent, TColor color)
{
    // Setting the same values again neither clears the cache nor sends a notification.
    if (transparent == transparent_ && color == transparentColor_)
        return;
    transparent_ = transparent;
    transparentColor_ = color;
    masked_.Invalidate();
    Changed();
}

void TSafetyBitmap::InstallMask(const TBitmap& mask)
{
    // original_ is kept and no change is signalled.
    masked_.InstallMask(mask);
}

}  // namespace orvella
