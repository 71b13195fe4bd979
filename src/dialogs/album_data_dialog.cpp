/*
 * Implements the album dialog on a TAlbums store and one working TAlbumInfo copy. The constructor
 * opens the store, loads the album at the shared static CurrentIndex into working_ and paints it.
 * Title, artist and grid edits change only working_. Each command that leaves the album calls
 * writeBack first, which stores working_ only when it differs and asks before overwriting a
 * damaged entry. Commands run through guarded, so a thrown std::exception becomes a warning box.
 * Window bounds are read from and written to the settings store.
 */
#include "dialogs/album_data_dialog.h"

#include "dialogs/display_items_dialog.h"
#include "formats/storage_error.h"
#include "frame/app_frame.h"
#include "frame/history_manager.h"
#include "music/album_search.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvella {

namespace {

const char* const kPlaylistFailed = "プレイリストの読み込みに失敗したか、内容が正しくありません";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// One history for the whole run, made on first use; the keyword box is filled from it, and each
// non-empty search is added to it.
THistoryManager& KeywordHistory()
{
    static THistoryManager history = [] {
        THistoryManager made;
        made.RegistryKey = "$(FindAlbumHistory)";
        return made;
    }();
    return history;
}

// The window's bounds live under "AlbumsInfo" in the settings key.
std::optional<std::string> BoundsKey()
{
    // Without an application frame there is no settings key, so bounds are neither restored nor
    // saved.
    const std::optional<std::string> key = AppFrame() ? SettingsKey() : std::nullopt;
    if (!key)
        return std::nullopt;
    return *key + "\\AlbumsInfo";
}

constexpr const char* kBoundNames[4] = {"FormLeft", "FormTop", "FormRight", "FormBottom"};

// Remembers the last playlist path of this run so the next file dialog starts there; empty at
// first.
std::string& LastPlaylist()
{
    static std::string file;
    return file;
}

} // namespace

// The user picks any file and only its folder counts; on cancel, false is returned and fileNames
// and folder stay untouched.
bool SelectMusicFolder(QWidget* parent, std::vector<std::string>& fileNames, std::string& folder)
{
    const QString picked
        = QFileDialog::getOpenFileName(parent, QStringLiteral("フォルダ内のファイルを選択してください"));
    if (picked.isEmpty())
        return false;
    folder = QFileInfo(picked).absolutePath().toStdString();
    fileNames = ListFolderFiles(folder);
    return true;
}

// A function-local static, so the position outlives each dialog and is shared by every instance in
// one run.
int& TfrmAlbumData::CurrentIndex()
{
    static int index = 0;
    return index;
}

TfrmAlbumData::TfrmAlbumData(QWidget* parent, const std::string& storeFile)
    : QDialog(parent)
{
    RegisterAlbumClasses();
    build();
    storeOpen_ = openStore(storeFile);
    if (!storeOpen_)
        return;
    // openStore leaves at least one album, so the clamp range is never empty; an index from an
    // earlier dialog past a now shorter store is pulled back, e.g. 7 with 5 albums becomes 4.
    CurrentIndex() = std::clamp(CurrentIndex(), 0, albums_.Count() - 1);
    working_.Assign(albums_.Album(CurrentIndex()));
    showAlbum();
}

TfrmAlbumData::~TfrmAlbumData() = default;

int TfrmAlbumData::exec()
{
    if (!storeOpen_)
        return QDialog::Rejected;
    return QDialog::exec();
}

