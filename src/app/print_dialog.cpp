/*
 * Runs the label-sheet print dialog and the progress window that follows it, and opens the output
 * device for a job. TfrmPrint builds its controls from a run-wide TRemembered record and from
 * saved settings. TFacePicker draws the paper's faces for picking which labels to print.
 * startPrint checks the choices, then remember writes them into TRemembered, the settings and the
 * application printer before accept. Options and PrinterName read only that record, so they
 * reflect the dialog only after it was accepted. CreatePrintDevice then opens either a PDF file or
 * a CUPS queue for the chosen printer name.
 */
#include "app/print_dialog.h"

#include "app/prepare_form.h"
#include "app/file_dialogs.h"
#include "app/number_field.h"
#include "app/printer_setup.h"
#include "frame/app_frame.h"
#include "frame/message_box.h"
#include "frame/printer_list.h"
#include "document/label_data.h"
#include "document/sheet_painter.h"
#include "graphics/bitmap.h"
#include "graphics/canvas_guards.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"
#include "print/cups_job_options.h"
#include "print/cups_print_device.h"
#include "print/disc_print_windows.h"
#include "print/pdf_print_device.h"
#include "print/print_device.h"
#include "print/printer_configuration.h"
#include "print/printer_selection.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace orvella {

namespace {

// What the dialog remembers while the program runs.
struct TRemembered {
    int32_t Copies = 1;
    bool PrintFrame = false;
    bool PrintCutLine = false;
    bool PrintPaperImage = false;
    bool SoftEdge = false;
    bool AllFaces = true;
    // One byte per face of the paper, nonzero meaning chosen; it is reused only when its length
    // still equals the face count.
    std::vector<uint8_t> FaceSelection;
    // The queue name as remember stored it; PrinterName returns this rather than the combo box
    // text.
    std::string Printer;
    TPoint Offset;  // used for this print: zero when the offset is off
};

// A function-local static, created on the first call and shared by every TfrmPrint for the rest of
// the run, so each new dialog starts with the last accepted choices.
TRemembered& remembered()
{
    static TRemembered value;
    return value;
}

}  // namespace

