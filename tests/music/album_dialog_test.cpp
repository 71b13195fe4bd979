// The album dialog and the display-items dialog, on the offscreen platform
// (ORVELLA_SCREENSHOT_DIR: where to leave pictures of both windows).

#include "dialogs/album_data_dialog.h"
#include "dialogs/display_items_dialog.h"
#include "formats/doc_storage.h"
#include "formats/doc_stream.h"
#include "music/album_search.h"
#include "music_bytes.h"
#include "support/tool_runner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace orvella {
namespace {

using namespace orvella::test;

// Builds an MP3 body: an ID3v2.3 tag with title, artist and album text frames, each text led by a
// zero encoding byte, followed by the given number of MPEG-1 frames, whose count sets the playing
// time read back later.
std::string TaggedMp3(const std::string& title, const std::string& artist, const std::string& album, int frames)
{
    const std::string tag = TextFrame(3, "TIT2", std::string(1, '\0') + title)
        + TextFrame(3, "TPE1", std::string(1, '\0') + artist) + TextFrame(3, "TALB", std::string(1, '\0') + album);
    return Id3v2Tag(3, tag) + Mpeg1Frames(frames);
}

// Saves a picture only when ORVELLA_SCREENSHOT_DIR is set; the window is shown first so grab
// renders it, and without the variable the call does nothing.
void Snapshot(QWidget& window, const char* name)
{
    if (const char* folder = std::getenv("ORVELLA_SCREENSHOT_DIR")) {
        window.show();
        window.grab().save(QString::fromUtf8(folder) + "/" + name);
    }
}

// b.mp3 is written before a.mp3, so the track order checked below does not come from the order the
// files were written.
TEST(AlbumDialog, BuildsAnAlbumFromAFolderAndEndsWithItsTrackList)
{
    TempDir dir;
    const std::string folder = dir.File("music");
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/b.mp3", TaggedMp3("2 Second", "Band", "Record", 500));
    WriteFile(folder + "/a.mp3", TaggedMp3("1 First", "Band", "Record", 400));
    // CurrentIndex is shared by every dialog in the run, so each test resets it before
    // constructing one.
    TfrmAlbumData::CurrentIndex() = 0;
    TfrmAlbumData dialog(nullptr, dir.File("Albums.dat"));
    ASSERT_EQ(dialog.Albums().Count(), 1); // an empty store gets one empty album
    // Both tags name the album Record, which becomes the working album's title.
    dialog.ImportFolder(folder, ListFolderFiles(folder), false);
    EXPECT_EQ(dialog.Working().Title, "Record");
    auto* grid = dialog.findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 4); // two tracks and two empty rows
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "1 First");
    // Row 1 is the 500-frame file: at 400 frames for 10 seconds that is 12.5 seconds, shown as
    // 0:13.
    EXPECT_EQ(grid->item(1, 2)->text().toStdString(), "0:13");

    // Typing into a row past the last track appends tracks up to it.
    grid->item(3, 1)->setText("Hidden");
    // Typing into row 3 while tracks fill only rows 0 and 1 adds a blank track for row 2 and the
    // typed one for row 3, and the grid again ends with two empty rows.
    EXPECT_EQ(dialog.Working().TrackCount(), 4);
    EXPECT_EQ(grid->rowCount(), 6);
    Snapshot(dialog, "album_dialog.png");

    // Finish builds the result lines from the options (flags, separator, order): the album title,
    // then per track its number and a dot, the title, the separator and the time; the blank third
    // track still gets its separator, giving "3. ".
    dialog.Finish(TASOptRec {asAlbumTitle | asTrackNumber | asTrackTitle | asTrackTime, " ", 0});
    EXPECT_EQ(dialog.ResultLines(),
        (std::vector<std::string> {"Record", "1.1 First 0:10", "2.2 Second 0:13", "3. ", "4.Hidden "}));
    // Closing wrote the working copy back to the store.
    TAlbums stored;
    // The second argument opens the store for reading only.
    stored.Open(dir.File("Albums.dat"), true);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Album(0).TrackCount(), 4);
}

