/*
 * Implements a modal dialog for choosing a label paper or a direct-print medium from the paper
 * catalog and its histories. A TPaperSelectModel owns the catalog, the filter fields and the
 * listed rows. The dialog turns genre clicks, maker and group choices, narrowing text, catalog
 * searches and header clicks into model calls, then copies the model's fields and rows back into
 * its widgets. The selected row becomes a cloned paper that is shown in the preview and returned
 * by SelectedPaper. ShowForDocument or ShowForPaper must be called before the dialog runs, because
 * the constructor does not fill the list. Every programmatic widget change sets updating_ so that
 * the change signals do not loop back into the model.
 */
#include "app/paper_select.h"

#include "app/draw_site_widget.h"
#include "app/file_dialogs.h"
#include "app/paper_editor.h"
#include "app/paper_list_view.h"
#include "app/prepare_form.h"
#include "app/program_images.h"
#include "document/label_data.h"
#include "document/paper_pattern.h"
#include "document/paper_site.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_object.h"
#include "frame/app_frame.h"
#include "frame/message_box.h"
#include "paper/copy_papers.h"
#include "paper/extra_info.h"
#include "platform/cp932.h"
#include "paper/paper_info.h"
#include "paper/program_catalog.h"
#include "platform/text_case.h"
#include "print/printer_configuration.h"
#include "print/printer_selection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// The height in pixels of each genre row. The genre icon of kIconSize is centred vertically within
// it.
constexpr int kGenreItemHeight = 32;
constexpr int kIconSize = 32;
// The outer size of the preview frame. The paper is fitted into this size less the 2-pixel margin
// on each side.
constexpr int kPreviewWidth = 220;
constexpr int kPreviewHeight = 170;

// Builds the QString from the string's explicit size, so the conversion does not stop at an
// embedded zero byte.
QString utf8Text(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string utf8(const QString& text) { return text.toStdString(); }

// The search page shown last, for the program's run.
int& rememberedSearchPage()
{
    // The value is a function-local static. It starts at 0, which is the narrowing tab, and keeps
    // the last tab across each dialog created while the program runs.
    static int page = 0;
    return page;
}

// Genre items: 32 pixels high, navy when selected, the genre's icon at the
// left and its text split into lines at "\".
class TGenreDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the width the base delegate would give but fixes the height, so every genre row is
        // kGenreItemHeight high.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kGenreItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? QColor(0, 0, 128) : QColor(Qt::white));
        const QString text = index.data(Qt::DisplayRole).toString();
        // A position of zero or less means the genre has no icon, and its text still starts after
        // the icon's space.
        const int position = PaperGenreIconPosition(utf8(text));
        const int top = option.rect.top() + (option.rect.height() - kIconSize) / 2;
        if (position > 0) {
            // The icon is taken from the strip picture at the device's pixel ratio, so it stays
            // sharp on high-DPI screens. The frame index differs between the selected and
            // unselected states.
            const QPixmap icon = ProgramStripPicture(QStringLiteral("PAPERGROUP"), 2, 13,
                                                     2 * position + (selected ? 3 : 2), painter->device()->devicePixelRatioF());
            if (!icon.isNull())
                painter->drawPixmap(QRect(option.rect.left(), top, kIconSize, kIconSize), icon);
        }
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        painter->setFont(option.font);
        const QStringList lines = text.split(QLatin1Char('\\'));
        const int lineHeight = option.fontMetrics.height();
        int y = option.rect.top() + (option.rect.height() - lineHeight * int(lines.size())) / 2;
        for (const QString& line : lines) {
            // Each line sits to the right of the icon column, with a 4-pixel gap.
            painter->drawText(QRect(option.rect.left() + kIconSize + 4, y, option.rect.width() - kIconSize - 4, lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
        painter->restore();
    }
};

// A text of lines edited in a small window; none when cancelled.
// codePageOnly: the lines go into a name list, which holds only code-page
// text; OK is refused while a line has a character it cannot hold.
std::optional<std::vector<std::string>> editLines(QWidget* parent, const QString& title, const QString& caption,
                                                  const std::vector<std::string>& lines, bool codePageOnly)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(caption, &dialog));
    auto* edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("edtLines"));
    QStringList text;
    for (const std::string& line : lines)
        text << utf8Text(line);
    edit->setPlainText(text.join(QLatin1Char('\n')));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The OK handler checks the text before it accepts. A refusal shows the message and leaves the
    // dialog open with focus back in the editor.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, edit, codePageOnly] {
        if (const std::string refusal = codePageOnly ? Cp932Refusal(utf8(edit->toPlainText())) : std::string();
            !refusal.empty()) {
            ShowExpandedMessage(refusal, std::initializer_list<TButtonKind>{bkOK}, 0, 0);
            edit->setFocus();
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(360, 420);
    // A cancelled dialog yields nullopt, which callers tell apart from an accepted but empty list.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::string> result;
    // Lines that are empty or hold only spaces are dropped. Kept lines are stored untrimmed, so
    // leading and trailing spaces survive.
    for (const QString& line : edit->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            result.push_back(utf8(line));
    }
    return result;
}

// The searched texts, newest first, in the search field's drop-down; the
// field keeps what is typed in it.
void listSearchedTexts(QComboBox& field, const THistoryManager& history)
{
    const QString typed = field.currentText();
    // Clearing the combo also clears its edit text. The typed text is saved first and put back
    // after the index is reset to -1, so no history entry replaces what the user typed.
    field.clear();
    for (const std::string& item : history.Items())
        field.addItem(utf8Text(item));
    field.setCurrentIndex(-1);
    field.setEditText(typed);
}

// The application printer's forms; none when it cannot be asked.
TPrinterForm applicationForms()
{
    const TApplicationPrinter& application = ApplicationPrinterObject();
    // With no application printer device set, no printer configuration is opened and an empty form
    // set is returned.
    if (application.Device.empty())
        return {};
    try {
        TPrinterConfiguration printer(application.Device);
        // Any standard exception from opening the printer or reading its forms gives an empty form
        // set instead of failing the dialog's construction.
        return printer.GetForms();
    } catch (const std::exception&) {
        return {};
    }
}

