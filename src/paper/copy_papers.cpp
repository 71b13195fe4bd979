/*
 * Copies paper definitions and their section records between paper catalogs, and keeps the
 * program-wide catalog in step with its system and user files. copyPaper is the single copying
 * step: it clones a paper, may rename it away from a system paper with "$" suffixes, stores it,
 * and carries its records over under the new name. CopyPapers, ImportUserPapers and SaveUserPapers
 * choose which papers go through it and whether they are renamed. The modified flag marks user
 * changes for SaveModifiedUserPapers to write back, so loading and merging reset it.
 */
#include "paper/copy_papers.h"

#include "formats/component_stream.h"
#include "paper/program_catalog.h"

#include <ctime>
#include <filesystem>

namespace orvella {

namespace {

// Days since 1899-12-30 with the time of day as the fraction, in local time.
double nowAsDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01
    // tm_gmtoff moves the UTC seconds to local time before the days are counted: 43200 seconds
    // with an offset of 3600 give 25569 + 46800/86400 ≈ 25569.54.
    const double seconds = double(now) + double(local.tm_gmtoff);
    return kUnixEpochDays + seconds / 86400.0;
}

// Copies the paper at index of source, with its section records, into
// destination. With keepApart a paper named like a system paper of the
// destination takes a name of its own first: once a system paper holds the
// name, every "$" name already taken (by a user paper too) is passed over,
// since stopping at a user paper's name would overwrite that paper.
void copyPaper(TPapersV2& destination, const TPapersV2& source, int index, bool keepApart)
{
    std::unique_ptr<TPaperInfo> paper = source.Papers(index).Clone();
    // The section records are looked up in source under the name the paper had there.
    const std::string oldName = paper->PaperName;
    if (keepApart) {
        const int existing = destination.IndexOfName(paper->PaperName);
        if (existing >= 0 && IsSystemPaper(destination, existing)) {
            do
                paper->PaperName += "$";
            while (destination.IndexOfName(paper->PaperName) >= 0);
        }
    }
    destination.Store(*paper);
    for (const std::string& sectionName : source.SectionNames()) {
        // Records are copied only for sections the destination already has; the others are
        // dropped.
        if (!destination.FindExtraInfo(sectionName))
            continue;
        if (std::unique_ptr<TExtraPaperInfo> record = source.GetExtraInfo(sectionName, oldName)) {
            record->PaperName = paper->PaperName;
            destination.StoreExtraInfo(sectionName, *record);
        }
    }
}

}  // namespace

bool IsSystemPaper(const TPapers& catalog, int index)
{
    // A read-only paper counts as a system paper only if it came from a file.
    return catalog.Papers(index).ReadOnly && catalog.FromFile(index);
}

bool SamePaperLayout(const TPaperInfo& a, const TPaperInfo& b)
{
    // Clones each paper and blanks its name, group, read-only, landscape and purpose-list settings
    // before serializing. Two papers that differ only in those compare equal, and the inputs stay
    // untouched.
    const auto layout = [](const TPaperInfo& paper) {
        std::unique_ptr<TPaperInfo> copy = paper.Clone();
        copy->PaperName.clear();
        copy->GroupName.clear();
        copy->ReadOnly = false;
        copy->Landscape = false;
        copy->StorePurposeList = false;
        return WriteComponent(*copy);
    };
    return layout(a) == layout(b);
}

std::string DocumentPaperName(const TPapersV2& catalog, const TPaperInfo& paper)
{
    const int own = catalog.IndexOfName(paper.PaperName);
    // A name not in the catalog, or held by a paper that is not read-only, is kept as it is.
    if (own < 0 || !catalog.Papers(own).ReadOnly)
        return paper.PaperName;
    // Otherwise the first of name, name$, name$$ and so on that is free or held by a paper of the
    // same layout is used. The name itself qualifies when the read-only paper has that layout.
    for (std::string name = paper.PaperName;; name += "$") {
        const int index = catalog.IndexOfName(name);
        if (index < 0 || SamePaperLayout(catalog.Papers(index), paper))
            return name;
    }
}

void CopyPapers(TPapersV2& destination, const TPapersV2& source, bool takeUser, const TCopyProgress& progress,
                bool takeSystem)
{
    const int count = source.Count();
    for (int i = 0; i < count; ++i) {
        // progress gets a 1-based position and the total before each paper, whether or not that
        // paper is copied.
        if (progress)
            progress(i + 1, count);
        const bool readOnly = source.Papers(i).ReadOnly;
        if (readOnly ? takeSystem : takeUser)
            copyPaper(destination, source, i, !readOnly);
    }
    if (takeSystem) {
        // The update info takes the source's number and the current local time.
        destination.SetUpdateInfo(source.UpdateInfo().PPRNo, nowAsDateTime());
        destination.SetCompanyList(source.CompanyList());
        destination.SetGroupList(source.GroupList());
        destination.CopyGlobalInfoFrom(source);
    }
    // Marked modified even when nothing was copied.
    destination.MarkModified();
}

std::unique_ptr<TPapersV2> OpenProgramCatalog(const std::string& systemFile, const std::string& userFile)
{
    auto catalog = std::make_unique<TPapersV2>(systemFile, true, true);
    catalog->AddStandardSections();
    // An empty or missing user file leaves only the system papers.
    if (!userFile.empty() && std::filesystem::exists(userFile))
        MergeUserPaperFile(*catalog, userFile);
    // Merged user papers are not pending changes, so the catalog starts unmodified.
    catalog->MarkUnmodified();
    return catalog;
}

void MergeUserPaperFile(TPapersV2& catalog, const std::string& userFile)
{
    ImportUserPapers(catalog, userFile);
    // ImportUserPapers marks the catalog modified; clearing that keeps a merge on its own from
    // causing a save.
    catalog.MarkUnmodified();
}

void SaveModifiedUserPapers(TPapersV2& catalog, const std::string& userFile)
{
    if (!catalog.Modified())
        return;
    // The user file's folder may not exist yet, so it is created first.
    std::filesystem::create_directories(std::filesystem::path(userFile).parent_path());
    SaveUserPapers(catalog, userFile);
    catalog.MarkUnmodified();
}

void ImportUserPapers(TPapersV2& catalog, const std::string& fileName)
{
    TPapersV2 user(fileName, true, true);
    user.AddStandardSections();
    for (int i = 0; i < user.Count(); ++i)
        copyPaper(catalog, user, i, true);
    catalog.MarkModified();
}

void SaveUserPapers(const TPapersV2& catalog, const std::string& fileName)
{
    TPapersV2 user(fileName, true, false, true);
    user.AddStandardSections();
    for (int i = 0; i < catalog.Count(); ++i)
        if (!IsSystemPaper(catalog, i))
            copyPaper(user, catalog, i, false);
    user.Flush();
}

void ReloadProgramPapers(const std::string& systemFile, const std::string& userFile)
{
    // Unsaved user paper changes of the current catalog are written out before the catalog is
    // replaced.
    if (HasProgramPapers())
        SaveModifiedUserPapers(ProgramPapers(), userFile);
    SetProgramPapers(OpenProgramCatalog(systemFile, userFile));
}

}  // namespace orvella
