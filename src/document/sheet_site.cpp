#include "document/sheet_site.h"

#include "document/label_data.h"
#include "document/lo_face_for_sheet.h"
#include "document/paper_pattern.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_site.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace orvella {

namespace {

// Puts an object of a face at the face's place on the whole paper, for
// looking at only.
void placeOnFace(TDrawSite& site, std::unique_ptr<TDrawObject> object, const TFaceInfo& face, bool design)
{
    const TRect outer = face.GetOuterRect();
    TDrawObject& added = site.InsertOwnedObject(std::move(object));
    // Backgrounds fill their face's outline: given the face, they are laid
    // over it as the layout view lays them over the face it shows. The
    // paper's pattern comes placed already.
    if (auto faced = design ? Supports<IDOFaceInfo>(&added) : TIntfRef<IDOFaceInfo>()) {
        faced->SetFaceInfo(&face);
        if (auto position = Supports<IDOPosition>(&added)) {
            position->SetLeft(0);
            position->SetTop(0);
            position->SetWidth(outer.Right - outer.Left);
            position->SetHeight(outer.Bottom - outer.Top);
        }
    }
    if (auto bounds = Supports<IDOEncloseBounds>(&added))
        bounds->MoveBy(outer.Left, outer.Top);
    added.SetSelectable(false);
    added.SetEnabled(false);
    site.AddObject(added);
}

}  // namespace

void ClearSheetSite(TDrawSite& site)
{
    site.SetAllSelected(false);
    site.RemoveHandles();
    while (site.ObjectCount() > 0)
        site.RemoveObject(site.Objects(site.ObjectCount() - 1));
}

std::vector<TLOFaceForSheet*> BuildSheetSite(TDrawSite& site, TLabelData& data, std::exception_ptr* failure)
{
    ClearSheetSite(site);
    std::vector<TLOFaceForSheet*> faces;
    const std::shared_ptr<const TPaperInfo> paper = data.EffectivePaper();
    if (!paper)
        return faces;
    site.SetLogWidth(paper->Width());
    site.SetLogHeight(paper->Height());

    std::vector<TFaceInfo> infos(std::size_t(std::max(paper->GetFaceCount(), 0)));
    for (int32_t index = 0; index < paper->GetFaceCount(); ++index) {
        TFaceInfo& face = infos[std::size_t(index)];
        face.LoadFromPaper(*paper, index);
        const TRect outer = face.GetOuterRect();
        for (auto& pattern :
             PaperPatternObjects(data.ImagePaperInfo(), index, paper->Landscape, outer.Bottom - outer.Top))
            placeOnFace(site, std::move(pattern), face, false);
        std::vector<std::unique_ptr<TDrawObject>> objects;
        try {
            objects = data.LoadFaceObjects(index);
        } catch (const std::exception&) {
            if (failure && !*failure)
                *failure = std::current_exception();
        }
        for (auto& object : objects)
            placeOnFace(site, std::move(object), face, true);
    }
    // The faces over everything drawn on them.
    for (const TFaceInfo& face : infos) {
        auto made = std::make_unique<TLOFaceForSheet>();
        made->SetExclusive(true);
        made->SetEditable(false);
        made->SetFaceInfo(face);
        made->SetBoundsRect(face.GetOuterRect());
        // Not editable, yet draggable: the drag carries its design elsewhere.
        made->SetMovable(true);
        TLOFaceForSheet& added = static_cast<TLOFaceForSheet&>(site.InsertOwnedObject(std::move(made)));
        site.AddObject(added);
        faces.push_back(&added);
    }
    site.SetModified(false);
    return faces;
}

}  // namespace orvella
