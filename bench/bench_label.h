#pragma once
// The label object the document benchmarks fill their faces with: a
// rectangle filled with one colour, stored with that colour.

#include "document/lo_rect_base.h"
#include "formats/class_registry.h"
#include "formats/property_table.h"
#include "graphics/canvas.h"

namespace orvella::bench {

class TBenchLabel : public TLORectBase {
    ORVELLA_PERSISTENT(TBenchLabel)

public:
    int32_t Color = 0;
    void SetExtent(int32_t width, int32_t height) override
    {
        SetWidth(width);
        SetHeight(height);
    }
    void DrawOutline(TCanvas&) override {}
    void Paint(TCanvas& canvas) override
    {
        canvas.Brush().Color = TColor(Color);
        canvas.FillRect(Rect());
    }
};

inline const TClassInfo& TBenchLabel::StaticClassInfo()
{
    static const TClassInfo info =
        DeclareClass<TBenchLabel, TLORectBase>("TBenchLabel", {IntegerProperty("Color", &TBenchLabel::Color)});
    return info;
}

}  // namespace orvella::bench
