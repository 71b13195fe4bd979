/*
 * Implements the main text label object. Layout, font and lines live in an engine object, while
 * the text object keeps the rectangle, a rotator turning about its centre, colours, outline,
 * shadow offsets and field settings. Engine and colour changes arrive through change callbacks
 * that drop the cached glyph outlines, report the change and repaint. The engine path also
 * auto-sizes when not loading and recomputes bounds. Bounds, hit testing and outline drawing each
 * take one of three shapes: an arc band when bulged, the distorted outline, or the turned
 * rectangle. Loaded hands streamed lines to the engine, converts older layouts and recentres the
 * rotator.
 */
#include "objects/lo_text.h"

#include "drawing/draw_site.h"
#include "formats/property_table.h"
#include "formats/string_list.h"
#include "graphics/canvas.h"
#include "graphics/rect_utils.h"
#include "platform/win_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orvella {

namespace {

constexpr std::array<const char*, 3> kFieldTypeNames{"ftProduct", "ftCreatorJapanese", "ftCreatorEnglish"};

// Maps any angle into 0..359: -90 becomes 270 and 725 becomes 5.
int32_t normalisedAngle(int32_t degrees) { return ((degrees % 360) + 360) % 360; }

// The four corners of r turned by the rotator.
std::array<TPoint, 4> turnedCorners(const TRect& r, const TRotator& rotator)
{
    // Corners run left-top, right-top, right-bottom, left-bottom, so the turned points still form
    // a closed polygon in order.
    std::array<TPoint, 4> corners{TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom},
                                  TPoint{r.Left, r.Bottom}};
    for (TPoint& p : corners)
        rotator.TransformPoint(p);
    return corners;
}

}  // namespace

// The shadow colour as the optional colour the tool bars edit; it is
// disabled while the text has no shadow.
class TLOText::TShadowColorAccess final : public IDOOptionalColorSpec {
public:
    explicit TShadowColorAccess(TLOText& owner) : owner_(owner) {}
    // Identity and lifetime are forwarded to the owner, so holding this interface keeps the whole
    // text object alive.
    void* QueryInterface(const TGuid& iid) override { return owner_.QueryInterface(iid); }
    int AddRef() override { return owner_.AddRef(); }
    int Release() override { return owner_.Release(); }
    const TColorSpec& GetColorSpec() const override { return owner_.ShadowColor(); }
    void SetColorSpec(const TColorSpec& fill) override { owner_.ShadowColor().Assign(fill); }
    // Disabled exactly when the offsets match preset 0, the zero offset. SetDisabled is ignored,
    // because the state follows the offsets alone.
    bool GetDisabled() const override { return owner_.Shadow() == 0; }
    void SetDisabled(bool) override {}

private:
    TLOText& owner_;
};

const std::array<TPoint, 9>& TLOText::ShadowPresets()
{
    // Offsets in percent of the line height. Index 0 means no shadow, and indices 1 to 8 run left
    // to right and top to bottom, skipping the centre; index 5 is (7, 0).
    static const std::array<TPoint, 9> presets{TPoint{0, 0}, TPoint{-7, -7}, TPoint{0, -7}, TPoint{7, -7},
                                               TPoint{-7, 0}, TPoint{7, 0},  TPoint{-7, 7}, TPoint{0, 7},
                                               TPoint{7, 7}};
    return presets;
}

