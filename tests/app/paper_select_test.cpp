// The paper selection window over a small catalog: what OK writes, the fit
// check against the document's labels, the histories, a user paper the
// catalog does not know, the user's papers kept across a restart, the list's
// order and columns, and the paper command of the main window; and documents
// on the shipped disc media.

#include "main_window_fixture.h"

#include "../paper/paper_fixtures.h"
#include "app/paper_select.h"
#include "document/label_data.h"
#include "drawing/do_list.h"
#include "frame/message_box.h"
#include "objects/lo_rect.h"
#include "objects/object_classes.h"
#include "paper/copy_papers.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "print/direct_print.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace orvella::test {
namespace {

const TPaperInfo& catalogPaper(const char* name)
{
    const int index = ProgramPapers().IndexOfName(name);
    EXPECT_GE(index, 0) << name;
    return ProgramPapers().Papers(index);
}

class PaperSelect : public MainWindowTest {
protected:
    // The program's catalog as a start opens it: the label papers come from
    // the system file, the fixture's own papers from the user's file.
    PaperSelect()
    {
        RegisterObjectClasses();
        {
            TPapersV2 system(systemFile_, true, false, true);
            system.AddStandardSections();
            system.WriteGlobalInfo("GenreInfo", {"Labels=CD-R・DVDラベル"});
            for (const char* name : {"Single label", "Double label"}) {
                auto paper = GridPaper(name, name[0] == 'S' ? 1 : 2, 1);
                paper->GroupName = "Labels";
                paper->ReadOnly = true;
                system.Store(*paper);
                TExPaperInfo maker;
                maker.PaperName = name;
                maker.Company = "Maker";
                system.StoreExtraInfo("ExtraInfos", maker);
            }
            system.Flush();
        }
        std::filesystem::create_directories(std::filesystem::path(userFile()).parent_path());
        SaveUserPapers(ProgramPapers(), userFile());
        restart();
    }

    static std::string userFile() { return ExpandMacros("$(UserPaperInfo)"); }

    // What the next start finds: the user's papers saved as the program
    // saves them at exit, and the catalog opened anew on both files.
    void restart()
    {
        if (HasProgramPapers())
            SaveModifiedUserPapers(ProgramPapers(), userFile());
        SetProgramPapers(OpenProgramCatalog(systemFile_, userFile()));
    }

    static std::vector<std::string> userFilePapers()
    {
        TPapersV2 file(userFile(), true, true);
        std::vector<std::string> names;
        for (int i = 0; i < file.Count(); ++i)
            names.push_back(file.Papers(i).PaperName);
        return names;
    }

    // The papers of the program's catalog that are the user's.
    static std::vector<std::string> userPapers()
    {
        std::vector<std::string> names;
        for (int i = 0; i < ProgramPapers().Count(); ++i)
            if (!IsSystemPaper(ProgramPapers(), i))
                names.push_back(ProgramPapers().Papers(i).PaperName);
        return names;
    }

    const std::string systemFile_ = dir_.File("share/orvella/orvella.ppr");

    // A document on the two-face paper with a rectangle on the given face.
    std::unique_ptr<TLabelData> documentWithObjectOn(int face)
    {
        auto document = std::make_unique<TLabelData>();
        document->SetPaperResetPreviews(ProgramPapers().Papers(ProgramPapers().IndexOfName("Double label")));
        document->SetSeparatelyDesign(true);
        TLORect rect;
        rect.SetBoundsRect({10, 10, 100, 60});
        TDOList list;
        list.Add(rect);
        document->SaveFaceObjects(face, list);
        return document;
    }

    static void selectCaption(TfrmPaperSelect& window, const char* caption)
    {
        const int row = window.Model().FindRow(QString::fromUtf8(caption));
        ASSERT_GE(row, 0) << caption;
        window.SelectRow(row);
    }

    // A label paper of the fixture's group, after the two the catalog holds.
    static void addLabelPaper(const std::string& name)
    {
        auto paper = GridPaper(name, 2, 2);
        paper->GroupName = "Labels";
        paper->ReadOnly = true;
        ProgramPapers().Store(*paper);
    }

    // The window shown as its paper command shows it, on the labels' genre
    // (chosen the way a click on it chooses it).
    static void showLabels(TfrmPaperSelect& window)
    {
        window.resize(window.sizeHint());
        window.show();
        window.findChild<QListWidget*>(QStringLiteral("lstGenre"))->setCurrentRow(1);
    }

