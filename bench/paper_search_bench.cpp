// The paper selection list while the user types: a catalog of 2,000
// papers, a search text typed one character at a time, the list refreshed
// after every keystroke (narrowing the shown list, and searching the whole
// catalog), and the first fill of a genre that lists every paper.

#include "offscreen_app.h"
#include "paper/extra_info.h"
#include "paper/paper_info.h"
#include "paper/papers.h"
#include "print/paper_search.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace orvella::bench {
namespace {

constexpr int kPaperCount = 2000;

const char* const kMakers[] = {"エーワン", "エレコム", "サンワサプライ", "コクヨ", "ヒサゴ", "ナカバヤシ", "Avery", "Herma"};
const char* const kKinds[] = {"CD/DVDラベル", "名刺CDラベル", "ケース用ジャケット", "インデックスカード", "MDラベル"};

std::unique_ptr<TPapersV2> MakeCatalog()
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("orvella-bench-" + std::to_string(getpid()) + ".ppr");
    auto catalog = std::make_unique<TPapersV2>(file.string(), true, false, true);
    catalog->AddStandardSections();
    catalog->WriteGlobalInfo("GenreInfo", {"Labels=CD-R・DVDラベル"});
    catalog->WriteGlobalInfo("SearchExtKeyInfo", {"ＤＶＤ", "ＣＤ", "名刺", "カード"});
    for (int i = 0; i < kPaperCount; ++i) {
        const std::string maker = kMakers[i % 8];
        TMatrixPaperInfo paper;
        paper.PaperName = maker + " " + kKinds[i % 5] + " A4 " + std::to_string(i % 12 + 1) + "面 No." + std::to_string(i);
        paper.GroupName = "Labels";
        paper.ReadOnly = true;
        paper.PortraitWidth = 2100;
        paper.PortraitHeight = 2970;
        paper.FaceWidth = 800;
        paper.FaceHeight = 500;
        paper.FaceCountX = 2;
        paper.FaceCountY = i % 6 + 1;
        catalog->Store(paper);
        TExPaperInfo record;
        record.PaperName = paper.PaperName;
        record.Company = maker;
        catalog->StoreExtraInfo("ExtraInfos", record);
    }
    return catalog;
}

TPapersV2& Catalog()
{
    static std::unique_ptr<TPapersV2> catalog = [] {
        OffscreenApplication();
        return MakeCatalog();
    }();
    return *catalog;
}

// What a user types, one character at a time: hiragana that finds katakana names.
std::vector<QString> Keystrokes()
{
    const QString text = QStringLiteral("えれこむ 名刺cdらべる");
    std::vector<QString> typed;
    for (qsizetype n = 1; n <= text.size(); ++n)
        typed.push_back(text.left(n));
    return typed;
}

void BM_NarrowPerKeystroke(benchmark::State& state)
{
    TPaperSelectModel model(Catalog(), {});
    model.SetGenre(1);
    model.RefreshFields(true);
    const auto typed = Keystrokes();
    std::size_t key = 0;
    for (auto _ : state) {
        model.Narrow(typed[key++ % typed.size()]);
        benchmark::DoNotOptimize(model.Rows().size());
    }
    state.counters["rows_listed"] = double(model.Rows().size());
}
BENCHMARK(BM_NarrowPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_CatalogSearchPerKeystroke(benchmark::State& state)
{
    TPaperSelectModel model(Catalog(), {});
    model.WholeCatalogPage = true;
    const auto typed = Keystrokes();
    std::size_t key = 0;
    for (auto _ : state) {
        model.SearchCatalog(typed[key++ % typed.size()]);
        benchmark::DoNotOptimize(model.Rows().size());
    }
}
BENCHMARK(BM_CatalogSearchPerKeystroke)->Unit(benchmark::kMillisecond);

// Opening the window's model and listing a genre of 2,000 papers, the
// makers read from their records the first time.
void BM_OpenAndFillGenre(benchmark::State& state)
{
    for (auto _ : state) {
        TPaperSelectModel model(Catalog(), {});
        model.SetGenre(1);
        model.RefreshFields(true);
        benchmark::DoNotOptimize(model.Rows().size());
    }
}
BENCHMARK(BM_OpenAndFillGenre)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvella::bench
