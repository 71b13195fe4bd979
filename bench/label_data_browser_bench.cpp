// The document browser over a folder of 200 documents, each with a face
// preview: the time from opening the window until the first previews are
// shown (the target is 100 ms) and until all of them are (1 s); and the
// folder scan alone, which runs before the window shows anything.

#include "app/label_data_browser.h"
#include "document/label_data.h"
#include "bench_label.h"
#include "drawing/do_list.h"
#include "formats/class_registry.h"
#include "frame/app_frame.h"
#include "frame/history_manager.h"
#include "frame/program_macros.h"
#include "library/template_list.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"
#include "platform/settings_store.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace orvella {
namespace {

constexpr int kDocuments = 200;
// Shown as soon as this many previews are in.
constexpr int kFirstPreviews = 10;

using bench::TBenchLabel;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// A folder of documents with one disc face each, and a frame whose settings
// live beside them.
class TBenchFolder {
public:
    TBenchFolder()
        : folder_(std::filesystem::temp_directory_path() / ("orvella_browser_bench_" + std::to_string(getpid())))
    {
        application();
        std::filesystem::create_directories(folder_ / "share");
        TProgramPlaces places;
        places.ExeDir = (folder_ / "share").string() + "/";
        places.ExeNameNoExt = places.ExeDir + "orvella";
        places.AppDataDir = (folder_ / "share").string() + "/";
        frame_.Macro.Assign(ProgramMacroLines());
        frame_.Loaded(places);
        frame_.SetSettingsStore(std::make_shared<TSettingsStore>((folder_ / "settings.ini").string()));

        RegisterLabelDataClasses();
        RegisterClass(TBenchLabel::StaticClassInfo());
        TMatrixPaperInfo paper;
        paper.PaperName = "Bench";
        paper.PortraitWidth = 2100;
        paper.PortraitHeight = 2970;
        paper.LeftOffset = paper.TopOffset = 100;
        paper.FaceWidth = paper.FaceHeight = 1160;
        paper.FaceCountX = paper.FaceCountY = 1;
        paper.Face.FacePurpose = "CD";
        for (int i = 0; i < kDocuments; ++i) {
            TLabelData document;
            document.SetPaper(paper);
            TBenchLabel label;
            label.SetBoundsRect({100 + i, 200, 1000, 900 - i});
            label.Color = 0x102030 * (i % 7 + 1);
            TDOList list;
            list.Add(label);
            document.SaveFaceObjects(0, list);
            document.SaveToFile((folder_ / ("label" + std::to_string(1000 + i) + ".ovd")).string());
        }
    }
    ~TBenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    QString Folder() const { return QString::fromStdString(folder_.string()); }

private:
    std::filesystem::path folder_;
    TAppFrame frame_;
};

TBenchFolder& benchFolder()
{
    static TBenchFolder folder;
    return folder;
}

// Opens the browser on the folder and runs the event loop until `enough`
// previews are shown.
void showUntil(benchmark::State& state, int enough)
{
    TBenchFolder& folder = benchFolder();
    THistoryManager history;
    history.RegistryKey = "$(LabelDataHistory)";
    history.Add(folder.Folder().toStdString());
    TLabelDataBrowserRequest request;
    request.History = &history;
    for (auto _ : state) {
        TfrmLabelDataBrowser browser(request);
        const int wanted = std::min(enough, browser.Entries().Count());
        while (browser.PreviewsShown() < wanted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(browser.PreviewsShown());
    }
}

void BM_BrowserFirstPreviews(benchmark::State& state) { showUntil(state, kFirstPreviews); }
BENCHMARK(BM_BrowserFirstPreviews)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BrowserAllPreviews(benchmark::State& state) { showUntil(state, kDocuments); }
BENCHMARK(BM_BrowserAllPreviews)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanFolder(benchmark::State& state)
{
    const std::string folder = benchFolder().Folder().toStdString();
    TFaceInfo anyFace;
    anyFace.FacePurpose = "*";
    for (auto _ : state) {
        TTemplateList list;
        list.ScanFolder(folder, &anyFace);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvella
