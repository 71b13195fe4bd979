// Paper-driven printer settings: the "PrinterSetting" table's lookup order,
// the paper size chosen among the printer's forms, and what the Canon path
// writes through a fake extension.

#include "driver_fakes.h"

#include "print/canon_ext_ddi.h"
#include "print/paper_print_setting.h"
#include "print/pic.h"
#include "print/printer_configuration.h"
#include "print/user_forms.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// Tests how TPaperPrintSetting turns a paper name and media into printer settings, using this
// small INI-style table as its PrinterSetting data. FindMedia tries the driver's own section, then
// the group section found through PrinterGroup, then the numbered common sections, then the
// defaults. It maps each name to a number through Paper.ID and keeps a number only if the
// printer's choices include it. ApplyPaperSize and AddForm change the device mode and form list of
// a TPrinterConfiguration built on FakePrinterQuery. Apply drives the Canon path against a
// FakeCanon installed with SetDriverBackend.
const std::vector<std::string> kTable = {
    "[Canon.PrinterGroup]",
    "Canon BJ Driver=BJ Group",
    "[Canon.Paper.ID]",
    "Plain=0",
    "Disc A=31",
    "Disc B=32",
    "Photo=7",
    "[Canon.Canon BJ Driver.Paper.0]",
    "Driver Paper=Photo",
    "[Canon.BJ Group.Paper.0]",
    "Group Paper=Disc B",
    "[Canon.Paper.0]",
    "Common Paper=Unknown Media",
    "@@CDRdefault=Disc A",
    "@@default=Plain",
    "[Canon.Paper.1]",
    "Common Paper=Disc B",
    "Later Paper=Disc A",
};

// One lookup: the paper name and media given to FindMedia, the printer's allowed media numbers,
// and the expected number, or nullopt when nothing fits.
struct MediaCase {
    const char* what;
    const char* paperName;
    const char* media;
    std::vector<int32_t> choices;
    std::optional<int32_t> want;
};

class MediaLookup : public ::testing::TestWithParam<MediaCase> {};

TEST_P(MediaLookup, TriesDriverGroupCommonThenDefaults)
{
    const MediaCase& c = GetParam();
    TPaperPrintSetting setting{TPrinterSettingTable(kTable)};
    TPrintSettingData data;
    data.PaperName = c.paperName;
    data.Media = c.media;
    EXPECT_EQ(setting.FindMedia("Canon", "Canon BJ Driver", data, c.choices), c.want) << c.what;
}

// Traces: Group Paper with CDR maps to Disc B, 32, which {0, 31} lacks, so that try fails; no
// common section names it, and @@CDRdefault gives Disc A, 31. Common Paper first maps to Unknown
// Media, which Paper.ID lacks, so Paper.1 is read and gives 32. Later Paper is missing from
// Paper.0, so Paper.1 is never reached; with no media, @@default gives Plain, 0, which {7, 31}
// lacks.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaLookup,
    ::testing::Values(
        MediaCase{"the driver's own section first", "Driver Paper", "", {0, 7, 31}, 7},
        MediaCase{"the printer group's section", "Group Paper", "", {0, 31, 32}, 32},
        MediaCase{"a number the printer lacks goes on to the next try", "Group Paper", "CDR", {0, 31}, 31},
        MediaCase{"common sections go on while they name the paper", "Common Paper", "", {0, 32}, 32},
        MediaCase{"a try ends at the first section without the name", "Later Paper", "", {7, 31}, std::nullopt},
        MediaCase{"the default of the media", "Anything", "CDR", {0, 31}, 31},
        MediaCase{"the last default", "Anything", "", {0, 31}, 0},
        MediaCase{"nothing among the choices", "Anything", "", {5}, std::nullopt}));

