/*
 * Loads, saves and draws pictures of several file formats behind TGraphic. Two process-wide lists
 * map class names and file extensions to factories, and one reader-writer lock guards both.
 * Registration appends and lookups walk from the back, so a later entry with the same key wins.
 * ReadGraphic picks a factory by extension, else by the leading bytes, and then lets the graphic
 * load the bytes. WriteGraphicAs picks an encoder from the extension and the graphic's concrete
 * type.
 */
#include "graphics/graphic.h"

#include "graphics/bmp_codec.h"
#include "graphics/canvas.h"
#include "graphics/canvas_tools.h"
#include "graphics/encoded_images.h"
#include "graphics/gif_codec.h"
#include "graphics/jpeg_codec.h"
#include "graphics/picture_error.h"
#include "graphics/picture_scale.h"
#include "graphics/rect_utils.h"
#include "graphics/png_codec.h"
#include "graphics/safety_bitmap.h"
#include "platform/zlib_container.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <shared_mutex>

namespace orvella {

void TGraphic::RenderMask(TBitmap& mask) const
{
    // This base version only sizes the mask to the graphic in 24-bit; it draws nothing into it.
    mask.SetSize(Width(), Height(), TPixelFormat::pf24bit);
}

void TGraphic::RenderSized(TBitmap& image, TBitmap* mask, int32_t width, int32_t height) const
{
    // At the graphic's own size it renders straight into the target. Any other size renders at
    // full size first and lets AverageInto resample to width × height.
    const bool ownSize = width == Width() && height == Height();
    if (ownSize) {
        RenderTo24(image);
    } else {
        TBitmap full;
        RenderTo24(full);
        AverageInto(full, image, width, height);
    }
    if (!mask)
        return;
    // Without transparent parts, the mask only has to match the image's size.
    if (!HasTransparentParts()) {
        mask->SetSize(image.Width(), image.Height(), TPixelFormat::pf24bit);
        return;
    }
    if (ownSize) {
        RenderMask(*mask);
        return;
    }
    // The mask is resampled the same way as the image so the two line up; ThresholdMask then runs
    // on the averaged result.
    TBitmap full;
    RenderMask(full);
    AverageInto(full, *mask, width, height);
    ThresholdMask(*mask);
}

TSize DeviceSizeOf(TCanvas& canvas, const TRect& rect)
{
    const TRect device = NormalizeRect(canvas.LPtoDP(rect));
    return {RectWidth(device), RectHeight(device)};
}

void TGraphic::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (Empty())
        return;
    TBitmap image;
    // The render size comes from PrescaledSize, given the graphic's size and the target's size in
    // device units; StretchBlt then maps whatever it picks onto rect.
    const TSize size = PrescaledSize({Width(), Height()}, DeviceSizeOf(canvas, rect));
    RenderSized(image, nullptr, size.cx, size.cy);
    canvas.StretchBlt(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, image.Canvas(), 0, 0,
                      image.Width(), image.Height(), SRCCOPY);
}

void DrawMasked(TCanvas& canvas, const TRect& rect, TBitmap& image, TBitmap& mask)
{
    // Sizes are taken in 64 bits because Right − Left of two int32 values can overflow.
    const int64_t wide = int64_t(rect.Right) - rect.Left, high = int64_t(rect.Bottom) - rect.Top;
    // A rectangle wider than the coordinate range cannot be stretched to.
    if (wide != int32_t(wide) || high != int32_t(high))
        return;
    const auto width = int32_t(wide), height = int32_t(high);
    const int oldMode = canvas.StretchBltMode();
    canvas.SetStretchBltMode(HALFTONE);
    // Where the mask is white, not-source leaves the canvas; elsewhere it turns white...
    canvas.StretchBlt(rect.Left, rect.Top, width, height, mask.Canvas(), 0, 0, mask.Width(), mask.Height(), MERGEPAINT);
    // ...and the image, white where transparent, is ANDed on top.
    canvas.StretchBlt(rect.Left, rect.Top, width, height, image.Canvas(), 0, 0, image.Width(), image.Height(), SRCAND);
    canvas.SetStretchBltMode(oldMode);
}

