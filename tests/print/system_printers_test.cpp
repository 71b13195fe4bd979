/*
 * Tests how the printer list, the default printer and the application's shared printer are chosen
 * and checked. ToldPrinterList and KnownPrinterQuery are fakes that decide which names are listed,
 * which open, which throw and which the printing system refuses. The PrinterSelection fixture
 * resets the shared ApplicationPrinterObject around each test, so no selection leaks from one test
 * into another.
 */
#include "print/system_printers.h"

#include "print/printer_configuration.h"
#include "print/printer_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace orvella::test {
namespace {

// With no destinations, or when fetching them throws, only "PDF file" is listed and chosen. When
// destinations exist, "PDF file" is added after them and their default wins.
TEST(SystemPrinters, WithoutCupsThePdfPrinterIsStillThere)
{
    const TSystemPrinterList none([] { return TPrinterDestinations{}; });
    EXPECT_EQ(none.Names(), std::vector<std::string>{"PDF file"});
    EXPECT_EQ(SelectUsablePrinter(none), "PDF file");

    // A source that throws is handled like one that returns nothing.
    const TSystemPrinterList failing([]() -> TPrinterDestinations { throw std::runtime_error("no cupsd"); });
    EXPECT_EQ(SelectUsablePrinter(failing), "PDF file");

    // The destinations hold the names first and then the default.
    const TSystemPrinterList cups([] { return TPrinterDestinations{{"Laser", "Inkjet"}, "Inkjet"}; });
    EXPECT_EQ(cups.Names(), (std::vector<std::string>{"Laser", "Inkjet", "PDF file"}));
    EXPECT_EQ(SelectUsablePrinter(cups), "Inkjet");
}

// A printer list that says what it is told; "broken" raises when opened.
class ToldPrinterList : public IPrinterList {
public:
    // openable holds the only names CanOpen answers true for; names and the default are returned
    // as given.
    ToldPrinterList(std::vector<std::string> names, std::string defaultName, std::vector<std::string> openable)
        : names_(std::move(names)), default_(std::move(defaultName)), openable_(std::move(openable))
    {
    }
    std::vector<std::string> Names() const override { return names_; }
    std::string DefaultName() const override { return default_; }
    bool CanOpen(const std::string& name) const override
    {
        // It throws rather than returning false, so tests can show that a failure counts as
        // "cannot open".
        if (name == "broken")
            throw std::runtime_error("cupsd went away");
        // An exact, case-sensitive match.
        return std::find(openable_.begin(), openable_.end(), name) != openable_.end();
    }

private:
    std::vector<std::string> names_;
    std::string default_;
    std::vector<std::string> openable_;
};

// The printing system knows every printer but "ghost", which it cannot open.
class KnownPrinterQuery : public IPrinterQuery {
public:
    // Only "ghost" is refused, which makes selecting it fail even when the list has it.
    bool Exists(const std::string& printer) override { return printer != "ghost"; }
    // The driver text is built from the name, so tests can tell whether Driver came from this
    // query.
    std::string MakeAndModel(const std::string& printer) override { return printer + " driver"; }
    std::vector<TPrinterMedia> Media(const std::string&) override { return {}; }
    std::optional<TPrinterMedia> DefaultMedia(const std::string&) override { return std::nullopt; }
};

class PrinterSelection : public ::testing::Test {
protected:
    // ApplicationPrinterObject hands out the shared printer by reference; clearing it before and
    // after each test keeps the order of tests from mattering.
    void SetUp() override { ApplicationPrinterObject() = TApplicationPrinter{}; }
    void TearDown() override { ApplicationPrinterObject() = TApplicationPrinter{}; }
    std::shared_ptr<IPrinterQuery> query_ = std::make_shared<KnownPrinterQuery>();
};

// The list's own default comes first. Only when it is empty does the profile string count: its
// first comma field, trimmed, so "  Laser ,winspool,Ne00:" gives "Laser". An empty profile or no
// callback gives "".
TEST_F(PrinterSelection, DefaultNameFallsBackToTheProfileDevice)
{
    const ToldPrinterList withDefault({"Laser", "Inkjet"}, "Inkjet", {});
    EXPECT_EQ(GetDefaultPrinterName(withDefault, [] { return std::string("Laser"); }), "Inkjet");
    const ToldPrinterList without({"Laser", "Inkjet"}, "", {});
    EXPECT_EQ(GetDefaultPrinterName(without, [] { return std::string("  Laser ,winspool,Ne00:"); }), "Laser");
    EXPECT_EQ(GetDefaultPrinterName(without, [] { return std::string(); }), "");
    EXPECT_EQ(GetDefaultPrinterName(without, nullptr), "");
}

// The name must match exactly ("laser" is not found), and a CanOpen that throws counts as false.
TEST_F(PrinterSelection, ExistsAndOpensAskTheListAndFailuresCountAsNo)
{
    const ToldPrinterList printers({"Laser", "broken", "PDF file"}, "", {"Laser", "PDF file"});
    EXPECT_TRUE(PrinterExists(printers, "Laser"));
    EXPECT_FALSE(PrinterExists(printers, "laser"));
    EXPECT_FALSE(PrinterExists(printers, ""));
    EXPECT_TRUE(CanOpenPrinter(printers, "Laser"));
    EXPECT_FALSE(CanOpenPrinter(printers, "broken"));
    EXPECT_FALSE(CanOpenPrinter(printers, "Inkjet"));
}

// Selecting copies the device name into both Device and the device mode, and takes the driver from
// the query.
TEST_F(PrinterSelection, SelectingByNameTakesTheDriverAndDefaultDeviceMode)
{
    const ToldPrinterList printers({"Laser", "ghost", "PDF file"}, "", {"Laser", "PDF file"});
    SelectPrinterByName(printers, "Laser", query_);
    EXPECT_EQ(ApplicationPrinterObject().Device, "Laser");
    EXPECT_EQ(ApplicationPrinterObject().Driver, "Laser driver");
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.DeviceName(), "Laser");

