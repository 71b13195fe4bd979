/*
 * Edits one colour fill, held in working_ and owned by the panel, as a solid colour, a picture or
 * a gradient. Each control writes straight into working_. The fill's OnChange calls changed(),
 * which copies its stops into stops_, redraws every control from working_ in showControls() and
 * then raises the panel's own OnChange. loading_ is held whenever the code sets controls or the
 * fill itself, so the signals fired then neither write back nor re-enter changed(). Load fills
 * working_ from outside, Result tidies it and records it in the history, and the history menu
 * reloads earlier fills.
 */
#include "dialogs/color_panel.h"

#include "dialogs/color_grid_window.h"
#include "dialogs/color_swatch.h"
#include "dialogs/gradient_presets.h"
#include "dialogs/image_quality_dialog.h"
#include "dialogs/number_box.h"
#include "frame/app_frame.h"
#include "frame/message_box.h"
#include "graphics/color_fill.h"
#include "graphics/color_fill_history.h"
#include "graphics/picture_ex.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace orvella {

namespace {

// Side in pixels of each gradient-kind button's icon; showControls draws the fill into each at
// this size.
constexpr int kKindPicture = 44;
// Side of each stop button; its icon takes four fifths of it, 28*4/5 = 22 pixels with integer
// division.
constexpr int kSwatch = 28;
// Side of the picture preview label; the picture itself is drawn 4 pixels smaller each way, 146 x
// 146.
constexpr int kPicturePreview = 150;
constexpr int kHistoryIcon = TColorSpecHistory::kPreviewSize;
// The gradient kinds the four kind buttons offer, indexed by button id 0 to 3. The centre-ward and
// counter-clockwise kinds have no button and are mapped onto these by shownAsTwin in Load.
constexpr TGradKind kShownKinds[] = {TGradKind::rgkSimple, TGradKind::rgkBoxToRim, TGradKind::rgkCircleToRim,
                                     TGradKind::rgkConeClockwise};
// Stop colours the seven swatches hold before any fill is loaded; the stop count control takes the
// first N of stops_.
constexpr std::array<TColor, TfrmColorSpec::kStopCount> kInitialStops = {
    0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};

// The chosen colour, its caption in the colour XOR AAAAAA so that it reads
// on any colour.
class TColorPreview : public QWidget {
public:
    // color is asked for the colour on every paint, so update() alone is enough for the preview to
    // follow the fill.
    explicit TColorPreview(std::function<TColor()> color, QWidget* parent)
        : QWidget(parent), color_(std::move(color))
    {
        setMinimumSize(120, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TColor color = color_();
        painter.fillRect(rect(), ToQColor(color));
        // For example, white 0xFFFFFF gives a caption in 0x555555, and black gives 0xAAAAAA.
        painter.setPen(ToQColor(color ^ 0xAAAAAA));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("選択中の色"));
        painter.setPen(Qt::gray);
        // Shrunk by one pixel so the right and bottom edges of the outline fall inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<TColor()> color_;
};

// The twins of the centre-ward and counter-clockwise kinds.
bool shownAsTwin(TGradKind kind, TGradKind& twin)
{
    // Returns false and leaves twin untouched for every kind that already has a button.
    switch (kind) {
    case TGradKind::rgkBoxToCenter: twin = TGradKind::rgkBoxToRim; return true;
    case TGradKind::rgkCircleToCenter: twin = TGradKind::rgkCircleToRim; return true;
    case TGradKind::rgkConeCounterClockwise: twin = TGradKind::rgkConeClockwise; return true;
    default: return false;
    }
}

}  // namespace

TfrmColorSpec::TfrmColorSpec(QWidget* parent)
    : QWidget(parent), working_(std::make_unique<TColorSpec>()), history_(std::make_unique<TColorSpecHistory>()),
      stops_(kInitialStops)
{
    setObjectName(QStringLiteral("frmColorSpec"));
    setWindowTitle(QStringLiteral("色の選択"));
    // Without the program's macro table there is no history file to use.
    const std::string historyFile = ExpandMacros("$(ColorSpecHistory)");
    // When the expanded text still holds "$(", history_ gets no filename; Result and
    // showHistoryMenu treat an empty filename as no history.
    if (historyFile.find("$(") == std::string::npos)
        history_->SetFilename(historyFile);
    // Every edit to working_ reaches changed() through this hook: edits from controls, from
    // dialogs and from Load. The destructor clears it.
    working_->OnChange = [this] { changed(); };

    auto* controls = new QWidget;
    kindRow_ = new QWidget(controls);
    kinds_ = new QButtonGroup(this);
    auto* kindLayout = new QHBoxLayout(kindRow_);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    const QString kindCaptions[] = {QStringLiteral("色指定(&C)"), QStringLiteral("イメージ(&I)"),
                                    QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ(&G)")};
    // Button ids 0, 1 and 2 are also the TColorSpecKind values and the page indexes; setKind casts
    // the id straight to the kind.
    for (int kind = 0; kind < 3; ++kind) {
        auto* button = new QRadioButton(kindCaptions[kind], kindRow_);
        kinds_->addButton(button, kind);
        kindLayout->addWidget(button);
    }
    kindLayout->addStretch(1);
    kindLayout->addWidget(new QLabel(QStringLiteral("履歴から"), kindRow_));
    historyButton_ = new QToolButton(kindRow_);
    historyButton_->setText(QStringLiteral("▼"));
    kindLayout->addWidget(historyButton_);
    connect(historyButton_, &QToolButton::clicked, this, [this] { showHistoryMenu(); });
    // idClicked fires only on user clicks, so the setChecked calls in showControls never re-enter
    // setKind.
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int kind) { setKind(kind); });

