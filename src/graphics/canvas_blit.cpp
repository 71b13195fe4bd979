// Block transfers: pattern fills, copies and stretches with raster operations.

#include "graphics/canvas.h"

#include "graphics/bitmap.h"
#include "graphics/canvas_paint.h"
#include "graphics/rect_utils.h"
#include "graphics/stretch_resample.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace orvella {

namespace {

// Bits 16–23 of a raster operation hold its truth table, indexed by (pattern << 2) | (source << 1)
// | dest. Shifting by 2 lines up each entry that has source 1 with the one that has source 0, and
// mask 0x33 selects the pairs. For SRCCOPY (table 0xCC), the two sides are 0x33 and 0x00, so the
// source is used. For PATCOPY (0xF0), both sides are 0x30, so it is not.
bool usesSource(uint32_t rop)
{
    const unsigned table = (rop >> 16) & 0xFF;
    return ((table >> 2) & 0x33) != (table & 0x33);
}

// Source index of each of count target pixels when length source pixels
// starting at start are spread over them (nearest pixel; mirrored when asked).
std::vector<int32_t> nearestMap(int32_t start, int32_t length, int32_t count, bool mirrored)
{
    std::vector<int32_t> map(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Takes the source pixel under the centre of target pixel i. For length 3 spread over
        // count 6, this gives 0, 0, 1, 1, 2, 2. The 64-bit product avoids overflow.
        const int32_t offset = int32_t((int64_t(2 * i + 1) * length) / (int64_t(2) * count));
        map[std::size_t(i)] = mirrored ? start + length - 1 - offset : start + offset;
    }
    return map;
}

// Copies the pixels of target columns x0..x1 from the source columns the
// map gives (indexed by target column). Between 24- and 32-bit pixels the
// colour bytes go across and a fourth byte is written as 0, as a pixel
// value of 24 bits holds.
template <int SourceBytes, int TargetBytes>
void copyMappedPixels(const uint8_t* source, uint8_t* target, const int32_t* map, int32_t x0, int32_t x1)
{
    constexpr int colourBytes = SourceBytes < TargetBytes ? SourceBytes : TargetBytes;
    for (int32_t x = x0; x < x1; ++x) {
        uint8_t* pixel = target + std::size_t(x) * TargetBytes;
        // map is indexed by absolute target column, and every entry must lie inside the source
        // row.
        std::memcpy(pixel, source + std::size_t(map[x]) * SourceBytes, colourBytes);
        if constexpr (TargetBytes > SourceBytes)
            pixel[3] = 0;
    }
}

}  // namespace

