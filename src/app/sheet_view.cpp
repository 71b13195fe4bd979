// The sheet view and its site: building it from the document, zoom, and
// picking and dragging faces.

#include "app/sheet_view.h"

#include "app/draw_site_widget.h"
#include "app/sheet_tabs.h"
#include "app/zoom_actions.h"
#include "document/label_data.h"
#include "document/lo_face_for_sheet.h"
#include "document/sheet_site.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "drawing/ghost_list.h"
#include "frame/app_frame.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The zoom of the last closed sheet view: 0 for automatic.
int32_t rememberedSheetZoom = 0;

}  // namespace

// One value is shared by all sheet views. It is written when a view hides or is destroyed, and
// read when the next view is constructed.
int32_t TfrmSheet::RememberedZoom() { return rememberedSheetZoom; }

void TfrmSheet::ForgetZoom() { rememberedSheetZoom = 0; }

// Site mouse callbacks are routed to the member handlers, which drive face picking and dragging.
TfrmSheet::TfrmSheet(QWidget* parent) : THostedView(parent), site_(std::make_unique<TDrawSite>())
{
    setObjectName(QStringLiteral("frmSheet"));
    site_->SetName("DrawSite1");
    site_->Scaler().SetUnitDPI(254);
    site_->SetDoubleBuffered(true);
    site_->SetBorder(false);
    site_->OnMouseDown = [this](TDrawSite&, const TSiteMouseEvent& event) { mouseDown(event); };
    site_->OnMouseMove = [this](TDrawSite&, const TSiteMouseEvent& event) { mouseMove(event); };
    site_->OnMouseUp = [this](TDrawSite&, const TSiteMouseEvent& event) { mouseUp(event); };
    site_->OnDblClick = [this](TDrawSite&) { doubleClick(); };

    siteWidget_ = new TDrawSiteWidget;
    scrollBox_ = MakeSiteScrollBox(*siteWidget_, *site_, this);

    createActions();
    createMenus();
    QToolBar* tools = createToolBar();

    tabs_ = new TSheetTabs(this);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { sheetChanged(index); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 0, 2, 0);
    root->setSpacing(2);
    root->addWidget(tools);
    root->addWidget(scrollBox_, 1);
    root->addWidget(tabs_);

    // A remembered zoom of 0 starts the view in automatic mode. Any other value is applied as a
    // fixed scale.
    autoZoom_ = rememberedSheetZoom == 0;
    if (!autoZoom_)
        site_->Scaler().SetScale(rememberedSheetZoom);
}

// Any ghost drag on this site is ended before the site is cleared. The zoom is remembered the same
// way hideEvent does it.
TfrmSheet::~TfrmSheet()
{
    if (GhostList().Concerns(*site_))
        GhostList().Cancel();
    rememberedSheetZoom = autoZoom_ ? 0 : site_->Scaler().Scale();
    // The window goes before the site it shows.
    siteWidget_->SetSite(nullptr);
    ClearSheetSite(*site_);
}

// --- the document ----------------------------------------------------------------

void TfrmSheet::ShowDocument(TLabelData& data)
{
    // The undo history belongs to the previous document, so it is dropped before rebuilding.
    data_ = &data;
    history_.Clear();
    rebuild();
    siteWidget_->setFocus(Qt::OtherFocusReason);
}

void TfrmSheet::ResetView()
{
    cancelDrag();
    history_.Clear();
    faces_.clear();
    ClearSheetSite(*site_);
    data_ = nullptr;
    ForgetZoom();
    autoZoom_ = true;
}

// Rebuilds the face objects from the current sheet. Any drag, and all history that points at old
// objects, is ended first. The build stores a failure instead of throwing, so the tabs, zoom and
// commands are all brought up to date before the failure is handed to the frame.
void TfrmSheet::rebuild()
{
    if (!data_)
        return;
    cancelDrag();
    // The drawing history refers to objects about to go.
    ActionList().Clear();
    fillSheetTabs();
    std::exception_ptr failure;
    faces_ = BuildSheetSite(*site_, *data_, &failure);
    // Without separate designs face 0's design stands for every face:
    // there is nothing to pick or carry.
    const bool separate = data_->SeparatelyDesign();
    site_->SetEnabled(separate);
    const int current = data_->CurrentLabelNo();
    // Only with separate designs is the document's current face drawn selected. An out-of-range
    // label number selects nothing.
    if (separate && current >= 0 && current < int(faces_.size()))
        faces_[std::size_t(current)]->SetSelected(true);
    applyZoom();
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->clearMessage();
    siteWidget_->show();
    site_->Invalidate();
    UpdateCommands();
    if (failure)
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(failure);
}

