#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>

namespace folivo {

// Renders a monochrome SVG at exactly pixelSize device pixels (aspect kept,
// centred) and paints every covered pixel in colour, keeping the drawing's
// coverage as alpha. A file that cannot be read gives a transparent image.
QImage renderTintedSvg(const QString& svgPath, const QSize& pixelSize, const QColor& colour);

// An icon drawn from a monochrome SVG in the palette's button-text colour, and
// in its disabled button-text colour for QIcon::Disabled. It renders at
// whatever device-pixel size is asked for, so it stays sharp on any screen.
// The colours are taken now: build the icon again when the palette changes.
QIcon tintedSvgIcon(const QString& svgPath, const QPalette& palette);

} // namespace folivo
