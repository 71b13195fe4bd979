#pragma once
// Text as a Japanese input method types it, made plain before it is read as
// a number or compared: in full-width mode the input method gives "１２．５"
// for 12.5 and U+3000 for the space bar. Plain C++; the windows use the
// QString form in frame/typed_text.h.

#include <string>
#include <string_view>

namespace orvella {

// The full-width forms of ASCII (U+FF01..U+FF5E) become ASCII, the
// ideographic space U+3000 a space; every other character is itself. Each
// character maps to one of the same UTF-16 length, so positions in a
// UTF-16 text stay where they were.
char32_t NormalizeInputChar(char32_t codePoint) noexcept;

// Every character of utf8 through NormalizeInputChar; bytes that form no
// valid character pass unchanged.
std::string NormalizeInputText(std::string_view utf8);

}  // namespace orvella
