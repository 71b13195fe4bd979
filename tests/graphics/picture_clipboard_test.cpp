/*
 * Checks how a picture is chosen from clipboard MIME data and assigned. A parameterized suite
 * offers formats in a set order and checks which stored picture class is taken and its width.
 * Further tests check that each picture family takes its own first match, how MIME names map to
 * picture kinds, that malformed bytes throw EInvalidGraphic without touching the existing picture,
 * and that a Qt image round-trips through the system clipboard. ImageMagick, a hand-built enhanced
 * metafile and a placeable metafile supply the bytes.
 */
#include "graphics/bmp_codec.h"
#include "graphics/encoded_images.h"
#include "graphics/picture_clipboard.h"
#include "graphics/picture_error.h"
#include "graphics/picture_ex.h"
#include "graphics/safety_bitmap.h"
#include "picture_fixtures.h"
#include "support/tool_runner.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>

namespace orvella::test {
namespace {

// Qt's MIME name for a device-independent bitmap; the DIB case offers a BMP with its 14-byte file
// header cut off under this name.
const char kDibFormat[] = "application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"";

// A BMP that ImageMagick wrote: 9 x 4.
std::string MagickBmp()
{
    TempDir dir;
    // Returns an empty string when the tool fails, which the bad-bytes test rejects up front.
    if (!Magick({"-size", "9x4", "gradient:red-blue", dir.File("p.bmp")}))
        return "";
    return ReadFile(dir.File("p.bmp"));
}

void Put32(std::string& bytes, uint32_t value)
{
    char raw[4];
    // memcpy keeps the host byte order, so these bytes are the little-endian metafile layout only
    // on a little-endian host.
    std::memcpy(raw, &value, 4);
    bytes.append(raw, 4);
}

// An enhanced metafile of one header and the end record, 1 inch square.
std::string TinyEmf()
{
    std::string emf;
    // The header record claims 88 bytes and the file 108, which is 88 for the header plus the
    // 20-byte end record. The frame is 2540 by 2540 in 0.01 mm, one inch, which the
    // EnhancedMetafile case expects to read as width 96.
    for (uint32_t value : {1u, 88u, 0u, 0u, 95u, 95u, 0u, 0u, 2540u, 2540u, 0x464D4520u, 0x10000u, 108u, 2u})
        Put32(emf, value);
    emf.append(4, '\0');  // handles, reserved
    // Description count and offset, palette entries, then the device size in pixels (1024 x 768)
    // and in millimetres (320 x 240), bringing the header to 88 bytes.
    for (uint32_t value : {0u, 0u, 0u, 1024u, 768u, 320u, 240u})
        Put32(emf, value);
    // The end record: type 14, size 20, no palette entries, palette offset 16, and its own size
    // repeated last.
    for (uint32_t value : {14u, 20u, 0u, 16u, 20u})
        Put32(emf, value);
    return emf;
}

std::string PlaceableWmf()
{
    // The length is passed explicitly so the embedded zero bytes are kept; 24 zero bytes of body
    // follow.
    std::string wmf("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\xA0\x05\x40\x02\xA0\x05\0\0\0\0\0\0\1\0\x09\0\0\x03\x0C\0\0\0",
                    32);
    return wmf + std::string(24, '\0');
}

// offered is applied in list order, and that order decides which picture wins.
struct MimeCase {
    const char* name;
    std::vector<std::pair<QString, std::function<std::string()>>> offered;
    const char* wantClass;  // "" when nothing is taken
    int32_t width;
};

class ClipboardPicture : public ::testing::TestWithParam<MimeCase> {};

TEST_P(ClipboardPicture, TakesTheFirstPictureFormatInTheClipboardsOrder)
{
    const MimeCase& c = GetParam();
    QMimeData data;
    for (const auto& [format, bytes] : c.offered) {
        const std::string raw = bytes();
        data.setData(format, QByteArray(raw.data(), qsizetype(raw.size())));
    }
    TPictureEx picture;
    const bool taken = AssignPictureFromMime(picture, data);
    // An empty wantClass means no format should be accepted.
    EXPECT_EQ(taken, *c.wantClass != '\0');
    if (!taken)
        return;
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Graphic()->StoredClassName(), c.wantClass);
    EXPECT_EQ(picture.Width(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipboardPicture, ::testing::Values(
    MimeCase{"BitmapAfterText", {{"text/plain", [] { return std::string("hello"); }},
                                 {"image/bmp", MagickBmp}}, "TSafetyBitmap", 9},
    MimeCase{"DibBeforeABrokenBitmap", {{kDibFormat, [] { return MagickBmp().substr(14); }},
                                        {"image/bmp", [] { return std::string("BMxx"); }}}, "TSafetyBitmap", 9},
    MimeCase{"EnhancedMetafile", {{"image/x-emf", TinyEmf}, {"image/bmp", MagickBmp}}, "TMetafile", 96},
    MimeCase{"NoPicture", {{"text/plain", [] { return std::string("hello"); }},
                           {"image/tiff", [] { return std::string("II*"); }}}, "", 0},
    // What most programs on Linux offer for a copied picture.
    MimeCase{"PngAfterText", {{"text/plain", [] { return std::string("hello"); }},
                              {"image/png", [] {
                                   // A 7 x 3 red image encoded as PNG in memory through a QBuffer.
                                   QImage image(7, 3, QImage::Format_RGB32);
                                   image.fill(Qt::red);
                                   QByteArray png;
                                   QBuffer buffer(&png);
                                   buffer.open(QIODevice::WriteOnly);
                                   image.save(&buffer, "PNG");
                                   return png.toStdString();
                               }}}, "TPNGImage", 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The bitmap paste takes the first raster picture, the metafile paste the
// first metafile of either kind, whatever comes before them.
TEST(ClipboardPicture, EachFamilyTakesItsOwnFirstPicture)
{
    const std::string png = [] {
        QImage image(7, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }();
    QMimeData data;
    // The Windows metafile is offered first, then the PNG, then the enhanced metafile.
    for (const auto& [format, bytes] : {std::pair<const char*, std::string>{"image/x-wmf", PlaceableWmf()},
                                        {"image/png", png}, {"image/x-emf", TinyEmf()}})
        data.setData(QString::fromLatin1(format), QByteArray(bytes.data(), qsizetype(bytes.size())));
    struct Case {
        TClipPictureFamily family;
        const char* wantClass;
        bool enhanced;
    };
    // Any and Metafile both stop at the leading Windows metafile, so Enhanced is false even though
    // an enhanced one follows. Raster skips both metafiles and takes the PNG.
    for (const Case c : {Case{TClipPictureFamily::Any, "TMetafile", false},
                         Case{TClipPictureFamily::Raster, "TPNGImage", false},
                         Case{TClipPictureFamily::Metafile, "TMetafile", false}}) {
        SCOPED_TRACE(int(c.family));
        TPictureEx picture;
        ASSERT_TRUE(AssignPictureFromMime(picture, data, c.family));
        EXPECT_EQ(picture.Graphic()->StoredClassName(), c.wantClass);
        // The cast is null for the PNG result, so Enhanced is checked only when a metafile was
        // taken.
        if (const auto* metafile = dynamic_cast<const TMetafile*>(picture.Graphic())) {
            EXPECT_EQ(metafile->Enhanced(), c.enhanced);
        }
    }
    QMimeData rasterOnly;
    rasterOnly.setData(QStringLiteral("image/png"), QByteArray(png.data(), qsizetype(png.size())));
    TPictureEx none;
    EXPECT_FALSE(AssignPictureFromMime(none, rasterOnly, TClipPictureFamily::Metafile));
    EXPECT_FALSE(HasClipPicture(&rasterOnly, TClipPictureFamily::Metafile));
    EXPECT_TRUE(HasClipPicture(&rasterOnly, TClipPictureFamily::Raster));

    struct Name {
        const char* format;
        TClipPictureKind kind;
    };
    // Names match regardless of case ("Image/X-EMF"), several aliases share one kind, and TIFF
    // maps to no picture kind.
    for (const Name n : {Name{"image/wmf", TClipPictureKind::WindowsMetafile},
                         Name{"image/x-wmf", TClipPictureKind::WindowsMetafile},
                         Name{"application/x-wmf", TClipPictureKind::WindowsMetafile},
                         Name{"application/x-msmetafile", TClipPictureKind::WindowsMetafile},
                         Name{"image/emf", TClipPictureKind::EnhancedMetafile},
                         Name{"Image/X-EMF", TClipPictureKind::EnhancedMetafile},
                         Name{"application/x-emf", TClipPictureKind::EnhancedMetafile},
                         Name{"image/tiff", TClipPictureKind::None}})
        EXPECT_EQ(ClipPictureKind(QString::fromLatin1(n.format)), n.kind) << n.format;
}

TEST(ClipboardPicture, BadBytesAreAClearErrorAndLeaveThePicture)
{
    const std::string bmp = MagickBmp();
    ASSERT_FALSE(bmp.empty());
    struct Bad {
        TClipPictureKind kind;
        std::string bytes;
    };
    std::string hugeDib = bmp.substr(14);
    const int32_t huge = 1 << 30;
    // Claims a width of 1073741824 pixels while the pixel data stays that of the 9-pixel-wide
    // image.
    std::memcpy(hugeDib.data() + 4, &huge, 4);  // width
    // Each case is truncated, too short, oversized, the wrong kind of metafile for the stated
    // kind, or a bare PNG signature with nothing after it.
    const Bad cases[] = {
        {TClipPictureKind::Bitmap, bmp.substr(0, 30)},
        {TClipPictureKind::Dib, std::string(3, '\0')},
        {TClipPictureKind::Dib, hugeDib},
        {TClipPictureKind::EnhancedMetafile, TinyEmf().substr(0, 60)},
        {TClipPictureKind::EnhancedMetafile, PlaceableWmf()},  // a metafile, but no enhanced one
        {TClipPictureKind::WindowsMetafile, TinyEmf()},        // a metafile, but an enhanced one
        {TClipPictureKind::Encoded, std::string("\x89PNG\r\n\x1A\n", 8)},
    };
    for (const Bad& bad : cases) {
        TPictureEx picture;
        // The 2 x 2 bitmap set beforehand lets the width check show that a failed assignment left
        // the picture as it was.
        picture.ForceBitmap().Assign(TBitmap(2, 2, TPixelFormat::pf24bit));
        EXPECT_THROW(AssignClipPicture(picture, bad.kind, bad.bytes), EInvalidGraphic) << bad.bytes.size();
        EXPECT_EQ(picture.Width(), 2);
    }
}

TEST(ClipboardPicture, AnImageCopiedByAQtProgramComesThroughTheClipboard)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    // This goes through the real system clipboard, which needs a running QGuiApplication.
    QGuiApplication::clipboard()->setImage(image);
    TPictureEx picture;
    ASSERT_TRUE(AssignPictureFromClipboard(picture));
    auto* bitmap = dynamic_cast<TSafetyBitmap*>(picture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    // (2, 1) is the bottom-right pixel of the 3 x 2 image.
    EXPECT_EQ(bitmap->Bitmap().GetPixelColor(2, 1), clBlue);
    // Empties the clipboard so the image does not outlive this test.
    QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace orvella::test