// From the one empty album of a new store, AddAlbum(0) and AddAlbum(2) bring the count to three
// without moving the current album. Typing changes only the working copy; MoveTo stores it before
// switching, which is why album 0's track can be read after MoveTo(2).
TEST(AlbumDialog, AddsDeletesAndFindsAlbums)
{
    TempDir dir;
    TfrmAlbumData::CurrentIndex() = 0;
    TfrmAlbumData dialog(nullptr, dir.File("Albums.dat"));
    dialog.AddAlbum(0, false);
    dialog.AddAlbum(2, false);
    EXPECT_EQ(dialog.Albums().Count(), 3);
    EXPECT_EQ(TfrmAlbumData::CurrentIndex(), 0);
    auto* grid = dialog.findChild<QTableWidget*>();
    grid->item(0, 1)->setText("ｶﾀｶﾅ Song");
    dialog.MoveTo(2);
    EXPECT_EQ(dialog.Albums().Album(0).Tracks.Get(0).Title, "ｶﾀｶﾅ Song");
    dialog.MoveTo(0);
    EXPECT_FALSE(dialog.FindNext("かたかな", true)); // the search starts after the current album
    dialog.MoveTo(2);
    dialog.AddAlbum(1, true); // a copy, inserted at the current place
    EXPECT_EQ(dialog.Albums().Count(), 4);
    dialog.MoveTo(0);
    grid->item(0, 1)->setText("x");
    dialog.MoveTo(1);
    // DeleteAllAlbums leaves one empty album, as a new store has.
    dialog.DeleteAllAlbums();
    EXPECT_EQ(dialog.Albums().Count(), 1);
    EXPECT_EQ(dialog.Albums().Album(0).TrackCount(), 0);
}

// While it lives, answers every message box that opens with the next of
// `answers` (No once they run out) and keeps its text. Any other window
// that would wait for the user is closed, and counted.
class MessageAnswers {
public:
    // A 10 ms timer polls for a modal window; its timeouts arrive only while an event loop runs,
    // such as the nested one a message box or exec starts.
    explicit MessageAnswers(std::deque<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    const std::vector<std::string>& Texts() const { return texts_; }
    int OtherWindows() const { return otherWindows_; }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The text is kept before answering so a test can check what the user was told after the
        // box is gone.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts_.push_back(box->text().toStdString());
            QMessageBox::StandardButton button = QMessageBox::No;
            if (!answers_.empty()) {
                button = answers_.front();
                answers_.pop_front();
            }
            // A box that lacks the chosen button is ended with that button as its result code
            // instead.
            if (QAbstractButton* chosen = box->button(button))
                chosen->click();
            else
                box->done(button);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // Any other modal dialog is rejected so the test cannot hang on it, and counted so the
            // test can insist there was none.
            ++otherWindows_;
            dialog->reject();
        }
    }
    QTimer timer_;
    std::deque<QMessageBox::StandardButton> answers_;
    std::vector<std::string> texts_;
    int otherWindows_ = 0;
};

// Creates Albums.dat in dir holding two albums, First and Second; the local store is destroyed
// when the function returns, before a caller reopens the file.
std::string StoreWithTwoAlbums(const TempDir& dir)
{
    RegisterAlbumClasses();
    const std::string file = dir.File("Albums.dat");
    TAlbums albums;
    albums.Open(file, false);
    TAlbumInfo album;
    album.Title = "First";
    albums.Store(album, -1);
    album.Title = "Second";
    albums.Store(album, -1);
    return file;
}

// damage turns the bytes of a good two-album store into the bytes written in its place.
struct DamagedStoreCase {
    const char* name;
    std::string (*damage)(const std::string& good);
};

class DamagedStore : public ::testing::TestWithParam<DamagedStoreCase> { };

