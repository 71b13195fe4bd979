#pragma once
// The page of the PDF printer: 24-bit rows made a band at a time on first
// use, white like the paper. Between faces the bands drawn on are packed
// into the PDF's own compressed strips, so a page at the printer's
// resolution never lies whole in memory; a band drawn on again is unpacked
// first.

#include "graphics/pixel_surface.h"
#include "print/pdf_raster_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace orvella {

class TPdfPageSurface : public TPixelSurface {
public:
    TPdfPageSurface(int32_t width, int32_t height);

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    TPixelFormat PixelFormat() const override { return TPixelFormat::pf24bit; }
    uint8_t* Row(int32_t y) override;

    // Packs every band drawn on since the last call. Row pointers handed
    // out before must not be used after.
    void Pack();
    // The page's strips, packed and handed over (the page is white after);
    // bands never drawn on are left out.
    std::vector<TPdfStrip> Strips();
    // Bytes of unpacked rows held now.
    std::size_t UnpackedBytes() const;

    static constexpr int32_t kBandHeight = 64;

private:
    struct TBand {
        std::unique_ptr<uint8_t[]> Pixels;  // unpacked rows, or none
        std::string Packed;                 // the strip's data while packed
    };
    int32_t rowsOf(std::size_t band) const;

    int32_t width_;
    int32_t height_;
    std::size_t stride_;
    std::vector<TBand> bands_;
};

}  // namespace orvella
