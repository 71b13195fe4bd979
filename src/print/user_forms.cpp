/*
 * Keeps the forms the program added to each printer in a mutex-guarded map from printer name to
 * form list. A printer's list is filled from the settings on its first use and written back whole
 * on every addition. In the settings each form is one tab-separated line. Without a settings key
 * or an application frame, reads give an empty list and writes do nothing, so forms live only in
 * memory. ForgetUserForms empties the map, and the next call for a printer reads the settings
 * again.
 */
#include "print/user_forms.h"

#include "frame/app_frame.h"
#include "platform/settings_store.h"

#include <charconv>
#include <map>
#include <mutex>
#include <optional>

namespace orvella {

namespace {

// The upper bound ParseUserForms accepts for a width or height.
constexpr int32_t kLargestSize = 0x7FFF;  // what a device mode's paper fields hold

std::mutex& formsLock()
{
    // One lock for the whole map; every public function that touches it takes the lock before
    // calling formsOf.
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::vector<TUserForm>>& knownForms()
{
    static std::map<std::string, std::vector<TUserForm>> forms;
    return forms;
}

std::optional<std::string> formsKey()
{
    const std::optional<std::string> key = SettingsKey();
    if (!key || !AppFrame())
        return std::nullopt;
    return *key + "\\PrinterForms";
}

// A missing key, a missing value or a read that throws all give an empty list.
std::vector<TUserForm> readStored(const std::string& printer)
{
    const std::optional<std::string> key = formsKey();
    if (!key)
        return {};
    try {
        if (const std::optional<std::string> text = AppFrame()->SettingsStore().ReadString(*key, printer))
            return ParseUserForms(*text);
    } catch (const std::exception&) {
    }
    return {};
}

void writeStored(const std::string& printer, const std::vector<TUserForm>& forms)
{
    const std::optional<std::string> key = formsKey();
    if (!key)
        return;
    try {
        AppFrame()->SettingsStore().WriteString(*key, printer, FormatUserForms(forms));
    } catch (const std::exception&) {
        // The form still serves this run.
    }
}

// The caller must hold formsLock. A printer with nothing stored is cached as empty, so the
// settings are not read again until ForgetUserForms. The reference stays valid because std::map
// insertions do not move existing elements.
std::vector<TUserForm>& formsOf(const std::string& printer)
{
    auto& known = knownForms();
    auto it = known.find(printer);
    if (it == known.end())
        it = known.emplace(printer, readStored(printer)).first;
    return it->second;
}

std::optional<int32_t> number(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<TUserForm> UserForms(const std::string& printer)
{
    const std::lock_guard guard(formsLock());
    // Returns a copy, so the caller's list does not change when forms are added later.
    return formsOf(printer);
}

bool AddUserForm(const std::string& printer, const TUserForm& form)
{
    const std::lock_guard guard(formsLock());
    std::vector<TUserForm>& forms = formsOf(printer);
    // Names compare exactly, letter case included; a duplicate is refused without writing
    // anything.
    for (const TUserForm& known : forms)
        if (known.Name == form.Name)
            return false;
    forms.push_back(form);
    // Rewrites the printer's whole list, not just the new form.
    writeStored(printer, forms);
    return true;
}

void ForgetUserForms()
{
    const std::lock_guard guard(formsLock());
    knownForms().clear();
}

std::string FormatUserForms(const std::vector<TUserForm>& forms)
{
    std::string text;
    for (const TUserForm& form : forms)
        text += form.Name + '\t' + std::to_string(form.Width) + '\t' + std::to_string(form.Height) + '\n';
    return text;
}

std::vector<TUserForm> ParseUserForms(const std::string& text)
{
    std::vector<TUserForm> forms;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::size_t first = line.find('\t');
        // The second tab is searched only after the first. A third tab stays in the height text
        // and fails the number check, so "A\t10\t20\t5" is skipped.
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        // Lines with an empty name or fewer than two tabs are skipped.
        if (second == std::string_view::npos || first == 0)
            continue;
        const std::optional<int32_t> width = number(line.substr(first + 1, second - first - 1));
        const std::optional<int32_t> height = number(line.substr(second + 1));
        if (!width || !height || *width < 1 || *height < 1 || *width > kLargestSize || *height > kLargestSize)
            continue;
        forms.push_back({std::string(line.substr(0, first)), *width, *height});
    }
    return forms;
}

}  // namespace orvella
