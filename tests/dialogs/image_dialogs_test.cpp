// The picture, alpha-mask and background dialogs driven as a user would,
// and pictures and text pasted from the clipboard.

#include "../graphics/metafile_test_bytes.h"
#include "dialogs/background_dialog.h"
#include "dialogs/color_panel.h"
#include "dialogs/image_property_dialogs.h"
#include "dialogs/object_dialogs.h"
#include "dialogs/position_panel.h"
#include "document/document_classes.h"
#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/draw_site.h"
#include "drawing/draw_site_action_edit.h"
#include "frame/app_frame.h"
#include "frame/program_macros.h"
#include "graphics/bitmap.h"
#include "graphics/encoded_images.h"
#include "graphics/graphic.h"
#include "graphics/picture_error.h"
#include "objects/lo_alpha_mask.h"
#include "objects/lo_back_image.h"
#include "objects/lo_image.h"
#include "objects/lo_text.h"
#include "objects/object_classes.h"
#include "support/modal_answer.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace orvella {
namespace {

// Makes a single-colour picture of a known size in pixels, so a test can check width and height
// after loading or pasting it.
QImage solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Encodes the image as PNG into memory and returns the bytes, used both for clipboard data and for
// comparison cases.
std::string pngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

// Offers the image only as image/png. The clipboard takes ownership of the QMimeData, so it is not
// deleted here.
void putPngOnClipboard(const QImage& image)
{
    auto* data = new QMimeData;
    const std::string png = pngBytes(image);
    data->setData(QStringLiteral("image/png"), QByteArray(png.data(), qsizetype(png.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

class ImageDialogs : public ::testing::Test {
protected:
    // Object classes and their dialogs are registered before any creation command runs. The shared
    // undo list is cleared so each test counts only its own steps. Every message box is recorded
    // in messages and answered OK instead of blocking.
    void SetUp() override
    {
        RegisterObjectClasses();
        RegisterObjectDialogs();
        ActionList().Clear();
        frame_ = std::make_unique<TAppFrame>();
        frame_->Macro = ProgramMacroTable();
        frame_->OnMessageBox = [this](const std::string& text, std::span<const TButtonKind>, int, int) {
            messages.push_back(text);
            return int(mrOk);
        };
        // At 254 units per inch a unit is 0.1 mm. The 1200 x 1200 site is the face that new
        // objects are placed on.
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(1200);
        site.SetLogHeight(1200);
    }
    void TearDown() override
    {
        // Clearing the clipboard keeps a picture or text left by one test from changing which
        // paste command the next test sees.
        ActionList().Clear();
        QGuiApplication::clipboard()->clear();
        frame_.reset();
    }

    // Runs a creation command with act answering its dialog (act closes
    // it); whether an object was made.
    template <class D>
    bool create(const char* command, const std::function<void(D&)>& act)
    {
        // The zero-delay timer fires only once CreateObject has entered the dialog's modal loop.
        // If the active modal window is not a D, it is closed so the test cannot hang, and seen
        // stays false to fail the check.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
            if (!dialog) {
                test::CloseActiveModal();
                return;
            }
            seen = true;
            act(*dialog);
        });
        const bool made = LabelObjectCreator().CreateObject(site, command);
        EXPECT_TRUE(seen) << command << " opened no dialog of its kind";
        return made;
    }

    template <class T>
    T& place(std::unique_ptr<T> object)
    {
        // Hands ownership to the site and adds the object to its drawing. It is returned with its
        // own type so tests can inspect it after the dialog closes.
        T& placed = static_cast<T&>(site.InsertOwnedObject(std::move(object)));
        site.AddObject(placed);
        return placed;
    }

    template <class D>
    bool run(D& dialog, TDrawObject& object, const std::function<void(D&)>& act)
    {
        // The timer is parented to the dialog, so act runs inside the modal loop started by
        // EditObjectInDialog and is dropped if the dialog goes away first. The result is
        // EditObjectInDialog's.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return EditObjectInDialog(object, dialog);
    }

    TDrawSite site;
    std::vector<std::string> messages;

private:
    std::unique_ptr<TAppFrame> frame_;
};

TEST_F(ImageDialogs, ThePictureDialogTakesAFileAndItsFrameAsOneStep)
{
    const test::TempDir dir;
    const std::string picture = dir.File("photo.png");
    const std::string frame = dir.File("frame.png");
    ASSERT_TRUE(solidImage(90, 45, Qt::blue).save(QString::fromStdString(picture)));
    ASSERT_TRUE(solidImage(30, 15, QColor(0xF0, 0xF0, 0xF0)).save(QString::fromStdString(frame)));
    auto owned = std::make_unique<TLOWizardImage>();
    owned->SetBoundsRect({100, 100, 400, 250});
    TLOWizardImage& image = place(std::move(owned));
    TfrmIllustProperty dialog;
    EXPECT_TRUE(run<TfrmIllustProperty>(dialog, image, [&](TfrmIllustProperty& d) {
        EXPECT_EQ(d.windowTitle(), "イラストの設定");
        d.LoadPictureFile(QString::fromStdString(picture));
        d.LoadFramePicture(QString::fromStdString(frame));
        d.AlphaFrameBox()->setChecked(true);
        // The third clip edit set to 45 is read back below as a 45 x 45 clip rectangle at the
        // origin.
        d.ClipEdit(2)->setValue(45);
        // The preview copy follows; the object waits for OK.
        EXPECT_EQ(static_cast<TLOImage*>(d.PreviewObject())->ImageData().Picture().Width(), 90);
        EXPECT_TRUE(image.ImageData().Picture().Empty());
        d.accept();
    }));
    // After OK, the picture, clip, frame picture and alpha frame all reach the object together.
    EXPECT_EQ(image.ImageData().Picture().Width(), 90);
    EXPECT_EQ(image.ImageData().ClipFilter().ClipRect(), (TRect{0, 0, 45, 45}));
    EXPECT_EQ(image.FramePicture().Width(), 30);
    EXPECT_TRUE(image.AlphaFrame());
    // One undo step holds every change, so a single Undo both empties the picture and clears the
    // alpha frame.
    ASSERT_EQ(ActionList().Count(), 1u);
    ActionList().Undo();
    EXPECT_TRUE(image.ImageData().Picture().Empty());
    EXPECT_FALSE(image.AlphaFrame());
}

TEST_F(ImageDialogs, ANewPictureObjectTakesThePicturesSize)
{
    const test::TempDir dir;
    const std::string picture = dir.File("photo.png");
    ASSERT_TRUE(solidImage(360, 180, Qt::blue).save(QString::fromStdString(picture)));
    // The creation command opens the picture dialog, and the new object is sized from the picture
    // loaded into it.
    EXPECT_TRUE(create<TfrmIllustProperty>("TLOImage", [&](TfrmIllustProperty& d) {
        d.LoadPictureFile(QString::fromStdString(picture));
        d.accept();
    }));
    ASSERT_EQ(site.ObjectCount(), 1u);
    auto& image = dynamic_cast<TLOWizardImage&>(site.Objects(0));
    EXPECT_EQ(image.ImageData().Picture().Width(), 360);
    // 360 x 180 pixels at 180 per inch.
    EXPECT_EQ(image.GetWidth(), 508);
    EXPECT_EQ(image.GetHeight(), 254);
}

TEST_F(ImageDialogs, ANewPictureObjectIsRefusedWithoutAPicture)
{
    bool stayedOpen = false, onPicturePage = false;
    EXPECT_FALSE(create<TfrmIllustProperty>("TLOImage", [&](TfrmIllustProperty& d) {
        // Moving to the last page first shows that a refused OK returns the dialog to the picture
        // page, index 0.
        d.Pages()->setCurrentIndex(d.Pages()->count() - 1);
        // Without a picture, OK is refused: the dialog stays visible and a message goes through
        // the frame hook. The reject that follows ends the dialog, so CreateObject returns false.
        d.accept();
        stayedOpen = d.isVisible();
        onPicturePage = d.Pages()->currentIndex() == 0;
        d.reject();
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(onPicturePage);
    EXPECT_EQ(messages, std::vector<std::string>{"イラストが選ばれていません"});
    EXPECT_EQ(site.ObjectCount(), 0u);
    EXPECT_EQ(ActionList().Count(), 0u);
}

TEST_F(ImageDialogs, ThePictureFilterOffersEveryKindThePictureReadersKnow)
{
    const QString filter = PictureFileFilter();
    // Both lower-case and upper-case patterns must appear for each format the picture readers
    // list.
    for (const TPictureFormat& format : PictureFormats()) {
        const QString extension = QString::fromStdString(format.Extension);
        EXPECT_TRUE(filter.contains(QStringLiteral("*.") + extension.toLower())) << format.Extension;
        EXPECT_TRUE(filter.contains(QStringLiteral("*.") + extension.toUpper())) << format.Extension;
    }
    // Metafiles, icons and upper-case JPG are also checked by name.
    for (const char* kind : {"*.wmf", "*.emf", "*.ico", "*.JPG"})
        EXPECT_TRUE(filter.contains(QString::fromLatin1(kind))) << kind;
}

TEST_F(ImageDialogs, CancelOrAnUntouchedOkLeavesNoStep)
{
    TLOWizardImage& image = place(std::make_unique<TLOWizardImage>());
    TfrmIllustProperty cancelled;
    // Changes made before Cancel do not reach the object, and EditObjectInDialog returns false.
    EXPECT_FALSE(run<TfrmIllustProperty>(cancelled, image, [](TfrmIllustProperty& d) {
        d.AlphaFrameBox()->setChecked(true);
        d.reject();
    }));
    EXPECT_FALSE(image.AlphaFrame());
    TfrmIllustProperty untouched;
    // OK on an unchanged dialog still returns true but records no undo step.
    EXPECT_TRUE(run<TfrmIllustProperty>(untouched, image, [](TfrmIllustProperty& d) { d.accept(); }));
    EXPECT_EQ(ActionList().Count(), 0u);
}

TEST_F(ImageDialogs, APastedPngBecomesAPictureObjectAndPlainTextATextObject)
{
    putPngOnClipboard(solidImage(180, 90, Qt::red));
    // With only PNG data on the clipboard, the generic picture paste command is chosen.
    ASSERT_EQ(ClipboardCreationCommand(), "TLOImagePaste");
    ASSERT_TRUE(LabelObjectCreator().CreateObject(site, ClipboardCreationCommand()));
    ASSERT_EQ(site.ObjectCount(), 1u);
    auto* image = dynamic_cast<TLOWizardImage*>(&site.Objects(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageData().Picture().Width(), 180);
    // A pasted picture is kept with a file source.
    EXPECT_EQ(image->ImageSource(), TImageSource::isFile);
    // Fitted into the square over its rectangle, proportions kept.
    EXPECT_EQ(image->GetWidth(), 2 * image->GetHeight());
    // Pasting records exactly one undo step, the one that adds the object.
    EXPECT_EQ(ActionList().Count(), 1u);

    // The picture dialog takes the clipboard's picture, or refuses text.
    TfrmIllustProperty dialog;
    // The dialog works on its own copy. Refused text leaves the 180-wide working picture in place,
    // and a pasted PNG replaces it.
    run<TfrmIllustProperty>(dialog, *image, [](TfrmIllustProperty& d) {
        QGuiApplication::clipboard()->setText(QStringLiteral("ただの文字"));
        EXPECT_FALSE(d.PastePicture());
        EXPECT_EQ(d.WorkingImage().Picture().Width(), 180);
        putPngOnClipboard(solidImage(20, 10, Qt::green));
        EXPECT_TRUE(d.PastePicture());
        EXPECT_EQ(d.WorkingImage().Picture().Width(), 20);
        d.reject();
    });

    // Plain text on the clipboard switches the chosen command to the text paste, which adds a
    // second object.
    QGuiApplication::clipboard()->setText(QStringLiteral("一行目\n二行目"));
    ASSERT_EQ(ClipboardCreationCommand(), "TLOTextPaste");
    ASSERT_TRUE(LabelObjectCreator().CreateObject(site, ClipboardCreationCommand()));
    ASSERT_EQ(site.ObjectCount(), 2u);
    EXPECT_NE(dynamic_cast<TLOText*>(&site.Objects(1)), nullptr);
}

TEST_F(ImageDialogs, TheAlphaMaskDialogWritesFillAndSoftness)
{
    auto owned = std::make_unique<TLOAlphaMask>();
    owned->SetBoundsRect({0, 0, 300, 200});
    TLOAlphaMask& mask = place(std::move(owned));
    TfrmAlphaMaskProperty dialog;
    EXPECT_TRUE(run<TfrmAlphaMaskProperty>(dialog, mask, [](TfrmAlphaMaskProperty& d) {
        EXPECT_EQ(d.windowTitle(), "シェード図形の設定");
        // Colour and softness set through the dialog's controls reach the mask on OK as one undo
        // step.
        d.FillPanel()->ChooseColor(clRed);
        d.ShadeEdit()->setValue(12);
        d.accept();
    }));
    EXPECT_EQ(mask.FillColor().Color(), clRed);
    EXPECT_EQ(mask.ShadeSize(), 12);
    EXPECT_EQ(ActionList().Count(), 1u);
}

// A mask picture chosen for a placed mask gives it the picture's
// proportions at about its size; a softness the input cannot show stays
// when something else changes.
TEST_F(ImageDialogs, TheAlphaMaskDialogTakesAMaskPictureAndKeepsWhatItCannotShow)
{
    const test::TempDir dir;
    const std::string file = dir.File("mask.png");
    ASSERT_TRUE(solidImage(200, 100, Qt::white).save(QString::fromStdString(file)));
    auto owned = std::make_unique<TLOAlphaMask>();
    owned->SetBoundsRect({100, 100, 400, 300});
    owned->SetShadeSize(500);
    TLOAlphaMask& mask = place(std::move(owned));
    TfrmAlphaMaskProperty dialog;
    EXPECT_TRUE(run<TfrmAlphaMaskProperty>(dialog, mask, [&](TfrmAlphaMaskProperty& d) {
        d.LoadMaskFile(QString::fromStdString(file));
        // The 200 x 100 picture keeps the mask's 300 width and takes height 300 * 100 / 200 = 150.
        // The size fields show this before OK.
        EXPECT_EQ(d.PositionPage()->WidthEdit()->Units(), 300);
        EXPECT_EQ(d.PositionPage()->HeightEdit()->Units(), 150);
        d.accept();
    }));
    EXPECT_EQ(mask.Picture().Width(), 200);
    EXPECT_EQ(mask.GetWidth(), 300);
    EXPECT_EQ(mask.GetHeight(), 150);
    // Loading a picture leaves the softness of 500 untouched.
    EXPECT_EQ(mask.ShadeSize(), 500);
    ASSERT_EQ(ActionList().Count(), 1u);
    // Undo restores both the empty picture and the original 300 x 200 rectangle in one step.
    ActionList().Undo();
    EXPECT_TRUE(mask.Picture().Empty());
    EXPECT_EQ(mask.Rect(), (TRect{100, 100, 400, 300}));
}

// The command makes a mask of 30 x 20 mm until a picture is chosen, whose
// proportions it then takes; either way it covers part of the face.
TEST_F(ImageDialogs, ANewAlphaMaskHasASizeAndTakesItsPicturesProportions)
{
    const test::TempDir dir;
    const std::string file = dir.File("mask.png");
    ASSERT_TRUE(solidImage(200, 100, Qt::white).save(QString::fromStdString(file)));
    struct Case {
        const char* mask;  // "" for none
        int32_t width, height;
    };
    // Without a picture the mask is 300 x 200 units, which is 30 x 20 mm. With the 200 x 100
    // picture its height becomes 150.
    for (const Case c : {Case{"", 300, 200}, Case{"mask.png", 300, 150}}) {
        SCOPED_TRACE(c.mask);
        bool onMaskPage = false;
        EXPECT_TRUE(create<TfrmAlphaMaskProperty>("TLOAlphaMask", [&](TfrmAlphaMaskProperty& d) {
            // The creation dialog opens on the mask page.
            onMaskPage = d.Pages()->currentWidget() == d.MaskPage();
            if (*c.mask)
                d.LoadMaskFile(QString::fromStdString(dir.File(c.mask)));
            d.accept();
        }));
        EXPECT_TRUE(onMaskPage);
        ASSERT_EQ(site.ObjectCount(), 1u);
        auto& mask = dynamic_cast<TLOAlphaMask&>(site.Objects(0));
        EXPECT_EQ(mask.GetWidth(), c.width);
        EXPECT_EQ(mask.GetHeight(), c.height);
        EXPECT_EQ(mask.Picture().Empty(), !*c.mask);
        if (*c.mask) {
            // A loaded picture also yields a prepared mask with a width.
            EXPECT_GT(mask.PreparedMask().Width(), 0);
        }
        EXPECT_EQ(ActionList().Count(), 1u);
        // Clearing the undo list and removing the mask let the next case count objects and steps
        // from zero.
        ActionList().Clear();
        site.RemoveObject(mask);
    }
}

// Each paste command takes its own kind of picture, whichever the
// clipboard offers first, and a paste that finds none adds nothing.
TEST_F(ImageDialogs, EachPasteCommandTakesItsOwnKindOfPicture)
{
    const std::string png = pngBytes(solidImage(18, 9, Qt::red));
    const std::string emf = test::Emf(100, 50, {});
    const std::string wmf = test::Wmf(96, 48, {});
    struct Case {
        std::vector<std::pair<const char*, const std::string*>> offered;
        const char* command;
        const char* graphic;  // nullptr: refused
        bool enhanced;
    };
    // Bitmap paste takes the PNG and metafile paste takes the metafile, wherever each is offered.
    // The generic paste takes whichever kind is offered first: PNG before EMF gives PNG, and WMF
    // before PNG gives a metafile. EMF yields an enhanced metafile and WMF a plain one. In the
    // last two cases the command finds nothing it accepts.
    const Case cases[] = {
        {{{"image/png", &png}, {"image/x-emf", &emf}}, "TLOBitmapPaste", "TPNGImage", false},
        {{{"image/png", &png}, {"image/x-emf", &emf}}, "TLOMetafilePaste", "TMetafile", true},
        {{{"image/png", &png}, {"image/x-emf", &emf}}, "TLOImagePaste", "TPNGImage", false},
        {{{"image/x-wmf", &wmf}, {"image/png", &png}}, "TLOMetafilePaste", "TMetafile", false},
        {{{"image/x-wmf", &wmf}, {"image/png", &png}}, "TLOBitmapPaste", "TPNGImage", false},
        {{{"image/x-wmf", &wmf}, {"image/png", &png}}, "TLOImagePaste", "TMetafile", false},
        {{{"image/png", &png}}, "TLOMetafilePaste", nullptr, false},
        {{{"image/emf", &emf}}, "TLOBitmapPaste", nullptr, false},
    };
    for (const Case& c : cases) {
        std::string offered;
        auto* data = new QMimeData;
        // Formats are set in the listed order, and each name is added to the trace text.
        for (const auto& [format, bytes] : c.offered) {
            data->setData(QString::fromLatin1(format), QByteArray(bytes->data(), qsizetype(bytes->size())));
            offered += std::string(format) + " ";
        }
        SCOPED_TRACE(offered + c.command);
        QGuiApplication::clipboard()->setMimeData(data);
        if (!c.graphic) {
            // A paste that finds nothing it accepts throws EInvalidGraphic and adds no object.
            EXPECT_THROW(LabelObjectCreator().CreateObject(site, c.command), EInvalidGraphic);
            EXPECT_EQ(site.ObjectCount(), 0u);
            continue;
        }
        ASSERT_TRUE(LabelObjectCreator().CreateObject(site, c.command));
        ASSERT_EQ(site.ObjectCount(), 1u);
        auto& image = dynamic_cast<TLOWizardImage&>(site.Objects(0));
        const TGraphic* graphic = image.ImageData().Picture().Graphic();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->StoredClassName(), c.graphic);
        // The enhanced flag is checked only when the graphic is a metafile.
        if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
            EXPECT_EQ(metafile->Enhanced(), c.enhanced);
        }
        EXPECT_GT(image.GetWidth(), 0);
        EXPECT_EQ(ActionList().Count(), 1u) << "one add step";
        ActionList().Clear();
        // Removing the object lets the next case again find a single object at index 0.
        site.RemoveObject(image);
    }
}

TEST_F(ImageDialogs, TheDesignersOpenTheirDialogs)
{
    struct Case {
        std::unique_ptr<TDrawObject> object;
        const char* caption;
    };
    // Both picture object types open the picture dialog, and the mask and background objects open
    // their own dialogs. Each dialog is told apart by its window title.
    Case cases[] = {{std::make_unique<TLOWizardImage>(), "イラストの設定"},
                    {std::make_unique<TLOImage>(), "イラストの設定"},
                    {std::make_unique<TLOAlphaMask>(), "シェード図形の設定"},
                    {std::make_unique<TLOBackImage>(), "背景柄の設定"}};
    for (Case& c : cases) {
        TDrawObject& object = site.InsertOwnedObject(std::move(c.object));
        site.AddObject(object);
        QString seen;
        // The timer reads the title of whatever modal window the designer opened, then rejects it.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->windowTitle();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        bool cancelled = false;
        // A cancelled designer still returns true and reports the cancel through cancelled.
        EXPECT_TRUE(DesignerList().EditObject(object, cancelled));
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(seen, QString::fromUtf8(c.caption));
    }
}

TEST_F(ImageDialogs, TheBackgroundDialogIsOneStepNamedForTheBackground)
{
    auto owned = std::make_unique<TLOBackImage>();
    owned->Reset();
    owned->SetBoundsRect({0, 0, 1200, 1200});
    TLOBackImage& background = place(std::move(owned));
    TfrmBackgroundColors dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), "背景柄の設定");
        dialog.FillPanel()->ChooseColor(clBlue);
        dialog.FramePanel()->ChooseColor(clRed);
        // The typed 3 is stored as a frame width of 30 units.
        dialog.FrameWidthEdit()->setText(QStringLiteral("3"));
        dialog.accept();
    });
    EXPECT_TRUE(EditBackgroundInDialog(background, dialog));
    EXPECT_EQ(background.FillColor().Color(), clBlue);
    EXPECT_EQ(background.FrameColor().Color(), clRed);
    EXPECT_EQ(background.FrameWidth(), 30);
    ASSERT_EQ(ActionList().Count(), 1u);
    // The step carries the background caption that undo shows.
    EXPECT_EQ(ActionList().UndoCaption(), "背景変更");
    ActionList().Undo();
    EXPECT_TRUE(background.IsPlain());

    TfrmBackgroundColors cancelled;
    QTimer::singleShot(0, &cancelled, [&] {
        cancelled.FillPanel()->ChooseColor(clLime);
        cancelled.reject();
    });
    // Cancel returns false and leaves the background plain, even after a colour was chosen.
    EXPECT_FALSE(EditBackgroundInDialog(background, cancelled));
    EXPECT_TRUE(background.IsPlain());
}

}  // namespace
}  // namespace orvella
