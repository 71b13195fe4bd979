// Picture, background and alpha-mask objects: geometry, rendering with frame
// pictures, coverage, background painting on a disc face, the editing form
// of backgrounds, creation commands, and stored forms through Free Pascal.

#include "drawing/designer.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "document/ld_objects.h"
#include "formats/component_stream.h"
#include "formats/property_table.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "graphics/encoded_images.h"
#include "graphics/picture_error.h"
#include "graphics/safety_bitmap.h"
#include "graphics/metafile_test_bytes.h"
#include "objects/image_classes.h"
#include "objects/lo_alpha_mask.h"
#include "objects/lo_back_image.h"
#include "objects/lo_image.h"
#include "objects/object_classes.h"
#include "objects/picture_pixels.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace orvella {
namespace {

// TColor keeps its channels as 0x00BBGGRR, as setPixel below unpacks them, so the highest byte is
// blue.
constexpr TColor kGrey = 0x808080;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kDark = 0x202020;

// Leaves the solid brush set on the bitmap's canvas after filling every pixel from (0,0) to its
// width and height.
void fill(TBitmap& bitmap, TColor color)
{
    bitmap.Canvas().Brush() = TBrush{color, TBrushStyle::bsSolid};
    bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

// Writes straight into the row bytes, three per pixel in blue, green, red order, so the bitmap
// must be 24-bit and x, y must lie inside it.
void setPixel(TBitmap& bitmap, int32_t x, int32_t y, TColor color)
{
    uint8_t* p = bitmap.Row(y) + 3 * x;
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
}

// Wraps the pixels in a new TSafetyBitmap through Assign and hands its ownership to the picture,
// replacing whatever graphic it held.
void setPicture(TPictureEx& picture, const TBitmap& pixels)
{
    auto graphic = std::make_unique<TSafetyBitmap>();
    graphic->Assign(pixels);
    picture.SetGraphic(std::move(graphic));
}

void solidPicture(TPictureEx& picture, int32_t width, int32_t height, TColor color)
{
    TBitmap pixels(width, height);
    fill(pixels, color);
    setPicture(picture, pixels);
}

// Prefills an 8-bit grey coverage bitmap with 77, neither 0 nor 255, so a test that reads 0 or 255
// knows PaintMask wrote that pixel. It returns the same bitmap so a call can be passed inline.
TBitmap& coverageBitmap(TBitmap& mask, int32_t width, int32_t height)
{
    mask.SetSize(width, height, TPixelFormat::pf8bit);
    mask.SetPalette(GrayPalette());
    FillCoverage(mask, 77);
    return mask;
}

class PictureObjects : public ::testing::Test {
protected:
    // The object classes are registered once for the whole suite, before any of its tests runs.
    static void SetUpTestSuite() { RegisterObjectClasses(); }
};

// --- picture objects ---

TEST_F(PictureObjects, AnEmptyPicturePaintsNothingAndCoversNothing)
{
    TLOImage image;
    image.SetBoundsRect({2, 2, 18, 12});
    TBitmap canvas(20, 14);
    fill(canvas, kGrey);
    image.Paint(canvas.Canvas());
    // The canvas must stay grey everywhere: with no picture, Paint draws nothing.
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.GetPixelColor(x, y), kGrey);
    TBitmap mask;
    image.PaintMask(coverageBitmap(mask, 20, 14));
    // Every pixel must read 0, not the prefilled 77, so PaintMask clears what it does not cover.
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(mask.Row(y)[x], 0);
    EXPECT_FALSE(image.NeedsBlend());
}

TEST_F(PictureObjects, AnUnturnedOpaquePictureCoversExactlyItsRectangle)
{
    TLOImage image;
    solidPicture(image.ImageData().Picture(), 5, 3, kBlue);
    image.SetBoundsRect({3, 2, 15, 9});
    TBitmap mask;
    image.PaintMask(coverageBitmap(mask, 20, 12));
    // The bounds' right and bottom are exclusive: {3, 2, 15, 9} covers x 3 to 14 and y 2 to 8, a 5
    // x 3 picture stretched to 12 x 7.
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 15 && y >= 2 && y < 9;
            ASSERT_EQ(mask.Row(y)[x], inside ? 255 : 0) << x << "," << y;
        }
    // An opaque, upright picture only needs full or no coverage; a blend ratio below full is what
    // makes it need blending.
    EXPECT_FALSE(image.NeedsBlend());
    image.SetBlendRatio(60);
    EXPECT_TRUE(image.NeedsBlend());
}

TEST_F(PictureObjects, TurnedByNinetyDegreesTheBoundsSwapAroundTheSameCentre)
{
    TLOImage image;
    image.SetBoundsRect({0, 0, 200, 100});
    image.SetAngle(90);
    const TRect bounds = image.GetLogicalBounds();
    // 200 x 100 turned by 90 degrees around its centre (100, 50) gives bounds 100 wide and 200
    // tall, from x 50 to 150 and y -50 to 150.
    EXPECT_EQ(bounds.Right - bounds.Left, 100);
    EXPECT_EQ(bounds.Bottom - bounds.Top, 200);
    EXPECT_EQ((bounds.Left + bounds.Right) / 2, 100);
    EXPECT_EQ((bounds.Top + bounds.Bottom) / 2, 50);
    // Hit inside the turned figure only.
    EXPECT_TRUE(image.HitTest({100, 140}));
    // (20, 50) lies inside the upright rectangle but outside the turned one, whose x runs only
    // from 50 to 150.
    EXPECT_FALSE(image.HitTest({20, 50}));
    // Resizing a turned picture scales each of its own sides by the change
    // of the bounds along the same axis, as the turned rectangles do.
    image.SetExtent(50, 400);
    // The bounds go from 100 x 200 to 50 x 400: the width is scaled by 50/100 to 100 and the
    // height by 400/200 to 200.
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 200);
}

// A frame picture over an 8 x 4 blue picture: column 0 marks the outside,
// column 7 is the frame itself, the rest is the window.
void framedPicture(TLOImage& image, bool alphaFrame)
{
    // With bounds {0, 0, 8, 4} the 8 x 4 frame and picture are each drawn at one pixel per unit,
    // so frame columns map straight onto canvas columns.
    solidPicture(image.ImageData().Picture(), 8, 4, kBlue);
    TBitmap frame(8, 4);
    fill(frame, kFrameWindowColor);
    for (int32_t y = 0; y < 4; ++y) {
        setPixel(frame, 0, y, kFrameOutsideColor);
        setPixel(frame, 7, y, kGreen);
    }
    setPicture(image.FramePicture(), frame);
    image.SetAlphaFrame(alphaFrame);
    image.SetBoundsRect({0, 0, 8, 4});
}