    static std::vector<std::string> listed(TfrmPaperSelect& window)
    {
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvPaper"));
        std::vector<std::string> captions;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            captions.push_back(list->topLevelItem(row)->text(0).toStdString());
        return captions;
    }

    // A drag of the right edge of the column's caption by dx pixels.
    static void dragColumnEdge(QHeaderView& header, int column, int dx)
    {
        const int y = header.height() / 2;
        const QPoint edge(header.sectionViewportPosition(column) + header.sectionSize(column) - 1, y);
        QTest::mousePress(header.viewport(), Qt::LeftButton, {}, edge);
        const QPoint to = edge + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, to, header.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &move);
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, to);
    }
};

TEST_F(PaperSelect, OkAsStandardPaperWritesTheDefaultsButNoPrinter)
{
    const TPaperInfo& paper = ProgramPapers().Papers(ProgramPapers().IndexOfName("Double label"));
    TfrmPaperSelect window;
    window.ShowForPaper(paper, false);
    ASSERT_GE(window.SelectedRow(), 0);
    EXPECT_EQ(window.Model().Genre(), 1);
    window.findChild<QRadioButton*>(QStringLiteral("rbLandscape"))->setChecked(true);
    window.findChild<QCheckBox*>(QStringLiteral("chkDefault"))->setChecked(true);
    window.accept();

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.SeparatelyDesign());
    ASSERT_NE(window.SelectedPaper(), nullptr);
    EXPECT_TRUE(window.SelectedPaper()->Landscape);
    EXPECT_EQ(GetSettingString("DefaultPaperName", ""), "Double label");
    EXPECT_TRUE(GetSettingBool("DefaultDesign", false));
    EXPECT_TRUE(GetSettingBool("DefaultLandScape", false));
    EXPECT_EQ(GetSettingString("LastSelectedPaper", "unset"), "unset");
    EXPECT_EQ(window.hmUsedPaper.Items(), std::vector<std::string>{"Double label"});
    EXPECT_TRUE(window.hmUsedMedia.Items().empty());
}

TEST_F(PaperSelect, FitQuestionAnsweredNoKeepsTheWindowOpen)
{
    struct Case {
        int face;            // the face holding an object
        const char* paper;   // the paper chosen
        const char* question;
    };
    for (const Case& c :
         {Case{1, "Single label", "選択された用紙に入りきらないラベルデータは削除されます\r\nよろしいですか？"},
          Case{0, "Single label", "選択されたラベルに入りきらないデータは位置関係が変わります\r\nよろしいですか？"}}) {
        SCOPED_TRACE(c.face);
        auto document = documentWithObjectOn(c.face);
        TfrmPaperSelect window;
        window.hmUsedPaper.Clear();
        window.ShowForDocument(*document);
        selectCaption(window, c.paper);
        messages_.clear();
        answers_ = {mrNo};
        window.accept();
        EXPECT_EQ(window.result(), QDialog::Rejected);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], c.question);
        EXPECT_TRUE(window.hmUsedPaper.Items().empty());

        answers_ = {mrYes};
        window.accept();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
}

TEST_F(PaperSelect, HistoriesKeepTwentyPapers)
{
    TfrmPaperSelect window;
    for (THistoryManager* history : {&window.hmUsedPaper, &window.hmUsedMedia}) {
        for (int i = 0; i < 25; ++i)
            history->Add("Paper " + std::to_string(i));
        const auto items = history->Items();
        ASSERT_EQ(items.size(), 20u);
        EXPECT_EQ(items.front(), "Paper 24");
    }
}

