/*
 * Keeps drag outlines in one process-wide list, draws them in XOR over the screen while a drag
 * runs, and applies them when the drag ends. Start gives each ghost the site, the site's logical
 * client rectangle and the press point. Each Move erases the outlines, passes every ghost that is
 * not lost its offset from the press point, and draws them again. Finish makes a last Move and
 * applies only if some Move changed anything; Cancel ends without applying. The site, the points,
 * the modifier keys, the moved flag and the completion callback are set by Start and cleared in
 * end; a list holding exactly one TSelectGhost acts as a rubber-band selection.
 */
#include "drawing/ghost_list.h"

#include "drawing/action_list.h"
#include "drawing/draw_site.h"
#include "graphics/canvas_guards.h"
#include "graphics/rect_utils.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <string>

namespace orvella {

// Base ghosts ignore the start of a drag; a subclass that needs the site or the bounds overrides
// this.
void TGhost::Start(TDrawSite&, const TRect&, TPoint, TShiftState) {}

// A base ghost is tied to no site, so it never makes TGhostList::Concerns true.
bool TGhost::Concerns(const TDrawSite&) const
{
    return false;
}

// The band starts as a single point at the press, so a click without a drag gives an empty band.
void TSelectGhost::Start(TDrawSite& site, const TRect& bounds, TPoint start, TShiftState)
{
    site_ = &site;
    limit_ = bounds;
    start_ = start;
    far_ = start;
}

void TSelectGhost::Move(TPoint offset, TShiftState)
{
    // The band stops at the site's edge: nothing beyond it can be caught.
    far_ = ClampPoint({start_.x + offset.x, start_.y + offset.y}, limit_);
}

// NormalizeRect orders the corners, so a drag up and to the left from (50,40) to (10,20) gives the
// band {10,20,50,40}.
TRect TSelectGhost::Band() const
{
    return NormalizeRect({start_.x, start_.y, far_.x, far_.y});
}

void TSelectGhost::Draw(TCanvas& canvas)
{
    const TRect band = Band();
    canvas.Rectangle(band.Left, band.Top, band.Right, band.Bottom);
}

void TSelectGhost::Apply(TShiftState)
{
    // Without a Start there is no site and nothing is selected.
    if (!site_)
        return;
    // The far edge belongs to the band as drawn.
    TRect device = site_->LogicalRectToDevice(Band());
    // For example, a band mapped to the device rectangle {10,20,50,40} is passed on as
    // {10,20,51,41}.
    ++device.Right;
    ++device.Bottom;
    site_->SelectInRect(device);
}

TGhostList& GhostList()
{
    // A function-local static: every caller gets the same list, built on first use.
    static TGhostList list;
    return list;
}

bool TGhostList::IsRubberBand() const
{
    // True only for exactly one ghost that is a TSelectGhost; an empty list, or a select ghost
    // among others, is not a rubber band.
    return ghosts_.size() == 1 && dynamic_cast<const TSelectGhost*>(ghosts_.front().get()) != nullptr;
}

bool TGhostList::Concerns(const TDrawSite& site) const
{
    // False for an empty list.
    return std::any_of(ghosts_.begin(), ghosts_.end(), [&](const auto& ghost) { return ghost->Concerns(site); });
}

void TGhostList::Add(std::unique_ptr<TGhost> ghost)
{
    ghosts_.push_back(std::move(ghost));
}

void TGhostList::Start(TDrawSite& site, TPoint start, TShiftState shift, std::function<void()> onDone)
{
    // A drag that is still running is ended without applying before the new one takes over its
    // state.
    if (Active())
        Cancel();
    if (site.Host.Update)
        site.Host.Update();
    site_ = &site;
    start_ = start;
    last_ = start;
    // Only the modifier bits are stored, so that Move compares like with like when it skips
    // repeated events. The ghosts still get the full shift value.
    shift_ = shift & kModifierKeys;
    moved_ = false;
    onDone_ = std::move(onDone);
    // Every ghost gets the same bounds: the site's client area in logical units.
    const TRect bounds = site.LogicalClientRect();
    for (const auto& ghost : ghosts_)
        ghost->Start(site, bounds, start, shift);
    // The first XOR draw. show learns whether it reached the screen, so it can choose between
    // presenting the screen and repainting the site.
    show(xorOnScreen());
}

void TGhostList::Move(TPoint point, TShiftState shift)
{
    if (!Active())
        return;
    const TShiftState keys = shift & kModifierKeys;
    // The same point with the same modifiers changes nothing, so nothing is redrawn.
    if (point == last_ && keys == shift_)
        return;
    last_ = point;
    shift_ = keys;
    const TPoint offset{point.x - start_.x, point.y - start_.y};
    // Erase, move, draw again: only the outlines change on the screen.
    const bool onScreen = xorOnScreen();
    // The offset is always measured from the press point, not from the last event, so an event
    // that is skipped loses no distance.
    for (const auto& ghost : ghosts_)
        if (!ghost->Lost())
            ghost->Move(offset, shift);
    moved_ = true;
    // If there was no screen canvas to erase on, nothing is drawn here, and show repaints the site
    // instead.
    if (onScreen)
        xorOnScreen();
    show(onScreen);
}

void TGhostList::Finish(TPoint point, TShiftState shift)
{
    if (!Active())
        return;
    // A release at the press point with no earlier change leaves moved_ false, so a plain click
    // applies nothing.
    Move(point, shift);
    end(moved_, shift);
}

void TGhostList::Cancel()
{
    // With no drag running, the ghosts are still dropped, including ones added for a drag that
    // never started.
    if (Active())
        end(false, 0);
    else
        ghosts_.clear();
}

void TGhostList::end(bool apply, TShiftState shift)
{
    TDrawSite* site = site_;
    // The last XOR draw erases the outlines. The result is also true when the host draws the
    // outlines itself.
    const bool erased = xorOnScreen();
    // Taken out first: an outline applying may start something new, and a
    // failing one must not leave the list half ended.
    std::vector<std::unique_ptr<TGhost>> ghosts = std::move(ghosts_);
    ghosts_.clear();
    std::function<void()> onDone = std::move(onDone_);
    onDone_ = nullptr;
    site_ = nullptr;
    // If the outlines were erased on the screen canvas, presenting the whole client area shows the
    // restored pixels; if nothing could be erased, the site repaints.
    if (site && erased && site->Host.ShowScreen)
        site->Host.ShowScreen({0, 0, site->Width(), site->Height()});
    else if (site && !erased)
        site->Invalidate();
    // The destructor runs the callback on every way out of end: the early return without applying,
    // the end of the loop, and an exception thrown by a ghost's Apply. It runs only if there were
    // ghosts. Its exceptions are logged and not rethrown, because a destructor that throws during
    // unwinding would terminate the program.
    struct Done {
        const std::function<void()>& callback;
        bool any;
        ~Done()
        {
            if (any && callback) {
                try {
                    callback();
                } catch (...) {
                    qWarning("the drag outline completion failed");
                }
            }
        }
    } done{onDone, !ghosts.empty()};
    if (!apply)
        return;
    // A drag of several objects is undone as a whole.
    std::optional<TActionGroupGuard> group;
    // The guard is declared after done, so it is destroyed first. The group therefore closes
    // before the completion callback runs, and a single ghost's action stays ungrouped.
    if (ghosts.size() > 1)
        group.emplace(std::string());
    for (const auto& ghost : ghosts)
        if (!ghost->Lost())
            ghost->Apply(shift);
}

// Returns whether the outlines count as shown on the screen. It is false only when the host has no
// screen canvas, and then nothing was drawn.
bool TGhostList::xorOnScreen()
{
    // A host that draws the outlines over each paint needs no drawing here.
    if (site_ && site_->Host.ShowOutlines)
        return true;
    TCanvas* screen = site_ && site_->Host.ScreenCanvas ? site_->Host.ScreenCanvas() : nullptr;
    if (!screen)
        return false;
    Draw(*screen);
    return true;
}

void TGhostList::show(bool drawnOnScreen)
{
    if (!site_)
        return;
    // Three ways to show, tried in order: the host draws the outlines itself, the XOR-drawn screen
    // canvas is presented, or the site is invalidated and updated.
    if (site_->Host.ShowOutlines) {
        site_->Host.ShowOutlines();
        return;
    }
    if (drawnOnScreen) {
        if (site_->Host.ShowScreen)
            site_->Host.ShowScreen({0, 0, site_->Width(), site_->Height()});
        return;
    }
    site_->Invalidate();
    if (site_->Host.Update)
        site_->Host.Update();
}

void TGhostList::Draw(TCanvas& canvas)
{
    if (!site_)
        return;
    const auto saved = SaveCanvasState(canvas, true);
    site_->PrepareCanvas(canvas);
    // An XOR pen with a clear brush: drawing the same outlines twice restores the pixels beneath,
    // which Move and end rely on when they erase.
    canvas.Pen() = TPen{clWhite, 0, TPenStyle::psDot, R2_XORPEN};
    canvas.Brush().Style = TBrushStyle::bsClear;
    for (const auto& ghost : ghosts_)
        if (!ghost->Lost())
            ghost->Draw(canvas);
}

}  // namespace orvella
