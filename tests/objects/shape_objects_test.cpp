// Lines, arcs, rectangles, ellipses and decorative lines: their geometry,
// their painting against independent rasterisations, hit tests, and their
// stored forms through Free Pascal's runtime.

#include "drawing/designer.h"
#include "formats/component_stream.h"
#include "formats/property_table.h"
#include "frame/app_frame.h"
#include "frame/program_macros.h"
#include "frame/required_file.h"
#include "graphics/arc_geometry.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "graphics/picture_scale.h"
#include "objects/lo_deco_line.h"
#include "objects/lo_line.h"
#include "objects/lo_rect.h"
#include "objects/object_classes.h"
#include "graphics/transform_test_util.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>
#include <regex>

namespace orvella {
namespace {

// A solid white fill, so every later check can compare exact colours against clWhite.
void fillWhite(TBitmap& bitmap)
{
    bitmap.Canvas().Brush() = TBrush{clWhite, TBrushStyle::bsSolid};
    bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

// Exact colour matches only; mixed or blended pixels are not counted.
int countPixels(const TBitmap& bitmap, TColor color)
{
    int count = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            count += bitmap.GetPixelColor(x, y) == color;
    return count;
}

// --- lines ---

struct AngleCase {
    // Start and end point, and the angle in degrees expected from them.
    TPoint start, end;
    int32_t angle;
};

class LineAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(LineAngle, IsTheDirectionFromStartToEnd)
{
    TLOLine line;
    line.SetStartPoint(GetParam().start.x, GetParam().start.y);
    line.SetEndPoint(GetParam().end.x, GetParam().end.y);
    EXPECT_EQ(line.Angle(), GetParam().angle);
}

// With y growing downward (0, 100) is 90 and (0, -100) is -90; (-100, 1) gives 179, so angles run
// up to 180, and a line of one point gives 0.
INSTANTIATE_TEST_SUITE_P(Table, LineAngle,
                         ::testing::Values(AngleCase{{0, 0}, {100, 0}, 0}, AngleCase{{0, 0}, {0, 100}, 90},
                                           AngleCase{{100, 0}, {0, 0}, 180}, AngleCase{{0, 0}, {0, -100}, -90},
                                           AngleCase{{0, 0}, {100, 100}, 45}, AngleCase{{0, 0}, {-100, 1}, 179},
                                           AngleCase{{5, 5}, {5, 5}, 0}));

TEST(Line, SettingTheAngleTurnsBothEndsAboutTheMiddle)
{
    TLOLine line;
    line.SetEndPoint(100, 0);
    // The centre of (0, 0)..(100, 0) is (50, 0).
    EXPECT_EQ(line.RotationCentre(), (TPoint{50, 0}));
    // Both ends turn 90 degrees clockwise about (50, 0): (0, 0) goes to (50, -50) and (100, 0) to
    // (50, 50).
    line.SetAngle(90);
    EXPECT_EQ(line.StartPoint(), (TPoint{50, -50}));
    EXPECT_EQ(line.EndPoint(), (TPoint{50, 50}));
    EXPECT_EQ(line.Angle(), 90);
    // The centre of an odd span rounds up; of a negative one toward zero.
    line.SetStartPoint(-3, 0);
    line.SetEndPoint(0, 0);
    // (-3 + 0) / 2 is -1.5, kept as -1.
    EXPECT_EQ(line.RotationCentre(), (TPoint{-1, 0}));
}

TEST(Line, BoundsReachHalfTheWidthBeyondEveryPoint)
{
    TLOLine line;
    line.SetEndPoint(100, 0);
    // The default width of 10 reaches 5 beyond each point; width 40 reaches 20.
    EXPECT_EQ(line.GetLogicalBounds(), (TRect{-5, -5, 105, 5}));
    line.SetLineWidth(40);
    EXPECT_EQ(line.GetLogicalBounds(), (TRect{-20, -20, 120, 20}));
    // A line of one point is still a round dot.
    line.SetEndPoint(0, 0);
    EXPECT_EQ(line.GetLogicalBounds(), (TRect{-20, -20, 20, 20}));
}

TEST(Line, ResizingKeepsTheStartAndMovesTheEnd)
{
    TLOLine line;
    line.SetStartPoint(10, 20);
    line.SetEndPoint(110, 70);
    // Worked: the extent 210 by 110 minus the 10-unit pen gives a span of 200 by 100, so the end
    // moves to (10 + 200, 20 + 100).
    line.SetExtent(210, 110);  // bounds include the pen
    EXPECT_EQ(line.StartPoint(), (TPoint{10, 20}));
    EXPECT_EQ(line.EndPoint(), (TPoint{210, 120}));
    TLOLine back;
    back.SetStartPoint(110, 70);
    back.SetEndPoint(10, 20);
    // Here the end (10, 20) is the top-left point and stays; 60 minus the pen gives 50, so the
    // start moves to (60, 70).
    back.SetExtent(60, 60);
    EXPECT_EQ(back.StartPoint(), (TPoint{60, 70}));
    EXPECT_EQ(back.EndPoint(), (TPoint{10, 20}));
}

TEST(Line, ReportsEachRealChangeOnce)
{
    TLOLine line;
    int changes = 0;
    TListener listener([&](TPersistent*, const TGuid& kind) { changes += kind == ObjectChanged; });
    line.Notifier().Subscribe(listener);
    // The end is already (0, 0) and the width already 10, so neither call is a change.
    line.SetEndPoint(0, 0);
    line.SetLineWidth(10);
    EXPECT_EQ(changes, 0);
    line.SetEndPoint(10, 0);
    line.LineColor().SetColor(clRed);
    line.SetAngle(90);
    // Three real changes, three notices: the end point, the colour and the angle.
    EXPECT_EQ(changes, 3);
}

struct HitCase {
    TPoint at;
    bool hits;
};

class LineHit : public ::testing::TestWithParam<HitCase> {};

// Off a site the pen grows by 3 units: a 10-wide line hits 6.5 off its axis.
TEST_P(LineHit, HitsWithinThePenAndTheTolerance)
{
    TLOLine line;
    line.SetEndPoint(100, 0);
    // Worked against 6.5: y = 5 and y = -6 hit, y = 7 and y = -8 miss; past the end, 105 hits and
    // 108 misses the round cap.
    EXPECT_EQ(line.HitTest(GetParam().at), GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Table, LineHit,
                         ::testing::Values(HitCase{{50, 0}, true}, HitCase{{50, 5}, true}, HitCase{{50, -6}, true},
                                           HitCase{{50, 7}, false}, HitCase{{50, -8}, false},
                                           HitCase{{105, 0}, true}, HitCase{{108, 0}, false},
                                           HitCase{{-6, -1}, true}, HitCase{{-9, 0}, false}));

TEST(Line, PaintsItsBandInTheLineColour)
{
    TBitmap bitmap(120, 40);
    fillWhite(bitmap);
    TLOLine line;
    line.SetStartPoint(10, 20);
    line.SetEndPoint(110, 20);
    line.SetLineWidth(10);
    line.LineColor().SetColor(clBlue);
    line.Paint(bitmap.Canvas());
    // A 10-wide band on y = 20 covers rows 15..24, so rows 13 and 26 stay white.
    EXPECT_EQ(bitmap.GetPixelColor(60, 15), clBlue);
    EXPECT_EQ(bitmap.GetPixelColor(60, 24), clBlue);
    EXPECT_EQ(bitmap.GetPixelColor(60, 26), clWhite);
    EXPECT_EQ(bitmap.GetPixelColor(60, 13), clWhite);
    // The cap at x = 110 has radius 5, so x = 113 lies inside it.
    EXPECT_EQ(bitmap.GetPixelColor(113, 20), clBlue);  // the round cap
    // (114, 15) is about 6.4 from the end point, outside the 5-unit cap.
    EXPECT_EQ(bitmap.GetPixelColor(114, 15), clWhite);
    // The clip the band made is gone again.
    EXPECT_FALSE(bitmap.Canvas().ClipRegion().has_value());
}

TEST(Line, MaskCoversTheBandOnly)
{
    TBitmap mask(120, 40, TPixelFormat::pf8bit);
    mask.SetPalette(GrayPalette());
    TLOLine line;
    line.SetStartPoint(10, 20);
    line.SetEndPoint(110, 20);
    // The mask is 255 on the band and 0 elsewhere, including the clear parts of the same row.
    line.PaintMask(mask);
    EXPECT_EQ(mask.Row(20)[60], 255);
    EXPECT_EQ(mask.Row(2)[60], 0);
    EXPECT_EQ(mask.Row(20)[2], 0);
}

TEST(Line, ABlendedLineMixesOnlyWithinItsBand)
{
    TBitmap bitmap(120, 40);
    fillWhite(bitmap);
    TLOLine line;
    line.SetStartPoint(10, 20);
    line.SetEndPoint(110, 20);
    line.LineColor().SetColor(clBlack);
    // Half-strength black over white gives a red channel of about 128.
    line.SetBlendRatio(50);
    ASSERT_TRUE(line.NeedsBlend());
    // Content is painted on its own here, and only the band's pixels may be mixed.
    line.PaintContent(bitmap.Canvas());
    const TColor mixed = bitmap.GetPixelColor(60, 20);
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_EQ(bitmap.GetPixelColor(60, 30), clWhite);
    EXPECT_EQ(bitmap.GetPixelColor(60, 10), clWhite);
}

// --- curves ---

struct CurveCase {
    // Chord length, signed bulge, and whether the figure is expected to be a parabola.
    int32_t chord;
    int32_t bulge;
    bool parabola;
};

// The parabola's 8 pieces meet at x = chord * k / 8 (from either end);
// an arc's 2-degree steps do not.
bool isParabola(const QPainterPath& path, int32_t chord)
{
    // Nine path elements are the start point and the ends of eight pieces.
    if (path.elementCount() != 9)
        return false;
    for (int k = 1; k < 8; ++k) {
        const double x = path.elementAt(k).x;
        // The path may run either way, so each join may lie k/8 along the chord from the start or
        // from the end, within half a unit.
        const double forward = Round((long double)chord * k / 8);
        if (std::abs(x - forward) > 0.5 && std::abs(x - (chord - forward)) > 0.5)
            return false;
    }
    return true;
}

class CurveFigure : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveFigure, IsAnArcOrAFlatParabola)
{
    // Worked radii (chord squared over 4 plus bulge squared, over twice the bulge): 1000 and 15
    // give about 8341, 2000 and 30 about 16682, both parabolas; 1000 and 30 give about 4182, an
    // arc.
    const CurveCase& c = GetParam();
    TLOCurve curve;
    curve.SetEndPoint(c.chord, 0);
    curve.SetBulge(c.bulge);
    const QPainterPath path = curve.CentreLine();
    EXPECT_EQ(isParabola(path, c.chord), c.parabola);
    // The figure passes through the middle point, on the bulge's side.
    const TPoint middle = curve.GetMiddlePoint();
    // A positive bulge lies above the chord, at y = -bulge, since y grows downward.
    EXPECT_EQ(middle, (TPoint{c.chord / 2, -c.bulge}));
    const QRectF box = path.boundingRect();
    if (c.bulge > 0)
        EXPECT_NEAR(box.top(), -c.bulge, 1.0);
    else
        EXPECT_NEAR(box.bottom(), -c.bulge, 1.0);
    // The sagitta of start, middle and end must give back the bulge with its sign.
    EXPECT_NEAR(SignedSagitta(curve.StartPoint(), middle, curve.EndPoint()), c.bulge, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CurveFigure,
                         ::testing::Values(CurveCase{1000, 15, true}, CurveCase{1000, 30, false},
                                           CurveCase{2000, 30, true}, CurveCase{1000, -30, false},
                                           CurveCase{1000, -15, true}, CurveCase{400, 200, false}));

TEST(Curve, TheArcOfThirtyOverAThousandHasTheRadiusOfItsChord)
{
    // Worked: (500 squared + 30 squared) / 60 = 250900 / 60, about 4181.67.
    const TCircle circle = CircleThroughPoints({0, 0}, {500, -30}, {1000, 0});
    EXPECT_NEAR(double(circle.Radius), 4181.67, 1.0);
    const TCircle wide = CircleThroughPoints({0, 0}, {1000, -30}, {2000, 0});
    // (1000 squared + 30 squared) / 60 is about 16682, well above 7999.
    EXPECT_GT(double(wide.Radius), 7999);
}

TEST(Curve, TheMiddleHandleSetsTheSignedSagitta)
{
    TLOCurve curve;
    curve.SetEndPoint(1000, 0);
    // A middle point 120 above the chord gives bulge 120, one 80 below gives -80, one on the chord
    // gives 0.
    curve.SetMiddlePoint({500, -120});
    EXPECT_NEAR(curve.Bulge(), 120, 1);
    curve.SetMiddlePoint({500, 80});
    EXPECT_NEAR(curve.Bulge(), -80, 1);
    curve.SetMiddlePoint({500, 0});
    EXPECT_EQ(curve.Bulge(), 0);
    // The curve offers its editing interface; a line does not.
    EXPECT_TRUE(Supports<IDOCurve>(&curve));
    TLOLine line;
    EXPECT_FALSE(Supports<IDOCurve>(&line));
    EXPECT_TRUE(Supports<IDOLine>(&line));
}

TEST(Curve, ItsDragOutlineIsTheArc)
{
    TLOCurve curve;
    curve.SetEndPoint(1000, 0);
    curve.SetBulge(-300);
    TCanvas recorder;
    // The outline is recorded as a path so its points can be read back.
    recorder.BeginPath();
    curve.DrawOutline(recorder);
    recorder.EndPath();
    std::vector<TPoint> points;
    std::vector<uint8_t> types;
    recorder.GetPath(points, types);
    // A 300 over 1000 bulge is drawn as an arc, so the path has more than the nine points of a
    // parabola.
    ASSERT_GT(points.size(), 9u);
    int32_t lowest = points[0].y;
    for (const TPoint& p : points)
        lowest = std::max(lowest, p.y);
    // With y downward the lowest point is the largest y: a bulge of -300 reaches y = 300.
    EXPECT_NEAR(lowest, 300, 1);
}

TEST(Curve, TurnsAboutTheCentreOfItsBounds)
{
    TLOCurve curve;
    curve.SetEndPoint(1000, 0);
    curve.SetBulge(200);
    const TRect bounds = curve.GetLogicalBounds();
    // The centre is the midpoint of the bounds, which include the arc and the pen.
    EXPECT_EQ(curve.RotationCentre(), (TPoint{(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2}));
    curve.SetAngle(180);
    EXPECT_EQ(curve.Angle(), 180);
    // The bulge is unchanged, but the figure now bulges downward, below the start point.
    EXPECT_EQ(curve.Bulge(), 200);
    // Turned half round, the arc now bulges downward.
    EXPECT_GT(curve.GetMiddlePoint().y, curve.StartPoint().y);
}

TEST(Curve, ResizingScalesTheChordToTheBounds)
{
    TLOCurve curve;
    curve.SetEndPoint(1000, 0);
    curve.SetBulge(100);
    const TRect bounds = curve.GetLogicalBounds();
    // Doubling the bounds' width doubles the chord from 1000 to 2000 while the start stays at (0,
    // 0).
    curve.SetExtent(2 * (bounds.Right - bounds.Left), bounds.Bottom - bounds.Top);
    EXPECT_EQ(curve.StartPoint(), (TPoint{0, 0}));
    EXPECT_EQ(curve.EndPoint(), (TPoint{2000, 0}));
}

// --- rectangles and ellipses ---

TEST(Rect, RoundedCornersOfA300By120Rectangle)
{
    // s = 120 div 3 = 40, r = 20, h = round(40 * 0.5522847 / 2) = 11.
    TLORect rect;
    rect.SetBoundsRect({0, 0, 300, 120});
    rect.SetRoundRect(true);
    const TStroke& outline = rect.Outline();
    // One start point, four groups of a straight edge end and three curve points, and a closing
    // point: 1 + 4 * 4 = 17.
    ASSERT_EQ(outline.Count(), 17);
    // The outline starts on the right edge at y = r = 20 and runs upward first.
    EXPECT_EQ(outline.Points(0), (TPoint{300, 20}));
    // (300, 9) and (291, 0) are the corner's control points, h = 11 in from the curve's ends.
    EXPECT_EQ(outline.Points(1), (TPoint{300, 9}));
    EXPECT_EQ(outline.Points(2), (TPoint{291, 0}));
    EXPECT_EQ(outline.Points(3), (TPoint{280, 0}));
    EXPECT_EQ(outline.Points(4), (TPoint{20, 0}));
    EXPECT_EQ(outline.Points(5), (TPoint{9, 0}));
    EXPECT_EQ(outline.Points(7), (TPoint{0, 20}));
    // The last point repeats the first and carries the close flag.
    EXPECT_EQ(outline.Points(16), (TPoint{300, 20}));
    EXPECT_EQ(outline.Flags(16), STROKE_CLOSE);
}

TEST(Rect, OutlineTurnsAboutTheCentreAndIsRebuiltAfterChanges)
{
    TLORect rect;
    rect.SetBoundsRect({0, 0, 100, 50});
    EXPECT_EQ(rect.Outline().Points(1), (TPoint{100, 0}));
    rect.SetAngle(90);
    // Centre (50, 25): (100, 0) turns clockwise to (75, 75).
    EXPECT_EQ(rect.Outline().Points(1), (TPoint{75, 75}));
    rect.SetBoundsRect({0, 0, 100, 100});
    // New bounds rebuild the outline with the 90-degree turn kept: in the square the same point
    // turns to (100, 100).
    EXPECT_EQ(rect.Outline().Points(1), (TPoint{100, 100}));
}

TEST(Rect, BoundsHoldHalfTheFrameOutsideTheOutline)
{
    TLORect rect;
    rect.SetBoundsRect({100, 100, 300, 200});
    // The default frame width 10 puts 5 outside each edge; width 0 leaves the rectangle itself.
    EXPECT_EQ(rect.GetLogicalBounds(), (TRect{95, 95, 305, 205}));
    rect.SetFrameWidth(0);
    EXPECT_EQ(rect.GetLogicalBounds(), (TRect{100, 100, 300, 200}));
    TLOCircle circle;
    circle.SetBoundsRect({0, 0, 200, 100});
    circle.SetFrameWidth(20);
    // A circle keeps half its frame outside the same way: 20 wide gives 10.
    EXPECT_EQ(circle.GetLogicalBounds(), (TRect{-10, -10, 210, 110}));
}

TEST(Rect, ResizingLeavesRoomForTheFrame)
{
    TLORect rect;
    rect.SetBoundsRect({0, 0, 100, 50});
    rect.SetExtent(210, 110);
    // The extent 210 by 110 minus the 10-unit frame leaves a 200 by 100 rectangle.
    EXPECT_EQ(rect.Rect(), (TRect{0, 0, 200, 100}));
    rect.SetAngle(90);
    const TRect bounds = rect.GetLogicalBounds();
    rect.SetExtent((bounds.Right - bounds.Left) / 2, bounds.Bottom - bounds.Top);
    // Turned a quarter, halving the bounds' width ends as a 100 by 100 rectangle, as asserted
    // here.
    EXPECT_EQ(rect.GetWidth(), 100);
    EXPECT_EQ(rect.GetHeight(), 100);
}

TEST(Rect, WithoutFrameOrFillPaintsNothingAndIsHitAnywhereInside)
{
    TBitmap bitmap(120, 120);
    fillWhite(bitmap);
    TLORect rect;
    rect.SetBoundsRect({10, 10, 110, 110});
    rect.SetFrameWidth(0);
    // A fill colour is set, but FillInside stays off, so it must not paint.
    rect.FillColor().SetColor(clBlue);
    rect.Paint(bitmap.Canvas());
    EXPECT_EQ(countPixels(bitmap, clWhite), 120 * 120);
    // Hit testing still finds the whole inside and the edge, but not (115, 60), beyond the half
    // frame.
    EXPECT_TRUE(rect.HitTest({60, 60}));
    EXPECT_TRUE(rect.HitTest({10, 10}));
    EXPECT_FALSE(rect.HitTest({115, 60}));
}

TEST(Rect, AFrameAsWideAsTheRectanglePaintsOnlyTheFrameAndLeavesNoHole)
{
    TBitmap bitmap(120, 120);
    fillWhite(bitmap);
    TLORect rect;
    rect.SetBoundsRect({40, 40, 60, 80});
    // The 30-wide frame reaches 15 past each edge of a 20 by 40 rectangle, so its inner edge would
    // lie outside the outer one.
    rect.SetFrameWidth(30);
    rect.SetFillInside(true);
    rect.FrameColor().SetColor(clRed);
    rect.FillColor().SetColor(clBlue);
    rect.Paint(bitmap.Canvas());
    // No fill pixel may show, although FillInside is on.
    EXPECT_EQ(countPixels(bitmap, clBlue), 0);
    // The band from left - 15 to right + 15 is solid, across the middle too.
    for (int32_t x = 25; x < 75; ++x)
        EXPECT_EQ(bitmap.GetPixelColor(x, 60), clRed) << x;
    // 24 and 75 are just beyond left - 15 and right + 15.
    EXPECT_EQ(bitmap.GetPixelColor(24, 60), clWhite);
    EXPECT_EQ(bitmap.GetPixelColor(75, 60), clWhite);
}

struct RectHitCase {
    bool fillInside;
    TPoint at;
    bool hits;
};

class RectHit : public ::testing::TestWithParam<RectHitCase> {};

TEST_P(RectHit, HitsTheFrameAndTheInsideOnlyWhenFilled)
{
    TLORect rect;
    rect.SetBoundsRect({0, 0, 100, 100});
    rect.SetFillInside(GetParam().fillInside);
    // The same cases must hold for the rectangle and the circle inscribed in it.
    EXPECT_EQ(rect.HitTest(GetParam().at), GetParam().hits);
    TLOCircle circle;
    circle.SetBoundsRect({0, 0, 100, 100});
    circle.SetFillInside(GetParam().fillInside);
    EXPECT_EQ(circle.HitTest(GetParam().at), GetParam().hits);
}

// With the default frame, -6 and 105 hit while -9 and 108 miss, filled or not; the centre hits
// only when filled.
INSTANTIATE_TEST_SUITE_P(Table, RectHit,
                         ::testing::Values(RectHitCase{false, {50, 50}, false}, RectHitCase{true, {50, 50}, true},
                                           RectHitCase{false, {0, 50}, true}, RectHitCase{false, {-6, 50}, true},
                                           RectHitCase{false, {-9, 50}, false}, RectHitCase{true, {-9, 50}, false},
                                           RectHitCase{false, {50, 105}, true}, RectHitCase{true, {50, 108}, false}));

TEST(Rect, MaskCoversFrameAndFilledInside)
{
    TBitmap mask(120, 120, TPixelFormat::pf8bit);
    mask.SetPalette(GrayPalette());
    TLORect rect;
    rect.SetBoundsRect({10, 10, 110, 110});
    rect.PaintMask(mask);
    // The frame is masked; the inside only once FillInside is on, and outside the frame never.
    EXPECT_EQ(mask.Row(60)[10], 255);
    EXPECT_EQ(mask.Row(60)[60], 0);
    rect.SetFillInside(true);
    rect.PaintMask(mask);
    EXPECT_EQ(mask.Row(60)[60], 255);
    EXPECT_EQ(mask.Row(60)[118], 0);
}

TEST(Rect, TheFillCapabilityFollowsFillInside)
{
    TLORect rect;
    // The optional fill interface reports disabled while FillInside is off.
    const TIntfRef<IDOOptionalColorSpec> fill = Supports<IDOOptionalColorSpec>(&rect);
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->GetDisabled());
    // Enabling it through the interface turns FillInside on, and its colour goes to FillColor.
    fill->SetDisabled(false);
    EXPECT_TRUE(rect.FillInside());
    TColorSpec lime;
    lime.SetColor(clLime);
    fill->SetColorSpec(lime);
    EXPECT_EQ(rect.FillColor().Color(), clLime);
    // The plain colour interface reaches the frame and leaves the fill colour alone.
    const TIntfRef<IDOColorSpec> frame = Supports<IDOColorSpec>(&rect);
    ASSERT_TRUE(frame);
    TColorSpec red;
    red.SetColor(clRed);
    frame->SetColorSpec(red);
    EXPECT_EQ(rect.FrameColor().Color(), clRed);
    EXPECT_EQ(rect.FillColor().Color(), clLime);
}

// numpy decides every pixel by its centre against the figure computed on
// its own; pixels whose centre lies within a pixel of an edge may differ.
std::string numpyMaskScript(const std::string& inside, const std::string& nearEdge)
{
    // Pixel centres are at +0.5; rnd rounds half away from zero, turn rotates a corner and rounds
    // it, and poly_dist gives inside as all edge cross products at least 0 plus the distance to
    // the nearest edge.
    return "H, W = 200, 200\n"
           "ys, xs = np.mgrid[0:H, 0:W].astype(np.float64) + 0.5\n"
           "def rnd(v): return np.sign(v) * np.floor(np.abs(v) + 0.5)\n"
           "def turn(px, py, cx, cy, a):\n"
           "    t = np.radians(a)\n"
           "    dx, dy = px - cx, py - cy\n"
           "    return cx + rnd(dx * np.cos(t) - dy * np.sin(t)), cy + rnd(dx * np.sin(t) + dy * np.cos(t))\n"
           "def poly_dist(pts):\n"
           "    inside = np.ones((H, W), bool); dist = np.full((H, W), 1e9)\n"
           "    for i in range(4):\n"
           "        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 4]\n"
           "        ex, ey = x1 - x0, y1 - y0\n"
           "        cross = ex * (ys - y0) - ey * (xs - x0)\n"
           "        inside &= cross >= 0\n"
           "        L = np.hypot(ex, ey)\n"
           "        t = np.clip(((xs - x0) * ex + (ys - y0) * ey) / (L * L), 0, 1)\n"
           "        dist = np.minimum(dist, np.hypot(xs - (x0 + t * ex), ys - (y0 + t * ey)))\n"
           "    return inside, dist\n" +
           inside + nearEdge + "(np.where(near, 2, inside.astype(np.uint8))).astype(np.uint8).tofile(sys.argv[2])\n";
}

// Compares a painted 200 x 200 bitmap with numpy's verdicts (0 out, 1 in,
// 2 near an edge): every sure pixel must agree.
void expectAgreement(const TBitmap& painted, TColor colour, const std::string& script)
{
    const test::TempDir dir;
    // The runner takes an input path, so an empty file is given.
    test::WriteFile(dir.File("none"), "");
    ASSERT_TRUE(test::RunNumpy(script, dir.File("none"), dir.File("out.raw")));
    const std::string verdicts = test::ReadFile(dir.File("out.raw"));
    ASSERT_EQ(verdicts.size(), 200u * 200u);
    int disagreements = 0;
    int inside = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const char verdict = verdicts[std::size_t(y) * 200 + std::size_t(x)];
            // Pixels near an edge may go either way and are skipped.
            if (verdict == 2)
                continue;
            inside += verdict == 1;
            const bool ours = painted.GetPixelColor(x, y) == colour;
            // Every disagreement is counted, but only the first five are reported one by one.
            if (ours != (verdict == 1) && ++disagreements <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " numpy says " << int(verdict);
        }
    EXPECT_EQ(disagreements, 0);
    // At least 500 sure inside pixels, so an empty painting cannot pass by agreeing with an empty
    // figure.
    EXPECT_GT(inside, 500);
}

TEST(RectPixels, TurnedFrameIsCentredOnTheEdgeAsNumpyDrawsIt)
{
    ORVELLA_REQUIRE_TOOL(test::HaveNumpy(), "python3 with numpy");
    TBitmap bitmap(200, 200);
    fillWhite(bitmap);
    TLORect rect;
    rect.SetBoundsRect({50, 60, 150, 130});
    rect.SetFrameWidth(12);
    rect.SetAngle(30);
    rect.FrameColor().SetColor(clRed);
    rect.Paint(bitmap.Canvas());
    // Centre (100, 95); the band runs from 6 outside to 6 inside the edge.
    const std::string script = numpyMaskScript(
        "cx, cy = 100, 95\n"
        "def corners(l, t, r, b): return [turn(x, y, cx, cy, 30) for x, y in ((l, t), (r, t), (r, b), (l, b))]\n"
        "outer, d1 = poly_dist(corners(44, 54, 156, 136))\n"
        "inner, d2 = poly_dist(corners(56, 66, 144, 124))\n"
        "inside = outer & ~inner\n",
        "near = (d1 < 1.0) | (d2 < 1.0)\n");
    expectAgreement(bitmap, clRed, script);
}

TEST(RectPixels, FilledEllipsesMatchNumpy)
{
    ORVELLA_REQUIRE_TOOL(test::HaveNumpy(), "python3 with numpy");
    for (const int32_t angle : {0, 25}) {
        TBitmap bitmap(200, 200);
        fillWhite(bitmap);
        TLOCircle circle;
        circle.SetBoundsRect({30, 40, 170, 140});
        circle.SetFrameWidth(0);
        circle.SetFillInside(true);
        circle.FillColor().SetColor(clBlue);
        circle.SetAngle(angle);
        circle.Paint(bitmap.Canvas());
        // {30, 40, 170, 140} gives centre (100, 90) and semi-axes 70 and 50; u and v turn each
        // pixel into the ellipse's own axes.
        const std::string script = numpyMaskScript(
            "t = np.radians(" + std::to_string(angle) + ")\n"
            "dx, dy = xs - 100, ys - 90\n"
            "u, v = dx * np.cos(t) + dy * np.sin(t), -dx * np.sin(t) + dy * np.cos(t)\n"
            "rho = np.hypot(u / 70, v / 50)\n"
            "inside = rho <= 1\n",
            "near = np.abs(rho - 1) * 50 < 1.0\n");
        SCOPED_TRACE(angle);
        expectAgreement(bitmap, clBlue, script);
    }
}

// Values a damaged document may hold: the figures reach beyond the 32-bit
// range once widened or turned, and are cut there instead of failing.
TEST(Shapes, CoordinatesAtTheEndsOfTheRangeNeitherFailNorWrap)
{
    // Both ends of the 32-bit range, with a frame and line width of the largest value.
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    TBitmap bitmap(32, 32);
    TLORect rect;
    rect.SetBoundsRect({lowest, lowest, -1, -1});
    rect.SetFrameWidth(highest);
    rect.SetAngle(45);
    rect.SetRoundRect(true);
    // Each call must finish without throwing, however far the widened or turned figures reach.
    EXPECT_NO_THROW(rect.GetLogicalBounds());
    EXPECT_NO_THROW(rect.HitTest({0, 0}));
    EXPECT_NO_THROW(rect.Paint(bitmap.Canvas()));
    rect.SetRoundRect(false);
    EXPECT_NO_THROW(rect.Paint(bitmap.Canvas()));
    TLOCurve curve;
    curve.SetStartPoint(lowest, highest);
    curve.SetEndPoint(highest, lowest);
    curve.SetBulge(-4000);
    EXPECT_NO_THROW(curve.GetLogicalBounds());
    EXPECT_NO_THROW(curve.SetAngle(90));
    EXPECT_NO_THROW(curve.Paint(bitmap.Canvas()));
    TLOLine line;
    line.SetEndPoint(highest, highest);
    line.SetLineWidth(highest);
    EXPECT_NO_THROW(line.SetExtent(highest, highest));
    EXPECT_NO_THROW(line.SetAngle(-45));
    // The bounds must not wrap round: left stays at or below right.
    const TRect bounds = line.GetLogicalBounds();
    EXPECT_LE(bounds.Left, bounds.Right);
}

// --- decorative lines ---

// A pattern of the given size, red in its top half and blue below, with a
// green first column marking where each copy starts.
std::string writePattern(const test::TempDir& dir, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x == 0 ? qRgb(0, 255, 0) : y < height / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const std::string file = dir.File("pattern.png");
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return file;
}

TEST(DecoLine, CopiesThatFitTheStripHeight)
{
    // Worked: a 40 by 20 pattern scaled to a 60-high strip is 120 wide, so 600 holds 5 copies; a
    // 400-wide pattern scales past 600, and width 0 also gives one copy.
    EXPECT_EQ(TLODecoLine::CopyCount(600, 60, 40, 20), 5);
    EXPECT_EQ(TLODecoLine::CopyCount(600, 60, 400, 20), 1);  // at least one
    EXPECT_EQ(TLODecoLine::CopyCount(600, 60, 0, 20), 1);
}

TEST(DecoLine, WidthBelowOneIsStoredAsOne)
{
    TLODecoLine line;
    line.SetLineWidth(0);
    // Zero and negative widths both become 1.
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetLineWidth(-20);
    EXPECT_EQ(line.LineWidth(), 1);
}

TEST(DecoLine, APatternSizesANewLineForSixCopies)
{
    const test::TempDir dir;
    TLODecoLine line;
    line.ChoosePattern(writePattern(dir, 40, 20));
    EXPECT_EQ(line.Image().Width(), 40);
    EXPECT_EQ(line.StartPoint(), (TPoint{0, 0}));
    EXPECT_EQ(line.EndPoint(), (TPoint{6 * 56, 0}));  // 40 px at 180 per inch = 56 units
    // The width follows the pattern height the same way: 20 px at 180 per inch is about 28.2
    // units, kept as 28.
    EXPECT_EQ(line.LineWidth(), 28);
}

TEST(DecoLine, LaysFiveCopiesWithTheTopOnTheLeftOfTheDirection)
{
    const test::TempDir dir;
    TPictureEx pattern;
    pattern.LoadFromFile(writePattern(dir, 40, 20));
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TLODecoLine line;
        line.SetImage(pattern);
        line.SetLineWidth(60);
        // The reversed case swaps the ends, so the direction runs right to left.
        line.SetStartPoint(reversed ? 650 : 50, 100);
        line.SetEndPoint(reversed ? 50 : 650, 100);
        TBitmap bitmap(700, 200);
        fillWhite(bitmap);
        line.Paint(bitmap.Canvas());
        // Painting fills the rendered strip; an empty rendering would make every check below fail.
        ASSERT_GT(line.Rendered().Width(), 0);
        // Going right, the left side is up the page: red above, blue below.
        const TColor above = reversed ? clBlue : clRed;
        const TColor below = reversed ? clRed : clBlue;
        EXPECT_EQ(bitmap.GetPixelColor(300, 80), above);
        EXPECT_EQ(bitmap.GetPixelColor(300, 120), below);
        // Nothing outside the band: its background stays see-through.
        EXPECT_EQ(bitmap.GetPixelColor(300, 60), clWhite);
        EXPECT_EQ(bitmap.GetPixelColor(300, 140), clWhite);
        int starts = 0;
        for (int32_t x = 40; x < 660; ++x)
            starts += bitmap.GetPixelColor(x, 100) == clLime && bitmap.GetPixelColor(x - 1, 100) != clLime;
        EXPECT_EQ(starts, 5);
    }
}

TEST(DecoLine, KeepsItsRenderingWhenMovedAndDropsItWhenReshaped)
{
    const test::TempDir dir;
    TLODecoLine line;
    line.ChoosePattern(writePattern(dir, 40, 20));
    TBitmap bitmap(400, 100);
    line.Paint(bitmap.Canvas());
    ASSERT_GT(line.Rendered().Width(), 0);
    line.MoveBy(10, 10);
    // A move keeps the rendered strip; changing the end point reshapes the line and drops it.
    EXPECT_GT(line.Rendered().Width(), 0);
    line.SetEndPoint(100, 50);
    EXPECT_EQ(line.Rendered().Width(), 0);
}

// The line is laid out no finer than the canvas shows it, and however long
// and wide a document makes it, within the rendering budget: a strip of 30
// million pixels is laid out smaller and stretched, not refused.
TEST(DecoLine, IsLaidOutNoFinerThanItShowsAndWithinTheBudget)
{
    const test::TempDir dir;
    TPictureEx pattern;
    pattern.LoadFromFile(writePattern(dir, 40, 20));
    TLODecoLine line;
    line.SetImage(pattern);
    line.SetLineWidth(200);
    line.SetStartPoint(0, 100);
    line.SetEndPoint(2000, 100);
    // A quarter of a pixel per unit.
    TBitmap bitmap(520, 60);
    fillWhite(bitmap);
    bitmap.Canvas().SetMapMode(MM_ANISOTROPIC);
    // A window extent of 4 on a viewport of 1 gives a quarter pixel per unit: 2000 units become
    // about 500 pixels.
    bitmap.Canvas().SetWindowExt({4, 4});
    bitmap.Canvas().SetViewportExt({1, 1});
    line.Paint(bitmap.Canvas());
    EXPECT_LE(line.Rendered().Width(), 510);
    EXPECT_GE(line.Rendered().Width(), 495);
    // The 200-unit band is 50 pixels centred on row 25, so row 12 is in the red half and row 37 in
    // the blue.
    EXPECT_EQ(bitmap.GetPixelColor(250, 12), clRed);
    EXPECT_EQ(bitmap.GetPixelColor(250, 37), clBlue);

    line.SetLineWidth(1000);
    // 30000 by 1000 at one pixel per unit would be 30 million pixels, so the rendering must be
    // laid out smaller.
    line.SetEndPoint(30000, 100);
    TBitmap small(1000, 100);
    fillWhite(small);
    line.Paint(small.Canvas());
    EXPECT_GT(line.Rendered().Width(), 0);
    EXPECT_LE(int64_t(line.Rendered().Width()) * line.Rendered().Height(), kMaxRenderPixels);
    // The middle of the 1000-pixel canvas still shows the red half.
    EXPECT_EQ(small.GetPixelColor(500, 50), clRed) << "the part of the line on the canvas is drawn";
}

TEST(DecoLine, ThePatternsTheBuildDrewAreFoundAndEachLaysALine)
{
    // The program folder is the build's, as the program finds it.
    const test::TempDir dir;
    TProgramPlaces places;
    // The program folder is the build's data folder, and the app data folder is the temporary one.
    places.ExeDir = ORVELLA_DATA_DIR "/";
    places.ExeNameNoExt = places.ExeDir + "orvella";
    places.AppDataDir = dir.File("") + "/";
    TAppFrame frame;
    frame.Macro.Assign(ProgramMacroLines());
    // Loading the frame with these places is what lets FindRequiredFile look in the program
    // folder.
    frame.Loaded(places);
    const std::filesystem::path folder = FindRequiredFile(kDecoLineFolder, "");
    EXPECT_EQ(folder, std::filesystem::path(ORVELLA_DATA_DIR) / "ILLUST" / "DecoLine");
    const std::vector<std::filesystem::path> files = DecoLinePatternFiles();
    // The build is expected to ship at least 12 patterns.
    ASSERT_GE(files.size(), 12u);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        TLODecoLine line;
        line.ChoosePattern(file);
        ASSERT_FALSE(line.Image().Empty());
        EXPECT_GT(line.EndPoint().x, 0);
        TBitmap bitmap(line.GetLogicalBounds().Right + 10, line.LineWidth() + 10);
        fillWhite(bitmap);
        // The band is centred on y = 0; the origin moves it half the width down plus a 5-unit
        // margin so it lies inside the bitmap.
        bitmap.Canvas().SetWindowOrg({-5, -5 - line.LineWidth() / 2});
        line.Paint(bitmap.Canvas());
        // Something of the pattern shows, and its see-through parts do not.
        EXPECT_LT(countPixels(bitmap, clWhite), bitmap.Width() * bitmap.Height());
        // No pixel may keep the pattern's background colour, which must paint as see-through.
        EXPECT_EQ(countPixels(bitmap, kDecoLineBackground), 0);
    }
}

// --- stored forms ---

class ShapeStream : public ::testing::Test {
protected:
    // Registration once for the suite lets the stream tests read objects by class name.
    static void SetUpTestSuite() { RegisterObjectClasses(); }
};

// The property names of Free Pascal's text form, in order, top level only.
std::vector<std::string> propertyNames(const std::string& text)
{
    std::vector<std::string> names;
    // Exactly two spaces before the name keeps only top-level properties; deeper-indented lines do
    // not match.
    static const std::regex line("^  ([A-Za-z.]+) = ");
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        std::smatch match;
        if (std::regex_search(row, match, line))
            names.push_back(match[1]);
    }
    return names;
}

std::vector<std::string> withoutColourDetails(std::vector<std::string> names)
{
    std::vector<std::string> kept;
    std::string lastOwner;
    for (const std::string& name : names) {
        const std::size_t dot = name.find('.');
        // Worked: "FrameColor.Color" has owner "FrameColor"; following dotted names with the same
        // owner are dropped, so a run of FrameColor entries becomes one.
        const std::string owner = dot == std::string::npos ? name : name.substr(0, dot);
        if (dot != std::string::npos && owner == lastOwner)
            continue;
        kept.push_back(owner);
        lastOwner = owner;
    }
    return kept;
}

TEST_F(ShapeStream, FreePascalReadsEachShapeInItsPropertyOrder)
{
    ORVELLA_REQUIRE_ORACLES();
    TLOLine line;
    line.SetStartPoint(10, 20);
    line.SetEndPoint(300, -40);
    line.LineColor().SetColor(clRed);
    TLOCurve curve;
    curve.SetEndPoint(1000, 0);
    curve.SetBulge(-45);
    curve.LineColor().SetColor(clBlue);
    TLORect rect;
    rect.SetBoundsRect({10, 20, 110, 220});
    rect.SetAngle(15);
    rect.SetRoundRect(true);
    rect.FrameColor().SetColor(clBlue);
    rect.FillColor().SetColor(clLime);
    TLOCircle circle;
    circle.SetFillInside(true);
    circle.FillColor().SetColor(clRed);
    circle.FrameColor().SetColor(clLime);
    struct Case {
        TDrawObject* object;
        std::vector<std::string> tail;
    };
    // Each list is the tail the written properties must end with, after the inherited ones.
    const std::vector<std::string> lineTail{"StartX", "StartY", "EndX", "EndY", "LineColor", "LineWidth"};
    std::vector<std::string> curveTail = lineTail;
    curveTail.push_back("Bulge");
    // The rectangle's own four come first, in the places the drawing object keeps.
    const std::vector<std::string> rectTail{"FrameWidth", "FrameColor", "FillColor", "FillInside", "Angle",
                                            "RoundRect"};
    for (const Case& c : {Case{&line, lineTail}, Case{&curve, curveTail}, Case{&rect, rectTail},
                          Case{&circle, rectTail}}) {
        const std::string bytes = WriteComponent(*c.object);
        const std::string text = test::FpcToText(bytes);
        SCOPED_TRACE(text);
        // The printed text must start with the object's own class name.
        EXPECT_EQ(text.rfind("object " + c.object->ClassInfo().ClassName(), 0), 0u);
        std::vector<std::string> names = withoutColourDetails(propertyNames(text));
        // For a TLORect or a class derived from it, the first four top-level properties are the
        // position and size.
        if (dynamic_cast<TLORect*>(c.object)) {
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
                      (std::vector<std::string>{"Left", "Top", "Width", "Height"}));
        }
        ASSERT_GE(names.size(), c.tail.size());
        // Only the last tail.size() names are kept for the comparison.
        names.erase(names.begin(), names.end() - std::ptrdiff_t(c.tail.size()));
        EXPECT_EQ(names, c.tail);
        // The older Round flag is never written.
        EXPECT_EQ(text.find("Round ="), std::string::npos);
        // Free Pascal's binary of its own text must equal our bytes exactly.
        EXPECT_EQ(test::FpcToBinary(text), bytes);
    }
}

