/*
 * A picture object that shows its filtered picture either drawn straight into its rectangle, when
 * upright and unframed, or through a cached bitmap and see-through mask built by buildRendering
 * when it is turned or framed. The cache is reused while the build size matches, and it is dropped
 * by any change to the picture, frame, angle, alpha-frame setting or, when turned, the rectangle's
 * shape. A failed build keeps its message in renderError_, and later paints hatch the outline
 * instead of retrying. PaintMask turns the same rendering into coverage for blending, and Loaded
 * moves a picture read from the older property into the image data.
 */
#include "formats/property_table.h"

#include "objects/lo_image.h"

#include "drawing/draw_site.h"
#include "drawing/object_utils.h"
#include "graphics/bitmap_rotate.h"
#include "graphics/canvas.h"
#include "graphics/canvas_guards.h"
#include "graphics/coord_map.h"
#include "graphics/picture_error.h"
#include "graphics/picture_scale.h"
#include "graphics/rect_utils.h"
#include "objects/picture_pixels.h"
#include "objects/widened_path.h"
#include "platform/win_math.h"

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Indexed by the TImageSource enumerators, so the order here must match the enum's order.
constexpr std::array<const char*, 4> kImageSourceNames{"isFile", "isOnePoint", "isTwain", "isPlugin"};

