// The start-up sequence in-process, with fake probes and data files: each
// failure shows its message and creates no main window; success creates it
// and opens the first document at the first idle moment.

#include "app/data_main.h"
#include "app/hosted_view.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "app/main_window_interface.h"
#include "app/prepare_form.h"
#include "frame/printer_list.h"
#include "app/window_placement.h"
#include "document/product_db.h"
#include "document/product_info.h"
#include "../paper/paper_fixtures.h"
#include "paper/copy_papers.h"
#include "paper/paper_info.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "platform/settings_store.h"
#include "support/idle_moments.h"
#include "support/tool_runner.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvella::test {
namespace {

// Stands in for the real main window. It records every name passed to OpenDocument and counts
// NewDocument calls, so the tests can see what the first idle moment did. It reports success only
// for names ending in ".ovd", but it records every name it is given.
class FakeMainWindow : public QMainWindow, public IMainWindow {
public:
    FakeMainWindow()
    {
        setObjectName(QStringLiteral("frmMain"));
        // The success test expects this placeholder title to read as the plain application name
        // once Start has returned.
        setWindowTitle(QStringLiteral("$(AppName)"));
        PrepareForm(this);
    }
    QWidget* Widget() override { return this; }
    bool OpenDocument(const QString& fileName) override
    {
        opened << fileName;
        // Every name is appended before the extension is checked, so a refused name still shows up
        // in opened.
        return fileName.endsWith(QLatin1String(".ovd"));
    }
    void NewDocument() override { ++newDocuments; }
    QStringList opened;
    int newDocuments = 0;
};

// A printer list with no names, no default printer and nothing it can open; the NoPrinter failure
// case installs it.
class NoPrinters : public IPrinterList {
public:
    std::vector<std::string> Names() const override { return {}; }
    std::string DefaultName() const override { return {}; }
    bool CanOpen(const std::string&) const override { return false; }
};

// The build's own data files into the test's program folder.
void CopyShippedDataFiles(const TempDir& dir, std::initializer_list<const char*> names)
{
    // Overwrites any earlier copy. std::filesystem::copy_file throws if a shipped file is missing
    // from the build tree, which ends the test with an error rather than a failed check.
    for (const char* name : names)
        std::filesystem::copy_file(BinaryDir() + "/share/orvella/" + name, dir.File(std::string("share/orvella/") + name),
                                   std::filesystem::copy_options::overwrite_existing);
}

// Sets up options under which Start succeeds: a fixed 32-bit screen, an exclusive check that
// always passes, no splash, no message window, a fake window factory and a single required data
// file. Each failure case then changes one of these options.
class Startup : public ::testing::Test {
protected:
    Startup()
    {
        std::filesystem::create_directories(dir_.File("share/orvella"));
        // All search places lie inside the test's temporary folder, so no installed files are read
        // or written.
        options_.Places = {dir_.File("share/orvella/"), dir_.File("share/orvella/orvella"), dir_.File("data/")};
        options_.Store = std::make_shared<TSettingsStore>(dir_.File("settings.ini"));
        options_.ScreenDepth = [] { return 32; };
        // Always grants the single-instance check. The tests that exercise the real lock clear
        // this with {} and set RuntimeFolder instead.
        options_.AcquireExclusive = [] { return true; };
        options_.ShowSplash = false;
        options_.UseMessageWindow = false;
        // Keeps the created window in window_. window_ stays null when Start fails before any
        // window is made, and the failure test asserts exactly that.
        options_.CreateMainWindow = [this] {
            window_ = new FakeMainWindow;
            return window_;
        };
        // Only the system paper is registered, and its fourth field is left empty; the test that
        // shows the real main window passes a handler there instead.
        options_.RegisterDataFiles = [](TDataFileRegistry& registry) {
            registry.Register({TDataFileStage::SystemPaper, "$(SystemPaperInfo)", TDataFileRule::Required, {}});
        };
        // Gives the required system paper a file to find, so the default start succeeds;
        // MissingSystemPaper deletes it again.
        WriteFile(dir_.File("share/orvella/orvella.ppr"), "papers");
    }

