// The print window and the progress window, on the offscreen platform.
// With ORVELLA_SHOT_DIR set, the windows are also saved there as pictures.

#include "app/print_dialog.h"
#include "app/printer_calibration.h"
#include "app/printer_setup.h"
#include "document/label_data.h"
#include "print/system_printers.h"
#include "frame/message_box.h"
#include "print_fixture.h"
#include "private_cups.h"
#include "print/cups_job_options.h"
#include "print/printer_store.h"
#include "print/queue_description.h"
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

// Fixture for the window tests: it stands in for the message box, recording each question's text
// in order and answering from a queue the test fills in beforehand.
class PrintWindow : public FrameTest {
protected:
    PrintWindow()
    {
        // Any text the dialog would show goes to messages_; the return value is what the dialog
        // sees as the button pressed.
        frame_->OnMessageBox = [this](const std::string& message, std::span<const TButtonKind>, int, int) {
            messages_.push_back(message);
            // With no answers queued, every question is answered with mrCancel, so a test that
            // expects no question still stops safely at one.
            const int answer = answers_.empty() ? int(mrCancel) : answers_.front();
            if (!answers_.empty())
                answers_.pop_front();
            return answer;
        };
    }

    // Finds a widget by its exact text, accelerator markers such as "(&S)" included, taking the
    // first match in findChildren order.
    template <class T>
    T* child(QWidget& parent, const QString& text)
    {
        for (T* widget : parent.findChildren<T*>())
            if (widget->text() == text)
                return widget;
        // A missing widget marks the test failed but does not stop it; the caller receives
        // nullptr.
        ADD_FAILURE() << "no " << text.toStdString();
        return nullptr;
    }

    // Saves a picture of the window only when ORVELLA_SHOT_DIR is set, as dir/name, so ordinary
    // runs write no files.
    void shoot(QWidget& window, const char* name)
    {
        if (const char* dir = std::getenv("ORVELLA_SHOT_DIR"))
            window.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }

    std::vector<std::string> messages_;
    // Consumed from the front, one answer per question asked.
    std::deque<int> answers_;
};

TEST_F(PrintWindow, RefusesAnEmptySelectionThenAsksForTheMediaAndRemembers)
{
    const auto paper = DiscPaper();
    // The second argument false means label paper here; the later dialogs pass true for discs
    // printed straight, where the frame box is disabled and the size adjustment is offered.
    TfrmPrint dialog(*paper, false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ラベルシートの印刷"));
    child<QRadioButton>(dialog, QStringLiteral("指定ラベル(&S)"))->setChecked(true);
    child<QCheckBox>(dialog, QStringLiteral("ラベル枠線を印刷(&F)"))->setChecked(true);
    // The first spin box is the top offset and the second the left; 1.2 and -0.5 come back as
    // Offset {-5, 12}, x from the left and y from the top, in tenths of the value entered.
    dialog.findChildren<QDoubleSpinBox*>()[0]->setValue(1.2);   // from the top
    dialog.findChildren<QDoubleSpinBox*>()[1]->setValue(-0.5);  // from the left
    QPushButton* start = child<QPushButton>(dialog, QStringLiteral("印刷開始"));

    // "Selected labels" is chosen but no face is yet, so the dialog refuses with a message and
    // stays open.
    start->click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "印刷するラベルが一つもありません");
    EXPECT_TRUE(dialog.isVisible());

    // Face 4 lies in the lower row, middle column of the 3 x 2 discs.
    QWidget* faces = dialog.findChild<QWidget*>(QStringLiteral("faces"));
    ASSERT_NE(faces, nullptr);
    // The faces widget draws the 1000 x 600 sheet scaled to fit inside a 4-pixel margin on each
    // side and centred; for a 508 x 308 widget s is 0.5 and face 4's point (480, 480) lands at
    // pixel (240, 240).
    const double s = std::min((faces->width() - 8) / 1000.0, (faces->height() - 8) / 600.0);
    const QPoint face4(int((faces->width() - 1000 * s) / 2 + 480 * s), int((faces->height() - 600 * s) / 2 + 480 * s));
    // Clicking face 4 marks index 4 of FaceSelection, the only 1 expected below.
    QTest::mouseClick(faces, Qt::LeftButton, {}, face4);
    shoot(dialog, "print_dialog.png");

    // The PDF file printer is chosen: there is no paper to load, so no
    // question (the question's text is MediaSizeText's, tested with it).
    start->click();
    // Still the single message from the first click.
    EXPECT_EQ(messages_.size(), 1u) << "no media question for a PDF file";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TPrintSpec options = dialog.Options();
    EXPECT_FALSE(options.AllFaces);
    EXPECT_EQ(options.FaceSelection, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(options.PrintFrame);
    // Offset {-5, 12} is the -0.5 left and 1.2 top entered above, in tenths.
    EXPECT_EQ(options.Offset, (TPoint{-5, 12}));
    // Accepting also stores the offsets, read back here as the top and left settings.
    EXPECT_EQ(GetSettingInt("PrintTopOffset", 0), 12);
    EXPECT_EQ(GetSettingInt("PrintLeftOffset", 0), -5);

    // The next dialog starts as this one ended; with the offset off the
    // print is not shifted, but the stored offsets stay.
    TfrmPrint again(*paper, true);
    EXPECT_TRUE(child<QRadioButton>(again, QStringLiteral("指定ラベル(&S)"))->isChecked());
    // The frame box is disabled on a disc printed straight, so the frame choice made before does
    // not carry over.
    EXPECT_FALSE(child<QCheckBox>(again, QStringLiteral("ラベル枠線を印刷(&F)"))->isEnabled());
    child<QCheckBox>(again, QStringLiteral("印刷位置微調整"))->setChecked(false);
    // OK is queued so that any question asked before printing lets this print go ahead.
    answers_ = {int(mrOk)};
    child<QPushButton>(again, QStringLiteral("印刷開始"))->click();
    // With the adjustment switched off the job gets a zero offset, while the stored top offset
    // stays 12 and only the enabled flag is saved as false.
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
            // The point (362, 300) in sheet units is, by the test's own account, inside face 4's
            // square but outside every disc.
            QTest::mouseClick(faces, Qt::LeftButton, {},
                              QPoint(int((faces->width() - 1000 * s) / 2 + 362 * s),
                                     int((faces->height() - 600 * s) / 2 + 300 * s)));
        }
        answers_ = {int(mrOk)};
        child<QPushButton>(dialog, QStringLiteral("印刷開始"))->click();
        return dialog.result() == QDialog::Accepted ? dialog.Options().FaceSelection : std::vector<uint8_t>(6, 0);
    };
    const std::vector<uint8_t> before = printedFaces(false);
    // The click beside the disc must leave the printed faces as they were without it.
    EXPECT_EQ(printedFaces(true), before);
}

