// M3U playlists and the ASX family.

#include "music/mp3_file_info.h"
#include "music/playlist_formats.h"
#include "music/playlist_text.h"
#include "platform/text_case.h"

#include <cctype>

namespace orvella::music_detail {

namespace {

// Holds one playlist path until it becomes an entry, together with the #EXTINF title and duration
// that came before it.
struct TPending {
    std::string path;
    std::string title;
    std::string duration;
    bool fromExtInf = false;
};

// Turns the pending path into an entry, and resets pending in every case, so an #EXTINF with no
// path after it is dropped.
void Commit(TPending& pending, TM3UFileInfo& list)
{
    if (!pending.path.empty()) {
        TM3UFileInfo::TEntry entry;
        entry.Path = ResolvePlaylistPath(list.FileName, pending.path);
        if (pending.fromExtInf) {
            entry.Title = pending.title;
            entry.Duration = pending.duration;
        } else {
            // Without #EXTINF data the music file itself is opened for its tags. If it cannot be
            // read, the entry keeps only its path; a readable file whose time is unknown gets "0".
            TMP3FileInfo info;
            info.FileName = entry.Path;
            if (info.Read()) {
                entry.Title = info.Title;
                entry.Duration = std::to_string(info.Duration);
                entry.Artist = info.Artist;
                entry.Album = info.Album;
            }
        }
        list.Entries.push_back(entry);
    }
    pending = TPending {};
}

std::string Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// The quoted value of attribute `name` in an ASX tag, its references decoded.
bool QuotedAttribute(const std::string& line, std::string_view name, std::string& value)
{
    // The line and the name are both upper-cased so that the match ignores case; the value itself
    // is taken from the original line.
    const std::string upper = UpperCase(line);
    const std::string key = UpperCase(name);
    std::size_t at = 0;
    while ((at = upper.find(key, at)) != std::string::npos) {
        std::size_t pos = at + key.size();
        // The name must not follow a letter or digit, so "href" does not match inside "xhref".
        // After a failed candidate the search resumes just past it.
        const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(upper[at - 1]));
        at = pos;
        if (!wordStart)
            continue;
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        if (pos >= line.size() || (line[pos] != '"' && line[pos] != '\''))
            continue;
        const char quote = line[pos];
        const std::size_t close = line.find(quote, pos + 1);
        // An opening quote with no closing one ends the search with false.
        if (close == std::string::npos)
            return false;
        // Single and double quotes are both accepted; href = 'a&amp;b.mp3' gives a&b.mp3.
        value = DecodeXmlEntities(std::string_view(line).substr(pos + 1, close - pos - 1));
        return true;
    }
    return false;
}

// "hours:minutes:seconds.fraction" (or fewer parts) in whole seconds.
std::string AsxSeconds(const std::string& text)
{
    // The fraction after the last '.' is dropped. Each ':'-separated part then adds to the total
    // so far multiplied by 60: "1:02:03.5" gives 3723, "1:30" gives 90 and an empty text gives
    // "0".
    std::string whole = text;
    const std::size_t dot = whole.rfind('.');
    if (dot != std::string::npos)
        whole.resize(dot);
    long total = 0;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t colon = whole.find(':', start);
        if (colon == std::string::npos)
            colon = whole.size();
        long part = 0;
        for (std::size_t i = start; i < colon; ++i) {
            // Any character that is not a digit, or a part that has grown past 1000000, stops the
            // parsing with an empty result.
            if (!std::isdigit(static_cast<unsigned char>(whole[i])) || part > 1000000)
                return {};
            part = part * 10 + (whole[i] - '0');
        }
        total = total * 60 + part;
        start = colon + 1;
    }
    return std::to_string(total);
}

} // namespace

