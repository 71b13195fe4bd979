// The site in its window: real mouse and key events through Qt.

#include "app/draw_site_widget.h"
#include "drawing/draw_site.h"
#include "drawing/ghost_list.h"
#include "test_objects.h"

#include "drawing/object_utils.h"
#include "graphics/rect_utils.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// A 1000 x 800 white site with a red box at the left and a blue one at the right, shown in a real
// window that the constructor waits to see exposed.
class SiteWindow : public ::testing::Test {
protected:
    SiteWindow()
    {
        RegisterTestClasses();
        site.Scaler().SetUnitDPI(254);
        site.SetLogWidth(1000);
        site.SetLogHeight(800);
        site.SetColor(clWhite);
        left = &add({0, 0, 254, 254}, clRed);
        right = &add({508, 0, 762, 254}, clBlue);
        window.SetSite(&site);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Cancels any drag outline a test leaves in GhostList(), so it does not carry into the next
    // test.
    ~SiteWindow() override { GhostList().Cancel(); }

    TTestBox& add(TRect box, TColor color)
    {
        // InsertOwnedObject gives the site ownership and AddObject puts the object among those it
        // draws and hit-tests; the tests call both.
        auto& object = static_cast<TTestBox&>(site.InsertOwnedObject(std::make_unique<TTestBox>(box, 0, color)));
        site.AddObject(object);
        return object;
    }

    TDrawSite site;
    TDrawSiteWidget window;
    TTestBox* left = nullptr;
    TTestBox* right = nullptr;
};

TEST_F(SiteWindow, TakesTheSitesSizeAndPaintsIt)
{
    // The window takes its size from the site's logical 1000 x 800 through the scaler, and its
    // column 0 is the black border.
    EXPECT_EQ(window.size(), QSize(378, 303));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(240, 40), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(200, 200), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(0, 200), QColor(Qt::black));  // the border
}

TEST_F(SiteWindow, ClicksSelectAndShiftClicksToggle)
{
    QTest::mouseClick(&window, Qt::LeftButton, {}, {40, 40});
    EXPECT_TRUE(left->Selected());
    QTest::mouseClick(&window, Qt::LeftButton, Qt::ShiftModifier, {240, 40});
    EXPECT_TRUE(left->Selected());
    EXPECT_TRUE(right->Selected());
    // A shift-click on a selected object deselects only that one; the other keeps its selection.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::ShiftModifier, {40, 40});
    EXPECT_FALSE(left->Selected());
    EXPECT_TRUE(right->Selected());
    EXPECT_TRUE(window.hasFocus());
}

TEST_F(SiteWindow, DraggingMovesTheSelectionAndARubberBandSelects)
{
    QTest::mousePress(&window, Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(&window, {60, 70});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {60, 70});
    // A drag of (20, 30) pixels moves the box by (53, 79) units, about 2.65 units a pixel; a drag
    // keeps the box selected.
    EXPECT_EQ(left->Box, (TRect{53, 79, 307, 333}));
    EXPECT_TRUE(left->Selected());

    // The band runs from empty space near the bottom right up to (150, 0); it covers the right box
    // and misses the left one, so only the right one ends up selected.
    QTest::mousePress(&window, Qt::LeftButton, {}, {370, 295});
    QTest::mouseMove(&window, {150, 0});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {150, 0});
    EXPECT_FALSE(left->Selected());
    EXPECT_TRUE(right->Selected());
}

