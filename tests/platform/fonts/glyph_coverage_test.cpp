// Coverage of outlines through FreeType's rasteriser: exact where an edge
// lies on a pixel boundary, composed as black painted over, and close to
// what Qt's own anti-aliased fill gives for curves.

#include "platform/fonts/glyph_coverage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

namespace orvella {
namespace {

// Alpha8 keeps one coverage byte per pixel, so a zero fill starts every pixel uncovered and at()
// reads that byte straight from the scanline.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_Alpha8);
    image.fill(0);
    return image;
}

int at(const QImage& image, int x, int y) { return image.constScanLine(y)[x]; }

QPainterPath rect(double left, double top, double right, double bottom)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    return path;
}

TEST(PathCoverage, WholePixelEdgesCoverExactlyTheirPixelsAtTheOrigin)
{
    QImage image = blank(10, 8);
    // The origin is subtracted from path coordinates, so the rectangle lands on image columns 2 to
    // 5 and rows 3 to 4. These are whole pixels, so they read 255 and every other pixel reads 0.
    ASSERT_TRUE(AddPathCoverage(rect(102, 53, 106, 55), image, QPoint(100, 50)));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(at(image, x, y), (x >= 2 && x < 6 && y >= 3 && y < 5) ? 255 : 0) << x << "," << y;
}

TEST(PathCoverage, AHalfCoveredColumnTwiceComposesAsPaintOverPaint)
{
    QImage image = blank(4, 4);
    // Column 1 spans 1 to 2 and the rectangle covers its right half, so one pass gives about 128.
    ASSERT_TRUE(AddPathCoverage(rect(1.5, 0, 2, 4), image, QPoint(0, 0)));
    const int once = at(image, 1, 1);
    EXPECT_NEAR(once, 128, 1);
    ASSERT_TRUE(AddPathCoverage(rect(1.5, 0, 2, 4), image, QPoint(0, 0)));
    // Painting over multiplies what is left uncovered: with once at 128 the second pass adds
    // (128*127+127)/255 = 64, so the pixel reads 192.
    EXPECT_EQ(at(image, 1, 1), once + (once * (255 - once) + 127) / 255);
    EXPECT_EQ(at(image, 0, 1), 0);
    EXPECT_EQ(at(image, 2, 1), 0);
}

TEST(PathCoverage, FollowsThePathsFillRule)
{
    // Two squares drawn the same way round, one inside the other.
    QPainterPath nested = rect(0, 0, 8, 8);
    // Both squares run the same way, so the inner one has winding number 2: odd-even leaves it a
    // hole, winding fills it, and the corner (0,0) is covered either way.
    nested.addPath(rect(2, 2, 6, 6));
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        nested.setFillRule(rule);
        QImage image = blank(8, 8);
        ASSERT_TRUE(AddPathCoverage(nested, image, QPoint(0, 0)));
        EXPECT_EQ(at(image, 0, 0), 255);
        EXPECT_EQ(at(image, 4, 4), rule == Qt::WindingFill ? 255 : 0) << rule;
    }
}

TEST(PathCoverage, ACurveCoversAboutWhatQtsFillCovers)
{
    QPainterPath circle;
    circle.addEllipse(QPointF(20.3, 18.7), 15.2, 11.9);
    QImage ours = blank(40, 40);
    ASSERT_TRUE(AddPathCoverage(circle, ours, QPoint(0, 0)));
    QImage qts = blank(40, 40);
    {
        // The painter is scoped so that it ends, with its fill finished in qts, before the pixels
        // are compared.
        QPainter painter(&qts);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(circle, Qt::black);
    }
    long sumOurs = 0, sumQts = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Each pixel may differ by up to 48 of 255, but the total coverage must agree within
            // 1%.
            EXPECT_LE(std::abs(at(ours, x, y) - at(qts, x, y)), 48) << x << "," << y;
            sumOurs += at(ours, x, y);
            sumQts += at(qts, x, y);
        }
    EXPECT_NEAR(double(sumOurs), double(sumQts), sumQts * 0.01);
}

TEST(PathCoverage, RefusesWhatItCannotRasteriseAndLeavesTheImageAlone)
{
    QImage wrongFormat(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(AddPathCoverage(rect(0, 0, 2, 2), wrongFormat, QPoint(0, 0)));

    QImage image = blank(4, 4);
    // A rectangle this wide is refused, and every pixel must stay at 0.
    EXPECT_FALSE(AddPathCoverage(rect(0, 0, 3e7, 2), image, QPoint(0, 0)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(image, x, y), 0);

    // Nothing to draw is no failure.
    EXPECT_TRUE(AddPathCoverage(QPainterPath(), image, QPoint(0, 0)));
}

TEST(PathCoverage, PartsOutsideTheImageAreCutAway)
{
    QImage image = blank(4, 4);
    // The first rectangle reaches only pixels (0,0) to (1,1) of the image and the second only
    // (3,3), so (2,2) stays uncovered.
    ASSERT_TRUE(AddPathCoverage(rect(-50, -50, 2, 2), image, QPoint(0, 0)));
    ASSERT_TRUE(AddPathCoverage(rect(3, 3, 90, 90), image, QPoint(0, 0)));
    EXPECT_EQ(at(image, 0, 0), 255);
    EXPECT_EQ(at(image, 1, 1), 255);
    EXPECT_EQ(at(image, 2, 2), 0);
    EXPECT_EQ(at(image, 3, 3), 255);
}

}  // namespace
}  // namespace orvella