void ReadM3u(const TLines& lines, TM3UFileInfo& list)
{
    TPending pending;
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        if (line.empty())
            continue;
        if (line[0] == '#') {
            // "#EXTINF:185,Artist - Title" sets the duration "185" and the title "Artist - Title".
            // The name is compared ignoring case, and the eight characters "#EXTINF:" are skipped.
            // Any other '#' line is a comment.
            if (line.size() >= 7 && SameText(line.substr(1, 6), "EXTINF")) {
                // The earlier path is committed first, so its own #EXTINF data is not overwritten.
                Commit(pending, list);
                const std::string rest = line.size() > 8 ? line.substr(8) : std::string();
                const std::size_t comma = rest.find(',');
                pending.duration = Trim(rest.substr(0, comma));
                pending.title = comma == std::string::npos ? std::string() : Trim(rest.substr(comma + 1));
                pending.fromExtInf = true;
            }
            continue;
        }
        // A second path line in a row commits the first; the new path gets no #EXTINF data and is
        // read from its file. "#EXTINF:185,Song", "a.mp3", "b.mp3" gives a.mp3 titled Song and
        // b.mp3 with its own tags.
        if (!pending.path.empty())
            Commit(pending, list);
        pending.path = line;
    }
    // The last path has no later line to commit it, so it is committed here.
    Commit(pending, list);
}

void ReadAsx(const TLines& lines, TM3UFileInfo& list)
{
    bool inEntry = false;
    for (const std::string& raw : lines) {
        const std::string whole = Trim(raw);
        // Every tag of the line counts, so "<Entry><Ref .../></Entry>" works too.
        for (std::size_t at = whole.find('<'); at != std::string::npos; at = whole.find('<', at + 1)) {
            const std::string line = whole.substr(at);
            // Closing tags, comments and declarations have no letter after '<' and are passed
            // over, so inEntry stays set until the next ASX tag.
            if (line.size() < 2 || !std::isalpha(static_cast<unsigned char>(line[1])))
                continue;
            std::size_t nameEnd = 1;
            while (nameEnd < line.size() && std::isalpha(static_cast<unsigned char>(line[nameEnd])))
                ++nameEnd;
            // The tag name is the run of letters after '<', upper-cased so that case does not
            // matter.
            const std::string tag = UpperCase(line.substr(1, nameEnd - 1));
            // current is the newest entry once an ENTRY tag has been seen. Before that, titles and
            // parameters describe the playlist itself.
            TM3UFileInfo::TEntry* current = inEntry && !list.Entries.empty() ? &list.Entries.back() : nullptr;
            std::string value;
            if (tag == "ASX") {
                // An ASX tag starts the playlist anew and discards the entries read so far.
                list.Entries.clear();
                inEntry = false;
            } else if (tag == "ENTRY") {
                list.Entries.emplace_back();
                inEntry = true;
            } else if (tag == "TITLE") {
                // The title text must be on the same line, between the tag's '>' and the next '<';
                // "<Title>Rock &amp; Roll</Title>" gives "Rock & Roll".
                const std::size_t open = line.find('>');
                const std::size_t close = open == std::string::npos ? open : line.find('<', open);
                if (open != std::string::npos && close != std::string::npos && close > open) {
                    const std::string text = DecodeXmlEntities(Trim(line.substr(open + 1, close - open - 1)));
                    if (current)
                        current->Title = text;
                    else
                        list.Title = text;
                }
            } else if (tag == "REF" && current && QuotedAttribute(line, "href", value)) {
                // Only a REF inside an entry sets a path, and a later REF in the same entry
                // replaces an earlier one.
                current->Path = ResolvePlaylistPath(list.FileName, value);
            } else if (tag == "PARAM" && QuotedAttribute(line, "name", value)) {
                // Parameter names ignore case, and a missing value attribute gives empty text.
                // Outside an entry, ARTIST sets the playlist's artist and ALBUM or NAME its title.
                // Inside one, ALBUM sets the album and ARTIST or NAME the artist.
                const std::string name = UpperCase(value);
                std::string text;
                QuotedAttribute(line, "value", text);
                if (!current) {
                    if (name == "ARTIST")
                        list.Artist = text;
                    else if (name == "ALBUM" || name == "NAME")
                        list.Title = text;
                } else if (name == "ALBUM") {
                    current->Album = text;
                } else if (name == "ARTIST" || name == "NAME") {
                    current->Artist = text;
                }
            } else if (tag == "DURATION" && current && QuotedAttribute(line, "value", value)) {
                current->Duration = AsxSeconds(value);
            }
        }
    }
}

} // namespace orvella::music_detail
