/*
 * Implements the drawing surface. It keeps drawing objects in a stacking list with index 0 at the
 * bottom, maps between logical and device coordinates through its scaler, and paints its
 * background, its objects and the selection handles. It also turns mouse and key input into
 * selection, drags and clicks. The site listens to each object it holds and forwards their notices
 * through its own notifier. Handles are rebuilt lazily: changes set handlesDirty_, and
 * RefreshHandles rebuilds them when no drag holds the capture. Drags and rubber bands run through
 * the shared ghost list, and DrawTo paints onto another canvas at a given zoom, putting the scale
 * back afterwards.
 */
#include "formats/property_table.h"

#include "drawing/draw_site.h"

#include "drawing/do_list.h"
#include "drawing/ghost_list.h"
#include "graphics/bitmap.h"
#include "graphics/canvas_guards.h"
#include "graphics/rect_utils.h"
#include "platform/win_math.h"

#include <QtGlobal>

#include <algorithm>

namespace orvella {

TColor ResolveColor(TColor color)
{
    // A top byte of 0x80 marks a system colour index held in the low byte. Any other colour keeps
    // only its low 24 bits, so 0x01336699 gives 0x336699. An index not listed gives white.
    if ((color & 0xFF000000u) != 0x80000000u)
        return color & 0xFFFFFF;
    switch (color & 0xFF) {
    case 5: return clWhite;        // window
    case 8: return clBlack;        // window text
    case 15: return 0xC0C0C0;      // button face
    case 16: return 0x808080;      // button shadow
    default: return clWhite;
    }
}

const TClassInfo& TSiteScaler::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TSiteScaler, TPersistent>("TScaler", {
        IntegerProperty("Scale", &TSiteScaler::scale, &TSiteScaler::setScale).Default(100),
        IntegerProperty("UnitDPI", &TSiteScaler::unitDPI, &TSiteScaler::setUnitDPI),
    });
    return info;
}

const TClassInfo& TDrawSite::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TDrawSite, TComponent>("TDrawSite", {
        IntegerProperty("LogWidth", &TDrawSite::LogWidth, &TDrawSite::SetLogWidth).Default(0),
        IntegerProperty("LogHeight", &TDrawSite::LogHeight, &TDrawSite::SetLogHeight).Default(0),
        ObjectProperty("Scaler", &TDrawSite::scaler_),
        IntegerProperty("MoveCursor", &TDrawSite::MoveCursor, &TDrawSite::SetMoveCursor)
            .Idents(CursorIdents()).Default(crDefault),
        BooleanProperty("Border", &TDrawSite::Border, &TDrawSite::SetBorder).Default(1),
        IntegerProperty("Color", &TDrawSite::Color, &TDrawSite::SetColor).Idents(ColorIdents()).Default(clWindow),
        BooleanProperty("DoubleBuffered", &TDrawSite::DoubleBuffered, &TDrawSite::SetDoubleBuffered).Default(0),
    });
    return info;
}

const TClassInfo& TDrawSiteEx::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TDrawSiteEx, TDrawSite>("TDrawSiteEx", {
        IntegerProperty("DragCursor", &TDrawSiteEx::DragCursor, &TDrawSiteEx::SetDragCursor)
            .Idents(CursorIdents()).Default(crDrag),
    });
    return info;
}

TDrawSiteEx* TDrawSiteEx::DragTargetAt(TPoint device)
{
    // Only this site itself can be a target, and only when the device point lies within its own
    // rectangle.
    return PtInRect({0, 0, Width(), Height()}, device) ? this : nullptr;
}

bool TDrawSiteEx::DragOver(TPoint device)
{
    TDrawSiteEx* target = DragTargetAt(device);
    // No target or no handler refuses the drop.
    return target && target->OnDragOver && target->OnDragOver(*target, device);
}

void TDrawSiteEx::DragDrop(TPoint device)
{
    if (TDrawSiteEx* target = DragTargetAt(device); target && target->OnDragDrop)
        target->OnDragDrop(*target, device);
}

void TDrawSiteEx::StartDrag()
{
    if (OnStartDrag)
        OnStartDrag(*this);
}

void TDrawSiteEx::EndDrag()
{
    if (OnEndDrag)
        OnEndDrag(*this);
}

TDrawSite::TDrawSite() : notify_(this)
{
    // Notices from the objects the site listens to go through Notify. A scale change recomputes
    // the device size and the object bounds.
    listener_.SetHandler([this](TPersistent* sender, const TGuid& kind) { Notify(sender, kind); });
    Scaler().OnChange = [this] { Rescale(); };
}