const TClassInfo& TLOText::StaticClassInfo()
{
    using C = TLOText;
    // Only one shadow form is written: the preset index when the offsets match one, and otherwise
    // both raw offsets. DiagonalAlign is never stored; it only feeds FeedAngle when set.
    static const TClassInfo info = DeclareClass<C, TLORectBase>("TLOText", {
        IntegerProperty("Version", &C::Version, &C::SetVersion),
        ObjectProperty("Text", &C::linesProperty),
        ObjectProperty("Font", &C::fontProperty),
        IntegerProperty("Align", &C::Align, &C::SetAlign).Default(0),
        BooleanProperty("Vertical", &C::Vertical, &C::SetVertical).Default(0),
        IntegerProperty("CharSpacing", &C::CharSpacing, &C::SetCharSpacing).Default(0),
        IntegerProperty("LineSpacing", &C::LineSpacing, &C::SetLineSpacing).Default(0),
        IntegerProperty("Angle", &C::Angle, &C::SetAngle),
        ObjectProperty("CoonsDistortion", &C::distortion_),
        IntegerProperty("DistortionRatio", &C::DistortionRatio, &C::SetDistortionRatio),
        ObjectProperty("TextColor", &C::textColor_),
        BooleanProperty("Outline", &C::Outline, &C::SetOutline).Default(0),
        ObjectProperty("OutlineColor", &C::outlineColor_),
        IntegerProperty("OutLineWidth", &C::OutLineWidth, &C::SetOutLineWidth).Default(0),
        IntegerProperty("Shadow", &C::Shadow, &C::SetShadow).Stored(&C::shadowIsPreset),
        IntegerProperty("ShadowOffsetX", &C::ShadowOffsetX, &C::SetShadowOffsetX).Stored(&C::shadowIsCustom),
        IntegerProperty("ShadowOffsetY", &C::ShadowOffsetY, &C::SetShadowOffsetY).Stored(&C::shadowIsCustom),
        ObjectProperty("ShadowColor", &C::shadowColor_),
        BooleanProperty("AutoSize", &C::AutoSize, &C::SetAutoSize),
        IntegerProperty("Bulge", &C::Bulge, &C::SetBulge),
        IntegerProperty("FieldNo", &C::FieldNo, &C::SetFieldNo),
        EnumProperty("FieldType", kFieldTypeNames, &C::FieldType, &C::SetFieldType),
        BooleanProperty("HanToZen", &C::HanToZen, &C::SetHanToZen).Default(0),
        BooleanProperty("NumToKnj", &C::NumToKnj, &C::SetNumToKnj).Default(0),
        BooleanProperty("MinusExc", &C::MinusExc, &C::SetMinusExc).Default(0),
        IntegerProperty("FeedAngle", &C::FeedAngle, &C::SetFeedAngle).Default(0),
        IntegerProperty("DiagonalAlign", &C::DiagonalAlign, &C::SetDiagonalAlign).NotStored(),
    });
    return info;
}

TLOText::TLOText()
    : distortion_(std::make_unique<TCoonsDistortion>()), textColor_(std::make_unique<TColorSpec>()),
      outlineColor_(std::make_unique<TColorSpec>()), shadowColor_(std::make_unique<TColorSpec>()),
      shadowAccess_(std::make_unique<TShadowColorAccess>(*this))
{
    // Every engine change goes through engineChanged, which keeps caches, auto-size and bounds in
    // step.
    engine_.OnChange = [this] { engineChanged(); };
    // A colour change leaves the layout alone, so it only drops the cached outlines, reports and
    // repaints, without auto-sizing or updating bounds.
    const auto colourChanged = [this] {
        dropOutlines();
        Changed();
        Invalidate();
    };
    textColor_->OnChange = colourChanged;
    outlineColor_->OnChange = colourChanged;
    shadowColor_->OnChange = colourChanged;
}

TLOText::~TLOText()
{
    // Detached first, so changes made while members are destroyed cannot call back into this
    // object.
    engine_.OnChange = nullptr;
}

TStringList& TLOText::linesStore() const
{
    // Created on first use, from both reading and writing paths.
    if (!linesStore_)
        linesStore_ = std::make_unique<TStringList>();
    return *linesStore_;
}

TStringList* TLOText::linesProperty() const
{
    TStringList& store = linesStore();
    // While reading, the stream fills the store; Loaded hands it on.
    if (!IsLoading())
        store.Lines = Text();
    return &store;
}

// The two predicates are exact opposites, so each stream carries either Shadow or the offset pair,
// never both.
bool TLOText::shadowIsPreset() const { return Shadow() != kCustomShadow; }

bool TLOText::shadowIsCustom() const { return Shadow() == kCustomShadow; }

