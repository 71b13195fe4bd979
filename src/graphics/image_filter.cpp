/*
 * Image filters that turn a source picture into a result picture: clipping to a rectangle, and
 * pixel effects (blur or unsharp mask, brightness and contrast, monotone) run by a TGREffector.
 * Each class registers its class info, with the published properties that stored component data
 * reads and writes. Each setter ignores an unchanged value and otherwise stores it and calls
 * notifier_.Changed. Assign copies values through the virtual assignValues, and Apply fills the
 * result and sets outRect to the result's whole size. Pixel-effect filters render the source at 24
 * bits, let CreateEffect build an effector from input to output, and copy the source whenever no
 * effector is made.
 */
#include "formats/property_table.h"

#include "graphics/image_filter.h"

#include "formats/component_reader.h"
#include "formats/component_writer.h"
#include "graphics/encoded_images.h"
#include "graphics/metafile_player.h"
#include "graphics/picture_error.h"
#include "graphics/picture_ex.h"
#include "graphics/safety_bitmap.h"

#include <algorithm>
#include <cstring>

namespace orvella {

const TClassInfo& TImageFilter::StaticClassInfo()
{
    // Derived from TPersistent with no published properties of its own; the filter classes below
    // each chain to it or to TGREFilter.
    static const TClassInfo info = DeclareClass<TImageFilter, TPersistent>("TImageFilter", {});
    return info;
}

const TClassInfo& TClipFilter::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TClipFilter, TImageFilter>("TClipFilter", {});
    return info;
}

const TClassInfo& TGREFilter::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TGREFilter, TImageFilter>("TGREFilter", {});
    return info;
}

const TClassInfo& TBlurFilter::StaticClassInfo()
{
    // BlurCount defaults to 0, the one value for which CreateEffect makes no effector.
    static const TClassInfo info = DeclareClass<TBlurFilter, TGREFilter>("TBlurFilter", {
        IntegerProperty("BlurCount", &TBlurFilter::BlurCount, &TBlurFilter::SetBlurCount).Default(0),
    });
    return info;
}

const TClassInfo& TLightFilter::StaticClassInfo()
{
    // Both values default to 0; TLightFilter's CreateEffect makes an effector only when HasEffect
    // holds.
    static const TClassInfo info = DeclareClass<TLightFilter, TGREFilter>("TLightFilter", {
        IntegerProperty("Brightness", &TLightFilter::Brightness, &TLightFilter::SetBrightness).Default(0),
        IntegerProperty("Contrast", &TLightFilter::Contrast, &TLightFilter::SetContrast).Default(0),
    });
    return info;
}

const TClassInfo& TMonotoneFilter::StaticClassInfo()
{
    // RefColor is read and written with the colour identifiers and defaults to clNone.
    static const TClassInfo info = DeclareClass<TMonotoneFilter, TGREFilter>("TMonotoneFilter", {
        IntegerProperty("RefColor", &TMonotoneFilter::RefColor, &TMonotoneFilter::SetRefColor)
            .Idents(ColorIdents())
            .Default(clNone),
    });
    return info;
}

TImageFilter::TImageFilter() = default;

// The base makes no effector; TGREFilter::Apply takes a null effector as the cue to copy the
// source unchanged.
std::unique_ptr<TGREffector> TImageFilter::CreateEffect(TBitmap&, TBitmap&) const { return nullptr; }

void TImageFilter::Assign(const TImageFilter& source)
{
    // Assigning a filter to itself does nothing, not even opening the update bracket.
    if (&source == this)
        return;
    // assignValues runs while this TUpdateBracket on notifier_ is alive, so every setter's Changed
    // call happens inside it.
    TUpdateBracket bracket(notifier_);
    assignValues(source);
}

// --- clip ---

namespace {

// The graphic at its own size as drawing it onto the background would
// leave it: see-through parts show the background, not white.
void renderOverBackground(const TGraphic& graphic, TColor background, TBitmap& pixels)
{
    // RenderTo24 leaves see-through parts white; the mask then repaints exactly those pixels with
    // the background colour.
    graphic.RenderTo24(pixels);
    if (!graphic.HasTransparentParts())
        return;
    TBitmap mask;
    graphic.RenderMask(mask);
    // A mask whose size differs from the picture is left unused, and the see-through parts stay
    // white.
    if (mask.Width() != pixels.Width() || mask.Height() != pixels.Height())
        return;
    // The top byte of the TColor is masked off before it becomes a pixel value.
    const uint32_t fill = pixels.ColorToPixel(background & 0xFFFFFF);
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        const uint8_t* seeThrough = mask.Row(y);
        // The mask is 24-bit, so the first byte of each pixel (offset 3 * x) is enough to tell
        // white from black; any nonzero byte counts as see-through.
        for (int32_t x = 0; x < pixels.Width(); ++x)
            if (seeThrough[3 * x] != 0)
                WritePixel(pixels.Row(y), x, TPixelFormat::pf24bit, fill);
    }
}

}  // namespace

