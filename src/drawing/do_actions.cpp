/*
 * Undo steps for drawing objects. A layer step puts back the stacking order and the selection. A
 * change step swaps the object between two cloned states. Add and delete steps take an object off
 * its site or put it back. Each step listens to the notifiers of the site and the objects it
 * points to, and on a closing notice drops those pointers, so a later Undo or Redo skips what is
 * gone. A removed object that had an owner is held by the step in owned_ until it returns to its
 * site.
 */
#include "drawing/do_actions.h"

#include "formats/component.h"
#include "drawing/designer.h"
#include "drawing/draw_object.h"
#include "drawing/draw_site.h"
#include "drawing/do_list.h"
#include "drawing/object_copy.h"

#include <algorithm>

namespace orvella {

// Lists the site's objects from the topmost (last index) down to the bottom one.
std::vector<TDrawObject*> SiteOrder(const TDrawSite& site)
{
    std::vector<TDrawObject*> order;
    order.reserve(site.ObjectCount());
    for (std::size_t i = site.ObjectCount(); i-- > 0;)
        order.push_back(&site.Objects(i));
    return order;
}

// Sending each object to the back in top-first order leaves the last one listed at the very back,
// so a list from SiteOrder comes back in its recorded stacking. For example, top-first [C, B, A]
// sends C, then B, then A back, giving bottom-to-top A, B, C. Objects no longer on the site are
// skipped.
void RestoreZOrder(TDrawSite& site, const std::vector<TDrawObject*>& order)
{
    for (TDrawObject* object : order)
        if (object && object->Parent() == &site)
            site.SendToBack(*object);
}

// --- TDOAction ------------------------------------------------------------------

TDOAction::TDOAction(std::string caption)
{
    SetFlags(afUndo | afRedo);
    SetCaption(std::move(caption));
    // Closing notices drop the pointers to the closing sender; every other notice goes to Heard.
    listener_.SetHandler([this](TPersistent* sender, const TGuid& kind) {
        if (kind == NotifierClosing)
            Forget(sender);
        else
            Heard(sender, kind);
    });
}

TDOAction::~TDOAction()
{
    // Freeing the owned object tells the other steps; this one no longer
    // needs to hear about it.
    listener_.SetHandler({});
}

void TDOAction::Watch(TBroadcaster& notifier)
{
    listener_.Listen(notifier);
}

void TDOAction::Forget(TPersistent*) {}

void TDOAction::Heard(TPersistent*, const TGuid&) {}

void TDOAction::ForgetIn(std::vector<TDrawObject*>& list, TPersistent* sender)
{
    std::erase_if(list, [sender](TDrawObject* object) { return static_cast<TPersistent*>(object) == sender; });
}

void TDOAction::TakeOwnership(TDrawObject& object)
{
    // An object this step already holds stays in owned_. An object without an owner has nothing to
    // take over.
    if (owned_.get() == &object)
        return;
    TComponent* owner = object.Owner();
    if (!owner)
        return;
    std::unique_ptr<TComponent> taken = owner->RemoveComponent(object);
    owned_.reset(static_cast<TDrawObject*>(taken.release()));
}

void TDOAction::ReturnToSite(TDrawObject& object, TDrawSite& site)
{
    // A held object goes back to the site as its owner first. AddObject then finds it already
    // parented, so it only updates its bounds, brings it to the front and marks the site modified.
    if (owned_.get() == &object)
        site.InsertOwnedObject(std::move(owned_));
    site.AddObject(object);
}

// --- TDOLayerAction -----------------------------------------------------------

TDOLayerAction::TDOLayerAction(TDrawSite& site, std::string caption)
    : TDOAction(std::move(caption)), site_(&site), before_(SiteOrder(site))
{
    // Every object present now is watched, so a freed one is dropped from before_ instead of being
    // restacked.
    Watch(site.Notifier());
    for (TDrawObject* object : before_)
        Watch(object->Notifier());
}

void TDOLayerAction::Capture()
{
    if (!site_)
        return;
    after_ = SiteOrder(*site_);
    selection_.clear();
    // Objects added since construction are watched too. The selection recorded here is restored by
    // both Undo and Redo.
    for (TDrawObject* object : after_) {
        Watch(object->Notifier());
        if (object->Selected())
            selection_.push_back(object);
    }
}

void TDOLayerAction::Forget(TPersistent* sender)
{
    // Once the site closes, no stacking can be replayed: every list is emptied and restore does
    // nothing.
    if (site_ && static_cast<TPersistent*>(site_) == sender) {
        site_ = nullptr;
        before_.clear();
        after_.clear();
        selection_.clear();
        return;
    }
    ForgetIn(before_, sender);
    ForgetIn(after_, sender);
    ForgetIn(selection_, sender);
}

void TDOLayerAction::restore(const std::vector<TDrawObject*>& order)
{
    if (!site_)
        return;
    RestoreZOrder(*site_, order);
    // Reselects the recorded objects that are still on the site; other objects keep their
    // selection.
    for (TDrawObject* object : selection_)
        if (object->Parent() == site_)
            object->SetSelected(true);
}

void TDOLayerAction::Undo()
{
    restore(before_);
}

void TDOLayerAction::Redo()
{
    restore(after_);
}

// --- TDOChangeAction ----------------------------------------------------------

TDOChangeAction::TDOChangeAction(TDrawObject& object, std::string caption)
    : TDOAction(std::move(caption)), object_(&object), before_(CloneObject(object)), after_(CloneObject(object))
{
    Watch(object.Notifier());
}

TDOChangeAction::~TDOChangeAction() = default;

// The step is kept only when the object reported a change and still lies on a site. Until then
// after_ holds the clone made at construction.
bool TDOChangeAction::Capture()
{
    // A new object's first dialog is part of its adding: the add step that
    // follows takes the whole object back.
    if (!object_ || !object_->Parent() || IsBeingAdded(*object_) || !changed_)
        return false;
    // after_ now takes the state the change left.
    after_->Assign(*object_);
    return true;
}

void TDOChangeAction::Forget(TPersistent* sender)
{
    if (object_ && static_cast<TPersistent*>(object_) == sender)
        object_ = nullptr;
}

void TDOChangeAction::Heard(TPersistent* sender, const TGuid& kind)
{
    // Movable and DontPrint are stored state that broadcasts its own kinds.
    const bool stateChange = kind == ObjectChanged || kind == MovableChanged || kind == DontPrintChanged;
    // Only notices the watched object sends about itself count, and changed_ never resets.
    if (stateChange && object_ && static_cast<TPersistent*>(object_) == sender)
        changed_ = true;
}

void TDOChangeAction::restore(const TDrawObject& state)
{
    if (!object_)
        return;
    // The object takes the whole stored state, then its bounds are recomputed and it is repainted.
    // It is selected only when it lies on a site.
    object_->Assign(state);
    object_->UpdateBounds();
    object_->Invalidate();
    if (object_->Parent())
        object_->SetSelected(true);
}

void TDOChangeAction::Undo()
{
    restore(*before_);
}

void TDOChangeAction::Redo()
{
    restore(*after_);
}

// A step whose Capture declines is freed here instead of entering the list.
void RecordChange(std::unique_ptr<TDOChangeAction> step, TActionList& list)
{
    if (step && step->Capture())
        list.Add(std::move(step));
}

// --- TDOAddAction / TDODelAction -----------------------------------------------

TDOAddAction::TDOAddAction(TDrawObject& object, std::string caption)
    : TDOAction(std::move(caption)), object_(&object), site_(object.Parent())
{
    Watch(object.Notifier());
    if (site_) {
        // The stacking at construction is what add puts back after the object returns.
        order_ = SiteOrder(*site_);
        Watch(site_->Notifier());
        for (TDrawObject* other : order_)
            Watch(other->Notifier());
    }
}

void TDOAddAction::Forget(TPersistent* sender)
{
    if (site_ && static_cast<TPersistent*>(site_) == sender) {
        site_ = nullptr;
        order_.clear();
        return;
    }
    if (object_ && static_cast<TPersistent*>(object_) == sender)
        object_ = nullptr;
    ForgetIn(order_, sender);
}

void TDOAddAction::add()
{
    if (!object_ || !site_)
        return;
    ReturnToSite(*object_, *site_);
    object_->SetSelected(true);
    // An object missing from order_ ends above the listed objects, since each listed one is sent
    // to the back.
    RestoreZOrder(*site_, order_);
}

void TDOAddAction::remove()
{
    if (!object_)
        return;
    // Broadcasts the change while the site still listens to the object, before the object is taken
    // off.
    object_->Changed();
    // The step takes the object from its owner first, so RemoveObject below finds the site no
    // longer owning it and frees nothing.
    TakeOwnership(*object_);
    if (TDrawSite* parent = object_->Parent())
        parent->RemoveObject(*object_);
}

void TDOAddAction::Undo()
{
    remove();
}

void TDOAddAction::Redo()
{
    add();
}

TDODelAction::TDODelAction(TDrawObject& object, std::string caption) : TDOAddAction(object, std::move(caption))
{
    // A delete step holds the object from construction, while the object still lies on its site;
    // its Undo and Redo swap the roles of add and remove.
    TakeOwnership(object);
}

void TDODelAction::Undo()
{
    add();
}

void TDODelAction::Redo()
{
    remove();
}

}  // namespace orvella
