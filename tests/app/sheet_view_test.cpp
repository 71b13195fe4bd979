// The sheet view driven as a user drives it: dragging designs between
// faces, the clipboard, undo, the sheet commands and their dialogs.

#include "main_window_fixture.h"

#include "../paper/paper_fixtures.h"
#include "app/draw_site_widget.h"
#include "app/layout_window.h"
#include "app/sheet_dialogs.h"
#include "app/sheet_tabs.h"
#include "app/sheet_view.h"
#include "document/label_data.h"
#include "document/lo_face_for_sheet.h"
#include "document/sheet_operations.h"
#include "support/modal_answer.h"
#include "drawing/do_interfaces.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "formats/doc_name_list.h"
#include "formats/doc_stream.h"
#include "objects/lo_rect.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace orvella::test {
namespace {

// Runs handle on the modal dialog the next command opens.
template <class Dialog>
void whenDialogOpens(std::function<void(Dialog&)> handle)
{
    // QTimer::singleShot with 0 only queues the handler, so it runs once the event loop turns,
    // which happens inside the modal dialog the next command opens. Call this before triggering
    // the command. If no modal widget of type Dialog is active by then, the failure is recorded,
    // CloseActiveModal is called and handle is skipped.
    QTimer::singleShot(0, [handle] {
        // The cast gives null both when no modal widget is active and when the active one is
        // another kind of dialog, so both cases take the failure branch.
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the dialog did not open";
            CloseActiveModal();
            return;
        }
        handle(*dialog);
    });
}

// Each test starts with the main window shown at 900 x 700 and switched to the sheet view. Tests
// put the answers to questions in answers_ before a command that asks, and read the asked texts
// from messages_.
class SheetView : public MainWindowTest {
protected:
    void SetUp() override
    {
        TfrmMain& main = window();
        main.resize(900, 700);
        main.show();
        // Waiting for exposure means device coordinates from the site are valid and QTest mouse
        // events reach a shown widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.Actions()["actSheet"]->trigger();
        // After actSheet the hosted view must be the sheet view; if it is not, sheet_ stays null
        // and the assertion stops SetUp before any test body runs.
        sheet_ = dynamic_cast<TfrmSheet*>(main.HostedView());
        ASSERT_NE(sheet_, nullptr);
        // An empty clipboard keeps Paste disabled at the start; the clipboard test checks exactly
        // that before copying.
        QApplication::clipboard()->clear();
    }

    TLabelData& doc() { return window().Document(); }

    // Puts the paper on the document with separate designs and shows it.
    void usePaper(const TPaperInfo& paper)
    {
        // The order matters: the paper first, then separate designs (without them the faces cannot
        // be picked), then face 0 as current, and only then ShowDocument rebuilds the faces from
        // the document.
        doc().SetPaper(paper);
        doc().SetSeparatelyDesign(true);
        doc().SetCurrentLabelNo(0);
        sheet_->ShowDocument(doc());
    }

    // Gives a face count rectangles, each a little further right.
    static void fill(TLabelData& data, int face, int count)
    {
        // rects keeps every rectangle alive after the loop, while list still refers to them
        // through SaveFaceObjects; they are freed when the function returns.
        std::vector<std::unique_ptr<TLORect>> rects;
        TDOList list;
        for (int i = 0; i < count; ++i) {
            auto rect = std::make_unique<TLORect>();
            // Each rectangle is 40 x 40 and 30 further right: i = 0 gives {20, 20, 60, 60}, i = 1
            // gives {50, 20, 90, 60}, i = 2 gives {80, 20, 120, 60}, so the lefts are 20, 50, 80.
            rect->SetBoundsRect({20 + 30 * i, 20, 60 + 30 * i, 60});
            list.Add(*rect);
            rects.push_back(std::move(rect));
        }
        data.SaveFaceObjects(face, list);
    }

    // Counts what is stored for the face, read back from the document, not what the site shows.
    static int countOn(TLabelData& data, int face) { return int(data.LoadFaceObjects(face).size()); }

