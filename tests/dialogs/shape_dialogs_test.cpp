// The line, rectangle and decorative line dialogs, driven as a user would:
// what OK writes, what Cancel leaves, and the one undo step in between.

#include "dialogs/color_panel.h"
#include "dialogs/position_panel.h"
#include "dialogs/shape_property_dialogs.h"
#include "document/document_classes.h"
#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/draw_site.h"
#include "frame/app_frame.h"
#include "frame/program_macros.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "objects/lo_deco_line.h"
#include "objects/lo_line.h"
#include "objects/lo_rect.h"
#include "objects/object_classes.h"
#include "support/modal_answer.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace orvella {
namespace {

// Drives the line, curve, rectangle, ellipse and decorative line property dialogs, checking what
// OK writes, what Cancel leaves and that a change becomes one undo step. Most tests queue their
// actions on a zero-delay timer and then call EditObjectInDialog, which blocks in the modal loop.
// The decorative line creation tests instead run the creation command and find its dialog as the
// active modal widget. The fixture registers the object classes and installs an application frame
// whose message box records each text and answers OK. It also clears the shared action list around
// each test. At 254 units per inch, 10 units are a millimetre.
void type(TMillimetreEdit* edit, const char* text)
{
    edit->setText(QString::fromUtf8(text));
    // setText alone does not emit textEdited; emitting it makes the dialog take the value as
    // typed, which decides whether OK writes it back.
    emit edit->textEdited(edit->text());
}

// A pattern picture of one colour.
std::string writePattern(const test::TempDir& dir, const std::string& name, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const std::string file = dir.File(name);
    // A failed save is reported, but the file name is still returned so the test goes on.
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return file;
}

// While it lives, new and edited decorative lines are offered these
// patterns instead of the content folder's.
class PatternDesigner {
public:
    explicit PatternDesigner(std::vector<std::filesystem::path> patterns)
        : designer_(MakePropertyDialogDesigner(TLODecoLine::StaticClassInfo(), [patterns](QWidget* parent) {
              return std::make_unique<TfrmDecoLineProperty>(patterns, parent);
          }))
    {
        // From here, creating or editing a decorative line uses this designer and its pattern
        // list.
        DesignerList().Register(designer_);
    }
    // Unregistering on destruction limits the pattern list to this object's lifetime.
    ~PatternDesigner() { DesignerList().Unregister(*designer_); }
    // Copying is deleted because a copy would unregister the same designer a second time.
    PatternDesigner(const PatternDesigner&) = delete;
    PatternDesigner& operator=(const PatternDesigner&) = delete;

private:
    std::shared_ptr<TDODesigner> designer_;
};

class ShapeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Needed so the creation command can make a "TLODecoLine" from its class name.
        RegisterObjectClasses();
        ActionList().Clear();
        frame_ = std::make_unique<TAppFrame>();
        frame_->Macro = ProgramMacroTable();
        // Message boxes return mrOk at once and their text is kept in messages, so a refusal is
        // recorded instead of blocking the test.
        frame_->OnMessageBox = [this](const std::string& text, std::span<const TButtonKind>, int, int) {
            messages.push_back(text);
            return int(mrOk);
        };
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(1200);
        site.SetLogHeight(1200);
    }
    void TearDown() override
    {
        ActionList().Clear();
        // The action list is cleared before the frame goes, matching the order used in SetUp.
        frame_.reset();
    }

    // Runs the decorative line's creation command with act answering its
    // dialog (act closes it); whether a line was made.
    bool createDecoLine(const std::function<void(TfrmDecoLineProperty&)>& act)
    {
        bool seen = false;
        // Has no context object, because the dialog does not exist yet; the command creates it and
        // the timer fires inside that dialog's modal loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TfrmDecoLineProperty*>(QApplication::activeModalWidget());
            // Any other modal window is closed so the command cannot hang. seen stays false and
            // the expectation below then fails.
            if (!dialog) {
                test::CloseActiveModal();
                return;
            }
            seen = true;
            act(*dialog);
        });
        // Blocks until the dialog closes and returns whether a line was made.
        const bool made = LabelObjectCreator().CreateObject(site, "TLODecoLine");
        EXPECT_TRUE(seen) << "the command opened no pattern dialog";
        return made;
    }

    template <class T>
    T& place(std::unique_ptr<T> object)
    {
        // The static_cast holds because the reference returned is the T just inserted.
        T& placed = static_cast<T&>(site.InsertOwnedObject(std::move(object)));
        site.AddObject(placed);
        return placed;
    }

    // Runs the dialog modally; act works in it once it shows.
    template <class D>
    bool run(D& dialog, TDrawObject& object, const std::function<void(D&)>& act)
    {
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return EditObjectInDialog(object, dialog);
    }

    TDrawSite site;
    std::vector<std::string> messages;

