/*
 * Builds the property dialogs for text and date objects and moves values between their widgets and
 * the object. The constructor builds every page up front. makeFontControls fills the font members
 * inside the text page, or, for the date dialog, on the date page that its constructor adds
 * afterwards, so in the date dialog those members are null until then. LoadInputs copies an
 * object's values in, and each edit calls InputChanged. CheckInputs vetoes empty text or a missing
 * pattern, and CommitInputs writes everything back, using the colour panels' working values while
 * previewing. Lengths pass through tenths of a millimetre between box and object.
 */
#include "dialogs/text_property_dialog.h"

#include "dialogs/album_data_dialog.h"
#include "dialogs/color_panel.h"
#include "dialogs/number_box.h"
#include "dialogs/shadow_sample.h"
#include "dialogs/transform_page.h"
#include "objects/coons_distortion.h"
#include "objects/lo_date.h"
#include "objects/lo_shade_text.h"
#include "objects/text_fields.h"
#include "platform/fonts/font_engine.h"
#include "platform/fonts/font_substitution.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace orvella {

namespace {

// Lengths are edited in millimetres and stored in tenths.
QDoubleSpinBox* millimetreBox(double minimum, double maximum)
{
    // The box works in millimetres with one decimal, so each step of 0.1 is one stored tenth.
    auto* box = new TDecimalBox;
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(minimum, maximum);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Rounds to the nearest tenth, with halves going away from zero: 2.54 mm gives 25, and -1.25 mm
// gives -13.
int32_t tenths(const QDoubleSpinBox* box) { return int32_t(std::lround(box->value() * 10)); }

QStringList faceNames()
{
    // Substituted face names come first, then the installed families; blanks, names starting with
    // '@' and repeats are left out, and the first spelling is kept.
    QStringList names;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name) {
        // insert(...).second is false for a name already seen, so each name is listed once, in
        // first-seen order.
        if (!name.empty() && name.front() != '@' && seen.insert(name).second)
            names << QString::fromStdString(name);
    };
    for (const std::string& name : SubstitutedFaceNames())
        add(name);
    for (const TFontFamilyInfo& family : FontEngine().Families())
        add(family.Name);
    return names;
}

// The lines of the text box; a trailing line break adds no empty line.
std::vector<std::string> boxLines(const QPlainTextEdit* box)
{
    QString text = box->toPlainText();
    std::vector<std::string> lines;
    // Empty text gives no lines at all, which CheckInputs refuses.
    if (text.isEmpty())
        return lines;
    // Only one trailing break is dropped: "a\nb\n" gives "a" and "b", while "a\n\n" keeps one
    // empty last line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    for (const QString& line : text.split(u'\n'))
        lines.push_back(line.toStdString());
    return lines;
}

// Enter goes into the text box as a line break instead of pressing OK.
class TTextBox : public QPlainTextEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The base editor handles the key first and inserts the break; marking Return and Enter as
        // accepted then keeps them from reaching the dialog.
        QPlainTextEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

}  // namespace

// A text object's dialog: kind "text", with the text page.
TfrmTextProperty::TfrmTextProperty(QWidget* parent) : TfrmTextProperty(QStringLiteral("text"), true, parent) {}

TfrmTextProperty::TfrmTextProperty(QString kind, bool withTextPage, QWidget* parent)
    : TfrmPropertyDialog(std::move(kind), parent)
{
    // All pages are built here; a derived dialog adds its own pages only after this returns.
    buildPages(withTextPage);
}

TfrmTextProperty::~TfrmTextProperty() = default;

