/*
 * Fits, places and renders drawing objects. The geometry helpers work through IDOEncloseBounds and
 * skip objects that lack it: they keep centres inside a rectangle, map objects from one rectangle
 * to another, and place a new object at the middle of the visible area or at a free spot on the
 * site's placement ring. Rendering builds a private TDrawSite at 254 units per inch and a given
 * zoom, lends it the objects, draws them on white, and paints white outside the face's shape. The
 * fit helpers resample a bitmap down into a given size.
 */
#include "drawing/object_utils.h"

#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_resample.h"
#include "graphics/canvas_guards.h"
#include "graphics/rect_utils.h"
#include "platform/win_math.h"

#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cstdlib>

namespace orvella {

namespace {

void moveAndResize(IDOEncloseBounds& object, const TRect& now, const TRect& wanted)
{
    // The size is set first; the move is then measured from now, the bounds read before resizing.
    object.SetExtent(RectWidth(wanted), RectHeight(wanted));
    object.MoveBy(wanted.Left - now.Left, wanted.Top - now.Top);
}

int32_t keepInside(int32_t centre, int32_t low, int32_t high)
{
    // Gives the shift that brings the centre at least 10 units inside: with low 0, a centre of 4
    // gives 6, and with high 100, a centre of 95 gives −5. On a range narrower than 20 the low
    // test wins.
    if (centre < low + 10)
        return low - centre + 10;
    if (centre > high - 10)
        return high - centre - 10;
    return 0;
}

// Whether r overlaps a shown, selectable object of the site other than
// object.
bool overlapsOthers(const TDrawObject& object, const TDrawSite& site, const TRect& r)
{
    for (std::size_t i = 0; i < site.ObjectCount(); ++i) {
        TDrawObject& other = site.Objects(i);
        // The object itself, objects that cannot be selected, hidden objects and objects without
        // bounds never block a place.
        if (&other == &object || !other.Selectable() || !other.Visible())
            continue;
        const TIntfRef<IDOEncloseBounds> enclose = Supports<IDOEncloseBounds>(&other);
        if (enclose && !IntersectRect(enclose->GetLogicalBounds(), r).IsEmpty())
            return true;
    }
    return false;
}

// Where on the ring a new object of the given bounds goes: the middle of the
// ring's upper part, or, when other objects are there already, the first
// free place of a few along the ring (the middle of its lower part, then a
// line further out above and below), so that new objects do not stack.
TPoint freeRingPlace(const TDrawObject& object, const TDrawSite& site, const TDrawSite::TPlacementRing& ring,
                     const TRect& bounds)
{
    const int32_t middle = (ring.Inner + ring.Outer) / 2;
    // Candidates lie on the ring's middle radius, and the outer ones sit one object height plus 20
    // further out.
    const int32_t step = RectHeight(bounds) + 20;
    const TPoint upper{ring.Centre.x, ring.Centre.y - middle};
    const TPoint lower{ring.Centre.x, ring.Centre.y + middle};
    const TPoint candidates[] = {upper, lower, {upper.x, upper.y - step}, {lower.x, lower.y + step}};
    const int32_t halfWidth = RectWidth(bounds) / 2, halfHeight = RectHeight(bounds) / 2;
    for (const TPoint& c : candidates) {
        const TRect r{c.x - halfWidth, c.y - halfHeight, c.x - halfWidth + RectWidth(bounds),
                      c.y - halfHeight + RectHeight(bounds)};
        // Inside the disc: the corners farthest from the centre lie within it.
        const int64_t dx = std::max(std::abs(int64_t(r.Left) - ring.Centre.x), std::abs(int64_t(r.Right) - ring.Centre.x));
        const int64_t dy = std::max(std::abs(int64_t(r.Top) - ring.Centre.y), std::abs(int64_t(r.Bottom) - ring.Centre.y));
        if (dx * dx + dy * dy > int64_t(ring.Outer) * ring.Outer)
            continue;
        if (!overlapsOthers(object, site, r))
            return c;
    }
    // If no candidate fits and is free, the upper place is used anyway.
    return upper;
}

}  // namespace

void KeepCentresInside(const TDOList& list, const TRect& rect)
{
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TIntfRef<IDOEncloseBounds> enclose = Supports<IDOEncloseBounds>(&list[i]);
        if (!enclose)
            continue;
        const TPoint centre = RectCenter(enclose->GetLogicalBounds());
        // Each axis is corrected separately with keepInside.
        const int32_t dx = keepInside(centre.x, rect.Left, rect.Right);
        const int32_t dy = keepInside(centre.y, rect.Top, rect.Bottom);
        if (dx != 0 || dy != 0)
            enclose->MoveBy(dx, dy);
    }
}

