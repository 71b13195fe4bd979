// The catalog view the paper choosers list from: genres from the catalog's
// map, the recently used papers as a genre of their own, and the maker and
// group lists in the catalog's order.

#include "paper_fixtures.h"

#include "paper/extra_info.h"
#include "paper/papers.h"
#include "paper/papers_ui.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

using Names = std::vector<std::string>;

// Builds a TPapersUI view over a catalog of six papers and checks how it gives each row a genre, a
// maker and a recent flag, and how it lists makers and groups. The fixture stores the papers in a
// fixed order, so paper indexes 0 to 5 are known. It gives four of them maker records and sets the
// catalog's company and group lists, whose entries the view lists ahead of those taken from
// papers. view() sets the genre names and the group-to-genre map. Tests then call SetHistory, or
// change the catalog and call Rebuild, before reading rows back.
class PapersUI : public ::testing::Test {
protected:
    PapersUI() : catalog_(dir_.File("papers.ppr"), true, false, true)
    {
        catalog_.AddStandardSections();
        add("Disc sheet", "Discs", true, "Maker B");
        add("Case sheet", "Cases", true, "Maker A");
        add("Odd sheet", "Strange", true, "");
        add("Mine", "Mine", false, "");
        add("Plain sheet", "Unmapped", true, "");
        add("Disc sheet 2", "Discs", true, "Maker C");
        catalog_.SetCompanyList({"Maker A", "Maker X"});
        catalog_.SetGroupList({"Cases"});
    }

    // A maker record is stored only when a maker is given, so papers 2, 3 and 4 have none and show
    // the view's fixed no-maker text.
    void add(const std::string& name, const std::string& group, bool system, const std::string& maker)
    {
        auto paper = GridPaper(name, 1, 2);
        paper->GroupName = group;
        paper->ReadOnly = system;
        catalog_.Store(*paper);
        if (!maker.empty()) {
            TExPaperInfo record;
            record.PaperName = name;
            record.Company = maker;
            catalog_.StoreExtraInfo("ExtraInfos", record);
        }
    }

    // History, discs, cases, other, user.
    std::unique_ptr<TPapersUI> view()
    {
        auto made = std::make_unique<TPapersUI>(catalog_);
        // User papers go to genre 4, and system papers whose group has no usable map entry go to
        // genre 3, as the rows in the first test show.
        made->SetGenreDefaults(4, 3);
        // Maps Strange to a genre name missing from the list and maps Discs twice. The first entry
        // wins, since Discs papers land in genre 1.
        made->SetGenreInfo({"History", "Discs genre", "Cases genre", "Other", "User"},
                           {"Discs=Discs genre", "Cases=Cases genre", "Strange=Not listed", "Discs=Cases genre"});
        return made;
    }

    // Reads a genre's rows back as the catalog indexes of their papers, in the order the view
    // lists them.
    static std::vector<int> genreIndexes(TPapersUI& view, int genre)
    {
        std::vector<int> indexes;
        for (int j = 0; j < view.GenreItemCount(genre); ++j)
            indexes.push_back(view.GenreItem(genre, j).PaperIndex);
        return indexes;
    }

    TempDir dir_;
    TPapersV2 catalog_;
};

TEST_F(PapersUI, RowsTakeTheirGenreFromTheMapAndTheirMakerFromTheRecord)
{
    auto ui = view();
    struct Case {
        int index;
        int genre;
        const char* company;
        bool user;
    };
    // Strange maps to a missing genre name, giving -1. Plain sheet's group Unmapped has no entry
    // and falls to genre 3. Mine is not read-only and goes to the user genre 4.
    for (const Case& c : {Case{0, 1, "Maker B", false}, Case{1, 2, "Maker A", false}, Case{2, -1, "未設定", false},
                         Case{3, 4, "未設定", true}, Case{4, 3, "未設定", false}, Case{5, 1, "Maker C", false}}) {
        SCOPED_TRACE(c.index);
        const TPaperInfoUI& row = ui->Item(c.index);
        EXPECT_EQ(row.Genre, c.genre);
        EXPECT_EQ(row.Company, c.company);
        EXPECT_EQ(row.Purpose, "未設定");
        EXPECT_EQ(row.UserPaper, c.user);
        EXPECT_TRUE(row.Filled);
    }
    EXPECT_EQ(genreIndexes(*ui, 1), (std::vector<int>{0, 5}));
    EXPECT_EQ(genreIndexes(*ui, 4), (std::vector<int>{3}));
    // Genres outside the list, whether high or negative, count no rows.
    EXPECT_EQ(ui->GenreItemCount(99), 0);
    EXPECT_EQ(ui->GenreItemCount(-1), 0);
    EXPECT_EQ(ui->GenreOfGroup("Strange"), -1);
    // A group with no entry gets the default genre, but a group mapped to an unknown genre name
    // gets -1.
    EXPECT_EQ(ui->GenreOfGroup("Nobody's"), 3);
}