// Returns the maker name stored in the paper's "ExtraInfos" record. If the record is missing, is
// of another type, or has an empty company, it returns kNotSetText so that papers without a maker
// still group under one name.
std::string companyOf(const TPapersV2& catalog, const std::string& paperName)
{
    const auto record = catalog.GetExtraInfo("ExtraInfos", paperName);
    const auto* extra = dynamic_cast<const TExPaperInfo*>(record.get());
    return extra && !extra->Company.empty() ? extra->Company : std::string(kNotSetText);
}

// The groups the catalog's group list names, then those its papers use.
std::vector<std::string> completedGroupList(const TPapersV2& catalog)
{
    std::vector<std::string> names = catalog.GroupList();
    catalog.GetGroupNames(names);
    return names;
}

}  // namespace

TfrmPaperSelect::TfrmPaperSelect(QWidget* parent, bool extended)
    : QDialog(parent), extended_(extended), site_(std::make_unique<TPaperSite>())
{
    setObjectName(QStringLiteral("frmPaperSelect"));
    setWindowTitle(QStringLiteral("用紙/メディアの選択"));
    setMinimumSize(600, 510);
    // The two use histories each keep at most 20 names. switchMode hands the model the media
    // history in direct mode and the paper history in label mode.
    hmUsedPaper.RegistryKey = "$(UsedPaperHistory)";
    hmUsedPaper.Limit = 20;
    hmUsedMedia.RegistryKey = "$(UsedMediaHistory)";
    hmUsedMedia.Limit = 20;
    hmFindPaper.RegistryKey = "$(FindPaperHistory)";

    // The model is built from the program catalog and the current printer's forms before any
    // control exists. Its progress callback refers to progress_, which createControls creates
    // next.
    model_ = std::make_unique<TPaperSelectModel>(ProgramPapers(), applicationForms());
    model_->LastSelectedPrinter = GetSettingString("LastSelectedPaper", "");
    model_->OnProgress = [this](int done, int count) {
        // The bar is shown only while work remains; it hides once done reaches count.
        progress_->setVisible(done < count);
        progress_->setMaximum(count);
        progress_->setValue(done);
    };
    // The controls must exist before the search history, the remembered tab and the initial mode
    // are applied to them.
    createControls();
    listSearchedTexts(*findText_, hmFindPaper);
    searchPages_->setCurrentIndex(rememberedSearchPage());
    // The mode is set without a refresh, so the list stays empty until ShowForDocument or
    // ShowForPaper chooses the initial paper.
    switchMode(TPaperSelectMode::LabelPaper, false);
    PrepareForm(this);
}

TfrmPaperSelect::~TfrmPaperSelect()
{
    // Stores the open tab so that the next dialog opens on the same search page.
    rememberedSearchPage() = searchPages_->currentIndex();
    // site_ is a member and is destroyed before the QDialog base deletes the preview widget. The
    // widget is therefore detached first, so it never keeps a pointer to a destroyed site.
    preview_->SetSite(nullptr);
    site_->ShowPaper(nullptr);
}