// A store that does not read as a compound file: the user is told which
// file and why, and the program goes on. Declined, the dialog does not open
// and the file stays as it was; accepted, the file is kept under another
// name (never over one kept before) and a new store starts.
TEST_P(DamagedStore, IsReportedAndKeptUnlessTheUserSetsItAside)
{
    TempDir dir;
    const std::string file = StoreWithTwoAlbums(dir);
    const std::string damaged = GetParam().damage(ReadFile(file));
    WriteFile(file, damaged);
    TfrmAlbumData::CurrentIndex() = 0;
    {
        // First round: the one question is answered No, so the store stays closed, exec returns
        // Rejected without showing the dialog, the single message names the file and no other
        // window appeared.
        MessageAnswers answers({QMessageBox::No});
        TfrmAlbumData dialog(nullptr, file);
        EXPECT_FALSE(dialog.StoreOpen());
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_NE(answers.Texts()[0].find(file), std::string::npos) << answers.Texts()[0];
        EXPECT_EQ(answers.OtherWindows(), 0);
    }
    EXPECT_EQ(ReadFile(file), damaged);

    // A file already at the first set-aside name makes the kept copy go to .damaged-2, leaving the
    // earlier file untouched.
    WriteFile(file + ".damaged", "set aside before");
    {
        // Second round: Yes sets the damaged file aside and starts a new store, which the dialog
        // fills with one empty album.
        MessageAnswers answers({QMessageBox::Yes});
        TfrmAlbumData dialog(nullptr, file);
        EXPECT_TRUE(dialog.StoreOpen());
        ASSERT_EQ(dialog.Albums().Count(), 1);
        EXPECT_EQ(dialog.Albums().Album(0).Title, "");
    }
    EXPECT_EQ(ReadFile(file + ".damaged"), "set aside before");
    EXPECT_EQ(ReadFile(file + ".damaged-2"), damaged);
    TAlbums fresh;
    fresh.Open(file, true);
    EXPECT_EQ(fresh.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStore,
    ::testing::Values(
        DamagedStoreCase {"not_a_compound_file", [](const std::string&) { return std::string(3000, 'x'); }},
        DamagedStoreCase {"empty", [](const std::string&) { return std::string(); }},
        DamagedStoreCase {"cut_in_half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        DamagedStoreCase {"header_only", [](const std::string& good) { return good.substr(0, 512); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An album whose stream does not read shows empty. Typing into it and
// moving on asks before its stream is replaced; declined, the stream stays
// byte for byte.
TEST(AlbumDialog, ADamagedAlbumIsReplacedOnlyWhenTheUserAgrees)
{
    // Album 0's stream, $00000001 in the Albums storage, is overwritten with bytes that are no
    // album, while album 1 stays readable.
    TempDir dir;
    const std::string file = StoreWithTwoAlbums(dir);
    const std::string garbage = "no album in here";
    {
        TFileStorage root(file, dmReadWrite | dmShareExclusive);
        TDocStorage storage(root, false, "Albums");
        TDocStream(storage, dmCreate, "$00000001").WriteAll(garbage);
        root.Commit();
    }
    // Reads album 0's stream as it now is in the file, to show whether it has been replaced.
    auto streamBytes = [&] {
        TFileStorage root(file, dmRead | dmShareDenyNone);
        TDocStorage storage(root, false, "Albums");
        return TDocStream(storage, dmRead, "$00000001").ReadAll();
    };
    TfrmAlbumData::CurrentIndex() = 0;
    // Answers in the order the boxes appear: Ok for the notice on opening, No for the first
    // replace question, Yes for the second.
    MessageAnswers answers({QMessageBox::Ok, QMessageBox::No, QMessageBox::Yes});
    TfrmAlbumData dialog(nullptr, file);
    ASSERT_TRUE(dialog.StoreOpen());
    ASSERT_EQ(answers.Texts().size(), 1u); // told at once which album is damaged
    // The notice names the damaged album by its one-based position.
    EXPECT_NE(answers.Texts()[0].find("1 番目"), std::string::npos) << answers.Texts()[0];
    ASSERT_EQ(dialog.Albums().Count(), 2);
    EXPECT_TRUE(dialog.Albums().Damaged(0));
    EXPECT_EQ(dialog.Working().Title, "");
    auto* grid = dialog.findChild<QTableWidget*>();

    grid->item(0, 1)->setText("Typed");
    // Declined: the question was asked, the stream still holds the garbage bytes and album 0 still
    // counts as damaged.
    dialog.MoveTo(1);
    EXPECT_EQ(answers.Texts().size(), 2u);
    EXPECT_EQ(streamBytes(), garbage);
    EXPECT_TRUE(dialog.Albums().Damaged(0));

    dialog.MoveTo(0);
    grid->item(0, 1)->setText("Typed");
    // Accepted: album 0 is written anew with the typed track and is no longer damaged, while album
    // 1 keeps its title.
    dialog.MoveTo(1);
    EXPECT_EQ(answers.Texts().size(), 3u);
    EXPECT_FALSE(dialog.Albums().Damaged(0));
    EXPECT_EQ(dialog.Albums().Album(0).Tracks.Get(0).Title, "Typed");
    EXPECT_EQ(dialog.Albums().Album(1).Title, "Second");
    EXPECT_EQ(answers.OtherWindows(), 0);
}

// FuzzyFold brings full-width Latin letters, hiragana and half-width katakana to one form,
// full-width katakana for kana. With fuzzy matching on, a hiragana query finds the half-width
// track title in album 1 and "other" finds the title "Other"; with it off the kana query finds
// nothing.
TEST(AlbumSearch, FuzzyFoldingMatchesKanaAndWidths)
{
    EXPECT_EQ(FuzzyFold("abc"), FuzzyFold("ＡＢＣ"));
    EXPECT_EQ(FuzzyFold("かたかな"), FuzzyFold("ｶﾀｶﾅ"));
    EXPECT_EQ(FuzzyFold("かたかな"), "カタカナ");
    TempDir dir;
    RegisterAlbumClasses();
    TAlbums albums;
    albums.Open(dir.File("Albums.dat"), false);
    TAlbumInfo album;
    albums.Store(album, -1);
    album.Title = "Other";
    album.Tracks.Add().Title = "ｶﾀｶﾅ Song";
    albums.Store(album, -1);
    const TAlbumHit hit = FindInAlbums(albums, 0, "かたかな", true);
    EXPECT_EQ(hit.Field, TAlbumHit::InTrack);
    EXPECT_EQ(hit.Album, 1);
    EXPECT_EQ(hit.Row, 0);
    EXPECT_EQ(FindInAlbums(albums, 0, "かたかな", false).Field, TAlbumHit::None);
    EXPECT_EQ(FindInAlbums(albums, 0, "other", true).Field, TAlbumHit::InTitle);
}

// SessionOptions is shared for the run, so it is reset before and after. With the first two boxes
// cleared and the second combo box set to "・", the one track line keeps number, title and time and
// still joins the two empty fields with separators; accept stores the choice, and SeparatorOf
// turns the タブ choice into a tab.
TEST(DisplayItemsDialog, PreviewFollowsTheChoicesAndTheyHoldForTheRun)
{
    TAlbumInfo album;
    album.Title = "Album";
    album.Artist = "Artist";
    TTrackInfo& track = album.Tracks.Add();
    track.Title = "Song";
    track.Time = "3:07";
    TfrmDisplayItems::SessionOptions() = TASOptRec {};
    TfrmDisplayItems dialog(album);
    const auto boxes = dialog.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 7);
    boxes[0]->setChecked(false);
    boxes[1]->setChecked(false);
    auto* separator = dialog.findChildren<QComboBox*>().at(1);
    separator->setCurrentText("・");
    EXPECT_EQ(dialog.Lines(), (std::vector<std::string> {"1.Song・3:07・・"}));
    auto* preview = dialog.findChild<QListWidget*>();
    EXPECT_EQ(preview->item(0)->text().toStdString(), "1.Song・3:07・・");
    Snapshot(dialog, "display_items.png");
    dialog.accept();
    EXPECT_EQ(TfrmDisplayItems::SessionOptions().Separator, "・");
    EXPECT_EQ(TfrmDisplayItems::SeparatorOf("タブ"), "\t");
    TfrmDisplayItems::SessionOptions() = TASOptRec {};
}

} // namespace
} // namespace orvella