void RemapObjects(const TDOList& list, const TRect& from, const TRect& to)
{
    // The same rectangle, or a source with zero width or height (which would divide by zero),
    // leaves everything as it is.
    if (from == to || RectWidth(from) == 0 || RectHeight(from) == 0)
        return;
    const auto mapX = [&](int32_t x) {
        // Mapping {0,0,100,100} to {0,0,200,50} sends x = 50 to 100 and y = 50 to 25.
        return from.Left + MulDiv(x - from.Left, RectWidth(to), RectWidth(from)) + (to.Left - from.Left);
    };
    const auto mapY = [&](int32_t y) {
        return from.Top + MulDiv(y - from.Top, RectHeight(to), RectHeight(from)) + (to.Top - from.Top);
    };
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TIntfRef<IDOEncloseBounds> enclose = Supports<IDOEncloseBounds>(&list[i]);
        if (!enclose)
            continue;
        const TRect now = enclose->GetLogicalBounds();
        moveAndResize(*enclose, now, {mapX(now.Left), mapY(now.Top), mapX(now.Right), mapY(now.Bottom)});
    }
}

TSize GraphicLogicalSize(TSize pixels)
{
    // Scales pixels by 254/180, with 30 as the least: 90 pixels give 127, and 10 pixels give 30.
    return {std::max(MulDiv(pixels.cx, 254, 180), 30), std::max(MulDiv(pixels.cy, 254, 180), 30)};
}

void PlaceNewObject(TDrawObject& object, TDrawSite& site)
{
    const TIntfRef<IDOEncloseBounds> enclose = Supports<IDOEncloseBounds>(&object);
    if (!enclose)
        return;
    const TIntfRef<IDOPosition> position = Supports<IDOPosition>(&object);
    const TRect siteRect{0, 0, site.LogWidth(), site.LogHeight()};
    TRect bounds = enclose->GetLogicalBounds();
    // An object with nothing yet to size it by gets a square a quarter of
    // the site's shorter side, so that it can be seen and taken.
    if (RectWidth(bounds) <= 0 || RectHeight(bounds) <= 0) {
        // A site of 800×600 gives a 150-unit square; the least side is 1.
        const int32_t side = std::max(std::min(site.LogWidth(), site.LogHeight()) / 4, 1);
        moveAndResize(*enclose, bounds, {bounds.Left, bounds.Top, bounds.Left + side, bounds.Top + side});
        bounds = enclose->GetLogicalBounds();
    }
    const bool tooLarge = RectWidth(bounds) > site.LogWidth() || RectHeight(bounds) > site.LogHeight();
    // An object that keeps its aspect and is too large is fitted into the site. Any other object
    // has each side clamped to the site's separately, then is centred on it.
    if (position && position->KeepsAspect() && tooLarge) {
        moveAndResize(*enclose, bounds, FitRect(bounds, siteRect));
    } else {
        const TRect limited{0, 0, std::min(RectWidth(bounds), site.LogWidth()),
                            std::min(RectHeight(bounds), site.LogHeight())};
        moveAndResize(*enclose, bounds, CenterRectAt(limited, RectCenter(siteRect)));
    }
    TPoint target;
    // The ring is used only if it has some width.
    if (const auto& ring = site.PlacementRing(); ring && ring->Outer > ring->Inner) {
        // The middle of the ring's upper part, where a disc label's title
        // goes; an object that keeps its shape fits across the ring.
        const int32_t across = ring->Outer - ring->Inner;
        bounds = enclose->GetLogicalBounds();
        if (position && position->KeepsAspect() && (RectWidth(bounds) > across || RectHeight(bounds) > across))
            moveAndResize(*enclose, bounds, FitRect(bounds, {0, 0, across, across}));
        target = freeRingPlace(object, site, *ring, enclose->GetLogicalBounds());
    } else {
        const TRect visible =
            site.Host.VisibleRect ? site.Host.VisibleRect() : TRect{0, 0, site.Width(), site.Height()};
        // The centre of the visible device rectangle, or of the whole site, is turned into logical
        // units.
        target = site.DeviceToLogical(RectCenter(visible));
    }
    bounds = enclose->GetLogicalBounds();
    const TPoint centre = RectCenter(bounds);
    // The object's centre is moved onto the target.
    if (target != centre)
        enclose->MoveBy(target.x - centre.x, target.y - centre.y);
}

int32_t MinimumLineWidth(const TDrawObject& object, int32_t width)
{
    const TDrawSite* site = object.Parent();
    if (!site)
        return width;
    // At least the logical width of two device pixels; an object without a parent keeps the given
    // width.
    return std::max(site->DeviceToLogical({2, 0}).x, width);
}

