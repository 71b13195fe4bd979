/*
 * A fill shown through a grey mask picture: bright pixels let the fill show and dark ones hide it.
 * The mask is built once from the picture, grown by the shade size on every side and blurred, then
 * kept in prepared_. A turned copy is kept in turned_. Each rebuild of prepared_ raises
 * preparedBuild_. The turned copy is reused only while its size and build number still match.
 * Changes to the picture, angle or shade drop prepared_ through changedAndRepaint. A fill change
 * only repaints.
 */
#include "formats/property_table.h"

#include "objects/lo_alpha_mask.h"

#include "graphics/bitmap_rotate.h"
#include "graphics/canvas.h"
#include "graphics/bitmap_resample.h"
#include "graphics/gaussian_blur.h"
#include "graphics/picture_scale.h"
#include "graphics/rect_utils.h"
#include "objects/lo_image.h"
#include "objects/picture_pixels.h"
#include "objects/widened_path.h"
#include "platform/win_math.h"

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// A softness beyond this many mask pixels is taken as this many: a stored
// value is untrusted, and the grown mask bitmap must stay of sensible size.
constexpr int32_t kMaxShadeSize = 1000;

}  // namespace

// ShadeSize and Angle are read through their setters, so a stored shade size is clamped as it is
// loaded.
const TClassInfo& TLOAlphaMask::StaticClassInfo()
{
    using C = TLOAlphaMask;
    static const TClassInfo info = DeclareClass<C, TLORectBase>("TLOAlphaMask", {
        IntegerProperty("Angle", &C::Angle, &C::SetAngle).Default(0),
        ObjectProperty("FillColor", &C::fillColor_),
        ObjectProperty("Picture", &C::picture_),
        IntegerProperty("ShadeSize", &C::ShadeSize, &C::SetShadeSize).Default(0),
    });
    return info;
}

TLOAlphaMask::TLOAlphaMask()
{
    // The handlers capture this. The destructor clears them so that nothing fired later reaches an
    // object that is being destroyed.
    fillColor_.OnChange = [this] { changedAndRepaint(false); };
    picture_.OnChange = [this] { changedAndRepaint(true); };
}

TLOAlphaMask::~TLOAlphaMask()
{
    fillColor_.OnChange = nullptr;
    picture_.OnChange = nullptr;
}

// Dropping prepared_ also invalidates turned_ indirectly: the next build raises preparedBuild_,
// and turnedFrom_ then no longer matches. UpdateBounds runs because the angle changes the logical
// bounds.
void TLOAlphaMask::changedAndRepaint(bool maskChanged)
{
    if (maskChanged)
        prepared_.reset();
    UpdateBounds();
    Invalidate();
    Changed();
}

void TLOAlphaMask::SetAngle(int32_t degrees)
{
    if (degrees == angle_)
        return;
    angle_ = degrees;
    changedAndRepaint(true);
}

void TLOAlphaMask::SetShadeSize(int32_t size)
{
    // For example, -5 becomes 0 and 5000 becomes 1000. A clamped value equal to the current one
    // changes nothing.
    size = std::clamp(size, 0, kMaxShadeSize);
    if (size == shadeSize_)
        return;
    shadeSize_ = size;
    changedAndRepaint(true);
}

void TLOAlphaMask::SetBoundsRect(const TRect& rect)
{
    const TRect before = Rect();
    TLORectBase::SetBoundsRect(rect);
    // An unturned mask is stretched into the rectangle at paint time, so only a turned mask is
    // rebuilt after the rectangle changes.
    if (Rect() != before && angle_ != 0)
        prepared_.reset();
}

std::array<TPoint, 4> TLOAlphaMask::TurnedCorners() const { return TurnRectCorners(Rect(), angle_); }

// When turned, the logical bounds are the axis-aligned box around the four turned corners.
TRect TLOAlphaMask::GetLogicalBounds() const { return angle_ == 0 ? Rect() : CornersBounds(TurnedCorners()); }

bool TLOAlphaMask::HitTest(TPoint logical)
{
    if (angle_ == 0)
        return TLORectBase::HitTest(logical);
    const std::array<TPoint, 4> corners = TurnedCorners();
    return AreaCoversPixel(PolylinePath({corners.begin(), corners.end()}, true), logical);
}

// For a turned mask, width and height are asked of the turned bounds, and the unturned rectangle
// is scaled by the same ratio. For example, a 100 x 50 rectangle with 120 x 110 bounds and
// SetExtent(240, 220) gives MulDiv(100, 240, 120) = 200 and MulDiv(50, 220, 110) = 100.
void TLOAlphaMask::SetExtent(int32_t width, int32_t height)
{
    const TRect& r = Rect();
    int32_t newWidth = width, newHeight = height;
    if (angle_ != 0) {
        const TRect bounds = GetLogicalBounds();
        newWidth = MulDiv(GetWidth(), width, RectWidth(bounds));
        newHeight = MulDiv(GetHeight(), height, RectHeight(bounds));
    }
    SetBoundsRect({r.Left, r.Top, OffsetCoordinate(r.Left, newWidth), OffsetCoordinate(r.Top, newHeight)});
}

void TLOAlphaMask::DrawOutline(TCanvas& canvas)
{
    const std::array<TPoint, 4> c = TurnedCorners();
    canvas.Polyline({c[0], c[1], c[2], c[3], c[0]});
}

