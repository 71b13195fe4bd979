// The colour panel: how it shows a fill, what its result keeps, the history,
// and the preset file.

#include "../frame/frame_fixture.h"
#include "dialogs/color_grid_window.h"
#include "dialogs/color_panel.h"
#include "dialogs/color_swatch.h"
#include "dialogs/gradient_presets.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "graphics/color_fill.h"
#include "graphics/color_fill_history.h"
#include "support/modal_answer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace orvella {
namespace {

// The largest difference of one colour channel between two pictures.
int MaxChannelDifference(const std::vector<TColor>& a, const std::vector<TColor>& b)
{
    // Compares only the overlapping length, and only bits 0–7, 8–15 and 16–23 of each colour; the
    // top byte is ignored. For example, 0x0000FF against 0x0000F7 gives 8.
    int worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return worst;
}

// Every pixel of the fill over a 64 × 48 rectangle.
std::vector<TColor> Pixels(TColorSpec& fill)
{
    // A 24-bit bitmap is read row by row, giving 64 × 48 = 3072 colours.
    TBitmap bitmap(64, 48, TPixelFormat::pf24bit);
    fill.Fill(bitmap.Canvas(), {0, 0, 64, 48});
    std::vector<TColor> pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pixels.push_back(bitmap.GetPixelColor(x, y));
    return pixels;
}

std::unique_ptr<TColorSpec> Gradient(TGradKind kind, std::vector<TColor> stops)
{
    auto fill = std::make_unique<TColorSpec>();
    fill->SetKind(TColorSpecKind::cskGradation);
    fill->SetGradKind(kind);
    fill->GradColors().SetColors(stops);
    return fill;
}

QPushButton* PanelButton(TfrmColorSpec& panel, const QString& text)
{
    // Returns the first button whose text matches exactly. Throwing logic_error ends the test with
    // the missing text instead of handing back a null pointer.
    for (QPushButton* button : panel.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    throw std::logic_error("no button " + text.toStdString());
}

class ColorPanel : public test::FrameTest {};

TEST_F(ColorPanel, ShowsCentreWardGradientsAsTheirRimWardTwinWithTheSamePicture)
{
    // A cone runs round to its first stop again: its twin keeps the first
    // stop at the seam and reverses the rest.
    {
        const std::unique_ptr<TColorSpec> cone =
            Gradient(TGradKind::rgkConeCounterClockwise, {clRed, clLime, clBlue});
        TfrmColorSpec panel;
        panel.Load(*cone);
        // A counter-clockwise cone loads as clockwise. Its stops go from red, lime, blue to red,
        // blue, lime: the first stop is kept and the rest are reversed.
        EXPECT_EQ(panel.Working().GradKind(), TGradKind::rgkConeClockwise);
        EXPECT_EQ(panel.Working().GradColors().Colors(), (std::vector<TColor>{clRed, clBlue, clLime}));
        EXPECT_LE(MaxChannelDifference(Pixels(*cone), Pixels(panel.Working())), 8)
            << "the same picture, up to the table's steps at the seam";
    }
    struct Twin {
        TGradKind stored, shown;
    };
    // Each centre-ward kind loads as its rim-ward twin with the two stops swapped.
    const Twin twins[] = {{TGradKind::rgkCircleToCenter, TGradKind::rgkCircleToRim},
                          {TGradKind::rgkBoxToCenter, TGradKind::rgkBoxToRim}};
    for (const Twin& twin : twins) {
        const std::unique_ptr<TColorSpec> stored = Gradient(twin.stored, {clRed, clBlue});
        TfrmColorSpec panel;
        panel.Load(*stored);
        TColorSpec& shown = panel.Working();
        EXPECT_EQ(shown.GradKind(), twin.shown);
        EXPECT_EQ(shown.GradColors().Colors(), (std::vector<TColor>{clBlue, clRed}));
        // Kind button 2 is the gradient page; the pages are color, picture and gradient in that
        // order.
        EXPECT_TRUE(panel.KindButton(2)->isChecked());
        // The 1024-entry colour table reversed lands one entry apart at most.
        EXPECT_LE(MaxChannelDifference(Pixels(*stored), Pixels(shown)), 2) << int(twin.stored);
    }
}

TEST_F(ColorPanel, ASolidResultDropsAHeldPictureAndAPictureResultKeepsIt)
{
    TColorSpec withPicture;
    TBitmap picture(8, 8, TPixelFormat::pf24bit);
    withPicture.SetBitmap(picture);
    withPicture.SetKind(TColorSpecKind::cskBitmap);
    // Precondition: the fill really holds a picture before the panel sees it.
    ASSERT_FALSE(withPicture.ImageData().Picture().Empty());

    TfrmColorSpec kept;
    kept.Load(withPicture);
    // A result of picture kind keeps the held picture.
    EXPECT_FALSE(kept.Result().ImageData().Picture().Empty());

    TfrmColorSpec solid;
    solid.Load(withPicture);
    solid.KindButton(0)->click();
    solid.ChooseColor(clLime);
    const TColorSpec& result = solid.Result();
    EXPECT_EQ(result.Kind(), TColorSpecKind::cskSolid);
    EXPECT_EQ(result.Color(), clLime);
    EXPECT_TRUE(result.ImageData().Picture().Empty());

    TfrmColorSpec disabled;
    disabled.Load(withPicture);
    disabled.SetEnabled(false);
    // A disabled panel's result also drops the picture.
    EXPECT_TRUE(disabled.Result().ImageData().Picture().Empty());
}

TEST_F(ColorPanel, RecordsResultsInTheHistoryOnlyWhileItsUseIsOn)
{
    const QString file = QString::fromStdString(ExpandMacros("$(ColorSpecHistory)"));
    // Checks that the macro expanded, so the existence checks test a real path.
    ASSERT_FALSE(file.contains(QStringLiteral("$(")));
    SetSettingBool("UseColorSpecHistory", false);
    {
        TfrmColorSpec panel;
        panel.ChooseColor(clRed);
        panel.Result();
    }
    // With the setting off, Result writes no history file.
    EXPECT_FALSE(QFile::exists(file));
    SetSettingBool("UseColorSpecHistory", true);
    {
        TfrmColorSpec panel;
        panel.ChooseColor(clRed);
        panel.Result();
    }
    TColorSpecHistory history;
    history.SetFilename(file.toStdString());
    // One entry: only the result recorded while the setting was on.
    ASSERT_EQ(history.Count(), 1);
    TColorSpec first;
    history.Load(0, first);
    EXPECT_EQ(first.Color(), clRed);
}

TEST_F(ColorPanel, GradientControlsEditTheFillAndReportEveryChange)
{
    TfrmColorSpec panel;
    panel.Load(*Gradient(TGradKind::rgkSimple, {clRed, clBlue}));
    int changes = 0;
    panel.OnChange = [&](TColorSpec&) { ++changes; };
    // Raising the count to 4 keeps the existing stops. Stop buttons 0 to 3 are shown and button 4
    // stays hidden.
    panel.StopCountEdit()->setValue(4);
    EXPECT_EQ(panel.Working().GradColors().Count(), 4);
    EXPECT_EQ(panel.Working().GradColor(0), clRed) << "kept stops stay";
    EXPECT_TRUE(panel.StopButton(3)->isVisibleTo(&panel));
    EXPECT_FALSE(panel.StopButton(4)->isVisibleTo(&panel));
    // The direction spin box and slider stay in step, and both drive the gradient angle.
    panel.DirectionEdit()->setValue(45);
    EXPECT_EQ(panel.DirectionSlider()->value(), 45);
    EXPECT_EQ(panel.Working().GradAngle(), 45);
    // A preset replaces every stop, so the count falls back to 2.
    panel.ApplyPreset({0x112233, 0x445566});
    EXPECT_EQ(panel.Working().GradColors().Colors(), (std::vector<TColor>{0x112233, 0x445566}));
    // At least three reports: for the stop count, the direction and the preset.
    EXPECT_GE(changes, 3);
}

// A result recorded in the history, as a dialog's OK does.
void Record(TColor color)
{
    // Writes only while UseColorSpecHistory is on, as the history test above shows.
    TfrmColorSpec panel;
    panel.ChooseColor(color);
    panel.Result();
}

// Opens the panel's history menu with its "▼" button; look sees the open
// menu, which closes afterwards, also when look stopped at a failed check.
void WithHistoryMenu(TfrmColorSpec& panel, const std::function<void(QMenu&)>& look)
{
    bool opened = false;
    // The queued call runs while the menu is open inside click. If no visible menu is found, the
    // active modal is closed so click returns and opened stays false. A failed ASSERT inside look
    // returns only from look, so menu->close still runs.
    QTimer::singleShot(0, &panel, [&] {
        auto* menu = panel.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        if (!menu || !menu->isVisible()) {
            test::CloseActiveModal();
            return;
        }
        opened = true;
        look(*menu);
        menu->close();
    });
    panel.HistoryButton()->click();
    EXPECT_TRUE(opened);
}

// The entry of the history menu's "設定" submenu with that text.
QAction* SettingsEntry(QMenu& menu, const QString& text)
{
    const QList<QAction*> top = menu.actions();
    // The settings submenu must be the last top-level action and carry that text; otherwise no
    // entry is returned and the caller's check fails.
    if (top.isEmpty() || !top.back()->menu() || top.back()->text() != QStringLiteral("設定"))
        return nullptr;
    for (QAction* entry : top.back()->menu()->actions())
        if (entry->text() == text)
            return entry;
    return nullptr;
}

struct HistoryMenuCase {
    const char* name;
    bool useHistory;
    int recorded;  // fills in the history file; none: no file
    int entries;   // history entries the menu lists before "設定"
    bool useEnabled, dontUseEnabled, clearEnabled;
};

// Shows the case name in GoogleTest's messages instead of raw bytes.
void PrintTo(const HistoryMenuCase& c, std::ostream* out) { *out << c.name; }

class ColorPanelHistoryMenu : public test::FrameTest, public ::testing::WithParamInterface<HistoryMenuCase> {};

TEST_P(ColorPanelHistoryMenu, ListsTheEntriesWhileInUseThenTheSettings)
{
    const HistoryMenuCase& c = GetParam();
    const TColor colors[] = {clRed, clLime, clBlue};
    // Recording happens before the setting is applied, so the InUse and NotInUse cases both have
    // three stored fills. A count of 0 leaves no file.
    for (int i = 0; i < c.recorded; ++i)
        Record(colors[i]);
    SetSettingBool("UseColorSpecHistory", c.useHistory);
    TfrmColorSpec panel;
    WithHistoryMenu(panel, [&](QMenu& menu) {
        const QList<QAction*> top = menu.actions();
        // Entries are listed only while the history is in use; after them comes the settings
        // submenu and nothing else.
        ASSERT_EQ(top.size(), c.entries + 1) << "the entries and the settings submenu, nothing else";
        for (int i = 0; i < c.entries; ++i)
            EXPECT_FALSE(top[i]->icon().isNull()) << i;
        QAction* use = SettingsEntry(menu, QStringLiteral("履歴を使用する"));
        QAction* dontUse = SettingsEntry(menu, QStringLiteral("履歴を使用しない"));
        QAction* clear = SettingsEntry(menu, QStringLiteral("履歴の消去"));
        ASSERT_TRUE(use && dontUse && clear);
        EXPECT_EQ(use->isEnabled(), c.useEnabled);
        EXPECT_EQ(dontUse->isEnabled(), c.dontUseEnabled);
        EXPECT_EQ(clear->isEnabled(), c.clearEnabled);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColorPanelHistoryMenu,
    ::testing::Values(HistoryMenuCase{"InUse", true, 3, 3, false, true, true},
                      HistoryMenuCase{"NotInUse", false, 3, 0, true, false, true},
                      HistoryMenuCase{"InUseWithoutFile", true, 0, 0, false, true, false},
                      HistoryMenuCase{"NotInUseWithoutFile", false, 0, 0, true, false, false}),
    [](const ::testing::TestParamInfo<HistoryMenuCase>& info) { return std::string(info.param.name); });

TEST_F(ColorPanel, HistoryMenuShowsTheNewestEntryFirstAndLoadsTheChosenOne)
{
    // Blue is recorded last, so it is listed first.
    Record(clRed);
    Record(clBlue);
    TfrmColorSpec panel;
    panel.Load(*Gradient(TGradKind::rgkSimple, {clLime, clBlack}));
    int changes = 0;
    panel.OnChange = [&](TColorSpec&) { ++changes; };
    WithHistoryMenu(panel, [&](QMenu& menu) {
        const QList<QAction*> top = menu.actions();
        ASSERT_EQ(top.size(), 3);
        // Each entry's preview, inset in a white square.
        const auto pixel = [&](int entry, int x, int y) {
            // The icon is drawn at the history's preview size, and pixels are read from it.
            const QImage icon = top[entry]->icon().pixmap(TColorSpecHistory::kPreviewSize).toImage();
            return FromQColor(icon.pixelColor(x, y));
        };
        const int middle = TColorSpecHistory::kPreviewSize / 2;
        EXPECT_EQ(pixel(0, middle, middle), clBlue);
        EXPECT_EQ(pixel(1, middle, middle), clRed);
        // A corner pixel is white, because the preview is inset in a white square.
        EXPECT_EQ(pixel(0, 1, 1), clWhite);
        // Triggering the red entry loads a solid red fill and selects the solid page.
        top[1]->trigger();
    });
    EXPECT_EQ(panel.Working().Kind(), TColorSpecKind::cskSolid);
    EXPECT_EQ(panel.Working().Color(), clRed);
    EXPECT_TRUE(panel.KindButton(0)->isChecked());
    EXPECT_EQ(changes, 1) << "one change for the dialog's preview";
}

TEST_F(ColorPanel, HistorySettingsSwitchItsUseAndClearIt)
{
    Record(clRed);
    const QString file = QString::fromStdString(ExpandMacros("$(ColorSpecHistory)"));
    ASSERT_TRUE(QFile::exists(file));
    TfrmColorSpec panel;
    const auto choose = [&](const char* text) {
        WithHistoryMenu(panel, [&](QMenu& menu) {
            QAction* entry = SettingsEntry(menu, QString::fromUtf8(text));
            ASSERT_NE(entry, nullptr) << text;
            entry->trigger();
        });
    };
    // Turns the history off, so blue goes unrecorded; turning it back on shows red plus the
    // settings submenu.
    choose("履歴を使用しない");
    EXPECT_FALSE(GetSettingBool("UseColorSpecHistory", true));
    panel.ChooseColor(clBlue);
    panel.Result();
    choose("履歴を使用する");
    EXPECT_TRUE(GetSettingBool("UseColorSpecHistory", false));
    WithHistoryMenu(panel, [](QMenu& menu) { EXPECT_EQ(menu.actions().size(), 2) << "blue went unrecorded"; });
    choose("履歴の消去");
    // Clearing deletes the file, leaving only the settings submenu.
    EXPECT_FALSE(QFile::exists(file));
    WithHistoryMenu(panel, [](QMenu& menu) { EXPECT_EQ(menu.actions().size(), 1); });
}

// The swatches keep the panel's seven stop colours. A reversal that left
// them behind was undone by the next stop count change, and a swatch's
// colour grid opened on the colour its stop had before.
TEST_F(ColorPanel, ReversedStopsStayReversedForTheSwatchesAndTheStopCount)
{
    constexpr TColor kYellow = 0x00FFFF;
    constexpr TColor kAqua = 0xFFFF00;
    TfrmColorSpec panel;
    panel.Load(*Gradient(TGradKind::rgkSimple, {clRed, clLime, clBlue}));
    panel.show();
    PanelButton(panel, QStringLiteral("色を反転"))->click();
    ASSERT_EQ(panel.Working().GradColors().Colors(), (std::vector<TColor>{clBlue, clLime, clRed}));

    panel.StopButton(0)->click();
    // Clicking the swatch opens its colour grid as a child of the button.
    auto* grid = panel.StopButton(0)->findChild<TColorGridWindow*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Color(), clBlue) << "the grid opens on the stop's colour";
    // OnPick acts as the user picking a colour, replacing the first of the reversed stops.
    grid->OnPick(kYellow);
    grid->close();
    EXPECT_EQ(panel.Working().GradColors().Colors(), (std::vector<TColor>{kYellow, clLime, clRed}));

    // The fourth stop comes from the panel's own initial stops.
    panel.StopCountEdit()->setValue(4);
    // The three edited stops survive the count change in their reversed order.
    EXPECT_EQ(panel.Working().GradColors().Colors(), (std::vector<TColor>{kYellow, clLime, clRed, kAqua}));
}

// Whether all of control is inside the panel and inside every widget it sits
// in, so that none of it is cut off.
bool ShowsWhole(const QWidget& control, const QWidget& panel)
{
    // Intersects the control's rectangle with the panel and with each widget around it. Any
    // clipping makes the result smaller than the whole rectangle.
    const QRect whole(control.mapTo(&panel, QPoint(0, 0)), control.size());
    QRect shown = whole & panel.rect();
    for (const QWidget* around = control.parentWidget(); around && around != &panel; around = around->parentWidget())
        shown &= QRect(around->mapTo(&panel, QPoint(0, 0)), around->size());
    return shown == whole;
}

// Each page shown as a user sees it (ORVELLA_SCREENSHOT_DIR: where to leave
// the pictures, for looking at them under a real display).
TEST_F(ColorPanel, EachPageShowsItsControls)
{
    TfrmColorSpec panel;
    // A fixed size keeps the layout the same for every run.
    panel.resize(520, 300);
    panel.Load(*Gradient(TGradKind::rgkCircleToRim, {0x2080F0, 0xF0D040, 0x30A030}));
    panel.show();
    const char* names[] = {"color", "picture", "gradient"};
    for (int kind = 0; kind < 3; ++kind) {
        panel.KindButton(kind)->click();
        EXPECT_TRUE(panel.KindButton(kind)->isChecked()) << "the page the user chose, also without a picture yet";
        const QImage shot = panel.grab().toImage();
        int controls = 0;
        for (const QWidget* control : panel.findChildren<QWidget*>()) {
            // Hidden controls belong to other pages, so they are skipped.
            if (!control->isVisible())
                continue;
            ++controls;
            EXPECT_TRUE(ShowsWhole(*control, panel))
                << names[kind] << ": " << control->metaObject()->className() << " cut off";
        }
        // More than ten visible controls per page, so an empty page fails.
        EXPECT_GT(controls, 10) << names[kind];
        // Pictures are saved only when the environment variable names a folder.
        if (const char* folder = std::getenv("ORVELLA_SCREENSHOT_DIR"))
            shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/color_panel_%1.png").arg(names[kind]));
    }
}

TEST(GradientPresetFile, ReadsTheShippedPresetsAndRefusesBadLines)
{
    // The build supplies the shipped preset file's path through this macro.
    QFile file(QStringLiteral(ORVELLA_PRESET_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::vector<TGradientPreset> presets =
        ParseGradientPresets(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // The first preset has three stops and the third has two.
    ASSERT_EQ(presets.size(), 84u);
    EXPECT_EQ(presets[0], (TGradientPreset{0x0000FF, 0x00FFFF, 0x5DD82C}));
    EXPECT_EQ(presets[2], (TGradientPreset{0x4F2F4F, 0x007CFF}));
    for (const TGradientPreset& preset : presets)
        EXPECT_TRUE(preset.size() >= 2 && preset.size() <= 7);

    // Each of these lines is refused with runtime_error: one colour alone is too few, and eight
    // colours exceed the seven-stop limit the loop above checks.
    for (const char* bad : {"$000000FF", "$000000FF,red", "$0000FF,$00FF0000", "$01000000,$00000000",
                            "$0,$1,$2,$3,$4,$5,$6,$7"})
        EXPECT_THROW(ParseGradientPresets(bad), std::runtime_error) << bad;
    // A comment line, a blank line and a CR LF ending are all accepted, leaving one preset.
    EXPECT_EQ(ParseGradientPresets("# note\n\n$00000000,$00FFFFFF\r\n").size(), 1u);
}

}  // namespace
}  // namespace orvella
