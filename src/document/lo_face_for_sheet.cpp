#include "formats/property_table.h"

#include "document/lo_face_for_sheet.h"

#include "drawing/ghost_list.h"
#include "drawing/move_ghost.h"
#include "graphics/canvas_guards.h"

#include <QRegion>

#include <algorithm>
#include <cstdlib>

namespace orvella {

namespace {

constexpr TColor kHatchColor = 0xC0C0C0;
constexpr TColor kSelectedColor = 0xFF0000;  // blue
// Width of the selection frame inside the outline, in device pixels.
constexpr int32_t kSelectedFramePixels = 4;

// The outline of the dragged face; where the face would go is decided by
// the view on release, so applying the outline changes nothing.
class TFaceDragGhost : public TSimpleMoveGhost {
public:
    using TSimpleMoveGhost::TSimpleMoveGhost;
    void Apply(TShiftState) override {}
};

}  // namespace

const TClassInfo& TLOFaceForSheet::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TLOFaceForSheet, TLOFace>("TLOFaceForSheet", {});
    return info;
}

void TLOFaceForSheet::SetDropHighlight(TDropHighlight highlight)
{
    if (highlight == dropHighlight_)
        return;
    dropHighlight_ = highlight;
    Invalidate();
}

void TLOFaceForSheet::BeginDrag(int handleIndex)
{
    if (handleIndex == -1) {
        GhostList().Add(std::make_unique<TFaceDragGhost>(*this));
        return;
    }
    TLOFace::BeginDrag(handleIndex);
}

void TLOFaceForSheet::Paint(TCanvas& canvas)
{
    const TFaceInfo& face = FaceInfo();
    const auto saved = SaveCanvasState(canvas, true);
    if (face.FaceShape != fsRect) {
        // The design shows as it prints: not in the hole, not past the
        // face's outline.
        const auto clip = SaveClip(canvas);
        const TRect outer = canvas.LPtoDP(face.GetOuterRect());
        QRegion outside = QRegion(outer.Left, outer.Top, outer.Right - outer.Left, outer.Bottom - outer.Top)
                              .subtracted(face.CreateFaceRegion(&canvas, true));
        if (canvas.ClipRegion())
            outside = outside.intersected(*canvas.ClipRegion());
        canvas.SelectClipRgn(outside);
        canvas.Pen().Style = TPenStyle::psClear;
        canvas.Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
        canvas.FillRect(face.GetOuterRect());
    }
    if (dropHighlight_ != TDropHighlight::None) {
        // Only the hatch lines: the design shows between them.
        canvas.SetBkMode(TRANSPARENT);
        canvas.Pen().Style = TPenStyle::psClear;
        canvas.Brush() = TBrush{kHatchColor,
                                dropHighlight_ == TDropHighlight::Copy ? TBrushStyle::bsDiagCross : TBrushStyle::bsCross};
        face.DrawPrintArea(canvas, false, false);
    }
    canvas.Brush().Style = TBrushStyle::bsClear;
    if (Selected() || FaceSelected()) {
        // A pen twice the frame's width on the outline, clipped to the face:
        // what stays is the frame's width inside the outline.
        const int32_t width = std::abs(canvas.DPtoLP(TPoint{2 * kSelectedFramePixels, 0}).x - canvas.DPtoLP(TPoint{0, 0}).x);
        const auto clip = SaveClip(canvas);
        // The hole is outside too: its edge gets the frame on the ring's side.
        QRegion shape = face.CreateFaceRegion(&canvas, true);
        if (canvas.ClipRegion())
            shape = shape.intersected(*canvas.ClipRegion());
        canvas.SelectClipRgn(shape);
        canvas.Pen() = TPen{kSelectedColor, std::max(width, 1), TPenStyle::psSolid, R2_COPYPEN};
        face.DrawPrintArea(canvas, false, false);
    } else {
        canvas.Pen() = TPen{clBlack, 0, TPenStyle::psSolid, R2_COPYPEN};
        face.DrawPrintArea(canvas, false, false);
    }
    canvas.Pen() = TPen{clBlack, 0, TPenStyle::psDot, R2_COPYPEN};
    face.DrawTrimLine(canvas, false);
    if (ShowInfo())
        paintInfo(canvas);
}

}  // namespace orvella
