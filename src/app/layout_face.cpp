// The layout editor and its face: loading the face's objects from the
// document and writing them back, switching faces and sheets, the hooks it
// installs while it is shown, and the style of new and selected objects.

#include "app/layout_window.h"

#include "app/draw_site_widget.h"
#include "app/layout_ruler.h"
#include "app/move_mode_bar.h"
#include "app/sheet_tabs.h"
#include "document/document_classes.h"
#include "document/face_snap.h"
#include "document/grid.h"
#include "document/guide.h"
#include "document/label_data.h"
#include "document/paper_pattern.h"
#include "document/paper_site.h"
#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/do_interfaces.h"
#include "drawing/draw_site.h"
#include "drawing/draw_site_action.h"
#include "drawing/object_utils.h"
#include "drawing/universal_ghost.h"
#include "frame/app_frame.h"
#include "frame/macro_string.h"
#include "graphics/color_fill.h"
#include "graphics/color_fill_history.h"
#include "graphics/rect_utils.h"
#include "paper/extra_info.h"
#include "paper/paper_info.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>

namespace orvella {

namespace {

// A plain colour as a fill, for the interfaces that take a fill.
template <class Interface>
void setSolid(Interface& target, TColor color)
{
    // The spec is built with a solid kind and a solid brush around the one colour, then handed to
    // the target's SetColorSpec.
    TColorSpec fill;
    fill.SetKind(TColorSpecKind::cskSolid);
    fill.SetStyle(TBrushStyle::bsSolid);
    fill.SetColor(color);
    target.SetColorSpec(fill);
}

int32_t styleBits(const TFont& font)
{
    // Packs the four flags as bold 1, italic 2, underline 4, strike-out 8; bold with underline
    // gives 5. setStyleBits below reads the same layout back.
    return (font.Bold ? 1 : 0) | (font.Italic ? 2 : 0) | (font.Underline ? 4 : 0) | (font.StrikeOut ? 8 : 0);
}

void setStyleBits(TFont& font, int32_t style)
{
    font.Bold = style & 1;
    font.Italic = style & 2;
    font.Underline = style & 4;
    font.StrikeOut = style & 8;
}

void recordColor(TColor color)
{
    if (!GetSettingBool("UseColorSpecHistory", true))
        return;
    // The history file comes from a macro; if "$(" is still present after expansion, the macro did
    // not resolve and nothing is recorded.
    const std::string file = ExpandMacros("$(ColorSpecHistory)");
    if (file.find("$(") != std::string::npos)
        return;
    // A history that cannot be written never costs the user the colour.
    try {
        TColorSpecHistory history;
        history.SetFilename(file);
        TColorSpec fill;
        fill.SetColor(color);
        history.Add(fill);
    } catch (const std::exception&) {
    }
}

}  // namespace

// --- the document ---------------------------------------------------------------

void TfrmLayout::ShowDocument(TLabelData& data)
{
    // The grid source lambda reads data_ on every call rather than capturing the grid, and
    // ResetView replaces it with an empty one before data_ is cleared.
    data_ = &data;
    moveBar_->SetGridSource([this]() -> TGrid* { return data_ ? &data_->Grid() : nullptr; });
    fillSheetTabs();
    LoadFace();
    updateStatus();
    siteWidget_->show();
    siteWidget_->setFocus(Qt::OtherFocusReason);
}

void TfrmLayout::fillSheetTabs() { tabs_->ShowSheets(*data_); }

// Rebuilds both the paper miniature and the editing site for the document's current face number.
// Any ghost and the whole undo history are dropped first, because they refer to objects that are
// about to be removed.
void TfrmLayout::LoadFace()
{
    if (!data_)
        return;
    paper_ = data_->EffectivePaper();
    const int32_t faceNo = data_->CurrentLabelNo();

    // The miniature: the whole paper with the pattern of every face.
    for (TDrawObject* pattern : miniaturePatterns_)
        paperSite_->RemoveObject(*pattern);
    miniaturePatterns_.clear();
    const QWidget* paperFrame = paperWidget_->parentWidget();
    // The paper is fitted into the frame around the widget, less 4 pixels each way; the widget
    // then takes whatever size the site settled on.
    paperSite_->ShowPaper(paper_.get(), {0, 0, paperFrame->width() - 4, paperFrame->height() - 4});
    paperWidget_->setFixedSize(paperSite_->Width(), paperSite_->Height());
    // face_ is reset, so a missing paper or an out-of-range face number leaves an empty face and
    // no selected face in the miniature.
    face_ = TFaceInfo();
    if (paper_) {
        miniaturePatterns_ = ShowPaperPattern(*paperSite_, *paper_, data_->ImagePaperInfo());
        if (faceNo >= 0 && faceNo < paper_->GetFaceCount()) {
            paperSite_->SelectFace(faceNo);
            face_.LoadFromPaper(*paper_, faceNo);
        }
    }
    paperSite_->Invalidate();

    const TRect outer = face_.GetOuterRect();
    // Width and height are those of the face's outer rectangle; the site's origin is that
    // rectangle's top-left, which is why the disc and hole are shifted by -outer below.
    const int32_t width = outer.Right - outer.Left;
    const int32_t height = outer.Bottom - outer.Top;
    if (GhostList().Concerns(*site_))
        GhostList().Cancel();
    // The history refers to the objects about to go.
    ActionList().Clear();
    site_->SetAllSelected(false);
    site_->RemoveHandles();
    // Objects are removed from the last index down, so the index stays valid until the site is
    // empty.
    while (site_->ObjectCount() > 0)
        site_->RemoveObject(site_->Objects(site_->ObjectCount() - 1));
    site_->SetLogWidth(width);
    site_->SetLogHeight(height);
    // On a disc, new objects go on the ring, not in the hole.
    if (face_.HasCenterHole()) {
        const TRect disc = OffsetRect(face_.FaceRect, -outer.Left, -outer.Top);
        const TRect hole = OffsetRect(face_.GetCenterRect(), -outer.Left, -outer.Top);
        // Centre of the disc, inner radius half the hole's larger side, outer radius half the
        // disc's smaller side: a 1200×1200 disc with a 400×380 hole gives radii 200 and 600.
        site_->SetPlacementRing(TDrawSite::TPlacementRing{
            RectCenter(disc), std::max(RectWidth(hole), RectHeight(hole)) / 2,
            std::min(RectWidth(disc), RectHeight(disc)) / 2});
    } else {
        site_->SetPlacementRing(std::nullopt);
    }

    // The paper's pattern under everything, out of reach of the mouse.
    if (paper_)
        for (auto& pattern : PaperPatternObjects(data_->ImagePaperInfo(), faceNo, paper_->Landscape, height)) {
            // Pattern objects are owned by the site and made neither selectable nor enabled, so
            // they show but cannot be picked or edited.
            TDrawObject& added = site_->InsertOwnedObject(std::move(pattern));
            site_->AddObject(added);
            added.SetSelectable(false);
            added.SetEnabled(false);
        }
    std::vector<std::unique_ptr<TDrawObject>> objects;
    try {
        objects = data_->LoadFaceObjects(faceNo);
    } catch (const std::exception&) {
        // A face that cannot be read shows empty; the frame reports why.
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
    }
    for (auto& loaded : objects) {
        TDrawObject& object = site_->InsertOwnedObject(std::move(loaded));
        // An object tied to the face gets a pointer to face_ and, if it has a position, is
        // stretched over the whole face from 0,0 to width,height.
        if (auto faced = Supports<IDOFaceInfo>(&object)) {
            faced->SetFaceInfo(&face_);
            if (auto position = Supports<IDOPosition>(&object)) {
                position->SetLeft(0);
                position->SetTop(0);
                position->SetWidth(width);
                position->SetHeight(height);
            }
        }
        site_->AddObject(object);
    }
    // After loading, the site counts as unmodified and the history starts empty, so FlushFace
    // writes nothing back unless the user edits something.
    site_->SetModified(false);
    ActionList().Clear();

    data_->Guide().ClipTo({0, 0, width, height});
    // The rulers take a tenth of the logical size: a width of 1200 gives a ruler length of 120.
    hRuler_->SetLength(width / 10.0);
    vRuler_->SetLength(height / 10.0);
    applyZoom();
    site_->Invalidate();
    updateCommands();
}

void TfrmLayout::FlushFace()
{
    if (!data_)
        return;
    // A new object still waiting for its drag is given up: it is not part
    // of the face, and would be written hidden.
    if (GhostList().Concerns(*site_) && !GhostList().Active())
        GhostList().Cancel();
    // Nothing is written for an unmodified site, so switching faces without edits costs no save.
    if (!site_->Modified())
        return;
    TDOList all;
    site_->GetObjects(all, false);
    TDOList own;
    // Objects in the paper-pattern layer group were added by LoadFace and are left out, so only
    // the user's objects are saved.
    for (std::size_t i = 0; i < all.Count(); ++i)
        if (all[i].LayerGroup() != kPaperPatternLayerGroup)
            own.Add(all[i]);
    // The same objects stay loaded: what can be undone still applies to them.
    data_->SaveFaceObjects(data_->CurrentLabelNo(), own);
    site_->SetModified(false);
}

bool TfrmLayout::SiteModified() const { return data_ && site_->Modified(); }

void TfrmLayout::ClearSiteModified() { site_->SetModified(false); }

// Detaches the document completely: site objects, history, the miniature and the paper go, data_
// becomes null and zoom returns to automatic for the next document.
void TfrmLayout::ResetView()
{
    if (GhostList().Concerns(*site_))
        GhostList().Cancel();
    ActionList().Clear();
    site_->RemoveHandles();
    while (site_->ObjectCount() > 0)
        site_->RemoveObject(site_->Objects(site_->ObjectCount() - 1));
    site_->SetModified(false);
    for (TDrawObject* pattern : miniaturePatterns_)
        paperSite_->RemoveObject(*pattern);
    miniaturePatterns_.clear();
    paperSite_->ShowPaper(nullptr);
    paper_.reset();
    // The grid source is emptied before data_ is cleared, so the move bar is never left reading a
    // detached document.
    moveBar_->SetGridSource({});
    data_ = nullptr;
    ForgetZoom();
    autoZoom_ = true;
}

void TfrmLayout::faceClicked()
{
    if (!data_)
        return;
    const int face = paperSite_->SelectedFaceIndex();
    // A click outside any face, or on the face already shown, changes nothing.
    if (face < 0 || face == data_->CurrentLabelNo())
        return;
    // The current face is saved before the number changes, so edits go to the face they were made
    // on.
    FlushFace();
    data_->SetCurrentLabelNo(face);
    LoadFace();
}

void TfrmLayout::sheetChanged(int index)
{
    if (!data_ || index < 0 || index == data_->CurrentSheet())
        return;
    // A sheet that cannot be read leaves the current one shown, its tab
    // chosen again; the frame says why.
    try {
        FlushFace();
        data_->SelectSheet(index);
    } catch (const std::exception&) {
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
        fillSheetTabs();
    }
    LoadFace();
    updateStatus();
}

// --- hooks ----------------------------------------------------------------------

void TfrmLayout::installHooks()
{
    // The flag makes install and removal idempotent, so repeated show and hide events do not stack
    // hooks.
    if (hooksInstalled_)
        return;
    hooksInstalled_ = true;
    SetSnapHook([this](TPoint logical) {
        if (!data_)
            return TSnapOffset();
        const bool alt = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
        // The snap tolerance is 10 device pixels converted to logical units, so snapping feels the
        // same at any zoom; holding Alt is passed through to FaceSnapOffset.
        const int32_t tolerance = site_->DeviceToLogical({10, 0}).x - site_->DeviceToLogical({0, 0}).x;
        return AsSnapOffset(FaceSnapOffset(logical, tolerance, &data_->Grid(), &data_->Guide(), alt));
    });
    LabelObjectCreator().OnObjectCreated = [this](TDrawObject& object) { objectCreated(object); };
}

void TfrmLayout::removeHooks()
{
    if (!hooksInstalled_)
        return;
    hooksInstalled_ = false;
    SetSnapHook({});
    // Both hooks are reset to empty so that no callback keeps reaching this window after it is
    // hidden.
    LabelObjectCreator().OnObjectCreated = {};
}

// Gives a newly created object its style. The defaults are applied first, then overridden,
// attribute by attribute, by the first selected object other than the new one wherever both
// objects support that interface.
void TfrmLayout::objectCreated(TDrawObject& object)
{
    const TStyleToolSpec& style = defaults_;
    if (auto fill = Supports<IDOOptionalColorSpec>(&object)) {
        setSolid(*fill, style.BrushColor);
        fill->SetDisabled(style.BrushNone);
    }
    if (auto pen = Supports<IDOColorSpec>(&object))
        setSolid(*pen, style.PenColor);
    if (auto font = Supports<IDOFont>(&object)) {
        TFont value = font->GetFont();
        value.Name = style.FontName;
        value.Charset = style.Charset;
        value.SetSize(style.FontSize);
        setStyleBits(value, style.Style);
        font->SetFont(value);
    }
    if (auto align = Supports<IDOAlign>(&object))
        align->SetAlign(style.Align);
    if (auto feed = Supports<IDOFeedAngle>(&object))
        feed->SetFeedAngle(style.FeedAngle);

    // A new object takes after the selected one where both can.
    TDOList selected;
    site_->GetObjects(selected, true);
    TDrawObject* model = nullptr;
    for (std::size_t i = 0; i < selected.Count() && !model; ++i)
        if (&selected[i] != &object)
            model = &selected[i];
    if (model) {
        if (auto from = Supports<IDOOptionalColorSpec>(model))
            if (auto to = Supports<IDOOptionalColorSpec>(&object)) {
                to->SetColorSpec(from->GetColorSpec());
                to->SetDisabled(from->GetDisabled());
            }
        if (auto from = Supports<IDOColorSpec>(model))
            if (auto to = Supports<IDOColorSpec>(&object))
                to->SetColorSpec(from->GetColorSpec());
        if (auto from = Supports<IDOFont>(model))
            if (auto to = Supports<IDOFont>(&object))
                to->SetFont(from->GetFont());
        if (auto from = Supports<IDOAlign>(model))
            if (auto to = Supports<IDOAlign>(&object))
                to->SetAlign(from->GetAlign());
        if (auto from = Supports<IDOFeedAngle>(model))
            if (auto to = Supports<IDOFeedAngle>(&object))
                to->SetFeedAngle(from->GetFeedAngle());
    }
    if (auto faced = Supports<IDOFaceInfo>(&object))
        faced->SetFaceInfo(&face_);
}

// --- style of the selection -------------------------------------------------------

void TfrmLayout::applyStyle(TStyleChange change)
{
    // Colours are added to the history before the selection is checked; a brush colour is added
    // only when the brush is on.
    const TStyleToolSpec& state = styleBar_->State();
    if (change == TStyleChange::PenColor)
        recordColor(state.PenColor);
    if (change == TStyleChange::BrushColor && !state.BrushNone)
        recordColor(state.BrushColor);
    TDOList selected;
    site_->GetObjects(selected, true);
    // A change value of -1 stands for the blend slider.
    const bool blend = int(change) == -1;
    // With nothing selected, the style bar's state becomes the default for new objects; a blend
    // change is left out of this.
    if (selected.Count() == 0) {
        if (!blend)
            defaults_ = state;
        return;
    }
    // Only the objects that have the attribute take part.
    std::vector<TDrawObject*> targets;
    for (std::size_t i = 0; i < selected.Count(); ++i) {
        TDrawObject* object = &selected[i];
        bool has = false;
        switch (change) {
        case TStyleChange::FontName:
        case TStyleChange::FontSize:
        case TStyleChange::Style: has = static_cast<bool>(Supports<IDOFont>(object)); break;
        case TStyleChange::Align: has = static_cast<bool>(Supports<IDOAlign>(object)); break;
        case TStyleChange::FeedAngle: has = static_cast<bool>(Supports<IDOFeedAngle>(object)); break;
        case TStyleChange::PenColor: has = static_cast<bool>(Supports<IDOColorSpec>(object)); break;
        case TStyleChange::BrushColor: has = static_cast<bool>(Supports<IDOOptionalColorSpec>(object)); break;
        default: has = static_cast<bool>(Supports<IDOBlend>(object)); break;
        }
        if (has)
            targets.push_back(object);
    }
    if (targets.empty())
        return;
    // The slider shows the complement of the stored ratio: a slider at 30 stores 70.
    const int32_t ratio = 100 - blend_->value();
    try {
        // Every object's change falls inside one named group, so the whole change is a single undo
        // step; a failure is passed to the frame, and the site is repainted either way.
        const TActionGroupGuard group("設定変更");
        for (TDrawObject* object : targets)
            RunRecorded(TActionType::atChange, *site_, *object, [&] {
                switch (change) {
                case TStyleChange::FontName:
                case TStyleChange::FontSize:
                case TStyleChange::Style: {
                    auto font = Supports<IDOFont>(object);
                    TFont value = font->GetFont();
                    if (change == TStyleChange::FontName) {
                        value.Name = state.FontName;
                        value.Charset = state.Charset;
                    } else if (change == TStyleChange::FontSize) {
                        value.SetSize(state.FontSize);
                    } else {
                        setStyleBits(value, state.Style);
                    }
                    font->SetFont(value);
                    break;
                }
                case TStyleChange::Align: Supports<IDOAlign>(object)->SetAlign(state.Align); break;
                case TStyleChange::FeedAngle: Supports<IDOFeedAngle>(object)->SetFeedAngle(state.FeedAngle); break;
                case TStyleChange::PenColor: setSolid(*Supports<IDOColorSpec>(object), state.PenColor); break;
                case TStyleChange::BrushColor: {
                    auto fill = Supports<IDOOptionalColorSpec>(object);
                    if (!state.BrushNone)
                        setSolid(*fill, state.BrushColor);
                    fill->SetDisabled(state.BrushNone);
                    break;
                }
                default: Supports<IDOBlend>(object)->SetBlendRatio(ratio); break;
                }
            });
    } catch (const std::exception&) {
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
    }
    site_->Invalidate();
}

// With nothing selected, the defaults are pushed to the style bar only when the selection has just
// become empty or the bar differs from them, which avoids needless refreshes.
void TfrmLayout::showSelectionStyle()
{
    TDOList selected;
    site_->GetObjects(selected, true);
    if (selected.Count() == 0) {
        if (!selectionWasEmpty_ || !(styleBar_->State() == defaults_))
            styleBar_->ShowState(defaults_);
        selectionWasEmpty_ = true;
        return;
    }
    selectionWasEmpty_ = false;
    TDrawObject* first = &selected[0];
    // The shown state starts from the bar's current state, so attributes the first object lacks
    // keep their present values.
    TStyleToolSpec shown = styleBar_->State();
    if (auto font = Supports<IDOFont>(first)) {
        const TFont value = font->GetFont();
        shown.FontName = value.Name;
        shown.Charset = uint8_t(value.Charset);
        shown.FontSize = value.Size();
        shown.Style = styleBits(value);
    }
    if (auto align = Supports<IDOAlign>(first))
        shown.Align = align->GetAlign();
    if (auto feed = Supports<IDOFeedAngle>(first))
        shown.FeedAngle = feed->GetFeedAngle();
    if (auto pen = Supports<IDOColorSpec>(first))
        shown.PenColor = pen->GetColorSpec().Color();
    if (auto fill = Supports<IDOOptionalColorSpec>(first)) {
        shown.BrushColor = fill->GetColorSpec().Color();
        shown.BrushNone = fill->GetDisabled();
    }
    if (!(shown == styleBar_->State()))
        styleBar_->ShowState(shown);
    // The slider is not touched while the user is dragging it; signals are blocked so that setting
    // it does not emit valueChanged.
    if (auto blend = Supports<IDOBlend>(first); blend && !blend_->isSliderDown()) {
        const QSignalBlocker quiet(blend_);
        blend_->setValue(100 - blend->GetBlendRatio());
        blendValue_->setText(QStringLiteral("%1%").arg(blend_->value()));
    }
}

// --- keys -----------------------------------------------------------------------

void TfrmLayout::arrowKey(const TSiteKeyEvent& event)
{
    int32_t dx = 0;
    int32_t dy = 0;
    switch (event.Key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return;
    }
    // Shift moves by 1 logical unit and a plain arrow by 10: Left gives -10 and Shift+Left gives
    // -1.
    const int32_t step = event.Shift & ssShift ? 1 : 10;
    TDOList selected;
    site_->GetObjects(selected, true);
    std::vector<TDrawObject*> movable;
    // Only movable objects that support IDOEncloseBounds are moved; if there are none, the key
    // does nothing.
    for (std::size_t i = 0; i < selected.Count(); ++i)
        if (selected[i].Movable() && Supports<IDOEncloseBounds>(&selected[i]))
            movable.push_back(&selected[i]);
    if (movable.empty())
        return;
    const TRect siteRect{0, 0, site_->LogWidth(), site_->LogHeight()};
    try {
        const TActionGroupGuard group("移動");
        for (TDrawObject* object : movable)
            RunRecorded(TActionType::atChange, *site_, *object, [&] {
                // Each object is moved and then has its centre kept inside the site, one object at
                // a time; the whole move is recorded as one undo step.
                Supports<IDOEncloseBounds>(object)->MoveBy(dx * step, dy * step);
                TDOList one;
                one.Add(*object);
                KeepCentresInside(one, siteRect);
            });
    } catch (const std::exception&) {
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(std::current_exception());
    }
    site_->RefreshHandles();
    updateStatus();
}

}  // namespace orvella
