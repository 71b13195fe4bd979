/*
 * Writes a PDF made only of images, front to back, and converts banded blue-green-red rows to and
 * from the Flate strips it embeds. PackStripRows turns rows into RGB with the PNG Up predictor and
 * deflates them. UnpackStripRows reverses that exactly, so a band can be reopened for drawing. The
 * writer sends the header, catalog and information at construction. Each AddPage then sends one
 * image object per strip, a content stream that places them, and the page object, recording each
 * object's byte offset as put counts bytes. Finish writes the page tree under its reserved number,
 * then the cross-reference table and trailer, after which AddPage raises.
 */
#include "print/pdf_raster_writer.h"

#include "platform/utf8.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace orvella {

namespace {

// These object numbers are fixed before any page; strips, contents and pages take 4 onward from
// newObject.
constexpr int32_t kCatalogObject = 1;
constexpr int32_t kPagesObject = 2;
constexpr int32_t kInfoObject = 3;
// Each row's tag byte; AddPage declares /Predictor 12, under which every row carries its own PNG
// filter tag.
constexpr uint8_t kPredictorUp = 2;

// Numbers as PDF wants them whatever the process's locale: a point, at
// most four decimals, no trailing zeros.
std::string number(double value)
{
    char text[64];
    // Fixed notation with four decimals gives no exponent: 12.5 arrives as 12.5000.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    if (error != std::errc())
        throw std::runtime_error("a PDF number is out of range");
    std::string_view digits(text, std::size_t(end - text));
    if (digits.find('.') != std::string_view::npos) {
        // Zeros are stripped only after a point, so 100 keeps its zeros, 12.5000 becomes 12.5 and
        // 3.0000 becomes 3.
        while (digits.back() == '0')
            digits.remove_suffix(1);
        if (digits.back() == '.')
            digits.remove_suffix(1);
    }
    // A tiny negative rounds to -0.0000, which the stripping leaves as -0.
    if (digits == "-0")
        return "0";
    return std::string(digits);
}

std::string hexTitle(const std::string& utf8)
{
    // UTF-16 big-endian behind its byte-order mark, as the text string type asks.
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (const char16_t unit : Utf8ToUtf16(utf8)) {
        // Each UTF-16 unit gives four hex digits, high nibble first: A (0x0041) becomes 0041.
        for (const int shift : {12, 8, 4, 0})
            out.push_back(kHex[(unit >> shift) & 0xF]);
    }
    out.push_back('>');
    return out;
}

}  // namespace

// Uses 72 points and 254 tenths of a millimetre to the inch: 2100 gives about 595.2756.
double PointsOf(int32_t tenthsOfMillimetre) { return tenthsOfMillimetre * 72.0 / 254.0; }

