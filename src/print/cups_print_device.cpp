/*
 * Sends a PDF print job to a CUPS destination through the IPP client API behind the IPrintJobSink
 * interface. A TCupsJobSink holds one HTTP connection and one job id between calls: Open connects,
 * creates the job with the parsed options and starts a single PDF document, and Write streams
 * bytes over that connection. Finish closes the document and the connection and clears the job id.
 * Cancel, also run by the destructor, closes the connection and cancels any job still open. Write
 * and Finish need a successful Open first. CreateCupsPrinter wraps such a sink in a
 * TPdfPrintDevice rendering at the given resolution.
 */
#include "print/cups_print_device.h"

#include <cups/cups.h>

#include <stdexcept>

namespace orvella {

namespace {

// In milliseconds, as httpConnect2 takes it: 30 seconds.
constexpr int kConnectTimeoutMs = 30000;

// Takes CUPS's message for the most recent failed call, so it must be built before any other CUPS
// call.
std::runtime_error cupsError(const std::string& what)
{
    const char* reason = cupsLastErrorString();
    return std::runtime_error(what + ": " + (reason ? reason : "unknown error"));
}

class TCupsJobSink : public IPrintJobSink {
public:
    TCupsJobSink(std::string destination, std::vector<std::string> options)
        : destination_(std::move(destination)), options_(std::move(options))
    {
    }
    // A sink destroyed mid-job still cancels its job on the server.
    ~TCupsJobSink() override { Cancel(); }

    void Open(const std::string& title) override
    {
        // A second Open drops and cancels any job the sink still had.
        Cancel();
        // A connection of the job's own: cancelling closes it in the middle
        // of the document, and the server drops what it had received.
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                             nullptr);
        if (!http_)
            throw cupsError("the printing system cannot be reached");
        cups_option_t* jobOptions = nullptr;
        int optionCount = 0;
        // Each "name=value" string is parsed into the same array, which is freed right after the
        // job is created.
        for (const std::string& option : options_)
            optionCount = cupsParseOptions(option.c_str(), optionCount, &jobOptions);
        job_ = cupsCreateJob(http_, destination_.c_str(), title.c_str(), optionCount, jobOptions);
        cupsFreeOptions(optionCount, jobOptions);
        if (job_ <= 0) {
            // The error is built before close() so it carries the create failure's message. No job
            // exists yet, so only the connection is closed.
            const std::runtime_error error = cupsError("the job for " + destination_ + " cannot be created");
            close();
            throw error;
        }
        // The final argument marks this document as the job's last one.
        if (cupsStartDocument(http_, destination_.c_str(), job_, title.c_str(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE) {
            const std::runtime_error error = cupsError("the job for " + destination_ + " cannot be started");
            // The job already exists here, so Cancel also removes it on the server.
            Cancel();
            throw error;
        }
    }

    void Write(std::string_view bytes) override
    {
        if (!http_)
            throw std::logic_error("no job is open");
        if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
            const std::runtime_error error = cupsError("the job for " + destination_ + " cannot be sent");
            Cancel();
            throw error;
        }
    }

    void Finish() override
    {
        if (!http_)
            throw std::logic_error("no job is open");
        const ipp_status_t status = cupsFinishDocument(http_, destination_.c_str());
        // Clearing job_ after finishing keeps a later Cancel or the destructor from cancelling a
        // job the server has accepted.
        close();
        job_ = 0;
        if (status != IPP_STATUS_OK)
            throw cupsError("the job for " + destination_ + " was refused");
    }

    void Cancel() noexcept override
    {
        // The id is saved before clearing. The cancel request goes over the default connection,
        // because the job's own connection is already closed.
        const int job = job_;
        close();
        job_ = 0;
        if (job > 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, destination_.c_str(), job, 0);
    }

private:
    void close() noexcept
    {
        if (http_)
            httpClose(http_);
        http_ = nullptr;
    }

    std::string destination_;
    std::vector<std::string> options_;
    http_t* http_ = nullptr;
    int job_ = 0;
};

}  // namespace

std::unique_ptr<IPrintJobSink> CupsJobSink(const std::string& destination, std::vector<std::string> options)
{
    return std::make_unique<TCupsJobSink>(destination, std::move(options));
}

std::unique_ptr<TPdfPrintDevice> CreateCupsPrinter(const std::string& destination, int32_t dpi,
                                                   std::vector<std::string> options)
{
    return std::make_unique<TPdfPrintDevice>(dpi, CupsJobSink(destination, std::move(options)), true);
}

}  // namespace orvella
