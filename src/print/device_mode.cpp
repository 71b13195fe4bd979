/*
 * Holds a printer device-mode record as raw bytes in either the ANSI or the wide layout, with
 * wide_ saying which one. Every field accessor takes an ANSI offset, and at() maps it to where the
 * field sits in the current layout. The two names are converted between CP932 bytes, UTF-16LE
 * units and UTF-8. GetDevModeA and GetDevModeW convert the buffer in place, so the layout can
 * change under the accessors. The driver-extra bytes after the fixed part may carry the queue
 * options as marked text lines.
 */
#include "print/device_mode.h"

#include "platform/cp932.h"
#include "platform/utf8.h"

#include <algorithm>
#include <string_view>

namespace orvella {

namespace {

// Each name field holds 32 characters: 32 bytes in the ANSI layout, 64 in the wide one.
constexpr std::size_t kNameChars = 32;
// 70 - 32: the bytes from the end of the device name up to the form name.
constexpr std::size_t kBetweenNames = 38;  // dmSpecVersion up to dmCollate
// 156 - 102 = 54 bytes after the form name, which start at 166 in the wide layout.
constexpr std::size_t kAfterForm = kDevModeSizeA - devmode::kLogPixels;
// Driver bytes that do not begin with this mark are not read as queue options.
constexpr std::string_view kQueueOptionsMark = "ORVQ";
// Keeps the options text within a 16-bit signed count.
constexpr std::size_t kMaxQueueOptionBytes = 0x7FFF;

// Reads up to the first zero byte, or all 32 bytes when there is none.
std::string ansiName(const uint8_t* bytes)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    const std::size_t length = std::find(text, text + kNameChars, '\0') - text;
    return DecodeCp932(std::string_view(text, length));
}

// Reads UTF-16LE units up to a zero unit or 32 units.
std::string wideName(const uint8_t* bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i < kNameChars; ++i) {
        const char16_t unit = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return Utf16ToUtf8(text);
}

// At most 31 bytes and a terminating zero; a double-byte character that
// does not fit whole is left out.
void putAnsiName(uint8_t* out, const std::string& utf8)
{
    // Zeroing the whole field first leaves the name terminated however short it is.
    std::fill(out, out + kNameChars, 0);
    const std::string bytes = EncodeCp932(utf8, Cp932Mode::Replace);
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = uint8_t(bytes[i]);
        // A CP932 lead byte in 0x81 to 0x9F or 0xE0 to 0xFC starts a two-byte character. With 30
        // bytes written, such a character would end at 32 and is dropped.
        const std::size_t width = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
        // Also stops at a lead byte whose second byte is missing at the end of the text.
        if (n + width > kNameChars - 1 || i + width > bytes.size())
            break;
        for (std::size_t k = 0; k < width; ++k)
            out[n++] = uint8_t(bytes[i + k]);
        i += width;
    }
}

// Writes at most 31 UTF-16LE units, so the last unit stays zero.
void putWideName(uint8_t* out, const std::string& utf8)
{
    std::fill(out, out + 2 * kNameChars, 0);
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size() && n < kNameChars - 1;) {
        char32_t code = Utf8Decode(utf8, pos);
        // Moving on by at least one byte keeps malformed UTF-8 from stalling the loop.
        pos += std::max<std::size_t>(Utf8CharLength(utf8, pos), 1);
        // A character above U+FFFF needs a surrogate pair. U+1F600 gives 0xF600 after the
        // subtraction, then 0xD83D and 0xDE00, and it is dropped whole when two units no longer
        // fit.
        if (code > 0xFFFF) {
            if (n + 2 > kNameChars - 1)
                break;
            code -= 0x10000;
            const char16_t high = char16_t(0xD800 + (code >> 10));
            const char16_t low = char16_t(0xDC00 + (code & 0x3FF));
            for (const char16_t unit : {high, low}) {
                out[2 * n] = uint8_t(unit & 0xFF);
                out[2 * n + 1] = uint8_t(unit >> 8);
                ++n;
            }
            continue;
        }
        out[2 * n] = uint8_t(code & 0xFF);
        out[2 * n + 1] = uint8_t(code >> 8);
        ++n;
    }
}