void TfrmSheet::fillSheetTabs()
{
    if (data_)
        tabs_->ShowSheets(*data_);
}

// Ignores selecting the sheet that is already current. If switching fails, the failure is reported
// and the view is still rebuilt from whichever sheet the document now holds as current.
void TfrmSheet::sheetChanged(int index)
{
    if (!data_ || index < 0 || index == data_->CurrentSheet())
        return;
    try {
        data_->SelectSheet(index);
    } catch (const std::exception&) {
        reportFailure();
    }
    history_.Clear();
    rebuild();
}

// Ends the drag and both histories so nothing can be undone against a view that is not shown. The
// zoom is saved for the next view.
void TfrmSheet::hideEvent(QHideEvent* event)
{
    cancelDrag();
    // Leaving the view ends what could be undone in it.
    history_.Clear();
    ActionList().Clear();
    rememberedSheetZoom = autoZoom_ ? 0 : site_->Scaler().Scale();
    THostedView::hideEvent(event);
}

// --- zoom -------------------------------------------------------------------------

int32_t TfrmSheet::Zoom() const { return site_->Scaler().Scale(); }

// Any scale of 0 or below means automatic. For example, SetZoom(0) fits the paper to the scroll
// box, while SetZoom(150) fixes that scale.
void TfrmSheet::SetZoom(int32_t scale)
{
    autoZoom_ = scale <= 0;
    if (!autoZoom_)
        site_->Scaler().SetScale(scale);
    applyZoom();
}

// In automatic mode, scroll bars are turned off so the viewport size used for the fit does not
// depend on them. The fitted scale is applied only when it differs. The site widget is then
// resized to the rescaled site, and the zoom actions are checked to match.
void TfrmSheet::applyZoom()
{
    const Qt::ScrollBarPolicy bars = autoZoom_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    scrollBox_->setHorizontalScrollBarPolicy(bars);
    scrollBox_->setVerticalScrollBarPolicy(bars);
    if (autoZoom_) {
        const int32_t scale = ZoomToFitScrollBox(*site_, *scrollBox_);
        if (scale != site_->Scaler().Scale())
            site_->Scaler().SetScale(scale);
    }
    site_->Rescale();
    siteWidget_->resize(site_->Width(), site_->Height());
    CheckZoomAction(actions_, autoZoom_, site_->Scaler().Scale());
}

void TfrmSheet::resizeEvent(QResizeEvent* event)
{
    THostedView::resizeEvent(event);
    // The fit is deferred to the event loop so it runs after the layout has given the scroll box
    // its new size.
    if (autoZoom_)
        QTimer::singleShot(0, this, [this] { applyZoom(); });
}

// --- faces ------------------------------------------------------------------------

int TfrmSheet::faceAt(TPoint device) const
{
    const TPoint logical = site_->DeviceToLogical(device);
    for (std::size_t i = faces_.size(); i-- > 0;)
        if (faces_[i]->HitTest(logical))
            return int(i);
    return -1;
}

int TfrmSheet::currentFace() const { return data_ ? data_->CurrentLabelNo() : -1; }

// A failure to read the face counts as no objects, which simply disables carrying its design.
bool TfrmSheet::currentFaceHasObjects() const
{
    if (!data_)
        return false;
    try {
        return data_->HasFaceObjects(currentFace());
    } catch (const std::exception&) {
        return false;
    }
}

// The face's outer size in logical units, or an empty size for an index outside faces_.
TSize TfrmSheet::faceSize(int face) const
{
    if (face < 0 || face >= int(faces_.size()))
        return {};
    const TRect r = faces_[std::size_t(face)]->FaceInfo().GetOuterRect();
    return {r.Right - r.Left, r.Bottom - r.Top};
}

// Clears the old target's highlight unless it is the new one, then highlights the new one as move
// or copy. A face of -1 only clears.
void TfrmSheet::setDropTarget(int face, bool move)
{
    if (dropTarget_ >= 0 && dropTarget_ < int(faces_.size()) && dropTarget_ != face)
        faces_[std::size_t(dropTarget_)]->SetDropHighlight(TDropHighlight::None);
    dropTarget_ = face;
    if (face >= 0 && face < int(faces_.size()))
        faces_[std::size_t(face)]->SetDropHighlight(move ? TDropHighlight::Move : TDropHighlight::Copy);
}

void TfrmSheet::cancelDrag()
{
    if (GhostList().Concerns(*site_) || GhostList().Site() == site_.get())
        site_->CancelMode();
    if (GhostList().Concerns(*site_))
        GhostList().Cancel();
    setDropTarget(-1, false);
    dragSource_ = -1;
}

