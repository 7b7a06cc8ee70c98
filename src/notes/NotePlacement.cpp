#include "notes/NotePlacement.h"

#include <QRegion>

#include <algorithm>

bool titleBarReachable(const QRect &place, const QList<QRect> &areas)
{
    QRegion screens;
    for (const QRect &area : areas)
        screens += area;
    const QRect titleBar(place.x(), place.y(), place.width(), NoteTitleHeight);
    return !titleBar.isEmpty() && (QRegion(titleBar) - screens).isEmpty();
}

TCascade::TCascade(const QRect &area)
    : FArea(area)
    , FNext(area.topLeft())
    , FTop(area.y())
{
}

QRect TCascade::next(const QSize &size, const QList<QRect> &keepClear)
{
    // Further places are tried while one lies over a title bar to keep
    // clear; when none is free, the first place is taken after all.
    const QRect first = step(size);
    const TCascade afterFirst = *this;
    QRect place = first;
    for (int tries = 0; tries < MaxCascadeTries; ++tries) {
        if (std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect &bar) { return bar.intersects(place); }))
            return place;
        place = step(size);
    }
    *this = afterFirst;
    return first;
}

QRect TCascade::step(const QSize &size)
{
    // A note larger than the area is fitted by its top-left part.
    const int width = std::min(size.width(), FArea.width());
    const int height = std::min(size.height(), FArea.height());
    const int bottom = FArea.y() + FArea.height();
    if (FNext.y() + height > bottom)
        FNext.setY(FTop);
    if (FNext.x() + width > FArea.x() + FArea.width()) {
        // A little lower than the notes placed from the corner before, so
        // the right end of each of their title bars stays in sight.
        ++FRestarts;
        FTop = FArea.y() + 8 * (1 + (FRestarts - 1) % 3);
        FNext = QPoint(FArea.x(), FTop);
    }
    if (FNext.y() + height > bottom)
        FNext.setY(FArea.y());
    const QRect place(FNext, size);
    FNext += QPoint(CascadeStep, CascadeStep);
    return place;
}
