// A face design pasted in the sheet view: arbitrary bytes read as the
// clipboard's object list, and the face size read from the first object's
// name (and from the bytes as a name).

#include "document/document_classes.h"
#include "document/sheet_operations.h"
#include "drawing/do_list.h"
#include "drawing/draw_object.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvella;
    static const bool registered = [] {
        RegisterDocumentClasses();
        return true;
    }();
    (void)registered;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)ParseFaceSizeName(bytes);
    } catch (const EConvertError&) {
    }
    try {
        TDOList list;
        list.ReadFromStream(bytes);
        if (!list.Empty())
            (void)ParseFaceSizeName(list[0].Name());
    } catch (const std::exception&) {
    }
    return 0;
}