TEST_F(PictureObjects, FrameColoursDecideWhatShows)
{
    TLOImage image;
    framedPicture(image, false);
    TBitmap canvas(8, 4);
    fill(canvas, kGrey);
    image.Paint(canvas.Canvas());
    TBitmap mask;
    image.PaintMask(coverageBitmap(mask, 8, 4));
    struct Column {
        int32_t x;
        TColor shown;
        uint8_t coverage;
    };
    // Column 0 shows the grey canvas and is uncovered, column 3 shows the blue picture through the
    // window, column 7 shows the green frame; both of the latter are fully covered.
    for (const Column c : {Column{0, kGrey, 0}, Column{3, kBlue, 255}, Column{7, kGreen, 255}})
        for (int32_t y = 0; y < 4; ++y) {
            EXPECT_EQ(canvas.GetPixelColor(c.x, y), c.shown) << c.x << "," << y;
            EXPECT_EQ(mask.Row(y)[c.x], c.coverage) << c.x << "," << y;
        }
    // A colour-keyed frame gives only full or no coverage, so no blending is needed.
    EXPECT_FALSE(image.NeedsBlend());
}

TEST_F(PictureObjects, AnAlphaFrameIsAVignetteOverTheCoverage)
{
    TLOImage image;
    solidPicture(image.ImageData().Picture(), 8, 4, kBlue);
    TBitmap frame(8, 4);
    // An alpha frame's grey level becomes the coverage: 0x80 almost everywhere, with black at (0,
    // 0) giving none.
    fill(frame, 0x808080);
    setPixel(frame, 0, 0, clBlack);
    setPicture(image.FramePicture(), frame);
    image.SetAlphaFrame(true);
    image.SetBoundsRect({0, 0, 8, 4});
    // An alpha frame's partial coverage needs blending even though the picture itself is opaque.
    EXPECT_TRUE(image.NeedsBlend());
    TBitmap mask;
    image.PaintMask(coverageBitmap(mask, 8, 4));
    EXPECT_EQ(mask.Row(0)[0], 0);
    // The mask rows are indexed by y first: this is the pixel at x 5, y 2.
    EXPECT_EQ(mask.Row(2)[5], 0x80);
    // The frame is no overlay then: the picture shows everywhere.
    TBitmap canvas(8, 4);
    fill(canvas, kGrey);
    image.Paint(canvas.Canvas());
    // The picture is painted even where the alpha frame gives no coverage; the coverage is applied
    // separately.
    EXPECT_EQ(canvas.GetPixelColor(0, 0), kBlue);
}

