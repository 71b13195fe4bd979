/*
 * Builds the paper selection lists from the catalog: the constructor reads the search word pairs
 * and genre map, SetMode makes a catalog view, RefreshFields fills the maker and group fields, and
 * FillList takes the candidate indexes, filters each through RowPasses and turns the survivors
 * into rows. FillList keeps a snapshot of the full list that Narrow filters and Sort orders along
 * with the rows. The genre, the field indexes and the normalised search text are state shared by
 * all these steps. In direct print mode the group field names a printer, and selectPrinter keeps
 * printers_ on it before any support check. ResolveCatalogPaper separately maps a document's paper
 * onto the current catalog.
 */
#include "print/paper_search.h"

#include "frame/typed_text.h"
#include "objects/text_conversions.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"
#include "paper/papers.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

namespace orvella {

namespace {

// The disc genre of the media makers' discs, which any disc printer may take.
constexpr int kDirectMediaGenre = 3;
// Forms of this number are the printer's custom size, not a named paper.
constexpr int32_t kCustomFormNumber = 256;
// Lists longer than this fill with a progress bar.
constexpr int kProgressThreshold = 100;

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// %g drops trailing zeros: 1200 tenths gives "120" and 1205 gives "120.5".
QString millimetres(int32_t tenths) { return QString::asprintf("%g", tenths / 10.0); }

// The value of name in "name=value" lines; none when no line names it.
std::optional<std::string> lineValue(const std::vector<std::string>& lines, const std::string& name)
{
    // The first matching line wins, and a line without '=' is skipped. The name must equal all the
    // text before the first '=', so name "A" in line "A=B=C" gives "B=C".
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && std::string_view(line).substr(0, equals) == name)
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::vector<std::string> globalInfo(const TPapersV2& catalog, std::string_view key)
{
    std::vector<std::string> lines;
    catalog.ReadGlobalInfo(key, lines);
    return lines;
}

// The group is left as it is when no "V2ToV3GroupInfo" line names it.
void translateGroup(const TPapersV2& catalog, TPaperInfo& paper)
{
    if (auto group = lineValue(globalInfo(catalog, "V2ToV3GroupInfo"), paper.GroupName))
        paper.GroupName = *group;
}

}  // namespace

QString NormalizeSearchText(const QString& text)
{
    // Made plain first, so that the ideographic space an input method types
    // is the names' space; the full-width letters it also makes plain are
    // widened again below, with the half-width ones.
    QString result = HanToZenConvert(NormalizeInputText(text).toUpper());
    // Runs after widening and upper-casing, so hiragana typed by the user match katakana names.
    // For example, か (U+304B) becomes カ (U+30AB).
    for (QChar& c : result) {
        const char16_t code = c.unicode();
        // ぁ..ゖ and the iteration marks ゝゞ sit 0x60 below their katakana.
        if ((code >= u'ぁ' && code <= u'ゖ') || code == u'ゝ' || code == u'ゞ')
            c = QChar(char16_t(code + 0x60));
    }
    return result;
}

// The statics are built once, so the returned reference stays valid; a genre number is a position
// in this list, which is why 0 (kHistoryGenre) is the recent list.
const std::vector<std::string>& PaperGenreTexts(TPaperSelectMode mode)
{
    static const std::vector<std::string> labelGenres = {
        "★最近使った用紙★", "CD-R・DVDラベル", "CD・DVDケース", "AV オーディオ", "AV ビデオ",
        "AV メモリーカード",   "OA",              "その他",        "ユーザー定義"};
    static const std::vector<std::string> directGenres = {"★最近使ったメディア★", "ダイレクトプリント\\キヤノン",
                                                          "ダイレクトプリント\\エプソン",
                                                          "ダイレクトプリント\\その他"};
    return mode == TPaperSelectMode::DirectPrint ? directGenres : labelGenres;
}

// The order differs from the mode lists: "AV オーディオ" is label genre 3 but gives 6 here.
int PaperGenreIconPosition(const std::string& genreText)
{
    static const std::vector<std::string> all = {
        "★最近使った用紙★",          "CD-R・DVDラベル",          "CD・DVDケース",
        "ダイレクトプリント\\キヤノン", "ダイレクトプリント\\エプソン", "ダイレクトプリント\\その他",
        "AV オーディオ",               "AV ビデオ",                 "AV メモリーカード",
        "OA",                          "その他",                    "ユーザー定義"};
    const auto found = std::find(all.begin(), all.end(), genreText);
    return found == all.end() ? -1 : int(found - all.begin());
}

// The first column is the row's Caption; labelRow and directRow fill the rest, four and three
// texts.
std::vector<TPaperListColumn> PaperListColumns(TPaperSelectMode mode)
{
    if (mode == TPaperSelectMode::DirectPrint)
        return {{"メディア名"}, {"メディアサイズ"}, {"中心サイズ"}, {"メディアメーカー"}};
    return {{"用紙名"}, {"面数"}, {"用紙サイズ"}, {"用途"}, {"メーカー名"}};
}

std::unique_ptr<TPaperInfo> ResolveCatalogPaper(const TPapersV2& catalog, const TPaperInfo& paper)
{
    std::unique_ptr<TPaperInfo> resolved;
    // A paper still in the catalog under its own name is copied. Only a label paper takes the
    // catalog's current group; a disc paper keeps its own.
    const int index = catalog.IndexOfName(paper.PaperName);
    if (index >= 0) {
        resolved = paper.Clone();
        if (!IsDirectPrintPaper(paper))
            resolved->GroupName = catalog.Papers(index).GroupName;
        return resolved;
    }
    // Only read-only papers are looked up under a translated name.
    if (paper.ReadOnly) {
        std::string name = paper.PaperName;
        if (auto newer = lineValue(globalInfo(catalog, "V1ToV2PaperInfo"), name))
            name = *newer;
        // The V2ToV3 lookup takes the name the V1ToV2 step may already have changed. Only when it
        // misses is everything up to the first space dropped, so "P Q" becomes "Q".
        if (auto newer = lineValue(globalInfo(catalog, "V2ToV3PaperInfo"), name))
            name = *newer;
        else if (const std::size_t space = name.find(' '); space != std::string::npos)
            name.erase(0, space + 1);
        if (const int renamed = catalog.IndexOfName(name); renamed >= 0) {
            resolved = catalog.Papers(renamed).Clone();
            // The document's orientation survives the renaming.
            resolved->Landscape = paper.Landscape;
            return resolved;
        }
    }
    // Neither name found it: the document's own paper, with only its group renamed.
    resolved = paper.Clone();
    translateGroup(catalog, *resolved);
    return resolved;
}

TPaperSelectModel::TPaperSelectModel(TPapersV2& catalog, TPrinterForm forms)
    : catalog_(catalog), forms_(std::move(forms)), printers_(catalog)
{
    std::vector<std::string> keys;
    catalog_.ReadGlobalInfo("SearchExtKeyInfo", keys);
    // Normalised like the search text, so that a pair written with
    // half-width letters or hiragana still finds what it names.
    for (const std::string& key : keys)
        extKeys_.push_back(NormalizeSearchText(fromUtf8(key)));
    catalog_.ReadGlobalInfo("GenreInfo", genreMap_);
    // Called last, so that view_ exists before any other member is used.
    SetMode(TPaperSelectMode::LabelPaper, {});
}

TPaperSelectModel::~TPaperSelectModel() = default;

void TPaperSelectModel::SetMode(TPaperSelectMode mode, std::vector<std::string> history)
{
    mode_ = mode;
    // Only the view, genre, list and sort state are reset. makers_, groups_ and their indexes keep
    // the old mode's values until RefreshFields runs.
    view_ = std::make_unique<TPapersUI>(catalog_);
    view_->SetGenreDefaults(kUserGenre, kDefaultGenre);
    view_->SetGenreInfo(PaperGenreTexts(mode), genreMap_);
    view_->SetHistory(std::move(history), kHistoryGenre);
    genre_ = kHistoryGenre;
    names_.clear();
    namesDone_.clear();
    rows_.clear();
    snapshot_.clear();
    // -1 makes the next click on any column sort ascending.
    sortColumn_ = -1;
}

void TPaperSelectModel::Rebuild()
{
    view_->Rebuild();
    names_.clear();
    // The name cache is dropped because normalisedName rebuilds it by itself only when the paper
    // count changes.
    namesDone_.clear();
}

std::string TPaperSelectModel::SelectedMaker() const
{
    // An empty string when nothing is selected (-1) or the index is past the list.
    return makerIndex_ >= 0 && makerIndex_ < int(makers_.size()) ? makers_[std::size_t(makerIndex_)] : std::string();
}

std::string TPaperSelectModel::SelectedGroup() const
{
    return groupIndex_ >= 0 && groupIndex_ < int(groups_.size()) ? groups_[std::size_t(groupIndex_)] : std::string();
}

bool TPaperSelectModel::SelectMaker(const std::string& text)
{
    const auto found = std::find(makers_.begin(), makers_.end(), text);
    if (found == makers_.end())
        return false;
    makerIndex_ = int(found - makers_.begin());
    return true;
}

bool TPaperSelectModel::SelectGroup(const std::string& text)
{
    const auto found = std::find(groups_.begin(), groups_.end(), text);
    if (found == groups_.end())
        return false;
    groupIndex_ = int(found - groups_.begin());
    return true;
}

// Any index outside the list becomes -1, meaning no selection.
void TPaperSelectModel::SetMakerIndex(int index)
{
    makerIndex_ = index >= 0 && index < int(makers_.size()) ? index : -1;
}

void TPaperSelectModel::SetGroupIndex(int index)
{
    groupIndex_ = index >= 0 && index < int(groups_.size()) ? index : -1;
}

bool TPaperSelectModel::CatalogSearchMode() const
{
    // The search pages are hidden in direct print mode.
    return mode_ == TPaperSelectMode::LabelPaper && WholeCatalogPage && !searchText_.isEmpty();
}

const QString& TPaperSelectModel::normalisedName(int paperIndex)
{
    // A change in the catalog count discards every cached name. A same-count rename needs Rebuild.
    // paperIndex must lie in 0 .. Count-1.
    if (names_.size() != std::size_t(catalog_.Count())) {
        names_.assign(std::size_t(catalog_.Count()), QString());
        namesDone_.assign(std::size_t(catalog_.Count()), false);
    }
    if (!namesDone_[std::size_t(paperIndex)]) {
        names_[std::size_t(paperIndex)] = NormalizeSearchText(fromUtf8(catalog_.Papers(paperIndex).PaperName));
        namesDone_[std::size_t(paperIndex)] = true;
    }
    return names_[std::size_t(paperIndex)];
}

// With extKeys_ = [K0, V0, K1, V1], a text equal to K1 (index 2) also finds names holding V1. A
// text equal to V0 (index 1, odd) returns false at once, even if it occurs again later at an even
// index.
bool TPaperSelectModel::NameMatches(const QString& text, const QString& normalisedName) const
{
    if (normalisedName.contains(text))
        return true;
    // The pairs: a search word at an even line also finds the word on the
    // line after it. Only the first line equal to the word counts.
    for (std::size_t i = 0; i < extKeys_.size(); ++i) {
        if (extKeys_[i].compare(text, Qt::CaseInsensitive) != 0)
            continue;
        return i % 2 == 0 && i + 1 < extKeys_.size() && !extKeys_[i + 1].isEmpty() &&
               normalisedName.contains(extKeys_[i + 1]);
    }
    return false;
}

// Any index of 0 or below lets every row pass, so the first maker entry works as no filter.
bool TPaperSelectModel::makerMatches(const TPaperInfoUI& row) const
{
    return makerIndex_ <= 0 || row.Company == makers_[std::size_t(makerIndex_)];
}

// printers_ follows the group field here, and SupportsPaper and CreateDirectPaper use that
// selection. listPrinters leaves another printer selected while probing, and the name check
// reselects the right one.
bool TPaperSelectModel::selectPrinter()
{
    const std::string printer = SelectedGroup();
    if (printer.empty())
        return false;
    if (printers_.SelectedName() != printer || !printers_.Selected())
        printers_.SelectPrinter(printer);
    return printers_.Selected();
}

bool TPaperSelectModel::RowPasses(int paperIndex)
{
    const TPaperInfoUI& row = view_->Item(paperIndex);
    // A genre of -1 (catalog search) is treated as the recent list wherever the search is not
    // active.
    const int genre = genre_ < 0 ? kHistoryGenre : genre_;
    const bool catalogSearch = CatalogSearchMode();
    if (mode_ == TPaperSelectMode::DirectPrint && !catalogSearch) {
        // The recent list may use the first maker entry as no filter. Every other disc genre needs
        // the row's maker to equal the selected one exactly.
        if (genre == kHistoryGenre ? !makerMatches(row) : row.Company != SelectedMaker())
            return false;
        return selectPrinter() && printers_.SupportsPaper(catalog_.Papers(paperIndex));
    }
    // Disc media are chosen in direct print mode, where they are laid on a
    // printer's tray; the label papers' lists leave them out, the catalog
    // search and the recent papers (which may name a disc) too.
    if (IsDirectPrintPaper(catalog_.Papers(paperIndex)))
        return false;
    if (!catalogSearch && (genre == kHistoryGenre ? !row.Recent : row.Genre != genre))
        return false;
    if (!makerMatches(row))
        return false;
    // Group index 0 lets every group pass.
    if (groupIndex_ > 0 && row.Group != groups_[std::size_t(groupIndex_)])
        return false;
    return !catalogSearch || NameMatches(searchText_, normalisedName(paperIndex));
}

std::vector<int> TPaperSelectModel::candidates() const
{
    // A catalog search examines every paper and leaves the filtering to RowPasses.
    if (CatalogSearchMode()) {
        std::vector<int> all(std::size_t(catalog_.Count()));
        for (int i = 0; i < catalog_.Count(); ++i)
            all[std::size_t(i)] = i;
        return all;
    }
    const int genre = genre_ < 0 ? kHistoryGenre : genre_;
    if (mode_ == TPaperSelectMode::DirectPrint && genre != kHistoryGenre)
        return discMedia(genre);
    return view_->GenreIndexes(genre);
}

std::vector<int> TPaperSelectModel::discMedia(int genre) const
{
    // std::set_union needs both index lists in ascending order. An index in both lists appears
    // once: {2,5} and {5,9} give {2,5,9}.
    std::vector<int> media = view_->GenreIndexes(genre);
    if (genre == kDirectMediaGenre)
        return media;
    const std::vector<int>& others = view_->GenreIndexes(kDirectMediaGenre);
    std::vector<int> both;
    std::set_union(media.begin(), media.end(), others.begin(), others.end(), std::back_inserter(both));
    return both;
}

TPaperListRow TPaperSelectModel::labelRow(const TPaperInfoUI& row) const
{
    const TPaperInfo& paper = catalog_.Papers(row.PaperIndex);
    TPaperListRow item;
    item.Caption = fromUtf8(paper.PaperName);
    item.PaperIndex = row.PaperIndex;
    // A grid paper shows its layout, 2 by 5 as "2x5"; any other paper shows its face count.
    if (const auto* grid = dynamic_cast<const TMatrixPaperInfo*>(&paper))
        item.Columns << QString::asprintf("%dx%d", grid->FaceCountX, grid->FaceCountY);
    else
        item.Columns << QString::number(paper.GetFaceCount());
    const int form = forms_.FindBySize(paper.PortraitWidth, paper.PortraitHeight);
    // A printer form with the paper's portrait size gives its name, unless it is the custom form.
    // Otherwise 2100 by 2970 tenths shows as "210 x 297mm".
    if (form >= 0 && forms_.GetItem(form).GetPaperId() != kCustomFormNumber)
        item.Columns << fromUtf8(forms_.GetItem(form).GetName());
    else
        item.Columns << QString::asprintf("%g x %gmm", paper.PortraitWidth / 10.0, paper.PortraitHeight / 10.0);
    item.Columns << fromUtf8(row.Group) << fromUtf8(row.Company);
    return item;
}

TPaperListRow TPaperSelectModel::directRow(const TPaperInfoUI& row)
{
    const TPaperInfo& paper = catalog_.Papers(row.PaperIndex);
    TPaperListRow item;
    item.Caption = fromUtf8(paper.PaperName);
    // The caption ends before the first '[', and the row's Key is later built from this shortened
    // caption, so narrowing matches only the shortened caption.
    if (const qsizetype bracket = item.Caption.indexOf(QLatin1Char('[')); bracket >= 0)
        item.Caption.truncate(bracket);
    item.PaperIndex = row.PaperIndex;
    const std::unique_ptr<TPaperInfo> adapted = AdaptedPaper(paper);
    TFaceInfo face;
    // The disc as laid on the selected printer's tray, when there is one; this is why directRow is
    // not const.
    const TPaperInfo& shown = adapted ? *adapted : paper;
    if (shown.GetFaceCount() > 0)
        face.LoadFromPaper(shown, 0);
    const int32_t width = face.FaceRect.Right - face.FaceRect.Left;
    const int32_t height = face.FaceRect.Bottom - face.FaceRect.Top;
    // Equal sides show once: 1200 by 1200 gives "120", while 1200 by 800 gives "120x80".
    item.Columns << (width == height ? millimetres(width) : millimetres(width) + QLatin1Char('x') + millimetres(height));
    item.Columns << millimetres(face.CutCenterWidth) << fromUtf8(row.Company);
    return item;
}

std::unique_ptr<TPaperInfo> TPaperSelectModel::AdaptedPaper(const TPaperInfo& paper)
{
    // Null for a paper that is not a disc, or when the group field names no printer that can be
    // selected.
    if (!IsDirectPrintPaper(paper) || !selectPrinter())
        return nullptr;
    return printers_.CreateDirectPaper(paper);
}

void TPaperSelectModel::FillList()
{
    // In a catalog search the search text is taken again from the field, since Narrow may have
    // replaced it.
    if (genre_ < 0)
        SetSearchText(CatalogSearchField);
    const std::vector<int> list = candidates();
    // With 150 candidates the callback gets 0 .. 149 before each row and then 150, 150 once at the
    // end. With 100 or fewer it is never called.
    const bool report = OnProgress && int(list.size()) > kProgressThreshold;
    snapshot_.clear();
    rows_.clear();
    for (std::size_t done = 0; done < list.size(); ++done) {
        if (report)
            OnProgress(int(done), int(list.size()));
        const int paperIndex = list[done];
        if (!RowPasses(paperIndex))
            continue;
        const TPaperInfoUI& row = view_->Item(paperIndex);
        TPaperListRow item = mode_ == TPaperSelectMode::DirectPrint ? directRow(row) : labelRow(row);
        item.Key = NormalizeSearchText(item.Caption);
        rows_.push_back(std::move(item));
    }
    if (report)
        OnProgress(int(list.size()), int(list.size()));
    // The narrowing field is emptied with the new list.
    snapshot_ = rows_;
}

// Filters the snapshot rather than the shown rows, so deleting characters widens the list again,
// and an empty text shows every row.
void TPaperSelectModel::Narrow(const QString& text)
{
    SetSearchText(text);
    // The snapshot is empty after SetMode; the current rows stand in.
    if (snapshot_.empty())
        snapshot_ = rows_;
    rows_.clear();
    for (const TPaperListRow& row : snapshot_) {
        if (searchText_.isEmpty() || NameMatches(searchText_, row.Key))
            rows_.push_back(row);
    }
}

void TPaperSelectModel::SearchCatalog(const QString& text)
{
    CatalogSearchField = text;
    // Genre -1 marks the catalog search. The fields are reset to every maker and group before the
    // list fills, because RowPasses reads their indexes.
    genre_ = -1;
    SetSearchText(text);
    RefreshFields(false, true);
    FillList();
}

int TPaperSelectModel::FindRow(const QString& caption) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Caption == caption)
            return int(i);
    return -1;
}