TDrawSite::~TDrawSite()
{
    // Cancelling may throw, and an exception must not leave a destructor, so a failure is only
    // logged.
    try {
        // Outlines waiting for a press hold objects of this site too.
        if (GhostList().Site() == this || GhostList().Concerns(*this))
            GhostList().Cancel();
    } catch (...) {
        qWarning("cancelling the drag outlines of a closing site failed");
    }
    // Owned objects are freed by the component base after this body; they
    // must no longer look for their parent.
    for (TDrawObject* object : objects_) {
        listener_.Unlisten(object->Notifier());
        object->parent_ = nullptr;
    }
    objects_.clear();
    Scaler().OnChange = nullptr;
}

// --- properties -----------------------------------------------------------

void TDrawSite::SetLogWidth(int32_t width)
{
    if (width == logWidth_)
        return;
    logWidth_ = width;
    Rescale();
}

void TDrawSite::SetLogHeight(int32_t height)
{
    if (height == logHeight_)
        return;
    logHeight_ = height;
    Rescale();
}

void TDrawSite::SetBorder(bool border)
{
    if (border == border_)
        return;
    border_ = border;
    Invalidate();
}

void TDrawSite::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    Invalidate();
}

void TDrawSite::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    // While the capture is held, MouseMove chooses the cursor, so the host is updated here only
    // outside a drag.
    if (Host.SetCursor && !captured_)
        Host.SetCursor(CursorAt(lastPointer_));
}

void TDrawSite::SetModified(bool modified)
{
    // Any call, even one that leaves the flag as it was, marks the handles for rebuilding.
    handlesDirty_ = true;
    if (modified == modified_)
        return;
    modified_ = modified;
    if (OnModifyChanged)
        OnModifyChanged(*this);
}

// --- objects and z-order ----------------------------------------------------

int TDrawSite::IndexOf(const TDrawObject& object) const
{
    const auto it = std::find(objects_.begin(), objects_.end(), &object);
    return it == objects_.end() ? -1 : int(it - objects_.begin());
}

void TDrawSite::InsertObject(TDrawObject& object)
{
    if (object.parent_ == this)
        return;
    if (object.parent_)
        object.parent_->detachObject(object);
    // A new object goes on top of the list; AddObject then moves it below any higher layer group.
    objects_.push_back(&object);
    object.parent_ = this;
    listener_.Listen(object.Notifier());
    // Bounds start empty so UpdateBounds computes them afresh in this site's mapping.
    object.bounds_ = {};
    object.UpdateBounds();
    object.ParentChanged();
}

TDrawObject& TDrawSite::InsertOwnedObject(std::unique_ptr<TDrawObject> object)
{
    // The site becomes both owner and parent.
    TDrawObject& inserted = InsertComponent(std::move(object));
    InsertObject(inserted);
    return inserted;
}

std::unique_ptr<TDrawObject> TDrawSite::RemoveObject(TDrawObject& object)
{
    // An object not on this site changes nothing and gives nullptr. A detached object owned
    // elsewhere also gives nullptr and stays with its owner.
    if (object.parent_ != this)
        return nullptr;
    detachObject(object);
    if (object.Owner() != this)
        return nullptr;
    std::unique_ptr<TComponent> removed = RemoveComponent(object);
    return std::unique_ptr<TDrawObject>(static_cast<TDrawObject*>(removed.release()));
}

void TDrawSite::detachObject(TDrawObject& object)
{
    const int index = IndexOf(object);
    if (index < 0)
        return;
    // The object's old area and those of its handles are repainted, so nothing of it stays on
    // screen.
    InvalidateRect(object.bounds_);
    objects_.erase(objects_.begin() + index);
    const auto ownHandle = [&](const TDrawHandle& h) { return h.Owner == &object; };
    if (std::any_of(handles_.begin(), handles_.end(), ownHandle)) {
        for (const TDrawHandle& handle : handles_)
            if (handle.Owner == &object)
                InvalidateRect(handle.Bounds);
        std::erase_if(handles_, ownHandle);
    }
    // A pending click on it is dropped, so MouseUp does not reach a detached object.
    if (pressed_ == &object) {
        pressed_ = nullptr;
        shiftPressed_ = false;
    }
    listener_.Unlisten(object.Notifier());
    object.parent_ = nullptr;
    handlesDirty_ = true;
    // The site's selection lost a member although the object's own flag is unchanged, so listeners
    // hear of it through the site.
    if (object.Selected())
        notify_.Broadcast(&object, SelectionChanged);
}

void TDrawSite::moveObject(TDrawObject& object, std::size_t index)
{
    // The index counts positions after the object is taken out, as BringToFront and SendToBack
    // compute it.
    const int from = IndexOf(object);
    if (from < 0 || std::size_t(from) == index)
        return;
    objects_.erase(objects_.begin() + from);
    objects_.insert(objects_.begin() + std::ptrdiff_t(index), &object);
    object.Invalidate();
    object.Changed();
}

