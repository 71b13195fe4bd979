/*
 * Finds label faces in document files that can serve as templates. ScanFolder picks plain files
 * whose document extension matches a simple "*" pattern, sorts them, and passes each one to
 * ScanFile. ScanFile walks the sheet list and each sheet's object list in the compound storage.
 * When a face has to be checked for fit, it reads the sheet's paper once and compares purpose and
 * proportion through TemplateFaceFits. Every entry goes through Add, which ignores duplicates, so
 * scanning the same file twice lists its faces only once.
 */
#include "library/template_list.h"

#include "document/label_data_layout.h"
#include "formats/component_stream.h"
#include "formats/doc_name_list.h"
#include "formats/doc_storage.h"
#include "formats/doc_stream.h"
#include "paper/face_info.h"
#include "paper/paper_info.h"
#include "platform/text_case.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace orvella {

using namespace label_layout;

bool TTemplateInfo::SameTemplate(const TTemplateInfo& other) const
{
    return Sheet == other.Sheet && Face == other.Face && WholeFile == other.WholeFile &&
           SameText(FileName, other.FileName);
}

bool IsTemplateFileName(std::string_view fileName)
{
    // The extension starts at the last dot: "a.b.OVD" yields ".OVD" and matches, while "a.ovd.bak"
    // yields ".bak" and does not.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot);
    return SameText(extension, ".ovd") || SameText(extension, ".ovt") || SameText(extension, ".ovj");
}

TFaceProportion FaceProportionOf(const TRect& rect)
{
    // The subtraction is done in 64 bits so that wide coordinates cannot overflow int before the
    // conversion to double.
    const double width = double(int64_t(rect.Right) - rect.Left);
    const double height = double(int64_t(rect.Bottom) - rect.Top);
    // A zero or negative height counts as Wide instead of being divided by.
    if (height <= 0)
        return TFaceProportion::Wide;
    const double ratio = width / height;
    // A 100×95 face gives a ratio of about 1.05 and is Square; 200×100 gives 2 and is Wide; 50×100
    // gives 0.5 and is Tall.
    if (ratio > 0.9 && ratio < 1.1)
        return TFaceProportion::Square;
    return ratio > 1 ? TFaceProportion::Wide : TFaceProportion::Tall;
}

bool TemplateFaceFits(const TFaceInfo& current, const TPaperInfo& templatePaper, int face)
{
    if (face < 0 || face >= templatePaper.GetFaceCount())
        return false;
    TFaceInfo candidate;
    candidate.LoadFromPaper(templatePaper, face);
    // Only the current face's purpose can be the "*" wildcard; a candidate with purpose "*" fits
    // only a current purpose of "*".
    if (current.FacePurpose != "*" && candidate.FacePurpose != current.FacePurpose)
        return false;
    // Without a current rectangle, the purpose alone decides.
    if (current.FaceRect.IsEmpty())
        return true;
    return FaceProportionOf(candidate.FaceRect) == FaceProportionOf(current.FaceRect);
}

namespace {

// The sheet's paper, read only when the fit needs it.
std::unique_ptr<TPaperInfo> readSheetPaper(TRootStorage& file, const std::string& sheetPath)
{
    const std::string path = sheetPath + "\\" + kPaperInfoStream;
    if (!file.StreamExists(path))
        return nullptr;
    // The whole stream is read and parsed as a component; if it is not a TPaperInfo, the
    // unique_ptr frees it on return.
    std::unique_ptr<TComponent> component = ReadComponentRes(TDocStream(file, dmRead, path).ReadAll());
    auto* paper = dynamic_cast<TPaperInfo*>(component.get());
    if (!paper)
        return nullptr;
    // Ownership moves from the component pointer to the returned TPaperInfo pointer, which points
    // at the same object.
    component.release();
    return std::unique_ptr<TPaperInfo>(paper);
}

// With no face info, or with purpose "*" and no rectangle, every face fits, and the sheet's paper
// is never read.
bool anyFaceFits(const TFaceInfo* faceInfo) { return !faceInfo || (faceInfo->FacePurpose == "*" && faceInfo->FaceRect.IsEmpty()); }

}  // namespace