TEST_F(PictureObjects, TheRenderingIsKeptBetweenPaintsAndRebuiltAfterAChange)
{
    TLOImage image;
    framedPicture(image, false);
    image.SetAngle(30);
    // The address of the rendered bitmap is kept so that the paints below can be shown to reuse
    // the same rendering rather than build a new one.
    const TBitmap* first = &image.RenderedImage();
    TBitmap canvas(20, 20);
    image.Paint(canvas.Canvas());
    image.Paint(canvas.Canvas());
    EXPECT_EQ(&image.RenderedImage(), first);
    EXPECT_TRUE(image.HasRendering());
    // Every change that shapes the picture drops it.
    const std::vector<std::function<void()>> changes{
        [&] { image.SetAngle(45); },
        [&] { image.ImageData().SetTransparentColor(kBlue); },
        [&] { image.SetBoundsRect({0, 0, 16, 4}); },
        [&] { image.SetAlphaFrame(true); },
        [&] { image.FramePicture().Clear(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Rebuilding the rendering before each change makes sure each change is tested against a
        // present rendering; otherwise every change after the first would pass without dropping
        // anything.
        image.RenderedImage();
        ASSERT_TRUE(image.HasRendering()) << i;
        changes[i]();
        EXPECT_FALSE(image.HasRendering()) << i;
    }
}

TEST_F(PictureObjects, TurnedCornersAreSeeThrough)
{
    TLOImage image;
    solidPicture(image.ImageData().Picture(), 40, 40, kBlue);
    image.SetBoundsRect({0, 0, 40, 40});
    image.SetAngle(45);
    const TBitmap& mask = image.RenderedMask();
    // A 40 x 40 picture turned by 45 degrees has a bounding square about 56.6 wide, so anything
    // above 50 shows the rendering is of the turned bounds.
    ASSERT_GT(mask.Width(), 50);
    // In the rendered mask 255 means see-through and 0 means shown, the reverse of the coverage
    // bitmaps: the corner outside the turned square is 255, the centre 0.
    EXPECT_EQ(GreyAt(mask, 0, 0), 255);
    EXPECT_EQ(GreyAt(mask, mask.Width() / 2, mask.Height() / 2), 0);
    EXPECT_EQ(image.RenderedImage().GetPixelColor(mask.Width() / 2, mask.Height() / 2), kBlue);
}

TEST_F(PictureObjects, FitToPictureTakesTheLogicalSizeOffASite)
{
    TLOImage image;
    solidPicture(image.ImageData().Picture(), 180, 90, kBlue);
    image.SetBoundsRect({10, 20, 30, 40});
    image.FitToPicture();
    // The top-left stays put and 180 x 90 pixels become 254 x 127 units, keeping the 2:1 ratio.
    EXPECT_EQ(image.Rect(), (TRect{10, 20, 264, 147}));
    // On a site the picture is fitted into the square over the rectangle.
    EXPECT_EQ(FitRectToPicture({0, 0, 300, 100}, {180, 90}, true), (TRect{0, -25, 300, 125}));
}

TEST_F(PictureObjects, CopiesCarryPictureFrameAngleAndSource)
{
    TLOWizardImage image;
    // The alpha frame is switched on here so the copy can be shown to carry it.
    framedPicture(image, true);
    image.SetAngle(12);
    image.SetImageSource(TImageSource::isTwain);
    image.SetWizInputEnable(true);
    image.SetWizInputCaption("写真");
    TLOWizardImage copy;
    copy.Assign(image);
    EXPECT_EQ(copy.Angle(), 12);
    EXPECT_TRUE(copy.AlphaFrame());
    EXPECT_EQ(copy.ImageSource(), TImageSource::isTwain);
    EXPECT_EQ(copy.FramePicture().Width(), 8);
    EXPECT_EQ(copy.ImageData().Picture().Width(), 8);
    EXPECT_TRUE(copy.WizInputEnable());
    EXPECT_EQ(copy.WizInputCaption(), "写真");
}

// Records a failure through EXPECT as well as returning false, so the caller's ASSERT_TRUE stops
// the test with ImageMagick's error text shown.
bool magick(const std::vector<std::string>& arguments)
{
    const test::ToolRun run = test::RunProgram("/usr/bin/convert", arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0;
}

long magickDifference(const std::string& a, const std::string& b)
{
    // ImageMagick's compare prints the count of differing pixels on standard error and exits 0
    // when the images match and 1 when they differ; any other status is an error.
    const test::ToolRun run = test::RunProgram("/usr/bin/compare", {"-metric", "AE", a, b, "null:"});
    if (run.status != 0 && run.status != 1)
        return -1;
    try {
        // Any status or text that cannot be read as a count gives -1, which never equals the 0 a
        // match needs.
        return long(std::stod(run.err));
    } catch (...) {
        return -1;
    }
}

// A framed picture painted at one pixel per unit, upright and turned by a
// quarter, against ImageMagick's composite of the same files: the frame
// stretched over the picture with its window colour see-through, its
// outside colour showing the grey below, turned by ImageMagick's rotation.
TEST_F(PictureObjects, AFramedPictureMatchesImageMagicksComposite)
{
    ORVELLA_REQUIRE_TOOL(test::HaveImageMagick(), "ImageMagick");
    const test::TempDir dir;
    const std::string photo = dir.File("photo.png"), frame = dir.File("frame.png");
    ASSERT_TRUE(magick({"-size", "60x40", "gradient:#FF8000-#2040C0", "-depth", "8", photo}));
    // The frame's light #F0F0F0 is its window; #907060 along the bottom and right is what the
    // reference treats as outside, and #2050A0 along the top is plain frame.
    ASSERT_TRUE(magick({"-size", "30x20", "xc:#F0F0F0", "-fill", "#2050A0", "-draw", "rectangle 0,0 29,3", "-fill",
                        "#907060", "-draw", "rectangle 0,16 29,19", "-fill", "#907060", "-draw", "rectangle 27,0 29,19",
                        "-depth", "8", frame}));
    const std::string stretched = dir.File("stretched.png");
    // Point filtering with "!" stretches the frame exactly to the 60 x 40 picture by pixel
    // doubling, without blurring the key colours.
    ASSERT_TRUE(magick({frame, "-filter", "point", "-resize", "60x40!", stretched}));
    ASSERT_TRUE(magick({photo, "(", stretched, "-transparent", "#F0F0F0", ")", "-composite", dir.File("over.png")}));
    // This mask is white exactly where the stretched frame has its outside colour, black
    // elsewhere.
    ASSERT_TRUE(magick({stretched, "-fill", "black", "+opaque", "#907060", "-fill", "white", "-opaque", "#907060",
                        dir.File("outside.png")}));
    // With three images, the grey is composited over the framed picture only where the third
    // image, the outside mask, is white.
    ASSERT_TRUE(magick({dir.File("over.png"), "-size", "60x40", "xc:#808080", dir.File("outside.png"), "-composite",
                        "-type", "TrueColor", dir.File("upright.png")}));
    // ImageMagick's positive rotation turns clockwise, the direction the object's angle of 90 is
    // compared against.
    ASSERT_TRUE(magick({dir.File("upright.png"), "-rotate", "90", "-type", "TrueColor", dir.File("turned.png")}));

    struct Case {
        int32_t angle;
        const char* reference;
    };
    for (const Case c : {Case{0, "upright.png"}, Case{90, "turned.png"}}) {
        SCOPED_TRACE(c.angle);
        TLOImage image;
        image.ImageData().Picture().LoadFromFile(photo);
        image.FramePicture().LoadFromFile(frame);
        image.SetBoundsRect({0, 0, 60, 40});
        image.SetAngle(c.angle);
        const TRect bounds = image.GetLogicalBounds();
        // The canvas is sized to the logical bounds, 60 x 40 upright and 40 x 60 turned, and the
        // window origin moved to their top-left so the turned bounds land on pixel (0, 0).
        TBitmap canvas(bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
        fill(canvas, kGrey);
        canvas.Canvas().SetWindowOrg(bounds.TopLeft());
        image.Paint(canvas.Canvas());
        const std::string ours = dir.File("ours" + std::to_string(c.angle) + ".png");
        ASSERT_TRUE(canvas.SaveToPng(ours));
        // A difference of 0 means every pixel matches the reference exactly.
        EXPECT_EQ(magickDifference(dir.File(c.reference), ours), 0);
    }
}

// A PNG with an opacity: opaque blue on the left, see-through on the right.
std::unique_ptr<TPNGImage> halfSeeThroughPng(int32_t width, int32_t height)
{
    // Qt's qRgba takes red, green, blue, alpha, so the left half, x below width/2, is opaque blue
    // and the right half fully see-through.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgba(0, 0, 255, 255) : qRgba(0, 0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    auto png = std::make_unique<TPNGImage>();
    // The picture is encoded by Qt and loaded from its bytes, so it reaches the object as decoded
    // PNG data carrying its opacity.
    png->LoadFromBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return png;
}

// An enhanced metafile that paints only its left half, blue.
std::unique_ptr<TMetafile> leftHalfMetafile()
{
    // The filled rectangle runs from (0, 0) to (20, 40) of a 40 x 40 metafile, so everything right
    // of x 20 is left unpainted.
    std::string emf = test::Emf(40, 40, {test::EmfRecord(39, {1, 0, int32_t(kBlue), 0}), test::EmfRecord(37, {1}),
                                         test::EmfRecord(37, {int32_t(0x80000008)}),
                                         test::EmfRecord(43, {0, 0, 20, 40})});
    auto metafile = std::make_unique<TMetafile>();
    metafile->LoadFromBytes(emf);
    return metafile;
}

// Turned or framed, a picture's own see-through parts (a PNG's opacity,
// what a metafile leaves unpainted) stay see-through, as they are upright;
// they used to come out as an opaque white box.
TEST_F(PictureObjects, TurnedOrFramedPicturesKeepTheirOwnSeeThroughParts)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TGraphic>()> make;
        int32_t angle;
        bool framed;
    };
    for (const Case& c : {Case{"png turned", [] { return std::unique_ptr<TGraphic>(halfSeeThroughPng(40, 40)); }, 30, false},
                          Case{"png framed", [] { return std::unique_ptr<TGraphic>(halfSeeThroughPng(40, 40)); }, 0, true},
                          Case{"metafile turned", [] { return std::unique_ptr<TGraphic>(leftHalfMetafile()); }, 30, false},
                          Case{"metafile framed", [] { return std::unique_ptr<TGraphic>(leftHalfMetafile()); }, 0, true}}) {
        SCOPED_TRACE(c.name);
        TLOImage image;
        // Each case makes a new graphic because SetGraphic takes ownership of it.
        image.ImageData().Picture().SetGraphic(c.make());
        if (c.framed) {
            // A frame that is all window: the picture shows through it unchanged.
            TBitmap frame(4, 4);
            fill(frame, kFrameWindowColor);
            setPicture(image.FramePicture(), frame);
        }
        // The bounds run from 20 to 60 around the centre (40, 40); probes 7 pixels left and right
        // of it lie on either side of the picture's half line, which passes through the centre
        // however the picture is turned.
        image.SetBoundsRect({20, 20, 60, 60});
        image.SetAngle(c.angle);
        TBitmap canvas(80, 80);
        fill(canvas, kGrey);
        image.Paint(canvas.Canvas());
        // Near the centre: left of it the picture, right of it the canvas.
        EXPECT_EQ(canvas.GetPixelColor(33, 40), kBlue);
        EXPECT_EQ(canvas.GetPixelColor(47, 40), kGrey);
        TBitmap coverage;
        image.PaintMask(coverageBitmap(coverage, 80, 80));
        EXPECT_EQ(coverage.Row(40)[33], 255);
        EXPECT_EQ(coverage.Row(40)[47], 0);
    }
}

// A large picture shown small is built at the size it shows (the turned
// copy of a 2000 x 2000 picture in a rectangle of 200 x 200 device pixels
// is no larger than that), and again when it is shown larger.
TEST_F(PictureObjects, ATurnedPictureIsBuiltAtTheSizeItShows)
{
    TLOImage image;
    solidPicture(image.ImageData().Picture(), 2000, 2000, kBlue);
    image.SetBoundsRect({0, 0, 200, 200});
    image.SetAngle(10);
    const TRect bounds = image.GetLogicalBounds();
    TBitmap canvas(300, 300);
    fill(canvas, kGrey);
    // The window origin puts the turned bounds' top-left at pixel (0, 0), at one device pixel per
    // unit.
    canvas.Canvas().SetWindowOrg(bounds.TopLeft());
    image.Paint(canvas.Canvas());
    // 2000 x 2000 pixels shown in 200 x 200 device pixels are rendered at 200 x 200, not at the
    // picture's own size.
    EXPECT_EQ(image.RenderedSize(), (TSize{200, 200}));
    // The centre of the bounds, taken relative to their top-left, to match the moved window
    // origin.
    const TPoint centre{(bounds.Left + bounds.Right) / 2 - bounds.Left, (bounds.Top + bounds.Bottom) / 2 - bounds.Top};
    EXPECT_EQ(canvas.GetPixelColor(centre.x, centre.y), kBlue);
    // Twice the scale: built again, at twice the size.
    TBitmap larger(600, 600);
    larger.Canvas().SetMapMode(MM_ANISOTROPIC);
    larger.Canvas().SetWindowExt({1, 1});
    // Window extent 1 to viewport extent 2 draws each unit as two device pixels, so the same
    // bounds need a 400 x 400 rendering.
    larger.Canvas().SetViewportExt({2, 2});
    larger.Canvas().SetWindowOrg(bounds.TopLeft());
    image.Paint(larger.Canvas());
    EXPECT_EQ(image.RenderedSize(), (TSize{400, 400}));
}

// A graphic that cannot be drawn, counting how often it was asked to.
class TUndrawableGraphic : public TGraphic {
public:
    // A static counter, shared by every instance and kept between tests, so each test using it
    // resets it first.
    static inline int renders = 0;
    std::string StoredClassName() const override { return "TUndrawable"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TUndrawableGraphic>(); }
    bool Empty() const override { return false; }
    int32_t Width() const override { return 50; }
    int32_t Height() const override { return 50; }
    void LoadFromBytes(std::string_view) override {}
    std::string SaveToBytes() const override { return {}; }
    // Every request to draw is counted before it fails, so the test can tell whether a paint tried
    // to build the picture again.
    void RenderTo24(TBitmap&) const override
    {
        ++renders;
        throw EInvalidGraphic("描けない画像です");
    }
};

// A picture that cannot be built is reported by the paint that met the
// failure, then shown hatched in red without being built again at every
// paint, until the object changes.
TEST_F(PictureObjects, AFailedBuildIsReportedOnceAndNotRetriedAtEveryPaint)
{
    // Reset because the count is static and would carry over from an earlier run of this test.
    TUndrawableGraphic::renders = 0;
    TLOImage image;
    image.ImageData().Picture().SetGraphic(std::make_unique<TUndrawableGraphic>());
    image.SetBoundsRect({10, 10, 60, 60});
    image.SetAngle(15);
    TBitmap canvas(80, 80);
    fill(canvas, kGrey);
    EXPECT_THROW(image.Paint(canvas.Canvas()), EInvalidGraphic);
    EXPECT_EQ(image.RenderError(), "描けない画像です");
    // The count after the first failing paint is the baseline: later paints and the mask must not
    // raise it.
    const int tried = TUndrawableGraphic::renders;
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_NO_THROW(image.Paint(canvas.Canvas()));
    TBitmap coverage;
    EXPECT_NO_THROW(image.PaintMask(coverageBitmap(coverage, 80, 80)));
    EXPECT_EQ(TUndrawableGraphic::renders, tried);
    int red = 0;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x)
            red += canvas.GetPixelColor(x, y) == clRed;
    // More than 100 red pixels show that the failed picture is marked across its place on the
    // canvas instead of being left out.
    EXPECT_GT(red, 100) << "the refused picture is marked where it lies";
    // A change is a new picture: it is tried again.
    image.SetAngle(20);
    // Changing the angle clears the stored error, so the next paint builds again, fails again and
    // throws.
    EXPECT_TRUE(image.RenderError().empty());
    EXPECT_THROW(image.Paint(canvas.Canvas()), EInvalidGraphic);
    EXPECT_GT(TUndrawableGraphic::renders, tried);
}

// --- alpha masks ---

TEST_F(PictureObjects, AnAlphaMaskWithShadeTenGrowsTwentyMaskPixelsEachWay)
{
    TLOAlphaMask mask;
    EXPECT_FALSE(mask.NeedsBlend());
    solidPicture(mask.Picture(), 30, 20, clWhite);
    mask.SetShadeSize(10);
    mask.SetBoundsRect({0, 0, 50, 40});
    EXPECT_TRUE(mask.NeedsBlend());
    const TBitmap& prepared = mask.PreparedMask();
    // The prepared mask is 50 x 40, twenty pixels more than the 30 x 20 picture along each axis.
    EXPECT_EQ(prepared.Width(), 50);
    EXPECT_EQ(prepared.Height(), 40);
    TBitmap coverage;
    mask.PaintMask(coverageBitmap(coverage, 50, 40));
    // Opaque in the middle, softly fading to nothing at the grown edge.
    EXPECT_GT(coverage.Row(20)[25], 240);
    EXPECT_LT(coverage.Row(20)[0], 16);
    EXPECT_GT(coverage.Row(20)[10], coverage.Row(20)[3]);
    // Without a picture there is nothing to blend through.
    mask.Picture().Clear();
    // Painting into the same bitmap must now write 0 at the centre, overwriting the coverage
    // painted above.
    mask.PaintMask(coverage);
    EXPECT_EQ(coverage.Row(20)[25], 0);
    mask.SetShadeSize(-4);
    // A negative shade size is clamped to 0.
    EXPECT_EQ(mask.ShadeSize(), 0);
}

// A turned mask is turned at the size the object shows: along a slanted
// edge the coverage moves a pixel or so from row to row, not in the steps
// of the mask's own pixels blown up.
TEST_F(PictureObjects, ATurnedAlphaMaskIsTurnedAtTheSizeItShows)
{
    TLOAlphaMask mask;
    solidPicture(mask.Picture(), 10, 10, clWhite);
    mask.SetBoundsRect({50, 50, 250, 250});
    mask.SetAngle(30);
    TBitmap coverage;
    // A 10 x 10 mask drawn across 200 x 200 is scaled 20 times, so turning it before scaling would
    // move the edge in steps of about 20 pixels.
    mask.PaintMask(coverageBitmap(coverage, 300, 300));
    // The left edge of the covered figure, row by row, in its upper half.
    std::vector<int32_t> edges;
    for (int32_t y = 60; y < 140; ++y) {
        int32_t x = 0;
        // The edge of a row is its first pixel at half coverage or more; rows with none are
        // skipped.
        while (x < 300 && coverage.Row(y)[x] < 128)
            ++x;
        if (x < 300)
            edges.push_back(x);
    }
    // At least 40 of the 80 rows scanned must cross the figure, or the step test below would prove
    // little.
    ASSERT_GT(edges.size(), 40u);
    int32_t largestStep = 0;
    for (std::size_t i = 1; i < edges.size(); ++i)
        largestStep = std::max(largestStep, std::abs(edges[i] - edges[i - 1]));
    EXPECT_LE(largestStep, 3);
}

// Off a site a mask takes 300 x 200 without a picture and its picture's
// logical size with one; on a site the picture is fitted into the square
// over the mask's rectangle. Each starts from another rectangle.
TEST_F(PictureObjects, AnAlphaMaskFitsItsPictureOnAndOffASite)
{
    TLOAlphaMask loose;
    loose.SetBoundsRect({10, 20, 40, 50});
    loose.FitToPicture();
    // Without a picture the top-left (10, 20) stays and the size becomes 300 x 200.
    EXPECT_EQ(loose.Rect(), (TRect{10, 20, 310, 220}));
    solidPicture(loose.Picture(), 180, 90, kGrey);
    loose.FitToPicture();
    // With a 180 x 90 picture the mask takes 254 x 127, the same as a picture object fitted off a
    // site.
    EXPECT_EQ(loose.Rect(), (TRect{10, 20, 264, 147}));

    TDrawSite site;
    site.Scaler().SetUnitDPI(254);
    site.SetLogWidth(1200);
    site.SetLogHeight(1200);
    auto owned = std::make_unique<TLOAlphaMask>();
    owned->SetBoundsRect({100, 100, 400, 300});
    // The site takes ownership and returns a reference to the object moved in, which is a
    // TLOAlphaMask, so the downcast holds.
    TLOAlphaMask& placed = static_cast<TLOAlphaMask&>(site.InsertOwnedObject(std::move(owned)));
    site.AddObject(placed);
    solidPicture(placed.Picture(), 180, 90, kGrey);
    placed.FitToPicture();
    // The square over {100, 100, 400, 300} is 300 on a side around (250, 200); the 2:1 picture
    // fitted into it is 300 x 150, y 125 to 275.
    EXPECT_EQ(placed.Rect(), (TRect{100, 125, 400, 275}));
}

TEST_F(PictureObjects, AnAlphaMaskFillsItsBoundsAndTurns)
{
    TLOAlphaMask mask;
    mask.FillColor().SetColor(kGreen);
    mask.SetBoundsRect({0, 0, 300, 200});
    TBitmap canvas(300, 200);
    // The canvas is not prefilled: the test reads only the centre, which the fill must paint.
    mask.Paint(canvas.Canvas());
    EXPECT_EQ(canvas.GetPixelColor(150, 100), kGreen);
    mask.SetAngle(90);
    // Turned by 90 degrees, the 300 x 200 bounds become 200 x 300.
    const TRect bounds = mask.GetLogicalBounds();
    EXPECT_EQ(bounds.Right - bounds.Left, 200);
    EXPECT_EQ(bounds.Bottom - bounds.Top, 300);
}

// --- backgrounds ---

// A disc 400 across with a bleed of 20 and a hole of 100 (its printed hole
// is the bleed smaller, 60 across), the background on its outer rectangle.
TFaceInfo discFace()
{
    TFaceInfo face;
    face.FaceShape = fsDoughnut;
    // The face is 400 across around (220, 220); with the bleed of 20 the background's rectangle is
    // 0 to 440.
    face.FaceRect = {20, 20, 420, 420};
    face.FaceMargin = 20;
    face.SetCutCenterSize(100);
    return face;
}

TEST_F(PictureObjects, TheFrameBandRunsFromTheBleedEdgeToTenInsideTheOutline)
{
    TLOBackImage background;
    const TFaceInfo face = discFace();
    background.SetFaceInfo(&face);
    // One pixel per unit, so the disc's centre is pixel (220, 220) and its bleed edge radius 220.
    background.SetBoundsRect({0, 0, 440, 440});
    background.FillColor().SetColor(kBlue);
    background.FrameColor().SetColor(kGreen);
    background.SetFrameWidth(30);
    TBitmap canvas(440, 440);
    fill(canvas, kGrey);
    // With a frame width of 30 the band runs from radius 220 in to 190, which is 10 inside the
    // outline at radius 200.
    background.Paint(canvas.Canvas());
    struct Probe {
        int32_t x;
        TColor want;
    };
    // Along the middle row: radius 220 is the bleed edge, 190 the band's inner edge.
    for (const Probe p : {Probe{1, kGreen}, Probe{28, kGreen}, Probe{32, kBlue}, Probe{150, kBlue},
                          Probe{200, clWhite}, Probe{220, clWhite}, Probe{406, kBlue}, Probe{412, kGreen}, Probe{438, kGreen}})
        EXPECT_EQ(canvas.GetPixelColor(p.x, 220), p.want) << p.x;
    // The corner (3, 3) lies outside the bleed circle, so its grey stays unpainted.
    EXPECT_EQ(canvas.GetPixelColor(3, 3), kGrey) << "outside the disc nothing is painted";
    // The point (220, 100), at radius 120 in the blue fill, does not hit the background.
    EXPECT_FALSE(background.HitTest({220, 100}));
}

TEST_F(PictureObjects, TheHoleStaysWhiteUnderADarkFillAndABlend)
{
    TLOBackImage background;
    const TFaceInfo face = discFace();
    background.SetFaceInfo(&face);
    background.SetBoundsRect({0, 0, 440, 440});
    background.FillColor().SetColor(kDark);
    background.BlendColor().SetColor(kGreen);
    // Left half of the alpha map black, right half white.
    TBitmap map(2, 1);
    // Stretched over the face, the 2 x 1 map is black on the left half and white on the right
    // half.
    setPixel(map, 0, 0, clBlack);
    setPixel(map, 1, 0, clWhite);
    setPicture(background.BlendPicture(), map);
    // A blend picture makes the background no longer plain.
    EXPECT_FALSE(background.IsPlain());
    TBitmap canvas(440, 440);
    fill(canvas, kGrey);
    background.Paint(canvas.Canvas());
    // The centre lies in the printed hole, 60 across, which stays white under the dark fill and
    // the green blend.
    EXPECT_EQ(canvas.GetPixelColor(220, 220), clWhite);
    EXPECT_EQ(canvas.GetPixelColor(100, 220), kDark);
    // Where the map is white the blend colour replaces the fill, where it is black the fill stays.
    EXPECT_EQ(canvas.GetPixelColor(340, 220), kGreen);
    background.SetBlendRatio(50);
    background.Paint(canvas.Canvas());
    const TColor half = canvas.GetPixelColor(340, 220);
    // At a ratio of 50 the green channel lies halfway between the fill's 0x20 and the blend's
    // 0xFF, about 0x8F, within 2.
    EXPECT_NEAR(int((half >> 8) & 0xFF), (0x20 + 0xFF) / 2, 2);
}

TEST_F(PictureObjects, AnUntiledPictureFillCoversTheFaceKeepingItsProportions)
{
    TLOBackImage background;
    background.SetBoundsRect({0, 0, 400, 200});
    // Reset leaves the background plain, as the next check needs before the picture is given.
    background.Reset();
    EXPECT_TRUE(background.IsPlain());
    solidPicture(background.FillColor().ImageData().Picture(), 100, 100, kBlue);
    background.FillColor().SetKind(TColorSpecKind::cskBitmap);
    // A 100 x 100 picture covering 400 x 200 keeping its shape becomes 400 x 400, centred: y -100
    // to 300.
    EXPECT_EQ(background.FillArea(), (TRect{0, -100, 400, 300}));
    background.FillColor().SetTile(true);
    // Tiled, the picture fills just the face area.
    EXPECT_EQ(background.FillArea(), (TRect{0, 0, 400, 200}));
}

TEST_F(PictureObjects, CopyingAnEditedBackgroundCarriesTheQuarterTurn)
{
    TLOBackImage2004 source;
    TBitmap pixels(3, 2);
    fill(pixels, kBlue);
    setPixel(pixels, 0, 0, kGreen);
    setPicture(source.FillColor().ImageData().Picture(), pixels);
    source.FillColor().SetKind(TColorSpecKind::cskBitmap);
    // Setting the quarter turn turns the stored picture at once: the 3 x 2 picture becomes 2 x 3.
    source.FillBackImage().SetRotateImage(TRotateStyle::rs90);
    const TPictureEx& turned = source.FillColor().ImageData().Picture();
    ASSERT_EQ(turned.Width(), 2);
    ASSERT_EQ(turned.Height(), 3);

    TLOBackImage2004 target;
    target.Assign(source);
    EXPECT_EQ(target.FillBackImage().RotateImage(), TRotateStyle::rs90);
    const TPictureEx& copied = target.FillColor().ImageData().Picture();
    ASSERT_EQ(copied.Width(), 2);
    ASSERT_EQ(copied.Height(), 3);
    TBitmap a, b;
    turned.Graphic()->RenderTo24(a);
    copied.Graphic()->RenderTo24(b);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(a.GetPixelColor(x, y), b.GetPixelColor(x, y)) << x << "," << y;
    // A quarter turn clockwise takes the top-left pixel to the top-right.
    EXPECT_EQ(a.GetPixelColor(1, 0), kGreen);
    EXPECT_EQ(source.FillBackImage().RotateImage(), TRotateStyle::rs90);
    // The untransformed picture keeps the 3-wide original, so the turn can be undone or reapplied.
    EXPECT_EQ(source.FillBackImage().Untransformed().Width(), 3);

    // Read back, the stored picture is not turned again, and the picture as
    // chosen is recovered.
    TLOBackImage2004 read;
    // After writing and reading, the picture is still 2 wide: the stored, already turned picture
    // is not turned a second time.
    ReadComponent(WriteComponent(target), read);
    EXPECT_EQ(read.FillBackImage().RotateImage(), TRotateStyle::rs90);
    EXPECT_EQ(read.FillColor().ImageData().Picture().Width(), 2);
    ASSERT_EQ(read.FillBackImage().Untransformed().Width(), 3);
    TBitmap chosen;
    read.FillBackImage().Untransformed().Graphic()->RenderTo24(chosen);
    EXPECT_EQ(chosen.GetPixelColor(0, 0), kGreen);

    // Entering a document it becomes the plain class, looking the same.
    const std::unique_ptr<TDrawObject> plain = PlainBackgroundFor(target);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->ClassInfo().ClassName(), "TLOBackImage");
    EXPECT_EQ(static_cast<TLOBackImage&>(*plain).FillColor().ImageData().Picture().Width(), 2);
}

