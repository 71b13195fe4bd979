/*
 * Runs a print job on an invisible draw site. Print takes the sheet's paper through beginJob and
 * begins the document. For each copy it renders every selected face that has content, then draws
 * the frame and cut outlines. PrintCalibration opens the job the same way but draws rulers
 * instead. For each face, loadFace fills the site with that face's objects placed at the face's
 * outer corner, and renderFace clips the printer canvas to the face's region and draws it through
 * a TStretchPrintPage, band by band. Loops check active() between faces, bands and copies, so a
 * cancel or a device that stopped ends the work at the next check.
 */
#include "print/print_site.h"

#include "document/effective_paper.h"
#include "document/label_data.h"
#include "document/ld_objects.h"
#include "document/paper_pattern.h"
#include "drawing/do_interfaces.h"
#include "frame/app_frame.h"
#include "graphics/canvas_guards.h"
#include "graphics/coord_map.h"
#include "paper/extra_info.h"
#include "paper/paper_info.h"
#include "platform/win_math.h"
#include "print/band_layout.h"
#include "print/print_device.h"
#include "print/soft_edge.h"
#include "print/stretch_print_page.h"

#include <stdexcept>

namespace orvella {

namespace {

// Widens the face's device rectangle on each side before it goes to the page: an outer rectangle
// spanning x 100..300 becomes 90..310.
constexpr int32_t kRenderMargin = 10;  // device pixels around a face

// Ends the job on every way out while it is still running.
class TJobGuard {
public:
    explicit TJobGuard(IPrintDevice& device) : device_(device) {}
    // Aborts only when leaving through an exception while the device still prints. On a normal
    // exit, Print or PrintCalibration has already ended or aborted the job themselves.
    ~TJobGuard()
    {
        if (!device_.Printing())
            return;
        if (std::uncaught_exceptions() > 0)
            device_.Abort();
    }
    TJobGuard(const TJobGuard&) = delete;
    TJobGuard& operator=(const TJobGuard&) = delete;

private:
    IPrintDevice& device_;
};

// Only objects that support IDOEncloseBounds move; any other object keeps its coordinates.
void shiftObject(TDrawObject& object, int32_t dx, int32_t dy)
{
    if (auto bounds = Supports<IDOEncloseBounds>(&object))
        bounds->MoveBy(dx, dy);
}

}  // namespace

int32_t PrintBandingSetting() { return GetSettingInt("Banding", kDefaultBanding); }

// The site draws no border or background and works in kPrintUnitsPerInch at 100% scale. The
// options are held by value, so Print can switch outline options off without touching the caller's
// spec.
TPrintSite::TPrintSite(TLabelData& data, IPrintDevice& device, const TPrintSpec& options, IPrintProgress* progress)
    : data_(data), device_(device), options_(options), progress_(progress)
{
    SetBorder(false);
    SetColor(clNone);
    Scaler().SetUnitDPI(kPrintUnitsPerInch);
    Scaler().SetScale(100);
}

TPrintSite::~TPrintSite() { clearObjects(); }

// With no progress sink, only the device's printing state decides.
bool TPrintSite::active() const { return device_.Printing() && !(progress_ && progress_->Cancelled()); }

// Pumps messages after each drawn object, so a cancel can be seen in the middle of a face.
void TPrintSite::DrawToProgress(int index)
{
    TDrawSite::DrawToProgress(index);
    if (progress_)
        progress_->ProcessMessages();
}

// Once inactive, the remaining objects are skipped and a long face stops without finishing.
void TPrintSite::PaintObject(TDrawObject& object, TCanvas& canvas)
{
    if (active())
        TDrawSite::PaintObject(object, canvas);
}

void TPrintSite::clearObjects()
{
    // Objects are removed from the site, last first, before objects_ destroys them, so the site
    // never refers to a freed object.
    while (ObjectCount() > 0)
        RemoveObject(Objects(ObjectCount() - 1));
    objects_.clear();
}

// The shared pointer is stored in the caller's held so the returned reference stays valid. The
// site gets the paper's oriented size, while the device gets the portrait size plus the landscape
// flag. Throws before any document begins when there is no paper.
const TPaperInfo& TPrintSite::beginJob(std::shared_ptr<const TPaperInfo>& held)
{
    held = data_.EffectivePaper();
    if (!held)
        throw std::runtime_error("the sheet has no paper");
    const TPaperInfo& paper = *held;
    SetLogWidth(paper.Width());
    SetLogHeight(paper.Height());
    device_.SetPaperSize({paper.PortraitWidth, paper.PortraitHeight});
    device_.SetLandscape(paper.Landscape);
    return paper;
}

void TPrintSite::Print()
{
    std::shared_ptr<const TPaperInfo> held;
    const TPaperInfo& paper = beginJob(held);
    // Paper that the direct-print hook accepts gets no frame, cut line or paper image. An empty
    // hook leaves the options unchanged.
    const auto& direct = DirectPrintSupport().IsDirectPrintPaper;
    if (direct && direct(paper))
        options_.PrintFrame = options_.PrintCutLine = options_.PrintPaperImage = false;

    // The progress maximum is selected faces times copies: 3 selected faces and 2 copies give 6
    // steps, one Step per selected face in printFaces. A Copies value of 0 or less still prints
    // once.
    int32_t selected = 0;
    for (int32_t face = 0; face < paper.GetFaceCount(); ++face)
        selected += options_.FaceSelected(face) ? 1 : 0;
    // A queue that makes the copies itself gets each page once.
    const int32_t copies = device_.MakesCopies() ? 1 : std::max(options_.Copies, 1);
    if (progress_)
        progress_->SetMax(selected * copies);

    // The guard is built after BeginDoc, so it can only ever abort a started document.
    device_.BeginDoc();
    TJobGuard guard(device_);
    // A single shift serves every face, outline and copy of the job.
    const TPoint shift = DeviceOriginShift(device_.PhysicalOffset(), options_.Offset, device_.PixelsPerInch());
    for (int32_t copy = 1; copy <= copies && active(); ++copy) {
        // Only later copies ask for a new page; the first copy uses the current one.
        if (copy > 1)
            device_.NewPage();
        printFaces(paper, shift);
        if (active())
            drawOutlines(paper, shift);
    }
    // Objects are released before the job ends. If the job became inactive and the device still
    // prints, it is aborted; a device that stopped by itself is left as it is.
    clearObjects();
    if (active())
        device_.EndDoc();
    else if (device_.Printing())
        // Cancelled by the user: nothing holds the page any more.
        device_.Abort();
}

void TPrintSite::PrintCalibration()
{
    std::shared_ptr<const TPaperInfo> held;
    const TPaperInfo& paper = beginJob(held);
    if (progress_)
        progress_->SetMax(1);
    device_.BeginDoc();
    TJobGuard guard(device_);
    drawCalibration(paper, DeviceOriginShift(device_.PhysicalOffset(), options_.Offset, device_.PixelsPerInch()));
    if (progress_)
        progress_->Step();
    if (active())
        device_.EndDoc();
    else if (device_.Printing())
        device_.Abort();
}

// Draws on the printer canvas with its mapping reset and its origin moved by shift, under a saved
// canvas state, like the outlines are drawn.
void TPrintSite::drawCalibration(const TPaperInfo& paper, TPoint shift)
{
    constexpr int32_t kReach = 50;  // 5 mm either way
    TCanvas& printer = device_.Canvas();
    const auto state = SaveCanvasState(printer, true);
    TCoordMap::ResetMapping(printer);
    printer.SetViewportOrg(shift);
    PrepareCanvas(printer);
    printer.Pen() = TPen{clBlack, 0, TPenStyle::psSolid, R2_COPYPEN};
    const auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        printer.MoveTo(x0, y0);
        printer.LineTo(x1, y1);
    };
    // Ticks every half millimetre, longer every millimetre, longest at 0
    // and at 5 mm; across is the direction the ruler runs.
    const auto ruler = [&](int32_t x, int32_t y, bool vertical) {
        for (int32_t at = -kReach; at <= kReach; at += 5) {
            // Tick half-length by position: 0 gives 40, ±50 gives 25, ±10 to ±40 give 15, and the
            // other multiples of 5 give 8.
            const int32_t length = at == 0 ? 40 : at % 50 == 0 ? 25 : at % 10 == 0 ? 15 : 8;
            if (vertical)
                line(x - length, y + at, x + length + 1, y + at);
            else
                line(x + at, y - length, x + at, y + length + 1);
        }
        if (vertical)
            line(x, y - kReach, x, y + kReach + 1);
        else
            line(x - kReach, y, x + kReach + 1, y);
    };
    // An inactive job stops between faces; the heading text is still drawn.
    for (int32_t face = 0; face < paper.GetFaceCount() && active(); ++face) {
        const TRect rect = paper.GetFaceRect(face);
        const int32_t middleX = (rect.Left + rect.Right) / 2;
        const int32_t middleY = (rect.Top + rect.Bottom) / 2;
        // The top edge's position is read on a ruler running down across it,
        // the left edge's on one running right across it; the edge itself
        // is drawn as a short line through the ruler's 0.
        ruler(middleX, rect.Top, true);
        line(middleX - 60, rect.Top, middleX + 61, rect.Top);
        ruler(rect.Left, middleY, false);
        line(rect.Left, middleY - 60, rect.Left, middleY + 61);
        // The centre cross appears only when the face's cut centre has a positive width.
        if (paper.GetCutCenterSize(face).cx > 0) {
            line(middleX - 30, middleY, middleX + 31, middleY);
            line(middleX, middleY - 30, middleX, middleY + 31);
        }
    }
    printer.Font().Name = "IPAGothic";
    printer.Font().Height = -30;
    printer.SetBkMode(TRANSPARENT);
    printer.TextOut(30, 30, "位置調整用シート — 目盛りは0.5mm、0がラベルの端です");
}

