#pragma once
// Reading the previews of label faces straight from their document files,
// one after another on a thread of its own, so that a window listing a
// folder stays responsive and shows each preview as soon as it is read.
//
// The worker reads the preview stream alone (never the whole document) and
// decodes pixel pictures (PNG, JPEG, GIF, bitmaps), whose readers keep no
// shared state. A picture that would have to be played (a metafile draws
// text through the font engine, which belongs to the user-interface thread)
// comes back undecoded for RenderPreview on that thread.

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvella {

class TPictureEx;

struct TPreviewRequest {
    std::string FileName;
    int Sheet = 0;
    int Face = 0;
};

enum class TPreviewState {
    Ready,         // Image holds the preview
    Empty,         // the face has no preview
    Damaged,       // the file or its preview could not be read; Error says why
    NeedsDrawing,  // Picture must be drawn by RenderPreview on the user-interface thread
};

struct TPreviewResult {
    int Index = -1;  // of the request
    TPreviewState State = TPreviewState::Empty;
    QImage Image;
    std::shared_ptr<const TPictureEx> Picture;
    std::string Error;
};

// One preview, read and (for pixel pictures) decoded; never throws.
TPreviewResult LoadPreview(const TPreviewRequest& request);
// The picture of a NeedsDrawing result as an image; user-interface thread.
QImage RenderPreview(const TPictureEx& picture);

class TPreviewLoader {
public:
    // Called on the worker thread with each result, in request order.
    using TDelivery = std::function<void(TPreviewResult&& result)>;

    TPreviewLoader() = default;
    ~TPreviewLoader();
    TPreviewLoader(const TPreviewLoader&) = delete;
    TPreviewLoader& operator=(const TPreviewLoader&) = delete;

    // Cancels any earlier run, then reads the requests in order.
    void Start(std::vector<TPreviewRequest> requests, TDelivery deliver);
    // Stops after the preview being read and waits for the worker: once it
    // returns, nothing more is delivered.
    void Cancel();
    // True while the worker has requests left.
    bool Busy() const { return busy_.load(); }

private:
    std::jthread worker_;
    std::atomic<bool> busy_{false};
};

}  // namespace orvella