bool TfrmAlbumData::openStore(const std::string& storeFile)
{
    QWidget* owner = parentWidget();
    const QString caption = QStringLiteral("アルバム情報");
    // The outer try also catches what the inner handler's reopen or the blank-album store throws,
    // as well as errors that are not EStorageError.
    try {
        try {
            albums_.Open(storeFile, false);
        } catch (const EStorageError& error) {
            // Closed first, so the failed open holds nothing while the user decides or while the
            // file is set aside.
            albums_.Close();
            const QString what = QStringLiteral("アルバム情報ファイルを読み込めませんでした。\n\n%1\n%2")
                                     .arg(Q(storeFile), QString::fromUtf8(error.what()));
            // Only a file that is not a readable compound file is set aside;
            // one that is missing a permission or held by another program is
            // left for the user to free.
            if (error.Code() != TStorageCode::InvalidHeader && error.Code() != TStorageCode::DocfileCorrupt) {
                QMessageBox::warning(owner, caption, what);
                return false;
            }
            const QString offer = QStringLiteral(
                "\n\nこのファイルは名前の末尾に .damaged を付けて残し、新しいアルバム情報を作成しますか?");
            if (QMessageBox::question(owner, caption, what + offer, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                return false;
            SetAsideStoreFile(storeFile);
            // A failure of this reopen is not handled by the inner catch; it reaches the outer one
            // and the dialog does not open.
            albums_.Open(storeFile, false);
        }
        // A new or emptied store gets one blank album so CurrentIndex always has an entry.
        if (albums_.Count() == 0)
            albums_.Store(TAlbumInfo(), -1);
    } catch (const std::exception& error) {
        albums_.Close();
        QMessageBox::warning(owner, caption,
            QStringLiteral("アルバム情報ファイルを開けませんでした。\n\n%1\n%2")
                .arg(Q(storeFile), QString::fromUtf8(error.what())));
        return false;
    }
    // The first few by number, so that a store full of damage still gives
    // a message that fits the screen.
    constexpr int kListed = 10;
    QStringList damaged;
    int damagedCount = 0;
    // Every damaged album is counted, but only the first kListed are listed by 1-based number;
    // e.g. 13 damaged list ten numbers, then ほか 3 件.
    for (int i = 0; i < albums_.Count(); ++i)
        if (albums_.Damaged(i) && ++damagedCount <= kListed)
            damaged << QString::number(i + 1);
    if (damagedCount > kListed)
        damaged << QStringLiteral("ほか %1 件").arg(damagedCount - kListed);
    // Damaged albums are only reported; the store still opens.
    if (damagedCount > 0)
        QMessageBox::warning(owner, caption,
            QStringLiteral("壊れているため読み込めなかったアルバムがあります (%1 番目)。\n"
                           "空のアルバムとして表示します。内容を置き換える前に確認します。")
                .arg(damaged.join(QStringLiteral(", "))));
    return true;
}

void TfrmAlbumData::build()
{
    setWindowTitle(QStringLiteral("アルバム情報"));
    resize(720, 520);

    title_ = new QLineEdit;
    artist_ = new QLineEdit;
    // textEdited fires only for user edits, not for setText, so showAlbum repainting these fields
    // does not write into working_.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) { working_.Title = text.toStdString(); });
    connect(
        artist_, &QLineEdit::textEdited, this, [this](const QString& text) { working_.Artist = text.toStdString(); });

    first_ = new QPushButton(QStringLiteral("|<"));
    previous_ = new QPushButton(QStringLiteral("<"));
    next_ = new QPushButton(QStringLiteral(">"));
    last_ = new QPushButton(QStringLiteral(">|"));
    position_ = new QLabel;
    // All navigation goes through MoveTo, which stores the current album first and clamps the
    // target index.
    connect(first_, &QPushButton::clicked, this, [this] { guarded([this] { MoveTo(0); }); });
    connect(previous_, &QPushButton::clicked, this, [this] { guarded([this] { MoveTo(CurrentIndex() - 1); }); });
    connect(next_, &QPushButton::clicked, this, [this] { guarded([this] { MoveTo(CurrentIndex() + 1); }); });
    connect(last_, &QPushButton::clicked, this, [this] { guarded([this] { MoveTo(albums_.Count() - 1); }); });

    auto* add = new QPushButton(QStringLiteral("アルバムの追加"));
    auto* addMenu = new QMenu(add);
    // copyCurrent_ is read when the entry fires; it is created just below, before any click can
    // happen.
    addMenu->addAction(
        QStringLiteral("最後尾に追加"), this, [this] { guarded([this] { AddAlbum(0, copyCurrent_->isChecked()); }); });
    addMenu->addAction(QStringLiteral("現在の位置に追加"), this,
        [this] { guarded([this] { AddAlbum(1, copyCurrent_->isChecked()); }); });
    addMenu->addAction(
        QStringLiteral("先頭に追加"), this, [this] { guarded([this] { AddAlbum(2, copyCurrent_->isChecked()); }); });
    add->setMenu(addMenu);
    copyCurrent_ = new QCheckBox(QStringLiteral("現在の内容をコピーする"));

    auto* remove = new QPushButton(QStringLiteral("アルバムの削除"));
    auto* removeMenu = new QMenu(remove);
    removeMenu->addAction(
        QStringLiteral("現在のアルバム"), this, [this] { guarded([this] { DeleteCurrentAlbum(); }); });
    removeMenu->addAction(QStringLiteral("すべてのアルバムを削除"), this, [this] {
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("すべてのアルバムを削除しますか?"))
            == QMessageBox::Yes)
            guarded([this] { DeleteAllAlbums(); });
    });
    remove->setMenu(removeMenu);

    // Column 0 is a read-only number; columns 1 to 4 map to Title, Time, Artist and Album, the
    // order showTracks and cellEdited both use.
    grid_ = new QTableWidget(0, 5);
    grid_->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("タイトル"), QStringLiteral("時間"),
        QStringLiteral("アーティスト"), QStringLiteral("アルバム")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setColumnWidth(0, 44);
    grid_->setColumnWidth(2, 64);
    grid_->setColumnWidth(3, 150);
    grid_->setColumnWidth(4, 150);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // cellChanged also fires while showTracks fills items; cellEdited ignores those through
    // filling_.
    connect(grid_, &QTableWidget::cellChanged, this, &TfrmAlbumData::cellEdited);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateCommands(); });

    insertTrack_ = new QPushButton(QStringLiteral("挿入(&I)"));
    deleteTrack_ = new QPushButton(QStringLiteral("削除(&D)"));
    moveUp_ = new QPushButton(QStringLiteral("上へ(&U)"));
    moveDown_ = new QPushButton(QStringLiteral("下へ(&N)"));
    connect(insertTrack_, &QPushButton::clicked, this, [this] { insertTrack(); });
    connect(deleteTrack_, &QPushButton::clicked, this, [this] { deleteTrack(); });
    connect(moveUp_, &QPushButton::clicked, this, [this] { moveTrack(-1); });
    connect(moveDown_, &QPushButton::clicked, this, [this] { moveTrack(1); });

    auto* folder = new QPushButton(QStringLiteral("フォルダからのインポート(&O)..."));
    folder->setToolTip(QStringLiteral("Shift キーを押しながらで、フォルダ名・ファイル名を解析しません"));
    connect(folder, &QPushButton::clicked, this, [this] {
        // The modifier is read while the click is handled, before the folder dialog opens, so
        // Shift must be held when clicking.
        const bool withoutNames = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        std::vector<std::string> names;
        std::string path;
        // names and path are captured by reference; this is safe here because guarded runs the
        // lambda synchronously.
        if (SelectMusicFolder(this, names, path))
            guarded([&] { ImportFolder(path, names, withoutNames); });
    });
    auto* playlist = new QPushButton(QStringLiteral("MP3プレイリストからのインポート(&P)..."));
    connect(playlist, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("プレイリストを開く"), Q(LastPlaylist()),
            QStringLiteral("プレイリスト (*.m3u *.m3u8 *.asx *.wax *.wvx *.txt *.xml);;すべてのファイル (*)"));
        if (file.isEmpty())
            return;
        guarded([&] {
            if (!ImportPlaylist(file.toStdString()))
                QMessageBox::warning(this, windowTitle(), QString::fromUtf8(kPlaylistFailed));
        });
    });

    keyword_ = new QComboBox;
    keyword_->setEditable(true);
    keyword_->setInsertPolicy(QComboBox::NoInsert);
    keyword_->lineEdit()->setPlaceholderText(QStringLiteral("キーワード"));
    if (AppFrame()) {
        try {
            for (const std::string& item : KeywordHistory().Items())
                keyword_->addItem(Q(item));
        } catch (const std::exception&) {
            // Without a readable history the search still works.
        }
    }
    // Adding items to an editable combo box fills its text with the first one, so the text is
    // cleared here.
    keyword_->setCurrentText(QString());
    fuzzy_ = new QRadioButton(QStringLiteral("あいまい検索(&F)"));
    auto* strict = new QRadioButton(QStringLiteral("厳密に検索(&R)"));
    fuzzy_->setChecked(true);
    auto* find = new QPushButton(QStringLiteral("キーワードの検索"));
    auto search = [this] {
        guarded([this] {
            const std::string keyword = keyword_->currentText().toStdString();
            if (!keyword.empty() && AppFrame())
                KeywordHistory().Add(keyword);
            if (!FindNext(keyword, fuzzy_->isChecked()))
                QMessageBox::information(this, windowTitle(), QStringLiteral("見つかりませんでした"));
        });
    };
    connect(find, &QPushButton::clicked, this, search);
    connect(keyword_->lineEdit(), &QLineEdit::returnPressed, this, search);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* head = new QGridLayout;
    auto* titleLabel = new QLabel(QStringLiteral("タイトル(&T):"));
    titleLabel->setBuddy(title_);
    auto* artistLabel = new QLabel(QStringLiteral("アーティスト(&A):"));
    artistLabel->setBuddy(artist_);
    head->addWidget(titleLabel, 0, 0);
    head->addWidget(title_, 0, 1);
    head->addWidget(artistLabel, 1, 0);
    head->addWidget(artist_, 1, 1);
    auto* navigation = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_),
             static_cast<QWidget*>(position_), static_cast<QWidget*>(next_), static_cast<QWidget*>(last_)})
        navigation->addWidget(w);
    navigation->addStretch();
    navigation->addWidget(add);
    navigation->addWidget(copyCurrent_);
    navigation->addWidget(remove);
    auto* trackButtons = new QVBoxLayout;
    for (QPushButton* b : {insertTrack_, deleteTrack_, moveUp_, moveDown_})
        trackButtons->addWidget(b);
    trackButtons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid_, 1);
    middle->addLayout(trackButtons);
    auto* imports = new QHBoxLayout;
    imports->addWidget(folder);
    imports->addWidget(playlist);
    imports->addStretch();
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(keyword_, 1);
    searchRow->addWidget(fuzzy_);
    searchRow->addWidget(strict);
    searchRow->addWidget(find);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(navigation);
    layout->addLayout(head);
    layout->addLayout(middle, 1);
    layout->addLayout(imports);
    layout->addLayout(searchRow);
    layout->addWidget(buttons);
    // Runs last, so stored bounds override the size set by resize above.
    restoreBounds();
}