TEST_F(PrintWindow, OffersTheDiscSizeAdjustmentOnlyForDiscsPrintedStraight)
{
    const auto paper = DiscPaper();
    int adjusted = 0;
    // The callback counts how often the disc size adjustment is asked for.
    TfrmPrint labels(*paper, false, nullptr, [&] { ++adjusted; });
    for (QPushButton* button : labels.findChildren<QPushButton*>())
        EXPECT_NE(button->text(), QStringLiteral("外円・内円のサイズ調整...")) << "not on label paper";

    TfrmPrint discs(*paper, true, nullptr, [&] { ++adjusted; });
    // Pressing the button on the disc dialog runs the callback exactly once.
    child<QPushButton>(discs, QStringLiteral("外円・内円のサイズ調整..."))->click();
    EXPECT_EQ(adjusted, 1);
}

// キャンセル, Esc and the window's close button each ask the job to stop;
// the window stays up until the print site has stopped and dropped it.
TEST_F(PrintWindow, ProgressWindowCancelsTheJobEveryWay)
{
    // Each way is tried on a fresh window, named for the trace so a failure shows which way broke.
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
        // A maximum of 4 and one step put the bar at a quarter, which is what the saved picture
        // shows.
        progress.SetMax(4);
        progress.Step();
        // Only the first window is photographed, since all three look the same.
        if (std::string(name) == "button")
            shoot(progress, "print_progress.png");
        EXPECT_FALSE(progress.Cancelled());
        cancel(progress);
        EXPECT_TRUE(progress.Cancelled());
        // Cancelling only raises the flag; the window stays until the print site closes it.
        EXPECT_TRUE(progress.isVisible());
    }
}