void TDrawSite::AddObject(TDrawObject& object)
{
    InsertObject(object);
    object.UpdateBounds();
    BringToFront(object);
    SetModified(true);
}

void TDrawSite::BringToFront(TDrawObject& object)
{
    if (object.parent_ != this)
        return;
    // Directly below the lowest object of a higher layer group.
    std::size_t target = objects_.size() - 1;
    std::size_t position = 0;
    // Positions count the other objects only, so the first object of a higher group gives the
    // index the object takes after moveObject removes it. For example, [A g0, X g0, B g1] with X
    // gives 1, leaving [A, X, B]. With no higher group the object goes to the top. The list is
    // kept ordered by group.
    for (TDrawObject* other : objects_) {
        if (other == &object)
            continue;
        if (other->LayerGroup() > object.LayerGroup()) {
            target = position;
            break;
        }
        ++position;
    }
    moveObject(object, target);
}

void TDrawSite::SendToBack(TDrawObject& object)
{
    if (object.parent_ != this)
        return;
    // Directly above the highest object of a lower layer group.
    std::vector<TDrawObject*> others;
    for (TDrawObject* other : objects_)
        if (other != &object)
            others.push_back(other);
    // Searching from the top, the highest object of a lower group gives i + 1. For example, [A g0,
    // B g1, X g1] with X gives 1, leaving [A, X, B]. Without a lower group the object goes to
    // index 0.
    std::size_t target = 0;
    for (std::size_t i = others.size(); i-- > 0;)
        if (others[i]->LayerGroup() < object.LayerGroup()) {
            target = i + 1;
            break;
        }
    moveObject(object, target);
}

TDrawObject* TDrawSite::ObjectAt(TPoint logical) const
{
    // Topmost first, in logical coordinates; disabled objects are found too, unlike in
    // objectAtDevice.
    for (std::size_t i = objects_.size(); i-- > 0;)
        if (objects_[i]->Visible() && objects_[i]->HitTest(logical))
            return objects_[i];
    return nullptr;
}

TDrawObject* TDrawSite::objectAtDevice(TPoint device) const
{
    // Only the objects whose bounds hold the point are asked; a transparent
    // spot of one, or a disabled one, lets the press through to what lies
    // below.
    const TPoint logical = DeviceToLogical(device);
    for (std::size_t i = objects_.size(); i-- > 0;) {
        TDrawObject& object = *objects_[i];
        if (object.Visible() && object.Enabled() && PtInRect(object.bounds_, device) && object.HitTest(logical))
            return &object;
    }
    return nullptr;
}

void TDrawSite::GetObjects(TDOList& list, bool selectedOnly) const
{
    // Adds the objects top-first.
    for (std::size_t i = objects_.size(); i-- > 0;)
        if (!selectedOnly || objects_[i]->Selected())
            list.Add(*objects_[i]);
}

void TDrawSite::SetAllSelected(bool selected)
{
    // Works on a copy because selection handlers may change the list; objects removed meanwhile
    // are skipped. Deselecting touches only selected objects, while selecting touches every
    // object.
    const std::vector<TDrawObject*> snapshot = objects_;
    for (TDrawObject* object : snapshot)
        if (IndexOf(*object) >= 0 && (selected || object->Selected()))
            object->SetSelected(selected);
}

void TDrawSite::SelectInRect(const TRect& device)
{
    const std::vector<TDrawObject*> snapshot = objects_;
    // Only visible objects whose device bounds lie wholly inside the rectangle are added, and
    // nothing is deselected.
    for (TDrawObject* object : snapshot)
        if (IndexOf(*object) >= 0 && object->Visible() && RectInside(object->bounds_, device))
            object->SetSelected(true);
}

void TDrawSite::Notify(TPersistent* sender, const TGuid& kind)
{
    // Every notice is forwarded with its original sender. Those that change what the handles show
    // also mark them for rebuilding.
    if (kind == SelectionChanged || kind == MovableChanged)
        handlesDirty_ = true;
    notify_.Broadcast(sender, kind);
}

// --- handles ------------------------------------------------------------------

int32_t HandleSize(TPivotKind kind)
{
    // Pivot handles are one pixel smaller than the others.
    return kind == TPivotKind::Pivot ? kHandleSize - 1 : kHandleSize;
}

