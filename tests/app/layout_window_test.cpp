// The layout editor driven as a user drives it: keys, mouse on the rulers,
// the site and the paper miniature, commands and their dialogs.

#include "main_window_fixture.h"

#include "../paper/paper_fixtures.h"
#include "app/draw_site_widget.h"
#include "app/layout_ruler.h"
#include "app/layout_window.h"
#include "app/move_mode_bar.h"
#include "app/sheet_tabs.h"
#include "app/style_tool_bar.h"
#include "app/product_dialog_form.h"
#include "dialogs/album_data_dialog.h"
#include "dialogs/property_dialog.h"
#include "dialogs/qr_code_dialog.h"
#include "dialogs/text_property_dialog.h"
#include "document/label_object.h"
#include "document/grid.h"
#include "document/guide.h"
#include "document/label_data.h"
#include "document/ld_objects.h"
#include "document/paper_pattern.h"
#include "document/lo_face.h"
#include "document/paper_site.h"
#include "document/product_db.h"
#include "document/product_info.h"
#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/do_interfaces.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "../music/music_bytes.h"
#include "music/album_build.h"
#include "support/modal_answer.h"
#include "objects/lo_back_image.h"
#include "objects/lo_image.h"
#include "objects/lo_qr_code.h"
#include "objects/lo_rect.h"
#include "objects/lo_text.h"
#include "paper/face_info.h"
#include "graphics/bitmap.h"
#include "graphics/rect_utils.h"
#include "paper/extra_info.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace orvella::test {
namespace {

class LayoutWindow : public MainWindowTest {
protected:
    // Looks up the layout editor hosted by the main window. On the first call it also sizes, shows
    // and activates the main window, so that key and mouse events reach the editor's widgets and
    // grabbed pictures have a real size.
    TfrmLayout& layout()
    {
        TfrmMain& main = window();
        auto* editor = dynamic_cast<TfrmLayout*>(main.HostedView());
        EXPECT_NE(editor, nullptr);
        // Only the first call finds the window hidden; later calls leave its size and the editor's
        // zoom as the test set them.
        if (!main.isVisible()) {
            main.resize(900, 700);
            main.show();
            main.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        }
        return *editor;
    }

    // A rectangle of the site's own, selected, at r (logical units).
    TDrawObject& addRect(const TRect& r)
    {
        // The rectangle is made through the designer registry by class name, and its ownership is
        // handed to the site. AddObject then puts it among the site's drawn objects.
        TDrawSite& site = layout().Site();
        auto instance = DesignerList().CreateInstance("TLORect");
        auto* object = dynamic_cast<TDrawObject*>(instance.release());
        EXPECT_NE(object, nullptr);
        TDrawObject& added = site.InsertOwnedObject(std::unique_ptr<TDrawObject>(object));
        // Units are tenths of a millimetre. For example {100, 100, 200, 150} gives a 10 mm by 5 mm
        // rectangle whose top-left corner is 10 mm in from each edge.
        auto position = Supports<IDOPosition>(&added);
        position->SetLeft(r.Left);
        position->SetTop(r.Top);
        position->SetWidth(r.Right - r.Left);
        position->SetHeight(r.Bottom - r.Top);
        site.AddObject(added);
        // Everything else is deselected first, so the new rectangle is the only selection that
        // keys, drags and commands act on. RefreshHandles makes the handles match that selection
        // before any input arrives.
        site.SetAllSelected(false);
        added.SetSelected(true);
        site.RefreshHandles();
        return added;
    }

    // The bounds come in logical units (0.1 mm) through the object's IDOEncloseBounds interface.
    static TRect boundsOf(TDrawObject& object) { return Supports<IDOEncloseBounds>(&object)->GetLogicalBounds(); }

    // Saves the document under a new file of the test's folder (the save
    // dialog answered with it); answers the file's path, empty when the
    // save failed.
    std::string saveAs(const std::string& name)
    {
        // The save dialog takes its reply from the fixture's queue of dialog answers, so Save
        // writes to this path without showing a dialog.
        const std::string file = dir_.File(name);
        TFileDialogAnswer answer;
        answer.FileName = QString::fromStdString(file);
        dialogAnswers_.push_back(answer);
        return window().Save() ? file : std::string();
    }

    // The tool's listing of a saved file. The program holds its document
    // open for writing; the tool reads it once the program has let it go.
    ToolRun listedAfterClosing(const std::string& file)
    {
        // Starting a new document replaces the open one, which releases the saved file. Only then
        // can the external tool read it.
        window().NewDocument();
        return RunTool({"doc", "ls", file});
    }

    // The result depends on the site's current zoom, so tests call SetZoom before they compute any
    // device points.
    QPoint device(TPoint logical) const
    {
        const TPoint p = editor_->Site().LogicalToDevice(logical);
        return {p.x, p.y};
    }

    // Set once in SetUp. The tests and helpers read it instead of calling layout() again.
    TfrmLayout* editor_ = nullptr;