void TfrmAlbumData::restoreBounds()
{
    const std::optional<std::string> key = BoundsKey();
    if (!key)
        return;
    int bounds[4];
    for (int i = 0; i < 4; ++i)
        bounds[i] = AppFrame()->SettingsStore().ReadInteger(*key, kBoundNames[i]).value_or(-1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(0, 0);
    // Stored values are right and bottom edges, not sizes. They must be non-negative and form a
    // non-empty rectangle. The left edge must be more than 16 pixels inside the screen width and
    // the top at most 16 pixels above its bottom. E.g. 100,50,820,570 on 1920x1080 gives a 720x520
    // window at 100,50; without a screen nothing passes.
    const bool usable = bounds[0] >= 0 && bounds[1] >= 0 && bounds[2] >= 0 && bounds[3] >= 0
        && bounds[0] + 16 < size.width() && bounds[1] + 16 <= size.height() && bounds[2] > bounds[0]
        && bounds[3] > bounds[1];
    if (usable)
        setGeometry(bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]);
}

void TfrmAlbumData::saveBounds()
{
    const std::optional<std::string> key = BoundsKey();
    if (!key)
        return;
    const QRect frame = geometry();
    // Right and bottom are stored as left plus width and top plus height, the edges restoreBounds
    // subtracts back.
    const int bounds[4] = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    try {
        for (int i = 0; i < 4; ++i)
            AppFrame()->SettingsStore().WriteInteger(*key, kBoundNames[i], bounds[i]);
    } catch (const std::exception&) {
        // The bounds are a convenience; closing goes on without them.
    }
}

