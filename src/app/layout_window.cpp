/*
 * Builds the label layout editor: a drawing site in a scroll box with rulers on two sides, a side
 * panel (paper miniature, transparency slider, move mode, image import, main command buttons), two
 * rows of toolbars, sheet tabs and, once shown inside a QMainWindow, six status-bar panels. Zoom
 * is either automatic, fitting the site to the scroll box, or a fixed scale stepped through
 * ZoomSteps. The destructor stores that choice in a file-level variable, and the next window's
 * constructor restores it. Site callbacks send paint, mouse, key and scale changes back into the
 * window, which refreshes rulers, status panels and commands. While the window is visible, an idle
 * notifier calls Idle to resync handles, style display, move bar and the selected tool.
 */
#include "app/layout_window.h"

#include "app/draw_site_widget.h"
#include "app/layout_ruler.h"
#include "app/move_mode_bar.h"
#include "app/sheet_tabs.h"
#include "app/shrink_panel.h"
#include "app/zoom_actions.h"
#include "document/face_overlay.h"
#include "document/face_snap.h"
#include "document/label_data.h"
#include "document/label_object.h"
#include "document/paper_site.h"
#include "drawing/do_interfaces.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "drawing/draw_site_action.h"
#include "drawing/ghost_list.h"
#include "drawing/idle_notify.h"
#include "frame/app_frame.h"
#include "graphics/canvas.h"
#include "graphics/canvas_guards.h"
#include "platform/win_math.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// The zoom of the last closed layout window: 0 for automatic.
int32_t rememberedZoom = 0;

// Fixed width of the side panel; the paper frame inside it is 8 pixels narrower.
constexpr int kSideWidth = 208;

}  // namespace

// Ascending zoom percentages; NextZoom depends on this order to find the neighbour in either
// direction.
const std::array<int32_t, 7>& TfrmLayout::ZoomSteps()
{
    static const std::array<int32_t, 7> steps{25, 50, 75, 100, 150, 200, 400};
    return steps;
}

// Going larger, returns the first step above scale; going smaller, scans from the end and returns
// the last step below it. A scale past either end comes back unchanged. For example, 80 gives 100
// going up and 75 going down, and 400 going up stays 400.
int32_t TfrmLayout::NextZoom(int32_t scale, bool larger)
{
    const auto& steps = ZoomSteps();
    if (larger) {
        for (int32_t step : steps)
            if (step > scale)
                return step;
    } else {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (*it < scale)
                return *it;
    }
    return scale;
}

// Zero means automatic zoom, which is also the value before any window has closed.
int32_t TfrmLayout::RememberedZoom() { return rememberedZoom; }

// Makes the next window start on automatic zoom.
void TfrmLayout::ForgetZoom() { rememberedZoom = 0; }