// The paper with its faces drawn in their own outlines, each with its
// design as it prints, holes cut; a click toggles a face, chosen faces are
// framed in blue.
class TFacePicker : public QWidget {
public:
    TFacePicker(const TPaperInfo& paper, std::vector<uint8_t> selection, QWidget* parent)
        : QWidget(parent), paper_(paper), selection_(std::move(selection))
    {
        // An incoming selection of the wrong length is padded with unchosen faces or cut short;
        // designs start as one empty slot per face.
        selection_.resize(std::size_t(paper.GetFaceCount()), 0);
        designs_.resize(std::size_t(paper.GetFaceCount()));
        setMinimumSize(220, 260);
    }
    const std::vector<uint8_t>& Selection() const { return selection_; }
    // The face's design over its outer rectangle (white outside its shape
    // and in its hole); none leaves the face empty.
    void SetDesign(int32_t face, std::unique_ptr<TBitmap> design)
    {
        // A face index outside the paper is ignored, though the widget is still repainted.
        if (face >= 0 && std::size_t(face) < designs_.size())
            designs_[std::size_t(face)] = std::move(design);
        update();
    }
    bool AnySelected() const
    {
        return std::any_of(selection_.begin(), selection_.end(), [](uint8_t v) { return v != 0; });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn into a bitmap of device pixels so the picture stays sharp on scaled screens: a
        // 200×300 widget at ratio 2 gives a 400×600 bitmap.
        const qreal ratio = devicePixelRatioF();
        const int32_t widthPx = int32_t(std::lround(width() * ratio));
        const int32_t heightPx = int32_t(std::lround(height() * ratio));
        if (widthPx <= 0 || heightPx <= 0)
            return;
        TBitmap picture(widthPx, heightPx, TPixelFormat::pf24bit);
        TCanvas& canvas = picture.Canvas();
        const QColor window = palette().window().color();
        canvas.Brush() = {RGB(window.red(), window.green(), window.blue()), TBrushStyle::bsSolid};
        canvas.FillRect({0, 0, widthPx, heightPx});

        // The sheet rectangle is computed in widget units and then scaled by the same ratio into
        // bitmap pixels.
        const QRectF sheetF = sheetRect();
        const TRect sheet{int32_t(std::lround(sheetF.left() * ratio)), int32_t(std::lround(sheetF.top() * ratio)),
                          int32_t(std::lround(sheetF.right() * ratio)), int32_t(std::lround(sheetF.bottom() * ratio))};
        canvas.Pen() = {RGB(128, 128, 128), 0, TPenStyle::psSolid, R2_COPYPEN};
        canvas.Brush() = {clWhite, TBrushStyle::bsSolid};
        canvas.Rectangle(sheet.Left, sheet.Top, sheet.Right + 1, sheet.Bottom + 1);
        {
            // The mapping below turns paper units into sheet pixels; the saved state is restored
            // when this block ends, so the conversion to an image afterwards uses the canvas in
            // its earlier state.
            auto saved = SaveCanvasState(canvas, true);
            canvas.SetMapMode(MM_ANISOTROPIC);
            canvas.SetWindowExt({std::max(paper_.Width(), 1), std::max(paper_.Height(), 1)});
            canvas.SetViewportExt({std::max(sheet.Right - sheet.Left, 1), std::max(sheet.Bottom - sheet.Top, 1)});
            canvas.SetViewportOrg({sheet.Left, sheet.Top});
            // Two device pixels of frame, in the logical units the pen takes.
            const double unitsPerPixel = paper_.Width() / double(std::max(sheet.Right - sheet.Left, 1));
            const int32_t frameWidth = std::max(1, int32_t(std::lround(2 * unitsPerPixel)));
            TFaceInfo face;
            for (int32_t index = 0; index < paper_.GetFaceCount(); ++index) {
                face.LoadFromPaper(paper_, index);
                // A disabled picker (all labels mode) shows every face unchosen, while selection_
                // keeps its values for when it is enabled again.
                const bool chosen = isEnabled() && selection_[std::size_t(index)] != 0;
                canvas.Pen() = chosen ? TPen{RGB(0, 0, 255), frameWidth, TPenStyle::psSolid, R2_COPYPEN}
                                      : TPen{RGB(128, 128, 128), 0, TPenStyle::psSolid, R2_COPYPEN};
                canvas.Brush() = {chosen ? RGB(220, 230, 255) : RGB(245, 245, 245), TBrushStyle::bsSolid};
                face.DrawPrintArea(canvas, false, false);
                if (TBitmap* design = designs_[std::size_t(index)].get()) {
                    // Shrunk smoothly into the face, inside its outline,
                    // and the outline drawn again over the design's edge.
                    const TRect outer = face.GetOuterRect();
                    {
                        auto clipped = SaveCanvasState(canvas, true);
                        canvas.SelectClipRgn(face.CreateFaceRegion(&canvas, true));
                        canvas.SetStretchBltMode(HALFTONE);
                        canvas.StretchBlt(outer.Left, outer.Top, outer.Right - outer.Left, outer.Bottom - outer.Top,
                                          design->Canvas(), 0, 0, design->Width(), design->Height(), SRCCOPY);
                    }
                    canvas.Brush() = {clWhite, TBrushStyle::bsClear};
                    face.DrawPrintArea(canvas, false, false);
                }
                // The hole is filled white last, over any design, so the disc's centre never shows
                // printed content.
                canvas.Brush() = {clWhite, TBrushStyle::bsSolid};
                face.DrawHole(canvas, false);
            }
        }
        QImage shown = picture.AsImage();
        // With the ratio set on the image, QPainter draws the device-pixel bitmap at the widget's
        // logical size.
        shown.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(0, 0, shown);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // In logical units, so that a click beside a round face misses it.
        const QRectF sheet = sheetRect();
        // The click is mapped back to paper units with the same scale and centring as sheetRect,
        // then tested against each face's real region without a canvas.
        const double s = scale();
        const QPoint logical(int(std::lround((event->position().x() - sheet.left()) / s)),
                             int(std::lround((event->position().y() - sheet.top()) / s)));
        TFaceInfo info;
        for (int32_t face = 0; face < paper_.GetFaceCount(); ++face) {
            info.LoadFromPaper(paper_, face);
            if (info.CreateFaceRegion(nullptr, false).contains(logical)) {
                // Only the first face in index order that contains the point is toggled, so where
                // faces overlap the lower index wins.
                selection_[std::size_t(face)] = selection_[std::size_t(face)] ? 0 : 1;
                update();
                return;
            }
        }
    }

private:
    // Leaves 4 pixels on each side and takes the smaller factor so the whole sheet fits: a 220×260
    // widget and a 2100×2970 paper give min(212/2100, 252/2970), about 0.0848.
    double scale() const
    {
        return std::min((width() - 8) / double(std::max(paper_.Width(), 1)),
                        (height() - 8) / double(std::max(paper_.Height(), 1)));
    }
    QRectF sheetRect() const
    {
        const double s = scale();
        // The sheet is centred in the widget along the axis that has room to spare.
        return {(width() - paper_.Width() * s) / 2, (height() - paper_.Height() * s) / 2, paper_.Width() * s,
                paper_.Height() * s};
    }