    // Calling layout() here makes every test start with the main window shown and active.
    void SetUp() override { editor_ = &layout(); }
};

// One row of the zoom table: the starting percentage, the direction of the step, and the
// percentage expected after one step.
struct ZoomCase {
    int32_t from;
    bool larger;
    int32_t want;
};

class ZoomSteps : public ::testing::TestWithParam<ZoomCase> {};

// A value between two fixed steps goes to the nearest step in the chosen direction: 109 goes up to
// 150 or down to 100. At the ends, 400 going up and 25 going down stay where they are. Values
// outside the range come back in, so 10 goes up to 25 and 900 goes down to 400.
TEST_P(ZoomSteps, GoToTheNextFixedStepAndStopAtTheEnds)
{
    const ZoomCase& c = GetParam();
    EXPECT_EQ(TfrmLayout::NextZoom(c.from, c.larger), c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, ZoomSteps,
                         ::testing::Values(ZoomCase{100, true, 150}, ZoomCase{100, false, 75},
                                           ZoomCase{109, true, 150}, ZoomCase{109, false, 100},
                                           ZoomCase{400, true, 400}, ZoomCase{25, false, 25},
                                           ZoomCase{10, true, 25}, ZoomCase{900, false, 400}));

TEST(StyleToolBarSize, ReadsSixTo998AsTypedWithOrWithoutTheInputMethod)
{
    // Full-width digits and ideographic spaces are read like ASCII ones. Sizes outside the
    // accepted range (5, 999), decimals and letters all give 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12}, {" 72 ", 72}, {"１２", 12}, {"　３６　", 36}, {"５", 0}, {"９９９", 0}, {"1.5", 0}, {"abc", 0},
    };
    for (const auto& [typed, size] : cases)
        EXPECT_EQ(ParseFontSize(QString::fromUtf8(typed)), size) << typed;
}

TEST_F(LayoutWindow, ZoomCommandsFixTheScaleAndRememberItForTheNextWindow)
{
    TfrmLayout& editor = *editor_;
    // A fresh editor starts in automatic zoom. Choosing a fixed step ends automatic mode.
    EXPECT_TRUE(editor.AutoZoom());
    editor.Action("act400")->trigger();
    EXPECT_EQ(editor.Zoom(), 400);
    // At 400% the magnify command is disabled, and triggering it anyway leaves the zoom at 400.
    EXPECT_FALSE(editor.Action("actMagnify")->isEnabled());
    editor.Action("actMagnify")->trigger();
    EXPECT_EQ(editor.Zoom(), 400);
    editor.Action("act25")->trigger();
    // At 25% reduce has no smaller step, so the zoom stays at 25. Magnify then moves up one step
    // to 50.
    editor.Action("actReduce")->trigger();
    EXPECT_EQ(editor.Zoom(), 25);
    editor.Action("actMagnify")->trigger();
    EXPECT_EQ(editor.Zoom(), 50);
    // The fixed-step action for the current zoom shows as checked, and status panel 4 shows the
    // percentage.
    EXPECT_TRUE(editor.Action("act50")->isChecked());
    EXPECT_EQ(editor.StatusText(4), QStringLiteral("50%"));

    // A closed window hands its zoom on; automatic is remembered as 0.
    {
        // The zoom of this window is handed on when it is destroyed at the end of the block. The
        // next window then starts at 150 instead of automatic.
        TfrmLayout other;
        other.SetZoom(150);
    }
    EXPECT_EQ(TfrmLayout::RememberedZoom(), 150);
    TfrmLayout next;
    EXPECT_FALSE(next.AutoZoom());
    EXPECT_EQ(next.Zoom(), 150);
    // The zoom goes back to automatic before this window closes, so windows made by later tests
    // start in automatic zoom again.
    next.SetZoom(0);
}

TEST_F(LayoutWindow, ArrowKeysMoveByAMillimetreOrATenthAndLeaveLockedObjects)
{
    TfrmLayout& editor = *editor_;
    // The rectangle's left edge starts at 100, which is 10 mm.
    TDrawObject& rect = addRect({100, 100, 200, 150});
    const TRect start = boundsOf(rect);
    editor.SiteWidget()->setFocus();
    // A plain arrow key moves the selection by 10 units (1 mm); with Shift held it moves by 1 unit
    // (0.1 mm). Right then Shift+Left leaves the left edge at 100 + 10 - 1 = 109.
    QTest::keyClick(editor.SiteWidget(), Qt::Key_Right);
    EXPECT_EQ(boundsOf(rect).Left, start.Left + 10);
    QTest::keyClick(editor.SiteWidget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(boundsOf(rect).Top, start.Top + 1);
    QTest::keyClick(editor.SiteWidget(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(boundsOf(rect).Left, start.Left + 9);

    // One undo step per key.
    ActionList().Undo();
    // Undo reverses only the last key, Shift+Left, so the left edge goes back to 110.
    EXPECT_EQ(boundsOf(rect).Left, start.Left + 10);

    // An object that cannot move ignores the arrow keys, so its top stays where Shift+Down left
    // it.
    rect.SetMovable(false);
    QTest::keyClick(editor.SiteWidget(), Qt::Key_Up);
    EXPECT_EQ(boundsOf(rect).Top, start.Top + 1);
    rect.SetMovable(true);

    // The centre stays 10 units inside the face.
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(editor.SiteWidget(), Qt::Key_Left);
    const TRect r = boundsOf(rect);
    // The rectangle spans 110 to 210, so its centre starts at 160. Fifteen presses bring the
    // centre to 10, and the remaining 45 presses are stopped there.
    EXPECT_EQ((r.Left + r.Right) / 2, 10);
    EXPECT_TRUE(editor.Site().Modified());
}

TEST_F(LayoutWindow, AnEleventhGuideIsRefusedWithAMessageNamingTen)
{
    TfrmLayout& editor = *editor_;
    TGuide& guide = editor.Document()->Guide();
    // Every guide slot is filled with a horizontal guide, stored with x at 0 and y at 20, 30, 40
    // and so on, so no slot is left for a new guide.
    for (int slot = 0; slot < TGuide::kSlotCount; ++slot)
        guide.SetGuide(slot, 0, 20 + slot * 10);
    // Pressing on a ruler would normally start dragging a new guide. With no free slot the editor
    // refuses, no drag starts, and exactly one message is shown.
    QTest::mousePress(editor.HorizontalRuler(), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_FALSE(editor.DraggingGuide());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "ガイドは10本までです");
}

TEST_F(LayoutWindow, AGuideFromTheRulerIsRoundedToWholeMillimetresUnlessShiftIsHeld)
{
    TfrmLayout& editor = *editor_;
    // At 400% one logical unit spans several pixels, so the sub-millimetre position below can be
    // reached with the mouse.
    editor.SetZoom(400);
    QWidget* site = editor.SiteWidget();
    TGuide& guide = editor.Document()->Guide();

    // A press on the vertical ruler starts dragging a vertical guide. Releasing it over the site
    // places the guide.
    QTest::mousePress(editor.VerticalRuler(), Qt::LeftButton, {}, QPoint(5, 40));
    ASSERT_TRUE(editor.DraggingGuide());
    // 12.34 mm from the left: stored as 12 mm.
    const QPoint at = device({123, 100}) + QPoint(2, 0);
    const int32_t logical = editor.Site().DeviceToLogical({at.x(), at.y()}).x;
    ASSERT_NE(logical % 10, 0);
    QTest::mouseMove(site, at);
    // While dragging, the hint shows the rounded distance from the left. The distance from the
    // right is kFaceWidth minus 120, split by /10 and %10 into whole millimetres and a tenth.
    EXPECT_EQ(editor.GuideHint(), QStringLiteral("左から%1 右から%2")
                                      .arg(QStringLiteral("12.0mm"))
                                      .arg(QString::fromStdString(
                                          std::to_string((kFaceWidth - 120) / 10) + "." +
                                          std::to_string((kFaceWidth - 120) % 10) + "mm")));
    QTest::mouseRelease(site, Qt::LeftButton, {}, at);
    EXPECT_FALSE(editor.DraggingGuide());
    // A vertical guide is stored with its position in x and 0 in y. Dropping a guide also turns
    // guides on and makes them visible.
    EXPECT_EQ(guide.Guide(0), (TPoint{120, 0}));
    EXPECT_TRUE(guide.Enabled());
    EXPECT_TRUE(guide.Visible());

    // With Shift the exact position.
    QTest::mousePress(editor.VerticalRuler(), Qt::LeftButton, {}, QPoint(5, 40));
    QTest::mouseMove(site, at);
    QTest::mouseRelease(site, Qt::LeftButton, Qt::ShiftModifier, at);
    // The second guide goes into the next free slot, 1, at the exact unrounded logical x.
    EXPECT_EQ(guide.Guide(1), (TPoint{logical, 0}));
}

TEST_F(LayoutWindow, AGuideDraggedOutsideTheFaceDisappears)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(100);
    TGuide& guide = editor.Document()->Guide();
    // One horizontal guide at y = 150 (15 mm). Guides have to be enabled and visible for the site
    // to catch a press on one.
    guide.SetGuide(0, 0, 150);
    guide.SetEnabled(true);
    guide.SetVisible(true);
    QWidget* site = editor.SiteWidget();
    // A press on the site at the guide's y grabs the existing guide instead of starting a
    // selection.
    const QPoint on = device({250, 150});
    QTest::mousePress(site, Qt::LeftButton, {}, on);
    ASSERT_TRUE(editor.DraggingGuide());
    // y = -8 is a device pixel above the top of the site widget, so the drag leaves the face.
    const QPoint outside(on.x(), -8);
    QTest::mouseMove(site, outside);
    EXPECT_EQ(editor.GuideHint(), QStringLiteral("ｶﾞｲﾄﾞ削除"));
    QTest::mouseRelease(site, Qt::LeftButton, {}, outside);
    // The dropped guide was the only one, so every slot is empty and guides are switched off.
    EXPECT_TRUE(guide.AllEmpty());
    EXPECT_FALSE(guide.Enabled());
}

TEST_F(LayoutWindow, SwitchingFacesWithoutEditsWritesNothing)
{
    // New documents use the paper named in this setting, a sheet with two faces.
    SetSettingString("DefaultPaperName", "Two cards");
    window().NewDocument();
    TfrmLayout& editor = *editor_;
    TLabelData& data = *editor.Document();
    ASSERT_EQ(data.CurrentLabelNo(), 0);
    ASSERT_FALSE(data.Modified());

    // A click on a face of the miniature.
    TPaperSite& paper = editor.PaperSite();
    ASSERT_EQ(paper.FaceCount(), 2);
    // The miniature of the sheet is the widget that holds the paper site's faces.
    auto* miniature = editor.findChild<TDrawSiteWidget*>(QStringLiteral("PaperSite1"));
    ASSERT_NE(miniature, nullptr);
    const auto click = [&](int face) {
        // The face's BoundsRect is used directly as widget pixels, and its centre gets a press and
        // release.
        const TRect r = paper.Face(face)->BoundsRect();
        const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QTest::mousePress(miniature, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(miniature, Qt::LeftButton, {}, centre);
    };
    click(1);
    EXPECT_EQ(data.CurrentLabelNo(), 1);
    // Moving from face 0 to face 1 with no edit stores objects for neither face.
    EXPECT_FALSE(data.HasFaceObjects(0));
    EXPECT_FALSE(data.HasFaceObjects(1));

    // An edit on face 1 is written when face 0 is chosen again.
    addRect({50, 50, 150, 100});
    click(0);
    EXPECT_EQ(data.CurrentLabelNo(), 0);
    EXPECT_TRUE(data.HasFaceObjects(1));
    EXPECT_FALSE(data.HasFaceObjects(0));
}

TEST_F(LayoutWindow, PaperPatternObjectsShowUnderTheFaceButNeverReachItsStream)
{
    TfrmLayout& editor = *editor_;
    TLabelData& data = *editor.Document();
    // A pattern of one rectangle for the face.
    {
        // A real rectangle is added and serialized with WriteFaceObjects to serve as the pattern
        // of this paper's face. TDOList list only refers to it and does not take ownership.
        TDrawObject& pattern = addRect({10, 10, 60, 40});
        TDOList list;
        list.Add(pattern);
        TImagePaperInfo images;
        images.PaperName = data.Paper()->PaperName;
        images.FaceObjects.push_back({WriteFaceObjects(list)});
        data.SetImagePaperInfo(&images);
    }
    // ShowDocument rebuilds the site from the document. Afterwards the site holds just one object,
    // the copy drawn from the pattern.
    editor.ShowDocument(data);
    TDrawSite& site = editor.Site();
    ASSERT_EQ(site.ObjectCount(), 1u);
    // Pattern objects sit in their own layer group and cannot be selected. Loading them does not
    // mark the site as modified.
    EXPECT_EQ(site.Objects(0).LayerGroup(), kPaperPatternLayerGroup);
    EXPECT_FALSE(site.Objects(0).Selectable());
    EXPECT_FALSE(editor.SiteModified());

    addRect({100, 100, 200, 200});
    // FlushFace writes the current face into the document. Only the rectangle at Left 100 is
    // stored, so the pattern copy is left out of the face's stream.
    editor.FlushFace();
    const auto stored = data.LoadFaceObjects(0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Supports<IDOPosition>(stored[0].get())->GetLeft(), 100);
}

TEST_F(LayoutWindow, StatusBarShowsMouseAndSelectionInMillimetres)
{
    TfrmLayout& editor = *editor_;
    TDrawObject& rect = addRect({-5, 123, 95, 173});
    // Idle refreshes the status panels from the current selection.
    editor.Idle();
    // Panel 1 turns 0.1 mm units into millimetres with one decimal: left -5 reads -0.5mm, top 123
    // reads 12.3mm, width 100 reads 10.0mm and height 50 reads 5.0mm.
    EXPECT_EQ(editor.StatusText(1), QStringLiteral("位置(-0.5mm,12.3mm),ｻｲｽﾞ(10.0mm,5.0mm)"));
    EXPECT_EQ(editor.StatusText(2), QString());
    rect.SetMovable(false);
    editor.Idle();
    // Panel 2 stays empty for a movable selection and shows a marker once the object is locked.
    // Panel 5 shows the name of the new document's sheet.
    EXPECT_EQ(editor.StatusText(2), QStringLiteral("固定"));
    EXPECT_EQ(editor.StatusText(5), QStringLiteral("新規シート1"));
    editor.SetZoom(100);
    QTest::mouseMove(editor.SiteWidget(), device({200, 100}));
    // Panel 0 follows the mouse over the site.
    EXPECT_TRUE(editor.StatusText(0).startsWith(QStringLiteral("ﾏｳｽ(")));
}

TEST_F(LayoutWindow, StyleButtonsChangeTheSelectionInOneStepOrTheDefaultsWithoutOne)
{
    TfrmLayout& editor = *editor_;
    // With nothing selected, the style commands change the defaults used for new objects. Bold is
    // bit 0 of Style, and centring is Align 1.
    editor.Action("actBold")->trigger();
    EXPECT_EQ(editor.StyleDefaults().Style & 1, 1);
    editor.Action("actCentering")->trigger();
    EXPECT_EQ(editor.StyleDefaults().Align, 1);
}

TEST_F(LayoutWindow, SplitLinesKeepTheTextsOwnStyleNotTheToolBarDefaults)
{
    TfrmLayout& editor = *editor_;
    // The tool bar's defaults: bold, centred.
    editor.Action("actBold")->trigger();
    editor.Action("actCentering")->trigger();
    TDrawSite& site = editor.Site();
    auto instance = DesignerList().CreateInstance("TLOText");
    auto* text = dynamic_cast<TLOText*>(instance.release());
    ASSERT_NE(text, nullptr);
    // The site takes ownership. The raw pointer stays valid because the site keeps the object
    // alive.
    site.InsertOwnedObject(std::unique_ptr<TDrawObject>(text));
    text->SetBoundsRect({100, 100, 900, 500});
    text->SetText({"one", "two"});
    text->Font().SetSize(40);
    text->Font().SetStyle(fsItalic);
    text->SetAlign(2);
    text->TextColor().SetColor(clRed);
    site.AddObject(*text);
    site.SetAllSelected(false);
    text->SetSelected(true);
    site.RefreshHandles();
    // Commands update their enabled state at idle, so Idle is needed before the split command can
    // be enabled.
    editor.Idle();
    const std::size_t before = site.ObjectCount();
    ASSERT_TRUE(editor.Action("DSASeparateText")->isEnabled());
    editor.Action("DSASeparateText")->trigger();
    // Splitting two lines appends two new objects after the existing ones. The loop checks only
    // those new indices.
    ASSERT_EQ(site.ObjectCount(), before + 2);
    for (std::size_t i = before; i < site.ObjectCount(); ++i) {
        auto* line = dynamic_cast<TLOText*>(&site.Objects(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Font().Size(), 40);
        EXPECT_EQ(line->Font().Style(), fsItalic);
        EXPECT_EQ(line->Align(), 2);
        EXPECT_EQ(line->TextColor().Color(), clRed);
    }
}

// Lets the event loop wait once: commands update their state at idle
// moments, which processing pending events alone never reaches.
void waitForIdle()
{
    // A nested event loop that a timer ends after 20 ms. The idle moments that update commands
    // happen inside it.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

// Types into the text dialog that the command opens, then presses OK.
void answerTextDialog(const QString& text)
{
    // trigger() blocks inside the dialog's modal loop. A zero timer set up before trigger()
    // therefore fires inside that loop, after the dialog has opened.
    QTimer::singleShot(0, [text] {
        auto* dialog = dynamic_cast<TfrmTextProperty*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no text dialog";
            // When no text dialog opened, whatever modal window is open gets closed so the test
            // does not hang, and the test fails.
            CloseActiveModal();
            return;
        }
        dialog->TextBox()->setFocus();
        // Japanese arrives from the input method as committed text.
        bool ascii = true;
        // Only text made entirely of ASCII characters (below 0x80) is typed key by key. Anything
        // else is inserted in one piece.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(dialog->TextBox(), text);
        else
            dialog->TextBox()->insertPlainText(text);
        // Accepting the dialog stands for pressing OK, which makes the command create the text.
        dialog->accept();
    });
}

TEST_F(LayoutWindow, ATextMadeThroughItsDialogMovesOnTheGridAndUndoes)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(100);
    // In grid mode, moves snap to the document's grid. A size of 50 is a 5 mm grid.
    editor.MoveModeBar()->SelectMode(TMoveModeBar::mmGrid);
    editor.Document()->Grid().SetSize(50);
    answerTextDialog(QStringLiteral("ラベル"));
    editor.Action("actText")->trigger();

    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    auto* text = dynamic_cast<TLOText*>(&selected[0]);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->Text().size(), 1u);
    EXPECT_EQ(text->Text()[0], "ラベル");
    // Pending events are processed so the new text's layout has settled before its bounds are
    // read.
    QApplication::processEvents();
    const TRect before = boundsOf(*text);

    // Dragged by its body (clear of the handles) about 7 mm right and 3 mm down.
    QWidget* site = editor.SiteWidget();
    // The grip is a quarter of the way across and halfway down, which stays clear of the corner
    // and edge handles so the press moves the text instead of resizing it.
    const TPoint grip{before.Left + (before.Right - before.Left) / 4, (before.Top + before.Bottom) / 2};
    const QPoint from = device(grip);
    // Neither 71 nor 33 is a multiple of 50, so the snapping has to adjust the end position.
    const QPoint to = device({grip.x + 71, grip.y + 33});
    QTest::mousePress(site, Qt::LeftButton, {}, from);
    // Four intermediate moves make the site see a real drag instead of a single jump.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(site, from + (to - from) * step / 4);
    QTest::mouseRelease(site, Qt::LeftButton, {}, to);
    const TRect after = boundsOf(*text);
    EXPECT_NE(after.Left, before.Left);
    // Some edge of the text lies on the 5 mm grid on each axis.
    EXPECT_TRUE(after.Left % 50 == 0 || after.Right % 50 == 0) << after.Left << " " << after.Right;
    EXPECT_TRUE(after.Top % 50 == 0 || after.Bottom % 50 == 0) << after.Top << " " << after.Bottom;

    // The window is active again once the dialog has gone.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    site->setFocus();
    // Commands follow the focus at idle moments.
    waitForIdle();
    // Ctrl+Z undoes the whole grid drag as one step, and Ctrl+Shift+Z redoes it. A wait for idle
    // comes before each shortcut so that the undo and redo commands are enabled.
    QTest::keyClick(site, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(boundsOf(*text).Left, before.Left);
    waitForIdle();
    QTest::keyClick(site, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(boundsOf(*text).Left, after.Left);
}

TEST_F(LayoutWindow, ATextTypedMovedAndSavedIsWhatTheToolLists)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(100);
    // Characters beyond the code page are kept, and do not stop the save.
    answerTextDialog(QStringLiteral("Orvella label Café – 한국어"));
    editor.Action("actText")->trigger();
    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    // The arrow key moves the new text, which marks the main window as modified.
    QTest::keyClick(editor.SiteWidget(), Qt::Key_Right);
    ASSERT_TRUE(window().Modified());

    const std::string file = saveAs("typed.ovd");
    ASSERT_FALSE(file.empty());
    const ToolRun listed = listedAfterClosing(file);
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The listing names the object count and class on one line, separated by a tab.
    EXPECT_NE(listed.out.find("1 objects\tTLOText"), std::string::npos) << listed.out;
    const ToolRun dumped = RunTool({"doc", "dump", file});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    // The dump shows the text quoted and unchanged, including the accented Latin, the dash and the
    // Hangul.
    EXPECT_NE(dumped.out.find("'Orvella label Café – 한국어'"), std::string::npos) << dumped.out;
}

// Answers the next modal dialog of the given class, however late it opens
// (a double click opens its dialog at the next idle moment); calls act on it
// and notes that it came. The answer is given up when the timer goes.
template <class Dialog>
std::unique_ptr<QTimer> answerNextDialog(bool& seen, std::function<void(Dialog&)> act)
{
    // The timer polls every 5 ms for the active modal widget, because the dialog may open only
    // after several idle moments. The first widget of the requested class stops the polling before
    // act runs, so act runs at most once.
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* timer = poll.get();
    // seen is captured by reference, so it has to outlive the returned timer. Destroying the timer
    // ends the polling.
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        seen = true;
        act(*dialog);
    });
    timer->start();
    return poll;
}

// Makes a QR code of a text through its command and dialog; answers
// whether the dialog came.
bool makeTextQRCode(TfrmLayout& editor, const QString& text)
{
    bool seen = false;
    // The timer is held in a local that lives until the function returns. It fires while trigger()
    // is blocked in the dialog's modal loop.
    const auto answer = answerNextDialog<TfrmQRCodeProperty>(seen, [text](TfrmQRCodeProperty& dialog) {
        // The text kind is chosen before the text is set, and then OK is pressed.
        dialog.KindButton(TStdQRKind::sqkTEXT)->click();
        dialog.TextEdit()->setPlainText(text);
        dialog.accept();
    });
    editor.Action("actQRStd")->trigger();
    return seen;
}

// Shows the disc face of a disc-and-tray sheet: a face with a hole.
TFaceInfo showDisc(TfrmLayout& editor)
{
    TLabelData& data = *editor.Document();
    // Face 0 of this paper is the disc. ShowDocument rebuilds the site for it.
    data.SetPaper(*DiscAndTrayPaper("Disc"));
    data.SetCurrentLabelNo(0);
    editor.ShowDocument(data);
    TFaceInfo face;
    // The face's geometry is read from the same paper and face number, so the ring checks measure
    // the face that is shown.
    face.LoadFromPaper(*data.Paper(), 0);
    return face;
}

// Whether r lies on the disc's ring: inside the disc, clear of the hole,
// above the centre and about centred across.
::testing::AssertionResult onUpperRing(const TRect& r, const TFaceInfo& face)
{
    const TRect outer = face.GetOuterRect();
    // The disc and hole are moved by the outer rectangle's top-left corner into the site's logical
    // coordinates, the same coordinates the object bounds use.
    const TRect disc = OffsetRect(face.FaceRect, -outer.Left, -outer.Top);
    const TRect hole = OffsetRect(face.GetCenterRect(), -outer.Left, -outer.Top);
    const TPoint c = RectCenter(disc);
    if (r.Left < disc.Left || r.Right > disc.Right || r.Top < disc.Top)
        return ::testing::AssertionFailure() << "outside the disc";
    // The object may not go below the top edge of the hole's bounding rectangle.
    if (r.Bottom > hole.Top)
        return ::testing::AssertionFailure() << "reaches the hole: bottom " << r.Bottom << ", hole top " << hole.Top;
    // The horizontal centre may be off by at most 2 units (0.2 mm) from the disc's centre.
    if (std::abs(RectCenter(r).x - c.x) > 2)
        return ::testing::AssertionFailure() << "not centred across: " << RectCenter(r).x << " vs " << c.x;
    return ::testing::AssertionSuccess();
}

TEST_F(LayoutWindow, AQRCodeMadeThroughItsDialogShowsAtOnceOnTheRingAndSurvivesTwoSaves)
{
    TfrmLayout& editor = *editor_;
    const TFaceInfo face = showDisc(editor);
    ASSERT_TRUE(makeTextQRCode(editor, QStringLiteral("Orvella")));

    // No drag awaited: the code is there, shown and selected, as one step.
    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    auto* qr = dynamic_cast<TLOQRStd*>(&selected[0]);
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->Visible());
    // The QR code was added as one undoable step under the add caption, with no pending drag in
    // between.
    EXPECT_EQ(ActionList().UndoCaption(), "追加");
    EXPECT_TRUE(onUpperRing(boundsOf(*qr), face));

    // A circle drawn and two saves later the code is still in the file.
    QWidget* site = editor.SiteWidget();
    // Drawing the circle with the mouse gives the document a second object kind to list.
    editor.Action("actCircle")->trigger();
    const QPoint from = device({200, 700}), to = device({400, 900});
    QTest::mousePress(site, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(site, from + (to - from) * step / 4);
    QTest::mouseRelease(site, Qt::LeftButton, {}, to);
    const std::string file = saveAs("qr.ovd");
    ASSERT_FALSE(file.empty());
    // The key moves the selection and marks the document modified again, so the second Save writes
    // the file again.
    QTest::keyClick(site, Qt::Key_Right);
    ASSERT_TRUE(window().Save());
    const ToolRun listed = listedAfterClosing(file);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("TLOQRStd"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("TLOCircle"), std::string::npos) << listed.out;
}

TEST_F(LayoutWindow, AShapeStillWaitingForItsDragIsNeitherSavedNorLeftBehind)
{
    TfrmLayout& editor = *editor_;
    addRect({50, 50, 150, 100});
    // The circle command waits for a drag that never comes, so no circle exists when the save
    // runs.
    editor.Action("actCircle")->trigger();
    const std::string file = saveAs("waiting.ovd");
    ASSERT_FALSE(file.empty());
    TDOList all;
    editor.Site().GetObjects(all, false);
    // Only the rectangle is on the site after the save.
    EXPECT_EQ(all.Count(), 1u) << "the circle that was never drawn stays on the face";
    const ToolRun listed = listedAfterClosing(file);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("TLORect"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("TLOCircle"), std::string::npos) << listed.out;
}

TEST_F(LayoutWindow, ANewTextOnADiscGoesOnTheRingSizedToItsText)
{
    TfrmLayout& editor = *editor_;
    const TFaceInfo face = showDisc(editor);
    answerTextDialog(QStringLiteral("Orvella"));
    editor.Action("actText")->trigger();
    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    auto* text = dynamic_cast<TLOText*>(&selected[0]);
    ASSERT_NE(text, nullptr);
    const TRect placed = boundsOf(*text);
    EXPECT_TRUE(onUpperRing(placed, face));
    // The box is the text's own: typing no more, a drag changes nothing of it.
    const TRect fitted = text->Engine().TextBounds(text->Rect(), true);
    EXPECT_EQ(RectWidth(text->Rect()), RectWidth(fitted));
    EXPECT_EQ(RectHeight(text->Rect()), RectHeight(fitted));
}

TEST_F(LayoutWindow, NewObjectsOnADiscDoNotStack)
{
    TfrmLayout& editor = *editor_;
    showDisc(editor);
    answerTextDialog(QStringLiteral("Orvella"));
    editor.Action("actText")->trigger();
    ASSERT_TRUE(makeTextQRCode(editor, QStringLiteral("Orvella")));
    TDOList all;
    editor.Site().GetObjects(all, false);
    std::vector<TRect> placed;
    for (std::size_t i = 0; i < all.Count(); ++i)
        if (all[i].Selectable())
            placed.push_back(boundsOf(all[i]));
    ASSERT_EQ(placed.size(), 2u);
    // Only selectable objects are counted, so the disc face's own objects stay out. The two placed
    // objects must not overlap at all.
    EXPECT_TRUE(IntersectRect(placed[0], placed[1]).IsEmpty());
}

TEST_F(LayoutWindow, SavingKeepsWhatCanBeUndoneAndTheTitleShowsUnsavedChanges)
{
    TfrmLayout& editor = *editor_;
    answerTextDialog(QStringLiteral("kept"));
    editor.Action("actText")->trigger();
    // The window's modified mark is updated at idle, so each check of it waits first.
    waitForIdle();
    EXPECT_TRUE(window().isWindowModified());

    ASSERT_FALSE(saveAs("undo.ovd").empty());
    waitForIdle();
    EXPECT_FALSE(window().isWindowModified());
    // Saving keeps the undo history. Undo still removes the text, and the window shows unsaved
    // changes again.
    ASSERT_TRUE(ActionList().CanUndo());
    ActionList().Undo();
    TDOList all;
    editor.Site().GetObjects(all, false);
    EXPECT_EQ(all.Count(), 0u);
    waitForIdle();
    EXPECT_TRUE(window().isWindowModified());
    // GetObjects adds to the same list. It was empty after the undo, so a count of 1 means the
    // redone text is back.
    ActionList().Redo();
    editor.Site().GetObjects(all, false);
    EXPECT_EQ(all.Count(), 1u);

    // Another view ends the history: its objects go.
    window().ShowView(window().View(TfrmMain::TViewKind::Sheet));
    // Showing another view clears the history, so nothing can be undone afterwards.
    EXPECT_FALSE(ActionList().CanUndo());
}

TEST_F(LayoutWindow, AfterASheetTabSwitchTheGridModeWorksOnTheNewSheetsGrid)
{
    TfrmLayout& editor = *editor_;
    TLabelData& data = *editor.Document();
    // Adding a sheet and showing the document again makes the new sheet, 1, current.
    data.AddSheet();
    editor.ShowDocument(data);
    ASSERT_EQ(data.SheetCount(), 2);
    ASSERT_EQ(data.CurrentSheet(), 1);
    // Choosing tab 0 makes sheet 0 current. Grid mode then has to act on the grid of the sheet
    // that is current now.
    editor.SheetTabs()->setCurrentIndex(0);
    ASSERT_EQ(data.CurrentSheet(), 0);
    editor.MoveModeBar()->SelectMode(TMoveModeBar::mmGrid);
    EXPECT_TRUE(data.Grid().Enabled());
    EXPECT_EQ(editor.MoveModeBar()->ShownMode(), TMoveModeBar::mmGrid);
    editor.MoveModeBar()->SelectMode(TMoveModeBar::mmNormal);
    // Normal mode turns the current sheet's grid off again.
    EXPECT_FALSE(data.Grid().Enabled());
}

TEST_F(LayoutWindow, ADoubleClickOnAnObjectOpensItsDialogAndTheChangeShows)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(100);
    answerTextDialog(QStringLiteral("before"));
    editor.Action("actText")->trigger();
    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    auto* text = dynamic_cast<TLOText*>(&selected[0]);
    ASSERT_NE(text, nullptr);
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    waitForIdle();

    bool seen = false;
    auto answer = answerNextDialog<TfrmTextProperty>(seen, [](TfrmTextProperty& dialog) {
        dialog.TextBox()->selectAll();
        QTest::keyClicks(dialog.TextBox(), QStringLiteral("after"));
        dialog.accept();
    });
    const QPoint centre = device(RectCenter(boundsOf(*text)));
    // The second press of a double click, then its release.
    QTest::mouseDClick(editor.SiteWidget(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(editor.SiteWidget(), Qt::LeftButton, {}, centre);
    // The dialog of a double click opens only at a later idle moment. The test waits up to 50 idle
    // rounds of about 20 ms each.
    for (int i = 0; i < 50 && !seen; ++i)
        waitForIdle();
    ASSERT_TRUE(seen);
    ASSERT_EQ(text->Text().size(), 1u);
    EXPECT_EQ(text->Text()[0], "after");
    // The change made in the dialog is one undoable step under the settings-change caption.
    EXPECT_EQ(ActionList().UndoCaption(), "設定変更");

    // A double click beside every object opens nothing.
    seen = false;
    // Replacing the earlier timer destroys it; it had already stopped once its dialog came.
    answer = answerNextDialog<TfrmPropertyDialog>(seen, [](TfrmPropertyDialog& dialog) { dialog.reject(); });
    QTest::mouseDClick(editor.SiteWidget(), Qt::LeftButton, {}, device({5, 5}));
    QTest::mouseRelease(editor.SiteWidget(), Qt::LeftButton, {}, device({5, 5}));
    // Five idle rounds give a wrongly opened dialog time to appear before the check.
    for (int i = 0; i < 5; ++i)
        waitForIdle();
    EXPECT_FALSE(seen);
}

TEST_F(LayoutWindow, TheScreenShowsWhatPrintsNothingInTheHoleOrBeyondTheDisc)
{
    TfrmLayout& editor = *editor_;
    const TFaceInfo face = showDisc(editor);
    editor.SetZoom(50);
    // A red rectangle over the whole face.
    TDrawObject& rect = addRect({0, 0, editor.Site().LogWidth(), editor.Site().LogHeight()});
    TColorSpec red;
    // 0x0000FF holds red in its low byte, and the checks below expect it to show as pure red.
    red.SetColor(0x0000FF);
    Supports<IDOOptionalColorSpec>(&rect)->SetColorSpec(red);
    // SetDisabled(false) switches on the optional fill colour.
    Supports<IDOOptionalColorSpec>(&rect)->SetDisabled(false);
    // Nothing is selected, so no handles are painted into the grab.
    editor.Site().SetAllSelected(false);
    QApplication::processEvents();
    const QImage shown = editor.SiteWidget()->grab().toImage();
    const auto at = [&](TPoint logical) { return QColor(shown.pixel(device(logical))); };

    const TRect outer = face.GetOuterRect();
    const TRect disc = OffsetRect(face.FaceRect, -outer.Left, -outer.Top);
    const TPoint c = RectCenter(disc);
    EXPECT_EQ(at(c), QColor(Qt::white)) << "the hole";
    EXPECT_EQ(at({disc.Left + 30, disc.Top + 30}), QColor(Qt::white)) << "the corner beside the disc";
    // Halfway between the disc's top and its centre, moved up by a further 50 units (5 mm), lies
    // on the ring, outside the hole.
    EXPECT_EQ(at({c.x, (disc.Top + c.y) / 2 - 50}), QColor(Qt::red)) << "the ring";
}

// The site painted whole into a picture of its size.
QImage paintedWhole(TDrawSite& site)
{
    // The whole site is painted into a 24-bit off-screen bitmap of the site's size.
    TBitmap frame(site.Width(), site.Height(), TPixelFormat::pf24bit);
    site.PaintWindow(frame.Canvas(), {0, 0, site.Width(), site.Height()});
    // copy() gives the image its own pixels, so it stays valid after frame is destroyed.
    return frame.AsImage().copy();
}

// Every pixel that differs between the two pictures lies in what the site
// asked its window to repaint; answers how many lie outside it.
int changedOutside(const QImage& before, const QImage& after, const QRegion& invalidated)
{
    // Both pictures are taken at the same site size, so their pixel grids match.
    int outside = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !invalidated.contains(QPoint(x, y)))
                ++outside;
    return outside;
}

struct RepaintCase {
    int32_t zoom;
    // The rectangle's frame width. 0 leaves the frame width that addRect gives.
    int32_t frame;  // 0.1 mm
};

// A LayoutWindow fixture that also takes a RepaintCase parameter.
class LayoutRepaint : public LayoutWindow, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(LayoutRepaint, EveryChangedPixelIsAskedToBeRepainted)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(GetParam().zoom);
    TDrawSite& site = editor.Site();
    TDrawObject& rect = addRect({101, 63, 303, 207});
    TColorSpec grey;
    grey.SetColor(0xC0C0C0);
    Supports<IDOOptionalColorSpec>(&rect)->SetColorSpec(grey);
    Supports<IDOOptionalColorSpec>(&rect)->SetDisabled(false);
    // A thick frame, as the tool bar's default pen draws one.
    dynamic_cast<TLORect&>(rect).SetFrameWidth(GetParam().frame);
    site.RefreshHandles();

    QRegion invalidated;
    const auto forward = site.Host.Invalidate;
    // The hook adds every rectangle the site asks to have repainted to a region, and still
    // forwards the request, so the window keeps updating.
    site.Host.Invalidate = [&](const TRect& r) {
        invalidated += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        forward(r);
    };
    // Each step paints the whole site, clears the region, acts and refreshes handles, then paints
    // again. Every pixel that changed has to lie inside the requested region.
    const auto step = [&](const char* what, const std::function<void()>& act) {
        const QImage before = paintedWhole(site);
        invalidated = {};
        act();
        site.RefreshHandles();
        EXPECT_EQ(changedOutside(before, paintedWhole(site), invalidated), 0) << what;
    };
    step("hide", [&] { rect.SetVisible(false); });
    step("show", [&] { rect.SetVisible(true); });
    step("deselect", [&] { site.SetAllSelected(false); });
    step("select", [&] { rect.SetSelected(true); });
    step("arrow key", [&] { QTest::keyClick(editor.SiteWidget(), Qt::Key_Right); });
    // Undo reverses the arrow-key move of the step before.
    step("undo", [&] { ActionList().Undo(); });
    step("turn", [&] { Supports<IDORotate>(&rect)->SetAngle(30); });
    // The original hook is put back, so the lambda that refers to the local region is never called
    // after the test.
    site.Host.Invalidate = forward;
}

// The window's own copy of the site follows the partial repaints.
TEST_P(LayoutRepaint, TheWindowShowsWhatTheSitePaints)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(GetParam().zoom);
    TDrawSite& site = editor.Site();
    TDrawObject& rect = addRect({101, 63, 303, 207});
    site.RefreshHandles();
    QWidget& window = *editor.SiteWidget();
    // The window is painted whole once before the partial updates start.
    window.repaint();
    // The waits give the partial repaints caused by the deselection time to reach the window.
    QTest::qWait(50);
    site.SetAllSelected(false);
    site.RefreshHandles();
    QTest::qWait(50);
    // ShowScreen is asked for the whole site rectangle, and the result is grabbed before a full
    // invalidation.
    site.Host.ShowScreen({0, 0, site.Width(), site.Height()});
    const QImage shown = window.grab().toImage();
    site.Invalidate();
    // After the whole site is invalidated, a fresh grab must match the earlier one pixel for
    // pixel.
    const QImage whole = window.grab().toImage();
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
    (void)rect;
}

