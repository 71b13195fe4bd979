#include "frame/help.h"

#include "frame/message_box.h"

#include <QDesktopServices>

#include <system_error>
#include <utility>

namespace orvella {

namespace {

TUrlOpener& urlOpener()
{
    static TUrlOpener opener;
    return opener;
}

void report(std::string_view pattern, const std::filesystem::path& page)
{
    // The path is shown as it is: no macros expanded in it.
    const TButtonKind ok[] = {bkOK};
    ShowExpandedMessage(FormatMessage(pattern, page.string()), ok, 0, 0);
}

}  // namespace

std::filesystem::path HelpPage(const std::string& helpFile, int context)
{
    if (helpFile.empty())
        return {};
    std::filesystem::path base(helpFile);
    base.replace_extension();
    std::error_code error;
    if (context != 0) {
        const std::filesystem::path topic = base.string() + "-" + std::to_string(context) + ".html";
        if (std::filesystem::is_regular_file(topic, error))
            return topic;
    }
    const std::filesystem::path contents = base.string() + ".html";
    if (std::filesystem::is_regular_file(contents, error))
        return contents;
    return {};
}

void ShowHelp(const std::string& helpFile, int context)
{
    if (helpFile.empty())
        return;
    const std::filesystem::path page = HelpPage(helpFile, context);
    if (page.empty()) {
        report("ヘルプファイル「%s」が見つかりません", std::filesystem::path(helpFile).replace_extension(".html"));
        return;
    }
    // Without a desktop's URL handler (no xdg-open, no browser) nothing
    // would appear at all: the user is told where the page is.
    if (!OpenUrl(QUrl::fromLocalFile(QString::fromStdString(page.string()))))
        report("ヘルプを表示するブラウザを起動できませんでした。\r\nブラウザで次のファイルを開いてください。\r\n%s", page);
}

bool OpenUrl(const QUrl& url)
{
    if (const TUrlOpener& opener = urlOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

TUrlOpener SetUrlOpener(TUrlOpener opener) { return std::exchange(urlOpener(), std::move(opener)); }

}  // namespace orvella
