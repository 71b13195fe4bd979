#pragma once
// The pages of the paper editor and the working state they share. The
// editor's entry point is RunPaperEditor (paper_editor.h); this header is
// for the pages themselves and their tests.

#include "app/number_field.h"
#include "paper/extra_info.h"
#include "paper/paper_info.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvella {

class TDrawSiteWidget;
class TLOFace;
class TPaperSite;
class TPapersV2;
class TPrinterForm;

// How a page closed; also its dialog result.
enum class TPageResult : int { Cancel = 0, Next = 10, Finish = 11, Back = 12 };

// The editor's working papers and records (the layout kind says which
// paper is current); they live as long as page 1.
struct TPaperEditState {
    TPaperEditState(TPapersV2& catalog, bool isNew, bool extended) : Catalog(catalog), IsNew(isNew), Extended(extended) {}

    TPapersV2& Catalog;
    bool IsNew;
    bool Extended;
    bool Grid = true;
    TMatrixPaperInfo Matrix;
    TFreePaperInfo Free;
    std::unique_ptr<TExPaperInfo> Extra;
    std::unique_ptr<TImagePaperInfo> Image;
    // Page 1's sheet and purpose texts, which page 3 shows.
    std::string SheetText;
    std::string PurposeText;

    TPaperInfo& Current() { return Grid ? static_cast<TPaperInfo&>(Matrix) : static_cast<TPaperInfo&>(Free); }
    const TPaperInfo& Current() const
    {
        return Grid ? static_cast<const TPaperInfo&>(Matrix) : static_cast<const TPaperInfo&>(Free);
    }
};

// Runs the pages after page 1. showPage(p) shows page p (1 the layout
// page, 2 the grid page, 3 the free page) and answers how it closed;
// grid() is asked after the layout page. Answers Finish or Cancel, or Back
// when the user went back to page 1.
TPageResult RunEditorPages(const std::function<TPageResult(int page)>& showPage, const std::function<bool()>& grid);

// A copy of an extended record as its own class.
std::unique_ptr<TExPaperInfo> CopyRecord(const TExPaperInfo& record);
std::unique_ptr<TImagePaperInfo> CopyRecord(const TImagePaperInfo& record);

// Makes the objects of the label document's faces the paper's pattern:
// face j's objects, out of reach in the pattern layer group, become the
// pattern of face j.
void LoadPatternFromDocument(const std::string& fileName, TImagePaperInfo& image);
// "用紙柄の追加" and "用紙柄の削除" over the page's image record; changed()
// after either took effect.
void AddPatternButtons(QDialog& page, QBoxLayout& where, std::unique_ptr<TImagePaperInfo>& image,
                       const std::function<void()>& changed);

// "ユーザー用紙%d" with the smallest number from 1 up that the catalog does
// not hold.
std::string NewUserPaperName(const TPapersV2& catalog);
// Distinct purposes of the catalog's papers that are not direct-print ones,
// in sorted order.
std::vector<std::string> PaperPurposeTexts(TPapersV2& catalog);

// A length field in millimetres over a value in 0.1 mm.
class TMillimetreBox : public TDecimalField {
public:
    // Limits in millimetres; `decimals` 0 shows whole numbers as "%g" does.
    TMillimetreBox(QWidget* parent, double minimum, double maximum, int decimals);
    int32_t Length() const;
    void SetLength(int32_t tenths);

protected:
    QString textFromValue(double value) const override;
};

// The paper as a picture: every face with its print area and dotted trim
// line, fitted into the panel less 2 pixels each side, with the pattern
// when one is given.
class TPaperPreview : public QFrame {
public:
    explicit TPaperPreview(QWidget* parent);
    ~TPaperPreview() override;
    // Neither is owned; both must outlive the preview or be replaced first.
    void ShowPaper(const TPaperInfo* paper, const TImagePaperInfo* pattern = nullptr);
    TPaperSite& Site() { return *site_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refill();

    std::unique_ptr<TPaperSite> site_;
    TDrawSiteWidget* view_ = nullptr;
    const TPaperInfo* paper_ = nullptr;
    const TImagePaperInfo* pattern_ = nullptr;
};

// Page 1, the paper's name, group, sheet, size and maker.
class TfrmEditPaper10 : public QDialog {
public:
    // forms: the application printer's forms for the sheet field.
    TfrmEditPaper10(QWidget* parent, const TPaperInfo& paper, TPapersV2& catalog, bool isNew, bool extended,
                    const TPrinterForm& forms);
    ~TfrmEditPaper10() override;

    TPaperEditState& State() { return state_; }
    // Takes the fields into the working papers and records, then checks
    // them; the first failure is shown and answers false.
    bool CollectAndCheck();
    // "完了(&F)": collect, check and close with OK.
    void Finish();
    // Exec until the editor is done: "次へ >" runs the later pages.
    bool RunEditor();

private:
    void collect();
    std::string check() const;
    void sheetChosen(int index);
    void sizeChanged();
    void next();
    void showPreview();

