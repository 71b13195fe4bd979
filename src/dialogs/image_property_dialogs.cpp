/*
 * Builds the property dialogs for picture objects and alpha-mask objects, and registers each with
 * a designer factory. In LoadInputs each dialog copies the object's picture data into working
 * copies it owns. The file, clipboard, clip, quality and frame controls then change only those
 * copies and set a changed flag for each part, so CommitInputs writes back only what was touched.
 * Picture edits end in pictureChosen or SetMaskPicture, which refresh the previews and may resize
 * the object on the position page before InputChanged. Both dialogs share PictureFileFilter for
 * their open dialogs and thumbnail for their previews.
 */
#include "dialogs/image_property_dialogs.h"

#include "dialogs/color_panel.h"
#include "dialogs/image_quality_dialog.h"
#include "dialogs/number_box.h"
#include "dialogs/position_panel.h"
#include "drawing/designer.h"
#include "frame/message_box.h"
#include "graphics/color_fill.h"
#include "graphics/graphic.h"
#include "graphics/image_data.h"
#include "graphics/picture_clipboard.h"
#include "graphics/picture_ex.h"
#include "objects/lo_alpha_mask.h"
#include "objects/lo_image.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace orvella {

namespace {

// Side, in pixels, of the square the main previews fit into; the frame preview uses half of it,
// 80.
constexpr int kThumbnailSide = 160;
// Upper bound for every clip box: 1 << 20, that is 1048576 pixels.
constexpr int kMaxPicturePixels = 1 << 20;

// Renders the picture into a 24-bit bitmap and scales it to fit a 160 by 160 square, keeping its
// proportions, so a 400 by 200 picture becomes 160 by 80. An empty picture gives a null pixmap,
// which clears the label it is set on.
QPixmap thumbnail(const TPictureEx& picture)
{
    if (picture.Empty())
        return {};
    TBitmap pixels;
    picture.Graphic()->RenderTo24(pixels);
    return QPixmap::fromImage(pixels.AsImage().scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
}

}  // namespace

QString PictureFileFilter()
{
    // Every kind the picture readers know, in both cases: names on Linux
    // are matched as written, and cameras write "IMG_0001.JPG".
    QStringList patterns;
    // Each known format adds a lower-case and an upper-case pattern, so an extension "Png" gives
    // "*.png" and "*.PNG".
    for (const TPictureFormat& format : PictureFormats()) {
        const QString extension = QString::fromStdString(format.Extension).toLower();
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    }
    // Formats that share an extension, or an extension with no letters, would otherwise list the
    // same pattern twice.
    patterns.removeDuplicates();
    // The joined patterns form the first filter; the catch-all filter follows the double
    // semicolon.
    return QStringLiteral("画像ファイル (%1);;すべてのファイル (*)").arg(patterns.join(QLatin1Char(' ')));
}

// --- pictures ---

TfrmIllustProperty::TfrmIllustProperty(QWidget* parent)
    : TfrmPropertyDialog(QStringLiteral("illust"), parent),
      working_(std::make_unique<TImageData>()),
      frame_(std::make_unique<TPictureEx>())
{
    auto* picturePage = new QWidget;
    picturePreview_ = new QLabel;
    picturePreview_->setMinimumSize(kThumbnailSide, kThumbnailSide);
    picturePreview_->setAlignment(Qt::AlignCenter);
    auto* load = new QPushButton(QStringLiteral("ファイルから読み込む(&F)..."));
    // A cancelled open dialog returns an empty name and leaves the picture as it was. Read errors
    // are shown as a message instead of leaving the slot.
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("イラストを開く"), {}, PictureFileFilter());
        if (file.isEmpty())
            return;
        try {
            LoadPictureFile(file);
        } catch (const std::exception& error) {
            ShowInfo(error.what());
        }
    });
    paste_ = new QPushButton(QStringLiteral("貼り付け(&V)"));
    // When the clipboard holds no picture, PastePicture returns false, which is ignored here, so
    // the press does nothing.
    connect(paste_, &QPushButton::clicked, this, [this] {
        try {
            PastePicture();
        } catch (const std::exception& error) {
            ShowInfo(error.what());
        }
    });
    framePreview_ = new QLabel;
    framePreview_->setMinimumSize(kThumbnailSide / 2, kThumbnailSide / 2);
    framePreview_->setAlignment(Qt::AlignCenter);
    auto* frameLoad = new QPushButton(QStringLiteral("フレームを読み込む(&R)..."));
    connect(frameLoad, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("フレームを開く"), {}, PictureFileFilter());
        if (file.isEmpty())
            return;
        try {
            LoadFramePicture(file);
        } catch (const std::exception& error) {
            ShowInfo(error.what());
        }
    });
    auto* frameClear = new QPushButton(QStringLiteral("フレームをはずす(&N)"));
    // Clearing sets frameChanged_, so committing afterwards writes the empty frame to the object.
    connect(frameClear, &QPushButton::clicked, this, [this] { ClearFramePicture(); });
    alphaFrame_ = new QCheckBox(QStringLiteral("フレームでぼかす(&A)"));
    // The checkbox is read directly at commit time, so a toggle needs no changed flag, only a
    // preview refresh.
    connect(alphaFrame_, &QCheckBox::toggled, this, [this] { InputChanged(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(paste_);
    buttons->addSpacing(12);
    buttons->addWidget(frameLoad);
    buttons->addWidget(frameClear);
    buttons->addWidget(alphaFrame_);
    buttons->addStretch(1);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(picturePreview_, 1);
    pictures->addWidget(framePreview_);
    auto* pictureLayout = new QHBoxLayout(picturePage);
    pictureLayout->addLayout(pictures, 1);
    pictureLayout->addLayout(buttons);
    AddPage(picturePage, QStringLiteral("イラスト"));
    // Kept so that CheckInputs can send the user back to this page when no picture was chosen.
    picturePage_ = picturePage;
    SetAddingPage(picturePage);

    auto* clipPage = new QWidget;
    auto* clipForm = new QFormLayout;
    const char* clipCaptions[4] = {"左(&L)", "上(&T)", "幅(&W)", "高さ(&H)"};
    for (int i = 0; i < 4; ++i) {
        clip_[i] = new TNumberBox;
        // Left and top may be 0, while width and height start at 1, so a clip of zero size cannot
        // be typed.
        clip_[i]->setRange(i < 2 ? 0 : 1, kMaxPicturePixels);
        clip_[i]->setSuffix(QStringLiteral(" ピクセル"));
        // Every edit rebuilds the whole clip from all four boxes in clipEdited.
        connect(clip_[i], &QSpinBox::valueChanged, this, [this] { clipEdited(); });
        clipForm->addRow(QString::fromUtf8(clipCaptions[i]), clip_[i]);
    }
    auto* whole = new QPushButton(QStringLiteral("全体を使う(&A)"));
    connect(whole, &QPushButton::clicked, this, [this] {
        // Applies the same ResetClip(0, 0) call used after a new picture, marks the image changed,
        // and refreshes the boxes through pictureChosen.
        working_->ResetClip(0, 0);
        imageChanged_ = true;
        pictureChosen();
    });
    auto* clipLayout = new QVBoxLayout(clipPage);
    clipLayout->addLayout(clipForm);
    clipLayout->addWidget(whole);
    clipLayout->addStretch(1);
    AddPage(clipPage, QStringLiteral("切り抜き"));

    auto* qualityPage = new QWidget;
    qualitySummary_ = new QLabel;
    qualitySummary_->setWordWrap(true);
    auto* quality = new QPushButton(QStringLiteral("画質を調整する(&Q)..."));
    // The quality dialog works on a copy, and only its filters come back; see editQuality.
    connect(quality, &QPushButton::clicked, this, [this] { editQuality(); });
    auto* qualityLayout = new QVBoxLayout(qualityPage);
    qualityLayout->addWidget(qualitySummary_);
    qualityLayout->addWidget(quality);
    qualityLayout->addStretch(1);
    AddPage(qualityPage, QStringLiteral("画質調整"));
    AddPositionPage();
}

TfrmIllustProperty::~TfrmIllustProperty() = default;

void TfrmIllustProperty::LoadInputs(TDrawObject& object)
{
    // A dynamic_cast to a reference throws std::bad_cast if it is handed another kind of object.
    const auto& image = dynamic_cast<const TLOImage&>(object);
    working_->Assign(image.ImageData());
    frame_->Assign(image.FramePicture());
    alphaFrame_->setChecked(image.AlphaFrame());
    // Both flags start cleared, so committing without edits leaves the object's image and frame
    // untouched.
    imageChanged_ = false;
    frameChanged_ = false;
    showPictures();
}

void TfrmIllustProperty::CommitInputs(TDrawObject& object)
{
    // Only the parts flagged as changed are written, so an unedited image keeps its own data; the
    // alpha-frame setting is always written.
    auto& image = dynamic_cast<TLOImage&>(object);
    if (imageChanged_)
        image.SetImageData(*working_);
    if (frameChanged_)
        image.SetFramePicture(*frame_);
    image.SetAlphaFrame(alphaFrame_->isChecked());
}

bool TfrmIllustProperty::CheckInputs()
{
    // A new picture object without a picture would be added unseen.
    if (Adding() && working_->Picture().Empty()) {
        // Refuse is given the picture page, so the user lands where a picture can be chosen.
        Refuse(picturePage_, QStringLiteral("イラストが選ばれていません"));
        return false;
    }
    return true;
}

QString TfrmIllustProperty::Caption(const TDrawObject&, bool) const { return QStringLiteral("イラストの設定"); }

void TfrmIllustProperty::showPictures()
{
    picturePreview_->setPixmap(thumbnail(working_->Picture()));
    framePreview_->setPixmap(thumbnail(*frame_));
    // The boxes show width and height, so these are derived from the edges: a clip {10, 20, 110,
    // 70} shows as 10, 20, 100, 50.
    const TRect clip = working_->ClipFilter().ClipRect();
    const int values[4] = {clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top};
    for (int i = 0; i < 4; ++i) {
        // Blocking signals keeps these values, set by code, out of clipEdited, which would
        // otherwise mark the image changed.
        const QSignalBlocker block(clip_[i]);
        clip_[i]->setValue(values[i]);
        // Without a picture there is no size to clip against, so the boxes are disabled.
        clip_[i]->setEnabled(!working_->Picture().Empty());
    }
    // The summary gives the source picture's size, not the size after clipping.
    qualitySummary_->setText(working_->Picture().Empty()
                                 ? QStringLiteral("イラストが選ばれていません。")
                                 : QStringLiteral("%1 × %2 ピクセル")
                                       .arg(working_->Picture().Width())
                                       .arg(working_->Picture().Height()));
}

void TfrmIllustProperty::pictureChosen()
{
    showPictures();
    // A picture object being added takes the picture's own size.
    if (Adding() && !working_->Picture().Empty() && PositionPage()) {
        // As if typed: the size then reaches the object whatever it was.
        const TRect place = FitRectToPicture({0, 0, 0, 0}, {working_->Picture().Width(), working_->Picture().Height()}, false);
        // Here FitRectToPicture gets an empty rectangle and false, where SetMaskPicture passes the
        // current size and true.
        PositionPage()->WidthEdit()->SetUnits(place.Right - place.Left);
        PositionPage()->HeightEdit()->SetUnits(place.Bottom - place.Top);
    }
    // Comes last, so the preview sees the new picture and the new size together.
    InputChanged();
}

void TfrmIllustProperty::LoadPictureFile(const QString& fileName)
{
    TPictureEx picture;
    // The picture is read into a local first, so if LoadFromFile throws, working_ is left
    // untouched.
    picture.LoadFromFile(fileName.toStdString());
    working_->SetPicture(picture);
    // The clip is reset for the new picture, and the flag makes the commit write the image.
    working_->ResetClip(0, 0);
    imageChanged_ = true;
    pictureChosen();
}

bool TfrmIllustProperty::PastePicture()
{
    TPictureEx picture;
    // With no picture on the clipboard it returns before anything is changed.
    if (!AssignPictureFromClipboard(picture))
        return false;
    working_->SetPicture(picture);
    working_->ResetClip(0, 0);
    imageChanged_ = true;
    pictureChosen();
    return true;
}

void TfrmIllustProperty::LoadFramePicture(const QString& fileName)
{
    TPictureEx picture;
    picture.LoadFromFile(fileName.toStdString());
    // Frame changes set only frameChanged_, so the main image is not rewritten on commit.
    frame_->Assign(picture);
    frameChanged_ = true;
    // Frame edits bypass pictureChosen, so they never resize the object.
    showPictures();
    InputChanged();
}

void TfrmIllustProperty::ClearFramePicture()
{
    frame_->Clear();
    frameChanged_ = true;
    showPictures();
    InputChanged();
}

void TfrmIllustProperty::clipEdited()
{
    // With no picture there is no size to clamp against, so edits are ignored.
    if (working_->Picture().Empty())
        return;
    const int left = clip_[0]->value(), top = clip_[1]->value();
    // Right and bottom are clamped to the picture: on a picture 100 pixels wide, left 80 and width
    // 50 give right 100, a clip 20 pixels wide.
    const int right = std::min(left + clip_[2]->value(), working_->Picture().Width());
    const int bottom = std::min(top + clip_[3]->value(), working_->Picture().Height());
    // A clip that starts at or past the edge is dropped: left 120 on that picture clamps to right
    // 100, which is not past 120. The boxes keep the typed values while the working clip stays as
    // it was.
    if (right <= left || bottom <= top)
        return;
    working_->ClipFilter().SetClipRect({left, top, right, bottom});
    imageChanged_ = true;
    InputChanged();
}

void TfrmIllustProperty::editQuality()
{
    if (working_->Picture().Empty())
        return;
    // The quality dialog is modal and copies working_, so Cancel leaves everything untouched.
    TfrmImageQuality quality(*working_, this);
    if (quality.exec() != QDialog::Accepted)
        return;
    // Apply copies back only the four filters, so the picture itself is kept.
    quality.Apply(*working_);
    imageChanged_ = true;
    // pictureChosen refreshes the previews and, while adding, sets the position size again.
    pictureChosen();
}

// --- alpha masks ---

TfrmAlphaMaskProperty::TfrmAlphaMaskProperty(QWidget* parent)
    : TfrmPropertyDialog(QStringLiteral("alphamask"), parent), mask_(std::make_unique<TPictureEx>())
{
    maskPage_ = new QWidget;
    maskPreview_ = new QLabel;
    maskPreview_->setMinimumSize(kThumbnailSide, kThumbnailSide);
    maskPreview_->setAlignment(Qt::AlignCenter);
    // Word wrap lets the two-line message shown without a mask fit inside the square.
    maskPreview_->setWordWrap(true);
    auto* load = new QPushButton(QStringLiteral("ファイルから読み込む(&F)..."));
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("イラストを開く"), {}, PictureFileFilter());
        if (file.isEmpty())
            return;
        try {
            LoadMaskFile(file);
        } catch (const std::exception& error) {
            ShowInfo(error.what());
        }
    });
    shade_ = new TNumberBox;
    // The box holds 0 to 100; loadedShade_ keeps any stored softness outside that range, see
    // CommitInputs.
    shade_->setRange(0, 100);
    connect(shade_, &QSpinBox::valueChanged, this, [this] { InputChanged(); });
    auto* shadeForm = new QFormLayout;
    shadeForm->addRow(QStringLiteral("ぼかし(&S)"), shade_);
    auto* hint = new QLabel(QStringLiteral("イラストの明るい所に塗り色が付きます。"));
    hint->setWordWrap(true);
    // Each source of mask pictures is a button here that ends in SetMaskPicture.
    sources_ = new QVBoxLayout;
    sources_->addWidget(load);
    sources_->addWidget(hint);
    sources_->addStretch(1);
    // The softness form is added after the stretch, so it sits at the bottom of the column.
    sources_->addLayout(shadeForm);
    auto* maskLayout = new QHBoxLayout(maskPage_);
    maskLayout->addWidget(maskPreview_, 1);
    maskLayout->addLayout(sources_);
    AddPage(maskPage_, QStringLiteral("イラスト"));
    SetAddingPage(maskPage_);

    // The colour page reports changes through OnChange, and fillChanged_ records them so an
    // untouched fill is not written back.
    fill_ = AddColorPage(QStringLiteral("塗り色"));
    fill_->OnChange = [this](TColorSpec&) {
        fillChanged_ = true;
        InputChanged();
    };
    AddPositionPage();
}