void TClipFilter::SetClipRect(const TRect& rect)
{
    // An equal rectangle sends no change notification.
    if (rect == clipRect_)
        return;
    clipRect_ = rect;
    notifier_.Changed();
}

void TClipFilter::assignValues(const TImageFilter& source)
{
    // A source of another filter class leaves the clip rectangle as it is.
    if (const auto* clip = dynamic_cast<const TClipFilter*>(&source))
        SetClipRect(clip->clipRect_);
}

bool TClipFilter::CanApply(const TPictureEx& picture) const { return !picture.Empty(); }

bool TClipFilter::IsActive(const TPictureEx& picture) const
{
    // An empty rectangle makes the filter inactive; Apply would use the whole picture for it.
    if (clipRect_.IsEmpty())
        return false;
    // Any rectangle other than the whole picture is active: on a 100 x 50 picture only {0, 0, 100,
    // 50} goes on to the check below.
    if (clipRect_ != TRect{0, 0, picture.Width(), picture.Height()})
        return true;
    // A whole-picture rectangle matters only when Transparent is set and the graphic is not a
    // TSafetyBitmap, since only then does Apply paint see-through parts with the background
    // colour.
    return Transparent && !dynamic_cast<const TSafetyBitmap*>(picture.Graphic());
}

void TClipFilter::Apply(const TPictureEx& source, TPictureEx& result, TRect& outRect)
{
    const TRect whole{0, 0, source.Width(), source.Height()};
    const TRect rect = clipRect_.IsEmpty() ? whole : clipRect_;
    // A metafile stays records: its part is a metafile of its own.
    std::unique_ptr<TMetafile> clippedMetafile;
    const auto* metafile = dynamic_cast<const TMetafile*>(source.Graphic());
    // Only an enhanced metafile that is opaque and clipped to a real part is cut as records; an
    // empty result from ClipEnhancedMetafile or bytes that fail to load fall back to pixels below.
    if (metafile && metafile->Enhanced() && !Transparent && rect != whole) {
        const std::string bytes = ClipEnhancedMetafile(metafile->SaveToBytes(), rect);
        if (!bytes.empty()) {
            clippedMetafile = std::make_unique<TMetafile>();
            try {
                clippedMetafile->LoadFromBytes(bytes);
            } catch (const EInvalidGraphic&) {
                clippedMetafile.reset();
            }
        }
    }
    // An empty source, or an opaque filter over the whole picture, gives an unchanged copy.
    if (source.Empty() || (!Transparent && rect == whole)) {
        result.Assign(source);
    } else if (clippedMetafile) {
        result.SetGraphic(std::move(clippedMetafile));
    } else {
        // A bitmap of the rectangle's size filled with the background, the
        // source's pixels copied in where the rectangle overlaps them.
        TBitmap pixels;
        // A TSafetyBitmap is copied in its own pixel format; any other graphic is rendered at 24
        // bits over the background.
        const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(source.Graphic());
        if (bitmap)
            CopyBitmap(bitmap->Bitmap(), pixels);
        else
            renderOverBackground(*source.Graphic(), BackgroundColor, pixels);
        // The result has the rectangle's size even where it reaches past the picture: rect {-10,
        // -10, 90, 40} on a 50 x 30 picture gives a 100 x 50 bitmap.
        const int32_t width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
        auto clipped = std::make_unique<TSafetyBitmap>();
        TBitmap& target = clipped->MutableBitmap();
        target.SetSize(width, height, pixels.PixelFormat());
        // An 8-bit target takes the source palette before the fill colour is converted, so both
        // the fill and the copied indices refer to that palette.
        if (pixels.PixelFormat() == TPixelFormat::pf8bit)
            target.SetPalette(pixels.Palette());
        const uint32_t fill = target.ColorToPixel(BackgroundColor & 0xFFFFFF);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                WritePixel(target.Row(y), x, target.PixelFormat(), fill);
        // The overlap in source pixels: for rect {-10, -10, 90, 40} on 50 x 30 it is columns 0 to
        // 50 and rows 0 to 30, copied to target column 10 and rows 10 to 39.
        const int32_t left = std::max(rect.Left, 0), right = std::min(rect.Right, pixels.Width());
        const int32_t top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, pixels.Height());
        const int bpp = BytesPerPixel(pixels.PixelFormat());
        // When the rectangle misses the picture, left >= right or top >= bottom, nothing is copied
        // and the result is all background.
        for (int32_t y = top; y < bottom && left < right; ++y)
            std::memcpy(target.Row(y - rect.Top) + std::size_t(left - rect.Left) * bpp,
                        pixels.Row(y) + std::size_t(left) * bpp, std::size_t(right - left) * bpp);
        clipped->Modified();
        result.SetGraphic(std::move(clipped));
    }
    // outRect always covers the whole result, whichever branch made it.
    outRect = {0, 0, result.Width(), result.Height()};
}