// A face counts when it has its own objects, or when paper images print and its image entry is not
// empty. That entry is the face's own when designs are separate, else entry 0, shared by all
// faces. An index beyond the list counts as empty.
bool TPrintSite::faceHasContent(int32_t face)
{
    if (data_.HasFaceObjects(face))
        return true;
    if (!options_.PrintPaperImage)
        return false;
    const TImagePaperInfo& images = data_.ImagePaperInfo();
    const std::size_t index = images.SeparatelyDesign ? std::size_t(face) : 0;
    return index < images.FaceObjects.size() && !images.FaceObjects[index].IsEmpty();
}

void TPrintSite::printFaces(const TPaperInfo& paper, TPoint shift)
{
    // Progress steps for every selected face, empty ones included, so the count matches the
    // maximum set in Print.
    for (int32_t face = 0; face < paper.GetFaceCount() && active(); ++face) {
        if (!options_.FaceSelected(face))
            continue;
        if (faceHasContent(face)) {
            renderFace(paper, face, shift);
            // The face's page and guards are gone: nothing holds the page.
            if (active())
                device_.Settle();
        }
        if (progress_) {
            progress_->Step();
            progress_->ProcessMessages();
        }
    }
}

// face_ is reset and reloaded before objects are attached, because objects given SetFaceInfo point
// at it. Pattern objects are appended after the face's own objects.
void TPrintSite::loadFace(const TPaperInfo& paper, int32_t face)
{
    clearObjects();
    face_ = TFaceInfo();
    face_.LoadFromPaper(paper, face);
    const TRect outer = face_.GetOuterRect();
    objects_ = data_.LoadFaceObjects(face);
    if (options_.PrintPaperImage)
        for (auto& pattern : PaperPatternObjects(data_.ImagePaperInfo(), face, paper.Landscape, outer.Bottom - outer.Top))
            objects_.push_back(std::move(pattern));
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        TDrawObject& object = *objects_[i];
        // Objects that support face info are stretched over the outer rectangle. Others are moved
        // by its corner: an object at (20,30) on a face whose corner is (150,400) ends up at
        // (170,430).
        if (auto faced = Supports<IDOFaceInfo>(&object)) {
            // A background covers the face's outer rectangle wherever it lies.
            faced->SetFaceInfo(&face_);
            if (auto position = Supports<IDOPosition>(&object)) {
                position->SetLeft(outer.Left);
                position->SetTop(outer.Top);
                position->SetWidth(outer.Right - outer.Left);
                position->SetHeight(outer.Bottom - outer.Top);
            }
        } else {
            shiftObject(object, outer.Left, outer.Top);
        }
        AddObject(object);
        object.SetSelectable(false);
        object.SetEnabled(false);
    }
}

