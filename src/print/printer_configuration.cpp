/*
 * Puts libcups behind IPrinterQuery and builds a printer's configuration on top of it. TCupsQuery
 * looks the destination up by name for each question, frees it afterwards, and turns CUPS sizes in
 * hundredths of a millimetre into TPrinterMedia in tenths. TPrinterConfiguration checks that the
 * queue exists, fills a default device mode and copies it into the current one. Its form list is
 * built lazily: the queue's media first, then the stored user forms. AddForm and UpdateDeviceMode
 * drop the list so the next GetForms rebuilds it. The PDF printer name skips every query.
 */
#include "print/printer_configuration.h"

#include "frame/printer_list.h"
#include "print/printer_selection.h"
#include "print/printer_store.h"
#include "print/gutenprint_backend.h"
#include "print/user_forms.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace orvella {

namespace {

// The first number given to user forms in GetForms; CurrentMedia marks forms at or above it as
// custom.
constexpr int32_t kFirstAddedFormId = 257;

}  // namespace

// For example, an unknown name with width 2100 and height 2970 gives "210 x 297mm". A name that is
// only the suffix is not stripped, because the size must exceed the suffix's. Names starting with
// custom_ never take a PPD name.
std::string ReadableMediaName(const std::string& name, int32_t width, int32_t height)
{
    // Where CUPS has no words of the queue's own for a size, the PWG name
    // is turned into the size's usual name ("A4", "Letter"), else its measures.
    constexpr std::string_view kBorderless = "_borderless";
    std::string base = name;
    const bool borderless = base.size() > kBorderless.size() && base.ends_with(kBorderless);
    if (borderless)
        base.resize(base.size() - kBorderless.size());
    std::string text;
    if (pwg_media_t* media = pwgMediaForPWG(base.c_str()); media && media->ppd && base.rfind("custom_", 0) != 0)
        text = media->ppd;
    if (text.empty()) {
        char size[64];
        std::snprintf(size, sizeof size, "%g x %gmm", width / 10.0, height / 10.0);
        text = size;
    }
    return borderless ? text + " (フチなし)" : text;
}

namespace {

// The divisions truncate: 21000 hundredths becomes 2100. The localized text is used only when it
// is non-empty and differs from the raw name, else ReadableMediaName is used. asked is a copy
// because the call takes a non-const pointer.
TPrinterMedia fromCups(const cups_size_t& size, cups_dest_t* dest, cups_dinfo_t* info)
{
    // CUPS measures in hundredths of a millimetre.
    TPrinterMedia media;
    media.Name = size.media;
    media.Width = size.width / 10;
    media.Height = size.length / 10;
    media.MarginLeft = size.left / 10;
    media.MarginTop = size.top / 10;
    media.Custom = media.Name.rfind("custom_", 0) == 0;
    cups_size_t asked = size;
    const char* text = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &asked);
    media.Text = text && *text && media.Name != text ? std::string(text) : ReadableMediaName(media.Name, media.Width, media.Height);
    return media;
}

