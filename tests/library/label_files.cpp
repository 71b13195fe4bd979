/*
 * Makes label documents for tests by saving a real TLabelData with one test rectangle on each
 * listed face, and edits a saved file to replace or spoil a face's preview stream. FacePaper and
 * SaveLabelFile make the document, while ReplacePreview and DamagePreview work only on a file
 * already saved, finding the stream through the sheet list and then that sheet's preview list.
 */
#include "label_files.h"

#include "../document/label_test_objects.h"
#include "document/document_classes.h"
#include "document/label_data.h"
#include "document/label_data_layout.h"
#include "drawing/do_list.h"
#include "formats/doc_name_list.h"
#include "formats/doc_storage.h"
#include "formats/doc_stream.h"

namespace orvella::test {

void RegisterLabelFileClasses()
{
    // A function-local static runs its initialiser once, so repeated calls, and concurrent first
    // calls, register the classes a single time.
    static const bool registered = [] {
        RegisterDocumentClasses();
        RegisterLabelTestClasses();
        return true;
    }();
    (void)registered;
}

void SaveLabelFile(const std::string& file, const TPaperInfo& paper, const std::vector<std::vector<int>>& facesPerSheet)
{
    RegisterLabelFileClasses();
    TLabelData document;
    document.SetPaper(paper);
    document.SetSeparatelyDesign(true);
    for (std::size_t sheet = 0; sheet < facesPerSheet.size(); ++sheet) {
        // Sheet 0 is filled without adding a sheet; a sheet is added only for the second entry and
        // each one after it.
        if (sheet > 0)
            document.AddSheet();
        for (int face : facesPerSheet[sheet]) {
            TLOTestRect rect;
            rect.SetBoundsRect({20, 20, 120, 90});
            TDOList list;
            list.Add(rect);
            document.SaveFaceObjects(face, list);
        }
    }
    document.SelectSheet(0);
    document.SaveToFile(file);
}

void ReplacePreview(const std::string& file, int sheet, int face, const std::string& bytes)
{
    // The storage is opened read-write and exclusive; the preview stream is created anew at the
    // face's path, written in full, and then committed.
    TFileStorage storage(file, dmReadWrite | dmShareExclusive);
    TDocNameList sheets(storage, label_layout::kSheetList);
    TDocNameList previews(storage, sheets.ElementPath(sheet) + "\\" + label_layout::kPreviewList);
    TDocStream(storage, dmCreate, previews.ElementPath(face)).WriteAll(bytes);
    storage.Commit();
}

void DamagePreview(const std::string& file, int sheet, int face)
{
    // The picture data form: the class name, then what its reader gets.
    ReplacePreview(file, sheet, face, std::string("\x09TPNGImage") + "\x89PNG but nothing after it");
}

std::unique_ptr<TMatrixPaperInfo> FacePaper(int32_t width, int32_t height, const std::string& purpose, int columns)
{
    auto paper = std::make_unique<TMatrixPaperInfo>();
    paper->PaperName = purpose + " paper";
    paper->GroupName = "Templates";
    // A fixed 2100 × 2970 portrait sheet that holds one row of `columns` faces.
    paper->PortraitWidth = 2100;
    paper->PortraitHeight = 2970;
    paper->LeftOffset = 50;
    paper->TopOffset = 50;
    paper->RightMargin = 10;
    paper->BottomMargin = 10;
    paper->FaceWidth = width;
    paper->FaceHeight = height;
    paper->FaceCountX = columns;
    paper->FaceCountY = 1;
    paper->Face.FacePurpose = purpose;
    return paper;
}

}  // namespace orvella::test
