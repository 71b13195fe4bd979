/*
 * Maps clipboard MIME format names to picture kinds, finds the first offered format whose kind
 * belongs to the requested family, and loads that format into a TPictureEx with the reader for its
 * kind. ClipPictureKind feeds InClipPictureFamily, and FirstPictureFormat applies it in list order
 * for both HasClipPicture and AssignPictureFromMime. AssignPictureFromMime sends a Qt image to
 * AssignClipImage and every other kind, as raw bytes, to AssignClipPicture. In each path
 * SetGraphic is the last step, after the reader has run.
 */
#include "graphics/picture_clipboard.h"

#include "graphics/encoded_images.h"
#include "graphics/picture_error.h"
#include "graphics/picture_ex.h"
#include "graphics/safety_bitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>

namespace orvella {

namespace {

// No picture the program can hold needs more; larger payloads are refused
// before a reader looks at them.
constexpr qsizetype kMaxClipPictureBytes = qsizetype(kMaxPicturePixels) * 4 + 4096;

}  // namespace

TClipPictureKind ClipPictureKind(const QString& format)
{
    // Names are compared trimmed and lower-cased, so " Image/PNG " matches; other parameters are
    // not stripped, so "image/png; x=1" gives None.
    const QString name = format.trimmed().toLower();
    if (name == QLatin1String("image/bmp") || name == QLatin1String("image/x-bmp") ||
        name == QLatin1String("image/x-ms-bmp") || name == QLatin1String("image/x-win-bitmap"))
        return TClipPictureKind::Bitmap;
    if (name == QLatin1String("image/x-dib") ||
        name == QLatin1String("application/x-qt-windows-mime;value=\"deviceindependentbitmap\""))
        return TClipPictureKind::Dib;
    // The names the desktop's type list gives the two metafile kinds, and
    // what Qt calls the Windows clipboard's.
    if (name == QLatin1String("image/emf") || name == QLatin1String("image/x-emf") ||
        name == QLatin1String("application/emf") || name == QLatin1String("application/x-emf") ||
        name == QLatin1String("application/x-qt-windows-mime;value=\"enhanced metafile\""))
        return TClipPictureKind::EnhancedMetafile;
    if (name == QLatin1String("image/wmf") || name == QLatin1String("image/x-wmf") ||
        name == QLatin1String("application/wmf") || name == QLatin1String("application/x-wmf") ||
        name == QLatin1String("image/x-win-metafile") || name == QLatin1String("application/x-msmetafile") ||
        name == QLatin1String("application/x-qt-windows-mime;value=\"windows metafile\""))
        return TClipPictureKind::WindowsMetafile;
    if (name == QLatin1String("application/x-qt-image"))
        return TClipPictureKind::QtImage;
    if (name == QLatin1String("image/png") || name == QLatin1String("image/jpeg") ||
        name == QLatin1String("image/gif"))
        return TClipPictureKind::Encoded;
    return TClipPictureKind::None;
}

bool InClipPictureFamily(TClipPictureKind kind, TClipPictureFamily family)
{
    const bool metafile = kind == TClipPictureKind::EnhancedMetafile || kind == TClipPictureKind::WindowsMetafile;
    // None belongs to no family, and QtImage and Encoded count as raster.
    switch (family) {
    case TClipPictureFamily::Any: return kind != TClipPictureKind::None;
    case TClipPictureFamily::Raster: return kind != TClipPictureKind::None && !metafile;
    case TClipPictureFamily::Metafile: return metafile;
    }
    // Reached only for a family value outside the enumeration.
    return false;
}

int FirstPictureFormat(const QStringList& formats, TClipPictureFamily family)
{
    // The clipboard's own order decides: the first match wins even if a later format of the family
    // is also offered.
    for (int i = 0; i < formats.size(); ++i)
        if (InClipPictureFamily(ClipPictureKind(formats[i]), family))
            return i;
    return -1;
}

bool HasClipPicture(const QMimeData* data, TClipPictureFamily family)
{
    // A null argument means the system clipboard, whose mime data may itself be null.
    if (!data)
        data = QGuiApplication::clipboard()->mimeData();
    return data && FirstPictureFormat(data->formats(), family) >= 0;
}

void AssignClipPicture(TPictureEx& picture, TClipPictureKind kind, std::string_view bytes)
{
    // The limit is checked before any reader runs: 4 bytes for each of 2^26 pixels plus 4096 for
    // headers, 268,439,552 bytes.
    if (bytes.size() > std::size_t(kMaxClipPictureBytes))
        throw EInvalidGraphic("クリップボードの画像が大きすぎます");
    switch (kind) {
    case TClipPictureKind::Bitmap:
    case TClipPictureKind::Dib: {
        // With the "BM" signature the bytes are read as a whole bitmap file; any other bytes under
        // either name are read as a DIB without the file header.
        auto bitmap = std::make_unique<TSafetyBitmap>();
        // Some programs offer a bare DIB under the bitmap name.
        if (kind == TClipPictureKind::Bitmap && bytes.substr(0, 2) == "BM")
            bitmap->LoadFromBytes(bytes);
        else
            bitmap->LoadFromDib(bytes);
        picture.SetGraphic(std::move(bitmap));
        return;
    }
    case TClipPictureKind::EnhancedMetafile:
    case TClipPictureKind::WindowsMetafile: {
        auto metafile = std::make_unique<TMetafile>();
        metafile->LoadFromBytes(bytes);
        // The reader decides the kind from the content, and a mismatch with the announced format
        // is refused, so a metafile paste never takes a metafile of the other kind by mistake.
        if (metafile->Enhanced() != (kind == TClipPictureKind::EnhancedMetafile))
            throw EInvalidGraphic(metafile->Enhanced() ? "不正なメタファイルです: Windows メタファイルではありません"
                                                       : "不正なメタファイルです: 拡張メタファイルではありません");
        picture.SetGraphic(std::move(metafile));
        return;
    }
    case TClipPictureKind::Encoded:
        // Read by the bytes' own signature, whatever the format's name claims.
        picture.SetGraphic(ReadGraphic(bytes));
        return;
    case TClipPictureKind::QtImage:
    case TClipPictureKind::None: break;
    }
    // QtImage also ends here because it has no byte reader; AssignPictureFromMime sends it to
    // AssignClipImage instead.
    throw EInvalidGraphic("クリップボードの形式が画像ではありません");
}

void AssignClipImage(TPictureEx& picture, const QImage& image)
{
    if (image.isNull())
        throw EInvalidGraphic("クリップボードの画像が空です");
    // The size is checked before the conversion, so an oversized image is refused before another
    // copy of it is made.
    CheckPictureSize(image.width(), image.height(), "クリップボードの画像");
    // BGR888 puts three bytes per pixel in blue, green, red order, the order 24-bit rows use, so
    // each row is one memcpy; any alpha is dropped.
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    TBitmap pixels(rgb.width(), rgb.height(), TPixelFormat::pf24bit);
    // Only Width × 3 bytes are copied per row, because either row may carry padding past that.
    for (int32_t y = 0; y < pixels.Height(); ++y)
        std::memcpy(pixels.Row(y), rgb.constScanLine(y), std::size_t(pixels.Width()) * 3);
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->Assign(pixels);
    picture.SetGraphic(std::move(bitmap));
}

bool AssignPictureFromMime(TPictureEx& picture, const QMimeData& data, TClipPictureFamily family)
{
    const QStringList formats = data.formats();
    const int index = FirstPictureFormat(formats, family);
    if (index < 0)
        return false;
    const TClipPictureKind kind = ClipPictureKind(formats[index]);
    // A Qt image is taken from imageData, not from the format's raw bytes.
    if (kind == TClipPictureKind::QtImage) {
        AssignClipImage(picture, qvariant_cast<QImage>(data.imageData()));
        return true;
    }
    const QByteArray bytes = data.data(formats[index]);
    AssignClipPicture(picture, kind, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return true;
}

bool AssignPictureFromClipboard(TPictureEx& picture, TClipPictureFamily family)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && AssignPictureFromMime(picture, *data, family);
}

}  // namespace orvella
