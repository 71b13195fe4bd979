/*
 * Runs the real program on a private X display and drives it from outside for end-to-end tests.
 * XDisplay::Start brings up Xvfb on a free display, exports DISPLAY and waits for openbox to
 * announce itself; the free functions send input with xdotool, find windows by title, take root
 * screenshots with import, compare them within a tolerance and decode barcodes with zbarimg.
 * Orvella launches the program with its own home and XDG folders, waits for the main window and
 * for the splash to go, then finds the paper face in a screenshot so tests can point relative to
 * it. Every timeout goes through Scaled, which stretches it in AddressSanitizer builds.
 */
#include "e2e/desktop.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace orvella::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kOpenbox = "/usr/bin/openbox";
const char* const kXdotool = "/usr/bin/xdotool";
const char* const kXwininfo = "/usr/bin/xwininfo";
const char* const kXprop = "/usr/bin/xprop";
const char* const kImport = "/usr/bin/import";
const char* const kZbarimg = "/usr/bin/zbarimg";

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer builds run slower, so every timeout is tripled; GCC marks them with a macro and
// Clang through __has_feature.
constexpr int kSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

void pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

std::vector<std::string> lines(const std::string& text)
{
    // Empty lines are dropped, so a trailing newline adds no empty entry.
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

std::string point(int value) { return std::to_string(value); }

// The test's name, for the screenshots' file names.
std::string testName()
{
    // Outside a running test there is no test info, and shots are filed under "suite".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return "suite";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised test names contain '/', which would otherwise split the screenshot's file name
    // into folders.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

bool isWhite(QRgb pixel) { return qRed(pixel) >= 0xFA && qGreen(pixel) >= 0xFA && qBlue(pixel) >= 0xFA; }

// The grey the layout view paints around the paper.
bool isCanvasGrey(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Accepts a grey whose red is within 13 of 0x9F and whose green and blue are each within 5 of
    // the red.
    return std::abs(r - 0x9F) < 14 && std::abs(g - r) < 6 && std::abs(b - r) < 6;
}

}  // namespace

std::vector<std::string> MissingDesktopTools()
{
    std::vector<std::string> missing;
    // Each tool is checked at its path; the result is empty when every one is present.
    for (const char* tool : {kXvfb, kOpenbox, kXdotool, kXwininfo, kXprop, kImport, kZbarimg, "/usr/bin/pdftoppm"})
        if (!HaveProgram(tool))
            missing.emplace_back(tool);
    return missing;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds base) { return base * kSlowdown; }

std::unique_ptr<XDisplay> XDisplay::Start(std::string& why)
{
    std::unique_ptr<XDisplay> display(new XDisplay);
    ChildProcess::Options serverOptions;
    // With -displayfd 1 the server writes the display number it chose to its standard output,
    // which goes to this file.
    serverOptions.outFile = display->scratch_.File("display");
    serverOptions.errFile = display->scratch_.File("xvfb.log");
    // -displayfd: the server picks a free display and writes its number.
    display->server_ = std::make_unique<ChildProcess>(
        kXvfb, std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        serverOptions);
    // One deadline covers both the server and the window manager.
    const auto deadline = Clock::now() + Scaled(20s);
    while (Clock::now() < deadline && display->server_->Running()) {
        const std::string number = ReadFile(serverOptions.outFile);
        // Only a number ended by a newline is complete: "99\n" gives the name ":99".
        if (!number.empty() && number.back() == '\n') {
            display->name_ = ":" + number.substr(0, number.size() - 1);
            break;
        }
        pause(20ms);
    }
    // Reached when the server exited or the deadline passed before a number came.
    if (display->name_.empty()) {
        why = "Xvfb did not start: " + ReadFile(serverOptions.errFile);
        return nullptr;
    }
    // Sets DISPLAY in this process as well, for the X tools started from here later.
    setenv("DISPLAY", display->name_.c_str(), 1);

    ChildProcess::Options wmOptions;
    wmOptions.errFile = display->scratch_.File("openbox.log");
    wmOptions.environment = {"DISPLAY=" + display->name_};
    display->windowManager_ = std::make_unique<ChildProcess>(kOpenbox, std::vector<std::string>{"--sm-disable"},
                                                            wmOptions);
    // A window manager announces itself on the root window.
    while (Clock::now() < deadline && display->windowManager_->Running()) {
        // xprop prints a "window id" only once the window manager has set this property on the
        // root window.
        if (RunProgram(kXprop, {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos)
            return display;
        pause(50ms);
    }
    // Reached when openbox exited or the shared deadline passed.
    why = "openbox did not start: " + ReadFile(wmOptions.errFile);
    return nullptr;
}

XDisplay::~XDisplay()
{
    if (windowManager_)
        windowManager_->Kill();
    if (server_)
        server_->Kill();
}

// Each xdotool call is bounded by the scaled 20 s.
ToolRun XDo(const std::vector<std::string>& arguments) { return RunProgram(kXdotool, arguments, Scaled(20s)); }

void Key(const std::string& keys) { XDo({"key", "--delay", "40", keys}); }

void Type(const std::string& text) { XDo({"type", "--delay", "15", text}); }

void Click(QPoint at, int button)
{
    // --sync waits until the pointer has arrived, so the click goes where it is meant to.
    XDo({"mousemove", "--sync", point(at.x()), point(at.y())});
    XDo({"click", point(button)});
}

void DoubleClick(QPoint at)
{
    XDo({"mousemove", "--sync", point(at.x()), point(at.y())});
    XDo({"click", "--repeat", "2", "--delay", "80", "1"});
}

void Drag(QPoint from, QPoint to)
{
    // In steps, as a hand moves, so that the program sees a drag and not a jump.
    XDo({"mousemove", "--sync", point(from.x()), point(from.y())});
    XDo({"mousedown", "1"});
    // A hand rests a moment on the button before it moves.
    pause(250ms);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Step i of 8 lies i/8 of the way, in integer arithmetic: from (0, 0) to (80, 40), step 1
        // is (10, 5).
        const QPoint step = from + (to - from) * i / kSteps;
        XDo({"mousemove", "--sync", point(step.x()), point(step.y())});
        pause(15ms);
    }
    XDo({"mouseup", "1"});
}

std::vector<std::string> Windows(const std::string& title)
{
    const ToolRun run = XDo({"search", "--onlyvisible", "--name", title});
    // A non-zero status, as when nothing matches, gives an empty list.
    return run.status == 0 ? lines(run.out) : std::vector<std::string>{};
}

std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + Scaled(timeout);
    do {
        const std::vector<std::string> found = Windows(title);
        if (!found.empty())
            return found.front();
        pause(50ms);
    } while (Clock::now() < deadline);
    // A timeout is a non-fatal failure with an empty id, so callers must check for an empty
    // result.
    ADD_FAILURE() << "no window titled \"" << title << "\" showed within " << Scaled(timeout).count() << " ms";
    return {};
}

bool WaitForNoWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + Scaled(timeout);
    do {
        if (Windows(title).empty())
            return true;
        pause(50ms);
    } while (Clock::now() < deadline);
    return false;
}

