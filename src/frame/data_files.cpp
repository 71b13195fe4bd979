/*
 * Checks and loads the registered data files at start-up and runs the exit hooks. Loaders are kept
 * sorted by stage. LoadAll expands each file macro, applies the file's rule, and then passes the
 * path to the loader. Any failure becomes an EFileError that names the file. IsReadOnlyFile judges
 * writability from the permission bits of the class the process falls into.
 */
#include "frame/data_files.h"

#include "frame/app_frame.h"
#include "frame/file_error.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella {

namespace {

constexpr char kCannotOpen[] = "アプリケーションに必要なファイル「%s」が開けませんでした";
constexpr char kReadOnly[] = "実行に必要なファイル「%s」が読み取り専用になっています";
constexpr char kCannotCreateFolder[] = "ディレクトリを作成することができません";

bool inGroup(gid_t gid)
{
    if (gid == getegid())
        return true;
    // Asking with zero first yields the count; a failure or an empty list means not in the group.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = getgroups(count, groups.data());
    // Only the entries actually filled are searched.
    return filled > 0 && std::find(groups.begin(), groups.begin() + filled, gid) != groups.begin() + filled;
}

void createFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.parent_path();
    // A bare file name such as "a.dat" has no folder part and is refused.
    if (folder.empty())
        throw EFileError(kCannotCreateFolder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The folder is checked afterwards, so the create call's outcome alone does not decide.
    if (error || !std::filesystem::is_directory(folder, error))
        throw EFileError(kCannotCreateFolder);
}

}  // namespace

bool IsReadOnlyFile(const std::filesystem::path& file)
{
    struct stat info {};
    // A file that cannot be stat'ed, such as a missing one, counts as writable.
    if (::stat(file.c_str(), &info) != 0)
        return false;
    const uid_t uid = geteuid();
    // The owner bits apply to root too, so mode 0444 blocks even root.
    if (uid == 0 || info.st_uid == uid)
        return (info.st_mode & S_IWUSR) == 0;
    if (inGroup(info.st_gid))
        return (info.st_mode & S_IWGRP) == 0;
    return (info.st_mode & S_IWOTH) == 0;
}

std::string ReadOnlyDataFileMessage(const std::filesystem::path& file)
{
    return FormatMessage(kReadOnly, file.filename().string());
}

void TDataFileRegistry::Register(TDataFileLoader loader)
{
    // Keep stage order; a later registration of the same stage goes after.
    const auto at = std::upper_bound(loaders_.begin(), loaders_.end(), loader.Stage,
                                     [](TDataFileStage stage, const TDataFileLoader& l) { return stage < l.Stage; });
    // upper_bound finds the first later stage: with stages 1,2,2,3, a new stage-2 loader goes
    // after both 2s.
    loaders_.insert(at, std::move(loader));
}

void TDataFileRegistry::RegisterAtExit(std::function<void()> hook) { exitHooks_.push_back(std::move(hook)); }

void TDataFileRegistry::LoadAll() const
{
    for (const TDataFileLoader& loader : loaders_) {
        // The name being processed goes into the message of any failure.
        std::string name = loader.FileMacro;
        try {
            const std::filesystem::path file = ExpandMacros(loader.FileMacro);
            name = file.filename().string();
            std::error_code error;
            // The error_code overload turns a stat failure into "does not exist" instead of
            // throwing.
            const bool exists = std::filesystem::is_regular_file(file, error);
            switch (loader.Rule) {
            case TDataFileRule::CreateFolder:
                createFolderOf(file);
                break;
            case TDataFileRule::Required:
                if (!exists)
                    throw EFileError(FormatMessage(kCannotOpen, name));
                break;
            case TDataFileRule::Optional:
                if (!exists)
                    continue;
                break;
            case TDataFileRule::Written:
                if (!exists)
                    continue;
                if (IsReadOnlyFile(file))
                    throw EFileError(FormatMessage(kReadOnly, name));
                break;
            }
            if (loader.Load)
                loader.Load(file);
        } catch (const EFileError&) {
            // An EFileError keeps its own message; any other exception, including one from Load,
            // becomes the cannot-open message.
            throw;
        } catch (...) {
            throw EFileError(FormatMessage(kCannotOpen, name));
        }
    }
}

void TDataFileRegistry::RunAtExit() const
{
    for (const auto& hook : exitHooks_) {
        try {
            hook();
        } catch (...) {
            // Without a frame the failure is swallowed; either way the remaining hooks still run.
            if (TAppFrame* frame = AppFrame())
                frame->HandleException(std::current_exception());
        }
    }
}

}  // namespace orvella
