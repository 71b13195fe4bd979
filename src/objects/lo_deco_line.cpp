#include "formats/property_table.h"

#include "objects/lo_deco_line.h"

#include "frame/required_file.h"
#include "graphics/canvas.h"
#include "graphics/canvas_guards.h"
#include "graphics/bitmap_rotate.h"
#include "graphics/graphic.h"
#include "graphics/picture_scale.h"
#include "graphics/rect_utils.h"
#include "objects/widened_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvella {

namespace {

// The band is a little wider than the line, so that no edge pixel is lost.
constexpr int32_t kDecoBandMargin = 4;

// Pattern pixels are taken at this many per inch.
constexpr int32_t kPatternPixelsPerInch = 180;
constexpr int32_t kCopiesOfNewLine = 6;

}  // namespace

const TClassInfo& TLODecoLine::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TLODecoLine, TLOLine>("TLODecoLine", {
        ObjectProperty("Image", &TLODecoLine::image_),
    });
    return info;
}

TLODecoLine::TLODecoLine()
{
    image_.OnChange = [this] {
        forgetRendering();
        ChangedAndRepaint();
    };
}

TLODecoLine::~TLODecoLine() { image_.OnChange = nullptr; }

void TLODecoLine::forgetRendering()
{
    rendered_.SetSize(0, 0, TPixelFormat::pf32bit);
    offset_ = {};
    masked_.Invalidate();
}

void TLODecoLine::SetStartPoint(int32_t x, int32_t y)
{
    if (StartPoint() == TPoint{x, y})
        return;
    forgetRendering();
    TLOLine::SetStartPoint(x, y);
}

void TLODecoLine::SetEndPoint(int32_t x, int32_t y)
{
    if (EndPoint() == TPoint{x, y})
        return;
    forgetRendering();
    TLOLine::SetEndPoint(x, y);
}

void TLODecoLine::SetLineWidth(int32_t width)
{
    width = std::max(width, 1);
    if (width == LineWidth())
        return;
    forgetRendering();
    TLOLine::SetLineWidth(width);
}

int32_t TLODecoLine::CopyCount(int32_t stripWidth, int32_t stripHeight, int32_t patternWidth, int32_t patternHeight)
{
    const int64_t across = int64_t(patternWidth) * stripHeight;
    if (across <= 0)
        return 1;
    return int32_t(std::clamp<int64_t>(int64_t(stripWidth) * patternHeight / across, 1, stripWidth > 0 ? stripWidth : 1));
}

std::vector<TPoint> TLODecoLine::BandCorners() const
{
    const TPoint s = StartPoint();
    const TPoint e = EndPoint();
    const long double dx = (long double)e.x - s.x, dy = (long double)e.y - s.y;
    const long double length = std::sqrt(dx * dx + dy * dy);
    const long double half = ((long double)LineWidth() + kDecoBandMargin) / 2.0L;
    // Left of the direction (dx, dy) with y growing downward is (dy, -dx).
    long double lx = 0, ly = -half;
    if (length > 0) {
        lx = dy / length * half;
        ly = -dx / length * half;
    }
    return {{ClampedCoordinate(s.x + lx), ClampedCoordinate(s.y + ly)},
            {ClampedCoordinate(s.x - lx), ClampedCoordinate(s.y - ly)},
            {ClampedCoordinate(e.x - lx), ClampedCoordinate(e.y - ly)},
            {ClampedCoordinate(e.x + lx), ClampedCoordinate(e.y + ly)}};
}