void TLOAlphaMask::FitToPicture()
{
    const TRect& r = Rect();
    // An empty picture on a site leaves the rectangle unchanged. Off a site, it sets 300 x 200 at
    // the current top-left.
    if (picture_.Empty()) {
        if (!Parent())
            SetBoundsRect({r.Left, r.Top, r.Left + 300, r.Top + 200});
        return;
    }
    SetBoundsRect(FitRectToPicture(r, {picture_.Width(), picture_.Height()}, Parent() != nullptr));
}

const TBitmap& TLOAlphaMask::PreparedMask(std::optional<TSize> device)
{
    static const TBitmap empty;
    if (picture_.Empty())
        return empty;
    if (!prepared_) {
        // A mask picture larger than any rendering is read at the largest
        // size of its shape within the budget.
        TBitmap picture;
        const TSize own = FitPixelBudget({picture_.Width(), picture_.Height()}, kMaxRenderPixels);
        picture_.Graphic()->RenderSized(picture, nullptr, own.cx, own.cy);
        const int32_t s = shadeSize_;
        // The grey bitmap is larger than the picture by s on each side, so the blur can spread
        // past the picture's edges. For example, a 200 x 100 render with a shade of 10 gives 220 x
        // 120.
        auto grey = std::make_unique<TBitmap>(picture.Width() + 2 * s, picture.Height() + 2 * s, TPixelFormat::pf8bit);
        grey->SetPalette(GrayPalette());
        for (int32_t y = 0; y < picture.Height(); ++y) {
            uint8_t* row = grey->Row(y + s) + s;
            for (int32_t x = 0; x < picture.Width(); ++x)
                row[x] = GreyAt(picture, x, y);
        }
        if (s != 0)
            GaussianBlur(*grey, {0, 0, grey->Width(), grey->Height()}, s, s);
        prepared_ = std::move(grey);
        ++preparedBuild_;
    }
    if (angle_ == 0)
        return *prepared_;
    // Turned at the size the object shows (or its own size), not at the
    // mask's: a small mask turned at its own pixels and then enlarged
    // shows the staircase of its pixels along every slanted edge.
    TSize size = device.value_or(TSize{GetWidth(), GetHeight()});
    // Taking the absolute value covers mirrored rectangles, and the minimum of 1 avoids a
    // zero-sized bitmap.
    size = {std::max(std::abs(size.cx), 1), std::max(std::abs(size.cy), 1)};
    const int64_t turnedPixels = TurnedPixels(size, angle_);
    if (turnedPixels > kMaxRenderPixels) {
        // Both sides shrink by the square root, so the turned area falls to the budget. For
        // example, four times the budget gives a scale of 0.5 on each side.
        const double scale = std::sqrt(double(kMaxRenderPixels) / double(turnedPixels));
        size = {std::max(1, int32_t(size.cx * scale)), std::max(1, int32_t(size.cy * scale))};
    }
    // The turned copy is reused only when it was made at this size from the current build of
    // prepared_.
    if (turned_ && turnedSize_ == size && turnedFrom_ == preparedBuild_)
        return *turned_;
    // Smoothed to that size first, then turned pixel for pixel.
    TBitmap sized(size.cx, size.cy, TPixelFormat::pf8bit);
    sized.SetPalette(GrayPalette());
    ResampleWhole(sized, *prepared_, TResampleQuality::Linear);
    auto turned = std::make_unique<TBitmap>();
    RotateBitmap(sized, *turned, angle_, 0, size);
    turned_ = std::move(turned);
    turnedSize_ = size;
    turnedFrom_ = preparedBuild_;
    return *turned_;
}

// Paint covers the whole turned bounds with the fill. Any shaping by the picture comes from
// PaintMask.
void TLOAlphaMask::Paint(TCanvas& canvas) { fillColor_.Fill(canvas, GetLogicalBounds()); }

bool TLOAlphaMask::NeedsBlend() { return BlendRatio() != 100 || !picture_.Empty() || BlendShade(); }

void TLOAlphaMask::PaintMask(TBitmap& mask)
{
    // Coverage starts at 0 so that nothing shows where the mask gives none. This includes an empty
    // picture, which returns before drawing.
    FillCoverage(mask, 0);
    const TBitmap& prepared = PreparedMask(DeviceSizeOf(mask.Canvas(), Rect()));
    if (prepared.Width() == 0)
        return;
    StretchIntoCoverage(mask, GetLogicalBounds(), prepared, TCoverageOp::Copy);
}

void TLOAlphaMask::Assign(const TDrawObject& source)
{
    if (&source == this)
        return;
    // BeginUpdate and EndUpdate stay paired even when a copy throws. Angle and shade go through
    // their setters, so clamping and the mask rebuild apply.
    BeginUpdate();
    try {
        TLORectBase::Assign(source);
        if (const auto* other = dynamic_cast<const TLOAlphaMask*>(&source)) {
            picture_.Assign(other->picture_);
            fillColor_.Assign(other->fillColor_);
            SetAngle(other->angle_);
            SetShadeSize(other->shadeSize_);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The rotate and colour-spec interfaces are offered here. Anything else is left to the base class.
void* TLOAlphaMask::QueryInterface(const TGuid& iid)
{
    if (iid == IDORotate::IID)
        return Offer<IDORotate>(this);
    if (iid == IDOColorSpec::IID)
        return Offer<IDOColorSpec>(this);
    return TLORectBase::QueryInterface(iid);
}

}  // namespace orvella
