/*
 * Searches the albums for a keyword, album by album from a starting index, and reports the first
 * album field or track field that contains it. Plain mode matches bytes exactly. Fuzzy mode folds
 * both sides with FuzzyFold first: upper case, full-width ASCII, and katakana for hiragana and
 * half-width kana. This lets "abc", "ＡＢＣ", "あ" and "ｱ" match their counterparts.
 */
#include "music/album_search.h"

#include "objects/text_conversions.h"
#include "platform/text_case.h"
#include "platform/utf8.h"

namespace orvella {

namespace {

// Half-width katakana U+FF66 ... U+FF9D as full-width katakana.
constexpr char16_t kHalfKana[] = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマ"
                                 u"ミムメモヤユヨラリルレロワン";

// Space becomes U+3000, and ASCII 0x21 to 0x7E shifts into the full-width block ('A' 0x41 becomes
// 0xFF21). Half-width kana are looked up in kHalfKana, where U+FF66 is index 0. Hiragana move up
// 0x60 to katakana (U+3042 becomes U+30A2).
char32_t FullWidth(char32_t c)
{
    if (c == U' ')
        return U'\u3000';
    if (c >= 0x21 && c <= 0x7E)
        return c + 0xFEE0;
    if (c >= 0xFF66 && c <= 0xFF9D)
        return kHalfKana[c - 0xFF66];
    if (c >= 0x3041 && c <= 0x3096)
        return c + 0x60; // hiragana to katakana
    return c;
}

// In fuzzy mode the keyword arrives already folded, since FindInAlbums folds it once, so only the
// field is folded here, on every call.
bool Contains(const std::string& field, const std::string& keyword, bool fuzzy)
{
    if (!fuzzy)
        return field.find(keyword) != std::string::npos;
    return FuzzyFold(field).find(keyword) != std::string::npos;
}

} // namespace

std::string FuzzyFold(const std::string& text)
{
    const std::string upper = UpperCase(text);
    std::string out;
    for (std::size_t pos = 0; pos < upper.size();) {
        // At least one byte, so that a byte that does not start a valid character still moves the
        // loop on.
        const std::size_t length = std::max<std::size_t>(1, Utf8CharLength(upper, pos));
        const char32_t c = Utf8Decode(upper, pos);
        // A half-width kana and its voicing mark are one letter: "ｶﾞ" must
        // fold to "ガ", not to "カ" and a stray mark.
        if (c >= 0xFF66 && c <= 0xFF9D && pos + length < upper.size()) {
            const char32_t mark = Utf8Decode(upper, pos + length);
            if (const char16_t voiced = mark <= 0xFFFF ? HalfWidthVoicedKana(char16_t(c), char16_t(mark)) : 0) {
                Utf8Append(out, voiced);
                pos += length + Utf8CharLength(upper, pos + length);
                continue;
            }
        }
        Utf8Append(out, FullWidth(c));
        pos += length;
    }
    return out;
}

// The album at `from` is searched too, and a negative `from` starts at 0. Within an album the
// title wins over the artist, and both win over tracks. A track hit carries the track index, while
// album-level hits carry -1.
TAlbumHit FindInAlbums(const TAlbums& albums, int from, const std::string& keyword, bool fuzzy)
{
    // An empty keyword is in every field, so it would always hit the first album; it returns the
    // empty hit instead.
    if (keyword.empty())
        return {};
    const std::string key = fuzzy ? FuzzyFold(keyword) : keyword;
    for (int a = std::max(from, 0); a < albums.Count(); ++a) {
        const TAlbumInfo& album = albums.Album(a);
        if (Contains(album.Title, key, fuzzy))
            return {TAlbumHit::InTitle, a, -1};
        if (Contains(album.Artist, key, fuzzy))
            return {TAlbumHit::InArtist, a, -1};
        for (std::size_t t = 0; t < album.Tracks.Count(); ++t) {
            const TTrackInfo& track = album.Tracks.Get(t);
            if (Contains(track.Title, key, fuzzy) || Contains(track.Artist, key, fuzzy)
                || Contains(track.Album, key, fuzzy) || Contains(track.Time, key, fuzzy))
                return {TAlbumHit::InTrack, a, int(t)};
        }
    }
    return {};
}

} // namespace orvella