void TLOText::engineChanged()
{
    // Outlines are dropped before auto-size, so any measurement is taken against the current state
    // rather than stale caches.
    dropOutlines();
    if (!IsLoading())
        ApplyAutoSize();
    Changed();
    Invalidate();
    UpdateBounds();
}

void TLOText::dropOutlines()
{
    glyphOutline_.reset();
    distortedOutline_.reset();
}

void TLOText::SetVersion(int32_t version)
{
    version_ = version;
    // Records that the stream carried a version. Loaded tells older documents by its absence.
    if (IsLoading())
        versionRead_ = true;
}

void TLOText::SetVertical(bool vertical)
{
    if (vertical == Vertical())
        return;
    // Skipped while loading or assigning, since the stored rectangle already has the turned shape.
    // For example, {0, 0, 100, 40} centred on (50, 20) becomes {30, -30, 70, 70}.
    if (!IsLoading() && !assigning_) {
        // Writing turns a quarter: width and height change places about the centre.
        const TRect& r = Rect();
        const TPoint c = rotator_.Centre();
        const int32_t w = RectWidth(r), h = RectHeight(r);
        TLORectBase::SetBoundsRect({c.x - h / 2, c.y - w / 2, c.x - h / 2 + h, c.y - w / 2 + w});
        rotator_.SetCentre(RectCenter(Rect()));
    }
    engine_.SetVertical(vertical);
}

void TLOText::SetAngle(int32_t degrees)
{
    // No equality check here: the rotator and the engine both receive the normalised angle on
    // every call.
    const int32_t angle = normalisedAngle(degrees);
    rotator_.SetAngle(angle);
    engine_.SetAngle(angle);
}

void TLOText::SetDistortionRatio(int32_t ratio)
{
    if (ratio == distortionRatio_)
        return;
    distortionRatio_ = ratio;
    engineChanged();
}

// An outline is never drawn without a width: one unit at least (a stream
// is read as it stands; Loaded mends it).
void TLOText::SetOutline(bool outline)
{
    if (outline == outline_)
        return;
    outline_ = outline;
    // While loading, the width is left as read.
    if (outline_ && outLineWidth_ < 1 && !IsLoading())
        outLineWidth_ = 1;
    engineChanged();
}

void TLOText::SetOutLineWidth(int32_t width)
{
    // Outside loading, the width has a floor of 1 with an outline and 0 without, so a negative
    // width becomes 0 or 1.
    if (!IsLoading())
        width = std::max(width, outline_ ? 1 : 0);
    if (width == outLineWidth_)
        return;
    outLineWidth_ = width;
    engineChanged();
}

int32_t TLOText::Shadow() const
{
    // Derived from the offsets each time: (7, 0) gives preset 5, while (10, 0) matches nothing and
    // gives kCustomShadow.
    const auto& presets = ShadowPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i] == TPoint{shadowOffsetX_, shadowOffsetY_})
            return int32_t(i);
    return kCustomShadow;
}

void TLOText::SetShadow(int32_t preset)
{
    // Out-of-range presets are ignored, and so is a preset whose offsets are already in place.
    if (preset < 0 || preset >= int32_t(ShadowPresets().size()))
        return;
    const TPoint offsets = ShadowPresets()[std::size_t(preset)];
    if (offsets == TPoint{shadowOffsetX_, shadowOffsetY_})
        return;
    shadowOffsetX_ = offsets.x;
    shadowOffsetY_ = offsets.y;
    engineChanged();
}

void TLOText::SetShadowOffsetX(int32_t percent)
{
    if (percent == shadowOffsetX_)
        return;
    shadowOffsetX_ = percent;
    engineChanged();
}

void TLOText::SetShadowOffsetY(int32_t percent)
{
    if (percent == shadowOffsetY_)
        return;
    shadowOffsetY_ = percent;
    engineChanged();
}

void TLOText::SetAutoSize(bool autoSize)
{
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    engineChanged();
}

void TLOText::SetFieldNo(int32_t field)
{
    if (field == fieldNo_)
        return;
    fieldNo_ = field;
    // Only reported as changed; the field number does not affect layout or drawing here.
    Changed();
}

