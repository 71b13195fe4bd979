/*
 * Registers the picture classes and wires up how label pictures, pasted pictures, backgrounds and
 * alpha masks are created. Each creation command gets a Prepare step that runs on the new object.
 * For a face, hooks let a background be turned into a plain one, sized to the face, or recognised
 * as the only empty object. The remaining functions place a picture loaded from a file in the
 * middle of the face, and choose which part of a background picture fills the face. The clip they
 * compute comes from faceClip and is applied through the fill's clip filter, with an undoable step
 * as an option.
 */
#include "objects/image_classes.h"

#include "document/ld_objects.h"
#include "document/document_classes.h"
#include "drawing/designer.h"
#include "drawing/do_actions.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "formats/class_registry.h"
#include "graphics/picture_clipboard.h"
#include "graphics/picture_error.h"
#include "graphics/rect_utils.h"
#include "objects/lo_alpha_mask.h"
#include "objects/lo_back_image.h"
#include "objects/lo_image.h"

namespace orvella {

namespace {

// Each non-paste picture command makes the wizard image class and only sets its source. The
// property dialog opens before placement, and the object is not drawn out by dragging.
TCreationCommand imageCommand(TImageSource source)
{
    TCreationCommand command;
    command.InstanceName = "TLOWizardImage";
    command.EditFirst = true;
    command.PlaceByDragging = false;
    // Prepare ignores objects of any other class, so an alias that leads somewhere else leaves the
    // object as it is.
    command.Prepare = [source](TDrawObject& object, TDrawSite&) {
        if (auto* image = dynamic_cast<TLOImage*>(&object))
            image->SetImageSource(source);
    };
    return command;
}

// A paste takes the clipboard's first picture of its family. Finding none
// there (the clipboard changed since the command was offered) fails the
// creation, so that no object without a picture is added.
TCreationCommand pasteCommand(TClipPictureFamily family, const char* missing)
{
    TCreationCommand command;
    command.InstanceName = "TLOWizardImage";
    command.PlaceByDragging = false;
    command.Prepare = [family, missing](TDrawObject& object, TDrawSite&) {
        auto* image = dynamic_cast<TLOImage*>(&object);
        if (!image)
            return;
        image->SetImageSource(TImageSource::isFile);
        // A failed copy throws before FitToPicture runs, so the object is never sized to an empty
        // picture.
        if (!AssignPictureFromClipboard(image->ImageData().Picture(), family))
            throw EInvalidGraphic(missing);
        image->FitToPicture();
    };
    return command;
}

// Upgrade hands back the object from PlainBackgroundFor, which is null for anything but a
// TLOBackImage2004.
void registerBackgroundHooks()
{
    TFaceObjectHooks hooks;
    hooks.Upgrade = [](TDrawObject& object) { return PlainBackgroundFor(object); };
    // The background is given the face's outer size, starting at 0,0 rather than at the outer
    // rectangle's own position, and it is disabled.
    hooks.FitToFace = [](TDrawObject& object, const TFaceInfo& face) {
        auto* background = dynamic_cast<TLOBackImage*>(&object);
        if (!background)
            return;
        background->SetFaceInfo(&face);
        const TRect outer = face.GetOuterRect();
        background->SetBoundsRect({0, 0, RectWidth(outer), RectHeight(outer)});
        background->SetEnabled(false);
    };
    // This is true only for a list holding exactly one object that is a plain background. A list
    // of zero objects or of two objects gives false.
    hooks.IsEmptyBackgroundOnly = [](const TDOList& list) {
        if (list.Count() != 1)
            return false;
        const auto* background = dynamic_cast<const TLOBackImage*>(&list[0]);
        return background && background->IsPlain();
    };
    AddFaceObjectHooks(std::move(hooks));
}

// The clip rectangle of the face's proportions in a picture of the given
// size, and whether it cuts the picture at top and bottom.
TRect faceClip(TSize picture, TSize face)
{
    // A face with no positive size gives the whole picture, which also avoids a degenerate
    // rectangle in FitRect.
    const TRect whole{0, 0, picture.cx, picture.cy};
    if (face.cx <= 0 || face.cy <= 0)
        return whole;
    return FitRect({0, 0, face.cx, face.cy}, whole);
}

}  // namespace

// Because of the aliases, every stored picture class name, including the paste and scanner ones,
// is read back as TLOWizardImage.
void RegisterImageCommands(TLOCreator& creator)
{
    // Every name a picture object is made or read under gives the wizard's class.
    for (const char* name : {"TLOImage", "TLOImagePaste", "TLOBitmapPaste", "TLOMetafilePaste", "TLOOnePoint",
                             "TLOTwain"})
        creator.AddAlias(name, "TLOWizardImage");
    creator.AddCommand("TLOImage", imageCommand(TImageSource::isFile));
    creator.AddCommand("TLOOnePoint", imageCommand(TImageSource::isOnePoint));
    creator.AddCommand("TLOTwain", imageCommand(TImageSource::isTwain));
    creator.AddCommand("TLOImagePaste", pasteCommand(TClipPictureFamily::Any, "クリップボードに画像がありません"));
    creator.AddCommand("TLOBitmapPaste",
                       pasteCommand(TClipPictureFamily::Raster, "クリップボードにビットマップがありません"));
    creator.AddCommand("TLOMetafilePaste",
                       pasteCommand(TClipPictureFamily::Metafile, "クリップボードにメタファイルがありません"));

    // A new background is reset to plain white, covers the site's whole logical area, and is
    // disabled and unselectable, so clicks pass through to the objects above it.
    TCreationCommand background;
    background.EditFirst = true;
    background.PlaceByDragging = false;
    background.Prepare = [](TDrawObject& object, TDrawSite& site) {
        auto* back = dynamic_cast<TLOBackImage*>(&object);
        if (!back)
            return;
        back->Reset();
        back->SetBoundsRect({0, 0, site.LogWidth(), site.LogHeight()});
        back->SetEnabled(false);
        back->SetSelectable(false);
    };
    creator.AddCommand("TLOBackImage", background);

    // A new mask has the size FitToPicture gives one off a site until its
    // dialog gives it a picture.
    TCreationCommand mask;
    mask.EditFirst = true;
    mask.PlaceByDragging = false;
    mask.Prepare = [](TDrawObject& object, TDrawSite&) {
        if (auto* alphaMask = dynamic_cast<TLOAlphaMask*>(&object))
            alphaMask->FitToPicture();
    };
    creator.AddCommand("TLOAlphaMask", mask);
}

void RegisterImageClasses()
{
    RegisterClasses({
        &TLOImage::StaticClassInfo(),
        &TLOWizardImage::StaticClassInfo(),
        &TLOBackImage::StaticClassInfo(),
        &TLOBackImage2004::StaticClassInfo(),
        &TBackImagePicture::StaticClassInfo(),
        &TLOAlphaMask::StaticClassInfo(),
    });
    // Classes are registered on every call, but commands and hooks only on the first call, so
    // calling again does not add duplicate commands or hooks.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterImageCommands(LabelObjectCreator());
    registerBackgroundHooks();
}

// The picture gets its natural size from FitToPicture. It is shrunk by FitRect only when it is
// wider or taller than the face, and then centred on the face. For example, with an 800 x 600 face
// the result is centred on 400,300. A face size that is not positive keeps the natural placement.
std::unique_ptr<TLOImage> CreateImageObjectFromFile(const std::string& path, TSize faceSize)
{
    auto image = std::make_unique<TLOWizardImage>();
    image->SetImageSource(TImageSource::isFile);
    image->ImageData().Picture().LoadFromFile(path);
    image->FitToPicture();
    TRect place = image->Rect();
    if (faceSize.cx > 0 && faceSize.cy > 0) {
        const TRect face{0, 0, faceSize.cx, faceSize.cy};
        if (RectWidth(place) > faceSize.cx || RectHeight(place) > faceSize.cy)
            place = FitRect(place, face);
        place = CenterRectAt(place, RectCenter(face));
    }
    image->SetBoundsRect(place);
    return image;
}

bool HasBackgroundPicture(const TLOBackImage& background)
{
    return background.FillColor().Kind() == TColorSpecKind::cskBitmap &&
           !background.FillColor().ImageData().Picture().Empty();
}

// The items keep their order and values even without a picture, but they are disabled.
std::vector<TBackgroundPositionItem> BackgroundPositionItems(const TLOBackImage& background, TSize faceSize)
{
    const bool enabled = HasBackgroundPicture(background);
    const TPictureEx& picture = background.FillColor().ImageData().Picture();
    const TRect clip = faceClip({picture.Width(), picture.Height()}, faceSize);
    // Start and end name the top and bottom only when the face clip is shorter than the picture. A
    // clip as high as the picture gives left and right instead.
    const bool cutVertically = enabled && RectHeight(clip) < picture.Height();
    return {
        {"イメージの中央", TBackgroundPosition::bpCenter, enabled},
        {cutVertically ? "イメージの上端" : "イメージの左端", TBackgroundPosition::bpStart, enabled},
        {cutVertically ? "イメージの下端" : "イメージの右端", TBackgroundPosition::bpEnd, enabled},
        {"イメージを並べる", TBackgroundPosition::bpTile, enabled},
    };
}

// Centre keeps FitRect's clip as it is. Start moves the clip to the picture's top-left corner, and
// end moves it to the bottom-right corner. For example, a 300 x 300 clip in a 400 x 300 picture
// becomes 0,0,300,300 for start and 100,0,400,300 for end. Tile turns tiling on and leaves the
// clip alone.
void ApplyBackgroundPosition(TLOBackImage& background, TBackgroundPosition choice, TSize faceSize)
{
    if (!HasBackgroundPicture(background))
        return;
    TColorSpec& fill = background.FillColor();
    if (choice == TBackgroundPosition::bpTile) {
        fill.SetTile(true);
        return;
    }
    fill.SetTile(false);
    TImageData& data = fill.ImageData();
    const TSize picture{data.Picture().Width(), data.Picture().Height()};
    TRect clip = faceClip(picture, faceSize);
    if (choice == TBackgroundPosition::bpStart)
        clip = OffsetRect(clip, -clip.Left, -clip.Top);
    else if (choice == TBackgroundPosition::bpEnd)
        clip = OffsetRect(clip, picture.cx - clip.Right, picture.cy - clip.Bottom);
    data.ClipFilter().SetClipRect(clip);
}

// The change action is created before the position is applied and recorded only after it.
void ApplyBackgroundPositionStep(TLOBackImage& background, TBackgroundPosition choice, TSize faceSize)
{
    auto step = std::make_unique<TDOChangeAction>(background, "背景変更");
    ApplyBackgroundPosition(background, choice, faceSize);
    RecordChange(std::move(step));
}

}  // namespace orvella
