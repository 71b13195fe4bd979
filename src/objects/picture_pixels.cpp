/*
 * Reads pixels of 8-, 24- and 32-bit bitmaps as blue, green and red bytes or as a grey level, and
 * stretches pictures by nearest-pixel sampling. It has two stretch targets: an 8-bit coverage
 * bitmap that the greys copy, invert or mask, and a new 24-bit image. Both stretches share one
 * column table and one row table from sampleIndices, and each source row is read once even when an
 * enlargement repeats it. A frame picture is stretched over an image, its pixels copied in and a
 * matching mask written. The remaining helpers whiten masked pixels, turn rectangle corners, bound
 * them and test a mask for see-through pixels.
 */
#include "objects/picture_pixels.h"

#include "graphics/canvas.h"
#include "graphics/rect_utils.h"
#include "objects/transformer.h"
#include "objects/widened_path.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvella {

namespace {

// Rounds the mean to the nearest whole number, so 10, 10, 11 gives 32 / 3 = 10.
uint8_t greyOf(uint8_t b, uint8_t g, uint8_t r) { return uint8_t((int(b) + g + r + 1) / 3); }

// The source column (row) for each target column (row) of a stretch of
// sourceLength over targetLength, sampled at pixel centres.
std::vector<int32_t> sampleIndices(int32_t targetLength, int32_t sourceLength, int32_t first, int32_t count)
{
    std::vector<int32_t> indices(std::size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        // Maps the centre of target pixel first + i back into the source, in integers. Stretching
        // 2 over 4 gives 1*2/8, 3*2/8, 5*2/8 and 7*2/8, which is 0, 0, 1, 1. Shrinking 5 over 2
        // gives 5/4 and 15/4, which is 1 and 3. The 64-bit product keeps large lengths from
        // overflowing.
        const int64_t at = (2 * int64_t(first + i) + 1) * sourceLength / (2 * int64_t(targetLength));
        // The clamp keeps every index a valid source position, even when first lies outside the
        // target.
        indices[std::size_t(i)] = int32_t(std::clamp<int64_t>(at, 0, sourceLength - 1));
    }
    return indices;
}

void readBGR(const TBitmap& bitmap, int32_t x, int32_t y, uint8_t& b, uint8_t& g, uint8_t& r)
{
    const uint8_t* row = bitmap.Row(y);
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf8bit: {
        const uint8_t index = row[x];
        const std::vector<TColor>& palette = bitmap.Palette();
        // A palette entry has red in its low byte and blue in its third byte. An index beyond the
        // palette is read as that grey level.
        if (index < palette.size()) {
            const TColor c = palette[index];
            r = uint8_t(c & 0xFF);
            g = uint8_t((c >> 8) & 0xFF);
            b = uint8_t((c >> 16) & 0xFF);
        } else {
            b = g = r = index;
        }
        return;
    }
    case TPixelFormat::pf24bit:
        b = row[3 * x];
        g = row[3 * x + 1];
        r = row[3 * x + 2];
        return;
    // Only the first three bytes of a 32-bit pixel are read, and the fourth is ignored.
    case TPixelFormat::pf32bit:
        b = row[4 * x];
        g = row[4 * x + 1];
        r = row[4 * x + 2];
        return;
    }
}

// The pixels of one source row at the given columns, as B, G, R bytes.
void readRowBGR(const TBitmap& bitmap, int32_t y, const int32_t* columns, int32_t count, uint8_t* out)
{
    const uint8_t* row = bitmap.Row(y);
    switch (bitmap.PixelFormat()) {
    // Indexed pixels go through the palette one at a time. Direct formats copy their three bytes
    // without conversion.
    case TPixelFormat::pf8bit:
        for (int32_t x = 0; x < count; ++x)
            readBGR(bitmap, columns[x], y, out[3 * x], out[3 * x + 1], out[3 * x + 2]);
        return;
    case TPixelFormat::pf24bit:
        for (int32_t x = 0; x < count; ++x)
            std::memcpy(out + 3 * x, row + 3 * std::size_t(columns[x]), 3);
        return;
    case TPixelFormat::pf32bit:
        for (int32_t x = 0; x < count; ++x)
            std::memcpy(out + 3 * x, row + 4 * std::size_t(columns[x]), 3);
        return;
    }
}