void TfrmPaperSelect::createControls()
{
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // The genres and the two modes.
    auto* left = new QVBoxLayout;
    genreCaption_ = new QLabel(this);
    genres_ = new QListWidget(this);
    genres_->setObjectName(QStringLiteral("lstGenre"));
    // The delegate is parented to the list, so the list owns and deletes it.
    genres_->setItemDelegate(new TGenreDelegate(genres_));
    genres_->setFixedWidth(190);
    genreCaption_->setBuddy(genres_);
    left->addWidget(genreCaption_);
    left->addWidget(genres_, 1);
    directMode_ = new QPushButton(QStringLiteral("ダイレクトプリント"), this);
    directMode_->setObjectName(QStringLiteral("btnDirectPrint"));
    labelMode_ = new QPushButton(QStringLiteral("ラベル用紙"), this);
    labelMode_->setObjectName(QStringLiteral("btnLabelPaper"));
    // The two mode buttons act as toggles. switchMode checks exactly one of them, and they are not
    // auto-default, so Enter does not press them.
    for (QPushButton* button : {directMode_, labelMode_}) {
        button->setCheckable(true);
        button->setAutoDefault(false);
        left->addWidget(button);
    }
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* fields = new QGridLayout;
    makerCaption_ = new QLabel(this);
    groupCaption_ = new QLabel(this);
    makers_ = new QComboBox(this);
    makers_->setObjectName(QStringLiteral("cmbMaker"));
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("cmbGroup"));
    makerCaption_->setBuddy(makers_);
    groupCaption_->setBuddy(groups_);
    fields->addWidget(makerCaption_, 0, 0);
    fields->addWidget(makers_, 0, 1);
    fields->addWidget(groupCaption_, 1, 0);
    fields->addWidget(groups_, 1, 1);
    fields->setColumnStretch(1, 1);
    right->addLayout(fields);

    searchPages_ = new QTabWidget(this);
    searchPages_->setObjectName(QStringLiteral("pgSearch"));
    auto* narrowPage = new QWidget(searchPages_);
    auto* narrowLayout = new QHBoxLayout(narrowPage);
    narrow_ = new QLineEdit(narrowPage);
    narrow_->setObjectName(QStringLiteral("edtNarrow"));
    narrowLayout->addWidget(narrow_, 1);
    narrowLayout->addWidget(new QLabel(QStringLiteral("※入力された文字を含む\n   用紙を検索します"), narrowPage));
    searchPages_->addTab(narrowPage, QStringLiteral("リスト絞込み"));
    auto* wholePage = new QWidget(searchPages_);
    auto* wholeLayout = new QHBoxLayout(wholePage);
    findText_ = new QComboBox(wholePage);
    findText_->setObjectName(QStringLiteral("cmbFindText"));
    findText_->setEditable(true);
    // NoInsert stops Enter from adding the typed text as an item. The history is rebuilt from
    // hmFindPaper instead.
    findText_->setInsertPolicy(QComboBox::NoInsert);
    auto* find = new QPushButton(QStringLiteral("検索"), wholePage);
    find->setObjectName(QStringLiteral("btnFind"));
    find->setAutoDefault(false);
    wholeLayout->addWidget(findText_, 1);
    wholeLayout->addWidget(find);
    searchPages_->addTab(wholePage, QStringLiteral("用紙全体"));
    right->addWidget(searchPages_);

    listCaption_ = new QLabel(this);
    list_ = new TPaperListView(this);
    list_->setObjectName(QStringLiteral("lvPaper"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setSectionsClickable(true);
    listCaption_->setBuddy(list_);
    right->addWidget(listCaption_);
    right->addWidget(list_, 1);

    auto* lower = new QHBoxLayout;
    previewFrame_ = new QWidget(this);
    previewFrame_->setFixedSize(kPreviewWidth, kPreviewHeight);
    previewFrame_->setAutoFillBackground(true);
    auto* previewLayout = new QVBoxLayout(previewFrame_);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    preview_ = new TDrawSiteWidget(previewFrame_);
    preview_->setObjectName(QStringLiteral("PaperSite1"));
    preview_->setFocusPolicy(Qt::NoFocus);
    previewLayout->addWidget(preview_, 0, Qt::AlignCenter);
    // The site is configured here and attached to the preview widget; showPreview later fills it
    // with the selected paper.
    site_->SetName("PaperSite1");
    site_->SetBorder(false);
    site_->SetColor(clWhite);
    preview_->SetSite(site_.get());
    lower->addWidget(previewFrame_);

    auto* side = new QVBoxLayout;
    portrait_ = new QRadioButton(QStringLiteral("縦長"), this);
    portrait_->setObjectName(QStringLiteral("rbPortrait"));
    landscape_ = new QRadioButton(QStringLiteral("横長"), this);
    landscape_->setObjectName(QStringLiteral("rbLandscape"));
    portrait_->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    side->addLayout(orientation);
    makeDefault_ = new QCheckBox(QStringLiteral("標準の用紙にする(&S)"), this);
    makeDefault_->setObjectName(QStringLiteral("chkDefault"));
    side->addWidget(makeDefault_);
    newPaper_ = new QPushButton(QStringLiteral("新規登録"), this);
    newPaper_->setObjectName(QStringLiteral("btnNew"));
    editPaper_ = new QPushButton(QStringLiteral("用紙編集"), this);
    editPaper_->setObjectName(QStringLiteral("btnEdit"));
    deletePaper_ = new QPushButton(QStringLiteral("用紙削除"), this);
    deletePaper_->setObjectName(QStringLiteral("btnDelete"));
    extendedButton_ = new QPushButton(QStringLiteral("拡張機能..."), this);
    extendedButton_->setObjectName(QStringLiteral("btnExtended"));
    // The extended-functions button is shown only when the dialog was created in extended mode.
    extendedButton_->setVisible(extended_);
    for (QPushButton* button : {newPaper_, editPaper_, deletePaper_, extendedButton_}) {
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addStretch(1);
    lower->addLayout(side, 1);
    right->addLayout(lower);
    body->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbFill"));
    progress_->setVisible(false);
    bottom->addWidget(progress_, 1);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("btnOK"));
    bottom->addWidget(buttons);
    root->addLayout(bottom);

    // OK is routed to this class's accept, which checks the selection and the fit before it closes
    // the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPaperSelect::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each change signal below is ignored while updating_ is set. This keeps programmatic clears
    // and selections from re-entering the model.
    connect(genres_, &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            genreClicked();
    });
    connect(makers_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (updating_)
            return;
        model_->SetMakerIndex(index);
        fieldChanged();
    });
    connect(groups_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (updating_)
            return;
        model_->SetGroupIndex(index);
        fieldChanged();
    });
    connect(narrow_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!updating_)
            narrowChanged(text);
    });
    connect(find, &QPushButton::clicked, this, [this] { searchCatalog(); });
    connect(findText_->lineEdit(), &QLineEdit::returnPressed, this, [this] { searchCatalog(); });
    // Only the second tab, index 1, searches the whole catalog. Switching tabs changes the model
    // flag but does not refill the list.
    connect(searchPages_, &QTabWidget::currentChanged, this,
            [this](int page) { model_->WholeCatalogPage = page == 1; });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!updating_)
            rowChanged();
    });
    // A double-click accepts through the same checks as the OK button.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
    connect(portrait_, &QRadioButton::toggled, this, [this] {
        if (!updating_)
            showPreview();
    });
    connect(directMode_, &QPushButton::clicked, this, [this] { SwitchMode(TPaperSelectMode::DirectPrint); });
    connect(labelMode_, &QPushButton::clicked, this, [this] { SwitchMode(TPaperSelectMode::LabelPaper); });
    connect(newPaper_, &QPushButton::clicked, this, [this] { editPaper(true); });
    connect(editPaper_, &QPushButton::clicked, this, [this] { editPaper(false); });
    connect(deletePaper_, &QPushButton::clicked, this, [this] { deletePaper(); });
    connect(extendedButton_, &QPushButton::clicked, this, [this] { showExtendedMenu(); });
}

// --- modes, genres and fields ---

void TfrmPaperSelect::SwitchMode(TPaperSelectMode mode) { switchMode(mode, true); }

// Changes between label papers and direct-print media. It resets the preview, hands the model the
// matching use history, rebuilds the columns and genres, and relabels the captions. With refresh
// set, it also refills the list and selects the first row.
void TfrmPaperSelect::switchMode(TPaperSelectMode mode, bool refresh)
{
    const bool direct = mode == TPaperSelectMode::DirectPrint;
    clearPreview();
    model_->SetMode(mode, (direct ? hmUsedMedia : hmUsedPaper).Items());
    // The whole-catalog search applies only in label mode, because the search tabs are hidden in
    // direct mode.
    model_->WholeCatalogPage = !direct && searchPages_->currentIndex() == 1;

    updating_ = true;
    list_->clear();
    QStringList captions;
    for (const TPaperListColumn& column : PaperListColumns(mode))
        captions << QString::fromUtf8(column.Caption);
    list_->SetColumns(captions);
    genres_->clear();
    for (const std::string& genre : PaperGenreTexts(mode))
        genres_->addItem(utf8Text(genre));
    // The genre list starts on the history genre. The change happens under updating_, so it does
    // not trigger genreClicked's refill.
    genres_->setCurrentRow(kHistoryGenre);
    updating_ = false;

    portrait_->setEnabled(!direct);
    landscape_->setEnabled(!direct);
    directMode_->setChecked(direct);
    labelMode_->setChecked(!direct);
    genreCaption_->setText(QStringLiteral("ジャンル(&J)"));
    makerCaption_->setText(direct ? QStringLiteral("メディアメーカー(&M)") : QStringLiteral("用紙メーカー(&M)"));
    groupCaption_->setText(direct ? QStringLiteral("プリンタ(&G)") : QStringLiteral("用途(&G)"));
    listCaption_->setText(direct ? QStringLiteral("メディア名(&N)") : QStringLiteral("用紙名(&N)"));
    searchPages_->setVisible(!direct);
    newPaper_->setVisible(!direct);
    editPaper_->setVisible(!direct);
    deletePaper_->setVisible(!direct);
    if (refresh) {
        // The member function is named explicitly because the refresh parameter hides it.
        this->refresh(true);
        SelectRow(0);
    }
    updateButtons();
}

