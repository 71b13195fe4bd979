/*
 * Keeps a single application frame per process in a file-scope pointer, which the constructor sets
 * and only the same frame's destructor clears. The free functions reach the frame through that
 * pointer. Loaded sets the built-in macros and then expands the title and help file from them. The
 * setting getters and setters use a store keyed by the SysRegistryKey macro. Without a frame or
 * key, reads return the caller's default and writes do nothing. HandleException routes errors to
 * OnException or to a message with one OK button.
 */
#include "frame/app_frame.h"

#include "frame/exception_report.h"
#include "frame/help.h"
#include "frame/program_macros.h"
#include "platform/settings_store.h"

#include <cstdio>
#include <stdexcept>

namespace orvella {

namespace {

// Read by AppFrame, ExpandMacros and every setting function, so all of them see no frame until one
// is constructed.
TAppFrame* globalFrame = nullptr;

}  // namespace

TAppFrame::TAppFrame()
{
    // A second frame throws before registering, so the first stays the global one.
    if (globalFrame)
        throw std::logic_error("an application frame exists already");
    Macro.Add("AppName=Project");
    globalFrame = this;
}

TAppFrame::~TAppFrame()
{
    if (globalFrame == this)
        globalFrame = nullptr;
}

void TAppFrame::Loaded(const TProgramPlaces& places)
{
    // The macros are set first so that the expansions below can use them.
    SetBuiltInMacros(Macro, places);
    try {
        title_ = Macro.Expand("$(AppName)");
    } catch (const EMacroString&) {
        // A failed expansion leaves the title empty instead of failing the load.
        title_.clear();
    }
    try {
        helpFile_ = Macro.Expand("$(SysHelpFile:inessential)");
    } catch (const EMacroString&) {
        helpFile_.clear();
    }
}

void TAppFrame::SetSettingsStore(std::shared_ptr<TSettingsStore> store) { store_ = std::move(store); }

TSettingsStore& TAppFrame::SettingsStore()
{
    // Created lazily on first use unless SetSettingsStore supplied one; a later SetSettingsStore
    // replaces it.
    if (!store_)
        store_ = std::make_shared<TSettingsStore>(TSettingsStore::DefaultFileName());
    return *store_;
}

void TAppFrame::HandleException(std::exception_ptr error) noexcept
{
    // Everything runs inside the try, so a throwing handler or message never leaves this noexcept
    // function.
    try {
        if (OnException)
            OnException(error);
        else
        {
            const TButtonKind ok[] = {bkOK};
            ShowExpandedMessage(ExceptionReportText(error), ok, 0, 0);
        }
    } catch (...) {
        // The report itself failed (a handler threw): the line on standard
        // error is all that is left, and the program goes on.
        std::fputs("orvella: the exception report failed\n", stderr);
    }
}

void TAppFrame::Help(int context)
{
    // The frame serves help itself unless the program put a handler in.
    if (OnHelp)
        OnHelp(context);
    else
        ShowHelp(helpFile_, context);
}

TAppFrame* AppFrame() noexcept { return globalFrame; }

std::string ExpandMacros(std::string_view text)
{
    // Without a frame the text comes back unexpanded.
    if (!globalFrame)
        return std::string(text);
    return globalFrame->Macro.Expand(text);
}

std::optional<std::string> SettingsKey()
{
    // Checked by name first, so a program without the macro gets no key without trying an
    // expansion.
    if (!globalFrame || globalFrame->Macro.IndexOfName("SysRegistryKey") < 0)
        return std::nullopt;
    try {
        std::string key = globalFrame->Macro.Expand("$(SysRegistryKey)");
        // An empty expansion counts as no key at all.
        if (key.empty())
            return std::nullopt;
        return key;
    } catch (const EMacroString&) {
        return std::nullopt;
    }
}

bool GetSettingBool(std::string_view name, bool defaultValue)
{
    const std::optional<std::string> key = SettingsKey();
    if (!key)
        return defaultValue;
    // A read that finds no value also falls back to defaultValue.
    return globalFrame->SettingsStore().ReadBool(*key, name).value_or(defaultValue);
}

int32_t GetSettingInt(std::string_view name, int32_t defaultValue)
{
    const std::optional<std::string> key = SettingsKey();
    if (!key)
        return defaultValue;
    return globalFrame->SettingsStore().ReadInteger(*key, name).value_or(defaultValue);
}

std::string GetSettingString(std::string_view name, std::string_view defaultValue)
{
    const std::optional<std::string> key = SettingsKey();
    if (!key)
        return std::string(defaultValue);
    return globalFrame->SettingsStore().ReadString(*key, name).value_or(std::string(defaultValue));
}

void SetSettingBool(std::string_view name, bool value)
{
    // With no key the write is silently dropped.
    if (const std::optional<std::string> key = SettingsKey())
        globalFrame->SettingsStore().WriteBool(*key, name, value);
}

void SetSettingInt(std::string_view name, int32_t value)
{
    if (const std::optional<std::string> key = SettingsKey())
        globalFrame->SettingsStore().WriteInteger(*key, name, value);
}

void SetSettingString(std::string_view name, std::string_view value)
{
    if (const std::optional<std::string> key = SettingsKey())
        globalFrame->SettingsStore().WriteString(*key, name, value);
}

}  // namespace orvella
