/*
 * Lists a folder's label documents in a dialog and returns the chosen file, sheet and face. The
 * constructor builds the widgets and lists the default folder. SetFolder and relist then scan the
 * folder into entries_ and fill the thumbnail or the detail list, using the same entry index for
 * each row. relist hands the faces to loader_, whose results come back to previewArrived on the
 * user-interface thread and are tagged with generation_, so results from an earlier listing are
 * dropped. ShowLabelDataBrowser runs the dialog, or a handler installed through
 * SetLabelDataBrowserHandler in its place.
 */
#include "app/label_data_browser.h"

#include "app/prepare_form.h"
#include "frame/app_frame.h"
#include "frame/history_manager.h"
#include "paper/face_info.h"
#include "platform/text_case.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace orvella {

namespace {

// The pixel sizes offered by the size box, each stored as its item's data; SetThumbnailSize
// ignores any size not in this list.
constexpr int kSizes[] = {50, 100, 150, 200};
// A whole-file entry stands for its file with a blank square of this size.
constexpr int kWholeFileSquare = 100;

// A function-local static, built on first use and shared by ShowLabelDataBrowser and
// SetLabelDataBrowserHandler; it is empty until a handler is installed.
TLabelDataBrowserHandler& browserHandler()
{
    static TLabelDataBrowserHandler handler;
    return handler;
}

// Both names are converted to std::string and compared with SameText, so the history and the
// selection compare folders and files the same way.
bool sameFile(const QString& a, const QString& b) { return SameText(a.toStdString(), b.toStdString()); }

// The first item of the history, or the user's documents folder when there is no history or it is
// empty.
QString defaultFolder(const THistoryManager* history)
{
    if (history) {
        const std::vector<std::string> folders = history->Items();
        if (!folders.empty())
            return QString::fromStdString(folders.front());
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Drawn in place of a face without a preview: a grey disc with its hole on
// a pale card.
QImage placeholderImage()
{
    // 100 by 100 pixels: the disc is 64 wide at 18, and the hole is 16 wide at 42, so both are
    // centred on (50, 50).
    QImage image(kWholeFileSquare, kWholeFileSquare, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF4, 0xF4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 2));
    painter.setBrush(QColor(0xE2, 0xE2, 0xE2));
    painter.drawEllipse(QRectF(18, 18, 64, 64));
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter.drawEllipse(QRectF(42, 42, 16, 16));
    return image;
}

// A document whose preview could not be read: the placeholder crossed out.
QImage damagedImage()
{
    // The red cross runs from 22 to 78 on both axes, inside the 18 to 82 square of the disc.
    QImage image = placeholderImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xD0, 0x20, 0x20), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(22, 22), QPointF(78, 78));
    painter.drawLine(QPointF(78, 22), QPointF(22, 78));
    return image;
}

