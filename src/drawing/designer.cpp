/*
 * Keeps one process-wide list of object designers and answers create, edit, handle, drag and
 * instance requests by asking them newest first. It also holds the dialog designer and the creator
 * that makes, prepares, edits, places and records a new draw object. TDODesigner's defaults
 * decline every request, so a subclass answers only what it overrides. TLOCreator::CreateObject
 * looks up the command and has DesignerList build the instance, which it may edit in a dialog. It
 * then either starts a drag to place the object or places it and records an undo step at once.
 */
#include "formats/property_table.h"

#include "drawing/designer.h"

#include "formats/class_registry.h"
#include "formats/component.h"
#include "drawing/action_list.h"
#include "drawing/do_actions.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_site.h"
#include "drawing/ghost_list.h"
#include "drawing/object_utils.h"
#include "drawing/universal_ghost.h"
#include "graphics/color_fill.h"
#include "platform/text_case.h"

#include <algorithm>
#include <utility>

namespace orvella {

bool TDODesigner::CreateObject(TDrawSite&, std::string_view) { return false; }
bool TDODesigner::EditObject(TDrawObject&, bool&) { return false; }
bool TDODesigner::ShowHandles(TDrawObject&) { return false; }
bool TDODesigner::BeginDrag(TDrawObject&, int) { return false; }
std::unique_ptr<TComponent> TDODesigner::CreateInstance(std::string_view) { return nullptr; }

TDODesignerList& DesignerList()
{
    // A function-local static, built on first use and shared by every caller.
    static TDODesignerList list;
    return list;
}

void TDODesignerList::Register(std::shared_ptr<TDODesigner> designer)
{
    // Null designers are dropped; a designer registered twice is kept twice and asked twice.
    if (designer)
        designers_.push_back(std::move(designer));
}

bool TDODesignerList::Contains(const TDODesigner& designer) const
{
    return std::any_of(designers_.begin(), designers_.end(), [&](const auto& d) { return d.get() == &designer; });
}

void TDODesignerList::Unregister(const TDODesigner& designer)
{
    std::erase_if(designers_, [&](const auto& d) { return d.get() == &designer; });
}

void TDODesignerList::UnloadModule(std::string_view module)
{
    // An empty module argument removes nothing, and module names are compared without regard to
    // case.
    std::erase_if(designers_, [&](const auto& d) { return !module.empty() && SameText(d->Module, module); });
}

template <class Ask>
bool TDODesignerList::askNewestFirst(const Ask& ask)
{
    // Iterating a copy lets a designer register or unregister others while being asked, and the
    // copy's shared pointers keep each asked designer alive meanwhile.
    const std::vector<std::shared_ptr<TDODesigner>> snapshot = designers_;
    // The last registered designer to answer true decides, and no older one is asked.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (ask(**it))
            return true;
    return false;
}

bool TDODesignerList::CreateObject(TDrawSite& site, std::string_view command)
{
    return askNewestFirst([&](TDODesigner& d) { return d.CreateObject(site, command); });
}

bool TDODesignerList::EditObject(TDrawObject& object, bool& cancelled)
{
    return askNewestFirst([&](TDODesigner& d) { return d.EditObject(object, cancelled); });
}

bool TDODesignerList::ShowHandles(TDrawObject& object)
{
    return askNewestFirst([&](TDODesigner& d) { return d.ShowHandles(object); });
}

bool TDODesignerList::BeginDrag(TDrawObject& object, int handleIndex)
{
    return askNewestFirst([&](TDODesigner& d) { return d.BeginDrag(object, handleIndex); });
}

std::unique_ptr<TComponent> TDODesignerList::CreateInstance(std::string_view className)
{
    std::unique_ptr<TComponent> instance;
    // A null result lets the next older designer try; the result stays null when none answers.
    askNewestFirst([&](TDODesigner& d) {
        instance = d.CreateInstance(className);
        return instance != nullptr;
    });
    return instance;
}

TDialogDesigner::TDialogDesigner(const TClassInfo& objectClass, TDialog dialog)
    : objectClass_(objectClass), dialog_(std::move(dialog))
{
}

bool TDialogDesigner::EditObject(TDrawObject& object, bool& cancelled)
{
    // Declining other classes leaves them to older designers. A dialog returning false still
    // counts as handled, but with cancelled set.
    if (!dialog_ || !object.ClassInfo().InheritsFrom(objectClass_))
        return false;
    cancelled = !dialog_(object);
    return true;
}

namespace {

constexpr TColor kNewTextShadowColor = 8421504;

// The object whose position the user typed in its dialog, while a creation
// asks for it; only compared, never followed.
const TDrawObject*& typedPosition()
{
    static const TDrawObject* object = nullptr;
    return object;
}

// The object a creation command has edited first, while its dialog runs.
const TDrawObject*& beingAdded()
{
    static const TDrawObject* object = nullptr;
    return object;
}

// The text classes live on a higher floor; they are known here by the name
// their base is stored under.
bool isTextObject(const TClassInfo& info)
{
    // Walks the parent chain, so every subclass of TLOText counts as well.
    for (const TClassInfo* c = &info; c; c = c->Parent())
        if (c->ClassName() == "TLOText")
            return true;
    return false;
}

}  // namespace

void NoteTypedPosition(const TDrawObject& object) { typedPosition() = &object; }

bool IsBeingAdded(const TDrawObject& object) { return beingAdded() == &object; }

void TLOCreator::AddCommand(std::string name, TCreationCommand command)
{
    // Keys are upper-cased, so lookups ignore case; a repeated name replaces the earlier entry.
    commands_[UpperCase(name)] = std::move(command);
}

void TLOCreator::AddAlias(std::string name, std::string className)
{
    aliases_[UpperCase(name)] = std::move(className);
}

std::unique_ptr<TComponent> TLOCreator::CreateInstance(std::string_view className)
{
    std::string_view name = className;
    // An alias redirects to another class name; without one the given name is looked up directly.
    if (const auto alias = aliases_.find(UpperCase(className)); alias != aliases_.end())
        name = alias->second;
    const TClassInfo* info = GetClass(name);
    if (!info || !info->InheritsFrom(TComponent::StaticClassInfo()))
        return nullptr;
    std::unique_ptr<TPersistent> object = info->Create();
    if (!object)
        return nullptr;
    // The cast relies on the InheritsFrom test above.
    return std::unique_ptr<TComponent>(static_cast<TComponent*>(object.release()));
}

bool TLOCreator::CreateObject(TDrawSite& site, std::string_view command)
{
    // An unknown command keeps a default-constructed how, and the command text itself becomes the
    // instance name.
    TCreationCommand how;
    if (const auto it = commands_.find(UpperCase(command)); it != commands_.end())
        how = it->second;
    const std::string_view instanceName = how.InstanceName.empty() ? command : std::string_view(how.InstanceName);

    // The whole designer list is asked, not only this creator, so a newer designer may make the
    // instance.
    std::unique_ptr<TComponent> instance = DesignerList().CreateInstance(instanceName);
    auto* created = dynamic_cast<TDrawObject*>(instance.get());
    if (!created)
        return false;
    // Still owned while it is prepared: a preparation that fails (a picture
    // on the clipboard that does not read) frees it.
    if (how.Prepare)
        how.Prepare(*created, site);
    // The raw pointer holds the object until InsertOwnedObject hands it to the site below.
    instance.release();
    if (isTextObject(created->ClassInfo()))
        if (const TIntfRef<IDOOptionalColorSpec> shadow = Supports<IDOOptionalColorSpec>(created)) {
            TColorSpec grey;
            grey.SetColor(kNewTextShadowColor);
            shadow->SetColorSpec(grey);
        }

    TDrawObject& object = site.InsertOwnedObject(std::unique_ptr<TDrawObject>(created));
    GhostList().Cancel();
    if (OnObjectCreated)
        OnObjectCreated(object);
    object.SetSelected(false);
    site.SetCursor(crDefault);

    bool positionTyped = false;
    if (how.EditFirst) {
        // Cleared first so a note left by an earlier creation cannot count.
        typedPosition() = nullptr;
        bool cancelled = false;
        {
            // A dialog may itself create an object meanwhile: the outer one
            // is marked again when that ends.
            struct Adding {
                const TDrawObject* outer;
                explicit Adding(const TDrawObject& added) : outer(std::exchange(beingAdded(), &added)) {}
                ~Adding() { beingAdded() = outer; }
            } adding(object);
            DesignerList().EditObject(object, cancelled);
        }
        // Only a note naming this very object counts, and the note is cleared either way.
        positionTyped = std::exchange(typedPosition(), nullptr) == &object;
        if (cancelled) {
            // A cancelled dialog takes the object off the site and reports that nothing was
            // created.
            site.RemoveObject(object);
            return false;
        }
    }
    object.SetCursor(crSizeAll);
    site.AddObject(object);
    if (how.PlaceByDragging) {
        object.SetVisible(false);
        site.SetCursor(crCross);
        // This branch records no undo step and selects nothing.
        object.BeginDrag(-2);
    } else {
        // A typed position is kept; only selectable objects are placed automatically.
        if (object.Selectable() && !positionTyped)
            PlaceNewObject(object, site);
        // The hook, when set, records the step in place of the default TDOAddAction.
        if (OnRecordUndo)
            OnRecordUndo(object, "追加");
        else
            ActionList().Add(std::make_unique<TDOAddAction>(object, "追加"));
        if (object.Selectable()) {
            site.SetAllSelected(false);
            object.SetSelected(true);
            site.RefreshHandles();
        }
    }
    // Reached on both placement paths, but not after a cancelled dialog.
    ResetMoveModes();
    if (OnResetCreationModes)
        OnResetCreationModes();
    return true;
}

}  // namespace orvella