TfrmAlphaMaskProperty::~TfrmAlphaMaskProperty() = default;

void TfrmAlphaMaskProperty::LoadInputs(TDrawObject& object)
{
    const auto& mask = dynamic_cast<const TLOAlphaMask&>(object);
    fill_->Load(mask.FillColor());
    mask_->Assign(mask.Picture());
    // The loaded value is kept apart from the box, because the box clamps anything outside 0 to
    // 100.
    loadedShade_ = mask.ShadeSize();
    shade_->setValue(loadedShade_);
    // The flags are cleared after the loads above, so whatever those calls trigger does not count
    // as an edit.
    fillChanged_ = false;
    maskChanged_ = false;
    showMask();
}

void TfrmAlphaMaskProperty::CommitInputs(TDrawObject& object)
{
    auto& mask = dynamic_cast<TLOAlphaMask&>(object);
    if (maskChanged_)
        mask.SetPicture(*mask_);
    if (fillChanged_)
        mask.SetFillColor(Previewing() ? fill_->Working() : fill_->Result());
    // A softness beyond the input's range stays as it was unless changed.
    const bool shadeTouched = shade_->value() != std::clamp(loadedShade_, shade_->minimum(), shade_->maximum());
    // A loaded 150 shows as 100. If the box still holds 100, that equals the clamped 150, so 150
    // is written back; typing 80 writes 80.
    mask.SetShadeSize(shadeTouched ? shade_->value() : loadedShade_);
}

