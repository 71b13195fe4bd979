#pragma once
// Making a picture's pixels the size they are shown at: a box average from
// a bitmap of any size into a smaller one (or nearest pixels into a larger
// one) that reads every source pixel once and keeps nothing of the source's
// size, and the size a rendering may have within a pixel budget.

#include "graphics/bitmap.h"

#include <cstdint>

namespace orvella {

// Every bitmap a picture object builds to show a picture (the picture at
// the size it is drawn, its see-through mask, a turned copy, a pattern
// strip) stays within this many pixels; a larger one is built smaller and
// stretched when drawn.
inline constexpr int64_t kMaxRenderPixels = int64_t(1) << 24;

// width x height scaled down, aspect kept, until it holds at most maxPixels
// (each side at least 1); unchanged when it already does.
TSize FitPixelBudget(TSize size, int64_t maxPixels);

// The pixel count of the bounding box of a width x height rectangle turned
// by angle degrees.
int64_t TurnedPixels(TSize size, int32_t angle);

// Averages source (8-, 24- or 32-bit) into target at width x height: each
// target pixel is the mean of the source pixels that fall into it, or the
// nearest source pixel where the target is larger. target becomes 24-bit;
// with withAlpha and a 32-bit source it becomes 32-bit, the fourth byte
// taken as an opacity: colours are averaged weighted by it, so that
// see-through pixels lend no colour to their neighbours.
void AverageInto(const TBitmap& source, TBitmap& target, int32_t width, int32_t height, bool withAlpha = false);

// Makes a 24-bit mask averaged from a black-and-white one black and white
// again: white where at least half of what it covers was white.
void ThresholdMask(TBitmap& mask);

// The size to draw a picture of pixels at before it is stretched into
// device pixels: its own size, or for a large picture shrunk a lot, twice
// the device size (the stretch does the last halving), so that drawing
// does not copy all of a picture that shows small.
TSize PrescaledSize(TSize own, TSize device);

}  // namespace orvella