QWidget* TfrmTextProperty::makeFontControls()
{
    // Every input is kept in a member so that LoadInputs, CommitInputs and updateEnabled can reach
    // it; the returned widget goes into the caller's layout.
    auto* group = new QWidget;
    auto* form = new QFormLayout(group);
    faceBox_ = new QComboBox;
    // Editable, so a face that is not in the list can still be typed, and it is committed as
    // typed.
    faceBox_->setEditable(true);
    faceBox_->addItems(faceNames());
    sizeBox_ = new TNumberBox;
    sizeBox_->setRange(1, 999);
    sizeBox_->setSuffix(QStringLiteral(" pt"));
    bold_ = new QCheckBox(QStringLiteral("太字(&B)"));
    italic_ = new QCheckBox(QStringLiteral("斜体(&I)"));
    underline_ = new QCheckBox(QStringLiteral("下線(&U)"));
    strikeOut_ = new QCheckBox(QStringLiteral("取り消し線(&K)"));
    auto* styles = new QHBoxLayout;
    for (QCheckBox* box : {bold_, italic_, underline_, strikeOut_})
        styles->addWidget(box);
    alignBox_ = new QComboBox;
    // Four alignments, indexes 0 to 3; LoadInputs clamps the stored value to that range, and
    // CommitInputs stores the index.
    alignBox_->addItems({QStringLiteral("左寄せ"), QStringLiteral("ｾﾝﾀﾘﾝｸﾞ"), QStringLiteral("右寄せ"),
                         QStringLiteral("均等配置")});
    vertical_ = new QCheckBox(QStringLiteral("縦書き(&V)"));
    charSpacing_ = millimetreBox(-100, 100);
    lineSpacing_ = millimetreBox(-100, 100);
    feedAngle_ = new TNumberBox;
    // The feed angle is held within -89 to 89 degrees.
    feedAngle_->setRange(-89, 89);
    feedAngle_->setSuffix(QStringLiteral(" 度"));
    bulge_ = millimetreBox(-500, 500);
    form->addRow(QStringLiteral("フォント(&F)"), faceBox_);
    form->addRow(QStringLiteral("サイズ(&S)"), sizeBox_);
    form->addRow(QStringLiteral("スタイル"), styles);
    form->addRow(QStringLiteral("配置(&A)"), alignBox_);
    form->addRow(QString(), vertical_);
    form->addRow(QStringLiteral("文字間隔(&C)"), charSpacing_);
    form->addRow(QStringLiteral("行間隔(&G)"), lineSpacing_);
    form->addRow(QStringLiteral("行送りの角度(&D)"), feedAngle_);
    form->addRow(QStringLiteral("円弧の高さ(&R)"), bulge_);

    // Every edit reports to the dialog through InputChanged; the values themselves are read back
    // only in CommitInputs.
    connect(faceBox_, &QComboBox::currentTextChanged, this, [this] { InputChanged(); });
    connect(sizeBox_, &QSpinBox::valueChanged, this, [this] { InputChanged(); });
    connect(alignBox_, &QComboBox::currentIndexChanged, this, [this] { InputChanged(); });
    connect(feedAngle_, &QSpinBox::valueChanged, this, [this] { InputChanged(); });
    for (QCheckBox* box : {bold_, italic_, underline_, strikeOut_, vertical_})
        connect(box, &QCheckBox::toggled, this, [this] { InputChanged(); });
    for (QDoubleSpinBox* box : {charSpacing_, lineSpacing_, bulge_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { InputChanged(); });
    return group;
}

void TfrmTextProperty::fillFromAlbum()
{
    // Modal: on cancel the text stays as it was.
    TfrmAlbumData albums(this);
    if (albums.exec() != QDialog::Accepted)
        return;
    QStringList lines;
    for (const std::string& line : albums.ResultLines())
        lines << QString::fromStdString(line);
    // Setting the text fires textChanged, which reports the change just as typing would.
    textBox_->setPlainText(lines.join(u'\n'));
}

void TfrmTextProperty::buildPages(bool withTextPage)
{
    // Without the text page, textBox_, textPage_ and the text options stay null; LoadInputs,
    // CommitInputs and CheckInputs test textBox_ before using them.
    if (withTextPage) {
        textPage_ = new QWidget;
        auto* layout = new QHBoxLayout(textPage_);
        auto* left = new QVBoxLayout;
        textBox_ = new TTextBox;
        textBox_->setTabChangesFocus(false);
        // Typing goes into the text at once when its page is shown.
        SetFirstInput(textBox_);
        textBox_->setMinimumSize(260, 160);
        auto* textLabel = new QLabel(QStringLiteral("文字(&T)"));
        // The label's &T mnemonic moves focus to the text box.
        textLabel->setBuddy(textBox_);
        // A music disc's label lists an album's tracks: the album dialog's
        // lines replace the text.
        auto* album = new QPushButton(QStringLiteral("アルバム情報(&L)..."));
        album->setObjectName(QStringLiteral("btnAlbum"));
        connect(album, &QPushButton::clicked, this, [this] { fillFromAlbum(); });
        auto* textHeader = new QHBoxLayout;
        textHeader->addWidget(textLabel);
        textHeader->addStretch();
        textHeader->addWidget(album);
        left->addLayout(textHeader);
        left->addWidget(textBox_, 1);
        hanToZen_ = new QCheckBox(QStringLiteral("半角文字を全角で表示(&Z)"));
        numToKnj_ = new QCheckBox(QStringLiteral("数字を漢数字で表示(&N)"));
        minusExc_ = new QCheckBox(QStringLiteral("「-」は半角のまま(&M)"));
        for (QCheckBox* box : {hanToZen_, numToKnj_, minusExc_}) {
            left->addWidget(box);
            connect(box, &QCheckBox::toggled, this, [this] { InputChanged(); });
        }
        auto* field = new QHBoxLayout;
        fieldType_ = new QComboBox;
        for (const std::string& caption : FieldTypeCaptions())
            fieldType_->addItem(QString::fromStdString(caption));
        fieldNo_ = new TNumberBox;
        // 0 means the text is assigned to no field, as the tooltip says.
        fieldNo_->setRange(0, 99);
        fieldNo_->setToolTip(QStringLiteral("0: 割り当てなし"));
        field->addWidget(new QLabel(QStringLiteral("項目の割り当て")));
        field->addWidget(fieldType_);
        field->addWidget(fieldNo_);
        left->addLayout(field);
        layout->addLayout(left, 1);
        layout->addWidget(makeFontControls());
        // The text page is added before any other, so it is the first tab.
        AddPage(textPage_, QStringLiteral("文字"));
        connect(textBox_, &QPlainTextEdit::textChanged, this, [this] { InputChanged(); });
    }

    // The colour page's panel is kept for Load and for reading the colour on commit.
    textColor_ = AddColorPage(QStringLiteral("文字色"));

    transform_ = new TfrmTransformProperty;
    // A change of distortion can enable or disable the size, style and alignment inputs, so
    // updateEnabled runs before the change is reported.
    transform_->OnChange = [this] {
        updateEnabled();
        InputChanged();
    };
    AddPage(transform_, QStringLiteral("変形"));

    auto* shadowPage = new QWidget;
    auto* shadowLayout = new QHBoxLayout(shadowPage);
    auto* choices = new QVBoxLayout;
    shadowOn_ = new QRadioButton(QStringLiteral("影を付ける(&O)"));
    shadowOff_ = new QRadioButton(QStringLiteral("付けない(&F)"));
    shadowSoft_ = new QRadioButton(QStringLiteral("ぼかし影(&S)"));
    // The group makes the three choices exclusive; a switch fires toggled on both the button
    // turned off and the one turned on, so updateEnabled and InputChanged run twice.
    auto* group = new QButtonGroup(shadowPage);
    for (QRadioButton* button : {shadowOn_, shadowOff_, shadowSoft_}) {
        group->addButton(button);
        choices->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this] {
            updateEnabled();
            InputChanged();
        });
    }
    shadowBold_ = new QCheckBox(QStringLiteral("影を太くする(&B)"));
    connect(shadowBold_, &QCheckBox::toggled, this, [this] { InputChanged(); });
    choices->addWidget(shadowBold_);
    shadowSample_ = new TfrmShadowSample;
    // On commit, a preset is kept only when the shadow is not off, so picking a sample while the
    // shadow is off turns the shadow on.
    shadowSample_->OnChoose = [this](int) {
        if (shadowOff_->isChecked())
            shadowOn_->setChecked(true);
        InputChanged();
    };
    choices->addWidget(shadowSample_);
    choices->addStretch();
    shadowLayout->addLayout(choices);
    shadowColor_ = new TfrmColorSpec;
    shadowColor_->OnChange = [this](TColorSpec&) { InputChanged(); };
    shadowLayout->addWidget(shadowColor_, 1);
    AddPage(shadowPage, QStringLiteral("影"));

    auto* outlinePage = new QWidget;
    auto* outlineLayout = new QVBoxLayout(outlinePage);
    auto* outlineRow = new QHBoxLayout;
    outline_ = new QCheckBox(QStringLiteral("縁取りする(&L)"));
    // An outline has a width: a tenth of a millimetre at least.
    outlineWidth_ = millimetreBox(0.1, 10);
    outlineRow->addWidget(outline_);
    auto* widthLabel = new QLabel(QStringLiteral("太さ(&W)"));
    widthLabel->setBuddy(outlineWidth_);
    outlineRow->addWidget(widthLabel);
    outlineRow->addWidget(outlineWidth_);
    outlineRow->addStretch();
    outlineLayout->addLayout(outlineRow);
    outlineColor_ = new TfrmColorSpec;
    outlineColor_->OnChange = [this](TColorSpec&) { InputChanged(); };
    outlineLayout->addWidget(outlineColor_, 1);
    // The outline check enables or disables the width and the colour, so updateEnabled runs before
    // the change is reported.
    connect(outline_, &QCheckBox::toggled, this, [this] {
        updateEnabled();
        InputChanged();
    });
    connect(outlineWidth_, &QDoubleSpinBox::valueChanged, this, [this] { InputChanged(); });
    AddPage(outlinePage, QStringLiteral("縁取り"));

    // The position page comes last; the order is text, colour, distortion, shadow, outline,
    // position.
    AddPositionPage();
}