std::string PackStripRows(const uint8_t* pixels, std::size_t stride, int32_t width, int32_t rows, int level)
{
    // Rejects empty strips, so zlib always gets at least one row to finish on.
    if (width <= 0 || rows <= 0)
        throw std::invalid_argument("a strip needs pixels");
    const std::size_t rowBytes = std::size_t(width) * 3;
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK)
        throw std::runtime_error("zlib cannot be initialised");
    // A worst-case buffer per thread, kept between strips and never cleared:
    // only what deflate wrote is copied out.
    thread_local std::unique_ptr<Bytef[]> scratch;
    thread_local std::size_t scratchSize = 0;
    // Sized with deflateBound for the whole predicted input (one tag byte plus width × 3 bytes per
    // row), so all output goes into one buffer without draining.
    const std::size_t bound = deflateBound(&stream, uLong((rowBytes + 1) * std::size_t(rows)));
    // The buffer only grows; smaller strips reuse it.
    if (scratchSize < bound) {
        scratch.reset(new Bytef[bound]);
        scratchSize = bound;
    }
    stream.next_out = scratch.get();
    stream.avail_out = uInt(bound);
    // One pass per row: swap to red, green, blue and subtract the row above
    // (the "Up" predictor; the first row has zeros above it).
    std::vector<uint8_t> line(rowBytes + 1);
    line[0] = kPredictorUp;
    const uint8_t* above = nullptr;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* source = pixels + std::size_t(y) * stride;
        uint8_t* target = line.data() + 1;
        // A row equal to the one above predicts to all zeros, as in white margins, so the byte
        // loop is skipped.
        if (above && std::memcmp(source, above, rowBytes) == 0) {
            std::memset(target, 0, rowBytes);
        } else if (above) {
            for (std::size_t x = 0; x < rowBytes; x += 3) {
                // Red comes from source[x + 2]; differences wrap modulo 256, e.g. 10 − 200 gives
                // 66, and the reader adds back with the same wrap.
                target[x] = uint8_t(source[x + 2] - above[x + 2]);
                target[x + 1] = uint8_t(source[x + 1] - above[x + 1]);
                target[x + 2] = uint8_t(source[x] - above[x]);
            }
        } else {
            for (std::size_t x = 0; x < rowBytes; x += 3) {
                target[x] = source[x + 2];
                target[x + 1] = source[x + 1];
                target[x + 2] = source[x];
            }
        }
        // Up predicts from the raw row above, not its filtered bytes, so above points into the
        // pixels.
        above = source;
        stream.next_in = line.data();
        stream.avail_in = uInt(line.size());
        // Only the last row's Z_FINISH ends the stream; earlier rows feed in without flushing.
        if (deflate(&stream, y + 1 == rows ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("a strip cannot be compressed");
        }
    }
    // What deflate produced is the bound minus the space left over.
    const std::size_t written = bound - stream.avail_out;
    deflateEnd(&stream);
    return std::string(reinterpret_cast<const char*>(scratch.get()), written);
}

void UnpackStripRows(std::string_view data, uint8_t* pixels, std::size_t stride, int32_t width, int32_t rows)
{
    const std::size_t rowBytes = std::size_t(width) * 3;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw std::runtime_error("zlib cannot be initialised");
    // zlib's next_in is not const, but inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    std::vector<uint8_t> line(rowBytes + 1);
    // previous starts at zeros, matching the zero row the packer assumed above the first row.
    std::vector<uint8_t> previous(rowBytes, 0);
    bool ok = true;
    for (int32_t y = 0; y < rows && ok; ++y) {
        stream.next_out = line.data();
        stream.avail_out = uInt(line.size());
        // Z_SYNC_FLUSH lets each call stop once one row's buffer is full.
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        // Each row must fill the line exactly and carry the Up tag; a short stream or another
        // filter marks the data as damaged.
        ok = (result == Z_OK || result == Z_STREAM_END) && stream.avail_out == 0 && line[0] == kPredictorUp;
        if (!ok)
            break;
        uint8_t* target = pixels + std::size_t(y) * stride;
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            // Adds back the row above with wraparound, then stores blue, green and red in the
            // order the surface keeps them.
            const uint8_t r = uint8_t(line[x + 1] + previous[x]);
            const uint8_t g = uint8_t(line[x + 2] + previous[x + 1]);
            const uint8_t b = uint8_t(line[x + 3] + previous[x + 2]);
            previous[x] = r;
            previous[x + 1] = g;
            previous[x + 2] = b;
            target[x] = b;
            target[x + 1] = g;
            target[x + 2] = r;
        }
    }
    // inflateEnd runs before any throw, so zlib's state is freed on damage too.
    inflateEnd(&stream);
    if (!ok)
        throw std::runtime_error("a strip's data is damaged");
}

TPdfRasterWriter::TPdfRasterWriter(TSink sink, const std::string& title) : sink_(std::move(sink)), title_(title)
{
    // Three objects are known before any page: the catalog, the page tree
    // (written last, when its pages are known) and the information.
    offsets_.assign(3, 0);
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    beginObject(kCatalogObject);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    beginObject(kInfoObject);
    // The title goes as a hex string so any character survives without escaping.
    put("<< /Producer (Orvella) /Creator (Orvella) /Title " + hexTitle(title_) + " >>\nendobj\n");
}