    // Pages are added in kind order, because showControls and setKind use one index for both the
    // button and the page.
    pages_ = new QStackedWidget(controls);
    auto* colorPage = new QWidget;
    auto* picturePage = new QWidget;
    auto* gradientPage = new QWidget;
    buildColorPage(colorPage);
    buildPicturePage(picturePage);
    buildGradientPage(gradientPage);
    pages_->addWidget(colorPage);
    pages_->addWidget(picturePage);
    pages_->addWidget(gradientPage);

    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(kindRow_);
    controlsLayout->addWidget(pages_, 1);

    // Index 0 holds the controls and index 1 an empty cover; SetEnabled switches between them.
    cover_ = new QStackedWidget(this);
    cover_->addWidget(controls);
    cover_->addWidget(new QWidget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cover_);
    // Draws every control from the fresh working_ so the panel opens showing the initial fill.
    showControls();
}

// Cleared first so that working_, destroyed after this body, can no longer call back into the
// panel.
TfrmColorSpec::~TfrmColorSpec() { working_->OnChange = nullptr; }

void TfrmColorSpec::buildColorPage(QWidget* page)
{
    grid_ = new TColorGridWindow(page);
    grid_->setFrameShape(QFrame::NoFrame);
    // A pick from the grid goes through ChooseColor, which changes working_ and so reaches
    // changed().
    grid_->OnPick = [this](TColor color) { ChooseColor(color); };
    colorPreview_ = new TColorPreview([this] { return working_->Color(); }, page);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(grid_);
    layout->addWidget(colorPreview_, 1);
}

void TfrmColorSpec::buildPicturePage(QWidget* page)
{
    auto* choose = new QPushButton(QStringLiteral("イメージ選択..."), page);
    picturePreview_ = new QLabel(page);
    picturePreview_->setFixedSize(kPicturePreview, kPicturePreview);
    picturePreview_->setAlignment(Qt::AlignCenter);
    picturePreview_->setFrameShape(QFrame::StyledPanel);
    quality_ = new QPushButton(QStringLiteral("画質調整..."), page);
    tile_ = new QCheckBox(QStringLiteral("並べて表示(&T)"), page);
    tileShift_ = new QCheckBox(QStringLiteral("交互に並べる(&E)"), page);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("イメージ選択"), QString(),
            QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp *.jpg *.pcd);;すべてのﾌｧｲﾙ(*.*) (*)"));
        // A cancelled file dialog gives an empty name and leaves the fill as it is.
        if (!file.isEmpty())
            LoadPictureFile(file);
    });
    connect(quality_, &QPushButton::clicked, this, [this] {
        // The quality dialog is given the working fill's image data; only an accepted dialog
        // writes its settings back through Apply.
        TfrmImageQuality dialog(working_->ImageData(), this);
        if (dialog.exec() == QDialog::Accepted)
            dialog.Apply(working_->ImageData());
    });
    // Ignored while loading_, because showControls sets the box itself. A user toggle changes the
    // fill, and the redraw that follows enables or disables tileShift_.
    connect(tile_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_)
            working_->SetTile(on);
    });
    connect(tileShift_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_)
            working_->SetTileShift(on);
    });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(quality_);
    buttons->addWidget(tile_);
    buttons->addWidget(tileShift_);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(picturePreview_);
    layout->addLayout(buttons, 1);
}

