#pragma once
// The program as a person uses it: a private X server (Xvfb) with a window
// manager (openbox), the built program on it with a home of its own, real
// key and mouse events through xdotool, and the screen read back through
// ImageMagick's import. Every wait polls with a deadline.

#include "support/tool_runner.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvella::test {

// The programs the suite drives and reads the screen with; those missing,
// by name.
std::vector<std::string> MissingDesktopTools();

// Xvfb and openbox, started once for the whole suite.
class XDisplay {
public:
    // Starts both; nothing when the server or the window manager did not
    // come up (why says what).
    static std::unique_ptr<XDisplay> Start(std::string& why);
    ~XDisplay();
    const std::string& Name() const { return name_; }

private:
    XDisplay() = default;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string name_;
    TempDir scratch_;
};

// How much longer every deadline is in a sanitizer build.
std::chrono::milliseconds Scaled(std::chrono::milliseconds base);

// xdotool and xwininfo on the suite's display.
ToolRun XDo(const std::vector<std::string>& arguments);
void Key(const std::string& keys);  // e.g. "alt+f", "ctrl+z", "Return"
void Type(const std::string& text);
void Click(QPoint at, int button = 1);
void DoubleClick(QPoint at);
void Drag(QPoint from, QPoint to);

// The visible windows whose title matches the regular expression.
std::vector<std::string> Windows(const std::string& title);
// The first such window once it shows; "" (and a test failure) when none
// showed within the timeout.
std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(15));
// True once no visible window matches any more.
bool WaitForNoWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(15));
// The window's inside on the screen.
QRect WindowRect(const std::string& window);
// Clicks a point given from the window's bottom right corner (dialog buttons).
void ClickFromBottomRight(const std::string& window, QPoint offset);

// Counts of the program's visible windows, to see a menu open.
int VisibleProgramWindows();
// Opens a menu with its Alt key and waits until it shows.
bool OpenMenu(const std::string& altKey);

// The whole screen, saved as <shot dir>/<test>-<n>-<label>.png.
QImage Shot(const std::string& label);
std::string ShotDir();
// Pixels that differ by more than a small tolerance inside area.
int ChangedPixels(const QImage& a, const QImage& b, const QRect& area);
// Dark pixels (any channel under 100) inside area.
int DarkPixels(const QImage& image, const QRect& area);
// The box around the pixels that changed inside area.
QRect ChangedBox(const QImage& a, const QImage& b, const QRect& area);
// Screenshots until area stops changing (two alike in a row); the last one.
QImage Settled(const std::string& label, const QRect& area,
               std::chrono::milliseconds timeout = std::chrono::seconds(8));
// Screenshots until area differs from before by at least `pixels`; the
// settled picture after that, or the last one when the deadline passed.
QImage WaitForChange(const QImage& before, const QRect& area, int pixels, const std::string& label,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// zbarimg's reading of the area of the picture, "TYPE:data" lines.
std::string DecodeBarcodes(const QImage& image, const QRect& area);

// The program on the display, with a home of its own that outlives restarts.
class Orvella {
public:
    explicit Orvella(const std::string& display);
    ~Orvella();

    // Starts the program (on a document when given) and waits for its main
    // window, the start-up splash gone. False (with a failure) otherwise.
    bool Start(const std::string& document = "");
    // Ends through ファイル › 終了; false when it is still running after the
    // timeout.
    bool Quit();
    bool Running();

    const std::string& MainWindow() const { return window_; }
    // The face as the layout view shows it, found on the empty view after
    // start: its square on the screen, the disc's centre and the hole's
    // radius in screen pixels.
    QRect Face() const { return face_; }
    QPoint Centre() const { return face_.center(); }
    int HoleRadius() const { return holeRadius_; }
    // A point of the face given in fractions of its width from the centre.
    QPoint At(double dx, double dy) const;

    // Save through the menu: a first save asks for the file name.
    bool SaveAs(const std::string& file);
    bool Save();
    // The saved document's dump, read from a copy (the program keeps the
    // file locked while it is open).
    std::string Dump(const std::string& file) const;
    std::string Listing(const std::string& file) const;

    std::string Log() const;

private:
    bool findFace();

    std::string display_;
    TempDir home_;
    std::unique_ptr<ChildProcess> process_;
    std::string window_;
    QRect face_;
    int holeRadius_ = 0;
    int starts_ = 0;
};

}  // namespace orvella::test
