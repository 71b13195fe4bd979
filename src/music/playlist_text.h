#pragma once
// The escapes inside playlist texts: XML character references (ASX, the
// iTunes library) and percent-escaped "file:" URIs (as Linux players and
// iTunes write the places of tracks). Both read untrusted text: whatever is
// not a complete, valid escape stays as written.

#include <string>
#include <string_view>

namespace orvella::music_detail {

// Replaces &amp; &lt; &gt; &quot; &apos; and numeric references (&#233;,
// &#xE9;) by their characters. A tab, line feed or carriage return given
// by number becomes a blank, as the texts are single lines.
std::string DecodeXmlEntities(std::string_view text);

// Decodes %xx escapes whose bytes form UTF-8 characters; escapes of bytes
// that do not (and of the zero byte) stay as written, so the result is
// valid UTF-8 whenever the text was.
std::string DecodePercentEscapes(std::string_view text);

// The local path that a "file:" URI names ("file:///home/u/a%20b.mp3",
// "file://localhost/home/u/a%20b.mp3" and "file:/home/u/a%20b.mp3" all give
// "/home/u/a b.mp3"; "file:///C:/Music/a.mp3" gives "C:/Music/a.mp3").
// False for any other text, and for a URI that names another host.
bool FileUriPath(std::string_view uri, std::string& path);

} // namespace orvella::music_detail