TEST_F(PrintWindow, PrinterSetupShowsTheCanonPageOnlyWithTheExtensionAndWritesItsChoice)
{
    // With the PDF file printer no vendor extension is loaded, so the generic page is shown.
    SetApplicationPrinter("PDF file");
    {
        TfrmPrinterSetup setup;
        EXPECT_EQ(setup.VendorPage(), QStringLiteral("Other"));
    }
    // The fake driver lists, for each setting, the driver's choice values and the names shown for
    // them; Values holds the current value of each setting.
    FakeCanon canon;
    canon.Choices[canon::kCartridge] = {1};
    canon.Names[canon::kCartridge] = {u"BCI-7e"};
    // Media value 0 is shown as plain paper and 31 as printable disc, so choosing the second name
    // must write 31.
    canon.Choices[canon::kMediaType] = {0, 31};
    canon.Names[canon::kMediaType] = {u"普通紙", u"プリンタブルディスク"};
    canon.Choices[canon::kQuality] = {1, 0, 2, 0};
    canon.Values = {{canon::kCartridge, 1}, {canon::kMediaType, 0}, {canon::kQuality, 2}};
    // The designated initializer sets only the Canon entry, so the other driver hooks keep their
    // defaults.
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
        // Qt emits activated only for user interaction, never for setCurrentIndex, so the test
        // emits it itself to run the page's handler.
        emit media->activated(1);
        EXPECT_EQ(canon.Values[canon::kMediaType], 31);
        EXPECT_EQ(media->currentText(), QStringLiteral("プリンタブルディスク"));
    }
    // The fake backend is removed so that later tests see no driver.
    SetDriverBackend(UnavailableDriverBackend());
}

TEST(EpsonPage, ReadsMediaNamesAndTheQualityPosition)
{
    FakeEpdm epdm;
    // Two media types are listed; the page is expected to show their names in this order.
    epdm.Ranges[epson::kMediaTypes] = {1, 283};
    epdm.Ranges[epson::kQuality] = {1, 2, 3};
    epdm.Data[epson::kQuality] = {1, 0, 2, 0, 0x1B, 1, 2, 0};  // recommended, level 2, CD-R
    SetDriverBackend({.EpsonSettings = [&epdm](TPrinterConfiguration&) { return epdm.Library(); }});
    // The fake query reports an EPSON model for queue "ep", which the EPDI wrapper is built on.
    TPrinterConfiguration printer("ep", std::make_shared<FakePrinterQuery>("ep", "EPSON PM-G800"));
    {
        TEPDI epson(printer);
        const TEpsonData data = ReadEpsonData(epson);
        EXPECT_EQ(data.MediaNames, (std::vector<std::string>{"普通紙", "CD-R ﾚｰﾍﾞﾙ"}));
        EXPECT_EQ(data.MediaIndex, 1);
        EXPECT_EQ(data.QualityLevels, 3);
        // The quality level is read from the data set before the number of levels, and still comes
        // back as position 2.
        EXPECT_EQ(data.QualityPosition, 2) << "the level set before the levels were counted";
        epdm.Data[epson::kQuality] = {2, 0, 2, 0, 1, 0, 2, 0};  // detailed settings
        // With detailed settings chosen in the driver, the page reports position 0.
        EXPECT_EQ(ReadEpsonData(epson).QualityPosition, 0);
    }
    // Restores the default backend so the fake library is not seen by later tests.
    SetDriverBackend(UnavailableDriverBackend());
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

TEST_F(PrintWindow, PrinterSetupChoosesThePrinterThePrintWindowStartsWith)
{
    // An empty application printer leaves the setup window to choose one.
    SetApplicationPrinter("");
    TfrmPrinterSetup setup;
    setup.show();
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("プリンタの設定"));
    auto* printers = setup.findChild<QComboBox*>();
    ASSERT_NE(printers, nullptr);
    // "PDF file" is offered after the system printers.
    EXPECT_EQ(printers->itemText(printers->count() - 1), QStringLiteral("PDF file"));
    printers->setCurrentIndex(printers->count() - 1);
    shoot(setup, "printer_setup.png");
    // Only OK writes the choice to the application printer.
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
    // Every name exists, so only the destination list decides whether a printer is gone.
    bool Exists(const std::string&) override { return true; }
    std::string MakeAndModel(const std::string&) override { return "Generic"; }
    std::vector<TPrinterMedia> Media(const std::string&) override { return {}; }
    std::optional<TPrinterMedia> DefaultMedia(const std::string&) override { return std::nullopt; }
};