TEST_F(ShapeStream, ReadsWhatFreePascalWroteAndTheOlderRoundFlag)
{
    ORVELLA_REQUIRE_ORACLES();
    TLORect rect;
    // The older Round = True is read into RoundRect, and FrameColor.Color 255 reads back as clRed.
    ReadComponent(test::FpcToBinary("object TLORect\n  Left = 10\n  Top = 20\n  Width = 300\n  Height = 120\n"
                                    "  FrameWidth = 4\n  FrameColor.Color = 255\n  FillInside = True\n"
                                    "  Angle = 30\n  Round = True\nend\n"),
                  rect);
    // Left 10, Top 20, Width 300 and Height 120 give {10, 20, 310, 140}.
    EXPECT_EQ(rect.Rect(), (TRect{10, 20, 310, 140}));
    EXPECT_EQ(rect.FrameWidth(), 4);
    EXPECT_EQ(rect.FrameColor().Color(), clRed);
    EXPECT_TRUE(rect.FillInside());
    EXPECT_EQ(rect.Angle(), 30);
    EXPECT_TRUE(rect.RoundRect());

    TLOCurve curve;
    ReadComponent(test::FpcToBinary("object TLOCurve\n  StartX = 0\n  StartY = 0\n  EndX = 1000\n  EndY = 0\n"
                                    "  LineWidth = 25\n  Bulge = -80\nend\n"),
                  curve);
    EXPECT_EQ(curve.EndPoint(), (TPoint{1000, 0}));
    EXPECT_EQ(curve.LineWidth(), 25);
    EXPECT_EQ(curve.Bulge(), -80);
    // A bulge of -80 over the chord (0, 0)..(1000, 0) puts the middle at (500, 80), below the
    // chord.
    EXPECT_EQ(curve.GetMiddlePoint(), (TPoint{500, 80}));

    TLODecoLine deco;
    ReadComponent(test::FpcToBinary("object TLODecoLine\n  EndX = 100\n  LineWidth = 0\nend\n"), deco);
    // A stored width of 0 reads back as 1.
    EXPECT_EQ(deco.LineWidth(), 1);
}