// Sets the genre row and the model's genre without refreshing the fields or the list. The caller
// then fills them itself, as selectForPaper does.
void TfrmPaperSelect::SelectGenre(int genre)
{
    updating_ = true;
    genres_->setCurrentRow(genre);
    updating_ = false;
    model_->SetGenre(genre);
}

void TfrmPaperSelect::genreClicked()
{
    model_->SetGenre(genres_->currentRow());
    // A genre click drops any catalog search text, so the genre's papers are listed in full.
    model_->SetSearchText({});
    refresh(true);
    SelectRow(0);
}

// With refill false, only the maker and group fields are recomputed and shown; the list keeps its
// rows.
void TfrmPaperSelect::refresh(bool refill)
{
    model_->RefreshFields(refill);
    showFields();
    if (refill)
        showRows();
}

void TfrmPaperSelect::showFields()
{
    updating_ = true;
    // An empty entry list disables the combo. The model's index may be -1, which leaves the combo
    // with no current item.
    const auto fill = [](QComboBox* box, const std::vector<std::string>& entries, int index) {
        box->clear();
        for (const std::string& entry : entries)
            box->addItem(utf8Text(entry));
        box->setCurrentIndex(index);
        box->setEnabled(!entries.empty());
    };
    fill(makers_, model_->Makers(), model_->MakerIndex());
    fill(groups_, model_->Groups(), model_->GroupIndex());
    updating_ = false;
}

// Rebuilds the tree items from the model's rows, in the model's order. Row i of the tree therefore
// matches Rows()[i], which SelectedRow and catalogPaperOfRow rely on.
void TfrmPaperSelect::listModelRows()
{
    updating_ = true;
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(model_->Rows().size()));
    for (const TPaperListRow& row : model_->Rows()) {
        QStringList texts{row.Caption};
        texts << row.Columns;
        // The first column holds the row caption, followed by the row's other column texts. The
        // tooltip repeats the caption in case the column is too narrow to show it.
        auto* item = new QTreeWidgetItem(texts);
        item->setToolTip(0, row.Caption);
        items << item;
    }
    list_->addTopLevelItems(items);
    updating_ = false;
}

void TfrmPaperSelect::showRows()
{
    listModelRows();
    // Column widths are fitted only for a new list. Narrowing and sorting reuse listModelRows
    // without refitting.
    list_->FitColumns();
    // A new list empties the narrowing field.
    updating_ = true;
    narrow_->clear();
    updating_ = false;
    // Called directly because the clear above left the selection signal suppressed.
    rowChanged();
}

void TfrmPaperSelect::fieldChanged()
{
    // The caption of the selected row is remembered before the model changes. The same paper is
    // selected again if it is still listed; otherwise row 0 is selected.
    const int row = SelectedRow();
    const QString caption = row >= 0 ? model_->Rows()[std::size_t(row)].Caption : QString();
    model_->FieldChanged();
    showFields();
    showRows();
    const int found = model_->FindRow(caption);
    SelectRow(found >= 0 ? found : 0);
}

// Narrowing filters the current rows and calls listModelRows instead of showRows. This is because
// showRows would clear the very text being typed.
void TfrmPaperSelect::narrowChanged(const QString& text)
{
    model_->Narrow(text);
    listModelRows();
    SelectRow(0);
}

void TfrmPaperSelect::searchCatalog()
{
    const QString text = findText_->currentText();
    // Empty text is not added to the history, but the search below still runs with it.
    if (!text.isEmpty()) {
        hmFindPaper.Add(utf8(text));
        listSearchedTexts(*findText_, hmFindPaper);
    }
    updating_ = true;
    // A catalog search belongs to no genre, so the genre list loses its current row and selection
    // without calling genreClicked.
    genres_->setCurrentRow(-1);
    genres_->clearSelection();
    updating_ = false;
    model_->WholeCatalogPage = true;
    model_->SearchCatalog(text);
    showFields();
    showRows();
    SelectRow(0);
}

void TfrmPaperSelect::headerClicked(int column)
{
    const int row = SelectedRow();
    // The selection is tracked by catalog index, not by row number, so the same paper stays
    // selected after the rows are reordered. If nothing was selected, -1 matches no row and
    // SelectRow(-1) leaves the list unselected.
    const int paperIndex = row >= 0 ? model_->Rows()[std::size_t(row)].PaperIndex : -1;
    model_->Sort(column);
    listModelRows();
    const auto& rows = model_->Rows();
    const auto kept = std::find_if(rows.begin(), rows.end(),
                                   [paperIndex](const TPaperListRow& listed) { return listed.PaperIndex == paperIndex; });
    SelectRow(kept == rows.end() ? -1 : int(kept - rows.begin()));
}

// --- the list and the preview ---

int TfrmPaperSelect::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // Returns -1 when nothing is selected; otherwise the top-level index of the first selected
    // item.
    return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void TfrmPaperSelect::SelectRow(int row)
{
    // A row outside the list, including -1 or any row of an empty list, selects nothing.
    // rowChanged still runs, so the preview and buttons match the current selection.
    if (row >= 0 && row < list_->topLevelItemCount()) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        updating_ = true;
        list_->setCurrentItem(item);
        item->setSelected(true);
        updating_ = false;
        list_->scrollToItem(item);
    }
    rowChanged();
}

const TPaperInfo* TfrmPaperSelect::catalogPaperOfRow(int row) const
{
    // Maps a list row to its paper through the row's PaperIndex. Any row outside the model's rows
    // gives nullptr.
    if (row < 0 || row >= int(model_->Rows().size()))
        return nullptr;
    return &model_->Catalog().Papers(model_->Rows()[std::size_t(row)].PaperIndex);
}

