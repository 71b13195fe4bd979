#include "app/paper_editor.h"

#include "paper/extra_info.h"
#include "paper/paper_info.h"

namespace orvella {

// Until the editor's pages exist, no paper is edited.
bool RunPaperEditor(QWidget*, const TPaperInfo&, TPapersV2&, bool, bool, TPaperEditResult&) { return false; }

}  // namespace orvella