TEST_F(PaperSelect, UnknownUserPaperOfTheDocumentIsRegistered)
{
    auto paper = GridPaper("Brought along", 3, 2);
    paper->GroupName = "Own";
    auto document = std::make_unique<TLabelData>();
    document->SetPaperResetPreviews(*paper);
    ASSERT_LT(ProgramPapers().IndexOfName("Brought along"), 0);

    TfrmPaperSelect window;
    window.ShowForDocument(*document);
    EXPECT_GE(ProgramPapers().IndexOfName("Brought along"), 0);
    EXPECT_EQ(userFilePapers(), (std::vector<std::string>{"Card", "Two cards", "Brought along"}))
        << "registered papers are written at once";
    {
        TPapersV2 file(userFile(), true, true);
        EXPECT_EQ(file.Papers(file.IndexOfName("Brought along")).GetFaceCount(), 6);
    }
    EXPECT_EQ(window.Model().Genre(), 8);
    ASSERT_GE(window.SelectedRow(), 0);
    EXPECT_EQ(window.SelectedPaper()->PaperName, "Brought along");
    // A user paper may be edited and deleted, and a new one made from it.
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btnEdit"))->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());

    // Deleting it (answering OK) takes it out of the catalog and the list.
    answers_ = {mrOk};
    window.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    EXPECT_LT(ProgramPapers().IndexOfName("Brought along"), 0);
    EXPECT_LT(window.Model().FindRow(QStringLiteral("Brought along")), 0);
    EXPECT_EQ(userFilePapers(), (std::vector<std::string>{"Card", "Two cards"}));
}

TEST_F(PaperSelect, ModesChangeTheCaptionsAndHideTheSearchInDirectPrint)
{
    TfrmPaperSelect window;
    window.show();
    auto* genres = window.findChild<QListWidget*>(QStringLiteral("lstGenre"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvPaper"));
    EXPECT_EQ(genres->count(), 9);
    EXPECT_EQ(list->headerItem()->text(4), QStringLiteral("メーカー名"));
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnExtended"))->isVisible());

    window.SwitchMode(TPaperSelectMode::DirectPrint);
    EXPECT_EQ(genres->count(), 4);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("メディア名"));
    EXPECT_FALSE(window.findChild<QTabWidget*>(QStringLiteral("pgSearch"))->isVisible());
    EXPECT_FALSE(window.findChild<QRadioButton*>(QStringLiteral("rbLandscape"))->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());

    window.SwitchMode(TPaperSelectMode::LabelPaper);
    genres->setCurrentRow(1);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btnNew"))->isEnabled());
    // System papers are not the user's to change without the extended switch.
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnEdit"))->isEnabled());

    // A click on a row chooses its paper.
    QTreeWidgetItem* second = list->topLevelItem(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    EXPECT_EQ(window.SelectedRow(), 1);
    ASSERT_NE(window.SelectedPaper(), nullptr);
    EXPECT_EQ(window.SelectedPaper()->PaperName, list->topLevelItem(1)->text(0).toStdString());
}

TEST_F(PaperSelect, SearchedTextsOfEarlierRunsAreOfferedWhenTheWindowOpens)
{
    THistoryManager earlier;
    earlier.RegistryKey = "$(FindPaperHistory)";
    earlier.Add("A4");
    earlier.Add("はがき");

    TfrmPaperSelect window;
    auto* field = window.findChild<QComboBox*>(QStringLiteral("cmbFindText"));
    const auto offered = [field] {
        std::vector<std::string> texts;
        for (int i = 0; i < field->count(); ++i)
            texts.push_back(field->itemText(i).toStdString());
        return texts;
    };
    EXPECT_EQ(offered(), (std::vector<std::string>{"はがき", "A4"}));
    EXPECT_TRUE(field->currentText().isEmpty()) << "nothing is searched for before the user types";

    window.findChild<QTabWidget*>(QStringLiteral("pgSearch"))->setCurrentIndex(1);
    field->setEditText(QStringLiteral("Single"));
    window.findChild<QPushButton*>(QStringLiteral("btnFind"))->click();
    EXPECT_EQ(offered(), (std::vector<std::string>{"Single", "はがき", "A4"}));
    EXPECT_EQ(field->currentText(), QStringLiteral("Single"));
    EXPECT_EQ(listed(window), std::vector<std::string>{"Single label"});
}

// A click on the name caption sorts the list; the narrowing field filters
// the sorted list and must not bring back the catalog's order.
TEST_F(PaperSelect, SortingHoldsWhileTheListIsNarrowed)
{
    addLabelPaper("Four label");  // the catalog's order: Single, Double, Four
    struct Case {
        int clicks;  // on the name caption
        const char* typed;
        std::vector<std::string> want;
    };
    const std::string single = "Single label", twice = "Double label", four = "Four label";
    for (const Case& c : {Case{1, "label", {twice, four, single}}, Case{2, "label", {single, four, twice}},
                          Case{2, "o", {four, twice}}, Case{2, "", {single, four, twice}}}) {
        SCOPED_TRACE(std::to_string(c.clicks) + " clicks, typed \"" + c.typed + "\"");
        TfrmPaperSelect window;
        showLabels(window);
        ASSERT_EQ(listed(window), (std::vector<std::string>{single, twice, four}));
        QHeaderView* header = window.findChild<QTreeWidget*>(QStringLiteral("lvPaper"))->header();
        for (int click = 0; click < c.clicks; ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        auto* narrow = window.findChild<QLineEdit*>(QStringLiteral("edtNarrow"));
        // Typed a letter at a time, then taken back when nothing is to stay.
        QTest::keyClicks(narrow, *c.typed ? QString::fromUtf8(c.typed) : QStringLiteral("xy"));
        if (!*c.typed)
            narrow->clear();
        EXPECT_EQ(listed(window), c.want);
        EXPECT_EQ(window.SelectedRow(), 0);
    }
}

// Paper names are long: no column may cut its text off, the name column
// takes the room the others leave, and the user can widen any column and
// keeps his widths for the next list.
TEST_F(PaperSelect, ColumnsFitTheirTextAndTheUserCanWidenThem)
{
    addLabelPaper("エーワン ラベルシール インクジェット マット紙 CD/DVD 用 A4 4面 内径41mm 外径117mm 品番 29123");
    TfrmPaperSelect window;
    showLabels(window);
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvPaper"));
    auto* genres = window.findChild<QListWidget*>(QStringLiteral("lstGenre"));
    QHeaderView* header = list->header();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    ASSERT_EQ(header->count(), 5);
    for (int column = 0; column < header->count(); ++column) {
        // The tree's own measure of its rows (public on the view's base).
        const int rows = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column);
        EXPECT_GE(header->sectionSize(column), rows) << "rows of column " << column;
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "caption of column " << column;
    }

    genres->setCurrentRow(0);  // no paper used yet: an empty list
    ASSERT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(header->length(), list->viewport()->width()) << "the name column takes the spare width";

    std::vector<int> widths;
    for (int column = 0; column < header->count(); ++column)
        widths.push_back(header->sectionSize(column));
    for (const int column : {0, 2}) {
        dragColumnEdge(*header, column, 40);
        widths[std::size_t(column)] += 40;
        EXPECT_EQ(header->sectionSize(column), widths[std::size_t(column)]) << "column " << column << " widened";
    }
    genres->setCurrentRow(1);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int column = 0; column < header->count(); ++column)
        EXPECT_EQ(header->sectionSize(column), widths[std::size_t(column)]) << "the user's width of column " << column;
}

TEST_F(PaperSelect, PaperCommandPutsTheChosenPaperOnTheDocument)
{
    TfrmMain& main = window();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = main.findChild<TfrmPaperSelect*>();
        if (!dialog) {
            CloseActiveModal();
            return;
        }
        dialog->SelectGenre(1);
        dialog->Model().RefreshFields(true);
        // Go through the window so that its list follows.
        dialog->findChild<QListWidget*>(QStringLiteral("lstGenre"))->setCurrentRow(0);
        dialog->findChild<QListWidget*>(QStringLiteral("lstGenre"))->setCurrentRow(1);
        selectCaption(*dialog, "Double label");
        answered = true;
        dialog->accept();
    });
    main.SelectPaper();
    ASSERT_TRUE(answered);
    EXPECT_EQ(main.Document().Paper()->PaperName, "Double label");
    EXPECT_EQ(main.Document().CurrentLabelNo(), 0);
}