    QPoint centreOf(int face) const
    {
        // at() throws for a face index past the end, so a bad index fails loudly rather than
        // reading past the list.
        const TRect r = sheet_->Faces().at(std::size_t(face))->FaceInfo().GetOuterRect();
        // The centre is taken in logical units and only then converted to device pixels, so it
        // follows the current zoom.
        const TPoint p = sheet_->Site().LogicalToDevice({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        return {p.x, p.y};
    }

    // Presses on the source face, moves through the midpoint to the target so the view sees
    // movement, and releases there. The keys are given only on the release, so whether Shift is
    // held at the drop decides move or copy.
    void drag(int from, int to, Qt::KeyboardModifiers keys)
    {
        QWidget* site = sheet_->SiteWidget();
        QTest::mousePress(site, Qt::LeftButton, {}, centreOf(from));
        QTest::mouseMove(site, (centreOf(from) + centreOf(to)) / 2);
        QTest::mouseMove(site, centreOf(to));
        QTest::mouseRelease(site, Qt::LeftButton, keys, centreOf(to));
    }

    std::vector<std::string> sheetNames()
    {
        std::vector<std::string> names;
        doc().GetSheetNames(names);
        return names;
    }

    // Null until SetUp has switched to the sheet view.
    TfrmSheet* sheet_ = nullptr;
};

TEST_F(SheetView, SwitchingShowsTheSheetInSheetModeWithItsOwnMenus)
{
    EXPECT_TRUE(doc().SheetMode());
    QStringList titles;
    for (QAction* menu : window().menuBar()->actions())
        titles << menu->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("編集(&E)")));
    EXPECT_TRUE(titles.contains(QStringLiteral("ラベルシート(&S)")));
    EXPECT_EQ(sheet_->Faces().size(), 1u);
    EXPECT_GT(sheet_->Zoom(), 0);

    // The zoom chosen here is what the next sheet view starts with.
    sheet_->SetZoom(150);
    window().Actions()["actLayout"]->trigger();
    EXPECT_FALSE(doc().SheetMode());
    EXPECT_NE(dynamic_cast<TfrmLayout*>(window().HostedView()), nullptr);
    EXPECT_EQ(TfrmSheet::RememberedZoom(), 150);
    TfrmSheet next;
    EXPECT_FALSE(next.AutoZoom());
    EXPECT_EQ(next.Zoom(), 150);
    next.SetZoom(0);
}

struct DragCase {
    const char* name;
    // Equal cards make an empty target take the design without a question; a disc and a tray card
    // differ in size, which brings up the size question.
    bool sameSize;     // two equal cards, else a disc and a tray card
    int targetBefore;  // objects already on the target
    bool shift;
    // Queued into answers_ before the drag, one for each question the drop asks.
    std::vector<int> answers;
    const char* question;  // nullptr: none asked
    // Objects left on face 0, which the test always fills with 3.
    int sourceAfter;
    int targetAfter;
};

class SheetDrag : public SheetView, public ::testing::WithParamInterface<DragCase> {};

// Whatever the answers, the drag must end fully: no source, no target and no face left
// highlighted.
TEST_P(SheetDrag, CarriesTheDesignAsTheAnswersAllow)
{
    const DragCase& c = GetParam();
    if (c.sameSize)
        usePaper(*GridPaper("Two", 2, 1));
    else
        usePaper(*DiscAndTrayPaper("Disc"));
    fill(doc(), 0, 3);
    if (c.targetBefore > 0)
        fill(doc(), 1, c.targetBefore);
    sheet_->ShowDocument(doc());
    // The answers are queued before the drag, because the questions are asked during the drop.
    answers_.assign(c.answers.begin(), c.answers.end());

    drag(0, 1, c.shift ? Qt::ShiftModifier : Qt::NoModifier);

    if (c.question) {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], c.question);
    } else {
        EXPECT_TRUE(messages_.empty());
    }
    EXPECT_EQ(countOn(doc(), 0), c.sourceAfter);
    EXPECT_EQ(countOn(doc(), 1), c.targetAfter);
    EXPECT_EQ(sheet_->DragSource(), -1);
    EXPECT_EQ(sheet_->DropTarget(), -1);
    for (TLOFaceForSheet* face : sheet_->Faces())
        EXPECT_EQ(face->DropHighlight(), TDropHighlight::None);
}