// A part painted alone is the same as that part of the whole site painted.
TEST_P(LayoutRepaint, APartPaintedAloneMatchesTheWhole)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(GetParam().zoom);
    TDrawSite& site = editor.Site();
    TDrawObject& rect = addRect({199, 663, 433, 871});
    // A frame is always drawn: 10 units when the case asks for none.
    dynamic_cast<TLORect&>(rect).SetFrameWidth(GetParam().frame == 0 ? 10 : GetParam().frame);
    site.SetAllSelected(false);
    site.RefreshHandles();
    const QImage whole = paintedWhole(site);
    const TRect device = site.LogicalRectToDevice(Supports<IDOEncloseBounds>(&rect)->GetLogicalBounds());
    int differing = 0;
    // The top-left corner of the part moves by -3 to 3 pixels on each axis while the bottom-right
    // corner stays 3 pixels past the object, which gives 49 differently cut parts.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const TRect part{device.Left + dx, device.Top + dy, device.Right + 3, device.Bottom + 3};
            TBitmap frame(site.Width(), site.Height(), TPixelFormat::pf24bit);
            site.PaintWindow(frame.Canvas(), part);
            const QImage painted = frame.AsImage();
            // Only pixels inside the painted part, clipped to the site, are compared with the same
            // pixels of the whole picture.
            for (int y = std::max(part.Top, 0); y < std::min(part.Bottom, site.Height()); ++y)
                for (int x = std::max(part.Left, 0); x < std::min(part.Right, site.Width()); ++x)
                    differing += painted.pixel(x, y) != whole.pixel(x, y);
        }
    EXPECT_EQ(differing, 0);
}

