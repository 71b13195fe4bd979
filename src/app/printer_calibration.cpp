/*
 * Keeps a per-printer position correction, split by paper kind, and shows it as the shift the user
 * saw, which is its opposite in millimetres. Stored values are in tenths of a millimetre.
 * showStored fills the fields at construction and again whenever the printer choice changes, so
 * the fields always follow the printer shown. printSheet prints an uncorrected calibration sheet
 * through the same device and progress window as an ordinary job and leaves the window open.
 * Editing a field stores nothing until OK runs store, which negates the shift and writes it back.
 */
#include "app/printer_calibration.h"

#include "app/number_field.h"
#include "app/prepare_form.h"
#include "app/print_dialog.h"
#include "app/printer_setup.h"
#include "document/label_data.h"
#include "frame/app_frame.h"
#include "paper/paper_info.h"
#include "print/pdf_print_device.h"
#include "print/print_site.h"
#include "print/print_title.h"
#include "print/printer_store.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvella {

namespace {

// Stored offsets are in tenths of a millimetre, so the limit is divided by 10 to bound this
// millimetre field symmetrically on both sides of 0.
QDoubleSpinBox* millimetres()
{
    auto* box = new TDecimalField;
    box->setRange(-kMaxPrinterOffset / 10.0, kMaxPrinterOffset / 10.0);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

}  // namespace

TfrmPrinterCalibration::TfrmPrinterCalibration(TLabelData& document, QWidget* parent)
    : QDialog(parent), document_(document)
{
    setWindowTitle(QStringLiteral("印刷位置の調整"));
    auto* layout = new QVBoxLayout(this);
    auto* steps = new QLabel(QStringLiteral(
        "1. 「位置調整用シートの印刷」で、今の用紙に合わせた目盛りを印刷します。\n"
        "2. 印刷した紙をラベル用紙に重ね（ディスクなら直接印刷し）、各ラベルの上端と左端で、"
        "目盛りの 0 がラベルの端からどれだけずれたかを読み取ります（目盛りは 0.5mm）。\n"
        "3. ずれを下に入力して [OK] を押すと、このプリンタへの印刷がその分だけ補正されます。"));
    steps->setWordWrap(true);
    steps->setMinimumWidth(420);
    layout->addWidget(steps);

    auto* form = new QFormLayout;
    printer_ = CreatePrinterChoice();
    form->addRow(QStringLiteral("プリンタ(&P)"), printer_);
    kind_ = new QLabel;
    form->addRow(QStringLiteral("用紙の種類"), kind_);
    right_ = millimetres();
    down_ = millimetres();
    form->addRow(QStringLiteral("0 が右へずれた量(&X)"), right_);
    form->addRow(QStringLiteral("0 が下へずれた量(&Y)"), down_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QPushButton* print = buttons->addButton(QStringLiteral("位置調整用シートの印刷"), QDialogButtonBox::ActionRole);
    // Printing the sheet leaves the window open, so the user can read the print and type the shift
    // into the same dialog.
    connect(print, &QPushButton::clicked, this, [this] { printSheet(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(printer_, &QComboBox::currentTextChanged, this, [this] { showStored(); });
    // CreatePrinterChoice set the current printer before the connection above existed, so the
    // first fill is done by hand here.
    showStored();
    PrepareForm(this);
}

double TfrmPrinterCalibration::ShiftRight() const { return right_->value(); }
double TfrmPrinterCalibration::ShiftDown() const { return down_->value(); }

void TfrmPrinterCalibration::showStored()
{
    const TPaperInfo* paper = document_.Paper();
    // Without a paper the kind falls back to label sheet, so a correction is still read and stored
    // under that kind.
    const TPaperKind kind = paper ? PaperKindOf(*paper) : TPaperKind::Sheet;
    kind_->setText(kind == TPaperKind::DiscTray ? QStringLiteral("ディスクトレイ") : QStringLiteral("ラベルシート"));
    // The stored value is the correction: the shift seen is its opposite.
    const TPoint stored = StoredPrinterOffset(printer_->currentText().toStdString(), kind);
    // Example: a stored correction of x = -12 shows as 1.2 mm to the right.
    right_->setValue(-stored.x / 10.0);
    down_->setValue(-stored.y / 10.0);
}

void TfrmPrinterCalibration::printSheet()
{
    try {
        const std::shared_ptr<const TPaperInfo> paper = document_.EffectivePaper();
        // CreatePrintDevice needs both the document's paper and the effective paper; if either is
        // missing, nothing is printed.
        if (!paper || !document_.Paper())
            return;
        const std::string printer = printer_->currentText().toStdString();
        std::unique_ptr<TPdfPrintDevice> device = CreatePrintDevice(this, printer, *document_.Paper(), *paper, 1);
        if (!device)
            return;
        device->SetTitle(PrintJobTitle("位置調整用シート"));
        TfrmPrintProgress progress(this);
        progress.show();
        // The job runs on this thread, so events are processed once to let the progress window
        // paint before printing starts.
        QApplication::processEvents();
        // The sheet shows the printer's own shift: no correction is applied.
        TPrintSite site(document_, *device, TPrintSpec{}, &progress);
        site.PrintCalibration();
    } catch (...) {
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
    }
}

void TfrmPrinterCalibration::store()
{
    const TPaperInfo* paper = document_.Paper();
    const TPaperKind kind = paper ? PaperKindOf(*paper) : TPaperKind::Sheet;
    // The sheet printed uncorrected: the correction undoes the shift seen.
    const TPoint seen{int32_t(std::lround(right_->value() * 10)), int32_t(std::lround(down_->value() * 10))};
    StorePrinterOffset(printer_->currentText().toStdString(), kind, {-seen.x, -seen.y});
}

}  // namespace orvella
