/*
 * Tests LoadPreview and TPreviewLoader. LoadPreview reads one face's preview from a saved label
 * document and reports it as Ready with an image, Empty, Damaged with an error, or NeedsDrawing
 * with a picture to be drawn on the calling thread. TPreviewLoader runs a list of requests on a
 * worker and hands each result to a callback. The fixture saves a good two-face document with a
 * rectangle on face 0 only, and a one-face document whose preview is spoilt. The tests read these
 * files, alter them through ReplacePreview or a Python script, or pass them to the loader and
 * cancel it.
 */
#include "library/preview_loader.h"

#include "../graphics/metafile_test_bytes.h"
#include "graphics/encoded_images.h"
#include "graphics/picture_ex.h"
#include "label_files.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvella::test {
namespace {

class PreviewLoading : public ::testing::Test {
protected:
    PreviewLoading()
    {
        // Face 0 of sheet 0 carries a rectangle; face 1 none, so no preview.
        SaveLabelFile(good_, *FacePaper(1200, 1150, "CD", 2), {{0}});
        SaveLabelFile(damaged_, *FacePaper(1200, 1150, "CD"), {{0}});
        DamagePreview(damaged_, 0, 0);
    }

    TempDir dir_;
    const std::string good_ = dir_.File("good.ovd");
    const std::string damaged_ = dir_.File("damaged.ovd");
};

struct LoadCase {
    const char* name;
    const char* file;  // good, damaged or missing
    int sheet, face;
    TPreviewState want;
};

class LoadPreviews : public PreviewLoading, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadPreviews, ReportWhatTheFileHolds)
{
    const LoadCase& c = GetParam();
    // Maps the case's file word to a path; any word other than good or damaged names a file that
    // was never written.
    const std::string file = std::string(c.file) == "good" ? good_ : std::string(c.file) == "damaged" ? damaged_ : dir_.File("gone.ovd");
    const TPreviewResult result = LoadPreview({file, c.sheet, c.face});
    EXPECT_EQ(result.State, c.want);
    // Only a Ready result carries an image, and only a Damaged one carries an error text.
    EXPECT_EQ(result.Image.isNull(), c.want != TPreviewState::Ready);
    EXPECT_EQ(result.Error.empty(), c.want != TPreviewState::Damaged);
}