TEST_F(PictureObjects, TheBackgroundPositionMenuClipsThePictureToTheFace)
{
    TLOBackImage background;
    std::vector<TBackgroundPositionItem> items = BackgroundPositionItems(background, {400, 400});
    // The menu always has four items; with no picture each of them is disabled.
    ASSERT_EQ(items.size(), 4u);
    for (const TBackgroundPositionItem& item : items)
        EXPECT_FALSE(item.Enabled) << item.Caption;
    solidPicture(background.FillColor().ImageData().Picture(), 300, 100, kBlue);
    background.FillColor().SetKind(TColorSpecKind::cskBitmap);
    items = BackgroundPositionItems(background, {400, 400});
    EXPECT_EQ(items[1].Caption, "イメージの左端");
    EXPECT_EQ(items[2].Caption, "イメージの右端");
    EXPECT_TRUE(items[0].Enabled);
    struct Case {
        TBackgroundPosition choice;
        TRect clip;
    };
    // On a square face a 300 x 100 picture is clipped to a 100 x 100 square: the middle from x
    // 100, the start from 0, the end from 200.
    for (const Case c : {Case{TBackgroundPosition::bpCenter, {100, 0, 200, 100}},
                         Case{TBackgroundPosition::bpStart, {0, 0, 100, 100}},
                         Case{TBackgroundPosition::bpEnd, {200, 0, 300, 100}}}) {
        // Tiling is switched on before each choice to show that any clip choice turns it off.
        background.FillColor().SetTile(true);
        ApplyBackgroundPosition(background, c.choice, {400, 400});
        EXPECT_FALSE(background.FillColor().Tile());
        EXPECT_EQ(background.FillColor().ImageData().ClipFilter().ClipRect(), c.clip);
    }
    ApplyBackgroundPosition(background, TBackgroundPosition::bpTile, {400, 400});
    EXPECT_TRUE(background.FillColor().Tile());
    // A tall picture is cut at top and bottom.
    solidPicture(background.FillColor().ImageData().Picture(), 100, 300, kBlue);
    items = BackgroundPositionItems(background, {400, 400});
    // A picture taller than wide gets top and bottom captions in place of left and right.
    EXPECT_EQ(items[1].Caption, "イメージの上端");
    EXPECT_EQ(items[2].Caption, "イメージの下端");
}

