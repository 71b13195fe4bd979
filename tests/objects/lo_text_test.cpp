// The text object: its normalised properties, shadow presets, stored form
// (proven against Free Pascal's runtime), the upgrade of older documents,
// automatic sizing, dates and the pixels it paints.

#include "drawing/action_list.h"
#include "drawing/draw_site.h"
#include "drawing/line_ghost.h"
#include "drawing/move_ghost.h"
#include "frame/startup_switches.h"
#include "formats/class_registry.h"
#include "formats/component_stream.h"
#include "graphics/bitmap.h"
#include "graphics/rect_utils.h"
#include "objects/lo_date.h"
#include "objects/lo_shade_text.h"
#include "objects/object_classes.h"
#include "platform/fonts/fake_font_engine.h"
#include "platform/fonts/font_engine.h"
#include "support/oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace orvella {
namespace {

// Fixture for every text test: SetUp installs the fake font engine and registers the object
// classes before the test body creates any text, and TearDown puts a null engine back so the fake
// does not stay installed after the suite.
class TextObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text objects are built only after this call, so every LineHeight and TextBounds in these
        // tests is measured with this engine.
        SetFontEngine(std::make_shared<TFakeFontEngine>());
        // Registration lets ReadComponent turn the class name in a stream, such as "object
        // TLOText", into an object.
        RegisterObjectClasses();
    }
    // The font engine is global, so resetting it here keeps the fake from reaching tests that run
    // after this fixture.
    void TearDown() override { SetFontEngine(nullptr); }
};

// Substring test used to look for whole printed lines in Free Pascal's text form.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TextObject, AnglesAreStoredNormalised)
{
    TLOCurrentText text;
    // Each pair is given and stored angle: -90 + 360 = 270, 450 - 360 = 90, 360 wraps to 0 and
    // -725 + 3 * 360 = 355, so every stored angle lies in 0..359.
    const std::pair<int32_t, int32_t> cases[] = {{-90, 270}, {450, 90}, {360, 0}, {-725, 355}};
    for (const auto& [given, stored] : cases) {
        text.SetAngle(given);
        // Streaming the given angle names the failing case in the test output.
        EXPECT_EQ(text.Angle(), stored) << given;
    }
}

TEST_F(TextObject, ShadowPresetsAndCustomOffsets)
{
    TLOCurrentText text;
    // Preset 5 expands into the offsets (7, 0), and Shadow still reports the preset it was given.
    text.SetShadow(5);
    EXPECT_EQ(text.ShadowOffsetX(), 7);
    EXPECT_EQ(text.ShadowOffsetY(), 0);
    EXPECT_EQ(text.Shadow(), 5);
    // Setting an offset by hand makes the shadow no longer match a preset, so Shadow reports
    // kCustomShadow.
    text.SetShadowOffsetX(10);
    text.SetShadowOffsetY(10);
    EXPECT_EQ(text.Shadow(), TLOText::kCustomShadow);
    text.SetShadow(TLOText::kCustomShadow);
    EXPECT_EQ(text.ShadowOffsetX(), 10) << "preset 9 leaves the offsets alone";
    // Preset 0 means no shadow: both offsets go to zero.
    text.SetShadow(0);
    EXPECT_EQ(text.ShadowOffset(), (TPoint{0, 0}));
}

// The offsets are read as percentages of the line height, and the soft shadow adds a tenth of the
// height in both directions.
TEST_F(TextObject, SoftShadowReservesRoomAwayFromTheText)
{
    TLOCurrentText text;
    text.SetShadowOffsetX(7);
    text.SetShadowOffsetY(0);
    const int32_t h = text.LineHeight();
    // Offset 7 means 7 per cent of the line height: with h = 100 the plain offset is (7, 0).
    const TPoint plain{MulDiv(h, 7, 100), 0};
    EXPECT_EQ(text.ShadowOffset(), plain);
    text.SetShadeShadowEnable(true);
    // With h = 100 the extra room is 10, so ShadowOffset becomes (17, 10) while PlainShadowOffset
    // stays (7, 0).
    const int32_t room = MulDiv(h, 10, 100);
    EXPECT_EQ(text.ShadowOffset(), (TPoint{plain.x + room, room}));
    EXPECT_EQ(text.PlainShadowOffset(), plain);
    EXPECT_TRUE(text.NeedsBlend()) << "a soft shadow is always blended";
}