// The questions are compared as exact strings, half-width kana and the \r\n break included, so any
// change to the message text breaks these cases.
const char* const kSizeQuestion = "複写先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\r\nﾃﾞｰﾀの位置関係が変わりますが複写しますか？";
const char* const kReplaceQuestion = "複写先ﾗﾍﾞﾙのﾃﾞｰﾀを削除してから複写します。\r\n複写してもよろしいですか？";

// Worked through the table: a No to either question leaves both faces as they were (3 and 0, or 3
// and 2). A Yes to the replace question on a move empties the source and leaves exactly its 3
// objects on the target. Shift without a question moves 3 and leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SheetDrag,
    ::testing::Values(DragCase{"OtherSizeNo", false, 0, false, {mrNo}, kSizeQuestion, 3, 0},
                      DragCase{"OtherSizeYes", false, 0, false, {mrYes}, kSizeQuestion, 3, 3},
                      DragCase{"OtherSizeMoveNo", false, 0, true, {mrNo}, kSizeQuestion, 3, 0},
                      DragCase{"SameSizeEmptyAsksNothing", true, 0, false, {}, nullptr, 3, 3},
                      DragCase{"ShiftMoves", true, 0, true, {}, nullptr, 0, 3},
                      DragCase{"FilledTargetNo", true, 2, false, {mrNo}, kReplaceQuestion, 3, 2},
                      DragCase{"FilledTargetMoveYes", true, 2, true, {mrYes}, kReplaceQuestion, 0, 3}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Shift pressed and released during the drag switches the target's highlight without any mouse
// movement. Escape drops the drag, and the later release over face 1 copies nothing and asks
// nothing.
TEST_F(SheetView, ShiftSwitchesTheHighlightAndEscapeDropsTheDrag)
{
    usePaper(*GridPaper("Two", 2, 1));
    fill(doc(), 0, 1);
    sheet_->ShowDocument(doc());
    QWidget* site = sheet_->SiteWidget();
    // The site needs keyboard focus for the Shift and Escape key events to reach it.
    site->setFocus();
    QTest::mousePress(site, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseMove(site, centreOf(1));
    ASSERT_EQ(sheet_->DragSource(), 0);
    ASSERT_EQ(sheet_->DropTarget(), 1);
    TLOFaceForSheet& target = *sheet_->Faces()[1];
    EXPECT_EQ(target.DropHighlight(), TDropHighlight::Copy);
    QTest::keyPress(site, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(target.DropHighlight(), TDropHighlight::Move);
    QTest::keyRelease(site, Qt::Key_Shift);
    EXPECT_EQ(target.DropHighlight(), TDropHighlight::Copy);
    QTest::keyClick(site, Qt::Key_Escape);
    EXPECT_EQ(target.DropHighlight(), TDropHighlight::None);
    EXPECT_EQ(sheet_->DragSource(), -1);
    EXPECT_EQ(sheet_->DropTarget(), -1);
    QTest::mouseRelease(site, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(countOn(doc(), 1), 0);
    EXPECT_TRUE(messages_.empty());
}

// With separate designs off, the site is disabled, so a drag neither picks a face nor asks
// anything.
TEST_F(SheetView, WithoutSeparateDesignsTheFacesCannotBePicked)
{
    usePaper(*GridPaper("Two", 2, 1));
    fill(doc(), 0, 2);
    doc().SetSeparatelyDesign(false);
    sheet_->ShowDocument(doc());
    EXPECT_FALSE(sheet_->Site().Enabled());
    drag(0, 1, Qt::NoModifier);
    EXPECT_EQ(doc().CurrentLabelNo(), 0);
    EXPECT_TRUE(messages_.empty());
    // Face 0's design stands for both: the site shows it twice.
    int shown = 0;
    for (std::size_t i = 0; i < sheet_->Site().ObjectCount(); ++i)
        shown += dynamic_cast<TLORect*>(&sheet_->Site().Objects(i)) != nullptr;
    // Two rectangles on face 0 are drawn once for each of the two faces: 2 x 2 = 4.
    EXPECT_EQ(shown, 4);
}

// Face 0 holds 1 rectangle and face 1 holds 2, so the copy onto face 1 asks the replace question;
// after Yes, face 1 holds the single copied rectangle.
TEST_F(SheetView, UndoAfterAFaceCopyRestoresTheTarget)
{
    usePaper(*GridPaper("Two", 2, 1));
    fill(doc(), 0, 1);
    fill(doc(), 1, 2);
    sheet_->ShowDocument(doc());
    EXPECT_FALSE(sheet_->Action("actUndo")->isEnabled());
    answers_ = {mrYes};
    drag(0, 1, Qt::NoModifier);
    ASSERT_EQ(countOn(doc(), 1), 1);
    ASSERT_TRUE(sheet_->Action("actUndo")->isEnabled());
    EXPECT_EQ(sheet_->Action("actUndo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

    sheet_->Action("actUndo")->trigger();
    EXPECT_EQ(countOn(doc(), 1), 2);
    EXPECT_EQ(countOn(doc(), 0), 1);
    // The restored design is the one that was there, where it was.
    std::vector<int32_t> lefts;
    for (const auto& object : doc().LoadFaceObjects(1))
        lefts.push_back(Supports<IDOPosition>(object.get())->GetLeft());
    // fill(doc(), 1, 2) stored lefts 20 and 50; after undo they come back as 50 then 20, the same
    // objects at the same places.
    EXPECT_EQ(lefts, (std::vector<int32_t>{50, 20}));
    sheet_->Action("actRedo")->trigger();
    EXPECT_EQ(countOn(doc(), 1), 1);

    // A move comes back on both faces.
    answers_ = {mrYes};
    // After the redo both faces hold 1 object, so this move onto the filled face 0 asks again; Yes
    // empties face 1, and one undo must bring back both faces.
    drag(1, 0, Qt::ShiftModifier);
    ASSERT_EQ(countOn(doc(), 1), 0);
    sheet_->Undo();
    EXPECT_EQ(countOn(doc(), 0), 1);
    EXPECT_EQ(countOn(doc(), 1), 1);

    // Leaving the view forgets it.
    window().Actions()["actLayout"]->trigger();
    // Switching to the layout view clears the sheet view's history.
    EXPECT_FALSE(sheet_->History().CanUndo());
}

TEST_F(SheetView, AFaceDesignTravelsThroughTheClipboardToAnotherDocument)
{
    usePaper(*DiscAndTrayPaper("Disc"));
    // Face 1 is the tray card of the disc-and-tray paper; making it current makes it the face Copy
    // takes.
    fill(doc(), 1, 2);
    doc().SetCurrentLabelNo(1);
    sheet_->ShowDocument(doc());
    ASSERT_TRUE(sheet_->Action("actCopy")->isEnabled());
    EXPECT_FALSE(sheet_->Action("actPaste")->isEnabled());
    sheet_->Action("actCopy")->trigger();
    EXPECT_TRUE(sheet_->Action("actPaste")->isEnabled());

    const QMimeData* clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip->hasFormat(TfrmSheet::ClipboardFormat()));
    EXPECT_TRUE(TfrmSheet::ClipboardFormat().endsWith(QStringLiteral(".SheetLabel")));
    TDOList copied;
    // The copied data can be read back by a plain TDOList from the same format; its first entry
    // carries the face size, ahead of the two rectangles.
    ASSERT_TRUE(copied.PasteClipboard(TfrmSheet::ClipboardFormat()));
    ASSERT_EQ(copied.Count(), 2u);
    // The tray card is 1500 x 1180 units with a bleed of 20 all round.
    EXPECT_EQ(copied[0].Name(), "Size00000604000004C4");
    copied.FreeAll();

    // Another document with faces of the same size takes it without asking;
    // the same design on a face of another size asks first.
    TLabelData other;
    other.SetPaper(*DiscAndTrayPaper("Disc"));
    other.SetSeparatelyDesign(true);
    other.SetCurrentLabelNo(1);
    sheet_->ShowDocument(other);
    sheet_->Action("actPaste")->trigger();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(countOn(other, 1), 2);
    other.SetCurrentLabelNo(0);
    sheet_->ShowDocument(other);
    answers_ = {mrNo};
    sheet_->PasteFace();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], kSizeQuestion);
    EXPECT_EQ(countOn(other, 0), 0);
    // The view gets the fixture's document back before other goes out of scope at the end of the
    // test.
    sheet_->ShowDocument(doc());
}

// A list copied in the sheet format but with no size entry leads to one message and nothing stored
// on face 0.
TEST_F(SheetView, PastedDataWithoutASizeIsRefusedAndNothingStored)
{
    usePaper(*GridPaper("Two", 2, 1));
    TLORect rect;
    rect.SetBoundsRect({10, 10, 40, 40});
    TDOList list;
    list.Add(rect);
    list.CopyToClipboard(TfrmSheet::ClipboardFormat());
    sheet_->PasteFace();
    EXPECT_EQ(countOn(doc(), 0), 0);
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(SheetView, CutAndClearAskFirstAndClearOnlyOnYes)
{
    usePaper(*GridPaper("Two", 2, 1));
    fill(doc(), 0, 2);
    sheet_->ShowDocument(doc());
    // One answer per question, in order: No for ClearFace, which keeps both objects, then Yes for
    // CutFace, which empties the face.
    answers_ = {mrNo, mrYes};
    sheet_->ClearFace();
    EXPECT_EQ(countOn(doc(), 0), 2);
    sheet_->CutFace();
    EXPECT_EQ(countOn(doc(), 0), 0);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], "指定されたﾗﾍﾞﾙﾃﾞｰﾀを削除します。よろしいですか？");
    // Once the face is empty there is nothing to cut, while Paste is on because the cut design is
    // on the clipboard.
    EXPECT_FALSE(sheet_->Action("actCut")->isEnabled());
    EXPECT_TRUE(sheet_->Action("actPaste")->isEnabled());
}

// A face whose stored design cannot be read cannot be copied: cutting it
// says so and leaves the stored bytes where they are.
TEST_F(SheetView, CutKeepsTheFaceWhenTheCopyFailed)
{
    usePaper(*GridPaper("Two", 2, 1));
    fill(doc(), 0, 2);
    const std::string damaged = "not a component stream";
    {
        // Overwrites stream 0 of the current sheet's name list, the stored design of face 0, with
        // bytes that cannot be read; faces is destroyed at the brace, before the view reads the
        // same storage.
        TDocNameList faces(doc().Storage(), doc().SheetStoragePath(doc().CurrentSheet()) + "\\NameList");
        faces.OpenStream(0, dmCreate)->WriteAll(damaged);
    }
    sheet_->ShowDocument(doc());
    // Drops any messages from showing the damaged document, so only the cut's own messages are
    // counted.
    messages_.clear();
    ASSERT_TRUE(sheet_->Action("actCut")->isEnabled());

    answers_ = {mrYes};
    sheet_->Action("actCut")->trigger();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "指定されたﾗﾍﾞﾙﾃﾞｰﾀを削除します。よろしいですか？");
    EXPECT_TRUE(messages_[1].starts_with("ﾗﾍﾞﾙﾃﾞｰﾀをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできなかったので、削除しませんでした。\r\n"))
        << messages_[1];
    // The text must go on past the fixed first line, which is where the cause of the failed copy
    // is given.
    EXPECT_GT(messages_[1].size(), std::string_view("ﾗﾍﾞﾙﾃﾞｰﾀをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできなかったので、削除しませんでした。\r\n").size())
        << "the message says why";
    ASSERT_TRUE(doc().HasFaceObjects(0));
    TDocNameList faces(doc().Storage(), doc().SheetStoragePath(doc().CurrentSheet()) + "\\NameList");
    // The damaged bytes are still there unchanged, and no undo step was recorded for the refused
    // cut.
    EXPECT_EQ(faces.OpenStream(0, dmRead)->ReadAll(), damaged);
    EXPECT_FALSE(sheet_->History().CanUndo());
}

TEST_F(SheetView, TheLastSheetCannotBeDeletedAndTheQuestionNamesTheSheet)
{
    EXPECT_FALSE(sheet_->Action("actDelSheet")->isEnabled());
    EXPECT_FALSE(sheet_->Action("actMoveSheet")->isEnabled());
    // Called directly with a single sheet, DeleteSheet does nothing and asks nothing.
    sheet_->DeleteSheet();
    EXPECT_EQ(doc().SheetCount(), 1);
    EXPECT_TRUE(messages_.empty());

    sheet_->Action("actAddSheet")->trigger();
    ASSERT_EQ(doc().SheetCount(), 2);
    EXPECT_EQ(sheet_->SheetTabs()->count(), 2);
    EXPECT_TRUE(sheet_->Action("actDelSheet")->isEnabled());
    // A name with $( and % is shown in the question as typed, not expanded or formatted.
    doc().SetSheetName("$(AppName) 50%");
    // Cancel on the first delete keeps both sheets; OK on the second deletes one.
    answers_ = {mrCancel, mrOk};
    sheet_->Action("actDelSheet")->trigger();
    EXPECT_EQ(doc().SheetCount(), 2);
    sheet_->Action("actDelSheet")->trigger();
    EXPECT_EQ(doc().SheetCount(), 1);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "「$(AppName) 50%」を削除しますか？");
    EXPECT_FALSE(sheet_->Action("actDelSheet")->isEnabled());
}

