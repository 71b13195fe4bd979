/*
 * Reads a CUPS queue's PPD to find Gutenprint's disc-tray support and offers it to direct printing
 * as a driver backend. ReadGutenprintDisc requires an InputSlot choice "CD" and a CDCustom or
 * CD5Inch page size, and collects the diameter ranges and the disc media types.
 * QueueGutenprintDisc fetches the PPD through cupsGetPPD3 and deletes the file after reading it.
 * MakeDiscPicLibrary stands in for the printing-information library so that GetPicTrayArea can ask
 * it: PrinterSpecifies looks up the queue, GetPrintingInfo reports the page as a 720 dpi tray
 * centred on the page, and the other entries do nothing. DiscJobOptions turns a face's outer and
 * inner widths into job options clamped to the PPD's ranges.
 */
#include "print/gutenprint_backend.h"

#include "paper/paper_info.h"
#include "platform/text_case.h"
#include "print/direct_print.h"
#include "platform/win_math.h"
#include "print/printer_configuration.h"

// The PPD interface is the one way libcups reads a driver's own options;
// CUPS marks it deprecated in favour of IPP attributes, which do not carry
// Gutenprint's disc options.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace orvella {

namespace {

// The dpi reported by GetPrintingInfo: 720 / 72 makes one point equal to ten dots.
constexpr int32_t kTrayDpi = 720;
constexpr int32_t kPointsPerInch = 72;

// Deleter for unique_ptr, so ppdClose runs on every return from ReadGutenprintDisc.
struct TPpdCloser {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

// Takes the minimum and maximum over the choices that start with a number and skips the rest. The
// default is the numeric default choice if there is one, else the maximum. Example: choices
// "Auto", "240", "340" with default "Auto" give 240, 340 and 340.
std::optional<TPpdRange> ReadRange(ppd_file_t* ppd, const char* keyword)
{
    ppd_option_t* option = ppdFindOption(ppd, keyword);
    if (!option || option->num_choices <= 0)
        return std::nullopt;
    TPpdRange range{INT32_MAX, INT32_MIN, 0};
    bool any = false;
    for (int i = 0; i < option->num_choices; ++i) {
        int value = 0;
        if (std::sscanf(option->choices[i].choice, "%d", &value) != 1)
            continue;
        range.Minimum = std::min(range.Minimum, int32_t(value));
        range.Maximum = std::max(range.Maximum, int32_t(value));
        any = true;
    }
    if (!any)
        return std::nullopt;
    int defaultValue = 0;
    range.Default = std::sscanf(option->defchoice, "%d", &defaultValue) == 1 ? int32_t(defaultValue) : range.Maximum;
    return range;
}

// One inch both ways: 72 points become 254 tenths of a millimetre, and TenthsToPoints turns 254
// back into 72.
int32_t PointsToTenths(int32_t points) { return MulDiv(points, 254, kPointsPerInch); }

int32_t TenthsToPoints(int32_t tenths) { return MulDiv(tenths, kPointsPerInch, 254); }

// For example, Option("StpCDOuterDiameter", 340) gives "StpCDOuterDiameter=340".
std::string Option(const char* name, int32_t value) { return std::string(name) + "=" + std::to_string(value); }

// The printing-information library as the back-end offers it: one object
// per question, knowing the queue once PrinterSpecifies named it.
struct TDiscPic {
    // Empty until PrinterSpecifies finds a disc-capable queue; while it is empty, GetPrintingInfo
    // fails with 1.
    std::optional<TGutenprintDisc> Disc;
};

std::string NameFromBuffer(TPicBytes bytes)
{
    // Stops at the first zero byte, or at the buffer end if there is none.
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

std::shared_ptr<const TPicLibrary> MakeDiscPicLibrary(
    std::function<std::optional<TGutenprintDisc>(const std::string&)> discOf)
{
    auto library = std::make_shared<TPicLibrary>();
    // Both create entries make the same kind of object and ignore their argument; both destroy
    // entries delete it.
    const auto create = [](int32_t) -> TPicHandle { return new TDiscPic; };
    const auto destroy = [](TPicHandle handle) { delete static_cast<TDiscPic*>(handle); };
    library->Create_CPic = create;
    library->Create_CPicPreset = create;
    library->Destroy_CPic = destroy;
    library->Destroy_CPicPreset = destroy;
    library->PrinterSpecifies = [discOf](TPicHandle handle, TPicBytes status, TPicBytes deviceName) {
        auto* pic = static_cast<TDiscPic*>(handle);
        pic->Disc = discOf(NameFromBuffer(deviceName));
        // Reports support through offset 4 of the status, where GetPicTrayArea reads it; the call
        // itself always returns 0.
        WriteInt32(status, 4, pic->Disc ? 0 : pic::kNotSupported);
        return 0;
    };
    library->GetPrintingInfo = [](TPicHandle handle, TPicBytes record) {
        const auto* pic = static_cast<TDiscPic*>(handle);
        if (!pic->Disc)
            return 1;
        // Example: a 360-point page width gives 3600 dots and a centre of 1800; GetPicTrayArea
        // then turns 3600 dots at 720 dpi into 1270 tenths of a millimetre.
        const int32_t width = MulDiv(pic->Disc->PageWidthPt, kTrayDpi, kPointsPerInch);
        const int32_t height = MulDiv(pic->Disc->PageHeightPt, kTrayDpi, kPointsPerInch);
        WriteInt32(record, pic::kHorizontalDpi, kTrayDpi);
        WriteInt32(record, pic::kVerticalDpi, kTrayDpi);
        WriteInt32(record, pic::kTrayWidthDots, width);
        WriteInt32(record, pic::kTrayHeightDots, height);
        WriteInt32(record, pic::kCenterXDots, width / 2);
        WriteInt32(record, pic::kCenterYDots, height / 2);
        return 0;
    };
    // The driver has no presets and keeps no device mode of ours: the rest
    // succeeds without effect.
    library->SelectPreset = [](TPicHandle, int32_t& found, TPicBytes, TPicBytes) {
        found = 0;
        return 0;
    };
    library->SetToDriver = [](TPicHandle) { return 0; };
    library->GetDevMode = [](TPicHandle, TPicBytes, TPicBytes) { return 0; };
    library->SetDevMode = [](TPicHandle, TPicBytes) { return 0; };
    library->PrintDialog = [](TPicHandle, TPicBytes) { return 0; };
    library->SetData = [](TPicHandle, TPicBytes, TPicBytes) { return 0; };
    library->GetData = [](TPicHandle, TPicBytes, TPicBytes) { return 0; };
    library->GetRange = [](TPicHandle, TPicBytes) { return 0; };
    library->GetString = [](TPicHandle, TPicBytes, TPicBytes, TPicBytes) { return 0; };
    const auto preset = [](TPicHandle, int32_t, int32_t) { return 0; };
    library->GetPresetOfIndex = preset;
    library->GetPresetOfPresetID = preset;
    library->SetPresetOfIndex = preset;
    library->SetPresetOfPresetID = preset;
    return library;
}

}  // namespace

int32_t TGutenprintDisc::TrayWidth() const { return PointsToTenths(PageWidthPt); }

int32_t TGutenprintDisc::TrayHeight() const { return PointsToTenths(PageHeightPt); }

bool TGutenprintDisc::DiscSelected() const
{
    // The disc counts as selected when the default slot is "CD" or the default media type is one
    // of the disc media types.
    return DefaultInputSlot == "CD" ||
           std::find(DiscMediaTypes.begin(), DiscMediaTypes.end(), DefaultMediaType) != DiscMediaTypes.end();
}

std::optional<TGutenprintDisc> ReadGutenprintDisc(const std::string& ppdFile)
{
    std::unique_ptr<ppd_file_t, TPpdCloser> ppd(ppdOpenFile(ppdFile.c_str()));
    if (!ppd)
        return std::nullopt;
    ppd_option_t* slot = ppdFindOption(ppd.get(), "InputSlot");
    // A PPD without a "CD" input slot describes no disc tray.
    if (!slot || !ppdFindChoice(slot, "CD"))
        return std::nullopt;
    TGutenprintDisc disc;
    // CDCustom is tried before CD5Inch; the first size with positive dimensions wins, rounded to
    // whole points.
    for (const char* name : {"CDCustom", "CD5Inch"}) {
        if (ppd_size_t* size = ppdPageSize(ppd.get(), name); size && size->width > 0 && size->length > 0) {
            disc.PageSize = name;
            disc.PageWidthPt = int32_t(std::lround(size->width));
            disc.PageHeightPt = int32_t(std::lround(size->length));
            break;
        }
    }
    if (disc.PageSize.empty())
        return std::nullopt;
    disc.DefaultInputSlot = slot->defchoice;
    disc.OuterDiameter = ReadRange(ppd.get(), "StpCDOuterDiameter");
    disc.InnerDiameter = ReadRange(ppd.get(), "StpCDInnerDiameter");
    if (ppd_option_t* media = ppdFindOption(ppd.get(), "MediaType")) {
        disc.DefaultMediaType = media->defchoice;
        // UpperCase makes the match case-insensitive, so "CDR" and "cd" both count as disc media.
        for (int i = 0; i < media->num_choices; ++i)
            if (UpperCase(media->choices[i].choice).find("CD") != std::string::npos)
                disc.DiscMediaTypes.push_back(media->choices[i].choice);
    }
    return disc;
}

std::vector<std::string> DiscJobOptions(const TGutenprintDisc& disc, int32_t outerWidth, int32_t innerWidth)
{
    // The slot and the page size that ReadGutenprintDisc found are always sent.
    std::vector<std::string> options{"InputSlot=CD", "PageSize=" + disc.PageSize};
    // The disc is the medium: a queue set to paper gets the driver's first
    // disc media type, as the paper-driven settings choose "CDR" media.
    if (!disc.DiscMediaTypes.empty() && std::find(disc.DiscMediaTypes.begin(), disc.DiscMediaTypes.end(),
                                                  disc.DefaultMediaType) == disc.DiscMediaTypes.end())
        options.push_back("MediaType=" + disc.DiscMediaTypes.front());
    // clamp needs Minimum ≤ Maximum, which ReadRange ensures by returning a range only when at
    // least one value was read. Example: an outer width of 1200 tenths is about 340 points, then
    // kept within the PPD's range.
    const auto within = [](const TPpdRange& range, int32_t value) {
        return std::clamp(value, range.Minimum, range.Maximum);
    };
    if (disc.OuterDiameter)
        options.push_back(Option("StpCDOuterDiameter", within(*disc.OuterDiameter, TenthsToPoints(outerWidth))));
    if (disc.InnerDiameter)
        options.push_back(Option("StpCDInnerDiameter", within(*disc.InnerDiameter, TenthsToPoints(innerWidth))));
    return options;
}

std::vector<std::string> DiscPrintJobOptions(const std::string& printer, const TPaperInfo& effectivePaper)
{
    // Papers that are not direct-print, papers without faces and queues without disc support all
    // get no options.
    if (!IsDirectPrintPaper(effectivePaper) || effectivePaper.GetFaceCount() < 1)
        return {};
    const std::optional<TGutenprintDisc> disc = QueueGutenprintDisc(printer);
    if (!disc)
        return {};
    const TRect face = effectivePaper.GetFaceRect(0);
    // The outer width is the width of the first face's rectangle; the inner width is its
    // cut-centre width.
    return DiscJobOptions(*disc, face.Right - face.Left, effectivePaper.GetCutCenterSize(0).cx);
}

std::string FetchQueuePpd(const std::string& printer)
{
    // An empty buffer lets cupsGetPPD3 create a temporary file and write its path here. Any status
    // other than OK gives "".
    char file[1024] = "";
    time_t modified = 0;
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, printer.c_str(), &modified, file, sizeof file) != HTTP_STATUS_OK)
        return {};
    return file;
}