int32_t TPdfRasterWriter::newObject()
{
    offsets_.push_back(0);
    // Object numbers count from 1, so the new slot's number is the vector's size.
    return int32_t(offsets_.size());
}

void TPdfRasterWriter::beginObject(int32_t number)
{
    // at() raises for a number that was never reserved.
    offsets_.at(std::size_t(number - 1)) = written_;
    put(std::to_string(number) + " 0 obj\n");
}

void TPdfRasterWriter::put(std::string_view bytes)
{
    sink_(bytes);
    // written_ is the file offset so far; beginObject reads it before writing an object's header.
    written_ += bytes.size();
}

void TPdfRasterWriter::AddPage(double widthPt, double heightPt, int32_t dpi, int32_t pixelWidth,
                               const std::vector<TPdfStrip>& strips)
{
    if (finished_)
        throw std::logic_error("the PDF is finished");
    if (!(widthPt > 0) || !(heightPt > 0) || dpi <= 0 || pixelWidth <= 0)
        throw std::invalid_argument("a page needs a size and a resolution");
    // At 600 dpi a pixel is 0.12 points.
    const double pointsPerPixel = 72.0 / dpi;
    std::string content;
    std::string resources;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const TPdfStrip& strip = strips[i];
        // Each strip becomes its own image object and is written out whole before the next.
        const int32_t image = newObject();
        beginObject(image);
        put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(pixelWidth) + " /Height " +
            std::to_string(strip.Rows) +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 12"
            " /Colors 3 /BitsPerComponent 8 /Columns " +
            std::to_string(pixelWidth) + " >> /Length " + std::to_string(strip.Data.size()) + " >>\nstream\n");
        put(strip.Data);
        put("\nendstream\nendobj\n");
        const std::string name = "/S" + std::to_string(i);
        resources += name + " " + std::to_string(image) + " 0 R ";
        // Pixel rows count from the page's top edge, PDF from its bottom.
        const double top = heightPt - (strip.Top + strip.Rows) * pointsPerPixel;
        // The cm matrix scales the image's unit square to the strip's size in points and moves it
        // to x 0 at that height.
        content += "q " + number(pixelWidth * pointsPerPixel) + " 0 0 " + number(strip.Rows * pointsPerPixel) + " 0 " +
                   number(top) + " cm " + name + " Do Q\n";
    }
    const int32_t contents = newObject();
    // A page without strips still gets a content stream and an XObject dictionary, both empty.
    beginObject(contents);
    put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
    const int32_t page = newObject();
    beginObject(page);
    put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(widthPt) + " " + number(heightPt) +
        "] /Resources << /XObject << " + resources + ">> >> /Contents " + std::to_string(contents) +
        " 0 R >>\nendobj\n");
    // Only page objects are remembered; their numbers become the Kids of the page tree.
    pages_.push_back(page);
}

void TPdfRasterWriter::Finish()
{
    if (finished_)
        return;
    // A page tree needs at least one kid; this check comes before finished_ is set, so Finish can
    // be called again after a page is added.
    if (pages_.empty())
        throw std::logic_error("a PDF needs a page");
    finished_ = true;
    beginObject(kPagesObject);
    std::string kids;
    for (const int32_t page : pages_)
        kids += std::to_string(page) + " 0 R ";
    put("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
    // startxref must name this table's offset, so it is taken before the table is written.
    const std::size_t xref = written_;
    // The table covers object 0, the free head of the list, plus every numbered object.
    std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets_) {
        char entry[24];
        // Each entry comes to exactly 20 bytes: ten digits of offset, a generation, a flag and a
        // line end, as the cross-reference format requires.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    put(table);
}

}  // namespace orvella
