// The property dialogs of the codes, driven as a user would.

#include "dialogs/jan_code_dialog.h"
#include "dialogs/position_panel.h"
#include "dialogs/qr_code_dialog.h"
#include "drawing/action_list.h"
#include "drawing/draw_site.h"
#include "frame/app_frame.h"
#include "frame/program_macros.h"
#include "objects/lo_jan_code.h"
#include "objects/lo_qr_code.h"
#include "objects/object_classes.h"
#include "objects/qr_code.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace orvella {
namespace {

TEST(JANInput, AcceptsDigitsOfTheFourLengthsWithACorrectCheckDigit)
{
    // Accepted inputs have 12, 13, 7 or 8 ASCII digits, and the 13- and 8-digit ones must carry a
    // correct check digit. For "490123456789", the sum with alternating weights 1 and 3 from the
    // left is 126, so the check digit is 4. For "4901234", the weights 3 and 1 give 43, so the
    // check digit is 7. This function refuses a full-width digit, although the dialog test further
    // down accepts a fully full-width code.
    const std::pair<const char*, bool> cases[] = {
        {"490123456789", true},   {"4901234567894", true}, {"4901234", true},   {"49012347", true},
        {"4901234567890", false}, {"49012340", false},     {"", false},         {"49012345678", false},
        {"49012３4", false},      {"4901234 ", false},     {"490123456789a", false},
    };
    for (auto [input, acceptable] : cases)
        EXPECT_EQ(AcceptableJANInput(QString::fromUtf8(input)), acceptable) << input;
}

// Each test gets a fresh site at 254 units per inch, 1000 × 1000 logical units, holding one JAN
// code object with bounds {100, 200, 400, 300} and code "49012347".
class JANDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectClasses();
        // ActionList is program-wide, so it is cleared before each test (and again in TearDown) to
        // make undo counts start at 0.
        ActionList().Clear();
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(1000);
        site.SetLogHeight(1000);
        auto owned = std::make_unique<TLOJANCode>();
        owned->SetBoundsRect({100, 200, 400, 300});
        owned->SetJANCode("49012347");
        // The site owns the inserted object, and object stays valid for as long as site lives.
        object = static_cast<TLOJANCode*>(&site.InsertOwnedObject(std::move(owned)));
        site.AddObject(*object);
    }
    void TearDown() override { ActionList().Clear(); }

    bool Run(TfrmJANCodeProperty& dialog, const std::function<void(TfrmJANCodeProperty&)>& act)
    {
        // The zero-delay timer runs act once the dialog is being shown inside EditObjectInDialog.
        // The return value tells whether the edit was committed, and every act here ends by
        // accepting or rejecting the dialog.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return EditObjectInDialog(*object, dialog);
    }

    TDrawSite site;
    TLOJANCode* object = nullptr;
};

TEST_F(JANDialog, TwelveDigitsAreCompletedAndCommittedAsOneStep)
{
    TfrmJANCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmJANCodeProperty& d) {
        EXPECT_EQ(d.windowTitle(), "JANコードの編集・設定");
        EXPECT_EQ(d.CodeEdit()->text(), "49012347");
        // A length of 13 is the longest input AcceptableJANInput allows.
        EXPECT_EQ(d.CodeEdit()->maxLength(), 13);
        d.CodeEdit()->setText(QStringLiteral("490123456789"));
        auto* preview = static_cast<TLOJANCode*>(d.PreviewObject());
        // The preview already shows the completed 13-digit code, with check digit 4 from the sum
        // of 126.
        EXPECT_EQ(preview->JANCode(), "4901234567894");
        EXPECT_TRUE(preview->Visible());
        d.ShowFrameBox()->setChecked(true);
        d.FontSizeBox()->setCurrentText(QStringLiteral("12"));
        d.accept();
    }));
    EXPECT_EQ(object->JANCode(), "4901234567894");
    EXPECT_TRUE(object->ShowFrame());
    EXPECT_EQ(object->Font().Size(), 12);
    // Code, frame and size changes together make a single undo step, which Undo reverts in full.
    ASSERT_EQ(ActionList().Count(), 1u);
    EXPECT_EQ(ActionList().UndoCaption(), "設定変更");
    ActionList().Undo();
    EXPECT_EQ(object->JANCode(), "49012347");
    EXPECT_FALSE(object->ShowFrame());
}

