// The main window's document commands on the offscreen platform: the title,
// the dirty prompt, new, open, save and save as, recent files, dropped
// files and templates, with message boxes and file dialogs answered here.

#include "main_window_fixture.h"

#include "../paper/paper_fixtures.h"

#include "app/drop_file.h"
#include "app/hosted_view.h"
#include "app/print_dialog.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "app/start_wizard.h"
#include "document/effective_paper.h"
#include "document/label_data.h"
#include "drawing/do_list.h"
#include "graphics/graphics_types.h"
#include "objects/lo_rect.h"
#include "objects/object_classes.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"
#include "platform/settings_store.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "print/disc_print_windows.h"
#include "support/tool_runner.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvella::test {
namespace {

// Expected message-box texts, compared byte for byte, including their "\r\n" line breaks.
const std::string kNotFound = "「Orvella」のファイルが見つかりません";
const std::string kNotADocument = "指定されたファイルは「Orvella」のデータではありません";
const std::string kDirty = "データが修正されています\r\n保存しますか？";
const std::string kUnsupported = "指定された画像形式には対応していません。";

// Filter index 1 is the default: the first pair of the dialog's filter string.
TFileDialogAnswer answer(const std::string& file, int filterIndex = 1)
{
    return {QString::fromStdString(file), filterIndex};
}

// Returns an empty string for an index past the menu's last action, so a short menu fails the
// comparison instead of indexing out of range.
QString recentText(TfrmMain& window, int index)
{
    const QList<QAction*> entries = window.RecentMenu()->actions();
    return index < entries.size() ? entries[index]->text() : QString();
}

// window() has just run NewDocument, so the paper is the catalog's first one. The "[*]" in the
// title is the placeholder Qt fills with the modified mark.
TEST_F(MainWindowTest, NewDocumentIsUntitledOnTheCatalogsFirstPaper)
{
    TfrmMain& main = window();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
    ASSERT_NE(main.Document().Paper(), nullptr);
    EXPECT_EQ(main.Document().Paper()->PaperName, "Card");
    EXPECT_FALSE(main.Modified());
    EXPECT_TRUE(main.DocumentFileName().isEmpty());
    EXPECT_TRUE(messages_.empty());
}

// Both settings are read when NewDocument runs, so they must be written before window() first
// creates the window.
TEST_F(MainWindowTest, NewDocumentTakesThePaperTheSettingsName)
{
    SetSettingString("DefaultPaperName", "Two cards");
    SetSettingBool("DefaultLandScape", true);
    TfrmMain& main = window();
    ASSERT_NE(main.Document().Paper(), nullptr);
    EXPECT_EQ(main.Document().Paper()->PaperName, "Two cards");
    EXPECT_TRUE(main.Document().Paper()->Landscape);

    // A name the catalog does not have falls back to its first paper.
    SetSettingString("DefaultPaperName", "Gone");
    // "Gone" is not in the catalog, so this second NewDocument lands on "Card", the first stored
    // paper.
    main.NewDocument();
    EXPECT_EQ(main.Document().Paper()->PaperName, "Card");
}

// The first Save goes through the save dialog and takes the queued answer. Both the recent-file
// list and the folder history then hold one entry each. The second Save must leave the dialog
// count at 1. Reading back "second save" shows that the second Save wrote the file.
TEST_F(MainWindowTest, SaveAsThenOpenRoundTrips)
{
    TfrmMain& main = window();
    const std::string file = dir_.File("label.ovd");
    dialogAnswers_.push_back(answer(file));
    main.Document().SetDataName("round trip");
    ASSERT_TRUE(main.Save());  // untitled: asks for a name

    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].Kind, TFileDialogKind::Save);
    EXPECT_TRUE(dialogs_[0].OverwritePrompt);
    EXPECT_EQ(dialogs_[0].Filter, QStringLiteral("Orvellaデータ(*.ovd)|*.ovd|すべてのファイル(*.*)|*.*"));
    EXPECT_EQ(dialogs_[0].DefaultExts, QStringList{QStringLiteral("ovd")});
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - label.ovd[*]"));
    EXPECT_FALSE(main.Modified());
    EXPECT_EQ(main.hmOpenFile.Items(), std::vector<std::string>{file});
    EXPECT_EQ(main.hmFileFolder.Items(), std::vector<std::string>{dir_.Path()});

    // A titled document saves without asking.
    main.Document().SetDataName("second save");
    ASSERT_TRUE(main.Save());
    EXPECT_EQ(dialogs_.size(), 1u);

    main.NewDocument();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
    ASSERT_TRUE(main.OpenDocument(QString::fromStdString(file)));
    EXPECT_EQ(main.Document().DataName(), "second save");
    EXPECT_EQ(main.DocumentFileName(), QString::fromStdString(file));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - label.ovd[*]"));
    EXPECT_FALSE(main.Modified());
    EXPECT_TRUE(messages_.empty());
}

