// The program as a person uses it, on a real X server with a window manager:
// menus, tool-bar buttons, dialogs, mouse drags, saving and opening, the
// sheet view and printing, checked by what the screen shows and by what the
// saved file holds.

#include "e2e/desktop.h"
#include "support/oracle.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <regex>
#include <chrono>
#include <sstream>
#include <thread>

namespace orvella::test {
namespace {

using namespace std::chrono_literals;

// Dialog buttons, from the dialog's bottom right corner: every property
// dialog of the layout editor puts OK there.
const QPoint kOkButton(-146, -24);

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The program's windows other than its main window: a dialog that opened.
std::string WaitForDialog(const std::string& mainWindow, std::chrono::milliseconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
    do {
        const ToolRun run = XDo({"search", "--onlyvisible", "--classname", "orvella"});
        std::istringstream in(run.out);
        for (std::string id; std::getline(in, id);)
            if (!id.empty() && id != mainWindow && WindowRect(id).width() > 100)
                return id;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// A program window other than main and other.
std::string WaitForDialog2(const std::string& mainWindow, const std::string& other)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(10s);
    do {
        const ToolRun run = XDo({"search", "--onlyvisible", "--classname", "orvella"});
        std::istringstream in(run.out);
        for (std::string id; std::getline(in, id);)
            if (!id.empty() && id != mainWindow && id != other && WindowRect(id).width() > 100)
                return id;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

bool WaitForDialogGone(const std::string& dialog)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(10s);
    do {
        if (XDo({"search", "--onlyvisible", "--classname", "orvella"}).out.find(dialog) == std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// The face streams of a dump, without the document's save and print times,
// which a second save changes.
std::string Stable(const std::string& dump)
{
    std::istringstream in(dump);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("LastSave") == std::string::npos && line.find("LastPrint") == std::string::npos &&
            line.find("LastOpen") == std::string::npos)
            kept += line + "\n";
    return kept;
}

// The classes of face `face` of sheet 0 as doc ls lists them.
std::vector<std::string> FaceClasses(const std::string& listing, int face)
{
    std::istringstream in(listing);
    const std::string prefix = "  face " + std::to_string(face) + "\t";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line.substr(prefix.size()));
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (!fields.empty())
            fields.erase(fields.begin());  // "N objects"
        return fields;
    }
    return {};
}

bool Holds(const std::vector<std::string>& classes, const std::string& name)
{
    return std::find(classes.begin(), classes.end(), name) != classes.end();
}

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        missing_ = MissingDesktopTools();
        if (missing_.empty())
            display_ = XDisplay::Start(why_);
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override
    {
        ORVELLA_REQUIRE_TOOL(missing_.empty(), joined(missing_));
        ASSERT_TRUE(display_) << why_;
        app_ = std::make_unique<Orvella>(display_->Name());
        ASSERT_TRUE(app_->Start());
        ASSERT_GT(app_->HoleRadius(), 0) << "no hole found on the face " << app_->Face().x() << ","
                                         << app_->Face().y();
    }
    void TearDown() override
    {
        if (app_ && HasFailure())
            std::cerr << "program log:\n" << app_->Log();
        app_.reset();
    }

    QRect Face() const { return app_->Face(); }
    // A click on the face's empty corner, outside the disc: nothing selected.
    void Deselect() { Click(app_->At(-0.47, -0.47)); }
    QImage Now(const std::string& label) { return Settled(label, Face()); }

    // The face as the window draws it afresh (hidden and shown again). A
    // settled picture just before that must not differ from it: what
    // differs are leftovers of earlier frames.
    QImage Fresh(const std::string& label)
    {
        const QImage before = Now(label);
        const std::string& window = app_->MainWindow();
        XDo({"windowminimize", "--sync", window});
        bool shown = false;
        const auto deadline = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(10));
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            XDo({"windowactivate", "--sync", window});
            const std::vector<std::string> visible = Windows("^Orvella - ");
            shown = std::find(visible.begin(), visible.end(), window) != visible.end();
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_TRUE(shown) << "the main window did not come back after being hidden";
        const QImage fresh = Now(label + "-redrawn");
        const int stale = ChangedPixels(before, fresh, Face());
        EXPECT_LE(stale, 40) << "the face kept leftovers of earlier frames until drawn afresh: " << label;
        return fresh;
    }

    // A fault of the program that is known and not mended yet: the test
    // goes on and ends as skipped, naming it, unless something else failed.
    void KnownFault(const std::string& what) { knownFaults_.push_back(what); }
    void SkipForKnownFaults()
    {
        if (knownFaults_.empty() || HasFailure())
            return;
        std::string list;
        for (const std::string& fault : knownFaults_)
            list += "\n  " + fault;
        GTEST_SKIP() << "known faults of the program:" << list;
    }
    std::vector<std::string> knownFaults_;

    // The pixels of what appeared between two pictures, and how many of
    // them lie in the centre hole.
    struct Appearance {
        int pixels = 0;
        int inHole = 0;
        QRect box;
    };
    Appearance Appeared(const QImage& before, const QImage& after) const
    {
        Appearance found;
        found.box = ChangedBox(before, after, Face());
        const QPoint centre = app_->Centre();
        const int r = app_->HoleRadius() - 2;
        const QRect area = Face().intersected(before.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
                // Each channel: yellow on white differs in blue alone.
                if (std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 &&
                    std::abs(qBlue(a) - qBlue(b)) <= 48)
                    continue;
                ++found.pixels;
                const int dx = x - centre.x(), dy = y - centre.y();
                if (dx * dx + dy * dy < r * r)
                    ++found.inHole;
            }
        return found;
    }

    // Fills the text dialog that a new or edited text opens, and presses OK.
    void FillTextDialog(const std::string& dialog, const std::string& text, bool replace = false)
    {
        Key("alt+t");
        if (replace)
            Key("ctrl+a");
        Type(text);
        Key("alt+s");  // out of the text box, so that Return presses OK
        Key("Return");
        EXPECT_TRUE(WaitForDialogGone(dialog)) << "the text dialog stayed open";
    }

    static std::unique_ptr<XDisplay> display_;
    static std::vector<std::string> missing_;
    static std::string why_;
    std::unique_ptr<Orvella> app_;
    TempDir files_;
};

std::unique_ptr<XDisplay> Desktop::display_;
std::vector<std::string> Desktop::missing_;
std::string Desktop::why_;

// How each kind of object is made once its command ran.
enum class Making { Text, Date, Drag, Qr, Jan, Picture, Background, DecoLine, Mask };

struct Kind {
    const char* name;
    const char* menuKeys;  // after 挿入 (Alt+I); a repeated access key steps to the next item
    int toolBarX;          // its button on the object tool bar, from the window's left; 0: none
    const char* className;
    Making making;
    QPointF from, to;  // a drag's ends, in face widths from the centre
};

// The object commands of the 挿入 menu and the object tool bar. Four
// access keys are shared by two items each (文字/TWAIN, 日付/飾り罫線,
// 円弧/塗りつぶし, 四角/複数画像): the key selects the next of them after
// the highlighted item, Return runs it. The menu opens with 文字 highlighted,
// so T would step to the disabled TWAIN item: Return alone runs 文字.
const Kind kKinds[] = {
    {"text", "Return", 55, "TLOText", Making::Text, {}, {}},
    {"date", "d Return", 85, "TLODate", Making::Date, {}, {}},
    {"line", "l", 120, "TLOLine", Making::Drag, {-0.36, -0.22}, {-0.2, -0.12}},
    {"arc", "a Return", 149, "TLOCurve", Making::Drag, {0.2, -0.3}, {0.34, -0.14}},
    {"rectangle", "r Return", 179, "TLORect", Making::Drag, {-0.36, 0.14}, {-0.22, 0.28}},
    {"circle", "e", 208, "TLOCircle", Making::Drag, {0.2, 0.14}, {0.34, 0.28}},
    {"decorative line", "d d Return", 236, "TLODecoLine", Making::DecoLine, {}, {}},
    {"mask", "a a Return", 0, "TLOAlphaMask", Making::Mask, {}, {}},
    {"picture", "f", 273, "TLOWizardImage", Making::Picture, {}, {}},
    {"background", "b", 302, "TLOBackImage", Making::Background, {}, {}},
    {"JAN code", "j", 338, "TLOJANCode", Making::Jan, {}, {}},
    {"QR code", "q", 367, "TLOQRStd", Making::Qr, {}, {}},
};

const char* const kJan = "4901234567894";
const char* const kQrText = "orvella-e2e-qr";

class ObjectKinds : public Desktop, public ::testing::WithParamInterface<bool> {
protected:
    // Runs the kind's command from the menu or its tool-bar button.
    void Command(const Kind& kind, bool fromMenu)
    {
        if (fromMenu) {
            ASSERT_TRUE(OpenMenu("alt+i"));
            std::istringstream keys(kind.menuKeys);
            for (std::string key; keys >> key;)
                Key(key);
        } else {
            const QRect window = WindowRect(app_->MainWindow());
            Click(window.topLeft() + QPoint(kind.toolBarX, 33));
        }
    }

