// The sheet view's commands: the face designs through the clipboard, the
// sheets, undo within the view, zoom, and the menus, tool bar and context
// menu that carry them.

#include "app/sheet_view.h"

#include "app/draw_site_widget.h"
#include "app/layout_window.h"
#include "app/main_actions.h"
#include "app/main_window.h"
#include "app/sheet_dialogs.h"
#include "app/sheet_tabs.h"
#include "app/zoom_actions.h"
#include "document/label_data.h"
#include "document/lo_face_for_sheet.h"
#include "document/sheet_operations.h"
#include "drawing/do_list.h"
#include "drawing/draw_site.h"
#include "drawing/object_utils.h"
#include "frame/app_frame.h"
#include "frame/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>

#include <stdexcept>

namespace orvella {

namespace {

// The entries of the copied sheet and of the sheet steps.
constexpr char kCopiedSheetEntry[] = "複写したラベルシート";
constexpr char kDeleteFaceQuestion[] = "指定されたﾗﾍﾞﾙﾃﾞｰﾀを削除します。よろしいですか？";
// %s takes the reason reported by the failed copy.
constexpr char kCutFailed[] = "ﾗﾍﾞﾙﾃﾞｰﾀをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできなかったので、削除しませんでした。\r\n%s";

bool askYesNo(const std::string& question)
{
    // Only Yes counts; closing the box in any other way answers no.
    return ShowAppMessage(question, {bkYes, bkNo}, 0, 1) == mrYes;
}

}  // namespace

// Copy, paste and the paste command's enabling all compare against this string, so only content
// copied under the same frame title is recognised.
QString TfrmSheet::ClipboardFormat()
{
    QString title;
    if (TAppFrame* frame = AppFrame())
        title = QString::fromStdString(frame->Title());
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    if (title.isEmpty())
        title = QStringLiteral("Orvella");
    return QStringLiteral("application/x-%1.SheetLabel").arg(title);
}

QAction* TfrmSheet::Action(const std::string& name) const
{
    const auto it = actions_.find(name);
    // Unknown names give null, and callers such as UpdateCommands use the result directly, so
    // every name they ask for must have been created through addAction.
    return it == actions_.end() ? nullptr : it->second;
}

QAction* TfrmSheet::addAction(const char* name, const QString& caption, const char* shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // An empty shortcut string means the action gets no key.
    if (*shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // The keys fire only while focus is inside this view.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(ActionHint(caption));
    THostedView::addAction(action);
    // The action is kept by name for Action(); a repeated name replaces the earlier map entry.
    actions_[name] = action;
    return action;
}

void TfrmSheet::createActions()
{
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        void (TfrmSheet::*run)();
    } commands[] = {
        {"actUndo", "取り消し(&U)", "Ctrl+Z", &TfrmSheet::Undo},
        {"actRedo", "やり直し(&R)", "Shift+Ctrl+Z", &TfrmSheet::Redo},
        {"actCut", "切り取り(&T)", "Ctrl+X", &TfrmSheet::CutFace},
        {"actCopy", "コピー(&C)", "Ctrl+C", &TfrmSheet::CopyFace},
        {"actPaste", "貼り付け(&P)", "Ctrl+V", &TfrmSheet::PasteFace},
        {"actClear", "クリア(&D)", "Delete", &TfrmSheet::ClearFace},
        {"actAddSheet", "ラベルシートの追加(&A)", "", &TfrmSheet::AddSheet},
        {"actDelSheet", "ラベルシートの削除(&D)...", "", &TfrmSheet::DeleteSheet},
        {"actCopySheet", "ラベルシートの複写(&C)...", "", &TfrmSheet::CopySheet},
        {"actMoveSheet", "ラベルシートの移動(&M)...", "", &TfrmSheet::MoveSheet},
        {"actSheetName", "ラベルシートの名前(&N)...", "", &TfrmSheet::RenameSheet},
    };
    for (const auto& command : commands)
        connect(addAction(command.name, QString::fromUtf8(command.caption), command.shortcut), &QAction::triggered,
                this, [this, run = command.run] {
                    (this->*run)();
                    // Every command is followed by a refresh, so enabled states follow the change
                    // it made.
                    UpdateCommands();
                });

    // The layout view's steps.
    AddZoomActions(
        this, TfrmLayout::ZoomSteps(),
        [this](const char* name, const QString& caption) { return addAction(name, caption); },
        [this](int32_t step) { SetZoom(step); });
    // createMenus below expects the zoom actions named "act" plus each step and "actAutoScale";
    // the view starts with auto scale on.
    Action("actAutoScale")->setChecked(true);

    // While hidden the view may still point at a document the main window
    // has since replaced: it is looked at again only when shown.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (isVisible())
            UpdateCommands();
    });
}