TEST_F(SiteWindow, TheCursorFollowsWhatIsUnderThePointer)
{
    left->SetCursor(crSizeAll);
    QTest::mouseMove(&window, {40, 40});
    EXPECT_EQ(window.cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(&window, {200, 200});
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    // The rotation handles' cursor is the program's own picture.
    left->SetCursor(crRotate);
    QTest::mouseMove(&window, {40, 40});
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(window.cursor().pixmap().isNull());
}

TEST_F(SiteWindow, ADragRepaintsNoObjectTheOutlineNeverMet)
{
    // Lets the first paints finish, so the count read next does not include them.
    QTest::qWait(20);
    const int rightPaints = right->PaintCount;
    QTest::mousePress(&window, Qt::LeftButton, {}, {40, 40});
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(&window, {40 + 3 * step, 40 + 2 * step});
        QApplication::processEvents();
    }
    // The drag steps redraw only the outline, so the right box, which the outline never touched,
    // is not painted at all.
    EXPECT_EQ(right->PaintCount, rightPaints) << "every drag step painted the whole site";
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {64, 56});
    QApplication::processEvents();
    // The drop paints the site afresh once.
    EXPECT_LE(right->PaintCount, rightPaints + 1);
    // A move of (24, 16) pixels moves the box by (63, 42) units.
    EXPECT_EQ(left->Box, (TRect{63, 42, 317, 296}));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 80), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(SiteWindow, ARepaintInTheMiddleOfADragLeavesNoPieceOfTheOutlineBehind)
{
    QTest::mousePress(&window, Qt::LeftButton, {}, {40, 40});
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(&window, {40 + 5 * step, 40 + 5 * step});
        QApplication::processEvents();
    }
    // What a window manager's expose or a handle refresh does meanwhile.
    site.Invalidate();
    window.repaint();
    for (int step = 5; step <= 8; ++step) {
        QTest::mouseMove(&window, {40 + 5 * step, 40 + 5 * step});
        QApplication::processEvents();
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {80, 80});
    // The screen as the drag left it (a grab right away repaints nothing the
    // outline drawing has made current), against the site painted afresh.
    const QImage shown = window.grab().toImage();
    site.Invalidate();
    window.repaint();
    const QImage painted = window.grab().toImage();
    // Any pixel of the outline left behind after the drop would differ from the freshly painted
    // site.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != painted.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(SiteWindow, ASiteOutlivedByItsWindowIsLetGo)
{
    {
        TDrawSiteWidget other;
        // The widget dies at the end of this block while the site lives on.
        other.SetSite(&site);
    }
    // The widget's destruction clears the site's invalidate hook, so the site no longer calls into
    // the window.
    EXPECT_FALSE(site.Host.Invalidate);
    site.Invalidate();  // nobody to tell; must not crash
}

// A site larger than its scrolling parent.
class ScrolledSite : public ::testing::Test {
protected:
    ScrolledSite()
    {
        RegisterTestClasses();
        site.Scaler().SetUnitDPI(254);
        // A 3000 x 3000 site shown in a 200 x 150 scroll area, much larger than what the area can
        // show.
        site.SetLogWidth(3000);
        site.SetLogHeight(3000);
        window = new TDrawSiteWidget;
        window->SetSite(&site);
        area.resize(200, 150);
        // setWidget hands the widget to the scroll area, which deletes it with itself; the fixture
        // keeps only a raw pointer.
        area.setWidget(window);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    ~ScrolledSite() override { window->SetSite(nullptr); }

    TDrawSiteEx site;
    QScrollArea area;
    TDrawSiteWidget* window = nullptr;
};

TEST_F(ScrolledSite, NewObjectsLandInTheVisiblePart)
{
    area.horizontalScrollBar()->setValue(500);
    area.verticalScrollBar()->setValue(400);
    QApplication::processEvents();
    ASSERT_TRUE(site.Host.VisibleRect);
    const TRect visible = site.Host.VisibleRect();
    // After scrolling, the site's visible rectangle starts at the scroll bars' values.
    EXPECT_EQ(visible.TopLeft(), (TPoint{500, 400}));
    auto& box = static_cast<TTestBox&>(site.InsertOwnedObject(std::make_unique<TTestBox>(TRect{0, 0, 100, 100})));
    // PlaceNewObject places the box within the visible part of the site, not at its origin.
    PlaceNewObject(box, site);
    site.AddObject(box);
    EXPECT_TRUE(RectInside(box.BoundsRect(), visible)) << "placed off-screen";
}

TEST_F(ScrolledSite, DropsOverObjectsReachTheSite)
{
    auto& box = static_cast<TTestBox&>(site.InsertOwnedObject(std::make_unique<TTestBox>(TRect{0, 0, 254, 254})));
    site.AddObject(box);
    std::vector<TPoint> over, dropped;
    site.OnDragOver = [&](TDrawSiteEx& target, TPoint p) {
        EXPECT_EQ(&target, &site);
        over.push_back(p);
        return true;
    };
    site.OnDragDrop = [&](TDrawSiteEx&, TPoint p) { dropped.push_back(p); };
    QMimeData data;
    data.setText("dropped");
    // Qt delivers moves and drops to the window that took the drag's entry.
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(QPoint(45, 42), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(45, 42), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_EQ(over, (std::vector<TPoint>{TPoint{40, 40}, TPoint{45, 42}}));
    EXPECT_EQ(dropped, (std::vector<TPoint>{TPoint{45, 42}}));

    // Without a handler that accepts, nothing is taken.
    site.OnDragOver = nullptr;
    QDragEnterEvent refused(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &refused);
    EXPECT_FALSE(refused.isAccepted());

    int started = 0, ended = 0;
    site.OnStartDrag = [&](TDrawSiteEx&) { ++started; };
    site.OnEndDrag = [&](TDrawSiteEx&) { ++ended; };
    // StartDrag and EndDrag each call their handler once.
    site.StartDrag();
    site.EndDrag();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace orvella::test