TEST_F(TextObject, StoredFormReadsBackThroughFreePascal)
{
    // Needs the Free Pascal conversion helpers used below; the macro decides whether the test can
    // run.
    ORVELLA_REQUIRE_ORACLES();
    TLOCurrentText text;
    text.SetBoundsRect({100, 200, 900, 400});
    // ASCII only: Free Pascal reads its own printed text of a CP932 string
    // back as a wide string, so the round trip would not be byte for byte.
    text.SetText({"Title", "Second line"});
    text.Font().SetName("IPAGothic");
    text.Font().SetSize(30);
    text.SetAngle(-90);
    text.SetShadowOffsetX(10);
    text.SetShadowOffsetY(10);
    text.SetOutline(true);
    text.SetOutLineWidth(4);
    text.SetShadeShadowEnable(true);
    // Our writer makes the binary; Free Pascal then prints that binary in its own text form, which
    // the checks below read.
    const std::string bytes = WriteComponent(text);
    const std::string printed = test::FpcToText(bytes);
    // rfind with position 0 is a prefix test: the stream must open with the TLOText class name
    // although the object is a TLOCurrentText.
    EXPECT_EQ(printed.rfind("object TLOText\n", 0), 0u) << printed;
    // The angle set as -90 is stored normalised as 270, the hand-set offsets are stored one by
    // one, and DistortionRatio appears with 100 although the test never set it.
    for (const char* line : {"  Version = 1\n", "  Angle = 270\n", "  ShadowOffsetX = 10\n", "  ShadowOffsetY = 10\n",
                             "  Font.Charset = SHIFTJIS_CHARSET\n", "  Font.Size = 30\n", "  DistortionRatio = 100\n",
                             "  OutLineWidth = 4\n", "  ShadeShadowEnable = True\n"})
        EXPECT_TRUE(contains(printed, line)) << line << "\n" << printed;
    // With custom offsets no Shadow property is written, and DiagonalAlign is never written by
    // this object.
    EXPECT_FALSE(contains(printed, "  Shadow = ")) << printed;
    EXPECT_FALSE(contains(printed, "DiagonalAlign")) << printed;

    // Free Pascal's binary of its own text reads back as the same object.
    std::unique_ptr<TComponent> read = ReadComponent(test::FpcToBinary(printed));
    // A stream naming TLOText reads back as a TLOCurrentText.
    auto* back = dynamic_cast<TLOCurrentText*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Text(), text.Text());
    EXPECT_EQ(back->Rect(), text.Rect());
    EXPECT_EQ(back->Angle(), 270);
    EXPECT_EQ(back->Font().Size(), 30);
    EXPECT_EQ(back->Shadow(), TLOText::kCustomShadow);
    EXPECT_TRUE(back->ShadeShadowEnable());
    // Writing the read object again must give the very bytes written first, so nothing was lost or
    // added on the way.
    EXPECT_EQ(WriteComponent(*back), bytes);

    // A preset is stored as the preset alone.
    text.SetShadow(5);
    // With preset 5 the stream carries only Shadow = 5 and no offsets, the opposite of the custom
    // case above.
    const std::string preset = test::FpcToText(WriteComponent(text));
    EXPECT_TRUE(contains(preset, "  Shadow = 5\n")) << preset;
    EXPECT_FALSE(contains(preset, "ShadowOffsetX")) << preset;
}

// An object read from Free Pascal's binary of the given text form.
std::unique_ptr<TLOText> readText(const std::string& body)
{
    // Free Pascal builds the binary from the given property lines wrapped in an object TLOText
    // block.
    std::unique_ptr<TComponent> read = ReadComponent(test::FpcToBinary("object TLOText\n" + body + "end\n"));
    auto* text = dynamic_cast<TLOText*>(read.get());
    // A stream that reads back as some other class gives nullptr, which the callers check with
    // ASSERT_NE.
    if (!text)
        return nullptr;
    // Ownership moves from the TComponent pointer to the returned TLOText pointer; without release
    // both would delete the same object.
    read.release();
    return std::unique_ptr<TLOText>(text);
}

TEST_F(TextObject, OlderDocumentsAreUpgradedWhenRead)
{
    // Each block below reads a stored text and checks how reading brings it up to Version 1.
    ORVELLA_REQUIRE_ORACLES();
    // No Version: a bulged, centred two-line text keeps its first line.
    auto arc = readText("  Left = 0\n  Top = 0\n  Width = 1000\n  Height = 300\n"
                        "  Text.Strings = (\n    'one'\n    'two')\n  Align = 1\n  CharSpacing = 5\n  Angle = 0\n"
                        "  Bulge = 100\n");
    // Without a Version line the bulged two-line text keeps only 'one', its CharSpacing of 5 is
    // reset to 0, Align 1 stays and the version becomes 1.
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->Text(), std::vector<std::string>{"one"});
    EXPECT_EQ(arc->Align(), 1);
    EXPECT_EQ(arc->CharSpacing(), 0);
    EXPECT_EQ(arc->Version(), 1);

    // The earlier circle layout becomes an arc in a square around the centre.
    auto circle = readText("  Left = 0\n  Top = 0\n  Width = 1000\n  Height = 600\n"
                           "  Text.Strings = (\n    'ring')\n  Align = 4\n  Angle = 0\n  Version = 1\n");
    ASSERT_NE(circle, nullptr);
    // Worked with a line height h = 100: Bulge is (600 - 100) / 2 = 250, the width is 600 - 2 * 50
    // = 500, and the centre stays at (500, 300), the middle of the 1000 by 600 rectangle.
    const int32_t h = circle->LineHeight();
    EXPECT_EQ(circle->Bulge(), (600 - h) / 2);
    // After the upgrade the alignment reads 1, as for the bulged text above.
    EXPECT_EQ(circle->Align(), 1);
    EXPECT_EQ(RectWidth(circle->Rect()), 600 - 2 * (h / 2));
    EXPECT_EQ(RectCenter(circle->Rect()), (TPoint{500, 300}));

    // An outline without a width gets one; the diagonal alignment becomes a feed angle.
    auto outlined = readText("  Version = 1\n  Text.Strings = (\n    'x')\n  Angle = 0\n  Outline = True\n"
                             "  DiagonalAlign = 2\n");
    ASSERT_NE(outlined, nullptr);
    // Outline = True with no width is read back with width 1.
    EXPECT_EQ(outlined->OutLineWidth(), 1);
    // DiagonalAlign 2 is read as a feed angle of -45 degrees.
    EXPECT_EQ(outlined->FeedAngle(), -45);
}

