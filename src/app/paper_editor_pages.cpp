// Pages 2 and 3 of the paper editor: the layout kind, and the faces of a
// grid paper or of a free paper.

#include "app/draw_site_widget.h"
#include "app/file_dialogs.h"
#include "app/paper_editor_pages.h"
#include "app/prepare_form.h"
#include "app/program_images.h"
#include "document/label_data.h"
#include "document/ld_objects.h"
#include "document/lo_face.h"
#include "document/paper_pattern.h"
#include "document/paper_site.h"
#include "drawing/do_list.h"
#include "drawing/draw_object.h"
#include "drawing/ghost_list.h"
#include "frame/app_frame.h"
#include "frame/message_box.h"
#include "paper/face_info.h"
#include "paper/papers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// Shown when a face lies outside the sheet. The page stays open.
constexpr char kOutOfSheet[] = "ラベルが用紙からはみ出しています";
// Asked when faces overlap; only Yes lets Finish go on.
constexpr char kOverlap[] = "ラベルが重なっています。よろしいですか？";

// Reads catalog and state text as UTF-8 for the labels.
QString pageText(const std::string& text) { return QString::fromStdString(text); }

// A radio choice that also takes a double click as "次へ >".
class TChoiceButton : public QRadioButton {
public:
    // page_ is a reference, so the button must not outlive its page; it is the page's child.
    TChoiceButton(const QString& caption, QDialog& page) : QRadioButton(caption, &page), page_(page) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QRadioButton::mouseDoubleClickEvent(event);
        // Checks the choice first, so the page's Grid() reports the double-clicked kind.
        setChecked(true);
        // The double click ends the page with the same result as the Next button.
        page_.done(int(TPageResult::Next));
    }

private:
    QDialog& page_;
};

// A caption and its field in one row widget, so that the row can be hidden.
QWidget* fieldRow(QWidget* parent, const QString& caption, QWidget* field, const QString& unit = QStringLiteral("mm"))
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    // The common caption width lines up the fields of rows stacked in one column.
    label->setMinimumWidth(150);
    label->setBuddy(field);
    // The field is reparented into the row, so hiding the row hides caption, field and unit
    // together.
    field->setParent(row);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    // An empty unit adds no unit label, which suits combos.
    if (!unit.isEmpty())
        layout->addWidget(new QLabel(unit, row));
    return row;
}

// Two fields on one row: "first [ ] between [ ] unit".
QWidget* pairRow(QWidget* parent, const QString& first, QWidget* firstField, const QString& between,
                 QWidget* secondField, const QString& unit)
{
    QWidget* row = fieldRow(parent, first, firstField, {});
    // fieldRow always builds a QHBoxLayout, which this cast relies on.
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    auto* label = new QLabel(between, row);
    label->setBuddy(secondField);
    // The second field also moves into the row, so both hide with it.
    secondField->setParent(row);
    layout->addWidget(label);
    layout->addWidget(secondField, 1);
    layout->addWidget(new QLabel(unit, row));
    return row;
}

TMillimetreBox* lengthBox(QWidget* parent, const char* name, double minimum, double maximum)
{
    // Every length box here has one decimal and reports tenths of a millimetre through Length.
    auto* box = new TMillimetreBox(parent, minimum, maximum, 1);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The finishing checks both page-3 variants share. select(face) shows the
// face a message is about first.
bool acceptFaces(const TPaperInfo& paper, const std::function<void(int)>& select)
{
    // Faces outside the sheet are refused outright, before overlap is checked. A face that is both
    // outside and overlapping only gets the first message.
    if (const int outside = FindFaceOutsidePaper(paper); outside >= 0) {
        // The face is selected before the message, so the user sees which one it is.
        select(outside);
        ShowInfo(kOutOfSheet);
        return false;
    }
    if (const int overlapping = FindOverlappingFace(paper); overlapping >= 0) {
        select(overlapping);
        // Overlap is allowed when the user answers Yes; any other answer keeps the page open.
        return ShowAppMessage(kOverlap, {bkYes, bkNo}, 0, 1) == mrYes;
    }
    return true;
}

// The texts over page 3: the paper's name, the sheet and (extended) the purpose.
void addPaperTexts(QVBoxLayout& layout, QWidget* parent, const TPaperEditState& state, const TPaperInfo& paper)
{
    auto* texts = new QHBoxLayout;
    // Paper name from the page's working paper; the sheet and purpose texts come from page 1's
    // collect.
    texts->addWidget(new QLabel(QStringLiteral("用紙名：%1").arg(pageText(paper.PaperName)), parent));
    texts->addWidget(new QLabel(QStringLiteral("台紙：%1").arg(pageText(state.SheetText)), parent));
    if (state.Extended)
        texts->addWidget(new QLabel(QStringLiteral("用途：%1").arg(pageText(state.PurposeText)), parent));
    texts->addStretch(1);
    layout.addLayout(texts);
}

}  // namespace

