/*
 * Provides a panel for choosing how dragged objects move: freely, snapped to a grid, or around a
 * circle. A combo box picks the mode and a stacked page below it shows that mode's options. Each
 * change writes straight into the shared MoveSettings and into the grid that gridSource_ returns;
 * changed() then redraws the panel from that state and calls OnChange. ShowState reads the state
 * back, so each time it is called the panel also reflects changes made elsewhere. The combo index,
 * the page index and TMode are used interchangeably, so the mode list, the pages and the enum must
 * stay in the same order.
 */
#include "app/move_mode_bar.h"

#include "app/number_field.h"
#include "document/grid.h"
#include "drawing/universal_ghost.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The phased step list: no steps, then 6, 30 and 45 degrees.
constexpr int32_t kPhaseSteps[] = {0, 6, 30, 45};

}  // namespace

TMoveModeBar::TMoveModeBar(QWidget* parent)
    : QWidget(parent), modes_(new QComboBox(this)), pages_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("MoveModeBar"));
    modes_->setObjectName(QStringLiteral("cmbMoveMode"));
    modes_->addItems({QStringLiteral("通常移動"), QStringLiteral("グリッドに沿う"), QStringLiteral("円周に沿う")});

    auto* normal = new QWidget;
    normal->setObjectName(QStringLiteral("Normal"));
    auto* normalLayout = new QVBoxLayout(normal);
    normalLayout->setContentsMargins(2, 2, 2, 2);
    auto* normalNote = new QLabel(QStringLiteral("ドラッグしたとおりに移動します。\nShiftで水平・垂直方向のみ。"), normal);
    normalNote->setWordWrap(true);
    normalLayout->addWidget(normalNote);
    normalLayout->addStretch();

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("Grid"));
    auto* gridLayout = new QFormLayout(grid);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    gridSize_ = new TDecimalField(grid);
    gridSize_->setObjectName(QStringLiteral("edtGridSize"));
    // 10 to 1000 units in steps of 10, shown in millimetres.
    gridSize_->setRange(1.0, 100.0);
    gridSize_->setSingleStep(1.0);
    gridSize_->setDecimals(0);
    gridSize_->setSuffix(QStringLiteral(" mm"));
    gridLayout->addRow(QStringLiteral("間隔"), gridSize_);
    gridShape_ = new QButtonGroup(grid);
    auto* dots = new QRadioButton(QStringLiteral("点"), grid);
    dots->setObjectName(QStringLiteral("rbGridDots"));
    auto* lines = new QRadioButton(QStringLiteral("線"), grid);
    lines->setObjectName(QStringLiteral("rbGridLines"));
    gridShape_->addButton(dots, 0);
    gridShape_->addButton(lines, 1);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(dots);
    shapeRow->addWidget(lines);
    gridLayout->addRow(QStringLiteral("表示"), shapeRow);

    auto* circum = new QWidget;
    circum->setObjectName(QStringLiteral("Circumeference"));
    auto* circumLayout = new QVBoxLayout(circum);
    circumLayout->setContentsMargins(2, 2, 2, 2);
    phases_ = new QComboBox(circum);
    phases_->setObjectName(QStringLiteral("cmbPhase"));
    phases_->addItems({QStringLiteral("ステップなし"), QStringLiteral("60ステップ(6度)"),
                       QStringLiteral("12ステップ(30度)"), QStringLiteral("8ステップ(45度)")});
    circumLayout->addWidget(phases_);
    parallel_ = new QCheckBox(QStringLiteral("水平・垂直方向のみ"), circum);
    parallel_->setObjectName(QStringLiteral("chkParallelMove"));
    circumRotate_ = new QCheckBox(QStringLiteral("オブジェクトの回転もする"), circum);
    circumRotate_->setObjectName(QStringLiteral("chkCircumRotate"));
    circumLayout->addWidget(parallel_);
    circumLayout->addWidget(circumRotate_);
    circumLayout->addStretch();

    pages_->addWidget(normal);
    pages_->addWidget(grid);
    pages_->addWidget(circum);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(modes_);
    layout->addWidget(pages_);

    // A mode is applied only when the user picks it, since activated, unlike currentIndexChanged,
    // does not fire when ShowState sets the index.
    connect(modes_, &QComboBox::activated, this, [this](int index) { SelectMode(TMode(index)); });
    // Millimetres become grid units by multiplying by ten, so 5 mm sets a size of 50. While
    // ShowState fills the field the handler does nothing, so displaying a grid's size never writes
    // it back.
    connect(gridSize_, &QDoubleSpinBox::valueChanged, this, [this](double millimetres) {
        TGrid* const grid = this->grid();
        if (showing_ || !grid)
            return;
        grid->SetSize(int32_t(millimetres) * 10);
        changed();
    });
    // Id 1 is the lines button and 0 the dots button. idClicked fires only on clicks, so
    // setChecked in ShowState does not reach this handler.
    connect(gridShape_, &QButtonGroup::idClicked, this, [this](int shape) {
        TGrid* const grid = this->grid();
        if (!grid)
            return;
        grid->SetLineShape(shape == 1);
        changed();
    });
    // Index 0 turns phasing off and keeps the previous step; indices 1 to 3 take their step from
    // kPhaseSteps, so index 2 gives 30.
    connect(phases_, &QComboBox::activated, this, [this](int index) {
        TMoveSettings& settings = MoveSettings();
        settings.CircumPhased = index > 0;
        if (index > 0)
            settings.PhaseStep = kPhaseSteps[index];
        changed();
    });
    connect(parallel_, &QCheckBox::clicked, this, [this](bool on) {
        MoveSettings().ParallelMove = on;
        changed();
    });
    connect(circumRotate_, &QCheckBox::clicked, this, [this](bool on) {
        MoveSettings().CircumRotate = on;
        changed();
    });
    ShowState();
}

