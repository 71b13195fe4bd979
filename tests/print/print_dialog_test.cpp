// The print window and the progress window, on the offscreen platform.
// With ORVELLA_SHOT_DIR set, the windows are also saved there as pictures.

#include "app/print_dialog.h"
#include "app/printer_setup.h"
#include "print/system_printers.h"
#include "frame/message_box.h"
#include "print_fixture.h"
#include "driver_fakes.h"
#include "print/canon_ext_ddi.h"
#include "print/epson_epdi.h"
#include "print/printer_configuration.h"
#include "print/printer_selection.h"
#include "../frame/frame_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace orvella::test {
namespace {

class PrintWindow : public FrameTest {
protected:
    PrintWindow()
    {
        frame_->OnMessageBox = [this](const std::string& message, std::span<const TButtonKind>, int, int) {
            messages_.push_back(message);
            const int answer = answers_.empty() ? int(mrCancel) : answers_.front();
            if (!answers_.empty())
                answers_.pop_front();
            return answer;
        };
    }

    template <class T>
    T* child(QWidget& parent, const QString& text)
    {
        for (T* widget : parent.findChildren<T*>())
            if (widget->text() == text)
                return widget;
        ADD_FAILURE() << "no " << text.toStdString();
        return nullptr;
    }

    void shoot(QWidget& window, const char* name)
    {
        if (const char* dir = std::getenv("ORVELLA_SHOT_DIR"))
            window.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }

    std::vector<std::string> messages_;
    std::deque<int> answers_;
};

TEST_F(PrintWindow, RefusesAnEmptySelectionThenAsksForTheMediaAndRemembers)
{
    const auto paper = DiscPaper();
    TfrmPrint dialog(*paper, false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ラベルシートの印刷"));
    child<QRadioButton>(dialog, QStringLiteral("指定ラベル(&S)"))->setChecked(true);
    child<QCheckBox>(dialog, QStringLiteral("ラベル枠線を印刷(&F)"))->setChecked(true);
    dialog.findChildren<QDoubleSpinBox*>()[0]->setValue(1.2);   // from the top
    dialog.findChildren<QDoubleSpinBox*>()[1]->setValue(-0.5);  // from the left
    QPushButton* start = child<QPushButton>(dialog, QStringLiteral("印刷開始"));

    start->click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "印刷するラベルが一つもありません");
    EXPECT_TRUE(dialog.isVisible());

    // Face 4 lies in the lower row, middle column of the 3 x 2 discs.
    QWidget* faces = dialog.findChild<QWidget*>(QStringLiteral("faces"));
    ASSERT_NE(faces, nullptr);
    const double s = std::min((faces->width() - 8) / 1000.0, (faces->height() - 8) / 600.0);
    const QPoint face4(int((faces->width() - 1000 * s) / 2 + 480 * s), int((faces->height() - 600 * s) / 2 + 480 * s));
    QTest::mouseClick(faces, Qt::LeftButton, {}, face4);
    shoot(dialog, "print_dialog.png");

    // The PDF file printer is chosen: there is no paper to load, so no
    // question (the question's text is MediaSizeText's, tested with it).
    start->click();
    EXPECT_EQ(messages_.size(), 1u) << "no media question for a PDF file";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TPrintSpec options = dialog.Options();
    EXPECT_FALSE(options.AllFaces);
    EXPECT_EQ(options.FaceSelection, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(options.PrintFrame);
    EXPECT_EQ(options.Offset, (TPoint{-5, 12}));
    EXPECT_EQ(GetSettingInt("PrintTopOffset", 0), 12);
    EXPECT_EQ(GetSettingInt("PrintLeftOffset", 0), -5);

    // The next dialog starts as this one ended; with the offset off the
    // print is not shifted, but the stored offsets stay.
    TfrmPrint again(*paper, true);
    EXPECT_TRUE(child<QRadioButton>(again, QStringLiteral("指定ラベル(&S)"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(again, QStringLiteral("ラベル枠線を印刷(&F)"))->isEnabled());
    child<QCheckBox>(again, QStringLiteral("印刷位置微調整"))->setChecked(false);
    answers_ = {int(mrOk)};
    child<QPushButton>(again, QStringLiteral("印刷開始"))->click();
    EXPECT_EQ(again.Options().Offset, (TPoint{0, 0}));
    EXPECT_FALSE(again.Options().PrintFrame) << "no frame on a disc printed straight";
    EXPECT_EQ(GetSettingInt("PrintTopOffset", 0), 12);
    EXPECT_FALSE(GetSettingBool("PrintOffsetEnabled", true));
}

TEST_F(PrintWindow, AClickBesideARoundFaceChoosesNothing)
{
    const auto paper = DiscPaper();
    // The faces the dialog prints with, after an optional click inside face
    // 4's square but outside its disc and outside every other disc.
    const auto printedFaces = [&](bool clickBeside) {
        TfrmPrint dialog(*paper, false);
        dialog.show();
        child<QRadioButton>(dialog, QStringLiteral("指定ラベル(&S)"))->setChecked(true);
        if (clickBeside) {
            QWidget* faces = dialog.findChild<QWidget*>(QStringLiteral("faces"));
            const double s = std::min((faces->width() - 8) / 1000.0, (faces->height() - 8) / 600.0);
            QTest::mouseClick(faces, Qt::LeftButton, {},
                              QPoint(int((faces->width() - 1000 * s) / 2 + 362 * s),
                                     int((faces->height() - 600 * s) / 2 + 300 * s)));
        }
        answers_ = {int(mrOk)};
        child<QPushButton>(dialog, QStringLiteral("印刷開始"))->click();
        return dialog.result() == QDialog::Accepted ? dialog.Options().FaceSelection : std::vector<uint8_t>(6, 0);
    };
    const std::vector<uint8_t> before = printedFaces(false);
    EXPECT_EQ(printedFaces(true), before);
}

TEST_F(PrintWindow, OffersTheDiscSizeAdjustmentOnlyForDiscsPrintedStraight)
{
    const auto paper = DiscPaper();
    int adjusted = 0;
    TfrmPrint labels(*paper, false, nullptr, [&] { ++adjusted; });
    for (QPushButton* button : labels.findChildren<QPushButton*>())
        EXPECT_NE(button->text(), QStringLiteral("外円・内円のサイズ調整...")) << "not on label paper";

    TfrmPrint discs(*paper, true, nullptr, [&] { ++adjusted; });
    child<QPushButton>(discs, QStringLiteral("外円・内円のサイズ調整..."))->click();
    EXPECT_EQ(adjusted, 1);
}

// キャンセル, Esc and the window's close button each ask the job to stop;
// the window stays up until the print site has stopped and dropped it.
TEST_F(PrintWindow, ProgressWindowCancelsTheJobEveryWay)
{
    const std::vector<std::pair<const char*, std::function<void(TfrmPrintProgress&)>>> ways{
        {"button", [this](TfrmPrintProgress& p) { child<QPushButton>(p, QStringLiteral("キャンセル"))->click(); }},
        {"Esc", [](TfrmPrintProgress& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"close", [](TfrmPrintProgress& p) { p.close(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        TfrmPrintProgress progress;
        progress.show();
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("印刷中です。少しお待ちください．．．"));
        progress.SetMax(4);
        progress.Step();
        if (std::string(name) == "button")
            shoot(progress, "print_progress.png");
        EXPECT_FALSE(progress.Cancelled());
        cancel(progress);
        EXPECT_TRUE(progress.Cancelled());
        EXPECT_TRUE(progress.isVisible());
    }
}

TEST_F(PrintWindow, PrinterSetupShowsTheCanonPageOnlyWithTheExtensionAndWritesItsChoice)
{
    SetApplicationPrinter("PDF file");
    {
        TfrmPrinterSetup setup;
        EXPECT_EQ(setup.VendorPage(), QStringLiteral("Other"));
    }
    FakeCanon canon;
    canon.Choices[canon::kCartridge] = {1};
    canon.Names[canon::kCartridge] = {u"BCI-7e"};
    canon.Choices[canon::kMediaType] = {0, 31};
    canon.Names[canon::kMediaType] = {u"普通紙", u"プリンタブルディスク"};
    canon.Choices[canon::kQuality] = {1, 0, 2, 0};
    canon.Values = {{canon::kCartridge, 1}, {canon::kMediaType, 0}, {canon::kQuality, 2}};
    SetDriverBackend({.CanonEntry = [&canon](TPrinterConfiguration&) { return canon.Entry(); }});
    {
        TfrmPrinterSetup setup;
        setup.show();
        EXPECT_EQ(setup.VendorPage(), QStringLiteral("Canon"));
        QComboBox* media = nullptr;
        for (QComboBox* list : setup.findChildren<QComboBox*>())
            if (list->findText(QStringLiteral("プリンタブルディスク")) >= 0)
                media = list;
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->currentText(), QStringLiteral("普通紙"));
        shoot(setup, "printer_setup_canon.png");
        media->setCurrentIndex(1);
        emit media->activated(1);
        EXPECT_EQ(canon.Values[canon::kMediaType], 31);
        EXPECT_EQ(media->currentText(), QStringLiteral("プリンタブルディスク"));
    }
    SetDriverBackend(UnavailableDriverBackend());
}

TEST(EpsonPage, ReadsMediaNamesAndTheQualityPosition)
{
    FakeEpdm epdm;
    epdm.Ranges[epson::kMediaTypes] = {1, 283};
    epdm.Ranges[epson::kQuality] = {1, 2, 3};
    epdm.Data[epson::kQuality] = {1, 0, 2, 0, 0x1B, 1, 2, 0};  // recommended, level 2, CD-R
    SetDriverBackend({.EpsonSettings = [&epdm](TPrinterConfiguration&) { return epdm.Library(); }});
    TPrinterConfiguration printer("ep", std::make_shared<FakePrinterQuery>("ep", "EPSON PM-G800"));
    {
        TEPDI epson(printer);
        const TEpsonData data = ReadEpsonData(epson);
        EXPECT_EQ(data.MediaNames, (std::vector<std::string>{"普通紙", "CD-R ﾚｰﾍﾞﾙ"}));
        EXPECT_EQ(data.MediaIndex, 1);
        EXPECT_EQ(data.QualityLevels, 3);
        EXPECT_EQ(data.QualityPosition, 2) << "the level set before the levels were counted";
        epdm.Data[epson::kQuality] = {2, 0, 2, 0, 1, 0, 2, 0};  // detailed settings
        EXPECT_EQ(ReadEpsonData(epson).QualityPosition, 0);
    }
    SetDriverBackend(UnavailableDriverBackend());
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

TEST_F(PrintWindow, PrinterSetupChoosesThePrinterThePrintWindowStartsWith)
{
    SetApplicationPrinter("");
    TfrmPrinterSetup setup;
    setup.show();
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("プリンタ設定"));
    auto* printers = setup.findChild<QComboBox*>();
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->itemText(printers->count() - 1), QStringLiteral("PDF file"));
    printers->setCurrentIndex(printers->count() - 1);
    shoot(setup, "printer_setup.png");
    setup.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(ApplicationPrinter(), "PDF file");
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

// The printing system of the destinations below: it opens whatever it lists.
class ListedPrinterQuery : public IPrinterQuery {
public:
    bool Exists(const std::string&) override { return true; }
    std::string MakeAndModel(const std::string&) override { return "Generic"; }
    std::vector<TPrinterMedia> Media(const std::string&) override { return {}; }
    std::optional<TPrinterMedia> DefaultMedia(const std::string&) override { return std::nullopt; }
};

TEST(ApplicationPrinter, AGonePrinterGivesWayToTheDefault)
{
    const auto query = std::make_shared<ListedPrinterQuery>();
    const auto noProfile = [] { return std::string(); };
    const TSystemPrinterList before([] { return TPrinterDestinations{{"Laser", "Inkjet"}, "Laser"}; });
    SetApplicationPrinter("Inkjet");
    EXPECT_FALSE(ValidateApplicationPrinter(before, query, noProfile));
    EXPECT_EQ(ApplicationPrinter(), "Inkjet");
    const TSystemPrinterList after([] { return TPrinterDestinations{{"Laser"}, "Laser"}; });
    EXPECT_TRUE(ValidateApplicationPrinter(after, query, noProfile));
    EXPECT_EQ(ApplicationPrinter(), "Laser");
    const TSystemPrinterList none([] { return TPrinterDestinations{}; });
    EXPECT_TRUE(ValidateApplicationPrinter(none, query, noProfile));
    EXPECT_EQ(ApplicationPrinter(), "PDF file");
}

}  // namespace
}  // namespace orvella::test
