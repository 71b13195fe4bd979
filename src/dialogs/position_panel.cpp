/*
 * Builds the position page: a grid holding the rotation and blend spin boxes and four millimetre
 * inputs, then the lock, do-not-print and auto-size check boxes. ReadFrom fills every input while
 * loading_ is set and keeps the record as read_, so setting inputs from code raises no callback. A
 * user edit goes through changed, which calls OnSizeChanged for width and height and then
 * OnChange. WriteTo starts from read_, overwrites only the features the object has, and takes a
 * length from its input only when the text differs from what was loaded.
 */
#include "dialogs/position_panel.h"

#include "dialogs/number_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// Limits in logical units, where ReadMillimetres makes one unit a tenth of a millimetre: positions
// span -1000 to 1000 mm, sizes 2 to 1000 mm, and an arrow key moves by 1 mm.
constexpr int32_t kMinPosition = -10000;
constexpr int32_t kMaxPosition = 10000;
constexpr int32_t kMinSize = 20;
constexpr int32_t kMaxSize = 10000;
constexpr int32_t kLengthStep = 10;

}  // namespace

TMillimetreEdit::TMillimetreEdit(int32_t minimum, int32_t maximum, int32_t step, QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum), step_(step)
{
    setAlignment(Qt::AlignRight);
    setMaximumWidth(90);
}

// Clamps before formatting, so the text matches what Units reads back: with the size limits, 5
// units shows as 2 (20 units), not 0.5.
QString TMillimetreEdit::Shown(int32_t units) const { return ShowMillimetres(std::clamp(units, minimum_, maximum_)); }

void TMillimetreEdit::SetUnits(int32_t units) { setText(Shown(units)); }

