#include "music/tag_text.h"

#include "platform/cp932.h"
#include "platform/utf8.h"

namespace orvella {

namespace {

std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    return units;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndianDefault)
{
    bool bigEndian = bigEndianDefault;
    if (bytes.size() >= 2) {
        const auto a = static_cast<unsigned char>(bytes[0]);
        const auto b = static_cast<unsigned char>(bytes[1]);
        if (a == 0xFF && b == 0xFE) {
            bigEndian = false;
            bytes.remove_prefix(2);
        } else if (a == 0xFE && b == 0xFF) {
            bigEndian = true;
            bytes.remove_prefix(2);
        }
    }
    std::u16string units = Utf16Units(bytes, bigEndian);
    // Lone surrogates would not survive the conversion; a damaged tag still reads.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            units[i] = 0xFFFD;
        }
    }
    return Utf16ToUtf8(units);
}

std::string DecodeLatin1(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        Utf8Append(text, static_cast<unsigned char>(byte));
    return text;
}

// True, with the text in `decoded`, when every byte belongs to a CP932
// character outside the user-defined area. ISO-8859-1 text mostly breaks
// CP932's rules (an accented letter before a blank or at the end), and
// where its letters pair up by chance the pair often lands in the
// user-defined area (F6 72 in "Motörhead", lead bytes F0 ... F9), which no
// tagger writes on purpose.
bool ReadsAsCp932(std::string_view bytes, std::string& decoded)
{
    try {
        decoded = DecodeCp932(bytes, Cp932Mode::Strict);
    } catch (const ECp932&) {
        return false;
    }
    for (std::size_t pos = 0; pos < decoded.size(); pos += Utf8CharLength(decoded, pos)) {
        const char32_t c = Utf8Decode(decoded, pos);
        if (c >= 0xE000 && c <= 0xF8FF)
            return false;
    }
    return true;
}

std::string FirstLineTrimmed(std::string text)
{
    const std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    if (end != std::string::npos)
        text.resize(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace

std::string TagText(std::string_view bytes, TTagEncoding encoding)
{
    switch (encoding) {
    case TTagEncoding::Utf16:
        return FirstLineTrimmed(DecodeUtf16(bytes, false));
    case TTagEncoding::Utf16BigEndian:
        return FirstLineTrimmed(DecodeUtf16(bytes, true));
    case TTagEncoding::Utf8:
        if (IsValidUtf8(bytes))
            return FirstLineTrimmed(std::string(bytes));
        return FirstLineTrimmed(DecodeCp932(bytes));
    case TTagEncoding::SystemCodePage:
    case TTagEncoding::Latin1:
    case TTagEncoding::Undeclared:
        break;
    }
    // Some taggers write UTF-16 into a field that declares an 8-bit encoding.
    const bool marked = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (marked)
        return FirstLineTrimmed(DecodeUtf16(bytes, false));
    // Cut at the first zero before decoding: fixed-width fields are padded with zeros.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    if (encoding == TTagEncoding::Latin1)
        return FirstLineTrimmed(DecodeLatin1(text));
    if (encoding == TTagEncoding::Undeclared) {
        std::string decoded;
        if (ReadsAsCp932(text, decoded))
            return FirstLineTrimmed(std::move(decoded));
        return FirstLineTrimmed(DecodeLatin1(text));
    }
    return FirstLineTrimmed(DecodeCp932(text));
}

std::string DecodeTextFile(std::string_view bytes)
{
    if (bytes.size() >= 2) {
        const auto a = static_cast<unsigned char>(bytes[0]);
        const auto b = static_cast<unsigned char>(bytes[1]);
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))
            return DecodeUtf16(bytes, false);
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::string text;
    if (IsValidUtf8(bytes))
        text = bytes;
    else
        text = DecodeCp932(bytes);
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

int TagNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    int number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Beyond any real track count; stop before int overflows.
        if (number >= 100000000)
            return number;
        number = number * 10 + (text[at] - '0');
    }
    return number;
}

} // namespace orvella
