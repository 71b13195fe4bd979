// The windows of printing onto discs: the size adjustment dialog writes
// through at every change and restores on Cancel, within the printer's
// limits; the printer check window answers by its buttons.

#include "dialogs/disc_print_dialogs.h"
#include "document/effective_paper.h"
#include "document/label_data.h"
#include "frame/app_frame.h"
#include "paper/paper_info.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "platform/settings_store.h"
#include "support/tool_runner.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvella::test {
namespace {

// Builds a read-only 1200 x 1200 paper in group TrayA with one face spanning 10..1190, so the face
// is 1180 units each way. hole sets both hole dimensions, and shape and holeShape decide which
// adjustment fields the dialog shows.
std::unique_ptr<TFreePaperInfo> Disc(int32_t hole, TFaceShape shape = fsDoughnut, TCenterShape holeShape = csEllipse)
{
    auto paper = std::make_unique<TFreePaperInfo>();
    paper->PaperName = "Printable CD-R";
    paper->GroupName = "TrayA";
    paper->ReadOnly = true;
    paper->PortraitWidth = paper->PortraitHeight = 1200;
    TFaceItem& face = paper->Faces.Add();
    face.SetRect({10, 10, 1190, 1190});
    face.Face.FaceShape = shape;
    face.Face.CenterShape = holeShape;
    face.Face.FacePurpose = "CD";
    face.Face.CutCenterWidth = face.Face.CutCenterHeight = hole;
    return paper;
}

// Each test gets a fresh frame, a settings file in a temporary directory and a program paper
// catalog. The TrayA printer limits in that catalog bound the dialog's fields.
class AdjustDiscSize : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = std::make_unique<TAppFrame>();
        // SizeAdjustKey is defined through SysRegistryKey, which is why the key read back in
        // Stored resolves under Software\Test\SizeAdjust.
        frame_->Macro.Assign({"SysRegistryKey=Software\\Test", "SizeAdjustKey=$(SysRegistryKey)\\SizeAdjust"});
        store_ = std::make_shared<TSettingsStore>(dir_.File("settings.ini"));
        frame_->SetSettingsStore(store_);
        auto catalog = std::make_unique<TPapersV2>(dir_.File("system.ppr"), true, false, true);
        catalog->WriteGlobalInfo("GenreInfo", {"TrayA=ダイレクトプリント"});
        // The printer entry is named after the paper's group, TrayA. Its MaxOuterWidth 1200 and
        // MinInnerWidth 220 are the limits the field ranges below are measured against.
        catalog->WriteGlobalInfo(
            "DirectPrinter",
            {"<Printers><DirectPrinterInfo>",
             "<PrinterData PrinterName=\"TrayA\" TrayWidth=\"1500\" TrayHeight=\"2350\" CenterX=\"750\" "
             "CenterY=\"830\" MaxOuterWidth=\"1200\" MaxOuterHeight=\"1200\" MinInnerWidth=\"220\" "
             "MinInnerHeight=\"220\"/>",
             "</DirectPrinterInfo></Printers>"});
        SetProgramPapers(std::move(catalog));
        InstallDirectPrintSupport(nullptr);
    }
    // Undoes SetUp in reverse, so the direct-print support and the catalog are removed before the
    // frame that holds the settings store.
    void TearDown() override
    {
        ResetDirectPrintSupport();
        SetProgramPapers(nullptr);
        frame_.reset();
    }
    // Reads the stored adjustment back as {inner, outer}, with a missing value read as 0. The
    // section is the adjust key followed by a dot and the paper name, and each value is named by
    // the paper group.
    TSizeAdjust Stored()
    {
        const std::string key = "Software\\Test\\SizeAdjust\\.Printable CD-R";
        return {store_->ReadInteger(key, "TrayA.Inner").value_or(0), store_->ReadInteger(key, "TrayA.Outer").value_or(0)};
    }

    TempDir dir_;
    std::unique_ptr<TAppFrame> frame_;
    std::shared_ptr<TSettingsStore> store_;
};

TEST_F(AdjustDiscSize, OuterLimitComesFromThePrinterAndTheNoteSaysIt)
{
    TLabelData document;
    document.SetPaper(*Disc(410));
    TfrmAdjustDiscSize dialog(document);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("外円・内円のサイズ調整"));
    // Fields are in millimetres over 0.1 mm units: the face is 1180 wide and the printer allows
    // 1200, so outer may grow by (1200 - 1180) / 10 = 2.0.
    EXPECT_DOUBLE_EQ(dialog.OuterField()->maximum(), 2.0) << "1180 may grow to the printer's 1200";
    EXPECT_DOUBLE_EQ(dialog.OuterField()->minimum(), -10.0);
    EXPECT_DOUBLE_EQ(dialog.InnerField()->minimum(), -10.0);
    EXPECT_EQ(dialog.OuterField()->text(), QStringLiteral("+0.0 mm"));
    EXPECT_TRUE(dialog.Note()->text().contains(
        QStringLiteral("外円では120mmを超えるサイズ、内円では22mm未満になるサイズ")));
    // A value above the maximum is clamped by the spin box to 2.0 rather than taken as given.
    dialog.OuterField()->setValue(5.0);
    EXPECT_DOUBLE_EQ(dialog.OuterField()->value(), 2.0);
    dialog.InnerField()->setValue(-4.5);
    EXPECT_EQ(dialog.InnerField()->text(), QStringLiteral("-4.5 mm")) << "a negative value keeps one sign";
    // Only when ORVELLA_SHOT_DIR is set does the test show the dialog and save a picture of it
    // into that directory.
    if (const char* shots = std::getenv("ORVELLA_SHOT_DIR")) {
        dialog.show();
        dialog.grab().save(QString::fromLocal8Bit(shots) + "/adjust_disc_size.png");
    }
}