// The folder does not exist, so writing fails. The file name, the title and the recent list must
// all stay as they were before the dialog.
TEST_F(MainWindowTest, SaveAsTakesTheNewNameOnlyWhenTheFileWasWritten)
{
    TfrmMain& main = window();
    dialogAnswers_.push_back(answer(dir_.File("missing-folder/label.ovd")));
    EXPECT_FALSE(main.SaveAs());
    EXPECT_EQ(messages_, std::vector<std::string>{"データの保存に失敗しました"});
    EXPECT_TRUE(main.DocumentFileName().isEmpty());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
    EXPECT_TRUE(main.hmOpenFile.Items().empty());
}

// The recent list puts the newest save first, so after two saves it reads kept, gone. The gone
// file is deleted afterwards, so it is still listed.
TEST_F(MainWindowTest, OpeningAVanishedRecentFileDropsItFromTheList)
{
    TfrmMain& main = window();
    const std::string kept = dir_.File("kept.ovd");
    const std::string gone = dir_.File("gone.ovd");
    dialogAnswers_.push_back(answer(gone));
    ASSERT_TRUE(main.SaveAs());
    dialogAnswers_.push_back(answer(kept));
    ASSERT_TRUE(main.SaveAs());
    std::filesystem::remove(gone);
    EXPECT_EQ(main.hmOpenFile.Items(), (std::vector<std::string>{kept, gone}));
    EXPECT_TRUE(main.RecentMenu()->isEnabled());
    EXPECT_EQ(recentText(main, 1), QStringLiteral("&1 ") + QString::fromStdString(gone));

    // Choosing the entry opens through the recent-file menu.
    main.RecentMenu()->actions()[1]->trigger();
    // A missing file gives one not-found message and is taken off the list. The document that was
    // open, kept.ovd, stays current.
    EXPECT_EQ(messages_, std::vector<std::string>{kNotFound});
    EXPECT_EQ(main.hmOpenFile.Items(), std::vector<std::string>{kept});
    EXPECT_EQ(main.DocumentFileName(), QString::fromStdString(kept));
}

// The text file is put in the recent list first, so the test can show that a failed open removes
// it. Comparing the document's address shows that the open did not replace it.
TEST_F(MainWindowTest, AFileThatIsNoDocumentLeavesTheCurrentOneInPlace)
{
    TfrmMain& main = window();
    const std::string text = dir_.File("notes.ovd");
    WriteFile(text, "plain text, not a compound file");
    main.hmOpenFile.Add(text);
    TLabelData* before = &main.Document();

    EXPECT_FALSE(main.OpenDocument(QString::fromStdString(text)));
    EXPECT_EQ(messages_, std::vector<std::string>{kNotADocument});
    EXPECT_EQ(&main.Document(), before);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
    EXPECT_TRUE(main.hmOpenFile.Items().empty());
}

// A view that cannot show a document named "broken", and remembers the
// document it shows.
class FussyView : public THostedView {
public:
    using THostedView::THostedView;
    // Throwing here makes a view fail only after the loaded document has been handed to it.
    void ShowDocument(TLabelData& data) override
    {
        if (data.DataName() == "broken")
            throw std::runtime_error("cannot show it");
        shown = &data;
    }
    // Address of the last document this view showed; null until the first ShowDocument.
    TLabelData* shown = nullptr;
};