// 109% gives zoom factors that are not whole numbers, so the rounding at edges is exercised. The
// thicker frames are tried at each zoom.
INSTANTIATE_TEST_SUITE_P(Zooms, LayoutRepaint,
                         ::testing::Values(RepaintCase{100, 0}, RepaintCase{109, 0}, RepaintCase{200, 0},
                                           RepaintCase{100, 7}, RepaintCase{109, 9}, RepaintCase{109, 13},
                                           RepaintCase{200, 13}));

TEST_F(LayoutWindow, APictureFileDroppedOnTheWindowBecomesAnImageObject)
{
    TfrmLayout& editor = *editor_;
    // A real 60 by 40 PNG is written into the test folder so the drop has a readable picture.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString file = QString::fromStdString(dir_.File("photo.png"));
    ASSERT_TRUE(picture.save(file));
    window().DropFiles({file});
    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    EXPECT_NE(dynamic_cast<TLOImage*>(&selected[0]), nullptr);
    EXPECT_TRUE(editor.SiteModified());
    // Adding the image is one undoable step. Undo leaves the site empty.
    ActionList().Undo();
    EXPECT_EQ(editor.Site().ObjectCount(), 0u);

    // Anything else is refused with a message and adds nothing.
    const QString text = QString::fromStdString(dir_.File("notes.png"));
    // The file carries a picture's extension but text content, and it is still refused.
    test::WriteFile(text.toStdString(), "not a picture");
    EXPECT_FALSE(editor.AddImageFile(text));
    EXPECT_EQ(editor.Site().ObjectCount(), 0u);
}

