/*
 * Connects a draw site to a Qt widget. SetSite installs the site's host callbacks, which keep
 * three regions: valid_ (frame pixels painted since the site last invalidated them), showOnly_
 * (valid parts that only need copying to the screen again) and pending_ (invalidated parts not yet
 * painted). paintEvent has the site paint the stale parts into the off-screen frame. While the
 * ghost list belongs to this site, it copies the frame into outlined_, draws the drag outlines
 * over that copy and shows the copy. Mouse, key and drag events become the site's own events, and
 * free helpers build the scroll box, fit its zoom and map cursor ids to Qt cursors.
 */
#include "app/draw_site_widget.h"

#include "drawing/draw_site.h"
#include "drawing/ghost_list.h"
#include "graphics/canvas_guards.h"
#include "graphics/canvas.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>

#include <utility>

namespace orvella {

namespace {

// Merges the keyboard modifiers and the mouse buttons held down into one shift set.
TShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

TSiteMouseEvent mouseEvent(const QMouseEvent& event)
{
    TSiteMouseEvent result;
    // Any other button is reported as left, including Qt::NoButton, which every move event
    // carries.
    switch (event.button()) {
    case Qt::RightButton: result.Button = TMouseButton::mbRight; break;
    case Qt::MiddleButton: result.Button = TMouseButton::mbMiddle; break;
    default: result.Button = TMouseButton::mbLeft; break;
    }
    result.Shift = shiftState(event.modifiers(), event.buttons());
    const QPoint pos = event.position().toPoint();
    result.Pos = {pos.x(), pos.y()};
    return result;
}

}  // namespace

QScrollArea* MakeSiteScrollBox(TDrawSiteWidget& siteWidget, TDrawSite& site, QWidget* owner)
{
    auto* box = new QScrollArea(owner);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    // The scroll area does not resize the widget, so the widget keeps the site's size set through
    // Host.Resize and the scroll bars follow it.
    box->setWidgetResizable(false);
    box->setAlignment(Qt::AlignCenter);
    box->setBackgroundRole(QPalette::Dark);
    siteWidget.setObjectName(QStringLiteral("DrawSite1"));
    siteWidget.SetSite(&site);
    siteWidget.installEventFilter(owner);
    box->setWidget(&siteWidget);
    box->viewport()->installEventFilter(owner);
    return box;
}

int32_t ZoomToFitScrollBox(const TDrawSite& site, const QScrollArea& box)
{
    const int edge = box.frameWidth();
    const QSize client = box.viewport()->size();
    // Without a site size, or with a viewport no wider or taller than both edges together, the
    // current zoom stays. For example, a 100x80 viewport with a 2-pixel frame fits into
    // {2,2,98,78}.
    if (site.LogWidth() <= 0 || site.LogHeight() <= 0 || client.width() <= 2 * edge || client.height() <= 2 * edge)
        return site.Scaler().Scale();
    TCanvas screen;
    const TRect fit{edge, edge, client.width() - edge, client.height() - edge};
    return site.ZoomToFit(screen, fit, true, true);
}

Qt::CursorShape CursorShapeFor(int cursor)
{
    switch (cursor) {
    case crCross: return Qt::CrossCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

QCursor CursorFor(int cursor)
{
    // Qt has no rotation shape, so that one cursor is drawn once and kept.
    if (cursor != crRotate)
        return QCursor(CursorShapeFor(cursor));
    // The rotation handles' cursor: three quarters of a circle ending in an
    // arrow head, black on a white rim so that it shows on any label.
    static const QCursor rotate = [] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.arcMoveTo(6, 6, 20, 20, 90);
        // Starts at the top of the circle centred on (16,16) and sweeps 270 degrees
        // counter-clockwise, ending at its right edge (26,16), where the head sits.
        path.arcTo(6, 6, 20, 20, 90, 270);
        const QPolygonF head({QPointF(26, 10), QPointF(26, 20), QPointF(19, 15)});
        // The wide white stroke goes first and the narrow black one over it, which leaves a white
        // rim around the black.
        for (const auto& [colour, width] : {std::pair{Qt::white, 5.0}, std::pair{Qt::black, 2.0}}) {
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            painter.setBrush(colour);
            painter.drawPolygon(head);
        }
        painter.end();
        // The hot spot is the centre of the 32-pixel picture.
        return QCursor(picture, 16, 16);
    }();
    return rotate;
}

TDrawSiteWidget::TDrawSiteWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Tracking sends moves with no button held to MouseMove as well, so the site can change the
    // cursor while the pointer only hovers.
    setMouseTracking(true);
    // The site paints every pixel itself; Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

TDrawSiteWidget::~TDrawSiteWidget()
{
    detach();
}

void TDrawSiteWidget::detach()
{
    // Clearing the host removes the callbacks that capture this widget, so the site cannot call
    // into a widget that has gone.
    if (site_)
        site_->Host = {};
    site_ = nullptr;
}

void TDrawSiteWidget::SetSite(TDrawSite* site)
{
    detach();
    site_ = site;
    if (!site_)
        return;
    site_->Host.Invalidate = [this](const TRect& r) {
        // The site's rectangles have exclusive right and bottom edges, so {10,20,30,50} becomes
        // QRect(10,20,20,30).
        const QRect rect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        // These pixels no longer match the site, so the next paint has the site paint them again;
        // pending_ lets Update paint them at once.
        valid_ -= rect;
        showOnly_ -= rect;
        pending_ += rect;
        update(rect);
    };
    // Only what is pending: a whole repaint here would paint every object.
    site_->Host.Update = [this] {
        // repaint paints synchronously, so the site sees its changes on screen before Update
        // returns.
        if (!pending_.isEmpty())
            repaint(pending_);
    };
    site_->Host.SetCursor = [this](TCursor cursor) { setCursor(CursorFor(cursor)); };
    site_->Host.SetFocus = [this] { setFocus(Qt::MouseFocusReason); };
    site_->Host.Resize = [this](TSize size) { resize(size.cx, size.cy); };
    site_->Host.VisibleRect = [this] { return visibleRect(); };
    // Drag outlines are drawn over each paint (ShowOutlines), never into the frame.
    site_->Host.ShowScreen = [this](const TRect& r) {
        const QRect rect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        // Only parts already valid are marked for copying; any part of rect never painted stays
        // stale and is painted by the site.
        showOnly_ += valid_.intersected(rect);
        update(rect);
    };
    site_->Host.ShowOutlines = [this] {
        showOnly_ += valid_;
        update();
    };
    // The frame's contents belong to the previous site, so every region starts empty and the first
    // paint repaints everything.
    valid_ = {};
    showOnly_ = {};
    pending_ = {};
    resize(site_->Width(), site_->Height());
    update();
}

TRect TDrawSiteWidget::visibleRect() const
{
    // A scrolling parent shows only part of the site; new objects belong
    // in that part.
    const QRect visible = visibleRegion().boundingRect();
    // A hidden widget has no visible region; the whole site then counts as visible.
    if (visible.isEmpty())
        return {0, 0, width(), height()};
    // QRect's right() and bottom() are inclusive, so 1 is added: a visible area spanning pixels 0
    // to 99 gives a Right of 100.
    return {visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1};
}

void TDrawSiteWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!site_) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    if (frame_.Width() != width() || frame_.Height() != height()) {
        // Resizing the frame loses what it held, so both regions are cleared. The size is at least
        // 1x1 even when the widget has no width or height.
        frame_.SetSize(std::max(width(), 1), std::max(height(), 1), TPixelFormat::pf24bit);
        valid_ = {};
        showOnly_ = {};
    }
    // While drag outlines move, only what changed on the site is painted
    // again and the rest of the frame is just shown under them; any other
    // paint paints its whole region afresh, so that nothing the frame kept
    // from before can outlive a drag.
    const bool outlined = GhostList().Site() == site_;
    const QRegion stale = outlined ? event->region() - showOnly_ : event->region();
    for (const QRect& rect : stale)
        site_->PaintWindow(frame_.Canvas(), {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
    // Everything repainted above now matches the site.
    valid_ += stale;
    // The drag outlines go over a copy of the frame, never into it.
    TBitmap* shown = &frame_;
    if (outlined) {
        if (outlined_.Width() != frame_.Width() || outlined_.Height() != frame_.Height())
            outlined_.SetSize(frame_.Width(), frame_.Height(), TPixelFormat::pf24bit);
        // Only the region being shown is copied into outlined_, and the outlines are drawn over
        // that copy.
        for (const QRect& rect : event->region())
            outlined_.Canvas().BitBlt(rect.left(), rect.top(), rect.width(), rect.height(), frame_.Canvas(), rect.left(),
                                      rect.top(), SRCCOPY);
        {
            const auto clip = SaveClip(outlined_.Canvas());
            // The clip keeps the outlines inside the paint region; SaveClip restores the old clip
            // when the block ends.
            outlined_.Canvas().SelectClipRgn(event->region());
            GhostList().Draw(outlined_.Canvas());
        }
        shown = &outlined_;
    } else if (outlined_.Width() > 0) {
        // Once the drag has ended, the copy's memory is freed.
        outlined_.SetSize(0, 0, TPixelFormat::pf24bit);
    }
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), shown->AsImage(), rect);
    // Shown parts need neither copying nor painting until the site changes them again.
    showOnly_ -= event->region();
    pending_ -= event->region();
}

