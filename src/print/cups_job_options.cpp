/*
 * Turns a printer's device mode and a document's paper into the "name=value" options of a CUPS job
 * and the resolution its pages are rendered at. ChooseJobPaper looks for the queue's paper in
 * stages: a listed size, then a custom size, then the nearest one. CupsJobSettings calls it unless
 * the disc tray supplies its own options. CupsJobSettings records each option name it has decided,
 * so the queue options kept in the device mode are added last and only where they do not clash.
 * PrepareCupsJob and ApplyPaperToApplicationPrinter first fill a TPrinterConfiguration's device
 * mode, from the application printer or from the document's paper, and only then read it.
 */
#include "print/cups_job_options.h"

#include "paper/paper_info.h"
#include "print/gutenprint_backend.h"
#include "print/paper_print_setting.h"
#include "print/printer_selection.h"
#include "print/system_printers.h"
#include "frame/printer_list.h"
#include "print/printer_configuration.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace orvella {

namespace {

// 20 units of 0.1 mm, so two sizes match when each measure differs by at most 2 mm.
constexpr int32_t kSizeTolerance = 20;  // 0.1 mm, as the printer's forms are matched
// Both bits must be set before the device mode's explicit width and length are used.
constexpr uint32_t kFieldsPaperSizes = devmode::kFieldPaperLength | devmode::kFieldPaperWidth;

// %g drops trailing zeros, so 2100 tenths gives "210" and 1205 gives "120.5".
std::string millimetres(int32_t tenths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", tenths / 10.0);
    return text;
}

std::string sizeText(int32_t width, int32_t height) { return millimetres(width) + " x " + millimetres(height) + "mm"; }

// Inclusive: 2100 and 2120 are near, but 2100 and 2121 are not.
bool near(int32_t a, int32_t b) { return std::abs(a - b) <= kSizeTolerance; }

// A size the queue offers, with its measures converted to 0.1 mm so it compares directly with the
// page.
struct TCandidate {
    std::string Name;
    std::string Text;
    int32_t Width = 0;  // 0.1 mm
    int32_t Height = 0;
};

// The nearest of the sizes: the smallest that holds the page either way
// round, else the largest.
const TCandidate* nearest(const std::vector<TCandidate>& sizes, int32_t width, int32_t height)
{
    const TCandidate* best = nullptr;
    const auto area = [](const TCandidate& c) { return int64_t(c.Width) * c.Height; };
    for (const TCandidate& size : sizes) {
        // A size holds the page when both measures fit, with the tolerance, in either orientation:
        // a 1490 x 990 size holds a 1000 x 1500 page turned round.
        const bool holds = (size.Width + kSizeTolerance >= width && size.Height + kSizeTolerance >= height) ||
                           (size.Height + kSizeTolerance >= width && size.Width + kSizeTolerance >= height);
        if (holds && (!best || area(size) < area(*best)))
            best = &size;
    }
    if (best)
        return best;
    // No size holds the page, so the one with the largest area is taken; null comes back only when
    // the list is empty.
    for (const TCandidate& size : sizes)
        if (!best || area(size) > area(*best))
            best = &size;
    return best;
}

// A form id other than the user-defined size gives that form's measures when the printer lists it.
// An id it does not list falls through to the explicit width and length, which count only when
// both field bits are set and both values are positive.
std::optional<std::pair<int32_t, int32_t>> deviceModePaper(TPrinterConfiguration& printer, TmDeviceMode& mode)
{
    const uint32_t fields = mode.Fields();
    if ((fields & devmode::kFieldPaperSize) != 0 && mode.PaperSize() != devmode::kUserPaperSize) {
        TPrinterForm& forms = printer.GetForms();
        const int index = forms.FindById(mode.PaperSize());
        if (index >= 0) {
            const TFormInfo& form = forms.GetItem(index);
            return std::pair{form.Width(), form.Height()};
        }
    }
    if ((fields & kFieldsPaperSizes) == kFieldsPaperSizes && mode.PaperWidth() > 0 && mode.PaperLength() > 0)
        return std::pair{int32_t(mode.PaperWidth()), int32_t(mode.PaperLength())};
    return std::nullopt;
}

}  // namespace