void TfrmColorSpec::buildGradientPage(QWidget* page)
{
    stopCount_ = new TNumberBox(page);
    // Two to seven stops; setStopCount clamps to the same range.
    stopCount_->setRange(2, kStopCount);
    repeatCount_ = new TNumberBox(page);
    repeatCount_->setRange(1, 10);
    connect(stopCount_, &QSpinBox::valueChanged, this, [this](int count) {
        if (!loading_)
            setStopCount(count);
    });
    connect(repeatCount_, &QSpinBox::valueChanged, this, [this](int count) {
        if (!loading_)
            working_->GradColors().SetRepeatCount(count);
    });
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("色数"), page));
    counts->addWidget(stopCount_);
    counts->addSpacing(12);
    counts->addWidget(new QLabel(QStringLiteral("色の繰返し"), page));
    counts->addWidget(repeatCount_);
    counts->addStretch(1);

    auto* swatches = new QHBoxLayout;
    for (int i = 0; i < kStopCount; ++i) {
        auto* button = new QToolButton(page);
        button->setFixedSize(kSwatch, kSwatch);
        button->setIconSize({kSwatch * 4 / 5, kSwatch * 4 / 5});
        // The button is held down around ShowBelow, which opens the grid on the stop's kept
        // colour. A chosen colour goes into stops_ as well as the fill, so it survives even while
        // this stop is hidden by a lower count.
        connect(button, &QToolButton::clicked, this, [this, i, button] {
            button->setDown(true);
            TColorGridWindow::ShowBelow(button, stops_[std::size_t(i)], [this, i](TColor color) {
                stops_[std::size_t(i)] = color;
                working_->SetGradColor(i, color);
            });
            button->setDown(false);
        });
        stopButtons_[std::size_t(i)] = button;
        swatches->addWidget(button);
    }
    swatches->addStretch(1);

    gradKinds_ = new QButtonGroup(this);
    auto* kindsRow = new QHBoxLayout;
    // Button ids 0 to 3 index kShownKinds.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(page);
        button->setCheckable(true);
        button->setIconSize({kKindPicture, kKindPicture});
        gradKinds_->addButton(button, i);
        kindsRow->addWidget(button);
    }
    kindsRow->addStretch(1);
    connect(gradKinds_, &QButtonGroup::idClicked, this,
            [this](int i) { working_->SetGradKind(kShownKinds[i]); });

    direction_ = new QSlider(Qt::Horizontal, page);
    direction_->setRange(0, 359);
    directionNumber_ = new TNumberBox(page);
    directionNumber_->setRange(0, 359);
    directionNumber_->setSuffix(QStringLiteral("°"));
    // The slider drives the number box and the fill, and the number box only sets the slider back.
    // Neither widget emits valueChanged for an unchanged value, which ends the loop, so the fill
    // is written once per move.
    connect(direction_, &QSlider::valueChanged, this, [this](int angle) {
        directionNumber_->setValue(angle);
        if (!loading_)
            working_->SetGradAngle(angle);
    });
    connect(directionNumber_, &QSpinBox::valueChanged, direction_, &QSlider::setValue);
    auto* directionRow = new QHBoxLayout;
    directionRow->addWidget(new QLabel(QStringLiteral("方向"), page));
    directionRow->addWidget(direction_, 1);
    directionRow->addWidget(directionNumber_);

    auto* samples = new QPushButton(QStringLiteral("色サンプル..."), page);
    auto* reverse = new QPushButton(QStringLiteral("色を反転"), page);
    connect(samples, &QPushButton::clicked, this, [this] {
        // The presets dialog is given the working fill and the preset list; a Chosen() below zero
        // means no preset was picked.
        TGradientPresetsDialog dialog(*working_, GradientPresets(), this);
        if (dialog.exec() == QDialog::Accepted && dialog.Chosen() >= 0)
            ApplyPreset(GradientPresets()[std::size_t(dialog.Chosen())]);
    });
    // Only the fill is reversed here; changed() then brings stops_ in line through followStops.
    connect(reverse, &QPushButton::clicked, this, [this] { working_->GradColors().ReverseColors(); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(samples);
    actions->addWidget(reverse);
    actions->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(counts);
    layout->addLayout(swatches);
    layout->addLayout(kindsRow);
    layout->addLayout(directionRow);
    layout->addLayout(actions);
    layout->addStretch(1);
}

QAbstractButton* TfrmColorSpec::KindButton(int kind) const { return kinds_->button(kind); }

void TfrmColorSpec::Load(const TColorSpec& colorFill)
{
    // loading_ stays set through Assign and the twin swap, so none of these edits reach changed().
    // The panel's OnChange is not raised, and showControls redraws once at the end.
    loading_ = true;
    working_->Assign(colorFill);
    TGradKind twin;
    if (shownAsTwin(working_->GradKind(), twin)) {
        // Only a cone keeps its first stop: stops A B C D become A D C B for a cone, and D C B A
        // for a box or circle.
        const bool cone = twin == TGradKind::rgkConeClockwise;
        working_->SetGradKind(twin);
        std::vector<TColor> colors = working_->GradColors().Colors();
        // A cone runs its stops round and back to the first: the same picture
        // the other way round keeps the first stop at the seam and reverses
        // the rest.
        std::reverse(colors.begin() + (cone && !colors.empty() ? 1 : 0), colors.end());
        working_->GradColors().SetColors(colors);
    }
    // Stops past the loaded count keep their old swatch colours.
    followStops();
    // Resetting shownKind_ to the loaded kind keeps an earlier choice of the picture page from
    // carrying over.
    shownKind_ = int(working_->Kind());
    loading_ = false;
    showControls();
}

void TfrmColorSpec::followStops()
{
    const std::vector<TColor>& colors = working_->GradColors().Colors();
    for (std::size_t i = 0; i < colors.size() && i < stops_.size(); ++i)
        stops_[i] = colors[i];
}

void TfrmColorSpec::showControls()
{
    // The earlier value is restored at the end, so a caller that is already loading stays loading.
    const bool wasLoading = loading_;
    loading_ = true;
    const TColorSpec& fill = *working_;
    // A picture fill still without its picture reads as a solid colour, but
    // the user is on the picture page choosing one.
    const int kind = shownKind_ == int(TColorSpecKind::cskBitmap) && fill.ImageData().Picture().Empty()
                         ? shownKind_
                         : int(fill.Kind());
    // For example, with shownKind_ 1 (picture) and no picture yet, the picture button and page
    // stay shown while the fill reports another kind.
    kinds_->button(kind)->setChecked(true);
    pages_->setCurrentIndex(kind);
    grid_->SetColor(fill.Color());
    colorPreview_->update();
    tile_->setChecked(fill.Tile());
    tileShift_->setChecked(fill.TileShift());
    // Alternate tiling is only offered while tiling is on.
    tileShift_->setEnabled(fill.Tile());
    // Quality adjustment and the preview both need a loaded picture.
    quality_->setEnabled(!fill.ImageData().Picture().Empty());
    if (fill.ImageData().Picture().Empty())
        picturePreview_->setPixmap({});
    else
        picturePreview_->setPixmap(ColorFillPicture(*working_, kPicturePreview - 4, kPicturePreview - 4));
    direction_->setValue(fill.GradAngle());
    directionNumber_->setValue(fill.GradAngle());
    const int count = fill.GradColors().Count();
    stopCount_->setValue(count);
    repeatCount_->setValue(fill.GradColors().RepeatCount());
    // Buttons past the count are hidden but still get their kept stops_ colour, so raising the
    // count shows the colours that setStopCount will give the new stops.
    for (int i = 0; i < kStopCount; ++i) {
        QToolButton* button = stopButtons_[std::size_t(i)];
        button->setVisible(i < count);
        const int side = kSwatch * 4 / 5;
        button->setIcon(SwatchPicture(i < count ? fill.GradColor(i) : stops_[std::size_t(i)], side, side));
    }
    // Each kind picture shows the fill drawn in its own kind.
    TColorSpec sample;
    // sample is a separate local fill, so drawing the kind pictures leaves working_ as it is.
    sample.Assign(fill);
    sample.SetKind(TColorSpecKind::cskGradation);
    for (int i = 0; i < 4; ++i) {
        sample.SetGradKind(kShownKinds[i]);
        QAbstractButton* button = gradKinds_->button(i);
        button->setIcon(ColorFillPicture(sample, kKindPicture, kKindPicture));
        // A fill whose gradient kind is not in kShownKinds leaves every kind button unchecked.
        button->setChecked(fill.GradKind() == kShownKinds[i]);
    }
    loading_ = wasLoading;
}

void TfrmColorSpec::changed()
{
    if (loading_)
        return;
    // Whatever changed the working stops (a reversal, a dialog editing the
    // fill), the swatches start from them: a swatch opens on its stop's
    // colour, and a new stop count keeps the stops as they are.
    followStops();
    showControls();
    // OnChange may be unset; the panel then only redraws.
    if (OnChange)
        OnChange(*working_);
}

void TfrmColorSpec::setKind(int kind)
{
    if (loading_)
        return;
    // shownKind_ records the page the user chose, even when the fill reports another kind, such as
    // a picture kind that has no picture yet.
    shownKind_ = kind;
    working_->SetKind(TColorSpecKind(kind));
    // Set here as well, so the page follows the click even when SetKind does not lead to
    // changed().
    pages_->setCurrentIndex(kind);
}

void TfrmColorSpec::setStopCount(int count)
{
    // For example, a count of 4 takes stops_[0] to stops_[3]. Counts outside 2 to 7 are clamped,
    // so 9 takes all seven.
    std::vector<TColor> colors(stops_.begin(), stops_.begin() + std::clamp(count, 2, kStopCount));
    working_->GradColors().SetColors(colors);
}

// The colour reaches the grid and the preview through changed().
void TfrmColorSpec::ChooseColor(TColor color) { working_->SetColor(color); }

void TfrmColorSpec::LoadPictureFile(const QString& fileName)
{
    // A failure thrown as std::exception is shown as a message, and the fill's kind is not
    // switched.
    try {
        TPictureEx picture;
        picture.LoadFromFile(fileName.toStdString());
        working_->ImageData().SetPicture(picture);
        // The clip is reset only once SetFaceSize has given a positive size.
        if (faceWidth_ > 0 && faceHeight_ > 0)
            working_->ImageData().ResetClip(faceWidth_, faceHeight_);
        // Set before SetKind so that the redraw it causes shows the picture page, even if the
        // picture turns out empty.
        shownKind_ = int(TColorSpecKind::cskBitmap);
        working_->SetKind(TColorSpecKind::cskBitmap);
    } catch (const std::exception& error) {
        ShowInfo(error.what());
    }
}

void TfrmColorSpec::ApplyPreset(const std::vector<TColor>& stops)
{
    // A preset longer than seven stops fills every swatch and still goes whole to the fill. A
    // shorter one leaves the rest of stops_ as they were.
    for (std::size_t i = 0; i < stops.size() && i < stops_.size(); ++i)
        stops_[i] = stops[i];
    working_->GradColors().SetColors(stops);
}

const TColorSpec& TfrmColorSpec::Result()
{
    const bool wasLoading = loading_;
    // Held so that clearing the picture raises no OnChange and causes no redraw.
    loading_ = true;
    // For example, a user who loaded a picture and then switched to a gradient gets a fill with no
    // picture.
    if ((!enabled_ || working_->Kind() != TColorSpecKind::cskBitmap) && !working_->ImageData().Picture().Empty())
        working_->ImageData().Clear();
    loading_ = wasLoading;
    // History use defaults to on; with no history file nothing is recorded.
    if (GetSettingBool("UseColorSpecHistory", true) && !history_->Filename().empty()) {
        // A history that cannot be written never costs the user the dialog.
        try {
            history_->Add(*working_);
        } catch (const std::exception&) {
        }
    }
    return *working_;
}

void TfrmColorSpec::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    // Index 1 is the empty cover widget.
    cover_->setCurrentIndex(enabled ? 0 : 1);
}

