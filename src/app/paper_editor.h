#pragma once
// The paper editor: the pages with which users register a new paper from a
// catalog paper, or change one of their own (and, under the extended paper
// selection switch, a system paper).

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace orvella {

class TExPaperInfo;
class TImagePaperInfo;
class TPaperInfo;
class TPapersV2;

struct TPaperEditResult {
    std::unique_ptr<TPaperInfo> Paper;             // the edited paper (grid or free)
    std::unique_ptr<TExPaperInfo> ExtraInfo;       // its "ExtraInfos" record
    std::unique_ptr<TImagePaperInfo> ImageInfo;    // its "PaperImages" record
};

// Runs the editor on `paper` of `catalog`: as the base of a new paper when
// `isNew`, else on the paper itself. `extended` is the extended paper
// selection switch. True with `result` filled when the user finished with OK;
// nothing is stored in the catalog here (the caller stores the result).
bool RunPaperEditor(QWidget* parent, const TPaperInfo& paper, TPapersV2& catalog, bool isNew, bool extended,
                    TPaperEditResult& result);

// The makers a paper may be given: the distinct makers of the catalog's
// papers that are not direct-print ones ("未設定" for a paper without a
// maker record), in the order of the catalog's CompanyList, then the others
// sorted.
std::vector<std::string> PaperMakerList(const TPapersV2& catalog);

}  // namespace orvella
