/*
 * Cuts one cell out of a picture strip in the program's images folder, taking the @2x file on
 * dense screens when it exists. Strips are decoded once and kept in a function-local cache for the
 * rest of the run.
 */
#include "app/program_images.h"

#include "frame/program_macros.h"

#include <QHash>
#include <QImage>

namespace orvella {

namespace {

// Strips are small and asked for on every paint of a list; keep each file.
const QImage& stripImage(const QString& file)
{
    // Missing files are cached as null images too, so each one is looked for only once.
    static QHash<QString, QImage> cache;
    auto it = cache.find(file);
    if (it == cache.end())
        it = cache.insert(file, QImage(file));
    return *it;
}

}  // namespace

QPixmap ProgramStripPicture(const QString& name, int columns, int rows, int index, qreal devicePixelRatio)
{
    // Valid indexes run from 0 to columns * rows - 1, e.g. 0 to 7 for a 4 x 2 strip.
    if (columns <= 0 || rows <= 0 || index < 0 || index >= columns * rows)
        return {};
    const QString folder = QString::fromStdString(ProgramPlaces().ExeDir) + "images/";
    qreal scale = 1.0;
    const QImage* strip = &stripImage(folder + name + ".png");
    if (devicePixelRatio >= 1.5) {
        const QImage& dense = stripImage(folder + name + "@2x.png");
        if (!dense.isNull()) {
            strip = &dense;
            // A cell cut from the @2x file is marked with ratio 2, so it paints at the same
            // logical size as the plain one.
            scale = 2.0;
        }
    }
    if (strip->isNull())
        return {};
    // Integer division: pixels left over at the right or bottom edge belong to no cell.
    const int cellWidth = strip->width() / columns;
    const int cellHeight = strip->height() / rows;
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};
    QPixmap cell = QPixmap::fromImage(
        strip->copy((index % columns) * cellWidth, (index / columns) * cellHeight, cellWidth, cellHeight));
    cell.setDevicePixelRatio(scale);
    return cell;
}

}  // namespace orvella