void TfrmSheet::createMenus()
{
    auto* edit = new QMenu(QStringLiteral("編集(&E)"), this);
    edit->setObjectName(QStringLiteral("SheetEditMenu"));
    for (const char* name : {"actUndo", "actRedo", "", "actCut", "actCopy", "actPaste", "actClear"})
        *name ? (void)edit->addAction(Action(name)) : (void)edit->addSeparator();
    auto* sheets = new QMenu(QStringLiteral("ラベルシート(&S)"), this);
    sheets->setObjectName(QStringLiteral("SheetMenu"));
    for (const char* name : {"actAddSheet", "actDelSheet", "actCopySheet", "actMoveSheet", "", "actSheetName"})
        *name ? (void)sheets->addAction(Action(name)) : (void)sheets->addSeparator();
    for (QMenu* menu : {edit, sheets})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    menus_ = {edit, sheets};

    // The zoom, in the main window's view menu after the view switches.
    auto* zoom = new QMenu(QStringLiteral("表示倍率(&Z)"), this);
    zoom->setObjectName(QStringLiteral("SheetZoomMenu"));
    for (int32_t step : TfrmLayout::ZoomSteps())
        zoom->addAction(Action("act" + std::to_string(step)));
    zoom->addSeparator();
    zoom->addAction(Action("actAutoScale"));
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    viewActions_ = {separator, zoom->menuAction()};
}

QToolBar* TfrmSheet::createToolBar()
{
    auto* bar = new QToolBar(QStringLiteral("ラベルシート"), this);
    bar->setObjectName(QStringLiteral("tbSheet"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char* caption;
        const char* command;
    } buttons[] = {{"新規", "actNew"},          {"開く", "actOpen"},       {"保存", "actSave"},
                   {"印刷", "actPrint"},        {"ﾃﾝﾌﾟﾚｰﾄ", "actTemplate"}, {"ナビ起動", "actStartMenu"},
                   {"ラベル編集画面", "actLayout"}};
    for (const auto& button : buttons) {
        QAction* action = bar->addAction(QString::fromUtf8(button.caption));
        // button.command + 3 skips the "act" prefix, so "actNew" becomes "tbNew"; the full name is
        // kept in the property for mainAction and UpdateCommands.
        action->setObjectName(QStringLiteral("tb") + QString::fromLatin1(button.command + 3));
        action->setProperty("mainAction", QString::fromLatin1(button.command));
        connect(action, &QAction::triggered, this, [this, command = button.command] { mainAction(command); });
        // Separators follow the print and layout buttons.
        if (std::string_view(button.command) == "actPrint" || std::string_view(button.command) == "actLayout")
            bar->addSeparator();
    }
    bar->addSeparator();
    for (const char* name : {"actCut", "actCopy", "actPaste", "actClear"})
        bar->addAction(Action(name));
    return bar;
}

void TfrmSheet::mainAction(const char* name)
{
    // Nothing happens when the view isn't inside the main window.
    if (auto* main = dynamic_cast<TfrmMain*>(window()))
        main->Actions()[QString::fromLatin1(name)]->trigger();
}

void TfrmSheet::UpdateCommands()
{
    // With no data every command except the tool bar's main-window buttons is disabled.
    const bool open = data_ != nullptr;
    const bool hasObjects = open && currentFaceHasObjects();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    Action("actCut")->setEnabled(hasObjects);
    Action("actCopy")->setEnabled(hasObjects);
    Action("actClear")->setEnabled(hasObjects);
    // Paste needs clipboard content in this view's own format.
    Action("actPaste")->setEnabled(open && clip && clip->hasFormat(ClipboardFormat()));
    Action("actUndo")->setEnabled(open && history_.CanUndo());
    Action("actRedo")->setEnabled(open && history_.CanRedo());
    // Deleting and moving sheets need at least two sheets.
    const bool several = open && data_->SheetCount() > 1;
    Action("actAddSheet")->setEnabled(open);
    Action("actDelSheet")->setEnabled(several);
    Action("actCopySheet")->setEnabled(open);
    Action("actMoveSheet")->setEnabled(several);
    Action("actSheetName")->setEnabled(open);

    // The main window's commands on the tool bar.
    auto* main = dynamic_cast<TfrmMain*>(window());
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* action : bar->actions()) {
            const QVariant command = action->property("mainAction");
            if (command.isValid())
                action->setEnabled(main && main->Actions()[command.toString()]->isEnabled());
        }
}