struct ReorderCase {
    // For each new position, the old index of the sheet placed there: {1, 2, 0, 3} puts B, C, A,
    // D.
    std::vector<int> order;
    int current;
    std::vector<std::string> want;
    // The current sheet follows its sheet: with current 1 (B) and order {1, 2, 0, 3}, B lands at
    // index 0.
    int wantCurrent;
};

class SheetReorder : public SheetView, public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(SheetReorder, KeepsEverySheetsFacesAndTheCurrentSheet)
{
    const ReorderCase& c = GetParam();
    usePaper(*GridPaper("Two", 2, 1));
    const std::vector<std::string> names{"A", "B", "C", "D"};
    // Sheet i gets i + 1 rectangles, so A holds 1 and D holds 4; the names and fills rely on
    // AddSheet making the new sheet current.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            doc().AddSheet();
        doc().SetSheetName(names[i]);
        fill(doc(), 0, int(i) + 1);
    }
    doc().SelectSheet(c.current);
    ReorderSheets(doc(), c.order);
    EXPECT_EQ(sheetNames(), c.want);
    EXPECT_EQ(doc().CurrentSheet(), c.wantCurrent);
    for (int i = 0; i < doc().SheetCount(); ++i) {
        doc().SelectSheet(i);
        // Letter minus 'A' plus 1 gives each sheet's rectangle count, so D at any position must
        // still show 4: faces travel with their sheet.
        EXPECT_EQ(countOn(doc(), 0), c.want[std::size_t(i)][0] - 'A' + 1) << c.want[std::size_t(i)];
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SheetReorder,
                         ::testing::Values(ReorderCase{{0, 1, 2, 3}, 2, {"A", "B", "C", "D"}, 2},
                                           ReorderCase{{3, 2, 1, 0}, 0, {"D", "C", "B", "A"}, 3},
                                           ReorderCase{{1, 2, 0, 3}, 1, {"B", "C", "A", "D"}, 0},
                                           ReorderCase{{0, 3, 1, 2}, 3, {"A", "D", "B", "C"}, 1}));