// Combines pattern, source and destination for each pixel through RasterOp3, over dest clipped to
// the drawable bounds and to the clip spans. columns and rows give the source column or row for
// each offset from dest.Left or dest.Top. An out-of-range entry leaves the target pixel or row
// untouched.
void TCanvas::transfer(const TRect& dest, TPixelSurface* source, const std::vector<int32_t>& columns,
                       const std::vector<int32_t>& rows, uint32_t rop)
{
    TPixelSurface* surface = Surface();
    if (!surface)
        return;
    const TRect area = IntersectRect(dest, drawableBounds());
    if (area.IsEmpty())
        return;
    const TPixelFormat format = surface->PixelFormat();
    // The raster operation's result is trimmed to the surface's pixel width.
    const uint32_t mask = format == TPixelFormat::pf8bit ? 0xFF : format == TPixelFormat::pf24bit ? 0xFFFFFF : 0xFFFFFFFF;

    // The pattern: the brush, hatches over the background colour.
    const uint32_t brushPixel = surface->ColorToPixel(state_.Brush.Color);
    const uint32_t backPixel = surface->ColorToPixel(state_.BkColor);
    // Only hatch styles use the background colour. A clear brush is treated here like a solid one.
    const bool hatched = state_.Brush.Style != TBrushStyle::bsSolid && state_.Brush.Style != TBrushStyle::bsClear;

    // A copy within one surface reads the pixels as they were before it.
    std::optional<TBitmap> snapshot;
    // Without the snapshot, an overlapping copy would read pixels it had already overwritten.
    if (source && source == surface) {
        snapshot.emplace(source->Width(), source->Height(), source->PixelFormat());
        for (int32_t y = 0; y < source->Height(); ++y)
            std::copy_n(source->Row(y), RowStride(source->Width(), source->PixelFormat()), snapshot->Row(y));
        source = &*snapshot;
    }
    const TPixelFormat sourceFormat = source ? source->PixelFormat() : format;
    // 24- and 32-bit pixel values share their colour bytes, so they pass through raw; the mask
    // drops the top byte when writing 24-bit pixels. Any indexed side goes through a colour
    // lookup, and a one-entry cache catches neighbouring pixels that repeat a value.
    const bool rawSource = sourceFormat == format ||
                           (sourceFormat != TPixelFormat::pf8bit && format != TPixelFormat::pf8bit);
    uint32_t cachedRaw = 0, cachedPixel = 0;
    bool cacheValid = false;
    auto convert = [&](uint32_t raw) {
        if (rawSource)
            return raw;
        if (!cacheValid || raw != cachedRaw) {
            cachedRaw = raw;
            cachedPixel = surface->ColorToPixel(source->PixelToColor(raw));
            cacheValid = true;
        }
        return cachedPixel;
    };

    // A plain copy between surfaces of one format at one scale moves whole
    // runs of bytes: what a double-buffered repaint does with every frame.
    const int bytesPerPixel = BytesPerPixel(format);
    // A straight copy needs consecutive columns, that is, the same width and no mirroring. Rows
    // may still be in any order.
    bool straightCopy = source && rop == SRCCOPY && sourceFormat == format && !columns.empty();
    for (std::size_t i = 1; straightCopy && i < columns.size(); ++i)
        straightCopy = columns[i] == columns[0] + int32_t(i);

    // A stretched copy between surfaces of one format moves pixels by the
    // column map; a row whose source row and clip are those of the row just
    // done is a copy of that row, which is most rows of a picture enlarged.
    const bool wholePixels = format != TPixelFormat::pf8bit && sourceFormat != TPixelFormat::pf8bit;
    // The mapped copy does no bounds check of its own, so every column must fall inside the
    // source.
    bool stretchedCopy = source && rop == SRCCOPY && (sourceFormat == format || wholePixels) && !straightCopy;
    for (std::size_t i = 0; stretchedCopy && i < columns.size(); ++i)
        stretchedCopy = columns[i] >= 0 && columns[i] < source->Width();
    int32_t doneRow = -1, doneSourceRow = -1;

    const auto* clip = state_.Clip ? &clipRows() : nullptr;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const uint8_t* sourceRow = nullptr;
        int32_t sy = -1;
        if (source) {
            // A row whose source row is out of range is skipped entirely. Because doneRow is not
            // updated, the next row cannot reuse it.
            sy = rows[std::size_t(y - dest.Top)];
            if (sy < 0 || sy >= source->Height())
                continue;
            sourceRow = source->Row(sy);
        }
        uint8_t* row = surface->Row(y);
        // The row above was written in this same pass from the same source row over the same clip
        // spans, so its bytes can be copied directly.
        const bool repeatsDoneRow =
            stretchedCopy && doneRow == y - 1 && doneSourceRow == sy &&
            (!clip || (*clip)[std::size_t(y - clipRowsTop_)] == (*clip)[std::size_t(doneRow - clipRowsTop_)]);
        if (stretchedCopy) {
            doneRow = y;
            doneSourceRow = sy;
        }
        const uint8_t* doneRowPixels = repeatsDoneRow ? surface->Row(y - 1) : nullptr;
        auto run = [&](int32_t x0, int32_t x1) {
            if (doneRowPixels) {
                if (x1 > x0)
                    std::copy_n(doneRowPixels + std::size_t(x0) * bytesPerPixel, std::size_t(x1 - x0) * bytesPerPixel,
                                row + std::size_t(x0) * bytesPerPixel);
                return;
            }
            if (stretchedCopy) {
                // The pointer is shifted so that absolute target columns index the map.
                const int32_t* map = columns.data() - dest.Left;
                const int sourceBytes = BytesPerPixel(sourceFormat);
                // Pixel sizes of 4/4, 3/4, 4/3 and 3/3 are handled here, and 1/1 covers 8-bit
                // surfaces of the same format.
                if (sourceBytes == 4 && bytesPerPixel == 4)
                    copyMappedPixels<4, 4>(sourceRow, row, map, x0, x1);
                else if (sourceBytes == 3 && bytesPerPixel == 4)
                    copyMappedPixels<3, 4>(sourceRow, row, map, x0, x1);
                else if (sourceBytes == 4 && bytesPerPixel == 3)
                    copyMappedPixels<4, 3>(sourceRow, row, map, x0, x1);
                else if (bytesPerPixel == 3)
                    copyMappedPixels<3, 3>(sourceRow, row, map, x0, x1);
                else
                    copyMappedPixels<1, 1>(sourceRow, row, map, x0, x1);
                return;
            }
            if (straightCopy) {
                // Columns outside the source are left alone, as below.
                const int64_t shift = int64_t(columns[0]) - dest.Left;
                x0 = int32_t(std::max<int64_t>(x0, -shift));
                x1 = int32_t(std::min<int64_t>(x1, int64_t(source->Width()) - shift));
                if (x1 > x0)
                    std::copy_n(sourceRow + (x0 + shift) * bytesPerPixel, std::size_t(x1 - x0) * bytesPerPixel,
                                row + std::size_t(x0) * bytesPerPixel);
                return;
            }
            for (int32_t x = x0; x < x1; ++x) {
                uint32_t s = 0;
                if (sourceRow) {
                    const int32_t sx = columns[std::size_t(x - dest.Left)];
                    if (sx < 0 || sx >= source->Width())
                        continue;
                    s = convert(ReadPixel(sourceRow, sx, sourceFormat));
                }
                // Where a hatch bit is clear, the pattern pixel is the background colour.
                const uint32_t p = hatched && !HatchBit(state_.Brush.Style, x, y) ? backPixel : brushPixel;
                const uint32_t d = ReadPixel(row, x, format);
                WritePixel(row, x, format, RasterOp3(rop, p, s, d) & mask);
            }
        };
        if (!clip) {
            run(area.Left, area.Right);
            continue;
        }
        // Each clip span is cut to the area. A span that ends up empty gives x1 <= x0, and run
        // then writes nothing.
        for (const auto& [left, right] : (*clip)[std::size_t(y - clipRowsTop_)])
            run(std::max(left, area.Left), std::min(right, area.Right));
    }
}