void TPaperSelectModel::Sort(int column)
{
    // A second click on the same column sorts descending and resets sortColumn_ to -1, so a third
    // click sorts ascending again.
    const bool descending = column == sortColumn_;
    sortColumn_ = descending ? -1 : column;
    const auto text = [column](const TPaperListRow& row) -> const QString& {
        static const QString none;
        if (column == 0)
            return row.Caption;
        // A row lacking the column sorts as an empty text.
        return column - 1 < row.Columns.size() ? row.Columns[column - 1] : none;
    };
    const auto before = [&](const TPaperListRow& a, const TPaperListRow& b) {
        const int order = QString::compare(text(a), text(b), Qt::CaseSensitive);
        return descending ? order > 0 : order < 0;
    };
    // A stable sort leaves rows with equal text in their previous order.
    std::stable_sort(rows_.begin(), rows_.end(), before);
    // Narrowing lists the snapshot's rows in the snapshot's order: sorted
    // alike, it keeps the user's order while the narrowing text changes.
    std::stable_sort(snapshot_.begin(), snapshot_.end(), before);
}

void TPaperSelectModel::setMakers(std::vector<std::string> makers, const std::string& remembered)
{
    makers_ = std::move(makers);
    // The first entry is chosen unless the remembered text is listed.
    makerIndex_ = makers_.empty() ? -1 : 0;
    if (!remembered.empty())
        SelectMaker(remembered);
}