void TLOText::SetFieldType(TFieldType type)
{
    if (type == fieldType_)
        return;
    fieldType_ = type;
    Changed();
}

void TLOText::SetDiagonalAlign(int32_t value)
{
    // Values 1 and 4 set a feed angle of 45, values 2 and 3 set -45, and any other value changes
    // nothing.
    if (value == 1 || value == 4)
        SetFeedAngle(45);
    else if (value == 2 || value == 3)
        SetFeedAngle(-45);
}

TPoint TLOText::PlainShadowOffset() const
{
    const int32_t h = LineHeight();
    // For a line height of 60 and an x offset of 7 percent, x is about 4 units.
    return {MulDiv(h, shadowOffsetX_, 100), MulDiv(h, shadowOffsetY_, 100)};
}

TPoint TLOText::ShadowOffset() const { return PlainShadowOffset(); }

void TLOText::SetBoundsRect(const TRect& rect)
{
    // The normalised copy is only used to detect a change. The base still receives the rectangle
    // as given.
    const TRect normal{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
                       std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom)};
    if (normal != Rect()) {
        // The text turns about the rectangle's centre: it moves first, so
        // that the bounds the base computes for the site are the new ones.
        rotator_.SetCentre(RectCenter(normal));
        dropOutlines();
    }
    TLORectBase::SetBoundsRect(rect);
}

void TLOText::ApplyAutoSize()
{
    // Only runs with auto-size on, when not bulged, and when the parent is a drawing site.
    if (!autoSize_ || IsBulged() || !dynamic_cast<TDrawSite*>(Parent()))
        return;
    const TRect rect = Rect();
    const int32_t align = Align();
    const bool vertical = Vertical();
    TRect b = engine_.TextBounds(rect, true);
    // A text narrower than kMinimumSide is widened. Vertical or right-aligned (2) text grows
    // leftwards, centred (1) text grows about its middle, and other text grows rightwards.
    if (RectWidth(b) < kMinimumSide) {
        if (vertical || align == 2)
            b.Left = b.Right - kMinimumSide;
        else if (align == 1)
            b.Left = (b.Left + b.Right) / 2 - kMinimumSide / 2;
        b.Right = b.Left + kMinimumSide;
    }
    // Only vertical text with alignment 2 grows upwards or with alignment 1 about its middle; all
    // other text grows downwards.
    if (RectHeight(b) < kMinimumSide) {
        if (vertical && align == 2)
            b.Top = b.Bottom - kMinimumSide;
        else if (vertical && align == 1)
            b.Top = (b.Top + b.Bottom) / 2 - kMinimumSide / 2;
        b.Bottom = b.Top + kMinimumSide;
    }
    const bool noExtent = RectWidth(rect) == 0 || RectHeight(rect) == 0;
    // An unturned text, or alignment 3 with a zero-sized rectangle, simply takes the measured box.
    if (Angle() == 0 || (align == 3 && noExtent)) {
        SetBoundsRect(b);
        return;
    }
    // A turned text keeps its anchor where it is on the page.
    const auto anchor = [&](const TRect& r) -> TPoint {
        if (!vertical) {
            if (align == 1)
                return {(r.Left + r.Right) / 2, r.Top};
            if (align == 2)
                return {r.Right, r.Top};
            return {r.Left, r.Top};
        }
        if (align == 1)
            return {r.Right, (r.Top + r.Bottom) / 2};
        if (align == 2)
            return {r.Right, r.Bottom};
        return {r.Right, r.Top};
    };
    // An empty rectangle has no reliable middle, so the rotator's centre stands in for it.
    const TPoint oldCentre = rect.IsEmpty() ? rotator_.Centre() : RectCenter(rect);
    // Each anchor is turned about its own rectangle's centre. Shifting b by their difference puts
    // the new anchor on the page exactly where the old one was.
    const TPoint oldAnchor = TRotator(Angle(), oldCentre).Transformed(anchor(rect));
    const TPoint newAnchor = TRotator(Angle(), RectCenter(b)).Transformed(anchor(b));
    SetBoundsRect(OffsetRect(b, oldAnchor.x - newAnchor.x, oldAnchor.y - newAnchor.y));
}

