/*
 * Size arithmetic for pixel budgets, plus a box-average resampler. FitPixelBudget and
 * PrescaledSize choose target sizes, and TurnedPixels gives the pixel count a rotated copy needs.
 * AverageInto resamples an 8-, 24- or 32-bit source to a chosen size one target row at a time,
 * keeping only running sums per target column. ThresholdMask makes an averaged mask two-level
 * again. No state is shared.
 */
#include "graphics/picture_scale.h"

#include "graphics/pixel_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvella {

TSize FitPixelBudget(TSize size, int64_t maxPixels)
{
    // Zero or negative sides count as 1.
    const int64_t width = std::max<int64_t>(size.cx, 1), height = std::max<int64_t>(size.cy, 1);
    if (width * height <= maxPixels)
        return {int32_t(width), int32_t(height)};
    // The square root applies the scale to both sides: 8000 × 6000 with a budget of 2^24 gives
    // about 0.5912, so 4729 × 3547 = 16,773,763; truncation keeps the product within the budget.
    const double scale = std::sqrt(double(maxPixels) / (double(width) * double(height)));
    return {int32_t(std::max<int64_t>(1, int64_t(double(width) * scale))),
            int32_t(std::max<int64_t>(1, int64_t(double(height) * scale)))};
}

int64_t TurnedPixels(TSize size, int32_t angle)
{
    // A negative angle stays negative after %, but taking the absolute cosine and sine makes the
    // sign irrelevant. Each box side is rounded up and widened by one: 100 × 50 at 0 degrees gives
    // 101 × 51 = 5151.
    const double radians = double(angle % 360) * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    const double w = std::max(size.cx, 1), h = std::max(size.cy, 1);
    return int64_t(std::ceil(w * c + h * s) + 1) * int64_t(std::ceil(w * s + h * c) + 1);
}

namespace {

// The first source index of each target cell and, one further, where the
// last cell ends: cell k covers [starts[k], max(starts[k] + 1, starts[k + 1])).
std::vector<int32_t> cellStarts(int32_t sourceLength, int32_t targetLength)
{
    // Products are taken in 64 bits. Source 10 into 4 gives 0,2,5,7,10 (cells 2,3,2,3 wide).
    // Source 3 into 5 gives 0,0,1,1,2,3, and the one-pixel minimum makes the cells
    // [0,1),[0,1),[1,2),[1,2),[2,3): the nearest pixel.
    std::vector<int32_t> starts(std::size_t(targetLength) + 1);
    for (int32_t k = 0; k <= targetLength; ++k)
        starts[std::size_t(k)] = int32_t(int64_t(k) * sourceLength / targetLength);
    return starts;
}

// The source pixel's channels as B, G, R, A (A 255 when there is none).
void readChannels(const TBitmap& source, const uint8_t* row, int32_t x, uint32_t out[4])
{
    switch (source.PixelFormat()) {
    case TPixelFormat::pf32bit: {
        const uint8_t* p = row + 4 * std::size_t(x);
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
        return;
    }
    case TPixelFormat::pf24bit: {
        const uint8_t* p = row + 3 * std::size_t(x);
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
        return;
    }
    case TPixelFormat::pf8bit: {
        // An 8-bit pixel is looked up through the palette.
        const TColor c = source.PixelToColor(row[x]);
        out[0] = GetBValue(c), out[1] = GetGValue(c), out[2] = GetRValue(c), out[3] = 255;
        return;
    }
    }
}

}  // namespace