void TfrmPaperSelect::rowChanged()
{
    showPreview();
    updateButtons();
}

// Detaches the shown paper from the site before releasing selected_ and adapted_, which own the
// paper the site points to.
void TfrmPaperSelect::clearPreview()
{
    site_->ShowPaper(nullptr);
    adapted_.reset();
    selected_.reset();
}

void TfrmPaperSelect::showPreview()
{
    clearPreview();
    const TPaperInfo* paper = catalogPaperOfRow(SelectedRow());
    preview_->setVisible(paper != nullptr);
    if (!paper)
        return;
    // The preview shows a clone, so the orientation change below never alters the catalog's paper.
    selected_ = paper->Clone();
    // Landscape is taken from the radio buttons only in label mode.
    selected_->Landscape = landscape_->isChecked() && model_->Mode() == TPaperSelectMode::LabelPaper;
    // Direct-print media are shown upright and replaced by the model's adapted paper.
    // SelectedPaper then returns that adapted paper.
    if (IsDirectPrintPaper(*selected_)) {
        selected_->Landscape = false;
        adapted_ = model_->AdaptedPaper(*selected_);
    }
    const TPaperInfo& shown = adapted_ ? *adapted_ : *selected_;
    // The paper is fitted into the frame less its 2-pixel margins. The widget then takes the
    // site's resulting size, and the layout centres it.
    site_->ShowPaper(&shown, {0, 0, kPreviewWidth - 4, kPreviewHeight - 4});
    preview_->setFixedSize(site_->Width(), site_->Height());

    const auto record = model_->Catalog().GetExtraInfo("PaperImages", selected_->PaperName);
    if (const auto* images = dynamic_cast<const TImagePaperInfo*>(record.get())) {
        for (int32_t face = 0; face < shown.GetFaceCount(); ++face) {
            const TRect bounds = shown.GetFaceBounds(face);
            // Each face gets the pattern objects of its image record, sized by the face's height.
            // Objects that can be moved are shifted to the face's offset.
            for (auto& pattern : PaperPatternObjects(*images, face, shown.Landscape, bounds.Bottom - bounds.Top)) {
                if (auto movable = Supports<IDOEncloseBounds>(pattern.get()))
                    movable->MoveBy(bounds.Left, bounds.Top);
                TDrawObject& object = site_->InsertOwnedObject(std::move(pattern));
                // Over the faces, which paint their paper white.
                object.SetLayerGroup(1);
                site_->AddObject(object);
                // The pattern objects are decoration only: the user cannot select them or act on
                // them.
                object.SetSelectable(false);
                object.SetEnabled(false);
            }
        }
    }
    site_->Invalidate();
}

void TfrmPaperSelect::updateButtons()
{
    const int row = SelectedRow();
    const TPaperInfo* paper = catalogPaperOfRow(row);
    const bool label = model_->Mode() == TPaperSelectMode::LabelPaper;
    ok_->setEnabled(paper != nullptr);
    // New papers are created by copying the selected paper as a template, and only in label mode.
    newPaper_->setEnabled(paper && label);
    // Read-only catalog papers can be edited or deleted only in extended mode.
    const bool editable = paper && (!paper->ReadOnly || extended_);
    editPaper_->setEnabled(editable);
    deletePaper_->setEnabled(editable);
}

// --- initial selection ---

void TfrmPaperSelect::ShowForDocument(TLabelData& document)
{
    document_ = &document;
    // Only a document-based selection checks at OK whether the document's objects still fit the
    // new paper.
    fitCheck_ = true;
    separatelyDesign_ = document.SeparatelyDesign();
    // A document without a paper starts in label mode on the history genre, with its first row
    // selected.
    if (const TPaperInfo* paper = document.Paper())
        initialSelection(*paper);
    else
        switchMode(TPaperSelectMode::LabelPaper, true);
}

void TfrmPaperSelect::ShowForPaper(const TPaperInfo& paper, bool separatelyDesign)
{
    document_ = nullptr;
    fitCheck_ = false;
    separatelyDesign_ = separatelyDesign;
    initialSelection(paper);
}

// Switches to the paper's mode and chooses the genre most likely to list it. It then selects the
// paper's group and maker and lists the rows. It returns the paper's row, or -1 if it is not
// listed.
int TfrmPaperSelect::selectForPaper(const TPaperInfo& paper)
{
    const bool direct = IsDirectPrintPaper(paper);
    switchMode(direct ? TPaperSelectMode::DirectPrint : TPaperSelectMode::LabelPaper, false);
    int genre;
    const auto named = [&paper](const THistoryManager& history) {
        const auto items = history.Items();
        return std::find(items.begin(), items.end(), paper.PaperName) != items.end();
    };
    // A paper in either use history is looked for in the history genre first.
    if (named(hmUsedPaper) || named(hmUsedMedia)) {
        genre = kHistoryGenre;
    } else if (paper.ReadOnly) {
        // A read-only paper goes to the genre of its group. An unknown group, or a genre outside 1
        // to kDefaultGenre, falls back to kDefaultGenre.
        genre = model_->View().GenreOfGroup(paper.GroupName);
        if (genre < 1 || genre > kDefaultGenre)
            genre = kDefaultGenre;
    } else {
        genre = kUserGenre;
    }
    // The disc genres end before the label genres' "other" and "user";
    // their last genre holds every disc medium.
    const int genreCount = int(PaperGenreTexts(model_->Mode()).size());
    // For example, if the mode lists 5 genres, a genre of 7 becomes 4, the last genre.
    if (genre >= genreCount)
        genre = genreCount - 1;
    SelectGenre(genre);
    // As a click on the genre does: a catalog search left in the field must
    // not hide the paper from its genre.
    model_->SetSearchText({});
    // The fields are recomputed without a refill. The list is filled once, after the group and
    // maker are selected.
    model_->RefreshFields(false);
    model_->SelectGroup(paper.GroupName);
    model_->SelectMaker(companyOf(model_->Catalog(), paper.PaperName));
    model_->FillList();
    showFields();
    showRows();

    const QString name = utf8Text(paper.PaperName);
    int row = model_->FindRow(name);
    // In direct mode, the row caption may differ from the paper's name. In that case the rows are
    // searched by their catalog paper's name instead.
    if (row < 0 && direct) {
        const auto& rows = model_->Rows();
        for (std::size_t i = 0; i < rows.size() && row < 0; ++i)
            if (model_->Catalog().Papers(rows[i].PaperIndex).PaperName == paper.PaperName)
                row = int(i);
    }
    return row;
}

