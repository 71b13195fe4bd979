/*
 * Builds three property dialogs: one for lines and arcs, one for rectangles and ellipses, and one
 * for decorative lines. TLinePositionPage is shared by the line and decorative-line dialogs. Its
 * Load records the raw values of the line, and its CommitTo writes the inputs back, falling back
 * to those recorded values. Each dialog's LoadInputs fills its pages first and clears its
 * "changed" flags last, so only the user's edits mark colours to be written. The decorative-line
 * dialog keeps the picked pattern in chosen_ until commit. RegisterShapeDialogs registers the
 * designers that open these dialogs.
 */
#include "dialogs/shape_property_dialogs.h"

#include "dialogs/color_panel.h"
#include "dialogs/number_box.h"
#include "dialogs/position_panel.h"
#include "drawing/designer.h"
#include "frame/message_box.h"
#include "graphics/picture_ex.h"
#include "objects/lo_deco_line.h"
#include "objects/lo_line.h"
#include "objects/lo_rect.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace orvella {

namespace {

// Bound on each end-point coordinate, in the units the millimetre edits take, applied both above
// and below zero.
constexpr int32_t kCoordinateLimit = 10000;
constexpr int32_t kLineWidthLimit = 1000;

// textEdited is raised only by the user's typing, not by SetUnits. Filling an edit while loading
// therefore never calls changed.
TMillimetreEdit* lengthEdit(int32_t minimum, int32_t maximum, const std::function<void()>& changed)
{
    auto* edit = new TMillimetreEdit(minimum, maximum, 10);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [changed] { changed(); });
    return edit;
}

}  // namespace

// --- the line page ---

TLinePositionPage::TLinePositionPage(QWidget* parent) : QWidget(parent)
{
    // OnChange may be left unset, so it is checked before each call.
    const auto changed = [this] {
        if (OnChange)
            OnChange();
    };
    lineWidth_ = lengthEdit(1, kLineWidthLimit, changed);
    startX_ = lengthEdit(-kCoordinateLimit, kCoordinateLimit, changed);
    startY_ = lengthEdit(-kCoordinateLimit, kCoordinateLimit, changed);
    endX_ = lengthEdit(-kCoordinateLimit, kCoordinateLimit, changed);
    endY_ = lengthEdit(-kCoordinateLimit, kCoordinateLimit, changed);
    blend_ = new TNumberBox;
    blend_->setRange(0, 100);
    blend_->setSuffix(QStringLiteral(" %"));
    // Unlike the text edits, valueChanged and toggled also fire on setValue and setChecked. Load
    // therefore passes through OnChange too.
    connect(blend_, &QSpinBox::valueChanged, this, changed);
    lock_ = new QCheckBox(QStringLiteral("ロックする(&K)"));
    connect(lock_, &QCheckBox::toggled, this, changed);
    dontPrint_ = new QCheckBox(QStringLiteral("印刷しない(&P)"));
    connect(dontPrint_, &QCheckBox::toggled, this, changed);

    // Labels with their inputs as buddies, so that the mnemonics work.
    const auto label = [](const QString& text, QWidget* buddy) {
        auto* caption = new QLabel(text);
        caption->setBuddy(buddy);
        return caption;
    };
    auto* points = new QGridLayout;
    points->addWidget(label(QStringLiteral("始点 X(&S)"), startX_), 0, 0);
    points->addWidget(startX_, 0, 1);
    points->addWidget(label(QStringLiteral("Y"), startY_), 0, 2);
    points->addWidget(startY_, 0, 3);
    points->addWidget(label(QStringLiteral("終点 X(&E)"), endX_), 1, 0);
    points->addWidget(endX_, 1, 1);
    points->addWidget(label(QStringLiteral("Y"), endY_), 1, 2);
    points->addWidget(endY_, 1, 3);
    points->addWidget(new QLabel(QStringLiteral("mm")), 0, 4);
    points->addWidget(new QLabel(QStringLiteral("mm")), 1, 4);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("線の太さ(&W)"), lineWidth_);
    form->addRow(QStringLiteral("透過率(&E)"), blend_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(points);
    layout->addWidget(lock_);
    layout->addWidget(dontPrint_);
    layout->addStretch(1);
}

void TLinePositionPage::Load(const TLOLine& line)
{
    // Kept before the inputs clamp anything, so that CommitTo can tell an untouched input from an
    // edited one.
    loaded_ = {line.LineWidth(), line.StartX(), line.StartY(), line.EndX(), line.EndY(), line.BlendRatio()};
    ShowGeometry(line);
    blend_->setValue(line.BlendRatio());
    // The lock box is the inverse of Movable: checked means the line cannot be moved.
    lock_->setChecked(!line.Movable());
    dontPrint_->setChecked(line.DontPrint());
}