// --- the pattern ---

void LoadPatternFromDocument(const std::string& fileName, TImagePaperInfo& image)
{
    // The document is loaded before FaceObjects is cleared, so an exception from loading leaves
    // the image as it was.
    TLabelData document;
    document.LoadFromFile(fileName);
    image.FaceObjects.clear();
    image.SeparatelyDesign = document.SeparatelyDesign();
    const TPaperInfo* paper = document.Paper();
    // A document without a paper gives a pattern with no faces.
    image.LabelCount = paper ? paper->GetFaceCount() : 0;
    for (int32_t face = 0; face < image.LabelCount; ++face) {
        std::vector<std::unique_ptr<TDrawObject>> objects = document.LoadFaceObjects(face);
        TDOList topFirst;
        // Walks the face's objects in reverse, so the list takes them last to first.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
            (*object)->SetLayerGroup(kPaperPatternLayerGroup);
            (*object)->SetCursor(crDefault);
            (*object)->SetSelectable(false);
            (*object)->SetEnabled(false);
            topFirst.Add(**object);
        }
        // Each face's list is stored as written bytes, one entry per face, in face order.
        image.FaceObjects.push_back({WriteFaceObjects(topFirst)});
    }
}

// `image` is the page's own working copy. It reaches the edit state only when the page's Finish
// passes, so Cancel drops pattern changes.
void AddPatternButtons(QDialog& page, QBoxLayout& where, std::unique_ptr<TImagePaperInfo>& image,
                       const std::function<void()>& changed)
{
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("用紙柄の追加"), &page);
    add->setObjectName(QStringLiteral("btnAddPattern"));
    add->setAutoDefault(false);
    auto* remove = new QPushButton(QStringLiteral("用紙柄の削除"), &page);
    remove->setObjectName(QStringLiteral("btnDeletePattern"));
    remove->setAutoDefault(false);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    where.addLayout(row);
    // `image` and `page` are captured by reference, so the lambda relies on both living as long as
    // the button.
    QObject::connect(add, &QPushButton::clicked, &page, [&page, &image, changed] {
        TFileDialogRequest request;
        request.Filter = DocumentFileFilter();
        const auto answer = ExecuteFileDialog(request, &page);
        // A cancelled file dialog changes nothing.
        if (!answer)
            return;
        try {
            LoadPatternFromDocument(answer->FileName.toStdString(), *image);
        } catch (const std::exception&) {
            // A failing load goes to the application frame's handler when there is one. The
            // preview is refreshed either way.
            if (TAppFrame* frame = AppFrame())
                frame->HandleException(std::current_exception());
        }
        changed();
    });
    QObject::connect(remove, &QPushButton::clicked, &page, [&image, changed] {
        // Clears each face's bytes but keeps the entries and the label count, so the pattern
        // becomes empty without changing its shape.
        for (TFaceObjectList& face : image->FaceObjects)
            face.Bytes.clear();
        changed();
    });
}

// --- page 2 ---

