/*
 * Applies a paper's size, orientation, source and media type to a printer's device mode, using the
 * driver's extension interfaces where it offers them. TPrinterSettingTable parses the catalog's
 * "PrinterSetting" lines, which are INI-style, into sections. FindMedia searches that table from
 * driver-specific entries down to generic ones, for a media name whose ID is among the driver's
 * choices. Apply takes the ExtDDI route when it is available and the EPDI route otherwise, which
 * sets the source, then the size, then the media. FillPrintSettingData prepares the data,
 * replacing a direct-print paper with its disc-tray layout; ProgramPaperPrintSetting builds one
 * shared setting from the installed catalog on first use.
 */
#include "print/paper_print_setting.h"

#include "document/effective_paper.h"
#include "document/size_adjust.h"
#include "paper/paper_info.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "print/canon_ext_ddi.h"
#include "print/direct_print.h"
#include "print/epson_epdi.h"
#include "print/printer_configuration.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace orvella {

namespace {

// Device-mode field bits.
constexpr uint32_t kFieldOrientation = 0x1;
constexpr uint32_t kFieldPaperSize = 0x2;
// 0xE is the three bits 0x2 | 0x4 | 0x8 together.
constexpr uint32_t kFieldPaperSizes = 0xE;  // size, length and width
constexpr uint32_t kFieldPaperSource = 0x200;
constexpr int16_t kPortrait = 1;
constexpr int16_t kLandscape = 2;
// The paper id used for a user-defined size.
constexpr int32_t kUserPaperSize = 256;

// Strips only spaces and tabs: "  A4 \t" gives "A4", and a blank line gives "".
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct TStandardSize {
    int32_t Width, Height;
    const char* Name;
};
// Sizes in tenths of a millimetre, matched exactly by NewFormName.
constexpr TStandardSize kStandardSizes[] = {
    {2970, 4200, "A3"}, {2100, 2970, "A4"}, {1480, 2100, "A5"}, {1050, 1480, "A6"},
    {2570, 3640, "B4"}, {1820, 2570, "B5"}, {1280, 1820, "B6"},
};

bool Contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Blank lines and lines starting with ';' are skipped. "[name]" opens a section, and a repeated
// header reuses the same map. Key lines before any section are dropped, and emplace keeps the
// first value of a repeated key.
TPrinterSettingTable::TPrinterSettingTable(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string>* section = nullptr;
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = &sections_[line.substr(1, line.size() - 2)];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!section || equals == std::string::npos)
            continue;
        section->emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
}

// Gives nullopt when the section or the key is missing; an empty value comes back as "".
std::optional<std::string> TPrinterSettingTable::Value(const std::string& section, const std::string& name) const
{
    const auto found = sections_.find(section);
    if (found == sections_.end())
        return std::nullopt;
    const auto value = found->second.find(name);
    if (value == found->second.end())
        return std::nullopt;
    return value->second;
}

std::optional<int32_t> TPaperPrintSetting::FindMedia(const std::string& vendor, const std::string& driver,
                                                     const TPrintSettingData& data,
                                                     const std::vector<int32_t>& choices) const
{
    // A driver with no group gives "", so the second try looks in "<vendor>..Paper.N".
    const std::string group = table_.Value(vendor + ".PrinterGroup", driver).value_or("");
    // Example for vendor V, driver D, group G, paper P and media CDR: "V.D.Paper.N" with key P,
    // then "V.G.Paper.N" with P, then "V.Paper.N" with P, then "V.Paper.N" with "@@CDRdefault",
    // then with "@@default".
    const std::pair<std::string, std::string> tries[] = {
        {vendor + "." + driver + ".Paper.", data.PaperName},
        {vendor + "." + group + ".Paper.", data.PaperName},
        {vendor + ".Paper.", data.PaperName},
        {vendor + ".Paper.", "@@" + data.Media + "default"},
        {vendor + ".Paper.", "@@default"},
    };
    for (const auto& [prefix, name] : tries) {
        // Numbered sections 0 to 9 are tried in order, and the first missing number ends that try.
        for (int n = 0; n <= 9; ++n) {
            const std::optional<std::string> media = table_.Value(prefix + std::to_string(n), name);
            if (!media)
                break;
            int32_t number = -1;
            // The media name maps to its number through "<vendor>.Paper.ID". An unknown name or a
            // value that is not a number gives -1, which matches only if the choices contain -1.
            if (const auto text = table_.Value(vendor + ".Paper.ID", *media))
                if (std::sscanf(text->c_str(), "%d", &number) != 1)
                    number = -1;
            if (Contains(choices, number))
                return number;
        }
    }
    return std::nullopt;
}

