/*
 * Provides two disc printing dialogs and registers them when the program starts. The first asks
 * whether to change printer settings, print or cancel. The second adjusts the outer and inner
 * circle sizes of the document's disc. It writes each change into the document at once so its disc
 * preview follows, and it puts the opening adjustment back when closed without OK. Each of its two
 * fields limits the other so the printed ring keeps at least kMinRing. RegisterDiscPrintWindows
 * hands both as callbacks to SetDiscPrintWindows during static initialisation.
 */
#include "dialogs/disc_print_dialogs.h"

#include "document/label_data.h"
#include "frame/typed_text.h"
#include "paper/face_shape.h"
#include "paper/paper_info.h"
#include "print/disc_print_windows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvella {

namespace {

// The stored ranges of the two adjustments, in 0.1 mm.
constexpr int32_t kOuterLow = -100;
constexpr int32_t kOuterHigh = 118;
constexpr int32_t kInnerLow = -260;
constexpr int32_t kInnerHigh = 100;
// Limits for a group the printer description does not list.
constexpr int32_t kDefaultLimit = 100;
// The printed ring stays at least this wide (0.1 mm, across both sides).
constexpr int32_t kMinRing = 50;

// Fills a 128-byte buffer; snprintf cuts off anything longer.
QString Format(const char* format, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromUtf8(text);
}

// Rounds to whole 0.1 mm units, halves away from zero: 1.25 mm gives 13 and -1.25 mm gives -13.
int32_t Tenths(double millimetres) { return int32_t(std::lround(millimetres * 10)); }

// Millimetres with one decimal and always a sign: a negative adjustment
// reads "-5.0", never "+-5.0".
class TAdjustField : public QDoubleSpinBox {
public:
    explicit TAdjustField(QWidget* parent) : QDoubleSpinBox(parent)
    {
        setDecimals(1);
        setSingleStep(0.1);
        setSuffix(QStringLiteral(" mm"));
    }
    // For example, "+1.5" and "-5.0"; QDoubleSpinBox adds the suffix.
    QString textFromValue(double value) const override { return Format("%+.1f", value); }
    double valueFromText(const QString& text) const override
    {
        // Text that is not a number after normalising and removing the suffix gives 0.
        QString number = NormalizeInputText(text);
        number.remove(suffix());
        return number.trimmed().toDouble();
    }
    QValidator::State validate(QString& text, int&) const override
    {
        // Made plain in the field itself, so "－１．５" shows as it reads.
        NormalizeInputTextInPlace(text);
        QString number = text;
        number.remove(suffix());
        number = number.trimmed();
        // An empty field or a lone sign may still become a number, so typing can go on.
        if (number.isEmpty() || number == QLatin1String("+") || number == QLatin1String("-"))
            return QValidator::Intermediate;
        bool ok = false;
        number.toDouble(&ok);
        return ok ? QValidator::Acceptable : QValidator::Invalid;
    }
};

// The disc as the printer will print it: the effective paper's first face.
class TDiscPreview : public QWidget {
public:
    TDiscPreview(TLabelData& document, QWidget* parent) : QWidget(parent), document_(document)
    {
        setFixedSize(160, 160);
        // Display only; disabled so it takes no input.
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().window());
        // The paper is read on each paint, so update() draws the disc the document reports at that
        // moment.
        const std::shared_ptr<const TPaperInfo> paper = document_.EffectivePaper();
        if (!paper || paper->GetFaceCount() < 1)
            return;
        const TRect face = paper->GetFaceRect(0);
        const TSize hole = paper->GetCutCenterSize(0);
        // 1300 units (130 mm) fill the preview.
        const double scale = std::min(width(), height()) / 1300.0;
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(QColor(0xe8, 0xe8, 0xf0));
        painter.drawEllipse(centre, (face.Right - face.Left) * scale / 2, (face.Bottom - face.Top) * scale / 2);
        // The hole is painted in the window colour over the disc.
        if (ShapeHasCenterHole(paper->GetFaceShape(0))) {
            painter.setBrush(palette().window());
            painter.drawEllipse(centre, hole.cx * scale / 2, hole.cy * scale / 2);
        }
    }

private:
    TLabelData& document_;
};

}  // namespace

