#pragma once
// Texts of music tags and playlists turned into the program's UTF-8: the
// byte-order-marked UTF-16 that taggers write, UTF-8, ISO-8859-1, and the
// system code page (CP932) that older Japanese tags use.

#include <string>
#include <string_view>

namespace orvella {

// How the bytes of a text are encoded. Undeclared is for tags that name no
// encoding (ID3v1): CP932 when the bytes read as CP932, else ISO-8859-1.
enum class TTagEncoding { SystemCodePage, Latin1, Undeclared, Utf16, Utf16BigEndian, Utf8 };

// Decodes `bytes`, keeps only the text up to the first line break or zero
// character, and cuts trailing blanks. Utf16 honours a byte-order mark
// (little-endian without one); the 8-bit encodings also recognise FF FE.
std::string TagText(std::string_view bytes, TTagEncoding encoding = TTagEncoding::SystemCodePage);

// The number a track or disc field starts with ("3/12" gives 3, leading
// blanks skipped); 0 when it starts with none.
int TagNumber(std::string_view text);

// The text of a whole file (playlists): UTF-16 with a byte-order mark, UTF-8
// (with or without its mark, when the bytes are valid UTF-8), else CP932.
std::string DecodeTextFile(std::string_view bytes);

} // namespace orvella
