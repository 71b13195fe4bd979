// The document browser on the offscreen platform, over a folder of real
// documents: one damaged, one without objects, one that is no document.

#include "app/label_data_browser.h"

#include "../frame/frame_fixture.h"
#include "../library/label_files.h"
#include "frame/history_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace orvella::test {
namespace {

// The fixture builds four files. a.ovd has two faces with objects on sheet 0 and one on sheet 1. b
// has a damaged preview, c has no objects, and d is not a compound file. The history holds the
// folder, so the browser opens there.
class LabelDataBrowserTest : public FrameTest {
protected:
    LabelDataBrowserTest()
    {
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directories(other_);
        // Two faces with objects on the first sheet, one on the second.
        SaveLabelFile(file("a.ovd"), *FacePaper(1200, 1150, "CD", 2), {{0, 1}, {1}});
        SaveLabelFile(file("b damaged.ovd"), *FacePaper(1200, 1150, "CD"), {{0}});
        DamagePreview(file("b damaged.ovd"), 0, 0);
        SaveLabelFile(file("c empty.ovd"), *FacePaper(1200, 1150, "CD"), {{}});
        WriteFile(file("d junk.ovd"), "no compound file");
        // The key is given as a macro, which fits the "$(OpenFileHistory)" key in the history menu
        // test.
        history_.RegistryKey = "$(LabelDataHistory)";
        history_.Add(folder_);
    }

    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    QString qfile(const std::string& name) const { return QString::fromStdString(file(name)); }

    // Gives a caption, two warning lines and the fixture's history, which outlives every browser
    // made in a test.
    TLabelDataBrowserRequest request()
    {
        TLabelDataBrowserRequest r;
        r.Caption = QStringLiteral("ファイルを開く");
        r.WarningLines = {QStringLiteral("Orvellaのデータが"), QStringLiteral("見つかりません")};
        r.History = &history_;
        return r;
    }

    static void waitForPreviews(TfrmLabelDataBrowser& browser)
    {
        // Runs the event loop for up to 20 s until no preview is pending.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.PreviewsPending(); }, 20000)) << "previews still pending";
    }

    static QPushButton* okButton(TfrmLabelDataBrowser& browser)
    {
        return browser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    const std::string folder_ = dir_.File("labels");
    const std::string other_ = dir_.File("other");
    THistoryManager history_;
};

TEST_F(LabelDataBrowserTest, ListsEveryFaceMarksTheDamagedOneAndReturnsTheChosenSheetAndFace)
{
    TfrmLabelDataBrowser browser(request());
    EXPECT_EQ(browser.windowTitle(), QStringLiteral("ファイルを開く"));
    // The browser starts in the newest folder of the history.
    EXPECT_EQ(browser.Folder(), QString::fromStdString(folder_)) << "the newest folder of the history";
    EXPECT_EQ(browser.ThumbnailSize(), 50);
    waitForPreviews(browser);

    // a: three faces; b: one; c: the whole file; d is no document.
    struct Want {
        const char* name;
        int sheet, face;
        bool whole, damaged;
    };
    // Entries follow file order, then sheet, then face. A file without objects is one whole-file
    // entry with sheet and face -1, and d is not listed at all.
    const Want wants[] = {{"a.ovd", 0, 0, false, false}, {"a.ovd", 0, 1, false, false}, {"a.ovd", 1, 1, false, false},
                          {"b damaged.ovd", 0, 0, false, true}, {"c empty.ovd", -1, -1, true, false}};
    const TTemplateList& entries = browser.Entries();
    ASSERT_EQ(entries.Count(), 5);
    ASSERT_EQ(browser.ThumbnailList()->count(), 5);
    // Four previews for five entries, because c is a whole-file entry.
    EXPECT_EQ(browser.PreviewsShown(), 4) << "a whole file needs no preview";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries.Item(i).FileName, file(wants[i].name));
        EXPECT_EQ(entries.Item(i).Sheet, wants[i].sheet);
        EXPECT_EQ(entries.Item(i).Face, wants[i].face);
        EXPECT_EQ(entries.Item(i).WholeFile, wants[i].whole);
        EXPECT_EQ(browser.EntryDamaged(i), wants[i].damaged);
        EXPECT_FALSE(browser.ThumbnailList()->item(i)->icon().isNull());
    }
    // Item 1, sheet 0 face 1, is labelled "1-2", so the numbers are shown one-based; b's item
    // shows only its file name.
    EXPECT_EQ(browser.ThumbnailList()->item(1)->text(), QStringLiteral("a.ovd\n1-2"));
    EXPECT_EQ(browser.ThumbnailList()->item(3)->text(), QStringLiteral("b damaged.ovd"));
    EXPECT_FALSE(browser.WarningShown());

    EXPECT_FALSE(okButton(browser)->isEnabled()) << "nothing is selected yet";
    // Row 2 is a.ovd's sheet 1 face 1, and that is what Selected reports after OK.
    browser.ThumbnailList()->setCurrentRow(2);
    ASSERT_TRUE(okButton(browser)->isEnabled());
    okButton(browser)->click();
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    const std::optional<TDocumentChoice> chosen = browser.Selected();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (TDocumentChoice{qfile("a.ovd"), 1, 1}));
}

