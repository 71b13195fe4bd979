/*
 * Keeps two kinds of per-printer value as strings: the queue options the user chose and the
 * calibration offsets. Each value goes into a run-wide map keyed by subkey and printer, and also
 * into the settings store when a settings key and an application frame both exist. Reads check the
 * run map first and then the settings. A failed settings read or write is swallowed, so the run
 * map still serves the value. Options are kept as "name=value" lines and offsets as "x,y", each
 * coordinate within ±kMaxPrinterOffset.
 */
#include "print/printer_store.h"

#include "frame/app_frame.h"
#include "paper/paper_info.h"
#include "platform/settings_store.h"
#include "print/direct_print.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace orvella {

namespace {

// The run's values, also where there are no settings to keep them in.
std::map<std::string, std::string>& runValues()
{
    // Keyed "subkey\nprinter" by readValue and writeValue; it is never cleared, so a value written
    // in this run shadows the settings until the process ends.
    static std::map<std::string, std::string> values;
    return values;
}

// Nullopt when there is no settings key or no application frame, which leaves callers with the run
// map alone.
std::optional<std::string> fullKey(const std::string& subkey)
{
    const std::optional<std::string> key = SettingsKey();
    if (!key || !AppFrame())
        return std::nullopt;
    return *key + "\\" + subkey;
}

std::optional<std::string> readValue(const std::string& subkey, const std::string& printer)
{
    // The run map is checked before the settings, so a value written in this run reads back even
    // when its settings write threw.
    const auto known = runValues().find(subkey + "\n" + printer);
    if (known != runValues().end())
        return known->second;
    const std::optional<std::string> key = fullKey(subkey);
    if (!key)
        return std::nullopt;
    // A read that throws counts the same as a missing value.
    try {
        return AppFrame()->SettingsStore().ReadString(*key, printer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void writeValue(const std::string& subkey, const std::string& printer, const std::string& value)
{
    // Stored in the run map before the settings write, so the value stands even if that write
    // throws or there are no settings.
    runValues()[subkey + "\n" + printer] = value;
    if (const std::optional<std::string> key = fullKey(subkey)) {
        try {
            AppFrame()->SettingsStore().WriteString(*key, printer, value);
        } catch (const std::exception&) {
            // The value still serves this run.
        }
    }
}

std::string offsetKey(TPaperKind kind)
{
    // One subkey per TPaperKind, so a printer keeps a separate offset for sheets and for the disc
    // tray.
    return kind == TPaperKind::DiscTray ? "PrinterOffsets\\DiscTray" : "PrinterOffsets\\Sheet";
}

std::optional<int32_t> number(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a failed parse and trailing characters all give none. "-5" parses to -5, while
    // "+5" and "12a" both fail.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string FormatQueueOptions(const TQueueOptionList& options)
{
    std::string text;
    // Skips entries that would break the line form: an empty name, a name holding '=' or a
    // newline, or a value holding a newline. An '=' inside a value is kept, because parsing splits
    // at the first '='. Example: ("Duplex","None") gives "Duplex=None\n".
    for (const auto& [name, value] : options)
        if (!name.empty() && name.find_first_of("=\n") == std::string::npos && value.find('\n') == std::string::npos)
            text += name + "=" + value + "\n";
    return text;
}

TQueueOptionList ParseQueueOptions(const std::string& text)
{
    TQueueOptionList options;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line with no newline has find give npos, which min clamps to the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        // Drops lines with no '=' or with nothing before it. "Opt=" gives ("Opt",""), and "a=b=c"
        // gives ("a","b=c").
        if (equals != std::string::npos && equals > 0)
            options.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        // After a trailing newline, start reaches size and the loop ends without adding an empty
        // line.
        start = end + 1;
    }
    return options;
}

TQueueOptionList StoredQueueOptions(const std::string& printer)
{
    const std::optional<std::string> text = readValue("PrinterOptions", printer);
    return text ? ParseQueueOptions(*text) : TQueueOptionList{};
}

void StoreQueueOptions(const std::string& printer, const TQueueOptionList& options)
{
    writeValue("PrinterOptions", printer, FormatQueueOptions(options));
}

TPaperKind PaperKindOf(const TPaperInfo& paper)
{
    return IsDirectPrintPaper(paper) ? TPaperKind::DiscTray : TPaperKind::Sheet;
}

TPoint StoredPrinterOffset(const std::string& printer, TPaperKind kind)
{
    const std::optional<std::string> text = readValue(offsetKey(kind), printer);
    if (!text)
        return {0, 0};
    // A value with no comma, a non-number on either side, or either coordinate beyond
    // ±kMaxPrinterOffset resets both coordinates to zero rather than clamping. Example: "12,-5"
    // gives {12,-5}, while "120,0" gives {0,0}.
    const std::size_t comma = text->find(',');
    if (comma == std::string::npos)
        return {0, 0};
    const auto x = number(std::string_view(*text).substr(0, comma));
    const auto y = number(std::string_view(*text).substr(comma + 1));
    if (!x || !y || std::abs(*x) > kMaxPrinterOffset || std::abs(*y) > kMaxPrinterOffset)
        return {0, 0};
    return {*x, *y};
}

void StorePrinterOffset(const std::string& printer, TPaperKind kind, TPoint offset)
{
    // Storing clamps instead, so {150,-200} is written as "99,-99" and always reads back within
    // range.
    const int32_t x = std::clamp(offset.x, -kMaxPrinterOffset, kMaxPrinterOffset);
    const int32_t y = std::clamp(offset.y, -kMaxPrinterOffset, kMaxPrinterOffset);
    writeValue(offsetKey(kind), printer, std::to_string(x) + "," + std::to_string(y));
}

}  // namespace orvella
