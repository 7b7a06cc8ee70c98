#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a note shows when the place the notes file holds for it cannot be
// used: it lies on no screen (a monitor is missing), or its title bar,
// which the note is moved by, is not wholly on the screens.

constexpr int NoteTitleHeight = 28;
// Rescued notes go down and right by this much each, so every title bar
// stays in sight: it is taller than the title bar.
constexpr int CascadeStep = 32;
// About three rounds of the cascade on a common screen.
constexpr int MaxCascadeTries = 100;

// Whether the whole title bar of a note at `place` lies on the areas (the
// screens' work areas), so that it can be seen and dragged.
bool titleBarReachable(const QRect &place, const QList<QRect> &areas);

// Places rescued notes one after the other on an area, from its top-left
// corner down and right by CascadeStep. A note that would reach past the
// bottom starts a new run at the top, right of every note of the run
// before; one that would reach past the right edge starts again from the
// top-left corner, a little lower each time (up to three times). Each note
// lies wholly on the area where it fits, and always with its top-left
// corner on it.
class TCascade
{
public:
    explicit TCascade(const QRect &area = QRect());

    const QRect &area() const { return FArea; }
    // The place of the next note of this size. Places that lie over one of
    // the rectangles in keepClear (the title bars of notes that stay where
    // they are) are passed over, as long as a free one comes within
    // MaxCascadeTries places.
    QRect next(const QSize &size, const QList<QRect> &keepClear = {});

private:
    QRect step(const QSize &size);

    QRect FArea;
    QPoint FNext;
    int FTop; // where runs start
    int FRestarts = 0;
};
