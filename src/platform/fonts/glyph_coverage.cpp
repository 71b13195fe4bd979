/*
 * Fills a QPainterPath into an 8-bit alpha image through FreeType's grey rasteriser.
 * AddPathCoverage first checks the image and the path's bounds. It then turns the path's elements
 * into a FreeType outline in 26.6 fixed point, with y flipped about origin. FreeType hands the
 * anti-aliased result row by row to addSpans, which blends each span over the pixels already
 * there. Each thread gets its FreeType library from rasterLibrary, created on that thread's first
 * call.
 */
#include "platform/fonts/glyph_coverage.h"

#include <QImage>
#include <QPainterPath>
#include <QPoint>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_IMAGE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvella {

namespace {

// FreeType libraries are not to be shared between threads; each thread
// that draws text keeps its own.
class TRasterLibrary {
public:
    TRasterLibrary()
    {
        // When initialisation fails the library stays null, and AddPathCoverage then returns false
        // without drawing.
        if (FT_Init_FreeType(&library_) != 0)
            library_ = nullptr;
    }
    ~TRasterLibrary()
    {
        if (library_)
            FT_Done_FreeType(library_);
    }
    TRasterLibrary(const TRasterLibrary&) = delete;
    TRasterLibrary& operator=(const TRasterLibrary&) = delete;
    FT_Library Get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

FT_Library rasterLibrary()
{
    // It is built on a thread's first call and released when that thread ends.
    thread_local TRasterLibrary library;
    return library.Get();
}

// Paths are handed over in 26.6 fixed point with y turned upwards, as
// FreeType counts; far-out coordinates would overflow its cell arithmetic.
constexpr double kMaxPixels = 1 << 20;

// FreeType reports rows upwards from the flipped origin: its row y is the
// image's row -y - 1.
void addSpans(int y, int count, const FT_Span* spans, void* user)
{
    QImage& image = *static_cast<QImage*>(user);
    // For example, FreeType's row -1 is image row 0 and its row -5 is image row 4.
    const int row = -y - 1;
    if (row < 0 || row >= image.height())
        return;
    uchar* line = image.scanLine(row);
    for (int i = 0; i < count; ++i) {
        const unsigned c = spans[i].coverage;
        // Spans are clamped to the image's width as well as to the clip box.
        const int begin = std::max(0, int(spans[i].x));
        const int end = std::min(image.width(), int(spans[i].x) + int(spans[i].len));
        for (int x = begin; x < end; ++x) {
            const unsigned a = line[x];
            // Coverage c is blended over the existing a as a + c - a*c/255, rounded. For a = 128
            // and c = 128: (128*127 + 127)/255 = 64, so the pixel becomes 192.
            line[x] = uchar(c + (a * (255 - c) + 127) / 255);
        }
    }
}

}  // namespace

bool AddPathCoverage(const QPainterPath& path, QImage& coverage, const QPoint& origin)
{
    if (coverage.format() != QImage::Format_Alpha8 || coverage.isNull())
        return false;
    if (path.isEmpty())
        return true;
    FT_Library library = rasterLibrary();
    if (!library)
        return false;
    // controlPointRect also encloses curve control points, so it bounds the whole drawn shape. A
    // NaN coordinate fails every comparison below and is refused.
    const QRectF bounds = path.controlPointRect().translated(-origin.x(), -origin.y());
    if (!(std::abs(bounds.left()) < kMaxPixels && std::abs(bounds.right()) < kMaxPixels &&
          std::abs(bounds.top()) < kMaxPixels && std::abs(bounds.bottom()) < kMaxPixels))
        return false;

    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    points.reserve(std::size_t(path.elementCount()));
    tags.reserve(std::size_t(path.elementCount()));
    const auto add = [&](const QPainterPath::Element& element, char tag) {
        // For example, a point (10.5, 3) with origin (2, 1) becomes x = 8.5*64 = 544 and y = -2*64
        // = -128.
        points.push_back({FT_Pos(std::lround((element.x - origin.x()) * 64)),
                          FT_Pos(std::lround(-(element.y - origin.y()) * 64))});
        tags.push_back(tag);
    };
    // A contour of a single point draws nothing; FreeType wants none.
    const auto closeContour = [&](std::size_t start) {
        if (points.size() - start < 2) {
            points.resize(start);
            tags.resize(start);
        } else {
            contours.push_back(short(points.size() - 1));
        }
    };
    std::size_t contourStart = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            // A new MoveTo ends the contour before it. The first element has no contour before it
            // to end.
            if (i > 0)
                closeContour(contourStart);
            contourStart = points.size();
            add(element, FT_CURVE_TAG_ON);
            break;
        case QPainterPath::LineToElement:
            add(element, FT_CURVE_TAG_ON);
            break;
        case QPainterPath::CurveToElement:
            // A CurveTo needs its two data elements after it. A data element that follows no
            // CurveTo is refused below.
            if (i + 2 >= path.elementCount())
                return false;
            add(element, FT_CURVE_TAG_CUBIC);
            add(path.elementAt(i + 1), FT_CURVE_TAG_CUBIC);
            add(path.elementAt(i + 2), FT_CURVE_TAG_ON);
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            return false;
        }
        // FreeType counts points and contours in shorts.
        if (points.size() > 32000)
            return false;
    }
    closeContour(contourStart);
    // Every contour had fewer than two points, so there is nothing to fill and the image is left
    // as it was.
    if (contours.empty())
        return true;

    FT_Outline outline{};
    outline.n_points = short(points.size());
    outline.n_contours = short(contours.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contours.data();
    // Qt's winding fill maps to FreeType's default nonzero rule.
    outline.flags = path.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

    // A malformed outline is refused here, before anything is drawn.
    if (FT_Outline_Check(&outline) != 0)
        return false;
    FT_Raster_Params params{};
    params.source = &outline;
    // DIRECT sends the spans to addSpans instead of a bitmap, and CLIP limits them to clip_box.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = addSpans;
    params.user = &coverage;
    // The box covers y from -height to 0, which matches the flipped rows that addSpans turns back.
    params.clip_box = {0, -coverage.height(), coverage.width(), 0};
    return FT_Outline_Render(library, &outline, &params) == 0;
}

}  // namespace orvella