class TCupsQuery : public IPrinterQuery {
public:
    // The destination is freed at once; only whether the lookup succeeded is kept.
    bool Exists(const std::string& printer) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        cupsFreeDests(dest ? 1 : 0, dest);
        return dest != nullptr;
    }

    std::string MakeAndModel(const std::string& printer) override
    {
        std::string answer;
        // Empty when the destination or its info cannot be got, or when the option is absent.
        withDest(printer, [&](cups_dest_t* dest, cups_dinfo_t*) {
            if (const char* value = cupsGetOption("printer-make-and-model", dest->num_options, dest->options))
                answer = value;
        });
        return answer;
    }

    std::vector<TPrinterMedia> Media(const std::string& printer) override
    {
        std::vector<TPrinterMedia> media;
        withDest(printer, [&](cups_dest_t* dest, cups_dinfo_t* info) {
            // Entries whose lookup by index fails are skipped.
            const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
            for (int i = 0; i < count; ++i) {
                cups_size_t size;
                if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                    media.push_back(fromCups(size, dest, info));
            }
        });
        return media;
    }

    std::optional<TPrinterMedia> DefaultMedia(const std::string& printer) override
    {
        std::optional<TPrinterMedia> media;
        withDest(printer, [&](cups_dest_t* dest, cups_dinfo_t* info) {
            cups_size_t size;
            if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                media = fromCups(size, dest, info);
        });
        return media;
    }

    std::vector<std::string> Options(const std::string& printer) override
    {
        std::vector<std::string> options;
        withDest(printer, [&](cups_dest_t* dest, cups_dinfo_t*) {
            for (int i = 0; i < dest->num_options; ++i)
                options.push_back(std::string(dest->options[i].name) + "=" + dest->options[i].value);
        });
        return options;
    }

    // Tenths are multiplied by 10 for CUPS. A custom answer or an exact match counts as accepted,
    // while a listed size that is merely near does not.
    bool AcceptsCustomSize(const std::string& printer, int32_t width, int32_t height) override
    {
        bool accepted = false;
        withDest(printer, [&](cups_dest_t* dest, cups_dinfo_t* info) {
            // Without a listed size of these measures CUPS answers with a
            // custom size when the size lies in the printer's custom range.
            cups_size_t size;
            if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, width * 10, height * 10,
                                       CUPS_MEDIA_FLAGS_DEFAULT, &size))
                accepted = std::string_view(size.media).rfind("custom_", 0) == 0 ||
                           (size.width == width * 10 && size.length == height * 10);
        });
        return accepted;
    }

    // The PPD is fetched to a file, described, then removed. When it gives no X resolution, the
    // default printer-resolution is read and converted per inch: 118 per cm becomes lround(299.72)
    // = 300.
    TQueueDescription Describe(const std::string& printer) override
    {
        TQueueDescription queue;
        if (const std::string ppd = FetchQueuePpd(printer); !ppd.empty()) {
            queue = DescribePpd(ppd);
            std::error_code ignored;
            std::filesystem::remove(ppd, ignored);
        }
        if (queue.ResolutionX == 0)
            withDest(printer, [&](cups_dest_t* dest, cups_dinfo_t* info) {
                ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
                if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
                    return;
                int down = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int across = ippGetResolution(attr, 0, &down, &units);
                const auto perInch = [&](int value) {
                    return units == IPP_RES_PER_CM ? int32_t(std::lround(value * 2.54)) : int32_t(value);
                };
                queue.ResolutionX = perInch(across);
                queue.ResolutionY = perInch(down);
            });
        return queue;
    }

private:
    // The callback runs only when both the destination and its info are obtained; a missing
    // destination makes the call a no-op.
    template <class Use>
    void withDest(const std::string& printer, Use use)
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (!dest)
            return;
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        if (info)
            use(dest, info);
        cupsFreeDestInfo(info);
        cupsFreeDests(1, dest);
    }
};

}  // namespace

std::shared_ptr<IPrinterQuery> CupsPrinterQuery() { return std::make_shared<TCupsQuery>(); }

// Throws for any name other than the PDF printer when there is no query or the queue does not
// exist. The PDF printer gets only its device name in the default mode. RestoreDefaults then makes
// the current mode a copy of the default.
TPrinterConfiguration::TPrinterConfiguration(std::string printer, std::shared_ptr<IPrinterQuery> query)
    : name_(std::move(printer)), query_(std::move(query))
{
    if (name_ != kPdfPrinterName) {
        if (!query_ || !query_->Exists(name_))
            throw std::runtime_error("the printer " + name_ + " cannot be opened");
        driver_ = query_->MakeAndModel(name_);
    }
    default_.SetDeviceName(name_);
    if (name_ != kPdfPrinterName) {
        // The fields a CUPS job can say, as a driver's default record marks
        // what the driver takes: without them every change merged through
        // UpdateDeviceMode but the paper's length and width was dropped.
        default_.SetFields(kCupsDeviceModeFields);
        default_.SetOrientation(devmode::kPortrait);
        default_.SetCopies(1);
        // The options the user kept for the printer are its defaults here,
        // as a driver's per-user defaults are.
        default_.SetQueueOptions(StoredQueueOptions(name_));
    }
    RestoreDefaults();
}

void TPrinterConfiguration::ApplyToPrinter()
{
    TApplicationPrinter& printer = ApplicationPrinterObject();
    printer.Device = name_;
    printer.Driver.clear();
    printer.Port.clear();
    printer.DeviceMode.Assign(current_);
}