void TLinePositionPage::ShowGeometry(const TLOLine& line)
{
    // Writes only the inputs, not loaded_. A geometry shown here therefore differs from the loaded
    // values and is written by CommitTo.
    lineWidth_->SetUnits(line.LineWidth());
    startX_->SetUnits(line.StartX());
    startY_->SetUnits(line.StartY());
    endX_->SetUnits(line.EndX());
    endY_->SetUnits(line.EndY());
}

void TLinePositionPage::CommitTo(TLOLine& line) const
{
    // UnitsOr is given the loaded value as its fallback, so an input that yields no value of its
    // own writes back what the line had.
    line.SetLineWidth(lineWidth_->UnitsOr(loaded_.LineWidth));
    line.SetStartPoint(startX_->UnitsOr(loaded_.StartX), startY_->UnitsOr(loaded_.StartY));
    line.SetEndPoint(endX_->UnitsOr(loaded_.EndX), endY_->UnitsOr(loaded_.EndY));
    // Example: a line loaded with blend 150 shows 100 in the 0–100 box. At commit, 100 equals
    // clamp(150, 0, 100), so the blend counts as untouched and 150 is written. If the user picks
    // 80, then 80 is written.
    const bool blendTouched = blend_->value() != std::clamp(loaded_.Blend, blend_->minimum(), blend_->maximum());
    line.SetBlendRatio(blendTouched ? blend_->value() : loaded_.Blend);
    line.SetMovable(!lock_->isChecked());
    line.SetDontPrint(dontPrint_->isChecked());
}

// --- lines and arcs ---

TfrmLineProperty::TfrmLineProperty(bool curve, QWidget* parent)
    : TfrmPropertyDialog(curve ? QStringLiteral("curve") : QStringLiteral("line"), parent)
{
    // colorChanged_ is raised only through the panel's OnChange. CommitInputs reads it to decide
    // whether to touch the colour at all.
    color_ = AddColorPage(QStringLiteral("線色"));
    color_->OnChange = [this](TColorSpec&) {
        colorChanged_ = true;
        InputChanged();
    };
    line_ = new TLinePositionPage;
    line_->OnChange = [this] { InputChanged(); };
    AddPage(line_, QStringLiteral("位置"));
}

void TfrmLineProperty::LoadInputs(TDrawObject& object)
{
    const auto& line = dynamic_cast<const TLOLine&>(object);
    color_->Load(line.LineColor());
    // Cleared after the panel is loaded, so any OnChange the loading raises does not count as a
    // user change.
    colorChanged_ = false;
    line_->Load(line);
}

void TfrmLineProperty::CommitInputs(TDrawObject& object)
{
    auto& line = dynamic_cast<TLOLine&>(object);
    // A colour fill copied over an equal one may still count as a change;
    // only a colour the user touched is written.
    if (colorChanged_)
        line.SetLineColor(Previewing() ? color_->Working() : color_->Result());
    line_->CommitTo(line);
}

QString TfrmLineProperty::Caption(const TDrawObject& object, bool) const
{
    // The caption follows the object's runtime type: a TLOCurve gets the arc caption, and every
    // other line gets the straight-line caption.
    return dynamic_cast<const TLOCurve*>(&object) ? QStringLiteral("円弧の設定") : QStringLiteral("直線の設定");
}

// --- rectangles and ellipses ---

