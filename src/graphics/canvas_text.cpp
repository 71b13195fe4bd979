// Text on the canvas: the selected font realised by the font engine, laid out
// in logical units, mapped to device pixels and filled anti-aliased.

#include "graphics/canvas.h"

#include "graphics/canvas_paint.h"
#include "graphics/rect_utils.h"
#include "platform/fonts/font_engine.h"
#include "platform/fonts/glyph_coverage.h"
#include "platform/utf8.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvella {

namespace {

// Builds the request the font engine realises from the canvas font: bold becomes FW_BOLD and
// anything else FW_NORMAL, the orientation is passed on as the escapement, and the charset is
// narrowed to one byte.
TLogFont logFontOf(const TFont& font)
{
    TLogFont logFont;
    logFont.FaceName = font.Name;
    logFont.Height = font.Height;
    logFont.Escapement = font.Orientation;
    logFont.Weight = font.Bold ? FW_BOLD : FW_NORMAL;
    logFont.Italic = font.Italic;
    logFont.Underline = font.Underline;
    logFont.StrikeOut = font.StrikeOut;
    logFont.CharSet = uint8_t(font.Charset);
    return logFont;
}

// Logical to device coordinates as an affine map; the canvas's own integer
// mapping of the reference point is kept exact by the caller.
QTransform logicalScale(const TCoordMap& mapping)
{
    // Each axis scales by viewport extent over window extent. A window extent of 1000 against a
    // viewport extent of 500 gives 0.5 device pixels per logical unit, and a negative ratio flips
    // that axis.
    return QTransform::fromScale(double(mapping.ViewportExt.cx) / mapping.WindowExt.cx,
                                 double(mapping.ViewportExt.cy) / mapping.WindowExt.cy);
}

uint8_t blendChannel(uint8_t dest, uint8_t source, uint32_t coverage)
{
    // Moves dest toward source by coverage/255, and the added 127 rounds to nearest. Coverage 0
    // leaves dest, 255 gives source exactly, and dest 0 with source 255 at coverage 128 gives
    // (32640 + 127) / 255 = 128.
    return uint8_t((dest * (255 - coverage) + source * coverage + 127) / 255);
}

}  // namespace

std::shared_ptr<const IFont> TCanvas::RealizedFont() const
{
    // Each call asks the engine for the font described by the current state, so a font change
    // shows in the next metric, extent or drawing call.
    return FontEngine().CreateFont(logFontOf(state_.Font));
}

TTextMetric TCanvas::GetTextMetrics() const { return RealizedFont()->TextMetric(); }

TSize TCanvas::TextExtent(std::string_view text) const
{
    const std::shared_ptr<const IFont> font = RealizedFont();
    // Width is the laid-out width of the text and height is the font's full cell height;
    // alignment, pen position and escapement play no part.
    return {font->TextWidth(text), font->TextMetric().Height};
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text)
{
    const std::shared_ptr<const IFont> font = RealizedFont();
    const std::shared_ptr<const TGlyphRun> run = font->Layout(text);
    const TTextMetric metric = font->TextMetric();
    const uint32_t align = state_.TextAlign;
    // With TA_UPDATECP the x and y arguments are ignored and the text is placed at the current
    // pen.
    const TPoint reference = (align & TA_UPDATECP) ? state_.PenPos : TPoint{x, y};

    // With an advance of 40 and left alignment the pen moves 40 units along the run; with right
    // alignment it moves back 40, and with centred text it stays put.
    if (align & TA_UPDATECP) {
        // The pen moves to the far end of the text, or back to its start when
        // the text ends at the pen.
        const double moved = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -run->Advance : run->Advance;
        // The move is rotated with the escapement about the reference and then rounded. The new
        // pen is stored before drawing, but the run is still drawn from the reference taken above.
        const QPointF end = RunTransform(state_.Font.Orientation, reference.x, reference.y).map(QPointF(moved, 0));
        state_.PenPos = {int32_t(std::lround(end.x())), int32_t(std::lround(end.y()))};
    }

    // Underline and strike-out are bars along the whole run.
    QPainterPath bars;
    if (state_.Font.Underline || state_.Font.StrikeOut) {
        const TOutlineMetrics outline = font->OutlineMetrics();
        // Positions are the tops of the bars above the baseline.
        const auto bar = [&](int32_t position, int32_t size) {
            // Run coordinates put the baseline at y 0 with y growing downward, so a bar whose top
            // is 2 units below the baseline (position -2) starts at y 2. The size is raised to 1
            // so a zero-size bar still shows.
            bars.addRect(QRectF(0, -position, run->Advance, std::max(1, size)));
        };
        if (state_.Font.Underline)
            bar(outline.UnderscorePosition, outline.UnderscoreSize);
        if (state_.Font.StrikeOut)
            bar(outline.StrikeoutPosition, outline.StrikeoutSize);
    }
    // These point into the run's own paths, which the run pointer keeps alive until paintRun
    // returns.
    std::vector<const QPainterPath*> glyphs;
    glyphs.reserve(run->Glyphs.size());
    for (const TPlacedGlyph& glyph : run->Glyphs)
        glyphs.push_back(&glyph.Path);
    paintRun(reference, glyphs, run->Advance, metric, bars);
}

