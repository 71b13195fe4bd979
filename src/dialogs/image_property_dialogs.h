#pragma once
// The property dialogs of pictures ("イラストの設定": the picture and its
// frame, the clip, the image quality, the position) and of alpha masks
// ("シェード図形の設定": the fill seen through the mask, the position).

#include "dialogs/property_dialog.h"

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace orvella {

class TImageData;
class TPictureEx;

// The open dialogs' filter for pictures: every kind the picture readers know.
QString PictureFileFilter();

class TfrmIllustProperty : public TfrmPropertyDialog {
public:
    explicit TfrmIllustProperty(QWidget* parent = nullptr);
    ~TfrmIllustProperty() override;

    // The picture from a file or the clipboard; false (with the picture
    // left as it was) when there is none there. Bad picture bytes raise.
    void LoadPictureFile(const QString& fileName);
    bool PastePicture();
    void LoadFramePicture(const QString& fileName);
    void ClearFramePicture();

    const TImageData& WorkingImage() const { return *working_; }
    QCheckBox* AlphaFrameBox() const { return alphaFrame_; }
    QSpinBox* ClipEdit(int index) const { return clip_[index]; }
    QPushButton* PasteButton() const { return paste_; }

protected:
    void LoadInputs(TDrawObject& object) override;
    void CommitInputs(TDrawObject& object) override;
    // A new picture object is refused without a picture.
    bool CheckInputs() override;
    QString Caption(const TDrawObject& object, bool adding) const override;

private:
    void pictureChosen();
    void clipEdited();
    void showPictures();
    void editQuality();

    std::unique_ptr<TImageData> working_;
    std::unique_ptr<TPictureEx> frame_;
    bool imageChanged_ = false;
    bool frameChanged_ = false;
    QWidget* picturePage_;
    QLabel* picturePreview_;
    QLabel* framePreview_;
    QPushButton* paste_;
    QCheckBox* alphaFrame_;
    QSpinBox* clip_[4];
    QLabel* qualitySummary_;
};

class TfrmColorSpec;

// The mask picture (from a file; every source ends in SetMaskPicture) and
// its softness, the fill seen through it, the position.
class TfrmAlphaMaskProperty : public TfrmPropertyDialog {
public:
    explicit TfrmAlphaMaskProperty(QWidget* parent = nullptr);
    ~TfrmAlphaMaskProperty() override;

    // Takes the picture as the mask; the object takes its proportions at
    // about its present size. Bad picture bytes raise.
    void LoadMaskFile(const QString& fileName);
    void SetMaskPicture(const TPictureEx& picture);

    const TPictureEx& WorkingMask() const { return *mask_; }
    QWidget* MaskPage() const { return maskPage_; }
    TfrmColorSpec* FillPanel() const { return fill_; }
    QSpinBox* ShadeEdit() const { return shade_; }

protected:
    void LoadInputs(TDrawObject& object) override;
    void CommitInputs(TDrawObject& object) override;
    QString Caption(const TDrawObject& object, bool adding) const override;

private:
    void showMask();

    std::unique_ptr<TPictureEx> mask_;
    bool maskChanged_ = false;
    QWidget* maskPage_;
    QLabel* maskPreview_;
    QVBoxLayout* sources_;
    TfrmColorSpec* fill_;
    QSpinBox* shade_;
    int32_t loadedShade_ = 0;
    bool fillChanged_ = false;
};

std::shared_ptr<TDODesigner> MakeImageDialogDesigner();
std::shared_ptr<TDODesigner> MakeAlphaMaskDialogDesigner();

}  // namespace orvella
