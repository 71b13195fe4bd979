/*
 * Extends the text object twice. It first adds wizard input settings, then a soft shadow with bold
 * and size settings on top. It also registers the class stored under "TLOText". Each setter
 * returns at once on an equal value and otherwise reports Changed. Setters that affect drawing
 * also repaint, and turning on the soft shadow recomputes the bounds as well.
 */
#include "objects/lo_shade_text.h"

#include "formats/property_table.h"
#include "platform/win_math.h"

namespace orvella {

const TClassInfo& TLOWizardText::StaticClassInfo()
{
    using C = TLOWizardText;
    // The wizard input is off by default, and the caption has no declared default.
    static const TClassInfo info = DeclareClass<C, TLOText>("TLOWizardText", {
        BooleanProperty("wizInputEnable", &C::WizInputEnable, &C::SetWizInputEnable).Default(0),
        StringProperty("wizInputCaption", &C::WizInputCaption, &C::SetWizInputCaption),
    });
    return info;
}

void TLOWizardText::SetWizInputEnable(bool enable)
{
    if (enable == wizInputEnable_)
        return;
    wizInputEnable_ = enable;
    Changed();
}

void TLOWizardText::SetWizInputCaption(const std::string& caption)
{
    if (caption == wizInputCaption_)
        return;
    wizInputCaption_ = caption;
    Changed();
}

void TLOWizardText::Assign(const TDrawObject& source)
{
    TLOText::Assign(source);
    // The base copy runs for any source; only another wizard text, other than this object, brings
    // the two fields.
    if (const auto* other = dynamic_cast<const TLOWizardText*>(&source); other && other != this) {
        wizInputEnable_ = other->wizInputEnable_;
        wizInputCaption_ = other->wizInputCaption_;
    }
}

void* TLOWizardText::QueryInterface(const TGuid& iid)
{
    if (iid == IDOWizardInput::IID)
        return Offer<IDOWizardInput>(this);
    return TLOText::QueryInterface(iid);
}

const TClassInfo& TLOShadeText::StaticClassInfo()
{
    using C = TLOShadeText;
    static const TClassInfo info = DeclareClass<C, TLOWizardText>("TLOShadeText", {
        BooleanProperty("ShadeShadowEnable", &C::ShadeShadowEnable, &C::SetShadeShadowEnable).Default(0),
        IntegerProperty("ShadeShadowSize", &C::ShadeShadowSize, &C::SetShadeShadowSize).Default(0),
        BooleanProperty("ShadeShadowBold", &C::ShadeShadowBold, &C::SetShadeShadowBold).Default(0),
    });
    return info;
}

void TLOShadeText::SetShadeShadowEnable(bool enable)
{
    if (enable == shadeShadowEnable_)
        return;
    shadeShadowEnable_ = enable;
    // The room kept for the blur changes the bounds.
    UpdateBounds();
    Changed();
    Invalidate();
}

void TLOShadeText::SetShadeShadowSize(int32_t size)
{
    if (size == shadeShadowSize_)
        return;
    // Only reported as changed; nothing is repainted, since drawing does not read the size.
    shadeShadowSize_ = size;
    Changed();
}

void TLOShadeText::SetShadeShadowBold(bool bold)
{
    if (bold == shadeShadowBold_)
        return;
    shadeShadowBold_ = bold;
    Changed();
    Invalidate();
}

TPoint TLOShadeText::ShadowOffset() const
{
    TPoint offset = PlainShadowOffset();
    if (!shadeShadowEnable_)
        return offset;
    // Worked example: with a line height of 100 and offsets (7, 7), the plain offset is (7, 7) and
    // room is 10, giving (17, 17).
    const int32_t room = MulDiv(LineHeight(), 10, 100);
    // A zero x offset stays zero, so a purely vertical shadow does not drift sideways.
    if (ShadowOffsetX() > 0)
        offset.x += room;
    else if (ShadowOffsetX() < 0)
        offset.x -= room;
    // Zero y counts as downward, so the vertical offset always gains the room, for example (0, 10)
    // when both offsets are 0.
    offset.y += ShadowOffsetY() < 0 ? -room : room;
    return offset;
}

void TLOShadeText::Assign(const TDrawObject& source)
{
    TLOWizardText::Assign(source);
    if (const auto* other = dynamic_cast<const TLOShadeText*>(&source); other && other != this) {
        // The engine update brackets the copy of the three fields. UpdateBounds follows because
        // shadeShadowEnable_ changes the room in ShadowOffset.
        Engine().BeginUpdate();
        shadeShadowEnable_ = other->shadeShadowEnable_;
        shadeShadowSize_ = other->shadeShadowSize_;
        shadeShadowBold_ = other->shadeShadowBold_;
        Engine().EndUpdate();
        UpdateBounds();
    }
}

const TClassInfo& TLOCurrentText::StaticClassInfo()
{
    // Adds no properties of its own; the stored name "TLOText" is the only difference from
    // TLOShadeText.
    static const TClassInfo info = DeclareClass<TLOCurrentText, TLOShadeText>("TLOText", {});
    return info;
}

}  // namespace orvella
