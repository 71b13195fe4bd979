#pragma once
// A PDF made of pictures, written front to back. Every page is exactly the
// paper (its size in points kept to four decimals) and holds strips of RGB
// pixels placed pixel for pixel at the page's resolution, Flate-compressed
// with the PNG "Up" predictor: nothing lossy. A page leaves memory as soon
// as it is written, so a long job streams to whoever reads it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

// Rows of a page, compressed as a strip's image data.
struct TPdfStrip {
    int32_t Top = 0;   // first row, page pixels from the top
    int32_t Rows = 0;
    std::string Data;  // zlib stream: each row a predictor byte and width × 3 bytes of R, G, B
};

// Compresses rows of 24-bit pixels held blue, green, red (as bitmaps hold
// them), stride bytes apart, into a strip's data.
std::string PackStripRows(const uint8_t* pixels, std::size_t stride, int32_t width, int32_t rows, int level);
// The reverse: fills rows of blue, green, red pixels from a strip's data.
// Raises std::runtime_error when the data does not hold exactly those rows.
void UnpackStripRows(std::string_view data, uint8_t* pixels, std::size_t stride, int32_t width, int32_t rows);

// A length in points for a length in tenths of a millimetre.
double PointsOf(int32_t tenthsOfMillimetre);

class TPdfRasterWriter {
public:
    using TSink = std::function<void(std::string_view bytes)>;
    // Writes the file's header at once.
    TPdfRasterWriter(TSink sink, const std::string& title);

    // A page widthPt × heightPt of pixelWidth pixels across at dpi, with
    // its strips (white rows need none).
    void AddPage(double widthPt, double heightPt, int32_t dpi, int32_t pixelWidth, const std::vector<TPdfStrip>& strips);
    // The page tree, the document information and the cross-reference table.
    void Finish();

    int32_t PageCount() const { return int32_t(pages_.size()); }

private:
    int32_t newObject();
    void beginObject(int32_t number);
    void put(std::string_view bytes);

    TSink sink_;
    std::string title_;
    std::size_t written_ = 0;
    std::vector<std::size_t> offsets_;  // by object number - 1
    std::vector<int32_t> pages_;
    bool finished_ = false;
};

}  // namespace orvella
