/*
 * Converts points between logical coordinates and device pixels across several screens, each
 * described by its logical geometry and pixel ratio. A screen's device area keeps the logical
 * top-left corner but scales the size by the factor. The screen for a point is found by that
 * device area or by the logical one. A point that lies on no screen falls back to the first entry,
 * which currentScreenScales fills with the primary screen.
 */
#include "platform/system/ScreenUnits.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QRect deviceArea(const ScreenScale &screen)
{
    return QRect(screen.logical.topLeft(), screen.logical.size() * screen.factor);
}

template <class Area>
const ScreenScale *screenHolding(QPoint point, const QList<ScreenScale> &screens, Area area)
{
    for (const ScreenScale &screen : screens)
        if (area(screen).contains(point))
            return &screen;
    // For an empty list this returns nullptr, and both converters then return the point unchanged.
    return screens.isEmpty() ? nullptr : &screens.front();
}
} // namespace

QList<ScreenScale> currentScreenScales()
{
    QList<ScreenScale> scales;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        scales.append({primary->geometry(), primary->devicePixelRatio()});
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            scales.append({screen->geometry(), screen->devicePixelRatio()});
    return scales;
}

QPoint logicalFromDevice(QPoint device, const QList<ScreenScale> &screens)
{
    const ScreenScale *screen = screenHolding(device, screens, deviceArea);
    if (!screen)
        return device;
    const QPoint origin = screen->logical.topLeft();
    // Example: a screen at (1920,0) with factor 2 maps device (2920,100) to (1920,0) plus
    // (1000,100)/2, which is (2420,50); QPoint arithmetic with a real factor rounds to whole
    // pixels.
    return origin + (device - origin) / screen->factor;
}

QPoint deviceFromLogical(QPoint logical, const QList<ScreenScale> &screens)
{
    const ScreenScale *screen = screenHolding(logical, screens, [](const ScreenScale &s) { return s.logical; });
    if (!screen)
        return logical;
    const QPoint origin = screen->logical.topLeft();
    return origin + (logical - origin) * screen->factor;
}