    // Held by reference, so the paper passed in must outlive the picker.
    const TPaperInfo& paper_;
    std::vector<uint8_t> selection_;
    std::vector<std::unique_ptr<TBitmap>> designs_;
};

TfrmPrint::TfrmPrint(const TPaperInfo& paper, bool directPrint, QWidget* parent,
                     std::function<void()> adjustDiscSize)
    : QDialog(parent), paper_(paper), directPrint_(directPrint)
{
    setWindowTitle(QStringLiteral("ラベルシートの印刷"));
    const TRemembered& last = remembered();
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    auto* form = new QFormLayout;
    printer_ = CreatePrinterChoice();
    form->addRow(QStringLiteral("プリンタ"), printer_);
    // The PDF printer renders at the resolution chosen here; a queue at its own.
    resolution_ = new QComboBox;
    // If the saved resolution is not among the listed values, findData returns -1 and the combo
    // box starts with no item chosen.
    for (const int32_t dpi : kPdfResolutions)
        resolution_->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    resolution_->setCurrentIndex(resolution_->findData(PdfPrinterResolution()));
    form->addRow(QStringLiteral("解像度(&R)"), resolution_);
    const auto showResolution = [this] {
        // Only the PDF printer uses this resolution; remember stores it only while the box is
        // enabled.
        resolution_->setEnabled(printer_->currentText() == QString::fromLatin1(kPdfPrinterName));
    };
    connect(printer_, &QComboBox::currentTextChanged, this, showResolution);
    showResolution();
    copies_ = new TNumberField;
    copies_->setRange(1, 99);
    copies_->setValue(last.Copies);
    form->addRow(QStringLiteral("印刷部数(&C)"), copies_);
    left->addLayout(form);

    frame_ = new QCheckBox(QStringLiteral("ラベル枠線を印刷(&F)"));
    cutLine_ = new QCheckBox(QStringLiteral("切り取り線を印刷(&C)"));
    paperImage_ = new QCheckBox(QStringLiteral("用紙柄を印刷(&I)"));
    softEdge_ = new QCheckBox(QStringLiteral("ラベルのフチをぼかす(&B)"));
    frame_->setChecked(last.PrintFrame);
    cutLine_->setChecked(last.PrintCutLine);
    paperImage_->setChecked(last.PrintPaperImage);
    softEdge_->setChecked(last.SoftEdge);
    for (QCheckBox* box : {frame_, cutLine_, paperImage_, softEdge_})
        left->addWidget(box);
    // Direct disc printing has no frame, cut line or paper pattern; Options also forces these off
    // whatever was remembered.
    if (directPrint_)
        for (QCheckBox* box : {frame_, cutLine_, paperImage_})
            box->setEnabled(false);

    offsetEnabled_ = new QCheckBox(QStringLiteral("印刷位置微調整"));
    offsetEnabled_->setChecked(GetSettingBool("PrintOffsetEnabled", true));
    auto* offsetBox = new QGroupBox;
    auto* offsetForm = new QFormLayout(offsetBox);
    offsetForm->addRow(offsetEnabled_);
    top_ = new TDecimalField;
    left_ = new TDecimalField;
    for (QDoubleSpinBox* box : {top_, left_}) {
        box->setRange(-99.9, 99.9);
        box->setDecimals(1);
        box->setSingleStep(0.1);
        box->setSuffix(QStringLiteral(" mm"));
    }
    // Offsets are saved as whole tenths of a millimetre: a stored 25 shows as 2.5 mm.
    top_->setValue(GetSettingInt("PrintTopOffset", 0) / 10.0);
    left_->setValue(GetSettingInt("PrintLeftOffset", 0) / 10.0);
    offsetForm->addRow(QStringLiteral("上から(&T)"), top_);
    offsetForm->addRow(QStringLiteral("左から(&L)"), left_);
    const auto offsetSwitch = [this] {
        top_->setEnabled(offsetEnabled_->isChecked());
        left_->setEnabled(offsetEnabled_->isChecked());
    };
    connect(offsetEnabled_, &QCheckBox::toggled, this, offsetSwitch);
    offsetSwitch();
    left->addWidget(offsetBox);
    left->addStretch();

    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    all_ = new QRadioButton(QStringLiteral("全ラベル(&A)"));
    selected_ = new QRadioButton(QStringLiteral("指定ラベル(&S)"));
    std::vector<uint8_t> selection = last.FaceSelection;
    // A remembered selection made for a paper with a different face count is dropped, leaving
    // every face unchosen.
    if (selection.size() != std::size_t(paper.GetFaceCount()))
        selection.assign(std::size_t(paper.GetFaceCount()), 0);
    faces_ = new TFacePicker(paper, selection, this);
    faces_->setObjectName(QStringLiteral("faces"));
    right->addWidget(all_);
    right->addWidget(selected_);
    right->addWidget(faces_, 1);
    // A paper with one face or none always prints it all, and both radio buttons are disabled.
    const bool single = paper.GetFaceCount() <= 1;
    (last.AllFaces || single ? all_ : selected_)->setChecked(true);
    all_->setEnabled(!single);
    selected_->setEnabled(!single);
    // The picker is usable only in chosen-labels mode; it is also called once now to match the
    // initial radio state.
    const auto facesSwitch = [this] { faces_->setEnabled(selected_->isChecked()); };
    connect(selected_, &QRadioButton::toggled, this, facesSwitch);
    facesSwitch();

    auto* buttons = new QDialogButtonBox;
    QPushButton* start = buttons->addButton(QStringLiteral("印刷開始"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QPushButton* setup = buttons->addButton(QStringLiteral("プリンタ設定"), QDialogButtonBox::ActionRole);
    connect(setup, &QPushButton::clicked, this, [this] {
        // The setup dialog works on the application printer, so the combo's choice is made the
        // application printer first; in direct mode it gets no paper.
        SetApplicationPrinter(printer_->currentText().toStdString());
        TfrmPrinterSetup dialog(this, directPrint_ ? nullptr : &paper_);
        if (dialog.exec() == QDialog::Accepted)
            printer_->setCurrentText(QString::fromStdString(ApplicationPrinter()));
    });
    // The disc size adjustment is offered only for direct printing, and only when the caller
    // supplied the action.
    if (directPrint_ && adjustDiscSize) {
        QPushButton* adjust =
            buttons->addButton(QStringLiteral("外円・内円のサイズ調整..."), QDialogButtonBox::ActionRole);
        adjust->setToolTip(QStringLiteral("外円・内円のサイズ調整をします"));
        connect(adjust, &QPushButton::clicked, this, std::move(adjustDiscSize));
    }
    start->setDefault(true);
    // Only rejected is connected to the box; the start button goes through startPrint, which
    // accepts only after its checks pass.
    connect(start, &QPushButton::clicked, this, [this] { startPrint(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    right->addWidget(buttons);
    PrepareForm(this);
}

// Builds the load-paper prompt from the size the printer is set to, falling back to the document
// paper's portrait size when the printer cannot be queried.
std::string TfrmPrint::MediaQuestion(const TPaperInfo& paper, const std::string& printer)
{
    std::optional<TPrinterMedia> current;
    try {
        // The paper the printer is set to: the application printer's device
        // mode says it (the paper-driven settings put the document's there).
        TPrinterConfiguration configuration(printer);
        // A separate configuration would not see settings already put into the application
        // printer, so its device mode is copied in when the names match.
        if (ApplicationPrinterObject().Device == printer)
            configuration.GetDeviceMode().Assign(ApplicationPrinterObject().DeviceMode);
        current = configuration.CurrentMedia();
    } catch (const std::exception&) {
        // A printer that cannot be asked still gets the document paper's size.
    }
    const std::string size = MediaSizeText(current, paper.PortraitWidth, paper.PortraitHeight);
    // When no size text can be formed, the prompt asks only for paper to be loaded.
    if (size.empty())
        return "印刷を開始します。\r\n\r\n用紙をセットして [OK] をクリックしてください。";
    return FormatMessage("印刷を開始します。\r\n\r\n「%s」サイズの用紙、もしくはメディアをセットして [OK] をクリックしてください。",
                         size);
}

// The order matters: an empty face choice is reported, an empty printer name stops silently,
// direct mode must pass the disc printer check, and remember runs before accept so Options sees
// these values.
void TfrmPrint::startPrint()
{
    if (selected_->isChecked() && !faces_->AnySelected()) {
        ShowInfo("印刷するラベルが一つもありません");
        return;
    }
    if (printer_->currentText().isEmpty())
        return;
    if (directPrint_ && !checkDiscPrinter())
        return;
    // A printer set to its disc tray needs no reminder to load the disc, and
    // a PDF file no paper at all.
    const bool pdf = printer_->currentText() == QString::fromLatin1(kPdfPrinterName);
    // The load prompt is skipped for the PDF file and for a direct print whose printer already has
    // disc media selected; declining it leaves the dialog open.
    if (!pdf && !(directPrint_ && discMediaSelected()) &&
        !ConfirmOK(MediaQuestion(paper_, printer_->currentText().toStdString())))
        return;
    remember();
    accept();
}

bool TfrmPrint::checkDiscPrinter()
{
    TDirectPrinterCheck check;
    // The check is given hooks: a configuration of the chosen printer (null when it cannot be
    // built), a confirmation question, and the printer setup dialog for a change of printer.
    check.CurrentPrinter = [this]() -> std::unique_ptr<TPrinterConfiguration> {
        try {
            return std::make_unique<TPrinterConfiguration>(printer_->currentText().toStdString());
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    check.Confirm = [] {
        const auto& confirm = DiscPrintWindows().ConfirmPrinter;
        // With no confirmation hook installed, the answer is to print.
        return confirm ? confirm() : TConfirmPrinterAnswer::Print;
    };
    check.ChangePrinter = [this] {
        SetApplicationPrinter(printer_->currentText().toStdString());
        TfrmPrinterSetup dialog(this, directPrint_ ? nullptr : &paper_);
        if (dialog.exec() == QDialog::Accepted)
            printer_->setCurrentText(QString::fromStdString(ApplicationPrinter()));
    };
    return CheckDirectPrinter(paper_, check);
}

bool TfrmPrint::discMediaSelected()
{
    // Any failure to read the printer counts as no disc media, so the load prompt is shown.
    try {
        TPrinterConfiguration printer(printer_->currentText().toStdString());
        return IsDiscMediaSelected(printer);
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmPrint::remember()
{
    TRemembered& last = remembered();
    last.Copies = copies_->value();
    last.PrintFrame = frame_->isChecked();
    last.PrintCutLine = cutLine_->isChecked();
    last.PrintPaperImage = paperImage_->isChecked();
    last.SoftEdge = softEdge_->isChecked();
    last.AllFaces = all_->isChecked();
    last.FaceSelection = faces_->Selection();
    last.Printer = printer_->currentText().toStdString();
    SetApplicationPrinter(last.Printer);
    if (resolution_->isEnabled())
        SetPdfPrinterResolution(resolution_->currentData().toInt());
    // Millimetres become whole tenths, rounding halves away from zero: 1.25 mm is stored as 13.
    const int32_t top = int32_t(std::lround(top_->value() * 10));
    const int32_t leftOffset = int32_t(std::lround(left_->value() * 10));
    SetSettingInt("PrintTopOffset", top);
    SetSettingInt("PrintLeftOffset", leftOffset);
    SetSettingBool("PrintOffsetEnabled", offsetEnabled_->isChecked());
    // The offset is left, top as x, y in tenths of a millimetre, and becomes zero when fine
    // adjustment is off; the settings still keep the typed values.
    last.Offset = offsetEnabled_->isChecked() ? TPoint{leftOffset, top} : TPoint{0, 0};
}

void TfrmPrint::ShowDesigns(TLabelData& document)
{
    // Faces with no objects keep no design and show empty in the picker.
    for (int32_t face = 0; face < paper_.GetFaceCount(); ++face) {
        try {
            if (!document.HasFaceObjects(face))
                continue;
            // At full screen size, so that the shrunk picture keeps thin
            // lines and small text.
            auto design = std::make_unique<TBitmap>();
            // Rendered at scale 100, and shrunk into the face only when painted.
            RenderFace(document, face, 100, *design);
            faces_->SetDesign(face, std::move(design));
        } catch (const std::exception&) {
            // A design that cannot be drawn leaves its face empty here;
            // printing it reports why.
        }
    }
}

// Built from the remembered record, not from the widgets, so it holds this dialog's choices only
// after startPrint accepted; before that it returns the previous accepted dialog's.
TPrintSpec TfrmPrint::Options() const
{
    const TRemembered& last = remembered();
    TPrintSpec options;
    options.Copies = last.Copies;
    options.PrintFrame = last.PrintFrame && !directPrint_;
    options.PrintCutLine = last.PrintCutLine && !directPrint_;
    options.PrintPaperImage = last.PrintPaperImage && !directPrint_;
    options.SoftEdge = last.SoftEdge;
    options.AllFaces = last.AllFaces;
    options.FaceSelection = last.FaceSelection;
    options.Offset = last.Offset;
    return options;
}

std::string TfrmPrint::PrinterName() const { return remembered().Printer; }

TfrmPrintProgress::TfrmPrintProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("印刷中です。少しお待ちください．．．"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar;
    bar_->setMinimumWidth(320);
    layout->addWidget(bar_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    cancel_->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmPrintProgress::reject);
    layout->addWidget(buttons);
    PrepareForm(this);
}

// Cancelling only sets the flag and disables the button, so a second click does nothing.
void TfrmPrintProgress::reject()
{
    // The window stays until the job has stopped: its owner closes it.
    cancelled_ = true;
    cancel_->setEnabled(false);
}

void TfrmPrintProgress::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as a cancel, and the close itself is refused.
    reject();
    event->ignore();
}

void TfrmPrintProgress::SetMax(int32_t steps)
{
    // At least one step, since a range of 0 to 0 would make the bar show a busy indicator instead
    // of progress.
    bar_->setRange(0, std::max(steps, 1));
    bar_->setValue(0);
}

// Extra steps beyond the maximum leave the bar full instead of overflowing its range.
void TfrmPrintProgress::Step() { bar_->setValue(std::min(bar_->value() + 1, bar_->maximum())); }

// Letting pending events run is what makes a Cancel click register while a job runs on this
// thread.
void TfrmPrintProgress::ProcessMessages() { QApplication::processEvents(); }

std::unique_ptr<TPdfPrintDevice> CreatePrintDevice(QWidget* parent, const std::string& printer,
                                                   const TPaperInfo& documentPaper, const TPaperInfo& effectivePaper,
                                                   int32_t copies)
{
    // The PDF printer asks for a file name; cancelling the save dialog returns null.
    if (printer == kPdfPrinterName) {
        TFileDialogRequest request;
        request.Kind = TFileDialogKind::Save;
        request.Filter = QStringLiteral("PDF ファイル (*.pdf)|*.pdf");
        request.DefaultExts << QStringLiteral("pdf");
        request.OverwritePrompt = true;
        const auto answer = ExecuteFileDialog(request, parent);
        if (!answer)
            return nullptr;
        return CreatePdfFilePrinter(answer->FileName.toStdString(), PdfPrinterResolution());
    }
    TJobSettings job;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored on both paths, and a failure while preparing the job is passed
    // on to the caller.
    try {
        job = PrepareCupsJob(printer, documentPaper, effectivePaper, copies);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    // A queue without the paper's size prints on the nearest it has, and
    // only when the user agrees.
    if (!job.Paper.Exact && !ConfirmOK(QStringLiteral("このプリンタには、このラベル用紙と同じ大きさの用紙がありません。\r\n\r\n"
                                                      "「%1」の用紙に、大きさを変えずに印刷しますか？")
                                           .arg(QString::fromStdString(job.Paper.Text))
                                           .toStdString()))
        return nullptr;
    // Reached only when the queue has the paper's size or the user accepted the nearest size.
    return CreateCupsPrinter(printer, job.Resolution, job.Options);
}

}  // namespace orvella