// Whole-file entries get this plain square; thumbnailIcon frames it in grey so it stays visible on
// a white list.
QImage whiteSquare()
{
    QImage image(kWholeFileSquare, kWholeFileSquare, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TfrmLabelDataBrowser::TfrmLabelDataBrowser(const TLabelDataBrowserRequest& request, QWidget* parent)
    : QDialog(parent), request_(request)
{
    setObjectName(QStringLiteral("frmLabelDataBrowser"));
    setWindowTitle(request.Caption);
    // The default folder dialog returns an empty string on cancel, which browse treats as no
    // choice.
    ChooseFolder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("パスの選択"), start);
    };

    edtFolder_ = new QLineEdit(this);
    // The filter in eventFilter turns Enter in this field into a press of the "参照" button.
    edtFolder_->installEventFilter(this);
    connect(edtFolder_, &QLineEdit::editingFinished, this, [this] {
        // A typed path is listed only when it names an existing folder other than the one shown;
        // unlike browse, it is not added to the history.
        const QString typed = QDir::cleanPath(edtFolder_->text());
        if (!typed.isEmpty() && QFileInfo(typed).isDir() && typed != listedFolder_)
            SetFolder(typed);
    });
    historyMenu_ = new QMenu(this);
    connect(historyMenu_, &QMenu::aboutToShow, this, &TfrmLabelDataBrowser::fillHistoryMenu);
    btnHistory_ = new QToolButton(this);
    btnHistory_->setText(QStringLiteral("▼"));
    btnHistory_->setMenu(historyMenu_);
    btnHistory_->setPopupMode(QToolButton::InstantPopup);
    // The caption is the arrow already.
    btnHistory_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // Without a history the "▼" button is disabled, and fillHistoryMenu would add nothing.
    btnHistory_->setEnabled(request.History != nullptr);
    btnBrowse_ = new QPushButton(QStringLiteral("参照"), this);
    // Not auto-default, so the button does not take over Enter from the dialog's own buttons.
    btnBrowse_->setAutoDefault(false);
    connect(btnBrowse_, &QPushButton::clicked, this, &TfrmLabelDataBrowser::browse);

    chkDetail_ = new QCheckBox(QStringLiteral("詳細表示"), this);
    // When the request hides the view style, the box stays unchecked: the code below and
    // SetDetailView both require ShowViewStyle.
    chkDetail_->setVisible(request.ShowViewStyle);
    lblSize_ = new QLabel(QStringLiteral("サイズ"), this);
    cbSize_ = new QComboBox(this);
    for (int size : kSizes)
        cbSize_->addItem(QString::number(size), size);
    lblSize_->setBuddy(cbSize_);

    lvThumbnails_ = new QListWidget(this);
    lvThumbnails_->setViewMode(QListView::IconMode);
    lvThumbnails_->setResizeMode(QListView::Adjust);
    lvThumbnails_->setMovement(QListView::Static);
    lvThumbnails_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvThumbnails_->setWordWrap(true);
    lvDetails_ = new QTreeWidget(this);
    lvDetails_->setRootIsDecorated(false);
    lvDetails_->setUniformRowHeights(true);
    lvDetails_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("更新日時"), QStringLiteral("サイズ")});
    lvDetails_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvDetails_->header()->setStretchLastSection(false);
    pnlWarning_ = new QLabel(this);
    pnlWarning_->setAlignment(Qt::AlignCenter);
    pnlWarning_->setFrameShape(QFrame::StyledPanel);
    pnlWarning_->setAutoFillBackground(true);
    QFont warningFont = pnlWarning_->font();
    warningFont.setPointSizeF(warningFont.pointSizeF() * 1.4);
    warningFont.setBold(true);
    pnlWarning_->setFont(warningFont);
    // The request's warning lines, one per line; showWarningIfEmpty decides when this page
    // replaces the list.
    pnlWarning_->setText(request.WarningLines.join(QLatin1Char('\n')));
    // Three pages: thumbnails, details and the warning; relist and showWarningIfEmpty choose which
    // one is current.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(lvThumbnails_);
    pages_->addWidget(lvDetails_);
    pages_->addWidget(pnlWarning_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edtFolder_, 1);
    folderRow->addWidget(btnHistory_);
    folderRow->addWidget(btnBrowse_);
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(chkDetail_);
    viewRow->addStretch(1);
    viewRow->addWidget(lblSize_);
    viewRow->addWidget(cbSize_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(viewRow);
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons_);

    // The saved style is read only when the request shows the choice. It is applied before the
    // toggled handler is connected, so building the dialog neither writes the setting back nor
    // lists the folder a second time.
    const bool detail = request.ShowViewStyle && GetSettingInt("LabelDataViewStyle", kViewStyleIcons) == kViewStyleReport;
    chkDetail_->setChecked(detail);
    cbSize_->setEnabled(!detail);
    connect(chkDetail_, &QCheckBox::toggled, this, [this](bool on) {
        SetSettingInt("LabelDataViewStyle", on ? kViewStyleReport : kViewStyleIcons);
        cbSize_->setEnabled(!on);
        relist();
    });
    // A size change only redraws the icons at the new size; the folder is not scanned again.
    connect(cbSize_, &QComboBox::currentIndexChanged, this, [this] { applySize(); });
    connect(lvThumbnails_, &QListWidget::itemSelectionChanged, this, &TfrmLabelDataBrowser::updateOk);
    connect(lvDetails_, &QTreeWidget::itemSelectionChanged, this, &TfrmLabelDataBrowser::updateOk);
    // Activating a row (double-click or Enter) accepts the dialog, as OK does.
    connect(lvThumbnails_, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(lvDetails_, &QTreeWidget::itemActivated, this, [this] { accept(); });

    // The grid size is set before the first listing, so the items are created into a grid of the
    // right size.
    PrepareForm(this);
    applySize();
    SetFolder(defaultFolder(request.History));
}