    // Refusals leave the printer as it was.
    EXPECT_THROW(SelectPrinterByName(printers, "Inkjet", query_), std::out_of_range);
    // "Inkjet" is not listed and fails with out_of_range; "ghost" is listed but fails with
    // runtime_error.
    EXPECT_THROW(SelectPrinterByName(printers, "ghost", query_), std::runtime_error);
    EXPECT_EQ(ApplicationPrinterObject().Device, "Laser");
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.DeviceName(), "Laser");

    // The expected empty driver shows that the PDF printer's driver is not taken from the query,
    // which would give "PDF file driver".
    SelectPrinterByName(printers, "PDF file", query_);
    EXPECT_EQ(ApplicationPrinterObject().Driver, "");
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.DeviceName(), "PDF file");
}

// A configuration edits its own device mode; the shared printer keeps the queue's default until
// ApplyToPrinter.
TEST_F(PrinterSelection, AConfigurationChangesTheApplicationPrinterOnlyWhenApplied)
{
    const ToldPrinterList printers({"Laser", "Inkjet"}, "", {"Laser", "Inkjet"});
    SelectPrinterByName(printers, "Laser", query_);
    TPrinterConfiguration inkjet("Inkjet", query_);
    inkjet.GetDeviceMode().SetOrientation(2);
    EXPECT_EQ(ApplicationPrinterObject().Device, "Laser");
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.Orientation(), devmode::kPortrait) << "the queue's default";

    inkjet.ApplyToPrinter();
    EXPECT_EQ(ApplicationPrinterObject().Device, "Inkjet");
    // The driver is expected empty after apply, though the query would give "Inkjet driver".
    EXPECT_EQ(ApplicationPrinterObject().Driver, "");
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.Orientation(), 2);
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.DeviceName(), "Inkjet");
    // A copy: later changes stay the configuration's own.
    inkjet.GetDeviceMode().SetOrientation(1);
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.Orientation(), 2);
}

// UpdateDeviceMode clears the kScale bit but keeps the orientation, paper-size and copies flags
// and the orientation value.
TEST_F(PrinterSelection, UpdatingTheDeviceModeKeepsWhatAQueueTakes)
{
    TPrinterConfiguration laser("Laser", query_);
    constexpr uint32_t kScale = 0x10;  // a queue is never told to scale
    laser.GetDeviceMode().SetFields(devmode::kFieldOrientation | devmode::kFieldPaperSize | devmode::kFieldCopies | kScale);
    laser.GetDeviceMode().SetOrientation(2);
    laser.UpdateDeviceMode();
    // The paper-driven settings set orientation and paper: both must stay.
    EXPECT_EQ(laser.GetDeviceMode().Fields(),
              devmode::kFieldOrientation | devmode::kFieldPaperSize | devmode::kFieldCopies);
    EXPECT_EQ(laser.GetDeviceMode().Orientation(), 2);
    EXPECT_EQ(laser.GetDeviceMode().DeviceName(), "Laser");
}

