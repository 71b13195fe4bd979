// The paper selection lists without the window: the search form of texts,
// the name match with the catalog's word pairs, and the genre, maker and
// group (printer) filters in both modes.

#include "paper/copy_papers.h"
#include "paper/extra_info.h"
#include "paper/paper_info.h"
#include "paper/papers.h"
#include "paper/program_catalog.h"
#include "print/paper_search.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <set>

namespace orvella::test {
namespace {

struct NormalizeCase {
    const char16_t* text;
    const char16_t* want;
};

class SearchNormalization : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(SearchNormalization, WritesTextAsTheSearchNamesAreCompared)
{
    EXPECT_EQ(NormalizeSearchText(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchNormalization,
    ::testing::Values(NormalizeCase{u"らべる", u"ラベル"}, NormalizeCase{u"ゔぁいおりん", u"ヴァイオリン"},
                      NormalizeCase{u"ぱぴぷぺぽ", u"パピプペポ"}, NormalizeCase{u"ぁぃぅぇぉっゃゅょゎ", u"ァィゥェォッャュョヮ"},
                      NormalizeCase{u"ゕゖゝゞ", u"ヵヶヽヾ"}, NormalizeCase{u"ﾗﾍﾞﾙ ｼｰﾄ", u"ラベル シート"},
                      NormalizeCase{u"ﾊﾟﾜｰ", u"パワー"}, NormalizeCase{u"cd-r Dvd", u"ＣＤ－Ｒ ＤＶＤ"},
                      NormalizeCase{u"ｃｄ", u"ＣＤ"}, NormalizeCase{u"A4 2面", u"Ａ４ ２面"},
                      NormalizeCase{u"カタカナ漢字", u"カタカナ漢字"}, NormalizeCase{u"", u""},
                      // The input method's space is the name's space.
                      NormalizeCase{u"Ａ４\u3000２面", u"Ａ４ ２面"}));

const char* const kSearchPrinters = R"(<?xml version="1.0" encoding="Shift_JIS"?>
<Printers>
<DirectPrinterInfo>
<PrinterData PrinterName="TrayA" TrayWidth="1500" TrayHeight="2350" CenterX="750" CenterY="830"
  MaxOuterWidth="1180" MaxOuterHeight="1180" MinInnerWidth="220" MinInnerHeight="220">
<FaceShape ShapeName="fsDoughnut"/>
<Purpose PurposeName="CD"/>
</PrinterData>
<PrinterData PrinterName="CardTray" TrayWidth="1500" TrayHeight="2350" CenterX="750" CenterY="830">
<FaceShape ShapeName="fsRectCD"/>
<Purpose PurposeName="CD"/>
</PrinterData>
</DirectPrinterInfo>
</Printers>)";

class PaperSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto catalog = std::make_unique<TPapersV2>(dir_.File("papers.ppr"), true, false, true);
        catalog->AddStandardSections();
        catalog->WriteGlobalInfo("GenreInfo", {"Discs=CD-R・DVDラベル", "Cases=CD・DVDケース", "Strange=どこにもない",
                                               "TrayA=ダイレクトプリント\\その他",
                                               "CardTray=ダイレクトプリント\\キヤノン"});
        // Written with half-width letters: the pairs are compared in the search form.
        catalog->WriteGlobalInfo("SearchExtKeyInfo", {"dvd", "cd", "名刺", "カード"});
        catalog->WriteGlobalInfo("DirectPrinter", SplitCatalogLines(kSearchPrinters));
        // A release number of its own: the disc groups are cached per catalog
        // and release, and a later catalog may be given this one's address.
        catalog->SetUpdateInfo(9001, 0);
        sheet(*catalog, "エーワン ラベル A4 2面", "Discs", true, "エーワン");     // 0
        sheet(*catalog, "エレコム DVDケース", "Cases", true, "エレコム");        // 1
        sheet(*catalog, "ヒサゴ 変わり種", "Strange", true, "ヒサゴ");           // 2
        sheet(*catalog, "マイ用紙", "Discs", false, "");                        // 3
        disc(*catalog, "ディスク A [TrayA]", true, "Verbatim");                 // 4
        disc(*catalog, "ディスク B", true, "TDK");                              // 5
        disc(*catalog, "User disc", false, "TDK");                              // 6
        sheet(*catalog, "エーワン CD 名刺", "Discs", true, "エーワン");           // 7
        catalog_ = catalog.get();
        SetProgramPapers(std::move(catalog));
    }
    void TearDown() override { SetProgramPapers(nullptr); }