TEST_F(SheetView, TheOrderDialogMovesTheCurrentSheetAndCopiesToTheChosenPlace)
{
    usePaper(*GridPaper("Two", 2, 1));
    doc().SetSheetName("A");
    fill(doc(), 0, 1);
    doc().AddSheet();
    doc().SetSheetName("B");
    fill(doc(), 0, 2);
    doc().SelectSheet(0);
    sheet_->ShowDocument(doc());

    // The move dialog starts on the current sheet A at row 0, where Up is disabled; one Down puts
    // it last, where Down is disabled.
    whenDialogOpens<TfrmSheetPos>([](TfrmSheetPos& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ﾗﾍﾞﾙｼｰﾄの移動"));
        EXPECT_EQ(dialog.lbSheets->currentRow(), 0);
        EXPECT_FALSE(dialog.btnUp->isEnabled());
        dialog.btnDown->click();
        EXPECT_FALSE(dialog.btnDown->isEnabled());
        dialog.accept();
    });
    sheet_->Action("actMoveSheet")->trigger();
    EXPECT_EQ(sheetNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(doc().CurrentSheet(), 1);
    EXPECT_EQ(sheet_->SheetTabs()->SheetName(1), QStringLiteral("A"));

    // The copy dialog lists the new copy among the two sheets; two clicks on Up move it to the
    // top, so the copy of A lands at index 0 and becomes current.
    whenDialogOpens<TfrmSheetPos>([](TfrmSheetPos& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ﾗﾍﾞﾙｼｰﾄの複写"));
        EXPECT_EQ(dialog.lbSheets->count(), 3);
        if (dialog.lbSheets->currentItem()) {
            EXPECT_EQ(dialog.lbSheets->currentItem()->text(), QStringLiteral("複写したラベルシート"));
        } else {
            ADD_FAILURE() << "no sheet chosen for the copy";
        }
        dialog.btnUp->click();
        dialog.btnUp->click();
        dialog.accept();
    });
    sheet_->Action("actCopySheet")->trigger();
    const std::vector<std::string> names = sheetNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], "B");
    EXPECT_EQ(names[2], "A");
    EXPECT_EQ(doc().CurrentSheet(), 0);
    EXPECT_EQ(countOn(doc(), 0), 1);  // a copy of A
}

