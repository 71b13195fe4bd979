/*
 * Builds and runs the program's main window. The constructor registers the object, album and
 * music-file classes, makes the actions, and creates the sheet and layout views in a stacked
 * panel. It then builds the menus and wires the actions to the document commands. One view is
 * hosted at a time: ShowView swaps that view's own menus and view-menu actions into the menu bar
 * and hands it the document, and switchView asks the current view first and keeps the document's
 * modified flag across the change. At idle time the title's modified mark follows Modified, which
 * counts both the document and unwritten edits in the hosted view, and keys that reach the window
 * while the focus is outside the hosted view are passed on to it.
 */
#include "app/main_window.h"
#include "app/printer_calibration.h"
#include "app/printer_setup.h"

#include "app/about_window.h"
#include "frame/app_frame.h"
#include "frame/help.h"
#include "app/drop_file.h"
#include "app/edit_targets.h"
#include "app/history_menu.h"
#include "app/hosted_view.h"
#include "app/layout_window.h"
#include "app/sheet_view.h"
#include "app/prepare_form.h"
#include "app/start_wizard.h"
#include "app/window_placement.h"
#include "objects/object_classes.h"
#include "music/album_info.h"
#include "music/music_file_image.h"
#include "document/effective_paper.h"
#include "document/label_data.h"
#include "drawing/action_list.h"
#include "drawing/idle_notify.h"
#include "paper/paper_info.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

namespace orvella {

namespace {

// The maker's web page (actHomepage).
constexpr const char* kHomepage = "https://www.tessmark.example/orvella/";

// Expands the macros in text; if expansion throws EMacroString the text comes back unexpanded, so
// a bad macro still gives a visible caption instead of an exception.
QString expanded(const char* text)
{
    try {
        return QString::fromStdString(ExpandMacros(text));
    } catch (const EMacroString&) {
        return QString::fromUtf8(text);
    }
}

}  // namespace

// Each search starts after the argument just inserted, so a "%s" inside an argument stays as it
// is: "%s - %s" with {"a%s", "b"} gives "a%s - b". Arguments beyond the last "%s" are dropped, and
// a "%s" left without an argument stays in the result.
QString FormatText(QString pattern, const QStringList& arguments)
{
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        pattern.replace(at, 2, argument);
        from = at + argument.size();
    }
    return pattern;
}

QString MainWindowTitle(const QString& fileName)
{
    // An empty name means an untitled document; otherwise only the last path part is shown, so
    // "labels/disc.lbl" gives "disc.lbl".
    const QString name = fileName.isEmpty() ? QStringLiteral("新規作成") : QFileInfo(fileName).fileName();
    return FormatText(expanded("$(TitleBarFormat)"), {name});
}

TfrmMain::TfrmMain(QWidget* parent, TViewFactory views)
    : QMainWindow(parent), document_(std::make_unique<TLabelData>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("$(AppName)"));

    // The opened-file history keeps at most 10 entries; the label data folder history gets no
    // limit set here.
    hmOpenFile.RegistryKey = "$(OpenFileHistory)";
    hmOpenFile.Limit = 10;
    hmFileFolder.RegistryKey = "$(LabelDataHistory)";

    RegisterObjectClasses();
    // Albums are read from the album store and covers from music files.
    RegisterAlbumClasses();
    RegisterMusicFileImages();
    // The edit commands of the views act on whatever has the focus.
    InstallEditCommandTargets();
    actions_ = std::make_unique<TMainActions>(this);
    // With hints off each tooltip is set to a single space, because a QAction with an empty
    // tooltip uses its text as the tooltip instead.
    const bool showHints = GetSettingBool("DefaultShowHint", true);
    for (const auto& [name, action] : actions_->All()) {
        addAction(action);
        if (!showHints)
            action->setToolTip(QStringLiteral(" "));
    }

    // The splash presses this when it closes.
    btnStartupFinished = new QPushButton(this);
    btnStartupFinished->setObjectName(QStringLiteral("btnStartupFinished"));
    btnStartupFinished->hide();
    // The button is never shown; its click is only the path by which startupFinished gets called.
    connect(btnStartupFinished, &QPushButton::clicked, this, [this] { startupFinished(); });

    DropFile1 = new TDropFile(this);
    // Only one dropped file is taken, and DropFiles receives the list the drop object hands on.
    DropFile1->OneFileOnly = true;
    DropFile1->OnDrop = [this](const QStringList& files) { DropFiles(files); };

    FormPanel1 = new QStackedWidget(this);
    FormPanel1->setObjectName(QStringLiteral("FormPanel1"));
    setCentralWidget(FormPanel1);
    // Without a factory the real views are made: the layout kind gets TfrmLayout and every other
    // kind TfrmSheet. A factory may return the same view for both kinds, and that view is then
    // added to the panel only once.
    if (!views)
        views = [](TViewKind kind, QWidget* panel) -> THostedView* {
            if (kind == TViewKind::Layout)
                return new TfrmLayout(panel);
            return new TfrmSheet(panel);
        };
    sheetView_ = views(TViewKind::Sheet, FormPanel1);
    layoutView_ = views(TViewKind::Layout, FormPanel1);
    FormPanel1->addWidget(sheetView_);
    if (layoutView_ != sheetView_)
        FormPanel1->addWidget(layoutView_);

    // createMenus and connectActions both index actions_, so they run after it exists; the title
    // is set before the idle notifier starts adjusting its modified mark.
    createMenus();
    connectActions();
    PrepareForm(this);
    UpdateTitle();
    // The mark is changed only when Modified differs from it, so an unchanged state causes no
    // title update.
    idle_ = std::make_unique<TIdleNotify>([this] {
        if (const bool modified = Modified(); modified != isWindowModified())
            setWindowModified(modified);
    });
}