// --- creation ---

TEST_F(PictureObjects, TheCreationCommandsMakeTheirClasses)
{
    struct Command {
        const char* name;
        const char* className;
    };
    for (const Command c : {Command{"TLOImage", "TLOWizardImage"}, Command{"TLOImagePaste", "TLOWizardImage"},
                            Command{"TLOBitmapPaste", "TLOWizardImage"}, Command{"TLOMetafilePaste", "TLOWizardImage"},
                            Command{"TLOBackImage", "TLOBackImage"}, Command{"TLOAlphaMask", "TLOAlphaMask"}}) {
        // Each creation command is looked up by name; the four picture commands all make
        // TLOWizardImage.
        const std::unique_ptr<TComponent> made = DesignerList().CreateInstance(c.name);
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->ClassInfo().ClassName(), c.className) << c.name;
    }
    auto background = DesignerList().CreateInstance("TLOBackImage");
    // A new background is created in layer group -100.
    EXPECT_EQ(static_cast<TDrawObject&>(*background).LayerGroup(), -100);
}

TEST_F(PictureObjects, ADroppedFileBecomesAPictureCentredOnTheFace)
{
    const test::TempDir dir;
    TBitmap pixels(360, 180);
    fill(pixels, kBlue);
    const std::string file = dir.File("dropped.png");
    ASSERT_TRUE(pixels.SaveToPng(file));
    const std::unique_ptr<TLOImage> image = CreateImageObjectFromFile(file, {1200, 1200});
    EXPECT_EQ(image->ClassInfo().ClassName(), "TLOWizardImage");
    EXPECT_EQ(image->ImageSource(), TImageSource::isFile);
    // 360 x 180 pixels become 508 x 254 units, the 254-per-180 scale of FitToPicture, centred on
    // the 1200 face around (600, 600).
    EXPECT_EQ(image->Rect(), (TRect{346, 473, 854, 727}));
    // Larger than the face: shrunk into it.
    const std::unique_ptr<TLOImage> large = CreateImageObjectFromFile(file, {300, 300});
    // On a 300 face the picture is shrunk to 300 x 150 and centred: y 75 to 225.
    EXPECT_EQ(large->Rect(), (TRect{0, 75, 300, 225}));
    std::ofstream(dir.File("bad.png")) << "not a picture";
    // A file that cannot be decoded makes creation throw.
    EXPECT_ANY_THROW(CreateImageObjectFromFile(dir.File("bad.png"), {300, 300}));
}