// Clears a flag on every way out of a scope.
class TFlagGuard {
public:
    // The destructor clears the flag, so an exception thrown while building still leaves building_
    // false afterwards.
    explicit TFlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagGuard() { flag_ = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

// On a site the fitted rectangle keeps the picture's aspect inside a square. For example, a
// current rectangle of 100x40 gives a 100x100 square, and the picture's logical size is fitted
// into that square.
TRect FitRectToPicture(const TRect& current, TSize pixels, bool onSite)
{
    const TSize logical = GraphicLogicalSize(pixels);
    const TRect size{0, 0, logical.cx, logical.cy};
    if (!onSite)
        return OffsetRect(size, current.Left, current.Top);
    const int32_t side = std::max(RectWidth(current), RectHeight(current));
    const TRect square = CoverRect({0, 0, side, side}, current);
    return FitRect(size, square);
}

const TClassInfo& TLOImage::StaticClassInfo()
{
    using C = TLOImage;
    // Picture is never written; it is only read from older documents, and its OnChange marks it
    // for Loaded to move.
    static const TClassInfo info = DeclareClass<C, TLORectBase>("TLOImage", {
        ObjectProperty("ImageData", &C::imageData_),
        ObjectProperty("FramePicture", &C::framePicture_),
        BooleanProperty("AlphaFrame", &C::AlphaFrame, &C::SetAlphaFrame).Default(0),
        IntegerProperty("Angle", &C::Angle, &C::SetAngle),
        EnumProperty("ImageSource", kImageSourceNames, &C::ImageSource, &C::SetImageSource),
        ObjectProperty("Picture", &C::legacyPicture_).NotStored(),
    });
    return info;
}

TLOImage::TLOImage()
{
    // Only ObjectChanged notifications from the image data drop the rendering; other kinds are
    // ignored.
    imageListener_.SetHandler([this](TPersistent*, const TGuid& kind) {
        if (kind == ObjectChanged)
            sourceChanged();
    });
    imageListener_.Listen(imageData_.Notifier());
    framePicture_.OnChange = [this] { sourceChanged(); };
    legacyPicture_.OnChange = [this] { legacyPictureRead_ = true; };
}

TLOImage::~TLOImage()
{
    // The handlers are detached before the members go, so a change reported during teardown cannot
    // call back into this object.
    framePicture_.OnChange = nullptr;
    legacyPicture_.OnChange = nullptr;
    imageListener_.Unlisten(imageData_.Notifier());
}

void TLOImage::forgetRendering()
{
    rendered_.reset();
    renderedMask_.reset();
    scaled_.reset();
    scaledMask_.reset();
    renderedSize_ = {};
    // Clearing the error here lets any change that forgets the rendering also allow a failed build
    // to be tried again.
    renderError_.clear();
}

void TLOImage::sourceChanged()
{
    // Building the rendering filters the picture, which reports through the
    // same notifier; that must not throw away what is being built.
    if (building_)
        return;
    forgetRendering();
    UpdateBounds();
    Invalidate();
    Changed();
}

void TLOImage::SetAlphaFrame(bool alphaFrame)
{
    if (alphaFrame == alphaFrame_)
        return;
    alphaFrame_ = alphaFrame;
    // Bounds are not updated, because the alpha-frame setting changes the rendering but not the
    // turned corners.
    forgetRendering();
    Invalidate();
    Changed();
}

void TLOImage::SetAngle(int32_t degrees)
{
    if (degrees == angle_)
        return;
    angle_ = degrees;
    forgetRendering();
    UpdateBounds();
    Invalidate();
    Changed();
}

void TLOImage::SetBoundsRect(const TRect& rect)
{
    const TRect before = Rect();
    TLORectBase::SetBoundsRect(rect);
    // The turned picture is built for the rectangle's shape.
    if (Rect() != before && angle_ != 0)
        forgetRendering();
}

std::array<TPoint, 4> TLOImage::TurnedCorners() const { return TurnRectCorners(Rect(), angle_); }

TRect TLOImage::GetLogicalBounds() const { return angle_ == 0 ? Rect() : CornersBounds(TurnedCorners()); }

bool TLOImage::HitTest(TPoint logical)
{
    if (angle_ == 0)
        return TLORectBase::HitTest(logical);
    const std::array<TPoint, 4> corners = TurnedCorners();
    // A turned object is hit inside the closed polygon of its four turned corners, not its upright
    // rectangle.
    return AreaCoversPixel(PolylinePath({corners.begin(), corners.end()}, true), logical);
}

void TLOImage::SetExtent(int32_t width, int32_t height)
{
    const TRect& r = Rect();
    int32_t newWidth = width, newHeight = height;
    if (angle_ != 0) {
        const TRect bounds = GetLogicalBounds();
        // The requested size is for the turned bounds, so the rectangle is scaled by the same
        // ratios. Example: 100x50 turned 90 degrees has 50x100 bounds; SetExtent(100, 200) gives
        // 100*100/50 = 200 by 50*200/100 = 100.
        newWidth = MulDiv(GetWidth(), width, RectWidth(bounds));
        newHeight = MulDiv(GetHeight(), height, RectHeight(bounds));
    }
    SetBoundsRect({r.Left, r.Top, OffsetCoordinate(r.Left, newWidth), OffsetCoordinate(r.Top, newHeight)});
}

void TLOImage::DrawOutline(TCanvas& canvas)
{
    const std::array<TPoint, 4> c = TurnedCorners();
    canvas.Polyline({c[0], c[1], c[2], c[3], c[0]});
}

void TLOImage::FitToPicture()
{
    TPictureEx& filtered = imageData_.GetFilteredPicture();
    if (filtered.Empty())
        return;
    // The object counts as on a site when it has a parent.
    SetBoundsRect(FitRectToPicture(Rect(), {filtered.Width(), filtered.Height()}, Parent() != nullptr));
}

TSize TLOImage::renderSize(const TGraphic& graphic, std::optional<TSize> device) const
{
    TSize size{std::max(graphic.Width(), 1), std::max(graphic.Height(), 1)};
    if (angle_ != 0) {
        // When turned, the build keeps the object's aspect: its shape is fitted into the picture's
        // pixel size, so rotation does not stretch the picture.
        const TRect shape = FitRect({0, 0, GetWidth(), GetHeight()}, {0, 0, size.cx, size.cy});
        size = {std::max(RectWidth(shape), 1), std::max(RectHeight(shape), 1)};
    }
    // Never more pixels than the object has where it is shown or printed.
    if (device) {
        size.cx = std::min(size.cx, std::max(device->cx, 1));
        size.cy = std::min(size.cy, std::max(device->cy, 1));
    }
    const int64_t turned = TurnedPixels(size, angle_);
    // Both sides shrink by the square root of the excess, so the area meets the budget. For
    // example, a turned area four times the budget gives a scale of 0.5: each side is halved and
    // the area quartered.
    if (turned > kMaxRenderPixels) {
        const double scale = std::sqrt(double(kMaxRenderPixels) / double(turned));
        size = {std::max(1, int32_t(size.cx * scale)), std::max(1, int32_t(size.cy * scale))};
    }
    return size;
}

void TLOImage::recordFailure(const std::exception& error)
{
    forgetRendering();
    renderError_ = error.what();
    // The fallback text keeps renderError_ nonempty, since emptiness is what marks "no failure".
    if (renderError_.empty())
        renderError_ = "画像を描画できません";
}

const TGraphic* TLOImage::filteredGraphic()
{
    try {
        // Running the filters can report through the image data's notifier; the flag stops
        // sourceChanged from discarding state meanwhile.
        const TFlagGuard guard(building_);
        const TGraphic* graphic = imageData_.GetFilteredPicture().Graphic();
        return graphic && !graphic->Empty() ? graphic : nullptr;
    } catch (const std::exception& error) {
        recordFailure(error);
        // The kept message is raised again, so the caller's paint reports this failure once.
        throw EInvalidGraphic(renderError_);
    }
}

bool TLOImage::ensureRendering(std::optional<TSize> device)
{
    // A kept failure is raised at once, without another attempt, until forgetRendering clears it.
    if (!renderError_.empty())
        throw EInvalidGraphic(renderError_);
    if (imageData_.Picture().Empty())
        return false;
    const TGraphic* graphic = filteredGraphic();
    if (!graphic)
        return false;
    const TSize size = renderSize(*graphic, device);
    // Reused only at the same size; showing the object at another device size (another zoom, or a
    // printer) rebuilds it.
    if (rendered_ && renderedSize_ == size)
        return true;
    try {
        const TFlagGuard guard(building_);
        buildRendering(*graphic, size);
    } catch (const std::exception& error) {
        recordFailure(error);
        throw EInvalidGraphic(renderError_);
    }
    return rendered_ != nullptr;
}

void TLOImage::buildRendering(const TGraphic& graphic, TSize size)
{
    forgetRendering();
    // The picture's own see-through parts (a PNG's opacity, what a
    // metafile leaves unpainted, a transparent colour) stay see-through
    // when it is framed or turned, as they are when it is drawn upright.
    // A picture shown no smaller than its shape at its own resolution is
    // built from all its pixels and turned onto that shape; one shown
    // smaller, or too large for the budget, is built at the size it shows.
    const TSize own{graphic.Width(), graphic.Height()};
    // When the device did not limit the size and the picture's own pixels fit the budget, every
    // pixel is rendered and the turn scales them onto size. Otherwise the picture is rendered
    // directly at size.
    const bool whole = size == renderSize(graphic, std::nullopt) && int64_t(own.cx) * own.cy <= kMaxRenderPixels;
    const TSize built = whole ? own : size;
    auto base = std::make_unique<TBitmap>();
    auto mask = std::make_unique<TBitmap>();
    graphic.RenderSized(*base, mask.get(), built.cx, built.cy);
    // RenderSized may leave the mask unsized or a different size; later steps need a pair of equal
    // size.
    if (mask->Width() != base->Width() || mask->Height() != base->Height())
        mask->SetSize(base->Width(), base->Height(), TPixelFormat::pf24bit);
    // An alpha frame is not laid into the pixels; PaintMask applies it as coverage instead.
    if (!framePicture_.Empty() && !alphaFrame_) {
        // Sampled, not averaged: the frame's reserved colours must stay exact.
        TBitmap frame;
        framePicture_.Graphic()->RenderTo24(frame);
        LayFrameOver(*base, *mask, frame);
    }
    if (angle_ != 0) {
        auto turned = std::make_unique<TBitmap>();
        auto turnedMask = std::make_unique<TBitmap>();
        RotateBitmapKeepTransparency(*base, mask.get(), *turned, turnedMask.get(), angle_, size);
        base = std::move(turned);
        mask = std::move(turnedMask);
        if (mask->Width() != base->Width() || mask->Height() != base->Height())
            mask->SetSize(base->Width(), base->Height(), TPixelFormat::pf24bit);
    }
    // In paintRendering, see-through pixels survive the final AND only where the image is white,
    // so the image must be white wherever the mask is white.
    WhitenMasked(*base, *mask);
    rendered_ = std::move(base);
    renderedMask_ = std::move(mask);
    renderedSize_ = size;
}

const TBitmap& TLOImage::RenderedImage()
{
    // Failures are swallowed here but stay readable through RenderError.
    static const TBitmap empty;
    try {
        if (!ensureRendering(std::nullopt))
            return empty;
    } catch (const std::exception&) {
        return empty;
    }
    return *rendered_;
}

const TBitmap& TLOImage::RenderedMask()
{
    static const TBitmap empty;
    try {
        if (!ensureRendering(std::nullopt))
            return empty;
    } catch (const std::exception&) {
        return empty;
    }
    return *renderedMask_;
}

void TLOImage::Paint(TCanvas& canvas)
{
    if (imageData_.Picture().Empty())
        return;
    // The failure was reported by the paint that met it.
    if (!renderError_.empty()) {
        paintRefused(canvas);
        return;
    }
    // The fast path draws with the graphic's own transparency and keeps no bitmap.
    if (angle_ == 0 && framePicture_.Empty()) {
        if (const TGraphic* graphic = filteredGraphic())
            graphic->Draw(canvas, Rect());
        return;
    }
    // Exceptions from ensureRendering reach the caller; this is the paint that reports a failure.
    if (ensureRendering(DeviceSizeOf(canvas, Rect())))
        paintRendering(canvas);
}

void TLOImage::paintRefused(TCanvas& canvas)
{
    // The saved state is restored when it goes out of scope, so the red pen and brush do not leak
    // to later drawing.
    const auto saved = SaveCanvasState(canvas, true);
    const std::array<TPoint, 4> c = TurnedCorners();
    canvas.Pen() = TPen{clRed, 1, TPenStyle::psSolid, R2_COPYPEN};
    canvas.Brush() = TBrush{clRed, TBrushStyle::bsDiagCross};
    canvas.SetBkMode(TRANSPARENT);
    canvas.Polygon({c[0], c[1], c[2], c[3]});
}

void TLOImage::paintRendering(TCanvas& canvas)
{
    const TRect bounds = GetLogicalBounds();
    const TRect device = NormalizeRect(canvas.LPtoDP(bounds));
    const int64_t width = RectWidth(device), height = RectHeight(device);
    // Resampling a large picture down on every paint (and every print band)
    // costs far more than drawing it: a shrunk copy is made once.
    const bool shrinks = width > 0 && height > 0 && width * height < int64_t(rendered_->Width()) * rendered_->Height();
    if (!shrinks) {
        DrawMasked(canvas, bounds, *rendered_, *renderedMask_);
        return;
    }
    // The copies are rebuilt only when the device size differs from the kept one.
    if (!scaled_ || scaled_->Width() != width || scaled_->Height() != height) {
        const auto shrink = [&](TBitmap& source) {
            auto target = std::make_unique<TBitmap>(int32_t(width), int32_t(height), TPixelFormat::pf24bit);
            target->Canvas().SetStretchBltMode(HALFTONE);
            target->Canvas().StretchBlt(0, 0, int32_t(width), int32_t(height), source.Canvas(), 0, 0, source.Width(),
                                        source.Height(), SRCCOPY);
            return target;
        };
        scaled_ = shrink(*rendered_);
        scaledMask_ = shrink(*renderedMask_);
    }
    // Pixel for pixel: the mask merged in, then the image ANDed on top, as
    // DrawMasked does, without a resampling pass.
    // Only the part a print band or an update shows is copied.
    const TRect visible = IntersectRect(device, NormalizeRect(canvas.LPtoDP(canvas.GetClipBox())));
    if (visible.IsEmpty())
        return;
    const auto saved = SaveCanvasState(canvas, true);
    // Identity mapping makes BitBlt take the device coordinates computed through LPtoDP; sx and sy
    // locate the visible part in the copies.
    TCoordMap::ResetMapping(canvas);
    const int32_t sx = visible.Left - device.Left, sy = visible.Top - device.Top;
    // MERGEPAINT ORs the inverted mask: a white (see-through) mask leaves the canvas as it is, and
    // a black one whitens it. SRCAND then lays the image over those white pixels and keeps the
    // canvas where the image is white.
    canvas.BitBlt(visible.Left, visible.Top, RectWidth(visible), RectHeight(visible), scaledMask_->Canvas(), sx, sy,
                  MERGEPAINT);
    canvas.BitBlt(visible.Left, visible.Top, RectWidth(visible), RectHeight(visible), scaled_->Canvas(), sx, sy,
                  SRCAND);
}

bool TLOImage::NeedsBlend()
{
    if (imageData_.Picture().Empty())
        return false;
    // Blending is needed for partial opacity, shading or an alpha frame, and never for an empty
    // picture.
    return BlendRatio() != 100 || BlendShade() || (!framePicture_.Empty() && alphaFrame_);
}

void TLOImage::PaintMask(TBitmap& mask)
{
    // Coverage starts at zero everywhere, so an empty or failed picture covers nothing.
    FillCoverage(mask, 0);
    if (imageData_.Picture().Empty() || !renderError_.empty())
        return;
    const TRect bounds = GetLogicalBounds();
    const TSize device = DeviceSizeOf(mask.Canvas(), Rect());
    // An upright, unframed picture without transparency covers its whole rectangle, so no
    // rendering is needed.
    if (angle_ == 0 && framePicture_.Empty() && !imageData_.HasTransparency()) {
        FillCoverageRect(mask, bounds, 255);
    } else {
        if (!ensureRendering(device))
            return;
        // The mask is white where the picture is see-through, so it is inverted into coverage.
        StretchIntoCoverage(mask, bounds, *renderedMask_, TCoverageOp::Invert);
    }
    if (framePicture_.Empty() || !alphaFrame_)
        return;
    // The frame's grey levels fade the picture out: a vignette.
    TBitmap frame;
    framePicture_.Graphic()->RenderTo24(frame);
    if (angle_ != 0) {
        // Turned at the size it shows, no larger than the frame's own shape.
        const TRect shape = FitRect({0, 0, GetWidth(), GetHeight()}, {0, 0, frame.Width(), frame.Height()});
        // The frame is turned at the device size, clamped between 1 and the frame's shape in its
        // own pixels, within half the render budget.
        TSize size{std::clamp(device.cx, 1, std::max(RectWidth(shape), 1)),
                   std::clamp(device.cy, 1, std::max(RectHeight(shape), 1))};
        size = FitPixelBudget(size, kMaxRenderPixels / 2);
        TBitmap turned;
        RotateBitmap(frame, turned, angle_, clWhite, size);
        StretchIntoCoverage(mask, bounds, turned, TCoverageOp::And);
        return;
    }
    StretchIntoCoverage(mask, bounds, frame, TCoverageOp::And);
}

void TLOImage::Assign(const TDrawObject& source)
{
    if (&source == this)
        return;
    // EndUpdate runs on both paths; an exception is passed on only after it.
    BeginUpdate();
    try {
        TLORectBase::Assign(source);
        if (const auto* image = dynamic_cast<const TLOImage*>(&source)) {
            imageData_.Assign(image->imageData_);
            // Angle and alpha frame go through their setters so that the rendering is forgotten;
            // imageSource_ does not affect it.
            SetAngle(image->angle_);
            imageSource_ = image->imageSource_;
            framePicture_.Assign(image->framePicture_);
            SetAlphaFrame(image->alphaFrame_);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLOImage::Loaded()
{
    TLORectBase::Loaded();
    // Only a load that read the older property moves it; it is moved at most once per load.
    if (!legacyPictureRead_)
        return;
    legacyPictureRead_ = false;
    if (!legacyPicture_.Empty())
        imageData_.Picture().Assign(legacyPicture_);
    // The handler is detached so that Clear does not mark the picture read again, then reattached
    // for the next load.
    legacyPicture_.OnChange = nullptr;
    legacyPicture_.Clear();
    legacyPicture_.OnChange = [this] { legacyPictureRead_ = true; };
    // Older one-point clip-art was drawn on this grey, meant to be left out.
    if (imageSource_ == TImageSource::isOnePoint)
        imageData_.SetTransparentColor(kFrameWindowColor);
}

void* TLOImage::QueryInterface(const TGuid& iid)
{
    // Rotation is offered through IDORotate; other interfaces fall to the base class.
    if (iid == IDORotate::IID)
        return Offer<IDORotate>(this);
    return TLORectBase::QueryInterface(iid);
}

// --- TLOWizardImage ---

const TClassInfo& TLOWizardImage::StaticClassInfo()
{
    using C = TLOWizardImage;
    static const TClassInfo info = DeclareClass<C, TLOImage>("TLOWizardImage", {
        BooleanProperty("wizInputEnable", &C::WizInputEnable, &C::SetWizInputEnable).Default(0),
        StringProperty("wizInputCaption", &C::WizInputCaption, &C::SetWizInputCaption),
    });
    return info;
}

void TLOWizardImage::Assign(const TDrawObject& source)
{
    TLOImage::Assign(source);
    // The self check matters here too, because the fields below are copied directly rather than
    // through guarded setters.
    if (const auto* other = dynamic_cast<const TLOWizardImage*>(&source); other && other != this) {
        wizInputEnable_ = other->wizInputEnable_;
        wizInputCaption_ = other->wizInputCaption_;
    }
}

void* TLOWizardImage::QueryInterface(const TGuid& iid)
{
    if (iid == IDOWizardInput::IID)
        return Offer<IDOWizardInput>(this);
    return TLOImage::QueryInterface(iid);
}

}  // namespace orvella
