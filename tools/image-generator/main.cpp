// orvella-image-generator OUTDIR SOURCE...
// Draws the program's picture strips from their readable descriptions
// (data/images/*.pictures) into OUTDIR/NAME.png at 96 dpi and
// OUTDIR/NAME@2x.png at 192 dpi, exactly twice as large.
//
// A description names one strip, its palettes and its pictures:
//
//   strip NAME COLUMNS ROWS CELL        cells of CELL x CELL pixels at 96 dpi
//   palette NAME                        the colour entries that follow
//     COLOUR-NAME #RRGGBB               or none: nothing is drawn with it
//   picture NAME                        the shapes that follow, in cell units
//     rect X Y W H [KEY=VALUE...]       KEY: fill, stroke (a palette colour,
//     circle CX CY R [...]                #RRGGBB or none), width (stroke
//     ring CX CY R HOLE [...]             width), radius (rect corners)
//     line X1 Y1 X2 Y2 [...]
//     poly X,Y X,Y ... [...]
//     use PICTURE                       the shapes of an earlier picture
//   cell INDEX PICTURE PALETTE [DX DY]  draws a picture into a cell, moved
//
// The strip's name is its file's name in upper case. Cells no line names
// stay transparent. A stroke one unit wide on a
// coordinate ending in .5 falls on whole pixels at both densities.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// These limits bound one strip's size and its parsed numbers. Thirty-two by thirty-two cells of
// 256 pixels, the largest allowed, give an 8192-pixel square at 1x and 16384 at 2x.
constexpr int kMaxCells = 1024;
constexpr int kMaxCellSize = 256;
constexpr double kMaxCoordinate = 4096;

// main catches this as any std::exception and prints its "where: what" text.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every validation failure in reading or drawing throws through here, so one bad line stops the
// whole run.
[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw SourceError((where + ": " + what).toStdString());
}

// fill and stroke keep the words as written and are resolved against a palette only when drawn, so
// one picture can be drawn with several palettes.
struct Shape {
    enum class Kind { Rect, Circle, Ring, Line, Poly } kind = Kind::Rect;
    std::vector<double> numbers;  // rect: x y w h; circle: cx cy r; ring: cx cy r hole; line: x1 y1 x2 y2
    QPolygonF points;             // poly
    QString fill = "none", stroke = "none";
    // These are the values used when a shape gives no width or radius setting.
    double width = 1, radius = 0;
    // Holds "FILE:LINE" of the shape's line, so errors found at drawing time still point at the
    // source.
    QString where;
};

struct Cell {
    int index = 0;
    QString picture, palette;
    double dx = 0, dy = 0;
    QString where;
};

struct Strip {
    QString name;
    int columns = 0, rows = 0, cellSize = 0;
    // Maps palette name to colour name to colour; pictures maps a picture name to its shapes in
    // drawing order.
    QHash<QString, QHash<QString, QColor>> palettes;
    QHash<QString, std::vector<Shape>> pictures;
    std::vector<Cell> cells;
};

// Accepts fractions and exponents, within plus or minus kMaxCoordinate. It checks widths, radii
// and cell offsets as well as positions.
double number(const QString& text, const QString& where)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value < -kMaxCoordinate || value > kMaxCoordinate)
        fail(where, "not a number in range: " + text);
    return value;
}

// Both bounds are inclusive.
int whole(const QString& text, const QString& where, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        fail(where, QStringLiteral("not a whole number from %1 to %2: %3").arg(low).arg(high).arg(text));
    return value;
}

QColor hexColour(const QString& text, const QString& where)
{
    const QColor colour(text);
    // QColor alone also accepts colour names and other forms, so the '#' and seven-character
    // checks narrow the word to #RRGGBB.
    if (!text.startsWith('#') || text.size() != 7 || !colour.isValid())
        fail(where, "not a colour #RRGGBB: " + text);
    return colour;
}

// Reads the shape's words after the kind: positional numbers, then settings.
Shape parseShape(const QStringList& words, const QString& where)
{
    Shape shape;
    shape.where = where;
    // words is never empty here, because readStrip skips empty lines before splitting.
    const QString kind = words[0];
    // wanted stays 0 for poly, whose count is checked as at least three points instead.
    std::size_t wanted = 0;
    if (kind == "rect") {
        shape.kind = Shape::Kind::Rect;
        wanted = 4;
    } else if (kind == "circle") {
        shape.kind = Shape::Kind::Circle;
        wanted = 3;
    } else if (kind == "ring") {
        shape.kind = Shape::Kind::Ring;
        wanted = 4;
    } else if (kind == "line") {
        shape.kind = Shape::Kind::Line;
        wanted = 4;
    } else if (kind == "poly") {
        shape.kind = Shape::Kind::Poly;
    } else {
        fail(where, "unknown shape: " + kind);
    }
    for (int i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        // A key needs text before '='. A word starting with '=' falls through to the number or
        // point parsing below and fails there.
        const qsizetype equals = word.indexOf('=');
        if (equals > 0) {
            const QString key = word.left(equals), value = word.mid(equals + 1);
            if (key == "fill")
                shape.fill = value;
            else if (key == "stroke")
                shape.stroke = value;
            else if (key == "width")
                shape.width = number(value, where);
            else if (key == "radius")
                shape.radius = number(value, where);
            else
                fail(where, "unknown setting: " + key);
        } else if (shape.kind == Shape::Kind::Poly) {
            // A point must be written X,Y with no space, because the line was already split on
            // spaces.
            const QStringList xy = word.split(',');
            if (xy.size() != 2)
                fail(where, "a point is X,Y: " + word);
            shape.points << QPointF(number(xy[0], where), number(xy[1], where));
        } else {
            shape.numbers.push_back(number(word, where));
        }
    }
    // Settings and numbers may be interleaved, since only the word's form decides which it is.
    // "rect 1 2 3 fill=a" gives three numbers against four wanted and fails.
    if (shape.kind == Shape::Kind::Poly ? shape.points.size() < 3 : shape.numbers.size() != wanted)
        fail(where, "wrong number of values for " + kind);
    if (shape.width <= 0 || shape.radius < 0)
        fail(where, "width must be positive and radius not negative");
    return shape;
}

