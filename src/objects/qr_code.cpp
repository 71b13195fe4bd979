/*
 * Holds a QR Code's data and encoding choices, and keeps the encoded symbol and its bitmap up to
 * date. Every setter ignores values outside its range and, on a real change, calls touched, which
 * sets dirty and counts the change. Update encodes and renders only when dirty, and both drawing
 * methods call it first. Draw stretches the bitmap of one pixel per module. DrawTurned builds
 * white and black polygons from shared grid corners, mapped by hand to device pixels. Version and
 * Capacity fall back to the detected mode when the chosen mode cannot carry the data.
 */
#include "objects/qr_code.h"

#include "formats/property_table.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "graphics/canvas_guards.h"
#include "objects/transformer.h"
#include "platform/win_math.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace orvella {

namespace {

std::span<const uint8_t> Bytes(const std::string& data)
{
    // A view over the string's bytes with no copy, valid only while the string is unchanged.
    return {reinterpret_cast<const uint8_t*>(data.data()), data.size()};
}

// The device pixel nearest to a logical point given with its fractions, by
// the canvas's mapping (which maps only whole logical units itself).
TPoint deviceNearest(const TCoordMap& mapping, long double x, long double y)
{
    const auto axis = [&mapping](long double value, int32_t windowOrg, int32_t windowExt, int32_t viewportExt,
                                 int32_t viewportOrg) {
        long double device = viewportOrg;
        // In MM_TEXT one logical unit is one pixel. Other modes scale by viewport over window
        // extent, and a zero window extent leaves the point at the viewport origin.
        if (mapping.MapMode == MM_TEXT)
            device += value - windowOrg;
        else if (windowExt != 0)
            device += (value - windowOrg) * viewportExt / windowExt;
        // Far beyond any surface, a point only has to stay on its side.
        return Round(std::clamp(device, -1.0e9L, 1.0e9L));
    };
    return {axis(x, mapping.WindowOrg.x, mapping.WindowExt.cx, mapping.ViewportExt.cx, mapping.ViewportOrg.x),
            axis(y, mapping.WindowOrg.y, mapping.WindowExt.cy, mapping.ViewportExt.cy, mapping.ViewportOrg.y)};
}

}  // namespace

const TClassInfo& TQRCode::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TQRCode, TPersistent>("TQRCode", {});
    return info;
}

TQRCode::TQRCode() : bitmap_(std::make_unique<TBitmap>()) {}

TQRCode::~TQRCode() = default;

void TQRCode::SetData(const std::string& data)
{
    if (data == data_)
        return;
    data_ = data;
    touched();
}

char TQRCode::EncodeMode() const
{
    return autoEncodeMode_ ? qr::DetectMode(Bytes(data_)) : encodeMode_;
}

void TQRCode::SetEncodeMode(char mode)
{
    // Only the three mode letters are kept. Any other character is ignored without a change.
    if ((mode != '0' && mode != 'A' && mode != '8') || mode == encodeMode_)
        return;
    encodeMode_ = mode;
    touched();
}

void TQRCode::SetAutoEncodeMode(bool value)
{
    if (value == autoEncodeMode_)
        return;
    autoEncodeMode_ = value;
    touched();
}

void TQRCode::SetMargin(int32_t margin)
{
    if (margin < 0 || margin > kMaxMargin || margin == margin_)
        return;
    margin_ = margin;
    touched();
}

int32_t TQRCode::Version() const
{
    if (!autoVersion_)
        return version_;
    const std::span<const uint8_t> bytes = Bytes(data_);
    char mode = EncodeMode();
    // If the chosen mode cannot carry the data, the detected mode is measured instead, the same
    // fallback Capacity uses.
    if (!qr::ModeCarries(mode, bytes))
        mode = qr::DetectMode(bytes);
    // Returns the smallest version whose data codewords, at 8 bits each, hold the whole bit stream
    // at the current level.
    for (int version = 1; version <= 40; ++version)
        if (qr::StreamBits(mode, bytes.size(), version) <= int64_t(qr::DataCodewords(version, level_)) * 8)
            return version;
    return 0;
}