// The grey of one source row's pixels at the given columns.
void readRowGrey(const TBitmap& bitmap, int32_t y, const int32_t* columns, int32_t count, uint8_t* out)
{
    const uint8_t* row = bitmap.Row(y);
    // A step of 0 stands for the 8-bit format, whose greys need the palette lookup in GreyAt.
    const int step = bitmap.PixelFormat() == TPixelFormat::pf24bit ? 3 : bitmap.PixelFormat() == TPixelFormat::pf32bit ? 4 : 0;
    if (step == 0) {
        for (int32_t x = 0; x < count; ++x)
            out[x] = GreyAt(bitmap, columns[x], y);
        return;
    }
    for (int32_t x = 0; x < count; ++x) {
        const uint8_t* p = row + std::size_t(step) * std::size_t(columns[x]);
        out[x] = greyOf(p[0], p[1], p[2]);
    }
}

TColor colorAt24(const TBitmap& bitmap, int32_t x, int32_t y)
{
    const uint8_t* p = bitmap.Row(y) + 3 * x;
    return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
}

}  // namespace

uint8_t GreyAt(const TBitmap& bitmap, int32_t x, int32_t y)
{
    uint8_t b = 0, g = 0, r = 0;
    readBGR(bitmap, x, y, b, g, r);
    return greyOf(b, g, r);
}

void FillCoverage(TBitmap& coverage, uint8_t value)
{
    for (int32_t y = 0; y < coverage.Height(); ++y)
        std::memset(coverage.Row(y), value, std::size_t(coverage.Width()));
}

void FillCoverageRect(TBitmap& coverage, const TRect& logical, uint8_t value)
{
    // The logical rectangle is mapped by the coverage bitmap's own canvas and clipped to the
    // bitmap, so a rectangle partly or wholly outside it writes only the rows and columns inside,
    // or nothing.
    const TRect device = NormalizeRect(coverage.Canvas().LPtoDP(logical));
    const TRect inside = IntersectRect(device, {0, 0, coverage.Width(), coverage.Height()});
    for (int32_t y = inside.Top; y < inside.Bottom; ++y)
        std::memset(coverage.Row(y) + inside.Left, value, std::size_t(RectWidth(inside)));
}

void StretchIntoCoverage(TBitmap& coverage, const TRect& logical, const TBitmap& source, TCoverageOp op)
{
    // Only an 8-bit coverage bitmap is written, because each output pixel is a single byte.
    if (source.Width() <= 0 || source.Height() <= 0 || coverage.PixelFormat() != TPixelFormat::pf8bit)
        return;
    const TRect device = NormalizeRect(coverage.Canvas().LPtoDP(logical));
    const int32_t width = RectWidth(device), height = RectHeight(device);
    if (width <= 0 || height <= 0)
        return;
    const TRect inside = IntersectRect(device, {0, 0, coverage.Width(), coverage.Height()});
    if (inside.IsEmpty())
        return;
    const std::vector<int32_t> columns =
        sampleIndices(width, source.Width(), inside.Left - device.Left, RectWidth(inside));
    const std::vector<int32_t> rows = sampleIndices(height, source.Height(), inside.Top - device.Top, RectHeight(inside));
    const int32_t count = RectWidth(inside);
    std::vector<uint8_t> greys(std::size_t(count), 0);
    int32_t greysRow = -1;
    for (int32_t y = inside.Top; y < inside.Bottom; ++y) {
        uint8_t* out = coverage.Row(y) + inside.Left;
        // Enlarged pictures repeat source rows: their greys are read once.
        const int32_t sy = rows[std::size_t(y - inside.Top)];
        if (sy != greysRow) {
            readRowGrey(source, sy, columns.data(), count, greys.data());
            greysRow = sy;
        }
        switch (op) {
        case TCoverageOp::Copy:
            std::memcpy(out, greys.data(), greys.size());
            break;
        case TCoverageOp::Invert:
            for (int32_t x = 0; x < count; ++x)
                out[x] = uint8_t(255 - greys[std::size_t(x)]);
            break;
        case TCoverageOp::And:
            // And keeps a coverage byte only where the picture's grey also has those bits. With a
            // 0 or 255 grey, this clears or keeps the coverage.
            for (int32_t x = 0; x < count; ++x)
                out[x] = uint8_t(out[x] & greys[std::size_t(x)]);
            break;
        }
    }
}

