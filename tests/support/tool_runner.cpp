/*
 * Starts external programs for the tests and collects their exit status, output and memory use,
 * with helpers for temporary folders and whole-file reads and writes. RunProgram makes a TempDir,
 * points a ChildProcess's standard output and error at files in it, waits with a deadline, and
 * reads both files back once the child has been reaped. ChildProcess keeps its state in pid_,
 * status_ and peakKilobytes_. status_ is set only once: by a Wait that sees the program end, by
 * Kill, or by a failed start. After that, Wait and Kill return at once. Each child leads a process
 * group whose id is its own pid, so a kill of the negative pid also reaches what it started.
 */
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace orvella::test {

// Returns the macro's text as it was given at compile time.
std::string BinaryDir() { return ORVELLA_TEST_BINARY_DIR; }

std::string SourceDir() { return ORVELLA_TEST_SOURCE_DIR; }

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern.data() must
    // be a writable buffer ending in those six characters; path_ then holds the created folder's
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvella-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // remove_all with an error_code does not throw, so a destructor run while a failed assertion
    // unwinds the test cannot end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& name)
{
    // A file that cannot be opened leaves the stream without input, so the iterator range is empty
    // and the result is an empty string.
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::string& name, const std::string& content)
{
    // The temporary stream truncates any existing file and is flushed and closed at the end of
    // this statement.
    std::ofstream(name, std::ios::binary) << content;
}

bool HaveProgram(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

namespace {

// The test's environment with the given "NAME=value" entries put over it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides)
{
    // An inherited entry is kept unless an override has the same name, meaning the text before the
    // first '='. The overrides are then appended in the order given. With PATH=/a inherited and
    // overrides {"PATH=/b"}, the result ends in PATH=/b and has no PATH=/a.
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(), [&](const std::string& o) {
            return std::string_view(o).substr(0, o.find('=')) == name;
        });
        if (!replaced)
            merged.emplace_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    // The pointers point into the strings' own buffers, so the string vector must outlive the list
    // and stay unchanged meanwhile; the trailing null ends the array as argv and envp require.
    std::vector<char*> list;
    for (std::string& text : strings)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

// posix_spawn's file actions and attributes, released in every case.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // Copying is deleted because both copies' destructors would destroy the same actions and
    // attributes.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

int exitStatus(int status)
{
    // A program ended by a signal has no exit code, and such an end is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// posix_spawn rather than fork: the test process has Qt's and the tests'
// threads, and a forked copy of it may only make async-signal-safe calls
// before exec; posix_spawn opens the files and execs in the child for us.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Options& options)
{
    // argv[0] is the program path itself, followed by the arguments unchanged.
    std::vector<std::string> argumentList{program};
    argumentList.insert(argumentList.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = mergedEnvironment(options.environment);
    std::vector<char*> argv = pointers(argumentList);
    std::vector<char*> envp = pointers(environment);
    // An empty file name sends that stream to /dev/null; the c_str pointer stays valid because
    // options outlives the spawn call.
    const auto target = [](const std::string& file) { return file.empty() ? "/dev/null" : file.c_str(); };

    SpawnSetup setup;
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    // Standard input is /dev/null, so a program that reads it sees end of file at once instead of
    // waiting; the output files are created or truncated, readable and writable by the owner only.
    if (posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&setup.actions, 1, target(options.outFile), kWrite, 0600) != 0 ||
        posix_spawn_file_actions_addopen(&setup.actions, 2, target(options.errFile), kWrite, 0600) != 0)
        throw std::runtime_error("posix_spawn_file_actions_addopen failed");
    // The child starts with no blocked signals and every signal at its default action, whatever
    // the test process blocks or ignores. A group id of 0 makes the child lead a new group
    // numbered like its pid, which is what kill(-pid_) relies on.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // posix_spawn returns the error number itself rather than setting errno; strerror turns it
    // into the text written to errFile below.
    const int failure = posix_spawn(&pid_, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (failure != 0) {
        // As a shell reports a program it cannot start.
        pid_ = -1;
        status_ = 127;
        if (!options.errFile.empty())
            WriteFile(options.errFile, program + ": " + std::strerror(failure) + "\n");
    }
}

ChildProcess::~ChildProcess()
{
    // Kill returns at once when the status is known, so a child that has already been reaped is
    // not signalled again.
    Kill();
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    // Polls every 5 ms until the program ends or the deadline passes; a timeout of 0 checks
    // exactly once, which is how Running works.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        // Looked at without reaping, so that the group's id cannot be
        // reused before what the program left running in it is killed.
        siginfo_t info{};
        const int looked = waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        if (looked < 0 && errno == EINTR)
            continue;
        // A waitid failure other than EINTR also ends the wait, recording -1. Otherwise the
        // program has exited, so the kill reaches only what it left in its group, and reap then
        // collects the real exit status.
        if (looked < 0 || info.si_pid == pid_) {
            ::kill(-pid_, SIGKILL);
            const int status = reap();
            status_ = looked < 0 ? -1 : exitStatus(status);
            break;
        }
        // Reaching the deadline leaves status_ empty: the caller gets nullopt while the program
        // keeps running.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

bool ChildProcess::Running()
{
    // A program found to have ended is killed with its group and reaped by this very check.
    return !Wait(std::chrono::milliseconds(0));
}

void ChildProcess::Kill()
{
    // Kill reaps unconditionally, so a program that exited on its own but was never waited on is
    // recorded as -1, not with its exit code.
    if (status_)
        return;
    ::kill(-pid_, SIGKILL);
    reap();
    status_ = -1;
}

int ChildProcess::reap()
{
    int status = 0;
    struct rusage usage {};
    // wait4 blocks until the program is gone, retrying when a signal interrupts it, and fills
    // usage with the child's resource use.
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // If wait4 fails for another reason, usage stays zeroed and the peak reads 0.
    peakKilobytes_ = usage.ru_maxrss;
    return status;
}

ToolRun RunTool(const std::vector<std::string>& arguments)
{
    return RunProgram(BinaryDir() + "/bin/orvella-tool", arguments);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds timeout)
{
    // child is declared after scratch and so is destroyed first: the program is killed and reaped
    // before the folder holding its output is removed.
    const TempDir scratch;
    ChildProcess::Options options;
    options.outFile = scratch.File("out");
    options.errFile = scratch.File("err");
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child(program, arguments, options);
    const std::optional<int> status = child.Wait(timeout);
    // Killing here, before the files are read, means no more output is written after reading, and
    // reap has filled in the peak memory.
    if (!status) {
        child.Kill();
        ADD_FAILURE() << program << " did not end within " << timeout.count() << " ms and was killed";
    }
    ToolRun run{status.value_or(-1), ReadFile(options.outFile), ReadFile(options.errFile)};
    // The time includes starting the program and reading both output files back.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = child.PeakKilobytes();
    return run;
}

}  // namespace orvella::test