QRect WindowRect(const std::string& window)
{
    const ToolRun run = RunProgram(kXwininfo, {"-id", window});
    const auto field = [&](const std::string& name) {
        // Captures the signed integer after the field's label; a field not found reads as 0.
        const std::regex pattern(name + R"(:\s+(-?\d+))");
        std::smatch match;
        return std::regex_search(run.out, match, pattern) ? std::stoi(match[1]) : 0;
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

void ClickFromBottomRight(const std::string& window, QPoint offset)
{
    const QRect inside = WindowRect(window);
    // The corner is x + width, y + height, one past the window's last column and row, so the
    // offset is counted from just beyond it.
    Click(QPoint(inside.x() + inside.width(), inside.y() + inside.height()) + offset);
}

int VisibleProgramWindows()
{
    // Counts the visible windows whose class name is orvella; an opened menu shows as one more.
    const ToolRun run = XDo({"search", "--onlyvisible", "--classname", "orvella"});
    return int(lines(run.out).size());
}

bool OpenMenu(const std::string& altKey)
{
    // The first keys after a start are sometimes lost on the way to a
    // window that has just been activated: try again after Escape.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Counted before the key, so a menu popup shows as a rise above this number.
        const int before = VisibleProgramWindows();
        Key(altKey);
        const auto deadline = Clock::now() + Scaled(2s);
        while (Clock::now() < deadline) {
            if (VisibleProgramWindows() > before) {
                // Keys pressed before the menu has painted itself go astray.
                Settled("menu", QRect(0, 0, 1280, 1024), 3s);
                return true;
            }
            pause(30ms);
        }
        Key("Escape");
    }
    ADD_FAILURE() << "the menu of " << altKey << " did not open";
    return false;
}

std::string ShotDir()
{
    static const std::string dir = [] {
        const char* chosen = std::getenv("ORVELLA_SHOT_DIR");
        const std::string path = chosen && *chosen ? chosen : BinaryDir() + "/tests/e2e-shots";
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

QImage Shot(const std::string& label)
{
    // Counts per test across calls, so each test's shots are numbered from 001.
    static std::map<std::string, int> counters;
    const std::string test = testName();
    char number[16];
    // The count wraps at 1000: the thousandth shot is numbered 000.
    std::snprintf(number, sizeof number, "%03d", ++counters[test] % 1000);
    const std::string file = ShotDir() + "/" + test + "-" + number + "-" + label + ".png";
    const ToolRun run = RunProgram(kImport, {"-window", "root", "png:" + file});
    QImage image(QString::fromStdString(file));
    if (run.status != 0 || image.isNull())
        ADD_FAILURE() << "import could not take a screenshot: " << run.err;
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

bool differs(QRgb a, QRgb b)
{
    // A channel must differ by more than 48 to count, so small antialiasing changes do not.
    constexpr int kTolerance = 48;
    return std::abs(qRed(a) - qRed(b)) > kTolerance || std::abs(qGreen(a) - qGreen(b)) > kTolerance ||
           std::abs(qBlue(a) - qBlue(b)) > kTolerance;
}

QRect clipped(const QImage& image, const QRect& area) { return area.intersected(image.rect()); }

}  // namespace

int ChangedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    // -1 marks images of different sizes, which a count of 0 could not.
    if (a.size() != b.size())
        return -1;
    const QRect box = clipped(a, area);
    int count = 0;
    // QRect's bottom and right are inclusive, hence <=.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += differs(a.pixel(x, y), b.pixel(x, y)) ? 1 : 0;
    return count;
}

QRect ChangedBox(const QImage& a, const QImage& b, const QRect& area)
{
    QRect found;
    if (a.size() != b.size())
        return found;
    const QRect box = clipped(a, area);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (differs(a.pixel(x, y), b.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

int DarkPixels(const QImage& image, const QRect& area)
{
    const QRect box = clipped(image, area);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel is dark when any one channel is below 100.
            count += (qRed(pixel) < 100 || qGreen(pixel) < 100 || qBlue(pixel) < 100) ? 1 : 0;
        }
    return count;
}

QImage Settled(const std::string& label, const QRect& area, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + Scaled(timeout);
    // Shoots every 120 ms until two shots in a row agree within the area or the deadline passes,
    // and returns the last shot either way.
    QImage last = Shot(label);
    while (Clock::now() < deadline) {
        pause(120ms);
        QImage next = Shot(label);
        const bool still = ChangedPixels(last, next, area) == 0;
        last = std::move(next);
        if (still)
            break;
    }
    return last;
}

QImage WaitForChange(const QImage& before, const QRect& area, int pixels, const std::string& label,
                     std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + Scaled(timeout);
    QImage now = Shot(label);
    // Polls until at least pixels pixels in the area differ from before; a change that never comes
    // returns the last shot without waiting to settle.
    while (ChangedPixels(before, now, area) < pixels && Clock::now() < deadline) {
        pause(100ms);
        now = Shot(label);
    }
    if (ChangedPixels(before, now, area) < pixels)
        return now;
    return Settled(label, area);
}

std::string DecodeBarcodes(const QImage& image, const QRect& area)
{
    const TempDir dir;
    const QImage crop = image.copy(area);
    // Twice the size as well: a code on the screen at a small zoom has
    // modules of one or two pixels.
    crop.save(QString::fromStdString(dir.File("code.png")));
    crop.scaled(crop.size() * 2).save(QString::fromStdString(dir.File("code2.png")));
    std::string found;
    for (const char* name : {"code.png", "code2.png"}) {
        const ToolRun run = RunProgram(kZbarimg, {"-q", "--nodbus", dir.File(name)});
        found += run.out;
    }
    return found;
}

Orvella::Orvella(const std::string& display) : display_(display)
{
    // Each instance gets its own folders for home, configuration, data and runtime.
    for (const char* name : {"home", "config", "data", "runtime"})
        std::filesystem::create_directories(home_.File(name));
    // XDG runtime folders must be accessible to the owner only, mode 0700.
    std::filesystem::permissions(home_.File("runtime"), std::filesystem::perms::owner_all);
}

Orvella::~Orvella()
{
    if (process_ && process_->Running())
        process_->Kill();
}

bool Orvella::Running() { return process_ && process_->Running(); }

std::string Orvella::Log() const
{
    return ReadFile(home_.File("orvella-" + std::to_string(starts_) + ".log"));
}

bool Orvella::Start(const std::string& document)
{
    // Counting starts gives each launch its own output and log files, and Log() reads the current
    // launch's log.
    ++starts_;
    ChildProcess::Options options;
    options.outFile = home_.File("orvella-" + std::to_string(starts_) + ".out");
    options.errFile = home_.File("orvella-" + std::to_string(starts_) + ".log");
    options.environment = {
        "DISPLAY=" + display_,
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + home_.File("home"),
        "XDG_CONFIG_HOME=" + home_.File("config"),
        "XDG_DATA_HOME=" + home_.File("data"),
        "XDG_RUNTIME_DIR=" + home_.File("runtime"),
        // No printer queues but the program's own PDF printer.
        "CUPS_SERVER=" + home_.File("no-cups.sock"),
    };
    std::vector<std::string> arguments;
    if (!document.empty())
        arguments.push_back(document);
    process_ = std::make_unique<ChildProcess>(BinaryDir() + "/bin/orvella", arguments, options);
    // The title pattern requires the window title to begin with "Orvella - ".
    window_ = WaitForWindow("^Orvella - ", 30s);
    if (window_.empty()) {
        ADD_FAILURE() << "the program's window did not show; its log:\n" << Log();
        return false;
    }
    // The main window can show while the splash is still up, so the start waits for the splash to
    // go.
    if (!WaitForNoWindow("バージョン情報", 20s)) {
        ADD_FAILURE() << "the start-up splash stayed";
        return false;
    }
    XDo({"windowactivate", "--sync", window_});
    const QRect inside = WindowRect(window_);
    // Away from the canvas, so that no hover mark shows in the pictures.
    XDo({"mousemove", "--sync", point(inside.right() - 4), point(inside.top() + 4)});
    return findFace();
}

bool Orvella::findFace()
{
    const QRect inside = WindowRect(window_);
    const QImage screen = Settled("started", inside);
    // Across the middle of the window: the grey around the paper, then the
    // face, then grey again.
    const int row = inside.center().y();
    // left is -1 until 8 greys in a row are seen, -2 while inside that grey margin, then the first
    // non-grey x; 8 greys again end the face at x - 8, its last non-grey pixel.
    int left = -1, right = -1;
    int grey = 0;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        const bool isGrey = isCanvasGrey(screen.pixel(x, row));
        grey = isGrey ? grey + 1 : 0;
        if (left < 0 && grey >= 8) {
            left = -2;  // inside the margin
        } else if (left == -2 && !isGrey) {
            left = x;
        } else if (left >= 0 && grey >= 8) {
            right = x - 8;
            break;
        }
    }
    // A face narrower than 100 pixels counts as not found.
    if (left < 0 || right - left < 100) {
        ADD_FAILURE() << "no face found across the layout view (row " << row << ")";
        return false;
    }
    // Down the face's left edge: its white, up to the ruler and the bar below.
    const int column = left + 2;
    const auto faceLike = [&](int y) {
        const QRgb pixel = screen.pixel(column, y);
        return isWhite(pixel) || qRed(pixel) < 0x80;
    };
    int top = row, bottom = row;
    // Each walk ends 4 misses beyond the last face-like row, so top + 4 and bottom - 4 are that
    // row.
    for (int miss = 0; top > inside.top() && miss < 4; --top)
        miss = faceLike(top - 1) ? 0 : miss + 1;
    for (int miss = 0; bottom < inside.bottom() && miss < 4; ++bottom)
        miss = faceLike(bottom + 1) ? 0 : miss + 1;
    // The ruler above the face is as white as the face: a disc face is
    // square, so its top lies a width above its bottom.
    top = std::max(top + 4, bottom - 4 - (right - left));
    face_ = QRect(QPoint(left, top), QPoint(right, bottom - 4));
    // The hole's edge: the first dark pixel right of the centre mark.
    const QPoint centre = face_.center();
    holeRadius_ = 0;
    // Starts a sixteenth of the width right of the centre, past the centre mark; holeRadius_ stays
    // 0 if no dark pixel is found.
    for (int x = centre.x() + face_.width() / 16; x < face_.right(); ++x)
        if (qRed(screen.pixel(x, centre.y())) < 0xA0) {
            holeRadius_ = x - centre.x();
            break;
        }
    return true;
}

QPoint Orvella::At(double dx, double dy) const
{
    // Both offsets scale by the face's width, so dx and dy are fractions of the same length.
    return Centre() + QPoint(int(dx * face_.width()), int(dy * face_.width()));
}

bool Orvella::SaveAs(const std::string& file)
{
    if (!OpenMenu("alt+f"))
        return false;
    Key("a");
    const std::string dialog = WaitForWindow("名前を付けて保存");
    if (dialog.empty())
        return false;
    // The file name box has the focus.
    Type(file);
    Key("Return");
    const auto deadline = Clock::now() + Scaled(15s);
    while (Clock::now() < deadline) {
        // Saving is done when the dialog has closed and the file exists.
        if (Windows("名前を付けて保存").empty() && std::filesystem::exists(file))
            return true;
        pause(50ms);
    }
    ADD_FAILURE() << "saving as " << file << " did not finish";
    return false;
}

bool Orvella::Save()
{
    if (!OpenMenu("alt+f"))
        return false;
    // Returns once the key is sent, without waiting for the file to be written.
    Key("s");
    return true;
}

std::string Orvella::Dump(const std::string& file) const
{
    const TempDir copy;
    // The tool reads a copy, so the file under test is left as it is.
    std::filesystem::copy_file(file, copy.File("copy.ovd"));
    const ToolRun run = RunTool({"doc", "dump", copy.File("copy.ovd")});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

std::string Orvella::Listing(const std::string& file) const
{
    const TempDir copy;
    std::filesystem::copy_file(file, copy.File("copy.ovd"));
    const ToolRun run = RunTool({"doc", "ls", copy.File("copy.ovd")});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

bool Orvella::Quit()
{
    if (!process_)
        return true;
    if (!OpenMenu("alt+f"))
        return false;
    Key("x");
    // An empty result means the program did not exit within the scaled 20 s.
    const std::optional<int> status = process_->Wait(Scaled(20s));
    if (!status) {
        ADD_FAILURE() << "the program did not end after ファイル › 終了";
        return false;
    }
    return true;
}

}  // namespace orvella::test