void TDrawSiteWidget::mousePressEvent(QMouseEvent* event)
{
    if (site_)
        site_->MouseDown(mouseEvent(*event));
}

void TDrawSiteWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (site_)
        site_->MouseMove(mouseEvent(*event));
}

void TDrawSiteWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (site_)
        site_->MouseUp(mouseEvent(*event));
}

void TDrawSiteWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!site_)
        return;
    TSiteMouseEvent press = mouseEvent(*event);
    // Qt sends the second press as a double-click instead of a press, so the site gets a MouseDown
    // marked ssDouble first, and that pairs with the release that follows.
    press.Shift |= ssDouble;
    site_->MouseDown(press);
    site_->DblClick(press);
}

void TDrawSiteWidget::keyPressEvent(QKeyEvent* event)
{
    if (site_)
        site_->KeyDown({event->key(), shiftState(event->modifiers(), QGuiApplication::mouseButtons())});
}

void TDrawSiteWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (site_)
        site_->KeyUp({event->key(), shiftState(event->modifiers(), QGuiApplication::mouseButtons())});
}

void TDrawSiteWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter is handled as a move, so the first position already decides whether the drop is
    // accepted.
    dragMoveEvent(event);
}

void TDrawSiteWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The site takes drops over its objects too.
    auto* site = dynamic_cast<TDrawSiteEx*>(site_);
    const QPoint pos = event->position().toPoint();
    if (site && site->DragOver({pos.x(), pos.y()}))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDrawSiteWidget::dropEvent(QDropEvent* event)
{
    auto* site = dynamic_cast<TDrawSiteEx*>(site_);
    if (!site) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    site->DragDrop({pos.x(), pos.y()});
    event->acceptProposedAction();
}

void TDrawSiteWidget::focusOutEvent(QFocusEvent* event)
{
    // Losing the window or a popup taking over ends a drag, as a cancel-mode
    // request does.
    if (site_ && (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason))
        site_->CancelMode();
    QWidget::focusOutEvent(event);
}

}  // namespace orvella