// Change and Print set answer_ before accepting; Cancel rejects and leaves answer_ as it was.
TfrmConfirmPrinter::TfrmConfirmPrinter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    // Windows line ends in the text become plain newlines for the label.
    auto* text = new QLabel(QString::fromUtf8(kConfirmPrinterText).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                            this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* change = new QPushButton(QStringLiteral("プリンタ設定変更(&S)..."), this);
    auto* print = new QPushButton(QStringLiteral("印刷(&P)"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    change->setObjectName(QStringLiteral("change"));
    print->setObjectName(QStringLiteral("print"));
    cancel->setObjectName(QStringLiteral("cancel"));
    change->setDefault(true);
    buttons->addStretch();
    for (QPushButton* button : {change, print, cancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(change, &QPushButton::clicked, this, [this] {
        answer_ = TConfirmPrinterAnswer::ChangePrinter;
        accept();
    });
    connect(print, &QPushButton::clicked, this, [this] {
        answer_ = TConfirmPrinterAnswer::Print;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// opening_ keeps the document's adjustment on entry so that done() can restore it.
TfrmAdjustDiscSize::TfrmAdjustDiscSize(TLabelData& document, QWidget* parent) : QDialog(parent), document_(document)
{
    setWindowTitle(QStringLiteral("外円・内円のサイズ調整"));
    opening_ = document_.GetSizeAdjust();

    // Limits come from the description of the effective paper's group; a
    // group it does not list may move ten millimetres either way.
    const std::shared_ptr<const TPaperInfo> effective = document_.EffectivePaper();
    // The base sizes come from the document's own paper, and the limits from the effective paper's
    // group. Both base sizes keep their initial values when the own paper has no face.
    const TPaperInfo* own = document_.Paper();
    if (own && own->GetFaceCount() > 0) {
        inner0_ = own->GetCutCenterSize(0).cx;
        const TRect face = own->GetFaceRect(0);
        outer0_ = face.Right - face.Left;
    }
    TSize maxOuter{outer0_ + kDefaultLimit, 0};
    TSize minInner{inner0_ - kDefaultLimit, 0};
    if (effective) {
        TDirectPrinterInfo info;
        info.SelectPrinter(effective->GroupName);
        // GetSizeLimits may replace the defaults computed above.
        info.GetSizeLimits(maxOuter, minInner);
    }

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer_ = new TAdjustField(this);
    inner_ = new TAdjustField(this);
    outer_->setObjectName(QStringLiteral("outer"));
    inner_->setObjectName(QStringLiteral("inner"));
    outer_->setToolTip(QStringLiteral("外円サイズの調整値を入力します"));
    inner_->setToolTip(QStringLiteral("内円サイズの調整値を入力します"));
    // For example, outer0_ 1180 with a limit of 1200 gives a maximum of min(100, 20) = 20, that is
    // +2.0 mm, and the minimum stays -10.0 mm.
    outer_->setRange(kOuterLow / 10.0, std::min(kDefaultLimit, maxOuter.cx - outer0_) / 10.0);
    // For example, inner0_ 150 with a limit of 100 gives a minimum of max(-100, -50), that is -5.0
    // mm.
    inner_->setRange(std::max(-kDefaultLimit, minInner.cx - inner0_) / 10.0, kInnerHigh / 10.0);
    auto* outerLabel = new QLabel(QStringLiteral("外円のサイズ調整(&O)"), this);
    auto* innerLabel = new QLabel(QStringLiteral("内円のサイズ調整(&C)"), this);
    outerLabel->setBuddy(outer_);
    innerLabel->setBuddy(inner_);
    outerSize_ = new QLabel(this);
    innerSize_ = new QLabel(this);
    auto* outerStart = new QLabel(Format("初期値 %.1f mm", outer0_ / 10.0), this);
    auto* innerStart = new QLabel(Format("初期値 %.1f mm", inner0_ / 10.0), this);
    grid->addWidget(outerLabel, 0, 0);
    grid->addWidget(outer_, 0, 1);
    grid->addWidget(outerStart, 0, 2);
    grid->addWidget(outerSize_, 0, 3);
    grid->addWidget(innerLabel, 1, 0);
    grid->addWidget(inner_, 1, 1);
    grid->addWidget(innerStart, 1, 2);
    grid->addWidget(innerSize_, 1, 3);

    auto* row = new QHBoxLayout;
    preview_ = new TDiscPreview(document_, this);
    row->addLayout(grid);
    row->addWidget(preview_);
    layout->addLayout(row);

    note_ = new QLabel(QStringLiteral("外円・内円のサイズは-10.0mm～+10.0mmの範囲で調整することができます。\n") +
                           QString::asprintf("ただし、外円では%gmmを超えるサイズ、内円では%gmm未満になるサイズに設定することはできません。",
                                             maxOuter.cx / 10.0, minInner.cx / 10.0),
                       this);
    note_->setWordWrap(true);
    layout->addWidget(note_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The outer controls show only for a doughnut face. The inner ones show only for a face with a
    // centre hole whose centre shape is an ellipse. A paper with no face counts as a rectangle and
    // shows neither.
    const TFaceShape shape = own && own->GetFaceCount() > 0 ? own->GetFaceShape(0) : fsRect;
    const bool ring = shape == fsDoughnut;
    const bool hole = own && own->GetFaceCount() > 0 && ShapeHasCenterHole(shape) && own->GetCenterShape(0) == csEllipse;
    for (QWidget* widget : {static_cast<QWidget*>(outerLabel), static_cast<QWidget*>(outer_), static_cast<QWidget*>(outerStart),
                            static_cast<QWidget*>(outerSize_)})
        widget->setVisible(ring);
    for (QWidget* widget : {static_cast<QWidget*>(innerLabel), static_cast<QWidget*>(inner_), static_cast<QWidget*>(innerStart),
                            static_cast<QWidget*>(innerSize_)})
        widget->setVisible(hole);

    // Set before the change handlers are connected, so opening the dialog writes nothing to the
    // document.
    outer_->setValue(opening_.Outer / 10.0);
    inner_->setValue(opening_.Inner / 10.0);
    // The other field's bound follows from the start, as after a change.
    inner_->setMaximum(std::min(kDefaultLimit, outer0_ + Tenths(outer_->value()) - inner0_ - kMinRing) / 10.0);
    outer_->setMinimum(std::max(-kDefaultLimit, inner0_ + Tenths(inner_->value()) - outer0_ + kMinRing) / 10.0);
    enableByRange(outer_);
    enableByRange(inner_);
    connect(outer_, &QDoubleSpinBox::valueChanged, this, [this] { outerChanged(); });
    connect(inner_, &QDoubleSpinBox::valueChanged, this, [this] { innerChanged(); });
    loading_ = false;
    showSizes();
}

void TfrmAdjustDiscSize::enableByRange(QDoubleSpinBox* field)
{
    // A field whose range has shrunk to exactly 0 to 0 is disabled; any other range leaves it
    // enabled.
    field->setEnabled(!(Tenths(field->minimum()) == 0 && Tenths(field->maximum()) == 0));
}

void TfrmAdjustDiscSize::outerChanged()
{
    if (loading_)
        return;
    // Stored first, then the other field's bound is narrowed to the new value.
    store();
    // For example, outer0_ 400, outer +0.0 and inner0_ 360 give min(100, 400 - 360 - 50) = -10, so
    // the inner field may not go above -1.0 mm.
    inner_->setMaximum(std::min(kDefaultLimit, outer0_ + Tenths(outer_->value()) - inner0_ - kMinRing) / 10.0);
    enableByRange(inner_);
}

void TfrmAdjustDiscSize::innerChanged()
{
    if (loading_)
        return;
    store();
    // For example, inner0_ 150, inner +5.0 and outer0_ 1180 give max(-100, 150 + 50 - 1180 + 50) =
    // -100, so the outer field keeps its -10.0 mm floor.
    outer_->setMinimum(std::max(-kDefaultLimit, inner0_ + Tenths(inner_->value()) - outer0_ + kMinRing) / 10.0);
    enableByRange(outer_);
}

void TfrmAdjustDiscSize::store()
{
    // Clamped to the stored ranges before reaching the document.
    const TSizeAdjust adjust{std::clamp(Tenths(inner_->value()), kInnerLow, kInnerHigh),
                             std::clamp(Tenths(outer_->value()), kOuterLow, kOuterHigh)};
    document_.SetSizeAdjust(adjust);
    showSizes();
    preview_->update();
}

void TfrmAdjustDiscSize::showSizes()
{
    // Base size plus adjustment; for example, 1180 + 15 shows 119.5 mm.
    outerSize_->setText(Format("調整後のサイズ %.1f mm", (outer0_ + Tenths(outer_->value())) / 10.0));
    innerSize_->setText(Format("調整後のサイズ %.1f mm", (inner0_ + Tenths(inner_->value())) / 10.0));
}

void TfrmAdjustDiscSize::done(int result)
{
    // Every way of closing without OK, including Escape and the close box, comes here and puts the
    // opening adjustment back.
    if (result != QDialog::Accepted)
        document_.SetSizeAdjust(opening_);
    QDialog::done(result);
}

void RegisterDiscPrintWindows()
{
    TDiscPrintWindows windows;
    // Runs the prompt modally over the active window and returns its answer.
    windows.ConfirmPrinter = [] {
        TfrmConfirmPrinter window(QApplication::activeWindow());
        window.exec();
        return window.Answer();
    };
    windows.AdjustDiscSize = [](TLabelData& document) {
        TfrmAdjustDiscSize dialog(document, QApplication::activeWindow());
        // On OK the adjustment is already in the document; the callback only reports whether the
        // dialog was accepted.
        return dialog.exec() == QDialog::Accepted;
    };
    SetDiscPrintWindows(std::move(windows));
}

namespace {
// The program links this library whole; its windows are there from the start.
[[maybe_unused]] const bool registeredAtStart = (RegisterDiscPrintWindows(), true);
}  // namespace

}  // namespace orvella