void TfrmTextProperty::updateEnabled()
{
    // A distorted text takes its shape from the pattern: size, lines and
    // alignment do not apply.
    const bool distorted = transform_->WantsDistortion();
    // The font inputs may still be null in the date dialog before its constructor calls
    // makeFontControls, hence the check.
    for (QWidget* input : std::initializer_list<QWidget*>{sizeBox_, underline_, strikeOut_, alignBox_})
        if (input)
            input->setEnabled(!distorted);
    // The sample and the colour serve both the plain and the soft shadow; thickening applies only
    // to the soft one.
    const bool shadow = !shadowOff_->isChecked();
    shadowSample_->setEnabled(shadow);
    shadowColor_->SetEnabled(shadow);
    shadowBold_->setEnabled(shadowSoft_->isChecked());
    outlineWidth_->setEnabled(outline_->isChecked());
    outlineColor_->SetEnabled(outline_->isChecked());
}

void TfrmTextProperty::LoadInputs(TDrawObject& object)
{
    // Objects that are not text leave the inputs untouched.
    auto* text = dynamic_cast<TLOText*>(&object);
    if (!text)
        return;
    if (textBox_) {
        QStringList lines;
        for (const std::string& line : text->Text())
            lines << QString::fromStdString(line);
        // Each stored line becomes one line of the box; with the cursor placed at the end, typing
        // continues after the text.
        textBox_->setPlainText(lines.join(u'\n'));
        hanToZen_->setChecked(text->HanToZen());
        numToKnj_->setChecked(text->NumToKnj());
        minusExc_->setChecked(text->MinusExc());
        // Field types outside 0..2 show as the nearest end of that range.
        fieldType_->setCurrentIndex(std::clamp(int(text->FieldType()), 0, 2));
        fieldNo_->setValue(text->FieldNo());
        textBox_->moveCursor(QTextCursor::End);
    }
    const TPointBasedFont& font = text->Font();
    faceBox_->setCurrentText(QString::fromStdString(font.Name()));
    sizeBox_->setValue(font.Size());
    bold_->setChecked(font.Bold());
    italic_->setChecked(font.Italic());
    underline_->setChecked(font.Underline());
    strikeOut_->setChecked(font.StrikeOut());
    alignBox_->setCurrentIndex(std::clamp(text->Align(), 0, 3));
    vertical_->setChecked(text->Vertical());
    // Stored tenths become millimetres: 25 shows as 2.5 mm.
    charSpacing_->setValue(text->CharSpacing() / 10.0);
    lineSpacing_->setValue(text->LineSpacing() / 10.0);
    feedAngle_->setValue(text->FeedAngle());
    bulge_->setValue(text->Bulge() / 10.0);
    textColor_->Load(text->TextColor());
    transform_->Load(text->CoonsDistortion(), text->DistortionRatio());

    const auto* shaded = dynamic_cast<const TLOShadeText*>(text);
    // Only a shade text can carry a soft shadow, so that choice is disabled for other text.
    shadowSoft_->setEnabled(shaded != nullptr);
    // A shadow of 0 means none; otherwise a shade text with its soft shadow enabled shows as soft,
    // and anything else shows as a plain shadow.
    if (text->Shadow() == 0)
        shadowOff_->setChecked(true);
    else if (shaded && shaded->ShadeShadowEnable())
        shadowSoft_->setChecked(true);
    else
        shadowOn_->setChecked(true);
    // Only a shade text stores thickening; other text shows it unchecked.
    shadowBold_->setChecked(shaded && shaded->ShadeShadowBold());
    shadowSample_->SetPreset(text->Shadow());
    shadowColor_->Load(text->ShadowColor());
    outline_->setChecked(text->Outline());
    // A stored width below one tenth shows as 0.1 mm, the box's minimum: a stored 0 becomes 1 and
    // then 0.1.
    outlineWidth_->setValue(std::max(text->OutLineWidth(), 1) / 10.0);
    outlineColor_->Load(text->OutlineColor());
    // Setting a radio button or check box to the state it already has fires no signal, so the
    // enabled states are refreshed here once everything is loaded.
    updateEnabled();
}