private:
    std::unique_ptr<TAppFrame> frame_;
};

TEST_F(ShapeDialogs, TheLineDialogWritesWidthPointsAndColourAsOneStep)
{
    auto owned = std::make_unique<TLOLine>();
    owned->SetStartPoint(100, 100);
    owned->SetEndPoint(500, 100);
    TLOLine& line = place(std::move(owned));
    // false selects the straight line variant; the curve test passes true.
    TfrmLineProperty dialog(false);
    EXPECT_TRUE(run<TfrmLineProperty>(dialog, line, [](TfrmLineProperty& d) {
        EXPECT_EQ(d.windowTitle(), "直線の設定");
        // An end X of 500 units shows as 50 mm.
        EXPECT_EQ(d.LinePage()->EndXEdit()->text(), "50");
        type(d.LinePage()->LineWidthEdit(), "2.5");
        type(d.LinePage()->EndYEdit(), "30");
        d.LinePage()->DontPrintBox()->setChecked(true);
        d.ColorPage()->ChooseColor(clRed);
        // The preview follows; the object waits for OK.
        EXPECT_EQ(static_cast<TLOLine*>(d.PreviewObject())->LineWidth(), 25);
        d.accept();
    }));
    EXPECT_EQ(line.LineWidth(), 25);
    // End Y of 30 mm is 300 units; end X stays at 500.
    EXPECT_EQ(line.EndPoint(), (TPoint{500, 300}));
    EXPECT_EQ(line.LineColor().Color(), clRed);
    EXPECT_TRUE(line.DontPrint());
    ASSERT_EQ(ActionList().Count(), 1u);
    ActionList().Undo();
    // Undo brings back the new line's width of 10 units and black colour.
    EXPECT_EQ(line.LineWidth(), 10);
    EXPECT_EQ(line.EndPoint(), (TPoint{500, 100}));
    EXPECT_EQ(line.LineColor().Color(), clBlack);
}

TEST_F(ShapeDialogs, CancelLeavesTheLineAndTheHistoryAlone)
{
    TLOLine& line = place(std::make_unique<TLOLine>());
    TfrmLineProperty dialog(false);
    EXPECT_FALSE(run<TfrmLineProperty>(dialog, line, [](TfrmLineProperty& d) {
        type(d.LinePage()->LineWidthEdit(), "5");
        d.reject();
    }));
    EXPECT_EQ(line.LineWidth(), 10);
    TfrmLineProperty unchanged(false);
    // OK without edits returns true but adds no step.
    EXPECT_TRUE(run<TfrmLineProperty>(unchanged, line, [](TfrmLineProperty& d) { d.accept(); }));
    EXPECT_EQ(ActionList().Count(), 0u);
}