TfrmEditPaper20::TfrmEditPaper20(QWidget* parent, bool grid) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditPaper20"));
    setWindowTitle(QStringLiteral("用紙の編集・登録-2/3-ラベルのレイアウト"));
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QGridLayout;
    layout->addLayout(choices);

    auto addChoice = [&](int row, const char* name, const QString& caption, const QString& description,
                         const char* strip) {
        auto* choice = new TChoiceButton(caption, *this);
        choice->setObjectName(QString::fromLatin1(name));
        auto* picture = new QToolButton(this);
        picture->setObjectName(QString::fromLatin1(name) + QStringLiteral("Picture"));
        // A missing picture falls back to a text button with the caption.
        const QPixmap image = ProgramStripPicture(QString::fromLatin1(strip), 4, 1, 0, devicePixelRatioF());
        if (image.isNull()) {
            picture->setText(caption);
            picture->setToolButtonStyle(Qt::ToolButtonTextOnly);
        } else {
            picture->setIcon(image);
            picture->setIconSize(image.deviceIndependentSize().toSize());
        }
        picture->setMinimumSize(96, 64);
        // Clicking the picture selects the choice, like clicking its radio.
        connect(picture, &QToolButton::clicked, choice, [choice] { choice->setChecked(true); });
        auto* text = new QLabel(description, this);
        text->setWordWrap(true);
        // Each choice takes two grid rows: the picture spans both, the radio is on the first and
        // the description on the second.
        choices->addWidget(picture, row * 2, 0, 2, 1);
        choices->addWidget(choice, row * 2, 1);
        choices->addWidget(text, row * 2 + 1, 1);
        return choice;
    };
    matrix_ = addChoice(0, "rbMatrix", QStringLiteral("繰り返しラベル(&M)"),
                        QStringLiteral("2×3(6面)のように同じ大きさのラベルが規則正しく並んでいる用紙"), "BTNMATRIXPAPER");
    free_ = addChoice(1, "rbFree", QStringLiteral("フリーラベル(&R)"),
                      QStringLiteral("大きさの異なるラベルが不規則に並んでいる用紙"), "BTNFREEPAPER");
    choices->setColumnStretch(1, 1);
    (grid ? matrix_ : free_)->setChecked(true);
    layout->addStretch(1);
    // The layout page has Next but no Finish: the face page still has to be filled.
    AddPageButtons(*this, true, false);
    setMinimumSize(520, 300);
    PrepareForm(this);
}

// RunEditor reads this only after the page ended with Next.
bool TfrmEditPaper20::Grid() const { return matrix_->isChecked(); }

// --- purpose and shape ---

TFaceKindFields::TFaceKindFields(QWidget* parent, const TPurposeList& purposes) : purposes_(purposes)
{
    purpose_ = new QComboBox(parent);
    purpose_->setObjectName(QStringLiteral("cmbFacePurpose"));
    // Entry i is purpose i of the list; PurposeId and FillShapes rely on this.
    for (std::size_t i = 0; i < purposes_.Count(); ++i)
        purpose_->addItem(pageText(purposes_.Items(i).DisplayName));
    shape_ = new QComboBox(parent);
    shape_->setObjectName(QStringLiteral("cmbShape"));
    // Centre hole from 10 to 100 mm and corner rounding from 0 to 100 mm.
    hole_ = lengthBox(parent, "edtHole", 10, 100);
    round_ = lengthBox(parent, "edtRound", 0, 100);
    holeRow_ = fieldRow(parent, QStringLiteral("内円のサイズ(&C)"), hole_);
    roundRow_ = fieldRow(parent, QStringLiteral("角丸のサイズ(&F)"), round_);
}

void TFaceKindFields::AddRows(QBoxLayout& layout)
{
    // The rows' parent is taken from a row made in the constructor, so the added rows share it.
    QWidget* parent = holeRow_->parentWidget();
    layout.addWidget(fieldRow(parent, QStringLiteral("用途(&U)"), purpose_, {}));
    layout.addWidget(fieldRow(parent, QStringLiteral("形状(&T)"), shape_, {}));
    layout.addWidget(holeRow_);
    layout.addWidget(roundRow_);
}

void TFaceKindFields::OnChange(QObject* receiver, const std::function<void()>& changed)
{
    // A purpose change refills the shapes before changed() runs, so listeners read a shape the new
    // purpose allows. FillShapes blocks the shape combo's signals, so one purpose pick gives one
    // changed() call.
    QObject::connect(purpose_, &QComboBox::currentIndexChanged, receiver, [this, changed] {
        FillShapes();
        changed();
    });
    QObject::connect(shape_, &QComboBox::currentIndexChanged, receiver, changed);
    for (TMillimetreBox* box : {hole_, round_})
        QObject::connect(box, &QDoubleSpinBox::valueChanged, receiver, changed);
}