void TfrmTextProperty::CommitInputs(TDrawObject& object)
{
    auto* text = dynamic_cast<TLOText*>(&object);
    if (!text)
        return;
    // While previewing, the panels' working colours are used; otherwise their confirmed results
    // are.
    const auto colour = [this](TfrmColorSpec* panel) -> const TColorSpec& {
        return Previewing() ? panel->Working() : panel->Result();
    };
    // The date dialog has no text box, so the text and its options are not touched there.
    if (textBox_) {
        text->SetText(boxLines(textBox_));
        text->SetHanToZen(hanToZen_->isChecked());
        text->SetNumToKnj(numToKnj_->isChecked());
        text->SetMinusExc(minusExc_->isChecked());
        text->SetFieldType(TFieldType(fieldType_->currentIndex()));
        text->SetFieldNo(fieldNo_->value());
    }
    TPointBasedFont& font = text->Font();
    font.SetName(faceBox_->currentText().toStdString());
    font.SetSize(sizeBox_->value());
    // The style is the OR of the checked flags: bold and underline give fsBold | fsUnderline.
    font.SetStyle((bold_->isChecked() ? fsBold : 0) | (italic_->isChecked() ? fsItalic : 0) |
                  (underline_->isChecked() ? fsUnderline : 0) | (strikeOut_->isChecked() ? fsStrikeOut : 0));
    text->SetAlign(alignBox_->currentIndex());
    text->SetVertical(vertical_->isChecked());
    text->SetCharSpacing(tenths(charSpacing_));
    text->SetLineSpacing(tenths(lineSpacing_));
    text->SetFeedAngle(feedAngle_->value());
    text->SetBulge(tenths(bulge_));
    text->TextColor().Assign(colour(textColor_));

    TCoonsDistortion& pattern = text->CoonsDistortion();
    if (transform_->WantsDistortion()) {
        const TCoonsDistortion& chosen = transform_->Pattern();
        // The pattern is replaced only when one is chosen and the object has none, has a different
        // identifier, or a preview is running; committing the same pattern again keeps it and
        // skips PatternChanged.
        if (transform_->HasPattern() &&
            (pattern.IsEmpty() || pattern.Identifier() != chosen.Identifier() || Previewing())) {
            pattern.Assign(chosen);
            text->PatternChanged();
        }
        // The ratio is stored whenever distortion is wanted, even when the pattern is kept.
        text->SetDistortionRatio(transform_->Ratio());
    } else if (!pattern.IsEmpty()) {
        pattern.ClearPattern();
        text->PatternChanged();
    }

    // Off stores 0 and a chosen sample stores its preset; with neither, an object without a shadow
    // gets 8, and one that has a shadow keeps its value.
    if (shadowOff_->isChecked()) {
        text->SetShadow(0);
    } else if (shadowSample_->Preset() != 0) {
        text->SetShadow(shadowSample_->Preset());
    } else if (text->Shadow() == 0) {
        text->SetShadow(8);
    }
    // The soft and thick shadow flags exist only on shade text.
    if (auto* shaded = dynamic_cast<TLOShadeText*>(text)) {
        shaded->SetShadeShadowEnable(shadowSoft_->isChecked());
        shaded->SetShadeShadowBold(shadowBold_->isChecked());
    }
    text->ShadowColor().Assign(colour(shadowColor_));
    text->SetOutline(outline_->isChecked());
    // The width box is off without an outline; the stored width stays.
    if (outline_->isChecked())
        text->SetOutLineWidth(tenths(outlineWidth_));
    text->OutlineColor().Assign(colour(outlineColor_));
}