TfrmRectProperty::TfrmRectProperty(QWidget* parent) : TfrmPropertyDialog(QStringLiteral("rect"), parent)
{
    auto* framePage = new QWidget;
    // Unlike a line's width, the minimum here is 0, so a frame may be given no width.
    frameWidth_ = lengthEdit(0, kLineWidthLimit, [this] { InputChanged(); });
    round_ = new QCheckBox(QStringLiteral("角を丸くする(&R)"));
    connect(round_, &QCheckBox::toggled, this, [this] { InputChanged(); });
    frame_ = new TfrmColorSpec;
    frame_->OnChange = [this](TColorSpec&) {
        frameChanged_ = true;
        InputChanged();
    };
    auto* frameForm = new QFormLayout;
    frameForm->addRow(QStringLiteral("線の太さ(&W)"), frameWidth_);
    auto* frameLayout = new QVBoxLayout(framePage);
    frameLayout->addLayout(frameForm);
    frameLayout->addWidget(round_);
    frameLayout->addWidget(frame_, 1);
    AddPage(framePage, QStringLiteral("枠線"));

    auto* fillPage = new QWidget;
    fillInside_ = new QCheckBox(QStringLiteral("内側を塗りつぶす(&F)"));
    fill_ = new TfrmColorSpec;
    fill_->OnChange = [this](TColorSpec&) {
        fillChanged_ = true;
        InputChanged();
    };
    // The fill panel is usable only while "fill inside" is checked. Load sets the same state
    // directly.
    connect(fillInside_, &QCheckBox::toggled, this, [this](bool on) {
        fill_->SetEnabled(on);
        InputChanged();
    });
    auto* fillLayout = new QVBoxLayout(fillPage);
    fillLayout->addWidget(fillInside_);
    fillLayout->addWidget(fill_, 1);
    AddPage(fillPage, QStringLiteral("塗り色"));
    AddPositionPage();
}

void TfrmRectProperty::LoadInputs(TDrawObject& object)
{
    const auto& rect = dynamic_cast<const TLORect&>(object);
    frame_->Load(rect.FrameColor());
    frameWidth_->SetUnits(rect.FrameWidth());
    loadedFrameWidth_ = rect.FrameWidth();
    round_->setChecked(rect.RoundRect());
    // An ellipse has no corners to round.
    round_->setVisible(!dynamic_cast<const TLOCircle*>(&rect));
    fill_->Load(rect.FillColor());
    fillInside_->setChecked(rect.FillInside());
    fill_->SetEnabled(rect.FillInside());
    // Both flags are cleared last, after the panels have been loaded.
    frameChanged_ = false;
    fillChanged_ = false;
}

void TfrmRectProperty::CommitInputs(TDrawObject& object)
{
    auto& rect = dynamic_cast<TLORect&>(object);
    if (frameChanged_)
        rect.SetFrameColor(Previewing() ? frame_->Working() : frame_->Result());
    rect.SetFrameWidth(frameWidth_->UnitsOr(loadedFrameWidth_));
    if (!dynamic_cast<TLOCircle*>(&rect))
        rect.SetRoundRect(round_->isChecked());
    if (fillChanged_)
        rect.SetFillColor(Previewing() ? fill_->Working() : fill_->Result());
    rect.SetFillInside(fillInside_->isChecked());
}

QString TfrmRectProperty::Caption(const TDrawObject& object, bool) const
{
    return dynamic_cast<const TLOCircle*>(&object) ? QStringLiteral("円図形の設定") : QStringLiteral("四角図形の設定");
}

// --- decorative lines ---

namespace {

constexpr QSize kPatternStrip(216, 24);

// A pattern as a line shows it: copies side by side at the strip's height,
// on white, so that a single small picture does not have to be imagined
// along a line.
QPixmap patternStrip(const QImage& pattern)
{
    QPixmap strip(kPatternStrip);
    strip.fill(Qt::white);
    if (pattern.isNull())
        return strip;
    // The width of each copy keeps the pattern's aspect at the strip's height of 24. Example: a
    // 32×16 picture gives 32*24/16 = 48, so copies start at x = 0, 48, 96, 144 and 192, and the
    // last is cut off at 216. Both max(1, …) calls keep a zero width or height from giving a zero
    // step or a division by zero.
    const int copyWidth = std::max(1, pattern.width() * kPatternStrip.height() / std::max(1, pattern.height()));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int x = 0; x < kPatternStrip.width(); x += copyWidth)
        painter.drawImage(QRect(x, 0, copyWidth, kPatternStrip.height()), pattern);
    return strip;
}

}  // namespace

// Delegates to the other constructor with the files DecoLinePatternFiles returns.
TfrmDecoLineProperty::TfrmDecoLineProperty(QWidget* parent) : TfrmDecoLineProperty(DecoLinePatternFiles(), parent) {}

