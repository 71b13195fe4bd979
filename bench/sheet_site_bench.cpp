// The sheet view's repaint: a sheet of 48 address labels (4 x 12), every
// face carrying a design of three texts, two rectangles, an ellipse and a
// line, built as the view builds its site and painted whole at the zoom
// that fits a 1000 x 700 window, as the automatic zoom does.

#include "document/document_classes.h"
#include "document/label_data.h"
#include "document/sheet_site.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "objects/lo_line.h"
#include "objects/lo_rect.h"
#include "objects/lo_shade_text.h"
#include "objects/object_classes.h"
#include "offscreen_app.h"
#include "paper/paper_info.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvella;

// 48 faces of 480 x 220 fit the A4 page: 50 + 4 x 480 + 20 = 1990 across and 45 + 12 x 220 + 20 =
// 2705 down.
std::unique_ptr<TMatrixPaperInfo> addressSheet()
{
    auto paper = std::make_unique<TMatrixPaperInfo>();
    paper->PaperName = "Address 48";
    paper->GroupName = "Bench";
    paper->PortraitWidth = 2100;
    paper->PortraitHeight = 2970;
    paper->LeftOffset = 50;
    paper->TopOffset = 45;
    paper->RightMargin = 20;
    paper->BottomMargin = 20;
    paper->FaceWidth = 480;
    paper->FaceHeight = 220;
    paper->FaceCountX = 4;
    paper->FaceCountY = 12;
    paper->Face.FacePurpose = "Label";
    return paper;
}

// Seven objects per face; the first text line is the same on every face and the other two name the
// face, such as "Label 3-1".
void storeDesign(TLabelData& data, int face)
{
    std::vector<std::unique_ptr<TDrawObject>> objects;
    for (int line = 0; line < 3; ++line) {
        auto text = std::make_unique<TLOCurrentText>();
        text->SetText({line == 0 ? "〒100-0001 東京都" : "Label " + std::to_string(face) + "-" + std::to_string(line)});
        text->Font().SetSize(9 + line);
        // Font sizes 9, 10 and 11, rows 55 apart: the third text spans 130 to 180, above the rule
        // at 190.
        text->SetBoundsRect({20, 20 + 55 * line, 400, 70 + 55 * line});
        objects.push_back(std::move(text));
    }
    auto frame = std::make_unique<TLORect>();
    // A border inset 5 from each edge of the 480 x 220 face.
    frame->SetBoundsRect({5, 5, 475, 215});
    objects.push_back(std::move(frame));
    auto mark = std::make_unique<TLORect>();
    mark->SetBoundsRect({400, 20, 460, 80});
    mark->SetFillInside(true);
    mark->FillColor().SetColor(RGB(240, 200, 40));
    objects.push_back(std::move(mark));
    auto dot = std::make_unique<TLOCircle>();
    dot->SetBoundsRect({410, 120, 460, 170});
    dot->SetFillInside(true);
    dot->FillColor().SetColor(RGB(60, 140, 220));
    objects.push_back(std::move(dot));
    auto rule = std::make_unique<TLOLine>();
    rule->SetStartPoint(20, 190);
    rule->SetEndPoint(380, 190);
    rule->SetLineWidth(4);
    objects.push_back(std::move(rule));
    TDOList list;
    // The vector keeps the objects alive through SaveFaceObjects; they are added last-created
    // first, so the list starts with the rule and ends with the first text.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        list.Add(**it);
    data.SaveFaceObjects(face, list);
}

void BM_SheetSiteRepaint(benchmark::State& state)
{
    bench::OffscreenApplication();
    RegisterDocumentClasses();
    RegisterObjectClasses();
    TLabelData data;
    data.SetPaper(*addressSheet());
    data.SetSeparatelyDesign(true);
    // 48 is FaceCountX x FaceCountY of addressSheet.
    for (int face = 0; face < 48; ++face)
        storeDesign(data, face);

    TDrawSite site;
    // The page is measured in tenths of a millimetre (A4 is 2100 x 2970), and 254 of those make an
    // inch.
    site.Scaler().SetUnitDPI(254);
    site.SetBorder(false);
    site.SetDoubleBuffered(true);
    BuildSheetSite(site, data);
    TCanvas screen;
    // The fit area is the 1000 x 700 window less 2 pixels on each side; Rescale must follow
    // SetScale so that Width and Height below reflect the zoom.
    site.Scaler().SetScale(site.ZoomToFit(screen, {2, 2, 998, 698}, true, true));
    site.Rescale();

    const TRect update{0, 0, site.Width(), site.Height()};
    TBitmap bitmap(site.Width(), site.Height(), TPixelFormat::pf24bit);
    // Outside the timed loop, so the rounds measure repaints of texts already laid out.
    site.PaintWindow(bitmap.Canvas(), update);  // first paint lays out the texts
    for (auto _ : state) {
        site.PaintWindow(bitmap.Canvas(), update);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetLabel(std::to_string(site.ObjectCount()) + " objects, " + std::to_string(site.Scaler().Scale()) + "%, " +
                   std::to_string(update.Right) + "x" + std::to_string(update.Bottom) + " px");
    // Paired with BuildSheetSite above, and called while both site and data are still alive.
    ClearSheetSite(site);
}
BENCHMARK(BM_SheetSiteRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