QString TfrmAlphaMaskProperty::Caption(const TDrawObject&, bool) const { return QStringLiteral("シェード図形の設定"); }

void TfrmAlphaMaskProperty::LoadMaskFile(const QString& fileName)
{
    TPictureEx picture;
    picture.LoadFromFile(fileName.toStdString());
    SetMaskPicture(picture);
}

void TfrmAlphaMaskProperty::SetMaskPicture(const TPictureEx& picture)
{
    mask_->Assign(picture);
    maskChanged_ = true;
    showMask();
    // The object takes the mask's proportions at about the size it has
    // now, as FitToPicture sizes one on a site, shown on the position page
    // as if typed there.
    if (!mask_->Empty()) {
        // The rectangle fitted comes from the position page's current width and height, so a size
        // typed earlier in the dialog is used.
        const TRect now{0, 0, PositionPage()->WidthEdit()->Units(), PositionPage()->HeightEdit()->Units()};
        // Passes true and the current size, where pictureChosen passes false and an empty
        // rectangle.
        const TRect fitted = FitRectToPicture(now, {mask_->Width(), mask_->Height()}, true);
        PositionPage()->WidthEdit()->SetUnits(fitted.Right - fitted.Left);
        PositionPage()->HeightEdit()->SetUnits(fitted.Bottom - fitted.Top);
    }
    InputChanged();
}

void TfrmAlphaMaskProperty::showMask()
{
    // setText replaces any earlier thumbnail on the label, so an emptied mask also removes the
    // picture shown.
    if (mask_->Empty())
        maskPreview_->setText(QStringLiteral("イラストが選ばれていません。\n塗り色で四角く塗られます。"));
    else
        maskPreview_->setPixmap(thumbnail(*mask_));
}

std::shared_ptr<TDODesigner> MakeImageDialogDesigner()
{
    // The factory hands the dialog back as its base type, the type that
    // MakePropertyDialogDesigner's factory returns.
    return MakePropertyDialogDesigner(TLOImage::StaticClassInfo(), [](QWidget* parent) {
        return std::unique_ptr<TfrmPropertyDialog>(std::make_unique<TfrmIllustProperty>(parent));
    });
}

std::shared_ptr<TDODesigner> MakeAlphaMaskDialogDesigner()
{
    return MakePropertyDialogDesigner(TLOAlphaMask::StaticClassInfo(), [](QWidget* parent) {
        return std::unique_ptr<TfrmPropertyDialog>(std::make_unique<TfrmAlphaMaskProperty>(parent));
    });
}

}  // namespace orvella