Strip readStrip(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(fileName, "cannot be read");
    Strip strip;
    QString palette, picture;
    QTextStream in(&file);
    // palette or picture names the block now open. Each header clears the other and a cell line
    // clears both, so at most one block is open at a time.
    for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
        // Blank and comment lines are counted too, so the numbers match the file as seen in an
        // editor.
        const QString where = QStringLiteral("%1:%2").arg(QFileInfo(fileName).fileName()).arg(lineNumber);
        const QString line = in.readLine().trimmed();
        // The line is trimmed first, so indented colour and shape lines work, and so does a '#'
        // comment preceded by spaces.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const QString& key = words[0];
        if (key == "strip") {
            if (words.size() != 5 || !strip.name.isEmpty())
                fail(where, "one strip line: strip NAME COLUMNS ROWS CELL");
            strip.name = words[1];
            strip.columns = whole(words[2], where, 1, kMaxCells);
            strip.rows = whole(words[3], where, 1, kMaxCells);
            strip.cellSize = whole(words[4], where, 1, kMaxCellSize);
            // Each dimension alone may reach kMaxCells, so the product is checked too: 40 columns
            // by 30 rows is 1200 and fails.
            if (strip.columns * strip.rows > kMaxCells)
                fail(where, "too many cells");
        } else if (key == "palette") {
            if (words.size() != 2)
                fail(where, "palette NAME");
            palette = words[1];
            picture.clear();
            // operator[] creates an empty palette, so a palette with no colours still exists for a
            // cell to name; repeating a name reopens the palette and adds to it.
            strip.palettes[palette];
        } else if (key == "picture") {
            if (words.size() != 2)
                fail(where, "picture NAME");
            picture = words[1];
            palette.clear();
            // As with palettes, this creates the picture even if no shape follows, and a repeated
            // header appends to it.
            strip.pictures[picture];
        } else if (key == "cell") {
            if (words.size() != 4 && words.size() != 6)
                fail(where, "cell INDEX PICTURE PALETTE [DX DY]");
            // A cell's index range depends on the strip's size, so the strip line must come first.
            if (strip.name.isEmpty())
                fail(where, "a cell before the strip line");
            Cell cell;
            cell.where = where;
            cell.index = whole(words[1], where, 0, strip.columns * strip.rows - 1);
            cell.picture = words[2];
            cell.palette = words[3];
            if (words.size() == 6) {
                cell.dx = number(words[4], where);
                cell.dy = number(words[5], where);
            }
            strip.cells.push_back(cell);
            // Clearing both blocks makes any colour or shape line after a cell an unexpected line.
            palette.clear();
            picture.clear();
        } else if (!palette.isEmpty()) {
            if (words.size() != 2)
                fail(where, "a palette colour is NAME #RRGGBB or NAME none");
            // none is stored as transparent; its zero alpha later makes drawShape use no pen or
            // brush.
            strip.palettes[palette][key] = words[1] == "none" ? QColor(Qt::transparent) : hexColour(words[1], where);
        } else if (!picture.isEmpty() && key == "use") {
            const auto earlier = strip.pictures.constFind(words.value(1));
            // value(1) gives an empty name when the word is missing, and no picture has one. The
            // self check is needed because the current picture's header already created it, so it
            // would otherwise be found.
            if (words.size() != 2 || earlier == strip.pictures.constEnd() || words[1] == picture)
                fail(where, "use names an earlier picture");
            // The shapes are copied at read time, so shapes added to the earlier picture
            // afterwards do not reach this one.
            const std::vector<Shape> shapes = *earlier;
            strip.pictures[picture].insert(strip.pictures[picture].end(), shapes.begin(), shapes.end());
        } else if (!picture.isEmpty()) {
            strip.pictures[picture].push_back(parseShape(words, where));
        } else {
            fail(where, "unexpected line: " + line);
        }
    }
    if (strip.name.isEmpty())
        fail(fileName, "no strip line");
    // The build knows the files it waits for by the source's name.
    if (strip.name != QFileInfo(fileName).completeBaseName().toUpper())
        fail(fileName, "the strip must be named like its file: " + strip.name);
    return strip;
}