void TfrmPaperSelect::initialSelection(const TPaperInfo& paper)
{
    const TPapersV2& catalog = model_->Catalog();
    std::unique_ptr<TPaperInfo> resolved;
    // A read-only paper is never treated as the document's own copy, so it is looked up by name
    // only when it is writable.
    const int holder = paper.ReadOnly ? -1 : catalog.IndexOfName(paper.PaperName);
    if (holder >= 0 && catalog.Papers(holder).ReadOnly) {
        // The document's own paper, whose name a read-only paper holds now
        // (a paper update may have shipped one): it is the catalog's paper
        // of the same layout where there is one, else it is registered once
        // under a name of its own.
        const std::string name = DocumentPaperName(catalog, paper);
        const int index = catalog.IndexOfName(name);
        // Both branches clone, so resolved always owns its own paper, under the chosen name and in
        // the given orientation.
        resolved = index >= 0 ? catalog.Papers(index).Clone() : paper.Clone();
        resolved->PaperName = name;
        resolved->Landscape = paper.Landscape;
    } else {
        resolved = ResolveCatalogPaper(catalog, paper);
    }
    // The radio change happens under updating_, so it does not start a preview before the paper's
    // row is selected.
    updating_ = true;
    (resolved->Landscape ? landscape_ : portrait_)->setChecked(true);
    updating_ = false;
    int row = selectForPaper(*resolved);
    // A writable paper not found in the catalog is registered and then looked up again. A
    // read-only one that is not listed leaves the list unselected.
    if (row < 0 && !resolved->ReadOnly) {
        registerPaper(*resolved);
        row = selectForPaper(*resolved);
    }
    SelectRow(row);
    list_->setFocus();
}

void TfrmPaperSelect::registerPaper(const TPaperInfo& paper)
{
    TPapersV2& catalog = model_->Catalog();
    // A read-only paper of that name is not the document's to replace.
    if (const int existing = catalog.IndexOfName(paper.PaperName); existing >= 0 && catalog.Papers(existing).ReadOnly)
        return;
    std::unique_ptr<TPaperInfo> upright = paper.Clone();
    // The catalog holds papers upright; the orientation is kept in the dialog's radio buttons.
    upright->Landscape = false;
    catalog.Store(*upright);
    // The document's records carry its paper's name, which the registered
    // paper may have left behind.
    const std::string documentName = document_ && document_->Paper() ? document_->Paper()->PaperName : std::string();
    // Copies the document's record under the registered paper's name when the record belongs to
    // the document's paper. Otherwise any record already stored under that name is deleted, so it
    // cannot be paired with the new paper.
    const auto storeRecord = [&](std::string_view section, const TExtraPaperInfo* record) {
        if (record && !documentName.empty() && record->PaperName == documentName) {
            std::unique_ptr<TExtraPaperInfo> copy = record->Clone();
            copy->PaperName = paper.PaperName;
            catalog.StoreExtraInfo(section, *copy);
        } else {
            catalog.DeleteExtraInfo(section, paper.PaperName);
        }
    };
    storeRecord("ExtraInfos", document_ ? &document_->ExtraPaperInfo() : nullptr);
    storeRecord("PaperImages", document_ ? &document_->ImagePaperInfo() : nullptr);
    // The model's rows are rebuilt before the caller looks the paper up again. The user file is
    // then written at once.
    model_->Rebuild();
    keepUserPapers();
}

// --- OK and the results ---

bool TfrmPaperSelect::fitCheck()
{
    // Without a document, with checking off, or when the document had no paper, there is nothing
    // to lose and OK goes ahead.
    if (!document_ || !fitCheck_ || !document_->Paper())
        return true;
    const int32_t newCount = SelectedPaper()->GetFaceCount();
    const int32_t oldCount = document_->Paper()->GetFaceCount();
    const char* question = nullptr;
    // The first loop looks for objects on faces the new paper lacks. For example, with 4 old faces
    // and 2 new ones, objects on face 2 or 3 give the deletion question.
    for (int32_t face = newCount; face < oldCount && !question; ++face)
        if (document_->HasFaceObjects(face))
            question = "選択された用紙に入りきらないラベルデータは削除されます\r\nよろしいですか？";
    // This loop runs only when no face is lost. Any face with objects then gives the question
    // about positions changing.
    for (int32_t face = 0; face < oldCount && !question; ++face)
        if (document_->HasFaceObjects(face))
            question = "選択されたラベルに入りきらないデータは位置関係が変わります\r\nよろしいですか？";
    // No question means no objects are affected. Otherwise only a Yes answer lets OK go on.
    return !question || ShowAppMessage(question, {bkYes, bkNo}, 0, 1) == mrYes;
}

void TfrmPaperSelect::accept()
{
    if (!SelectedPaper() || !fitCheck())
        return;
    // Any accepted selection reports separate design as set, whatever the dialog was opened with.
    separatelyDesign_ = true;
    const bool direct = model_->Mode() == TPaperSelectMode::DirectPrint;
    if (makeDefault_->isChecked()) {
        // In direct mode, the selected paper's group name is also saved as the last selected
        // printer setting.
        if (direct)
            SetSettingString("LastSelectedPaper", SelectedPaper()->GroupName);
        SetSettingString("DefaultPaperName", selected_->PaperName);
        SetSettingBool("DefaultDesign", true);
        SetSettingBool("DefaultLandScape", selected_->Landscape);
    }
    (direct ? hmUsedMedia : hmUsedPaper).Add(selected_->PaperName);
    QDialog::accept();
}