QImage RenderFaceImage(const TFaceImageSource& face, const TDOList& objects, TSize imageSize, int32_t targetDpi)
{
    const int32_t faceWidth = RectWidth(face.Bounds);
    if (faceWidth <= 0 || RectHeight(face.Bounds) <= 0 || imageSize.cx <= 0 || imageSize.cy <= 0)
        return {};
    // Without a target DPI the zoom stays 100. Otherwise it is chosen so the face's width lands
    // near the image width at that DPI: a 600-pixel image at 100 DPI of a face 2540 units wide, on
    // a 100 DPI screen, gives 60, clamped to 1–100.
    int32_t zoom = 100;
    if (targetDpi > 0) {
        TCanvas screen;
        zoom = std::clamp(MulDiv(imageSize.cx, targetDpi * 254, faceWidth * CanvasPixelsPerInch(screen)), 1, 100);
    }
    return FitFaceImage(*RenderFaceBitmap(face, objects, zoom), imageSize);
}

std::unique_ptr<TBitmap> RenderFaceBitmap(const TFaceImageSource& face, const TDOList& objects, int32_t zoom)
{
    auto bitmap = std::make_unique<TBitmap>();
    RenderFaceBitmap(*bitmap, face, objects, zoom);
    return bitmap;
}

void RenderFaceBitmap(TBitmap& target, const TFaceImageSource& face, const TDOList& objects, int32_t zoom)
{
    // A face with no width or height is drawn as 1 unit on that side.
    const int32_t faceWidth = std::max(RectWidth(face.Bounds), 1);
    const int32_t faceHeight = std::max(RectHeight(face.Bounds), 1);
    const auto protect = ProtectBitmapCanvases();
    // A private, borderless site at 254 units per inch and the given zoom; its device size gives
    // the bitmap's size.
    TDrawSite site;
    site.SetBorder(false);
    site.Scaler().SetUnitDPI(254);
    site.Scaler().SetScale(zoom);
    site.SetLogWidth(faceWidth);
    site.SetLogHeight(faceHeight);
    const int32_t width = std::max(site.Width(), 1);
    const int32_t height = std::max(site.Height(), 1);
    // The bitmap is resized only when its size or format differs; it is then filled white in full.
    if (target.Width() != width || target.Height() != height || target.PixelFormat() != TPixelFormat::pf24bit)
        target.SetSize(width, height, TPixelFormat::pf24bit);
    // A canvas of its own: nothing a previous drawing left on the bitmap's
    // canvas (clipping, origin, tools) reaches this one.
    TCanvas canvas(&target);
    canvas.Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
    canvas.FillRect({0, 0, width, height});

    // The objects are only lent to the site. Unparent removes them, last first, on every way out,
    // including an exception from DrawTo. It is declared after the site, so it runs before the
    // site is destroyed.
    struct Unparent {
        TDrawSite& site;
        ~Unparent()
        {
            while (site.ObjectCount() > 0)
                site.RemoveObject(site.Objects(site.ObjectCount() - 1));
        }
    } unparent{site};
    for (std::size_t i = 0; i < objects.Count(); ++i)
        site.AddObject(objects[i]);
    site.DrawTo(canvas, {0, 0}, site.Scaler().Scale());

    if (face.Shape) {
        // The shape is scaled from face units to pixels by the width ratio. The clip keeps
        // everything outside it, and the brush is still white.
        const double scale = double(width) / faceWidth;
        const QPainterPath shape = QTransform::fromScale(scale, scale).map(*face.Shape);
        const QRegion inside(shape.toFillPolygon().toPolygon());
        const auto clip = SaveClip(canvas);
        canvas.SelectClipRgn(QRegion(0, 0, width, height).subtracted(inside));
        canvas.FillRect({0, 0, width, height});
    }
}

std::unique_ptr<TBitmap> FitFaceBitmap(const TBitmap& bitmap, TSize imageSize)
{
    // Empty input gives no bitmap.
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || imageSize.cx <= 0 || imageSize.cy <= 0)
        return nullptr;
    // The program's own resampler (an area average when shrinking): the
    // same pixels on every machine and from any thread.
    const TRect fitted = FitSize({0, 0, bitmap.Width(), bitmap.Height()}, imageSize.cx, imageSize.cy);
    // Each side is at least one pixel.
    auto image = std::make_unique<TBitmap>(std::max(RectWidth(fitted), 1), std::max(RectHeight(fitted), 1),
                                           TPixelFormat::pf24bit);
    ResampleWhole(*image, bitmap, TResampleQuality::Linear);
    return image;
}

QImage FitFaceImage(const TBitmap& bitmap, TSize imageSize)
{
    const std::unique_ptr<TBitmap> image = FitFaceBitmap(bitmap, imageSize);
    // An empty image when there was nothing to fit.
    if (!image)
        return {};
    return image->AsImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace orvella
