/*
 * Implements the QR code property dialog over a TLOQRStd object. The contents page has a kind
 * choice, a format box, eight text fields (each with an input history and a profile link) and a
 * free text box; the symbol page has the error-correction level and the mask. A change of kind,
 * format or link recomputes the shared type_ and which inputs are enabled through updateEnabled,
 * then refreshes the preview through InputChanged. CommitInputs writes everything between
 * BeginUpdate and EndUpdate, and only a real commit stores the typed fields in their histories.
 * CheckInputs refuses text with no CP932 form and data that yields no symbol.
 */
#include "dialogs/qr_code_dialog.h"

#include "dialogs/position_panel.h"
#include "drawing/designer.h"
#include "frame/app_frame.h"
#include "frame/history_manager.h"
#include "objects/lo_qr_code.h"
#include "objects/qr_code.h"
#include "platform/cp932.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QWheelEvent>

#include <optional>

namespace orvella {

namespace {

// The first entry, ID -1, means the field is typed by hand; a field whose link holds any other ID
// becomes read-only. The IDs are stored in the object and found again with findData.
const TQRProfileItem kProfileItems[] = {
    {"手入力", -1},
    {"氏名-基本情報", 1},
    {"ふりがな-基本情報", 2},
    {"ローマ字-基本情報", 3},
    {"TEL-個人情報", 8},
    {"FAX-個人情報", 9},
    {"携帯電話-個人情報", 10},
    {"ポケットベル-個人情報", 11},
    {"e-mail-個人情報", 12},
    {"ホームページ-個人情報", 13},
    {"TEL-個人英語情報", 17},
    {"FAX-個人英語情報", 18},
    {"MOBILE-個人英語情報", 19},
    {"PAGER No.-個人英語情報", 20},
    {"e-mail-個人英語情報", 21},
    {"HOME PAGE-個人英語情報", 22},
    {"会社名-会社情報", 23},
    {"TEL1-会社情報", 30},
    {"TEL2-会社情報", 31},
    {"FAX-会社情報", 32},
    {"携帯電話-会社情報", 33},
    {"ポケットベル-会社情報", 34},
    {"e-mail-会社情報", 35},
    {"ホームページ-会社情報", 36},
    {"COMPANY NAME-会社英語情報", 37},
    {"TEL1-会社英語情報", 44},
    {"TEL2-会社英語情報", 45},
    {"FAX-会社英語情報", 46},
    {"MOBILE-会社英語情報", 47},
    {"PAGER No.-会社英語情報", 48},
    {"e-mail-会社英語情報", 49},
    {"HOME PAGE-会社英語情報", 50},
};

// Captions, histories and idOf all share the field order used by fields_, from name to URL.
const char* const kFieldCaptions[] = {"氏名", "ふりがな", "TEL1", "TEL2", "e-mail1", "e-mail2", "タイトル", "URL"};
// Each field's input history, a subkey of "$(QRCodeHistory)" named after the
// property the field fills.
const char* const kFieldHistories[] = {"QRName",     "QRFurigana", "QRTel1",     "QRTel2",
                                       "QREmail1",   "QREmail2",   "QRUrlTitle", "QRUrl"};
// Captions and letters are parallel arrays; index 0 is L, which fillLevels skips for one format.
const char* const kLevelCaptions[] = {"L(7%)", "M(15%)", "Q(25%)", "H(30%)"};
const char kLevels[] = {'L', 'M', 'Q', 'H'};

// The object stores std::string text as UTF-8; both helpers pass explicit lengths, so embedded
// zero characters survive the conversion.
QString qrFromStd(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string qrToStd(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Builds a fresh manager on each call, pointed at the field's own key; nothing is cached between
// reads and writes.
THistoryManager fieldHistory(int field)
{
    THistoryManager history;
    history.RegistryKey = std::string("$(QRCodeHistory)\\") + kFieldHistories[field];
    return history;
}

// A field with a drop-down of what was typed into it before. While the
// field shows a linked profile item (read-only) the list cannot replace it.
class THistoryComboBox : public QComboBox {
public:
    // NoInsert stops Enter from adding the typed text to the list; new entries come only from
    // rememberTypedFields.
    THistoryComboBox()
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }
    void showPopup() override
    {
        if (!readOnly())
            QComboBox::showPopup();
    }

protected:
    // Keys that would pick another entry are swallowed while the field is read-only; every other
    // key passes on.
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool choosing = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                              event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                              event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
        if (readOnly() && choosing)
            return;
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        if (!readOnly())
            QComboBox::wheelEvent(event);
    }

private:
    // False when the combo has no line edit.
    bool readOnly() const { return lineEdit() && lineEdit()->isReadOnly(); }
};

// field must lie in 0 to 7; the returned pointer lets the caller both read and overwrite the
// object's link ID.
int32_t* idOf(TLOQRStd& object, int field)
{
    int32_t* const ids[] = {&object.QRNameID,   &object.QRFuriganaID, &object.QRTel1ID,     &object.QRTel2ID,
                            &object.QREmail1ID, &object.QREmail2ID,   &object.QRUrlTitleID, &object.QRUrlID};
    return ids[field];
}

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const TQRProfileItem> QRProfileItems() { return kProfileItems; }

TfrmQRCodeProperty::TfrmQRCodeProperty(QWidget* parent) : TfrmPropertyDialog(QStringLiteral("QRCode"), parent)
{
    contents_ = new QWidget;
    auto* contents = contents_;
    auto* form = new QFormLayout(contents);

    auto* kindRow = new QHBoxLayout;
    kindGroup_ = new QButtonGroup(contents);
    const char* const kindCaptions[] = {"電話帳", "URL", "テキスト"};
    // Button ids 0 to 2 serve directly as TStdQRKind values: currentKind casts checkedId, and
    // LoadInputs indexes kinds_ by the stored kind.
    for (int k = 0; k < 3; ++k) {
        kinds_[std::size_t(k)] = new QRadioButton(QString::fromUtf8(kindCaptions[k]));
        kindGroup_->addButton(kinds_[std::size_t(k)], k);
        kindRow->addWidget(kinds_[std::size_t(k)]);
    }
    form->addRow(kindRow);
    carrier_ = new QComboBox;
    carrier_->addItems({QStringLiteral("ドコモ(au)"), QStringLiteral("ボーダフォン(au)")});
    form->addRow(QStringLiteral("形式"), carrier_);

    for (int f = 0; f < qfCount; ++f) {
        auto* history = new THistoryComboBox;
        // History is read only when the application frame exists; if reading fails, the list stays
        // empty.
        if (AppFrame()) {
            try {
                for (const std::string& item : fieldHistory(f).Items())
                    history->addItem(qrFromStd(item));
            } catch (const std::exception&) {
                // Without a readable history the field still takes typing.
            }
        }
        // An editable combo selects its first added item, so the index and text are reset and the
        // field opens blank.
        history->setCurrentIndex(-1);
        history->setEditText(QString());
        histories_[std::size_t(f)] = history;
        // The combo's line edit is the field itself: loading, committing and the read-only rule
        // all work on it.
        fields_[std::size_t(f)] = history->lineEdit();
        links_[std::size_t(f)] = new QComboBox;
        for (const TQRProfileItem& item : kProfileItems)
            links_[std::size_t(f)]->addItem(QString::fromUtf8(item.Caption), item.ID);
        auto* row = new QHBoxLayout;
        row->addWidget(history, 2);
        row->addWidget(links_[std::size_t(f)], 1);
        form->addRow(QString::fromUtf8(kFieldCaptions[f]), row);
        // textChanged also fires for setText in LoadInputs; InputChanged ignores it while loading.
        connect(fields_[std::size_t(f)], &QLineEdit::textChanged, this, [this] { InputChanged(); });
        connect(links_[std::size_t(f)], &QComboBox::currentIndexChanged, this, [this] {
            updateEnabled();
            InputChanged();
        });
    }
    splitName_ = new QCheckBox(QStringLiteral("空白で自動分割"));
    hankaku_ = new QCheckBox(QStringLiteral("半角カタカナに変換"));
    form->addRow(splitName_);
    form->addRow(hankaku_);
    text_ = new QPlainTextEdit;
    form->addRow(QStringLiteral("テキスト"), text_);
    AddPage(contents, QStringLiteral("内容"));

    auto* symbol = new QWidget;
    auto* symbolForm = new QFormLayout(symbol);
    level_ = new QComboBox;
    level_->setToolTip(QStringLiteral("通常はM(15%)を選択します"));
    symbolForm->addRow(QStringLiteral("誤り訂正レベル"), level_);
    autoMask_ = new QCheckBox(QStringLiteral("自動選択"));
    mask_ = new QComboBox;
    for (int m = 0; m < 8; ++m)
        mask_->addItem(QString::number(m));
    symbolForm->addRow(QStringLiteral("マスク"), autoMask_);
    symbolForm->addRow(QString(), mask_);
    AddPage(symbol, QStringLiteral("QRコード"));
    AddPositionPage();

    // Fills the level list before any load, with M as the default.
    fillLevels('M');
    connect(kindGroup_, &QButtonGroup::idClicked, this, [this] { kindChosen(); });
    connect(carrier_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Ignored while loading and for kinds other than phone book. The choice is stored in
        // phoneBookType_ as well, so switching the kind away and back restores it.
        if (Loading() || currentKind() != TStdQRKind::sqkTel)
            return;
        // The current letter is read before fillLevels rebuilds the list, so the level is kept
        // when the new format still offers it.
        const char level = level_->currentData().toChar().toLatin1();
        type_ = phoneBookType_ = index == 1 ? TStdQRType::sqtVodafone : TStdQRType::sqtDoCoMo;
        fillLevels(level);
        updateEnabled();
        InputChanged();
    });
    for (QCheckBox* box : {splitName_, hankaku_, autoMask_})
        connect(box, &QCheckBox::toggled, this, [this] {
            updateEnabled();
            InputChanged();
        });
    connect(level_, &QComboBox::currentIndexChanged, this, [this] { InputChanged(); });
    connect(mask_, &QComboBox::currentIndexChanged, this, [this] { InputChanged(); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { InputChanged(); });
}

bool TfrmQRCodeProperty::CheckInputs()
{
    // The symbol carries CP932 bytes: a character without a CP932 form
    // would silently become '?'.
    std::vector<QString> texts;
    // All eight fields and the text box are checked, including disabled ones.
    for (const QLineEdit* field : fields_)
        texts.push_back(field->text());
    texts.push_back(text_->toPlainText());
    for (const QString& text : texts) {
        if (const std::optional<std::size_t> at = FirstNonCp932Char(qrToStd(text))) {
            // The position FirstNonCp932Char reports is used as an index into the UCS-4 code
            // points, and the message names that character.
            const QList<uint> codePoints = text.toUcs4();
            Refuse(contents_, QString::fromStdString(Cp932UnencodableMessage(char32_t(codePoints.at(qsizetype(*at))))));
            return false;
        }
    }
    // The preview copy holds the inputs: without a symbol there would be
    // nothing to print.
    if (auto* preview = dynamic_cast<TLOQRStd*>(PreviewObject())) {
        // The preview already holds the current inputs from InputChanged; Update rebuilds its
        // symbol, and a missing symbol reports the data size against the capacity. Without a
        // preview copy this check is skipped.
        TQRCode& code = preview->Code();
        code.Update();
        if (!code.Symbol()) {
            Refuse(contents_, QStringLiteral("データが多すぎてQRコードにできません（%1バイト、最大%2バイト）。"
                                             "内容を減らすか、誤り訂正レベルを下げてください。")
                                  .arg(code.Data().size())
                                  .arg(code.Capacity()));
            return false;
        }
    }
    return true;
}

QString TfrmQRCodeProperty::Caption(const TDrawObject&, bool) const { return QStringLiteral("QRコードの設定"); }

TStdQRKind TfrmQRCodeProperty::currentKind() const
{
    // No checked button (-1) counts as phone book.
    const int id = kindGroup_->checkedId();
    return id < 0 ? TStdQRKind::sqkTel : TStdQRKind(id);
}

void TfrmQRCodeProperty::fillLevels(char keep)
{
    // The Vodafone format has no level L.
    const bool vodafone = type_ == TStdQRType::sqtVodafone;
    // Signals stay blocked while the list is rebuilt, so clearing and refilling trigger no
    // InputChanged.
    const QSignalBlocker block(level_);
    level_->clear();
    for (int l = vodafone ? 1 : 0; l < 4; ++l)
        level_->addItem(QString::fromUtf8(kLevelCaptions[l]), QChar(kLevels[l]));
    // A letter the list lacks falls back to M: keeping L while switching to the format without L
    // gives M.
    const int at = level_->findData(QChar(keep));
    level_->setCurrentIndex(at >= 0 ? at : level_->findData(QChar('M')));
}

void TfrmQRCodeProperty::kindChosen()
{
    const char level = level_->currentData().toChar().toLatin1();
    // Phone book restores the format chosen for it; URL and text always use the type without level
    // L.
    type_ = currentKind() == TStdQRKind::sqkTel ? phoneBookType_ : TStdQRType::sqtVodafone;
    fillLevels(level);
    updateEnabled();
    InputChanged();
}

void TfrmQRCodeProperty::updateEnabled()
{
    const TStdQRKind kind = currentKind();
    const bool phoneBook = kind == TStdQRKind::sqkTel;
    // True for every type except the one without level L.
    const bool docomo = type_ != TStdQRType::sqtVodafone;
    carrier_->setVisible(phoneBook);
    {
        // The format box follows type_ with its signals blocked, so its handler does not overwrite
        // phoneBookType_.
        const QSignalBlocker block(carrier_);
        carrier_->setCurrentIndex(docomo ? 0 : 1);
    }
    // Name through the second e-mail are the phone book fields. The URL title needs the URL kind
    // in the first format; the URL itself needs only the URL kind.
    for (int f = qfName; f <= qfEmail2; ++f) {
        histories_[std::size_t(f)]->setEnabled(phoneBook);
        links_[std::size_t(f)]->setEnabled(phoneBook);
    }
    histories_[qfUrlTitle]->setEnabled(kind == TStdQRKind::sqkURL && docomo);
    links_[qfUrlTitle]->setEnabled(kind == TStdQRKind::sqkURL && docomo);
    histories_[qfUrl]->setEnabled(kind == TStdQRKind::sqkURL);
    links_[qfUrl]->setEnabled(kind == TStdQRKind::sqkURL);
    // A field linked to a profile item is shown, not typed.
    for (int f = 0; f < qfCount; ++f)
        fields_[std::size_t(f)]->setReadOnly(links_[std::size_t(f)]->currentData().toInt() != -1);
    splitName_->setEnabled(phoneBook && docomo);
    hankaku_->setEnabled(phoneBook);
    text_->setEnabled(kind == TStdQRKind::sqkTEXT);
    // A fixed mask can be picked only while auto mask is off.
    mask_->setEnabled(!autoMask_->isChecked());
}

void TfrmQRCodeProperty::LoadInputs(TDrawObject& object)
{
    // The designer opens this dialog only for TLOQRStd and its descendants, which the static_cast
    // relies on.
    auto& qr = static_cast<TLOQRStd&>(object);
    type_ = qr.QRType();
    // A stored web page in the DoCoMo format (or in the au type, which
    // builds it) opens in the other one.
    if (type_ != TStdQRType::sqtVodafone && qr.QRKind() == TStdQRKind::sqkURL)
        type_ = TStdQRType::sqtVodafone;
    // A stored object of another kind starts the phone book choice at sqtDoCoMo.
    phoneBookType_ = qr.QRKind() == TStdQRKind::sqkTel ? type_ : TStdQRType::sqtDoCoMo;
    kinds_[std::size_t(qr.QRKind())]->setChecked(true);
    const std::string* values[] = {&qr.QRName(),   &qr.QRFurigana(), &qr.QRTel1(),     &qr.QRTel2(),
                                   &qr.QREmail1(), &qr.QREmail2(),   &qr.QRUrlTitle(), &qr.QRUrl()};
    for (int f = 0; f < qfCount; ++f) {
        fields_[std::size_t(f)]->setText(qrFromStd(*values[f]));
        const int at = links_[std::size_t(f)]->findData(*idOf(qr, f));
        // An ID missing from the table loads as hand input, index 0.
        links_[std::size_t(f)]->setCurrentIndex(at >= 0 ? at : 0);
    }
    splitName_->setChecked(qr.QRNameCommaDevide());
    hankaku_->setChecked(qr.QRFuriganaHankaku());
    QStringList lines;
    for (const std::string& line : qr.QRText())
        lines << qrFromStd(line);
    // Lines are joined with newlines here and split again in CommitInputs.
    text_->setPlainText(lines.join(u'\n'));
    // Must follow the assignment of type_, which decides whether L is offered; a stored L under
    // the other format loads as M.
    fillLevels(qr.ErrorCorrectLevel());
    autoMask_->setChecked(qr.AutoMask());
    // The mask index is set even when auto mask is on, so turning auto mask off shows the stored
    // number.
    mask_->setCurrentIndex(qr.MaskNo());
    updateEnabled();
}

void TfrmQRCodeProperty::CommitInputs(TDrawObject& object)
{
    auto& qr = static_cast<TLOQRStd&>(object);
    qr.BeginUpdate();
    qr.SetQRKind(currentKind());
    qr.SetQRType(type_);
    qr.SetQRNameCommaDevide(splitName_->isChecked());
    qr.SetQRFuriganaHankaku(hankaku_->isChecked());
    qr.SetQRName(qrToStd(fields_[qfName]->text()));
    qr.SetQRFurigana(qrToStd(fields_[qfFurigana]->text()));
    qr.SetQRTel1(qrToStd(fields_[qfTel1]->text()));
    qr.SetQRTel2(qrToStd(fields_[qfTel2]->text()));
    qr.SetQREmail1(qrToStd(fields_[qfEmail1]->text()));
    qr.SetQREmail2(qrToStd(fields_[qfEmail2]->text()));
    qr.SetQRUrlTitle(qrToStd(fields_[qfUrlTitle]->text()));
    qr.SetQRUrl(qrToStd(fields_[qfUrl]->text()));
    for (int f = 0; f < qfCount; ++f) {
        const int32_t id = links_[std::size_t(f)]->currentData().toInt();
        // The link IDs have no setter: they are written directly, and Changed is called only for
        // an ID that differs, so unchanged links report no change.
        if (*idOf(qr, f) != id) {
            *idOf(qr, f) = id;
            qr.Changed();
        }
    }
    std::vector<std::string> lines;
    const QString text = text_->toPlainText();
    // Empty text gives no lines rather than one empty line; "a\n" gives two lines, the second
    // empty.
    if (!text.isEmpty())
        for (const QString& line : text.split(u'\n'))
            lines.push_back(qrToStd(line));
    qr.SetQRText(lines);
    qr.SetErrorCorrectLevel(level_->currentData().toChar().toLatin1());
    qr.SetAutoMask(autoMask_->isChecked());
    // With auto mask on, the stored mask number is left as it was.
    if (!autoMask_->isChecked())
        qr.SetMaskNo(mask_->currentIndex());
    qr.EndUpdate();
    // Preview commits skip the histories, so not every intermediate text is stored.
    if (!Previewing())
        rememberTypedFields();
}

void TfrmQRCodeProperty::rememberTypedFields()
{
    if (!AppFrame())
        return;
    for (int f = 0; f < qfCount; ++f) {
        const QLineEdit* field = fields_[std::size_t(f)];
        // What a linked profile item shows, or a field the contents leave
        // out, was not typed for this symbol.
        if (field->text().isEmpty() || field->isReadOnly() || !field->isEnabled())
            continue;
        try {
            // Each field adds to its own history key; an empty, linked or disabled field was
            // skipped above.
            fieldHistory(f).Add(qrToStd(field->text()));
        } catch (const std::exception&) {
            // A history that cannot be written costs the next suggestion,
            // never the edit.
        }
    }
}

std::shared_ptr<TDODesigner> MakeQRCodeDesigner()
{
    // Registers the dialog for TLOQRStd and its descendants, with a new dialog for each edit.
    return MakePropertyDialogDesigner(TLOQRStd::StaticClassInfo(), [](QWidget* parent) {
        return std::make_unique<TfrmQRCodeProperty>(parent);
    });
}

}  // namespace orvella