void TfrmPaperSelect::keyPressEvent(QKeyEvent* event)
{
    // Enter in a search field searches; it does not choose the paper.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // The combo is checked as well as its line edit, because focus may sit on either. The search
    // itself runs from returnPressed or textChanged, so swallowing the key here only keeps the
    // default OK button from firing.
    if (enter && focus && (focus == narrow_ || focus == findText_ || focus == findText_->lineEdit())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Prefers the adapted direct-print paper, so the result matches what the preview shows. With no
// selection, it returns nullptr.
const TPaperInfo* TfrmPaperSelect::SelectedPaper() const { return adapted_ ? adapted_.get() : selected_.get(); }

std::unique_ptr<TExPaperInfo> TfrmPaperSelect::SelectedExtraInfo() const
{
    if (!selected_)
        return nullptr;
    auto record = model_->Catalog().GetExtraInfo("ExtraInfos", selected_->PaperName);
    // Ownership moves out of the base-class pointer only when the cast succeeds. A record of
    // another type is deleted when record goes out of scope, and nullptr is returned.
    if (auto* extra = dynamic_cast<TExPaperInfo*>(record.get())) {
        record.release();
        return std::unique_ptr<TExPaperInfo>(extra);
    }
    return nullptr;
}

std::unique_ptr<TImagePaperInfo> TfrmPaperSelect::SelectedImageInfo() const
{
    if (!selected_)
        return nullptr;
    auto record = model_->Catalog().GetExtraInfo("PaperImages", selected_->PaperName);
    // The same ownership transfer as above, for the "PaperImages" record.
    if (auto* images = dynamic_cast<TImagePaperInfo*>(record.get())) {
        record.release();
        return std::unique_ptr<TImagePaperInfo>(images);
    }
    return nullptr;
}

// --- delete, register and edit ---

void TfrmPaperSelect::rebuildView()
{
    // The preview is emptied before the model rebuilds its rows; then the fields and list are
    // refilled and the first row is selected.
    clearPreview();
    model_->Rebuild();
    refresh(true);
    SelectRow(0);
}

void TfrmPaperSelect::deletePaper()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The row is copied, because the catalog delete and rebuild below replace the model's rows.
    const TPaperListRow listed = model_->Rows()[std::size_t(row)];
    if (!ConfirmOK(FormatMessage("「%s」を削除します。よろしいですか？", utf8(listed.Caption))))
        return;
    const std::string maker = model_->SelectedMaker();
    const std::string group = model_->SelectedGroup();
    clearPreview();
    model_->Catalog().Delete(listed.PaperIndex);
    model_->Rebuild();
    keepUserPapers();
    model_->RefreshFields(true);
    // The previous maker and group are restored only if both still exist. Otherwise the fields
    // keep what RefreshFields chose.
    if (model_->SelectMaker(maker) && model_->SelectGroup(group))
        model_->FillList();
    showFields();
    showRows();
    // Keeps the position of the deleted row. For example, deleting row 3 of 4 selects row 2, and
    // emptying the list gives -1, which selects nothing.
    SelectRow(std::min(row, int(model_->Rows().size()) - 1));
}

void TfrmPaperSelect::editPaper(bool isNew)
{
    const TPaperInfo* paper = catalogPaperOfRow(SelectedRow());
    if (!paper)
        return;
    // The editor works on a clone, so cancelling leaves the catalog's paper as it was.
    const std::unique_ptr<TPaperInfo> base = paper->Clone();
    TPaperEditResult result;
    // Out of sight while the editor runs. QDialog's own hide would also end
    // this window's modal loop, so the window is hidden as a plain widget.
    QWidget::setVisible(false);
    // The editor is parented to this dialog's parent, because this dialog is hidden while the
    // editor runs.
    const bool stored = RunPaperEditor(parentWidget(), *base, model_->Catalog(), isNew, extended_, result);
    QWidget::setVisible(true);
    if (!stored || !result.Paper)
        return;
    TPapersV2& catalog = model_->Catalog();
    clearPreview();
    catalog.Store(*result.Paper);
    if (result.ExtraInfo)
        catalog.StoreExtraInfo("ExtraInfos", *result.ExtraInfo);
    // Image records from the editor are stored only in extended mode.
    if (extended_ && result.ImageInfo)
        catalog.StoreExtraInfo("PaperImages", *result.ImageInfo);
    model_->Rebuild();
    keepUserPapers();
    // The edited or new paper is looked up through its mode and genre. If it is not listed, the
    // first row is selected.
    const int row = selectForPaper(*result.Paper);
    SelectRow(row >= 0 ? row : 0);
}

void TfrmPaperSelect::keepUserPapers()
{
    // The program's catalog writes its user papers at once, so that a
    // registered or deleted paper outlives a crash; saving again at exit
    // finds nothing modified.
    if (!HasProgramPapers() || &model_->Catalog() != &ProgramPapers())
        return;
    try {
        SaveModifiedUserPapers(ProgramPapers(), ExpandMacros("$(UserPaperInfo)"));
    } catch (const std::exception&) {
        // A save failure is passed to the application frame's handler, if one exists. The catalog
        // change itself stays in memory.
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
    }
}

// --- the extended functions ---

void TfrmPaperSelect::showExtendedMenu()
{
    QMenu menu(this);
    QAction* stamp = menu.addAction(QStringLiteral("更新情報(&U)..."));
    // The update stamp editor belongs to the paper update, which is not built yet.
    stamp->setEnabled(false);
    menu.addAction(QStringLiteral("用紙情報のマージ(&M)..."), this, [this] { mergeCatalog(); });
    menu.addAction(QStringLiteral("全てをシステム用紙に(&R)..."), this, [this] { allToSystem(); });
    menu.addAction(QStringLiteral("グループ編集(&G)..."), this, [this] { editGroups(); });
    menu.addAction(QStringLiteral("用紙メーカー編集(&M).."), this, [this] { editMakers(); });
    QAction* purposes = menu.addAction(QStringLiteral("用途IDの編集(&P)..."));
    purposes->setEnabled(false);
    menu.addAction(QStringLiteral("用紙順の変更(&O)..."), this, [this] { editPaperOrder(); });
    menu.addAction(QStringLiteral("用紙情報のマージ(&M)..."), this, [this] { mergeCatalog(); });
    menu.addAction(QStringLiteral("用途情報の最適化"), this, [this] { optimisePurposes(); });
    menu.addAction(QStringLiteral("グループ名の出力"), this, [this] { exportGroupNames(); });
    // The menu opens at the top-right corner of the extended-functions button and runs modally
    // until an item is chosen or the menu is dismissed.
    menu.exec(extendedButton_->mapToGlobal(extendedButton_->rect().topRight()));
}

void TfrmPaperSelect::mergeCatalog()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("用紙情報ファイルの選択");
    request.Filter = QStringLiteral("ppr(*.ppr)|*.ppr|All Files|*.*");
    request.DefaultExts = {QStringLiteral("ppr")};
    const auto answer = ExecuteFileDialog(request, this);
    if (!answer)
        return;
    TPapersV2& catalog = model_->Catalog();
    const std::string fileName = utf8(answer->FileName);
    // Merging the catalog's own storage file into itself is refused with a notice.
    if (SameText(fileName, catalog.FileName())) {
        ShowInfo("このファイルは、現在の保存先です");
        return;
    }
    try {
        // The source catalog is opened and given the standard sections before its papers are
        // copied into the current catalog.
        TPapersV2 source(fileName, true, true);
        source.AddStandardSections();
        clearPreview();
        CopyPapers(catalog, source, false, {}, true);
    } catch (const std::exception& error) {
        // A failed open or copy is reported. The view is still rebuilt, because the copy may have
        // stored some papers before it failed.
        ShowExpandedMessage(error.what(), std::initializer_list<TButtonKind>{bkOK}, 0, 0);
    }
    rebuildView();
}

