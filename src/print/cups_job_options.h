#pragma once
// What a job to a CUPS queue says about itself, read from the printer's
// device mode: the paper as media and PageSize, no scaling at all, the
// orientation, the copies, the resolution and the queue options chosen for
// the printer. A disc print's tray options take the paper's place. CUPS
// then never guesses the paper, nor fits a label sheet onto another.

#include "print/queue_description.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvella {

class TPaperInfo;
class TPrinterConfiguration;

struct TJobPaper {
    std::string Media;     // the media option; empty when the queue has no size at all
    std::string PageSize;  // the PPD's page size, for queues with a PPD
    std::string Text;      // the size as people read it ("A4", "120 x 80mm")
    bool Exact = true;     // false: the nearest size the queue has
};

// The queue's paper for a page width × height (0.1 mm, upright): its own
// size within 2 mm either way round, else a custom size where it takes
// one, else the nearest it has (the smallest that holds the page, or the
// largest).
TJobPaper ChooseJobPaper(TPrinterConfiguration& printer, const TQueueDescription& queue, int32_t width, int32_t height);

struct TJobSettings {
    std::vector<std::string> Options;  // "name=value"
    TJobPaper Paper;
    int32_t Resolution = 0;  // dots per inch the pages are rendered at
};

// Pages are never rendered finer than this, whatever a driver offers: a
// 1440 dpi inkjet mode would need 290 MB for an A4 page and shows nothing
// more on a label.
inline constexpr int32_t kMaxRenderResolution = 1200;
inline constexpr int32_t kFallbackResolution = 600;

// The settings of a job printing the effective paper through the printer
// as configured (its device mode is read; the paper is the fallback where
// the device mode names none), in copies copies.
TJobSettings CupsJobSettings(TPrinterConfiguration& printer, const TQueueDescription& queue,
                             const TPaperInfo& effectivePaper, int32_t copies);

// The printer settings that follow the document's paper applied to the application printer: run
// after a document is made or opened and after its paper changed. A
// printer that cannot be asked keeps its settings.
void ApplyPaperToApplicationPrinter(const TPaperInfo& documentPaper);

// The settings of a job to the queue: read from the application printer's
// device mode when the queue is the application printer, else from the
// queue's defaults with the document's paper applied to them.
TJobSettings PrepareCupsJob(const std::string& printer, const TPaperInfo& documentPaper,
                            const TPaperInfo& effectivePaper, int32_t copies);

}  // namespace orvella
