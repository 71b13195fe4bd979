#pragma once
// TfrmPaperSelect: the paper selection window "用紙/メディアの選択". The
// catalog's papers by genre, maker and group (in direct print mode: disc
// media for a disc printer), found by name, with a preview of the chosen
// paper and its printed pattern; the user's papers are registered, edited
// and deleted here. The lists themselves live in TPaperSelectModel.

#include "frame/history_manager.h"
#include "print/paper_search.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace orvella {

class TDrawSiteWidget;
class TExPaperInfo;
class TImagePaperInfo;
class TLabelData;
class TPaperInfo;
class TPaperListView;
class TPaperSite;

class TfrmPaperSelect : public QDialog {
public:
    // extended: the extended paper selection switch (system papers become
    // editable and the catalog maintenance menu appears).
    explicit TfrmPaperSelect(QWidget* parent = nullptr, bool extended = false);
    ~TfrmPaperSelect() override;

    // The paper command: the document's paper chosen, with the check that
    // the document's labels fit the new paper.
    void ShowForDocument(TLabelData& document);
    // A new document's default paper; separatelyDesign as its setting says.
    void ShowForPaper(const TPaperInfo& paper, bool separatelyDesign);

    // --- results after OK ---
    // The adapted disc paper, else the chosen catalog paper turned as the
    // orientation buttons say; the caller copies it.
    const TPaperInfo* SelectedPaper() const;
    // The catalog's records of the chosen paper (null when it has none).
    std::unique_ptr<TExPaperInfo> SelectedExtraInfo() const;
    std::unique_ptr<TImagePaperInfo> SelectedImageInfo() const;
    bool SeparatelyDesign() const { return separatelyDesign_; }

    TPaperSelectModel& Model() { return *model_; }
    // The row shown selected, -1 when none.
    int SelectedRow() const;
    void SelectRow(int row);
    void SelectGenre(int genre);
    void SwitchMode(TPaperSelectMode mode);

    THistoryManager hmUsedPaper;
    THistoryManager hmUsedMedia;
    THistoryManager hmFindPaper;

    void accept() override;

    // Room for the list's columns; the window may be made smaller.
    QSize sizeHint() const override { return {820, 600}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void switchMode(TPaperSelectMode mode, bool refresh);
    void showFields();
    void listModelRows();
    void showRows();
    void refresh(bool refill);
    void genreClicked();
    void fieldChanged();
    void narrowChanged(const QString& text);
    void searchCatalog();
    void rowChanged();
    void showPreview();
    void clearPreview();
    void updateButtons();
    void headerClicked(int column);
    void initialSelection(const TPaperInfo& paper);
    int selectForPaper(const TPaperInfo& paper);
    void registerPaper(const TPaperInfo& paper);
    void deletePaper();
    // Writes the user papers of the program's catalog when they changed.
    void keepUserPapers();
    void editPaper(bool isNew);
    void rebuildView();
    void showExtendedMenu();
    void mergeCatalog();
    void allToSystem();
    // Stores the copy of every paper that change says it changed.
    void changeEveryPaper(const std::function<bool(TPaperInfo&)>& change);
    void editGroups();
    void editMakers();
    void editPaperOrder();
    void optimisePurposes();
    void exportGroupNames();
    bool fitCheck();
    const TPaperInfo* catalogPaperOfRow(int row) const;

    bool extended_;
    std::unique_ptr<TPaperSelectModel> model_;
    TLabelData* document_ = nullptr;
    bool fitCheck_ = false;
    bool separatelyDesign_ = false;
    bool updating_ = false;
    std::unique_ptr<TPaperInfo> selected_;  // the chosen catalog paper, turned
    std::unique_ptr<TPaperInfo> adapted_;   // its disc form for the printer
    std::unique_ptr<TPaperSite> site_;

    QListWidget* genres_ = nullptr;
    QLabel* genreCaption_ = nullptr;
    QLabel* makerCaption_ = nullptr;
    QLabel* groupCaption_ = nullptr;
    QLabel* listCaption_ = nullptr;
    QComboBox* makers_ = nullptr;
    QComboBox* groups_ = nullptr;
    QTabWidget* searchPages_ = nullptr;
    QLineEdit* narrow_ = nullptr;
    QComboBox* findText_ = nullptr;
    TPaperListView* list_ = nullptr;
    TDrawSiteWidget* preview_ = nullptr;
    QWidget* previewFrame_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QPushButton* directMode_ = nullptr;
    QPushButton* labelMode_ = nullptr;
    QCheckBox* makeDefault_ = nullptr;
    QPushButton* newPaper_ = nullptr;
    QPushButton* editPaper_ = nullptr;
    QPushButton* deletePaper_ = nullptr;
    QPushButton* extendedButton_ = nullptr;
    QPushButton* ok_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace orvella
