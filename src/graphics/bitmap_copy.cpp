/*
 * Copies a bitmap's size, format, pixels and 8-bit palette into another. ConvertTo24 turns any
 * format into 24-bit, going through a scratch bitmap when source and target are one object.
 */
#include "graphics/bitmap_copy.h"

#include <cstring>

namespace orvella {

void CopyBitmap(const TBitmap& source, TBitmap& target)
{
    // A self-copy does nothing.
    if (&source == &target)
        return;
    target.SetSize(source.Width(), source.Height(), source.PixelFormat());
    if (source.PixelFormat() == TPixelFormat::pf8bit)
        target.SetPalette(source.Palette());
    // The pixels go in one block of ByteCount bytes starting at the first row.
    if (source.ByteCount() > 0)
        std::memcpy(target.Bits(), source.Row(0), source.ByteCount());
}

void ConvertTo24(const TBitmap& source, TBitmap& target)
{
    if (source.PixelFormat() == TPixelFormat::pf24bit) {
        CopyBitmap(source, target);
        return;
    }
    // Converted in place of the target when it is another bitmap: a large
    // picture is then held twice, not three times.
    TBitmap scratch;
    // For a self-conversion, writing rows would overwrite the input, so the rows go to scratch and
    // are copied back.
    TBitmap& converted = &source == &target ? scratch : target;
    converted.SetSize(source.Width(), source.Height(), TPixelFormat::pf24bit);
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = converted.Row(y);
        for (int32_t x = 0; x < source.Width(); ++x) {
            if (source.PixelFormat() == TPixelFormat::pf32bit) {
                // The fourth byte of each 32-bit pixel is dropped.
                std::memcpy(out + 3 * x, in + 4 * x, 3);
            } else {
                // Other formats look up each byte through PixelToColor, written back in blue,
                // green, red order.
                const TColor c = source.PixelToColor(in[x]);
                out[3 * x] = GetBValue(c);
                out[3 * x + 1] = GetGValue(c);
                out[3 * x + 2] = GetRValue(c);
            }
        }
    }
    if (&converted != &target)
        CopyBitmap(converted, target);
}

}  // namespace orvella
