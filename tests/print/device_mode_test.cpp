/*
 * Checks device-mode records converted between a narrow layout and a wide one with two bytes per
 * name character, the printer form list's lookups, the sorted interface array and its error
 * messages, the text that names the paper to load, and a printer configuration built over a fake
 * printer query. AnsiRecord builds a narrow record with known names, settings and patterned driver
 * bytes, so a conversion and its reverse can be compared byte by byte. FakeQuery gives fixed
 * answers, so forms and current media can be traced to known values.
 */
#include "print/device_mode.h"
#include "print/printer_configuration.h"
#include "print/printer_form.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

std::vector<uint8_t> AnsiRecord(uint16_t driverExtra)
{
    // The fixed part is followed by driverExtra driver bytes; the zero fill pads the names and
    // leaves unset fields at 0.
    std::vector<uint8_t> record(kDevModeSizeA + driverExtra, 0);
    const std::string device = "Label Printer";
    const std::string formName = "A4";
    std::copy(device.begin(), device.end(), record.begin());
    std::copy(formName.begin(), formName.end(), record.begin() + devmode::kFormName);
    // Only the low byte of the size is written; the narrow size fits in it and the zero fill
    // supplies the high byte.
    record[devmode::kSize] = kDevModeSizeA;
    // The driver byte count is stored little-endian: 200 is written as 0xC8, then 0x00.
    record[devmode::kDriverExtra] = uint8_t(driverExtra & 0xFF);
    record[devmode::kDriverExtra + 1] = uint8_t(driverExtra >> 8);
    record[devmode::kOrientation] = 2;        // landscape
    record[devmode::kPaperSize] = 9;          // A4
    record[devmode::kLogPixels] = 0x58;       // the first byte after the form name
    for (uint16_t i = 0; i < driverExtra; ++i)
        record[kDevModeSizeA + i] = uint8_t(i * 7 + 1);
    return record;
}

TEST(DeviceMode, ConvertsBetweenLayoutsKeepingNamesSettingsAndDriverBytes)
{
    const std::vector<uint8_t> original = AnsiRecord(200);
    TmDeviceMode mode;
    mode.LoadFromDevMode(original);
    const std::vector<uint8_t> wide = mode.GetDevModeW();
    // 420 is the wide fixed size plus the 200 driver bytes, which puts the wide fixed size at 220
    // and, with 356 below, the narrow one at 156.
    ASSERT_EQ(wide.size(), 420u);
    EXPECT_TRUE(mode.IsWide());
    EXPECT_EQ(mode.Size(), kDevModeSizeW);
    EXPECT_EQ(mode.DeviceName(), "Label Printer");
    EXPECT_EQ(mode.FormName(), "A4");
    EXPECT_EQ(mode.Orientation(), 2);
    // Names become 16-bit little-endian characters, so 'L' is followed by a zero byte, and the
    // field after the form name moves to byte 166 of the wide record.
    EXPECT_EQ(wide[0], 'L');
    EXPECT_EQ(wide[1], 0);
    EXPECT_EQ(wide[kDevModeSizeW - 54], 0x58);
    EXPECT_TRUE(std::equal(original.begin() + kDevModeSizeA, original.end(), wide.begin() + kDevModeSizeW));

    const std::vector<uint8_t> back = mode.GetDevModeA();
    EXPECT_EQ(back.size(), 356u);
    EXPECT_EQ(back, original);
}

TEST(DeviceMode, RepairsEmptyAndShortRecords)
{
    TmDeviceMode mode;
    // A new mode already holds a zeroed narrow record of its own size.
    EXPECT_EQ(mode.DevMode().size(), kDevModeSizeA);
    EXPECT_EQ(mode.Size(), kDevModeSizeA);

    std::vector<uint8_t> zeroSize(kDevModeSizeA, 0);
    mode.LoadFromHandle(zeroSize);
    EXPECT_EQ(mode.Size(), kDevModeSizeA);

    // Claims of more driver bytes than there are convert without reading past the end.
    std::vector<uint8_t> lying = AnsiRecord(4);
    lying[devmode::kDriverExtra] = 0xFF;
    lying[devmode::kDriverExtra + 1] = 0xFF;
    // The record claims 0xFFFF driver bytes but carries only 4, and only those 4 are converted in
    // either direction.
    mode.LoadFromHandle(lying);
    EXPECT_EQ(mode.GetDevModeW().size(), size_t(kDevModeSizeW + 4));
    EXPECT_EQ(mode.GetDevModeA().size(), size_t(kDevModeSizeA + 4));

    const std::vector<uint8_t> tiny{1, 2, 3};
    mode.LoadFromHandle(tiny);
    EXPECT_EQ(mode.GetDevModeW().size(), kDevModeSizeW);
}