TEST_F(ShapeStream, ADecorativeLineCarriesItsPatternThroughFreePascal)
{
    ORVELLA_REQUIRE_ORACLES();
    const test::TempDir dir;
    TLODecoLine line;
    line.ChoosePattern(writePattern(dir, 40, 20));
    const std::string bytes = WriteComponent(line);
    const std::string text = test::FpcToText(bytes);
    // The pattern is written as Image sub-properties.
    EXPECT_NE(text.find("Image."), std::string::npos) << text;
    EXPECT_EQ(test::FpcToBinary(text), bytes);
    TLODecoLine read;
    ReadComponent(bytes, read);
    // The read line carries the 40 by 20 pattern and the same end point.
    EXPECT_EQ(read.Image().Width(), 40);
    EXPECT_EQ(read.Image().Height(), 20);
    EXPECT_EQ(read.EndPoint(), line.EndPoint());
}

TEST_F(ShapeStream, TheCreationCommandsMakeTheShapes)
{
    struct Command {
        const char* name;
        const char* className;
    };
    // Each command, Japanese or the class name itself, must create the listed class.
    for (const Command& c : {Command{"TLOLine", "TLOLine"}, Command{"直線", "TLOLine"}, Command{"円弧", "TLOCurve"},
                             Command{"四角", "TLORect"}, Command{"円", "TLOCircle"},
                             Command{"飾り罫線", "TLODecoLine"}, Command{"TLODecoLine", "TLODecoLine"}}) {
        const std::unique_ptr<TComponent> made = DesignerList().CreateInstance(c.name);
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->ClassInfo().ClassName(), c.className) << c.name;
    }
}

TEST_F(ShapeStream, CopiesCarryEveryStoredValue)
{
    TLORect rect;
    rect.SetBoundsRect({1, 2, 30, 40});
    rect.SetFrameWidth(3);
    rect.SetAngle(-20);
    rect.SetRoundRect(true);
    rect.SetFillInside(true);
    rect.FillColor().SetColor(clLime);
    TLORect copy;
    copy.Assign(rect);
    // Equal written bytes show that Assign copied every stored value, frame, angle, rounding and
    // fill alike.
    EXPECT_EQ(WriteComponent(copy), WriteComponent(rect));
    TLOCurve curve;
    curve.SetEndPoint(400, 300);
    curve.SetBulge(-70);
    curve.SetLineWidth(12);
    TLOCurve curveCopy;
    curveCopy.Assign(curve);
    // The curve's copy must match too, including its bulge and line width.
    EXPECT_EQ(WriteComponent(curveCopy), WriteComponent(curve));
}

}  // namespace
}  // namespace orvella