void TCanvas::TextOutAt(int32_t x, int32_t y, std::u32string_view characters, const std::vector<int32_t>& positions)
{
    const std::shared_ptr<const IFont> font = RealizedFont();
    const TTextMetric metric = font->TextMetric();
    // Each character's run moved to its pen position; the runs stay alive
    // in the font's layout cache while they are drawn.
    std::vector<std::shared_ptr<const TGlyphRun>> runs;
    std::vector<QPainterPath> moved;
    runs.reserve(characters.size());
    double end = 0;
    std::string text;
    // Only characters that have a position are drawn. Each one is laid out alone and shifted by
    // its position, so the font's own spacing between characters plays no part.
    for (std::size_t i = 0; i < characters.size() && i < positions.size(); ++i) {
        text.clear();
        Utf8Append(text, characters[i]);
        runs.push_back(font->Layout(text));
        for (const TPlacedGlyph& glyph : runs.back()->Glyphs)
            if (!glyph.Path.isEmpty())
                moved.push_back(glyph.Path.translated(positions[i], 0));
        // The run width is the furthest right edge: positions 0, 10 and 20 with a last advance of
        // 8 give 28, which sizes the run for alignment and the background cell.
        end = std::max(end, double(positions[i]) + runs.back()->Advance);
    }
    std::vector<const QPainterPath*> glyphs;
    glyphs.reserve(moved.size());
    for (const QPainterPath& path : moved)
        glyphs.push_back(&path);
    const uint32_t align = state_.TextAlign;
    // The TA_CENTER mask covers TA_RIGHT's bit too, so the run is left-aligned at x,y whatever the
    // alignment, and the pen does not move. The caller's alignment is put back afterwards. No bars
    // are passed, so underline and strike-out are not drawn here.
    state_.TextAlign = align & ~uint32_t(TA_UPDATECP | TA_CENTER);
    paintRun({x, y}, glyphs, end, metric, {});
    state_.TextAlign = align;
}