TDrawHandle& TDrawSite::AddHandle(TDrawObject& owner, int index, TCursor cursor, TPivotKind kind)
{
    TDrawHandle handle;
    handle.Owner = &owner;
    handle.Index = index;
    // A handle of an object that cannot move shows the default cursor.
    handle.Cursor = owner.Movable() ? cursor : crDefault;
    handle.Kind = kind;
    // The returned reference lasts only until the next handle is added, as the vector may grow.
    handles_.push_back(handle);
    return handles_.back();
}

void TDrawSite::PlaceHandle(TDrawHandle& handle, TPoint logical)
{
    InvalidateRect(handle.Bounds);
    const TPoint p = LogicalToDevice(logical);
    const int32_t s = HandleSize(handle.Kind);
    // A square of side s centred on the point: with s = 5 at device (100, 50), s / 2 = 2 gives
    // {98, 48, 103, 53}. Both the old and the new areas are invalidated.
    handle.Bounds = {p.x - s / 2, p.y - s / 2, p.x - s / 2 + s, p.y - s / 2 + s};
    InvalidateRect(handle.Bounds);
}

void TDrawSite::RefreshHandles()
{
    // Nothing is rebuilt while a drag holds the capture; MouseUp releases it and calls this again.
    if (!handlesDirty_ || captured_)
        return;
    RemoveHandles();
    int selectedCount = 0;
    const std::vector<TDrawObject*> snapshot = objects_;
    for (TDrawObject* object : snapshot)
        if (IndexOf(*object) >= 0 && object->Selected()) {
            ++selectedCount;
            // Each selected object adds its own handles through AddHandle.
            object->ShowHandles();
        }
    // With several objects selected every handle shows the default cursor, as pressOn then begins
    // the drags with no handle index.
    if (selectedCount > 1)
        for (TDrawHandle& handle : handles_)
            handle.Cursor = crDefault;
    handlesDirty_ = false;
}

bool TDrawSite::HideHandles()
{
    bool hidden = false;
    for (TDrawHandle& handle : handles_)
        if (handle.Visible) {
            handle.Visible = false;
            InvalidateRect(handle.Bounds);
            hidden = true;
        }
    // Hidden handles are stale, so the next refresh rebuilds them.
    if (hidden)
        handlesDirty_ = true;
    return hidden;
}

void TDrawSite::RemoveHandles()
{
    if (handles_.empty())
        return;
    for (const TDrawHandle& handle : handles_)
        InvalidateRect(handle.Bounds);
    handles_.clear();
    // The host is asked to update the invalidated areas at once.
    if (Host.Update)
        Host.Update();
    handlesDirty_ = true;
}

const TDrawHandle* TDrawSite::handleAt(TPoint device) const
{
    // Last added first, so a handle lying over another one wins.
    for (std::size_t i = handles_.size(); i-- > 0;)
        if (handles_[i].Visible && PtInRect(handles_[i].Bounds, device))
            return &handles_[i];
    return nullptr;
}

// --- mapping --------------------------------------------------------------------

const TCanvas& TDrawSite::mappingCanvas() const
{
    // During DrawTo the target canvas gives the mapping; otherwise the screen canvas does.
    return paintCanvas_ ? *paintCanvas_ : screen_;
}

TPoint TDrawSite::LogicalToDevice(TPoint p) const
{
    return Scaler().LogicalToDevice(mappingCanvas(), p);
}

TPoint TDrawSite::DeviceToLogical(TPoint p) const
{
    return Scaler().DeviceToLogical(mappingCanvas(), p);
}

TRect TDrawSite::LogicalRectToDevice(const TRect& r) const
{
    return Scaler().LogicalRectToDevice(mappingCanvas(), r);
}

TRect TDrawSite::LogicalClientRect() const
{
    // The site's device size, taken back to logical units.
    const TPoint corner = DeviceToLogical({width_, height_});
    return {0, 0, corner.x, corner.y};
}

void TDrawSite::PrepareCanvas(TCanvas& canvas) const
{
    Scaler().PrepareCanvas(canvas);
}

void TDrawSite::updateDeviceSize()
{
    // The device size is the logical surface mapped at the current scale, starting at 0,0.
    const TRect device = LogicalRectToDevice({0, 0, logWidth_, logHeight_});
    width_ = device.Right;
    height_ = device.Bottom;
    if (Host.Resize)
        Host.Resize({width_, height_});
}

void TDrawSite::Rescale()
{
    // Loaded rescales once loading ends. During DrawTo the scale changes only for that paint, and
    // the screen layout stays as it was.
    if (IsLoading() || paintCanvas_)
        return;
    updateDeviceSize();
    // Handles are hidden while the bounds change and shown again only if some were visible.
    const bool hadHandles = HideHandles();
    for (TDrawObject* object : objects_)
        object->UpdateBounds();
    Invalidate();
    if (hadHandles)
        RefreshHandles();
    if (OnScalerChanged)
        OnScalerChanged(*this);
}

