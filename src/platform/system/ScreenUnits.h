#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Velnor places windows in logical (device-independent) pixels, as Qt does;
// the X server counts device pixels. Qt maps between them screen by screen:
// a screen keeps its top-left corner and scales the rest of its area by its
// factor (2 at Xft.dpi 192, 1.25 with QT_SCALE_FACTOR=1.25, each its own
// with QT_SCREEN_SCALE_FACTORS).
struct ScreenScale
{
    QRect logical; // the screen's area in logical pixels
    qreal factor = 1; // device pixels per logical pixel
    bool operator==(const ScreenScale &) const = default;
};

// The screens of the application now, the primary first.
QList<ScreenScale> currentScreenScales();

// A point in device pixels in logical pixels, by the screen that holds it
// (the first screen when none does).
QPoint logicalFromDevice(QPoint device, const QList<ScreenScale> &screens);

// A point in logical pixels in device pixels, by the screen that holds it
// (the first screen when none does).
QPoint deviceFromLogical(QPoint logical, const QList<ScreenScale> &screens);
