#pragma once
// The failure of every picture reader and writer: a picture whose bytes do
// not make sense, or one this program cannot handle, raises EInvalidGraphic
// with a message that says which.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvella {

class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pictures larger than this in either direction, or with more pixels in
// all, are refused before anything is allocated. A picture is decoded
// whole and kept decoded (32 bits a pixel): 64 million pixels are 256 MB,
// and no label, not even one printed at 1200 dpi across an A4 page, needs
// more than half of that.
inline constexpr int32_t kMaxPictureSide = 32768;
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;
// GIF screens (palette pictures) are held to a quarter of that.
inline constexpr int64_t kMaxGifPixels = kMaxPicturePixels / 4;
// A metafile's size is only a frame its records are played into at the
// size they are shown: only its sides are limited.
inline constexpr int64_t kMaxMetafilePixels = int64_t(kMaxPictureSide) * kMaxPictureSide;

// Raises EInvalidGraphic, naming the size and the limit, unless the size is
// positive and within the limits.
void CheckPictureSize(int64_t width, int64_t height, const char* what, int64_t maxPixels = kMaxPicturePixels);

}  // namespace orvella