void TFaceKindFields::ShowSizeRows(TFaceShape shape)
{
    // The hole row appears only for shapes with a centre hole, the rounding row only for shapes
    // with rounded corners.
    holeRow_->setVisible(ShapeHasCenterHole(shape));
    roundRow_->setVisible(ShapeHasRoundCorners(shape));
}

void TFaceKindFields::Show(const std::string& purposeId, TFaceShape shape)
{
    // These steps fire the combos' change signals, so the pages set updating_ around this call.
    purpose_->setCurrentIndex(purposes_.IndexOf(purposeId));
    shape_->clear();
    // Seeding the combo with the stored shape lets FillShapes keep it when the purpose allows it,
    // and fall back to the first allowed shape otherwise.
    shape_->addItem(pageText(FaceShapeName(shape)), int(shape));
    FillShapes();
}

std::string TFaceKindFields::PurposeId() const
{
    const int index = purpose_->currentIndex();
    // An index outside the list, such as after an unknown id, gives an empty id.
    return index >= 0 && std::size_t(index) < purposes_.Count() ? purposes_.Items(std::size_t(index)).ID : std::string();
}

TFaceShape TFaceKindFields::Shape(TFaceShape otherwise) const
{
    const QVariant value = shape_->currentData();
    // An empty shape list keeps `otherwise`, and a stored value is clamped into the shape range.
    return value.isValid() ? ClampFaceShape(value.toInt()) : otherwise;
}

void TFaceKindFields::FillShapes()
{
    const QVariant before = shape_->currentData();
    const int index = purpose_->currentIndex();
    TFaceShapes mask = index >= 0 && std::size_t(index) < purposes_.Count() ? purposes_.Items(std::size_t(index)).ShapeMask : 0;
    // A purpose without a mask, or no purpose, allows every shape: with N shapes the mask has its
    // N low bits set, so N = 3 gives 7.
    if (mask == 0)
        mask = (TFaceShapes(1) << kFaceShapeCount) - 1;
    // Blocked so that rebuilding the list does not report a shape change halfway through.
    const QSignalBlocker quiet(shape_);
    shape_->clear();
    for (int shape = 0; shape < kFaceShapeCount; ++shape)
        if (mask & FaceShapeBit(TFaceShape(shape)))
            shape_->addItem(pageText(FaceShapeName(TFaceShape(shape))), shape);
    const int kept = before.isValid() ? shape_->findData(before) : -1;
    // The shape chosen before is kept if it is still offered, otherwise the first one is chosen.
    shape_->setCurrentIndex(kept >= 0 ? kept : 0);
}

// --- page 3, grid ---

