/*
 * Holds a page of 24-bit pixels as bands of kBandHeight rows, each either absent (white), open as
 * raw rows, or packed as a compressed strip. Row opens a band on first touch, either filling it
 * white or unpacking its strip. Pack compresses every open band in parallel and frees its rows.
 * Strips packs the page and then moves the packed data out, which leaves the page white. A row
 * pointer stays valid only until the next Pack or Strips, because both free the open rows.
 */
#include "print/pdf_page_surface.h"

#include "graphics/parallel_bands.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace orvella {

namespace {

// zlib's fastest level: a 600 dpi photo sheet packs in about a third of
// the time level 6 takes, for a PDF a sixth larger; the white around
// labels compresses to almost nothing at any level.
constexpr int kStripLevel = 1;

}  // namespace

// Negative sizes become zero, and the band count rounds up: 7016 rows make (7016 + 63) / 64 = 110
// bands.
TPdfPageSurface::TPdfPageSurface(int32_t width, int32_t height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      stride_(std::size_t(RowStride(width_, TPixelFormat::pf24bit))),
      bands_(std::size_t((height_ + kBandHeight - 1) / kBandHeight))
{
}

int32_t TPdfPageSurface::rowsOf(std::size_t band) const
{
    // Only the last band can be short: with 7016 rows, band 109 holds 7016 − 6976 = 40 rows.
    return std::min(kBandHeight, height_ - int32_t(band) * kBandHeight);
}

uint8_t* TPdfPageSurface::Row(int32_t y)
{
    if (y < 0 || y >= height_)
        throw std::out_of_range("a row outside the page");
    const std::size_t index = std::size_t(y / kBandHeight);
    TBand& band = bands_[index];
    if (!band.Pixels) {
        const int32_t rows = rowsOf(index);
        band.Pixels = std::make_unique<uint8_t[]>(stride_ * std::size_t(rows));
        // Empty packed data means the band was never drawn on or was handed over by Strips, so it
        // starts white like the paper.
        if (band.Packed.empty()) {
            std::memset(band.Pixels.get(), 0xFF, stride_ * std::size_t(rows));
        } else {
            UnpackStripRows(band.Packed, band.Pixels.get(), stride_, width_, rows);
            // A band is either open or packed, not both; the strip's memory is freed while the
            // rows are open, and Pack rebuilds the strip from them.
            band.Packed.clear();
            band.Packed.shrink_to_fit();
        }
    }
    return band.Pixels.get() + std::size_t(y % kBandHeight) * stride_;
}

void TPdfPageSurface::Pack()
{
    // Indices of open bands are gathered first so the threads split a plain range of them.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].Pixels)
            open.push_back(i);
    // Each band packs alone, so the threads share nothing.
    ForEachBand(int32_t(open.size()), int64_t(width_) * kBandHeight, [&](int32_t first, int32_t last) {
        for (int32_t k = first; k < last; ++k) {
            TBand& band = bands_[open[std::size_t(k)]];
            band.Packed = PackStripRows(band.Pixels.get(), stride_, width_, rowsOf(open[std::size_t(k)]), kStripLevel);
        }
    });
    // Rows are freed only after every band is packed; any pointer Row handed out dangles from here
    // on.
    for (const std::size_t i : open)
        bands_[i].Pixels.reset();
}

std::vector<TPdfStrip> TPdfPageSurface::Strips()
{
    Pack();
    std::vector<TPdfStrip> strips;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].Packed.empty())
            continue;
        TPdfStrip strip;
        strip.Top = int32_t(i) * kBandHeight;
        strip.Rows = rowsOf(i);
        strip.Data = std::move(bands_[i].Packed);
        // Leaves the moved-from string surely empty, so the band counts as never drawn and reopens
        // white.
        bands_[i].Packed.clear();
        strips.push_back(std::move(strip));
    }
    return strips;
}

std::size_t TPdfPageSurface::UnpackedBytes() const
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].Pixels)
            bytes += stride_ * std::size_t(rowsOf(i));
    return bytes;
}

}  // namespace orvella