// The region and device rectangle are computed inside a block, so the canvas state is restored
// before the clip is set. The clip saved in clip comes back when it leaves scope.
void TPrintSite::renderFace(const TPaperInfo& paper, int32_t face, TPoint shift)
{
    loadFace(paper, face);
    TCanvas& printer = device_.Canvas();
    const int32_t ppi = device_.PixelsPerInch();
    const auto clip = SaveClip(printer);
    QRegion region;
    TRect device;
    {
        const auto state = SaveCanvasState(printer, true);
        TCoordMap::ResetMapping(printer);
        printer.SetViewportOrg(shift);
        PrepareCanvas(printer);
        region = face_.CreateFaceRegion(&printer, true);
        device = printer.LPtoDP(face_.GetOuterRect());
    }
    // An existing clip narrows the face region rather than being replaced by it.
    if (printer.ClipRegion())
        region = region.intersected(*printer.ClipRegion());
    printer.SelectClipRgn(region);
    device = {device.Left - kRenderMargin, device.Top - kRenderMargin, device.Right + kRenderMargin,
              device.Bottom + kRenderMargin};

    std::unique_ptr<TBitmap> mask;
    if (options_.SoftEdge)
        mask = MakeSoftEdgeMask(face_);
    const TRect outer = face_.GetOuterRect();
    // Banding 1 passes kPrintUnitsPerInch as the band resolution and any other value passes 0;
    // banding is on for any nonzero value.
    TStretchPrintPage page(printer, ppi, Banding == 1 ? kPrintUnitsPerInch : 0, Banding != 0, shift, device);
    while (active() && page.NextBand()) {
        // The band before went onto the page; nothing holds the page's rows
        // now, so what it covered can be packed away.
        if (page.Banding())
            device_.Settle();
        TCanvas& canvas = page.GetCanvas();
        DrawTo(canvas, {0, 0}, 100);
        if (mask && active()) {
            const auto state = SaveCanvasState(canvas, true);
            PrepareCanvas(canvas);
            const TPixelSurface* surface = canvas.CurrentSurface();
            // With banding, the soft edge covers the whole band surface; without it, the widened
            // device rectangle.
            const TRect whole = page.Banding() ? TRect{0, 0, surface->Width(), surface->Height()} : device;
            ApplySoftEdge(canvas, whole, *mask, {outer.Left, outer.Top});
        }
    }
    if (OnFaceRendered)
        OnFaceRendered(face);
}