TEST_F(AdjustDiscSize, EveryChangeIsStoredAndCancelRestoresTheOpeningValues)
{
    TLabelData document;
    document.SetPaper(*Disc(410));
    // The opening values are inner 5 and outer 10, so the outer field starts at 10 / 10 = 1.0 mm.
    document.SetSizeAdjust({5, 10});
    {
        TfrmAdjustDiscSize dialog(document);
        EXPECT_DOUBLE_EQ(dialog.OuterField()->value(), 1.0);
        dialog.OuterField()->setValue(1.5);
        EXPECT_EQ(Stored(), (TSizeAdjust{5, 15}));
        dialog.InnerField()->setValue(-3.0);
        EXPECT_EQ(Stored(), (TSizeAdjust{-30, 15}));
        // The outer adjustment of 15 units widens the 1180 face to 1195 in the effective paper
        // while the dialog is still open.
        const TRect face = document.EffectivePaper()->GetFaceRect(0);
        EXPECT_EQ(face.Right - face.Left, 1195) << "the effective paper follows at once";
        // Rejecting writes the opening values {5, 10} back over the changes that were stored along
        // the way.
        dialog.reject();
    }
    EXPECT_EQ(Stored(), (TSizeAdjust{5, 10}));
    {
        TfrmAdjustDiscSize dialog(document);
        dialog.OuterField()->setValue(-2.0);
        // Accept keeps what was written: outer -2.0 mm is stored as -20, and inner stays at the 5
        // restored by the earlier cancel.
        dialog.accept();
    }
    EXPECT_EQ(Stored(), (TSizeAdjust{5, -20}));
}

TEST_F(AdjustDiscSize, AnAdjustmentTypedWithTheInputMethodOnIsStored)
{
    TLabelData document;
    document.SetPaper(*Disc(410));
    TfrmAdjustDiscSize dialog(document);
    dialog.show();
    QDoubleSpinBox* inner = dialog.InnerField();
    inner->setFocus();
    inner->selectAll();
    // The input method commits full-width characters in one event. The field reads them as -1.5,
    // and the store takes -15 units for the inner value.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("－１．５"));
    QApplication::sendEvent(inner, &commit);
    EXPECT_EQ(inner->text(), QStringLiteral("-1.5 mm"));
    EXPECT_EQ(Stored(), (TSizeAdjust{-15, 0}));
    dialog.reject();
}

TEST_F(AdjustDiscSize, EachFieldBoundsTheOtherSoTheRingStaysPrintable)
{
    // A 1080 hole in an 1180 face: a 5 mm ring leaves 50 to move.
    TLabelData document;
    document.SetPaper(*Disc(1080));
    TfrmAdjustDiscSize dialog(document);
    // With inner at 0, the outer field may shrink only 5 mm here, against 10 mm for a 410 hole,
    // and inner may grow at most 5 mm.
    EXPECT_DOUBLE_EQ(dialog.OuterField()->minimum(), -5.0);
    EXPECT_DOUBLE_EQ(dialog.InnerField()->maximum(), 5.0);
    dialog.InnerField()->setValue(-3.0);
    // Each field's limit follows the other field. After inner -3.0 the outer minimum is -3 - 5 =
    // -8, and after outer -8.0 the inner maximum is -8 + 5 = -3.
    EXPECT_DOUBLE_EQ(dialog.OuterField()->minimum(), -8.0);
    dialog.OuterField()->setValue(-8.0);
    EXPECT_DOUBLE_EQ(dialog.InnerField()->maximum(), -3.0);
}

TEST_F(AdjustDiscSize, FieldsShowOnlyForARingAndARoundHole)
{
    struct Case {
        TFaceShape shape;
        TCenterShape hole;
        bool outer, inner;
    };
    // Expected visibility per face: a doughnut with a round hole shows both fields, a barrel disc
    // neither, a rectangular disc with a round hole only the inner field, and a plain rectangle
    // neither.
    for (const Case& c : {Case{fsDoughnut, csEllipse, true, true}, Case{fsBarrelCD, csBarrel, false, false},
                          Case{fsRectCD, csEllipse, false, true}, Case{fsRect, csEllipse, false, false}}) {
        SCOPED_TRACE(int(c.shape));
        TLabelData document;
        document.SetPaper(*Disc(410, c.shape, c.hole));
        TfrmAdjustDiscSize dialog(document);
        EXPECT_EQ(!dialog.OuterField()->isHidden(), c.outer);
        EXPECT_EQ(!dialog.InnerField()->isHidden(), c.inner);
    }
}

TEST(ConfirmPrinter, ButtonsAnswerAndChangingThePrinterIsTheDefault)
{
    struct Case {
        const char* button;
        TConfirmPrinterAnswer answer;
    };
    // Buttons are found by object name. Each case builds a new window because a click sets the
    // answer and hides the window.
    for (const Case& c : {Case{"change", TConfirmPrinterAnswer::ChangePrinter},
                          Case{"print", TConfirmPrinterAnswer::Print}, Case{"cancel", TConfirmPrinterAnswer::Cancel}}) {
        TfrmConfirmPrinter window;
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        // Only the change button is the default, so pressing Enter chooses to change the printer.
        EXPECT_EQ(button->isDefault(), std::string(c.button) == "change");
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(window.Answer(), c.answer);
        EXPECT_FALSE(window.isVisible());
    }
    // A separate window checks that its first label opens with the direct-print message.
    TfrmConfirmPrinter window;
    const QLabel* text = window.findChild<QLabel*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("このデータはダイレクト印刷用にデザインされていますが、\n")));
}

}  // namespace
}  // namespace orvella::test