double TLODecoLine::scaleFor(TCanvas& canvas) const
{
    // Logical units are the strip's pixels, or fewer where the canvas
    // shows the line smaller: a line is never laid out finer than it shows.
    constexpr int32_t kProbe = 10000;
    const TSize device = DeviceSizeOf(canvas, {0, 0, kProbe, kProbe});
    double scale = std::clamp(double(std::max(device.cx, device.cy)) / kProbe, 0.0, 1.0);
    // And within the budget, however long and wide a document makes it:
    // the strip and the bitmap of the band around it.
    const TPoint s = StartPoint();
    const TPoint e = EndPoint();
    const long double dx = (long double)e.x - s.x, dy = (long double)e.y - s.y;
    const long double length = std::sqrt(dx * dx + dy * dy);
    const std::vector<TPoint> p = BandCorners();
    int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const TPoint& corner : p) {
        minX = std::min<int64_t>(minX, corner.x), maxX = std::max<int64_t>(maxX, corner.x);
        minY = std::min<int64_t>(minY, corner.y), maxY = std::max<int64_t>(maxY, corner.y);
    }
    const long double largest = std::max<long double>(length * LineWidth(), (long double)(maxX - minX + 1) * (maxY - minY + 1));
    // (A little under it: the band's corners are rounded to whole pixels.)
    if (largest * scale * scale > kMaxRenderPixels)
        scale = double(std::sqrt((long double)kMaxRenderPixels / largest)) * 0.99;
    return scale;
}

bool TLODecoLine::render(double scale)
{
    forgetRendering();
    if (image_.Empty() || !(scale > 0))
        return false;
    const TPoint s = StartPoint();
    const TPoint e = EndPoint();
    const long double dx = (long double)e.x - s.x, dy = (long double)e.y - s.y;
    const long double length = std::round(std::sqrt(dx * dx + dy * dy));
    if (length < 1 || LineWidth() < 1)
        return false;
    const auto width = int32_t(std::max<long double>(1, std::round(length * scale)));
    const auto height = int32_t(std::max<long double>(1, std::round((long double)LineWidth() * scale)));
    if (int64_t(width) * height > 2 * kMaxRenderPixels)
        return false;

    // The copies are counted at the line's own size, so that the figure
    // stays the same whatever the scale.
    const TGraphic& pattern = *image_.Graphic();
    const int32_t n = CopyCount(int32_t(std::min<long double>(length, INT32_MAX)), LineWidth(), pattern.Width(),
                                pattern.Height());

    // One copy of the pattern, its see-through parts in the band's
    // background; no larger than a copy is in the strip.
    const int32_t copyWidth = std::max(1, int32_t((int64_t(width) + n - 1) / n));
    TBitmap tile(std::min(pattern.Width(), copyWidth), std::min(pattern.Height(), height), TPixelFormat::pf32bit);
    tile.Canvas().Brush() = TBrush{kDecoLineBackground, TBrushStyle::bsSolid};
    tile.Canvas().FillRect({0, 0, tile.Width(), tile.Height()});
    pattern.Draw(tile.Canvas(), {0, 0, tile.Width(), tile.Height()});

    TBitmap strip(width, height, TPixelFormat::pf32bit);
    TCanvas& canvas = strip.Canvas();
    canvas.SetStretchBltMode(COLORONCOLOR);
    int32_t x = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t next = MulDiv(width, k, n);
        canvas.StretchBlt(x, 0, next - x, height, tile.Canvas(), 0, 0, tile.Width(), tile.Height(), SRCCOPY);
        x = next;
    }

    const std::vector<TPoint> p = BandCorners();
    int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const TPoint& corner : p) {
        minX = std::min<int64_t>(minX, corner.x), maxX = std::max<int64_t>(maxX, corner.x);
        minY = std::min<int64_t>(minY, corner.y), maxY = std::max<int64_t>(maxY, corner.y);
    }
    if ((long double)(maxX - minX + 1) * (maxY - minY + 1) * scale * scale > 2 * kMaxRenderPixels)
        return false;
    // The band's corners in the rendering's pixels, from its top-left.
    std::vector<TPoint> q;
    for (const TPoint& corner : p)
        q.push_back({int32_t(std::lround((corner.x - minX) * scale)), int32_t(std::lround((corner.y - minY) * scale))});
    // The strip's top-left goes to P0, top-right to P3, bottom-right to P2
    // and bottom-left to P1.
    const TRect box = MapBitmapToQuad(rendered_, q[0], q[3], q[2], q[1], strip, {0, 0, width, height},
                                      kDecoLineBackground);
    if (box.IsEmpty())
        return false;
    const TRect span = GetRect();
    offset_ = {int32_t(span.Left - minX), int32_t(span.Top - minY), int32_t(maxX - span.Right),
               int32_t(maxY - span.Bottom)};
    renderedScale_ = scale;
    masked_.Invalidate();
    return true;
}

