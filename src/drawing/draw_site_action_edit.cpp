/*
 * Edit commands for a drawing site: copy, cut, clear, paste, undo and redo, each overriding
 * MakeList, CanExecute, ExecuteFirst, EachObject or UpdateFor hooks on the target list. Copy and
 * cut write the targets to the clipboard under a MIME type built from the configured format name,
 * and cut and clear take each object out of the site. Paste reads that MIME type back into the
 * targets. When nothing of its own comes back, paste asks the designer to create a text or picture
 * object from the clipboard instead. Undo and redo hand off to the action list and caption
 * themselves with the name of the step they would apply.
 */
#include "drawing/draw_site_action_edit.h"

#include "frame/app_frame.h"
#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/draw_object.h"
#include "drawing/draw_site.h"
#include "drawing/object_utils.h"
#include "graphics/picture_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orvella {

namespace {

// The system clipboard's current contents; may be null, so every caller checks before use.
const QMimeData* clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

// A picture the program can read; other picture kinds are not offered.
bool isPictureFormat(const QString& format) { return ClipPictureKind(format) != TClipPictureKind::None; }

bool isTextFormat(const QString& format)
{
    // Accepts the bare type and any parameterised variant such as "text/plain;charset=utf-8".
    return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
}

// Restores a flag however the scope is left.
class TFlagGuard {
public:
    // Sets the flag for the guard's lifetime and clears it in the destructor; copying is deleted
    // so no second guard can clear it early.
    explicit TFlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagGuard() { flag_ = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

// Builds "application/x-<name>-drawobjects" from the macro-expanded format name in lower case,
// e.g. "Shapes" gives "application/x-shapes-drawobjects". An expansion that throws, comes out
// empty or still contains "$(" falls back to DrawObjectClipboardFormat().
QString ClipboardMimeType(const std::string& formatName)
{
    std::string name;
    try {
        name = ExpandMacros(formatName);
    } catch (const std::exception&) {
        name.clear();
    }
    if (name.empty() || name.find("$(") != std::string::npos)
        return DrawObjectClipboardFormat();
    return QStringLiteral("application/x-%1-drawobjects").arg(QString::fromStdString(name).toLower());
}

// Scans formats in the order the clipboard offers them, so whichever of text or a readable picture
// comes first picks the command. It is empty with no data or neither kind.
std::string ClipboardCreationCommand()
{
    const QMimeData* data = clipboardData();
    if (!data)
        return {};
    for (const QString& format : data->formats()) {
        if (isTextFormat(format))
            return "TLOTextPaste";
        if (isPictureFormat(format))
            return "TLOImagePaste";
    }
    return {};
}

// --- TStandardEditDSA -------------------------------------------------------------

void TStandardEditDSA::SetClipboardFormat(std::string format)
{
    clipboardFormat_ = std::move(format);
    // Dropping the cached type makes ClipboardMime rebuild it from the new format on next use.
    mime_.clear();
}

QString TStandardEditDSA::ClipboardMime() const
{
    // Expanded on first use: the macro table is filled after the commands
    // are made.
    if (mime_.isEmpty())
        mime_ = ClipboardMimeType(clipboardFormat_);
    return mime_;
}

// --- copy, cut, clear -------------------------------------------------------------

TDSACopy::TDSACopy(QObject* parent) : TStandardEditDSA("コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), parent) {}

void TDSACopy::ExecuteFirst(TDrawSite&)
{
    // Copy only writes the targets out; the site and its objects stay unchanged.
    Targets().CopyToClipboard(ClipboardMime());
}

TDSACut::TDSACut(QObject* parent) : TStandardEditDSA("切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), parent)
{
    ActionType = TActionType::atDelete;
    ActionString = "切り取り";
}

void TDSACut::ExecuteFirst(TDrawSite&)
{
    Targets().CopyToClipboard(ClipboardMime());
}

void TDSACut::EachObject(TDrawSite& site, TDrawObject& object)
{
    // The change is reported while the object is still a child of the site. The pointer
    // RemoveObject returns is discarded, so an object the site owned is destroyed here.
    object.Changed();
    site.RemoveObject(object);
}

TDSAClear::TDSAClear(QObject* parent) : TStandardEditDSA("クリア(&D)", QKeySequence(Qt::Key_Delete), parent)
{
    ActionType = TActionType::atDelete;
    ActionString = "クリア";
}

void TDSAClear::EachObject(TDrawSite& site, TDrawObject& object)
{
    object.Changed();
    site.RemoveObject(object);
}

// --- paste --------------------------------------------------------------------------

TDSAPaste::TDSAPaste(QObject* parent) : TStandardEditDSA("貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), parent)
{
    ActionType = TActionType::atAdd;
    ActionString = "貼り付け";
}

void TDSAPaste::MakeList(TDrawSite& site)
{
    Targets().Clear();
    // A failed read leaves the targets empty, which ExecuteOn treats as a request to create a text
    // or picture object.
    if (!Targets().PasteClipboard(ClipboardMime()))
        return;
    // Shifts pasted objects so each centre lies within the logical surface, 0..LogWidth by
    // 0..LogHeight.
    KeepCentresInside(Targets(), {0, 0, site.LogWidth(), site.LogHeight()});
}

bool TDSAPaste::CanExecute(TDrawSite&)
{
    // During a paste run the list already built decides. Otherwise only the clipboard is checked,
    // for the site's own type, any picture or text.
    if (listReady_)
        return !Targets().Empty();
    const QMimeData* data = clipboardData();
    return data &&
           (data->hasFormat(ClipboardMime()) || HasClipPicture(data, TClipPictureFamily::Any) || data->hasText());
}

bool TDSAPaste::CanExecuteText(TTextEditTarget&)
{
    const QMimeData* data = clipboardData();
    return data && data->hasText();
}

void TDSAPaste::ExecuteOn(TDrawSite& site)
{
    if (!CanExecute(site))
        return;
    MakeList(site);
    if (Targets().Empty()) {
        // The designer records the new object as its own step.
        site.SetAllSelected(false);
        const std::string command = ClipboardCreationCommand();
        if (!command.empty())
            DesignerList().CreateObject(site, command);
        site.RefreshHandles();
        return;
    }
    // Keeps CanExecute answering from the list built above while the base run executes; the flag
    // is cleared whether it returns or throws.
    const TFlagGuard ready(listReady_);
    TStandardEditDSA::ExecuteOn(site);
}

void TDSAPaste::ExecuteFirst(TDrawSite& site)
{
    site.SetAllSelected(false);
}

void TDSAPaste::EachObject(TDrawSite& site, TDrawObject& object)
{
    // Take passes ownership only when the target list owned the object. AddObject then parents it,
    // places it on top of its layer group and marks the site modified.
    if (std::unique_ptr<TDrawObject> pasted = Targets().Take(object))
        site.InsertOwnedObject(std::move(pasted));
    site.AddObject(object);
    object.SetSelected(true);
}

// --- undo, redo ---------------------------------------------------------------------

namespace {

constexpr char kUndoCaption[] = "取り消し(&U)";
constexpr char kUndoCaptionOf[] = "%sの取り消し(&U)";
constexpr char kRedoCaption[] = "やり直し(&R)";
constexpr char kRedoCaptionOf[] = "%sのやり直し(&R)";

QString withStepCaption(const char* format, const std::string& stepCaption)
{
    // Substitutes the step's caption for each %s in the localised format.
    return QString::fromUtf8(format).replace(QLatin1String("%s"), QString::fromStdString(stepCaption));
}

}  // namespace

TDSAUndo::TDSAUndo(QObject* parent) : TStandardDSA(kUndoCaption, QKeySequence(Qt::CTRL | Qt::Key_Z), parent) {}

void TDSAUndo::MakeList(TDrawSite&)
{
    Targets().Clear();
}

bool TDSAUndo::CanExecute(TDrawSite&)
{
    return ActionList().CanUndo();
}

void TDSAUndo::ExecuteFirst(TDrawSite& site)
{
    site.SetAllSelected(false);
    ActionList().Undo();
}

void TDSAUndo::UpdateFor(const TCommandTarget& target)
{
    // A text target enables Undo by its own CanUndo with the plain caption. A site names the step
    // to undo, and anything else disables it.
    if (target.Text) {
        setEnabled(target.Text->CanUndo());
        setText(QString::fromUtf8(kUndoCaption));
    } else if (target.Site && ActionList().CanUndo()) {
        setEnabled(true);
        setText(withStepCaption(kUndoCaptionOf, ActionList().UndoCaption()));
    } else {
        setEnabled(false);
        setText(QString::fromUtf8(kUndoCaption));
    }
}

TDSARedo::TDSARedo(QObject* parent)
    : TStandardDSA(kRedoCaption, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), parent)
{
}

void TDSARedo::MakeList(TDrawSite&)
{
    Targets().Clear();
}

bool TDSARedo::CanExecute(TDrawSite&)
{
    return ActionList().CanRedo();
}

void TDSARedo::ExecuteFirst(TDrawSite& site)
{
    site.SetAllSelected(false);
    ActionList().Redo();
}

void TDSARedo::UpdateFor(const TCommandTarget& target)
{
    // Redo serves sites only: with a text target it is disabled even if that text could redo.
    if (!target.Text && target.Site && ActionList().CanRedo()) {
        setEnabled(true);
        setText(withStepCaption(kRedoCaptionOf, ActionList().RedoCaption()));
    } else {
        setEnabled(false);
        setText(QString::fromUtf8(kRedoCaption));
    }
}

}  // namespace orvella