// Members are destroyed after this body but before the QMainWindow base deletes its child widgets,
// so without this delete document_ would be freed while the views that hold it are still alive.
// Nulling the member leaves no dangling pointer behind.
TfrmMain::~TfrmMain()
{
    // The views hold the document; they go first.
    delete FormPanel1;
    FormPanel1 = nullptr;
}

void TfrmMain::createMenus()
{
    const TMainActions& act = *actions_;
    fileMenu_ = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    fileMenu_->addAction(act["actNew"]);
    fileMenu_->addAction(act["actOpen"]);
    fileMenu_->addAction(act["actTemplate"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(act["actSave"]);
    fileMenu_->addAction(act["actSaveAs"]);
    fileMenu_->addAction(act["actExport"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(act["actSelectPaper"]);
    fileMenu_->addAction(act["actAdjustCD"]);
    fileMenu_->addAction(act["actPrinterSetup"]);
    fileMenu_->addAction(act["actPrint"]);
    fileMenu_->addAction(act["actCalibrate"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(act["actImportPaper"]);
    fileMenu_->addAction(act["actExportPaper"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(act["actEnvironment"]);
    // The start menu under the name the user knows it by.
    QAction* startItem = fileMenu_->addAction(QStringLiteral("Orvellaナビの起動(&W)..."));
    startItem->setObjectName(QStringLiteral("mnuStartMenu"));
    // The item forwards its click to actStartMenu and mirrors that action's enabled state, both
    // now and on each later change, so it stays disabled while no start wizard factory is set.
    connect(startItem, &QAction::triggered, act["actStartMenu"], &QAction::trigger);
    connect(act["actStartMenu"], &QAction::changed, startItem,
            [startItem, start = act["actStartMenu"]] { startItem->setEnabled(start->isEnabled()); });
    startItem->setEnabled(act["actStartMenu"]->isEnabled());
    fileMenu_->addSeparator();
    recentMenu_ = fileMenu_->addMenu(QStringLiteral("最近使ったファイル(&D)"));
    recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
    fileMenu_->addSeparator();
    fileMenu_->addAction(act["actExit"]);
    // Each time the file menu opens, the recent list's enabled state and the disc size command are
    // recomputed, because both depend on state that may have changed since the menu was last
    // shown.
    connect(fileMenu_, &QMenu::aboutToShow, this, [this] {
        updateRecentMenu();
        updateDiscActions();
    });

    // The history menu fills recentMenu_ from hmOpenFile, and choosing an entry opens that file.
    // Each change to the history rebuilds the menu and rechecks whether it has entries, and the
    // first Rebuild fills it at once.
    recentHistory_ = new THistoryMenu(hmOpenFile, recentMenu_, nullptr, this);
    recentHistory_->UseAccelerator = true;
    recentHistory_->ClearHistoryCaption = QStringLiteral("履歴の消去");
    recentHistory_->OnMenuClick = [this](const std::string& item) { OpenDocument(QString::fromStdString(item)); };
    hmOpenFile.OnChange = [this] {
        recentHistory_->Rebuild();
        updateRecentMenu();
    };
    recentHistory_->Rebuild();
    updateRecentMenu();

    viewMenu_ = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    viewMenu_->setObjectName(QStringLiteral("ViewMenu"));
    viewMenu_->addAction(act["actSheet"]);
    viewMenu_->addAction(act["actLayout"]);

    helpMenu_ = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    helpMenu_->setObjectName(QStringLiteral("HelpMenu"));
    helpMenu_->addAction(act["actHelp"]);
    helpMenu_->addAction(act["actHomepage"]);
    helpMenu_->addSeparator();
    helpMenu_->addAction(act["actUpdatePaper"]);
    helpMenu_->addAction(act["actAdvancedPaper"]);
    helpMenu_->addAction(act["actAdvancedURL"]);
    helpMenu_->addAction(act["actComponentViewer"]);
    helpMenu_->addSeparator();
    helpMenu_->addAction(act["actAbout"]);
    // The special items are rechecked on every opening, so a change to the EnableSpecialMenu
    // setting shows without a restart.
    connect(helpMenu_, &QMenu::aboutToShow, this, [this] { updateHelpMenu(); });
    updateHelpMenu();
}

void TfrmMain::connectActions()
{
    const TMainActions& act = *actions_;
    connect(act["actNew"], &QAction::triggered, this, [this] { NewDocument(); });
    connect(act["actOpen"], &QAction::triggered, this, [this] { OpenDocument({}); });
    connect(act["actSave"], &QAction::triggered, this, [this] { Save(); });
    connect(act["actSaveAs"], &QAction::triggered, this, [this] { SaveAs(); });
    connect(act["actExit"], &QAction::triggered, this, &QWidget::close);
    connect(act["actExport"], &QAction::triggered, this, [this] { ExportImage(); });
    connect(act["actPrint"], &QAction::triggered, this, [this] { Print(); });
    act["actAdjustCD"]->setStatusTip(QStringLiteral("外円・内円のサイズ調整をします"));
    act["actAdjustCD"]->setToolTip(QStringLiteral("外円・内円のサイズ調整をします"));
    connect(act["actAdjustCD"], &QAction::triggered, this, [this] { AdjustDiscSize(); });
    connect(act["actSelectPaper"], &QAction::triggered, this, [this] { SelectPaper(); });
    // The extended paper selection switch lives for the program's run.
    act["actAdvancedPaper"]->setCheckable(true);
    connect(act["actPaperInfoToPrinter"], &QAction::triggered, this, [this] { PaperInfoToPrinter(); });
    connect(act["actPrinterSetup"], &QAction::triggered, this, [this] { PrinterSetup(); });
    // Unwritten edits of the hosted view are flushed into the document before the calibration
    // window is given it.
    connect(act["actCalibrate"], &QAction::triggered, this, [this] {
        if (hosted_)
            hosted_->FlushFace();
        TfrmPrinterCalibration calibration(*document_, this);
        calibration.exec();
    });
    connect(act["actImportPaper"], &QAction::triggered, this, [this] { ImportPaper(); });
    connect(act["actExportPaper"], &QAction::triggered, this, [this] { ExportPaper(); });
    connect(act["actStartMenu"], &QAction::triggered, this, [this] { StartMenu(); });
    // Help is shown only when an application frame exists; otherwise the command does nothing.
    connect(act["actHelp"], &QAction::triggered, this, [] {
        if (TAppFrame* frame = AppFrame())
            frame->Help(0);
    });
    connect(act["actHomepage"], &QAction::triggered, this,
            [] { OpenUrl(QUrl(QString::fromLatin1(kHomepage))); });
    connect(act["actAbout"], &QAction::triggered, this, [this] {
        TfrmAbout about(false, this);
        about.exec();
    });
    connect(act["actSheet"], &QAction::triggered, this, [this] { switchView(TViewKind::Sheet); });
    connect(act["actLayout"], &QAction::triggered, this, [this] { switchView(TViewKind::Layout); });
}

// An empty factory disables the start menu command and a set one enables it.
void TfrmMain::SetStartWizardFactory(std::function<std::unique_ptr<IStartWizard>()> factory)
{
    createStartWizard_ = std::move(factory);
    (*actions_)["actStartMenu"]->setEnabled(bool(createStartWizard_));
}

void TfrmMain::updateHelpMenu()
{
    // EnableSpecialMenu defaults to false, so the three extra help items stay hidden unless the
    // setting turns them on.
    const bool special = GetSettingBool("EnableSpecialMenu", false);
    for (const char* name : {"actAdvancedPaper", "actAdvancedURL", "actComponentViewer"})
        (*actions_)[name]->setVisible(special);
}

void TfrmMain::updateDiscActions()
{
    // The command is enabled only when the document has an effective paper, a direct print test is
    // installed and that test accepts the paper; a missing paper or test disables it.
    const std::shared_ptr<const TPaperInfo> paper = document_->EffectivePaper();
    const auto& direct = DirectPrintSupport().IsDirectPrintPaper;
    (*actions_)["actAdjustCD"]->setEnabled(paper && direct && direct(*paper));
}

void TfrmMain::updateRecentMenu()
{
    // The recent files menu is disabled while the history is empty.
    recentMenu_->setEnabled(!hmOpenFile.Items().empty());
}

void TfrmMain::startupFinished()
{
    // The start wizard opens after startup only when the StartWizard setting is on (its default is
    // true) and a wizard factory has been set.
    if (GetSettingBool("StartWizard", true) && createStartWizard_)
        StartMenu();
}

// The mark stands for unsaved changes ("*" after the name).
void TfrmMain::UpdateTitle() { setWindowTitle(MainWindowTitle(fileName_) + QStringLiteral("[*]")); }

bool TfrmMain::Modified() const { return document_->Modified() || (hosted_ && hosted_->SiteModified()); }

void TfrmMain::ShowView(THostedView* view)
{
    // Only the layout view flushes its face when it is the one being left, and this happens even
    // when the same view is shown again.
    if (hosted_ && hosted_ == layoutView_) {
        hosted_->FlushFace();
        // The history refers to the objects of the view that goes.
        if (view != hosted_)
            ActionList().Clear();
    }
    // The view's own menus stand before the view menu while it is shown.
    if (view->Menus() != viewMenus_) {
        // The menus are compared as whole lists, so a view with the same menus leaves the menu bar
        // untouched. Otherwise the old view's menus are removed and the new ones are inserted, in
        // order, before the view menu.
        for (QMenu* menu : viewMenus_)
            menuBar()->removeAction(menu->menuAction());
        viewMenus_ = view->Menus();
        for (QMenu* menu : viewMenus_)
            menuBar()->insertMenu(viewMenu_->menuAction(), menu);
    }
    // The entries a view adds at the end of the view menu are swapped the same way.
    if (view->ViewMenuActions() != viewMenuActions_) {
        for (QAction* action : viewMenuActions_)
            viewMenu_->removeAction(action);
        viewMenuActions_ = view->ViewMenuActions();
        viewMenu_->addActions(viewMenuActions_);
    }
    // The view is made current and then given the document, so it shows the document's present
    // state every time it is shown.
    hosted_ = view;
    FormPanel1->setCurrentWidget(view);
    view->ShowDocument(*document_);
}

void TfrmMain::switchView(TViewKind kind)
{
    // A current view that refuses to close stops the switch, and this is asked even when the
    // requested view is already shown.
    if (hosted_ && !hosted_->CloseQuery())
        return;
    THostedView* view = View(kind);
    // Which view the document was left in is remembered with it, but
    // looking at it another way is no change that asks to be saved.
    const bool modified = document_->Modified();
    document_->SetSheetMode(kind == TViewKind::Sheet);
    document_->SetModified(modified);
    ShowView(view);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // If the user declines to discard changes, the close is ignored and the window stays; the
    // placement is saved only when the close goes ahead.
    if (!ConfirmDiscard()) {
        event->ignore();
        return;
    }
    SaveMainWindowPlacement(this);
    QMainWindow::closeEvent(event);
}

void TfrmMain::forwardKey(QKeyEvent* event)
{
    // An event the view leaves unaccepted comes back up to this window.
    if (!hosted_ || forwardingKey_ || hosted_->isAncestorOf(focusWidget())) {
        event->ignore();
        return;
    }
    // The flag stops the copy from being forwarded a second time if the view leaves it unaccepted
    // and it climbs back here. Whether the copy was accepted decides whether the original counts
    // as handled.
    forwardingKey_ = true;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
    QCoreApplication::sendEvent(hosted_, &copy);
    forwardingKey_ = false;
    event->setAccepted(copy.isAccepted());
}

void TfrmMain::keyPressEvent(QKeyEvent* event) { forwardKey(event); }

void TfrmMain::keyReleaseEvent(QKeyEvent* event) { forwardKey(event); }

}  // namespace orvella