void StretchNearest24(const TBitmap& source, TBitmap& target, int32_t width, int32_t height)
{
    // The target is resized before the empty checks, so an empty size or source still leaves a
    // target of the asked size.
    target.SetSize(width, height, TPixelFormat::pf24bit);
    if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0)
        return;
    const std::vector<int32_t> columns = sampleIndices(width, source.Width(), 0, width);
    const std::vector<int32_t> rows = sampleIndices(height, source.Height(), 0, height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = target.Row(y);
        // Consecutive target rows that sample the same source row copy the previous output row
        // instead of reading the source again.
        if (y > 0 && rows[std::size_t(y)] == rows[std::size_t(y - 1)])
            std::memcpy(out, target.Row(y - 1), 3 * std::size_t(width));
        else
            readRowBGR(source, rows[std::size_t(y)], columns.data(), width, out);
    }
}

void LayFrameOver(TBitmap& image, TBitmap& mask, const TBitmap& frame)
{
    TBitmap stretched;
    // The frame is stretched to the image's size, and the mask is expected to have that size with
    // three bytes per pixel.
    StretchNearest24(frame, stretched, image.Width(), image.Height());
    for (int32_t y = 0; y < image.Height(); ++y) {
        uint8_t* pixels = image.Row(y);
        uint8_t* maskRow = mask.Row(y);
        const uint8_t* framePixels = stretched.Row(y);
        for (int32_t x = 0; x < image.Width(); ++x) {
            const TColor color = colorAt24(stretched, x, y);
            // Pixels in the frame's window colour leave both the picture and its mask untouched.
            if (color == kFrameWindowColor)
                continue;
            std::memcpy(pixels + 3 * x, framePixels + 3 * x, 3);
            // A frame pixel is opaque over see-through parts of the picture,
            // except where it marks the outside of the frame.
            const uint8_t level = color == kFrameOutsideColor ? 255 : 0;
            std::memset(maskRow + 3 * x, level, 3);
        }
    }
}

void WhitenMasked(TBitmap& image, const TBitmap& mask)
{
    for (int32_t y = 0; y < image.Height(); ++y) {
        uint8_t* pixels = image.Row(y);
        for (int32_t x = 0; x < image.Width(); ++x)
            if (GreyAt(mask, x, y) >= 128)
                std::memset(pixels + 3 * x, 255, 3);
    }
}

std::array<TPoint, 4> TurnRectCorners(const TRect& r, int32_t angle)
{
    // The corners go clockwise on screen: top-left, top-right, bottom-right, bottom-left.
    std::array<TPoint, 4> corners{TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom},
                                  TPoint{r.Left, r.Bottom}};
    if (angle != 0) {
        // The centre is summed in 64 bits so that extreme coordinates do not overflow before
        // halving.
        const TPoint centre{int32_t((int64_t(r.Left) + r.Right) / 2), int32_t((int64_t(r.Top) + r.Bottom) / 2)};
        const TRotator rotator(angle, centre);
        for (TPoint& p : corners)
            p = TurnClamped(rotator, p);
    }
    return corners;
}

TRect CornersBounds(const std::array<TPoint, 4>& corners)
{
    // Starting from the first corner lets the bounds hold even when the corners are not ordered.
    TRect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const TPoint& p : corners) {
        bounds.Left = std::min(bounds.Left, p.x);
        bounds.Top = std::min(bounds.Top, p.y);
        bounds.Right = std::max(bounds.Right, p.x);
        bounds.Bottom = std::max(bounds.Bottom, p.y);
    }
    return bounds;
}

bool MaskIsOpaque(const TBitmap& mask)
{
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            if (GreyAt(mask, x, y) >= 128)
                return false;
    return true;
}

}  // namespace orvella
