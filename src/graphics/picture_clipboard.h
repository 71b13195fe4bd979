#pragma once
// Pictures from the clipboard: the first offered format, in the clipboard's
// own order, that is a picture (or a picture of the kind asked for: a
// raster picture or a metafile) becomes the picture's graphic. The bytes
// come from other programs and are checked like a picture file's.

#include <QStringList>

#include <functional>
#include <string_view>

class QImage;
class QMimeData;

namespace orvella {

class TPictureEx;

// Encoded: a picture file's bytes (PNG, JPEG, GIF), as programs on Linux
// offer pictures.
enum class TClipPictureKind { None, Bitmap, Dib, EnhancedMetafile, WindowsMetafile, QtImage, Encoded };

// Which pictures a paste takes: any, only raster pictures (the bitmap
// paste), only metafiles (the metafile paste).
enum class TClipPictureFamily { Any, Raster, Metafile };

// What a clipboard format offers, by its MIME name.
TClipPictureKind ClipPictureKind(const QString& format);
bool InClipPictureFamily(TClipPictureKind kind, TClipPictureFamily family);
// The first format of the list that gives a picture of the family; -1 for none.
int FirstPictureFormat(const QStringList& formats, TClipPictureFamily family = TClipPictureFamily::Any);
// Whether the mime data (the system clipboard's when null) offers a picture of the family.
bool HasClipPicture(const QMimeData* data, TClipPictureFamily family);

// Reads bytes offered under a format of that kind into the picture; raises
// EInvalidGraphic for bytes no reader accepts, leaving the picture as it was.
void AssignClipPicture(TPictureEx& picture, TClipPictureKind kind, std::string_view bytes);
// A Qt image (what Qt offers for pictures copied by Qt programs) as a bitmap.
void AssignClipImage(TPictureEx& picture, const QImage& image);

// From mime data or the system clipboard: false when nothing there is a
// picture of the family. Bad bytes raise EInvalidGraphic.
bool AssignPictureFromMime(TPictureEx& picture, const QMimeData& data,
                           TClipPictureFamily family = TClipPictureFamily::Any);
bool AssignPictureFromClipboard(TPictureEx& picture, TClipPictureFamily family = TClipPictureFamily::Any);

}  // namespace orvella