// For example, 2100 × 2970 gives "A4(210 x 297mm)", and 1000 × 1500 gives "100 x 150mm".
std::string NewFormName(int32_t width, int32_t height)
{
    char text[96];
    for (const TStandardSize& size : kStandardSizes)
        if (size.Width == width && size.Height == height) {
            std::snprintf(text, sizeof text, "%s(%g x %gmm)", size.Name, width / 10.0, height / 10.0);
            return text;
        }
    std::snprintf(text, sizeof text, "%g x %gmm", width / 10.0, height / 10.0);
    return text;
}

bool ApplyPaperSize(TPrinterConfiguration& printer, const TPrintSettingData& data)
{
    // Changes a copy of the device mode and assigns it back only on success; a false return leaves
    // the printer's mode unchanged.
    TmDeviceMode copy;
    copy.Assign(printer.GetDeviceMode());
    uint32_t fields = kFieldOrientation;
    int16_t orientation = data.Landscape ? kLandscape : kPortrait;
    int index = printer.GetForms().FindNearSize(data.Width, data.Height);
    if (index < 0) {
        // Tries the swapped size and flips the orientation on a match, so a 2970 × 2100 request
        // can use a 2100 × 2970 form turned to landscape.
        index = printer.GetForms().FindNearSize(data.Height, data.Width);
        if (index >= 0)
            orientation = orientation == kLandscape ? kPortrait : kLandscape;
    }
    // A size the printer lacks becomes a form of its own where the printer
    // takes custom sizes; otherwise it goes as the user size, when there is one.
    if (index < 0 && printer.AddForm(NewFormName(data.Width, data.Height), data.Width, data.Height))
        index = printer.GetForms().FindNearSize(data.Width, data.Height);
    fields |= kFieldPaperSource;
    TPrinterForm& forms = printer.GetForms();
    const int32_t paper = index >= 0 ? forms.GetItem(index).GetPaperId() : -1;
    copy.SetOrientation(orientation);
    // With no form, or a form that has the user-size id, the printer must list a user-size form,
    // or the function returns false. Width and height are clamped to 0…32767 to fit the 16-bit
    // fields.
    if (paper < 0 || paper == kUserPaperSize) {
        if (forms.FindById(kUserPaperSize) < 0)
            return false;
        copy.SetPaperSize(int16_t(kUserPaperSize));
        copy.SetPaperWidth(int16_t(std::clamp(data.Width, 0, 0x7FFF)));
        copy.SetPaperLength(int16_t(std::clamp(data.Height, 0, 0x7FFF)));
        copy.SetFields(fields | kFieldPaperSizes);
    } else {
        copy.SetPaperSize(int16_t(paper));
        copy.SetFields(fields | kFieldPaperSize);
    }
    printer.GetDeviceMode().Assign(copy);
    printer.UpdateDeviceMode();
    return true;
}

void TPaperPrintSetting::ApplyPaper(TPrinterConfiguration& printer, const TPaperInfo& paper, const std::string& media)
{
    TPrintSettingData data;
    data.Width = paper.PortraitWidth;
    data.Height = paper.PortraitHeight;
    data.Landscape = paper.Landscape;
    data.PaperName = paper.PaperName;
    data.Media = media;
    Apply(printer, data);
}

void TPaperPrintSetting::Apply(TPrinterConfiguration& printer, const TPrintSettingData& data)
{
    // Without the ExtDDI interface, the EPDI route applies the source, then the size, then the
    // media.
    std::unique_ptr<ImCanonExtDDI> canon = CreateCanonExtDDI(printer);
    if (!canon->IsAvailable()) {
        TEPDI epson(printer);
        applyEpsonSource(epson, printer, data);
        ApplyPaperSize(printer, data);
        applyEpsonMedia(epson, printer, data);
        return;
    }
    // The cartridge value is read before ApplyDeviceMode and written back after it, so that value
    // is restored.
    const int32_t cartridge = canon->GetItemValue(canon::kCartridge);
    canon->ApplyDeviceMode();
    canon->SetItemValue(canon::kCartridge, cartridge, true);
    ApplyPaperSize(printer, data);

    const std::vector<int32_t> choices = canon->GetItemValues(canon::kMediaType);
    // When no table entry matches a driver choice, the media type is left unchanged.
    if (const std::optional<int32_t> media = FindMedia("Canon", printer.GetDriverName(), data, choices))
        canon->SetItemValue(canon::kMediaType, *media, true);
    // Qualities 1, 2 and 3 are tried in turn until the driver accepts one.
    for (const int32_t quality : {1, 2, 3})
        if (canon->SetItemValue(canon::kQuality, quality, true))
            break;
    // Set to 0 only when the item has exactly two choices.
    if (canon->GetItemCount(canon::kTwoChoiceSetting) == 2)
        canon->SetItemValue(canon::kTwoChoiceSetting, 0, true);
}

