// The frame every property dialog is built on, driven as a user would: a
// rectangle test object edited through the position page.

#include "../document/label_test_objects.h"
#include "dialogs/number_box.h"
#include "dialogs/position_panel.h"
#include "dialogs/property_dialog.h"
#include "drawing/action_list.h"
#include "drawing/draw_site.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace orvella {
namespace {

using test::TLOTestRect;

// Checks how typed millimetres are read and shown, how the number boxes take full-width input, and
// how the shared property dialog frame behaves. The frame is exercised through a test dialog that
// has one content page and the position page, editing a rectangle placed on a draw site. Dialog
// tests queue their actions on a zero-delay timer before EditObjectInDialog runs the dialog
// modally, so the actions run inside its event loop. The fixture clears the shared action list
// before and after each test, because tests count undo steps. The site has 254 units per inch, so
// 10 units make a millimetre and a left edge of 100 shows as "10".
struct TypedLength {
    const char* text;
    int32_t minimum, maximum;
    // Expected result in tenths of a millimetre, after rounding and clamping to minimum..maximum.
    int32_t units;
};

TEST(MillimetreInput, ReadsDecimalMillimetresRoundedAndClamped)
{
    // Worked cases: "12.34" is 123.4 units and rounds to 123. "1.25" is 12.5 units, rounds to the
    // even 12 and is then raised to the minimum 20. "99999" is 999990 units, clamped to 10000.
    const TypedLength cases[] = {
        {"1.2", 20, 10000, 20},        // 12 units is below the minimum size
        {"12.34", 20, 10000, 123},
        {"abc", 20, 10000, 20},        // unreadable reads as 0, then the minimum
        {"", -10000, 10000, 0},
        {"-3.5", -10000, 10000, -35},
        {"1.25", 20, 10000, 20},
        {"0.25", -10000, 10000, 2},    // 2.5 rounds to the even 2
        {"0.35", -10000, 10000, 4},    // 3.5 rounds to the even 4
        {"99999", 20, 10000, 10000},
        {"1e400", 20, 10000, 20},      // not a finite number
        {"１２．５", 20, 10000, 125},  // as the input method types it
        {"－３．５", -10000, 10000, -35},
    };
    // Each failure message carries the typed text, so the failing case is named.
    for (const TypedLength& c : cases)
        EXPECT_EQ(ReadMillimetres(QString::fromUtf8(c.text), c.minimum, c.maximum), c.units) << c.text;
    // A zero tenth is dropped when shown, so 1200 units show as "120" rather than "120.0".
    EXPECT_EQ(ShowMillimetres(123), "12.3");
    EXPECT_EQ(ShowMillimetres(1200), "120");
    EXPECT_EQ(ShowMillimetres(-35), "-3.5");
}

// What a Japanese input method sends when its text is confirmed: one
// commit of the whole text, here over what the field held.
void CommitFromInputMethod(QWidget* field, const QString& text)
{
    // Focus plus a full selection make the commit replace the field's whole text instead of
    // inserting it at the cursor.
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    // A commit string with no preedit is how a confirmed composition arrives. sendEvent delivers
    // it synchronously, so the field already holds the text when this returns.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

struct TypedNumber {
    const char* typed;
    double value;
    const char* shown;
};

// Qt's spin boxes refuse a full-width digit outright; ours take the number.
TEST(NumberBoxes, TakeWhatTheInputMethodTypesAndShowItPlain)
{
    const TypedNumber whole[] = {{"４５", 45, "45"}, {"－９０", -90, "-90"}, {"３６０", 360, "360"}};
    for (const TypedNumber& c : whole) {
        // A fresh box for each case, so no text or value carries over between cases.
        TNumberBox box;
        box.setRange(-360, 360);
        CommitFromInputMethod(&box, QString::fromUtf8(c.typed));
        // interpretText makes the box parse its text now, rather than on Enter or focus loss, so
        // value() reflects the commit.
        box.interpretText();
        EXPECT_EQ(box.value(), int(c.value)) << c.typed;
        // The shown text is rewritten with plain ASCII digits and sign.
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    const TypedNumber decimal[] = {{"１２．５", 12.5, "12.5 mm"}, {"－０．３", -0.3, "-0.3 mm"}};
    for (const TypedNumber& c : decimal) {
        TDecimalBox box;
        box.setRange(-100, 100);
        box.setDecimals(1);
        // The suffix becomes part of the shown text but must not stop the full-width number from
        // parsing, as the expected "12.5 mm" shows.
        box.setSuffix(QStringLiteral(" mm"));
        CommitFromInputMethod(&box, QString::fromUtf8(c.typed));
        box.interpretText();
        EXPECT_DOUBLE_EQ(box.value(), c.value) << c.typed;
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// A dialog with one page of its own and the position page; its page can
// refuse OK.
class TTestDialog : public TfrmPropertyDialog {
public:
    // "test" is the key under which this dialog kind's last page is remembered; RememberedPage
    // reads it back under the same key.
    explicit TTestDialog(QWidget* parent = nullptr) : TfrmPropertyDialog(QStringLiteral("test"), parent)
    {
        // The content page is added first, so it is page index 0 and the position page comes after
        // it.
        content = new QLabel(QStringLiteral("内容"));
        AddPage(content, QStringLiteral("内容"));
        AddPositionPage();
    }
    QWidget* content;
    // When set by a test, this makes CheckInputs fail; refusals counts how many times OK was
    // checked while refusing.
    bool refuse = false;
    int refusals = 0;

protected:
    // Called on OK; returning false keeps the dialog open. Refuse names the page to show, and the
    // refusal test expects that page to become current.
    bool CheckInputs() override
    {
        if (!refuse)
            return true;
        ++refusals;
        Refuse(content, QStringLiteral("内容がありません"));
        return false;
    }
    // adding is true for an object not yet on a site, as the last test shows with a loose
    // rectangle.
    QString Caption(const TDrawObject&, bool adding) const override
    {
        return adding ? QStringLiteral("テストの追加") : QStringLiteral("テストの設定");
    }
};

class PropertyDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActionList().Clear();
        // 254 units per inch gives 10 units per millimetre, which every expected rectangle below
        // relies on.
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(1000);
        site.SetLogHeight(1000);
        // InsertOwnedObject takes ownership and returns the stored object; AddObject then puts
        // that object on the site, which gives the editing caption rather than the adding one.
        auto owned = std::make_unique<TLOTestRect>();
        owned->SetBoundsRect({100, 200, 400, 500});
        object = static_cast<TLOTestRect*>(&site.InsertOwnedObject(std::move(owned)));
        site.AddObject(*object);
    }
    void TearDown() override { ActionList().Clear(); }

    // Runs the dialog modally; act works in it once it shows.
    bool Run(TTestDialog& dialog, const std::function<void(TTestDialog&)>& act)
    {
        // Queued before EditObjectInDialog blocks, so act runs once the modal loop starts. With
        // the dialog as timer context, the call is dropped if the dialog is gone first.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        // True only when the dialog was accepted; act is responsible for closing it.
        return EditObjectInDialog(*object, dialog);
    }

    TDrawSite site;
    TLOTestRect* object = nullptr;
};

TEST_F(PropertyDialog, CancelAndUnchangedOkLeaveNoUndoStep)
{
    TTestDialog cancelled;
    // Cancel after a changed field leaves the rectangle untouched.
    EXPECT_FALSE(Run(cancelled, [](TTestDialog& d) {
        d.PositionPage()->LeftEdit()->setText(QStringLiteral("50"));
        d.reject();
    }));
    EXPECT_EQ(object->Rect(), (TRect{100, 200, 400, 500}));
    TTestDialog unchanged;
    // OK with nothing changed still returns true, but records no undo step.
    EXPECT_TRUE(Run(unchanged, [](TTestDialog& d) { d.accept(); }));
    EXPECT_EQ(ActionList().Count(), 0u);
    EXPECT_EQ(unchanged.windowTitle(), "テストの設定");
}

TEST_F(PropertyDialog, PositionAndBlendCommitAsOneStepThatUndoRevertsExactly)
{
    TTestDialog dialog;
    EXPECT_TRUE(Run(dialog, [](TTestDialog& d) {
        TfrmPosition& position = *d.PositionPage();
        EXPECT_TRUE(position.BlendEdit()->isVisibleTo(&position)) << "the object blends";
        EXPECT_FALSE(position.AutoSizeBox()->isVisibleTo(&position)) << "the object has no auto size";
        EXPECT_EQ(position.LeftEdit()->text(), "10");
        position.LeftEdit()->setText(QStringLiteral("12.5"));
        // setText does not emit textEdited, so it is emitted by hand to make the page treat the
        // text as typed by the user.
        emit position.LeftEdit()->textEdited(position.LeftEdit()->text());
        position.WidthEdit()->setText(QStringLiteral("40"));
        emit position.WidthEdit()->textEdited(position.WidthEdit()->text());
        position.BlendEdit()->setValue(40);
        position.DontPrintBox()->setChecked(true);
        // The preview copy follows the inputs; the object does not yet.
        EXPECT_EQ(static_cast<TLOTestRect*>(d.PreviewObject())->BlendRatio(), 40);
        d.accept();
    }));
    // Left 12.5 mm is 125 units; width 40 mm is 400 units, so right is 125 + 400 = 525. Top and
    // bottom are unchanged.
    EXPECT_EQ(object->Rect(), (TRect{125, 200, 525, 500}));
    EXPECT_EQ(object->BlendRatio(), 40);
    EXPECT_TRUE(object->DontPrint());
    // Position, blend and print flag are all recorded as a single undo step.
    ASSERT_EQ(ActionList().Count(), 1u);
    EXPECT_EQ(ActionList().UndoCaption(), "設定変更");

    ActionList().Undo();
    EXPECT_EQ(object->Rect(), (TRect{100, 200, 400, 500}));
    // Undo restores the rectangle's starting blend of 100.
    EXPECT_EQ(object->BlendRatio(), 100);
    EXPECT_FALSE(object->DontPrint());
    ActionList().Redo();
    EXPECT_EQ(object->Rect(), (TRect{125, 200, 525, 500}));
    EXPECT_EQ(object->BlendRatio(), 40);
}

TEST_F(PropertyDialog, MillimetresTypedWithTheInputMethodOnMoveTheObject)
{
    TTestDialog dialog;
    EXPECT_TRUE(Run(dialog, [](TTestDialog& d) {
        // The position page is made current so its fields are shown and can take the focus that
        // CommitFromInputMethod gives them.
        d.Pages()->setCurrentWidget(d.PositionPage());
        // Full-width "１２．５" reads as 12.5 mm, which is 125 units, the same result as the plain
        // typed test above.
        CommitFromInputMethod(d.PositionPage()->LeftEdit(), QStringLiteral("１２．５"));
        CommitFromInputMethod(d.PositionPage()->WidthEdit(), QStringLiteral("４０"));
        d.accept();
    }));
    EXPECT_EQ(object->Rect(), (TRect{125, 200, 525, 500}));
}

TEST_F(PropertyDialog, ARefusedOkKeepsTheDialogOpenOnItsPageAndWritesNothing)
{
    TTestDialog dialog;
    EXPECT_FALSE(Run(dialog, [](TTestDialog& d) {
        // Set inside the running dialog, so only this OK is refused.
        d.refuse = true;
        d.Pages()->setCurrentWidget(d.PositionPage());
        d.PositionPage()->LeftEdit()->setText(QStringLiteral("50"));
        // The refused accept returns with the dialog still modal, so the checks below run while it
        // is open.
        d.accept();
        EXPECT_EQ(d.refusals, 1);
        EXPECT_TRUE(d.isVisible()) << "still open";
        // Refuse was given the content page, so the view moves there away from the position page.
        EXPECT_EQ(d.Pages()->currentWidget(), d.content) << "on the page the refusal names";
        d.reject();
    }));
    // Nothing is written, even though the left edge had been changed before the refused OK.
    EXPECT_EQ(object->Rect(), (TRect{100, 200, 400, 500}));
    EXPECT_EQ(ActionList().Count(), 0u);
    // The page shown last is where the next dialog of the kind opens.
    EXPECT_EQ(TfrmPropertyDialog::RememberedPage(QStringLiteral("test")), 0);
}

TEST_F(PropertyDialog, AnObjectNotYetOnASiteGetsTheAddingCaption)
{
    // Never inserted into a site, so the dialog treats it as an object being added.
    TLOTestRect loose;
    loose.SetBoundsRect({0, 0, 100, 100});
    TTestDialog dialog;
    // Load alone sets the caption; the dialog is never shown.
    dialog.Load(loose);
    EXPECT_EQ(dialog.windowTitle(), "テストの追加");
}

}  // namespace
}  // namespace orvella