// The steps run in order: buildSite creates the rulers and scroll box that the grid below places,
// and createActions must run before buildSidePanel looks up actImageFile.
TfrmLayout::TfrmLayout(QWidget* parent)
    : THostedView(parent), site_(std::make_unique<TDrawSiteEx>()), paperSite_(std::make_unique<TPaperSite>())
{
    setObjectName(QStringLiteral("frmLayout"));
    // Loaded from settings here and written back in the destructor.
    defaults_ = TStyleToolSpec::FromSettings();

    styleBar_ = new TStyleToolBar(this);
    moveBar_ = new TMoveModeBar;
    buildSite();
    createActions();
    createToolBars();
    createMenus();

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("SidePanel"));
    side->setFixedWidth(kSideWidth);
    buildSidePanel(side);

    auto* editArea = new QWidget(this);
    auto* grid = new QGridLayout(editArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* corner = new QWidget(editArea);
    // The corner square is as wide as the vertical ruler and as tall as the horizontal one, so the
    // horizontal ruler starts right above the scroll box.
    corner->setFixedSize(vRuler_->sizeHint().width(), hRuler_->sizeHint().height());
    grid->addWidget(corner, 0, 0);
    grid->addWidget(hRuler_, 0, 1);
    grid->addWidget(vRuler_, 1, 0);
    grid->addWidget(scrollBox_, 1, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(4);
    body->addWidget(side);
    body->addWidget(editArea, 1);

    // Objects and zoom on one row, the style of the selection below.
    auto* toolRow = new QVBoxLayout;
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(0);
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(0);
    auto* secondRow = new QHBoxLayout;
    secondRow->setSpacing(0);
    // Every toolbar goes on the first row except styleBar_, which gets the second.
    for (QToolBar* bar : toolBars_)
        (bar == styleBar_ ? secondRow : firstRow)->addWidget(bar);
    firstRow->addStretch();
    secondRow->addStretch();
    toolRow->addLayout(firstRow);
    toolRow->addLayout(secondRow);

    tabs_ = new TSheetTabs(this);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { sheetChanged(index); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 0, 2, 0);
    root->setSpacing(2);
    root->addLayout(toolRow);
    root->addLayout(body, 1);
    root->addWidget(tabs_);

    // The label is created hidden.
    guideHint_ = new QLabel(this, Qt::ToolTip);
    guideHint_->setObjectName(QStringLiteral("GuideHint"));
    guideHint_->setMargin(3);
    guideHint_->hide();

    styleBar_->ShowState(defaults_);
    styleBar_->OnChange = [this](TStyleChange change) { applyStyle(change); };
    moveBar_->OnChange = [this] {
        site_->Invalidate();
        updateCommands();
    };
    // A nonzero remembered zoom fixes the scale now; zero leaves the window on automatic, which
    // showEvent then fits.
    autoZoom_ = rememberedZoom == 0;
    if (!autoZoom_)
        site_->Scaler().SetScale(rememberedZoom);
    // The callback does nothing while the window is hidden.
    idle_ = std::make_unique<TIdleNotify>([this] {
        if (isVisible())
            Idle();
    });
}

TfrmLayout::~TfrmLayout()
{
    removeHooks();
    if (GhostList().Concerns(*site_))
        GhostList().Cancel();
    // Automatic zoom is stored as 0 so that the next window fits again; otherwise the current
    // scale carries over to it.
    rememberedZoom = autoZoom_ ? 0 : site_->Scaler().Scale();
    defaults_.SaveToSettings();
    // The idle notifier is dropped before the widgets are detached below.
    idle_.reset();
    // The windows go before the sites they show.
    siteWidget_->SetSite(nullptr);
    paperWidget_->SetSite(nullptr);
    paperSite_->ShowPaper(nullptr);
}

// Wires the site's callbacks back into this window and builds the scroll box and rulers around it.
// The paper site is only configured here; its widget is made in buildSidePanel.
void TfrmLayout::buildSite()
{
    site_->SetName("DrawSite1");
    site_->Scaler().SetUnitDPI(254);
    site_->SetDoubleBuffered(true);
    site_->SetBorder(false);
    site_->OnPaintAfter = [this](TDrawSite&, TCanvas& canvas) { paintOverlay(canvas); };
    site_->OnMouseMove = [this](TDrawSite&, const TSiteMouseEvent& event) { siteMouseMove(event); };
    site_->OnKeyDown = [this](TDrawSite&, const TSiteKeyEvent& event) { arrowKey(event); };
    site_->OnScalerChanged = [this](TDrawSite&) { updateRulers(); };
    site_->OnModifyChanged = [this](TDrawSite&) { updateCommands(); };
    // A double click on an object opens its property dialog once the button
    // is up again, so that the dialog never meets a drag half done.
    site_->OnDblClick = [this](TDrawSite&) { editOnRelease_ = true; };
    // A release of another button leaves the flag set. A left release always clears it, and the
    // edit then runs at the next idle instead of inside the mouse handler.
    site_->OnMouseUp = [this](TDrawSite&, const TSiteMouseEvent& event) {
        if (event.Button != TMouseButton::mbLeft || !std::exchange(editOnRelease_, false))
            return;
        CallAtNextIdle(this, [this] { editSelection(); });
    };

    siteWidget_ = new TDrawSiteWidget;
    scrollBox_ = MakeSiteScrollBox(*siteWidget_, *site_, this);
    // Scrolling moves the site under the rulers, so their origin must be recomputed.
    for (QScrollBar* bar : {scrollBox_->horizontalScrollBar(), scrollBox_->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { updateRulers(); });

    hRuler_ = new TRuler(Qt::Horizontal, this);
    vRuler_ = new TRuler(Qt::Vertical, this);
    // The press position is not used; only which ruler was pressed decides the argument to
    // AddGuide.
    hRuler_->OnPress = [this](int) { AddGuide(false); };
    vRuler_->OnPress = [this](int) { AddGuide(true); };

    paperSite_->SetName("PaperSite1");
    paperSite_->SetMultiSelect(false);
    paperSite_->OnFaceClick = [this](TPaperSite&) { faceClicked(); };
}

// Stacks the shrink panels from top to bottom and puts the command buttons below a stretch.
// panels_ keeps three of them; the move mode panel is not stored.
void TfrmLayout::buildSidePanel(QWidget* side)
{
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);

    // The miniature is fitted into a fixed frame and centred there.
    auto* paperFrame = new QWidget;
    // The miniature widget is centred within this fixed frame.
    paperFrame->setFixedSize(kSideWidth - 8, 150);
    auto* paperLayout = new QHBoxLayout(paperFrame);
    paperLayout->setContentsMargins(0, 0, 0, 0);
    paperWidget_ = new TDrawSiteWidget(paperFrame);
    paperWidget_->setObjectName(QStringLiteral("PaperSite1"));
    paperWidget_->setFocusPolicy(Qt::NoFocus);
    paperWidget_->SetSite(paperSite_.get());
    paperLayout->addWidget(paperWidget_, 0, Qt::AlignCenter);
    panels_[0] = new TShrinkPanel(QStringLiteral("ShrinkPanelSheetImage"), QStringLiteral(" 用紙イメージ"), paperFrame, side);
    layout->addWidget(panels_[0]);

    auto* blendBox = new QWidget;
    auto* blendLayout = new QHBoxLayout(blendBox);
    blendLayout->setContentsMargins(4, 0, 4, 0);
    blend_ = new QSlider(Qt::Horizontal, blendBox);
    blend_->setObjectName(QStringLiteral("tbBlend"));
    blend_->setRange(0, 100);
    blend_->setToolTip(QStringLiteral("選択したオブジェクトの透過率"));
    blendValue_ = new QLabel(QStringLiteral("0%"), blendBox);
    blendValue_->setMinimumWidth(34);
    blendLayout->addWidget(blend_, 1);
    blendLayout->addWidget(blendValue_);
    // The panel shows transparency; objects keep their opacity.
    connect(blend_, &QSlider::sliderReleased, this, [this] { applyStyle(TStyleChange(-1)); });
    connect(blend_, &QSlider::valueChanged, this, [this] {
        if (!blend_->isSliderDown() && !blend_->signalsBlocked())
            applyStyle(TStyleChange(-1));
    });
    // The percentage label follows every value, including those during a drag.
    connect(blend_, &QSlider::valueChanged, this,
            [this](int value) { blendValue_->setText(QStringLiteral("%1%").arg(value)); });
    panels_[1] = new TShrinkPanel(QStringLiteral("ShrinkPanelBlend"), QStringLiteral(" 透過率"), blendBox, side);
    layout->addWidget(panels_[1]);

    auto* moveBox = new TShrinkPanel(QStringLiteral("ShrinkPanelMoveMode"), QStringLiteral(" 移動方法"), moveBar_, side);
    layout->addWidget(moveBox);

    auto* importBox = new QWidget;
    auto* importLayout = new QVBoxLayout(importBox);
    importLayout->setContentsMargins(4, 0, 4, 0);
    auto* importButton = new QPushButton(QStringLiteral("イメージファイル..."), importBox);
    importButton->setObjectName(QStringLiteral("btnImportImage"));
    // The button mirrors the action's enabled state: once now and again on every change signal.
    connect(importButton, &QPushButton::clicked, Action("actImageFile"), &QAction::trigger);
    connect(Action("actImageFile"), &QAction::changed, importButton,
            [importButton, action = Action("actImageFile")] { importButton->setEnabled(action->isEnabled()); });
    importButton->setEnabled(Action("actImageFile")->isEnabled());
    importLayout->addWidget(importButton);
    panels_[2] = new TShrinkPanel(QStringLiteral("ShrinkPanelImageImport"), QStringLiteral("インポート"), importBox, side);
    layout->addWidget(panels_[2]);
    layout->addStretch();

    // The main window's commands beside the face.
    const struct {
        const char* caption;
        const char* action;
    } buttons[] = {{"素材を探す", nullptr},          {"シート全体画面", "actSheet"}, {"印  刷", "actPrint"},
                   {"用紙/メディア", "actSelectPaper"}, {"カタログ検索", nullptr},      {"ﾃﾝﾌﾟﾚｰﾄ", "actTemplate"},
                   {"ナビ起動", "actStartMenu"}};
    auto* buttonGrid = new QGridLayout;
    buttonGrid->setSpacing(2);
    int index = 0;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.caption), side);
        button->setObjectName(QStringLiteral("btnMain%1").arg(index));
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(false);
        if (entry.action) {
            const QString name = QString::fromLatin1(entry.action);
            connect(button, &QPushButton::clicked, this, [this, action = entry.action] { mainAction(action); });
            button->setProperty("mainAction", name);
        }
        // Two buttons per row: index 5 lands on row 2, column 1, and the seventh button (index 6)
        // on row 3, column 0.
        buttonGrid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(buttonGrid);
}

