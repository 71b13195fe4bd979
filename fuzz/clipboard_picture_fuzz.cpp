// Pictures pasted from the clipboard come from any program: the first byte
// picks the offered format, the rest are its bytes.

#include "graphics/picture_clipboard.h"
#include "graphics/picture_error.h"
#include "graphics/picture_ex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the format, so an empty input has nothing to test.
    if (size == 0)
        return 0;
    static const orvella::TClipPictureKind kinds[] = {orvella::TClipPictureKind::Bitmap,
                                                       orvella::TClipPictureKind::Dib,
                                                       orvella::TClipPictureKind::EnhancedMetafile,
                                                       orvella::TClipPictureKind::Encoded,
                                                       orvella::TClipPictureKind::WindowsMetafile};
    // Five kinds, so a first byte of 7 gives 7 % 5 = 2, EnhancedMetafile.
    const orvella::TClipPictureKind kind = kinds[data[0] % 5];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    orvella::TPictureEx picture;
    try {
        orvella::AssignClipPicture(picture, kind, bytes);
    } catch (const orvella::EInvalidGraphic&) {
        // A rejected picture must not be left half assigned.
        if (!picture.Empty())
            __builtin_trap();
        return 0;
    }
    // Accepted without an error, every kind but the two metafile kinds must yield a picture; those
    // two may come back empty.
    if (picture.Empty() && kind != orvella::TClipPictureKind::EnhancedMetafile &&
        kind != orvella::TClipPictureKind::WindowsMetafile)
        __builtin_trap();
    return 0;
}