TEST_F(ShapeDialogs, ACurveHasItsOwnCaptionAndRemembersItsOwnPage)
{
    TLOLine& line = place(std::make_unique<TLOLine>());
    auto owned = std::make_unique<TLOCurve>();
    owned->SetEndPoint(400, 0);
    TLOCurve& curve = place(std::move(owned));
    TfrmLineProperty lineDialog(false);
    run<TfrmLineProperty>(lineDialog, line, [](TfrmLineProperty& d) {
        // Page 1 is remembered under the line's key even though the dialog is cancelled.
        d.Pages()->setCurrentIndex(1);
        d.reject();
    });
    TfrmLineProperty curveDialog(true);
    run<TfrmLineProperty>(curveDialog, curve, [](TfrmLineProperty& d) {
        EXPECT_EQ(d.windowTitle(), "円弧の設定");
        // The curve has its own key, so it still opens on page 0.
        EXPECT_EQ(d.Pages()->currentIndex(), 0) << "a line's page is not a curve's";
        d.reject();
    });
    EXPECT_EQ(TfrmPropertyDialog::RememberedPage(QStringLiteral("line")), 1);
    EXPECT_EQ(TfrmPropertyDialog::RememberedPage(QStringLiteral("curve")), 0);
}

TEST_F(ShapeDialogs, TheRectangleDialogWritesFrameFillAndPosition)
{
    auto owned = std::make_unique<TLORect>();
    owned->SetBoundsRect({100, 100, 400, 300});
    TLORect& rect = place(std::move(owned));
    TfrmRectProperty dialog;
    EXPECT_TRUE(run<TfrmRectProperty>(dialog, rect, [](TfrmRectProperty& d) {
        EXPECT_EQ(d.windowTitle(), "四角図形の設定");
        // The fill panel stays disabled until FillInsideBox is checked, as the next expectation
        // confirms.
        EXPECT_FALSE(d.FillPanel()->IsPanelEnabled()) << "no fill yet";
        // 0.5 mm is 5 units.
        type(d.FrameWidthEdit(), "0.5");
        d.RoundBox()->setChecked(true);
        d.FillInsideBox()->setChecked(true);
        EXPECT_TRUE(d.FillPanel()->IsPanelEnabled());
        d.FillPanel()->ChooseColor(clLime);
        d.PositionPage()->RotationEdit()->setValue(30);
        type(d.PositionPage()->LeftEdit(), "20");
        d.accept();
    }));
    EXPECT_EQ(rect.FrameWidth(), 5);
    EXPECT_TRUE(rect.RoundRect());
    EXPECT_TRUE(rect.FillInside());
    EXPECT_EQ(rect.FillColor().Color(), clLime);
    EXPECT_EQ(rect.Angle(), 30);
    // 20 mm is 200 units.
    EXPECT_EQ(rect.GetLeft(), 200);
    ASSERT_EQ(ActionList().Count(), 1u);
    // A single Undo reverts frame, fill, rotation and bounds together.
    ActionList().Undo();
    EXPECT_FALSE(rect.RoundRect());
    EXPECT_EQ(rect.Angle(), 0);
    EXPECT_EQ(rect.Rect(), (TRect{100, 100, 400, 300}));
}

TEST_F(ShapeDialogs, AnEllipseHasNoCornersToRound)
{
    auto owned = std::make_unique<TLOCircle>();
    owned->SetBoundsRect({0, 0, 200, 100});
    TLOCircle& circle = place(std::move(owned));
    TfrmRectProperty dialog;
    EXPECT_TRUE(run<TfrmRectProperty>(dialog, circle, [](TfrmRectProperty& d) {
        EXPECT_EQ(d.windowTitle(), "円図形の設定");
        // The box is hidden for an ellipse; checking it anyway changes nothing and records no
        // step.
        EXPECT_FALSE(d.RoundBox()->isVisibleTo(&d));
        d.RoundBox()->setChecked(true);
        d.accept();
    }));
    EXPECT_FALSE(circle.RoundRect());
    EXPECT_EQ(ActionList().Count(), 0u);
}