// The window is built directly with a view factory, so every view it makes is a FussyView and
// window() is not used. The document is modified and the dirty prompt is answered No. The load
// then goes ahead and fails inside ShowDocument. The window must bring back everything: the same
// document object, its unsaved name and modified flag, its file name and title, every view showing
// it again, and the layout view hosted.
TEST_F(MainWindowTest, AFailureAfterTheNewDocumentWasInPlaceBringsTheCurrentOneBack)
{
    std::vector<FussyView*> views;
    TfrmMain main(nullptr, [&views](TfrmMain::TViewKind, QWidget* parent) {
        views.push_back(new FussyView(parent));
        return views.back();
    });
    main.NewDocument();
    const std::string kept = dir_.File("kept.ovd");
    dialogAnswers_.push_back(answer(kept));
    ASSERT_TRUE(main.SaveAs());
    main.Document().SetDataName("unsaved change");
    answers_.push_back(mrNo);

    const std::string file = dir_.File("broken.ovd");
    {
        // Kept in its own scope, so this document is destroyed once its file is written and before
        // the window opens it.
        TLabelData broken;
        broken.SetPaper(*GridPaper("Card", 1, 1));
        broken.SetDataName("broken");
        broken.SaveToFile(file);
    }
    main.hmOpenFile.Add(file);
    TLabelData* before = &main.Document();

    EXPECT_FALSE(main.OpenDocument(QString::fromStdString(file)));
    // The failure in the view is reported with the same message as a file that is not a document.
    EXPECT_EQ(messages_, (std::vector<std::string>{kDirty, kNotADocument}));
    EXPECT_EQ(&main.Document(), before);
    EXPECT_EQ(main.Document().DataName(), "unsaved change");
    EXPECT_TRUE(main.Modified());
    EXPECT_EQ(main.DocumentFileName(), QString::fromStdString(kept));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - kept.ovd[*]"));
    for (FussyView* view : views)
        EXPECT_EQ(view->shown, before);
    EXPECT_EQ(main.HostedView(), main.View(TfrmMain::TViewKind::Layout));
    EXPECT_EQ(main.hmOpenFile.Items(), std::vector<std::string>{kept});
}

// With no name, OpenDocument shows the data browser rather than a file dialog. Nothing is queued,
// so the browser is cancelled and the call returns false.
TEST_F(MainWindowTest, OpenWithoutANameShowsTheBrowserAndOpensAtItsSheetAndFace)
{
    SetSettingString("DefaultPaperName", "Two cards");
    TfrmMain& main = window();
    EXPECT_FALSE(main.OpenDocument({}));  // cancelled
    ASSERT_EQ(browsers_.size(), 1u);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_EQ(browsers_[0].Caption, QStringLiteral("ファイルを開く"));
    EXPECT_EQ(browsers_[0].WarningLines, (QStringList{QStringLiteral("Orvellaのデータが"), QStringLiteral("見つかりません")}));
    EXPECT_EQ(browsers_[0].History, &main.hmFileFolder);
    EXPECT_FALSE(browsers_[0].Preselect);
    EXPECT_TRUE(messages_.empty());

    // A document of two sheets, saved on its first.
    const std::string file = dir_.File("two sheets.ovd");
    main.Document().AddSheet();
    // The saved document has two sheets, with the first one current at saving time.
    main.Document().SelectSheet(0);
    dialogAnswers_.push_back(answer(file));
    ASSERT_TRUE(main.SaveAs());
    main.NewDocument();

    // Asks for sheet 1 and label 1 instead of the position saved in the file.
    const TDocumentChoice chosen{QString::fromStdString(file), 1, 1};
    browserAnswers_.push_back(chosen);
    ASSERT_TRUE(main.OpenDocument({}));
    EXPECT_EQ(main.DocumentFileName(), QString::fromStdString(file));
    EXPECT_EQ(main.Document().CurrentSheet(), 1);
    EXPECT_EQ(main.Document().CurrentLabelNo(), 1);
    EXPECT_FALSE(main.Modified());

    // The choice is offered again while the program runs.
    EXPECT_FALSE(main.OpenDocument({}));
    // The third browser call is at index 2: the first was cancelled and the second opened the
    // file. The window offers the last successful choice as the preselection.
    ASSERT_EQ(browsers_.size(), 3u);
    ASSERT_TRUE(browsers_[2].Preselect);
    EXPECT_EQ(*browsers_[2].Preselect, chosen);

    // A whole file names no sheet: the document opens as it was saved.
    browserAnswers_.push_back({QString::fromStdString(file), -1, -1});
    ASSERT_TRUE(main.OpenDocument({}));
    EXPECT_EQ(main.Document().CurrentSheet(), 0);
    EXPECT_EQ(main.Document().CurrentLabelNo(), 0);
}

// The dirty prompt, through closing the window: はい saves (an untitled
// document asks for a name), いいえ closes without saving, キャンセル and a
// cancelled save dialog keep the window open.
struct DirtyCase {
    // Names the instance in the test output.
    const char* name;
    // The message-box result queued for the dirty prompt.
    int answer;
    // Whether a file name is queued for the save dialog that a Yes answer opens on an untitled
    // document.
    bool giveFileName;
    // Expected return value of close().
    bool closes;
    // Whether closing.ovd must exist afterwards.
    bool saved;
};