TEST_F(SheetView, RenamingKeepsTheNameAsTypedAndRefusesTakenNames)
{
    doc().SetSheetName("Front");
    doc().AddSheet();
    doc().SetSheetName("Back");
    sheet_->ShowDocument(doc());

    // Another sheet's name in other letters, then the sheet's own name, are
    // refused with the dialog left open; a name with "%" and "$(" is kept.
    const QString kept = QStringLiteral("50%引き $(AppName) %s");
    // this is captured because messages_ is read inside the handler, while the dialog is still
    // open.
    whenDialogOpens<TfrmSheetName>([this, kept](TfrmSheetName& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ラベルシート名の設定"));
        EXPECT_EQ(dialog.edName->text(), QStringLiteral("Back"));
        // An empty name disables OK.
        dialog.edName->setText(QString());
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        // Another sheet's name in other letter case and the sheet's own name in other case are
        // both refused, so the name check ignores letter case.
        for (const char* taken : {"fRONT", "back"}) {
            dialog.edName->setText(QString::fromUtf8(taken));
            dialog.btnOK->click();
            EXPECT_TRUE(dialog.isVisible()) << taken;
        }
        EXPECT_EQ(messages_, (std::vector<std::string>(2, "指定されたシート名はすでに存在します")));
        dialog.edName->setText(kept);
        dialog.btnOK->click();
    });
    sheet_->Action("actSheetName")->trigger();
    // The name is stored and shown in the tab exactly as typed.
    EXPECT_EQ(doc().SheetName(), kept.toStdString());
    EXPECT_EQ(sheet_->SheetTabs()->SheetName(1), kept);
}