void TLOText::SetExtent(int32_t width, int32_t height)
{
    const TRect& r = Rect();
    // Turned or bulged bounds do not grow linearly, so the rectangle is scaled instead. With a
    // width of 100, bounds 140 wide and a request of 70, the new width is 50. The max(1, ...)
    // avoids dividing by zero.
    if (IsBulged() || Angle() != 0) {
        const TRect bounds = GetLogicalBounds();
        const int32_t bw = std::max(1, RectWidth(bounds)), bh = std::max(1, RectHeight(bounds));
        SetBoundsRect({r.Left, r.Top, r.Left + MulDiv(RectWidth(r), width, bw),
                       r.Top + MulDiv(RectHeight(r), height, bh)});
        return;
    }
    const TRect bounds = GetLogicalBounds();
    // The difference is added, so outline and shadow margins are kept. With a width of 100 and
    // bounds of 110, a request of 150 moves the right edge by 40.
    SetBoundsRect({r.Left, r.Top, r.Right + width - RectWidth(bounds), r.Bottom + height - RectHeight(bounds)});
}

TRect TLOText::turnedBounds(const TRect& rect) const
{
    // Axis-aligned box around the four turned corners, seeded with the first corner so that no
    // extreme constants are needed.
    const auto corners = turnedCorners(rect, rotator_);
    TRect b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const TPoint& p : corners) {
        b.Left = std::min(b.Left, p.x);
        b.Top = std::min(b.Top, p.y);
        b.Right = std::max(b.Right, p.x);
        b.Bottom = std::max(b.Bottom, p.y);
    }
    return b;
}

