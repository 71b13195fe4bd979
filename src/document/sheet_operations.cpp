/*
 * Builds a face size into a clipboard name and reads it back, picks and words the question a
 * design copy asks, moves sheets into a chosen order with the current sheet kept current, and
 * records face designs for undo. ParseFaceSizeName reads fixed offsets that match FaceSizeName's
 * layout: the four-letter prefix, then two eight-digit fields. A TFaceDesignStep must be
 * constructed before the change and given Done after it. Undo and Redo then write before_ or
 * after_ back through the same TLabelData.
 */
#include "document/sheet_operations.h"

#include "document/label_data.h"
#include "drawing/do_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orvella {

namespace {

constexpr char kSizePrefix[] = "Size";
constexpr std::size_t kSizeNameLength = 20;

// Accepts only hex digits of either case, so a sign or space throws, while empty digits give 0.
// Eight digits fill the uint32 exactly, and the cast back restores a negative value: "FFFFFFFF"
// gives -1.
int32_t hexField(std::string_view digits)
{
    uint32_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            throw EConvertError("'" + std::string(digits) + "' is not a valid integer value");
        value = value << 4 | uint32_t(digit);
    }
    return int32_t(value);
}

}  // namespace

std::string FaceSizeName(TSize size)
{
    char name[32];
    // For a 32-bit unsigned, %.8X gives exactly eight upper-case digits, so a negative cx such as
    // -1 prints as FFFFFFFF and the name is always 20 characters.
    std::snprintf(name, sizeof name, "%s%.8X%.8X", kSizePrefix, unsigned(size.cx), unsigned(size.cy));
    return name;
}

TSize ParseFaceSizeName(std::string_view name)
{
    // Only the length is checked. The first four characters are not compared with kSizePrefix,
    // characters past 20 are ignored, and hexField validates the digits.
    if (name.size() < kSizeNameLength)
        throw EConvertError("'" + std::string(name) + "' carries no face size");
    return {hexField(name.substr(4, 8)), hexField(name.substr(12, 8))};
}

TCopyQuestion CopyQuestion(TSize source, TSize target, bool targetHasObjects)
{
    // The difference is taken in 64 bits so extreme int32 values cannot overflow. Widths 1000 and
    // 1020 pass as equal; 1000 and 1021 ask the size question.
    const auto differs = [](int32_t a, int32_t b) { return std::abs(int64_t(a) - int64_t(b)) > kFaceSizeTolerance; };
    // The size question wins: a differing target that also has objects still gets SizeDiffers.
    if (differs(source.cx, target.cx) || differs(source.cy, target.cy))
        return TCopyQuestion::SizeDiffers;
    return targetHasObjects ? TCopyQuestion::ReplacesObjects : TCopyQuestion::None;
}

std::string CopyQuestionText(TCopyQuestion question)
{
    switch (question) {
    case TCopyQuestion::SizeDiffers:
        return "複写先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\r\nﾃﾞｰﾀの位置関係が変わりますが複写しますか？";
    case TCopyQuestion::ReplacesObjects:
        return "複写先ﾗﾍﾞﾙのﾃﾞｰﾀを削除してから複写します。\r\n複写してもよろしいですか？";
    case TCopyQuestion::None: break;
    }
    return {};
}

void ReorderSheets(TLabelData& data, const std::vector<int>& order)
{
    const int count = data.SheetCount();
    // place[i]: where the sheet now at index i is to go.
    std::vector<int> place(std::size_t(count), -1);
    // Indexes outside 0..count-1 are skipped, and a later place for the same index overwrites an
    // earlier one.
    for (std::size_t p = 0; p < order.size(); ++p)
        if (order[p] >= 0 && order[p] < count)
            place[std::size_t(order[p])] = int(p);
    // Sheets the order leaves out keep their turn after the listed ones.
    int next = int(order.size());
    // For example, with count 4 and order {2,0}, place becomes {1,-1,0,-1} and then {1,2,0,3}.
    for (int& wanted : place)
        if (wanted < 0)
            wanted = next++;
    // Taken before any move: this is the current sheet's target place, which is its index once all
    // moves are done.
    const int currentPlace = place[std::size_t(data.CurrentSheet())];
    try {
        // Each step brings the sheet bound for place p to index p. place mirrors the document, so
        // erase plus insert copies the move. Trace {1,2,0,3}: at p=0 index 2 moves to 0, place
        // becomes {0,1,2,3}, and the later steps skip.
        for (int p = 0; p < count; ++p) {
            const auto found = std::find(place.begin(), place.end(), p);
            const int index = int(found - place.begin());
            if (index == p)
                continue;
            // Selecting index first names the sheet that MoveSheet(p) moves, as the erase and
            // insert on place assume.
            data.SelectSheet(index);
            data.MoveSheet(p);
            place.erase(found);
            place.insert(place.begin() + p, p);
        }
    } catch (...) {
        // The sheet that was current is found where the moves left it.
        const auto at = std::find(place.begin(), place.end(), currentPlace);
        // A failure while reselecting is swallowed, so the original exception is the one rethrown.
        try {
            data.SelectSheet(int(at - place.begin()));
        } catch (const std::exception&) {
        }
        throw;
    }
    data.SelectSheet(currentPlace);
}

// --- the undo step ---------------------------------------------------------------

TFaceDesignStep::TFaceDesignStep(TLabelData& data, std::vector<int> faces, std::string caption)
    : data_(data), faces_(std::move(faces))
{
    SetCaption(std::move(caption));
    // before_[i] belongs to faces_[i], and store relies on this pairing.
    for (int face : faces_)
        before_.push_back(data_.LoadFaceObjects(face));
}

void TFaceDesignStep::Done()
{
    // Cleared so a second Done replaces the snapshot instead of appending to it.
    after_.clear();
    for (int face : faces_)
        after_.push_back(data_.LoadFaceObjects(face));
    SetFlags(afUndo | afRedo);
}

void TFaceDesignStep::store(const std::vector<TDesign>& designs)
{
    // Stops at the shorter of faces_ and designs.
    for (std::size_t i = 0; i < faces_.size() && i < designs.size(); ++i) {
        // An empty snapshot clears the face instead of saving an empty list.
        if (designs[i].empty()) {
            data_.ClearFaceObjects(faces_[i]);
            continue;
        }
        // Loaded bottom-first; the document takes them top-first.
        TDOList list;
        for (auto it = designs[i].rbegin(); it != designs[i].rend(); ++it)
            list.Add(**it);
        data_.SaveFaceObjects(faces_[i], list);
    }
}

void TFaceDesignStep::Undo()
{
    store(before_);
}

void TFaceDesignStep::Redo()
{
    store(after_);
}

}  // namespace orvella
