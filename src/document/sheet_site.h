#pragma once
// The sheet view's site: the current sheet's whole paper with every face's
// design placed at its face, the paper's own pattern under each design and
// a TLOFaceForSheet over each face. The design objects are for looking
// only (not selectable, disabled); the faces take the mouse.

#include "graphics/graphics_types.h"

#include <exception>
#include <vector>

namespace orvella {

class TDrawSite;
class TLabelData;
class TLOFaceForSheet;

// Empties site, then fills it as above; the site's logical size becomes the
// effective paper's (nothing without a paper). A face whose objects cannot
// be read shows empty, and the first such failure is kept in failure.
// Returns the faces in the paper's order.
std::vector<TLOFaceForSheet*> BuildSheetSite(TDrawSite& site, TLabelData& data,
                                             std::exception_ptr* failure = nullptr);

// Takes every object off the site (the site frees those it owns).
void ClearSheetSite(TDrawSite& site);

}  // namespace orvella
