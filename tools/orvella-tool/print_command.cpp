// orvella-tool print DOC [--printer NAME | --pdf OUT.pdf] [--sheet N]
//   [--faces I,J,...] [--copies N] [--offset X,Y] [--frame] [--cut-line]
//   [--paper-image] [--soft-edge] [--dpi D]
// Prints a sheet of a label document through the program's print path,
// without a display: to a CUPS queue, or through the built-in PDF printer to
// a file. Faces count from 0, the offset is in 0.1 mm, D is the resolution
// pages are rendered at (the PDF printer's 600 unless given, a queue's own
// unless given). The "Banding" setting applies.

#include "commands.h"

#include "document/label_data.h"
#include "paper/paper_info.h"
#include "frame/app_frame.h"
#include "frame/printer_list.h"
#include "frame/program_macros.h"
#include "paper/copy_papers.h"
#include "paper/program_catalog.h"
#include "print/cups_job_options.h"
#include "print/cups_print_device.h"
#include "print/direct_print.h"
#include "print/gutenprint_backend.h"
#include "print/printer_configuration.h"
#include "print/printer_selection.h"
#include "print/pdf_print_device.h"
#include "print/print_site.h"
#include "print/printer_store.h"
#include "print/print_title.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>

namespace orvella::tool {

namespace {

constexpr int32_t kMaxPrintDpi = 2400;
constexpr int32_t kMaxCopies = 99;
constexpr int32_t kMaxOffset = 999;

// Parses the whole of text as a decimal int32 and yields nothing for an empty string, a '+' sign,
// spaces, trailing characters or a value out of range. For example, "12" gives 12, while "12x" and
// "3000000000" give nothing.
std::optional<int32_t> number(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits text at each comma and parses every field, failing if any one field fails. So "" and "1,"
// fail on their empty field. For "0,2" the fields are 0 (start becomes 2) and then 2, after which
// start becomes 4 and the loop ends.
std::optional<std::vector<int32_t>> numberList(const std::string& text)
{
    std::vector<int32_t> values;
    std::size_t start = 0;
    // The loop runs while start <= size so that the field after the last comma is still read.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::optional<int32_t> value = number(std::string_view(text).substr(start, comma - start));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        start = comma + 1;
    }
    return values;
}

// Unset dpi means the device's own resolution, and unset faces means every face is printed.
struct TPrintRequest {
    std::string document;
    std::string printer;
    std::string pdf;
    int32_t sheet = 0;
    std::optional<int32_t> dpi;
    std::optional<std::vector<int32_t>> faces;
    TPrintSpec options;
};

// False on a usage error.
bool parse(const Arguments& args, TPrintRequest& request)
{
    // The first argument is always the document. The four flags take no value, and every other
    // word takes the next argument as its value.
    if (args.empty())
        return false;
    request.document = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--frame")
            request.options.PrintFrame = true;
        else if (word == "--cut-line")
            request.options.PrintCutLine = true;
        else if (word == "--paper-image")
            request.options.PrintPaperImage = true;
        else if (word == "--soft-edge")
            request.options.SoftEdge = true;
        else {
            // Any option that needs a value but comes last makes the whole command a usage error.
            if (i + 1 >= args.size())
                return false;
            const std::string& value = args[++i];
            if (word == "--printer")
                request.printer = value;
            else if (word == "--pdf")
                request.pdf = value;
            else if (word == "--faces")
                request.faces = numberList(value);
            else if (word == "--offset") {
                const auto pair = numberList(value);
                if (!pair || pair->size() != 2)
                    return false;
                request.options.Offset = {(*pair)[0], (*pair)[1]};
            } else {
                // An unknown option also ends here and fails, whether or not its value is a
                // number.
                const std::optional<int32_t> n = number(value);
                if (!n)
                    return false;
                if (word == "--sheet")
                    request.sheet = *n;
                else if (word == "--copies")
                    request.options.Copies = *n;
                else if (word == "--dpi")
                    request.dpi = *n;
                else
                    return false;
            }
            // numberList gives nothing on a malformed list, which is caught here.
            if (word == "--faces" && !request.faces)
                return false;
        }
    }
    // Exactly one of --printer and --pdf must be given. Both are accepted only when --printer
    // names the PDF printer.
    return request.printer.empty() != request.pdf.empty() || (request.printer == kPdfPrinterName && !request.pdf.empty());
}

// Returns an empty string when the values are in range, or else the message to show.
std::string checkRequest(const TPrintRequest& request)
{
    if (request.dpi && (*request.dpi <= 0 || *request.dpi > kMaxPrintDpi))
        return "--dpi must lie between 1 and " + std::to_string(kMaxPrintDpi);
    if (request.options.Copies < 1 || request.options.Copies > kMaxCopies)
        return "--copies must lie between 1 and " + std::to_string(kMaxCopies);
    if (std::abs(request.options.Offset.x) > kMaxOffset || std::abs(request.options.Offset.y) > kMaxOffset)
        return "--offset must lie between -999 and 999 in both directions";
    // This case passes parse because --printer alone, even naming the PDF printer, counts as one
    // target.
    if (request.printer == kPdfPrinterName && request.pdf.empty())
        return "the PDF printer needs --pdf OUT.pdf";
    return {};
}

}  // namespace