TfrmEditPaper30::TfrmEditPaper30(QWidget* parent, TPaperEditState& state)
    : QDialog(parent), state_(state), image_(CopyRecord(*state.Image))
{
    setObjectName(QStringLiteral("frmEditPaper30"));
    setWindowTitle(QStringLiteral("用紙の編集・登録-3/3-ラベル情報の登録(繰り返しラベル)"));
    // The page works on its own copy of the grid paper and of the image, and stores them into the
    // state only when Finish passes.
    paper_.Assign(state.Matrix);
    paper_.Landscape = false;
    // A paper without faces starts as 2 × 3 labels sized from the sheet. A 2100 × 2970 sheet gives
    // 700 × 742 labels, left offset and gap 233, top offset and gap 148, and the labels fit.
    if (paper_.GetFaceCount() == 0) {
        const int32_t width = paper_.PortraitWidth;
        const int32_t height = paper_.PortraitHeight;
        paper_.FaceCountX = 2;
        paper_.FaceCountY = 3;
        paper_.FaceWidth = width / 3;
        paper_.FaceHeight = height / 4;
        paper_.TopOffset = height / 4 / 5;
        paper_.LeftOffset = width / 9;
        paper_.BottomMargin = height / 4 / 5;
        paper_.RightMargin = width / 9;
        // The same default serves as the centre hole's width and height.
        paper_.Face.CutCenterWidth = paper_.Face.CutCenterHeight = kDefaultCutCenter;
    }

    auto* layout = new QVBoxLayout(this);
    addPaperTexts(*layout, this, state_, paper_);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* fields = new QVBoxLayout;
    body->addLayout(fields);

    countX_ = new TNumberField(this);
    countX_->setObjectName(QStringLiteral("edtCountX"));
    countY_ = new TNumberField(this);
    countY_->setObjectName(QStringLiteral("edtCountY"));
    for (QSpinBox* count : {countX_, countY_})
        count->setRange(1, 99);
    fields->addWidget(pairRow(this, QStringLiteral("横(&Z)"), countX_, QStringLiteral("面     縦(&V)"), countY_,
                              QStringLiteral("面")));
    // Label sides from 3 to 1000 mm.
    faceWidth_ = lengthBox(this, "edtFaceWidth", 3, 1000);
    faceHeight_ = lengthBox(this, "edtFaceHeight", 3, 1000);
    fields->addWidget(pairRow(this, QStringLiteral("幅(&D)"), faceWidth_, QStringLiteral("mm    高(&E)"), faceHeight_,
                              QStringLiteral("mm")));

    margin_ = lengthBox(this, "edtMargin", 0, 1000);
    left_ = lengthBox(this, "edtLeft", 0, 1000);
    top_ = lengthBox(this, "edtTop", 0, 1000);
    spaceX_ = lengthBox(this, "edtSpaceX", 0, 1000);
    spaceY_ = lengthBox(this, "edtSpaceY", 0, 1000);
    fields->addWidget(fieldRow(this, QStringLiteral("塗足し(&Y)"), margin_));
    fields->addWidget(fieldRow(this, QStringLiteral("用紙の左端から(&L)"), left_));
    fields->addWidget(fieldRow(this, QStringLiteral("用紙の上端から(&S)"), top_));
    // RightMargin and BottomMargin serve here as the gaps between labels, as showFields and
    // fieldChanged map them.
    fields->addWidget(fieldRow(this, QStringLiteral("ラベルの左右間隔(&R)"), spaceX_));
    fields->addWidget(fieldRow(this, QStringLiteral("ラベルの上下間隔(&M)"), spaceY_));
    kind_ = std::make_unique<TFaceKindFields>(this, state_.Catalog.PurposeList());
    kind_->AddRows(*fields);
    fields->addStretch(1);

    preview_ = new TPaperPreview(this);
    preview_->setObjectName(QStringLiteral("pnlPreview"));
    body->addWidget(preview_, 1);

    // Pattern buttons only under the extended switch, where the preview also shows the pattern.
    if (state_.Extended)
        AddPatternButtons(*this, *fields, image_, [this] { fieldChanged(); });
    AddPageButtons(*this, false, true, [this] {
        if (!CheckFinish())
            return false;
        // paper_ and image_ become the state's only after the checks pass.
        state_.Matrix.Assign(paper_);
        state_.Image = CopyRecord(*image_);
        return true;
    });

    // Fields are filled before the signals are connected, and showFields then refreshes the
    // preview once.
    showFields();
    for (QSpinBox* count : {countX_, countY_})
        connect(count, &QSpinBox::valueChanged, this, [this] { fieldChanged(); });
    for (TMillimetreBox* box : {faceWidth_, faceHeight_, margin_, left_, top_, spaceX_, spaceY_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { fieldChanged(); });
    kind_->OnChange(this, [this] { fieldChanged(); });
    setMinimumSize(820, 520);
    PrepareForm(this);
}

TfrmEditPaper30::~TfrmEditPaper30() = default;

void TfrmEditPaper30::showFields()
{
    // updating_ keeps fieldChanged from writing half-filled fields back into paper_.
    updating_ = true;
    countX_->setValue(paper_.FaceCountX);
    countY_->setValue(paper_.FaceCountY);
    faceWidth_->SetLength(paper_.FaceWidth);
    faceHeight_->SetLength(paper_.FaceHeight);
    margin_->SetLength(paper_.Face.FaceMargin);
    left_->SetLength(paper_.LeftOffset);
    top_->SetLength(paper_.TopOffset);
    spaceX_->SetLength(paper_.RightMargin);
    spaceY_->SetLength(paper_.BottomMargin);
    // The hole field shows the width; fieldChanged writes it to both width and height.
    kind_->Hole()->SetLength(paper_.Face.CutCenterWidth);
    kind_->Round()->SetLength(paper_.Face.RoundSize);
    kind_->Show(paper_.Face.FacePurpose, paper_.Face.FaceShape);
    updating_ = false;
    // One fieldChanged brings paper_, the visible size rows and the preview in line with the
    // fields.
    fieldChanged();
}

void TfrmEditPaper30::fieldChanged()
{
    if (updating_)
        return;
    paper_.FaceCountX = countX_->value();
    paper_.FaceCountY = countY_->value();
    paper_.FaceWidth = faceWidth_->Length();
    paper_.FaceHeight = faceHeight_->Length();
    paper_.Face.FaceMargin = margin_->Length();
    paper_.LeftOffset = left_->Length();
    paper_.TopOffset = top_->Length();
    paper_.RightMargin = spaceX_->Length();
    paper_.BottomMargin = spaceY_->Length();
    paper_.Face.CutCenterWidth = paper_.Face.CutCenterHeight = kind_->Hole()->Length();
    paper_.Face.RoundSize = kind_->Round()->Length();
    paper_.Face.FacePurpose = kind_->PurposeId();
    // The face shape only changes when the shape combo has a value.
    paper_.Face.FaceShape = kind_->Shape(paper_.Face.FaceShape);
    // The grid page has one face kind, so the first face's shape decides which size rows show.
    kind_->ShowSizeRows(paper_.GetFaceShape(0));
    preview_->ShowPaper(&paper_, state_.Extended ? image_.get() : nullptr);
}

bool TfrmEditPaper30::CheckFinish()
{
    // The fields are read once more so that the checks see what they show.
    fieldChanged();
    // The grid page has no face selection, so nothing is selected for a message.
    return acceptFaces(paper_, [](int) {});
}

// --- page 3, free ---

TfrmEditPaper40::TfrmEditPaper40(QWidget* parent, TPaperEditState& state)
    : QDialog(parent), state_(state), image_(CopyRecord(*state.Image)), site_(std::make_unique<TPaperSite>())
{
    setObjectName(QStringLiteral("frmEditPaper40"));
    setWindowTitle(QStringLiteral("用紙の編集・登録-3/3-ラベル情報の登録(フリーラベル)"));
    // The page works on copies of the free paper and the image, and stores them into the state
    // only when Finish passes.
    paper_.Assign(state.Free);
    paper_.Landscape = false;
    // Single selection: the fields always describe one face, current_.
    site_->SetMultiSelect(false);

    auto* layout = new QVBoxLayout(this);
    addPaperTexts(*layout, this, state_, paper_);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    auto* siteFrame = new QFrame(this);
    siteFrame->setObjectName(QStringLiteral("pnlSite"));
    siteFrame->setFrameShape(QFrame::StyledPanel);
    // The sheet area has a fixed size, so the fitted scale does not change when the dialog is
    // resized.
    siteFrame->setFixedSize(384, 440);
    auto* siteLayout = new QVBoxLayout(siteFrame);
    siteLayout->setContentsMargins(2, 2, 2, 2);
    view_ = new TDrawSiteWidget(siteFrame);
    // The object name is the same text as the tooltip.
    view_->setObjectName(QStringLiteral("ラベルの選択・移動"));
    view_->setToolTip(QStringLiteral("ラベルの選択・移動"));
    view_->SetSite(site_.get());
    siteLayout->addWidget(view_, 0, Qt::AlignCenter);
    body->addWidget(siteFrame);

    auto* fields = new QVBoxLayout;
    body->addLayout(fields, 1);
    left_ = lengthBox(this, "edtLeft", 0, 1000);
    top_ = lengthBox(this, "edtTop", 0, 1000);
    width_ = lengthBox(this, "edtFaceWidth", 3, 1000);
    height_ = lengthBox(this, "edtFaceHeight", 3, 1000);
    margin_ = lengthBox(this, "edtMargin", 0, 1000);
    fields->addWidget(fieldRow(this, QStringLiteral("用紙の左端から(&L)"), left_));
    fields->addWidget(fieldRow(this, QStringLiteral("用紙の上端から(&S)"), top_));
    fields->addWidget(fieldRow(this, QStringLiteral("ラベルの幅(&I)"), width_));
    fields->addWidget(fieldRow(this, QStringLiteral("ラベルの高さ(&E)"), height_));
    fields->addWidget(fieldRow(this, QStringLiteral("塗足し(&Y)"), margin_));
    kind_ = std::make_unique<TFaceKindFields>(this, state_.Catalog.PurposeList());
    kind_->AddRows(*fields);

    auto* faceButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("ラベル追加(&A)"), this);
    add->setObjectName(QStringLiteral("btnAddFace"));
    add->setAutoDefault(false);
    delete_ = new QPushButton(QStringLiteral("ラベル削除(&D)"), this);
    delete_->setObjectName(QStringLiteral("btnDeleteFace"));
    delete_->setAutoDefault(false);
    faceButtons->addWidget(add);
    faceButtons->addWidget(delete_);
    fields->addLayout(faceButtons);
    noMouse_ = new QCheckBox(QStringLiteral("マウス移動禁止"), this);
    noMouse_->setObjectName(QStringLiteral("chkNoMouse"));
    fields->addWidget(noMouse_);
    if (state_.Extended)
        AddPatternButtons(*this, *fields, image_, [this] {
            rebuildPaper();
            showPaper(current_);
        });
    fields->addStretch(1);

    AddPageButtons(*this, false, true, [this] {
        if (!CheckFinish())
            return false;
        state_.Free.Assign(paper_);
        state_.Image = CopyRecord(*image_);
        return true;
    });

    connect(add, &QPushButton::clicked, this, [this] { AddFace(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteFace(); });
    site_->OnFaceClick = [this](TPaperSite& site) {
        // A click on empty sheet keeps the previous face as current.
        if (const int face = site.SelectedFaceIndex(); face >= 0)
            current_ = face;
        showFields();
    };
    site_->AfterMouseDown = [this](TDrawSite&, const TSiteMouseEvent&) {
        if (noMouse_->isChecked())
            GhostList().Cancel();
    };
    // A face dragged with the mouse shows its new place in the fields.
    site_->AfterMouseUp = [this](TDrawSite&, const TSiteMouseEvent&) { showFields(); };
    for (TMillimetreBox* box : {left_, top_, width_, height_, margin_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { fieldChanged(); });
    kind_->OnChange(this, [this] { fieldChanged(); });

    // A free paper always has at least one face, so an empty one gets a face at once.
    if (paper_.GetFaceCount() == 0) {
        AddFace();
    } else {
        showPaper(0);
    }
    setMinimumSize(820, 560);
    PrepareForm(this);
}

TfrmEditPaper40::~TfrmEditPaper40()
{
    // view_ is a child widget and is destroyed by the QDialog base after site_, a member, is
    // already gone. The view is detached first, and the site's paper is cleared while the site
    // still exists.
    view_->SetSite(nullptr);
    site_->ShowPaper(nullptr);
}

void TfrmEditPaper40::showPaper(int current)
{
    const auto* frame = static_cast<const QFrame*>(view_->parentWidget());
    const QRect inside = frame->contentsRect();
    // The fitted scale rounds, so a pixel or two more is kept free.
    site_->ShowPaper(&paper_, {0, 0, inside.width() - 8, inside.height() - 8});
    if (state_.Extended)
        ShowPaperPattern(*site_, paper_, *image_);
    // The view takes the fitted size, at least 1 px each way, and is centred in the frame.
    view_->setFixedSize(std::max(1, site_->Width()), std::max(1, site_->Height()));
    SelectFace(current);
}

void TfrmEditPaper40::SelectFace(int index)
{
    const int count = site_->FaceCount();
    // The index is clamped into the faces on the site: 5 with three faces gives 2, and no faces
    // gives 0.
    current_ = std::clamp(index, 0, std::max(0, count - 1));
    site_->SelectFace(current_);
    // Delete is enabled only with two or more faces, so a paper keeps at least one.
    delete_->setEnabled(count >= 2);
    showFields();
    site_->Invalidate();
}

void TfrmEditPaper40::rebuildPaper(int skip)
{
    // The site's faces hold the live edits, because fieldChanged and mouse moves change them and
    // not paper_. paper_.Faces is rebuilt from them in site order.
    std::vector<TFaceInfo> faces;
    for (int i = 0; i < site_->FaceCount(); ++i)
        if (i != skip)
            faces.push_back(site_->Face(i)->FaceInfo());
    paper_.Faces.Clear();
    for (const TFaceInfo& info : faces) {
        TFaceItem& item = paper_.Faces.Add();
        item.SetRect(info.FaceRect);
        item.Face.FaceMargin = info.FaceMargin;
        item.Face.FaceShape = info.FaceShape;
        item.Face.FacePurpose = info.FacePurpose;
        item.Face.RoundSize = info.RoundSize;
        item.Face.CenterShape = info.CenterShape;
        item.Face.CutCenterWidth = info.CutCenterWidth;
        item.Face.CutCenterHeight = info.CutCenterHeight;
    }
}

void TfrmEditPaper40::AddFace()
{
    // Faces are gathered first so that the edits made so far are kept.
    rebuildPaper();
    const int32_t width = paper_.PortraitWidth;
    const int32_t height = paper_.PortraitHeight;
    // The new face is half the sheet wide and a quarter high, centred. A 2100 × 2970 sheet gives
    // the rectangle 525, 1114 to 1575, 1856 in tenths.
    const int32_t faceWidth = width / 2;
    const int32_t faceHeight = height / 4;
    const int32_t left = width / 2 - faceWidth / 2;
    const int32_t top = height / 2 - faceHeight / 2;
    paper_.Faces.Add().SetRect({left, top, left + faceWidth, top + faceHeight});
    // The new face is last and is selected.
    showPaper(int(paper_.Faces.Count()) - 1);
}

void TfrmEditPaper40::DeleteFace()
{
    // The last face is never deleted.
    if (site_->FaceCount() < 2)
        return;
    const int deleted = current_;
    rebuildPaper(deleted);
    // The face at the same index is selected, or the last one: deleting face 2 of 3 selects face
    // 1.
    showPaper(std::min(deleted, int(paper_.Faces.Count()) - 1));
}

void TfrmEditPaper40::showFields()
{
    const TLOFace* face = site_->Face(current_);
    // No face at current_ leaves the fields as they are.
    if (!face)
        return;
    const TFaceInfo& info = face->FaceInfo();
    // updating_ keeps fieldChanged from writing the face back while the fields fill.
    updating_ = true;
    left_->SetLength(info.FaceRect.Left);
    top_->SetLength(info.FaceRect.Top);
    // Width and height come from the rectangle's sides: Left 525 and Right 1575 give 105.0 mm.
    width_->SetLength(info.FaceRect.Right - info.FaceRect.Left);
    height_->SetLength(info.FaceRect.Bottom - info.FaceRect.Top);
    margin_->SetLength(info.FaceMargin);
    kind_->Hole()->SetLength(info.CutCenterWidth);
    kind_->Round()->SetLength(info.RoundSize);
    kind_->Show(info.FacePurpose, info.FaceShape);
    kind_->ShowSizeRows(info.FaceShape);
    updating_ = false;
}

void TfrmEditPaper40::fieldChanged()
{
    // Edits go straight to the selected face on the site. paper_ catches up only at rebuildPaper.
    TLOFace* face = site_->Face(current_);
    if (updating_ || !face)
        return;
    TFaceInfo info = face->FaceInfo();
    const int32_t left = left_->Length();
    const int32_t top = top_->Length();
    // Left and top place the face, and the width and height fields give the right and bottom
    // edges.
    info.FaceRect = {left, top, left + width_->Length(), top + height_->Length()};
    info.FaceMargin = margin_->Length();
    info.FacePurpose = kind_->PurposeId();
    // The face keeps its shape when the shape combo has no value.
    info.FaceShape = kind_->Shape(info.FaceShape);
    info.SetCutCenterSize(kind_->Hole()->Length());
    info.RoundSize = kind_->Round()->Length();
    face->SetFaceInfo(info);
    // The bounds follow the outer rectangle from the face info, so the drawn face and its hit area
    // match the fields.
    face->SetBoundsRect(info.GetOuterRect());
    kind_->ShowSizeRows(info.FaceShape);
    site_->Invalidate();
}

bool TfrmEditPaper40::CheckFinish()
{
    // The faces must be gathered from the site before the checks read paper_.
    rebuildPaper();
    // The face a message is about is selected on the sheet, so the user sees it.
    return acceptFaces(paper_, [this](int face) { SelectFace(face); });
}

}  // namespace orvella