void TDrawSite::Loaded()
{
    TComponent::Loaded();
    // A site streamed without a logical size takes it from its device size, so no rescale is
    // needed. Otherwise the device size follows the streamed logical size.
    if (logWidth_ == 0 && logHeight_ == 0) {
        const TPoint size = DeviceToLogical({width_, height_});
        logWidth_ = size.x;
        logHeight_ = size.y;
    } else {
        Rescale();
    }
    // Loading never leaves the site marked modified.
    SetModified(false);
}

int32_t TDrawSite::ZoomToFit(TCanvas& canvas, const TRect& rect, bool fitHeight, bool fitWidth) const
{
    // The surface is measured at 100 percent with the site's own DPI, so the current zoom does not
    // enter the result.
    TScaler unzoomed;
    unzoomed.SetUnitDPI(Scaler().UnitDPI());
    unzoomed.SetScale(100);
    const TRect device = unzoomed.LogicalRectToDevice(canvas, {0, 0, logWidth_, logHeight_});
    // The percentage that makes the surface fit. A surface 800 device pixels wide and a rectangle
    // 400 wide give sx = 50. Fitting both sides takes the smaller value; fitting neither keeps
    // 100.
    const int32_t sx = MulDiv(100, RectWidth(rect), device.Right);
    const int32_t sy = MulDiv(100, RectHeight(rect), device.Bottom);
    int32_t zoom = 100;
    if (fitHeight && fitWidth)
        zoom = std::min(sx, sy);
    else if (fitWidth)
        zoom = sx;
    else if (fitHeight)
        zoom = sy;
    // An empty surface or rectangle would give 0 or -1: no scaler can use that.
    return std::max(zoom, 1);
}

// --- painting -----------------------------------------------------------------

void TDrawSite::Invalidate()
{
    InvalidateRect({0, 0, width_, height_});
}

void TDrawSite::InvalidateRect(const TRect& device)
{
    // While DrawTo paints elsewhere, nothing on the screen needs repainting.
    if (Host.Invalidate && !device.IsEmpty() && !paintCanvas_)
        Host.Invalidate(device);
}

void TDrawSite::PaintWindow(TCanvas& target, const TRect& update)
{
    if (update.IsEmpty())
        return;
    if (doubleBuffered_) {
        // The bitmap covers only the update area. Moving its window origin to the area's corner
        // lets painting use window coordinates, and the blit copies from that same corner.
        TBitmap buffer(RectWidth(update), RectHeight(update), TPixelFormat::pf24bit);
        TCanvas& bufferCanvas = buffer.Canvas();
        bufferCanvas.Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
        bufferCanvas.FillRect({0, 0, buffer.Width(), buffer.Height()});
        bufferCanvas.SetWindowOrg(update.TopLeft());
        paintScreen(bufferCanvas, update);
        target.BitBlt(update.Left, update.Top, buffer.Width(), buffer.Height(), bufferCanvas, update.Left, update.Top,
                      SRCCOPY);
    } else {
        // Without a buffer, the window canvas is clipped to the update area.
        const auto saved = SaveCanvasState(target, true);
        target.IntersectClipRect(update);
        paintScreen(target, update);
    }
    // PaintAfter and the outlines are drawn straight on the target, never into the buffer.
    const auto saved = SaveCanvasState(target, true);
    target.IntersectClipRect(update);
    {
        // In the mapping every paint step sees, as DrawTo gives it.
        const auto mapping = SaveCanvasState(target, true);
        PrepareCanvas(target);
        PaintAfter(target);
    }
    // Outlines drawn on the screen as painted come back with each repaint,
    // so that erasing them still finds them; a host that draws them over
    // each paint keeps them out of the screen altogether.
    if (GhostList().Site() == this && !Host.ShowOutlines)
        GhostList().Draw(target);
}

void TDrawSite::paintScreen(TCanvas& canvas, const TRect& update)
{
    Paint(canvas);
    // Bottom to top. Each object is clipped to its bounds minus the bounds of every visible opaque
    // object above it, so hidden parts are not painted.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        TDrawObject& object = *objects_[i];
        if (!object.Visible() || IntersectRect(object.bounds_, update).IsEmpty())
            continue;
        const auto saved = SaveCanvasState(canvas, true);
        canvas.IntersectClipRect(object.bounds_);
        for (std::size_t j = i + 1; j < objects_.size(); ++j)
            if (objects_[j]->Visible() && objects_[j]->IsOpaque())
                canvas.ExcludeClipRect(objects_[j]->bounds_);
        object.paintOnSite(canvas);
    }
    // Handles come last, over all objects.
    paintHandles(canvas, update);
}