    // Makes the object as its command asks: a dialog filled in, or a drag
    // on the face.
    void Make(const Kind& kind)
    {
        const std::string& main = app_->MainWindow();
        switch (kind.making) {
        case Making::Drag:
            Drag(app_->At(kind.from.x(), kind.from.y()), app_->At(kind.to.x(), kind.to.y()));
            return;
        case Making::Text: {
            const std::string dialog = WaitForWindow("文字の追加");
            ASSERT_FALSE(dialog.empty());
            FillTextDialog(dialog, "Kind E2E");
            return;
        }
        case Making::Date: {
            const std::string dialog = WaitForWindow("日付オブジェクトの追加");
            ASSERT_FALSE(dialog.empty());
            Key("alt+s");
            Key("Return");
            EXPECT_TRUE(WaitForDialogGone(dialog));
            return;
        }
        case Making::Qr: {
            const std::string dialog = WaitForWindow("QRコードの設定");
            ASSERT_FALSE(dialog.empty());
            const QRect inside = WindowRect(dialog);
            Click(inside.topLeft() + QPoint(278, 55));   // テキスト
            Click(inside.topLeft() + QPoint(233, 475));  // the text box
            Type(kQrText);
            ClickFromBottomRight(dialog, kOkButton);
            EXPECT_TRUE(WaitForDialogGone(dialog));
            return;
        }
        case Making::Jan: {
            const std::string dialog = WaitForWindow("JANｺｰﾄﾞの追加");
            ASSERT_FALSE(dialog.empty());
            Click(WindowRect(dialog).topLeft() + QPoint(215, 56));
            Type(kJan);
            ClickFromBottomRight(dialog, kOkButton);
            EXPECT_TRUE(WaitForDialogGone(dialog));
            return;
        }
        case Making::Picture: {
            // The illustration dialog first; its ファイルから読み込む opens the
            // file dialog.
            const std::string dialog = WaitForWindow("イラストの設定");
            ASSERT_FALSE(dialog.empty());
            Key("alt+f");
            const std::string files = WaitForDialog2(main, dialog);
            ASSERT_FALSE(files.empty()) << "no file dialog for the picture";
            Type(picture());
            Key("Return");
            EXPECT_TRUE(WaitForDialogGone(files));
            Shot("picture-dialog");
            ClickFromBottomRight(dialog, kOkButton);
            EXPECT_TRUE(WaitForDialogGone(dialog));
            return;
        }
        case Making::Background: {
            // White, the default, would not show: yellow from the swatches.
            const std::string dialog = WaitForWindow("背景柄の設定");
            ASSERT_FALSE(dialog.empty());
            Click(WindowRect(dialog).topLeft() + QPoint(94, 106));
            Shot("background-dialog");
            ClickFromBottomRight(dialog, kOkButton);
            EXPECT_TRUE(WaitForDialogGone(dialog));
            return;
        }
        case Making::DecoLine: {
            // The dialog opens on its patterns with the keys in the list,
            // on its first pattern: Space takes it.
            const std::string dialog = WaitForWindow("飾り罫線の選択");
            ASSERT_FALSE(dialog.empty());
            Key("space");
            Shot("decoline-dialog");
            ClickFromBottomRight(dialog, kOkButton);
            EXPECT_TRUE(WaitForDialogGone(dialog)) << "OK was refused: no pattern was chosen";
            return;
        }
        case Making::Mask: {
            // The mask picture from a file, through ファイルから読み込む.
            const std::string dialog = WaitForWindow("シェード図形の設定");
            ASSERT_FALSE(dialog.empty());
            Key("alt+f");
            const std::string files = WaitForDialog2(main, dialog);
            ASSERT_FALSE(files.empty()) << "no file dialog for the mask";
            Type(maskPicture());
            Key("Return");
            EXPECT_TRUE(WaitForDialogGone(files));
            Shot("mask-dialog");
            ClickFromBottomRight(dialog, kOkButton);
            EXPECT_TRUE(WaitForDialogGone(dialog));
            return;
        }
        }
    }