TEST(ApplicationPrinter, AGonePrinterGivesWayToTheDefault)
{
    const auto query = std::make_shared<ListedPrinterQuery>();
    // No profile is given for any printer.
    const auto noProfile = [] { return std::string(); };
    const TSystemPrinterList before([] { return TPrinterDestinations{{"Laser", "Inkjet"}, "Laser"}; });
    SetApplicationPrinter("Inkjet");
    // The chosen printer is still listed, so nothing changes and false is returned.
    EXPECT_FALSE(ValidateApplicationPrinter(before, query, noProfile));
    EXPECT_EQ(ApplicationPrinter(), "Inkjet");
    const TSystemPrinterList after([] { return TPrinterDestinations{{"Laser"}, "Laser"}; });
    // Once "Inkjet" is gone, the list's default "Laser" takes its place and true reports the
    // change.
    EXPECT_TRUE(ValidateApplicationPrinter(after, query, noProfile));
    EXPECT_EQ(ApplicationPrinter(), "Laser");
    const TSystemPrinterList none([] { return TPrinterDestinations{}; });
    // With no destinations and no default at all, the application falls back to the PDF file
    // printer.
    EXPECT_TRUE(ValidateApplicationPrinter(none, query, noProfile));
    EXPECT_EQ(ApplicationPrinter(), "PDF file");
}

// The queue's own options, in the driver's words, each starting at what the
// device mode holds or else the queue's default; only what differs from the
// default is handed back.
TEST_F(PrintWindow, QueueOptionsShowTheDriversChoicesAndHandBackWhatDiffers)
{
    const char* ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    // The test is skipped where cups-filters' PPD is not installed.
    ORVELLA_REQUIRE_TOOL(std::filesystem::exists(ppd), "cups-filters' generic PDF PPD");
    const TQueueDescription queue = DescribePpd(ppd);
    // The device mode holds Duplex and an option the queue does not have; the unknown one must be
    // ignored.
    TfrmQueueOptions window(queue, {{"Duplex", "DuplexNoTumble"}, {"Bogus", "x"}});
    window.show();
    auto* colour = window.findChild<QComboBox*>(QStringLiteral("ColorModel"));
    auto* duplex = window.findChild<QComboBox*>(QStringLiteral("Duplex"));
    auto* resolution = window.findChild<QComboBox*>(QStringLiteral("Resolution"));
    ASSERT_TRUE(colour && duplex && resolution);
    EXPECT_EQ(resolution->currentText(), QStringLiteral("600 dpi"));
    EXPECT_EQ(duplex->currentData().toString(), QStringLiteral("DuplexNoTumble"));
    shoot(window, "queue_options.png");
    // Only Duplex differs from the queue's default, so it alone is handed back.
    EXPECT_EQ(window.Chosen(), (std::vector<std::pair<std::string, std::string>>{{"Duplex", "DuplexNoTumble"}}));
    colour->setCurrentIndex(colour->findData(QStringLiteral("grayscale")));
    resolution->setCurrentIndex(resolution->findData(QStringLiteral("1200dpi")));
    // Setting Duplex back to its default drops it from the result, leaving the two changed options
    // in this order.
    duplex->setCurrentIndex(duplex->findData(QStringLiteral("None")));
    EXPECT_EQ(window.Chosen(), (std::vector<std::pair<std::string, std::string>>{{"ColorModel", "grayscale"},
                                                                                 {"Resolution", "1200dpi"}}));
}

// The PDF file printer has no papers or options of its own; a printer that
// goes away while the window is open gives way to the application printer.
TEST_F(PrintWindow, PrinterSettingsFollowThePrinterList)
{
    SetApplicationPrinter("PDF file");
    TfrmPrinterSetup setup;
    setup.show();
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("プリンタの設定"));
    // The PDF file printer has no options window, so the properties button stays disabled.
    EXPECT_FALSE(child<QPushButton>(setup, QStringLiteral("プロパティ..."))->isEnabled());
    shoot(setup, "printer_setup_pdf.png");
    QComboBox* printers = setup.findChildren<QComboBox*>().front();
    // "PDF file" is kept first and the queues follow sorted by name, with the current choice kept
    // across the refresh.
    setup.RefreshPrinters({"zeta", "alpha", "PDF file"});
    ASSERT_EQ(printers->count(), 3);
    EXPECT_EQ(printers->itemText(0), QStringLiteral("PDF file"));
    EXPECT_EQ(printers->itemText(1), QStringLiteral("alpha")) << "sorted by name";
    EXPECT_EQ(printers->currentText(), QStringLiteral("PDF file"));
    // An empty list still leaves "PDF file" as the only item and the selection.
    setup.RefreshPrinters({});
    EXPECT_EQ(printers->count(), 1);
    EXPECT_EQ(printers->currentText(), QStringLiteral("PDF file"));
}