void TPaperPrintSetting::applyEpsonSource(ImEpsonEPDI& epson, TPrinterConfiguration& printer,
                                          const TPrintSettingData& data)
{
    // A command level below 1 means the driver takes no paper-source command, so nothing is
    // changed.
    if (epson.GetCommandLevel(epson::kPaperSource) < 1)
        return;
    int32_t source = -1;
    // The disc tray is used when asked for. Otherwise the no-source value is used if the driver's
    // range lists it, and if not, the source stays as it is.
    if (data.DiscTray)
        source = epson::kDiscTraySource;
    else if (Contains(epson.GetPaperSourceRange(), epson::kNoPaperSource))
        source = epson::kNoPaperSource;
    if (source < 0)
        return;
    TmDeviceMode& mode = printer.GetDeviceMode();
    mode.SetDefaultSource(int16_t(source));
    mode.SetFields(kFieldPaperSource);
    printer.UpdateDeviceMode();
    // When the device-mode write did not keep the disc tray, it is set through EPDI and the mode
    // is read back.
    if (source == epson::kDiscTraySource && printer.GetDeviceMode().DefaultSource() != epson::kDiscTraySource) {
        epson.SetPaperSource(epson::kDiscTraySource);
        epson.ReadDeviceMode();
    }
}

void TPaperPrintSetting::applyEpsonMedia(ImEpsonEPDI& epson, TPrinterConfiguration& printer,
                                         const TPrintSettingData& data)
{
    if (epson.GetCommandLevel(epson::kQuality) < 1)
        return;
    const std::vector<int32_t> choices = epson.GetMediaRange();
    std::optional<int32_t> media = FindMedia("Epson", printer.GetDriverName(), data, choices);
    // Without a table match, the driver's first media choice is used, so any non-empty range
    // yields a media setting.
    if (!media && !choices.empty())
        media = choices.front();
    if (!media || !Contains(choices, *media))
        return;
    epson.SetQualitySetting({1, 1, uint16_t(*media), 2});
    epson.ReadDeviceMode();
}

// A direct-print paper is replaced by the tray layout that MakeDiscTrayPaper builds from the
// direct-print area and the paper's size adjustment. Media "CDR" then makes FindMedia try
// "@@CDRdefault".
void FillPrintSettingData(TPrintSettingData& data, TPrinterConfiguration& printer, const TPaperInfo& paper)
{
    const TPaperInfo* source = &paper;
    std::unique_ptr<TPaperInfo> onTray;
    data.DiscTray = false;
    data.Media.clear();
    if (IsDirectPrintPaper(paper)) {
        TDirectPrintArea area;
        GetDirectPrintArea(printer, paper, area);
        onTray = MakeDiscTrayPaper(paper, {area.CenterX, area.CenterY, area.TrayWidth, area.TrayHeight},
                                   ReadSizeAdjust(paper));
        // source points into onTray, which owns the layout until the function returns.
        source = onTray.get();
        data.DiscTray = true;
        data.Media = "CDR";
    }
    data.Width = source->PortraitWidth;
    data.Height = source->PortraitHeight;
    data.Landscape = source->Landscape;
    data.PaperName = source->PaperName;
}

ImPaperPrintSetting& ProgramPaperPrintSetting()
{
    // Built once, on the first call, so a catalog installed or updated later is not read again.
    static std::unique_ptr<TPaperPrintSetting> setting = [] {
        std::vector<std::string> lines;
        if (HasProgramPapers())
            ProgramPapers().ReadGlobalInfo("PrinterSetting", lines);
        return std::make_unique<TPaperPrintSetting>(TPrinterSettingTable(lines));
    }();
    return *setting;
}

}  // namespace orvella
