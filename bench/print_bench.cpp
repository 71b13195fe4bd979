// Printing a two-disc A4 sheet whose faces are covered by a photograph to
// the built-in PDF printer at 360 dpi, and composing one face's bands.

#include "document/document_classes.h"
#include "document/label_data.h"
#include "document/lo_rect_base.h"
#include "drawing/do_list.h"
#include "formats/class_registry.h"
#include "formats/property_table.h"
#include "graphics/coord_map.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "offscreen_app.h"
#include "paper/paper_info.h"
#include "print/pdf_print_device.h"
#include "print/print_site.h"

#include <benchmark/benchmark.h>

namespace orvella::bench {
namespace {

// A full-face picture: a photograph-sized bitmap stretched over the rectangle.
class TBenchPhoto : public TLORectBase {
    // Pairs with StaticClassInfo below, which declares the class with no properties; TwoDiscSheet
    // registers it before any document holds a photo.
    ORVELLA_PERSISTENT(TBenchPhoto)

public:
    // Keeps the top-left corner and moves the right and bottom edges: left 0, top 0 and width 1210
    // give a right edge of 1210.
    void SetExtent(int32_t width, int32_t height) override
    {
        SetBoundsRect({GetLeft(), GetTop(), GetLeft() + width, GetTop() + height});
    }
    void DrawOutline(TCanvas& canvas) override { canvas.Rectangle(GetLeft(), GetTop(), Rect().Right, Rect().Bottom); }
    void Paint(TCanvas& canvas) override
    {
        // Built once, on the first paint, and shared by every later paint and benchmark round, so
        // filling the 2000 x 2000 pixels is not timed again.
        static TBitmap& photo = *[] {
            auto* made = new TBitmap;
            TBitmap& bitmap = *made;
            bitmap.SetSize(2000, 2000, TPixelFormat::pf24bit);
            for (int32_t y = 0; y < bitmap.Height(); ++y) {
                // Three bytes per pixel in the 24-bit format, each a different mix of x and y: x
                // 10, y 5 gives 75, 5 and 1, so the picture is not flat.
                uint8_t* row = bitmap.Row(y);
                for (int32_t x = 0; x < bitmap.Width(); ++x) {
                    row[3 * x] = uint8_t(x * 7 + y);
                    row[3 * x + 1] = uint8_t(y * 3 ^ x);
                    row[3 * x + 2] = uint8_t((x + y) / 9);
                }
            }
            return made;
        }();
        // Converted while the canvas still maps logical units, so the blit below can be given
        // device pixels after ResetMapping; RestoreDC then brings the saved state back.
        const TRect device = canvas.LPtoDP(Rect());
        const auto saved = canvas.SaveDC();
        TCoordMap::ResetMapping(canvas);
        canvas.StretchBlt(device.Left, device.Top, device.Right - device.Left, device.Bottom - device.Top,
                          photo.Canvas(), 0, 0, photo.Width(), photo.Height(), SRCCOPY);
        canvas.RestoreDC(saved);
    }
};

const TClassInfo& TBenchPhoto::StaticClassInfo()
{
    static const TClassInfo info = DeclareClass<TBenchPhoto, TLORectBase>("TBenchPhoto", {});
    return info;
}

std::unique_ptr<TLabelData> TwoDiscSheet()
{
    OffscreenApplication();
    RegisterDocumentClasses();
    RegisterClass(TBenchPhoto::StaticClassInfo());
    TMatrixPaperInfo paper;
    paper.PaperName = "A4 2";
    paper.PortraitWidth = 2100;
    paper.PortraitHeight = 2970;
    // LeftOffset 465 centres the face across the page, (2100 - 1170) / 2 = 465; the two stacked
    // faces end at 215 + 2 x 1170 = 2555, leaving 415 below them.
    paper.LeftOffset = 465;
    paper.TopOffset = 215;
    paper.BottomMargin = 190;
    paper.FaceWidth = 1170;
    paper.FaceHeight = 1170;
    paper.FaceCountX = 1;
    paper.FaceCountY = 2;
    paper.Face.FaceShape = fsDoughnut;
    paper.Face.FacePurpose = "CD";
    paper.Face.FaceMargin = 20;
    auto data = std::make_unique<TLabelData>();
    data->SetPaper(paper);
    data->SetSeparatelyDesign(true);
    for (int face = 0; face < 2; ++face) {
        TBenchPhoto photo;
        // 1210 is the 1170 face plus twice the 20 face margin.
        photo.SetBoundsRect({0, 0, 1210, 1210});
        TDOList list;
        list.Add(photo);
        data->SaveFaceObjects(face, list);
    }
    return data;
}

void BM_PrintTwoDiscSheetToPdf(benchmark::State& state)
{
    // Built once, outside the loop, so each round times only printing.
    auto data = TwoDiscSheet();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh device for each round; range(1) is its resolution, and the sink only records the
        // size of the PDF it receives.
        TPdfPrintDevice printer(int32_t(state.range(1)),
                                MemoryJobSink([&](const std::string& pdf, const std::string&) { bytes = pdf.size(); }));
        TPrintSite site(*data, printer, TPrintSpec{});
        site.Banding = int32_t(state.range(0));
        site.Print();
    }
    // The size from the last job the sink saw, or 0 if it was never called.
    state.counters["pdf_bytes"] = double(bytes);
}
// Banding (0 straight onto the page, 1 bands at 254 dpi, 2 bands at the
// printer's resolution) and the printer's resolution.
BENCHMARK(BM_PrintTwoDiscSheetToPdf)
    ->Args({0, 600})
    ->Args({1, 600})
    ->Args({2, 360})
    ->Args({2, 600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvella::bench