// The shift read off the calibration sheet is kept as the correction that
// undoes it, for the printer and the kind of paper.
TEST_F(PrintWindow, CalibrationKeepsTheCorrectionThatUndoesTheShiftSeen)
{
    SetApplicationPrinter("PDF file");
    TLabelData document;
    document.SetPaper(*DiscPaper());
    {
        TfrmPrinterCalibration window(document);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("印刷位置の調整"));
        EXPECT_NE(window.findChild<QPushButton*>(), nullptr);
        const QList<QDoubleSpinBox*> shifts = window.findChildren<QDoubleSpinBox*>();
        ASSERT_EQ(shifts.size(), 2);
        // A shift of 0.5 right and -0.3 down is stored as the correction {-5, 3}: negated, in
        // tenths.
        shifts[0]->setValue(0.5);
        shifts[1]->setValue(-0.3);
        shoot(window, "printer_calibration.png");
        window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_EQ(StoredPrinterOffset("PDF file", TPaperKind::Sheet), (TPoint{-5, 3}));
    // The sheet correction is kept for sheets alone; the disc tray keeps its zero.
    EXPECT_EQ(StoredPrinterOffset("PDF file", TPaperKind::DiscTray), (TPoint{0, 0}));
    TfrmPrinterCalibration again(document);
    // A new window turns the stored correction back into the shift seen.
    EXPECT_DOUBLE_EQ(again.ShiftRight(), 0.5);
    EXPECT_DOUBLE_EQ(again.ShiftDown(), -0.3);
    // The stored correction is cleared so that later tests start with none.
    StorePrinterOffset("PDF file", TPaperKind::Sheet, {0, 0});
}

// With a real queue: its papers under the names people read, and the
// options chosen behind "プロパティ..." reach the application printer with
// OK, stay with the printer, and go with every job.
class PrinterSettingsOnAQueue : public PrivateCups {};

TEST_F(PrinterSettingsOnAQueue, ShowPapersByNameAndKeepTheOptionsChosen)
{
    const char* ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    // The test is skipped where a private CUPS server cannot run.
    ORVELLA_REQUIRE_PRIVATE_CUPS();
    ORVELLA_REQUIRE_TOOL(std::filesystem::exists(ppd), "cups-filters' generic PDF PPD");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(AddQueue("letter", ppd));
    // CUPS_SERVER points the CUPS client at the private server only for this test's scope.
    const ScopedEnv server("CUPS_SERVER", Server());
    SetApplicationPrinter("letter");
    const auto paper = DiscPaper();
    // The paper is passed so the window lists the queue's papers beside it.
    TfrmPrinterSetup setup(nullptr, paper.get());
    setup.show();
    QComboBox* papers = nullptr;
    for (QComboBox* list : setup.findChildren<QComboBox*>())
        if (list->findText(QStringLiteral("A4")) >= 0)
            papers = list;
    // Every item of every list is collected to show in the failure message if A4 is not found.
    std::string shown;
    for (QComboBox* list : setup.findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); ++i)
            shown += list->itemText(i).toStdString() + "|";
    ASSERT_NE(papers, nullptr) << "A4, not iso_a4_210x297mm: " << shown;
    for (int i = 0; i < papers->count(); ++i)
        EXPECT_FALSE(papers->itemText(i).startsWith(QStringLiteral("iso_"))) << papers->itemText(i).toStdString();
    // The timer is queued before the click and fires once the event loop runs inside the options
    // window opened below; it picks grayscale there and accepts.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* options = qobject_cast<QDialog*>(window); options && options->windowTitle() == "プロパティ") {
                auto* colour = options->findChild<QComboBox*>(QStringLiteral("ColorModel"));
                colour->setCurrentIndex(colour->findData(QStringLiteral("grayscale")));
                options->accept();
            }
    });
    QPushButton* properties = nullptr;
    for (QPushButton* button : setup.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("プロパティ..."))
            properties = button;
    ASSERT_NE(properties, nullptr);
    properties->click();
    // The options chosen reach the application printer only when the setup window is accepted with
    // OK.
    setup.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // Only the changed colour model is kept, since the other options are at their defaults.
    EXPECT_EQ(ApplicationPrinterObject().DeviceMode.QueueOptions(),
              (std::vector<std::pair<std::string, std::string>>{{"ColorModel", "grayscale"}}));
    EXPECT_EQ(StoredQueueOptions("letter"), ApplicationPrinterObject().DeviceMode.QueueOptions());
    // A job prepared for the queue carries the stored option in CUPS's name=value form.
    const TJobSettings job = PrepareCupsJob("letter", *paper, *paper, 1);
    EXPECT_NE(std::find(job.Options.begin(), job.Options.end(), "ColorModel=grayscale"), job.Options.end());
    // The application printer is set back so later tests do not use the private queue.
    SetApplicationPrinter("PDF file");
}

}  // namespace
}  // namespace orvella::test