// Registering through the editor keeps the selection window open (hidden
// while the editor runs), selects the new paper, and writes the user papers.
TEST_F(PaperSelect, ARegisteredPaperIsSelectedAndTheWindowStaysOpen)
{
    TfrmMain& main = window();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = main.findChild<TfrmPaperSelect*>();
        if (!dialog) {
            CloseActiveModal();
            return;
        }
        dialog->findChild<QListWidget*>(QStringLiteral("lstGenre"))->setCurrentRow(0);
        dialog->findChild<QListWidget*>(QStringLiteral("lstGenre"))->setCurrentRow(1);
        selectCaption(*dialog, "Single label");
        // A catalog search left behind must not hide the new paper.
        dialog->findChild<QTabWidget*>()->setCurrentIndex(1);
        dialog->Model().SetSearchText(QStringLiteral("single"));
        QPushButton* registerButton = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("新規登録"))
                registerButton = button;
        if (!registerButton) {
            ADD_FAILURE() << "no 新規登録 button";
            dialog->reject();
            return;
        }
        bool finished = false;
        QTimer::singleShot(0, [&] {
            QWidget* page = QApplication::activeModalWidget();
            if (!page)
                return;
            EXPECT_FALSE(dialog->isVisible()) << "hidden while the editor runs";
            for (QPushButton* button : page->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("完了(&F)")) {
                    finished = true;
                    button->click();
                    return;
                }
        });
        registerButton->click();
        // Back in this window's own modal loop, with the new paper chosen.
        EXPECT_TRUE(finished) << "the editor did not finish";
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->SelectedPaper(), nullptr);
        if (finished && dialog->SelectedPaper()) {
            EXPECT_EQ(dialog->SelectedPaper()->PaperName, "ユーザー用紙1");
            checked = true;
        }
        QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
    });
    main.SelectPaper();
    ASSERT_TRUE(checked);
    EXPECT_EQ(main.Document().Paper()->PaperName, "ユーザー用紙1");
    EXPECT_FALSE(ProgramPapers().Modified()) << "the user papers were written at once";
    EXPECT_EQ(userFilePapers(), (std::vector<std::string>{"Card", "Two cards", "ユーザー用紙1"}));
    TPapersV2 file(userFile(), true, true);
    const TPaperInfo& made = file.Papers(file.IndexOfName("ユーザー用紙1"));
    EXPECT_FALSE(made.ReadOnly);
    EXPECT_EQ(made.GetFaceCount(), 1) << "made from the one-face paper";
}

