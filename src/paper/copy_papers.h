#pragma once
// Moving papers between catalogs, and the program's one catalog: the system
// catalog with the user's papers merged in, and the user's papers written
// back to their own file.

#include "paper/papers.h"

#include <functional>
#include <memory>
#include <string>

namespace orvella {

// Called before each paper with its 1-based position and the paper count.
using TCopyProgress = std::function<void(int position, int count)>;

// A paper of the system catalog: read-only, and brought by the file the
// catalog was opened on. Every other paper is the user's, read-only ones
// too (those made system papers under the extended paper selection switch):
// the system catalog is never written, so they live in the user's file.
bool IsSystemPaper(const TPapers& catalog, int index);

// Whether two papers have the same sheet and faces, whatever their names,
// groups, flags and orientation.
bool SamePaperLayout(const TPaperInfo& a, const TPaperInfo& b);

// The name under which the catalog keeps a user paper a document brought
// along: its own name, unless a read-only paper holds that name (a paper
// update may have added a system paper of the name, and the user's own
// paper then became name + "$"). Then it is the first of the name,
// name + "$", name + "$$", ... that holds a paper of the same layout, or
// else holds no paper: registering there never replaces another paper, and
// a document opened again finds the paper registered the first time.
std::string DocumentPaperName(const TPapersV2& catalog, const TPaperInfo& paper);

// Copies the papers that are not read-only (takeUser) and the read-only
// ones (takeSystem) of source into destination with their section records.
// A paper that is not read-only, named like a system paper of the
// destination, gets "$" appended until no paper of the destination holds
// its name. With takeSystem the destination also takes the source's release
// number, maker and group lists and "GlobalInfo".
void CopyPapers(TPapersV2& destination, const TPapersV2& source, bool takeUser, const TCopyProgress& progress,
                bool takeSystem);

// The system catalog (read-only) with the user's papers of userFile, when
// that file exists; not modified afterwards.
std::unique_ptr<TPapersV2> OpenProgramCatalog(const std::string& systemFile, const std::string& userFile);

// Brings every paper of a user paper file in (the file holds only the
// user's papers, read-only ones too); a paper named like a system paper of
// the catalog gets "$" appended as CopyPapers does. The catalog becomes
// modified.
void ImportUserPapers(TPapersV2& catalog, const std::string& fileName);

// Writes every paper of the catalog that is not a system paper, with its
// records, into fileName, replacing the file as a whole (through a
// temporary file and a rename).
void SaveUserPapers(const TPapersV2& catalog, const std::string& fileName);

// The user's own catalog file merged into the program's catalog at start;
// the catalog stays unmodified.
void MergeUserPaperFile(TPapersV2& catalog, const std::string& userFile);

// At exit and before the catalog is replaced: when the catalog was
// modified, its user papers replace userFile (its folder is made first)
// and the catalog counts as saved.
void SaveModifiedUserPapers(TPapersV2& catalog, const std::string& userFile);

// Replaces the program's catalog by one opened anew on the two files (after
// a paper update). The user's papers are saved first when modified; when
// anything fails, the previous catalog stays in use and the failure goes to
// the caller.
void ReloadProgramPapers(const std::string& systemFile, const std::string& userFile);

}  // namespace orvella
