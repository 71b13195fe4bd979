/*
 * Runs the first page of the paper editor and drives the page sequence that follows it.
 * TfrmEditPaper10 fills a shared TPaperEditState from the given paper and the catalog's maker and
 * image records, and on Next or Finish copies its fields back into that state. RunEditor then
 * steps through the layout page and either the grid or the free page with RunEditorPages, and each
 * of those pages edits the same state. Every page ends with a TPageResult passed through
 * QDialog::done, and AddPageButtons gives the later pages their common button row. TMillimetreBox
 * holds lengths as tenths of a millimetre, and TPaperPreview draws a fitted, read-only picture of
 * a paper.
 */
#include "app/paper_editor.h"

#include "app/draw_site_widget.h"
#include "app/paper_editor_pages.h"
#include "app/prepare_form.h"
#include "document/lo_face.h"
#include "document/paper_pattern.h"
#include "document/paper_site.h"
#include "frame/message_box.h"
#include "platform/cp932.h"
#include "paper/papers.h"
#include "print/direct_print.h"
#include "print/printer_configuration.h"
#include "print/printer_form.h"
#include "print/printer_selection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace orvella {

namespace {

// Shown as the maker of a paper whose record has no company. Kept as the combo text, it is stored
// as this text, so it passes the empty-maker check.
constexpr char kUnset[] = "未設定";
// The last entry of the sheet list, at index forms_.Count(). It is chosen whenever the size
// matches no printer form, and sheetChosen ignores it, so picking it by hand keeps the typed size.
constexpr char kOtherSheet[] = "その他";

// QString::fromStdString reads the bytes as UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// The catalog's maker record of a paper, when it has one.
std::unique_ptr<TExPaperInfo> makerRecord(const TPapersV2& catalog, const std::string& paperName)
{
    // Any record that is not a TExPaperInfo is destroyed with `record` on return, so the caller
    // gets either a typed maker record or null.
    std::unique_ptr<TExtraPaperInfo> record = catalog.GetExtraInfo("ExtraInfos", paperName);
    if (auto* extra = dynamic_cast<TExPaperInfo*>(record.get())) {
        // Ownership moves from the base pointer to the typed one. Without the release both
        // pointers would delete the same record.
        record.release();
        return std::unique_ptr<TExPaperInfo>(extra);
    }
    return nullptr;
}

// Calls visit(record or nullptr) for every paper users may base a paper on.
template <class Visit>
void forEachLabelPaper(const TPapersV2& catalog, Visit visit)
{
    // Catalog index order, so the visit order follows the catalog.
    for (int i = 0; i < catalog.Count(); ++i) {
        const TPaperInfo& paper = catalog.Papers(i);
        // Direct-print papers are never offered as a base, so their makers and purposes stay out
        // of both lists.
        if (IsDirectPrintGroup(paper.GroupName))
            continue;
        // The record is a temporary that is destroyed as soon as visit returns. Visit must copy
        // whatever it keeps and never store the pointer.
        visit(makerRecord(catalog, paper.PaperName).get());
    }
}

}  // namespace

std::unique_ptr<TExPaperInfo> CopyRecord(const TExPaperInfo& record)
{
    // The static_cast requires Clone to build an object of the record's own type; the base pointer
    // Clone returns is only retyped, not checked.
    return std::unique_ptr<TExPaperInfo>(static_cast<TExPaperInfo*>(record.Clone().release()));
}

std::unique_ptr<TImagePaperInfo> CopyRecord(const TImagePaperInfo& record)
{
    return std::unique_ptr<TImagePaperInfo>(static_cast<TImagePaperInfo*>(record.Clone().release()));
}

std::string NewUserPaperName(const TPapersV2& catalog)
{
    // Counts up from 1 until the catalog has no paper of that name. With numbers 1 and 2 taken,
    // the name ends in 3.
    for (int number = 1;; ++number) {
        std::string name = "ユーザー用紙" + std::to_string(number);
        if (catalog.IndexOfName(name) < 0)
            return name;
    }
}