TEST_F(TextObject, AutoSizeFollowsTheTextButKeepsTwoMillimetres)
{
    // AutoSize is tested with the text inside a site, unlike most tests here.
    TDrawSite site;
    auto owned = std::make_unique<TLOCurrentText>();
    TLOCurrentText& text = *owned;
    // The site takes ownership; the reference stays usable because the site keeps the object alive
    // for the test.
    site.InsertOwnedObject(std::move(owned));
    text.SetBoundsRect({100, 100, 2000, 2000});
    text.SetText({"ABC"});
    text.SetAutoSize(true);
    // The expected width is what the engine measures for "ABC" in the original large rectangle.
    const TRect bounds = text.Engine().TextBounds({100, 100, 2000, 2000}, true);
    // Auto sizing keeps the left edge at 100, takes the measured width and leaves the height at
    // one line.
    EXPECT_EQ(text.Rect().Left, 100);
    EXPECT_EQ(RectWidth(text.Rect()), RectWidth(bounds));
    EXPECT_EQ(RectHeight(text.Rect()), text.LineHeight());

    // A tiny font still leaves a 20 x 20 rectangle.
    text.Font().SetSize(1);
    // With a 1-point font the measured box is smaller than kMinimumSide, so both sides are held at
    // that minimum.
    EXPECT_GE(RectWidth(text.Rect()), TLOText::kMinimumSide);
    EXPECT_EQ(RectHeight(text.Rect()), TLOText::kMinimumSide);
}

TEST_F(TextObject, VerticalSwitchTurnsTheRectangleAboutItsCentre)
{
    TLOCurrentText text;
    text.SetBoundsRect({0, 0, 400, 100});
    text.SetVertical(true);
    // Worked: {0, 0, 400, 100} has centre (200, 50); swapping width and height about it gives
    // width 100 and height 400, so left 200 - 50 = 150, top 50 - 200 = -150, right 250 and bottom
    // 250.
    EXPECT_EQ(text.Rect(), (TRect{150, -150, 250, 250}));
}

TEST_F(TextObject, DateShowsItsFormattedDate)
{
    TLODate date;
    // Quoted parts are copied as written, and m and d without doubling give no leading zero: 5
    // January 2006 shows as 2006/1/5.
    date.SetFormat(R"(yyyy"/"m"/"d)");
    date.SetDate(DaysFromDateTime(QDateTime(QDate(2006, 1, 5), QTime(0, 0))));
    EXPECT_EQ(date.Text(), std::vector<std::string>{"2006/1/5"});
    // The expected text shows era year 18 for 2006 and the weekday in brackets, with the quoted
    // characters copied as written.
    date.SetFormat(R"x(ggge"年"m"月"d"日("aaa")")x");
    EXPECT_EQ(date.Text(), std::vector<std::string>{"平成18年1月5日(木)"});
}

// Share of dark pixels in a device rectangle.
double darkShare(TBitmap& bitmap, const TRect& r)
{
    // Only the low byte of each colour is compared: a pixel counts as dark below 128.
    int dark = 0, all = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x, ++all)
            dark += (bitmap.GetPixelColor(x, y) & 0xFF) < 128;
    // An empty rectangle gives 0 rather than a division by zero.
    return all ? double(dark) / all : 0;
}