void TLODecoLine::Paint(TCanvas& canvas)
{
    const double scale = scaleFor(canvas);
    if ((rendered_.Width() == 0 || renderedScale_ != scale) && !render(scale))
        return;
    const TRect span = GetRect();
    // A line at the very ends of the coordinate range, with its caps, may
    // reach past what a rectangle can hold: such a line is not drawn.
    const int64_t left = int64_t(span.Left) - offset_.Left, top = int64_t(span.Top) - offset_.Top;
    const int64_t right = int64_t(span.Right) + offset_.Right, bottom = int64_t(span.Bottom) + offset_.Bottom;
    const auto fits = [](int64_t low, int64_t high) {
        return low >= INT32_MIN && high <= INT32_MAX && high - low <= INT32_MAX && low - high <= INT32_MAX;
    };
    if (!fits(left, right) || !fits(top, bottom))
        return;
    const TRect target{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    TBitmap& image = masked_.Image(rendered_, kDecoLineBackground);
    TBitmap& mask = masked_.Mask(rendered_, kDecoLineBackground);
    const TSize shown = DeviceSizeOf(canvas, target);
    if (int64_t(shown.cx) * shown.cy <= kMaxRenderPixels) {
        DrawMasked(canvas, target, image, mask);
        return;
    }
    // Shown larger than any rendering may be: smoothing would first make a
    // copy of the size it shows, so the pixels are sampled instead, and
    // only those the canvas shows are touched.
    const auto saved = SaveCanvasState(canvas, true);
    canvas.SetStretchBltMode(COLORONCOLOR);
    const int32_t width = RectWidth(target), height = RectHeight(target);
    canvas.StretchBlt(target.Left, target.Top, width, height, mask.Canvas(), 0, 0, mask.Width(), mask.Height(),
                      MERGEPAINT);
    canvas.StretchBlt(target.Left, target.Top, width, height, image.Canvas(), 0, 0, image.Width(), image.Height(),
                      SRCAND);
}

void TLODecoLine::DrawOutline(TCanvas& canvas)
{
    const std::vector<TPoint> p = BandCorners();
    canvas.Polyline({p[0], p[1], p[2], p[3], p[0]});
}

void TLODecoLine::ChoosePattern(const std::filesystem::path& file)
{
    TPictureEx picture;
    picture.LoadFromFile(file.string());
    BeginUpdate();
    try {
        SetImage(picture);
        if (!Parent() && !picture.Empty()) {
            SetStartPoint(0, 0);
            SetEndPoint(kCopiesOfNewLine * MulDiv(picture.Width(), 254, kPatternPixelsPerInch), 0);
            SetLineWidth(MulDiv(picture.Height(), 254, kPatternPixelsPerInch));
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLODecoLine::Assign(const TDrawObject& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    try {
        TLOLine::Assign(source);
        if (const auto* line = dynamic_cast<const TLODecoLine*>(&source)) {
            image_.Assign(line->image_);
            // The copy shows the same strip without laying it out again.
            if (line->rendered_.Width() > 0) {
                rendered_.SetSize(line->rendered_.Width(), line->rendered_.Height(), line->rendered_.PixelFormat());
                std::copy_n(line->rendered_.Row(0), line->rendered_.ByteCount(), rendered_.Bits());
                offset_ = line->offset_;
                renderedScale_ = line->renderedScale_;
                masked_.Invalidate();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::vector<std::filesystem::path> DecoLinePatternFiles()
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = FindRequiredFile(kDecoLineFolder, kDecoLineDisplayName);
    if (folder.empty())
        return files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace orvella