uint16_t readWord(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    // Little-endian. A word that runs past the buffer reads as 0 rather than failing.
    return offset + 1 < bytes.size() ? uint16_t(bytes[offset] | (bytes[offset + 1] << 8)) : 0;
}

}  // namespace

TmDeviceMode::TmDeviceMode() { LoadFromHandle(std::nullopt); }

// In the wide layout an offset inside the device name is doubled. Later offsets move by 32, and
// those past the form name by 64: kPaperSize 46 becomes 78, and kMediaType 132 becomes 196.
std::size_t TmDeviceMode::at(std::size_t ansiOffset) const
{
    if (!wide_ || ansiOffset < kNameChars)
        return wide_ ? ansiOffset * 2 : ansiOffset;
    return ansiOffset + (ansiOffset >= devmode::kFormName + kNameChars ? 2 : 1) * devmode::kWideShift;
}

uint16_t TmDeviceMode::word(std::size_t ansiOffset) const { return readWord(bytes_, at(ansiOffset)); }

// Unlike word(), an offset past the buffer throws std::out_of_range from at().
void TmDeviceMode::setWord(std::size_t ansiOffset, uint16_t value)
{
    const std::size_t offset = at(ansiOffset);
    bytes_.at(offset) = uint8_t(value & 0xFF);
    bytes_.at(offset + 1) = uint8_t(value >> 8);
}

uint16_t TmDeviceMode::Size() const { return word(devmode::kSize); }
uint16_t TmDeviceMode::DriverExtra() const { return word(devmode::kDriverExtra); }
// The 32-bit field is stored as two little-endian words, low word first.
uint32_t TmDeviceMode::Fields() const { return word(devmode::kFields) | (uint32_t(word(devmode::kFields + 2)) << 16); }
int16_t TmDeviceMode::Orientation() const { return int16_t(word(devmode::kOrientation)); }
int16_t TmDeviceMode::PaperSize() const { return int16_t(word(devmode::kPaperSize)); }
void TmDeviceMode::SetFields(uint32_t value)
{
    setWord(devmode::kFields, uint16_t(value & 0xFFFF));
    setWord(devmode::kFields + 2, uint16_t(value >> 16));
}

void TmDeviceMode::SetOrientation(int16_t value) { setWord(devmode::kOrientation, uint16_t(value)); }

void TmDeviceMode::SetPaperSize(int16_t value) { setWord(devmode::kPaperSize, uint16_t(value)); }

void TmDeviceMode::SetPaperLength(int16_t value) { setWord(devmode::kPaperLength, uint16_t(value)); }

void TmDeviceMode::SetPaperWidth(int16_t value) { setWord(devmode::kPaperWidth, uint16_t(value)); }

int16_t TmDeviceMode::DefaultSource() const { return int16_t(word(devmode::kDefaultSource)); }

void TmDeviceMode::SetDefaultSource(int16_t value) { setWord(devmode::kDefaultSource, uint16_t(value)); }

int32_t TmDeviceMode::MediaType() const
{
    return int32_t(uint32_t(word(devmode::kMediaType)) | uint32_t(word(devmode::kMediaType + 2)) << 16);
}

void TmDeviceMode::SetMediaType(int32_t value)
{
    setWord(devmode::kMediaType, uint16_t(uint32_t(value) & 0xFFFF));
    setWord(devmode::kMediaType + 2, uint16_t(uint32_t(value) >> 16));
}