// Places glyph paths given in run coordinates, with the baseline at y 0, at the reference point by
// text alignment and escapement. It then either adds them to the open path or paints background,
// glyphs and bars onto the surface.
void TCanvas::paintRun(TPoint reference, const std::vector<const QPainterPath*>& runGlyphs, double advance,
                       const TTextMetric& metric, const QPainterPath& bars)
{
    const uint32_t align = state_.TextAlign;
    // Where the run starts relative to the reference point, in run coordinates.
    double along = 0;
    // TA_CENTER shares a bit with TA_RIGHT, and TA_BASELINE with TA_BOTTOM, so the wider value is
    // tested by equality first.
    if ((align & TA_CENTER) == TA_CENTER)
        along = -advance / 2.0;
    else if (align & TA_RIGHT)
        along = -advance;
    // Top alignment moves the run down by the ascent so the cell top sits on the reference.
    // Baseline alignment leaves it where it is, and bottom alignment lifts it by the descent: with
    // ascent 12 and descent 3 the offsets are 12, 0 and -3.
    double across = metric.Ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        across = 0;
    else if (align & TA_BOTTOM)
        across = -metric.Descent;
    const QTransform runOffset = QTransform::fromTranslate(along, across);
    const int32_t escapement = state_.Font.Orientation;

    // While a path is being recorded, text adds its outlines to the path in logical coordinates
    // and paints nothing, not even the background.
    if (pathOpen_) {
        // In Qt's row-vector order the left factor applies first: the alignment offset, then
        // rotation and placement at the reference.
        const QTransform toLogical = runOffset * RunTransform(escapement, reference.x, reference.y);
        for (const QPainterPath* glyph : runGlyphs)
            addPathOutline(toLogical.map(*glyph));
        if (!bars.isEmpty())
            addPathOutline(toLogical.map(bars));
        return;
    }

    TPixelSurface* surface = Surface();
    if (!surface)
        return;
    const TPoint deviceReference = LPtoDP(reference);
    // The reference is mapped once with the canvas's integer mapping and only the offsets around
    // it are scaled, so text lands on the same pixel that other drawing at that logical point
    // uses.
    const QTransform toDevice = runOffset * RunTransform(escapement, 0, 0) * logicalScale(state_.Mapping) *
                                QTransform::fromTranslate(deviceReference.x, deviceReference.y);

    if (state_.Brush.Style != TBrushStyle::bsClear) {
        // The background is the whole character cell, from the ascent above the baseline down
        // through the cell height. It is rotated with the text and filled in the brush colour
        // before the glyphs.
        const QPolygonF cell = toDevice.map(QRectF(0, -metric.Ascent, advance, metric.Height));
        std::vector<TPolygonF> polygons{TPolygonF(cell.begin(), cell.end())};
        TSpanPaint background;
        background.fore = surface->ColorToPixel(state_.Brush.Color);
        paintSpans(PolygonSpans(polygons, WINDING, drawableBounds()), background);
    }

    std::vector<QPainterPath> glyphs;
    glyphs.reserve(runGlyphs.size() + 1);
    QRectF inkBounds;
    for (const QPainterPath* glyph : runGlyphs) {
        if (glyph->isEmpty())
            continue;
        glyphs.push_back(toDevice.map(*glyph));
        // A path's control-point rectangle contains its curves, so the union bounds all the ink.
        inkBounds |= glyphs.back().controlPointRect();
    }
    if (!bars.isEmpty()) {
        glyphs.push_back(toDevice.map(bars));
        inkBounds |= glyphs.back().controlPointRect();
    }
    if (glyphs.empty())
        return;

    // One extra pixel on the right and bottom keeps anti-aliased edges that fall on partial
    // pixels. The box is cut to the drawable area, and nothing is drawn when nothing is left.
    const TRect box = IntersectRect(TRect{int32_t(std::floor(inkBounds.left())), int32_t(std::floor(inkBounds.top())),
                                          int32_t(std::ceil(inkBounds.right())) + 1,
                                          int32_t(std::ceil(inkBounds.bottom())) + 1},
                                    drawableBounds());
    if (box.IsEmpty())
        return;
    // One byte of coverage per pixel, with (0, 0) at the box's top-left corner.
    QImage coverage(RectWidth(box), RectHeight(box), QImage::Format_Alpha8);
    coverage.fill(0);
    // One glyph at a time: filling cost grows with a path's bounding box.
    std::optional<QPainter> painter;
    for (const QPainterPath& glyph : glyphs) {
        // AddPathCoverage is tried first. Only paths it declines are filled by a QPainter, which
        // is made at most once and shifted so device coordinates land inside the image.
        if (AddPathCoverage(glyph, coverage, QPoint(box.Left, box.Top)))
            continue;
        if (!painter) {
            painter.emplace(&coverage);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->translate(-box.Left, -box.Top);
        }
        painter->fillPath(glyph, Qt::black);
    }
    // The painter has to be ended before the image is read for blending.
    painter.reset();
    blendCoverage(coverage, {box.Left, box.Top}, state_.Font.Color);
}

