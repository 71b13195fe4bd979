#pragma once
// Printing to a CUPS destination: the job is created with its options as
// it begins and its PDF is streamed to the queue page by page; cancelling
// cuts the transfer and cancels the job.

#include "print/pdf_print_device.h"

#include <memory>
#include <string>
#include <vector>

namespace orvella {

// The sink of a job to the destination (CUPS_SERVER and the user's CUPS
// settings decide the server). Options are "name=value" job options.
// Raises with CUPS's message when the job cannot be created, sent or is
// refused.
std::unique_ptr<IPrintJobSink> CupsJobSink(const std::string& destination, std::vector<std::string> options);

// A printer for the destination rendering at dpi; the queue makes the
// copies the options ask for.
std::unique_ptr<TPdfPrintDevice> CreateCupsPrinter(const std::string& destination, int32_t dpi,
                                                   std::vector<std::string> options = {});

}  // namespace orvella