void TMillimetreEdit::keyPressEvent(QKeyEvent* event)
{
    // Steps from the value read from the text, so a typed 12.34 (123 units after rounding) goes up
    // to 13.3; SetUnits clamps at the range ends. textEdited is emitted by hand because setText
    // does not emit it, and the page listens only to textEdited.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        SetUnits(Units() + (event->key() == Qt::Key_Up ? step_ : -step_));
        emit textEdited(text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TfrmPosition::TfrmPosition(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPosition"));
    auto* grid = new QGridLayout;
    // Makes the label the input's buddy so its & mnemonic focuses the input, and adds the unit
    // column only when a unit is given; the label is returned so a row can be hidden later.
    auto addRow = [&](int row, const QString& caption, QWidget* input, const QString& unit) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(input);
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit, this), row, 2);
        return label;
    };

    rotation_ = new TNumberBox(this);
    rotation_->setRange(-360, 360);
    addRow(0, QStringLiteral("回転(&R)"), rotation_, QStringLiteral("度"));
    blend_ = new TNumberBox(this);
    blend_->setRange(0, 100);
    // The blend row gets no unit from addRow; its unit label is added here and kept, so ReadFrom
    // can hide the label, the box and the unit together.
    blendLabel_ = addRow(1, QStringLiteral("透過率(&E)"), blend_, QString());
    blendUnit_ = new QLabel(QStringLiteral("%"), this);
    grid->addWidget(blendUnit_, 1, 2);

    left_ = new TMillimetreEdit(kMinPosition, kMaxPosition, kLengthStep, this);
    top_ = new TMillimetreEdit(kMinPosition, kMaxPosition, kLengthStep, this);
    width_ = new TMillimetreEdit(kMinSize, kMaxSize, kLengthStep, this);
    height_ = new TMillimetreEdit(kMinSize, kMaxSize, kLengthStep, this);
    addRow(2, QStringLiteral("左(&L)"), left_, QStringLiteral("mm"));
    addRow(3, QStringLiteral("上(&T)"), top_, QStringLiteral("mm"));
    addRow(4, QStringLiteral("幅(&W)"), width_, QStringLiteral("mm"));
    addRow(5, QStringLiteral("高さ(&H)"), height_, QStringLiteral("mm"));
    // Column 3 takes all the spare width, which keeps the inputs and units packed to the left.
    grid->setColumnStretch(3, 1);

    lock_ = new QCheckBox(QStringLiteral("ロックする(&K)"), this);
    dontPrint_ = new QCheckBox(QStringLiteral("印刷しない(&P)"), this);
    autoSize_ = new QCheckBox(QStringLiteral("自動サイズ調整(&A)"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(autoSize_);
    layout->addWidget(lock_);
    layout->addWidget(dontPrint_);
    layout->addStretch(1);

    // Left and top report a plain change. Width and height also report a size change. Auto size
    // first re-evaluates which size inputs are enabled, then reports.
    connect(rotation_, &QSpinBox::valueChanged, this, [this] { changed(false); });
    connect(blend_, &QSpinBox::valueChanged, this, [this] { changed(false); });
    for (TMillimetreEdit* edit : {left_, top_})
        connect(edit, &QLineEdit::textEdited, this, [this] { changed(false); });
    for (TMillimetreEdit* edit : {width_, height_})
        connect(edit, &QLineEdit::textEdited, this, [this] { changed(true); });
    for (QCheckBox* box : {lock_, dontPrint_})
        connect(box, &QCheckBox::toggled, this, [this] { changed(false); });
    connect(autoSize_, &QCheckBox::toggled, this, [this] {
        updateEnabled();
        changed(false);
    });
}

void TfrmPosition::ReadFrom(const TPositionRecord& record)
{
    // loading_ mutes changed while the setters below fire valueChanged and toggled; read_ is
    // stored first because updateEnabled and the later text comparisons rely on it.
    loading_ = true;
    read_ = record;
    rotation_->setValue(record.Rotation);
    rotation_->setEnabled(record.HasRotation);
    blend_->setValue(record.Blend);
    for (QWidget* widget : {static_cast<QWidget*>(blendLabel_), static_cast<QWidget*>(blend_), blendUnit_})
        widget->setVisible(record.HasBlend);
    lock_->setChecked(record.Lock);
    dontPrint_->setChecked(record.DontPrint);
    autoSize_->setChecked(record.AutoSize);
    autoSize_->setVisible(record.HasAutoSize);
    left_->SetUnits(record.Left);
    top_->SetUnits(record.Top);
    width_->SetUnits(record.Width);
    height_->SetUnits(record.Height);
    updateEnabled();
    loading_ = false;
}

// Compares against the text the loaded value would show, so a clamped value counts as typed only
// once the user alters it: a left of -20000 units shows as -1000, which matches Shown(-20000).
bool TfrmPosition::PositionTyped() const
{
    return left_->text() != left_->Shown(read_.Left) || top_->text() != top_->Shown(read_.Top);
}

void TfrmPosition::WriteTo(TPositionRecord& record) const
{
    // record comes as the object is now: the other pages may have changed
    // its size meanwhile (a longer text that sizes itself).
    const TPositionRecord now = record;
    // Starting from read_ keeps the Has flags and every field without an input of its own at their
    // loaded values.
    record = read_;
    if (read_.HasRotation)
        record.Rotation = rotation_->value();
    if (read_.HasBlend)
        record.Blend = blend_->value();
    record.Lock = lock_->isChecked();
    record.DontPrint = dontPrint_->isChecked();
    if (read_.HasAutoSize)
        record.AutoSize = autoSize_->isChecked();
    // An input the user left as it was keeps the object's value as it is
    // now, also one outside the input's range, so that OK alone changes
    // nothing and a size the text took from the other pages stays.
    auto units = [](const TMillimetreEdit* edit, int32_t loaded, int32_t current) {
        // Example: a width loaded as 5 units shows as 2; left untouched, the object's current
        // width is written, not 20, while a typed 15 gives 150.
        return edit->text() == edit->Shown(loaded) ? current : edit->Units();
    };
    record.Left = units(left_, read_.Left, now.Left);
    record.Top = units(top_, read_.Top, now.Top);
    record.Width = units(width_, read_.Width, now.Width);
    record.Height = units(height_, read_.Height, now.Height);
}

void TfrmPosition::changed(bool size)
{
    if (loading_)
        return;
    // OnSizeChanged runs before OnChange, and either callback may be unset.
    if (size && OnSizeChanged)
        OnSizeChanged();
    if (OnChange)
        OnChange();
}

void TfrmPosition::updateEnabled()
{
    // Width and height are disabled only when the object supports auto size and the box is
    // checked; for other objects the hidden box has no effect.
    const bool sized = !(read_.HasAutoSize && autoSize_->isChecked());
    width_->setEnabled(sized);
    height_->setEnabled(sized);
}

}  // namespace orvella