TEST_F(TextObject, PaintsPlainRotatedAndVerticalGlyphsWhereTheyBelong)
{
    // One full-width character "あ" in a 100-unit em: its glyph box is inset
    // by a tenth of the em; painted 1:1 on a 400 x 400 bitmap.
    struct Case {
        // Whether the text runs vertically.
        bool vertical;
        int32_t angle;
        TRect inkInside;   // where the box must be dark
        TRect blankArea;   // where nothing may be drawn
    };
    // In both layouts the glyph box spans about 110..190, so the ink box {120, 130, 180, 170} lies
    // inside it; the blank area is right of x = 220 for horizontal text and below y = 220 for
    // vertical text.
    const Case cases[] = {
        {false, 0, {120, 130, 180, 170}, {220, 100, 400, 400}},
        {true, 0, {120, 130, 180, 170}, {0, 220, 400, 400}},
    };
    for (const Case& c : cases) {
        TLOCurrentText text;
        // MulDiv(100, 72, 254) is 28 points, about 98.8 units; adding one gives 29 points, about
        // 102 units, so the em is not below the 100 units the cases assume.
        text.Font().SetSize(MulDiv(100, 72, 254) + 1);
        text.SetText({"あ"});
        text.SetVertical(c.vertical);
        const int32_t h = text.LineHeight();
        // A square of one line height at (100, 100), which places the glyph box where the case
        // rectangles expect it.
        text.SetBoundsRect({100, 100, 100 + h, 100 + h});
        text.SetAngle(c.angle);
        TBitmap bitmap(400, 400);
        // Every byte 0xFF makes the bitmap white before painting, so any dark pixel comes from the
        // text.
        std::memset(bitmap.Bits(), 0xFF, bitmap.ByteCount());
        text.Paint(bitmap.Canvas());
        // Over 90 per cent of the ink box must be dark and nothing at all may reach the blank
        // area.
        EXPECT_GT(darkShare(bitmap, c.inkInside), 0.9) << "vertical " << c.vertical;
        EXPECT_EQ(darkShare(bitmap, c.blankArea), 0) << "vertical " << c.vertical;
    }
}

