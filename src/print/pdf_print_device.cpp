/*
 * Drives a print job that rasterises each page into a banded surface and streams the result as a
 * PDF through a job sink. BeginDoc builds a TJob holding the writer, the page surface and a canvas
 * bound to that surface at the device's resolution. Drawing goes through Canvas, and Settle packs
 * open rows once they pass the budget. NewPage writes the page's strips and starts a blank
 * surface, and EndDoc writes the last page, closes the PDF and asks the sink to deliver. The
 * writer's bytes go straight to the sink, so Open must run before the writer writes its header.
 */
#include "print/pdf_print_device.h"

#include "frame/app_frame.h"
#include "graphics/canvas.h"
#include "platform/atomic_file.h"
#include "platform/win_math.h"
#include "print/pdf_page_surface.h"
#include "print/pdf_raster_writer.h"

#include <stdexcept>

namespace orvella {

// The canvas of a page: the page's pixels at the printer's resolution.
class TPdfPageCanvas : public TCanvas {
public:
    TPdfPageCanvas(TPdfPageSurface& surface, int32_t dpi) : TCanvas(nullptr), dpi_(dpi)
    {
        // The font's pixels per inch follow the printer so point sizes come out at the page's
        // scale.
        SelectSurface(&surface);
        Font().SetPixelsPerInch(dpi);
    }
    // Detaches the surface so the canvas does not keep pointing at it after it goes.
    ~TPdfPageCanvas() override { SelectSurface(nullptr); }
    int32_t DeviceResolution() const override { return dpi_; }
    TDeviceTechnology Technology() const override { return TDeviceTechnology::RasterPrinter; }

private:
    int32_t dpi_;
};

namespace {

class TMemoryJobSink : public IPrintJobSink {
public:
    explicit TMemoryJobSink(std::function<void(const std::string&, const std::string&)> deliver)
        : deliver_(std::move(deliver))
    {
    }
    void Open(const std::string& title) override
    {
        title_ = title;
        // Open drops any bytes left from an earlier job, so one sink can serve job after job.
        bytes_.clear();
    }
    void Write(std::string_view bytes) override { bytes_.append(bytes); }
    void Finish() override
    {
        // With an empty callback the finished PDF is just discarded.
        if (deliver_)
            deliver_(bytes_, title_);
        bytes_.clear();
    }
    void Cancel() noexcept override { bytes_.clear(); }

private:
    std::function<void(const std::string&, const std::string&)> deliver_;
    std::string title_;
    std::string bytes_;
};

class TFileJobSink : public IPrintJobSink {
public:
    explicit TFileJobSink(std::string fileName) : fileName_(std::move(fileName)) {}
    void Open(const std::string&) override
    {
        try {
            // The file is created at Open, so a bad path makes BeginDoc fail before any page is
            // drawn.
            file_ = std::make_unique<TAtomicFile>(fileName_);
        } catch (const std::exception& error) {
            throw std::runtime_error("PDF ファイル「" + fileName_ + "」を作れません (" + error.what() + ")");
        }
    }
    void Write(std::string_view bytes) override { file_->Write(bytes); }
    void Finish() override
    {
        // Taking the file out first leaves the sink without a file even when Commit raises, so a
        // later Cancel has nothing left to drop.
        std::unique_ptr<TAtomicFile> file = std::move(file_);
        file->Commit();
    }
    void Cancel() noexcept override { file_.reset(); }

private:
    std::string fileName_;
    std::unique_ptr<TAtomicFile> file_;
};

}  // namespace

// State of one running job; the canvas points at the surface, so the two are replaced together.
struct TPdfPrintDevice::TJob {
    std::unique_ptr<TPdfRasterWriter> writer;
    std::unique_ptr<TPdfPageSurface> surface;
    std::unique_ptr<TPdfPageCanvas> canvas;
    TSize page;  // the sheet as it lies, 0.1 mm
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    // Counts the page in progress, so it is 1 from BeginDoc on.
    int32_t pages = 1;

