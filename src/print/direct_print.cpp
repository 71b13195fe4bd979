/*
 * Decides whether a paper is a direct-print (disc label) paper and where a printer's disc tray
 * lies. A paper counts as direct-print when it is read-only and its group maps to the direct-print
 * genre in the catalog's "GenreInfo" list. That list is cached per catalog generation and PPRNo.
 * TDirectPrinterInfo parses the catalog's "DirectPrinter" XML and, once SelectPrinter has chosen
 * an entry, reports which face shapes and purposes that printer takes and its tray geometry.
 * GetDirectPrintArea tries the driver's ExtDDI disc info first, then the printing-information
 * (PIC) library, then the catalog description. InstallDirectPrintSupport passes these answers on
 * as callbacks through SetDirectPrintSupport.
 */
#include "print/direct_print.h"

#include "document/effective_paper.h"
#include "paper/face_shape.h"
#include "paper/paper_info.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "platform/win_math.h"
#include "print/canon_ext_ddi.h"
#include "print/driver_backend.h"
#include "print/pic.h"
#include "print/printer_configuration.h"
#include "print/printer_selection.h"

#include <algorithm>
#include <array>
#include <map>

namespace orvella {

namespace {

// IsDirectPrintGroup compares genres with starts_with, so any genre text that begins with this
// prefix marks a direct-print group.
constexpr std::string_view kDirectPrintGenre = "ダイレクトプリント";

// "GenreInfo" read once per installed catalog and release: installing a
// catalog or updating it brings a new generation or PPRNo, and the list is
// read again before the next question.
struct TGenreCache {
    bool Loaded = false;
    // Generation and PPRNo as they were at the last read; a change in either makes CurrentGenres
    // read the list again.
    uint64_t Generation = 0;
    int32_t PPRNo = 0;
    // Maps a group name to its genre text, taken from "name=genre" lines.
    std::map<std::string, std::string, std::less<>> Genres;
};

// A function-local static, so the process has one cache, built on first use.
TGenreCache& GenreCache()
{
    static TGenreCache cache;
    return cache;
}

// Returns null when no catalog is installed, so every group then counts as not direct-print. The
// pointer always refers to the static cache, whose contents are replaced on the next reload.
const std::map<std::string, std::string, std::less<>>* CurrentGenres()
{
    if (!HasProgramPapers())
        return nullptr;
    const TPapersV2& catalog = ProgramPapers();
    TGenreCache& cache = GenreCache();
    if (!cache.Loaded || cache.Generation != ProgramPapersGeneration() || cache.PPRNo != catalog.UpdateInfo().PPRNo) {
        std::vector<std::string> lines;
        catalog.ReadGlobalInfo("GenreInfo", lines);
        cache.Genres.clear();
        for (const std::string& line : lines) {
            // The split is at the first '=', so "Disc=A=B" maps "Disc" to "A=B". Lines without '='
            // are skipped, and emplace keeps the first entry for a repeated name.
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                cache.Genres.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
        cache.Loaded = true;
        cache.Generation = ProgramPapersGeneration();
        cache.PPRNo = catalog.UpdateInfo().PPRNo;
    }
    return &cache.Genres;
}

// The first element under section whose attribute has that value. Names
// come from printers and catalogs, so they are compared, never spliced
// into an XPath expression.
std::optional<TXMLIniSection> FindChild(TXMLIniSection& section, std::string_view tag, std::string_view attribute,
                                        std::string_view value)
{
    TXMLIniSectionList list = section.GetSections(tag);
    for (int i = 0; i < list.Count(); ++i) {
        TXMLIniSection child = list.Item(i);
        // A child without the attribute reads as "", so it matches only an empty value.
        if (child.ReadString(attribute, "") == value)
            return child;
    }
    return std::nullopt;
}

std::string FaceShapeText(TFaceShape shape)
{
    const auto idents = FaceShapeIdents();
    // A shape outside the ident table gives "", which SupportsPaper then compares against each
    // ShapeName.
    return std::size_t(shape) < idents.size() ? idents[shape] : "";
}

// Moves a face of the given size so that its centre lies on the point.
int32_t CentredStart(int32_t centre, int32_t size) { return centre - size / 2; }

// With no application device, the configuration is built for kPdfPrinterName and keeps its own
// device mode. Otherwise the application's stored device mode is copied onto it.
std::unique_ptr<TPrinterConfiguration> ApplicationPrinterConfiguration(std::shared_ptr<IPrinterQuery> query)
{
    TApplicationPrinter& application = ApplicationPrinterObject();
    const std::string device = application.Device.empty() ? std::string(kPdfPrinterName) : application.Device;
    auto printer = std::make_unique<TPrinterConfiguration>(device, std::move(query));
    if (!application.Device.empty())
        printer->GetDeviceMode().Assign(application.DeviceMode);
    return printer;
}

}  // namespace

const char* const kConfirmPrinterText =
    "このデータはダイレクト印刷用にデザインされていますが、\r\n"
    "選択されているプリンタはダイレクト印刷に対応していません。\r\n\r\n"
    "変更をする場合は[プリンタ設定変更]でプリンタを変更してください。";

// True only when a catalog is loaded, the group is listed and its genre starts with the prefix;
// unknown or empty names give false.
bool IsDirectPrintGroup(const std::string& groupName)
{
    const auto* genres = CurrentGenres();
    if (!genres)
        return false;
    const auto found = genres->find(groupName);
    return found != genres->end() && found->second.starts_with(kDirectPrintGenre);
}

// The read-only test runs first, so papers that are not read-only never reach the genre lookup.
bool IsDirectPrintPaper(const TPaperInfo& paper) { return paper.ReadOnly && IsDirectPrintGroup(paper.GroupName); }

void RemoveDirectPrintGroups(std::vector<std::string>& names)
{
    // Walks from the end so that erasing an element does not shift the indices still to be
    // visited; an empty vector runs no iterations.
    for (std::size_t i = names.size(); i-- > 0;)
        if (IsDirectPrintGroup(names[i]))
            names.erase(names.begin() + std::ptrdiff_t(i));
}

std::string GetPrinterDriverName(const std::string& printer, std::shared_ptr<IPrinterQuery> query)
{
    // Builds a temporary configuration only to read its driver name. Exceptions are not caught
    // here; InstallDirectPrintSupport catches them.
    return TPrinterConfiguration(printer, std::move(query)).GetDriverName();
}

// Appends a newline after every line, the last included; a missing section gives "".
std::string DirectPrinterText(const TPapersV2& catalog)
{
    std::vector<std::string> lines;
    catalog.ReadGlobalInfo("DirectPrinter", lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TDirectPrinterInfo::TDirectPrinterInfo()
{
    // Without an installed catalog, empty text is loaded, so the object describes no printer.
    load(HasProgramPapers() ? DirectPrinterText(ProgramPapers()) : std::string());
}

TDirectPrinterInfo::TDirectPrinterInfo(const TPapersV2& catalog) { load(DirectPrinterText(catalog)); }

TDirectPrinterInfo::TDirectPrinterInfo(std::string_view xml, FromTextTag) { load(xml); }

std::unique_ptr<TDirectPrinterInfo> TDirectPrinterInfo::FromText(std::string_view xml)
{
    // Loads the given XML text itself instead of reading it from a catalog.
    return std::unique_ptr<TDirectPrinterInfo>(new TDirectPrinterInfo(xml, FromTextTag{}));
}

void TDirectPrinterInfo::load(std::string_view xml)
{
    // The catalog stores the text in CP932 and declares Shift_JIS; it
    // reaches us already decoded, so the declaration no longer holds.
    if (xml.starts_with("<?xml")) {
        const std::size_t end = xml.find("?>");
        // "+2" skips the "?>"; an unterminated declaration leaves nothing to parse, which then
        // counts like an empty text.
        xml = end == std::string_view::npos ? std::string_view() : xml.substr(end + 2);
    }
    // The text comes from a downloaded catalog: one that does not parse
    // describes no printer rather than stopping the question.
    bool parsed = false;
    // Text made only of whitespace is not parsed; it ends in the same empty document as a parse
    // failure.
    if (xml.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        try {
            document_.LoadFromString(xml);
            parsed = true;
        } catch (const std::exception&) {
        }
    }
    if (!parsed)
        document_ = TXMLIniFile();
    // root_ is taken only after the document is final. SelectPrinter and GetPrinterNames
    // dereference it.
    root_ = document_.GetSection("DirectPrinterInfo");
}

void TDirectPrinterInfo::SelectPrinter(const std::string& name)
{
    selected_.reset();
    selectedName_ = name;
    // A name with no matching PrinterData leaves selected_ empty, so SupportsPaper and
    // CreateDirectPaper then refuse. selectedName_ keeps the name even then.
    selected_ = FindChild(*root_, "PrinterData", "PrinterName", name);
}

bool TDirectPrinterInfo::SupportsPaper(const TPaperInfo& paper)
{
    // Only the first face is checked. Papers that are not direct-print, and papers without faces,
    // are rejected before any lookup.
    if (!selected_ || !IsDirectPrintPaper(paper) || paper.GetFaceCount() < 1)
        return false;
    // Both the first face's shape ident and its purpose must appear as child elements of the
    // selected printer.
    return FindChild(*selected_, "FaceShape", "ShapeName", FaceShapeText(paper.GetFaceShape(0))) &&
           FindChild(*selected_, "Purpose", "PurposeName", paper.GetFacePurpose(0));
}

// A missing attribute reads as 0; PrintableDiscArea treats a zero tray size as no area.
TDirectPrintArea TDirectPrinterInfo::GetTrayArea() const
{
    TDirectPrintArea area;
    if (selected_) {
        area.TrayWidth = selected_->ReadInteger("TrayWidth", 0);
        area.TrayHeight = selected_->ReadInteger("TrayHeight", 0);
        area.CenterX = selected_->ReadInteger("CenterX", 0);
        area.CenterY = selected_->ReadInteger("CenterY", 0);
    }
    return area;
}

void TDirectPrinterInfo::GetSizeLimits(TSize& maxOuter, TSize& minInner) const
{
    // Without a selection the caller's values are left as they were. A missing limit reads as 0,
    // which CreateDirectPaper treats as no limit.
    if (!selected_)
        return;
    maxOuter = {selected_->ReadInteger("MaxOuterWidth", 0), selected_->ReadInteger("MaxOuterHeight", 0)};
    minInner = {selected_->ReadInteger("MinInnerWidth", 0), selected_->ReadInteger("MinInnerHeight", 0)};
}

void TDirectPrinterInfo::GetPrinterNames(std::vector<std::string>& names)
{
    // Appends to names without clearing it; an entry without PrinterName adds "".
    TXMLIniSectionList list = root_->GetSections("PrinterData");
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Item(i).ReadString("PrinterName", ""));
}

std::unique_ptr<TPaperInfo> TDirectPrinterInfo::CreateDirectPaper(const TPaperInfo& paper) const
{
    if (!selected_ || !IsDirectPrintPaper(paper))
        return nullptr;
    const TDirectPrintArea area = GetTrayArea();
    TSize maxOuter;
    TSize minInner;
    GetSizeLimits(maxOuter, minInner);

    // Works on a clone. Its group becomes the selected printer's name, and the sheet takes the
    // tray's width and height.
    std::unique_ptr<TPaperInfo> copy = paper.Clone();
    copy->GroupName = selectedName_;
    copy->SetWidth(area.TrayWidth);
    copy->SetHeight(area.TrayHeight);

    // A description without an outer limit leaves the face as large as it
    // is, rather than shrinking it to nothing.
    const auto cut = [](int32_t size, int32_t limit) { return limit > 0 && size > limit ? limit : size; };
    // Only the first face of a free paper is changed. Paper types other than free and matrix keep
    // their faces, with only the group and sheet size changed.
    if (auto* free = dynamic_cast<TFreePaperInfo*>(copy.get()); free && free->Faces.Count() > 0) {
        TFaceItem& face = free->Faces.Items(0);
        // The inner cut is only ever raised to the minimum, never lowered.
        face.Face.CutCenterWidth = std::max(face.Face.CutCenterWidth, minInner.cx);
        face.Face.CutCenterHeight = std::max(face.Face.CutCenterHeight, minInner.cy);
        face.SetWidth(cut(face.Width(), maxOuter.cx));
        face.SetHeight(cut(face.Height(), maxOuter.cy));
        // Example: centre 1000 and width 1200 give left 400; an odd width 1201 also gives 400,
        // because size / 2 truncates.
        face.SetLeft(CentredStart(area.CenterX, face.Width()));
        face.SetTop(CentredStart(area.CenterY, face.Height()));
    } else if (auto* matrix = dynamic_cast<TMatrixPaperInfo*>(copy.get())) {
        matrix->Face.CutCenterWidth = std::max(matrix->Face.CutCenterWidth, minInner.cx);
        matrix->Face.CutCenterHeight = std::max(matrix->Face.CutCenterHeight, minInner.cy);
        matrix->FaceWidth = cut(matrix->FaceWidth, maxOuter.cx);
        matrix->FaceHeight = cut(matrix->FaceHeight, maxOuter.cy);
        matrix->LeftOffset = CentredStart(area.CenterX, matrix->FaceWidth);
        matrix->TopOffset = CentredStart(area.CenterY, matrix->FaceHeight);
    }
    return copy;
}

bool GetPicTrayArea(TPrinterConfiguration& printer, TDirectPrintArea& area)
{
    // The defaults are written before any exit, so a false return still leaves them in area.
    area = {655, 1510, 2100, 2970};
    const TDriverBackend& backend = DriverBackend();
    // A backend without a library, or with an incomplete one, gives no PIC answer.
    std::shared_ptr<const TPicLibrary> library = backend.PicLibrary ? backend.PicLibrary() : nullptr;
    if (!library || !library->Complete())
        return false;
    try {
        TPicPreset pic(library);
        std::array<uint8_t, pic::kStatusSize> status{};
        std::array<uint8_t, pic::kNameSize> deviceName{};
        const std::string& name = printer.GetDeviceName();
        // Copies at most size − 1 bytes into the zero-filled buffer, so the name always ends with
        // a zero byte.
        std::copy_n(name.begin(), std::min(name.size(), deviceName.size() - 1), deviceName.begin());
        pic.PrinterSpecifies(status, deviceName);
        // PrinterSpecifies reports support at offset 4 of the status; the Gutenprint backend
        // writes kNotSupported there for queues without a disc tray.
        if (ReadInt32(status, 4) == pic::kNotSupported)
            return false;
        std::vector<uint8_t> devMode = printer.GetDeviceMode().GetDevModeA();
        pic.SetDevMode(devMode);

        std::array<uint8_t, pic::kCriteriaSize> criteria{};
        const int32_t wanted[] = {-1, -1, -1, 4, -1, 0};
        for (std::size_t i = 0; i < std::size(wanted); ++i)
            WriteInt32(criteria, 4 * i, wanted[i]);
        std::array<uint8_t, pic::kNameSize> presetName{};
        // When a preset matches, preset index 0 is applied. Otherwise both data blocks are read,
        // patched at fixed offsets to ask for disc-label media, and written back.
        if (pic.SelectPreset(presetName, criteria)) {
            pic.SetPresetOfIndex(0, 1);
        } else {
            std::vector<uint8_t> dataA(pic::kDataASize);
            std::vector<uint8_t> dataB(pic::kDataBSize);
            pic.GetData(dataA, dataB);
            WriteInt32(dataB, 120, 9);
            WriteInt32(dataB, 124, -1);
            WriteInt32(dataB, 280, pic::kMediaDiscLabel);
            WriteInt32(dataB, 284, -1);
            pic.SetData(dataA, dataB);
        }

        std::vector<uint8_t> info(pic::kPrintingInfoSize);
        pic.GetPrintingInfo(info);
        const int32_t centerX = ReadInt32(info, pic::kCenterXDots);
        // A non-positive centre means the driver gave no disc position, and the defaults stay in
        // area.
        if (centerX <= 0)
            return false;
        const int32_t dpiX = ReadInt32(info, pic::kHorizontalDpi);
        const int32_t dpiY = ReadInt32(info, pic::kVerticalDpi);
        // Converts dots to tenths of a millimetre: 1800 dots at 720 dpi is 254 × 1800 / 720 = 635,
        // i.e. 2.5 inches or 63.5 mm.
        area.CenterX = MulDiv(254, centerX, dpiX);
        area.CenterY = MulDiv(254, ReadInt32(info, pic::kCenterYDots), dpiY);
        area.TrayWidth = MulDiv(254, ReadInt32(info, pic::kTrayWidthDots), dpiX);
        area.TrayHeight = MulDiv(254, ReadInt32(info, pic::kTrayHeightDots), dpiY);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The Canon answer: true when the driver told a disc centre.
bool CanonDiscArea(TPrinterConfiguration& printer, TDirectPrintArea& area)
{
    // The same pattern as GetPicTrayArea: defaults first, so a false return still leaves them in
    // area.
    area = {655, 1510, 1357, 2557};
    std::unique_ptr<ImCanonExtDDI> canon = CreateCanonExtDDI(printer);
    if (!canon->IsAvailable())
        return false;
    const TCanonDiscInfo disc = canon->GetDiscInfo();
    // A zero form id or a zero centre coordinate counts as no disc information.
    if (disc.FormId == 0 || disc.CenterX == 0 || disc.CenterY == 0)
        return false;
    // Integer division truncates: a driver value of 6552 becomes 655.
    area.CenterX = int32_t(disc.CenterX / 10);
    area.CenterY = int32_t(disc.CenterY / 10);
    TPrinterForm& forms = printer.GetForms();
    // Form identifiers beyond int32 cannot name a form of ours.
    if (disc.FormId <= uint32_t(INT32_MAX)) {
        const int index = forms.FindById(int32_t(disc.FormId));
        // An unknown form keeps the default tray size but still returns true, because the centre
        // is known.
        if (index >= 0) {
            area.TrayWidth = forms.GetItem(index).Width();
            area.TrayHeight = forms.GetItem(index).Height();
        }
    }
    return true;
}

}  // namespace

// The ExtDDI answer wins outright. Otherwise the catalog entry is chosen by driver name. If PIC
// fails and that entry does not take the paper, the paper's group name is tried instead; that name
// is a catalog printer name, as CreateDirectPaper sets it. The whole area then comes from the
// catalog, and is zero if neither entry matches. If PIC succeeds, its centre is kept and only the
// tray size comes from the catalog, and only when the entry takes the paper.
void GetDirectPrintArea(TPrinterConfiguration& printer, const TPaperInfo& paper, TDirectPrintArea& area)
{
    if (CanonDiscArea(printer, area))
        return;
    TDirectPrinterInfo info;
    info.SelectPrinter(printer.GetDriverName());
    if (!GetPicTrayArea(printer, area)) {
        if (!info.SupportsPaper(paper))
            info.SelectPrinter(paper.GroupName);
        area = info.GetTrayArea();
    } else if (info.SupportsPaper(paper)) {
        const TDirectPrintArea tray = info.GetTrayArea();
        area.TrayWidth = tray.TrayWidth;
        area.TrayHeight = tray.TrayHeight;
    }
}

// Any one of three sources is enough: the catalog entry for the driver, the ExtDDI disc info or
// the PIC tray info. area serves only as scratch space.
bool IsDirectPrinterFor(TPrinterConfiguration& printer, const TPaperInfo& paper)
{
    TDirectPrinterInfo info;
    info.SelectPrinter(printer.GetDriverName());
    if (info.SupportsPaper(paper))
        return true;
    TDirectPrintArea area;
    if (CanonDiscArea(printer, area))
        return true;
    return GetPicTrayArea(printer, area);
}

bool IsDiscMediaSelected(TPrinterConfiguration& printer)
{
    std::unique_ptr<ImCanonExtDDI> canon = CreateCanonExtDDI(printer);
    // The backend hook is asked only when the ExtDDI interface is missing. A backend without
    // DiscMediaSelected gives false.
    if (canon->IsAvailable()) {
        const int32_t media = canon->GetItemValue(canon::kMediaType);
        return media == canon::kMediaDisc1 || media == canon::kMediaDisc2;
    }
    // Drivers without the Canon extension may tell it their own way
    // (a CUPS queue set to its disc tray).
    const TDriverBackend& backend = DriverBackend();
    return backend.DiscMediaSelected && backend.DiscMediaSelected(printer);
}

bool IsDiscMediaSelected()
{
    try {
        // Asks about the application's printer through the CUPS query; any exception, such as one
        // from building the configuration, gives false.
        return IsDiscMediaSelected(*ApplicationPrinterConfiguration(CupsPrinterQuery()));
    } catch (const std::exception&) {
        return false;
    }
}

// Papers that are not direct-print pass at once. Otherwise the check repeats until the printer
// suits, the answer is Print, or the answer is anything other than ChangePrinter. Without a
// Confirm callback the answer is Cancel, so the check fails.
bool CheckDirectPrinter(const TPaperInfo& effectivePaper, const TDirectPrinterCheck& check)
{
    if (!IsDirectPrintPaper(effectivePaper))
        return true;
    for (;;) {
        std::unique_ptr<TPrinterConfiguration> printer =
            check.CurrentPrinter ? check.CurrentPrinter() : ApplicationPrinterConfiguration(CupsPrinterQuery());
        // A null printer from CurrentPrinter goes straight to the confirmation. After
        // ChangePrinter, the printer is fetched again on the next pass.
        if (printer && IsDirectPrinterFor(*printer, effectivePaper))
            return true;
        const TConfirmPrinterAnswer answer = check.Confirm ? check.Confirm() : TConfirmPrinterAnswer::Cancel;
        if (answer == TConfirmPrinterAnswer::Print)
            return true;
        if (answer != TConfirmPrinterAnswer::ChangePrinter)
            return false;
        if (check.ChangePrinter)
            check.ChangePrinter();
    }
}

void InstallDirectPrintSupport(std::shared_ptr<IPrinterQuery> query)
{
    TDirectPrintSupport support;
    support.IsDirectPrintPaper = [](const TPaperInfo& paper) { return IsDirectPrintPaper(paper); };
    // Builds a fresh configuration on every call. A zero or negative tray size, or any exception,
    // gives nullopt.
    support.PrintableDiscArea = [query](const TPaperInfo& paper) -> std::optional<TDiscArea> {
        try {
            std::unique_ptr<TPrinterConfiguration> printer = ApplicationPrinterConfiguration(query);
            TDirectPrintArea area;
            GetDirectPrintArea(*printer, paper, area);
            if (area.TrayWidth <= 0 || area.TrayHeight <= 0)
                return std::nullopt;
            return TDiscArea{area.CenterX, area.CenterY, area.TrayWidth, area.TrayHeight};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    // The application printer's name may change alone (the printer setup,
    // ApplyToPrinter), leaving its driver behind: the driver is asked for
    // anew whenever the name differs from the last one asked for.
    support.GetPrinterDriverName = [query, device = std::string(), driver = std::string()]() mutable {
        const TApplicationPrinter& application = ApplicationPrinterObject();
        if (application.Device != device) {
            device = application.Device;
            driver.clear();
            if (!device.empty() && device != kPdfPrinterName) {
                try {
                    driver = GetPrinterDriverName(device, query);
                } catch (const std::exception&) {
                }
            }
        }
        return driver;
    };
    SetDirectPrintSupport(std::move(support));
}

}  // namespace orvella
