#pragma once
// What the program keeps per printer in the settings, beside the forms it
// added: the printer's own options the user chose (key "PrinterOptions"),
// and the page offsets read off the calibration sheet, one for label sheets
// and one for the disc tray (keys "PrinterOffsets\Sheet" and
// "PrinterOffsets\DiscTray"). Without settings (the command-line tool) the
// values live for the run.

#include "graphics/graphics_types.h"

#include <string>
#include <utility>
#include <vector>

namespace orvella {

class TPaperInfo;

using TQueueOptionList = std::vector<std::pair<std::string, std::string>>;

TQueueOptionList StoredQueueOptions(const std::string& printer);
void StoreQueueOptions(const std::string& printer, const TQueueOptionList& options);

enum class TPaperKind { Sheet, DiscTray };
// A disc paper printed straight onto the disc sits in the tray.
TPaperKind PaperKindOf(const TPaperInfo& paper);

// The shift of everything the printer prints (0.1 mm, right and down).
inline constexpr int32_t kMaxPrinterOffset = 99;
TPoint StoredPrinterOffset(const std::string& printer, TPaperKind kind);
void StorePrinterOffset(const std::string& printer, TPaperKind kind, TPoint offset);

// The stored forms: "name=value" lines, and "x,y".
std::string FormatQueueOptions(const TQueueOptionList& options);
TQueueOptionList ParseQueueOptions(const std::string& text);

}  // namespace orvella