// A sheet index the document lacks reads as Empty, while a missing file counts as Damaged.
INSTANTIATE_TEST_SUITE_P(Table, LoadPreviews,
                         ::testing::Values(LoadCase{"face", "good", 0, 0, TPreviewState::Ready},
                                           LoadCase{"faceWithoutObjects", "good", 0, 1, TPreviewState::Empty},
                                           LoadCase{"sheetItDoesNotHave", "good", 3, 0, TPreviewState::Empty},
                                           LoadCase{"badPicture", "damaged", 0, 0, TPreviewState::Damaged},
                                           LoadCase{"missingFile", "missing", 0, 0, TPreviewState::Damaged}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(PreviewLoading, APreviewIsTheFaceDrawnWithinTheLargestSize)
{
    const TPreviewResult result = LoadPreview({good_, 0, 0});
    ASSERT_EQ(result.State, TPreviewState::Ready);
    // 1200 x 1150 fitted into 200 x 200.
    EXPECT_EQ(result.Image.width(), 200);
    // 1150 × 200 / 1200 is 191.7, so the height is 192 give or take a pixel of rounding.
    EXPECT_NEAR(result.Image.height(), 192, 1);
    // The test rectangle (red) at (20, 20)-(120, 90) of the face, a sixth of its size.
    EXPECT_EQ(result.Image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(result.Image.pixelColor(100, 100), QColor(Qt::white));
}

TEST_F(PreviewLoading, AMetafileComesBackToBeDrawnOnTheCallersThread)
{
    TMetafile metafile;
    metafile.LoadFromBytes(Emf(40, 40, {}));
    TPictureEx picture;
    // LoadPreview does not turn a metafile preview into pixels; instead it returns the picture
    // with the NeedsDrawing state, for RenderPreview to draw.
    picture.SetGraphic(metafile.Clone());
    std::string bytes;
    picture.WritePictureData(bytes);
    ReplacePreview(good_, 0, 0, bytes);

    const TPreviewResult result = LoadPreview({good_, 0, 0});
    ASSERT_EQ(result.State, TPreviewState::NeedsDrawing);
    EXPECT_TRUE(result.Image.isNull());
    ASSERT_TRUE(result.Picture);
    const QImage drawn = RenderPreview(*result.Picture);
    EXPECT_FALSE(drawn.isNull());
}

// python3-olefile rewrites the preview stream in place with a picture that
// names the PNG class but holds no PNG: the document still lists, and only
// that face's preview is reported damaged.
TEST_F(PreviewLoading, APreviewSpoiltByAnotherWriterIsReportedDamaged)
{
    ORVELLA_REQUIRE_TOOL(HaveOlefile(), "python3-olefile");
    // The file is saved again with rectangles on both faces, so face 1 has a preview that must
    // stay Ready.
    SaveLabelFile(good_, *FacePaper(1200, 1150, "CD", 2), {{0, 1}});
    // The new bytes are the ten-byte length-prefixed class name plus the four-byte PNG signature,
    // padded with zeros to size - 14 so that the stream keeps its length.
    const char* script = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
path = [e for e in ole.listdir() if e[-1] == 'Preview0'][0]
size = ole.get_size(path)
ole.write_stream(path, b'\x09TPNGImage\x89PNG' + b'\0' * (size - 14))
ole.close()
)";
    const ToolRun run = RunProgram("/usr/bin/python3", {"-c", script, good_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LoadPreview({good_, 0, 0}).State, TPreviewState::Damaged);
    EXPECT_EQ(LoadPreview({good_, 0, 1}).State, TPreviewState::Ready);
}

TEST_F(PreviewLoading, TheWorkerDeliversEveryResultInOrderOffTheCallersThread)
{
    std::mutex lock;
    std::condition_variable done;
    std::vector<TPreviewResult> results;
    std::vector<std::thread::id> threads;
    TPreviewLoader loader;
    // Four requests, the second one damaged and the third a face without objects; the callback
    // records its thread under the lock and wakes the waiting test.
    loader.Start({{good_, 0, 0}, {damaged_, 0, 0}, {good_, 0, 1}, {good_, 0, 0}}, [&](TPreviewResult&& result) {
        std::lock_guard guard(lock);
        threads.push_back(std::this_thread::get_id());
        results.push_back(std::move(result));
        done.notify_all();
    });
    {
        std::unique_lock guard(lock);
        // Waits up to 20 seconds for all four results, under the same lock the callback takes.
        ASSERT_TRUE(done.wait_for(guard, std::chrono::seconds(20), [&] { return results.size() == 4; }));
    }
    loader.Cancel();
    EXPECT_FALSE(loader.Busy());
    std::vector<TPreviewState> states;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each result carries the position of its request, and no callback ran on the test thread.
        EXPECT_EQ(results[i].Index, int(i));
        EXPECT_NE(threads[i], std::this_thread::get_id());
        states.push_back(results[i].State);
    }
    EXPECT_EQ(states, (std::vector<TPreviewState>{TPreviewState::Ready, TPreviewState::Damaged, TPreviewState::Empty,
                                                  TPreviewState::Ready}));
}

TEST_F(PreviewLoading, CancellingStopsTheDeliveries)
{
    std::vector<TPreviewRequest> requests(500, TPreviewRequest{good_, 0, 0});
    std::atomic<int> delivered{0};
    TPreviewLoader loader;
    // The first delivery sleeps 20 ms so that the worker is still busy when Cancel is called.
    loader.Start(requests, [&](TPreviewResult&&) {
        if (++delivered == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    while (delivered == 0)
        std::this_thread::yield();
    // Once Cancel has returned, no delivery may follow, so 50 ms later the count must be
    // unchanged.
    loader.Cancel();
    const int atCancel = delivered;
    EXPECT_LT(atCancel, 500);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, atCancel);

    // A new start replaces the old run.
    std::atomic<int> second{0};
    loader.Start({{good_, 0, 0}}, [&](TPreviewResult&&) { ++second; });
    loader.Cancel();
    // Cancel may come before or after the single delivery, so the count is 0 or 1.
    EXPECT_LE(second, 1);
}

}  // namespace
}  // namespace orvella::test
