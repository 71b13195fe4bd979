#pragma once
// Anti-aliased coverage of outlines (glyphs, underline bars) through
// FreeType's grey rasteriser, straight into an 8-bit coverage image.
//
// Qt's raster engine hands large fills of 8-bit and deeper images to the
// global thread pool in slices and waits for them; for glyph-sized fills
// that hand-over costs more than the filling, and text drew at half speed.

class QImage;
class QPainterPath;
class QPoint;

namespace orvella {

// Adds the coverage of path (device pixels, its own fill rule) to coverage,
// an image of QImage::Format_Alpha8 whose top-left pixel lies at origin, as
// black painted over it would: a + c - a * c / 255. Returns false, with the
// image untouched, for a path FreeType cannot take (far-out coordinates, too
// many points, a malformed outline), so that the caller can fill it another
// way; a failure inside the rasteriser itself may leave part of it drawn.
bool AddPathCoverage(const QPainterPath& path, QImage& coverage, const QPoint& origin);

}  // namespace orvella
