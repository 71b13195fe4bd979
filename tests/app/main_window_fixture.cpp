/*
 * Builds the shared setup for main-window tests. It registers the document classes and installs a
 * program paper catalog whose first paper is "Card". It also routes message boxes, file dialogs
 * and label-data browsers to queues owned by the test: each handler records the request, then
 * answers from the front of its queue. The window is created only on the first call to window(),
 * so a test can change settings first. The destructor drops the window before restoring the
 * earlier handlers and clearing the catalog.
 */
#include "main_window_fixture.h"

#include "../paper/paper_fixtures.h"
#include "document/document_classes.h"
#include "document/label_data.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"

namespace orvella::test {

MainWindowTest::MainWindowTest()
{
    RegisterDocumentClasses();
    // The catalog file lives in the test's own folder, and "Card" is stored first, so it is the
    // paper a new document falls back to.
    auto catalog = std::make_unique<TPapersV2>(dir_.File("papers.ppr"), true, false, true);
    catalog->AddStandardSections();
    catalog->Store(*GridPaper("Card", 1, 1));
    catalog->Store(*GridPaper("Two cards", 2, 1));
    SetProgramPapers(std::move(catalog));

    frame_->OnMessageBox = [this](const std::string& message, std::span<const TButtonKind>, int, int) {
        messages_.push_back(message);
        // With nothing queued, a box returns Cancel instead of taking an unplanned answer.
        if (answers_.empty())
            return int(mrCancel);
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    };
    // The handler that was installed before is kept, so the destructor can put it back.
    previousDialogs_ = SetFileDialogHandler([this](const TFileDialogRequest& request) {
        dialogs_.push_back(request);
        std::optional<TFileDialogAnswer> answer;
        if (!dialogAnswers_.empty()) {
            // An answer with an empty name is still taken off the queue but returns no answer, so
            // a test can queue a cancelled dialog between real ones.
            if (!dialogAnswers_.front().FileName.isEmpty())
                answer.emplace(dialogAnswers_.front());
            dialogAnswers_.pop_front();
        }
        return answer;
    });
    previousBrowser_ = SetLabelDataBrowserHandler([this](const TLabelDataBrowserRequest& request) {
        browsers_.push_back(request);
        std::optional<TDocumentChoice> answer;
        if (!browserAnswers_.empty()) {
            answer.emplace(browserAnswers_.front());
            browserAnswers_.pop_front();
        }
        return answer;
    });
}

MainWindowTest::~MainWindowTest()
{
    // The window goes first, while the test's handlers and catalog are still installed.
    window_.reset();
    SetFileDialogHandler(std::move(previousDialogs_));
    SetLabelDataBrowserHandler(std::move(previousBrowser_));
    SetProgramPapers(nullptr);
}

TfrmMain& MainWindowTest::window()
{
    // Created here rather than in the constructor, so settings such as DefaultPaperName written by
    // the test are read by the first NewDocument.
    if (!window_) {
        window_ = std::make_unique<TfrmMain>();
        window_->NewDocument();
    }
    return *window_;
}

}  // namespace orvella::test