TEST(PrinterForms, FindsByNameSizeNearSizeAndNumber)
{
    TPrinterForm forms;
    forms.Add(TFormInfo("Letter", 1, 2159, 2794));
    forms.Add(TFormInfo("A4", 9, 2100, 2970));
    forms.Add(TFormInfo("Disc", 300, 1200, 1200));
    // Results are positions in the list, or -1 when nothing is found, and names match regardless
    // of case. FindBySize needs the exact size, while FindNearSize accepts A4 off by 5 and 2 but
    // not off by 21.
    EXPECT_EQ(forms.FindByName("a4"), 1);
    EXPECT_EQ(forms.FindByName("A5"), -1);
    EXPECT_EQ(forms.FindBySize(2100, 2970), 1);
    EXPECT_EQ(forms.FindBySize(2105, 2968), -1);
    EXPECT_EQ(forms.FindNearSize(2105, 2968), 1);
    EXPECT_EQ(forms.FindNearSize(2121, 2970), -1);
    EXPECT_EQ(forms.FindById(300), 2);
    // Each name ends with CR LF, the last one included.
    EXPECT_EQ(forms.GetNames(), "Letter\r\nA4\r\nDisc\r\n");
}

struct Named : IArrayItem {
    explicit Named(int key) : Key(key) {}
    int Key;
};

int byKey(const IArrayItem& a, const IArrayItem& b)
{
    return static_cast<const Named&>(a).Key - static_cast<const Named&>(b).Key;
}

// Returns the message of an EListError that the action throws, or an empty string when it throws
// none.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EListError& error) {
        return error.what();
    }
    return "";
}