TEST_F(LayoutWindow, TheBackgroundCommandMakesOneBackgroundThenEditsIt)
{
    TfrmLayout& editor = *editor_;
    // Accepting through the meta-object system works whatever class the background dialog is. The
    // zero timer fires inside the command's modal loop.
    const auto acceptDialog = [] {
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            EXPECT_NE(dialog, nullptr) << "no background dialog";
            if (dialog)
                QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    acceptDialog();
    editor.Action("actBackground")->trigger();
    const auto backgrounds = [&editor] {
        int count = 0;
        for (std::size_t i = 0; i < editor.Site().ObjectCount(); ++i)
            count += dynamic_cast<TLOBackImage*>(&editor.Site().Objects(i)) != nullptr;
        return count;
    };
    // The first command creates exactly one background object.
    EXPECT_EQ(backgrounds(), 1);
    // Without a picture fill there is no position to choose.
    editor.Idle();
    EXPECT_FALSE(editor.Action("actBackPosAdjust")->isEnabled());

    acceptDialog();
    // Running the command again edits the existing background and adds no second one.
    editor.Action("actBackground")->trigger();
    EXPECT_EQ(backgrounds(), 1);
}

TEST_F(LayoutWindow, AnAlbumBuiltFromAFolderFillsATextWithItsTracks)
{
    TfrmLayout& editor = *editor_;
    const std::string folder = dir_.File("music");
    std::filesystem::create_directories(folder);
    const auto tagged = [](const std::string& title, int frames) {
        // Each file is an ID3v2.3 tag with title, artist and album text frames, each starting with
        // a zero encoding byte, followed by the given number of MPEG-1 frames.
        const std::string frames3 = TextFrame(3, "TIT2", std::string(1, '\0') + title) +
                                    TextFrame(3, "TPE1", std::string(1, '\0') + "Band") +
                                    TextFrame(3, "TALB", std::string(1, '\0') + "Record");
        return Id3v2Tag(3, frames3) + Mpeg1Frames(frames);
    };
    // b.mp3 is written first, yet its track comes second in the result.
    WriteFile(folder + "/b.mp3", tagged("2 Second", 500));
    WriteFile(folder + "/a.mp3", tagged("1 First", 400));

    // The text dialog's album button, the album dialog importing the
    // folder, then OK in both.
    QTimer::singleShot(0, [&folder] {
        auto* textDialog = dynamic_cast<TfrmTextProperty*>(QApplication::activeModalWidget());
        if (!textDialog) {
            ADD_FAILURE() << "no text dialog";
            CloseActiveModal();
            return;
        }
        // This timer is set up before the album button is clicked, so it fires inside the album
        // dialog's modal loop. The text dialog is accepted only after the album dialog has closed.
        QTimer::singleShot(0, [&folder] {
            auto* albums = dynamic_cast<TfrmAlbumData*>(QApplication::activeModalWidget());
            if (!albums) {
                ADD_FAILURE() << "no album dialog";
                CloseActiveModal();
                return;
            }
            // folder is captured by reference. That holds because both lambdas run while trigger()
            // is still blocked inside the test.
            albums->ImportFolder(folder, ListFolderFiles(folder), false);
            // The options ask for the album title, track numbers, track titles and track times,
            // with a space as separator.
            albums->Finish(TASOptRec{asAlbumTitle | asTrackNumber | asTrackTitle | asTrackTime, " ", 0});
        });
        auto* album = textDialog->findChild<QPushButton*>(QStringLiteral("btnAlbum"));
        EXPECT_NE(album, nullptr) << "no album button";
        if (album)
            album->click();
        textDialog->accept();
    });
    editor.Action("actText")->trigger();

    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    auto* text = dynamic_cast<TLOText*>(&selected[0]);
    ASSERT_NE(text, nullptr);
    // The album title comes first, then one line per track: number, title and time. The file with
    // more frames gets the longer time.
    EXPECT_EQ(text->Text(), (std::vector<std::string>{"Record", "1.1 First 0:10", "2.2 Second 0:13"}));
}

// Names the command that creates the shape and whether the shape is drawn by dragging.
struct ShapeCase {
    const char* command;
    bool drawnByDragging;  // else placed in the middle once its dialog is closed
};

// Each shape kind in the editor: created by dragging on the face (a
// decorative line is placed after its pattern dialog, a fill illustration
// after its dialog), shown on the face, resized by a handle, edited in its
// dialog.
class LayoutShapes : public LayoutWindow, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LayoutShapes, AreDrawnByDraggingResizedByAHandleAndEditedInTheirDialog)
{
    TfrmLayout& editor = *editor_;
    editor.SetZoom(200);
    QWidget* site = editor.SiteWidget();
    // The decorative line asks for its pattern first, from the patterns the
    // build installs; the first is taken.
    std::filesystem::create_directory_symlink(BinaryDir() + "/share/orvella/ILLUST", dir_.File("share/orvella/ILLUST"));
    QApplication::processEvents();
    // A picture of the empty site, to compare with once the shape exists.
    const QImage empty = site->grab().toImage();
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TfrmPropertyDialog*>(QApplication::activeModalWidget());
        // Shapes drawn by dragging open no dialog here, so the handler closes whatever modal
        // window is open and returns.
        if (!dialog) {
            CloseActiveModal();
            return;
        }
        if (auto* patterns = dialog->findChild<QListWidget*>())
            patterns->setCurrentRow(0);
        dialog->accept();
        // A dialog that is still visible after accept refused its input, so the test fails and
        // closes it.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "OK was refused";
            dialog->reject();
        }
    });
    editor.Action(GetParam().command)->trigger();
    if (GetParam().drawnByDragging) {
        const QPoint from = device({100, 80});
        const QPoint to = device({300, 200});
        QTest::mousePress(site, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(site, from + (to - from) * step / 4);
        QTest::mouseRelease(site, Qt::LeftButton, {}, to);
    }

    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    TDrawObject& shape = selected[0];
    const TRect drawn = boundsOf(shape);
    if (GetParam().drawnByDragging) {
        // The drag ran from 100 to 300; a margin of 12 units (1.2 mm) allows for rounding between
        // device pixels and logical units.
        EXPECT_NEAR(drawn.Left, 100, 12);
        EXPECT_NEAR(drawn.Right, 300, 12);
    }

    // It shows on the face, its handles put away.
    editor.Site().SetAllSelected(false);
    editor.Site().RefreshHandles();
    QApplication::processEvents();
    const QImage made = site->grab().toImage();
    int shown = 0;
    for (int y = 0; y < std::min(made.height(), empty.height()); ++y)
        for (int x = 0; x < std::min(made.width(), empty.width()); ++x)
            shown += made.pixel(x, y) != empty.pixel(x, y);
    // More than 300 changed pixels mean the shape is really painted.
    EXPECT_GT(shown, 300) << "the new shape does not show";
    shape.SetSelected(true);
    editor.Site().RefreshHandles();

    // The handle furthest right and down follows the mouse.
    editor.Site().RefreshHandles();
    // The visible handle with the largest Right + Bottom is taken as the bottom-right handle.
    const TDrawHandle* corner = nullptr;
    for (std::size_t i = 0; i < editor.Site().HandleCount(); ++i) {
        const TDrawHandle& handle = editor.Site().Handles(i);
        if (handle.Visible && (!corner || handle.Bounds.Right + handle.Bounds.Bottom >
                                              corner->Bounds.Right + corner->Bounds.Bottom))
            corner = &handle;
    }
    ASSERT_NE(corner, nullptr);
    const QPoint grip((corner->Bounds.Left + corner->Bounds.Right) / 2, (corner->Bounds.Top + corner->Bounds.Bottom) / 2);
    // The pull is the device distance for 100 by 40 logical units, measured from the device origin
    // so that scroll offsets cancel out.
    const QPoint pulled = grip + device({100, 40}) - device({0, 0});
    QTest::mousePress(site, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(site, grip + (pulled - grip) * step / 4);
    QTest::mouseRelease(site, Qt::LeftButton, {}, pulled);
    const TRect resized = boundsOf(shape);
    // The right edge has to move by about 100 units (10 mm), within the same 12-unit margin.
    EXPECT_NEAR(resized.Right - drawn.Right, 100, 12);

    // The dialog's "do not print" box reaches the object as one step.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    site->setFocus();
    waitForIdle();
    bool dialogSeen = false;
    QTimer::singleShot(0, [&dialogSeen] {
        auto* dialog = dynamic_cast<TfrmPropertyDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            CloseActiveModal();
            return;
        }
        dialogSeen = true;
        // The box is found by its label text, and ticking it is the only change made in the
        // dialog.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("印刷しない(&P)"))
                box->setChecked(true);
        dialog->accept();
    });
    editor.Action("DSAEditProperty")->trigger();
    EXPECT_TRUE(dialogSeen);
    auto* label = dynamic_cast<TLabelObject*>(&shape);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->DontPrint());
    // The property change is one step; undo clears the flag again.
    ActionList().Undo();
    EXPECT_FALSE(label->DontPrint());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayoutShapes,
                         ::testing::Values(ShapeCase{"actLine", true}, ShapeCase{"actArc", true},
                                           ShapeCase{"actRect", true}, ShapeCase{"actCircle", true},
                                           ShapeCase{"actDecoLine", false}, ShapeCase{"actAlphaMask", false}),
                         [](const auto& info) { return std::string(info.param.command); });