// Under the extended switch the editor makes new papers system papers, and
// the extended menu makes every user paper one. The system catalog is never
// written: the user's file keeps them, and a restart finds them all.
TEST_F(PaperSelect, PapersMadeSystemPapersUnderTheExtendedSwitchSurviveARestart)
{
    TfrmPaperSelect window(nullptr, true);
    window.ShowForPaper(catalogPaper("Single label"), false);
    ASSERT_GE(window.SelectedRow(), 0);
    bool finished = false;
    QTimer::singleShot(0, [&] {
        QWidget* page = QApplication::activeModalWidget();
        if (!page)
            return;
        auto* readOnly = page->findChild<QCheckBox*>(QStringLiteral("chkReadOnly"));
        auto* finish = page->findChild<QPushButton*>(QStringLiteral("btnFinish"));
        if (!readOnly || !finish) {
            ADD_FAILURE() << "the paper editor lacks its read-only box or its finish button";
            CloseActiveModal();
            return;
        }
        EXPECT_TRUE(readOnly->isChecked()) << "ticked by default under the switch";
        finished = true;
        finish->click();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(catalogPaper("ユーザー用紙1").ReadOnly);

    answers_ = {mrOk};
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            CloseActiveModal();
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("全てをシステム用紙に(&R)...")) {
                chosen = true;
                action->trigger();
            }
        menu->close();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnExtended"))->click();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(catalogPaper("Card").ReadOnly);

    restart();
    for (const char* name : {"Card", "Two cards", "ユーザー用紙1"}) {
        SCOPED_TRACE(name);
        const int index = ProgramPapers().IndexOfName(name);
        ASSERT_GE(index, 0) << "the paper survived the restart";
        EXPECT_TRUE(ProgramPapers().Papers(index).ReadOnly);
    }
    EXPECT_EQ(catalogPaper("Two cards").GetFaceCount(), 2);
}

// After a paper update shipped a system paper named like the user's own
// paper (which the update renamed "Single label$"), a document made on the
// user's paper before the update finds its paper: the renamed one when it is
// the same, else a paper registered once under a name of its own. The
// system paper and its maker stay, and no round adds another copy.
TEST_F(PaperSelect, ADocumentOnAUserPaperASystemPaperNowNamesRegistersItOnce)
{
    {
        TPapersV2 file(userFile(), true, false);
        file.AddStandardSections();
        auto own = GridPaper("Single label", 3, 2);
        own->GroupName = "Own";
        file.Store(*own);
        file.Flush();
    }
    restart();
    ASSERT_EQ(catalogPaper("Single label$").GetFaceCount(), 6);

    struct Case {
        int columns;  // the document's paper: "Single label" of this many columns and 2 rows
        const char* chosen;
        const char* maker;  // the chosen paper's maker record, nullptr for none
        std::vector<std::string> userPapers;
    };
    for (const Case& c :
         {Case{3, "Single label$", nullptr, {"Card", "Two cards", "Single label$"}},
          Case{4, "Single label$$", "Me", {"Card", "Two cards", "Single label$", "Single label$$"}}}) {
        SCOPED_TRACE(c.chosen);
        auto own = GridPaper("Single label", c.columns, 2);
        own->GroupName = "Own";
        auto document = std::make_unique<TLabelData>();
        document->SetPaperResetPreviews(*own);
        TExPaperInfo record;
        record.PaperName = "Single label";
        record.Company = "Me";
        document->SetExtraPaperInfo(&record);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            {
                TfrmPaperSelect window;
                window.ShowForDocument(*document);
                ASSERT_NE(window.SelectedPaper(), nullptr);
                EXPECT_EQ(window.SelectedPaper()->PaperName, c.chosen);
                EXPECT_EQ(window.SelectedPaper()->GetFaceCount(), c.columns * 2);
            }
            restart();
            EXPECT_EQ(userPapers(), c.userPapers);
            const TPaperInfo& system = catalogPaper("Single label");
            EXPECT_TRUE(system.ReadOnly);
            EXPECT_EQ(system.GetFaceCount(), 1);
            const auto maker = ProgramPapers().GetExtraInfo("ExtraInfos", "Single label");
            ASSERT_TRUE(maker) << "the system paper keeps its maker";
            EXPECT_EQ(dynamic_cast<const TExPaperInfo&>(*maker).Company, "Maker");
            const auto chosenMaker = ProgramPapers().GetExtraInfo("ExtraInfos", c.chosen);
            EXPECT_EQ(chosenMaker ? dynamic_cast<const TExPaperInfo&>(*chosenMaker).Company : std::string("none"),
                      c.maker ? c.maker : "none");
        }
    }
}