// Exit codes: the usage error for bad syntax, 2 for values out of range, 1 for a missing sheet or
// face or any thrown error, and 0 after printing.
int RunPrint(const Arguments& args)
{
    TPrintRequest request;
    if (!parse(args, request))
        return UsageError("print");
    if (const std::string problem = checkRequest(request); !problem.empty()) {
        std::cerr << "orvella-tool: " << problem << '\n';
        return 2;
    }
    try {
        // Setup of the frame, macros, places, classes, paper catalog, driver backend and direct
        // printing all happens before the document is loaded or a device is made.
        TAppFrame frame;
        frame.Macro.Assign(ProgramMacroLines());
        frame.Loaded(ProgramPlaces());
        RegisterToolClasses();
        // Disc papers are told by the system catalog and laid on the
        // printer's tray, as the program does.
        if (const std::string system = SystemCatalogFile(); std::filesystem::exists(system))
            SetProgramPapers(OpenProgramCatalog(system, {}));
        SetDriverBackend(GutenprintDriverBackend());
        InstallDirectPrintSupport(CupsPrinterQuery());
        // The application printer is set to the PDF printer whenever --pdf is given, even if
        // --printer is also present.
        ApplicationPrinterObject().Device = request.pdf.empty() ? request.printer : std::string(kPdfPrinterName);
        TLabelData data;
        data.LoadFromFile(request.document);
        // The sheet number can only be checked after loading, since the count comes from the
        // document.
        if (request.sheet < 0 || request.sheet >= data.SheetCount()) {
            std::cerr << "orvella-tool: the document has no sheet " << request.sheet << '\n';
            return 1;
        }
        data.SelectSheet(request.sheet);
        const auto paper = data.EffectivePaper();
        if (!paper)
            throw std::runtime_error("the sheet has no paper");
        // Starts every face at 0 and sets each listed face to 1, so duplicates do no harm. For a
        // paper with 4 faces, --faces 0,2 gives 1,0,1,0.
        if (request.faces) {
            request.options.AllFaces = false;
            request.options.FaceSelection.assign(std::size_t(paper->GetFaceCount()), 0);
            for (const int32_t face : *request.faces) {
                if (face < 0 || face >= paper->GetFaceCount()) {
                    std::cerr << "orvella-tool: the paper has no face " << face << '\n';
                    return 1;
                }
                request.options.FaceSelection[std::size_t(face)] = 1;
            }
        }
        // What the calibration sheet showed of this printer moves every job.
        const std::string printerName = request.pdf.empty() ? request.printer : std::string(kPdfPrinterName);
        // The calibration is looked up by printer name and paper kind, so the PDF printer has its
        // own stored offset.
        const TPoint calibrated = StoredPrinterOffset(printerName, PaperKindOf(*paper));
        request.options.Offset = {request.options.Offset.x + calibrated.x, request.options.Offset.y + calibrated.y};
        std::unique_ptr<TPdfPrintDevice> device;
        if (request.pdf.empty()) {
            // The printer follows the document's paper, as it does when the
            // program opens a document, and the job reads the printer.
            ApplyPaperToApplicationPrinter(*data.Paper());
            // The CUPS job is derived from the printer after the document's paper has been applied
            // to it at the previous line. When no paper matches exactly, the job still prints on
            // job.Paper unscaled.
            const TJobSettings job = PrepareCupsJob(request.printer, *data.Paper(), *paper, request.options.Copies);
            if (!job.Paper.Exact)
                std::cerr << "orvella-tool: " << request.printer << " has no paper of the document's size; printing on "
                          << job.Paper.Text << " unscaled\n";
            // --dpi overrides the resolution the job settings chose for the queue.
            device = CreateCupsPrinter(request.printer, request.dpi.value_or(job.Resolution), job.Options);
        } else {
            // Without --dpi the PDF printer uses kDefaultPdfResolution.
            device = CreatePdfFilePrinter(request.pdf, request.dpi.value_or(kDefaultPdfResolution));
        }
        device->SetTitle(PrintJobTitle(request.document));
        // Banding is set on the site before Print, so it affects this job.
        TPrintSite site(data, *device, request.options);
        site.Banding = PrintBandingSetting();
        site.Print();
    } catch (const std::exception& error) {
        std::cerr << "orvella-tool: " << request.document << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace orvella::tool