TEST_F(LabelDataBrowserTest, PreselectsTheCallersEntry)
{
    TLabelDataBrowserRequest r = request();
    // The preselected path is upper case but still matches a.ovd, and Selected reports the name as
    // listed.
    r.Preselect = TDocumentChoice{qfile("A.OVD"), 0, 1};
    TfrmLabelDataBrowser browser(r);
    ASSERT_TRUE(browser.Selected());
    EXPECT_EQ(*browser.Selected(), (TDocumentChoice{qfile("a.ovd"), 0, 1}));

    // The detail view keeps the file selected.
    browser.SetDetailView(true);
    ASSERT_TRUE(browser.Selected());
    EXPECT_EQ(*browser.Selected(), (TDocumentChoice{qfile("a.ovd"), -1, -1}));
}

TEST_F(LabelDataBrowserTest, TheDetailViewListsEveryFileOnceAndIsRemembered)
{
    {
        TfrmLabelDataBrowser browser(request());
        EXPECT_FALSE(browser.DetailView());
        // Clicking the check box switches to the detail view, stores kViewStyleReport under
        // "LabelDataViewStyle" and disables the combo box.
        browser.findChild<QCheckBox*>()->click();
        EXPECT_TRUE(browser.DetailView());
        EXPECT_EQ(GetSettingInt("LabelDataViewStyle", -1), TfrmLabelDataBrowser::kViewStyleReport);
        EXPECT_FALSE(browser.findChild<QComboBox*>()->isEnabled());
        EXPECT_FALSE(browser.PreviewsPending());
        // Whole files only: nothing is opened, so the damaged and the junk file are there too.
        ASSERT_EQ(browser.DetailList()->topLevelItemCount(), 4);
        EXPECT_EQ(browser.DetailList()->topLevelItem(3)->text(0), QStringLiteral("d junk.ovd"));
        for (int i = 0; i < browser.Entries().Count(); ++i)
            EXPECT_TRUE(browser.Entries().Item(i).WholeFile);
    }
    {
        // A new browser reads the stored style and opens in the detail view.
        TfrmLabelDataBrowser browser(request());
        EXPECT_TRUE(browser.DetailView());
    }
    // A caller that hides the choice gets thumbnails and leaves the setting.
    TLabelDataBrowserRequest r = request();
    // With the choice hidden the browser shows thumbnails, and the stored style is left as report.
    r.ShowViewStyle = false;
    TfrmLabelDataBrowser browser(r);
    EXPECT_FALSE(browser.DetailView());
    EXPECT_EQ(GetSettingInt("LabelDataViewStyle", -1), TfrmLabelDataBrowser::kViewStyleReport);
}

TEST_F(LabelDataBrowserTest, AFolderWithoutDocumentsShowsTheWarning)
{
    TfrmLabelDataBrowser browser(request());
    // The other folder holds no documents, so the list is empty, the warning shows and OK stays
    // disabled.
    browser.SetFolder(QString::fromStdString(other_));
    EXPECT_EQ(browser.Entries().Count(), 0);
    EXPECT_TRUE(browser.WarningShown());
    EXPECT_FALSE(okButton(browser)->isEnabled());

    // Without warning lines the empty list shows.
    TLabelDataBrowserRequest r = request();
    // With no warning lines, the empty list shows instead of the warning.
    r.WarningLines.clear();
    TfrmLabelDataBrowser quiet(r);
    quiet.SetFolder(QString::fromStdString(other_));
    EXPECT_FALSE(quiet.WarningShown());
}

TEST_F(LabelDataBrowserTest, EnterInTheFolderFieldBrowsesAndANewFolderJoinsTheHistory)
{
    TfrmLabelDataBrowser browser(request());
    QStringList asked;
    QString answer = QString::fromStdString(other_);
    // The stub records the folder each chooser call starts from and returns the answer; an empty
    // answer counts as cancelled.
    browser.ChooseFolder = [&](QWidget*, const QString& start) {
        asked << start;
        return answer;
    };
    browser.show();
    // Return in the folder field opens the chooser instead of accepting the dialog.
    QTest::keyClick(browser.FolderEdit(), Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(browser.isVisible()) << "Enter does not press OK";
    EXPECT_EQ(browser.Folder(), QString::fromStdString(other_));
    // The new folder goes to the front of the history.
    EXPECT_EQ(history_.Items(), (std::vector<std::string>{other_, folder_}));

    // Choosing the folder shown again (in other letter case) adds nothing.
    answer = QString::fromStdString(other_).toUpper();
    browser.BrowseButton()->click();
    EXPECT_EQ(history_.Items().size(), 2u);
    answer.clear();  // cancelled
    browser.BrowseButton()->click();
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(LabelDataBrowserTest, ChangingTheFolderWhileReadingDropsTheOldPreviews)
{
    // Enough documents that reading is still going when the folder changes.
    for (int i = 0; i < 30; ++i)
        std::filesystem::copy_file(file("a.ovd"), file("copy" + std::to_string(i) + ".ovd"));
    TfrmLabelDataBrowser browser(request());
    EXPECT_GT(browser.Entries().Count(), 90);
    // Switching to the empty folder clears pending previews at once. After a 100 ms wait, no
    // preview from the old folder has been shown.
    browser.SetFolder(QString::fromStdString(other_));
    EXPECT_FALSE(browser.PreviewsPending());
    QTest::qWait(100);
    EXPECT_EQ(browser.PreviewsShown(), 0) << "previews of the old folder were dropped";
    browser.SetFolder(QString::fromStdString(folder_));
    waitForPreviews(browser);
    // Back in the first folder, every entry gets a preview except c's whole-file entry.
    EXPECT_EQ(browser.PreviewsShown(), browser.Entries().Count() - 1);
}

}  // namespace
}  // namespace orvella::test