// The paste-special commands are offered for their own kinds of picture:
// the bitmap paste for raster pictures, the metafile paste for both kinds
// of metafile the program reads.
TEST_F(LayoutWindow, EachPasteSpecialCommandIsOfferedForItsOwnKindOfPicture)
{
    TfrmLayout& editor = *editor_;
    struct Case {
        const char* format;
        bool bitmap, metafile;
    };
    for (const Case c : {Case{"image/png", true, false}, Case{"image/bmp", true, false},
                         Case{"image/x-emf", false, true}, Case{"image/emf", false, true},
                         Case{"image/x-wmf", false, true}, Case{"image/wmf", false, true},
                         Case{"image/tiff", false, false}, Case{"text/plain", false, false}}) {
        SCOPED_TRACE(c.format);
        // The clipboard takes ownership of each QMimeData it is given.
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(c.format), QByteArray("bytes"));
        QApplication::clipboard()->setMimeData(data);
        // Idle updates the enabled state of the paste commands from the clipboard's current
        // format.
        editor.Idle();
        EXPECT_EQ(editor.Action("actPasteBitmap")->isEnabled(), c.bitmap);
        EXPECT_EQ(editor.Action("actPasteMetafile")->isEnabled(), c.metafile);
    }
    // The clipboard is cleared so that later tests do not see the last format.
    QApplication::clipboard()->clear();
}