TEST(InterfaceArray, SortedArraysKeepOrderAndRefuseWhatWouldBreakIt)
{
    TInterfaceArray array;
    array.SetComparer(byKey);
    for (int key : {5, 1, 3})
        array.Add(std::make_shared<Named>(key));
    // Turning sorting on reorders 5,1,3 to 1,3,5, and Add then returns where the item went: 4 goes
    // to index 2.
    array.SetSorted(true);
    EXPECT_EQ(static_cast<const Named&>(*array.GetItem(0)).Key, 1);
    EXPECT_EQ(array.Add(std::make_shared<Named>(4)), 2);
    // While the array is sorted, duplicates, positional inserts and count changes are refused, and
    // index errors quote the bad index.
    EXPECT_EQ(message([&] { array.Add(std::make_shared<Named>(3)); }), "文字列リストは重複を許しません");
    EXPECT_EQ(message([&] { array.Insert(0, std::make_shared<Named>(0)); }),
              "ソートされる文字列リストに対しては許されない動作です");
    EXPECT_EQ(message([&] { array.SetCount(1); }), "ソートされる文字列リストに対しては許されない動作です");
    EXPECT_EQ(message([&] { array.GetItem(4); }), "リストのインデックスが範囲を超えています (4)");
    EXPECT_EQ(message([&] { array.Delete(-1); }), "リストのインデックスが範囲を超えています (-1)");
    // In 1,3,4,5 the comparer finds key 5 at index 3 even though it is a different object, and the
    // search whose test gives 0 from key 3 upward lands on index 1.
    EXPECT_EQ(array.IndexOf(std::make_shared<Named>(5)), 3);
    EXPECT_EQ(array.BinarySearch([](const IArrayItem& item) { return static_cast<const Named&>(item).Key >= 3 ? 0 : -1; }), 1);

    array.SetSorted(false);
    const auto mine = std::make_shared<Named>(9);
    TInterfaceArray plain;
    plain.Add(mine);
    EXPECT_EQ(plain.IndexOf(mine), 0);
    EXPECT_EQ(plain.IndexOf(std::make_shared<Named>(9)), -1) << "without a comparer, identity counts";
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

struct MediaCase {
    const char* name;
    std::optional<TPrinterMedia> current;
    const char* want;
};

class MediaText : public ::testing::TestWithParam<MediaCase> {};

TEST_P(MediaText, NamesThePaperToLoad)
{
    // The wanted paper is 2100 by 2970 in tenths of millimetres. The printer's paper is named when
    // it matches within a tolerance, and 10 and 15 off still pass. A custom size is given by its
    // measures, and anything else falls back to the wanted measures.
    EXPECT_EQ(MediaSizeText(GetParam().current, 2100, 2970), GetParam().want);
}

// The lambda names each case by its name field in the test output.
INSTANTIATE_TEST_SUITE_P(Table, MediaText, ::testing::Values(
    MediaCase{"printer_holds_the_paper", TPrinterMedia{"iso_a4_210x297mm", 2100, 2970}, "iso_a4_210x297mm"},
    MediaCase{"within_tolerance", TPrinterMedia{"A4", 2110, 2955}, "A4"},
    MediaCase{"custom_size", TPrinterMedia{"custom_120x120mm", 1200, 1200, 0, 0, true}, "120 x 120mm"},
    MediaCase{"other_paper", TPrinterMedia{"na_letter", 2159, 2794}, "210 x 297mm"},
    MediaCase{"printer_silent", std::nullopt, "210 x 297mm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaNames, ArePeoplesNamesOrTheMeasures)
{
    EXPECT_EQ(ReadableMediaName("iso_a4_210x297mm", 2100, 2970), "A4");
    EXPECT_EQ(ReadableMediaName("na_letter_8.5x11in", 2159, 2794), "Letter");
    EXPECT_EQ(ReadableMediaName("iso_a4_210x297mm_borderless", 2100, 2970), "A4 (フチなし)");
    // Unknown names give the size passed in tenths of millimetres, shown as millimetres: 687 by
    // 952 reads 68.7 x 95.2mm. The borderless suffix adds a note to the known name.
    EXPECT_EQ(ReadableMediaName("custom_68.79x95.25mm_68.79x95.25mm", 687, 952), "68.7 x 95.2mm");
    EXPECT_EQ(ReadableMediaName("nonsense", 1000, 500), "100 x 50mm");
}

class FakeQuery : public IPrinterQuery {
public:
    // Only a printer called disc exists, and its default medium is A4, the last of the two.
    bool Exists(const std::string& printer) override { return printer == "disc"; }
    std::string MakeAndModel(const std::string&) override { return "Gutenprint disc printer"; }
    std::vector<TPrinterMedia> Media(const std::string&) override
    {
        return {{"na_letter", 2159, 2794}, {"iso_a4_210x297mm", 2100, 2970}};
    }
    std::optional<TPrinterMedia> DefaultMedia(const std::string&) override { return Media("").back(); }
};

TEST(PrinterConfiguration, FormsComeFromThePrintersMediaAndUnknownPrintersRefuse)
{
    TPrinterConfiguration disc("disc", std::make_shared<FakeQuery>());
    EXPECT_EQ(disc.GetDriverName(), "Gutenprint disc printer");
    EXPECT_EQ(disc.GetForms().FindNearSize(2105, 2968), 1);
    EXPECT_EQ(disc.GetDeviceMode().DeviceName(), "disc");
    // Until the device mode names a paper, the current medium is the query's default.
    EXPECT_EQ(disc.CurrentMedia()->Name, "iso_a4_210x297mm") << "the queue's default";
    // Once the device mode names a form, that is the paper the printer is set to.
    disc.GetDeviceMode().SetPaperSize(int16_t(disc.GetForms().GetItem(0).GetPaperId()));
    EXPECT_EQ(disc.CurrentMedia()->Name, "na_letter");
    // A printer the query does not know throws. The PDF file name is accepted even though the fake
    // reports it as absent, and it has no forms and no current medium.
    EXPECT_THROW(TPrinterConfiguration("gone", std::make_shared<FakeQuery>()), std::runtime_error);
    TPrinterConfiguration pdf("PDF file", std::make_shared<FakeQuery>());
    EXPECT_EQ(pdf.GetForms().Count(), 0);
    EXPECT_FALSE(pdf.CurrentMedia());
}

}  // namespace
}  // namespace orvella::test