void TClipFilter::DefineProperties(TFiler& filer)
{
    TImageFilter::DefineProperties(filer);
    // ClipRect is stored as a list of Left, Top, Right, Bottom and written only when the rectangle
    // is not empty.
    filer.DefineProperty(
        "ClipRect",
        [this](TReader& reader) {
            int32_t values[4] = {0, 0, 0, 0};
            reader.ReadListBegin();
            // Extra values in the list are read and dropped, and missing ones stay 0: a list of
            // two values gives {a, b, 0, 0}, an empty rectangle.
            for (int i = 0; !reader.EndOfList(); ++i) {
                const int32_t value = reader.ReadInteger();
                if (i < 4)
                    values[i] = value;
            }
            reader.ReadListEnd();
            // The value goes through the setter, so loading a different rectangle notifies.
            SetClipRect({values[0], values[1], values[2], values[3]});
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            for (int32_t value : {clipRect_.Left, clipRect_.Top, clipRect_.Right, clipRect_.Bottom})
                writer.WriteInteger(value);
            writer.WriteListEnd();
        },
        !clipRect_.IsEmpty());
}

// --- pixel-effect filters ---

bool TGREFilter::CanApply(const TPictureEx& picture) const
{
    // Every graphic with pixels of its own; a metafile stays records.
    return !picture.Empty() && !dynamic_cast<const TMetafile*>(picture.Graphic());
}

// Activity depends on HasEffect alone; whether the picture is a metafile is checked by CanApply.
bool TGREFilter::IsActive(const TPictureEx&) const { return HasEffect(); }

void TGREFilter::Apply(const TPictureEx& source, TPictureEx& result, TRect& outRect)
{
    TBitmap input, output;
    std::unique_ptr<TGREffector> effect;
    // A filter without an effect copies: the picture is not rendered for
    // nothing (for a large one, that is hundreds of megabytes each time).
    if (CanApply(source) && HasEffect()) {
        source.Graphic()->RenderTo24(input);
        // CreateEffect may still return null, and the source is then copied after all.
        effect = CreateEffect(input, output);
    }
    if (!effect) {
        result.Assign(source);
    } else {
        // Execute fills output from input; the result is a new TSafetyBitmap holding output.
        effect->Execute();
        auto filtered = std::make_unique<TSafetyBitmap>();
        filtered->Assign(output);
        result.SetGraphic(std::move(filtered));
    }
    outRect = {0, 0, result.Width(), result.Height()};
}

void TBlurFilter::SetBlurCount(int count)
{
    if (count == blurCount_)
        return;
    blurCount_ = count;
    notifier_.Changed();
}

void TBlurFilter::assignValues(const TImageFilter& source)
{
    if (const auto* blur = dynamic_cast<const TBlurFilter*>(&source))
        SetBlurCount(blur->blurCount_);
}

std::unique_ptr<TGREffector> TBlurFilter::CreateEffect(TBitmap& source, TBitmap& destination) const
{
    // A positive count blurs that many times; a negative count runs an unsharp mask of strength
    // -count, so -3 gives 3.0; zero makes no effector.
    if (blurCount_ > 0)
        return std::make_unique<TGREffectBlur>(source, destination, blurCount_);
    if (blurCount_ < 0)
        return std::make_unique<TGREffectUnsharpMask>(source, destination, -double(blurCount_));
    return nullptr;
}

void TLightFilter::SetBrightness(int value)
{
    if (value == brightness_)
        return;
    brightness_ = value;
    notifier_.Changed();
}

void TLightFilter::SetContrast(int value)
{
    if (value == contrast_)
        return;
    contrast_ = value;
    notifier_.Changed();
}

void TLightFilter::assignValues(const TImageFilter& source)
{
    if (const auto* light = dynamic_cast<const TLightFilter*>(&source)) {
        SetBrightness(light->brightness_);
        SetContrast(light->contrast_);
    }
}

std::unique_ptr<TGREffector> TLightFilter::CreateEffect(TBitmap& source, TBitmap& destination) const
{
    // Without an effect no effector is made, so Apply copies the source.
    if (!HasEffect())
        return nullptr;
    return std::make_unique<TGREffectBrightnessContrast>(source, destination, brightness_, contrast_);
}

void TMonotoneFilter::SetRefColor(TColor color)
{
    if (color == refColor_)
        return;
    refColor_ = color;
    notifier_.Changed();
}

void TMonotoneFilter::assignValues(const TImageFilter& source)
{
    if (const auto* monotone = dynamic_cast<const TMonotoneFilter*>(&source))
        SetRefColor(monotone->refColor_);
}

std::unique_ptr<TGREffector> TMonotoneFilter::CreateEffect(TBitmap& source, TBitmap& destination) const
{
    // With no effect, no effector is made, so Apply copies the source rather than toning it.
    if (!HasEffect())
        return nullptr;
    return std::make_unique<TGREffectMonoTone>(source, destination, refColor_);
}

}  // namespace orvella