int16_t TmDeviceMode::PaperLength() const { return int16_t(word(devmode::kPaperLength)); }
int16_t TmDeviceMode::PaperWidth() const { return int16_t(word(devmode::kPaperWidth)); }
int16_t TmDeviceMode::Copies() const { return int16_t(word(devmode::kCopies)); }
void TmDeviceMode::SetCopies(int16_t value) { setWord(devmode::kCopies, uint16_t(value)); }
int16_t TmDeviceMode::PrintQuality() const { return int16_t(word(devmode::kPrintQuality)); }
void TmDeviceMode::SetPrintQuality(int16_t value) { setWord(devmode::kPrintQuality, uint16_t(value)); }
int16_t TmDeviceMode::YResolution() const { return int16_t(word(devmode::kYResolution)); }
void TmDeviceMode::SetYResolution(int16_t value) { setWord(devmode::kYResolution, uint16_t(value)); }

std::vector<std::pair<std::string, std::string>> TmDeviceMode::QueueOptions() const
{
    // "ORVQ", then "name=value" lines in UTF-8.
    const std::size_t fixed = wide_ ? kDevModeSizeW : kDevModeSizeA;
    // The driver-extra count is limited to the bytes actually present after the fixed part, so an
    // overstated count cannot read past the buffer.
    const std::size_t extra = std::min<std::size_t>(DriverExtra(), bytes_.size() - std::min(bytes_.size(), fixed));
    std::vector<std::pair<std::string, std::string>> options;
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data()) + fixed, extra);
    if (text.substr(0, kQueueOptionsMark.size()) != kQueueOptionsMark)
        return options;
    std::size_t start = kQueueOptionsMark.size();
    while (start < text.size()) {
        // A last line with no newline is still read up to the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Split at the first '=', so a value may itself contain '='. Lines with no '=' or with an
        // empty name are skipped.
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals > 0)
            options.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        start = end + 1;
    }
    return options;
}

