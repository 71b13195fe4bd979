#pragma once
// The sheet view's work on a document that needs no window: the size a
// face design carries through the clipboard, which question copying a
// design onto a face asks, putting the sheets into an order the user chose,
// and the undo step of a change to the designs of faces.

#include "drawing/action_list.h"
#include "drawing/draw_object.h"
#include "graphics/graphics_types.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

class TLabelData;

// Two faces whose widths and heights differ by no more than this take
// each other's designs without the size question (0.1 mm).
inline constexpr int32_t kFaceSizeTolerance = 20;

// A text that is no number where one is wanted.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Size" followed by width and height as eight upper-case hexadecimal
// digits each: the name of the first object of a face design on the
// clipboard.
std::string FaceSizeName(TSize size);
// Reads the size back from characters 5 to 12 and 13 to 20. A name that
// does not carry one raises EConvertError.
TSize ParseFaceSizeName(std::string_view name);

enum class TCopyQuestion { None, SizeDiffers, ReplacesObjects };
// What copying a design made for a face of size source onto a face of size
// target asks first.
TCopyQuestion CopyQuestion(TSize source, TSize target, bool targetHasObjects);
// The question's text; empty for None.
std::string CopyQuestionText(TCopyQuestion question);

// order lists, for each place from the first, the index the sheet there
// had before (the current sheet's included); the sheets are moved into
// that order. The sheet that was current stays current at its new place,
// also when moving fails.
void ReorderSheets(TLabelData& data, const std::vector<int>& order);

// A change to the designs of some faces of the current sheet, kept as each
// face's objects before and after; undoing writes the earlier ones back.
class TFaceDesignStep : public TActionBase {
public:
    // Takes the faces' objects as they are now.
    TFaceDesignStep(TLabelData& data, std::vector<int> faces, std::string caption);
    // Takes them again after the change.
    void Done();

    void Undo() override;
    void Redo() override;

private:
    using TDesign = std::vector<std::unique_ptr<TDrawObject>>;
    void store(const std::vector<TDesign>& designs);

    TLabelData& data_;
    std::vector<int> faces_;
    std::vector<TDesign> before_;
    std::vector<TDesign> after_;
};

}  // namespace orvella