class DirtyPrompt : public MainWindowTest, public ::testing::WithParamInterface<DirtyCase> {};

TEST_P(DirtyPrompt, AnswersDecideWhetherTheWindowCloses)
{
    const DirtyCase& c = GetParam();
    TfrmMain& main = window();
    // The window is shown so that isVisible() can show whether close() really closed it.
    main.show();
    main.Document().SetDataName("changed");
    ASSERT_TRUE(main.Modified());
    answers_.push_back(c.answer);
    const std::string file = dir_.File("closing.ovd");
    if (c.giveFileName)
        dialogAnswers_.push_back(answer(file));

    EXPECT_EQ(main.close(), c.closes);
    EXPECT_EQ(messages_, std::vector<std::string>{kDirty});
    // Only Yes opens the save dialog, because the document is untitled. With no name queued, that
    // dialog is cancelled and the window stays open.
    EXPECT_EQ(dialogs_.size(), c.answer == mrYes ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(file), c.saved);
    EXPECT_EQ(main.isVisible(), !c.closes);
}

// The name lambda turns each case's name into the test's suffix, for example
// "Answers/DirtyPrompt.AnswersDecideWhetherTheWindowCloses/YesButSaveCancelled".
INSTANTIATE_TEST_SUITE_P(Answers, DirtyPrompt,
                         ::testing::Values(DirtyCase{"Yes", mrYes, true, true, true},
                                           DirtyCase{"YesButSaveCancelled", mrYes, false, false, false},
                                           DirtyCase{"No", mrNo, false, true, false},
                                           DirtyCase{"Cancel", mrCancel, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing has changed since NewDocument, so close() must succeed without any message box.
TEST_F(MainWindowTest, AnUnmodifiedDocumentClosesWithoutAsking)
{
    TfrmMain& main = window();
    main.show();
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(messages_.empty());
}

// Covers a text extension, a file with no extension and a listed picture kind. Each drop must give
// exactly one unsupported-format message and leave the untitled document as it was.
TEST_F(MainWindowTest, DroppedFilesThatAreNoDocumentOrPictureAreRefused)
{
    TfrmMain& main = window();
    WriteFile(dir_.File("readme.txt"), "text");
    WriteFile(dir_.File("README"), "text");
    main.DropFiles({QString::fromStdString(dir_.File("readme.txt"))});
    main.DropFiles({QString::fromStdString(dir_.File("README"))});
    // A listed picture kind that no reader decodes yet is refused the same way.
    WriteFile(dir_.File("scan.pcd"), std::string(2048, '\0'));
    main.DropFiles({QString::fromStdString(dir_.File("scan.pcd"))});
    EXPECT_EQ(messages_, (std::vector<std::string>{kUnsupported, kUnsupported, kUnsupported}));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
}

// The saved document is renamed to .bin, so opening it cannot depend on the extension.
TEST_F(MainWindowTest, ADroppedDocumentOpensWhateverItsExtension)
{
    TfrmMain& main = window();
    const std::string file = dir_.File("label.ovd");
    dialogAnswers_.push_back(answer(file));
    ASSERT_TRUE(main.SaveAs());
    const std::string renamed = dir_.File("label.bin");
    std::filesystem::rename(file, renamed);
    main.NewDocument();

    // Through the drop handler, as the desktop delivers it: only the first file counts.
    WriteFile(dir_.File("other.txt"), "text");
    // The drag-enter event must be accepted, or a real desktop would not deliver the drop.
    // other.txt is listed second; the empty message list shows that it was never looked at.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(renamed)),
                  QUrl::fromLocalFile(QString::fromStdString(dir_.File("other.txt")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &drop);
    EXPECT_TRUE(drop.isAccepted());

    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(main.DocumentFileName(), QString::fromStdString(renamed));
}

struct ImageNameCase {
    const char* file;
    bool image;
};

class ImageFileName : public FrameTest, public ::testing::WithParamInterface<ImageNameCase> {};

// Checks IsImageFileName on its own, through the parameter table below.
TEST_P(ImageFileName, ExtensionsCompareIgnoringCaseAndWhole)
{
    EXPECT_EQ(IsImageFileName(QString::fromUtf8(GetParam().file)), GetParam().image);
}

// "/p/bmp" has no dot, so it has no extension. "archive.tar.gz" is judged by its last extension,
// "gz", alone.
INSTANTIATE_TEST_SUITE_P(Table, ImageFileName,
                         ::testing::Values(ImageNameCase{"/p/photo.jpg", true}, ImageNameCase{"/p/PHOTO.JPEG", true},
                                           ImageNameCase{"/p/scan.Png", true}, ImageNameCase{"/p/a.jp", false},
                                           ImageNameCase{"/p/a.peg", false}, ImageNameCase{"/p/notes.txt", false},
                                           ImageNameCase{"/p/bmp", false}, ImageNameCase{"/p/archive.tar.gz", false},
                                           // Listed, but no reader decodes them: refused, not taken and lost.
                                           ImageNameCase{"/p/photo.pcd", false}, ImageNameCase{"/p/song.mp3", false},
                                           ImageNameCase{"/p/shot.GIF", true}, ImageNameCase{"/p/clip.wmf", true}));

// The rectangle is the whole face of the first paper, kFaceWidth by kFaceHeight in 0.1 mm, and the
// object list is empty.
TEST_F(MainWindowTest, ApplyingATemplateKeepsEarlierChangesMarked)
{
    TfrmMain& main = window();
    TDOList none;
    main.ApplyTemplateObjects({0, 0, kFaceWidth, kFaceHeight}, none);
    // On an unmodified document, applying the template leaves the modified flag clear.
    EXPECT_FALSE(main.Modified());

    // Changes made before (on this or another sheet) must still be saved.
    main.Document().AddSheet();
    ASSERT_TRUE(main.Modified());
    main.ApplyTemplateObjects({0, 0, kFaceWidth, kFaceHeight}, none);
    // After AddSheet the flag is set. Applying the template must not clear it.
    EXPECT_TRUE(main.Modified());
}

// ExportPaper copies the program catalog's papers to the chosen backup. Reopening that file must
// find two papers, with "Card" first.
TEST_F(MainWindowTest, UserPapersGoToABackupFileAndComeBack)
{
    TfrmMain& main = window();
    const std::string backup = dir_.File("papers.ppb");
    dialogAnswers_.push_back(answer(backup));
    main.ExportPaper();
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].Title, QStringLiteral("ユーザー用紙情報の保存"));
    EXPECT_EQ(dialogs_[0].Filter, QStringLiteral("用紙情報のバックアップ(*.ppb)|*.ppb|すべてのファイル(*.*)|*.*"));
    EXPECT_EQ(dialogs_[0].DefaultExts, QStringList{QStringLiteral("ppb")});
    EXPECT_EQ(messages_, std::vector<std::string>{"ユーザー用紙情報を保存しました"});
    {
        // Scoped, so the backup is closed again before the import below.
        TPapersV2 saved(backup, true, true);
        ASSERT_EQ(saved.Count(), 2);
        EXPECT_EQ(saved.Papers(0).PaperName, "Card");
    }

    // A backup made elsewhere brings its paper into the program's catalog.
    const std::string other = dir_.File("other.ppb");
    {
        // A separate catalog written through the same class, holding one paper that the program
        // catalog lacks. Close() finishes the file before ImportPaper reads it.
        TPapersV2 made(other, true, false, true);
        made.AddStandardSections();
        made.Store(*GridPaper("Brought in", 3, 2));
        made.Close();
    }
    dialogAnswers_.push_back(answer(other));
    main.ImportPaper();
    EXPECT_EQ(dialogs_.back().Title, QStringLiteral("ユーザー用紙情報の選択"));
    EXPECT_EQ(messages_.back(), "ユーザー用紙情報を取り込みました");
    // IndexOfName returns a negative value for a name the catalog does not have.
    EXPECT_GE(ProgramPapers().IndexOfName("Brought in"), 0);
}

// A start wizard that answers with a fixed list of choices.
class ScriptedWizard : public IStartWizard {
public:
    // shown_ is a reference to the test's counter, so the count survives the wizard object. The
    // choices are copied when the wizard is made.
    ScriptedWizard(bool hasData, std::deque<TStartChoice> choices, int& shown)
        : hasData_(hasData), choices_(std::move(choices)), shown_(shown) {}
    // Whether wizard data is present; with false the menu shows a message and never calls Execute.
    bool LoadData() override { return hasData_; }
    // Each call counts one showing and takes the next scripted choice, then Cancelled once the
    // script runs out.
    TStartChoice Execute() override
    {
        ++shown_;
        if (choices_.empty())
            return TStartChoice::Cancelled;
        const TStartChoice choice = choices_.front();
        choices_.pop_front();
        return choice;
    }
    // Each call builds a fresh document on "Wizard paper" and clears its modified flag.
    std::unique_ptr<TLabelData> TakeDocument() override
    {
        auto document = std::make_unique<TLabelData>();
        document->SetPaper(*GridPaper("Wizard paper", 2, 2));
        document->SetModified(false);
        return document;
    }

private:
    bool hasData_;
    std::deque<TStartChoice> choices_;
    int& shown_;
};

// actStartMenu stays disabled until a wizard factory is set. The factory captures hasData and
// choices by reference, so values set later apply to the next StartMenu. The first run has no
// data, so it gives one message and Execute is never called.
TEST_F(MainWindowTest, StartMenuShowsTheWizardUntilAChoiceCompletes)
{
    TfrmMain& main = window();
    EXPECT_FALSE(main.Actions()["actStartMenu"]->isEnabled());
    int shown = 0;
    bool hasData = false;
    std::deque<TStartChoice> choices;
    main.SetStartWizardFactory([&] { return std::make_unique<ScriptedWizard>(hasData, choices, shown); });
    ASSERT_TRUE(main.Actions()["actStartMenu"]->isEnabled());

    main.StartMenu();
    EXPECT_EQ(messages_, std::vector<std::string>{
                             "ウイザード情報が見つかりません\r\nOrvellaのＣＤを正しくセットしてください。"});
    EXPECT_EQ(shown, 0);

    // Opening through the browser that is cancelled shows the wizard again;
    // its new document then becomes the current one, untitled and modified.
    hasData = true;
    // OpenDocument opens the browser, which is cancelled because no answer is queued, so the
    // wizard is shown again. NewDocument then takes the wizard's document. That document comes out
    // modified even though TakeDocument cleared the flag.
    choices = {TStartChoice::OpenDocument, TStartChoice::NewDocument};
    main.StartMenu();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(browsers_.size(), 1u);
    EXPECT_EQ(main.Document().Paper()->PaperName, "Wizard paper");
    EXPECT_TRUE(main.Modified());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
}

// The wizard's only choice is OpenDocument. The cancelled browser brings the wizard back, and the
// empty script then ends it with Cancelled. The dirty prompt must still appear only once, before
// any of this.
TEST_F(MainWindowTest, TheStartMenusOpenAsksTheSaveQuestionOnce)
{
    TfrmMain& main = window();
    main.Document().SetDataName("changed");
    int shown = 0;
    main.SetStartWizardFactory([&shown] {
        return std::make_unique<ScriptedWizard>(true, std::deque<TStartChoice>{TStartChoice::OpenDocument}, shown);
    });
    answers_.push_back(mrNo);
    main.StartMenu();
    EXPECT_EQ(messages_, std::vector<std::string>{kDirty});
    EXPECT_EQ(browsers_.size(), 1u) << "the browser is shown straight after the wizard";
    EXPECT_EQ(shown, 2);
}

// Each action is looked up by its object name in the Actions() map.
TEST_F(MainWindowTest, CommandsOfLaterPartsArePresentButDisabled)
{
    TfrmMain& main = window();
    for (const char* name : {"actTemplate", "actEnvironment", "actUpdatePaper", "actStartMenu"}) {
        QAction* action = main.Actions()[name];
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    for (const char* name : {"actPrinterSetup", "actPrint", "actSelectPaper"})
        EXPECT_TRUE(main.Actions()[name]->isEnabled()) << name;
    EXPECT_EQ(main.Actions()["actExit"]->text(), QStringLiteral("Orvellaの終了(&X)"));
    EXPECT_EQ(main.Actions()["actNew"]->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(main.Actions()["actOpen"]->statusTip(), QStringLiteral("開く"));
}

// actSheet swaps the hosted view and sets the document's sheet mode without marking it modified.
// The mode is saved with the file, so reopening after switching back to the layout view returns to
// the sheet view.
TEST_F(MainWindowTest, SwitchingViewsRemembersTheSheetModeWithoutAskingToSave)
{
    TfrmMain& main = window();
    EXPECT_EQ(main.HostedView(), main.View(TfrmMain::TViewKind::Layout));
    main.Actions()["actSheet"]->trigger();
    EXPECT_EQ(main.HostedView(), main.View(TfrmMain::TViewKind::Sheet));
    EXPECT_TRUE(main.Document().SheetMode());
    EXPECT_FALSE(main.Modified());

    // A document saved in the sheet view opens in it again.
    const std::string file = dir_.File("sheet.ovd");
    dialogAnswers_.push_back(answer(file));
    ASSERT_TRUE(main.SaveAs());
    main.Actions()["actLayout"]->trigger();
    ASSERT_TRUE(main.OpenDocument(QString::fromStdString(file)));
    EXPECT_EQ(main.HostedView(), main.View(TfrmMain::TViewKind::Sheet));
}

TEST_F(MainWindowTest, SpecialHelpEntriesFollowTheSetting)
{
    TfrmMain& main = window();
    // Emitting aboutToShow directly runs the check that happens when the menu opens, because the
    // setting is read at that moment.
    emit main.HelpMenu()->aboutToShow();
    EXPECT_FALSE(main.Actions()["actComponentViewer"]->isVisible());
    SetSettingBool("EnableSpecialMenu", true);
    emit main.HelpMenu()->aboutToShow();
    EXPECT_TRUE(main.Actions()["actComponentViewer"]->isVisible());
}

// ヘルプ › 使い方 asks the desktop to open the shipped contents page (the
// URL opener stands in, so no browser starts), and every page the contents
// leads to is shipped with it. Without a browser the user is told where the
// page lies; a page that is missing is named too.
TEST_F(MainWindowTest, HelpOpensTheShippedPagesInTheBrowser)
{
    // A copy of the program places that points ExeDir at the shipped help in the build tree.
    // Loaded makes the frame use these places.
    TProgramPlaces shipped = places_;
    shipped.ExeDir = BinaryDir() + "/share/orvella/";
    shipped.ExeNameNoExt = shipped.ExeDir + "orvella";
    frame_->Loaded(shipped);
    std::vector<QUrl> opened;
    bool browserStarts = true;
    // The destructor puts the earlier URL opener back when the test ends, including on an early
    // ASSERT return.
    struct OpenerBack {
        TUrlOpener previous;
        ~OpenerBack() { SetUrlOpener(std::move(previous)); }
    } back{SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return browserStarts;
    })};

    QAction* help = window().Actions()["actHelp"];
    EXPECT_EQ(help->text(), QStringLiteral("Orvellaの使い方(&C)"));
    help->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(messages_.empty());
    ASSERT_TRUE(opened[0].isLocalFile()) << opened[0].toString().toStdString();
    const QString contents = opened[0].toLocalFile();
    EXPECT_EQ(contents.toStdString(), shipped.ExeDir + "orvella.html");

    // Every page reached from the contents, and what they refer to, exists.
    QStringList pages{contents};
    // Captures the href or src values that contain no '#' or ':'. Anchors and addresses with a
    // scheme are skipped.
    static const QRegularExpression reference(QStringLiteral(R"re((?:href|src)="([^"#:]+)")re"));
    // Indexed rather than range-based, because pages grows while it is walked.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QFile page(pages[i]);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << pages[i].toStdString();
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << pages[i].toStdString();
        for (const QRegularExpressionMatch& link : reference.globalMatch(text)) {
            // canonicalFilePath() is empty when the target does not exist, which is what the next
            // assertion catches.
            const QString target = QFileInfo(QFileInfo(pages[i]).dir(), link.captured(1)).canonicalFilePath();
            ASSERT_FALSE(target.isEmpty()) << link.captured(1).toStdString() << " in " << pages[i].toStdString();
            // Only .html pages are added to the walk, once each. Other targets are only checked to
            // exist.
            if (target.endsWith(QLatin1String(".html")) && !pages.contains(target))
                pages << target;
        }
    }
    QStringList names;
    for (const QString& page : pages)
        names << QFileInfo(page).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"label.html", "objects.html", "orvella.html", "print.html", "sheets.html"}));

    // When the opener reports failure, the user is given the contents page's path to open by hand.
    browserStarts = false;
    help->trigger();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "ヘルプを表示するブラウザを起動できませんでした。\r\nブラウザで次のファイルを開いてください。\r\n" +
                                contents.toStdString());

    // With the test's own places back, no help file exists there. The window reports the missing
    // page and never calls the opener, so opened stays at 2.
    frame_->Loaded(places_);
    help->trigger();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], "ヘルプファイル「" + places_.ExeDir + "orvella.html」が見つかりません");
    EXPECT_EQ(opened.size(), 2u);
}

