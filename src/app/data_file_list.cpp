// The data files the program loads at start. Each floor that owns one adds
// its registration here, in the order of TDataFileStage: the thumbnail
// cache, the system paper catalog, the user paper catalog (with its writer
// at exit), the product database.

#include "app/data_main.h"
#include "document/product_db.h"
#include "frame/app_frame.h"
#include "frame/file_error.h"
#include "paper/copy_papers.h"
#include "paper/program_catalog.h"

namespace orvella {

namespace {

// The product database is written back at exit. Beside a program the user
// may write to, it is the program folder's file itself, which must then be
// writable; an installed program's folder belongs to someone else, so the
// user works on a copy in the preference folder, made from the shipped file
// the first time. The permission bits decide, as for every data file.
void LoadProductDatabase(const std::filesystem::path& shipped)
{
    auto database = std::make_unique<TProductDB>();
    std::filesystem::path file = shipped;
    if (IsReadOnlyFile(shipped.parent_path())) {
        const std::filesystem::path own = ExpandMacros("$(UserPreferenceFolder)") + shipped.filename().string();
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error))
            file = own;
        else {
            std::filesystem::create_directories(own.parent_path(), error);
            database->Load(shipped.string());
            database->SetSaveFileName(own.string());
            SetProgramProductDB(std::move(database));
            return;
        }
    }
    if (IsReadOnlyFile(file))
        throw EFileError(ReadOnlyDataFileMessage(file));
    database->Load(file.string());
    SetProgramProductDB(std::move(database));
}

}  // namespace

void RegisterProgramDataFiles(TDataFileRegistry& registry)
{
    registry.Register({TDataFileStage::SystemPaper, "$(SystemPaperInfo)", TDataFileRule::Required,
                       [](const std::filesystem::path& file) { SetProgramPapers(OpenProgramCatalog(file.string(), {})); }});
    registry.Register({TDataFileStage::UserPaper, "$(UserPaperInfo)", TDataFileRule::Written,
                       [](const std::filesystem::path& file) { MergeUserPaperFile(ProgramPapers(), file.string()); }});
    registry.RegisterAtExit([] {
        if (HasProgramPapers())
            SaveModifiedUserPapers(ProgramPapers(), ExpandMacros("$(UserPaperInfo)"));
    });
    registry.Register({TDataFileStage::ProductDatabase, "$(ProductDB)", TDataFileRule::Required, LoadProductDatabase});
    registry.RegisterAtExit([] {
        // The database goes with the run, saved or not.
        struct Release {
            ~Release() { SetProgramProductDB(nullptr); }
        } release;
        if (TProductDB* database = ProgramProductDB())
            database->Save();
    });
}

}  // namespace orvella