// While a target is highlighted, pressing or releasing Shift switches it between move and copy as
// the key changes.
void TfrmSheet::shiftChanged(bool held)
{
    if (dropTarget_ >= 0)
        setDropTarget(dropTarget_, held);
}

// Every other face is deselected first. Afterwards the only face that can still be selected is the
// pressed one, when the site selected it. A press at -1, beside the faces, leaves none selected.
// The press becomes the drag source even when it misses, since -1 marks no drag.
void TfrmSheet::mouseDown(const TSiteMouseEvent& event)
{
    if (!data_ || event.Button != TMouseButton::mbLeft)
        return;
    const int pressed = faceAt(event.Pos);
    // One face at a time, whatever keys are held.
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (int(i) != pressed && faces_[i]->Selected())
            faces_[i]->SetSelected(false);
    int selected = -1;
    for (std::size_t i = 0; i < faces_.size() && selected < 0; ++i)
        if (faces_[i]->Selected())
            selected = int(i);
    if (selected < 0) {
        // A press beside the faces carries nothing and bands nothing.
        if (GhostList().Site() == site_.get())
            GhostList().Cancel();
    } else {
        data_->SetCurrentLabelNo(selected);
    }
    dragSource_ = pressed;
    setDropTarget(-1, false);
    UpdateCommands();
}

// Only acts while a press started a drag and the ghost outline belongs to this site. Passing over
// the source face or the present target changes nothing.
void TfrmSheet::mouseMove(const TSiteMouseEvent& event)
{
    if (dragSource_ < 0 || GhostList().Site() != site_.get())
        return;
    const int face = faceAt(event.Pos);
    if (face >= 0 && face != dropTarget_ && face != dragSource_)
        setDropTarget(face, event.Shift & ssShift);
}

// Source and target are captured before the drag state is reset. Nothing is carried if the release
// misses a face, lands on the current face, had no source or target, or the current face is empty.
// The user may also refuse when asked.
void TfrmSheet::mouseUp(const TSiteMouseEvent& event)
{
    if (!data_ || event.Button != TMouseButton::mbLeft)
        return;
    const int source = dragSource_;
    const int target = dropTarget_;
    setDropTarget(-1, false);
    dragSource_ = -1;
    const int released = faceAt(event.Pos);
    const int current = currentFace();
    if (released < 0 || released == current || source < 0 || target < 0 || !currentFaceHasObjects())
        return;
    const bool move = event.Shift & ssShift;
    if (!confirmCopy(faceSize(current), target))
        return;
    try {
        // A move changes both faces, so both go into the undo step. A copy changes only the
        // target.
        const std::vector<int> touched = move ? std::vector<int>{target, current} : std::vector<int>{target};
        recordFaces(touched, move ? "移動" : "複写", [&] {
            std::vector<std::unique_ptr<TDrawObject>> objects = data_->LoadFaceObjects(current);
            TDOList list;
            // The loaded objects are added to the list in reverse order, from last to first.
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
                list.Add(**it);
            data_->SaveFaceObjects(target, list);
            if (move)
                data_->ClearFaceObjects(current);
        });
    } catch (const std::exception&) {
        reportFailure();
    }
    // The site has finished with the release: its objects may go.
    rebuild();
}

// Only a double click that began on a face opens that face in the layout view. A click beside the
// faces leaves dragSource_ at -1 and does nothing.
void TfrmSheet::doubleClick()
{
    if (!data_ || !site_->Enabled() || dragSource_ < 0)
        return;
    cancelDrag();
    mainAction("actLayout");
}

// --- keys -------------------------------------------------------------------------

void TfrmSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelDrag();
        return;
    }
    if (event->key() == Qt::Key_Shift)
        shiftChanged(true);
    THostedView::keyPressEvent(event);
}

void TfrmSheet::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        shiftChanged(false);
    THostedView::keyReleaseEvent(event);
}

// On the site widget, Escape is consumed only while a drag or ghost is active, and otherwise
// passes on. Shift is tracked in both directions, and the context menu is always handled here. A
// viewport resize refits at once in automatic mode.
bool TfrmSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == siteWidget_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && (dragSource_ >= 0 || GhostList().Site() == site_.get())) {
                cancelDrag();
                return true;
            }
            if (key->key() == Qt::Key_Shift)
                shiftChanged(true);
            break;
        }
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift)
                shiftChanged(false);
            break;
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            showContextMenu(menu->pos(), menu->globalPos());
            return true;
        }
        default: break;
        }
    } else if (watched == scrollBox_->viewport() && event->type() == QEvent::Resize && autoZoom_) {
        applyZoom();
    }
    return THostedView::eventFilter(watched, event);
}

}  // namespace orvella