// Cancelled in the destructor body, so the loader stops before any member is destroyed.
TfrmLabelDataBrowser::~TfrmLabelDataBrowser() { loader_.Cancel(); }

void TfrmLabelDataBrowser::done(int result)
{
    // Nothing is read for a window that is gone.
    loader_.Cancel();
    QDialog::done(result);
}

bool TfrmLabelDataBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the folder field presses "参照" rather than OK.
    if (watched == edtFolder_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so the dialog's default OK button never sees it.
            btnBrowse_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLabelDataBrowser::browse()
{
    // A missing ChooseFolder counts as a cancel.
    const QString chosen = ChooseFolder ? ChooseFolder(this, edtFolder_->text()) : QString();
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(chosen);
    // The folder joins the history only when it differs from the one already listed, and it is
    // stored with native separators.
    if (!sameFile(folder, listedFolder_) && request_.History)
        request_.History->Add(QDir::toNativeSeparators(folder).toStdString());
    SetFolder(folder);
}

void TfrmLabelDataBrowser::fillHistoryMenu()
{
    historyMenu_->clear();
    if (!request_.History)
        return;
    for (const std::string& item : request_.History->Items()) {
        const QString folder = QString::fromStdString(item);
        QString text = folder;
        // A single '&' in a menu caption would mark a mnemonic, so each one is doubled to show the
        // path as it is.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        connect(historyMenu_->addAction(text), &QAction::triggered, this, [this, folder] { SetFolder(folder); });
    }
    historyMenu_->addSeparator();
    // This entry is reached only after the null check above, so History is set whenever it runs.
    connect(historyMenu_->addAction(QStringLiteral("履歴の消去")), &QAction::triggered, this,
            [this] { request_.History->Clear(); });
}

void TfrmLabelDataBrowser::SetFolder(const QString& folder)
{
    edtFolder_->setText(QDir::toNativeSeparators(folder));
    // listedFolder_ holds the cleaned form; the field shows native separators, so the two can
    // differ in text.
    listedFolder_ = QDir::cleanPath(folder);
    relist();
}

QString TfrmLabelDataBrowser::Folder() const { return listedFolder_; }

bool TfrmLabelDataBrowser::DetailView() const { return chkDetail_->isChecked(); }

void TfrmLabelDataBrowser::SetDetailView(bool detail) { chkDetail_->setChecked(detail && request_.ShowViewStyle); }

int TfrmLabelDataBrowser::ThumbnailSize() const { return cbSize_->currentData().toInt(); }

void TfrmLabelDataBrowser::SetThumbnailSize(int pixels)
{
    const int index = cbSize_->findData(pixels);
    if (index >= 0)
        cbSize_->setCurrentIndex(index);
}

void TfrmLabelDataBrowser::relist()
{
    // Stops the previous listing's reads. The generation bump makes any result that is already
    // queued stale.
    loader_.Cancel();
    ++generation_;
    previewsShown_ = 0;
    previewsPending_ = 0;
    // Read before the scan replaces the entries: the current selection is kept, or the request's
    // preselection is used when nothing is selected.
    const std::optional<TDocumentChoice> keep = Selected() ? Selected() : request_.Preselect;

    // In the detail view the scan lists whole files only, so every entry below becomes WholeFile
    // and no preview is requested.
    entries_.WholeFilesOnly = DetailView();
    TFaceInfo anyFace;
    anyFace.FacePurpose = "*";
    entries_.ScanFolder(listedFolder_.toStdString(), &anyFace);

    // Each thumb starts out Pending and is indexed like entries_.
    thumbs_.assign(std::size_t(entries_.Count()), {});
    std::vector<TPreviewRequest> requests;
    std::vector<int> requested;
    for (int i = 0; i < entries_.Count(); ++i) {
        const TTemplateInfo& entry = entries_.Item(i);
        if (entry.WholeFile) {
            thumbs_[std::size_t(i)].State = TThumbState::WholeFile;
            continue;
        }
        // requested[k] records which entry the k-th request belongs to, because whole files are
        // skipped. Example: entries {whole, face, face} give requested = {1, 2}.
        requests.push_back({entry.FileName, entry.Sheet, entry.Face});
        requested.push_back(i);
    }
    if (DetailView()) {
        fillDetails();
        pages_->setCurrentWidget(lvDetails_);
    } else {
        fillThumbnails();
        pages_->setCurrentWidget(lvThumbnails_);
    }
    showWarningIfEmpty();
    if (keep)
        SelectEntry(*keep);
    updateOk();

    // Nothing is loaded for the detail view or for a folder with no faces, and previewsPending_
    // stays 0.
    if (DetailView() || requests.empty())
        return;
    previewsPending_ = int(requests.size());
    const unsigned generation = generation_;
    // The callback captures requested by value and the generation current at the start.
    loader_.Start(std::move(requests), [this, generation, requested](TPreviewResult&& result) {
        // Maps the request index back to the entry index: with requested = {1, 2}, a result for
        // request 0 becomes entry 1.
        result.Index = requested[std::size_t(result.Index)];
        // The moved result is held in a shared_ptr, so the queued lambda carries only a pointer
        // into the user-interface thread.
        auto arrived = std::make_shared<TPreviewResult>(std::move(result));
        QMetaObject::invokeMethod(
            this, [this, generation, arrived] { previewArrived(generation, *arrived); }, Qt::QueuedConnection);
    });
}

void TfrmLabelDataBrowser::fillThumbnails()
{
    lvThumbnails_->clear();
    // Faces of a file with several are told apart by sheet and face.
    std::map<std::string, int> perFile;
    // First pass: counts the entries of each file, so the second pass knows which files have more
    // than one face.
    for (int i = 0; i < entries_.Count(); ++i)
        ++perFile[entries_.Item(i).FileName];
    for (int i = 0; i < entries_.Count(); ++i) {
        const TTemplateInfo& entry = entries_.Item(i);
        QString text = QFileInfo(QString::fromStdString(entry.FileName)).fileName();
        if (!entry.WholeFile && perFile[entry.FileName] > 1)
            text += QStringLiteral("\n%1-%2").arg(entry.Sheet + 1).arg(entry.Face + 1);
        auto* item = new QListWidgetItem(thumbnailIcon(thumbs_[std::size_t(i)]), text, lvThumbnails_);
        item->setToolTip(QString::fromStdString(entry.FileName));
        // The entry index is stored on the item; selectedIndex reads it back from here.
        item->setData(Qt::UserRole, i);
    }
}

void TfrmLabelDataBrowser::fillDetails()
{
    lvDetails_->clear();
    const QLocale locale;
    for (int i = 0; i < entries_.Count(); ++i) {
        const QFileInfo file(QString::fromStdString(entries_.Item(i).FileName));
        auto* item = new QTreeWidgetItem(lvDetails_);
        item->setText(0, file.fileName());
        // Details show the file's date and size, read when the list is filled.
        item->setText(1, locale.toString(file.lastModified(), QStringLiteral("yyyy/MM/dd HH:mm")));
        item->setText(2, locale.formattedDataSize(file.size(), 1, QLocale::DataSizeTraditionalFormat));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, file.filePath());
        item->setData(0, Qt::UserRole, i);
    }
    lvDetails_->resizeColumnToContents(1);
    lvDetails_->resizeColumnToContents(2);
}