// One row of the default-printer table; the row's name also names the test case.
struct DefaultCase {
    const char* name;
    std::vector<std::string> names;
    std::string defaultName;
    std::vector<std::string> openable;
    std::string profile;
    const char* want;  // nullptr: nothing selected
};

class SelectDefault : public PrinterSelection, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(SelectDefault, ChoosesAsTheTableSays)
{
    const DefaultCase& c = GetParam();
    const ToldPrinterList printers(c.names, c.defaultName, c.openable);
    const std::string profile = c.profile;
    // The returned bool must agree with whether a device ended up set.
    const bool selected = SelectDefaultPrinter(printers, query_, [&] { return profile; });
    EXPECT_EQ(selected, c.want != nullptr);
    EXPECT_EQ(ApplicationPrinterObject().Device, c.want ? c.want : "");
}

// Expected results by row: when the default does not open or is not listed, "Laser" is chosen, the
// first listed name that opens. A profile naming "Inkjet" picks it. A "broken" default that throws
// is skipped for "PDF file". With nothing openable, or only "ghost", which the query refuses,
// nothing is chosen.
INSTANTIATE_TEST_SUITE_P(Table, SelectDefault, ::testing::Values(
    DefaultCase{"default_opens", {"Laser", "Inkjet", "PDF file"}, "Inkjet", {"Laser", "Inkjet", "PDF file"}, "", "Inkjet"},
    DefaultCase{"default_closed", {"Laser", "Inkjet", "PDF file"}, "Inkjet", {"Laser", "PDF file"}, "", "Laser"},
    DefaultCase{"default_not_listed", {"Laser", "PDF file"}, "Gone", {"Laser", "PDF file"}, "", "Laser"},
    DefaultCase{"profile_names_it", {"Laser", "Inkjet", "PDF file"}, "", {"Laser", "Inkjet", "PDF file"},
                "Inkjet,cups,", "Inkjet"},
    DefaultCase{"failure_skipped", {"broken", "PDF file"}, "broken", {"PDF file"}, "", "PDF file"},
    DefaultCase{"none_opens", {"Laser", "broken"}, "", {}, "", nullptr},
    DefaultCase{"driver_refuses", {"ghost"}, "ghost", {"ghost"}, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

// ValidateApplicationPrinter returns true only when it had to change the selection.
TEST_F(PrinterSelection, ValidatingKeepsAPrinterThatStaysAndReplacesOneThatWent)
{
    SelectPrinterByName(ToldPrinterList({"Laser", "Inkjet"}, "Laser", {"Laser", "Inkjet"}), "Inkjet", query_);
    // Set on the shared printer directly, to see whether keeping the printer also keeps its
    // settings.
    ApplicationPrinterObject().DeviceMode.SetOrientation(2);

    // Still there: kept with the orientation the user set.
    EXPECT_FALSE(ValidateApplicationPrinter(ToldPrinterList({"Laser", "Inkjet"}, "Laser", {"Laser", "Inkjet"}),
                                            query_, [] { return std::string(); }));
    EXPECT_EQ(ApplicationPrinterObject().Device, "Inkjet");
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.Orientation(), 2);

    // Deleted from the system: the default printer takes its place.
    EXPECT_TRUE(ValidateApplicationPrinter(ToldPrinterList({"Laser", "PDF file"}, "Laser", {"Laser", "PDF file"}),
                                           query_, [] { return std::string(); }));
    // The replacement goes through full selection, so the driver comes from the query.
    EXPECT_EQ(ApplicationPrinterObject().Device, "Laser");
    EXPECT_EQ(ApplicationPrinterObject().Driver, "Laser driver");

    // Listed but no longer opening, and nothing else opens: none stays chosen.
    EXPECT_TRUE(ValidateApplicationPrinter(ToldPrinterList({"Laser"}, "Laser", {}), query_,
                                           [] { return std::string(); }));
    // Even the listed default "Laser" cannot open, so Device is left empty.
    EXPECT_EQ(ApplicationPrinterObject().Device, "");
}

}  // namespace
}  // namespace orvella::test
