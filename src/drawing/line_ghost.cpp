/*
 * Builds drag outlines for lines and three-point curves: one end is dragged, or a curve's middle
 * point, and new lines and curves are drawn by dragging. Each Move reads the points of the
 * unchanged object and writes the result into the clone, so every event is computed afresh from
 * the press position. Curve ghosts enclose the clone's changes between BeginEdit in Start and
 * EndEdit in Apply or in the destructor, whichever comes first, with editing_ tracking which.
 * Creation ghosts first collapse the figure to the snapped press point and then act as an end
 * drag, reporting Created after they apply. A curve's middle point either bends the curve, up to a
 * limit set by the ghost's bounds, or wraps the curve onto a circle about their centre while
 * keeping its length.
 */
#include "drawing/line_ghost.h"

#include "drawing/do_interfaces.h"
#include "drawing/draw_object.h"
#include "drawing/draw_site.h"
#include "drawing/ghost_geometry.h"
#include "graphics/arc_geometry.h"
#include "graphics/rect_utils.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace orvella {

namespace {

// Angles inside this file are in radians.
constexpr long double kFullTurn = 2 * std::numbers::pi_v<long double>;

// std::fmod keeps the sign of its input, so negative results are shifted up one turn: for example,
// −π/2 becomes 3π/2, which maps every angle into [0, 2π).
long double normalizedRadians(long double radians)
{
    radians = std::fmod(radians, kFullTurn);
    return radians < 0 ? radians + kFullTurn : radians;
}

TPoint chordMiddle(TPoint a, TPoint b)
{
    // The sums are taken in 64 bits so that two large coordinates cannot overflow before halving.
    // Division truncates toward zero, so (3,−3) and (0,0) give (1,−1).
    return {int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2)};
}

// Half the length of the figure through s, m and e: along the arc, or half
// the chord when it is straight or too flat or wide to be drawn as an arc.
long double figureHalfLength(TPoint s, TPoint m, TPoint e)
{
    const long double halfChord = PointDistance(s, e) / 2;
    // A zero sagitta means the middle point lies on the chord, so the figure is straight.
    if (SignedSagitta(s, m, e) == 0)
        return halfChord;
    const TArc arc = ArcFromPoints(s, m, e);
    if (arc.Radius < 1 || arc.Radius > kMaxArcRadius)
        return halfChord;
    // The span runs from the start angle to the end angle, in the direction of increasing angle.
    long double span = normalizedRadians(arc.EndAngle - arc.StartAngle);
    const TPoint centre{arc.cx, arc.cy};
    // PointAngle is converted from degrees, as the factor 2π/360 implies. If the middle point lies
    // beyond the span, the figure takes the other arc: with a start of 0, an end of π/2 and the
    // middle at π, the span becomes 3π/2.
    const long double middle = normalizedRadians(PointAngle(m, centre) * kFullTurn / 360 - arc.StartAngle);
    if (middle > span)
        span = kFullTurn - span;  // the figure runs the other way round
    // Half the arc length is radius × span / 2: a radius of 100 over a span of π gives about 157.
    return arc.Radius * span / 2;
}

}  // namespace

// --- lines ---------------------------------------------------------------------

TLineGhost::TLineGhost(TDrawObject& object, int handleIndex) : TUniversalGhost(object, handleIndex, "移動・サイズ変更")
{
}

void TLineGhost::Move(TPoint offset, TShiftState shift)
{
    const TIntfRef<IDOLine> line = Supports<IDOLine>(&Object());
    const TIntfRef<IDOLine> clone = Supports<IDOLine>(&Clone());
    if (!line || !clone)
        return;
    // Handle 0 moves the start point; any other handle moves the end point.
    const bool movesStart = HandleIndex() == 0;
    const TPoint from = movesStart ? line->GetStartPoint() : line->GetEndPoint();
    const TPoint fixed = movesStart ? line->GetEndPoint() : line->GetStartPoint();
    TPoint to{from.x + offset.x, from.y + offset.y};
    // A zero offset is not snapped, so a click without movement leaves the point exactly where it
    // was.
    if (offset.x != 0 || offset.y != 0)
        to = Snap(to);
    // The constraint follows snapping, so it decides the final point.
    if (shift & ssShift)
        to = ConstrainLineEnd(to, fixed);
    if (movesStart)
        clone->SetStartPoint(to.x, to.y);
    else
        clone->SetEndPoint(to.x, to.y);
}

// Handle 1: a new line is drawn by moving its end point away from the press.
TLineCreateGhost::TLineCreateGhost(TDrawObject& object) : TLineGhost(object, 1), TCreationGhost(object)
{
    SetCaption({});
}