    // Runs the start, returning what it wrote on standard error.
    std::string start(TdataMain& data, bool& started)
    {
        ::testing::internal::CaptureStderr();
        // Capture must surround Start, because with UseMessageWindow false the failure messages go
        // to standard error, where the tests compare them.
        started = data.Start();
        return ::testing::internal::GetCapturedStderr();
    }

    TempDir dir_;
    TStartupOptions options_;
    FakeMainWindow* window_ = nullptr;
};

TEST_F(Startup, SuccessCreatesTheMainWindowAndStartsANewDocumentWhenIdle)
{
    WriteFile(dir_.File("label.ovd"), "doc");
    // The file exists, so the first idle moment should open it instead of starting a new document.
    options_.Document = QString::fromStdString(dir_.File("label.ovd"));
    TdataMain data(options_);
    bool started = false;
    EXPECT_EQ(start(data, started), "");
    ASSERT_TRUE(started);
    ASSERT_NE(window_, nullptr);
    // MainForm is the program-wide main window, which must be the very object the factory
    // returned.
    EXPECT_EQ(MainForm(), window_);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Orvella"));
    EXPECT_TRUE(window_->isVisible());

    // The document is not opened inside Start; only the first idle moment opens it, so opened is
    // checked after this call.
    ASSERT_TRUE(RunIdleMoments());
    ASSERT_FALSE(window_->opened.isEmpty()) << "the first idle moment opened no document";
    // Exactly one entry, so the idle step does not open the same document twice.
    ASSERT_EQ(window_->opened.size(), 1);
    EXPECT_EQ(window_->opened[0], options_.Document);
    EXPECT_EQ(window_->newDocuments, 0);
    // A document handed over by a later start opens in the running window,
    // which comes back from the task bar.
    window_->showMinimized();
    data.OpenHandedDocument(options_.Document);
    // The handed document is appended as a second entry, and the minimized window must be
    // restored.
    EXPECT_EQ(window_->opened.size(), 2);
    EXPECT_FALSE(window_->isMinimized());
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(Startup, WithoutADocumentANewOneIsStartedOnce)
{
    // This name does not exist, which makes the first idle moment start a new document instead.
    options_.Document = QString::fromStdString(dir_.File("missing.ovd"));
    TdataMain data(options_);
    bool started = false;
    start(data, started);
    ASSERT_TRUE(started);
    ASSERT_TRUE(RunIdleMoments());
    ASSERT_GT(window_->newDocuments, 0) << "the first idle moment started no new document";
    // Three more idle moments must leave the count at 1, so the new document is started only once.
    ASSERT_TRUE(RunIdleMoments(3));
    EXPECT_EQ(window_->newDocuments, 1) << "later idle moments start no other";
    // No OpenDocument call is made for a file that does not exist.
    EXPECT_TRUE(window_->opened.isEmpty());
}

// The program's own main window: the first idle moment leaves it on a new,
// untitled document on the catalog's first paper, shown in the client panel.
TEST_F(Startup, TheMainWindowStartsOnANewDocumentOnTheDefaultPaper)
{
    // With no factory, Start builds the program's own TfrmMain; window_ therefore stays null
    // throughout this test.
    options_.CreateMainWindow = {};
    options_.RegisterDataFiles = [](TDataFileRegistry& registry) {
        registry.Register({TDataFileStage::SystemPaper, "$(SystemPaperInfo)", TDataFileRule::Required,
                           [](const std::filesystem::path& file) {
                               // Builds a one-paper catalog on a ".work" file beside the
                               // registered path and installs it as the program catalog. The paper
                               // is 2100 × 2970 in portrait with a single 1000 × 500 face, so the
                               // sheet covers the view's centre.
                               auto catalog = std::make_unique<TPapersV2>(file.string() + ".work", true, false, true);
                               TMatrixPaperInfo paper;
                               paper.PaperName = "Card";
                               paper.PortraitWidth = 2100;
                               paper.PortraitHeight = 2970;
                               paper.FaceWidth = 1000;
                               paper.FaceHeight = 500;
                               paper.FaceCountX = paper.FaceCountY = 1;
                               catalog->Store(paper);
                               SetProgramPapers(std::move(catalog));
                           }});
    };
    // Leaves no catalog behind for later tests, also when an assertion ends this one.
    struct PapersReset {
        // A destructor runs on every exit, including the early return of a failed ASSERT, so the
        // global catalog is always cleared.
        ~PapersReset() { SetProgramPapers(nullptr); }
    } papersReset;
    {
        // The inner scope destroys data before papersReset, so the start-up object is gone before
        // the catalog is cleared.
        TdataMain data(options_);
        bool started = false;
        start(data, started);
        ASSERT_TRUE(started);
        auto* main = dynamic_cast<TfrmMain*>(data.MainWindow());
        ASSERT_NE(main, nullptr);
        // The view is added during idle moments, so this polls until one exists.
        ASSERT_TRUE(RunIdleMomentsUntil([main] { return main->HostedView() != nullptr; })) << "no view in the panel";
        // Once idle, the sheet fills the middle of the panel: white paper on
        // the window's grey (an empty view shows only the grey).
        const auto centre = [main] {
            // Reads the single pixel at the middle of the hosted view's current picture.
            const QImage shown = main->HostedView()->grab().toImage();
            return shown.pixelColor(shown.width() / 2, shown.height() / 2);
        };
        // Keeps polling, because the sheet may be painted in later idle moments than the view's
        // creation.
        ASSERT_TRUE(RunIdleMomentsUntil([&centre] { return centre() == QColor(Qt::white); }))
            << "the centre stays " << centre().name().toStdString();
        EXPECT_TRUE(main->HostedView()->isVisible());
        // The [*] is Qt's placeholder for the modified marker; windowTitle returns the title
        // exactly as it was set.
        EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvella - 新規作成[*]"));
        // close must succeed, so an untouched new document does not hold the window open.
        EXPECT_TRUE(main->close());
    }
}

// One failure path: name becomes the test name, arrange changes the options or files, and message
// is the expected text without the "orvella: " prefix.
struct FailureCase {
    const char* name;
    std::function<void(TStartupOptions&, const TempDir&)> arrange;
    const char* message;
};

class StartupFailure : public Startup, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailure, ShowsItsMessageAndCreatesNoMainWindow)
{
    // This runs before TdataMain is built from options_, so the change is in place for the start.
    GetParam().arrange(options_, dir_);
    TdataMain data(options_);
    // started begins as true, so the check below proves that Start itself returned false.
    bool started = true;
    const std::string err = start(data, started);
    EXPECT_FALSE(started);
    EXPECT_FALSE(data.Started());
    EXPECT_EQ(window_, nullptr);
    EXPECT_EQ(MainForm(), nullptr);
    // An exact comparison: one prefixed line and nothing else on standard error.
    EXPECT_EQ(err, std::string("orvella: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, StartupFailure, ::testing::Values(
    FailureCase{"LowColourUnattended",
                [](TStartupOptions& o, const TempDir&) { o.ScreenDepth = [] { return 8; }; },
                "「Orvella」は、32,000色以上の 表示環境でご使用ください。 正しく表示できないことがありますが起動しますか？"},
    FailureCase{"NoPrinter",
                [](TStartupOptions& o, const TempDir&) { o.Printers = std::make_shared<NoPrinters>(); },
                "通常使うプリンタがセットされていません コントロールパネルのプリンタを開いて設定してください"},
    FailureCase{"AlreadyRunning",
                [](TStartupOptions& o, const TempDir&) { o.AcquireExclusive = [] { return false; }; },
                "Orvellaは、すでに実行中です"},
    FailureCase{"MissingSystemPaper",
                [](TStartupOptions&, const TempDir& dir) { std::filesystem::remove(dir.File("share/orvella/orvella.ppr")); },
                "アプリケーションに必要なファイル「orvella.ppr」が開けませんでした"},
    FailureCase{"MissingProductDatabase",
                [](TStartupOptions& o, const TempDir& dir) {
                    // The program's real registration also requires the product database, and only
                    // the paper file is copied here, so the database is the file reported missing.
                    CopyShippedDataFiles(dir, {"orvella.ppr"});
                    o.RegisterDataFiles = RegisterProgramDataFiles;
                },
                "アプリケーションに必要なファイル「orvella.cdb」が開けませんでした"},
    FailureCase{"ReadOnlyProductDatabase",
                [](TStartupOptions& o, const TempDir& dir) {
                    CopyShippedDataFiles(dir, {"orvella.ppr", "orvella.cdb"});
                    // Owner-read only, so the database exists but cannot be written.
                    std::filesystem::permissions(dir.File("share/orvella/orvella.cdb"), std::filesystem::perms::owner_read);
                    o.RegisterDataFiles = RegisterProgramDataFiles;
                },
                "実行に必要なファイル「orvella.cdb」が読み取り専用になっています"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own data files, read-only as an installation leaves them
// for its users: the user's papers still come back in the next run.
TEST_F(Startup, AUserPaperImportedInOneRunIsThereInTheNext)
{
    // Writes a system catalog holding one read-only paper, then a separate backup catalog holding
    // the user's paper "Mine" with 2 × 1 faces.
    const std::string system = dir_.File("share/orvella/orvella.ppr");
    {
        TPapersV2 catalog(system, true, false, true);
        catalog.AddStandardSections();
        auto paper = GridPaper("System card", 1, 1);
        paper->ReadOnly = true;
        catalog.Store(*paper);
        catalog.Close();
    }
    const std::string backup = dir_.File("backup.ppb");
    {
        TPapersV2 made(backup, true, false, true);
        made.AddStandardSections();
        made.Store(*GridPaper("Mine", 2, 1));
        made.Close();
    }
    namespace fs = std::filesystem;
    CopyShippedDataFiles(dir_, {"orvella.cdb"});
    // The system files and their folder lose every write bit, as an installation would leave them.
    // Nothing can then be written beside them, and the user's files must appear under
    // data/Orvella/1.0.
    fs::permissions(system, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_.File("share/orvella/orvella.cdb"), fs::perms::owner_read);
    fs::permissions(dir_.File("share/orvella"), fs::perms::owner_read | fs::perms::owner_exec);
    options_.RegisterDataFiles = RegisterProgramDataFiles;
    const std::string userFile = dir_.File("data/Orvella/1.0/UserPaper.ppr");
    const std::string userDatabase = dir_.File("data/Orvella/1.0/orvella.cdb");

    {
        TdataMain data(options_);
        bool started = false;
        EXPECT_EQ(start(data, started), "");
        ASSERT_TRUE(started);
        // A freshly started catalog must not count as modified.
        EXPECT_FALSE(ProgramPapers().Modified());
        // Adds "Mine" from the backup to the running catalog; the product stored next gives the
        // database something to persist.
        ImportUserPapers(ProgramPapers(), backup);
        ASSERT_NE(ProgramProductDB(), nullptr);
        auto product = NewProductRecord();
        product->Items.Items(0).Info.Lines = {"Mine"};
        ProgramProductDB()->Store(*product);
    }
    EXPECT_TRUE(fs::exists(userFile));
    EXPECT_TRUE(fs::exists(userDatabase)) << "the installed program's database is the user's copy";
    EXPECT_EQ(ProgramProductDB(), nullptr) << "released at exit";
    // Dropping the catalog makes the next start read the papers from disk instead of reusing this
    // run's copy.
    SetProgramPapers(nullptr);

    {
        TdataMain data(options_);
        bool started = false;
        EXPECT_EQ(start(data, started), "");
        ASSERT_TRUE(started);
        // Two papers: the system card at index 0 and "Mine" at index 1, whose 2 × 1 grid gives it
        // 2 faces.
        ASSERT_EQ(ProgramPapers().Count(), 2);
        EXPECT_EQ(ProgramPapers().Papers(1).PaperName, "Mine");
        EXPECT_EQ(ProgramPapers().Papers(1).GetFaceCount(), 2);
        EXPECT_FALSE(ProgramPapers().Modified());
        ASSERT_NE(ProgramProductDB(), nullptr);
        EXPECT_EQ(ProgramProductDB()->GetProductCount(), 1);
        // Importing again stores the paper over itself, and the next run
        // still finds it once.
        ImportUserPapers(ProgramPapers(), backup);
    }
    SetProgramPapers(nullptr);
    {
        TdataMain data(options_);
        bool started = false;
        start(data, started);
        ASSERT_TRUE(started);
        // Still 2, so importing the same paper a second time added no duplicate.
        EXPECT_EQ(ProgramPapers().Count(), 2);
    }
    SetProgramPapers(nullptr);
    // Gives the owner back write access to the folder so the temporary folder can be removed.
    fs::permissions(dir_.File("share/orvella"), fs::perms::owner_all);
}

// A later start hands its document to the running one, which has its own
// working folder: a relative name goes over as a full path.
TEST_F(Startup, ARelativeDocumentIsHandedOverWithItsFullPath)
{
    const std::string runtime = dir_.File("runtime");
    std::filesystem::create_directories(runtime);
    // Takes the lock first, playing the instance that is already running.
    TInstanceLock running("Orvella.1.0.Karvane.Japan", runtime);
    ASSERT_TRUE(running.Acquire());
    QStringList received;
    running.OnDocument = [&received](const QString& document) { received << document; };

    // Clearing the fake check makes Start use the real lock in RuntimeFolder.
    options_.AcquireExclusive = {};
    options_.RuntimeFolder = runtime;
    options_.Document = QStringLiteral("label.ovd");
    const QString before = QDir::currentPath();
    // The current folder becomes the temporary folder, so "label.ovd" resolves to
    // dir_.File("label.ovd").
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.Path())));
    {
        TdataMain data(options_);
        bool started = true;
        // No message: the running instance comes to the front instead, and
        // a box here would only wait behind it.
        EXPECT_EQ(start(data, started), "");
        EXPECT_FALSE(started);
        EXPECT_TRUE(data.HandedOver());
        EXPECT_EQ(window_, nullptr);
    }
    // Restores the original folder before waiting, so a failed wait does not leave the process in
    // the temporary folder.
    QDir::setCurrent(before);
    // Qt's retrying macros only return from the test inside GoogleTest: wait, then assert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 1; }, 5000));
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QString::fromStdString(dir_.File("label.ovd")));
}

// A lock held by an instance that does not answer (hung, or without its
// socket): nobody comes to the front, so the user is told.
TEST_F(Startup, AnInstanceThatCannotBeReachedIsReportedAsRunning)
{
    const std::string runtime = dir_.File("runtime");
    std::filesystem::create_directories(runtime);
    // Holds the same lock file name with flock but opens no socket behind it. The lock is
    // therefore taken, yet no instance can be reached.
    const int held = ::open((runtime + "/Orvella.1.0.Karvane.Japan.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    options_.AcquireExclusive = {};
    options_.RuntimeFolder = runtime;
    {
        TdataMain data(options_);
        bool started = true;
        EXPECT_EQ(start(data, started), "orvella: Orvellaは、すでに実行中です\n");
        EXPECT_FALSE(started);
        EXPECT_FALSE(data.HandedOver());
    }
    ::close(held);
}

TEST_F(Startup, TheExitWorkRunsOnlyAfterASuccessfulStart)
{
    int saved = 0;
    options_.RegisterDataFiles = [&saved](TDataFileRegistry& registry) {
        // Counts every time the registered exit work runs.
        registry.RegisterAtExit([&saved] { ++saved; });
    };
    {
        TdataMain data(options_);
        bool started = false;
        start(data, started);
        ASSERT_TRUE(started);
    }
    // Destroying a started TdataMain runs its exit work once.
    EXPECT_EQ(saved, 1);
    options_.AcquireExclusive = [] { return false; };
    {
        TdataMain data(options_);
        bool started = true;
        start(data, started);
        ASSERT_FALSE(started);
    }
    // Still 1: a start that failed the exclusive check ran no exit work.
    EXPECT_EQ(saved, 1);
}

}  // namespace
}  // namespace orvella::test