// Called on every show but builds only once, and only when the top-level window is a QMainWindow.
// A non-null panel 0 marks the panels as built.
void TfrmLayout::buildStatusPanels()
{
    auto* main = qobject_cast<QMainWindow*>(window());
    if (!main || statusPanels_[0])
        return;
    QStatusBar* bar = main->statusBar();
    // Each sample text sets the fixed width of its panel. The null entry leaves the last panel
    // unsized and stretching; the loop count of 6 matches this array.
    const char* widest[] = {"ﾏｳｽ-(999.9mm,999.9mm)", "位置-(999.9mm,999.9mm),ｻｲｽﾞ-(999.9mm,999.9mm)", "固定しない",
                            "印刷しない", "999%", nullptr};
    const QFontMetrics metrics(main->font());
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        if (widest[i])
            panel->setFixedWidth(metrics.horizontalAdvance(QString::fromUtf8(widest[i])) + 8);
        // The sheet name takes what is left.
        bar->addPermanentWidget(panel, widest[i] ? 0 : 1);
        statusPanels_[std::size_t(i)] = panel;
    }
}

// Gives an empty string for an index outside 0 to 5 or before the panels exist.
QString TfrmLayout::StatusText(int panel) const
{
    if (panel < 0 || panel > 5 || !statusPanels_[std::size_t(panel)])
        return {};
    return statusPanels_[std::size_t(panel)]->text();
}