TRect TLOText::arcBand() const
{
    // An invalid arc yields an empty rectangle at the top-left corner.
    const TSimpleText::TArc arc = engine_.ArcOfChord(Rect());
    if (!arc.Valid)
        return {Rect().Left, Rect().Top, Rect().Left, Rect().Top};
    const int32_t h = LineHeight();
    const int32_t n = int32_t(engine_.DisplayLines().size());
    // Total depth of the lines: 2 lines at height 30 with spacing 5 give 65. The inner radius is
    // clamped at 0.
    const double cross = double(n) * (h + LineSpacing()) - LineSpacing();
    const double outer = arc.OuterRadius;
    const double inner = std::max(0.0, outer - cross);
    const double sign = Bulge() > 0 ? 1 : -1;
    double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
    // Samples 49 angles, both ends included, on the inner and outer radius, then floors and ceils
    // the box so that every sample lies inside.
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
        // A negative bulge sweeps the other way from the start angle.
        const double a = arc.Start + sign * arc.Sweep * i / kSteps;
        for (double radius : {outer, inner}) {
            const double x = arc.CentreX + std::cos(a) * radius, y = arc.CentreY + std::sin(a) * radius;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    return {int32_t(std::floor(left)), int32_t(std::floor(top)), int32_t(std::ceil(right)),
            int32_t(std::ceil(bottom))};
}

TRect TLOText::GetLogicalBounds() const
{
    const TPoint shadow = ShadowOffset();
    // The bulged band grows by the outline width, is joined with its shadow copy, and then gains
    // half a line height on every side.
    if (IsBulged()) {
        const TRect band = arcBand();
        const int32_t h = LineHeight();
        TRect b = InflateRect(band, outLineWidth_, outLineWidth_);
        b = UnionRect(b, OffsetRect(b, shadow.x, shadow.y));
        return InflateRect(b, h / 2, h / 2);
    }
    const TRect r = Rect();
    // The outline-grown rectangle is joined with the shadow-shifted rectangle before turning, so
    // the shadow turns with the text.
    const TRect grown = UnionRect(InflateRect(r, outLineWidth_, outLineWidth_), OffsetRect(r, shadow.x, shadow.y));
    TRect bounds = turnedBounds(grown);
    if (IsDistorted()) {
        // Many patterns push the glyphs beyond the rectangle; the shadow is
        // the same outline moved on the page. One unit more keeps the
        // anti-aliased edge.
        const TStroke& outline = DistortedOutline();
        if (outline.Count() > 0) {
            const int32_t grow = outLineWidth_ + 1;
            const TRect ink = InflateRect(outline.Bounds(), grow, grow);
            bounds = UnionRect(bounds, UnionRect(ink, OffsetRect(ink, shadow.x, shadow.y)));
        }
    }
    return bounds;
}

bool TLOText::HitTest(TPoint logical)
{
    if (!IsBulged()) {
        // Turning the point back about the centre lets the unturned rectangle be tested directly.
        const TPoint p = TRotator(-Angle(), rotator_.Centre()).Transformed(logical);
        return PtInRect(Rect(), p);
    }
    const TSimpleText::TArc arc = engine_.ArcOfChord(Rect());
    if (!arc.Valid)
        return false;
    const int32_t h = LineHeight();
    const int32_t n = int32_t(engine_.DisplayLines().size());
    // The ring is at least 3 units deep, so even an empty text can be hit.
    const double cross = std::max(3.0, double(n) * (h + LineSpacing()) - LineSpacing());
    const double dx = logical.x - arc.CentreX, dy = logical.y - arc.CentreY;
    const double distance = std::hypot(dx, dy);
    if (distance > arc.OuterRadius || distance < arc.OuterRadius - cross)
        return false;
    // Within the sweep, measured from the start in the direction of writing.
    double a = std::atan2(dy, dx) - arc.Start;
    if (Bulge() < 0)
        a = -a;
    // atan2 gives -pi to pi. Adding 4 pi before fmod keeps the angle positive, so -pi/2 becomes 3
    // pi/2.
    a = std::fmod(a + 4 * std::numbers::pi, 2 * std::numbers::pi);
    return a <= arc.Sweep;
}

void TLOText::DrawOutline(TCanvas& canvas)
{
    // Bulged text outlines its band box, distorted text outlines its glyph bounds, and all other
    // text outlines its text box and frame, both turned.
    if (IsBulged()) {
        const TRect band = arcBand();
        canvas.Polygon({{band.Left, band.Top}, {band.Right, band.Top}, {band.Right, band.Bottom},
                        {band.Left, band.Bottom}});
        return;
    }
    if (IsDistorted()) {
        const TRect b = DistortedOutline().Bounds();
        canvas.Polygon({{b.Left, b.Top}, {b.Right, b.Top}, {b.Right, b.Bottom}, {b.Left, b.Bottom}});
        return;
    }
    const auto text = turnedCorners(engine_.TextBounds(Rect()), rotator_);
    canvas.Polygon(std::vector<TPoint>(text.begin(), text.end()));
    const auto frame = turnedCorners(Rect(), rotator_);
    canvas.Polygon(std::vector<TPoint>(frame.begin(), frame.end()));
}

// The font is reported at the measuring resolution, not the screen's.
TFont TLOText::GetFont() const { return Font().ToFont(kMeasuringPixelsPerInch); }

void TLOText::SetFont(const TFont& font) { Font().AssignFont(font); }

// --- the chord and bulge of the arc layout ---

TPoint TLOText::GetStartPoint() const
{
    const TRect& r = Rect();
    const TPoint c = RectCenter(r);
    // The chord runs through the rectangle's middle: from left to right for horizontal text, or
    // from top to bottom for vertical text, then turned.
    return rotator_.Transformed(Vertical() ? TPoint{c.x, r.Top} : TPoint{r.Left, c.y});
}

TPoint TLOText::GetEndPoint() const
{
    const TRect& r = Rect();
    const TPoint c = RectCenter(r);
    return rotator_.Transformed(Vertical() ? TPoint{c.x, r.Bottom} : TPoint{r.Right, c.y});
}

void TLOText::SetStartPoint(int32_t x, int32_t y) { setChord({x, y}, GetEndPoint()); }

void TLOText::SetEndPoint(int32_t x, int32_t y) { setChord(GetStartPoint(), {x, y}); }

void TLOText::setChord(TPoint start, TPoint end)
{
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    const int32_t length = RoundHalfAway(std::hypot(dx, dy));
    // Vertical text runs along the rectangle's y axis, so a chord pointing straight down (90
    // degrees) means an angle of 0.
    int32_t angle = RoundHalfAway(std::atan2(dy, dx) * 180 / std::numbers::pi);
    if (Vertical())
        angle -= 90;
    // Example: from (0, 0) to (100, 100) gives length 141, angle 45 and middle (50, 50). A
    // horizontal text 20 high then gets {-20, 40, 121, 60}.
    const TPoint middle{RoundHalfAway((double(start.x) + end.x) / 2), RoundHalfAway((double(start.y) + end.y) / 2)};
    const TRect& r = Rect();
    // Both updates are nested so the new bounds and angle report as one change.
    BeginUpdate();
    engine_.BeginUpdate();
    if (Vertical()) {
        const int32_t w = RectWidth(r);
        SetBoundsRect({middle.x - w / 2, middle.y - length / 2, middle.x - w / 2 + w, middle.y - length / 2 + length});
    } else {
        const int32_t h = RectHeight(r);
        SetBoundsRect({middle.x - length / 2, middle.y - h / 2, middle.x - length / 2 + length, middle.y - h / 2 + h});
    }
    SetAngle(angle);
    engine_.EndUpdate();
    EndUpdate();
}

TPoint TLOText::GetMiddlePoint() const
{
    const TPoint a = GetStartPoint(), b = GetEndPoint();
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double d = std::hypot(dx, dy);
    const double mx = (double(a.x) + b.x) / 2, my = (double(a.y) + b.y) / 2;
    // A zero-length chord has no normal, so the bulge is ignored.
    if (d == 0)
        return {RoundHalfAway(mx), RoundHalfAway(my)};
    // The arc rises on the left of the chord seen from its start (upwards
    // for a left-to-right chord) for a positive bulge.
    return {RoundHalfAway(mx + dy / d * Bulge()), RoundHalfAway(my - dx / d * Bulge())};
}

void TLOText::SetMiddlePoint(TPoint point)
{
    const TPoint a = GetStartPoint(), b = GetEndPoint();
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double d = std::hypot(dx, dy);
    if (d == 0)
        return;
    const double mx = (double(a.x) + b.x) / 2, my = (double(a.y) + b.y) / 2;
    BeginUpdate();
    // Signed distance from the chord's middle, the inverse of GetMiddlePoint: the point (50, -20)
    // on the chord above gives a bulge of 20.
    SetBulge(RoundHalfAway(((point.x - mx) * dy - (point.y - my) * dx) / d));
    if (snapRequested_)
        snapBulge();
    EndUpdate();
}

void TLOText::BeginEdit()
{
    const TPoint a = GetStartPoint(), b = GetEndPoint();
    // Remembers the chord's middle at the start of the edit; snapBulge recentres on it.
    editMiddle_ = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    snapRequested_ = false;
}

void TLOText::EndEdit() { snapRequested_ = false; }

void TLOText::snapBulge()
{
    // A small nonzero bulge, strictly between -50 and 50, snaps back to a straight text centred
    // where the edit began.
    if (Bulge() > -50 && Bulge() < 50 && Bulge() != 0) {
        SetBulge(0);
        SetBoundsRect(CenterRectAt(Rect(), editMiddle_));
    }
}

// --- copying and loading ---

void TLOText::Assign(const TDrawObject& source)
{
    const auto* other = dynamic_cast<const TLOText*>(&source);
    // A text source that is this object, or a source that is not a text, goes to the base only.
    if (!other || other == this) {
        TLORectBase::Assign(source);
        return;
    }
    // SetVertical checks assigning_ to skip its quarter-turn swap while copying.
    assigning_ = true;
    BeginUpdate();
    engine_.BeginUpdate();
    try {
        TLORectBase::Assign(source);
        version_ = other->version_;
        engine_.Assign(other->engine_);
        rotator_.SetAngle(other->Angle());
        // Centred on the rectangle just copied by the base, not on the source's rotator.
        rotator_.SetCentre(RectCenter(Rect()));
        distortion_->Assign(*other->distortion_);
        distortionRatio_ = other->distortionRatio_;
        textColor_->Assign(*other->textColor_);
        outline_ = other->outline_;
        outlineColor_->Assign(*other->outlineColor_);
        outLineWidth_ = other->outLineWidth_;
        shadowOffsetX_ = other->shadowOffsetX_;
        shadowOffsetY_ = other->shadowOffsetY_;
        shadowColor_->Assign(*other->shadowColor_);
        autoSize_ = other->autoSize_;
        fieldNo_ = other->fieldNo_;
        fieldType_ = other->fieldType_;
    } catch (...) {
        engine_.EndUpdate();
        EndUpdate();
        assigning_ = false;
        throw;
    }
    engine_.EndUpdate();
    EndUpdate();
    assigning_ = false;
    // Runs once, after both updates close, so caches, auto-size and bounds follow the copied
    // state.
    engineChanged();
}

void TLOText::Loaded()
{
    TLORectBase::Loaded();
    // Only set when the stream or a writer created the store.
    if (linesStore_)
        engine_.SetText(linesStore_->Lines);
    // Older documents: an outline always has a width.
    if (outline_ && outLineWidth_ == 0)
        outLineWidth_ = 1;
    const int32_t h = LineHeight();
    if (Align() == 4 || Align() == 5) {
        // The earlier circle layouts become an arc in a square.
        const TRect r = Rect();
        const int32_t side = std::min(RectWidth(r), RectHeight(r));
        // Example: a rectangle of 200 by 160 with a line height of 20 gives side 160 and a bulge
        // of 70 (-70 for alignment 5). It then becomes a centred square of 140.
        SetBulge(Align() == 4 ? (side - h) / 2 : (h - side) / 2);
        const TPoint c = RectCenter(r);
        TRect square{c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side};
        SetBoundsRect(InflateRect(square, -(h / 2), -(h / 2)));
        SetAlign(1);
    }
    // A stream without the version predates the current arc layout.
    const bool currentLayout = versionRead_ && version_ == kLayoutVersion;
    versionRead_ = false;
    // Older arc texts become one centred line without character spacing. Vertical ones become a
    // square of their width, turned a further -90 degrees.
    if (!currentLayout && Bulge() != 0) {
        SetAlign(1);
        SetCharSpacing(0);
        if (Text().size() > 1)
            SetText({Text().front()});
        if (Vertical()) {
            const TRect r = Rect();
            const int32_t w = RectWidth(r);
            SetBoundsRect(CenterRectAt({0, 0, w, w}, RectCenter(r)));
            SetAngle(Angle() - 90);
        }
    }
    // Marked current, so the next save writes the present layout version.
    version_ = kLayoutVersion;
    rotator_.SetCentre(RectCenter(Rect()));
    dropOutlines();
    UpdateBounds();
}

void* TLOText::QueryInterface(const TGuid& iid)
{
    if (iid == IDOFeedAngle::IID)
        return Offer<IDOFeedAngle>(this);
    if (iid == IDOOptionalColorSpec::IID) {
        AddRef();
        // The access object forwards AddRef and Release to this object, so the reference is taken
        // here on the owner.
        return static_cast<IDOOptionalColorSpec*>(shadowAccess_.get());
    }
    if (iid == IDOColorSpec::IID)
        return Offer<IDOColorSpec>(this);
    // Offered only when bulged or undistorted.
    if (iid == IDOCurve::IID && (IsBulged() || distortion_->IsEmpty()))
        return Offer<IDOCurve>(this);
    if (iid == IDOBulgeSnap::IID)
        return Offer<IDOBulgeSnap>(this);
    if (iid == IDOAlign::IID)
        return Offer<IDOAlign>(this);
    if (iid == IDOFont::IID)
        return Offer<IDOFont>(this);
    if (iid == IDOVertical::IID)
        return Offer<IDOVertical>(this);
    if (iid == IDOAutoSize::IID)
        return Offer<IDOAutoSize>(this);
    if (iid == IDORotate::IID)
        return Offer<IDORotate>(this);
    return TLORectBase::QueryInterface(iid);
}

}  // namespace orvella