TEST_F(SheetView, ADoubleClickOpensTheFaceInTheLayoutView)
{
    usePaper(*GridPaper("Two", 2, 1));
    // A double click makes face 1 current and leaves sheet mode for the layout view, which edits
    // the face with the same rectangle.
    QTest::mouseDClick(sheet_->SiteWidget(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(doc().CurrentLabelNo(), 1);
    auto* layout = dynamic_cast<TfrmLayout*>(window().HostedView());
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(doc().SheetMode());
    EXPECT_EQ(layout->Face().FaceRect, sheet_->Faces()[1]->FaceInfo().FaceRect);
}

// A left click picks the face Paste goes to, as a right click does.
TEST_F(SheetView, ALeftClickMakesTheFaceThePasteTarget)
{
    usePaper(*GridPaper("Two", 2, 1));
    fill(doc(), 0, 2);
    fill(doc(), 1, 1);
    sheet_->ShowDocument(doc());
    // Copy takes face 0, current since usePaper; the click then makes face 1 the target, so Paste
    // replaces its one object after Yes.
    sheet_->Action("actCopy")->trigger();

    QTest::mouseClick(sheet_->SiteWidget(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(doc().CurrentLabelNo(), 1);
    EXPECT_TRUE(sheet_->Faces()[1]->Selected());
    EXPECT_FALSE(sheet_->Faces()[0]->Selected());
    answers_ = {mrYes};
    sheet_->Action("actPaste")->trigger();
    EXPECT_EQ(countOn(doc(), 1), 2);
    EXPECT_EQ(countOn(doc(), 0), 2);
}

TEST_F(SheetView, ATabSelectsItsSheet)
{
    usePaper(*GridPaper("Two", 2, 1));
    doc().AddSheet();
    fill(doc(), 1, 2);
    doc().SelectSheet(0);
    sheet_->ShowDocument(doc());
    // Changing the tab selects sheet 1, whose face 1 holds the two rectangles; its face 0 is
    // empty, so the site shows exactly 2.
    sheet_->SheetTabs()->setCurrentIndex(1);
    EXPECT_EQ(doc().CurrentSheet(), 1);
    int shown = 0;
    for (std::size_t i = 0; i < sheet_->Site().ObjectCount(); ++i)
        shown += dynamic_cast<TLORect*>(&sheet_->Site().Objects(i)) != nullptr;
    EXPECT_EQ(shown, 2);
}

TEST_F(SheetView, ADesignShowsAsItPrintsNothingInTheHole)
{
    usePaper(*DiscAndTrayPaper("Disc"));
    const TRect outer = sheet_->Faces().at(0)->FaceInfo().GetOuterRect();
    {
        TLORect cover;
        // The bounds are relative to the face: they start at 0, 0 and span the whole outer
        // rectangle, so the fill covers the disc and its corners.
        cover.SetBoundsRect({0, 0, outer.Right - outer.Left, outer.Bottom - outer.Top});
        TColorSpec red;
        // The test expects 0x0000FF to show as Qt::red, so the value is read with red in the low
        // byte.
        red.SetColor(0x0000FF);
        cover.SetFillColor(red);
        cover.SetFillInside(true);
        TDOList list;
        list.Add(cover);
        doc().SaveFaceObjects(0, list);
    }
    sheet_->ShowDocument(doc());
    // Lets pending updates from ShowDocument run before the widget is grabbed.
    QApplication::processEvents();
    const QImage shown = sheet_->SiteWidget()->grab().toImage();
    const auto at = [&](TPoint logical) {
        const TPoint p = sheet_->Site().LogicalToDevice(logical);
        return QColor(shown.pixel(p.x, p.y));
    };
    const TPoint c{(outer.Left + outer.Right) / 2, (outer.Top + outer.Bottom) / 2};
    // The site shows the design as it prints: the fill appears only on the ring, with the hole and
    // the corners outside the disc left white.
    EXPECT_EQ(at(c), QColor(Qt::white)) << "the hole";
    EXPECT_EQ(at({outer.Left + 40, outer.Top + 40}), QColor(Qt::white)) << "the corner beside the disc";
    EXPECT_EQ(at({c.x, outer.Top + 200}), QColor(Qt::red)) << "the ring";
}

}  // namespace
}  // namespace orvella::test
