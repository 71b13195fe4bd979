/*
 * Reads, turns and places the paper's printed pattern objects. PaperPatternObjects decodes the
 * stored objects of one face and, on a landscape paper, passes each through TurnPatternObject.
 * ShowPaperPattern loads each face's geometry, shifts that face's objects by the face's outer
 * top-left and inserts them into the site, which owns them.
 */
#include "document/paper_pattern.h"

#include "document/ld_objects.h"
#include "document/paper_site.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_object.h"
#include "paper/extra_info.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"

namespace orvella {

void TurnPatternObject(TDrawObject& object, int32_t uprightWidth)
{
    if (auto bounds = Supports<IDOEncloseBounds>(&object)) {
        const TRect r = bounds->GetLogicalBounds();
        const int32_t u = (r.Left + r.Right) / 2;
        const int32_t v = (r.Top + r.Bottom) / 2;
        // The centre (u, v) moves to (v, uprightWidth - u): with u = 10, v = 30 and width 100 the
        // shift is (20, 60), so the new centre is (30, 70).
        bounds->MoveBy(v - u, uprightWidth - u - v);
    }
    // The added 360 keeps the result in 0 to 359 even when C++'s % is negative: angle 0 gives (-90
    // + 360) % 360 = 270.
    if (auto rotate = Supports<IDORotate>(&object))
        rotate->SetAngle(((rotate->GetAngle() - 90) % 360 + 360) % 360);
}

std::vector<std::unique_ptr<TDrawObject>> PaperPatternObjects(const TImagePaperInfo& images, int32_t face,
                                                              bool landscape, int32_t uprightWidth)
{
    // One pattern serves every face unless the paper designs them apart.
    const std::size_t index = images.SeparatelyDesign ? std::size_t(face) : 0;
    // The face < 0 test comes first in the condition, so a negative face returns empty before the
    // index is used.
    if (face < 0 || index >= images.FaceObjects.size() || images.FaceObjects[index].IsEmpty())
        return {};
    std::vector<std::unique_ptr<TDrawObject>> objects = ReadFaceObjects(images.FaceObjects[index].Bytes);
    for (auto& object : objects) {
        if (landscape)
            TurnPatternObject(*object, uprightWidth);
        object->SetLayerGroup(kPaperPatternLayerGroup);
    }
    return objects;
}

std::vector<TDrawObject*> ShowPaperPattern(TPaperSite& site, const TPaperInfo& paper, const TImagePaperInfo& images)
{
    std::vector<TDrawObject*> shown;
    for (int32_t face = 0; face < paper.GetFaceCount(); ++face) {
        TFaceInfo info;
        info.LoadFromPaper(paper, face);
        const TRect outer = info.GetOuterRect();
        // The face's height is the upright width the turn maps against.
        for (auto& pattern : PaperPatternObjects(images, face, paper.Landscape, outer.Bottom - outer.Top)) {
            if (auto bounds = Supports<IDOEncloseBounds>(pattern.get()))
                bounds->MoveBy(outer.Left, outer.Top);
            TDrawObject& object = site.InsertOwnedObject(std::move(pattern));
            // This replaces the pattern layer group that PaperPatternObjects set.
            object.SetLayerGroup(1);
            site.AddObject(object);
            object.SetSelectable(false);
            object.SetEnabled(false);
            shown.push_back(&object);
        }
    }
    return shown;
}

}  // namespace orvella