// Sizes are in tenths of a millimetre, so 1185 becomes 118.5; a size equal to a standard paper
// puts that paper's name in front of the millimetres.
TEST(PaperPrintSetting, NewFormsAreNamedByStandardSizeOrMillimetres)
{
    EXPECT_EQ(NewFormName(1200, 1800), "120 x 180mm");
    EXPECT_EQ(NewFormName(2100, 2970), "A4(210 x 297mm)");
    EXPECT_EQ(NewFormName(1280, 1820), "B6(128 x 182mm)");
    EXPECT_EQ(NewFormName(1185, 1200), "118.5 x 120mm");
}

// Device-mode words in the ANSI record.
int16_t Word(TPrinterConfiguration& printer, std::size_t offset)
{
    // Reads a little-endian 16-bit value from the ANSI device-mode bytes; in the DEVMODEA layout,
    // offset 44 is the orientation and 46 the paper size, and orientation 2 means landscape.
    const std::vector<uint8_t>& record = printer.GetDeviceMode().GetDevModeA();
    return int16_t(record[offset] | record[offset + 1] << 8);
}

TEST(PaperPrintSetting, PaperSizeTakesTheNearFormOrTurnsTheOrientation)
{
    const std::vector<TPrinterMedia> media{{"a4", 2100, 2970}, {"a5", 1480, 2100}};
    TPrinterConfiguration printer("p", std::make_shared<FakePrinterQuery>("p", "Driver", media));
    TPrintSettingData data;
    // 2105 x 2968 is 5 and 2 units from a4, so the first form, number 1, is chosen upright.
    data.Width = 2105;
    data.Height = 2968;
    ASSERT_TRUE(ApplyPaperSize(printer, data));
    EXPECT_EQ(Word(printer, 46), 1) << "the A4 form, within 20 units";
    EXPECT_EQ(Word(printer, 44), 1);

    // 2100 x 1480 matches a5 only with width and height swapped, giving form 2 in orientation 2.
    data = {2100, 1480, false};
    ASSERT_TRUE(ApplyPaperSize(printer, data));
    EXPECT_EQ(Word(printer, 46), 2);
    EXPECT_EQ(Word(printer, 44), 2) << "found turned: landscape";

    data = {1200, 1200, false};
    // 1200 x 1200 matches neither form, and this fake accepts no custom sizes, so the call fails
    // and the device-mode bytes must stay as they were.
    const std::vector<uint8_t> before = printer.GetDeviceMode().GetDevModeA();
    EXPECT_FALSE(ApplyPaperSize(printer, data)) << "no such form and no user size";
    EXPECT_EQ(printer.GetDeviceMode().GetDevModeA(), before);
}

TEST(PaperPrintSetting, AMissingSizeBecomesAFormWhereThePrinterTakesCustomSizes)
{
    // User forms outlive a configuration, so forms left by other tests are cleared here and again
    // at the end.
    ForgetUserForms();
    const std::vector<TPrinterMedia> media{{"a4", 2100, 2970}};
    auto query = std::make_shared<FakePrinterQuery>("disc", "Driver", media);
    // Custom sizes up to 3000 units let a missing size become a new form; the 3100 size tried
    // later falls outside this range.
    query->AcceptCustomSizesUpTo(3000);
    TPrinterConfiguration printer("disc", query);
    TPrintSettingData data{1200, 1800, false};
    ASSERT_TRUE(ApplyPaperSize(printer, data));
    EXPECT_EQ(Word(printer, 46), 257) << "the added form's number";
    const int index = printer.GetForms().FindByName("120 x 180mm");
    ASSERT_GE(index, 0);
    EXPECT_EQ(printer.GetForms().GetItem(index).Width(), 1200);

    // The form stays with the printer: another configuration finds it and
    // adds nothing; a name the printer offers is refused.
    TPrinterConfiguration again("disc", query);
    // Two forms: a4 and the stored form; the second configuration reads that form instead of
    // adding a copy.
    EXPECT_EQ(again.GetForms().Count(), 2);
    EXPECT_FALSE(again.AddForm("120 x 180mm", 1200, 1800));
    EXPECT_FALSE(again.AddForm("huge", 3100, 1000)) << "outside the custom range";
    EXPECT_TRUE(again.AddForm("A5(148 x 210mm)", 1480, 2100));
    // The next added form takes the number after 257.
    EXPECT_EQ(again.GetForms().GetItem(2).GetPaperId(), 258);

    TPrinterConfiguration pdf("PDF file");
    EXPECT_FALSE(pdf.AddForm("120 x 180mm", 1200, 1800)) << "the PDF printer prints any size";
    ForgetUserForms();
}