void TfrmSheet::reportFailure()
{
    // Called from catch blocks, so std::current_exception is the exception being handled; without
    // a frame it is dropped.
    if (TAppFrame* frame = AppFrame())
        frame->HandleException(std::current_exception());
}

void TfrmSheet::recordFaces(std::vector<int> faces, const char* caption, const std::function<void()>& change)
{
    // The step is made before the change and marked Done after it; if change throws, the step is
    // destroyed with the exception and the history is not touched.
    auto step = std::make_unique<TFaceDesignStep>(*data_, std::move(faces), caption);
    change();
    step->Done();
    history_.Add(std::move(step));
}

// --- face designs ------------------------------------------------------------------

bool TfrmSheet::confirmCopy(TSize source, int target)
{
    const TCopyQuestion question = CopyQuestion(source, faceSize(target), data_->HasFaceObjects(target));
    // The user is asked only when CopyQuestion reports a concern for the source size, the target
    // face's size and whether the target already holds objects.
    return question == TCopyQuestion::None || askYesNo(CopyQuestionText(question));
}

bool TfrmSheet::askDeleteFace() { return askYesNo(kDeleteFaceQuestion); }

void TfrmSheet::CopyFace()
{
    if (!data_)
        return;
    try {
        copyCurrentFace();
    } catch (const std::exception&) {
        reportFailure();
    }
}

bool TfrmSheet::copyCurrentFace()
{
    const int face = currentFace();
    std::vector<std::unique_ptr<TDrawObject>> objects = data_->LoadFaceObjects(face);
    // An empty face copies nothing and returns false, which CutFace turns into an error message.
    if (objects.empty())
        return false;
    // Top first, the first one named with the size of the face it was
    // made for.
    TDOList list;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        list.Add(**it);
    // PasteFace reads this name back with ParseFaceSizeName to learn the size the design was made
    // for.
    list[0].SetName(FaceSizeName(faceSize(face)));
    list.CopyToClipboard(ClipboardFormat());
    // Another program may hold the clipboard, or the display may refuse
    // it: only what is really there may be taken off the face.
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    if (!clip || !clip->hasFormat(ClipboardFormat()))
        throw std::runtime_error("クリップボードにコピーできません");
    return true;
}

void TfrmSheet::CutFace()
{
    if (!data_ || !currentFaceHasObjects() || !askDeleteFace())
        return;
    // The face is cleared only once its design is safe on the clipboard.
    try {
        if (!copyCurrentFace())
            throw std::runtime_error("ラベルデータが読み込めません");
    } catch (const std::exception& error) {
        const TButtonKind ok[] = {bkOK};
        // On any failure the reason is shown and the face keeps its design.
        ShowExpandedMessage(FormatMessage(kCutFailed, error.what()), ok, 0, 0);
        return;
    }
    clearCurrentFace("切り取り");
}

void TfrmSheet::ClearFace()
{
    if (data_ && currentFaceHasObjects() && askDeleteFace())
        clearCurrentFace("クリア");
}

void TfrmSheet::clearCurrentFace(const char* caption)
{
    const int face = currentFace();
    try {
        recordFaces({face}, caption, [&] { data_->ClearFaceObjects(face); });
    } catch (const std::exception&) {
        reportFailure();
    }
    // Rebuilt even after a failure, so the view shows what the data really holds.
    rebuild();
}

void TfrmSheet::PasteFace()
{
    if (!data_)
        return;
    try {
        TDOList list;
        // Nothing happens when the clipboard holds no design in this view's format.
        if (!list.PasteClipboard(ClipboardFormat()) || list.Empty())
            return;
        KeepCentresInside(list, site_->LogicalClientRect());
        // The first object carries the name copyCurrentFace gave it.
        const TSize source = ParseFaceSizeName(list[0].Name());
        const int face = currentFace();
        if (!confirmCopy(source, face))
            return;
        recordFaces({face}, "貼り付け", [&] { data_->SaveFaceObjects(face, list); });
    } catch (const std::exception&) {
        reportFailure();
        // Unlike the other commands, a failed paste returns without rebuilding the view.
        return;
    }
    rebuild();
}

void TfrmSheet::Undo()
{
    if (!data_ || !history_.CanUndo())
        return;
    try {
        history_.Undo();
    } catch (const std::exception&) {
        reportFailure();
    }
    // The view is rebuilt whether or not the step could be undone.
    rebuild();
}

