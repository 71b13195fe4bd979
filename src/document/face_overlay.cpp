/*
 * Paints the layout editor's aids over a face, and covers whatever lies outside a non-rectangular
 * face with the paper colour. The aids are the print area, the grid, the guides, the site's frame
 * and the trim line. Both functions work on a canvas whose logical origin is the face's outer
 * rectangle.
 */
#include "document/face_overlay.h"

#include "document/grid.h"
#include "document/guide.h"
#include "graphics/canvas.h"
#include "graphics/canvas_guards.h"
#include "paper/face_info.h"

#include <QRegion>

namespace orvella {

namespace {

// Colours as 0x00BBGGRR.
constexpr TColor kGridLineColor = 0xC0C0C0;
constexpr TColor kGridDotColor = clBlue;
constexpr TColor kGuideColor = clBlue;
constexpr TColor kTrimLineColor = 0x808080;

}  // namespace

void PaintOutsideFace(TCanvas& canvas, const TFaceInfo& face, TSize siteSize, TColor paper)
{
    // A rectangular face has nothing outside its shape to cover.
    if (face.FaceShape == fsRect)
        return;
    TFaceInfo atOrigin = face;
    const TRect outer = face.GetOuterRect();
    // The region is built for the face shifted so that its outer rectangle sits at the origin, as
    // the canvas is mapped: a face rectangle whose left is 120, with the outer left at 100, starts
    // at 20.
    atOrigin.FaceRect = {face.FaceRect.Left - outer.Left, face.FaceRect.Top - outer.Top,
                         face.FaceRect.Right - outer.Left, face.FaceRect.Bottom - outer.Top};
    const QRegion inside = atOrigin.CreateFaceRegion(&canvas, true);
    // The region is in device units, so the site is converted too before the inside is subtracted.
    const TRect whole = canvas.LPtoDP(TRect{0, 0, siteSize.cx, siteSize.cy});
    QRegion outside = QRegion(whole.Left, whole.Top, whole.Right - whole.Left, whole.Bottom - whole.Top).subtracted(inside);
    // Within an existing clip, only the clipped part is painted.
    if (canvas.ClipRegion())
        outside = outside.intersected(*canvas.ClipRegion());
    if (outside.isEmpty())
        return;
    const auto saved = SaveCanvasState(canvas);
    const auto clip = SaveClip(canvas);
    canvas.SelectClipRgn(outside);
    canvas.Brush() = TBrush{paper, TBrushStyle::bsSolid};
    // Filling the whole site is limited by the clip to the parts outside the shape.
    canvas.FillRect({0, 0, siteSize.cx, siteSize.cy});
}

void PaintFaceOverlay(TCanvas& canvas, const TFaceInfo& face, const TGrid* grid, const TGuide* guide, TSize siteSize)
{
    const auto saved = SaveCanvasState(canvas);
    const TRect whole{0, 0, siteSize.cx, siteSize.cy};
    canvas.Brush().Style = TBrushStyle::bsClear;

    // Inverting keeps the print area readable over any fill beneath it.
    canvas.Pen() = TPen{clWhite, 0, TPenStyle::psSolid, R2_XORPEN};
    face.DrawPrintArea(canvas, true, face.HasCenterHole());

    if (grid && grid->Visible()) {
        if (grid->LineShape())
            canvas.Pen() = TPen{kGridLineColor, 0, TPenStyle::psDot, R2_COPYPEN};
        else
            canvas.Pen() = TPen{kGridDotColor, 0, TPenStyle::psSolid, R2_COPYPEN};
        grid->Draw(canvas, whole);
    }
    if (guide && guide->Visible()) {
        canvas.Pen() = TPen{kGuideColor, 0, TPenStyle::psDot, R2_COPYPEN};
        guide->Draw(canvas, whole);
    }

    // The site's frame is drawn in solid black after the aids, on top of them.
    canvas.Pen() = TPen{clBlack, 0, TPenStyle::psSolid, R2_COPYPEN};
    canvas.Rectangle(whole.Left, whole.Top, whole.Right, whole.Bottom);

    canvas.Pen() = TPen{kTrimLineColor, 0, TPenStyle::psDot, R2_COPYPEN};
    face.DrawTrimLine(canvas, true);
}

}  // namespace orvella
