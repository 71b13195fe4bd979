/*
 * Decodes the text forms that the playlist readers meet: XML character and entity references,
 * percent escapes in URLs, and "file:" URIs. Both decoders copy their input and replace only the
 * sequences that decode to an acceptable character, so anything else stays exactly as written.
 * FileUriPath checks the scheme and host, then leaves the decoding to DecodePercentEscapes.
 */
#include "music/playlist_text.h"

#include "platform/text_case.h"
#include "platform/utf8.h"

#include <cctype>

namespace orvella::music_detail {

namespace {

// Gives the value of a digit in the given base, or -1; 'a' has the value 10, so it is rejected in
// base 10.
int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

struct TReference {
    char32_t code = 0; // 0: no reference
    std::size_t length = 0; // from '&' to ';' inclusive
};

// The reference that begins with the '&' at text[at]. The ';' is looked for
// only as far as the longest reference reaches, so a text of many '&' stays
// linear to read.
TReference ReferenceAt(std::string_view text, std::size_t at)
{
    constexpr std::size_t kLongest = 12; // "&#x0010FFFF;"
    const std::size_t semi = text.substr(at, kLongest).find(';');
    if (semi == std::string_view::npos)
        return {};
    // The name lies between '&' and ';'. "&#x41;" has its ';' at 5 and the name "#x41", and gives
    // code 0x41 with length 6.
    const std::string_view name = text.substr(at + 1, semi - 1);
    static constexpr struct {
        std::string_view name;
        char32_t code;
    } kNamed[] = {{"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
    for (const auto& named : kNamed)
        if (name == named.name)
            return {named.code, semi + 1};
    if (name.size() < 2 || name[0] != '#')
        return {};
    std::string_view digits = name.substr(1);
    int base = 10;
    if (digits[0] == 'x' || digits[0] == 'X') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return {};
    char32_t code = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return {};
        code = code * char32_t(base) + char32_t(digit);
        // The check after each digit keeps the value inside char32_t, since before it the value is
        // at most 0x10FFFF times 16 plus 15.
        if (code > 0x10FFFF)
            return {};
    }
    // Tab, newline and carriage return become spaces before the range check, which would otherwise
    // reject them along with the other control characters.
    if (code == U'\t' || code == U'\n' || code == U'\r')
        code = U' ';
    // What XML allows as a character; the rest cannot be meant.
    if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
        return {};
    // A code of 0 is rejected above, so a nonzero code always means that a reference was found.
    return {code, semi + 1};
}

} // namespace

std::string DecodeXmlEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            // An '&' that starts no valid reference is copied as an ordinary byte: "a &amp; b
            // &foo; c" gives "a & b &foo; c".
            if (const TReference reference = ReferenceAt(text, i); reference.code != 0) {
                Utf8Append(out, reference.code);
                i += reference.length;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

std::string DecodePercentEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A run of escapes is decoded as a whole, since one character may
        // take several of them.
        std::string bytes;
        std::size_t end = i;
        while (end + 2 < text.size() && text[end] == '%' && DigitValue(text[end + 1], 16) >= 0
            && DigitValue(text[end + 2], 16) >= 0) {
            bytes += char(DigitValue(text[end + 1], 16) * 16 + DigitValue(text[end + 2], 16));
            end += 3;
        }
        if (bytes.empty()) {
            out += text[i];
            ++i;
            continue;
        }
        // Each decoded character is checked as UTF-8. A zero byte or an invalid sequence is put
        // back one byte at a time as its original escape, so "%C3%A9" gives one two-byte character
        // while "%41%FF" gives "A%FF" and "%00" stays as written.
        for (std::size_t b = 0; b < bytes.size();) {
            const std::size_t length = Utf8CharLength(bytes, b);
            if (bytes[b] != '\0' && IsValidUtf8(std::string_view(bytes).substr(b, length))) {
                out.append(bytes, b, length);
                b += length;
            } else {
                // Byte b of the run came from the three characters that start at i + 3 * b.
                out.append(text.substr(i + 3 * b, 3));
                ++b;
            }
        }
        i = end;
    }
    return out;
}

bool FileUriPath(std::string_view uri, std::string& path)
{
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || !SameText(uri.substr(0, kScheme.size()), kScheme))
        return false;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return false;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !SameText(host, "localhost"))
            return false;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with("/"))
        return false;
    std::string decoded = DecodePercentEscapes(rest);
    // "file:///C:/Music/a.mp3" names a Windows drive.
    if (decoded.size() >= 3 && decoded[2] == ':' && std::isalpha(static_cast<unsigned char>(decoded[1])))
        decoded.erase(0, 1);
    path = std::move(decoded);
    return true;
}

} // namespace orvella::music_detail