void TDrawSite::paintHandles(TCanvas& canvas, const TRect& update)
{
    const auto saved = SaveCanvasState(canvas, true);
    for (const TDrawHandle& handle : handles_) {
        if (!handle.Visible || IntersectRect(handle.Bounds, update).IsEmpty())
            continue;
        const TRect& b = handle.Bounds;
        // A handle without an owner, or one whose owner cannot move, gets the plain white box
        // below. A Pivot of a movable object is drawn by inverting its area.
        const TPivotKind kind = handle.Owner && handle.Owner->Movable() ? handle.Kind : TPivotKind::LabelPivot;
        if (kind == TPivotKind::Pivot) {
            canvas.PatBlt(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top, DSTINVERT);
            continue;
        }
        if (!handle.Owner || !handle.Owner->Movable()) {
            canvas.Pen() = TPen{clBlack, 1, TPenStyle::psSolid, R2_COPYPEN};
            canvas.Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
            canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
            continue;
        }
        canvas.Pen() = TPen{clWhite, 1, TPenStyle::psSolid, R2_COPYPEN};
        switch (kind) {
        case TPivotKind::RotatePivot:
            canvas.Brush() = TBrush{kRotatePivotColor, TBrushStyle::bsSolid};
            canvas.Ellipse(b.Left, b.Top, b.Right, b.Bottom);
            break;
        case TPivotKind::BulgePivot:
            canvas.Brush() = TBrush{kBulgePivotColor, TBrushStyle::bsSolid};
            canvas.Ellipse(b.Left, b.Top, b.Right, b.Bottom);
            break;
        default:
            canvas.Brush() = TBrush{clBlack, TBrushStyle::bsSolid};
            canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
            break;
        }
    }
}

void TDrawSite::Paint(TCanvas& canvas)
{
    // DrawTo output and a colour of clNone get no background fill.
    if (!paintCanvas_ && color_ != clNone) {
        const auto saved = SaveCanvasState(canvas, false);
        canvas.Brush() = TBrush{ResolveColor(color_), TBrushStyle::bsSolid};
        canvas.FillRect({0, 0, width_, height_});
    }
    if (OnPaint) {
        const auto saved = SaveCanvasState(canvas, true);
        // OnPaint draws in logical coordinates, inside a saved state so its mapping does not last.
        PrepareCanvas(canvas);
        OnPaint(*this, canvas);
    }
}

void TDrawSite::PaintAfter(TCanvas& canvas)
{
    // Taken before any mapping change: the device point where the site's origin lies on this
    // canvas.
    const TPoint origin = canvas.LPtoDP(TPoint{0, 0});
    if (OnPaintAfter) {
        const auto saved = SaveCanvasState(canvas, true);
        PrepareCanvas(canvas);
        OnPaintAfter(*this, canvas);
    }
    if (border_) {
        // In the device pixels of the canvas, wherever the site's origin is.
        const TRect device = LogicalRectToDevice({0, 0, logWidth_, logHeight_});
        const auto saved = SaveCanvasState(canvas, true);
        // The border is drawn unmapped, one device pixel wide, around the surface at the current
        // scale.
        TCoordMap::ResetMapping(canvas);
        canvas.Pen() = TPen{clBlack, 1, TPenStyle::psSolid, R2_COPYPEN};
        canvas.Brush().Style = TBrushStyle::bsClear;
        canvas.Rectangle(origin.x, origin.y, origin.x + device.Right, origin.y + device.Bottom);
    }
}

void TDrawSite::DrawToProgress(int index)
{
    if (OnDrawToProgress)
        OnDrawToProgress(*this, index);
}

void TDrawSite::PaintObject(TDrawObject& object, TCanvas& canvas)
{
    object.PaintTo(canvas);
}

void TDrawSite::DrawTo(TCanvas& canvas, TPoint deviceOrigin, int32_t zoom)
{
    const auto saved = SaveCanvasState(canvas, true);
    // The old scale is put back however the paint ends, even by an exception.
    const int32_t oldScale = Scaler().Scale();
    // Whatever happens below, the site comes back as it was.
    struct Restore {
        TDrawSite& site;
        int32_t scale;
        // While the paint canvas is still set, putting the scale back does
        // not rescale the site.
        ~Restore()
        {
            site.Scaler().SetScale(scale);
            site.paintCanvas_ = nullptr;
        }
    } restore{*this, oldScale};

    paintCanvas_ = &canvas;
    CopyCanvasTools(canvas, screen_);
    const TPoint origin = canvas.WindowOrg();
    // Shifting the window origin by deviceOrigin puts the site's top-left corner at that device
    // point of the canvas.
    canvas.SetWindowOrg({origin.x - deviceOrigin.x, origin.y - deviceOrigin.y});
    Scaler().SetScale(zoom);
    PrepareCanvas(canvas);
    Paint(canvas);
    // Objects go bottom to top without the per-object clipping of the screen paint. Progress is
    // reported for every index, hidden objects included.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        TDrawObject& object = *objects_[i];
        if (object.Visible())
            PaintObject(object, canvas);
        DrawToProgress(int(i));
    }
    PaintAfter(canvas);
}