std::vector<std::string> PaperMakerList(const TPapersV2& catalog)
{
    std::vector<std::string> makers;
    std::set<std::string> seen;
    std::set<std::string> others;
    // Each distinct company enters `others` once. A paper without a maker record, or with an empty
    // company, counts as kUnset.
    forEachLabelPaper(catalog, [&](const TExPaperInfo* record) {
        std::string company = record && !record->Company.empty() ? record->Company : kUnset;
        if (seen.insert(company).second)
            others.insert(std::move(company));
    });
    // Listed companies that some paper uses move into `makers` in CompanyList order. Listed
    // companies that no paper uses are not added.
    for (const std::string& company : catalog.CompanyList())
        if (others.erase(company))
            makers.push_back(company);
    // The rest follow in std::set byte order. Papers made by B and A, plus one without a record,
    // with CompanyList {A, C}, give A, then B and the unset text in byte order; C is not added.
    makers.insert(makers.end(), others.begin(), others.end());
    return makers;
}

std::vector<std::string> PaperPurposeTexts(TPapersV2& catalog)
{
    // The set drops duplicates and sorts, so the result is each non-empty purpose once, in byte
    // order.
    std::set<std::string> purposes;
    forEachLabelPaper(catalog, [&](const TExPaperInfo* record) {
        if (record && !record->Purpose.empty())
            purposes.insert(record->Purpose);
    });
    return {purposes.begin(), purposes.end()};
}

// Page 1 is the layout page, 2 the grid page and 3 the free page. Page 0 means the user went back
// past the layout page. The loop starts as if Next had been pressed on page 0.
TPageResult RunEditorPages(const std::function<TPageResult(int page)>& showPage, const std::function<bool()>& grid)
{
    int page = 0;
    TPageResult result = TPageResult::Next;
    for (;;) {
        switch (result) {
        case TPageResult::Next:
            // Next from page 0 gives page 1. From page 1, grid() picks 2 or 3 and is asked anew
            // each time, so a changed layout choice is followed.
            if (page == 0)
                page = 1;
            else if (page == 1)
                page = grid() ? 2 : 3;
            break;
        case TPageResult::Back:
            // The free page comes back to the layout page and skips the grid page: 3 goes to 1,
            // while 2 goes to 1 and 1 goes to 0.
            page = page == 3 ? 1 : page - 1;
            break;
        case TPageResult::Cancel:
        case TPageResult::Finish:
            return result;
        }
        // Back from the layout page ends the run with Back, and the caller then shows its first
        // page again.
        if (page <= 0)
            return TPageResult::Back;
        // The page's answer drives the next turn of the switch.
        result = showPage(page);
    }
}

// --- TMillimetreBox ---

TMillimetreBox::TMillimetreBox(QWidget* parent, double minimum, double maximum, int decimals) : TDecimalField(parent)
{
    // Whole-millimetre boxes still keep one decimal so that 0.1 mm can be typed. textFromValue
    // only hides the point when it is not needed.
    setDecimals(decimals == 0 ? 1 : decimals);
    setRange(minimum, maximum);
    setSingleStep(1.0);
    setAlignment(Qt::AlignRight);
    // valueChanged fires when editing ends, not on each keystroke, so listeners do not refill
    // previews digit by digit.
    setKeyboardTracking(false);
    // textFromValue reads this property to tell whole-millimetre boxes apart.
    setProperty("wholeMillimetres", decimals == 0);
}

// Lengths are tenths of a millimetre. lround absorbs binary error: 12.3 mm can come out as
// 122.99999 and still gives 123, not 122.
int32_t TMillimetreBox::Length() const { return int32_t(std::lround(value() * 10.0)); }

// 125 tenths show as 12.5 mm, and 2100 show as 210.
void TMillimetreBox::SetLength(int32_t tenths) { setValue(tenths / 10.0); }

QString TMillimetreBox::textFromValue(double value) const
{
    // "%g": no trailing zeros, so whole millimetres read without a point.
    if (property("wholeMillimetres").toBool())
        return QString::number(value, 'g', 10);
    // Other boxes show the fixed number of decimals, for example "12.0".
    return QDoubleSpinBox::textFromValue(value);
}