// Blends the font colour into the surface through the coverage mask, with rows cut to the surface
// and, when a clip is set, to the clip's spans on each row.
void TCanvas::blendCoverage(const QImage& coverage, TPoint origin, TColor colour)
{
    TPixelSurface* surface = Surface();
    if (!surface)
        return;
    const TPixelFormat format = surface->PixelFormat();
    // TColor keeps red in the low byte, then green, then blue.
    const uint8_t red = uint8_t(colour), green = uint8_t(colour >> 8), blue = uint8_t(colour >> 16);
    const uint32_t index = surface->ColorToPixel(colour);
    // Clip spans are used only when the state has a clip; they are indexed by row counted from
    // clipRowsTop_.
    const auto* rows = state_.Clip ? &clipRows() : nullptr;
    const TRect bounds = surfaceBounds();

    const auto blendRun = [&](uint8_t* row, const uchar* mask, int32_t x0, int32_t x1) {
        for (int32_t x = x0; x < x1; ++x) {
            const uint32_t a = mask[x - origin.x];
            if (a == 0)
                continue;
            if (format == TPixelFormat::pf8bit) {
                // A palette cannot mix colours: half covered or more is ink.
                if (a >= 128)
                    row[x] = uint8_t(index);
                continue;
            }
            // Formats other than 8 and 32 bits are taken as 3 bytes per pixel. Pixels are stored
            // blue, green, red, and the fourth byte of a 32-bit pixel is left alone.
            uint8_t* pixel = row + std::size_t(x) * (format == TPixelFormat::pf32bit ? 4 : 3);
            pixel[0] = blendChannel(pixel[0], blue, a);
            pixel[1] = blendChannel(pixel[1], green, a);
            pixel[2] = blendChannel(pixel[2], red, a);
        }
    };

    for (int32_t line = 0; line < coverage.height(); ++line) {
        const int32_t y = origin.y + line;
        if (y < bounds.Top || y >= bounds.Bottom)
            continue;
        const uchar* mask = coverage.constScanLine(line);
        // Columns are cut to the surface; the mask is indexed from the coverage origin, so x -
        // origin.x stays within the mask row.
        const int32_t left = std::max(origin.x, bounds.Left);
        const int32_t right = std::min(origin.x + coverage.width(), bounds.Right);
        uint8_t* row = surface->Row(y);
        if (!rows) {
            blendRun(row, mask, left, right);
            continue;
        }
        // Each clip span on the row narrows the run further; a span that misses the text gives x0
        // >= x1 and blends nothing.
        for (const auto& [clipLeft, clipRight] : (*rows)[std::size_t(y - clipRowsTop_)])
            blendRun(row, mask, std::max(left, clipLeft), std::min(right, clipRight));
    }
}

// Copies a logical-coordinate Qt path into the canvas's path points, closing each figure before
// the next move and after the last element.
void TCanvas::addPathOutline(const QPainterPath& logical)
{
    // Coordinates are rounded to the nearest integer.
    const auto point = [](const QPointF& p) { return TPoint{int32_t(std::lround(p.x())), int32_t(std::lround(p.y()))}; };
    const auto closeFigure = [this] {
        if (figureStart_ < 0)
            return;
        // Closing draws the line back to the start; a point on the start is
        // not needed for it.
        const std::size_t start = std::size_t(figureStart_);
        // Only a figure with at least three points loses a last point lying on its start, so a
        // lone line back to the start is kept.
        if (path_.size() > start + 2 && path_.back().type == PT_LINETO && path_.back().p == path_[start].p)
            path_.pop_back();
        // A figure that is only its move point gets no close flag. Resetting figureStart_ makes a
        // repeated close do nothing.
        if (path_.size() > start + 1)
            path_.back().type |= PT_CLOSEFIGURE;
        figureStart_ = -1;
    };
    for (int i = 0; i < logical.elementCount(); ++i) {
        const QPainterPath::Element element = logical.elementAt(i);
        if (element.isMoveTo()) {
            closeFigure();
            addPathPoint(point(element), PT_MOVETO);
        } else if (element.isLineTo()) {
            addPathPoint(point(element), PT_LINETO);
        } else if (element.isCurveTo() && i + 2 < logical.elementCount()) {
            // Qt stores a cubic as a curve element followed by its two data elements, and all
            // three become PT_BEZIERTO points. A curve missing its last points is dropped.
            addPathPoint(point(element), PT_BEZIERTO);
            addPathPoint(point(logical.elementAt(i + 1)), PT_BEZIERTO);
            addPathPoint(point(logical.elementAt(i + 2)), PT_BEZIERTO);
            i += 2;
        }
    }
    closeFigure();
}

}  // namespace orvella