void TLineCreateGhost::Start(TDrawSite& site, const TRect& bounds, TPoint start, TShiftState shift)
{
    // The base Start runs first, so the object and the clone are both collapsed to the snapped
    // press point afterwards; the outline starts as a dot and the first Move measures from there.
    TLineGhost::Start(site, bounds, start, shift);
    site.SetAllSelected(false);
    const TPoint p = Snap(start);
    for (TDrawObject* object : {&Object(), &Clone()})
        if (const TIntfRef<IDOLine> line = Supports<IDOLine>(object)) {
            line->SetStartPoint(p.x, p.y);
            line->SetEndPoint(p.x, p.y);
        }
}

void TLineCreateGhost::Apply(TShiftState shift)
{
    // Created is reported only after the base Apply has run.
    TLineGhost::Apply(shift);
    Created();
}

// --- curves ----------------------------------------------------------------------

TCurveGhost::TCurveGhost(TDrawObject& object, int handleIndex)
    : TUniversalGhost(object, handleIndex, "移動・サイズ変更")
{
}

TCurveGhost::~TCurveGhost()
{
    // Ends an edit left open by a drag that was dropped without Apply. Exceptions are logged
    // because a destructor must not throw.
    try {
        endEdit();
    } catch (...) {
        qWarning("ending the edit of a curve outline failed");
    }
}

void TCurveGhost::endEdit()
{
    // editing_ makes the call idempotent: Apply and the destructor both call it, but EndEdit runs
    // once for each BeginEdit.
    if (!editing_)
        return;
    editing_ = false;
    if (const TIntfRef<IDOCurve> curve = Supports<IDOCurve>(&Clone()))
        curve->EndEdit();
}

void TCurveGhost::Start(TDrawSite& site, const TRect& bounds, TPoint start, TShiftState shift)
{
    TUniversalGhost::Start(site, bounds, start, shift);
    // If Start runs twice without an Apply in between, editing_ stops a second BeginEdit.
    if (const TIntfRef<IDOCurve> curve = Supports<IDOCurve>(&Clone()); curve && !editing_) {
        curve->BeginEdit();
        editing_ = true;
    }
}

void TCurveGhost::Apply(TShiftState shift)
{
    // The clone's edit is ended before the base Apply runs.
    endEdit();
    TUniversalGhost::Apply(shift);
}

void TCurveGhost::Move(TPoint offset, TShiftState shift)
{
    // A bulged text straightens when the drag leaves it only slightly bent,
    // except while its middle is wrapped onto a circle.
    const TIntfRef<IDOBulgeSnap> snap = Supports<IDOBulgeSnap>(&Clone());
    // Bulge snapping stays on during the move, except for the middle handle in circular mode. It
    // is switched off afterwards, so it affects only the changes made here.
    if (snap)
        snap->SetBulgeSnap(!(HandleIndex() == kCurveMiddleHandle && circularFor(shift)));
    switch (HandleIndex()) {
    case kCurveStartHandle: moveEnd(true, offset, shift); break;
    case kCurveEndHandle: moveEnd(false, offset, shift); break;
    case kCurveMiddleHandle: moveMiddle(offset, shift); break;
    // Any other handle leaves the clone unchanged.
    default: break;
    }
    if (snap)
        snap->SetBulgeSnap(false);
}

bool TCurveGhost::circularFor(TShiftState shift) const
{
    // Alt alone: never circular. Shift with Alt: the opposite of the CircumMove setting. No key,
    // or Shift alone: the setting itself. Other keys are ignored.
    const TShiftState keys = shift & (ssShift | ssAlt);
    if (keys == ssAlt)
        return false;
    if (keys == (ssShift | ssAlt))
        return !MoveSettings().CircumMove;
    return MoveSettings().CircumMove;
}

void TCurveGhost::moveEnd(bool start, TPoint offset, TShiftState shift)
{
    const TIntfRef<IDOCurve> curve = Supports<IDOCurve>(&Object());
    const TIntfRef<IDOCurve> clone = Supports<IDOCurve>(&Clone());
    if (!curve || !clone)
        return;
    const TPoint s = curve->GetStartPoint();
    const TPoint e = curve->GetEndPoint();
    const TPoint m = curve->GetMiddlePoint();
    const TPoint from = start ? s : e;
    TPoint to{from.x + offset.x, from.y + offset.y};
    if (offset.x != 0 || offset.y != 0)
        to = Snap(to);

    // While a curve is being created, the middle point is kept at the chord's midpoint.
    if (creating_ && !start) {
        // A new curve is drawn straight from where the press was.
        clone->SetStartPoint(s.x, s.y);
        clone->SetEndPoint(to.x, to.y);
        clone->SetMiddlePoint(chordMiddle(s, to));
        return;
    }
    // The ends are first reset to the object's, then only the dragged end moves.
    if (shift & ssShift) {
        // The arc is fitted again through the middle point, which stays.
        clone->SetStartPoint(s.x, s.y);
        clone->SetEndPoint(e.x, e.y);
        clone->SetMiddlePoint(m);
        if (start)
            clone->SetStartPoint(to.x, to.y);
        else
            clone->SetEndPoint(to.x, to.y);
        return;
    }
    // The other end mirrors the move along the chord, so that the figure
    // stretches evenly about its middle point.
    const TPoint moved{to.x - from.x, to.y - from.y};
    // The chord angle is rounded, then the move is turned into the chord's frame; its component
    // along the chord is negated for the other end, while the sideways part is kept. With a
    // horizontal chord, moving the start by (−10,5) moves the end by (10,5): the chord grows by 10
    // at each end, and both ends shift the same way sideways.
    const long double chord = std::round(PointAngle(e, s));
    const TPoint along = TurnPoint(moved, {0, 0}, -chord);
    const TPoint mirrored = TurnPoint({-along.x, along.y}, {0, 0}, chord);
    const TPoint other = start ? e : s;
    const TPoint otherTo{other.x + mirrored.x, other.y + mirrored.y};
    const TPoint newStart = start ? to : otherTo;
    const TPoint newEnd = start ? otherTo : to;
    clone->SetStartPoint(newStart.x, newStart.y);
    clone->SetEndPoint(newEnd.x, newEnd.y);
    clone->SetMiddlePoint(m);
}

