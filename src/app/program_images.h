#pragma once
// Pictures the program ships as strips of equal cells: share/orvella/images/
// NAME.png, with NAME@2x.png beside it for high-density screens. Cells are
// counted row by row from the top left.

#include <QPixmap>
#include <QString>

namespace orvella {

// Cell `index` of the strip `name` laid out in `columns` x `rows` cells, at
// the density of `devicePixelRatio` (the @2x file from 1.5 on, when present).
// An empty pixmap when the file is missing or the index lies outside.
QPixmap ProgramStripPicture(const QString& name, int columns, int rows, int index, qreal devicePixelRatio = 1.0);

}  // namespace orvella