void TfrmLabelDataBrowser::previewArrived(unsigned generation, TPreviewResult& result)
{
    // Drops results from an earlier listing and indices outside the current thumbs.
    if (generation != generation_ || result.Index < 0 || result.Index >= int(thumbs_.size()))
        return;
    TThumb& thumb = thumbs_[std::size_t(result.Index)];
    switch (result.State) {
    case TPreviewState::Ready:
        thumb.State = TThumbState::Ready;
        thumb.Preview = std::move(result.Image);
        break;
    case TPreviewState::NeedsDrawing:
        // This kind of result is drawn here on the user-interface thread; no picture, or a null
        // drawing, counts as Empty.
        thumb.Preview = result.Picture ? RenderPreview(*result.Picture) : QImage();
        thumb.State = thumb.Preview.isNull() ? TThumbState::Empty : TThumbState::Ready;
        break;
    case TPreviewState::Empty:
        thumb.State = TThumbState::Empty;
        break;
    case TPreviewState::Damaged:
        thumb.State = TThumbState::Damaged;
        thumb.Error = QString::fromStdString(result.Error);
        break;
    }
    // previewsPending_ falls to 0 when the last request of the listing arrives; PreviewsPending
    // reports that.
    --previewsPending_;
    ++previewsShown_;
    // item() returns null for a row that is not in the thumbnail list; the thumb is still updated
    // and counted.
    if (QListWidgetItem* item = lvThumbnails_->item(result.Index)) {
        item->setIcon(thumbnailIcon(thumb));
        if (thumb.State == TThumbState::Damaged)
            item->setToolTip(item->toolTip() + QLatin1Char('\n') + thumb.Error);
    }
    if (OnPreviewShown)
        OnPreviewShown();
}

