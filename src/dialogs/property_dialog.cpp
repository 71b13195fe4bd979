/*
 * Implements the shared property dialog: a tab widget of pages beside a scrollable preview of a
 * copy of the object, held on the dialog's own draw site. Load clones the object into that site
 * and fills the inputs while loading_ is set. Each input change goes through InputChanged, which
 * commits the inputs into the copy with previewing_ set and fits the preview again. OK runs
 * CheckInputs before closing, done remembers the current tab per kind, and EditObjectInDialog
 * commits into the real object only when the dialog is accepted, inside one change step.
 */
#include "dialogs/property_dialog.h"

#include "dialogs/color_panel.h"
#include "dialogs/position_panel.h"
#include "dialogs/position_record.h"
#include "dialogs/preview_site_widget.h"
#include "drawing/designer.h"
#include "drawing/do_actions.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_object.h"
#include "drawing/draw_site.h"
#include "drawing/object_copy.h"
#include "frame/message_box.h"
#include "graphics/bitmap.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace orvella {

namespace {

// A function-local static: a single map for the whole run, keyed by dialog kind and created on
// first use.
std::map<QString, int>& rememberedPages()
{
    static std::map<QString, int> pages;
    return pages;
}

constexpr int kPreviewMargin = 2;

}  // namespace

