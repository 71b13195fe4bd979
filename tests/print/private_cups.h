#pragma once
// A private CUPS server for tests: its own ServerRoot, a loopback port, a
// queue whose backend writes the job to a file, and more queues made from
// PPDs; stopped by its process id with the fixture.

#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace orvella::test {

inline int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

template <class Done>
inline bool WaitFor(Done done, std::chrono::seconds limit = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

class PrivateCups : public ::testing::Test {
protected:
    void StartServer()
    {
        port_ = FreeLoopbackPort();
        ASSERT_NE(port_, 0);
        const std::string root = dir_.File("root");
        for (const char* sub : {"root", "cache", "state", "log", "spool", "out", "bin/backend"})
            std::filesystem::create_directories(dir_.File(sub));
        std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        // Filters and helpers come from the system; the one backend is ours.
        std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", dir_.File("bin/daemon"));
        std::filesystem::create_directory_symlink("/usr/lib/cups/filter", dir_.File("bin/filter"));
        const std::string backend = dir_.File("bin/backend/capture");
        WriteFile(backend,
                  "#!/bin/sh\n"
                  "[ $# -eq 0 ] && exit 0\n"
                  "out=\"${DEVICE_URI#capture:}\"\n"
                  "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                  "mv \"$out.part\" \"$out\"\n");
        // Owned by root and private to it: CUPS runs such a backend as root.
        std::filesystem::permissions(backend, std::filesystem::perms::owner_all);
        WriteFile(root + "/cupsd.conf",
                  "Listen 127.0.0.1:" + std::to_string(port_) +
                      "\nLogLevel info\nDefaultAuthType None\nWebInterface No\nBrowsing No\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Location /admin>\n  AuthType None\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    AuthType None\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n");
        WriteFile(root + "/cups-files.conf",
                  "ServerRoot " + root + "\nCacheDir " + dir_.File("cache") + "\nStateDir " + dir_.File("state") +
                      "\nRequestRoot " + dir_.File("spool") + "\nTempDir " + dir_.File("spool") +
                      "\nErrorLog " + dir_.File("log/error_log") + "\nAccessLog " + dir_.File("log/access_log") +
                      "\nPageLog " + dir_.File("log/page_log") + "\nServerBin " + dir_.File("bin") +
                      "\nDataDir /usr/share/cups\nUser lp\nGroup lp\n");
        server_ = std::make_unique<ChildProcess>(
            kCupsd, std::vector<std::string>{"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"},
            ChildProcess::Options{});
        const std::string host = "127.0.0.1:" + std::to_string(port_);
        ASSERT_TRUE(WaitFor([&] {
            return RunProgram(kLpadmin, {"-h", host, "-p", "labels", "-E", "-v", "capture:" + Output(), "-m", "raw"})
                       .status == 0;
        })) << ReadFile(dir_.File("log/error_log"));
    }

    // A queue made from a PPD, its filtered output captured in out/<name>.out.
    void AddQueue(const std::string& name, const std::string& ppd)
    {
        const ToolRun added = RunProgram(kLpadmin, {"-h", Server(), "-p", name, "-E", "-v",
                                                   "capture:" + QueueOutput(name), "-P", ppd});
        ASSERT_EQ(added.status, 0) << added.err;
    }
    std::string QueueOutput(const std::string& name) const { return dir_.File("out/" + name + ".out"); }

    // A queue of Gutenprint's Epson R300 driver, its PPD made by Gutenprint.
    void AddGutenprintQueue(const std::string& name)
    {
        const ToolRun ppd = RunProgram(kGutenprint, {"cat", "gutenprint.5.3://escp2-r300/expert"});
        ASSERT_EQ(ppd.status, 0);
        WriteFile(dir_.File(name + ".ppd"), ppd.out);
        ASSERT_NO_FATAL_FAILURE(AddQueue(name, dir_.File(name + ".ppd")));
    }

    // What the server keeps of a job, as ipptool prints it.
    std::string JobAttributes(int job) const
    {
        const ToolRun run = RunProgram(kIpptool, {"-tv", "ipp://" + Server() + "/jobs/" + std::to_string(job),
                                                  "/usr/share/cups/ipptool/get-job-attributes.test"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return run.out;
    }

    std::string Output() const { return dir_.File("out/job.pdf"); }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }

    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    static constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
    static constexpr const char* kGutenprint = "/usr/lib/cups/driver/gutenprint.5.3";
    static constexpr const char* kIpptool = "/usr/bin/ipptool";
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

// Whether ipptool's listing holds the attribute with that value.
inline bool HasAttribute(const std::string& listing, const std::string& name, const std::string& value)
{
    return std::regex_search(listing, std::regex("\\b" + name + " \\([^)]*\\) = " + value + "\\b"));
}

}  // namespace orvella::test

// The private server's own needs, at the start of a test: cupsd and lpadmin,
// and root, as CUPS runs a backend of the test's own only as root.
#define ORVELLA_REQUIRE_PRIVATE_CUPS()                                                                              \
    ORVELLA_REQUIRE_TOOL(HaveProgram(PrivateCups::kCupsd) && HaveProgram(PrivateCups::kLpadmin),                     \
                         "cupsd and lpadmin (cups-daemon, cups-client)");                                           \
    if (geteuid() != 0) {                                                                                           \
        if (OraclesRequired())                                                                                      \
            FAIL() << "a private cupsd with its own backend needs root";                                            \
        GTEST_SKIP() << "a private cupsd with its own backend needs root";                                          \
    }