bool TfrmTextProperty::CheckInputs()
{
    // Text with no lines is refused, pointing at the text page.
    if (textBox_ && boxLines(textBox_).empty()) {
        Refuse(textPage_, QStringLiteral("文字が入力されていません"));
        return false;
    }
    // Distortion without a chosen pattern is refused, pointing at the distortion page.
    if (transform_->WantsDistortion() && !transform_->HasPattern()) {
        Refuse(transform_, QStringLiteral("変形パターンが指定されていません"));
        return false;
    }
    return true;
}

QString TfrmTextProperty::Caption(const TDrawObject&, bool adding) const
{
    // The title differs for adding and for editing.
    return adding ? QStringLiteral("文字の追加") : QStringLiteral("文字の編集・設定");
}

// There is no text page: the date page built here is inserted as the first tab and shown, and the
// font controls are created inside it.
TfrmDateProperty::TfrmDateProperty(QWidget* parent) : TfrmTextProperty(QStringLiteral("date"), false, parent)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    formatBox_ = new QComboBox;
    formatBox_->setEditable(true);
    for (const std::string& format : TLODate::OfferedFormats())
        formatBox_->addItem(QString::fromStdString(format));
    dateBox_ = new QDateTimeEdit;
    dateBox_->setCalendarPopup(true);
    dateBox_->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
    updateBox_ = new QComboBox;
    for (const std::string& caption : TLODate::UpdateCaptions())
        updateBox_->addItem(QString::fromStdString(caption));
    form->addRow(QStringLiteral("書式(&F)"), formatBox_);
    form->addRow(QStringLiteral("日時(&D)"), dateBox_);
    form->addRow(QStringLiteral("更新(&U)"), updateBox_);
    layout->addLayout(form, 1);
    layout->addWidget(makeFontControls());
    Pages()->insertTab(0, page, QStringLiteral("日付"));
    Pages()->setCurrentIndex(0);
    connect(formatBox_, &QComboBox::currentTextChanged, this, [this] { InputChanged(); });
    connect(dateBox_, &QDateTimeEdit::dateTimeChanged, this, [this] { InputChanged(); });
}