void TCanvas::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop)
{
    // The rectangle is converted to device coordinates before painting.
    const TRect dest = LPtoDP(TRect{x, y, x + width, y + height});
    // A solid PATCOPY is a plain fill with the brush, so it takes the span painter instead of the
    // per-pixel raster operation.
    if (rop == PATCOPY && state_.Brush.Style == TBrushStyle::bsSolid) {
        TSpanPaint paint = brushPaint();
        paint.mix = R2_COPYPEN;
        paintRect(dest, paint);
        return;
    }
    transfer(dest, nullptr, {}, {}, rop);
}

void TCanvas::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TCanvas& source, int32_t sx, int32_t sy,
                     uint32_t rop)
{
    // Equal sizes make nearestMap return identity maps, so a SRCCOPY between surfaces of one
    // format takes the straight copy path.
    TCanvas::StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

void TCanvas::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TCanvas& source, int32_t sx,
                         int32_t sy, int32_t sourceWidth, int32_t sourceHeight, uint32_t rop)
{
    const TPoint d0 = LPtoDP(TPoint{x, y});
    // CheckedInt32 is applied to both far corners, so x + width and y + height are checked against
    // the 32-bit range.
    const TPoint d1 = LPtoDP(TPoint{CheckedInt32(int64_t(x) + width), CheckedInt32(int64_t(y) + height)});
    const TRect dest = NormalizeRect({d0.x, d0.y, d1.x, d1.y});
    if (dest.IsEmpty())
        return;
    // Operations that never read the source do not need the source canvas at all.
    if (!usesSource(rop)) {
        transfer(dest, nullptr, {}, {}, rop);
        return;
    }
    TPixelSurface* sourceSurface = source.Surface();
    if (!sourceSurface)
        return;
    const TPoint s0 = source.LPtoDP(TPoint{sx, sy});
    const TPoint s1 = source.LPtoDP(TPoint{CheckedInt32(int64_t(sx) + sourceWidth), CheckedInt32(int64_t(sy) + sourceHeight)});
    const TRect from = NormalizeRect({s0.x, s0.y, s1.x, s1.y});
    if (from.IsEmpty())
        return;
    // The image is mirrored when exactly one of the two rectangles was given flipped.
    const bool mirrorX = (d1.x < d0.x) != (s1.x < s0.x);
    const bool mirrorY = (d1.y < d0.y) != (s1.y < s0.y);
    const int32_t destWidth = RectWidth(dest), destHeight = RectHeight(dest);
    const bool sameSize = destWidth == RectWidth(from) && destHeight == RectHeight(from);

    // HALFTONE with a size change first resamples the source rectangle into a 32-bit bitmap of the
    // destination size. That bitmap is then placed one to one, with mirroring.
    if (state_.StretchBltMode == HALFTONE && !sameSize) {
        const TRect inside = IntersectRect(from, {0, 0, sourceSurface->Width(), sourceSurface->Height()});
        // The source rectangle must lie wholly inside the source surface; otherwise nothing is
        // drawn.
        if (inside != from)
            return;
        TBitmap resampled(destWidth, destHeight, TPixelFormat::pf32bit);
        HalftoneResample(*sourceSurface, from, resampled);
        transfer(dest, &resampled, nearestMap(0, destWidth, destWidth, mirrorX),
                 nearestMap(0, destHeight, destHeight, mirrorY), rop);
        return;
    }
    // Every other case uses nearest-pixel maps straight from the source surface.
    transfer(dest, sourceSurface, nearestMap(from.Left, RectWidth(from), destWidth, mirrorX),
             nearestMap(from.Top, RectHeight(from), destHeight, mirrorY), rop);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect)
{
    // The canvas's CopyMode is used as the raster operation.
    StretchBlt(dest.Left, dest.Top, RectWidth(dest), RectHeight(dest), source, sourceRect.Left, sourceRect.Top,
               RectWidth(sourceRect), RectHeight(sourceRect), state_.CopyMode);
}

}  // namespace orvella