// Does nothing until buildStatusPanels has run. Text is set only when it differs, which avoids
// needless repaints on every mouse move.
void TfrmLayout::updateStatus()
{
    if (!statusPanels_[0])
        return;
    auto show = [this](int panel, const QString& text) {
        QLabel* label = statusPanels_[std::size_t(panel)];
        if (label->text() != text)
            label->setText(text);
    };
    // Logical values are tenths of a millimetre, formatted as millimetres.
    auto mm = [](int32_t value) { return QString::fromStdString(FormatTenthsMm(value)); };
    show(0, mouseInside_ ? QStringLiteral("ﾏｳｽ(%1,%2)").arg(mm(mouse_.x), mm(mouse_.y)) : QString());
    TDOList selected;
    site_->GetObjects(selected, true);
    // Only the first selected object is reported, and the position panel is filled only if that
    // object supports IDORect.
    TDrawObject* first = selected.Count() > 0 ? &selected[0] : nullptr;
    QString position;
    if (first)
        if (auto rect = Supports<IDORect>(first)) {
            const TRect r = rect->GetRect();
            position = QStringLiteral("位置(%1,%2),ｻｲｽﾞ(%3,%4)")
                           .arg(mm(r.Left), mm(r.Top), mm(r.Right - r.Left), mm(r.Bottom - r.Top));
        }
    show(1, position);
    // Panels 2 and 3 are shown only for label objects; anything else clears them.
    auto* label = dynamic_cast<TLabelObject*>(first);
    show(2, label && !label->Movable() ? QStringLiteral("固定") : QString());
    show(3, label && label->DontPrint() ? QStringLiteral("印刷しない") : QString());
    show(4, QStringLiteral("%1%").arg(site_->Scaler().Scale()));
    // The sheet name is shown only while a document is loaded.
    show(5, data_ ? tabs_->SheetName(tabs_->currentIndex()) : QString());
}