void TMoveModeBar::SetGridSource(std::function<TGrid*()> source)
{
    gridSource_ = std::move(source);
    ShowState();
}

// Normal and circle modes both disable and hide the grid. Grid mode also clears ParallelMove, and
// a grid without a positive size gets 50 units (5 mm) before it is shown. Without a grid, only the
// settings change.
void TMoveModeBar::SelectMode(TMode mode)
{
    TMoveSettings& settings = MoveSettings();
    TGrid* const current = grid();
    switch (mode) {
    case mmNormal:
        settings.CircumMove = false;
        if (current) {
            current->SetEnabled(false);
            current->SetVisible(false);
        }
        break;
    case mmGrid:
        settings.CircumMove = false;
        settings.ParallelMove = false;
        if (current) {
            if (current->Size() <= 0)
                current->SetSize(50);
            current->SetEnabled(true);
            current->SetVisible(true);
        }
        break;
    case mmCircum:
        settings.CircumMove = true;
        if (current) {
            current->SetEnabled(false);
            current->SetVisible(false);
        }
        break;
    }
    changed();
}

// The circle flag wins: with CircumMove set the mode is circle even if the grid is enabled.
// Otherwise an enabled grid means grid mode, and anything else means normal mode.
TMoveModeBar::TMode TMoveModeBar::ShownMode() const
{
    if (MoveSettings().CircumMove)
        return mmCircum;
    if (const TGrid* grid = this->grid(); grid && grid->Enabled())
        return mmGrid;
    return mmNormal;
}

void TMoveModeBar::ShowState()
{
    // While the mode list is dropped down nothing is updated, so the list does not change under
    // the user.
    if (modes_->view()->isVisible())
        return;
    showing_ = true;
    const TMode mode = ShownMode();
    if (modes_->currentIndex() != mode)
        modes_->setCurrentIndex(mode);
    if (pages_->currentIndex() != mode)
        pages_->setCurrentIndex(mode);
    const TMoveSettings& settings = MoveSettings();
    // The phase index is the entry whose step equals PhaseStep; a step not in the table, or
    // phasing turned off, shows index 0.
    int phase = 0;
    if (settings.CircumPhased)
        for (int i = 1; i < 4; ++i)
            if (kPhaseSteps[i] == settings.PhaseStep)
                phase = i;
    // Each control is set only when it differs from the state, and the phase list is left alone
    // while it is open.
    if (phases_->currentIndex() != phase && !phases_->view()->isVisible())
        phases_->setCurrentIndex(phase);
    if (parallel_->isChecked() != settings.ParallelMove)
        parallel_->setChecked(settings.ParallelMove);
    if (circumRotate_->isChecked() != settings.CircumRotate)
        circumRotate_->setChecked(settings.CircumRotate);
    if (const TGrid* grid = this->grid()) {
        // Sizes are clamped to 10 through 1000 units and divided by ten in integers, so 55 shows
        // as 5 mm and 5 shows as 1 mm.
        const double size = std::clamp(grid->Size(), 10, 1000) / 10;
        if (gridSize_->value() != size)
            gridSize_->setValue(size);
        // The radio button matching the grid's line shape is checked if it is not already.
        if (QAbstractButton* shape = gridShape_->button(grid->LineShape() ? 1 : 0); !shape->isChecked())
            shape->setChecked(true);
    }
    showing_ = false;
}

// The panel is redrawn from the new state before OnChange is called, and OnChange may be unset.
void TMoveModeBar::changed()
{
    ShowState();
    if (OnChange)
        OnChange();
}

}  // namespace orvella