TEST_F(PapersUI, HistoryGenreListsRecentPapersInCatalogOrder)
{
    auto ui = view();
    // Names not in the catalog, such as "Gone paper", are skipped, and the genre lists its papers
    // by catalog index rather than in history order.
    ui->SetHistory({"Disc sheet 2", "Gone paper", "Mine", "Disc sheet"}, 0);
    EXPECT_EQ(genreIndexes(*ui, 0), (std::vector<int>{0, 3, 5}));
    EXPECT_TRUE(ui->Item(5).Recent);
    EXPECT_FALSE(ui->Item(1).Recent);

    // A rebuild reads the catalog again and keeps the history.
    catalog_.Delete(0);
    ui->Rebuild();
    EXPECT_EQ(genreIndexes(*ui, 0), (std::vector<int>{2, 4}));
    EXPECT_EQ(ui->Item(4).PaperName, "Disc sheet 2");
}

TEST_F(PapersUI, MakerAndGroupListsFollowTheCatalogLists)
{
    auto ui = view();
    Names list;
    ui->ListMakers(list, "All");
    // The head text comes first, then the catalog's list in its order, including Maker X that no
    // paper uses. Then come makers of papers in catalog order not yet listed, with the no-maker
    // text at the place of paper 2.
    EXPECT_EQ(list, (Names{"All", "Maker A", "Maker X", "Maker B", "未設定", "Maker C"}));
    ui->ListGroups(list);
    // Cases comes first from the catalog's group list and is not repeated; the other groups follow
    // in paper order.
    EXPECT_EQ(list, (Names{"Cases", "Discs", "Strange", "Mine", "Unmapped"}));

    ui->ListGenreMakers(list, "All", 1);
    EXPECT_EQ(list, (Names{"All", "Maker B", "Maker C"}));
    // An empty head adds no leading entry.
    ui->ListGenreGroups(list, {}, 1);
    EXPECT_EQ(list, (Names{"Discs"}));
    ui->ListGenreMakers(list, "All", 42);
    EXPECT_EQ(list, (Names{"All"}));

    // The history genre's makers are those of the recent papers, in the full list's order.
    ui->SetHistory({"Disc sheet 2", "Case sheet"}, 0);
    ui->ListGenreMakers(list, {}, 0);
    EXPECT_EQ(list, (Names{"Maker A", "Maker C"}));
}

TEST_F(PapersUI, UserGenreBeyondTheGenreListListsNothing)
{
    // Before the defaults are set the user genre is 2147483647: making
    // lists up to it would exhaust memory.
    TPapersUI ui(catalog_);
    ui.SetGenreInfo({"History", "Discs genre"}, {"Discs=Discs genre"});
    EXPECT_EQ(ui.Item(3).Genre, 2147483647);
    EXPECT_EQ(ui.GenreItemCount(2147483647), 0);
    // Mapped groups are still placed: the two Discs papers form genre 1.
    EXPECT_EQ(genreIndexes(ui, 1), (std::vector<int>{0, 5}));
}

TEST_F(PapersUI, PlainCatalogHasNoMakers)
{
    // No sections are added and no records stored, so the row shows the no-maker text and the
    // maker list is the head followed by that text alone.
    TPapers plain(dir_.File("plain.ppr"), true, false, true);
    plain.Store(*GridPaper("Only", 1, 1));
    TPapersUI ui(plain);
    EXPECT_EQ(ui.Item(0).Company, "未設定");
    Names list;
    ui.ListMakers(list, "All");
    EXPECT_EQ(list, (Names{"All", "未設定"}));
}

}  // namespace
}  // namespace orvella::test