// --- TPaperPreview ---

TPaperPreview::TPaperPreview(QWidget* parent) : QFrame(parent), site_(std::make_unique<TPaperSite>())
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(240, 240);
    // The preview site is only looked at: it takes no input and draws no border.
    site_->SetEnabled(false);
    site_->SetBorder(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The view only shows the site and gets no focus, so tabbing passes over it.
    view_ = new TDrawSiteWidget(this);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->SetSite(site_.get());
    layout->addWidget(view_, 0, Qt::AlignCenter);
}

TPaperPreview::~TPaperPreview()
{
    // view_ is a child widget and is destroyed by the QFrame base after site_, a member, is
    // already gone. The view is detached first, and the site's paper is cleared while the site
    // still exists.
    view_->SetSite(nullptr);
    site_->ShowPaper(nullptr);
}

void TPaperPreview::ShowPaper(const TPaperInfo* paper, const TImagePaperInfo* pattern)
{
    // Only pointers are kept. The paper and the pattern must outlive their showing, or be replaced
    // by another call.
    paper_ = paper;
    pattern_ = pattern;
    refill();
}

void TPaperPreview::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The paper is fitted to the frame again at each resize.
    refill();
}

void TPaperPreview::refill()
{
    // A sheet without a size has nothing to fit.
    const TPaperInfo* paper = paper_ && paper_->Width() > 0 && paper_->Height() > 0 ? paper_ : nullptr;
    const QRect inside = contentsRect();
    // A null paper clears the site. The fitting area is the frame's inside less 4 px, and at least
    // 1 px each way for a tiny frame.
    site_->ShowPaper(paper, {0, 0, std::max(1, inside.width() - 4), std::max(1, inside.height() - 4)});
    if (!paper)
        return;
    // Faces can be neither selected nor moved on a preview.
    for (int i = 0; i < site_->FaceCount(); ++i)
        site_->Face(i)->SetEditable(false);
    if (pattern_)
        ShowPaperPattern(*site_, *paper, *pattern_);
    // The view takes exactly the fitted size, and the layout centres it in the frame.
    view_->setFixedSize(std::max(1, site_->Width()), std::max(1, site_->Height()));
    // Forces a repaint with the new faces and pattern.
    site_->Invalidate();
}

// --- the page buttons ---

void AddPageButtons(QDialog& page, bool canNext, bool canFinish, const std::function<bool()>& beforeFinish)
{
    auto* row = new QHBoxLayout;
    // The stretch pushes the buttons to the right edge.
    row->addStretch(1);
    auto add = [&](const char* name, const QString& caption, bool enabled, TPageResult result) {
        auto* button = new QPushButton(caption, &page);
        button->setObjectName(QString::fromLatin1(name));
        button->setEnabled(enabled);
        // With autoDefault off, focus moving between buttons does not move the default button. The
        // default is set explicitly below.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &page, [&page, result, beforeFinish] {
            // Only Finish consults beforeFinish, and a false answer leaves the page open so the
            // user can correct it.
            if (result == TPageResult::Finish && beforeFinish && !beforeFinish())
                return;
            // exec then returns the TPageResult as an int, which callers cast back.
            page.done(int(result));
        });
        row->addWidget(button);
        return button;
    };
    // Back is always enabled; on the first later page it leads back to the first page.
    add("btnBack", QStringLiteral("< 戻る(&B)"), true, TPageResult::Back);
    add("btnNext", QStringLiteral("次へ >"), canNext, TPageResult::Next)->setDefault(canNext);
    // Finish is the Enter button only on pages without Next.
    add("btnFinish", QStringLiteral("完了(&F)"), canFinish, TPageResult::Finish)->setDefault(!canNext);
    add("btnCancel", QStringLiteral("キャンセル"), true, TPageResult::Cancel);
    // The row is added only to a page whose box layout already exists, so each page sets its
    // layout before calling this.
    if (auto* layout = qobject_cast<QBoxLayout*>(page.layout()))
        layout->addLayout(row);
}