namespace {

struct ClassEntry {
    std::string name;
    TGraphicFactory create;
};

// Both lists are read under the shared lock and appended under the exclusive one.
struct Registries {
    std::shared_mutex lock;
    std::vector<ClassEntry> classes;
    std::vector<TPictureFormat> formats;

    Registries()
    {
        auto bitmapNamed = [](const char* name) {
            return [name] { return std::unique_ptr<TGraphic>(std::make_unique<TSafetyBitmap>(name)); };
        };
        for (const char* name : {"TBitmap", "TSafetyBitmap", "TMp3Image", "TM4aImage", "TPCDBitmap"})
            classes.push_back({name, bitmapNamed(name)});
        for (const char* name : {"TJPEGImage", "TSafetyJPEGImage"})
            classes.push_back({name, [name] { return std::unique_ptr<TGraphic>(std::make_unique<TSafetyJPEGImage>(name)); }});
        classes.push_back({"TPNGImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TPNGImage>()); }});
        classes.push_back({"TGIFImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TGIFImage>()); }});
        classes.push_back({"TMetafile", [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafile>()); }});
        classes.push_back({"TIcon", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }});

        auto bitmap = [] { return std::unique_ptr<TGraphic>(std::make_unique<TSafetyBitmap>()); };
        auto jpeg = [] { return std::unique_ptr<TGraphic>(std::make_unique<TSafetyJPEGImage>()); };
        // Upper-case extensions map to a description and a factory. BMP and CBM share a factory,
        // as do JPG and JPEG.
        formats = {
            {"BMP", "Bitmaps", bitmap},
            {"CBM", "Compressed Bitmaps", bitmap},
            {"JPG", "JPEG Image", jpeg},
            {"JPEG", "JPEG Image", jpeg},
            {"PNG", "Portable Network Graphics", [] { return std::unique_ptr<TGraphic>(std::make_unique<TPNGImage>()); }},
            {"GIF", "CompuServe GIF Image", [] { return std::unique_ptr<TGraphic>(std::make_unique<TGIFImage>()); }},
            {"ICO", "Icons", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }},
            {"EMF", "Enhanced Metafiles", [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafile>()); }},
            {"WMF", "Metafiles", [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafile>()); }},
        };
    }
};

Registries& TheRegistries()
{
    // Built on first use, so the lists are filled before any lock on them is taken.
    static Registries registries;
    return registries;
}

// The graphic whose file signature the bytes carry, or nullptr.
std::unique_ptr<TGraphic> GraphicBySignature(std::string_view bytes)
{
    // The tests run in this order and the first match wins. substr of a short view just yields
    // fewer bytes, so short input compares unequal. A zlib container is read as a bitmap.
    if (bytes.substr(0, 2) == "BM" || IsZlibContainer(bytes))
        return std::make_unique<TSafetyBitmap>();
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8)
        return std::make_unique<TSafetyJPEGImage>();
    if (IsPng(bytes))
        return std::make_unique<TPNGImage>();
    if (IsGif(bytes))
        return std::make_unique<TGIFImage>();
    // The explicit lengths are needed because a literal containing NUL bytes would otherwise end
    // at the first one.
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\0\0\1\0", 4))
        return std::make_unique<TIcon>();
    if (bytes.size() >= 4 && (bytes.substr(0, 4) == std::string_view("\1\0\0\0", 4) ||
                              bytes.substr(0, 4) == std::string_view("\xD7\xCD\xC6\x9A", 4)))
        return std::make_unique<TMetafile>();
    return nullptr;
}

std::string ReadWholeFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInvalidGraphic("ファイルを開けません: " + fileName);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void RegisterGraphicClass(const std::string& className, TGraphicFactory factory)
{
    auto& r = TheRegistries();
    std::unique_lock guard(r.lock);
    // Names are not checked for duplicates; the newest entry shadows older ones.
    r.classes.push_back({className, std::move(factory)});
}

std::unique_ptr<TGraphic> CreateGraphicByClassName(std::string_view className)
{
    auto& r = TheRegistries();
    std::shared_lock guard(r.lock);
    // The search runs newest first, and an unknown name gives nullptr. The factory runs while the
    // shared lock is held, so it must not register anything.
    for (auto it = r.classes.rbegin(); it != r.classes.rend(); ++it)
        if (it->name == className)
            return it->create();
    return nullptr;
}