void TPaperSelectModel::listPrinters(const std::string& rememberedGroup)
{
    std::vector<std::string> names;
    printers_.GetPrinterNames(names);
    groups_.clear();
    for (const std::string& name : names) {
        bool keep = false;
        // For the recent list, a group is kept only if it is a disc printer that takes at least
        // one recent paper. Each probe changes printers_' selection.
        if (genre_ == kHistoryGenre) {
            if (IsDirectPrintGroup(name)) {
                printers_.SelectPrinter(name);
                for (int index : view_->GenreIndexes(kHistoryGenre)) {
                    if (printers_.SupportsPaper(catalog_.Papers(index))) {
                        keep = true;
                        break;
                    }
                }
            }
        } else {
            keep = view_->GenreOfGroup(name) == genre_;
        }
        if (keep)
            groups_.push_back(name);
    }
    // The remembered group wins, then LastSelectedPrinter, else the first listed group.
    groupIndex_ = groups_.empty() ? -1 : 0;
    if (!SelectGroup(rememberedGroup))
        SelectGroup(LastSelectedPrinter);
}

void TPaperSelectModel::narrowMakersToPrinter(const std::string& rememberedMaker)
{
    // std::less<> lets contains look up the maker strings without building keys.
    std::set<std::string, std::less<>> collected;
    const bool history = genre_ == kHistoryGenre;
    if (history)
        collected.insert(std::string(kAllMakers));
    // Without a printer only the all-makers entry survives, and even that only for the recent
    // list.
    if (selectPrinter()) {
        for (int index : history ? view_->GenreIndexes(kHistoryGenre) : discMedia(genre_)) {
            if (printers_.SupportsPaper(catalog_.Papers(index)))
                collected.insert(view_->Item(index).Company);
        }
    }
    // erase_if keeps the surviving makers in the order of the list.
    std::erase_if(makers_, [&](const std::string& maker) { return !collected.contains(maker); });
    setMakers(std::move(makers_), rememberedMaker);
}

void TPaperSelectModel::RefreshFields(bool refill, bool catalogSearch)
{
    // The field texts are read before the lists are replaced, so that they can be selected again.
    std::string maker = SelectedMaker();
    const std::string group = SelectedGroup();
    std::vector<std::string> list;
    if (genre_ < 0 || catalogSearch) {
        // A catalog search starts from every maker and every group.
        view_->ListMakers(list, kAllMakers);
        setMakers(std::move(list), catalogSearch ? std::string() : maker);
        view_->ListGroups(groups_, kAllGroups);
        groupIndex_ = groups_.empty() ? -1 : 0;
        if (!catalogSearch)
            SelectGroup(group);
    } else if (mode_ == TPaperSelectMode::LabelPaper) {
        view_->ListGenreMakers(list, kAllMakers, genre_);
        setMakers(std::move(list), maker);
        view_->ListGenreGroups(groups_, kAllGroups, genre_);
        groupIndex_ = groups_.empty() ? -1 : 0;
        SelectGroup(group);
    } else {
        // Every maker, narrowed below to those of the media the printer takes.
        view_->ListMakers(list, genre_ == kHistoryGenre ? kAllMakers : std::string_view());
        if (genre_ == kHistoryGenre)
            maker.clear();
        setMakers(std::move(list), maker);
        // The printers are listed before the makers are narrowed, because narrowing asks the
        // printer chosen here.
        listPrinters(group);
        narrowMakersToPrinter(maker);
    }
    if (refill)
        FillList();
}

void TPaperSelectModel::FieldChanged()
{
    if (mode_ == TPaperSelectMode::DirectPrint && genre_ >= 0) {
        const std::string maker = SelectedMaker();
        std::vector<std::string> list;
        // The full list is taken again before narrowing, since narrowMakersToPrinter only removes
        // makers and would otherwise keep those of the previous printer missing.
        view_->ListMakers(list, genre_ == kHistoryGenre ? kAllMakers : std::string_view());
        makers_ = std::move(list);
        narrowMakersToPrinter(maker);
    }
    // Clearing the search text drops any narrowing. In a catalog search, FillList reloads the text
    // from CatalogSearchField.
    searchText_.clear();
    FillList();
}

}  // namespace orvella