TEST_F(TextObject, TurnedTextPaintsTurnedAboutItsCentre)
{
    // A centred line of half-width boxes turned a quarter: its ink now
    // stands upright around the rectangle's centre.
    TLOCurrentText text;
    text.SetText({"AAAAAAAA"});
    text.SetAlign(1);
    // The rectangle {0, 350, 800, 450} has its centre at (400, 400), the middle of the 800 by 800
    // bitmap.
    text.SetBoundsRect({0, 350, 800, 450});
    text.SetAngle(90);
    TBitmap bitmap(800, 800);
    std::memset(bitmap.Bits(), 0xFF, bitmap.ByteCount());
    text.Paint(bitmap.Canvas());
    // The ink of the unturned line; half its width is how far the turned ink reaches above and
    // below the centre.
    const TRect ink = text.Engine().TextBounds(text.Rect());
    const int32_t half = RectWidth(ink) / 2;
    // Upright band through the centre: some ink; the far ends of the
    // unturned line: none.
    EXPECT_GT(darkShare(bitmap, {380, 400 - half + 10, 420, 400 + half - 10}), 0.2);
    // The first and last 200 pixels of the unturned line's row must stay blank once the line
    // stands upright.
    EXPECT_EQ(darkShare(bitmap, {0, 350, 200, 450}), 0);
    EXPECT_EQ(darkShare(bitmap, {600, 350, 800, 450}), 0);
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

TEST_F(TextObject, DistortedOutlineFollowsThePattern)
{
    TLOCurrentText text;
    text.SetText({"WWWW"});
    text.SetBoundsRect({0, 0, 1000, 400});
    // Bounds of the outline before any pattern, kept for the failure message below.
    const TRect plain = text.DistortedOutline().Bounds();
    // The top edge bends up by a quarter of the height in its middle.
    TCoonsDistortion& pattern = text.CoonsDistortion();
    // The identity pattern is reset first so only the top edge differs; points are fractions of
    // the rectangle, so (0.5, -0.25) lifts the middle of a 400-high rectangle by 100 units.
    pattern.SetIdentityPattern();
    pattern.SetEdgeCount(TCoonsDistortion::ceTop, 3);
    pattern.SetPoint(TCoonsDistortion::ceTop, 0, {0, 0});
    pattern.SetPoint(TCoonsDistortion::ceTop, 1, {0.5L, -0.25L});
    pattern.SetPoint(TCoonsDistortion::ceTop, 2, {1, 0});
    // The pattern edits are followed by PatternChanged before the object is queried.
    text.PatternChanged();
    ASSERT_TRUE(text.IsDistorted());
    const TRect warped = text.DistortedOutline().Bounds();
    // Spread over the whole rectangle, and rising above it in the middle.
    EXPECT_NEAR(warped.Left, 0, 5);
    EXPECT_NEAR(warped.Right, 1000, 5);
    // A lift of about 100 units puts the warped top well below -50, while the plain top is near 0.
    EXPECT_LT(warped.Top, -50) << "plain outline top " << plain.Top;
    EXPECT_LE(warped.Bottom, 400);
    EXPECT_GT(warped.Bottom, plain.Bottom - 5);
    // DistortionRatio, stored as 100 by default, scales the bend; at 0 the top edge returns to
    // about 0.
    text.SetDistortionRatio(0);
    EXPECT_NEAR(text.DistortedOutline().Bounds().Top, 0, 5) << "no strength, no bend";
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

TEST_F(TextObject, BulgedTextPaintsAlongItsArc)
{
    // The same checks run for an upward (250) and a downward (-250) bulge.
    for (const int32_t bulge : {250, -250}) {
        TLOCurrentText text;
        text.SetText({"ABCDEFGH"});
        text.SetAlign(1);
        // The chord runs across the middle of {100, 400, 1100, 600}, at y = 500.
        text.SetBoundsRect({100, 400, 1100, 600});
        text.SetBulge(bulge);
        // Bounds are taken before painting so they can be compared with the arc's reach.
        const TRect bounds = text.GetLogicalBounds();
        TBitmap bitmap(1200, 1200);
        std::memset(bitmap.Bits(), 0xFF, bitmap.ByteCount());
        text.Paint(bitmap.Canvas());
        // The ink lies beyond the chord on the arc's side, near its middle.
        const TRect apex = bulge > 0 ? TRect{500, 200, 700, 420} : TRect{500, 580, 700, 800};
        EXPECT_GT(darkShare(bitmap, apex), 0.02) << bulge;
        EXPECT_EQ(darkShare(bitmap, bulge > 0 ? TRect{0, 700, 1200, 1200} : TRect{0, 0, 1200, 300}), 0) << bulge;
        // Worked: the chord at y = 500 and a bulge of 250 reach y = 250 upward or y = 750
        // downward, so the bounds must include those rows.
        EXPECT_LE(bounds.Top, bulge > 0 ? 250 : 500) << bulge;
        EXPECT_GE(bounds.Bottom, bulge > 0 ? 500 : 750) << bulge;
    }
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

// Counts the changes an object reports.
struct ChangeCounter {
    // The lambda captures this, so a ChangeCounter must stay where it was built; count is declared
    // before listener and is set up first.
    explicit ChangeCounter(TDrawObject& object)
        : listener([this](TPersistent*, const TGuid& kind) { count += kind == ObjectChanged; })
    {
        object.Notifier().Subscribe(listener);
    }
    int count = 0;
    TListener listener;
};

TEST_F(TextObject, EveryStoredChangeIsReportedOnceAndAnUnchangedValueNotAtAll)
{
    // Each case names a stored property and a setter that sets it to a value other than its
    // default.
    struct Case {
        const char* name;
        std::function<void(TLOCurrentText&)> set;
    };
    const Case cases[] = {
        {"ShadeShadowEnable", [](TLOCurrentText& t) { t.SetShadeShadowEnable(true); }},
        {"ShadeShadowBold", [](TLOCurrentText& t) { t.SetShadeShadowBold(true); }},
        {"ShadeShadowSize", [](TLOCurrentText& t) { t.SetShadeShadowSize(4); }},
        {"FieldNo", [](TLOCurrentText& t) { t.SetFieldNo(3); }},
        {"FieldType", [](TLOCurrentText& t) { t.SetFieldType(TFieldType::ftCreatorEnglish); }},
        {"wizInputEnable", [](TLOCurrentText& t) { t.SetWizInputEnable(true); }},
        {"wizInputCaption", [](TLOCurrentText& t) { t.SetWizInputCaption("Title"); }},
    };
    for (const Case& c : cases) {
        TLOCurrentText text;
        // The shadow preset is set before the counter subscribes, so it is not counted.
        text.SetShadow(8);
        ChangeCounter changes(text);
        // The first call changes the value and must be reported exactly once.
        c.set(text);
        EXPECT_EQ(changes.count, 1) << c.name;
        // Setting the same value again must not be reported at all.
        c.set(text);
        EXPECT_EQ(changes.count, 1) << c.name << " again";
    }
}

TEST_F(TextObject, ADateChangeIsReportedEvenWhenTheShownTextStaysTheSame)
{
    // 09:00 on 15 October 2006; the month and day are two digits, which the Format case relies on.
    const double october15 = DaysFromDateTime(QDateTime(QDate(2006, 10, 15), QTime(9, 0)));
    struct Case {
        const char* name;
        std::function<void(TLODate&)> set;
    };
    const Case cases[] = {
        // The month and the day have two digits either way.
        {"Format", [](TLODate& d) { d.SetFormat(R"(yyyy"/"mm"/"dd)"); }},
        // Another hour of the same day.
        {"Date", [october15](TLODate& d) { d.SetDate(october15 + 0.25); }},
        {"UpdateFlag", [](TLODate& d) { d.SetUpdateFlag(TDateUpdateFlag::dufSave); }},
    };
    for (const Case& c : cases) {
        TLODate date;
        date.SetFormat(R"(yyyy"/"m"/"d)");
        date.SetDate(october15);
        const std::vector<std::string> shown = date.Text();
        ChangeCounter changes(date);
        c.set(date);
        // The shown text stays the same, yet the change must be reported once.
        EXPECT_EQ(date.Text(), shown) << c.name;
        EXPECT_EQ(changes.count, 1) << c.name;
        c.set(date);
        EXPECT_EQ(changes.count, 1) << c.name << " again";
    }
    // A new text and the new format together are still one change.
    TLODate date;
    date.SetDate(october15);
    ChangeCounter changes(date);
    // From the default format the shown text changes too; that and the new format still make one
    // notice.
    date.SetFormat(R"x(yyyy"年"m"月")x");
    EXPECT_EQ(date.Text(), std::vector<std::string>{"2006年10月"});
    EXPECT_EQ(changes.count, 1);
}

// The device bounds a site gives the object's logical bounds.
TRect expectedDeviceBounds(TDrawSite& site, TDrawObject& object)
{
    // The logical bounds are mapped to device pixels through the site's scaling.
    TRect device = site.LogicalRectToDevice(object.GetLogicalBounds());
    // BoundsRect is expected to reach one pixel past the mapped rectangle on the right and bottom.
    ++device.Right;
    ++device.Bottom;
    return device;
}

TEST_F(TextObject, ATurnedTextsScreenBoundsFollowEveryMoveAndResize)
{
    struct Case {
        const char* name;
        std::function<void(TLOCurrentText&)> change;
    };
    const Case cases[] = {
        {"MoveBy", [](TLOCurrentText& t) { t.MoveBy(300, 120); }},
        {"SetLeft", [](TLOCurrentText& t) { t.SetLeft(900); }},
        {"SetTop", [](TLOCurrentText& t) { t.SetTop(700); }},
        {"SetExtent", [](TLOCurrentText& t) { t.SetExtent(900, 700); }},
    };
    for (const Case& c : cases) {
        TDrawSite site;
        // 254 units per inch on a 2000 by 2000 page, the same site setup as BulgedTextDrag.
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(2000);
        site.SetLogHeight(2000);
        auto owned = std::make_unique<TLOCurrentText>();
        TLOCurrentText& text = *owned;
        site.InsertOwnedObject(std::move(owned));
        text.SetText({"Turned"});
        text.SetBoundsRect({200, 200, 800, 400});
        // A 30-degree turn makes the bounds differ from the plain rectangle, so stale bounds would
        // show.
        text.SetAngle(30);
        site.AddObject(text);
        // The bounds must agree before the change, or a failure after it would prove nothing.
        ASSERT_EQ(text.BoundsRect(), expectedDeviceBounds(site, text));
        c.change(text);
        EXPECT_EQ(text.BoundsRect(), expectedDeviceBounds(site, text)) << c.name;
        // The middle of the text is where a click finds it.
        EXPECT_TRUE(text.HitTest(RectCenter(text.Rect()))) << c.name;
    }
}

// A text whose top edge rises by half its height in the middle: the warped
// glyphs stand well above the rectangle.
void archTopEdge(TLOText& text)
{
    // The identity pattern is reset first so only the top edge differs from the plain rectangle.
    TCoonsDistortion& pattern = text.CoonsDistortion();
    pattern.SetIdentityPattern();
    pattern.SetEdgeCount(TCoonsDistortion::ceTop, 3);
    pattern.SetPoint(TCoonsDistortion::ceTop, 0, {0, 0});
    pattern.SetPoint(TCoonsDistortion::ceTop, 1, {0.5L, -0.5L});
    pattern.SetPoint(TCoonsDistortion::ceTop, 2, {1, 0});
    // The edits are followed by PatternChanged, as in the distortion test above.
    text.PatternChanged();
}

TEST_F(TextObject, DistortedTextIsPaintedWhollyWithItsShadowAndNoDarkFringe)
{
    for (const bool blended : {false, true}) {
        // The switch is global; NeedsBlend is asserted to follow it below.
        SetAntiAliasDistortionText(blended);
        TLOCurrentText text;
        text.SetText({"WWWW"});
        // The rectangle starts at y = 300, so the arch lifts the middle of the glyphs to about y =
        // 100.
        text.SetBoundsRect({100, 300, 1100, 700});
        text.TextColor().SetColor(clBlue);
        text.ShadowColor().SetColor(clRed);
        text.SetShadow(8);
        archTopEdge(text);
        ASSERT_TRUE(text.IsDistorted());
        ASSERT_EQ(text.NeedsBlend(), blended);
        const TRect outline = text.DistortedOutline().Bounds();
        ASSERT_LT(outline.Top, 200) << "the pattern lifts the glyphs above the rectangle";
        const TPoint shadow = text.ShadowOffset();
        const TRect bounds = text.GetLogicalBounds();
        // A union equal to the bounds means both the glyph outline and the outline moved by the
        // shadow offset lie inside GetLogicalBounds.
        for (const TRect& ink : {outline, OffsetRect(outline, shadow.x, shadow.y)})
            EXPECT_EQ(UnionRect(bounds, ink), bounds) << "blended " << blended;

        TBitmap bitmap(1200, 1000);
        std::memset(bitmap.Bits(), 0xFF, bitmap.ByteCount());
        // A white bitmap: painted pixels are any that are no longer exactly white.
        text.PaintTo(bitmap.Canvas());
        // Ink above the rectangle: the lifted glyphs are not cut off.
        int painted = 0;
        // Rows from the outline top down to 280, 20 rows above the rectangle, so only lifted ink
        // is counted.
        for (int32_t y = outline.Top; y < 280; ++y)
            for (int32_t x = 100; x < 1100; ++x)
                painted += bitmap.GetPixelColor(x, y) != clWhite;
        EXPECT_GT(painted, 2000) << "blended " << blended;
        // Every pixel is white, blue, red or a mix of them: none is dark.
        int dark = 0;
        for (int32_t y = 0; y < 1000; ++y)
            for (int32_t x = 0; x < 1200; ++x) {
                const TColor c = bitmap.GetPixelColor(x, y);
                // Blue, red, white and mixes of them keep one channel at or above 100; a black or
                // dark edge pixel would not.
                dark += std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 100;
            }
        EXPECT_EQ(dark, 0) << "blended " << blended;
    }
    // The switch is global, so it is left on after the loop.
    SetAntiAliasDistortionText(true);
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

TEST_F(TextObject, ABulgedTextKeepsItsPatternYetPaintsAlongItsArcWithItsOutline)
{
    TLOCurrentText text;
    text.SetText({"ABCDEFGH"});
    text.SetAlign(1);
    text.SetBoundsRect({100, 400, 1100, 600});
    archTopEdge(text);
    // Once the bulge is set, IsDistorted is false although the arch pattern was set first.
    text.SetBulge(250);
    text.SetOutline(true);
    text.SetOutLineWidth(5);
    ASSERT_FALSE(text.IsDistorted());
    TBitmap bitmap(1200, 1200);
    std::memset(bitmap.Bits(), 0xFF, bitmap.ByteCount());
    text.Paint(bitmap.Canvas());
    // Same apex window as the bulge test: ink above the chord near its middle, and none below y =
    // 700.
    EXPECT_GT(darkShare(bitmap, {500, 200, 700, 420}), 0.02);
    EXPECT_EQ(darkShare(bitmap, {0, 700, 1200, 1200}), 0);
}

TEST_F(TextObject, AGradientOutlineShowsItsColoursAlongTheGlyphs)
{
    TLOCurrentText text;
    // MulDiv(300, 72, 254) is 85 points, an em of about 300 units.
    text.Font().SetSize(MulDiv(300, 72, 254));
    text.SetText({"WWWW"});
    text.SetBoundsRect({0, 0, 1200, 400});
    // The rectangle the glyphs fill, so that the gradient runs along them.
    text.SetBoundsRect(text.Engine().TextBounds(text.Rect()));
    const TRect ink = text.Rect();
    // Wider than 400 units so each fifth below holds enough outline pixels to count.
    ASSERT_GT(RectWidth(ink), 400);
    text.TextColor().SetColor(clWhite);
    text.SetOutline(true);
    text.SetOutLineWidth(20);
    TColorSpec& outline = text.OutlineColor();
    outline.SetKind(TColorSpecKind::cskGradation);
    outline.SetGradDir(TGradDir::rgdLeftToRight);
    outline.GradColors().SetColors({clRed, clBlue});
    TBitmap bitmap(1300, 500);
    // A black background keeps the white glyph fill and the coloured outline apart from the
    // background.
    std::memset(bitmap.Bits(), 0, bitmap.ByteCount());
    text.Paint(bitmap.Canvas());
    // Red outline pixels on the left, blue on the right, none of the
    // gradient's solid stand-in colour elsewhere.
    const auto count = [&](int32_t from, int32_t to, auto wanted) {
        int n = 0;
        for (int32_t y = 0; y < 500; ++y)
            for (int32_t x = std::max(from, 0); x < std::min(to, 1300); ++x)
                n += wanted(bitmap.GetPixelColor(x, y));
        return n;
    };
    // A colour counts as red only with red above 180 and green and blue below 100; blue is tested
    // the same way.
    const auto reddish = [](TColor c) { return GetRValue(c) > 180 && GetBValue(c) < 100 && GetGValue(c) < 100; };
    const auto bluish = [](TColor c) { return GetBValue(c) > 180 && GetRValue(c) < 100 && GetGValue(c) < 100; };
    const int32_t fifth = RectWidth(ink) / 5;
    // At least 200 red pixels in the leftmost fifth and 200 blue in the rightmost show the
    // gradient running left to right.
    EXPECT_GT(count(ink.Left, ink.Left + fifth, reddish), 200);
    EXPECT_GT(count(ink.Right - fifth, ink.Right, bluish), 200);
    // No red in the rightmost fifth: the gradient has moved to blue by then.
    EXPECT_EQ(count(ink.Right - fifth, ink.Right, reddish), 0);
}

TEST_F(TextObject, AnOutlineAlwaysHasAWidth)
{
    TLOCurrentText text;
    // Without an outline the width may be 0; switching the outline on raises it to 1, a width of 0
    // is then stored as 1, and switching off keeps 12.
    EXPECT_EQ(text.OutLineWidth(), 0);
    text.SetOutline(true);
    EXPECT_EQ(text.OutLineWidth(), 1);
    text.SetOutLineWidth(0);
    EXPECT_EQ(text.OutLineWidth(), 1);
    text.SetOutLineWidth(12);
    text.SetOutline(false);
    EXPECT_EQ(text.OutLineWidth(), 12);
}

TEST_F(TextObject, TheAntiAliasSwitchDecidesWhetherDistortedTextIsBlended)
{
    TLOCurrentText text;
    text.SetText({"WWWW"});
    text.SetBoundsRect({0, 0, 1000, 400});
    archTopEdge(text);
    // The switch is set directly here, and the test leaves it on at the end.
    StartupSwitches().AntiAliasDistortionText = false;
    EXPECT_FALSE(text.NeedsBlend());
    StartupSwitches().AntiAliasDistortionText = true;
    EXPECT_TRUE(text.NeedsBlend());
}

// Fixture for dragging a centred text: 2000 by 2000 page at 254 units per inch, with the text
// rectangle {500, 300, 1500, 500} whose chord centre is (1000, 400).
class BulgedTextDrag : public TextObject {
protected:
    void SetUp() override
    {
        TextObject::SetUp();
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(2000);
        site.SetLogHeight(2000);
        auto owned = std::make_unique<TLOCurrentText>();
        text = owned.get();
        site.InsertOwnedObject(std::move(owned));
        text->SetText({"ABCDEFGH"});
        text->SetAlign(1);
        text->SetBoundsRect({500, 300, 1500, 500});
        // The text is both owned by the site and added to it before any ghost is started.
        site.AddObject(*text);
        // The move settings are global; the copy is put back in TearDown so CircumMove and the
        // others do not reach later tests.
        saved = MoveSettings();
        // Each test starts with an empty action list, and TearDown empties it again.
        ActionList().Clear();
    }
    void TearDown() override
    {
        MoveSettings() = saved;
        ActionList().Clear();
        TextObject::TearDown();
    }
    // Drags the ghost from the given point by offset and lets go.
    static void drag(TGhost& ghost, TDrawSite& site, TPoint from, TPoint offset)
    {
        ghost.Start(site, site.LogicalClientRect(), from, 0);
        ghost.Move(offset, 0);
        ghost.Apply(0);
    }

    // The site owns the text; text points into it and stays valid until the fixture is destroyed.
    TDrawSite site;
    TLOCurrentText* text = nullptr;
    TMoveSettings saved;
};

TEST_F(BulgedTextDrag, ASlightBulgeSnapsBackToStraightExceptWhenWrappedOnTheCircle)
{
    for (const bool circular : {false, true}) {
        MoveSettings().CircumMove = circular;
        // The bulge is set again on each pass, since the first pass changes it.
        text->SetBulge(200);
        const TPoint middle = text->GetMiddlePoint();
        const TPoint chordMiddle = RectCenter(text->Rect());
        {
            TCurveGhost ghost(*text, kCurveMiddleHandle);
            // Down to 30 units above the chord.
            drag(ghost, site, middle, {0, 170});
        }
        if (circular) {
            EXPECT_NE(text->Bulge(), 0) << "wrapped onto the circle";
        } else {
            // Without CircumMove a bulge of 30 is put back to straight, and the chord centre stays
            // where it was.
            EXPECT_EQ(text->Bulge(), 0);
            EXPECT_EQ(RectCenter(text->Rect()), chordMiddle);
        }
    }
    // A clear bulge stays.
    MoveSettings().CircumMove = false;
    text->SetBulge(200);
    TCurveGhost ghost(*text, kCurveMiddleHandle);
    // Moving the middle 100 down from 200 leaves a bulge of 100, which is kept.
    drag(ghost, site, text->GetMiddlePoint(), {0, 100});
    EXPECT_EQ(text->Bulge(), 100);
}

TEST_F(BulgedTextDrag, MovedRoundTheCentreItStaysOnItsCircle)
{
    text->SetBulge(250);
    MoveSettings().CircumMove = true;
    MoveSettings().CircumRotate = true;
    MoveSettings().CircumPhased = false;
    // The centre of the 2000 by 2000 page is the circle's centre for the move.
    const TPoint centre{1000, 1000};
    const TRect before = text->GetLogicalBounds();
    const TPoint c0 = RectCenter(before);
    const double radius = std::hypot(c0.x - centre.x, c0.y - centre.y);
    // A quarter turn clockwise about the centre: from above it to its right.
    const TPoint from{1000, 300}, to{1700, 1000};
    TMoveGhost ghost(*text);
    drag(ghost, site, from, {to.x - from.x, to.y - from.y});
    EXPECT_EQ(text->Angle(), 90);
    const TPoint c1 = RectCenter(text->GetLogicalBounds());
    EXPECT_NEAR(std::hypot(c1.x - centre.x, c1.y - centre.y), radius, 10);
    // A clockwise quarter turn maps (dx, dy) to (-dy, dx): a centre 600 above (1000, 1000) would
    // move to (1600, 1000); 10 units of rounding are allowed.
    EXPECT_NEAR(c1.x, centre.x + (centre.y - c0.y), 10);
    EXPECT_NEAR(c1.y, centre.y + (c0.x - centre.x), 10);
}

}  // namespace
}  // namespace orvella
