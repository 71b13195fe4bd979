#pragma once
// A print device that renders each page at its resolution and writes the
// job as a PDF whose pages are exactly the paper, losslessly, page by page
// as they are done; where the PDF goes (a file, a CUPS queue) is the job
// sink's business.

#include "print/print_device.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvella {

// Where a job's PDF goes.
class IPrintJobSink {
public:
    virtual ~IPrintJobSink() = default;
    // At the start of the job.
    virtual void Open(const std::string& title) = 0;
    virtual void Write(std::string_view bytes) = 0;
    // Delivers the job; raises when it cannot be delivered.
    virtual void Finish() = 0;
    // Drops what was written; nothing is delivered.
    virtual void Cancel() noexcept = 0;
};

class TPdfPrintDevice : public IPrintDevice {
public:
    // Bytes of page rows kept open before Settle packs them.
    static constexpr std::size_t kUnpackedPageBudget = std::size_t(4) << 20;

    // makesCopies: the sink's receiver makes the copies (a CUPS job option).
    TPdfPrintDevice(int32_t dpi, std::unique_ptr<IPrintJobSink> sink, bool makesCopies = false);
    ~TPdfPrintDevice() override;

    void SetPaperSize(TSize upright) override { paper_ = upright; }
    void SetLandscape(bool landscape) override { landscape_ = landscape; }
    bool Landscape() const override { return landscape_; }
    void SetTitle(const std::string& title) override { title_ = title; }

    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    // Drops the job at once; the page stays drawable until the device goes
    // or the next job begins, so whoever still holds it is not left with
    // freed memory.
    void Abort() override;
    bool Printing() const override { return job_ != nullptr && !aborted_; }

    int32_t PixelsPerInch() const override { return dpi_; }
    TPoint PhysicalOffset() const override { return {0, 0}; }
    TCanvas& Canvas() override;
    bool MakesCopies() const override { return makesCopies_; }
    void Settle() override;

    // Pages written so far by the running job.
    int32_t PageCount() const;

private:
    struct TJob;
    void writePage();

    int32_t dpi_;
    std::unique_ptr<IPrintJobSink> sink_;
    bool makesCopies_;
    TSize paper_{2100, 2970};
    bool landscape_ = false;
    std::string title_;
    std::unique_ptr<TJob> job_;
    bool aborted_ = false;
};

// A sink that hands the whole PDF over at Finish (tests, benchmarks).
std::unique_ptr<IPrintJobSink> MemoryJobSink(std::function<void(const std::string& pdf, const std::string& title)> deliver);

// The resolution the built-in PDF printer renders at: the setting
// "PdfPrinterResolution", 600 unless the user chose another.
inline constexpr int32_t kDefaultPdfResolution = 600;
int32_t PdfPrinterResolution();
void SetPdfPrinterResolution(int32_t dpi);
// The resolutions the user chooses among.
inline constexpr int32_t kPdfResolutions[] = {300, 360, 600, 720, 1200};

// The built-in "PDF file" printer: the job goes to a temporary file beside
// the target, renamed over it when the job is done, removed when it is not.
std::unique_ptr<TPdfPrintDevice> CreatePdfFilePrinter(const std::string& fileName, int32_t dpi);

}  // namespace orvella
