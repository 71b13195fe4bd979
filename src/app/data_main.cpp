/*
 * Sets up the application frame from the start-up options, and Start runs the start-up in a fixed
 * order: the single-instance lock (a later start hands its document to the running one and stops),
 * the plug-ins, the execution conditions, the splash, the registered data files and then the main
 * window. The first idle call opens the command-line document, or a new one, and then any
 * documents handed over before that. The destructor runs the data files' exit work only when Start
 * got as far as showing the main window.
 */
#include "app/data_main.h"

#include "app/about_window.h"
#include "frame/app_frame_client.h"
#include "frame/file_error.h"
#include "frame/help.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "app/message_window.h"
#include "print/system_printers.h"
#include "frame/startup_switches.h"
#include "app/window_placement.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QFileInfo>

namespace orvella {

TdataMain::TdataMain(TStartupOptions options) : options_(std::move(options))
{
    AppFrame1.Macro.Assign(ProgramMacroLines());
    AppFrame1.ExecuteCondition = ecNeedHighColor | ecNeedPrinter | ecExclusive;
    AppFrame1.Loaded(options_.Places);
    if (options_.Store)
        AppFrame1.SetSettingsStore(options_.Store);
    if (options_.UseMessageWindow)
        AppFrame1.OnMessageBox = ShowMessageWindow;
    AppFrame1.OnHelp = [this](int context) { ShowHelp(AppFrame1.HelpFile(), context); };
    QApplication::setApplicationName(QString::fromStdString(AppFrame1.Title()));
    // firstIdle checks its own flags, so idle calls that come before Start has succeeded, or after
    // the first one, return at once.
    GlobalNotify1.OnIdle = [this] { firstIdle(); };
}

TdataMain::~TdataMain()
{
    // started_ is set only after LoadAll succeeded, so a failed or handed-over start never runs
    // the exit work of files it did not load.
    if (started_)
        DataFiles.RunAtExit();
    if (QWidget* main = mainWindow_ ? mainWindow_->Widget() : nullptr) {
        // The main form is cleared first so that it never names a window that is being deleted.
        SetMainForm(nullptr);
        delete main;
    }
    // The QPointer turns null once the splash has deleted itself on close, so this deletes it only
    // while it still exists.
    delete splash_.data();
    if (host_)
        host_->Vtbl->Release(host_);
}

bool TdataMain::acquireExclusive()
{
    std::filesystem::path folder = options_.RuntimeFolder;
    // When neither the options nor the system give a runtime folder, or the mutex id cannot be
    // expanded, no lock object is made, and handOver then returns false.
    if (folder.empty())
        folder = TInstanceLock::DefaultRuntimeFolder();
    if (folder.empty())
        return false;
    std::string id;
    try {
        id = ExpandMacros("$(SysMutexID)");
    } catch (const EMacroString&) {
        return false;
    }
    lock_ = std::make_unique<TInstanceLock>(id, folder);
    // A failed Acquire keeps the lock object: handOver uses it to reach the instance that holds
    // the lock.
    if (lock_->Acquire()) {
        lock_->OnDocument = [this](const QString& document) { OpenHandedDocument(document); };
        return true;
    }
    return false;
}

bool TdataMain::handOver()
{
    // Without a lock object there is nobody to reach, and a held lock means this is the running
    // instance itself.
    if (!lock_ || lock_->Held())
        return false;
    // The running instance has a working folder of its own: a relative name
    // means something only here.
    const QString& document = options_.Document;
    const bool handed = lock_->SendDocument(document.isEmpty() ? document : QFileInfo(document).absoluteFilePath());
    // The lock is dropped either way; when the hand-over failed, Start goes on and the condition
    // check reports the running instance.
    lock_.reset();
    return handed;
}

bool TdataMain::Start()
{
    // A later start hands its document to the running instance and ends at
    // once: it has nothing to check, load or show. Only when the running
    // instance cannot be reached does it say that one runs, in the
    // conditions' own order.
    bool exclusive = true;
    if (AppFrame1.ExecuteCondition & ecExclusive) {
        // A probe from the options replaces the lock entirely; lock_ then stays empty and no
        // hand-over is tried.
        exclusive = options_.AcquireExclusive ? options_.AcquireExclusive() : acquireExclusive();
        if (!exclusive && handOver()) {
            handedOver_ = true;
            return false;
        }
    }

    host_ = CreateAppFrameClient();
    try {
        const std::filesystem::path plugins = ExpandMacros("$(exeDir)Plugins");
        imagePlugins_.LoadFromFolder(plugins, host_);
        musicPlugins_.LoadFromFolder(plugins, host_);
    } catch (const EMacroString&) {
    }

    TSystemPrinterList systemPrinters;
    TExecuteProbes probes;
    probes.ScreenDepth = options_.ScreenDepth ? options_.ScreenDepth : PrimaryScreenDepth;
    probes.Printers = options_.Printers ? options_.Printers.get() : &systemPrinters;
    // The answer decided above is reused, so the condition check sees the same result that the
    // hand-over saw.
    probes.AcquireExclusive = [exclusive] { return exclusive; };
    if (!AppFrame1.CheckExecuteCondition(probes))
        return false;

    if (options_.ShowSplash) {
        splash_ = new TfrmAbout(true);
        splash_->setAttribute(Qt::WA_DeleteOnClose);
        splash_->show();
    }

    ReadStartupSwitches();

    if (options_.RegisterDataFiles)
        options_.RegisterDataFiles(DataFiles);
    try {
        DataFiles.LoadAll();
    } catch (const EFileError& error) {
        // The splash is closed before the message is shown, so the message is not left behind it;
        // started_ stays false.
        if (splash_)
            splash_->close();
        ShowInfo(error.what());
        return false;
    }

    mainWindow_ = options_.CreateMainWindow ? options_.CreateMainWindow() : new TfrmMain;
    QWidget* main = mainWindow_->Widget();
    SetMainForm(main);
    main->show();
    if (splash_ && splash_->isVisible()) {
        main->setEnabled(false);
        splash_->raise();
    }
    started_ = true;
    return true;
}

void TdataMain::firstIdle()
{
    if (!started_ || firstIdleDone_)
        return;
    firstIdleDone_ = true;
    const QString& document = options_.Document;
    // A document that is not named, is not a file, or fails to open falls back to a new document.
    if (document.isEmpty() || !QFileInfo(document).isFile() || !mainWindow_->OpenDocument(document))
        mainWindow_->NewDocument();
    // The list is emptied before it is walked; because firstIdleDone_ is already set, each
    // document is opened at once rather than queued again.
    const QStringList pending = std::exchange(pendingDocuments_, {});
    for (const QString& handed : pending)
        OpenHandedDocument(handed);
}

void TdataMain::OpenHandedDocument(const QString& document)
{
    if (!started_ || !firstIdleDone_) {
        pendingDocuments_.append(document);
        return;
    }
    if (QWidget* main = mainWindow_->Widget()) {
        // The user started the program again to get at it: bring it back
        // from the task bar and to the front.
        if (main->isMinimized())
            main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        main->show();
        main->raise();
        main->activateWindow();
    }
    // An empty name (a later start without a document) only brings the window forward.
    if (!document.isEmpty() && QFileInfo(document).isFile())
        mainWindow_->OpenDocument(document);
}

}  // namespace orvella