void TmDeviceMode::SetQueueOptions(const std::vector<std::pair<std::string, std::string>>& options)
{
    std::string text(kQueueOptionsMark);
    for (const auto& [name, value] : options) {
        // A name or value that would break the line format is not kept.
        if (name.empty() || name.find_first_of("=\n") != std::string::npos || value.find('\n') != std::string::npos)
            continue;
        // The 2 covers the '=' and the newline. Once the limit would be passed, all later options
        // are dropped.
        if (text.size() + name.size() + value.size() + 2 > kMaxQueueOptionBytes)
            break;
        text += name + "=" + value + "\n";
    }
    const std::size_t fixed = wide_ ? kDevModeSizeW : kDevModeSizeA;
    // Any earlier driver bytes, whatever their kind, are replaced.
    bytes_.resize(fixed);
    if (options.empty()) {
        setWord(devmode::kDriverExtra, 0);
        return;
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    setWord(devmode::kDriverExtra, uint16_t(text.size()));
}

std::string TmDeviceMode::DeviceName() const
{
    return wide_ ? wideName(bytes_.data()) : ansiName(bytes_.data());
}

std::string TmDeviceMode::FormName() const
{
    // The ANSI form name is read at its fixed offset; the wide one at the offset at() gives.
    return wide_ ? wideName(bytes_.data() + at(devmode::kFormName)) : ansiName(bytes_.data() + devmode::kFormName);
}

void TmDeviceMode::SetDeviceName(const std::string& utf8)
{
    if (wide_)
        putWideName(bytes_.data(), utf8);
    else
        putAnsiName(bytes_.data(), utf8);
}

// Loading always leaves the record in the ANSI layout, however it was held before.
void TmDeviceMode::LoadFromHandle(std::optional<std::span<const uint8_t>> block)
{
    wide_ = false;
    if (!block) {
        bytes_.assign(kDevModeSizeA, 0);
        setWord(devmode::kSize, kDevModeSizeA);
        return;
    }
    bytes_.assign(block->begin(), block->end());
    // A short block is padded with zeros up to the fixed part, so every field offset can be read
    // and written.
    if (bytes_.size() < kDevModeSizeA)
        bytes_.resize(kDevModeSizeA, 0);
    // A zero size field is set to 156, so later conversions find a usable size.
    if (word(devmode::kSize) == 0)
        setWord(devmode::kSize, kDevModeSizeA);
}

void TmDeviceMode::LoadFromDevMode(std::span<const uint8_t> record)
{
    const auto wordAt = [&](std::size_t offset) {
        return offset + 1 < record.size() ? uint16_t(record[offset] | (record[offset + 1] << 8)) : uint16_t(0);
    };
    const uint16_t size = wordAt(devmode::kSize);
    // Size plus driver-extra bytes, limited to what the record holds: size 156 with 40 extra bytes
    // in a 300-byte record takes the first 196.
    const std::size_t wanted = std::size_t(size == 0 ? kDevModeSizeA : size) + wordAt(devmode::kDriverExtra);
    LoadFromHandle(record.first(std::min(wanted, record.size())));
}

// The fixed part grows to 220 bytes; names are widened, everything else
// (driver bytes included) is copied as it is. A record shorter than its
// fields claim keeps only the bytes it has.
void TmDeviceMode::toWide()
{
    const std::vector<uint8_t>& a = bytes_;
    // The driver-extra count is limited to the bytes present after the 156-byte fixed part.
    const std::size_t extra = std::min<std::size_t>(DriverExtra(), a.size() > kDevModeSizeA ? a.size() - kDevModeSizeA : 0);
    std::vector<uint8_t> w(kDevModeSizeW + extra, 0);
    putWideName(w.data(), ansiName(a.data()));
    // The 38 bytes between the names are copied unchanged, just after the widened device name.
    std::copy_n(a.begin() + kNameChars, kBetweenNames, w.begin() + 2 * kNameChars);
    putWideName(w.data() + 2 * kNameChars + kBetweenNames, ansiName(a.data() + devmode::kFormName));
    // The 54 bytes after the form name move to offset 166, the wide fixed size less 54.
    std::copy_n(a.begin() + devmode::kLogPixels, kAfterForm, w.begin() + (kDevModeSizeW - kAfterForm));
    std::copy_n(a.begin() + kDevModeSizeA, extra, w.begin() + kDevModeSizeW);
    bytes_ = std::move(w);
    wide_ = true;
    // Set only after wide_ is true, so setWord writes both fields at their wide offsets.
    setWord(devmode::kSize, kDevModeSizeW);
    setWord(devmode::kDriverExtra, uint16_t(extra));
}

void TmDeviceMode::toAnsi()
{
    const std::vector<uint8_t>& w = bytes_;
    // A wide buffer is always at least 220 bytes, since toWide builds it that way, so this
    // subtraction cannot wrap.
    const std::size_t extra = std::min<std::size_t>(DriverExtra(), w.size() - kDevModeSizeW);
    std::vector<uint8_t> a(kDevModeSizeA + extra, 0);
    putAnsiName(a.data(), wideName(w.data()));
    std::copy_n(w.begin() + 2 * kNameChars, kBetweenNames, a.begin() + kNameChars);
    putAnsiName(a.data() + devmode::kFormName, wideName(w.data() + 2 * kNameChars + kBetweenNames));
    // The wide tail at 166 returns to offset 102.
    std::copy_n(w.begin() + (kDevModeSizeW - kAfterForm), kAfterForm, a.begin() + devmode::kLogPixels);
    std::copy_n(w.begin() + kDevModeSizeW, extra, a.begin() + kDevModeSizeA);
    bytes_ = std::move(a);
    wide_ = false;
    setWord(devmode::kSize, kDevModeSizeA);
    setWord(devmode::kDriverExtra, uint16_t(extra));
}

const std::vector<uint8_t>& TmDeviceMode::GetDevModeA()
{
    // The conversion replaces the buffer, so a reference from an earlier GetDevModeW call now sees
    // ANSI bytes.
    if (wide_)
        toAnsi();
    return bytes_;
}

const std::vector<uint8_t>& TmDeviceMode::GetDevModeW()
{
    // Converts in place like GetDevModeA, and leaves the record wide for later accessors.
    if (!wide_)
        toWide();
    return bytes_;
}

}  // namespace orvella