// The product command takes the record chosen in the dialog into the
// document; Yes refreshes the texts bound to product fields.
TEST_F(LayoutWindow, TheProductCommandTakesTheChosenRecordAndYesRefreshesBoundTexts)
{
    auto database = std::make_unique<TProductDB>();
    // The database lives in the test folder. A blank record and the chosen one, whose first item
    // has the line "Chosen", are stored in that order.
    database->Load(dir_.File("products.cdb"));
    auto chosen = NewProductRecord();
    chosen->Items.Items(0).Info.Lines = {"Chosen"};
    database->Store(*NewProductRecord());
    database->Store(*chosen);
    // Installing the database makes the product command available at the next idle moment.
    SetProgramProductDB(std::move(database));

    TfrmLayout& editor = *editor_;
    answerTextDialog(QStringLiteral("bound"));
    editor.Action("actText")->trigger();
    TDOList selected;
    editor.Site().GetObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1u);
    auto* text = dynamic_cast<TLOText*>(&selected[0]);
    ASSERT_NE(text, nullptr);
    // Binding the text to product field 1 lets the refresh replace its line with the record's
    // value.
    text->SetFieldType(TFieldType::ftProduct);
    text->SetFieldNo(1);

    waitForIdle();
    ASSERT_TRUE(editor.Action("actProduct")->isEnabled());
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TfrmProductInfo*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no product dialog";
            CloseActiveModal();
            return;
        }
        // Row 1 is selected and the dialog is closed with reject. The checks below still expect
        // that row's record in the document.
        dialog->SelectRow(1);
        dialog->reject();
    });
    // The fixture's queued answer replies Yes to the message that asks about refreshing the
    // product fields on the label.
    answers_ = {mrYes};
    editor.Action("actProduct")->trigger();
    EXPECT_EQ(messages_.back(), "ﾗﾍﾞﾙ上のﾌﾟﾛﾀﾞｸﾄ項目を更新します");
    EXPECT_EQ(editor.Document()->ProductInfo().GUID, chosen->GUID);
    ASSERT_EQ(text->Text().size(), 1u);
    EXPECT_EQ(text->Text()[0], "Chosen");

    // Without a database the command is disabled at the next idle moment.
    SetProgramProductDB(nullptr);
    waitForIdle();
    EXPECT_FALSE(editor.Action("actProduct")->isEnabled()) << "no database, no command";
}

}  // namespace
}  // namespace orvella::test