// --- input ----------------------------------------------------------------------

void TDrawSite::setCapture(bool captured)
{
    // The host hears only real changes of the capture.
    if (captured == captured_)
        return;
    captured_ = captured;
    if (Host.SetCapture)
        Host.SetCapture(captured);
}

TCursor TDrawSite::CursorAt(TPoint device) const
{
    // Outlines waiting for a press take it wherever it lands: the site's
    // own cursor says so.
    TCursor cursor = crDefault;
    // While outlines wait, the site's own cursor shows everywhere. Otherwise a handle goes before
    // an object, and a default cursor falls back to the site's.
    if (!GhostList().Empty())
        return cursor_;
    if (const TDrawHandle* handle = handleAt(device))
        cursor = handle->Cursor;
    else if (const TDrawObject* object = objectAtDevice(device))
        cursor = object->Cursor();
    return cursor == crDefault ? cursor_ : cursor;
}

void TDrawSite::MouseDown(const TSiteMouseEvent& event)
{
    // The pointer is recorded even on a disabled site, since key handling and SetCursor read the
    // latest position.
    lastPointer_ = event.Pos;
    if (!enabled_)
        return;
    if (event.Button == TMouseButton::mbLeft) {
        shiftPressed_ = false;
        // The cursor at the press is kept for the whole drag, and MouseMove shows it.
        dragCursor_ = CursorAt(event.Pos);
    }
    // While outlines wait to be started (a creation by dragging), neither
    // handles nor objects take the press: the site does, so that nothing
    // adds an outline of its own beside the waiting one.
    if (!GhostList().Empty() && !GhostList().Active()) {
        pressOnSite(event, nullptr);
        return;
    }
    // A handle press never toggles with Shift and passes its handle index. A press on an object
    // passes -1 and lets Shift add to the selection. Objects that are not selectable fall through
    // to the site.
    if (const TDrawHandle* handle = handleAt(event.Pos)) {
        TDrawObject& owner = *handle->Owner;
        pressOn(owner, handle->Index, false, event);
        return;
    }
    if (TDrawObject* object = objectAtDevice(event.Pos); object && object->Selectable()) {
        pressOn(*object, -1, true, event);
        return;
    }
    pressOnSite(event, nullptr);
}

void TDrawSite::pressOn(TDrawObject& object, int handleIndex, bool shiftMatters, const TSiteMouseEvent& event)
{
    const bool shift = shiftMatters && (event.Shift & ssShift);
    // A Shift press on a selected object only records a possible deselection, which MouseUp makes
    // if nothing moved.
    if (object.Selected()) {
        // Only a left press makes a click that the release can end.
        if (shift && event.Button == TMouseButton::mbLeft)
            shiftPressed_ = true;
    } else {
        if (!shift)
            SetAllSelected(false);
        object.SetSelected(true);
    }
    // SetSelected may run handlers that take the object off the site, so the drag starts only if
    // the object is still here.
    if (event.Button == TMouseButton::mbLeft && object.parent_ == this) {
        setCapture(true);
        pressed_ = &object;
        // With outlines already running, nothing new begins. Otherwise every movable selected
        // object begins its drag, with the handle index only when it is the single selection.
        if (!GhostList().Active()) {
            std::vector<TDrawObject*> moving;
            std::size_t selectedCount = 0;
            for (TDrawObject* other : objects_)
                if (other->Selected()) {
                    ++selectedCount;
                    if (other->Movable())
                        moving.push_back(other);
                }
            const int index = selectedCount == 1 ? handleIndex : -1;
            for (TDrawObject* other : moving)
                if (IndexOf(*other) >= 0)
                    other->BeginDrag(index);
        }
    }
    pressOnSite(event, &object);
}

