#pragma once
// The paper selection window's lists without the window: the genres, the
// maker and group (printer) fields, the search texts and the paper list in
// both modes (label papers, and disc media laid on a disc printer's tray).
// The window shows what this holds and hands it the user's choices; tests
// and benchmarks drive it directly.

#include "paper/papers_ui.h"
#include "print/direct_print.h"
#include "print/printer_form.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvella {

class TPaperInfo;
class TPapersV2;

enum class TPaperSelectMode { LabelPaper, DirectPrint };

// Search texts and paper names are compared in this form: upper case,
// half-width characters widened, hiragana written as katakana, the
// ideographic space a space.
QString NormalizeSearchText(const QString& text);

// The genre texts of the mode; the first is the recently used papers.
const std::vector<std::string>& PaperGenreTexts(TPaperSelectMode mode);
// The position of the genre text in the list of every genre text of both
// modes (its icon's place in the picture strip); -1 for another text.
int PaperGenreIconPosition(const std::string& genreText);

// The paper as the catalog knows it now: the catalog's paper of its name
// (with the catalog's group for a label paper), else a system paper found
// under its translated name ("V1ToV2PaperInfo", then "V2ToV3PaperInfo" or
// the name after its first space), else a copy with its group translated
// through "V2ToV3GroupInfo".
std::unique_ptr<TPaperInfo> ResolveCatalogPaper(const TPapersV2& catalog, const TPaperInfo& paper);

struct TPaperListColumn {
    const char* Caption;
};
std::vector<TPaperListColumn> PaperListColumns(TPaperSelectMode mode);

inline constexpr std::string_view kAllMakers = "すべてのメーカー";
inline constexpr std::string_view kAllGroups = "すべての用途";
inline constexpr int kUserGenre = 8;
inline constexpr int kDefaultGenre = 7;
inline constexpr int kHistoryGenre = 0;

struct TPaperListRow {
    QString Caption;
    int PaperIndex = -1;
    QStringList Columns;
    QString Key;  // the caption as the name match compares it
};

class TPaperSelectModel {
public:
    // The catalog must outlive the model; forms are the application
    // printer's (for the size column).
    TPaperSelectModel(TPapersV2& catalog, TPrinterForm forms);
    ~TPaperSelectModel();

    TPapersV2& Catalog() const { return catalog_; }
    TPapersUI& View() const { return *view_; }
    TDirectPrinterInfo& Printers() { return printers_; }

    // --- mode and genre ---
    TPaperSelectMode Mode() const { return mode_; }
    // Builds the catalog view anew for the mode with its history and
    // selects the history genre; the fields are not refreshed yet.
    void SetMode(TPaperSelectMode mode, std::vector<std::string> history);
    // Rebuilds the catalog view (after the catalog changed).
    void Rebuild();
    int Genre() const { return genre_; }
    // -1: no genre selected.
    void SetGenre(int genre) { genre_ = genre; }

    // --- the maker and group fields (index -1: nothing selected) ---
    const std::vector<std::string>& Makers() const { return makers_; }
    const std::vector<std::string>& Groups() const { return groups_; }
    int MakerIndex() const { return makerIndex_; }
    int GroupIndex() const { return groupIndex_; }
    std::string SelectedMaker() const;
    std::string SelectedGroup() const;
    // False when the text is not listed (the selection stays).
    bool SelectMaker(const std::string& text);
    bool SelectGroup(const std::string& text);
    void SetMakerIndex(int index);
    void SetGroupIndex(int index);
    // The disc printer to fall back on in direct print mode.
    std::string LastSelectedPrinter;

    // Refills both fields for the current genre and mode, keeping their
    // texts where they are still listed; with refill the list follows.
    void RefreshFields(bool refill, bool catalogSearch = false);
    // The maker or group field changed: keeps the narrowing to the printer,
    // clears the search text and fills the list.
    void FieldChanged();

    // --- searching ---
    // The "用紙全体" page is shown (catalog search needs it).
    bool WholeCatalogPage = false;
    // The text of the catalog search field as typed.
    QString CatalogSearchField;
    const QString& SearchText() const { return searchText_; }
    void SetSearchText(const QString& text) { searchText_ = NormalizeSearchText(text); }
    bool CatalogSearchMode() const;
    // The name match of an already normalised search text and name.
    bool NameMatches(const QString& text, const QString& normalisedName) const;
    // The "検索" button: searches the whole catalog for the field's text.
    void SearchCatalog(const QString& text);
    // A change of the narrowing field: keeps the listed rows whose caption matches.
    void Narrow(const QString& text);

    // --- the list ---
    // Called while a long list fills, with the rows done and the candidate count.
    std::function<void(int done, int count)> OnProgress;
    bool RowPasses(int paperIndex);
    void FillList();
    const std::vector<TPaperListRow>& Rows() const { return rows_; }
    // The first row of that caption, or -1.
    int FindRow(const QString& caption) const;
    // Clicking a column header: ascending, then descending, then ascending
    // again. The order holds while the list is narrowed, until a new list.
    void Sort(int column);
    int SortColumn() const { return sortColumn_; }

    // The disc paper laid on the printer of the group field; null for
    // another paper or without a printer.
    std::unique_ptr<TPaperInfo> AdaptedPaper(const TPaperInfo& paper);

private:
    const QString& normalisedName(int paperIndex);
    bool makerMatches(const TPaperInfoUI& row) const;
    bool selectPrinter();
    std::vector<int> candidates() const;
    // The media a disc genre lists, in catalog order: its own (a printer
    // maker's media for its printers) and those of the last disc genre,
    // which any disc printer may take.
    std::vector<int> discMedia(int genre) const;
    TPaperListRow labelRow(const TPaperInfoUI& row) const;
    TPaperListRow directRow(const TPaperInfoUI& row);
    void narrowMakersToPrinter(const std::string& rememberedMaker);
    void listPrinters(const std::string& rememberedGroup);
    void setMakers(std::vector<std::string> makers, const std::string& remembered);

    TPapersV2& catalog_;
    TPrinterForm forms_;
    TDirectPrinterInfo printers_;
    std::vector<QString> extKeys_;
    std::vector<std::string> genreMap_;
    TPaperSelectMode mode_ = TPaperSelectMode::LabelPaper;
    std::unique_ptr<TPapersUI> view_;
    int genre_ = kHistoryGenre;
    std::vector<std::string> makers_;
    std::vector<std::string> groups_;
    int makerIndex_ = -1;
    int groupIndex_ = -1;
    QString searchText_;
    std::vector<TPaperListRow> rows_;
    std::vector<TPaperListRow> snapshot_;
    int sortColumn_ = -1;
    std::vector<QString> names_;  // normalised paper names by catalog index, filled as asked
    std::vector<bool> namesDone_;
};

}  // namespace orvella