QIcon TfrmLabelDataBrowser::thumbnailIcon(const TThumb& thumb) const
{
    // Icons are drawn at the current combo size, so applySize must draw them again after a size
    // change.
    const int size = ThumbnailSize();
    QImage source;
    switch (thumb.State) {
    case TThumbState::Ready:
        source = thumb.Preview;
        break;
    case TThumbState::WholeFile:
        source = whiteSquare();
        break;
    case TThumbState::Empty:
        source = placeholderImage();
        break;
    case TThumbState::Damaged:
        source = damagedImage();
        break;
    case TThumbState::Pending:
        break;
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (source.isNull()) {
        // Still being read: a pale frame keeps the place.
        painter.setPen(QColor(0xD8, 0xD8, 0xD8));
        painter.drawRect(0, 0, size - 1, size - 1);
        return QIcon(pixmap);
    }
    // Fitted into the square, its proportions kept.
    const double scale = std::min(double(size - 2) / source.width(), double(size - 2) / source.height());
    // Each side is at least 1 pixel, so a very thin preview still draws.
    const QSize fitted(std::max(1, qRound(source.width() * scale)), std::max(1, qRound(source.height() * scale)));
    const QRect target(QPoint((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, source);
    // A white face must still show where it ends.
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    // Widened one pixel up and left, so the frame lies on the picture's edge on every side.
    painter.drawRect(target.adjusted(-1, -1, 0, 0));
    return QIcon(pixmap);
}

void TfrmLabelDataBrowser::applySize()
{
    const int size = ThumbnailSize();
    lvThumbnails_->setIconSize(QSize(size, size));
    // Room for two lines of name below the picture, and for a name beside
    // the smallest pictures.
    const int lineHeight = lvThumbnails_->fontMetrics().height();
    // The width is at least 110 so names fit beside small pictures: size 50 gives a 110-wide cell,
    // size 200 a 216-wide cell. The height is the picture plus two text lines plus 14.
    lvThumbnails_->setGridSize(QSize(std::max(size + 16, 110), size + 2 * lineHeight + 14));
    // Both counts bound the loop, so a list shorter or longer than thumbs_ is never indexed past
    // its end.
    for (int i = 0; i < lvThumbnails_->count() && i < int(thumbs_.size()); ++i)
        lvThumbnails_->item(i)->setIcon(thumbnailIcon(thumbs_[std::size_t(i)]));
}

void TfrmLabelDataBrowser::showWarningIfEmpty()
{
    // An empty folder shows the warning only when the request supplied warning lines; otherwise
    // the empty list stays.
    if (entries_.Count() == 0 && !request_.WarningLines.isEmpty())
        pages_->setCurrentWidget(pnlWarning_);
}

bool TfrmLabelDataBrowser::WarningShown() const { return pages_->currentWidget() == pnlWarning_; }

bool TfrmLabelDataBrowser::EntryDamaged(int index) const
{
    // Out-of-range indices count as not damaged.
    return index >= 0 && index < int(thumbs_.size()) && thumbs_[std::size_t(index)].State == TThumbState::Damaged;
}

int TfrmLabelDataBrowser::selectedIndex() const
{
    if (DetailView()) {
        const QList<QTreeWidgetItem*> items = lvDetails_->selectedItems();
        // The stored entry index is read, not the row number.
        return items.isEmpty() ? -1 : items.front()->data(0, Qt::UserRole).toInt();
    }
    const QList<QListWidgetItem*> items = lvThumbnails_->selectedItems();
    return items.isEmpty() ? -1 : items.front()->data(Qt::UserRole).toInt();
}

std::optional<TDocumentChoice> TfrmLabelDataBrowser::Selected() const
{
    const int index = selectedIndex();
    // The index is checked against entries_, so a stale row never reads past the entries.
    if (index < 0 || index >= entries_.Count())
        return std::nullopt;
    const TTemplateInfo& entry = entries_.Item(index);
    return TDocumentChoice{QString::fromStdString(entry.FileName), entry.Sheet, entry.Face};
}

bool TfrmLabelDataBrowser::SelectEntry(const TDocumentChoice& choice)
{
    for (int i = 0; i < entries_.Count(); ++i) {
        const TTemplateInfo& entry = entries_.Item(i);
        // Files are matched with SameText. The first entry that matches becomes current and is
        // scrolled into view.
        if (!sameFile(QString::fromStdString(entry.FileName), choice.FileName))
            continue;
        // A file listed whole stands for each of its faces.
        if (!entry.WholeFile && (entry.Sheet != choice.Sheet || entry.Face != choice.Face))
            continue;
        if (DetailView()) {
            QTreeWidgetItem* item = lvDetails_->topLevelItem(i);
            lvDetails_->setCurrentItem(item);
            lvDetails_->scrollToItem(item);
        } else {
            QListWidgetItem* item = lvThumbnails_->item(i);
            lvThumbnails_->setCurrentItem(item);
            lvThumbnails_->scrollToItem(item);
        }
        return true;
    }
    return false;
}

// OK is enabled only while an entry is selected.
void TfrmLabelDataBrowser::updateOk() { buttons_->button(QDialogButtonBox::Ok)->setEnabled(selectedIndex() >= 0); }

std::optional<TDocumentChoice> ShowLabelDataBrowser(const TLabelDataBrowserRequest& request, QWidget* parent)
{
    // An installed handler answers in place of the window, and no dialog is built.
    if (browserHandler())
        return browserHandler()(request);
    TfrmLabelDataBrowser browser(request, parent);
    if (browser.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read before the dialog goes out of scope, while its list still exists.
    return browser.Selected();
}

TLabelDataBrowserHandler SetLabelDataBrowserHandler(TLabelDataBrowserHandler handler)
{
    // The stored handler is moved out and replaced; installing an empty handler makes
    // ShowLabelDataBrowser show the window again.
    TLabelDataBrowserHandler previous = std::move(browserHandler());
    browserHandler() = std::move(handler);
    return previous;
}

}  // namespace orvella