TfrmDecoLineProperty::TfrmDecoLineProperty(std::vector<std::filesystem::path> patterns, QWidget* parent)
    : TfrmPropertyDialog(QStringLiteral("decoline"), parent), patterns_(std::move(patterns))
{
    patternPage_ = new QWidget;
    list_ = new QListWidget;
    list_->setIconSize(kPatternStrip);
    list_->setSpacing(3);
    list_->setUniformItemSizes(true);
    for (const std::filesystem::path& file : patterns_) {
        // A file that does not load gives a null image, which patternStrip turns into a blank
        // white strip. The row is still listed.
        const QImage picture(QString::fromStdString(file.string()));
        auto* item = new QListWidgetItem(QIcon(patternStrip(picture)), QString());
        // Items have no text, so the file stem in the tooltip is the only name a pattern shows.
        item->setToolTip(QString::fromStdString(file.stem().string()));
        list_->addItem(item);
    }
    // A pattern is chosen by selecting it: the list makes its first item
    // current (not selected) when it takes the keys, which chooses nothing.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { patternChosen(); });
    auto* layout = new QVBoxLayout(patternPage_);
    layout->addWidget(list_);
    if (patterns_.empty())
        layout->addWidget(new QLabel(QStringLiteral("飾り罫線データが見つかりません。")));
    AddPage(patternPage_, QStringLiteral("パターン"));
    SetAddingPage(patternPage_);
    SetFirstInput(list_);
    line_ = new TLinePositionPage;
    line_->OnChange = [this] { InputChanged(); };
    AddPage(line_, QStringLiteral("位置"));
}

void TfrmDecoLineProperty::LoadInputs(TDrawObject& object)
{
    const auto& line = dynamic_cast<const TLODecoLine&>(object);
    // The choice from a previous run is dropped. Any itemSelectionChanged raised by clearing
    // reaches patternChosen, which returns while Loading() is true.
    chosen_.reset();
    list_->clearSelection();
    list_->setCurrentRow(-1);
    line_->Load(line);
}

void TfrmDecoLineProperty::patternChosen()
{
    if (Loading())
        return;
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // The list's rows follow patterns_ one for one, so the row of the first selected item indexes
    // the file.
    const int row = selected.isEmpty() ? -1 : list_->row(selected.constFirst());
    if (row < 0 || std::size_t(row) >= patterns_.size())
        return;
    // A new line takes the size the pattern gives it; a placed one keeps its own.
    TLODecoLine sized;
    try {
        // A scratch line loads the pattern. ChoosePattern gives it the image and the size that
        // pattern implies, and the object being edited is not touched.
        sized.ChoosePattern(patterns_[std::size_t(row)]);
    } catch (const std::exception& error) {
        // A damaged or vanished pattern file is reported here, inside the
        // slot, and leaves the choice as it was.
        ShowInfo(error.what());
        return;
    }
    // A copy of the image is held until CommitInputs writes it; the scratch line is discarded on
    // return.
    chosen_ = std::make_unique<TPictureEx>();
    chosen_->Assign(sized.Image());
    if (Adding())
        line_->ShowGeometry(sized);
    InputChanged();
}

bool TfrmDecoLineProperty::CheckInputs()
{
    // Without a pattern a new line would have nothing to show.
    const auto* preview = dynamic_cast<const TLODecoLine*>(PreviewObject());
    // The image is read from the preview object, not from chosen_. A line being added passes only
    // once a pattern has reached the preview.
    if (Adding() && (!preview || preview->Image().Empty())) {
        Refuse(patternPage_, QStringLiteral("飾り罫線のパターンが選ばれていません"));
        return false;
    }
    return true;
}

void TfrmDecoLineProperty::CommitInputs(TDrawObject& object)
{
    auto& line = dynamic_cast<TLODecoLine&>(object);
    // With no pattern picked in this run, the line keeps its own image.
    if (chosen_)
        line.SetImage(*chosen_);
    line_->CommitTo(line);
}

QString TfrmDecoLineProperty::Caption(const TDrawObject&, bool) const { return QStringLiteral("飾り罫線の選択"); }

// --- the designers ---

void RegisterShapeDialogs()
{
    // Registered later is asked first: the decorative line's own dialog
    // comes after the one it would otherwise share with lines.
    DesignerList().Register(std::make_shared<TDialogDesigner>(TLOLine::StaticClassInfo(), [](TDrawObject& object) {
        // Each call builds a dialog on the stack, parented to the active window. The curve flag
        // comes from the object's runtime type.
        TfrmLineProperty dialog(dynamic_cast<TLOCurve*>(&object) != nullptr, QApplication::activeWindow());
        return EditObjectInDialog(object, dialog);
    }));
    DesignerList().Register(MakePropertyDialogDesigner(TLORect::StaticClassInfo(), [](QWidget* parent) {
        return std::make_unique<TfrmRectProperty>(parent);
    }));
    DesignerList().Register(MakePropertyDialogDesigner(TLODecoLine::StaticClassInfo(), [](QWidget* parent) {
        return std::make_unique<TfrmDecoLineProperty>(parent);
    }));
}

}  // namespace orvella