// --- page 1 ---

TfrmEditPaper10::TfrmEditPaper10(QWidget* parent, const TPaperInfo& paper, TPapersV2& catalog, bool isNew,
                                 bool extended, const TPrinterForm& forms)
    : QDialog(parent), state_(catalog, isNew, extended), forms_(forms)
{
    setObjectName(QStringLiteral("frmEditPaper10"));
    setWindowTitle(QStringLiteral("用紙の編集・登録-1/3-用紙名の登録"));

    // The layout choice starts from the given paper's dynamic type: a matrix paper opens as a grid
    // paper.
    state_.Grid = dynamic_cast<const TMatrixPaperInfo*>(&paper) != nullptr;
    state_.Current().Assign(paper);
    // Under the extended switch an edited paper starts read-only; the checkbox below shows this
    // and can clear it.
    state_.Current().ReadOnly = extended;
    // The editor works in portrait only, which is why the size fields read and write PortraitWidth
    // and PortraitHeight.
    state_.Current().Landscape = false;
    // The maker record is taken from the catalog, or created empty when the paper has none. Its
    // name follows the given paper until collect renames it.
    state_.Extra = makerRecord(catalog, paper.PaperName);
    if (!state_.Extra)
        state_.Extra = std::make_unique<TExPaperInfo>();
    state_.Extra->PaperName = paper.PaperName;
    // The image record is copied, so editing the pattern never touches the catalog's own record.
    std::unique_ptr<TExtraPaperInfo> images = catalog.GetExtraInfo("PaperImages", paper.PaperName);
    if (auto* image = dynamic_cast<TImagePaperInfo*>(images.get()))
        state_.Image = CopyRecord(*image);
    else
        state_.Image = std::make_unique<TImagePaperInfo>();
    state_.Image->PaperName = paper.PaperName;

    auto* layout = new QVBoxLayout(this);
    auto* guide = new QLabel(QStringLiteral("%1用紙").arg(isNew ? QStringLiteral("元にする") : QStringLiteral("編集する")), this);
    auto* given = new QLabel(QStringLiteral("[%1]").arg(qs(paper.PaperName)), this);
    given->setObjectName(QStringLiteral("lblGivenPaper"));
    auto* guideRow = new QHBoxLayout;
    guideRow->addWidget(guide);
    guideRow->addWidget(given, 1);
    layout->addLayout(guideRow);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* grid = new QGridLayout;
    body->addLayout(grid);
    preview_ = new TPaperPreview(this);
    preview_->setObjectName(QStringLiteral("pnlPreview"));
    body->addWidget(preview_, 1);

    int row = 0;
    auto label = [&](const QString& caption, QWidget* buddy) {
        auto* text = new QLabel(caption, this);
        text->setBuddy(buddy);
        return text;
    };

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edtName"));
    // A new paper gets the first free user-paper name. An edited paper keeps its name in a
    // read-only field.
    if (isNew) {
        name_->setText(qs(NewUserPaperName(catalog)));
    } else {
        name_->setText(qs(paper.PaperName));
        name_->setReadOnly(true);
        QPalette panel = name_->palette();
        // Gives the read-only field the window colour, so it looks like it cannot be typed into.
        panel.setColor(QPalette::Base, panel.color(QPalette::Window));
        name_->setPalette(panel);
    }
    grid->addWidget(label(QStringLiteral("用紙名(&N)"), name_), row, 0);
    grid->addWidget(name_, row++, 1, 1, 3);

    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("cmbGroup"));
    group_->setEditable(true);
    // NoInsert keeps a typed group out of the drop list, but currentText still returns it, so
    // collect stores a new group name.
    group_->setInsertPolicy(QComboBox::NoInsert);
    group_->setToolTip(QStringLiteral("新しいｸﾞﾙｰﾌﾟ名を入力すると追加します"));
    std::vector<std::string> groups;
    catalog.GetGroupNames(groups);
    // Direct-print groups are not offered, and check refuses them if typed.
    RemoveDirectPrintGroups(groups);
    for (const std::string& name : groups)
        group_->addItem(qs(name));
    // setCurrentText on an editable combo shows the group even when it is not in the list.
    group_->setCurrentText(qs(paper.GroupName));
    grid->addWidget(label(QStringLiteral("用途(&U)"), group_), row, 0);
    grid->addWidget(group_, row++, 1, 1, 3);

    sheet_ = new QComboBox(this);
    sheet_->setObjectName(QStringLiteral("cmbSheet"));
    // Entry i is form i of forms_, which sheetChosen and sizeChanged rely on.
    for (int i = 0; i < forms_.Count(); ++i)
        sheet_->addItem(qs(forms_.GetItem(i).GetName()));
    sheet_->addItem(QString::fromUtf8(kOtherSheet));
    grid->addWidget(label(QStringLiteral("台紙(&P)"), sheet_), row, 0);
    grid->addWidget(sheet_, row++, 1, 1, 3);

    // Sheets from 50 to 1000 mm, shown in whole millimetres.
    width_ = new TMillimetreBox(this, 50, 1000, 0);
    width_->setObjectName(QStringLiteral("edtWidth"));
    height_ = new TMillimetreBox(this, 50, 1000, 0);
    height_->setObjectName(QStringLiteral("edtHeight"));
    width_->SetLength(state_.Current().PortraitWidth);
    height_->SetLength(state_.Current().PortraitHeight);
    grid->addWidget(label(QStringLiteral("横(&W)"), width_), row, 0);
    grid->addWidget(width_, row, 1);
    grid->addWidget(label(QStringLiteral("mm    縦(&H)"), height_), row, 2);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(height_);
    heightRow->addWidget(new QLabel(QStringLiteral("mm"), this));
    grid->addLayout(heightRow, row++, 3);

    maker_ = new QComboBox(this);
    maker_->setObjectName(QStringLiteral("cmbMaker"));
    maker_->setEditable(true);
    maker_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& maker : PaperMakerList(catalog))
        maker_->addItem(qs(maker));
    // An empty company shows the unset text.
    maker_->setCurrentText(state_.Extra->Company.empty() ? QString::fromUtf8(kUnset) : qs(state_.Extra->Company));
    grid->addWidget(label(QStringLiteral("メーカー名(&M)"), maker_), row, 0);
    grid->addWidget(maker_, row++, 1, 1, 3);

    purpose_ = new QComboBox(this);
    purpose_->setObjectName(QStringLiteral("cmbPurpose"));
    purpose_->setEditable(true);
    purpose_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& purpose : PaperPurposeTexts(catalog))
        purpose_->addItem(qs(purpose));
    purpose_->setCurrentText(qs(state_.Extra->Purpose));
    QLabel* purposeLabel = label(QStringLiteral("用途名"), purpose_);
    grid->addWidget(purposeLabel, row, 0);
    grid->addWidget(purpose_, row++, 1, 1, 3);
    // The purpose row is hidden unless extended, and collect then stores no purpose.
    purposeLabel->setVisible(extended);
    purpose_->setVisible(extended);

    readOnly_ = new QCheckBox(QStringLiteral("ReadOnly"), this);
    readOnly_->setObjectName(QStringLiteral("chkReadOnly"));
    readOnly_->setChecked(state_.Current().ReadOnly);
    readOnly_->setVisible(extended);
    grid->addWidget(readOnly_, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // The first page has nothing before it.
    button("btnBack", QStringLiteral("< 戻る(&B)"))->setEnabled(false);
    QPushButton* nextButton = button("btnNext", QStringLiteral("次へ >"));
    nextButton->setDefault(true);
    connect(nextButton, &QPushButton::clicked, this, [this] { next(); });
    connect(button("btnFinish", QStringLiteral("完了(&F)")), &QPushButton::clicked, this, [this] { Finish(); });
    connect(button("btnCancel", QStringLiteral("キャンセル")), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    // Called before the signals are connected, so the sheet entry matching the given size is
    // selected without side effects.
    sizeChanged();
    connect(sheet_, &QComboBox::currentIndexChanged, this, [this](int index) { sheetChosen(index); });
    connect(width_, &QDoubleSpinBox::valueChanged, this, [this] { sizeChanged(); });
    connect(height_, &QDoubleSpinBox::valueChanged, this, [this] { sizeChanged(); });
    showPreview();
    setMinimumSize(720, 420);
    PrepareForm(this);
}

TfrmEditPaper10::~TfrmEditPaper10() = default;

void TfrmEditPaper10::sheetChosen(int index)
{
    // The "other" entry and any out-of-range index are ignored, so picking them keeps the current
    // size.
    if (updating_ || index < 0 || index >= forms_.Count())
        return;
    const TFormInfo& form = forms_.GetItem(index);
    // Setting the sizes fires valueChanged, and sizeChanged returns at once while updating_ is
    // set. Without this it could pick a different form of the same size than the one chosen.
    updating_ = true;
    width_->SetLength(form.Width());
    height_->SetLength(form.Height());
    updating_ = false;
    showPreview();
}

void TfrmEditPaper10::sizeChanged()
{
    if (updating_)
        return;
    // Lengths are compared in tenths: 210 × 297 mm is searched as 2100 × 2970.
    const int form = forms_.FindBySize(width_->Length(), height_->Length());
    updating_ = true;
    // A matching form is selected, otherwise the "other" entry. updating_ stops sheetChosen from
    // rewriting the sizes.
    sheet_->setCurrentIndex(form >= 0 ? form : forms_.Count());
    updating_ = false;
    showPreview();
}

void TfrmEditPaper10::showPreview()
{
    TPaperInfo& paper = state_.Current();
    // The preview is taken from the fields as they are now, before collect runs.
    paper.PortraitWidth = width_->Length();
    paper.PortraitHeight = height_->Length();
    preview_->ShowPaper(&paper, state_.Extended ? state_.Image.get() : nullptr);
}

void TfrmEditPaper10::collect()
{
    TPaperInfo& paper = state_.Current();
    // Page 1's fields go into the paper and its records. Page 3 shows SheetText and PurposeText.
    paper.PaperName = name_->text().toStdString();
    paper.GroupName = group_->currentText().toStdString();
    paper.PortraitWidth = width_->Length();
    paper.PortraitHeight = height_->Length();
    paper.ReadOnly = readOnly_->isChecked();
    state_.Extra->PaperName = paper.PaperName;
    state_.Extra->Company = maker_->currentText().toStdString();
    // The purpose field is only there under the extended switch; without
    // it the record carries no purpose.
    state_.Extra->Purpose = state_.Extended ? purpose_->currentText().toStdString() : std::string();
    state_.Image->PaperName = paper.PaperName;
    state_.SheetText = sheet_->currentText().toStdString();
    state_.PurposeText = state_.Extra->Purpose;

    // The variant that Grid does not pick also gets the page's name, group, size and flags.
    // Whichever layout page 2 chooses then starts from the same values.
    TPaperInfo& other = state_.Grid ? static_cast<TPaperInfo&>(state_.Free) : static_cast<TPaperInfo&>(state_.Matrix);
    other.ReadOnly = paper.ReadOnly;
    other.Landscape = paper.Landscape;
    other.PaperName = paper.PaperName;
    other.GroupName = paper.GroupName;
    other.PortraitWidth = paper.PortraitWidth;
    other.PortraitHeight = paper.PortraitHeight;
}

std::string TfrmEditPaper10::check() const
{
    const TPaperInfo& paper = state_.Current();
    // The first failing rule gives the only message shown.
    if (paper.PaperName.empty())
        return "用紙名を入力してください";
    if (state_.Extra->Company.empty())
        return "メーカー名を入力してください";
    if (paper.GroupName.empty())
        return "用紙の用途を入力してください";
    if (IsDirectPrintGroup(paper.GroupName))
        return "この用途名は使用できません";
    // Makers and groups also go into the catalog's name lists, which hold
    // only code-page text; the paper's own name may hold any character.
    for (const std::string& listed : {paper.GroupName, state_.Extra->Company})
        if (std::string refusal = Cp932Refusal(listed); !refusal.empty())
            return refusal;
    // Only a new paper can clash by name; an edited paper's name field is read-only.
    if (state_.IsNew && state_.Catalog.IndexOfName(paper.PaperName) >= 0)
        return "この用紙名は、すでに登録されています";
    return {};
}

bool TfrmEditPaper10::CollectAndCheck()
{
    // The page is always collected before it is checked, so the check sees what the fields show.
    collect();
    const std::string failure = check();
    if (failure.empty())
        return true;
    // The message is shown, and the page stays open for correction.
    ShowInfo(failure);
    return false;
}

void TfrmEditPaper10::Finish()
{
    if (CollectAndCheck())
        accept();
}

void TfrmEditPaper10::next()
{
    if (CollectAndCheck())
        done(int(TPageResult::Next));
}

bool TfrmEditPaper10::RunEditor()
{
    // The later pages are parented to page 1's owner, not to page 1.
    QWidget* owner = parentWidget();
    for (;;) {
        // Each turn shows page 1 again, with the fields it had before.
        const int result = exec();
        // Accepted comes only from Finish on page 1, after its checks passed.
        if (result == QDialog::Accepted)
            return true;
        // Cancel, closing the window, or any result other than Next ends the editor without a
        // result.
        if (result != int(TPageResult::Next))
            return false;
        const TPageResult pages = RunEditorPages(
            [&](int page) -> TPageResult {
                if (page == 1) {
                    // Grid is updated only on Next, so Back from the layout page keeps the earlier
                    // choice.
                    TfrmEditPaper20 layout(owner, state_.Grid);
                    const auto answer = TPageResult(layout.exec());
                    if (answer == TPageResult::Next)
                        state_.Grid = layout.Grid();
                    return answer;
                }
                if (page == 2) {
                    // Pages 2 and 3 edit state_ directly and store their copies into it only when
                    // their Finish passes.
                    TfrmEditPaper30 matrix(owner, state_);
                    return TPageResult(matrix.exec());
                }
                TfrmEditPaper40 freePage(owner, state_);
                return TPageResult(freePage.exec());
            },
            [this] { return state_.Grid; });
        if (pages == TPageResult::Cancel)
            return false;
        // Finish on page 3 runs page 1's checks again; if they fail, page 1 is shown to correct
        // them.
        if (pages == TPageResult::Finish && CollectAndCheck())
            return true;
        // Back on page 1, or its checks failed: page 1 again.
        showPreview();
    }
}

bool RunPaperEditor(QWidget* parent, const TPaperInfo& paper, TPapersV2& catalog, bool isNew, bool extended,
                    TPaperEditResult& result)
{
    // The sheet field offers the application printer's forms; a printer
    // that cannot be asked offers none, which leaves "その他".
    static const TPrinterForm noForms{};
    // A printer that cannot be found or asked leaves no configuration, and noForms is used.
    std::unique_ptr<TPrinterConfiguration> printer;
    try {
        if (const std::string& device = ApplicationPrinterObject().Device; !device.empty())
            printer = std::make_unique<TPrinterConfiguration>(device);
    } catch (const std::exception&) {
        printer.reset();
    }
    // noForms is static, so the pointer stays valid whatever happens to printer. Otherwise it
    // points into printer, which lives until the function returns.
    const TPrinterForm* forms = &noForms;
    try {
        if (printer)
            forms = &printer->GetForms();
    } catch (const std::exception&) {
        forms = &noForms;
    }

    // The page is a local object. Its state is copied into result below before the page is
    // destroyed.
    TfrmEditPaper10 page(parent, paper, catalog, isNew, extended, *forms);
    if (!page.RunEditor())
        return false;
    TPaperEditState& state = page.State();
    // Clone keeps the paper's dynamic type, so the result is a grid or a free paper according to
    // the last layout choice.
    result.Paper = state.Current().Clone();
    result.ExtraInfo = CopyRecord(*state.Extra);
    result.ImageInfo = CopyRecord(*state.Image);
    return true;
}

}  // namespace orvella