void TQRCode::SetVersion(int32_t version)
{
    if (version < 1 || version > 40 || version == version_)
        return;
    version_ = version;
    touched();
}

void TQRCode::SetAutoVersion(bool value)
{
    if (value == autoVersion_)
        return;
    autoVersion_ = value;
    touched();
}

void TQRCode::SetMaskNo(int32_t mask)
{
    if (mask < 0 || mask > 7 || mask == maskNo_)
        return;
    maskNo_ = mask;
    touched();
}

void TQRCode::SetAutoMask(bool value)
{
    if (value == autoMask_)
        return;
    autoMask_ = value;
    touched();
}

void TQRCode::SetErrorCorrectLevel(char level)
{
    if ((level != 'L' && level != 'M' && level != 'Q' && level != 'H') || level == level_)
        return;
    level_ = level;
    touched();
}

void TQRCode::touched()
{
    dirty_ = true;
    ++changes_;
}

qr::TEncodeOptions TQRCode::Options() const
{
    qr::TEncodeOptions options;
    options.Mode = autoEncodeMode_ ? qr::DetectMode(Bytes(data_)) : encodeMode_;
    // A version of 0 and a mask of -1 are passed in place of fixed values when the choice is
    // automatic.
    options.Version = autoVersion_ ? 0 : version_;
    options.Mask = autoMask_ ? -1 : maskNo_;
    options.Level = level_;
    return options;
}

void TQRCode::Update()
{
    if (!dirty_)
        return;
    symbol_ = qr::Encode(Bytes(data_), Options());
    // The chosen mask is stored without touched, so it neither counts as a change nor marks the
    // code dirty again.
    if (symbol_ && autoMask_)
        maskNo_ = symbol_->Mask;
    Render();
    // The dirty flag is cleared only after rendering, even when the data fits no symbol and the
    // bitmap is emptied.
    dirty_ = false;
}

void TQRCode::Render()
{
    if (!symbol_) {
        bitmap_->SetSize(0, 0, TPixelFormat::pf24bit);
        return;
    }
    const int32_t size = symbol_->Size;
    // A symbol of 21 modules with a margin of 4 gives a bitmap of 21 + 8 = 29 pixels square.
    const int32_t side = size + 2 * margin_;
    bitmap_->SetSize(side, side, TPixelFormat::pf24bit);
    for (int32_t y = 0; y < side; ++y) {
        uint8_t* row = bitmap_->ScanLine(y);
        // Every row is first filled white, so the margin rows stay white when the loop skips them.
        std::memset(row, 0xFF, std::size_t(side) * 3);
        const int32_t moduleRow = y - margin_;
        if (moduleRow < 0 || moduleRow >= size)
            continue;
        for (int32_t column = 0; column < size; ++column)
            if (symbol_->Dark(moduleRow, column))
                std::memset(row + std::size_t(column + margin_) * 3, 0, 3);
    }
}

void TQRCode::Draw(TCanvas& canvas, const TRect& rect)
{
    Update();
    if (!symbol_)
        return;
    const int32_t side = bitmap_->Width();
    canvas.StretchBlt(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, bitmap_->Canvas(), 0, 0,
                      side, side, SRCCOPY);
}

