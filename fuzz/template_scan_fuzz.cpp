// The document browser and the template chooser scan folders of label files
// from anywhere without opening the documents: the sheet list, the face
// lists, the sheet's paper when the fit needs it, then each listed face's
// preview. Any bytes must be listed or refused with an error, never crash.

#include "document/label_data.h"
#include "library/preview_loader.h"
#include "library/template_list.h"
#include "paper/face_info.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (orvella::RegisterLabelDataClasses(), true);
    (void)registered;
    static const std::string input = orvella::fuzz::ScratchFolder::File("input.ovd");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    orvella::TFaceInfo anyFace;
    anyFace.FacePurpose = "*";
    orvella::TFaceInfo discFace;
    discFace.FacePurpose = "CD";
    discFace.FaceRect = {0, 0, 1200, 1150};
    for (const orvella::TFaceInfo* face : {&anyFace, &discFace}) {
        orvella::TTemplateList list;
        try {
            list.ScanFile(input, face);
        } catch (const std::exception&) {
            continue;
        }
        // LoadPreview reports every failure in its result.
        for (int i = 0; i < list.Count() && i < 16; ++i)
            if (!list.Item(i).WholeFile)
                (void)orvella::LoadPreview({input, list.Item(i).Sheet, list.Item(i).Face});
    }
    return 0;
}