TJobPaper ChooseJobPaper(TPrinterConfiguration& printer, const TQueueDescription& queue, int32_t width, int32_t height)
{
    TJobPaper paper;
    if (queue.HasPpd) {
        // The page's measures are tried as given, then swapped, so a landscape page still finds an
        // upright size.
        const TQueuePageSize* size = queue.PageSizeNear(width, height, kSizeTolerance);
        if (!size)
            size = queue.PageSizeNear(height, width, kSizeTolerance);
        if (size) {
            // Media and PageSize name the same PPD size, so a queue reading either keyword sees
            // the same paper.
            paper.Media = paper.PageSize = size->Name;
            paper.Text = size->Text;
            return paper;
        }
        // A 1000 x 1500 page becomes "Custom.100x150mm".
        if (queue.TakesCustomSize(width, height)) {
            paper.Media = paper.PageSize = "Custom." + millimetres(width) + "x" + millimetres(height) + "mm";
            paper.Text = sizeText(width, height);
            return paper;
        }
    }
    std::vector<TCandidate> candidates;
    if (queue.HasPpd) {
        // PPD sizes are in points and are converted at 254 / 72 tenths of a millimetre per point:
        // 595 pt rounds to 2099.
        for (const TQueuePageSize& size : queue.PageSizes)
            candidates.push_back({size.Name, size.Text, int32_t(std::lround(size.WidthPt * 254.0 / 72.0)),
                                  int32_t(std::lround(size.HeightPt * 254.0 / 72.0))});
    } else {
        // A custom-range entry is not a size of its own; it only marks that the queue takes custom
        // sizes.
        bool customRange = false;
        for (const TPrinterMedia& media : printer.Media()) {
            customRange = customRange || media.Custom;
            if (!media.Custom)
                candidates.push_back({media.Name, media.Text, media.Width, media.Height});
        }
        // Without a PPD only the media option is set, and PageSize stays empty.
        for (const TCandidate& media : candidates)
            if ((near(media.Width, width) && near(media.Height, height)) ||
                (near(media.Width, height) && near(media.Height, width))) {
                paper.Media = media.Name;
                paper.Text = media.Text;
                return paper;
            }
        // CUPS names a custom size by its measures in hundredths of a millimetre.
        char keyword[128];
        // width * 10 turns 0.1 mm into hundredths, so 1000 x 1500 is passed as 10000 x 15000. A
        // formatting failure falls through to the nearest size.
        if (customRange && pwgFormatSizeName(keyword, sizeof keyword, "custom", nullptr, width * 10, height * 10, "mm")) {
            paper.Media = keyword;
            paper.Text = sizeText(width, height);
            return paper;
        }
    }
    // Every path from here on is an approximation, so Exact is cleared even when no candidate
    // exists.
    paper.Exact = false;
    // With no candidates Media stays empty, and the caller then sends no media option.
    if (const TCandidate* best = nearest(candidates, width, height)) {
        paper.Media = best->Name;
        paper.PageSize = queue.HasPpd ? best->Name : std::string();
        paper.Text = best->Text;
    }
    return paper;
}