void TfrmPaperSelect::allToSystem()
{
    if (!ConfirmOK("すべての用紙をシステム用紙にします"))
        return;
    // Only writable papers are changed, so papers that are already read-only are not stored again.
    changeEveryPaper([](TPaperInfo& paper) {
        if (paper.ReadOnly)
            return false;
        paper.ReadOnly = true;
        return true;
    });
}

// Applies change to a clone of each catalog paper and stores only the clones it reports as
// changed. Then it writes the user papers and rebuilds the view.
void TfrmPaperSelect::changeEveryPaper(const std::function<bool(TPaperInfo&)>& change)
{
    TPapersV2& catalog = model_->Catalog();
    clearPreview();
    for (int index = 0; index < catalog.Count(); ++index) {
        std::unique_ptr<TPaperInfo> copy = catalog.Papers(index).Clone();
        if (change(*copy))
            catalog.Store(*copy);
    }
    keepUserPapers();
    rebuildView();
}

void TfrmPaperSelect::editGroups()
{
    TPapersV2& catalog = model_->Catalog();
    // The editor starts from the catalog's group list plus the groups its papers use. Lines with
    // characters the code page cannot hold are refused.
    if (auto lines = editLines(this, QStringLiteral("グループ編集"), QStringLiteral("グループ名"), completedGroupList(catalog),
                               true)) {
        // The edited lines replace the catalog's group list as a whole.
        catalog.SetGroupList(std::move(*lines));
        rebuildView();
    }
}

void TfrmPaperSelect::editMakers()
{
    TPapersV2& catalog = model_->Catalog();
    // The makers of the label papers: the catalog's list first, the others sorted.
    std::vector<std::string> others;
    // Collects each distinct maker of the label papers, once each. Direct-print media are skipped.
    for (int index = 0; index < catalog.Count(); ++index) {
        if (IsDirectPrintPaper(catalog.Papers(index)))
            continue;
        const std::string company = companyOf(catalog, catalog.Papers(index).PaperName);
        if (std::find(others.begin(), others.end(), company) == others.end())
            others.push_back(company);
    }
    std::vector<std::string> makers;
    for (const std::string& listed : catalog.CompanyList()) {
        // A name from the catalog's list is kept, in list order, only if some label paper uses it.
        // For example, a list of B, A with papers using A and C gives B dropped, then A, then C.
        if (std::erase(others, listed) != 0)
            makers.push_back(listed);
    }
    std::sort(others.begin(), others.end());
    makers.insert(makers.end(), others.begin(), others.end());
    if (auto lines = editLines(this, QStringLiteral("用紙メーカー編集"), QStringLiteral("メーカー名"), makers, true)) {
        catalog.SetCompanyList(std::move(*lines));
        rebuildView();
    }
}

void TfrmPaperSelect::editPaperOrder()
{
    TPapersV2& catalog = model_->Catalog();
    std::vector<std::string> names;
    for (int index = 0; index < catalog.Count(); ++index)
        names.push_back(catalog.Papers(index).PaperName);
    // Here code-page checking is off, because the lines are paper names that are matched against
    // the catalog, not stored as a list.
    auto lines = editLines(this, QStringLiteral("文字列の編集"), QStringLiteral("用紙名"), names, false);
    if (!lines)
        return;
    clearPreview();
    try {
        // A failed reorder is reported; the view is rebuilt either way.
        catalog.Reorder(*lines);
    } catch (const std::exception& error) {
        ShowExpandedMessage(error.what(), std::initializer_list<TButtonKind>{bkOK}, 0, 0);
    }
    rebuildView();
}

void TfrmPaperSelect::optimisePurposes()
{
    if (!ConfirmOK("用途を最適化します"))
        return;
    const TPurposeList& purposes = model_->Catalog().PurposeList();
    // Every paper is given a copy of the catalog's purpose list and stored again, since the lambda
    // reports each paper as changed.
    changeEveryPaper([&purposes](TPaperInfo& paper) {
        paper.PurposeList.Assign(purposes);
        return true;
    });
}

void TfrmPaperSelect::exportGroupNames()
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Title = QStringLiteral("グループ名の出力");
    request.Filter = QStringLiteral("テキスト(*.txt)|*.txt|All Files|*.*");
    request.DefaultExts = {QStringLiteral("txt")};
    request.OverwritePrompt = true;
    const auto answer = ExecuteFileDialog(request, this);
    if (!answer)
        return;
    // A catalog from elsewhere may name a group in characters the text
    // file cannot hold; that is said, and nothing is written.
    std::string text;
    try {
        // The text is built before the file is opened, so an encoding failure leaves any existing
        // file untouched.
        text = JoinCatalogLines(completedGroupList(model_->Catalog()));
    } catch (const ECp932& error) {
        ShowExpandedMessage(Cp932UnencodableMessage(error.CodePoint()), std::initializer_list<TButtonKind>{bkOK}, 0, 0);
        return;
    }
    QFile file(answer->FileName);
    // A failed open, or a write of fewer bytes than the text holds, is reported with the file's
    // error string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        ShowExpandedMessage(utf8(file.errorString()), std::initializer_list<TButtonKind>{bkOK}, 0, 0);
}

}  // namespace orvella
