/*
 * Reads the preview of one label face and, for pixel pictures, decodes it into a QImage. Pictures
 * that need drawing are returned undecoded so that RenderPreview can render them on the
 * user-interface thread. TPreviewLoader runs LoadPreview over a list of requests on one
 * std::jthread and hands each result, tagged with its index, to the delivery callback. Cancel
 * requests a stop and joins the worker. busy_ is the only state the worker shares with the owning
 * thread.
 */
#include "library/preview_loader.h"

#include "document/label_data.h"
#include "graphics/bitmap.h"
#include "graphics/encoded_images.h"
#include "graphics/graphic.h"
#include "graphics/picture_ex.h"
#include "graphics/safety_bitmap.h"

#include <exception>
#include <utility>

namespace orvella {

namespace {

// Pixel pictures decode from their bytes alone; anything else may need the
// canvas and the fonts to be drawn.
bool decodesAnywhere(const TGraphic& graphic)
{
    // Only encoded images and safety bitmaps count as decodable here; every other graphic type
    // goes back for drawing.
    return dynamic_cast<const TEncodedImage*>(&graphic) || dynamic_cast<const TSafetyBitmap*>(&graphic);
}

QImage imageOf(const TGraphic& graphic)
{
    TBitmap pixels;
    graphic.RenderTo24(pixels);
    return pixels.AsImage().copy();  // the bitmap goes with this scope
}

}  // namespace

TPreviewResult LoadPreview(const TPreviewRequest& request)
{
    TPreviewResult result;
    try {
        auto picture = std::make_shared<TPictureEx>();
        // A failed read and a read without a graphic are both reported as Empty, not as Damaged.
        if (!TLabelData::ReadPreviewFromFile(request.FileName, request.Sheet, request.Face, *picture) ||
            !picture->Graphic()) {
            result.State = TPreviewState::Empty;
            return result;
        }
        if (!decodesAnywhere(*picture->Graphic())) {
            result.State = TPreviewState::NeedsDrawing;
            // The picture is handed back unrendered, held by a shared pointer, for RenderPreview.
            result.Picture = std::move(picture);
            return result;
        }
        result.Image = imageOf(*picture->Graphic());
        // A decode that produced a null image counts as no preview.
        result.State = result.Image.isNull() ? TPreviewState::Empty : TPreviewState::Ready;
    } catch (const std::exception& error) {
        // Any std::exception from reading or decoding becomes a Damaged result with its message,
        // so callers only need to check State.
        result.State = TPreviewState::Damaged;
        result.Error = error.what();
    }
    return result;
}

QImage RenderPreview(const TPictureEx& picture)
{
    // Returns a null QImage for a missing or empty picture and also when rendering throws, so
    // callers need only check isNull.
    if (!picture.Graphic() || picture.Empty())
        return {};
    try {
        return imageOf(*picture.Graphic());
    } catch (const std::exception&) {
        return {};
    }
}

// The worker's lambda captures this, so it must be stopped and joined before the members go away.
TPreviewLoader::~TPreviewLoader() { Cancel(); }

void TPreviewLoader::Start(std::vector<TPreviewRequest> requests, TDelivery deliver)
{
    // Stopping the earlier run first guarantees that two workers never deliver at the same time.
    Cancel();
    busy_ = !requests.empty();
    if (requests.empty())
        return;
    worker_ = std::jthread([this, requests = std::move(requests), deliver = std::move(deliver)](std::stop_token stop) {
        for (std::size_t i = 0; i < requests.size() && !stop.stop_requested(); ++i) {
            TPreviewResult result = LoadPreview(requests[i]);
            result.Index = int(i);
            // A second check after the possibly slow read keeps a stop that arrived during the
            // read from leading to one more delivery.
            if (stop.stop_requested())
                break;
            deliver(std::move(result));
        }
        // busy_ is cleared by the worker when it finishes on its own, and by Cancel when it is
        // stopped.
        busy_ = false;
    });
}

void TPreviewLoader::Cancel()
{
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    busy_ = false;
}

}  // namespace orvella