void TfrmSheet::Redo()
{
    if (!data_ || !history_.CanRedo())
        return;
    try {
        history_.Redo();
    } catch (const std::exception&) {
        reportFailure();
    }
    rebuild();
}

// --- sheets ------------------------------------------------------------------------

void TfrmSheet::AddSheet()
{
    if (!data_)
        return;
    try {
        data_->AddSheet();
    } catch (const std::exception&) {
        reportFailure();
    }
    // The undo history is emptied after each sheet command, whether or not it succeeded, so undo
    // only reaches back to the last sheet change.
    history_.Clear();
    rebuild();
}

void TfrmSheet::DeleteSheet()
{
    // At least one sheet must remain; the current sheet is the one deleted.
    if (!data_ || data_->SheetCount() <= 1)
        return;
    // The sheet's name is shown as it stands: no macros expanded in it.
    const std::string question = FormatMessage("「%s」を削除しますか？", data_->SheetName());
    const TButtonKind buttons[] = {bkOK, bkCancel};
    if (ShowExpandedMessage(question, buttons, 0, 1) != mrOk)
        return;
    try {
        data_->DeleteSheet();
    } catch (const std::exception&) {
        reportFailure();
    }
    history_.Clear();
    rebuild();
}

bool TfrmSheet::askSheetOrder(const QString& title, bool withCopy, std::vector<int>& order)
{
    // Each entry carries its sheet's index; with withCopy an extra entry stands for the copy to
    // come, with the next index, e.g. 3 for three sheets, and starts selected so the user places
    // it.
    std::vector<std::string> names;
    data_->GetSheetNames(names);
    TfrmSheetPos dialog(title, this);
    for (std::size_t i = 0; i < names.size(); ++i)
        dialog.AddSheet(QString::fromStdString(names[i]), int(i));
    if (withCopy)
        dialog.AddSheet(QString::fromUtf8(kCopiedSheetEntry), int(names.size()));
    dialog.SelectEntry(withCopy ? int(names.size()) : data_->CurrentSheet());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    order = dialog.Order();
    return true;
}

void TfrmSheet::CopySheet()
{
    std::vector<int> order;
    if (!data_ || !askSheetOrder(QStringLiteral("ﾗﾍﾞﾙｼｰﾄの複写"), true, order))
        return;
    try {
        // The copy comes last and current; then everything takes its place.
        data_->CopySheet();
        // The order from the dialog includes the copy's index, which matches the copy being added
        // last.
        ReorderSheets(*data_, order);
    } catch (const std::exception&) {
        reportFailure();
    }
    history_.Clear();
    rebuild();
}

void TfrmSheet::MoveSheet()
{
    std::vector<int> order;
    if (!data_ || data_->SheetCount() <= 1 || !askSheetOrder(QStringLiteral("ﾗﾍﾞﾙｼｰﾄの移動"), false, order))
        return;
    try {
        ReorderSheets(*data_, order);
    } catch (const std::exception&) {
        reportFailure();
    }
    history_.Clear();
    rebuild();
}

void TfrmSheet::RenameSheet()
{
    if (!data_)
        return;
    std::vector<std::string> names;
    data_->GetSheetNames(names);
    TfrmSheetName dialog(QString::fromStdString(data_->SheetName()), names, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    data_->SetSheetName(dialog.SheetName().toStdString());
    // Renaming doesn't touch the faces, so only the tabs are refilled and the undo history is
    // kept.
    fillSheetTabs();
}

// --- the context menu --------------------------------------------------------------

void TfrmSheet::showContextMenu(QPoint device, QPoint globalPos)
{
    if (!data_ || !site_->Enabled())
        return;
    // Any drag in progress is dropped before the menu opens.
    cancelDrag();
    const int face = faceAt({device.x(), device.y()});
    // A click outside every face opens no menu.
    if (face < 0)
        return;
    for (std::size_t i = 0; i < faces_.size(); ++i)
        faces_[i]->SetSelected(int(i) == face);
    // The face under the pointer becomes selected and current before the commands are refreshed,
    // so the menu's commands act on that face.
    data_->SetCurrentLabelNo(face);
    UpdateCommands();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FaceMenu"));
    for (const char* name : {"actCut", "actCopy", "actPaste", "actClear"})
        menu.addAction(Action(name));
    // The menu lives on the stack and exec blocks until it closes.
    menu.exec(globalPos);
}

}  // namespace orvella
