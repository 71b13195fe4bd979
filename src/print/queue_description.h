#pragma once
// What a CUPS queue offers a job, read once per question: the page sizes of
// its PPD with their own names, whether it takes custom sizes, its own
// options with their choices (each with the text the driver shows), and
// the resolution it prints at by default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

struct TQueueChoice {
    std::string Name;
    std::string Text;
};

struct TQueueOption {
    std::string Name;
    std::string Text;
    std::string Default;
    std::vector<TQueueChoice> Choices;
    const TQueueChoice* FindChoice(std::string_view name) const;
};

struct TQueuePageSize {
    std::string Name;  // the PPD's name ("A4", "w288h432")
    std::string Text;  // what the driver calls it
    double WidthPt = 0;
    double HeightPt = 0;
};

struct TQueueDescription {
    bool HasPpd = false;
    std::vector<TQueuePageSize> PageSizes;
    // Custom page sizes and their limits, in points.
    bool CustomSizes = false;
    double MinWidthPt = 0, MinHeightPt = 0, MaxWidthPt = 0, MaxHeightPt = 0;
    // The options a user chooses among, page size and region left out.
    std::vector<TQueueOption> Options;
    // Dots per inch across and down; 0 when the queue does not tell.
    int32_t ResolutionX = 0;
    int32_t ResolutionY = 0;

    const TQueueOption* FindOption(std::string_view name) const;
    // The first page size within tolerance (0.1 mm) of width × height.
    const TQueuePageSize* PageSizeNear(int32_t width, int32_t height, int32_t tolerance) const;
    // Whether a custom page of width × height (0.1 mm) fits the limits.
    bool TakesCustomSize(int32_t width, int32_t height) const;
};

// Reads a PPD file; an empty description when it does not open.
TQueueDescription DescribePpd(const std::string& ppdFile);

// "600dpi" or "720x360dpi" as (across, down); none for anything else.
std::optional<std::pair<int32_t, int32_t>> ParseResolution(std::string_view text);

}  // namespace orvella