// The status panels live in the main window's bar, so they are shown with this view and hidden
// with it. Automatic zoom refits because the box size may have changed while hidden.
void TfrmLayout::showEvent(QShowEvent* event)
{
    THostedView::showEvent(event);
    buildStatusPanels();
    for (QLabel* panel : statusPanels_)
        if (panel)
            panel->show();
    installHooks();
    if (autoZoom_)
        applyZoom();
}

// An unfinished guide drag is ended with false, and a pending creation on this site is cancelled,
// before the hooks go.
void TfrmLayout::hideEvent(QHideEvent* event)
{
    if (DraggingGuide())
        endGuideDrag(false);
    if (GhostList().Concerns(*site_))
        GhostList().Cancel();
    removeHooks();
    for (QLabel* panel : statusPanels_)
        if (panel)
            panel->hide();
    THostedView::hideEvent(event);
}

// The zero-delay timer runs the refit after the current event has been handled.
void TfrmLayout::resizeEvent(QResizeEvent* event)
{
    THostedView::resizeEvent(event);
    if (autoZoom_)
        QTimer::singleShot(0, this, [this] { applyZoom(); });
}

int32_t TfrmLayout::Zoom() const { return site_->Scaler().Scale(); }

// Zero or negative switches to automatic; a positive value fixes the scale. Either way applyZoom
// redoes the layout.
void TfrmLayout::SetZoom(int32_t scale)
{
    autoZoom_ = scale <= 0;
    if (!autoZoom_)
        site_->Scaler().SetScale(scale);
    applyZoom();
}

// From automatic zoom this steps from the fitted scale, so a fitted 80 magnifies to a fixed 100.
void TfrmLayout::Magnify() { SetZoom(NextZoom(Zoom(), true)); }

void TfrmLayout::Reduce() { SetZoom(NextZoom(Zoom(), false)); }

// In automatic mode the scroll bars are switched off before fitting, so the fit measures the box
// without them. A fixed scale instead scrolls back to the top-left. Both modes then rescale,
// resize the widget to the site's device size, check the matching zoom action and refresh
// everything that depends on the scale.
void TfrmLayout::applyZoom()
{
    if (autoZoom_) {
        scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int32_t scale = ZoomToFitScrollBox(*site_, *scrollBox_);
        if (scale != site_->Scaler().Scale())
            site_->Scaler().SetScale(scale);
    } else {
        scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scrollBox_->horizontalScrollBar()->setValue(0);
        scrollBox_->verticalScrollBar()->setValue(0);
    }
    site_->Rescale();
    siteWidget_->resize(site_->Width(), site_->Height());
    CheckZoomAction(actions_, autoZoom_, site_->Scaler().Scale());
    scrollSelectionIntoView();
    updateRulers();
    updateCommands();
    updateStatus();
}

// Only the first selected object is scrolled to. Its centre is passed with half its size as
// margins; for example, a device span of 100 to 300 gives centre 200 and margin 100.
void TfrmLayout::scrollSelectionIntoView()
{
    TDOList selected;
    site_->GetObjects(selected, true);
    if (selected.Count() == 0)
        return;
    const TRect device = selected[0].BoundsRect();
    scrollBox_->ensureVisible((device.Left + device.Right) / 2, (device.Top + device.Bottom) / 2,
                              (device.Right - device.Left) / 2, (device.Bottom - device.Top) / 2);
}

