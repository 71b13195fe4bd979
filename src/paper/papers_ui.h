#pragma once
// The catalog as the paper choosers list it: one row per catalog paper with
// its maker, group and purpose, the papers sorted into genres by the
// catalog's "GenreInfo" map, and the recently used papers as a genre of
// their own. The view reads the catalog and never changes it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

class TPapers;

// The text a row shows for a missing maker or purpose.
inline constexpr std::string_view kNotSetText = "未設定";

// One catalog paper as the lists show it; company and purpose are read on
// the row's first access.
struct TPaperInfoUI {
    int PaperIndex = -1;
    std::string PaperName;
    std::string Company;
    std::string Group;
    std::string Purpose;
    int Genre = -1;  // -1: in no genre of the view
    bool UserPaper = false;
    bool Recent = false;
    bool Filled = false;
};

class TPapersUI {
public:
    // The catalog stays the caller's and must outlive the view.
    explicit TPapersUI(const TPapers& catalog);

    const TPapers& Papers() const { return catalog_; }

    void SetGenreDefaults(int userGenre, int defaultGenre);
    // genres: the genre texts in display order; genreMap: "group=genre" lines.
    void SetGenreInfo(std::vector<std::string> genres, std::vector<std::string> genreMap);
    // Marks the named papers recent and lists them under historyGenre, in
    // catalog order. Names the catalog does not hold are skipped.
    void SetHistory(std::vector<std::string> names, int historyGenre);
    // Reads the catalog again (after papers were stored, deleted or moved).
    void Rebuild();

    const std::vector<std::string>& Genres() const { return genres_; }
    int UserGenre() const { return userGenre_; }
    int DefaultGenre() const { return defaultGenre_; }
    int HistoryGenre() const { return historyGenre_; }
    const std::vector<std::string>& History() const { return history_; }

    int ItemCount() const { return int(rows_.size()); }
    const TPaperInfoUI& Item(int index);
    // 0 for a genre without papers or beyond the lists.
    int GenreItemCount(int genre) const;
    const TPaperInfoUI& GenreItem(int genre, int position);
    // The catalog indexes of the genre's papers, ascending.
    const std::vector<int>& GenreIndexes(int genre) const;

    // The genre list position of the group's genre (-1 for a genre not in
    // the list), or the default genre when the map does not name the group.
    int GenreOfGroup(const std::string& groupName) const;

    // Every maker (group) of the catalog: a V2 catalog's own list first,
    // then the rows' values not yet listed; firstEntry, when not empty, in
    // front.
    void ListMakers(std::vector<std::string>& list, std::string_view firstEntry = {});
    void ListGroups(std::vector<std::string>& list, std::string_view firstEntry = {});
    // The makers (groups) of the genre's papers in the order of the full
    // list, names outside it after them in the order found.
    void ListGenreMakers(std::vector<std::string>& list, std::string_view firstEntry, int genre);
    void ListGenreGroups(std::vector<std::string>& list, std::string_view firstEntry, int genre);

private:
    enum class TColumn { Company, Group };
    void build();
    void applyHistory();
    void fill(TPaperInfoUI& row);
    const std::vector<std::string>& fullList(TColumn column);
    void listGenre(std::vector<std::string>& list, std::string_view firstEntry, int genre, TColumn column);
    std::vector<int>& genreList(int genre);

    const TPapers& catalog_;
    std::vector<TPaperInfoUI> rows_;
    std::vector<std::string> genres_;
    std::map<std::string, std::string, std::less<>> genreMap_;
    int userGenre_ = 2147483647;
    int defaultGenre_ = -1;
    std::vector<std::vector<int>> genreLists_;
    std::vector<std::string> history_;
    int historyGenre_ = -1;
    std::vector<std::string> makers_;
    std::vector<std::string> groups_;
    bool makersListed_ = false;
    bool groupsListed_ = false;
};

}  // namespace orvella
