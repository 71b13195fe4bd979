#pragma once
// The face as the sheet view shows it: transparent over the design placed
// on it, outlined in blue while selected, and hatched while a design
// dragged from another face would be dropped on it. Dragging it shows the
// face's outline following the mouse but never moves the face itself.

#include "document/lo_face.h"

namespace orvella {

// What dropping the dragged design on a face would do.
enum class TDropHighlight : int32_t { None = 0, Copy = 1, Move = 2 };

class TLOFaceForSheet : public TLOFace {
    ORVELLA_PERSISTENT(TLOFaceForSheet)

public:
    TDropHighlight DropHighlight() const { return dropHighlight_; }
    void SetDropHighlight(TDropHighlight highlight);

    void BeginDrag(int handleIndex) override;
    void Paint(TCanvas& canvas) override;

private:
    TDropHighlight dropHighlight_ = TDropHighlight::None;
};

}  // namespace orvella