void TfrmAlbumData::done(int result)
{
    // OK, Cancel and closing the window all end in done, so bounds are saved however the dialog
    // closes.
    saveBounds();
    QDialog::done(result);
}

// Only std::exception is caught; its what() text is shown as UTF-8 and the dialog stays open.
void TfrmAlbumData::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void TfrmAlbumData::writeBack()
{
    const int index = CurrentIndex();
    // Unchanged or out-of-range albums are skipped, so paging through albums never rewrites the
    // store or asks about damage.
    if (index < 0 || index >= albums_.Count() || SameAlbum(working_, albums_.Album(index)))
        return;
    // Declining replacement drops the change; callers carry on as if it had been stored.
    if (albums_.Damaged(index) && !replaceDamaged(index))
        return;
    albums_.Store(working_, index);
}

bool TfrmAlbumData::replaceDamaged(int index)
{
    return QMessageBox::question(this, windowTitle(),
               QStringLiteral("%1 番目のアルバムは壊れていて読み込めませんでした。\n"
                              "表示中の内容で置き換えますか? 置き換えない場合、この変更は保存されません。")
                   .arg(index + 1),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void TfrmAlbumData::MoveTo(int index)
{
    // writeBack runs before the clamp, so the old album is saved under its old index.
    writeBack();
    if (albums_.Count() == 0)
        return;
    CurrentIndex() = std::clamp(index, 0, albums_.Count() - 1);
    working_.Assign(albums_.Album(CurrentIndex()));
    showAlbum();
}

void TfrmAlbumData::showAlbum()
{
    title_->setText(Q(working_.Title));
    artist_->setText(Q(working_.Artist));
    position_->setText(QStringLiteral("%1 / %2").arg(CurrentIndex() + 1).arg(albums_.Count()));
    showTracks();
}

void TfrmAlbumData::showTracks()
{
    filling_ = true;
    const int tracks = working_.TrackCount();
    // Two blank rows follow the tracks for typing new ones; with 3 tracks there are 5 rows, and
    // typing in row index 4 adds two tracks, the first empty.
    grid_->setRowCount(tracks + 2);
    for (int row = 0; row < tracks + 2; ++row) {
        const bool hasTrack = row < tracks;
        auto* number = new QTableWidgetItem(hasTrack ? QString::number(row + 1) : QString());
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid_->setItem(row, 0, number);
        const TTrackInfo* track = hasTrack ? &working_.Tracks.Get(std::size_t(row)) : nullptr;
        const std::string values[4] = {
            track ? track->Title : "", track ? track->Time : "", track ? track->Artist : "", track ? track->Album : ""};
        for (int column = 1; column <= 4; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(Q(values[column - 1])));
    }
    filling_ = false;
    updateCommands();
}

void TfrmAlbumData::cellEdited(int row, int column)
{
    if (filling_ || column < 1)
        return;
    const std::string text = grid_->item(row, column)->text().toStdString();
    const bool grew = row >= working_.TrackCount();
    // Editing a blank row appends empty tracks up to and including that row.
    while (working_.TrackCount() <= row)
        working_.Tracks.Add();
    TTrackInfo& track = working_.Tracks.Get(std::size_t(row));
    std::string* fields[4] = {&track.Title, &track.Time, &track.Artist, &track.Album};
    *fields[column - 1] = text;
    // Rebuilding renumbers and restores the two blank rows; the cursor then returns to the edited
    // cell.
    if (grew) {
        const int currentColumn = grid_->currentColumn();
        showTracks();
        grid_->setCurrentCell(row, currentColumn);
    }
}

int TfrmAlbumData::currentTrackRow() const
{
    const int row = grid_->currentRow();
    // Blank rows count as no track, so track commands are disabled there.
    return row >= 0 && row < working_.TrackCount() ? row : -1;
}

void TfrmAlbumData::updateCommands()
{
    const int row = currentTrackRow();
    insertTrack_->setEnabled(row >= 0);
    deleteTrack_->setEnabled(row >= 0);
    moveUp_->setEnabled(row > 0);
    moveDown_->setEnabled(row >= 0 && row + 1 < working_.TrackCount());
    first_->setEnabled(CurrentIndex() > 0);
    previous_->setEnabled(CurrentIndex() > 0);
    next_->setEnabled(CurrentIndex() + 1 < albums_.Count());
    last_->setEnabled(CurrentIndex() + 1 < albums_.Count());
}

void TfrmAlbumData::insertTrack()
{
    const int row = currentTrackRow();
    if (row < 0)
        return;
    working_.Tracks.Insert(std::size_t(row));
    showTracks();
    grid_->setCurrentCell(row, 1);
}

void TfrmAlbumData::deleteTrack()
{
    const int row = currentTrackRow();
    if (row < 0)
        return;
    working_.Tracks.Delete(std::size_t(row));
    showTracks();
    // Selects the track now in the deleted row, or the new last one; e.g. deleting row 2 of 3
    // selects row 1, and with none left row 0.
    grid_->setCurrentCell(std::min(row, std::max(working_.TrackCount() - 1, 0)), 1);
}

void TfrmAlbumData::moveTrack(int delta)
{
    const int row = currentTrackRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other >= working_.TrackCount())
        return;
    TTrackInfo& a = working_.Tracks.Get(std::size_t(row));
    TTrackInfo& b = working_.Tracks.Get(std::size_t(other));
    // Only the four fields are swapped; the cursor follows the moved track, and a cursor in the
    // number column moves to column 1.
    std::swap(a.Title, b.Title);
    std::swap(a.Artist, b.Artist);
    std::swap(a.Time, b.Time);
    std::swap(a.Album, b.Album);
    showTracks();
    grid_->setCurrentCell(other, grid_->currentColumn() < 1 ? 1 : grid_->currentColumn());
}

void TfrmAlbumData::ImportFolder(
    const std::string& folder, const std::vector<std::string>& fileNames, bool withoutFolderNames)
{
    // The current album is stored first; the imported content is stored only by a later writeBack.
    writeBack();
    AlbumFromFolder(folder, fileNames, working_, withoutFolderNames);
    showAlbum();
}

bool TfrmAlbumData::ImportPlaylist(const std::string& playlistFile)
{
    writeBack();
    // Remembered even if the import fails, so the file dialog reopens there.
    LastPlaylist() = playlistFile;
    if (!AlbumFromPlaylist(playlistFile, working_))
        return false;
    showAlbum();
    return true;
}

void TfrmAlbumData::AddAlbum(int where, bool copyCurrent)
{
    writeBack();
    TAlbumInfo added;
    if (copyCurrent)
        added.Assign(working_);
    // 1 inserts at CurrentIndex without changing it, so the album shown is whatever is at that
    // place now; any value other than 0 or 1 acts as 2.
    if (where == 0) {
        albums_.Store(added, -1);
        CurrentIndex() = albums_.Count() - 1;
    } else if (where == 1) {
        albums_.InsertAt(added, CurrentIndex());
    } else {
        albums_.InsertAt(added, 0);
        CurrentIndex() = 0;
    }
    // Reloading from the store makes working_ match what was stored, so the next writeBack finds
    // nothing to do.
    working_.Assign(albums_.Album(CurrentIndex()));
    showAlbum();
}

void TfrmAlbumData::DeleteCurrentAlbum()
{
    // No writeBack: unsaved edits to this album are discarded with it.
    albums_.Delete(CurrentIndex());
    if (albums_.Count() == 0)
        albums_.Store(TAlbumInfo(), -1);
    // Keeps the position if later albums exist, else the new last; e.g. deleting album 5 of 5
    // shows 4 of 4.
    CurrentIndex() = std::clamp(CurrentIndex(), 0, albums_.Count() - 1);
    working_.Assign(albums_.Album(CurrentIndex()));
    showAlbum();
}

void TfrmAlbumData::DeleteAllAlbums()
{
    // Deleting from the end keeps each remaining index valid.
    for (int i = albums_.Count() - 1; i >= 0; --i)
        albums_.Delete(i);
    albums_.Store(TAlbumInfo(), -1);
    CurrentIndex() = 0;
    working_.Assign(albums_.Album(0));
    showAlbum();
}

bool TfrmAlbumData::FindNext(const std::string& keyword, bool fuzzy)
{
    writeBack();
    // Starts after the current album, so repeated searches move forward.
    const TAlbumHit hit = FindInAlbums(albums_, CurrentIndex() + 1, keyword, fuzzy);
    if (hit.Field == TAlbumHit::None)
        return false;
    // MoveTo's own writeBack finds working_ unchanged and stores nothing.
    MoveTo(hit.Album);
    if (hit.Field == TAlbumHit::InTitle)
        title_->setFocus();
    else if (hit.Field == TAlbumHit::InArtist)
        artist_->setFocus();
    else {
        grid_->setFocus();
        grid_->setCurrentCell(hit.Row, 1);
    }
    return true;
}

void TfrmAlbumData::Finish(const TASOptRec& options)
{
    // Not wrapped in guarded, so exceptions reach the caller; the display items dialog is skipped.
    writeBack();
    AlbumToLines(working_, lines_, options);
    QDialog::accept();
}

void TfrmAlbumData::accept()
{
    // The album is stored before the items dialog; cancelling that dialog leaves this one open.
    guarded([this] {
        writeBack();
        TfrmDisplayItems items(working_, this);
        if (items.exec() != QDialog::Accepted)
            return;
        lines_ = items.Lines();
        // The base accept is called because this->accept would reopen the items dialog.
        QDialog::accept();
    });
}

void TfrmAlbumData::reject()
{
    // Cancel still stores the album; a failure is shown, and the dialog closes anyway because the
    // base reject is outside guarded.
    guarded([this] { writeBack(); });
    QDialog::reject();
}

} // namespace orvella