// Converts logical tenths of a millimetre to millimetres and gives each ruler its pixels per
// millimetre, using 1 when the length is zero. For example, a site 800 pixels wide with LogWidth
// 2000 is 200 mm, or 4 pixels per mm. The origin is the widget's offset in the scroll box, which
// changes as it scrolls.
void TfrmLayout::updateRulers()
{
    if (!hRuler_)
        return;
    const double widthMm = site_->LogWidth() / 10.0;
    const double heightMm = site_->LogHeight() / 10.0;
    hRuler_->SetLength(widthMm);
    vRuler_->SetLength(heightMm);
    const QPoint origin = siteWidget_->mapTo(scrollBox_, QPoint(0, 0));
    hRuler_->SetMapping(widthMm > 0 ? site_->Width() / widthMm : 1, origin.x());
    vRuler_->SetMapping(heightMm > 0 ? site_->Height() / heightMm : 1, origin.y());
}

// Paints on top of the drawn objects, in this order: the area outside the face in white, then the
// grid and guides, then any guide being dragged.
void TfrmLayout::paintOverlay(TCanvas& canvas)
{
    if (!data_)
        return;
    const TSize size{site_->LogWidth(), site_->LogHeight()};
    PaintOutsideFace(canvas, face_, size, clWhite);
    PaintFaceOverlay(canvas, face_, &data_->Grid(), &data_->Guide(), size);
    if (DraggingGuide()) {
        // The guide being dragged, in red.
        const TCanvasSaver saved(canvas, false);
        canvas.Pen() = TPen{0x0000FF, 0, TPenStyle::psSolid, R2_COPYPEN};
        if (guideVertical_) {
            canvas.MoveTo(guidePosition_, 0);
            canvas.LineTo(guidePosition_, site_->LogHeight());
        } else {
            canvas.MoveTo(0, guidePosition_);
            canvas.LineTo(site_->LogWidth(), guidePosition_);
        }
    }
}

// The logical point feeds the status bar. The ruler markers need the position in scroll box
// coordinates, the same ones updateRulers maps with.
void TfrmLayout::siteMouseMove(const TSiteMouseEvent& event)
{
    const TPoint logical = site_->DeviceToLogical(event.Pos);
    mouse_ = logical;
    mouseInside_ = true;
    const QPoint inBox = siteWidget_->mapTo(scrollBox_, QPoint(event.Pos.x, event.Pos.y));
    hRuler_->SetMarker(inBox.x());
    vRuler_->SetMarker(inBox.y());
    // The cursor is changed only over a guide and only when no creation is in progress.
    if (!GhostList().Active()) {
        bool vertical = false;
        if (guideAt(event.Pos, vertical) >= 0)
            siteWidget_->setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    updateStatus();
}

// Runs at idle after a double click, so it checks again for a document, a selection and an
// executable edit action, because any of these may have changed since the click.
void TfrmLayout::editSelection()
{
    auto* edit = dynamic_cast<TDrawSiteActionBase*>(Action("DSAEditProperty"));
    TDOList selected;
    site_->GetObjects(selected, true);
    if (!data_ || !edit || selected.Count() == 0 || !edit->CanExecute(*site_))
        return;
    try {
        edit->ExecuteOn(*site_);
    } catch (const std::exception&) {
        // A failed edit is passed to the application frame when there is one.
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
    }
}

// Does nothing without a document. When no creation is active or pending on this site, the select
// tool is checked again.
void TfrmLayout::Idle()
{
    if (!data_)
        return;
    if (site_->HandlesDirty())
        site_->RefreshHandles();
    showSelectionStyle();
    moveBar_->ShowState();
    updateStatus();
    updateCommands();
    if (!GhostList().Active() && !GhostList().Concerns(*site_)) {
        if (QAction* select = Action("actSelectTool"))
            select->setChecked(true);
    }
}

// Enter moves the focus to the scroll box; all other keys except Escape go to the base class.
void TfrmLayout::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Cancels a creation waiting for its place.
        selectTool();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        scrollBox_->setFocus(Qt::OtherFocusReason);
        return;
    default: THostedView::keyPressEvent(event);
    }
}

// Looks up the action by name in actions_; unknown names give null.
QAction* TfrmLayout::Action(const std::string& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

}  // namespace orvella
