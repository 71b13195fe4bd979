/*
 * Builds the chooser's view of a catalog. Construction and Rebuild make one row per paper and put
 * each paper's catalog index into the list of its genre. A user paper goes to the user genre, and
 * any other paper to the genre its group maps to. SetGenreInfo and Rebuild build the view again,
 * and the history genre then gets the recently used papers. Maker and purpose come from a V2
 * catalog's "ExtraInfos" section the first time a row is read. The full maker and group lists are
 * computed once and cached until Rebuild. SetGenreDefaults does not rebuild, so it takes effect at
 * the next SetGenreInfo or Rebuild.
 */
#include "paper/papers_ui.h"

#include "paper/extra_info.h"
#include "paper/papers.h"

#include <algorithm>
#include <memory>
#include <set>

namespace orvella {

namespace {

void appendMissing(std::vector<std::string>& list, std::set<std::string, std::less<>>& seen, const std::string& name)
{
    // The set filters out duplicates while the list keeps the order in which names were first
    // seen.
    if (seen.insert(name).second)
        list.push_back(name);
}

void putFirst(std::vector<std::string>& list, std::string_view firstEntry)
{
    // An empty firstEntry adds nothing; one already in the list appears twice.
    if (!firstEntry.empty())
        list.insert(list.begin(), std::string(firstEntry));
}

}  // namespace

TPapersUI::TPapersUI(const TPapers& catalog) : catalog_(catalog) { build(); }

void TPapersUI::SetGenreDefaults(int userGenre, int defaultGenre)
{
    userGenre_ = userGenre;
    defaultGenre_ = defaultGenre;
}

void TPapersUI::SetGenreInfo(std::vector<std::string> genres, std::vector<std::string> genreMap)
{
    genres_ = std::move(genres);
    genreMap_.clear();
    // The first line of a group wins, as the disc-paper test reads the map.
    for (const std::string& line : genreMap) {
        const std::size_t equals = line.find('=');
        // A line without '=' is skipped. The key ends at the first '=', so "a=b=c" maps "a" to
        // "b=c".
        if (equals != std::string::npos)
            genreMap_.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    Rebuild();
}

void TPapersUI::SetHistory(std::vector<std::string> names, int historyGenre)
{
    history_ = std::move(names);
    historyGenre_ = historyGenre;
    // Applied to the current genre lists at once.
    applyHistory();
}

void TPapersUI::Rebuild()
{
    rows_.clear();
    genreLists_.clear();
    makers_.clear();
    groups_.clear();
    // Clears the cached maker and group lists so they are computed again from the new rows.
    makersListed_ = groupsListed_ = false;
    build();
    applyHistory();
}

void TPapersUI::build()
{
    const int count = catalog_.Count();
    // Rows start unfilled, so maker and purpose are read on first access.
    rows_.resize(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        const TPaperInfo& paper = catalog_.Papers(index);
        TPaperInfoUI& row = rows_[std::size_t(index)];
        row.PaperIndex = index;
        row.PaperName = paper.PaperName;
        row.Group = paper.GroupName;
        row.UserPaper = !paper.ReadOnly;
        row.Genre = row.UserPaper ? userGenre_ : GenreOfGroup(paper.GroupName);
        // A genre beyond the genre list (the user genre's 2147483647 before
        // the defaults are set, or 8 in the short disc list) lists nothing.
        if (row.Genre >= 0 && std::size_t(row.Genre) < genres_.size())
            genreList(row.Genre).push_back(index);
    }
}

void TPapersUI::applyHistory()
{
    // A history genre outside the genre list marks no paper recent.
    if (historyGenre_ < 0 || std::size_t(historyGenre_) >= genres_.size())
        return;
    std::vector<int>& recent = genreList(historyGenre_);
    for (const std::string& name : history_) {
        const int index = catalog_.IndexOfName(name);
        if (index < 0)
            continue;
        rows_[std::size_t(index)].Recent = true;
        // The genre lists stay ascending: the history genre shows its papers in catalog order.
        const auto place = std::lower_bound(recent.begin(), recent.end(), index);
        // Keeps the list ascending without duplicates: with [2,5], index 3 gives [2,3,5], and
        // index 5 adds nothing.
        if (place == recent.end() || *place != index)
            recent.insert(place, index);
    }
}

std::vector<int>& TPapersUI::genreList(int genre)
{
    // Grows the lists so the genre has one; callers pass only non-negative genres.
    if (std::size_t(genre) >= genreLists_.size())
        genreLists_.resize(std::size_t(genre) + 1);
    return genreLists_[std::size_t(genre)];
}

void TPapersUI::fill(TPaperInfoUI& row)
{
    row.Company = std::string(kNotSetText);
    row.Purpose = std::string(kNotSetText);
    // Filled is set first, so a catalog that is not V2, or a paper without a record, keeps
    // kNotSetText and is not read again.
    row.Filled = true;
    const auto* catalog = dynamic_cast<const TPapersV2*>(&catalog_);
    if (!catalog)
        return;
    const auto record = catalog->GetExtraInfo("ExtraInfos", row.PaperName);
    if (const auto* extra = dynamic_cast<const TExPaperInfo*>(record.get())) {
        // An empty value in the record also keeps kNotSetText.
        if (!extra->Company.empty())
            row.Company = extra->Company;
        if (!extra->Purpose.empty())
            row.Purpose = extra->Purpose;
    }
}

const TPaperInfoUI& TPapersUI::Item(int index)
{
    // at() throws for an index outside the rows.
    TPaperInfoUI& row = rows_.at(std::size_t(index));
    if (!row.Filled)
        fill(row);
    return row;
}

int TPapersUI::GenreItemCount(int genre) const
{
    if (genre < 0 || std::size_t(genre) >= genreLists_.size())
        return 0;
    return int(genreLists_[std::size_t(genre)].size());
}

const TPaperInfoUI& TPapersUI::GenreItem(int genre, int position)
{
    // Unlike GenreItemCount, a genre or position out of range throws std::out_of_range.
    return Item(genreLists_.at(std::size_t(genre)).at(std::size_t(position)));
}

const std::vector<int>& TPapersUI::GenreIndexes(int genre) const
{
    // A shared empty list, so a reference can be returned for any genre.
    static const std::vector<int> none;
    if (genre < 0 || std::size_t(genre) >= genreLists_.size())
        return none;
    return genreLists_[std::size_t(genre)];
}

int TPapersUI::GenreOfGroup(const std::string& groupName) const
{
    const auto value = genreMap_.find(groupName);
    if (value == genreMap_.end())
        return defaultGenre_;
    const auto position = std::find(genres_.begin(), genres_.end(), value->second);
    // A mapped genre text missing from the genre list gives -1, and the paper shows in no genre.
    return position == genres_.end() ? -1 : int(position - genres_.begin());
}

const std::vector<std::string>& TPapersUI::fullList(TColumn column)
{
    const bool companies = column == TColumn::Company;
    std::vector<std::string>& list = companies ? makers_ : groups_;
    bool& listed = companies ? makersListed_ : groupsListed_;
    // Cached per column until Rebuild.
    if (listed)
        return list;
    std::set<std::string, std::less<>> seen;
    if (const auto* catalog = dynamic_cast<const TPapersV2*>(&catalog_)) {
        for (const std::string& name : companies ? catalog->CompanyList() : catalog->GroupList())
            appendMissing(list, seen, name);
    }
    // Calling Item fills every row, which reads each paper's "ExtraInfos" record the first time.
    for (int index = 0; index < ItemCount(); ++index) {
        const TPaperInfoUI& row = Item(index);
        appendMissing(list, seen, companies ? row.Company : row.Group);
    }
    listed = true;
    return list;
}

void TPapersUI::ListMakers(std::vector<std::string>& list, std::string_view firstEntry)
{
    list = fullList(TColumn::Company);
    putFirst(list, firstEntry);
}

void TPapersUI::ListGroups(std::vector<std::string>& list, std::string_view firstEntry)
{
    list = fullList(TColumn::Group);
    putFirst(list, firstEntry);
}

void TPapersUI::listGenre(std::vector<std::string>& list, std::string_view firstEntry, int genre, TColumn column)
{
    const bool companies = column == TColumn::Company;
    std::vector<std::string> found;
    std::set<std::string, std::less<>> seen;
    for (int position = 0; position < GenreItemCount(genre); ++position) {
        const TPaperInfoUI& row = GenreItem(genre, position);
        appendMissing(found, seen, companies ? row.Company : row.Group);
    }
    list.clear();
    // Erasing from seen emits each name once, in the order of the full list: full list [A,B,C] and
    // genre makers C, A give [A,C].
    for (const std::string& name : fullList(column)) {
        if (seen.erase(name) != 0)
            list.push_back(name);
    }
    for (const std::string& name : found) {
        if (seen.contains(name))
            list.push_back(name);
    }
    putFirst(list, firstEntry);
}

void TPapersUI::ListGenreMakers(std::vector<std::string>& list, std::string_view firstEntry, int genre)
{
    listGenre(list, firstEntry, genre, TColumn::Company);
}

void TPapersUI::ListGenreGroups(std::vector<std::string>& list, std::string_view firstEntry, int genre)
{
    listGenre(list, firstEntry, genre, TColumn::Group);
}

}  // namespace orvella