    static void record(TPapersV2& catalog, const std::string& name, const std::string& maker)
    {
        if (maker.empty())
            return;
        TExPaperInfo extra;
        extra.PaperName = name;
        extra.Company = maker;
        catalog.StoreExtraInfo("ExtraInfos", extra);
    }
    static void sheet(TPapersV2& catalog, const std::string& name, const std::string& group, bool system,
                      const std::string& maker)
    {
        TMatrixPaperInfo paper;
        paper.PaperName = name;
        paper.GroupName = group;
        paper.ReadOnly = system;
        paper.PortraitWidth = 2100;
        paper.PortraitHeight = 2970;
        paper.FaceWidth = 1000;
        paper.FaceHeight = 500;
        paper.FaceCountX = 2;
        paper.FaceCountY = 1;
        catalog.Store(paper);
        record(catalog, name, maker);
    }
    static void disc(TPapersV2& catalog, const std::string& name, bool system, const std::string& maker)
    {
        TFreePaperInfo paper;
        paper.PaperName = name;
        paper.GroupName = "TrayA";
        paper.ReadOnly = system;
        paper.PortraitWidth = paper.PortraitHeight = 1200;
        TFaceItem& face = paper.Faces.Add();
        face.SetRect({10, 10, 1190, 1190});
        face.Face.FaceShape = fsDoughnut;
        face.Face.FacePurpose = "CD";
        catalog.Store(paper);
        record(catalog, name, maker);
    }

    static std::vector<std::string> captions(const TPaperSelectModel& model)
    {
        std::vector<std::string> names;
        for (const TPaperListRow& row : model.Rows())
            names.push_back(row.Caption.toStdString());
        return names;
    }