    void newSurface(int32_t dpi)
    {
        // The old canvas goes before its surface is replaced, because its destructor detaches the
        // surface it still points at.
        canvas.reset();
        surface = std::make_unique<TPdfPageSurface>(pixelWidth, pixelHeight);
        canvas = std::make_unique<TPdfPageCanvas>(*surface, dpi);
    }
};

TPdfPrintDevice::TPdfPrintDevice(int32_t dpi, std::unique_ptr<IPrintJobSink> sink, bool makesCopies)
    : dpi_(dpi), sink_(std::move(sink)), makesCopies_(makesCopies)
{
    if (dpi_ <= 0)
        throw std::invalid_argument("a printer needs a positive resolution");
    if (!sink_)
        throw std::invalid_argument("a printer needs somewhere to send its jobs");
}

TPdfPrintDevice::~TPdfPrintDevice() { Abort(); }

void TPdfPrintDevice::BeginDoc()
{
    if (Printing())
        throw std::logic_error("the print job has begun already");
    if (paper_.cx <= 0 || paper_.cy <= 0)
        throw std::invalid_argument("the paper has no size");
    // Frees a job that was kept drawable after Abort.
    job_.reset();
    aborted_ = false;
    auto job = std::make_unique<TJob>();
    // Landscape swaps the sides: 2100 × 2970 tenths of a millimetre become 2970 × 2100.
    job->page = landscape_ ? TSize{paper_.cy, paper_.cx} : paper_;
    // Converts tenths of a millimetre to pixels at 254 to the inch: 2100 at 600 dpi is 2100 × 600
    // / 254 ≈ 4960.6 pixels.
    job->pixelWidth = MulDiv(job->page.cx, dpi_, 254);
    job->pixelHeight = MulDiv(job->page.cy, dpi_, 254);
    if (job->pixelWidth <= 0 || job->pixelHeight <= 0)
        throw std::invalid_argument("the paper is too small for the resolution");
    // Open comes before the writer because the writer's constructor already sends the PDF header
    // into the sink.
    sink_->Open(title_);
    try {
        job->writer = std::make_unique<TPdfRasterWriter>([this](std::string_view bytes) { sink_->Write(bytes); }, title_);
        job->newSurface(dpi_);
    } catch (...) {
        // A failure here leaves no job behind, and the sink drops what it received.
        sink_->Cancel();
        throw;
    }
    job_ = std::move(job);
}

void TPdfPrintDevice::writePage()
{
    // Strips packs the page and empties it, so each page is written the moment it is left.
    job_->writer->AddPage(PointsOf(job_->page.cx), PointsOf(job_->page.cy), dpi_, job_->pixelWidth,
                          job_->surface->Strips());
}

void TPdfPrintDevice::NewPage()
{
    if (!Printing())
        throw std::logic_error("no print job");
    writePage();
    job_->newSurface(dpi_);
    // The counter rises only after the old page is written.
    ++job_->pages;
}

void TPdfPrintDevice::EndDoc()
{
    if (!Printing())
        return;
    // Whatever happens, the job is over: a failure to deliver drops it.
    try {
        writePage();
        job_->writer->Finish();
        // The job goes before the sink delivers, so a failed delivery leaves no half-done job
        // behind.
        job_.reset();
        sink_->Finish();
    } catch (...) {
        job_.reset();
        sink_->Cancel();
        throw;
    }
}

void TPdfPrintDevice::Abort()
{
    if (!Printing())
        return;
    // job_ is kept: Printing turns false, yet Canvas still answers until BeginDoc or the
    // destructor frees the job.
    aborted_ = true;
    sink_->Cancel();
}

TCanvas& TPdfPrintDevice::Canvas()
{
    if (!job_)
        throw std::logic_error("no print job");
    return *job_->canvas;
}

void TPdfPrintDevice::Settle()
{
    // Rows stay open up to a budget of a few bands: a 600 dpi page then never
    // holds more than a face band's worth of open rows beside what is packed.
    if (Printing() && job_->surface->UnpackedBytes() > kUnpackedPageBudget)
        job_->surface->Pack();
}

// Returns zero once EndDoc has freed the job; after Abort it still reports the dropped job's
// pages.
int32_t TPdfPrintDevice::PageCount() const { return job_ ? job_->pages : 0; }

int32_t PdfPrinterResolution()
{
    const int32_t dpi = GetSettingInt("PdfPrinterResolution", kDefaultPdfResolution);
    // A stored value that is not on offer, such as 500, reads back as 600.
    for (const int32_t offered : kPdfResolutions)
        if (dpi == offered)
            return dpi;
    return kDefaultPdfResolution;
}

// The value is stored as given; PdfPrinterResolution checks it when reading.
void SetPdfPrinterResolution(int32_t dpi) { SetSettingInt("PdfPrinterResolution", dpi); }

std::unique_ptr<IPrintJobSink> MemoryJobSink(std::function<void(const std::string& pdf, const std::string& title)> deliver)
{
    return std::make_unique<TMemoryJobSink>(std::move(deliver));
}

std::unique_ptr<TPdfPrintDevice> CreatePdfFilePrinter(const std::string& fileName, int32_t dpi)
{
    // The file printer leaves copies to the job, so makesCopies keeps its default of false.
    return std::make_unique<TPdfPrintDevice>(dpi, std::make_unique<TFileJobSink>(fileName));
}

}  // namespace orvella
