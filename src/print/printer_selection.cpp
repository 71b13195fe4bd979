/*
 * Chooses and checks the application-wide printer, held in a single static TApplicationPrinter.
 * The default name comes from the printer list, else from the part before the first comma of a
 * profile string, trimmed. SelectPrinterByName builds a TPrinterConfiguration before touching the
 * shared printer. SelectDefaultPrinter tries the default first, then each listed printer in order.
 * ValidateApplicationPrinter calls it only when the current choice is gone, and clears the choice
 * when nothing can be selected.
 */
#include "print/printer_selection.h"

#include "print/printer_configuration.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace orvella {

namespace {

// A string of only whitespace gives empty, since first then does not come before last.
std::string trimmed(const std::string& text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto first = std::find_if_not(text.begin(), text.end(), space);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace

TApplicationPrinter& ApplicationPrinterObject()
{
    static TApplicationPrinter printer;
    return printer;
}

// LPDEST wins over PRINTER, and empty values are skipped.
std::string SystemProfileDevice()
{
    for (const char* variable : {"LPDEST", "PRINTER"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

std::string GetDefaultPrinterName(const IPrinterList& printers, const std::function<std::string()>& profileDevice)
{
    std::string name = printers.DefaultName();
    if (!name.empty())
        return name;
    if (!profileDevice)
        return {};
    // The profile's form is "device,driver,port"; only the device counts.
    name = profileDevice();
    // " laser , drv, port" gives "laser"; without a comma the whole string is trimmed.
    return trimmed(name.substr(0, name.find(',')));
}

bool PrinterExists(const IPrinterList& printers, const std::string& name)
{
    const std::vector<std::string> names = printers.Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A list that throws counts as unable to open.
bool CanOpenPrinter(const IPrinterList& printers, const std::string& name)
{
    try {
        return printers.CanOpen(name);
    } catch (const std::exception&) {
        return false;
    }
}

void SelectPrinterByName(const IPrinterList& printers, const std::string& name, std::shared_ptr<IPrinterQuery> query)
{
    if (!PrinterExists(printers, name))
        throw std::out_of_range("the printer " + name + " is not installed");
    // Built whole before anything changes, so a refusal leaves the old printer.
    TPrinterConfiguration configuration(name, std::move(query));
    configuration.RestoreDefaults();
    TApplicationPrinter& printer = ApplicationPrinterObject();
    printer.Device = name;
    printer.Driver = configuration.GetDriverName();
    printer.Port.clear();
    printer.DeviceMode.Assign(configuration.GetDeviceMode());
}

// Any exception while selecting gives false; SelectPrinterByName throws before changing the
// printer.
bool SelectDefaultPrinter(const IPrinterList& printers, std::shared_ptr<IPrinterQuery> query,
                          const std::function<std::string()>& profileDevice)
{
    try {
        const std::string preferred = GetDefaultPrinterName(printers, profileDevice);
        if (!preferred.empty() && PrinterExists(printers, preferred) && CanOpenPrinter(printers, preferred)) {
            SelectPrinterByName(printers, preferred, query);
            return true;
        }
        for (const std::string& name : printers.Names())
            if (CanOpenPrinter(printers, name)) {
                SelectPrinterByName(printers, name, query);
                return true;
            }
    } catch (const std::exception&) {
    }
    return false;
}

// Returns false when the current printer is kept, and true when it was replaced or cleared.
bool ValidateApplicationPrinter(const IPrinterList& printers, std::shared_ptr<IPrinterQuery> query,
                                const std::function<std::string()>& profileDevice)
{
    TApplicationPrinter& printer = ApplicationPrinterObject();
    try {
        // Kept as it is, device mode and all.
        if (!printer.Device.empty() && PrinterExists(printers, printer.Device) &&
            CanOpenPrinter(printers, printer.Device))
            return false;
    } catch (const std::exception&) {
    }
    // A printer that went away must not stay chosen.
    if (!SelectDefaultPrinter(printers, std::move(query), profileDevice)) {
        printer.Device.clear();
        printer.Driver.clear();
        printer.Port.clear();
    }
    return true;
}

}  // namespace orvella
