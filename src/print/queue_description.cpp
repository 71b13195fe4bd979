/*
 * Reads a CUPS PPD file through libcups's PPD interface into a TQueueDescription. The description
 * holds the named page sizes with the driver's text, the custom-size limits, the options a user
 * picks among with their choices, and a default resolution. DescribePpd builds it. The lookup
 * members then answer in 0.1 mm by converting to and from PostScript points, 72 per inch against
 * 254 tenths of a millimetre per inch. The ppd_file_t is held by a unique_ptr with TPpdCloser, so
 * ppdClose runs on every return path.
 */
#include "print/queue_description.h"

// The PPD interface is the one way libcups reads a driver's own options.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace orvella {

namespace {

struct TPpdCloser {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

// Turns libcups's null strings into empty ones.
std::string text(const char* value) { return value ? std::string(value) : std::string(); }

}  // namespace

const TQueueChoice* TQueueOption::FindChoice(std::string_view name) const
{
    // Linear search by exact name; it returns the first match, or null when none matches.
    for (const TQueueChoice& choice : Choices)
        if (choice.Name == name)
            return &choice;
    return nullptr;
}

const TQueueOption* TQueueDescription::FindOption(std::string_view name) const
{
    for (const TQueueOption& option : Options)
        if (option.Name == name)
            return &option;
    return nullptr;
}

const TQueuePageSize* TQueueDescription::PageSizeNear(int32_t width, int32_t height, int32_t tolerance) const
{
    for (const TQueuePageSize& size : PageSizes) {
        // Points to 0.1 mm. For example, 595 pt × 254 / 72 ≈ 2099.03, so a 2100-wide request
        // matches with tolerance 1 or more. The first size in PPD order that fits both sides wins.
        const double w = size.WidthPt * 254.0 / 72.0;
        const double h = size.HeightPt * 254.0 / 72.0;
        if (std::abs(w - width) <= tolerance && std::abs(h - height) <= tolerance)
            return &size;
    }
    return nullptr;
}

bool TQueueDescription::TakesCustomSize(int32_t width, int32_t height) const
{
    if (!CustomSizes)
        return false;
    // 0.1 mm to points, so 2100 becomes about 595.28 pt. Each limit gets half a point of slack
    // against rounding.
    const double w = width * 72.0 / 254.0;
    const double h = height * 72.0 / 254.0;
    return w >= MinWidthPt - 0.5 && w <= MaxWidthPt + 0.5 && h >= MinHeightPt - 0.5 && h <= MaxHeightPt + 0.5;
}

std::optional<std::pair<int32_t, int32_t>> ParseResolution(std::string_view value)
{
    // Needs at least one character before "dpi", so "dpi" alone is rejected.
    if (value.size() < 4 || value.substr(value.size() - 3) != "dpi")
        return std::nullopt;
    value.remove_suffix(3);
    const auto read = [](std::string_view digits) -> std::optional<int32_t> {
        int32_t n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // Each number must be all digits with nothing trailing and lie in 1..100000.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || n <= 0 || n > 100000)
            return std::nullopt;
        return n;
    };
    const std::size_t cross = value.find('x');
    const auto across = read(value.substr(0, cross));
    // With no 'x' the one number serves both ways: "600dpi" gives (600,600), "720x360dpi" gives
    // (720,360), and "x360dpi" fails because its first part is empty.
    const auto down = cross == std::string_view::npos ? across : read(value.substr(cross + 1));
    if (!across || !down)
        return std::nullopt;
    return std::pair{*across, *down};
}

TQueueDescription DescribePpd(const std::string& ppdFile)
{
    TQueueDescription queue;
    std::unique_ptr<ppd_file_t, TPpdCloser> ppd(ppdOpenFile(ppdFile.c_str()));
    if (!ppd)
        return queue;
    queue.HasPpd = true;
    ppdMarkDefaults(ppd.get());
    ppd_option_t* pageSize = ppdFindOption(ppd.get(), "PageSize");
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& size = ppd->sizes[i];
        // The "Custom" entry and sizes that are not positive are left out; custom sizes are
        // described by the limits below.
        if (std::strcmp(size.name, "Custom") == 0 || size.width <= 0 || size.length <= 0)
            continue;
        // Name and Text both start as the PPD name, and Text takes the PageSize choice's text when
        // that choice exists.
        TQueuePageSize entry{size.name, size.name, size.width, size.length};
        if (pageSize)
            if (ppd_choice_t* choice = ppdFindChoice(pageSize, size.name))
                entry.Text = text(choice->text);
        queue.PageSizes.push_back(std::move(entry));
    }
    if (ppd->variable_sizes) {
        queue.CustomSizes = true;
        // Index 0 of the custom limits holds the width and index 1 the height, both in points.
        queue.MinWidthPt = ppd->custom_min[0];
        queue.MinHeightPt = ppd->custom_min[1];
        queue.MaxWidthPt = ppd->custom_max[0];
        queue.MaxHeightPt = ppd->custom_max[1];
    }
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        for (int o = 0; o < group.num_options; ++o) {
            const ppd_option_t& source = group.options[o];
            // Page size and region are skipped here because PageSizes already covers them.
            if (std::strcmp(source.keyword, "PageSize") == 0 || std::strcmp(source.keyword, "PageRegion") == 0)
                continue;
            TQueueOption option{source.keyword, text(source.text), text(source.defchoice), {}};
            // An option with no text shows its keyword instead.
            if (option.Text.empty())
                option.Text = option.Name;
            for (int c = 0; c < source.num_choices; ++c) {
                const ppd_choice_t& choice = source.choices[c];
                if (std::strcmp(choice.choice, "Custom") == 0)
                    continue;
                // A choice with empty text shows its own name.
                option.Choices.push_back({choice.choice, choice.text[0] ? text(choice.text) : text(choice.choice)});
            }
            // An option left with no choices, for example one that offered only "Custom", is not
            // listed.
            if (!option.Choices.empty())
                queue.Options.push_back(std::move(option));
        }
    }
    // The Resolution option's default is tried first. The DefaultResolution attribute is read only
    // when that gave nothing, because the option is absent or its default does not parse.
    if (const TQueueOption* resolution = queue.FindOption("Resolution"))
        if (const auto dpi = ParseResolution(resolution->Default)) {
            queue.ResolutionX = dpi->first;
            queue.ResolutionY = dpi->second;
        }
    if (queue.ResolutionX == 0)
        if (ppd_attr_t* attr = ppdFindAttr(ppd.get(), "DefaultResolution", nullptr); attr && attr->value)
            if (const auto dpi = ParseResolution(attr->value)) {
                queue.ResolutionX = dpi->first;
                queue.ResolutionY = dpi->second;
            }
    return queue;
}

}  // namespace orvella
