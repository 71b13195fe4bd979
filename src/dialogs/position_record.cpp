/*
 * Moves the position page's values between a drawing object and a TPositionRecord, and converts
 * lengths between logical units and millimetre text. Reading sets a Has flag only for an interface
 * the object supports, and writing touches only the supported interfaces, so features an object
 * lacks keep the record's defaults. Lengths are integers counting tenths of a millimetre, as the
 * factor of 10 in both conversions shows.
 */
#include "dialogs/position_record.h"

#include "document/label_object.h"
#include "drawing/do_interfaces.h"
#include "frame/typed_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvella {

TPositionRecord ReadPositionRecord(TDrawObject& object)
{
    TPositionRecord record;
    // Lock is the inverse of Movable; DontPrint is read only from label objects, so other objects
    // keep the default.
    record.Lock = !object.Movable();
    if (auto* label = dynamic_cast<TLabelObject*>(&object))
        record.DontPrint = label->DontPrint();
    if (const TIntfRef<IDORotate> rotate = Supports<IDORotate>(&object)) {
        record.HasRotation = true;
        record.Rotation = rotate->GetAngle();
    }
    if (const TIntfRef<IDOAutoSize> autoSize = Supports<IDOAutoSize>(&object)) {
        record.HasAutoSize = true;
        record.AutoSize = autoSize->GetAutoSize();
    }
    if (const TIntfRef<IDOBlend> blend = Supports<IDOBlend>(&object)) {
        record.HasBlend = true;
        record.Blend = blend->GetBlendRatio();
    }
    if (const TIntfRef<IDOPosition> position = Supports<IDOPosition>(&object)) {
        record.Left = position->GetLeft();
        record.Top = position->GetTop();
        record.Width = position->GetWidth();
        record.Height = position->GetHeight();
    }
    return record;
}

void WritePositionRecord(TDrawObject& object, const TPositionRecord& record)
{
    // Movable is written for every object; DontPrint only for label objects, matching how it was
    // read.
    object.SetMovable(!record.Lock);
    if (auto* label = dynamic_cast<TLabelObject*>(&object))
        label->SetDontPrint(record.DontPrint);
    if (const TIntfRef<IDORotate> rotate = Supports<IDORotate>(&object))
        rotate->SetAngle(record.Rotation);
    if (const TIntfRef<IDOPosition> position = Supports<IDOPosition>(&object)) {
        position->SetLeft(record.Left);
        position->SetTop(record.Top);
        position->SetWidth(record.Width);
        position->SetHeight(record.Height);
    }
    if (const TIntfRef<IDOAutoSize> autoSize = Supports<IDOAutoSize>(&object))
        autoSize->SetAutoSize(record.AutoSize);
    if (const TIntfRef<IDOBlend> blend = Supports<IDOBlend>(&object))
        blend->SetBlendRatio(record.Blend);
}

int32_t ReadMillimetres(const QString& text, int32_t minimum, int32_t maximum)
{
    bool ok = false;
    // The text is normalised and trimmed first. Unreadable or infinite text counts as 0 mm, which
    // then clamps into range: empty text read with the size limits gives 20 units.
    double millimetres = NormalizeInputText(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(millimetres))
        millimetres = 0;
    // Clamping as a double before the cast keeps a huge input from overflowing int32_t; 12.34 mm
    // gives 123.4 units, rounded to 123.
    const double units = std::nearbyint(std::clamp(millimetres * 10.0, double(minimum), double(maximum)));
    return std::clamp(int32_t(units), minimum, maximum);
}

QString ShowMillimetres(int32_t units)
{
    char text[32];
    // %g drops trailing zeros: 123 units shows as 12.3, 120 as 12, and -5 as -0.5.
    std::snprintf(text, sizeof text, "%g", double(units) / 10.0);
    return QString::fromLatin1(text);
}

}  // namespace orvella