TEST_F(ShapeDialogs, TheDecorativeLineDialogCopiesTheChosenPattern)
{
    const test::TempDir dir;
    std::vector<std::filesystem::path> patterns;
    // The two patterns differ only in width, so the chosen one can be told by its image width.
    for (const int width : {40, 60}) {
        QImage image(width, 20, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 30));
        const std::string file = dir.File("p" + std::to_string(width) + ".png");
        ASSERT_TRUE(image.save(QString::fromStdString(file)));
        patterns.emplace_back(file);
    }
    auto owned = std::make_unique<TLODecoLine>();
    owned->SetEndPoint(600, 0);
    TLODecoLine& line = place(std::move(owned));
    TfrmDecoLineProperty cancelled(patterns, nullptr);
    EXPECT_FALSE(run<TfrmDecoLineProperty>(cancelled, line, [](TfrmDecoLineProperty& d) {
        // Choosing a pattern and then cancelling leaves the line without an image.
        d.PatternList()->setCurrentRow(0);
        d.reject();
    }));
    EXPECT_TRUE(line.Image().Empty());
    EXPECT_EQ(ActionList().Count(), 0u);

    TfrmDecoLineProperty dialog(patterns, nullptr);
    EXPECT_TRUE(run<TfrmDecoLineProperty>(dialog, line, [](TfrmDecoLineProperty& d) {
        EXPECT_EQ(d.windowTitle(), "飾り罫線の選択");
        EXPECT_EQ(d.PatternList()->count(), 2);
        // Row 1 is the 60-pixel-wide pattern.
        d.PatternList()->setCurrentRow(1);
        EXPECT_EQ(static_cast<TLODecoLine*>(d.PreviewObject())->Image().Width(), 60);
        d.accept();
    }));
    EXPECT_EQ(line.Image().Width(), 60);
    // A placed line keeps its own geometry.
    EXPECT_EQ(line.EndPoint(), (TPoint{600, 0}));
    EXPECT_EQ(ActionList().Count(), 1u);
}