TEST_F(PictureObjects, AnEditedBackgroundInAFaceStreamComesBackPlainAndFitted)
{
    TLOBackImage2004 edited;
    edited.FillColor().SetColor(kBlue);
    TDOList list;
    list.Add(edited);
    std::vector<std::unique_ptr<TDrawObject>> read = ReadFaceObjects(WriteFaceObjects(list));
    ASSERT_EQ(read.size(), 1u);
    // The stream keeps the edited class; only the hooks below turn it into the plain one.
    EXPECT_EQ(read[0]->ClassInfo().ClassName(), "TLOBackImage2004");
    std::unique_ptr<TDrawObject> object = std::move(read[0]);
    const TFaceInfo face = discFace();
    for (const TFaceObjectHooks& hooks : FaceObjectHooks()) {
        // Each hook may replace the object; later hooks then see the replacement, and the replaced
        // object is freed when the pointer is moved over it.
        if (hooks.Upgrade)
            if (std::unique_ptr<TDrawObject> replacement = hooks.Upgrade(*object))
                object = std::move(replacement);
        if (hooks.FitToFace)
            hooks.FitToFace(*object, face);
    }
    auto& background = dynamic_cast<TLOBackImage&>(*object);
    EXPECT_EQ(background.ClassInfo().ClassName(), "TLOBackImage");
    // Fitted to the face, the background takes the face rectangle grown by its bleed of 20 on
    // every side, 0 to 440.
    EXPECT_EQ(background.Rect(), (TRect{0, 0, 440, 440}));
    EXPECT_EQ(background.FaceInfo(), face);
    EXPECT_EQ(background.FillColor().Color(), kBlue);

    TLOBackImage plain;
    plain.Reset();
    TDOList alone;
    alone.Add(plain);
    bool empty = false;
    // The list counts as an empty background if any hook reports it so.
    for (const TFaceObjectHooks& hooks : FaceObjectHooks())
        if (hooks.IsEmptyBackgroundOnly)
            empty = empty || hooks.IsEmptyBackgroundOnly(alone);
    EXPECT_TRUE(empty);
}