void TPrinterConfiguration::UpdateDeviceMode()
{
    TmDeviceMode merged;
    merged.Assign(current_);
    // Keeps the default's fields plus paper length and width, but only those set in the current
    // mode. If the current mode sets orientation and paper length, and the default lacks length,
    // both stay.
    merged.SetFields((default_.Fields() | devmode::kFieldPaperLength | devmode::kFieldPaperWidth) & current_.Fields());
    // CUPS has no driver to merge a record through: the merge is its input.
    current_.Assign(merged);
    forms_.reset();
}

// Queue media are numbered from 1 in list order. With 12 media they get 1 to 12 and user forms
// start at 257; with 300 media, user forms start at 301.
TPrinterForm& TPrinterConfiguration::GetForms()
{
    if (!forms_) {
        forms_ = std::make_unique<TPrinterForm>();
        if (name_ != kPdfPrinterName)
            for (const TPrinterMedia& media : query_->Media(name_))
                forms_->Add(TFormInfo(media.Name, forms_->Count() + 1, media.Width, media.Height));
        // Added forms number from just above the user size, as such forms do
        // in a device mode, and never within the printer's own numbers.
        int32_t next = std::max(kFirstAddedFormId, forms_->Count() + 1);
        if (name_ != kPdfPrinterName)
            for (const TUserForm& form : UserForms(name_))
                forms_->Add(TFormInfo(form.Name, next++, form.Width, form.Height));
    }
    return *forms_;
}

// Checks in order: the arguments, that the name is not already taken, that the queue accepts the
// size, and that storing succeeds. The cache is dropped only after all of them pass.
bool TPrinterConfiguration::AddForm(const std::string& name, int32_t width, int32_t height)
{
    if (name_ == kPdfPrinterName || name.empty() || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    if (GetForms().FindByName(name) >= 0 || !query_->AcceptsCustomSize(name_, width, height))
        return false;
    if (!AddUserForm(name_, {name, width, height}))
        return false;
    forms_.reset();
    return true;
}

// A queue medium with the form's name is preferred, since it carries margins and the shown text.
// Otherwise a medium without margins is built from the form. A paper id not among the forms falls
// through to the queue's default.
std::optional<TPrinterMedia> TPrinterConfiguration::CurrentMedia()
{
    if (name_ == kPdfPrinterName)
        return std::nullopt;
    // The paper the device mode names, else the queue's default.
    if ((current_.Fields() & devmode::kFieldPaperSize) != 0) {
        TPrinterForm& forms = GetForms();
        if (const int index = forms.FindById(current_.PaperSize()); index >= 0) {
            const TFormInfo& form = forms.GetItem(index);
            for (const TPrinterMedia& media : query_->Media(name_))
                if (media.Name == form.GetName())
                    return media;
            TPrinterMedia media;
            media.Name = media.Text = form.GetName();
            media.Width = form.Width();
            media.Height = form.Height();
            media.Custom = form.GetPaperId() >= kFirstAddedFormId;
            return media;
        }
    }
    return query_->DefaultMedia(name_);
}

std::vector<TPrinterMedia> TPrinterConfiguration::Media() const
{
    if (name_ == kPdfPrinterName || !query_)
        return {};
    return query_->Media(name_);
}

TQueueDescription TPrinterConfiguration::Describe() const
{
    if (name_ == kPdfPrinterName || !query_)
        return {};
    return query_->Describe(name_);
}

// A custom current size is given by its measures. A listed size within kNearSizeTolerance of the
// paper both ways gives its text, or its name when the text is empty. For example, current
// 2100x2970 against paper 2100x2969 gives the medium's text. Anything else gives the paper's size.
std::string MediaSizeText(const std::optional<TPrinterMedia>& current, int32_t paperWidth, int32_t paperHeight)
{
    const auto size = [](int32_t width, int32_t height) {
        char text[64];
        std::snprintf(text, sizeof text, "%g x %gmm", width / 10.0, height / 10.0);
        return std::string(text);
    };
    if (current && current->Width > 0 && current->Height > 0) {
        if (current->Custom)
            return size(current->Width, current->Height);
        if (std::abs(current->Width - paperWidth) <= kNearSizeTolerance &&
            std::abs(current->Height - paperHeight) <= kNearSizeTolerance)
            return current->Text.empty() ? current->Name : current->Text;
    }
    if (paperWidth > 0 && paperHeight > 0)
        return size(paperWidth, paperHeight);
    return {};
}

}  // namespace orvella