TfrmPropertyDialog::TfrmPropertyDialog(QString kind, QWidget* parent)
    : QDialog(parent), kind_(std::move(kind)), previewSite_(std::make_unique<TDrawSite>())
{
    setObjectName(QStringLiteral("frmProperty"));
    previewSite_->Scaler().SetUnitDPI(254);
    previewSite_->SetColor(clWhite);

    pages_ = new QTabWidget(this);
    previewBox_ = new QScrollArea(this);
    previewBox_->setAlignment(Qt::AlignCenter);
    previewBox_->setMinimumSize(240, 200);
    previewBox_->setBackgroundRole(QPalette::Dark);
    // Created without a parent; setWidget below hands it to the scroll area.
    previewWidget_ = new TPreviewSiteWidget;
    previewWidget_->SetSite(previewSite_.get());
    previewBox_->setWidget(previewWidget_);
    actualSize_ = new QCheckBox(QStringLiteral("実際の大きさで表示する(&Y)"), this);
    connect(actualSize_, &QCheckBox::toggled, this, [this] { layoutPreview(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(previewBox_, 1);
    previewColumn->addWidget(actualSize_);
    auto* body = new QHBoxLayout;
    body->addWidget(pages_, 3);
    body->addLayout(previewColumn, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
}

TfrmPropertyDialog::~TfrmPropertyDialog()
{
    // The preview widget paints the site: it goes first.
    previewWidget_->SetSite(nullptr);
}

int TfrmPropertyDialog::RememberedPage(const QString& kind)
{
    const auto found = rememberedPages().find(kind);
    // -1 while no dialog of this kind has closed yet in this run.
    return found == rememberedPages().end() ? -1 : found->second;
}

int TfrmPropertyDialog::AddPage(QWidget* page, const QString& caption) { return pages_->addTab(page, caption); }

TfrmPosition* TfrmPropertyDialog::AddPositionPage()
{
    // Only one position page is tracked; its changes reach InputChanged like the dialog's own
    // inputs.
    position_ = new TfrmPosition;
    position_->OnChange = [this] { InputChanged(); };
    AddPage(position_, QStringLiteral("位置"));
    return position_;
}

TfrmColorSpec* TfrmPropertyDialog::AddColorPage(const QString& caption)
{
    auto* panel = new TfrmColorSpec;
    panel->OnChange = [this](TColorSpec&) { InputChanged(); };
    AddPage(panel, caption);
    return panel;
}

void TfrmPropertyDialog::LoadInputs(TDrawObject&) {}
void TfrmPropertyDialog::CommitInputs(TDrawObject&) {}
void TfrmPropertyDialog::PreviewCommitted(TDrawObject&) {}
bool TfrmPropertyDialog::CheckInputs() { return true; }
QString TfrmPropertyDialog::Caption(const TDrawObject&, bool) const { return windowTitle(); }

void TfrmPropertyDialog::Load(TDrawObject& object)
{
    loading_ = true;
    // The guard clears loading_ on every way out of Load, including an exception from the clone or
    // from LoadInputs.
    struct Loaded {
        bool& flag;
        ~Loaded() { flag = false; }
    } loaded{loading_};

    // An object without a parent is treated as new, as is one that IsBeingAdded reports.
    adding_ = IsBeingAdded(object) || object.Parent() == nullptr;
    // A second Load removes the former copy first, so the site holds one preview object at a time.
    if (preview_)
        previewSite_->RemoveObject(*preview_);
    // The site owns the clone and preview_ only points at it; the copy is then shown unselected.
    preview_ = &previewSite_->InsertOwnedObject(CloneObject(object));
    previewSite_->AddObject(*preview_);
    preview_->SetSelected(false);
    LoadInputs(object);
    if (position_)
        position_->ReadFrom(ReadPositionRecord(object));
    setWindowTitle(Caption(object, adding_));
    layoutPreview();
    const int page = RememberedPage(kind_);
    // A new object opens on the adding page when one was set. Otherwise the remembered index is
    // used only while it names an existing tab, so a stale or -1 index is ignored.
    if (adding_ && addingPage_)
        pages_->setCurrentWidget(addingPage_);
    else if (page >= 0 && page < pages_->count())
        pages_->setCurrentIndex(page);
}

void TfrmPropertyDialog::Commit(TDrawObject& object)
{
    CommitInputs(object);
    if (position_) {
        // The record is read after CommitInputs, so WriteTo sees the size the other pages just
        // gave the object.
        TPositionRecord record = ReadPositionRecord(object);
        position_->WriteTo(record);
        WritePositionRecord(object, record);
        // A new object goes where the user typed, not where it would be placed.
        if (!previewing_ && position_->PositionTyped())
            NoteTypedPosition(object);
    }
}

void TfrmPropertyDialog::InputChanged()
{
    // Does nothing during Load, whose setters fire change signals, or before the first Load has
    // made a copy.
    if (loading_ || !preview_)
        return;
    previewing_ = true;
    // The guard clears previewing_ even when Commit or PreviewCommitted throws.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{previewing_};
    Commit(*preview_);
    PreviewCommitted(*preview_);
    layoutPreview();
}

void TfrmPropertyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    layoutPreview();
    if (firstInput_ && firstInput_->isVisibleTo(this))
        firstInput_->setFocus(Qt::OtherFocusReason);
}

void TfrmPropertyDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutPreview();
}

void TfrmPropertyDialog::layoutPreview()
{
    if (!preview_)
        return;
    // The copy sits at the preview's origin, whatever its place on the face.
    if (const TIntfRef<IDOEncloseBounds> bounds = Supports<IDOEncloseBounds>(preview_)) {
        // Only an object offering IDOEncloseBounds can be moved back to the origin.
        const TRect r = bounds->GetLogicalBounds();
        if (r.Left != 0 || r.Top != 0)
            bounds->MoveBy(-r.Left, -r.Top);
    }
    // With the copy at the origin, its right and bottom edges size the site, with at least 1 unit
    // each so an empty object still gives a valid site.
    const TRect r = preview_->GetLogicalBounds();
    previewSite_->SetLogWidth(std::max(1, r.Right));
    previewSite_->SetLogHeight(std::max(1, r.Bottom));
    int32_t zoom = 100;
    // Fit mode measures through a 1x1 bitmap canvas and fits into the viewport less 2 pixels on
    // each side, so a 240 by 200 viewport fits into 236 by 196; with actual size checked the scale
    // stays 100.
    if (!actualSize_->isChecked()) {
        const QSize area = previewBox_->viewport()->size();
        TBitmap measure(1, 1);
        zoom = previewSite_->ZoomToFit(measure.Canvas(),
                                       {0, 0, std::max(1, area.width() - 2 * kPreviewMargin),
                                        std::max(1, area.height() - 2 * kPreviewMargin)},
                                       true, true);
    }
    previewSite_->Scaler().SetScale(zoom);
    previewSite_->Rescale();
    previewWidget_->Refresh();
}

// Switches to the page first so that the refused input is in view when the message shows.
void TfrmPropertyDialog::Refuse(QWidget* page, const QString& message)
{
    if (page)
        pages_->setCurrentWidget(page);
    ShowInfo(message.toStdString());
}

void TfrmPropertyDialog::accept()
{
    // A refusal leaves the dialog open, because QDialog::accept is never reached.
    if (CheckInputs())
        QDialog::accept();
}

void TfrmPropertyDialog::done(int result)
{
    // Runs on OK, Cancel and closing alike, so the page shown last is remembered whichever way the
    // dialog ends.
    rememberedPages()[kind_] = pages_->currentIndex();
    QDialog::done(result);
}

bool EditObjectInDialog(TDrawObject& object, TfrmPropertyDialog& dialog)
{
    // The step is made before Load, so it spans the whole edit, including the commit on OK.
    auto step = std::make_unique<TDOChangeAction>(object, "設定変更");
    dialog.Load(object);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed)
        dialog.Commit(object);
    RecordChange(std::move(step));
    return confirmed;
}

std::shared_ptr<TDODesigner> MakePropertyDialogDesigner(
    const TClassInfo& objectClass, std::function<std::unique_ptr<TfrmPropertyDialog>(QWidget* parent)> make)
{
    return std::make_shared<TDialogDesigner>(objectClass, [make = std::move(make)](TDrawObject& object) {
        // Each edit builds a fresh dialog parented to the active window, and the unique_ptr
        // destroys it when the edit returns.
        const std::unique_ptr<TfrmPropertyDialog> dialog = make(QApplication::activeWindow());
        return EditObjectInDialog(object, *dialog);
    });
}

}  // namespace orvella