void TQRCode::DrawTurned(TCanvas& canvas, const TRect& rect, const TRotator& rotator)
{
    Update();
    if (!symbol_)
        return;
    const int32_t size = symbol_->Size;
    const int32_t side = size + 2 * margin_;
    // The mapping is read before ResetMapping below, so corners become device pixels while the
    // polygons are drawn with the reset mapping.
    const TCoordMap mapping = canvas.Mapping();
    const long double width = (long double)(rect.Right) - rect.Left;
    const long double height = (long double)(rect.Bottom) - rect.Top;
    const TPoint centre = rotator.Centre();
    const long double sine = rotator.Sin(), cosine = rotator.Cos();
    // The device pixel of the corner between modules (column, row), the
    // quiet zone counted: the same grid line always gives the same pixel,
    // so neighbouring modules meet without a gap or a seam.
    const auto corner = [&](int32_t column, int32_t row) {
        // Grid positions run from 0 to side across the rectangle, and the point is then turned
        // about the rotator's centre in logical units.
        const long double dx = rect.Left + width * column / side - centre.x;
        const long double dy = rect.Top + height * row / side - centre.y;
        return deviceNearest(mapping, centre.x + dx * cosine - dy * sine, centre.y + dx * sine + dy * cosine);
    };

    const auto saved = SaveCanvasState(canvas, true);
    TCoordMap::ResetMapping(canvas);
    canvas.Pen().Style = TPenStyle::psClear;
    canvas.Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
    canvas.SetPolyFillMode(WINDING);
    // The white square covers the whole symbol, quiet zone included, with no outline since the pen
    // is clear.
    canvas.Polygon({corner(0, 0), corner(side, 0), corner(side, side), corner(0, side)});

    // Each run of dark modules in a row is one polygon through every grid
    // corner along it, so an edge it shares with the row above or below is
    // made of the very same corners; the runs are filled as one path.
    canvas.Brush().Color = clBlack;
    canvas.BeginPath();
    std::vector<TPoint> outline;
    for (int32_t row = 0; row < size; ++row) {
        for (int32_t column = 0; column < size;) {
            if (!symbol_->Dark(row, column)) {
                ++column;
                continue;
            }
            int32_t end = column;
            // Extends the run to the first light module or the row's end, so end is one past the
            // last dark module.
            while (end < size && symbol_->Dark(row, end))
                ++end;
            outline.clear();
            // A run of columns 3 to 5 has end 6, giving top corners 3 to 6 and bottom corners 6
            // back to 3, which is 8 vertices.
            for (int32_t k = column; k <= end; ++k)
                outline.push_back(corner(margin_ + k, margin_ + row));
            for (int32_t k = end; k >= column; --k)
                outline.push_back(corner(margin_ + k, margin_ + row + 1));
            canvas.Polygon(outline);
            // Resumes at end, which is light or past the row, so no module is visited twice.
            column = end;
        }
    }
    canvas.EndPath();
    canvas.FillPath();
}

std::size_t TQRCode::Capacity() const
{
    const std::span<const uint8_t> bytes = Bytes(data_);
    char mode = EncodeMode();
    if (!qr::ModeCarries(mode, bytes))
        mode = qr::DetectMode(bytes);
    // With AutoVersion the largest version, 40, sets the limit.
    const int version = autoVersion_ ? 40 : version_;
    const int64_t bits = int64_t(qr::DataCodewords(version, level_)) * 8;
    // More than any version holds in any mode (7089 digits).
    std::size_t fits = 0, fails = 8000;
    // A binary search keeps fits always fitting and fails never fitting, until they are adjacent.
    while (fails - fits > 1) {
        const std::size_t count = (fits + fails) / 2;
        (qr::StreamBits(mode, count, version) <= bits ? fits : fails) = count;
    }
    return fits;
}

void TQRCode::Assign(const TQRCode& source)
{
    if (&source == this)
        return;
    data_ = source.data_;
    encodeMode_ = source.encodeMode_;
    autoEncodeMode_ = source.autoEncodeMode_;
    margin_ = source.margin_;
    version_ = source.version_;
    autoVersion_ = source.autoVersion_;
    maskNo_ = source.maskNo_;
    autoMask_ = source.autoMask_;
    level_ = source.level_;
    // The bitmap is not copied. A clean copied symbol is re-rendered at the copied margin, and
    // otherwise the next Update encodes again.
    symbol_ = source.symbol_;
    dirty_ = source.dirty_;
    ++changes_;
    if (symbol_ && !dirty_)
        Render();
    else
        dirty_ = true;
}

}  // namespace orvella
