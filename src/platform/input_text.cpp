#include "platform/input_text.h"

#include "platform/utf8.h"

namespace orvella {

namespace {

constexpr char32_t kFullWidthFirst = 0xFF01;  // ！
constexpr char32_t kFullWidthLast = 0xFF5E;   // ～
constexpr char32_t kIdeographicSpace = 0x3000;
// ！ is 0xFEE0 above !, and so on up to ～ above ~.
constexpr char32_t kFullWidthOffset = kFullWidthFirst - U'!';

}  // namespace

char32_t NormalizeInputChar(char32_t codePoint) noexcept
{
    if (codePoint >= kFullWidthFirst && codePoint <= kFullWidthLast)
        return codePoint - kFullWidthOffset;
    if (codePoint == kIdeographicSpace)
        return U' ';
    return codePoint;
}

std::string NormalizeInputText(std::string_view utf8)
{
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t length = Utf8CharLength(utf8, pos);
        const char32_t codePoint = Utf8Decode(utf8, pos);
        const char32_t normal = NormalizeInputChar(codePoint);
        // Only valid characters can change; an invalid byte decodes as
        // U+FFFD, which maps to itself and is copied as it was.
        if (normal != codePoint)
            Utf8Append(result, normal);
        else
            result.append(utf8.substr(pos, length));
        pos += length;
    }
    return result;
}

}  // namespace orvella