// A colour word of a shape: a palette entry, #RRGGBB or none.
QColor resolve(const QString& word, const QHash<QString, QColor>& palette, const QString& where)
{
    // The word is checked as none first, then as #RRGGBB, and only then looked up in the palette.
    if (word == "none")
        return Qt::transparent;
    if (word.startsWith('#'))
        return hexColour(word, where);
    const auto it = palette.find(word);
    if (it == palette.end())
        fail(where, "the palette has no colour " + word);
    return *it;
}

void drawShape(QPainter& painter, const Shape& shape, const QHash<QString, QColor>& palette)
{
    const QColor fill = resolve(shape.fill, palette, shape.where);
    const QColor stroke = resolve(shape.stroke, palette, shape.where);
    // Square caps and mitre joins keep line ends and corners square.
    QPen pen(stroke, shape.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // Zero alpha, from none or a transparent palette colour, turns that part off instead of
    // painting it invisibly.
    painter.setPen(stroke.alpha() ? pen : QPen(Qt::NoPen));
    painter.setBrush(fill.alpha() ? QBrush(fill) : QBrush(Qt::NoBrush));
    const std::vector<double>& n = shape.numbers;
    switch (shape.kind) {
    case Shape::Kind::Rect:
        if (shape.radius > 0)
            painter.drawRoundedRect(QRectF(n[0], n[1], n[2], n[3]), shape.radius, shape.radius);
        else
            painter.drawRect(QRectF(n[0], n[1], n[2], n[3]));
        break;
    case Shape::Kind::Circle:
        painter.drawEllipse(QPointF(n[0], n[1]), n[2], n[2]);
        break;
    case Shape::Kind::Ring: {
        QPainterPath ring;
        // With the odd-even rule, the area inside both circles counts twice and stays empty, so
        // the band between the radii is drawn whichever of R and HOLE is larger.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(QPointF(n[0], n[1]), n[2], n[2]);
        ring.addEllipse(QPointF(n[0], n[1]), n[3], n[3]);
        painter.drawPath(ring);
        break;
    }
    case Shape::Kind::Line:
        painter.drawLine(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
        break;
    case Shape::Kind::Poly:
        painter.drawPolygon(shape.points);
        break;
    }
}

QImage render(const Strip& strip, int scale)
{
    // At scale 2 each side is exactly twice the 1x size: 4 columns of 16-pixel cells give 64
    // pixels at 1x and 128 at 2x.
    QImage image(strip.columns * strip.cellSize * scale, strip.rows * strip.cellSize * scale,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Cells are drawn in line order, so a later cell with the same index paints over the earlier
    // one.
    for (const Cell& cell : strip.cells) {
        const auto picture = strip.pictures.find(cell.picture);
        if (picture == strip.pictures.end())
            fail(cell.where, "no picture " + cell.picture);
        const auto palette = strip.palettes.find(cell.palette);
        if (palette == strip.palettes.end())
            fail(cell.where, "no palette " + cell.palette);
        // save and restore undo the clip and transforms, so each cell starts from the image's own
        // coordinates.
        painter.save();
        // Indices run row by row. With 4 columns, index 6 is column 2, row 1; at scale 2 with
        // 16-pixel cells, left is 64 and top is 32.
        const int left = (cell.index % strip.columns) * strip.cellSize * scale;
        const int top = (cell.index / strip.columns) * strip.cellSize * scale;
        // The clip is set in device pixels before any transform, so shapes or offsets reaching
        // outside the cell are cut at its edge rather than spilling into neighbours.
        painter.setClipRect(left, top, strip.cellSize * scale, strip.cellSize * scale);
        painter.translate(left, top);
        // Scaling after the move to the cell puts shape coordinates and DX DY in 1x units at both
        // densities.
        painter.scale(scale, scale);
        painter.translate(cell.dx, cell.dy);
        for (const Shape& shape : *picture)
            drawShape(painter, shape, *palette);
        painter.restore();
    }
    painter.end();
    // Painting happens in the premultiplied format; the returned image holds straight-alpha
    // colours.
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv)
{
    // At least an output folder and one source are needed; usage errors exit with 2, while source
    // and output errors exit with 1.
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvella-image-generator OUTDIR SOURCE...\n");
        return 2;
    }
    try {
        const QString outDir = QString::fromLocal8Bit(argv[1]);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(outDir))
            fail(outDir, "cannot be made");
        for (int i = 2; i < argc; ++i) {
            const Strip strip = readStrip(QString::fromLocal8Bit(argv[i]));
            // Both densities come from one parsed strip. An error at any source stops the run, but
            // the images already written for earlier sources stay.
            for (const int scale : {1, 2}) {
                const QString name = outDir + '/' + strip.name + (scale == 2 ? "@2x" : "") + ".png";
                if (!render(strip, scale).save(name, "PNG"))
                    fail(name, "cannot be written");
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvella-image-generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