std::optional<TGutenprintDisc> QueueGutenprintDisc(const std::string& printer)
{
    // Empty names and kPdfPrinterName are not looked up.
    if (printer.empty() || printer == kPdfPrinterName)
        return std::nullopt;
    const std::string file = FetchQueuePpd(printer);
    if (file.empty())
        return std::nullopt;
    std::optional<TGutenprintDisc> disc = ReadGutenprintDisc(file);
    ::unlink(file.c_str());
    return disc;
}

TDriverBackend GutenprintDriverBackend(std::function<std::optional<TGutenprintDisc>(const std::string&)> discOf)
{
    // An empty lookup is replaced by the queue lookup.
    if (!discOf)
        discOf = QueueGutenprintDisc;
    TDriverBackend backend;
    // One library instance, built here, is returned by every call.
    backend.PicLibrary = [library = MakeDiscPicLibrary(discOf)] { return library; };
    // Looks up the queue by device name on each call, fetching its PPD again when the default
    // lookup is used.
    backend.DiscMediaSelected = [discOf](TPrinterConfiguration& printer) {
        const std::optional<TGutenprintDisc> disc = discOf(printer.GetDeviceName());
        return disc && disc->DiscSelected();
    };
    return backend;
}

}  // namespace orvella

#pragma GCC diagnostic pop