// A document on a disc medium of the shipped catalog, laid on a printer's
// tray, opens the window in direct print mode with its medium chosen, under
// the genre of its printer.
struct DiscDocumentCase {
    const char* medium;
    const char* printer;
    int genre;
};

void PrintTo(const DiscDocumentCase& c, std::ostream* out) { *out << c.medium << " on " << c.printer; }

class PaperSelectDiscs : public MainWindowTest, public ::testing::WithParamInterface<DiscDocumentCase> {
protected:
    PaperSelectDiscs() { SetProgramPapers(OpenProgramCatalog(BinaryDir() + "/share/orvella/orvella.ppr", {})); }
};

TEST_P(PaperSelectDiscs, ADocumentOnAMediumOpensWithItChosen)
{
    const DiscDocumentCase& c = GetParam();
    TDirectPrinterInfo printers(ProgramPapers());
    printers.SelectPrinter(c.printer);
    const auto onTray = printers.CreateDirectPaper(catalogPaper(c.medium));
    ASSERT_TRUE(onTray);
    auto document = std::make_unique<TLabelData>();
    document->SetPaperResetPreviews(*onTray);

    TfrmPaperSelect window;
    window.ShowForDocument(*document);
    EXPECT_EQ(window.Model().Mode(), TPaperSelectMode::DirectPrint);
    EXPECT_EQ(window.Model().Genre(), c.genre);
    EXPECT_EQ(window.Model().SelectedGroup(), c.printer);
    ASSERT_GE(window.SelectedRow(), 0);
    ASSERT_NE(window.SelectedPaper(), nullptr);
    EXPECT_EQ(window.SelectedPaper()->PaperName, c.medium);
    EXPECT_EQ(window.SelectedPaper()->GroupName, c.printer) << "handed back laid on the printer's tray";
}

INSTANTIATE_TEST_SUITE_P(Table, PaperSelectDiscs, ::testing::Values(
    DiscDocumentCase{"iP4600 プリンタブルディスク 120mm 内径45mm", "Canon PIXMA iP4600", 1},
    DiscDocumentCase{"R300 ワイドプリンタブルディスク 120mm", "Epson Stylus Photo R300", 2},
    DiscDocumentCase{"Verbatim DVD-R ワイドプリンタブル 120mm", "Epson Stylus Photo R220", 2},
    DiscDocumentCase{"TDK CD-R ホワイトワイドプリンタブル 120mm", "ディスクトレイ搭載インクジェット(トレイB)", 3},
    DiscDocumentCase{"マクセル CD-R ワイドプリント 120mm", "ディスクトレイ搭載インクジェット(8cm対応)", 3}));

}  // namespace
}  // namespace orvella::test