void TDrawSite::pressOnSite(const TSiteMouseEvent& event, TDrawObject* pressedObject)
{
    if (Host.SetFocus)
        Host.SetFocus();
    // Only a press on an empty spot changes the selection here. A non-left press clears it; a left
    // press with no outlines clears it unless Shift is held and starts a rubber band.
    if (!pressedObject) {
        if (event.Button != TMouseButton::mbLeft) {
            SetAllSelected(false);
        } else if (GhostList().Empty()) {
            // A pending creation outline already waits for this press; a
            // rubber band beside it would select on release what the new
            // object was dragged over.
            if (!(event.Shift & ssShift))
                SetAllSelected(false);
            GhostList().Add(std::make_unique<TSelectGhost>());
        }
    }
    if (event.Button == TMouseButton::mbLeft) {
        setCapture(true);
        // Waiting outlines start at the logical press point with the handles hidden, and
        // OnClearGhost runs through the callback given to Start.
        if (!GhostList().Empty() && !GhostList().Active()) {
            HideHandles();
            GhostList().Start(*this, DeviceToLogical(event.Pos), event.Shift, [this] {
                if (OnClearGhost)
                    OnClearGhost(*this);
            });
        } else {
            RefreshHandles();
        }
    } else {
        RefreshHandles();
    }
    if (OnMouseDown)
        OnMouseDown(*this, event);
}

void TDrawSite::MouseMove(const TSiteMouseEvent& event)
{
    lastPointer_ = event.Pos;
    if (GhostList().Site() == this)
        GhostList().Move(DeviceToLogical(event.Pos), event.Shift);
    if (Host.SetCursor) {
        TCursor cursor = CursorAt(event.Pos);
        // A drag keeps the cursor it began with, whatever passes under it.
        if (GhostList().Site() == this)
            cursor = pressed_ && moveCursor_ != crDefault && GhostList().Moved() ? moveCursor_ : dragCursor_;
        Host.SetCursor(cursor);
    }
    if (OnMouseMove)
        OnMouseMove(*this, event);
}

void TDrawSite::MouseUp(const TSiteMouseEvent& event)
{
    lastPointer_ = event.Pos;
    if (event.Button == TMouseButton::mbLeft) {
        const bool moved = GhostList().Site() == this && GhostList().Moved();
        // A click needs the release inside the pressed object's bounds, so a release elsewhere
        // after a drag clicks nothing.
        TDrawObject* clicked = pressed_ && PtInRect(pressed_->bounds_, event.Pos) ? pressed_ : nullptr;
        if (clicked) {
            if (shiftPressed_ && !moved)
                clicked->SetSelected(false);
            if (clicked->OnClick)
                clicked->OnClick(*clicked);
        } else if (!pressed_ && PtInRect({0, 0, width_, height_}, event.Pos) && OnClick) {
            OnClick(*this);
        }
        if (GhostList().Site() == this)
            GhostList().Finish(DeviceToLogical(event.Pos), event.Shift);
        setCapture(false);
        pressed_ = nullptr;
        shiftPressed_ = false;
        RefreshHandles();
    }
    if (OnMouseUp)
        OnMouseUp(*this, event);
}

void TDrawSite::DblClick(const TSiteMouseEvent&)
{
    if (OnDblClick)
        OnDblClick(*this);
}

void TDrawSite::KeyDown(const TSiteKeyEvent& event)
{
    if (GhostList().Site() == this) {
        if (event.Key == kKeyEscape) {
            CancelMode();
            return;
        }
        // Other keys move the outlines again at the last pointer position, so a change of Shift
        // takes effect without moving the mouse.
        GhostList().Move(DeviceToLogical(lastPointer_), event.Shift);
    } else if (event.Key == kKeyEscape && !GhostList().Active() && GhostList().Concerns(*this)) {
        // A creation waiting for its press is given up, its object freed.
        GhostList().Cancel();
        return;
    }
    if (OnKeyDown)
        OnKeyDown(*this, event);
}

void TDrawSite::KeyUp(const TSiteKeyEvent& event)
{
    // Releasing a modifier re-applies the outlines at the last pointer position, as KeyDown does.
    if (GhostList().Site() == this)
        GhostList().Move(DeviceToLogical(lastPointer_), event.Shift);
    if (OnKeyUp)
        OnKeyUp(*this, event);
}

void TDrawSite::CancelMode()
{
    if (GhostList().Site() == this)
        GhostList().Cancel();
    // The press state and the capture are reset whether or not this site runs the outlines.
    setCapture(false);
    pressed_ = nullptr;
    shiftPressed_ = false;
    RefreshHandles();
}

// --- streaming --------------------------------------------------------------------

void TDrawSite::GetChildren(const std::function<void(TComponent&)>& proc) const
{
    const std::vector<TDrawObject*> snapshot = objects_;
    // Only objects the site owns are streamed as its children; objects shown on it but owned
    // elsewhere are left out.
    for (TDrawObject* object : snapshot)
        if (object->Owner() == this)
            proc(*object);
}

}  // namespace orvella