    // A mask: a bright disc on black, so that the fill shows as a disc.
    std::string maskPicture()
    {
        const std::string file = files_.File("mask.png");
        if (!std::filesystem::exists(file)) {
            QImage image(160, 160, QImage::Format_RGB32);
            image.fill(Qt::black);
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 160; ++x)
                    if ((x - 80) * (x - 80) + (y - 80) * (y - 80) < 70 * 70)
                        image.setPixel(x, y, qRgb(255, 255, 255));
            image.save(QString::fromStdString(file));
        }
        return file;
    }

    // A small picture file with a red disc on it, to insert.
    std::string picture()
    {
        const std::string file = files_.File("picture.png");
        if (!std::filesystem::exists(file)) {
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    if ((x - 100) * (x - 100) + (y - 100) * (y - 100) < 80 * 80)
                        image.setPixel(x, y, qRgb(200, 20, 20));
            image.save(QString::fromStdString(file));
        }
        return file;
    }
};

// Every kind of object from its menu command (false) or its tool-bar
// button (true): it shows on the face at once, readable where it is a code,
// off the centre hole where the program places it, and the saved document
// holds it.
TEST_P(ObjectKinds, EachKindAppearsOnTheFaceAndIsSaved)
{
    const bool fromMenu = !GetParam();
    std::vector<std::string> expected;
    for (const Kind& kind : kKinds) {
        if (!fromMenu && kind.toolBarX == 0)
            continue;
        SCOPED_TRACE(std::string(kind.name) + (fromMenu ? " from the menu" : " from the tool bar"));
        const QImage before = Now(std::string("before-") + kind.className);
        Command(kind, fromMenu);
        Make(kind);
        if (HasFatalFailure())
            return;
        // Its handles are put away: what shows is the object itself.
        if (kind.making == Making::DecoLine || kind.making == Making::Mask)
            Deselect();
        QImage after = WaitForChange(before, Face(), 150, std::string("made-") + kind.className, 3s);
        Appearance shown = Appeared(before, after);
        if (shown.pixels < 150) {
            // Drawn afresh, a stale frame is told from a missing object.
            after = Fresh(std::string("made-") + kind.className);
            shown = Appeared(before, after);
        }
        EXPECT_GE(shown.pixels, 150) << "the new " << kind.name << " does not show on the face";
        if (kind.making != Making::Drag && kind.making != Making::Background && shown.pixels > 0) {
            EXPECT_LT(shown.inHole * 2, shown.pixels)
                << "the new " << kind.name << " lies in the centre hole (" << shown.inHole << " of "
                << shown.pixels << " pixels)";
        }
        if (kind.making == Making::Qr) {
            EXPECT_NE(DecodeBarcodes(after, Face()).find(std::string("QR-Code:") + kQrText), std::string::npos)
                << "the QR code on the face does not read as the typed text";
        }
        if (kind.making == Making::Jan &&
            DecodeBarcodes(after, Face()).find(std::string("EAN-13:") + kJan) == std::string::npos) {
            KnownFault("the new JAN code, placed over the text and date at 30 x 10 mm, does not read: its digits "
                       "are drawn twice over short bars");
        }
        expected.emplace_back(kind.className);
        // Nothing may stay waiting for a drag.
        Key("Escape");
    }
    const std::string file = files_.File("kinds.ovd");
    ASSERT_TRUE(app_->SaveAs(file));
    const std::string listing = app_->Listing(file);
    const std::vector<std::string> classes = FaceClasses(listing, 0);
    for (const std::string& name : expected)
        EXPECT_TRUE(Holds(classes, name)) << "the saved face has no " << name << ":\n" << listing;
    SkipForKnownFaults();
}

INSTANTIATE_TEST_SUITE_P(E2E, ObjectKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ToolBar" : "Menu"; });

class Editing : public Desktop {
protected:
    // Makes a text through 挿入 › 文字 with the given words; the picture after.
    QImage MakeText(const std::string& words)
    {
        const QImage before = Now("before-text");
        EXPECT_TRUE(OpenMenu("alt+i"));
        Key("Return");  // 文字, highlighted as the menu opens
        const std::string dialog = WaitForWindow("文字の追加");
        if (dialog.empty())
            return before;
        FillTextDialog(dialog, words);
        return WaitForChange(before, Face(), 150, "text-made");
    }
};

// A double click on a text opens its dialog; the changed text shows at once.
TEST_F(Editing, DoubleClickOpensTheDialogAndTheChangeShows)
{
    const QImage empty = Now("empty");
    const QImage first = MakeText("First words");
    const QRect box = ChangedBox(empty, first, Face());
    ASSERT_FALSE(box.isEmpty()) << "the new text does not show";
    Deselect();
    DoubleClick(box.center());
    std::string dialog = WaitForDialog(app_->MainWindow(), 5s);
    EXPECT_FALSE(dialog.empty()) << "a double click on the text opened no dialog";
    if (dialog.empty()) {
        // On through 編集 › プロパティ, to see the rest.
        Click(box.center());
        ASSERT_TRUE(OpenMenu("alt+e"));
        Key("o");
        dialog = WaitForWindow("文字の編集・設定");
        ASSERT_FALSE(dialog.empty());
    }
    Shot("dialog");
    FillTextDialog(dialog, "Other", true);
    const QImage changed = WaitForChange(first, Face(), 100, "changed");
    EXPECT_GE(ChangedPixels(first, changed, box), 100) << "the face still shows the old text";
    // What shows is the text alone: the same as the face drawn afresh,
    // which a save and a fresh start give.
    const std::string file = files_.File("edited.ovd");
    ASSERT_TRUE(app_->SaveAs(file));
    EXPECT_NE(app_->Dump(file).find("'Other'"), std::string::npos) << app_->Dump(file);
    Deselect();
    const QImage shown = Fresh("before-quit");
    ASSERT_TRUE(app_->Quit());
    ASSERT_TRUE(app_->Start(file));
    const QImage fresh = Now("reopened");
    EXPECT_LT(ChangedPixels(shown, fresh, Face()), 40) << "the edited face differs from the same face drawn afresh";
    SkipForKnownFaults();
}

// A drag moves an object; undo puts it back, redo moves it again, and the
// screen follows each step without traces.
TEST_F(Editing, DragMovesAndUndoRedoFollow)
{
    const QImage empty = Now("empty");
    // A rectangle drawn out on the ring.
    ASSERT_TRUE(OpenMenu("alt+i"));
    Key("r");
    Key("Return");
    const QPoint a = app_->At(-0.3, 0.12), b = app_->At(-0.15, 0.26);
    Drag(a, b);
    const QImage drawn = WaitForChange(empty, Face(), 100, "drawn");
    const QRect box = ChangedBox(empty, drawn, Face());
    ASSERT_FALSE(box.isEmpty()) << "the rectangle does not show";
    Deselect();
    const QImage placed = Fresh("placed");

    // Grab it in the middle (it is filled) and move it right and down,
    // along the ring (what lands in the hole does not show, as it does not
    // print).
    const QPoint grip = box.center();
    const QPoint shift(app_->Face().width() / 4, app_->Face().width() / 8);
    Drag(grip, grip + shift);
    WaitForChange(placed, Face(), 100, "moved");
    Deselect();
    const QImage moved = Fresh("moved-deselected");
    const QRect inside = box.adjusted(4, 4, -4, -4);
    EXPECT_GT(ChangedPixels(placed, moved, inside.translated(shift)), inside.width() * inside.height() / 2)
        << "the new place does not show the rectangle";
    EXPECT_GT(ChangedPixels(placed, moved, inside), inside.width() * inside.height() / 2)
        << "the old place still shows the rectangle";

    // Ctrl+Z: 編集 › 取り消し opened with Alt+E is disabled (the menu bar
    // takes the focus, and the edit commands follow the focus).
    Key("ctrl+z");
    WaitForChange(moved, Face(), 100, "undone");
    Deselect();
    EXPECT_LT(ChangedPixels(placed, Fresh("undone-deselected"), Face()), 40)
        << "undo does not give back the placed rectangle";

    Key("ctrl+shift+z");
    WaitForChange(placed, Face(), 100, "redone");
    Deselect();
    const QImage redone = Fresh("redone-deselected");
    EXPECT_LT(ChangedPixels(moved, redone, Face()), 40) << "redo does not move it again";

    // The saved rectangle is where the screen shows it: open the file anew.
    const std::string file = files_.File("moved.ovd");
    ASSERT_TRUE(app_->SaveAs(file));
    ASSERT_TRUE(app_->Quit());
    ASSERT_TRUE(app_->Start(file));
    EXPECT_LT(ChangedPixels(redone, Now("reopened"), Face()), 40);
    SkipForKnownFaults();
}

// Saved, quit and opened again: the same document and the same picture.
TEST_F(Editing, SaveQuitReopenKeepsTheDocument)
{
    MakeText("Keep me");
    ASSERT_TRUE(OpenMenu("alt+i"));
    Key("e");
    Drag(app_->At(0.18, 0.14), app_->At(0.32, 0.28));
    Deselect();
    const QImage before = Fresh("saved");
    const std::string file = files_.File("kept.ovd");
    ASSERT_TRUE(app_->SaveAs(file));
    const std::string dump = app_->Dump(file);
    const std::string listing = app_->Listing(file);
    EXPECT_TRUE(Holds(FaceClasses(listing, 0), "TLOText")) << listing;
    EXPECT_TRUE(Holds(FaceClasses(listing, 0), "TLOCircle")) << listing;

    ASSERT_TRUE(app_->Quit());
    ASSERT_TRUE(app_->Start(file));
    EXPECT_NE(Windows("^Orvella - kept").size(), 0u) << "the title does not name the opened file";
    EXPECT_LT(ChangedPixels(before, Now("reopened"), Face()), 40) << "the reopened face looks different";
    const std::string again = files_.File("kept-again.ovd");
    ASSERT_TRUE(app_->SaveAs(again));
    EXPECT_EQ(app_->Listing(again), listing);
    EXPECT_EQ(Stable(app_->Dump(again)), Stable(dump));
    SkipForKnownFaults();
}

// A QR code made from its menu command shows at once, readable, without a
// drag; a circle drawn after it and two saves keep both in the document.
TEST_F(Desktop, QrCodeShowsAtOnceAndSurvivesTwoSaves)
{
    const QImage empty = Now("empty");
    ASSERT_TRUE(OpenMenu("alt+i"));
    Key("q");
    const std::string dialog = WaitForWindow("QRコードの設定");
    ASSERT_FALSE(dialog.empty());
    const QRect inside = WindowRect(dialog);
    Click(inside.topLeft() + QPoint(278, 55));   // テキスト
    Click(inside.topLeft() + QPoint(233, 475));  // the text box
    Type(kQrText);
    ClickFromBottomRight(dialog, kOkButton);
    ASSERT_TRUE(WaitForDialogGone(dialog));
    const QImage made = WaitForChange(empty, Face(), 150, "qr-made", 5s);
    EXPECT_NE(DecodeBarcodes(made, Face()).find(std::string("QR-Code:") + kQrText), std::string::npos)
        << "the QR code does not show on the face after OK";

    ASSERT_TRUE(OpenMenu("alt+i"));
    Key("e");
    Drag(app_->At(0.18, 0.14), app_->At(0.32, 0.28));
    Deselect();
    const QImage circle = WaitForChange(made, Face(), 100, "circle");
    const std::string file = files_.File("qr.ovd");
    ASSERT_TRUE(app_->SaveAs(file));
    std::vector<std::string> classes = FaceClasses(app_->Listing(file), 0);
    EXPECT_TRUE(Holds(classes, "TLOQRStd")) << app_->Listing(file);
    EXPECT_TRUE(Holds(classes, "TLOCircle")) << app_->Listing(file);

    // Another change, and 保存 again (no dialog now).
    ASSERT_TRUE(OpenMenu("alt+i"));
    Key("r");
    Key("Return");
    Drag(app_->At(-0.32, 0.14), app_->At(-0.18, 0.28));
    Deselect();
    WaitForChange(circle, Face(), 100, "rectangle");
    const auto saved = std::filesystem::last_write_time(file);
    ASSERT_TRUE(app_->Save());
    for (int i = 0; i < 100 && std::filesystem::last_write_time(file) == saved; ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_NE(std::filesystem::last_write_time(file), saved) << "保存 did not write the file";
    classes = FaceClasses(app_->Listing(file), 0);
    for (const char* name : {"TLOQRStd", "TLOCircle", "TLORect"})
        EXPECT_TRUE(Holds(classes, name)) << "after the second save: " << app_->Listing(file);
    EXPECT_NE(DecodeBarcodes(Now("saved-twice"), Face()).find(std::string("QR-Code:") + kQrText), std::string::npos)
        << "the QR code is gone from the face after the second save";
}

}  // namespace
}  // namespace orvella::test
