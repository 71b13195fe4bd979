#pragma once
// Help: HTML pages shipped in the program folder, opened in the user's
// browser. The frame's help file "<name>.chm" stands for the page
// "<name>.html" (the contents) and "<name>-<context>.html" for a context
// topic (the contents when that page is missing).

#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

namespace orvella {

// The page for a context (0: the contents); empty when the help file name
// is empty or no page exists.
std::filesystem::path HelpPage(const std::string& helpFile, int context);

// Opens HelpPage in the browser. Nothing happens without a help file name;
// a missing page, or a browser that cannot be started, is reported (with
// the page's path, so that it can still be opened by hand).
void ShowHelp(const std::string& helpFile, int context);

// Opens a URL with the desktop's handler (never a shell command line);
// false when nothing could be started for it.
bool OpenUrl(const QUrl& url);

// Replaces what OpenUrl does (tests: no browser is started); an empty one
// restores the desktop's handler. Returns the previous opener.
using TUrlOpener = std::function<bool(const QUrl& url)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);

}  // namespace orvella