    TempDir dir_;
    TPapersV2* catalog_ = nullptr;
};

using SearchNames = std::vector<std::string>;

TEST_F(PaperSearch, CatalogSearchFindsByNameAndByTheWordPairs)
{
    TPaperSelectModel model(*catalog_, {});
    model.WholeCatalogPage = true;
    struct Case {
        const char* text;
        SearchNames want;
    };
    for (const Case& c : {
             Case{"らべる", {"エーワン ラベル A4 2面"}},
             Case{"ｴｰﾜﾝ", {"エーワン ラベル A4 2面", "エーワン CD 名刺"}},
             Case{"a4", {"エーワン ラベル A4 2面"}},
             Case{"らべる\u3000Ａ４", {"エーワン ラベル A4 2面"}},
             // "dvd" opens a pair: it also finds what holds "ＣＤ".
             Case{"dvd", {"エレコム DVDケース", "エーワン CD 名刺"}},
             // "cd" is the second word of that pair: it finds only itself.
             Case{"cd", {"エーワン CD 名刺"}},
             Case{"めいし", {}},
             // A genre the list does not know hides the paper, but the catalog search finds it.
             Case{"変わり", {"ヒサゴ 変わり種"}},
             // Disc media are chosen in direct print mode, laid on a printer's
             // tray; the user's own paper of a disc group is a label paper.
             Case{"ディスク", {}},
             Case{"disc", {"User disc"}},
         }) {
        SCOPED_TRACE(c.text);
        model.SearchCatalog(QString::fromUtf8(c.text));
        EXPECT_EQ(captions(model), c.want);
        EXPECT_EQ(model.Genre(), -1);
        EXPECT_EQ(model.SelectedMaker(), "すべてのメーカー");
    }
    // Changing the maker keeps the search while no genre is selected.
    model.SearchCatalog(QStringLiteral("ｴｰﾜﾝ"));
    ASSERT_TRUE(model.SelectMaker("エーワン"));
    model.FieldChanged();
    EXPECT_EQ(captions(model), (SearchNames{"エーワン ラベル A4 2面", "エーワン CD 名刺"}));

    // An empty search lists the recently used papers.
    model.SetMode(TPaperSelectMode::LabelPaper, {"エーワン CD 名刺"});
    model.WholeCatalogPage = true;
    model.SearchCatalog({});
    EXPECT_EQ(captions(model), (SearchNames{"エーワン CD 名刺"}));
}

TEST_F(PaperSearch, LabelGenresMakersAndGroupsFilter)
{
    TPaperSelectModel model(*catalog_, {});
    model.SetMode(TPaperSelectMode::LabelPaper, {"エーワン CD 名刺", "ディスク B", "エーワン ラベル A4 2面"});
    model.RefreshFields(true);
    // The history genre: recent papers in catalog order; a disc medium is
    // chosen in direct print mode, laid on a printer's tray.
    EXPECT_EQ(captions(model), (SearchNames{"エーワン ラベル A4 2面", "エーワン CD 名刺"}));

    struct Case {
        int genre;
        const char* maker;
        SearchNames want;
    };
    for (const Case& c : {Case{1, nullptr, {"エーワン ラベル A4 2面", "エーワン CD 名刺"}},
                         Case{2, nullptr, {"エレコム DVDケース"}}, Case{8, nullptr, {"マイ用紙", "User disc"}},
                         Case{1, "エーワン", {"エーワン ラベル A4 2面", "エーワン CD 名刺"}},
                         Case{7, nullptr, {}}}) {
        SCOPED_TRACE(c.genre);
        model.SetGenre(c.genre);
        model.RefreshFields(true);
        if (c.maker) {
            ASSERT_TRUE(model.SelectMaker(c.maker));
            model.FieldChanged();
        }
        EXPECT_EQ(captions(model), c.want);
    }
    model.SetGenre(1);
    model.RefreshFields(true);
    EXPECT_EQ(model.Makers(), (SearchNames{"すべてのメーカー", "エーワン"}));
    EXPECT_EQ(model.Groups(), (SearchNames{"すべての用途", "Discs"}));
    // A group or maker no paper of the genre has lists nothing.
    model.SetGenre(2);
    model.RefreshFields(false);
    ASSERT_TRUE(model.SelectGroup("Cases"));
    model.SetGenre(1);
    model.FillList();
    EXPECT_EQ(captions(model), SearchNames{});

    model.RefreshFields(true);
    ASSERT_EQ(model.Rows().size(), 2u);
    EXPECT_EQ(model.Rows().front().Columns, (QStringList{"2x1", "210 x 297mm", "Discs", "エーワン"}));
}

TEST_F(PaperSearch, SizeColumnSearchNamesThePrintersForm)
{
    struct Case {
        int32_t width;
        int32_t height;
        int32_t number;
        const char* want;
    };
    for (const Case& c : {Case{2100, 2970, 9, "A4"}, Case{2100, 2970, 256, "210 x 297mm"},
                         Case{2159, 2794, 1, "210 x 297mm"}}) {
        TPrinterForm forms;
        forms.Add(TFormInfo("A4", c.number, c.width, c.height));
        TPaperSelectModel model(*catalog_, forms);
        model.SetGenre(1);
        model.RefreshFields(true);
        ASSERT_FALSE(model.Rows().empty());
        EXPECT_EQ(model.Rows().front().Columns[1].toStdString(), c.want);
    }
}

TEST_F(PaperSearch, DirectPrintListsDiscsTheChosenPrinterTakes)
{
    TPaperSelectModel model(*catalog_, {});
    model.SetMode(TPaperSelectMode::DirectPrint, {"User disc", "ディスク B", "エーワン CD 名刺"});
    model.RefreshFields(true);
    // The history genre: only printers that take a recent disc; a user paper never shows.
    EXPECT_EQ(model.Groups(), (SearchNames{"TrayA"}));
    EXPECT_EQ(model.Makers(), (SearchNames{"すべてのメーカー", "TDK"}));
    EXPECT_EQ(captions(model), (SearchNames{"ディスク B"}));

    // The other discs genre: every disc of that genre, one maker at a time, the caption cut at "[".
    model.SetGenre(3);
    model.RefreshFields(true);
    EXPECT_EQ(model.Groups(), (SearchNames{"TrayA"}));
    EXPECT_EQ(model.Makers(), (SearchNames{"Verbatim", "TDK"}));
    EXPECT_EQ(captions(model), (SearchNames{"ディスク A "}));
    ASSERT_TRUE(model.SelectMaker("TDK"));
    model.FieldChanged();
    EXPECT_EQ(captions(model), (SearchNames{"ディスク B"}));
    ASSERT_EQ(model.Rows().front().Columns.size(), 3);
    EXPECT_EQ(model.Rows().front().Columns[2], QStringLiteral("TDK"));

    // A printer that takes none of the discs leaves no maker and no row.
    model.SetGenre(1);
    model.RefreshFields(true);
    EXPECT_EQ(model.Groups(), (SearchNames{"CardTray"}));
    EXPECT_TRUE(model.Makers().empty());
    EXPECT_TRUE(model.Rows().empty());

    // The printer last chosen is taken when the remembered one is not listed.
    model.LastSelectedPrinter = "TrayA";
    model.SetGenre(3);
    model.RefreshFields(true);
    EXPECT_EQ(model.SelectedGroup(), "TrayA");
    const auto adapted = model.AdaptedPaper(catalog_->Papers(5));
    ASSERT_TRUE(adapted);
    EXPECT_FALSE(model.AdaptedPaper(catalog_->Papers(0)));
}

// Every disc medium of the shipped catalog can be chosen: a direct-print
// genre offers a printer under which the list shows it, and OK hands back
// the medium laid on that printer's tray, which the program takes for a
// disc again. Every printer the catalog describes is offered too, but the
// driver names of the Gutenprint queues, by which the printer check finds
// the same models.
TEST(ShippedDiscMedia, EveryMediumIsListedUnderSomeGenreAndPrinter)
{
    SetProgramPapers(OpenProgramCatalog(BinaryDir() + "/share/orvella/orvella.ppr", {}));
    TPapersV2& catalog = ProgramPapers();
    TPaperSelectModel model(catalog, {});
    model.SetMode(TPaperSelectMode::DirectPrint, {});
    std::set<int> listed;
    std::set<std::string> offered;
    for (int genre = 1; genre < int(PaperGenreTexts(TPaperSelectMode::DirectPrint).size()); ++genre) {
        model.SetGenre(genre);
        model.RefreshFields(false);
        for (int printer = 0; printer < int(model.Groups().size()); ++printer) {
            model.SetGroupIndex(printer);
            model.FieldChanged();
            offered.insert(model.SelectedGroup());
            for (int maker = 0; maker < int(model.Makers().size()); ++maker) {
                model.SetMakerIndex(maker);
                model.FillList();
                for (const TPaperListRow& row : model.Rows()) {
                    listed.insert(row.PaperIndex);
                    const auto onTray = model.AdaptedPaper(catalog.Papers(row.PaperIndex));
                    ASSERT_TRUE(onTray);
                    EXPECT_TRUE(IsDirectPrintPaper(*onTray)) << onTray->GroupName;
                }
            }
        }
    }
    std::vector<std::string> unlisted;
    for (int i = 0; i < catalog.Count(); ++i)
        if (IsDirectPrintPaper(catalog.Papers(i)) && !listed.contains(i))
            unlisted.push_back(catalog.Papers(i).PaperName);
    EXPECT_EQ(unlisted, std::vector<std::string>{});
    EXPECT_GE(listed.size(), 15u);

    std::vector<std::string> printers;
    TDirectPrinterInfo(catalog).GetPrinterNames(printers);
    std::vector<std::string> unoffered;
    for (const std::string& printer : printers)
        if (!offered.contains(printer) && printer.find(" - CUPS+Gutenprint") == std::string::npos)
            unoffered.push_back(printer);
    EXPECT_EQ(unoffered, std::vector<std::string>{});
    SetProgramPapers(nullptr);
}

TEST_F(PaperSearch, NarrowingKeepsMatchingRowsAndSortingTogglesDirection)
{
    TPaperSelectModel model(*catalog_, {});
    model.SetGenre(1);
    model.RefreshFields(true);
    model.Narrow(QStringLiteral("ｃｄ"));
    EXPECT_EQ(captions(model), (SearchNames{"エーワン CD 名刺"}));
    model.Narrow(QStringLiteral("DVD"));
    EXPECT_EQ(captions(model), (SearchNames{"エーワン CD 名刺"}));
    model.Narrow({});
    EXPECT_EQ(captions(model).size(), 2u);

    const SearchNames ascending{"エーワン CD 名刺", "エーワン ラベル A4 2面"};
    const SearchNames descending{"エーワン ラベル A4 2面", "エーワン CD 名刺"};
    model.Sort(0);
    EXPECT_EQ(captions(model), ascending);
    EXPECT_EQ(model.SortColumn(), 0);
    model.Sort(0);
    EXPECT_EQ(captions(model), descending);
    EXPECT_EQ(model.SortColumn(), -1);
    model.Sort(0);
    EXPECT_EQ(captions(model), ascending);
}

TEST_F(PaperSearch, DocumentPapersResolveThroughTheTranslations)
{
    catalog_->WriteGlobalInfo("V1ToV2PaperInfo", {"Old label=Older name"});
    catalog_->WriteGlobalInfo("V2ToV3PaperInfo", {"Older name=エーワン ラベル A4 2面"});
    catalog_->WriteGlobalInfo("V2ToV3GroupInfo", {"OldGroup=Discs"});
    struct Case {
        const char* name;
        bool system;
        const char* wantName;
        const char* wantGroup;
    };
    for (const Case& c : {Case{"エーワン CD 名刺", true, "エーワン CD 名刺", "Discs"},
                         Case{"Old label", true, "エーワン ラベル A4 2面", "Discs"},
                         Case{"Maker マイ用紙", true, "マイ用紙", "Discs"},
                         Case{"Vanished", true, "Vanished", "Discs"},
                         Case{"Someone's", false, "Someone's", "Discs"}}) {
        SCOPED_TRACE(c.name);
        TMatrixPaperInfo paper;
        paper.PaperName = c.name;
        paper.GroupName = "OldGroup";
        paper.ReadOnly = c.system;
        paper.Landscape = true;
        const auto resolved = ResolveCatalogPaper(*catalog_, paper);
        EXPECT_EQ(resolved->PaperName, c.wantName);
        EXPECT_EQ(resolved->GroupName, c.wantGroup);
        EXPECT_TRUE(resolved->Landscape);
    }
}

}  // namespace
}  // namespace orvella::test