    TPaperEditState state_;
    const TPrinterForm& forms_;
    QComboBox* group_ = nullptr;
    QComboBox* sheet_ = nullptr;
    QLineEdit* name_ = nullptr;
    TMillimetreBox* width_ = nullptr;
    TMillimetreBox* height_ = nullptr;
    QComboBox* maker_ = nullptr;
    QComboBox* purpose_ = nullptr;
    QCheckBox* readOnly_ = nullptr;
    TPaperPreview* preview_ = nullptr;
    bool updating_ = false;
};

// The row of buttons every later page has: back, next, finish, cancel;
// each closes the page with its result.
void AddPageButtons(QDialog& page, bool canNext, bool canFinish, const std::function<bool()>& beforeFinish = {});

// Page 2, the layout kind.
class TfrmEditPaper20 : public QDialog {
public:
    TfrmEditPaper20(QWidget* parent, bool grid);
    bool Grid() const;

private:
    QRadioButton* matrix_ = nullptr;
    QRadioButton* free_ = nullptr;
};

// The fields both page-3 variants share: the purpose and shape choices,
// and the hole and corner sizes with rows shown only for shapes that have
// them.
class TFaceKindFields {
public:
    TFaceKindFields(QWidget* parent, const TPurposeList& purposes);
    // The rows "用途", "形状", "内円のサイズ" and "角丸のサイズ".
    void AddRows(QBoxLayout& layout);
    // changed() after any of the fields changed; a purpose change first
    // offers its shapes.
    void OnChange(QObject* receiver, const std::function<void()>& changed);

    QComboBox* Purpose() const { return purpose_; }
    QComboBox* Shape() const { return shape_; }
    TMillimetreBox* Hole() const { return hole_; }
    TMillimetreBox* Round() const { return round_; }
    // Selects the purpose of that ID and the shape.
    void Show(const std::string& purposeId, TFaceShape shape);
    std::string PurposeId() const;
    TFaceShape Shape(TFaceShape otherwise) const;
    // Offers the shapes of the chosen purpose, keeping the shape chosen
    // before when it is still offered.
    void FillShapes();
    // Shows the hole and corner rows as the shape has them.
    void ShowSizeRows(TFaceShape shape);

private:
    const TPurposeList& purposes_;
    QComboBox* purpose_ = nullptr;
    QComboBox* shape_ = nullptr;
    TMillimetreBox* hole_ = nullptr;
    TMillimetreBox* round_ = nullptr;
    QWidget* holeRow_ = nullptr;
    QWidget* roundRow_ = nullptr;
};

// Page 3 for grid papers.
class TfrmEditPaper30 : public QDialog {
public:
    TfrmEditPaper30(QWidget* parent, TPaperEditState& state);
    ~TfrmEditPaper30() override;
    const TMatrixPaperInfo& Paper() const { return paper_; }
    // The finishing checks; true when the page may close with Finish.
    bool CheckFinish();

private:
    void showFields();
    void fieldChanged();

    TPaperEditState& state_;
    TMatrixPaperInfo paper_;
    std::unique_ptr<TImagePaperInfo> image_;
    std::unique_ptr<TFaceKindFields> kind_;
    QSpinBox* countX_ = nullptr;
    QSpinBox* countY_ = nullptr;
    TMillimetreBox* faceWidth_ = nullptr;
    TMillimetreBox* faceHeight_ = nullptr;
    TMillimetreBox* margin_ = nullptr;
    TMillimetreBox* left_ = nullptr;
    TMillimetreBox* top_ = nullptr;
    TMillimetreBox* spaceX_ = nullptr;
    TMillimetreBox* spaceY_ = nullptr;
    TPaperPreview* preview_ = nullptr;
    bool updating_ = false;
};

// Page 3 for free papers.
class TfrmEditPaper40 : public QDialog {
public:
    TfrmEditPaper40(QWidget* parent, TPaperEditState& state);
    ~TfrmEditPaper40() override;
    const TFreePaperInfo& Paper() const { return paper_; }
    TPaperSite& Site() { return *site_; }
    int CurrentFace() const { return current_; }
    void SelectFace(int index);
    void AddFace();
    // Deletes the current face while at least two remain.
    void DeleteFace();
    // Rebuilds the faces from the face objects, then checks; true when the
    // page may close with Finish.
    bool CheckFinish();

private:
    // The paper's faces from the face objects in site order, less one.
    void rebuildPaper(int skip = -1);
    void showPaper(int current);
    void showFields();
    void fieldChanged();

    TPaperEditState& state_;
    TFreePaperInfo paper_;
    std::unique_ptr<TImagePaperInfo> image_;
    std::unique_ptr<TPaperSite> site_;
    TDrawSiteWidget* view_ = nullptr;
    std::unique_ptr<TFaceKindFields> kind_;
    TMillimetreBox* left_ = nullptr;
    TMillimetreBox* top_ = nullptr;
    TMillimetreBox* width_ = nullptr;
    TMillimetreBox* height_ = nullptr;
    TMillimetreBox* margin_ = nullptr;
    QCheckBox* noMouse_ = nullptr;
    QPushButton* delete_ = nullptr;
    int current_ = 0;
    bool updating_ = false;
};

}  // namespace orvella