// The print window's face picker shows what each face holds, as it
// prints, not just the outlines: a red card on the right face only.
TEST_F(MainWindowTest, ThePrintWindowsFacePickerShowsEachFacesDesign)
{
    // Registers the object classes so TLORect can be stored with the document.
    RegisterObjectClasses();
    TLabelData doc;
    doc.SetPaper(*GridPaper("Two", 2, 1));
    // With separate designs each face keeps its own objects, so the card goes on face 1, the
    // second face, alone.
    doc.SetSeparatelyDesign(true);
    TLORect card;
    card.SetBoundsRect({50, 50, 450, 250});
    card.SetFillInside(true);
    card.FrameColor().SetColor(clRed);
    card.FillColor().SetColor(clRed);
    TDOList list;
    list.Add(card);
    doc.SaveFaceObjects(1, list);

    const std::shared_ptr<const TPaperInfo> paper = doc.EffectivePaper();
    TfrmPrint dialog(*paper, false);
    dialog.ShowDesigns(doc);
    dialog.show();
    QWidget* faces = dialog.findChild<QWidget*>(QStringLiteral("faces"));
    ASSERT_NE(faces, nullptr);
    const QImage shown = faces->grab().toImage();
    // When ORVELLA_SHOT_DIR is set, a picture of the whole dialog is also saved there.
    if (const char* dir = std::getenv("ORVELLA_SHOT_DIR"))
        dialog.grab().save(QString::fromLocal8Bit(dir) + "/print_dialog_designs.png");
    // The faces as the picker places the paper: centred, 4 pixels of margin.
    const double s = std::min((faces->width() - 8) / double(paper->Width()), (faces->height() - 8) / double(paper->Height()));
    const double left = (faces->width() - paper->Width() * s) / 2;
    TFaceInfo second;
    second.LoadFromPaper(*paper, 1);
    // Pixels left of the second face's outer left edge, in widget pixels, count as the first face.
    const double split = left + second.GetOuterRect().Left * s;
    int onFirst = 0;
    int onSecond = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Strongly red pixels only, so the outlines and the background are not counted.
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60)
                ++(x < split ? onFirst : onSecond);
        }
    EXPECT_EQ(onFirst, 0);
    // The card, 400 x 200 units, fills most of its place.
    EXPECT_GT(onSecond, int(0.7 * 400 * s * 200 * s)) << "the design is missing from the picker";
}