// --- stored forms ---

std::vector<std::string> topLevelNames(const std::string& text)
{
    std::vector<std::string> names;
    // Only lines indented exactly two spaces, the object's own properties, match; the group keeps
    // the name before any dot, so "ImageData.Picture.Data" gives "ImageData".
    static const std::regex line("^  ([A-Za-z]+)(\\.[A-Za-z.]+)? = ");
    std::istringstream in(text);
    std::string last;
    for (std::string row; std::getline(in, row);) {
        std::smatch match;
        // Repeated lines of one name in a row, such as several ImageData sub-properties, are
        // listed once.
        if (std::regex_search(row, match, line) && match[1] != last) {
            names.push_back(match[1]);
            last = match[1];
        }
    }
    return names;
}

std::vector<std::string> tail(std::vector<std::string> names, std::size_t count)
{
    // Keeps the last count names, or all of them when there are fewer.
    if (names.size() > count)
        names.erase(names.begin(), names.end() - std::ptrdiff_t(count));
    return names;
}

TEST_F(PictureObjects, FreePascalReadsEachClassInItsPropertyOrder)
{
    ORVELLA_REQUIRE_ORACLES();
    TLOWizardImage image;
    framedPicture(image, true);
    image.SetAngle(15);
    image.SetWizInputEnable(true);
    TLOBackImage background;
    background.SetBlendRatio(40);
    background.FillColor().SetColor(kBlue);
    background.SetFrameWidth(30);
    background.FrameColor().SetColor(kGreen);
    background.BlendColor().SetColor(kBlue);
    solidPicture(background.BlendPicture(), 2, 2, clWhite);
    TLOBackImage2004 edited;
    edited.FillColor().SetColor(kGreen);
    edited.FillBackImage().SetReverseHorz(true);
    TLOAlphaMask mask;
    mask.SetAngle(20);
    mask.SetShadeSize(10);
    mask.FillColor().SetColor(kGreen);
    solidPicture(mask.Picture(), 3, 3, clWhite);
    struct Case {
        TDrawObject* object;
        std::vector<std::string> tail;
    };
    for (const Case& c : {
             Case{&image, {"ImageData", "FramePicture", "AlphaFrame", "Angle", "ImageSource", "wizInputEnable"}},
             Case{&background, {"FillColor", "FrameColor", "FrameWidth", "BlendColor", "BlendPicture"}},
             Case{&edited, {"FillColor", "FillBackImage"}},
             Case{&mask, {"Angle", "FillColor", "Picture", "ShadeSize"}}}) {
        const std::string bytes = WriteComponent(*c.object);
        // The Free Pascal oracle turns the written bytes into its text form, so the text shows how
        // Free Pascal reads them.
        const std::string text = test::FpcToText(bytes);
        SCOPED_TRACE(text);
        // The text must begin with the object's own class name.
        EXPECT_EQ(text.rfind("object " + c.object->ClassInfo().ClassName(), 0), 0u);
        EXPECT_EQ(tail(topLevelNames(text), c.tail.size()), c.tail);
        // Converting the text back must give exactly the bytes written.
        EXPECT_EQ(test::FpcToBinary(text), bytes);
        // Nothing of the older properties is written.
        if (c.object != &mask) {
            for (const char* old : {"\n  Picture.", "\n  Image.", "EllipseClip", "CenterClip", "CenterRadius"})
                EXPECT_EQ(text.find(old), std::string::npos) << old;
        }
    }
    // The background's own blend ratio stands where the label object keeps
    // its own, after DontPrint.
    const std::vector<std::string> names = topLevelNames(test::FpcToText(WriteComponent(background)));
    const auto at = std::find(names.begin(), names.end(), "BlendRatio");
    ASSERT_NE(at, names.end());
    ASSERT_NE(at, names.begin());
    // BlendRatio must come straight after DontPrint.
    EXPECT_EQ(*(at - 1), "DontPrint");
}