TEST_F(JANDialog, FullWidthDigitsAreReadAsTheCodeAndTheSize)
{
    TfrmJANCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmJANCodeProperty& d) {
        d.CodeEdit()->setText(QStringLiteral("４９０１２３４５６７８９"));
        d.FontSizeBox()->setCurrentText(QStringLiteral("１２"));
        d.accept();
        // Rejects only if accept was refused, so Run returns and the checks below fail instead of
        // the dialog staying open.
        if (d.isVisible())
            d.reject();
    }));
    EXPECT_EQ(object->JANCode(), "4901234567894");
    EXPECT_EQ(object->Font().Size(), 12);
}

TEST_F(JANDialog, AWrongCheckDigitIsRefusedAndTheDialogStaysOpen)
{
    TfrmJANCodeProperty dialog;
    EXPECT_FALSE(Run(dialog, [](TfrmJANCodeProperty& d) {
        d.CodeEdit()->setText(QStringLiteral("4901234567890"));
        EXPECT_FALSE(d.PreviewObject()->Visible()) << "no preview of an invalid code";
        // The position page is made current first, so that the refusal can be seen moving back to
        // the code page.
        d.Pages()->setCurrentWidget(d.PositionPage());
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Pages()->currentIndex(), 0) << "back on the code page";
        // An empty code is refused as well.
        d.CodeEdit()->setText(QString());
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    }));
    EXPECT_EQ(object->JANCode(), "49012347");
    EXPECT_EQ(ActionList().Count(), 0u);
}

TEST_F(JANDialog, UnreadableSizePreviewsAtTenAndKeepsTheSize)
{
    object->Font().SetSize(14);
    TfrmJANCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmJANCodeProperty& d) {
        d.FontSizeBox()->setCurrentText(QStringLiteral("abc"));
        // The preview falls back to size 10 while the size text is unreadable, but accepting
        // leaves the object's 14 as it was.
        EXPECT_EQ(static_cast<TLOJANCode*>(d.PreviewObject())->Font().Size(), 10);
        d.accept();
    }));
    EXPECT_EQ(object->Font().Size(), 14);
}

TEST_F(JANDialog, ThePreviewOfATurnedCodeStaysUprightThroughEdits)
{
    object->SetAngle(30);
    TfrmJANCodeProperty dialog;
    int previewAngle = -1;
    EXPECT_TRUE(Run(dialog, [&](TfrmJANCodeProperty& d) {
        auto* preview = static_cast<TLOJANCode*>(d.PreviewObject());
        EXPECT_EQ(preview->GetAngle(), 0);
        d.CodeEdit()->setText(QStringLiteral("490123456789"));
        d.ShowFrameBox()->setChecked(true);
        // Read after the edits, so the result shows that those edits did not turn the preview back
        // to the object's 30 degrees.
        previewAngle = preview->GetAngle();
        d.accept();
    }));
    EXPECT_EQ(previewAngle, 0);
    EXPECT_EQ(object->GetAngle(), 30) << "the object keeps its angle";
    EXPECT_EQ(object->JANCode(), "4901234567894");
}

TEST_F(JANDialog, ANewObjectGetsTheAddingCaptionAndNoPlace)
{
    TLOJANCode loose;
    TfrmJANCodeProperty dialog;
    // Load alone, on an object outside any site: the dialog shows its adding caption and disables
    // the place fields.
    dialog.Load(loose);
    EXPECT_EQ(dialog.windowTitle(), "JANｺｰﾄﾞの追加");
    EXPECT_FALSE(dialog.PositionPage()->LeftEdit()->isEnabled());
    EXPECT_FALSE(dialog.PositionPage()->TopEdit()->isEnabled());
}

class QRDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectClasses();
        ActionList().Clear();
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(1000);
        site.SetLogHeight(1000);
        auto owned = std::make_unique<TLOQRStd>();
        owned->SetQRName("Taro");
        object = static_cast<TLOQRStd*>(&site.InsertOwnedObject(std::move(owned)));
        site.AddObject(*object);
        // The frame supplies the macro table and a message-box hook that records each text and
        // answers mrOk, so a refusal message never waits for a user.
        frame_ = std::make_unique<TAppFrame>();
        frame_->Macro = ProgramMacroTable();
        frame_->OnMessageBox = [this](const std::string& text, std::span<const TButtonKind>, int, int) {
            messages.push_back(text);
            return int(mrOk);
        };
    }
    void TearDown() override
    {
        ActionList().Clear();
        // The frame is released after the undo list has been cleared.
        frame_.reset();
    }

    bool Run(TfrmQRCodeProperty& dialog, const std::function<void(TfrmQRCodeProperty&)>& act)
    {
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return EditObjectInDialog(*object, dialog);
    }

    using F = TfrmQRCodeProperty;
    TDrawSite site;
    TLOQRStd* object = nullptr;
    std::vector<std::string> messages;

private:
    std::unique_ptr<TAppFrame> frame_;
};

TEST_F(QRDialog, PhoneBookEditsCommitAsOneStep)
{
    TfrmQRCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmQRCodeProperty& d) {
        EXPECT_EQ(d.windowTitle(), "QRコードの設定");
        EXPECT_EQ(d.FieldEdit(F::qfName)->text(), "Taro");
        // The default format offers four correction levels; the format switched to by the URL kind
        // offers three.
        EXPECT_EQ(d.LevelBox()->count(), 4) << "the DoCoMo format offers L";
        EXPECT_FALSE(d.MaskBox()->isEnabled()) << "the mask is chosen automatically";
        d.FieldEdit(F::qfName)->setText(QStringLiteral("Yamada Taro"));
        d.SplitNameBox()->setChecked(true);
        d.FieldEdit(F::qfTel1)->setText(QStringLiteral("0312345678"));
        d.LevelBox()->setCurrentIndex(d.LevelBox()->findText(QStringLiteral("H(30%)")));
        // With SplitNameBox checked, "Yamada Taro" becomes "Yamada,Taro" in the N field, and the
        // data ends with ";;".
        EXPECT_EQ(static_cast<TLOQRStd*>(d.PreviewObject())->Data(), "MECARD:N:Yamada,Taro;TEL:0312345678;;");
        d.accept();
    }));
    EXPECT_EQ(object->Data(), "MECARD:N:Yamada,Taro;TEL:0312345678;;");
    EXPECT_EQ(object->ErrorCorrectLevel(), 'H');
    ASSERT_EQ(ActionList().Count(), 1u);
    EXPECT_EQ(ActionList().UndoCaption(), "設定変更");
    ActionList().Undo();
    // Undo brings back the data built from the name alone, "Taro".
    EXPECT_EQ(object->Data(), "MECARD:N:Taro;;");
}

TEST_F(QRDialog, WebPageAndTextUseTheVodafoneFormatAndPhoneBookGetsItsFormatBack)
{
    TfrmQRCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmQRCodeProperty& d) {
        // The URL kind switches the type to sqtVodafone, and the Tel kind switches it back to
        // sqtDoCoMo.
        d.KindButton(TStdQRKind::sqkURL)->click();
        EXPECT_EQ(d.CurrentType(), TStdQRType::sqtVodafone);
        EXPECT_EQ(d.LevelBox()->count(), 3) << "no L in the Vodafone format";
        EXPECT_FALSE(d.FieldEdit(F::qfUrlTitle)->isEnabled()) << "a title only for DoCoMo";
        EXPECT_FALSE(d.CarrierBox()->isVisibleTo(&d));
        d.KindButton(TStdQRKind::sqkTel)->click();
        EXPECT_EQ(d.CurrentType(), TStdQRType::sqtDoCoMo);
        d.KindButton(TStdQRKind::sqkTEXT)->click();
        d.TextEdit()->setPlainText(QStringLiteral("one\ntwo"));
        d.accept();
    }));
    EXPECT_EQ(object->QRKind(), TStdQRKind::sqkTEXT);
    EXPECT_EQ(object->QRType(), TStdQRType::sqtVodafone);
    // Each text line, the last one included, ends in CR LF in the stored data.
    EXPECT_EQ(object->Data(), "one\r\ntwo\r\n");
}