void AverageInto(const TBitmap& source, TBitmap& target, int32_t width, int32_t height, bool withAlpha)
{
    const bool wide = withAlpha && source.PixelFormat() == TPixelFormat::pf32bit;
    const bool alphaWeighted = wide;
    const int bytes = wide ? 4 : 3;
    // Negative sizes become 0, and the target is sized even when nothing is then drawn.
    target.SetSize(std::max(width, 0), std::max(height, 0), wide ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0)
        return;
    const std::vector<int32_t> columns = cellStarts(source.Width(), width);
    const std::vector<int32_t> rows = cellStarts(source.Height(), height);
    // Sums of one target row: B, G, R (weighted by A when asked), A, count.
    std::vector<uint64_t> sums(std::size_t(width) * 5);
    uint32_t channels[4] = {0, 0, 0, 255};
    for (int32_t ty = 0; ty < height; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        const int32_t firstRow = rows[std::size_t(ty)];
        const int32_t endRow = std::max(firstRow + 1, rows[std::size_t(ty) + 1]);
        for (int32_t sy = firstRow; sy < endRow; ++sy) {
            const uint8_t* in = source.Row(sy);
            for (int32_t tx = 0; tx < width; ++tx) {
                const int32_t first = columns[std::size_t(tx)];
                const int32_t end = std::max(first + 1, columns[std::size_t(tx) + 1]);
                uint64_t* cell = &sums[std::size_t(tx) * 5];
                for (int32_t sx = first; sx < end; ++sx) {
                    readChannels(source, in, sx, channels);
                    // With weighting, a fully transparent pixel adds nothing to the colour sums
                    // and 0 to the alpha sum.
                    const uint32_t weight = alphaWeighted ? channels[3] : 1;
                    cell[0] += uint64_t(channels[0]) * weight;
                    cell[1] += uint64_t(channels[1]) * weight;
                    cell[2] += uint64_t(channels[2]) * weight;
                    cell[3] += channels[3];
                    cell[4] += 1;
                }
            }
        }
        uint8_t* out = target.Row(ty);
        for (int32_t tx = 0; tx < width; ++tx) {
            const uint64_t* cell = &sums[std::size_t(tx) * 5];
            const uint64_t count = cell[4];
            // Sums are rounded by adding half the divisor. Red 200 at alpha 255 and red 0 at alpha
            // 0 give red 51000/255 = 200 and alpha (255+1)/2 = 128. A divisor of 0, all alpha 0,
            // gives black.
            const uint64_t divisor = alphaWeighted ? cell[3] : count;
            uint8_t* p = out + std::size_t(bytes) * std::size_t(tx);
            for (int c = 0; c < 3; ++c)
                p[c] = divisor == 0 ? 0 : uint8_t((cell[c] + divisor / 2) / divisor);
            if (wide)
                p[3] = uint8_t((cell[3] + count / 2) / count);
        }
    }
}

void ThresholdMask(TBitmap& mask)
{
    for (int32_t y = 0; y < mask.Height(); ++y) {
        uint8_t* row = mask.Row(y);
        for (int32_t x = 0; x < mask.Width(); ++x) {
            uint8_t* p = row + 3 * std::size_t(x);
            // A pixel turns white when its three channels sum to at least 384, a mean of 128.
            const uint8_t level = (int(p[0]) + p[1] + p[2]) >= 3 * 128 ? 0xFF : 0x00;
            p[0] = p[1] = p[2] = level;
        }
    }
}

TSize PrescaledSize(TSize own, TSize device)
{
    // Ordinary pictures are drawn from all their pixels, as they always were.
    constexpr int64_t kDirectPixels = int64_t(1) << 22;
    // Up to 2^22 = 4,194,304 pixels, the own size is kept.
    if (int64_t(own.cx) * own.cy <= kDirectPixels)
        return own;
    // The device size is taken as absolute, since it may be negative, and clamped to 1..own, so
    // the result never enlarges: 4000 × 3000 shown at 500 × −300 gives 1000 × 600.
    const int64_t width = std::clamp<int64_t>(2 * int64_t(std::abs(device.cx)), 1, own.cx);
    const int64_t height = std::clamp<int64_t>(2 * int64_t(std::abs(device.cy)), 1, own.cy);
    return {int32_t(width), int32_t(height)};
}

}  // namespace orvella