TEST_F(MainWindowTest, DiscSizeCommandServesOnlyDiscPapers)
{
    // Marks the paper group "Disc" as a disc genre in the catalog's global info.
    ProgramPapers().WriteGlobalInfo("GenreInfo", {"Disc=ダイレクトプリント"});
    InstallDirectPrintSupport(nullptr);
    std::vector<TSizeAdjust> shown;
    // The disc-size window is replaced by a callback that records each document's size adjustment
    // and reports success.
    SetDiscPrintWindows({.AdjustDiscSize = [&shown](TLabelData& document) {
        shown.push_back(document.GetSizeAdjust());
        return true;
    }});
    TfrmMain& main = window();
    QAction* adjust = main.Actions()["actAdjustCD"];
    EXPECT_EQ(adjust->toolTip(), QStringLiteral("外円・内円のサイズ調整をします"));
    // The action's enabled state is refreshed when the File menu is about to show, so the signal
    // is emitted by hand.
    emit main.FileMenu()->aboutToShow();
    EXPECT_FALSE(adjust->isEnabled()) << "a sheet of cards";
    // Triggering a disabled QAction does nothing, so the callback must not run.
    adjust->trigger();
    EXPECT_TRUE(shown.empty());

    // A read-only doughnut-shaped paper in the "Disc" group, which makes the command available.
    auto disc = GridPaper("Printable disc", 1, 1, fsDoughnut);
    disc->GroupName = "Disc";
    disc->ReadOnly = true;
    main.Document().SetPaper(*disc);
    emit main.FileMenu()->aboutToShow();
    EXPECT_TRUE(adjust->isEnabled());
    adjust->trigger();
    EXPECT_EQ(shown.size(), 1u);

    // Clears the disc windows and direct-print support again, since both stay installed beyond
    // this test.
    SetDiscPrintWindows({});
    ResetDirectPrintSupport();
}

}  // namespace
}  // namespace orvella::test