TEST_F(QRDialog, ATextCP932CannotHoldIsRefused)
{
    TfrmQRCodeProperty dialog;
    EXPECT_FALSE(Run(dialog, [](TfrmQRCodeProperty& d) {
        // The emoji has no CP932 encoding, so accept refuses the text and returns to page 0.
        d.FieldEdit(F::qfName)->setText(QStringLiteral("Taro \U0001F600"));
        d.Pages()->setCurrentIndex(1);
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Pages()->currentIndex(), 0) << "back on the contents page";
        d.reject();
    }));
    // The stored name and the undo list are left unchanged by the refusal.
    EXPECT_EQ(object->QRName(), "Taro");
    EXPECT_EQ(ActionList().Count(), 0u);
}

TEST_F(QRDialog, AStoredDoCoMoWebPageOpensInTheVodafoneFormat)
{
    object->SetQRKind(TStdQRKind::sqkURL);
    object->SetQRUrl("example.jp");
    TfrmQRCodeProperty dialog;
    dialog.Load(*object);
    // A URL stored under the object's default type loads as sqtVodafone.
    EXPECT_EQ(dialog.CurrentType(), TStdQRType::sqtVodafone);
}

TEST_F(QRDialog, ALinkedFieldIsReadOnlyAndItsLinkIsStored)
{
    TfrmQRCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmQRCodeProperty& d) {
        QComboBox* link = d.LinkBox(F::qfTel2);
        // Choosing the link whose data is 30 makes Tel2 read-only, while Tel1 stays editable.
        link->setCurrentIndex(link->findData(30));
        EXPECT_TRUE(d.FieldEdit(F::qfTel2)->isReadOnly());
        EXPECT_FALSE(d.FieldEdit(F::qfTel1)->isReadOnly());
        // The mask choice is enabled only while automatic masking is off.
        d.AutoMaskBox()->setChecked(false);
        EXPECT_TRUE(d.MaskBox()->isEnabled());
        d.MaskBox()->setCurrentIndex(6);
        d.accept();
    }));
    EXPECT_EQ(object->QRTel2ID, 30);
    EXPECT_FALSE(object->AutoMask());
    EXPECT_EQ(object->MaskNo(), 6);
}

