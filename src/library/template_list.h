#pragma once
// Templates: label faces found inside label document files. A list is filled
// by scanning files or a folder for the faces that fit a given face (its
// purpose and the shape class of its rectangle); the document browser and
// the template chooser show such lists with the faces' previews.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

class TFaceInfo;
class TPaperInfo;
struct TRect;

class TTemplateInfo {
public:
    // Full path of the label document file.
    std::string FileName;
    // Sheet and face in the document, 0-based; -1 for a whole-file entry.
    int Sheet = -1;
    int Face = -1;
    // The entry stands for the whole file rather than one face.
    bool WholeFile = false;

    // Same file (ignoring case), sheet, face and whole-file flag.
    bool SameTemplate(const TTemplateInfo& other) const;
};

class TTemplateList {
public:
    // ScanFolder lists each file once, as a whole-file entry, without
    // opening it.
    bool WholeFilesOnly = false;
    // The folder that shortens paths in the favourites file.
    std::string BaseFolder;

    // Adds an entry for every face of the file that has a non-empty object
    // stream, passes the filters (a negative filter matches all) and fits
    // faceInfo (no faceInfo: every face fits). When no face was added and
    // faceInfo is missing or has the purpose "*", one whole-file entry is
    // added instead. A file that cannot be read raises its error and adds
    // nothing.
    void ScanFile(const std::string& fileName, const TFaceInfo* faceInfo, int sheetFilter = -1, int faceFilter = -1);
    // Clears the list and scans every file with a document extension in a
    // folder, or the files a pattern ("folder/*.ovd") names, in name order.
    // Files that cannot be read are left out.
    void ScanFolder(const std::string& folderOrPattern, const TFaceInfo* faceInfo);

    int IndexOf(const TTemplateInfo& info) const;
    // Adds a copy unless the same template is listed; true when added.
    bool Add(const TTemplateInfo& info);
    void Remove(int index);
    void Clear();
    int Count() const { return int(items_.size()); }
    const TTemplateInfo& Item(int index) const;

private:
    std::vector<TTemplateInfo> items_;
};

// ".ovd", ".ovt" or ".ovj", ignoring case.
bool IsTemplateFileName(std::string_view fileName);

// Faces are compared by the class of width / height.
enum class TFaceProportion { Square, Wide, Tall };
TFaceProportion FaceProportionOf(const TRect& rect);

// Whether face `face` of a template's paper fits the current face: the same
// purpose (unless the current purpose is "*"), and, when the current face
// has a rectangle, the same proportion class.
bool TemplateFaceFits(const TFaceInfo& current, const TPaperInfo& templatePaper, int face);

}  // namespace orvella