std::vector<TPictureFormat> PictureFormats()
{
    auto& r = TheRegistries();
    std::shared_lock guard(r.lock);
    // Returns a copy, so callers can walk it without holding the lock.
    return r.formats;
}

void RegisterPictureFormat(TPictureFormat format)
{
    auto& r = TheRegistries();
    std::unique_lock guard(r.lock);
    r.formats.push_back(std::move(format));
}

std::string ExtensionOf(std::string_view fileName)
{
    // Only a dot after the last slash or backslash counts. "dir.v2/readme" gives no extension,
    // "photo.jpeg" gives "JPEG" and "a.tar.gz" gives "GZ".
    const auto slash = fileName.find_last_of("/\\");
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return extension;
}

std::unique_ptr<TGraphic> ReadGraphic(std::string_view bytes, std::string_view extension)
{
    std::unique_ptr<TGraphic> graphic;
    // A registered extension wins over the bytes: a PNG file named .jpg gets the JPEG graphic, and
    // its LoadFromBytes then decides. The bytes are sniffed only for a missing or unregistered
    // extension.
    if (!extension.empty()) {
        std::string upper(extension);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        auto& r = TheRegistries();
        std::shared_lock guard(r.lock);
        for (auto it = r.formats.rbegin(); it != r.formats.rend() && !graphic; ++it)
            if (it->Extension == upper)
                graphic = it->Create();
    }
    if (!graphic)
        graphic = GraphicBySignature(bytes);
    if (!graphic)
        throw EInvalidGraphic("未対応の画像形式です");
    graphic->LoadFromBytes(bytes);
    return graphic;
}

std::unique_ptr<TGraphic> ReadGraphicFile(const std::string& fileName)
{
    return ReadGraphic(ReadWholeFile(fileName), ExtensionOf(fileName));
}

std::string WriteGraphicAs(const TGraphic& graphic, std::string_view extension)
{
    std::string upper(extension);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (graphic.Empty())
        throw EInvalidGraphic("画像が空です");
    const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(&graphic);
    const auto* encoded = dynamic_cast<const TEncodedImage*>(&graphic);
    if (upper == "BMP" || upper == "CBM") {
        std::string bmp;
        if (bitmap) {
            bmp = bitmap->SaveToBytes();
        } else {
            TBitmap pixels;
            graphic.RenderTo24(pixels);
            bmp = WriteBmp(pixels);
        }
        // CBM is the BMP bytes wrapped by CompressToContainer.
        return upper == "BMP" ? bmp : CompressToContainer(bmp);
    }
    if (upper == "PNG") {
        // A PNG graphic writes its own bytes. An encoded image with transparent parts passes its
        // pixels with EncodePng's second argument set, and anything else goes out as 24-bit
        // pixels.
        if (dynamic_cast<const TPNGImage*>(&graphic))
            return graphic.SaveToBytes();
        if (encoded && encoded->HasTransparentParts())
            return EncodePng(encoded->Pixels(), true);
        if (bitmap)
            return EncodePng(bitmap->Bitmap());
        TBitmap pixels;
        graphic.RenderTo24(pixels);
        return EncodePng(pixels);
    }
    if (upper == "JPG" || upper == "JPEG") {
        // A JPEG graphic writes its own bytes, so it is not re-encoded.
        if (dynamic_cast<const TSafetyJPEGImage*>(&graphic))
            return graphic.SaveToBytes();
        TBitmap pixels;
        graphic.RenderTo24(pixels);
        return EncodeJpeg(pixels);
    }
    // Every other extension throws, including GIF and ICO, which can be read.
    throw EInvalidGraphic("この形式では保存できません: " + upper);
}

void WriteGraphicFile(const TGraphic& graphic, const std::string& fileName)
{
    // Encoding happens before the file is opened, so an encoding failure throws without truncating
    // an existing file.
    const std::string bytes = WriteGraphicAs(graphic, ExtensionOf(fileName));
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush())
        throw EInvalidGraphic("ファイルに書き込めません: " + fileName);
}

}  // namespace orvella