void TCurveGhost::moveMiddle(TPoint offset, TShiftState shift)
{
    const TIntfRef<IDOCurve> curve = Supports<IDOCurve>(&Object());
    const TIntfRef<IDOCurve> clone = Supports<IDOCurve>(&Clone());
    if (!curve || !clone)
        return;
    const TPoint s = curve->GetStartPoint();
    const TPoint e = curve->GetEndPoint();
    const TPoint m = curve->GetMiddlePoint();
    TPoint p{m.x + offset.x, m.y + offset.y};

    // In circular mode the dragged point is not snapped. The radius is its distance from the
    // centre of the bounds, but never less than kMinimumWrapRadius.
    if (circularFor(shift)) {
        const TPoint centre = RectCenter(Limit());
        const long double radius = std::max<long double>(PointDistance(p, centre), kMinimumWrapRadius);
        // Half the figure's length divided by the radius gives the half angle, so the curve keeps
        // its length: a half length of 157 on a radius of 100 gives about π/2 on each side of the
        // pointer's angle.
        const long double half = figureHalfLength(s, m, e) / radius;
        const long double at = PointAngle(p, centre) * kFullTurn / 360;
        TArc arc;
        arc.cx = centre.x;
        arc.cy = centre.y;
        arc.Radius = RoundHalfAway(radius);
        arc.StartAngle = normalizedRadians(at - half);
        arc.EndAngle = normalizedRadians(at + half);
        TPoint newStart, newMiddle, newEnd;
        // The middle point that ArcEndPoints returns is discarded; the dragged point becomes the
        // middle.
        ArcEndPoints(arc, newStart, newMiddle, newEnd);
        clone->SetStartPoint(newStart.x, newStart.y);
        clone->SetEndPoint(newEnd.x, newEnd.y);
        clone->SetMiddlePoint(p);
        return;
    }
    if (offset.x != 0 || offset.y != 0)
        p = Snap(p);
    // The bend is capped at the shorter side of the bounds: in 800×600 bounds a sagitta of −900
    // becomes −600, and its sign is kept.
    const int32_t side = std::min(RectWidth(Limit()), RectHeight(Limit()));
    const int32_t sagitta = SignedSagitta(s, p, e);
    if (std::abs(int64_t(sagitta)) > side)
        p = BulgeMiddlePoint(s, e, sagitta > 0 ? side : -side);
    clone->SetStartPoint(s.x, s.y);
    clone->SetEndPoint(e.x, e.y);
    clone->SetMiddlePoint(p);
}

TCurveCreateGhost::TCurveCreateGhost(TDrawObject& object) : TCurveGhost(object, kCurveEndHandle), TCreationGhost(object)
{
    // creating_ makes moveEnd keep the new curve straight.
    creating_ = true;
    SetCaption({});
}

void TCurveCreateGhost::Start(TDrawSite& site, const TRect& bounds, TPoint start, TShiftState shift)
{
    // Order matters here: the object is collapsed to the snapped press point, the clone copies it,
    // and only then does the base Start call BeginEdit, on the collapsed clone.
    site.SetAllSelected(false);
    const TPoint p = Snap(start);
    if (const TIntfRef<IDOCurve> curve = Supports<IDOCurve>(&Object())) {
        curve->SetStartPoint(p.x, p.y);
        curve->SetEndPoint(p.x, p.y);
        curve->SetMiddlePoint(p);
    }
    Clone().Assign(Object());
    TCurveGhost::Start(site, bounds, start, shift);
}

void TCurveCreateGhost::Apply(TShiftState shift)
{
    TCurveGhost::Apply(shift);
    Created();
}

}  // namespace orvella