TEST_F(QRDialog, ContentsTooLongForAnySymbolAreRefusedWithAMessage)
{
    // A version-40 symbol at level M holds 2331 bytes; the line and its CR LF
    // are 2402.
    const QString tooLong(2400, QLatin1Char('a'));
    TfrmQRCodeProperty dialog;
    bool refused = false;
    EXPECT_TRUE(Run(dialog, [&](TfrmQRCodeProperty& d) {
        d.KindButton(TStdQRKind::sqkTEXT)->click();
        d.TextEdit()->setPlainText(tooLong);
        d.Pages()->setCurrentIndex(1);
        d.accept();
        // The dialog staying open after accept means the contents were refused.
        refused = d.isVisible();
        EXPECT_EQ(d.Pages()->currentIndex(), 0) << "back on the contents page";
        // 2000 characters plus CR LF is 2002 bytes, within 2331, so this accept succeeds.
        d.TextEdit()->setPlainText(tooLong.left(2000));
        d.accept();
        if (d.isVisible())
            d.reject();
    }));
    EXPECT_TRUE(refused);
    ASSERT_EQ(messages.size(), 1u);
    // The message gives the byte count 2402 and the limit 2331.
    EXPECT_NE(messages[0].find("データが多すぎてQRコードにできません（2402バイト、最大2331バイト）"),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(object->Data(), std::string(2000, 'a') + "\r\n");
    // Update builds a symbol from the stored data, and Symbol must then be non-null.
    object->Code().Update();
    EXPECT_TRUE(object->Code().Symbol());
}

TEST_F(QRDialog, AStoredAUCodeIsEditedInTheDoCoMoFormatAndKeepsItsType)
{
    object->SetQRType(TStdQRType::sqtAU);
    object->SetData("stored bytes");
    {
        // OK without a change leaves the object as it was read.
        TfrmQRCodeProperty untouched;
        // Accepting without a change keeps the stored bytes and records no undo step.
        EXPECT_TRUE(Run(untouched, [](TfrmQRCodeProperty& d) { d.accept(); }));
        EXPECT_EQ(object->Data(), "stored bytes");
        EXPECT_EQ(ActionList().Count(), 0u);
    }
    TfrmQRCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmQRCodeProperty& d) {
        EXPECT_EQ(d.CarrierBox()->currentIndex(), 0) << "shown as the DoCoMo choice";
        EXPECT_EQ(d.LevelBox()->count(), 4);
        EXPECT_TRUE(d.SplitNameBox()->isEnabled());
        d.FieldEdit(F::qfName)->setText(QStringLiteral("Yamada Jiro"));
        d.SplitNameBox()->setChecked(true);
        d.accept();
    }));
    EXPECT_EQ(object->Data(), "MECARD:N:Yamada,Jiro;;");
    // Editing rewrites the data but keeps the stored sqtAU type.
    EXPECT_EQ(object->QRType(), TStdQRType::sqtAU);
    EXPECT_EQ(ActionList().Count(), 1u);
}

TEST_F(QRDialog, TypedFieldsComeBackInTheirOwnHistories)
{
    {
        TfrmQRCodeProperty dialog;
        EXPECT_TRUE(Run(dialog, [](TfrmQRCodeProperty& d) {
            d.FieldEdit(F::qfName)->setText(QStringLiteral("山田 花子"));
            d.FieldEdit(F::qfTel1)->setText(QStringLiteral("03-1111-2222"));
            // A field linked to a profile item shows it; it was not typed.
            d.LinkBox(F::qfTel2)->setCurrentIndex(d.LinkBox(F::qfTel2)->findData(30));
            // Text in a linked field is not added to that field's history.
            d.FieldEdit(F::qfTel2)->setText(QStringLiteral("linked"));
            d.accept();
        }));
    }
    TfrmQRCodeProperty dialog;
    EXPECT_TRUE(Run(dialog, [](TfrmQRCodeProperty& d) {
        EXPECT_EQ(d.FieldEdit(F::qfName)->text(), QStringLiteral("山田 花子")) << "the object's value, not a suggestion";
        // The name typed in the previous dialog is first in its own history.
        EXPECT_EQ(d.HistoryBox(F::qfName)->findText(QStringLiteral("山田 花子")), 0);
        EXPECT_EQ(d.HistoryBox(F::qfTel2)->findText(QStringLiteral("linked")), -1);
        // Tel1's value is not in the Email1 history, so each field keeps a separate history.
        EXPECT_EQ(d.HistoryBox(F::qfEmail1)->findText(QStringLiteral("03-1111-2222")), -1) << "each field its own";
        EXPECT_TRUE(d.FieldEdit(F::qfTel2)->isReadOnly());
        d.FieldEdit(F::qfTel1)->clear();
        const int at = d.HistoryBox(F::qfTel1)->findText(QStringLiteral("03-1111-2222"));
        EXPECT_EQ(at, 0);
        // Choosing the history entry fills the cleared Tel1 field, and that is what gets
        // committed.
        d.HistoryBox(F::qfTel1)->setCurrentIndex(at);
        d.accept();
    }));
    EXPECT_EQ(object->QRTel1(), "03-1111-2222");
}

}  // namespace
}  // namespace orvella