void TfrmDateProperty::LoadInputs(TDrawObject& object)
{
    // The base loads the font, colours, distortion, shadow and outline first; the date fields
    // follow only for a date object.
    TfrmTextProperty::LoadInputs(object);
    if (auto* date = dynamic_cast<TLODate*>(&object)) {
        formatBox_->setCurrentText(QString::fromStdString(date->Format()));
        // The stored value is converted by DateTimeFromDays, and converted back by
        // DaysFromDateTime on commit.
        dateBox_->setDateTime(DateTimeFromDays(date->Date()));
        // Update settings outside 0..3 show as the nearest end of that range.
        updateBox_->setCurrentIndex(std::clamp(int(date->UpdateFlag()), 0, 3));
    }
}

void TfrmDateProperty::CommitInputs(TDrawObject& object)
{
    // The base attributes are written first, then the date's format, date and update setting.
    TfrmTextProperty::CommitInputs(object);
    if (auto* date = dynamic_cast<TLODate*>(&object)) {
        date->SetFormat(formatBox_->currentText().toStdString());
        date->SetDate(DaysFromDateTime(dateBox_->dateTime()));
        date->SetUpdateFlag(TDateUpdateFlag(updateBox_->currentIndex()));
    }
}

QString TfrmDateProperty::Caption(const TDrawObject&, bool adding) const
{
    return adding ? QStringLiteral("日付オブジェクトの追加") : QStringLiteral("日付オブジェクトの設定");
}

std::shared_ptr<TDODesigner> MakeTextDialogDesigner()
{
    // Each designer ties a class's info to a factory that makes that class's dialog.
    return MakePropertyDialogDesigner(TLOText::StaticClassInfo(),
                                      [](QWidget* parent) { return std::make_unique<TfrmTextProperty>(parent); });
}

std::shared_ptr<TDODesigner> MakeDateDialogDesigner()
{
    return MakePropertyDialogDesigner(TLODate::StaticClassInfo(),
                                      [](QWidget* parent) { return std::make_unique<TfrmDateProperty>(parent); });
}

}  // namespace orvella