// Each selected face gets a fresh TFaceInfo: a solid pen for the frame, a dashed pen for the cut
// line, and a clear brush so nothing is filled. The device settles after each face.
void TPrintSite::drawOutlines(const TPaperInfo& paper, TPoint shift)
{
    if (!options_.PrintFrame && !options_.PrintCutLine)
        return;
    TCanvas& printer = device_.Canvas();
    const auto state = SaveCanvasState(printer, true);
    TCoordMap::ResetMapping(printer);
    printer.SetViewportOrg(shift);
    PrepareCanvas(printer);
    printer.Brush().Style = TBrushStyle::bsClear;
    for (int32_t face = 0; face < paper.GetFaceCount() && active(); ++face) {
        if (!options_.FaceSelected(face))
            continue;
        TFaceInfo info;
        info.LoadFromPaper(paper, face);
        if (options_.PrintFrame) {
            printer.Pen() = TPen{clBlack, 0, TPenStyle::psSolid, R2_COPYPEN};
            info.DrawPrintArea(printer, false, false);
        }
        if (options_.PrintCutLine) {
            printer.Pen() = TPen{clBlack, 0, TPenStyle::psDash, R2_COPYPEN};
            info.DrawTrimLine(printer, false);
        }
        if (OnFaceOutlined)
            OnFaceOutlined(face);
        device_.Settle();
    }
}

}  // namespace orvella