void TTemplateList::ScanFile(const std::string& fileName, const TFaceInfo* faceInfo, int sheetFilter, int faceFilter)
{
    // Read-only and without a lock of our own: a scan must neither keep
    // another program from saving nor be kept out by a document it holds.
    TFileStorage file(fileName, dmRead | dmShareDenyNone);
    // Without a sheet list, the file is not a label document, and the whole file is rejected.
    if (!file.StreamExists(kSheetList))
        throw std::runtime_error(fileName + ": ラベルデータではありません");
    TDocNameList sheets(file, kSheetList);

    std::vector<TTemplateInfo> found;
    for (int sheet = 0; sheet < sheets.Count(); ++sheet) {
        if (sheetFilter >= 0 && sheet != sheetFilter)
            continue;
        const std::string sheetPath = sheets.ElementPath(sheet);
        const std::string objectsPath = sheetPath + "\\" + kObjectList;
        // A sheet with no object list has no faces to offer and is skipped.
        if (!file.StreamExists(objectsPath))
            continue;
        TDocNameList faces(file, objectsPath);
        std::unique_ptr<TPaperInfo> paper;
        // paperRead separates "not read yet" from "read but missing", so a sheet without paper is
        // not looked up again for each face.
        bool paperRead = false;
        for (int face = 0; face < faces.Count(); ++face) {
            if (faceFilter >= 0 && face != faceFilter)
                continue;
            // Faces whose object stream is missing or empty are left out.
            if (!faces.ElementExists(face) || faces.OpenStream(face, dmRead)->Size() == 0)
                continue;
            if (!anyFaceFits(faceInfo)) {
                if (!paperRead) {
                    paper = readSheetPaper(file, sheetPath);
                    paperRead = true;
                }
                // When the paper cannot be read, the face cannot be checked, so it is left out.
                if (!paper || !TemplateFaceFits(*faceInfo, *paper, face))
                    continue;
            }
            found.push_back({fileName, sheet, face, false});
        }
    }
    // The whole-file fallback applies only to unfiltered scans; a specific purpose that matched no
    // face adds nothing.
    if (found.empty() && (!faceInfo || faceInfo->FacePurpose == "*"))
        found.push_back({fileName, -1, -1, true});
    for (const TTemplateInfo& info : found)
        Add(info);
}

void TTemplateList::ScanFolder(const std::string& folderOrPattern, const TFaceInfo* faceInfo)
{
    namespace fs = std::filesystem;
    Clear();
    std::error_code error;
    fs::path folder(folderOrPattern);
    std::string pattern = "*.*";
    if (!fs::is_directory(folder, error)) {
        pattern = folder.filename().string();
        folder = folder.parent_path();
    }
    // Only the "*" wildcard of the patterns callers pass ("*.*", "*.ovd",
    // "name.*") is understood; anything else matches the name as written.
    const std::size_t star = pattern.find('*');
    // The pattern is split at its first star: "*.ovd" gives head "" and tail ".ovd", and "name.*"
    // gives head "name." and tail ".*".
    const std::string head = star == std::string::npos ? pattern : pattern.substr(0, star);
    const std::string tail = star == std::string::npos ? std::string() : pattern.substr(star + 1);
    auto matches = [&](const std::string& name) {
        if (star == std::string::npos)
            return SameText(name, pattern);
        // A ".*" tail accepts any extension, so only the head prefix is compared;
        // IsTemplateFileName still limits the extensions.
        if (tail == ".*")
            return name.size() >= head.size() && SameText(name.substr(0, head.size()), head);
        // The length check keeps head and tail from overlapping, so "a.ovd" does not match the
        // pattern "a.ovd*.ovd".
        return name.size() >= head.size() + tail.size() && SameText(name.substr(0, head.size()), head) &&
               SameText(name.substr(name.size() - tail.size()), tail);
    };

    std::vector<std::string> names;
    // A folder that cannot be opened, or an iteration error, ends the listing, and the scan finds
    // nothing more.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Only plain files (or links to them): opening a pipe or a device
        // named like a document would wait for ever.
        std::error_code statError;
        if (!it->is_regular_file(statError))
            continue;
        const std::string name = it->path().filename().string();
        if (IsTemplateFileName(name) && matches(name))
            names.push_back(it->path().string());
    }
    // The full paths are sorted byte by byte, so the comparison is case-sensitive, unlike the
    // matching.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (WholeFilesOnly) {
            Add({name, -1, -1, true});
            continue;
        }
        try {
            // The scan runs with no sheet or face filter, so every fitting face of each file is
            // listed.
            ScanFile(name, faceInfo);
        } catch (const std::exception&) {
            // A file that cannot be read is no template.
        }
    }
}

int TTemplateList::IndexOf(const TTemplateInfo& info) const
{
    // This is a linear search that returns the first entry naming the same template.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].SameTemplate(info))
            return int(i);
    return -1;
}

bool TTemplateList::Add(const TTemplateInfo& info)
{
    if (IndexOf(info) >= 0)
        return false;
    items_.push_back(info);
    return true;
}

void TTemplateList::Remove(int index)
{
    // Out-of-range indexes throw instead of touching the vector.
    if (index < 0 || index >= Count())
        throw std::out_of_range("TTemplateList::Remove");
    items_.erase(items_.begin() + index);
}

void TTemplateList::Clear() { items_.clear(); }

const TTemplateInfo& TTemplateList::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TTemplateList::Item");
    return items_[std::size_t(index)];
}

}  // namespace orvella