// The command opens the dialog on the pattern page; the pattern sizes the
// new line for six copies, and the line shows them where it is placed.
TEST_F(ShapeDialogs, ANewDecorativeLineFromItsCommandShowsSixCopiesOfItsPattern)
{
    const test::TempDir dir;
    // The designer lives for the whole test, so the command's dialog is offered this single
    // pattern.
    const PatternDesigner designer({writePattern(dir, "p.png", 40, 20, qRgb(30, 30, 200))});
    bool onPatternPage = false;
    ASSERT_TRUE(createDecoLine([&](TfrmDecoLineProperty& d) {
        // Records the page the dialog opened on before anything changes it.
        onPatternPage = d.Pages()->currentIndex() == 0;
        d.PatternList()->setCurrentRow(0);
        d.accept();
    }));
    EXPECT_TRUE(onPatternPage);
    ASSERT_EQ(site.ObjectCount(), 1u);
    auto& line = dynamic_cast<TLODecoLine&>(site.Objects(0));
    EXPECT_EQ(line.Image().Width(), 40);
    // 40 x 20 pixels at 180 per inch are 56 x 28 units.
    EXPECT_EQ(line.EndX() - line.StartX(), 6 * 56);
    EXPECT_EQ(line.EndY(), line.StartY());
    // The line width is the pattern's height of 28 units.
    EXPECT_EQ(line.LineWidth(), 28);
    EXPECT_EQ(ActionList().Count(), 1u) << "the one add step";

    // Drawn where it lies, a logical unit to a pixel.
    const TRect bounds = line.GetLogicalBounds();
    TBitmap face(bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    face.Canvas().Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
    face.Canvas().FillRect({0, 0, face.Width(), face.Height()});
    // Moving the window origin to the bounds' corner lets Paint draw at the line's own logical
    // coordinates.
    face.Canvas().SetWindowOrg({bounds.Left, bounds.Top});
    line.Paint(face.Canvas());
    int shown = 0;
    // Counts the pixels painted in the pattern's colour across the whole bitmap.
    for (int32_t y = 0; y < face.Height(); ++y)
        for (int32_t x = 0; x < face.Width(); ++x)
            shown += face.GetPixelColor(x, y) == TColor(0xC81E1E);
    // The band of six copies, 336 x 28 units, less its edges.
    EXPECT_GT(shown, 300 * 24);
}

TEST_F(ShapeDialogs, ANewDecorativeLineIsRefusedWithoutAPattern)
{
    const test::TempDir dir;
    const PatternDesigner designer({writePattern(dir, "p.png", 40, 20, qRgb(30, 30, 200))});
    bool stayedOpen = false, onPatternPage = false;
    EXPECT_FALSE(createDecoLine([&](TfrmDecoLineProperty& d) {
        // Moving to page 1 first makes the refusal's return to page 0 observable.
        d.Pages()->setCurrentIndex(1);
        d.accept();
        // Read while the refused dialog is still in its modal loop.
        stayedOpen = d.isVisible();
        onPatternPage = d.Pages()->currentIndex() == 0;
        d.reject();
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(onPatternPage);
    // The refusal comes as exactly one message box, which the frame's hook recorded.
    EXPECT_EQ(messages, std::vector<std::string>{"飾り罫線のパターンが選ばれていません"});
    EXPECT_EQ(site.ObjectCount(), 0u);
    EXPECT_EQ(ActionList().Count(), 0u);
}

// Values the inputs cannot show (a line wider than their 100 mm, points
// beyond their metre, a frame wider than 100 mm) stay as they are when the
// user changes something else; what the user typed is written.
TEST_F(ShapeDialogs, OkWritesBackOnlyTheValuesTheUserChanged)
{
    auto owned = std::make_unique<TLOLine>();
    // Both x values are beyond the inputs' ±10000 units, and 1500 units is 150 mm, wider than the
    // width input allows.
    owned->SetStartPoint(-12000, 50);
    owned->SetEndPoint(15000, 50);
    owned->SetLineWidth(1500);
    TLOLine& line = place(std::move(owned));
    TfrmLineProperty lineDialog(false);
    EXPECT_TRUE(run<TfrmLineProperty>(lineDialog, line, [](TfrmLineProperty& d) {
        // Only the print flag changes; the values the inputs cannot hold must come back untouched.
        d.LinePage()->DontPrintBox()->setChecked(true);
        d.accept();
    }));
    EXPECT_TRUE(line.DontPrint());
    EXPECT_EQ(line.StartPoint(), (TPoint{-12000, 50}));
    EXPECT_EQ(line.EndPoint(), (TPoint{15000, 50}));
    EXPECT_EQ(line.LineWidth(), 1500);
    TfrmLineProperty typed(false);
    EXPECT_TRUE(run<TfrmLineProperty>(typed, line, [](TfrmLineProperty& d) {
        // End Y of 20 mm becomes 200 units. End X stays 15000 because it was not typed.
        type(d.LinePage()->EndYEdit(), "20");
        d.accept();
    }));
    EXPECT_EQ(line.EndPoint(), (TPoint{15000, 200}));
    EXPECT_EQ(line.StartPoint(), (TPoint{-12000, 50}));
    EXPECT_EQ(line.LineWidth(), 1500);

    auto framed = std::make_unique<TLORect>();
    framed->SetBoundsRect({0, 0, 4000, 3000});
    // 150 mm, again beyond what the frame width input can hold.
    framed->SetFrameWidth(1500);
    TLORect& rect = place(std::move(framed));
    TfrmRectProperty rectDialog;
    EXPECT_TRUE(run<TfrmRectProperty>(rectDialog, rect, [](TfrmRectProperty& d) {
        d.RoundBox()->setChecked(true);
        d.accept();
    }));
    EXPECT_TRUE(rect.RoundRect());
    EXPECT_EQ(rect.FrameWidth(), 1500);
}

}  // namespace
}  // namespace orvella