void TfrmColorSpec::SetColorOnly(TColor color)
{
    // This panel never shows kindRow_ again, and loading_ keeps the two changes below from raising
    // OnChange.
    kindRow_->hide();
    loading_ = true;
    working_->SetKind(TColorSpecKind::cskSolid);
    working_->SetColor(color);
    shownKind_ = 0;
    loading_ = false;
    showControls();
}

// Reads the grid rather than working_; showControls sets the grid from the fill's colour.
TColor TfrmColorSpec::SelectedColor() const { return grid_->Color(); }

void TfrmColorSpec::SetFaceSize(int32_t width, int32_t height)
{
    // Kept for the next LoadPictureFile; a picture already loaded is not refitted.
    faceWidth_ = width;
    faceHeight_ = height;
}

void TfrmColorSpec::showHistoryMenu()
{
    QMenu menu(this);
    const bool useHistory = GetSettingBool("UseColorSpecHistory", true);
    if (useHistory && !history_->Filename().empty()) {
        const int count = history_->Count();
        // One menu entry per stored fill, each with its preview as the icon.
        for (int i = 0; i < count; ++i) {
            TPictureEx preview;
            history_->GetPreview(i, preview);
            // Each icon is white, with the history preview drawn 3 pixels in from every edge; an
            // empty preview leaves it plain white.
            QPixmap icon(kHistoryIcon, kHistoryIcon);
            icon.fill(Qt::white);
            if (!preview.Empty() && preview.Graphic()) {
                TBitmap pixels;
                preview.Graphic()->RenderTo24(pixels);
                QPainter painter(&icon);
                painter.drawImage(QRect(3, 3, kHistoryIcon - 6, kHistoryIcon - 6), pixels.AsImage());
            }
            QAction* entry = menu.addAction(QIcon(icon), QString());
            // Load stays silent, so OnChange is raised here as for a user change.
            connect(entry, &QAction::triggered, this, [this, i] {
                TColorSpec loaded;
                history_->Load(i, loaded);
                Load(loaded);
                if (OnChange)
                    OnChange(*working_);
            });
        }
    }
    QMenu* settings = menu.addMenu(QStringLiteral("設定"));
    QAction* use = settings->addAction(QStringLiteral("履歴を使用する"));
    QAction* dontUse = settings->addAction(QStringLiteral("履歴を使用しない"));
    settings->addSeparator();
    QAction* clear = settings->addAction(QStringLiteral("履歴の消去"));
    // Only the setting that differs from the current one can be chosen.
    use->setEnabled(!useHistory);
    dontUse->setEnabled(useHistory);
    // Clearing is offered only when the history file exists on disk.
    clear->setEnabled(!history_->Filename().empty() && QFile::exists(QString::fromStdString(history_->Filename())));
    connect(use, &QAction::triggered, this, [] { SetSettingBool("UseColorSpecHistory", true); });
    connect(dontUse, &QAction::triggered, this, [] { SetSettingBool("UseColorSpecHistory", false); });
    connect(clear, &QAction::triggered, this, [this] { history_->Clear(); });
    menu.setStyleSheet(QStringLiteral("QMenu { icon-size: %1px; }").arg(kHistoryIcon));
    // Opens under the history button and blocks until the menu closes.
    menu.exec(historyButton_->mapToGlobal(QPoint(0, historyButton_->height())));
}

}  // namespace orvella
