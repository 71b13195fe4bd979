// The playlists iTunes writes: its tab-separated text export and its
// library property list.

#include "music/playlist_formats.h"
#include "music/playlist_text.h"

#include <stdexcept>

namespace orvella::music_detail {

namespace {

// Splits one row at its tabs and drops control characters such as a trailing '\r'. The result
// always has at least one field; "a\tb\t" gives "a", "b" and "".
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else if (static_cast<unsigned char>(c) >= 0x20)
            fields.back() += c;
    }
    return fields;
}

// Header columns are matched by exact text. An absent column gives -1, which Field turns into an
// empty string, as it does for a row shorter than the header.
int ColumnOf(const std::vector<std::string>& header, std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name)
            return int(i);
    return -1;
}

std::string Field(const std::vector<std::string>& fields, int column)
{
    return column >= 0 && std::size_t(column) < fields.size() ? fields[std::size_t(column)] : std::string();
}

// "file://localhost/Music/a%20b.mp3" to "/Music/a b.mp3": the scheme and the
// host are cut, %xx escapes decoded.
std::string LocationPath(const std::string& url)
{
    std::string rest = url;
    // Without "//" the whole text is only decoded. With it, everything up to the first '/' after
    // the host is dropped, and when that '/' is missing the path comes out empty.
    const std::size_t scheme = rest.find("//");
    if (scheme != std::string::npos) {
        rest.erase(0, scheme + 2);
        const std::size_t slash = rest.find('/');
        rest.erase(0, slash == std::string::npos ? rest.size() : slash);
    }
    std::string out = DecodePercentEscapes(rest);
    // A trailing '/' is dropped unless the path is "/" alone.
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    // A Windows library names "C:/Music/..." after the host; keep that form.
    if (out.size() >= 3 && out[0] == '/' && out[2] == ':')
        out.erase(0, 1);
    return out;
}

struct TXmlItem {
    bool isTag = false;
    std::string text; // tag without brackets, or the text between tags
};

// Cuts the text into tags and the runs of text between them. Runs of only whitespace are dropped,
// and the other runs have their references decoded. A '<' with no closing '>', a '<' inside a tag
// or a '>' outside one throws.
std::vector<TXmlItem> XmlItems(const std::string& text)
{
    std::vector<TXmlItem> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '<') {
            const std::size_t close = text.find('>', pos);
            if (close == std::string::npos)
                throw std::runtime_error("XMLエンコードでは許されない文字です");
            const std::string tag = text.substr(pos + 1, close - pos - 1);
            if (tag.find('<') != std::string::npos)
                throw std::runtime_error("XMLエンコードでは許されない文字です");
            items.push_back({true, tag});
            pos = close + 1;
        } else {
            std::size_t next = text.find('<', pos);
            if (next == std::string::npos)
                next = text.size();
            const std::string between = text.substr(pos, next - pos);
            if (between.find('>') != std::string::npos)
                throw std::runtime_error("XMLエンコードでは許されない文字です");
            if (between.find_first_not_of(" \t\r\n") != std::string::npos)
                items.push_back({false, DecodeXmlEntities(between)});
            pos = next;
        }
    }
    return items;
}

// Gives the element name of a tag: "plist version=\"1.0\"" gives "plist" and "?xml version=..."
// gives "?xml". "/dict" keeps its slash, so closing tags stay distinct from opening ones.
std::string TagName(const std::string& tag)
{
    std::size_t end = tag.find_first_of(" \t\r\n/");
    if (end == 0 && tag.size() > 1 && tag[0] == '/')
        end = tag.find_first_of(" \t\r\n", 1);
    return tag.substr(0, end);
}

} // namespace

void ReadItunesText(const TLines& lines, TM3UFileInfo& list)
{
    // The first line is the header row. Columns are found by their names there, so their order in
    // the export does not matter.
    const std::vector<std::string> header = SplitTabs(lines.front());
    const int path = ColumnOf(header, "場所");
    const int title = ColumnOf(header, "名前");
    const int time = ColumnOf(header, "時間");
    const int artist = ColumnOf(header, "アーティスト");
    const int album = ColumnOf(header, "アルバム");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> fields = SplitTabs(lines[i]);
        TM3UFileInfo::TEntry entry;
        // The location is resolved against the playlist's folder, while the time column is copied
        // as written.
        entry.Path = ResolvePlaylistPath(list.FileName, Field(fields, path));
        entry.Title = Field(fields, title);
        entry.Duration = Field(fields, time);
        entry.Artist = Field(fields, artist);
        entry.Album = Field(fields, album);
        list.Entries.push_back(entry);
    }
}

void ReadItunesXml(const std::string& text, TM3UFileInfo& list)
{
    const std::vector<TXmlItem> items = XmlItems(text);
    std::size_t i = 0;
    // Moves to the next tag, skipping text, and throws unless that tag has the given name. The
    // three calls below require the prolog, the doctype and plist in this order.
    auto expectTag = [&](std::string_view name) {
        while (i < items.size() && !items[i].isTag)
            ++i;
        if (i >= items.size() || TagName(items[i].text) != name)
            throw std::runtime_error("not a property list");
        ++i;
    };
    expectTag("?xml");
    expectTag("!DOCTYPE");
    expectTag("plist");

    // Depth of <dict> nesting: 1 the library, 2 the "Tracks" dictionary, 3 a track.
    int depth = 0;
    int tracksDepth = -1;
    std::string key;
    TM3UFileInfo::TEntry* track = nullptr;
    for (; i < items.size(); ++i) {
        const TXmlItem& item = items[i];
        if (!item.isTag)
            continue;
        const std::string name = TagName(item.text);
        if (name == "dict") {
            ++depth;
            // Only a dictionary opened at depth 2 right after the key "Tracks" is the track table.
            // key still holds the last key read before this <dict>.
            if (depth == 2 && key == "Tracks")
                tracksDepth = depth;
            continue;
        }
        if (name == "dict/") {
            continue;
        }
        if (name == "/dict") {
            if (depth == tracksDepth)
                tracksDepth = -1;
            --depth;
            // Leaving any dictionary ends the current track, so later values cannot land in the
            // previous entry.
            track = nullptr;
            continue;
        }
        // A key is the text right after a <key> tag, and it stays in effect until the next one.
        if (name == "key" && i + 1 < items.size() && !items[i + 1].isTag) {
            key = items[i + 1].text;
            continue;
        }
        const bool value = name == "string" || name == "integer";
        // A value counts only when its tag is a direct child of a track dictionary, one level
        // below the track table, and text follows that tag.
        if (!value || tracksDepth < 0 || depth != tracksDepth + 1 || i + 1 >= items.size() || items[i + 1].isTag)
            continue;
        const std::string& content = items[i + 1].text;
        // Name starts a new entry. Keys that come before Name in a track dictionary are ignored,
        // because track is still null then.
        if (key == "Name") {
            list.Entries.emplace_back();
            // The pointer is taken after emplace_back, so a reallocation of Entries cannot leave
            // it pointing into old storage.
            track = &list.Entries.back();
            track->Title = content;
        } else if (!track) {
            continue;
        } else if (key == "Artist") {
            track->Artist = content;
        } else if (key == "Album") {
            track->Album = content;
        } else if (key == "Total Time") {
            try {
                // Total Time is in milliseconds, so 245730 becomes "245". Text that does not parse
                // as a number leaves the duration empty.
                track->Duration = std::to_string(std::stoll(content) / 1000);
            } catch (const std::exception&) {
                track->Duration.clear();
            }
        } else if (key == "Location") {
            track->Path = LocationPath(content);
        }
    }
}

} // namespace orvella::music_detail