TJobSettings CupsJobSettings(TPrinterConfiguration& printer, const TQueueDescription& queue,
                             const TPaperInfo& effectivePaper, int32_t copies)
{
    TJobSettings job;
    TmDeviceMode& mode = printer.GetDeviceMode();
    const uint32_t fields = mode.Fields();
    std::vector<std::string>& options = job.Options;
    // Names of options this function decides itself. The queue options stored in the device mode
    // skip these at the end.
    std::set<std::string> named{"print-scaling", "fit-to-page", "copies", "orientation-requested"};

    // The paper the device mode names, when it is the document's either
    // way round; otherwise the document's own.
    int32_t width = effectivePaper.PortraitWidth;
    int32_t height = effectivePaper.PortraitHeight;
    // The device mode's paper replaces the document's only when it matches within 2 mm either way
    // round. Its own measures are then used, so a 2100 x 2970 form wins over a 2110 x 2960
    // document page.
    if (const auto chosen = deviceModePaper(printer, mode))
        if ((near(chosen->first, width) && near(chosen->second, height)) ||
            (near(chosen->first, height) && near(chosen->second, width))) {
            width = chosen->first;
            height = chosen->second;
        }

    options.push_back("print-scaling=none");
    options.push_back("fit-to-page=false");
    // A copies value of zero or less still asks for one copy.
    options.push_back("copies=" + std::to_string(std::max(copies, 1)));
    // The device mode's orientation counts only when its field bit is set and it is exactly
    // portrait or landscape. Any other value leaves the document's orientation.
    bool landscape = effectivePaper.Landscape;
    if ((fields & devmode::kFieldOrientation) != 0 &&
        (mode.Orientation() == devmode::kPortrait || mode.Orientation() == devmode::kLandscape))
        landscape = mode.Orientation() == devmode::kLandscape;
    // These are the IPP enum values, 3 for portrait and 4 for landscape.
    options.push_back(std::string("orientation-requested=") + (landscape ? "4" : "3"));

    // A disc goes on the tray's own page, with its diameters.
    const std::vector<std::string> disc = DiscPrintJobOptions(printer.GetDeviceName(), effectivePaper);
    // With no disc options the job names its paper through ChooseJobPaper.
    if (disc.empty()) {
        job.Paper = ChooseJobPaper(printer, queue, width, height);
        if (!job.Paper.Media.empty())
            options.push_back("media=" + job.Paper.Media);
        if (!job.Paper.PageSize.empty())
            options.push_back("PageSize=" + job.Paper.PageSize);
    } else {
        // A disc job only describes its size, and its Media stays empty. The tray's option names
        // are reserved so the stored queue options cannot override them.
        job.Paper.Text = sizeText(width, height);
        options.insert(options.end(), disc.begin(), disc.end());
        for (const std::string& option : disc)
            named.insert(option.substr(0, option.find('=')));
    }
    // Reserved on both paths, so stored queue options never set the paper.
    named.insert({"media", "PageSize", "PageRegion"});

    // The quality chosen in the device mode, else the resolution chosen
    // among the queue's options, else the queue's own.
    int32_t across = queue.ResolutionX;
    // A queue with no vertical resolution is taken as square.
    int32_t down = queue.ResolutionY > 0 ? queue.ResolutionY : queue.ResolutionX;
    for (const auto& [name, value] : mode.QueueOptions())
        if (name == "Resolution" || name == "printer-resolution")
            if (const auto dpi = ParseResolution(value)) {
                across = dpi->first;
                down = dpi->second;
            }
    // A print quality of zero or less is a driver quality level rather than dots per inch, so it
    // is ignored here.
    if ((fields & devmode::kFieldPrintQuality) != 0 && mode.PrintQuality() > 0) {
        across = mode.PrintQuality();
        down = (fields & devmode::kFieldYResolution) != 0 && mode.YResolution() > 0 ? mode.YResolution() : across;
        // 600 x 600 gives "600dpi", and 600 x 300 gives "600x300dpi".
        const std::string wanted =
            across == down ? std::to_string(across) + "dpi" : std::to_string(across) + "x" + std::to_string(down) + "dpi";
        // Only a choice whose parsed value matches exactly is sent. If none matches, Resolution
        // stays unnamed, so a stored Resolution queue option can still pass through below.
        if (const TQueueOption* resolution = queue.FindOption("Resolution")) {
            for (const TQueueChoice& choice : resolution->Choices)
                if (const auto dpi = ParseResolution(choice.Name); dpi && dpi->first == across && dpi->second == down) {
                    options.push_back("Resolution=" + choice.Name);
                    named.insert("Resolution");
                    break;
                }
        } else if (!queue.HasPpd) {
            options.push_back("printer-resolution=" + wanted);
            named.insert("printer-resolution");
        }
    }
    // Pages render at the larger of the two resolutions, 600 when neither is positive, limited to
    // 72 to 1200: a 1440 x 720 mode renders at 1200.
    job.Resolution = std::max(across, down);
    if (job.Resolution <= 0)
        job.Resolution = kFallbackResolution;
    job.Resolution = std::clamp(job.Resolution, 72, kMaxRenderResolution);

    // What the user chose among the queue's own options, unless the paper
    // or the tray decided it above.
    for (const auto& [name, value] : mode.QueueOptions())
        if (!named.count(name))
            options.push_back(name + "=" + value);
    return job;
}

void ApplyPaperToApplicationPrinter(const TPaperInfo& documentPaper)
{
    TApplicationPrinter& application = ApplicationPrinterObject();
    try {
        // The first document of a run chooses the printer too: the default
        // one, else the first that opens (the PDF file printer at least).
        if (application.Device.empty())
            SelectDefaultPrinter(TSystemPrinterList(), CupsPrinterQuery());
        // When no printer could be chosen, nothing is applied.
        if (application.Device.empty())
            return;
        // A fresh configuration starts from the application printer's device mode, so the paper is
        // applied on top of the user's choices.
        TPrinterConfiguration printer(application.Device);
        printer.GetDeviceMode().Assign(application.DeviceMode);
        TPrintSettingData data;
        FillPrintSettingData(data, printer, documentPaper);
        ProgramPaperPrintSetting().Apply(printer, data);
        // Writing back comes last, so an exception from an earlier step leaves the printer's
        // stored settings unchanged.
        printer.ApplyToPrinter();
    } catch (const std::exception&) {
    }
}

TJobSettings PrepareCupsJob(const std::string& printer, const TPaperInfo& documentPaper,
                            const TPaperInfo& effectivePaper, int32_t copies)
{
    TPrinterConfiguration configuration(printer);
    TApplicationPrinter& application = ApplicationPrinterObject();
    // For the application printer the user's device mode is used unchanged. Any other queue starts
    // from its defaults with the document's paper applied, as ApplyPaperToApplicationPrinter does.
    if (application.Device == printer) {
        configuration.GetDeviceMode().Assign(application.DeviceMode);
    } else {
        TPrintSettingData data;
        FillPrintSettingData(data, configuration, documentPaper);
        ProgramPaperPrintSetting().Apply(configuration, data);
    }
    // The queue description comes from the same configuration whose device mode was just filled.
    return CupsJobSettings(configuration, configuration.Describe(), effectivePaper, copies);
}

}  // namespace orvella