TEST(PaperPrintSetting, StoredFormsSkipWhatDoesNotParse)
{
    const std::vector<TUserForm> forms{{"120 x 180mm", 1200, 1800}, {"A5(148 x 210mm)", 1480, 2100}};
    const std::string text = FormatUserForms(forms);
    // Each appended line is malformed: no tabs, an empty name, an oversized or negative size, or a
    // number with trailing text. Only the two formatted forms survive.
    const std::vector<TUserForm> back = ParseUserForms(text + "no tabs\n\t1\t2\nbig\t40000\t10\nneg\t-1\t5\nx\t1\t2z\n");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].Name, "A5(148 x 210mm)");
    EXPECT_EQ(back[1].Height, 2100);
    EXPECT_TRUE(ParseUserForms("").empty());
}

TEST(PaperPrintSetting, CanonPathKeepsTheCartridgeAndSetsMediaAndQuality)
{
    FakeCanon canon;
    canon.Choices[canon::kCartridge] = {1, 2};
    // The cartridge's current value is 2, and the first value written back must be that same 2.
    canon.Values[canon::kCartridge] = 2;
    canon.Choices[canon::kMediaType] = {0, 31};
    canon.Choices[canon::kQuality] = {2, 0, 3, 0};  // no quality 1
    canon.Choices[canon::kTwoChoiceSetting] = {0, 1};
    // Apply reaches FakeCanon only through this backend, which is swapped back right after Apply
    // so later tests don't see the fake.
    SetDriverBackend({.CanonEntry = [&canon](TPrinterConfiguration&) { return canon.Entry(); }});
    TPrinterConfiguration printer("bj", std::make_shared<FakePrinterQuery>("bj", "Canon BJ Driver"));

    TPaperPrintSetting setting{TPrinterSettingTable(kTable)};
    TPrintSettingData data;
    // Printable disc appears in no section, so with CDR media the @@CDRdefault entry gives Disc A,
    // 31, which the fake allows.
    data.PaperName = "Printable disc";
    data.Media = "CDR";
    data.DiscTray = true;
    setting.Apply(printer, data);
    SetDriverBackend(UnavailableDriverBackend());

    std::vector<std::pair<uint32_t, int32_t>> sets;
    // Each set call carries its new value as a 32-bit integer at the start of its buffer.
    for (const FakeCanon::Call& call : canon.CallsOf(canon::kSetValue))
        sets.emplace_back(call.Item, ReadInt32(call.Buffer, 0));
    EXPECT_EQ(sets, (std::vector<std::pair<uint32_t, int32_t>>{
                        {canon::kCartridge, 2}, {canon::kMediaType, 31}, {canon::kQuality, 2},
                        {canon::kTwoChoiceSetting, 0}}));
    // The device mode goes to the driver after the cartridge is read and
    // before it is set again.
    std::vector<uint32_t> order;
    for (const FakeCanon::Call& call : canon.Log)
        if ((call.Command == canon::kGetValue && call.Item == canon::kCartridge) ||
            call.Command == canon::kExchangeBlock ||
            (call.Command == canon::kSetValue && call.Item == canon::kCartridge))
            order.push_back(call.Command);
    EXPECT_EQ(order, (std::vector<uint32_t>{canon::kGetValue, canon::kExchangeBlock, canon::kSetValue}));
}

}  // namespace
}  // namespace orvella::test