// Two upper-case hex digits per byte, the form of binary data between braces in the text form.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST_F(PictureObjects, OlderDocumentsPicturesAreReadIntoTheirNewPlaces)
{
    ORVELLA_REQUIRE_ORACLES();
    TPictureEx picture;
    TBitmap pixels(4, 2);
    fill(pixels, kBlue);
    // One pixel in the frame window colour, so the test can show whether that colour is read as
    // see-through.
    setPixel(pixels, 1, 1, kFrameWindowColor);
    setPicture(picture, pixels);
    std::string data;
    picture.WritePictureData(data);

    TLOWizardImage image;
    // An older picture object stored under Picture.Data, with a one-point source.
    ReadComponent(test::FpcToBinary("object TLOImage\n  Left = 0\n  Top = 0\n  Width = 4\n  Height = 2\n"
                                    "  Angle = 0\n  ImageSource = isOnePoint\n  Picture.Data = {" +
                                    hex(data) + "}\nend\n"),
                  image);
    EXPECT_EQ(image.ImageData().Picture().Width(), 4);
    // A one-point picture is read with the frame window colour as its transparent colour, so pixel
    // (1, 1) shows the grey canvas.
    EXPECT_EQ(image.ImageData().TransparentColor(), kFrameWindowColor);
    TBitmap canvas(4, 2);
    fill(canvas, kGrey);
    image.Paint(canvas.Canvas());
    EXPECT_EQ(canvas.GetPixelColor(0, 1), kBlue);
    EXPECT_EQ(canvas.GetPixelColor(1, 1), kGrey);

    // A file picture of the same kind keeps its grey.
    TLOWizardImage filePicture;
    ReadComponent(test::FpcToBinary("object TLOImage\n  ImageSource = isFile\n  Picture.Data = {" + hex(data) +
                                    "}\nend\n"),
                  filePicture);
    // With a file source the same pixel keeps its colour: no transparent colour is set.
    EXPECT_EQ(filePicture.ImageData().TransparentColor(), clNone);

    TLOBackImage background;
    // An older background with the old clip properties and its picture under Image.Data.
    ReadComponent(test::FpcToBinary("object TLOBackImage\n  Width = 440\n  Height = 440\n  EllipseClip = True\n"
                                    "  CenterClip = False\n  CenterRadius = 205\n  Image.Data = {" +
                                    hex(data) + "}\n  BlendRatio = 70\nend\n"),
                  background);
    // The old picture becomes a bitmap fill and the old blend ratio is read as the background's
    // own, BackBlendRatio.
    EXPECT_EQ(background.FillColor().Kind(), TColorSpecKind::cskBitmap);
    EXPECT_EQ(background.FillColor().ImageData().Picture().Width(), 4);
    EXPECT_EQ(background.BackBlendRatio(), 70);
    EXPECT_EQ(background.Rect(), (TRect{0, 0, 440, 440}));
}

}  // namespace
}  // namespace orvella
