// A note's place: the one the notes file holds, which only the user
// changes, and where the window shows it.
#include "notes/NoteForm.h"

#include "notes/NotePlacement.h"
#include "notes/NoteSizing.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/WindowTraits.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// A move or resize the window system makes for the user, from the press on
// a note's title bar or edge until the button is released: what the window
// does meanwhile is the user's doing. Where the X server can be asked, the
// button is looked at while the drag lasts; elsewhere (Wayland) the next
// pointer event that reaches Velnor after the window system let go ends it.
class TUserSizing : public QObject
{
public:
    static TUserSizing &instance()
    {
        static QPointer<TUserSizing> sizing;
        if (!sizing)
            sizing = new TUserSizing(QCoreApplication::instance());
        return *sizing;
    }

    void begin(TNoteForm *note, int edge)
    {
        end();
        FNote = note;
        FEdge = edge;
        FStart = note->geometry();
        if (leftButtonHeld().has_value()) {
            FPoll.start();
            return;
        }
        // Once the press that started it has gone through: it passes the
        // application's filters again on its way to the window.
        QTimer::singleShot(0, this, [this] {
            if (FNote)
                QCoreApplication::instance()->installEventFilter(this);
        });
    }

    bool sizing(const TNoteForm *note) const { return note && FNote == note; }
    // The note goes: nothing of it is followed any more.
    void forget(const TNoteForm *note)
    {
        if (!sizing(note))
            return;
        FNote.clear();
        end();
    }
    int edge() const { return FEdge; }

    void end()
    {
        FPoll.stop();
        QCoreApplication::instance()->removeEventFilter(this);
        QPointer<TNoteForm> note = FNote;
        FNote.clear();
        if (note)
            note->endUserSizing(FEdge, FStart);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: runGuarded([this] { end(); }); break;
        case QEvent::MouseMove:
            // One still on its way from before the window system took over holds the button.
            if (!static_cast<QMouseEvent *>(event)->buttons().testFlag(Qt::LeftButton))
                runGuarded([this] { end(); });
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit TUserSizing(QObject *parent)
        : QObject(parent)
    {
        FPoll.setInterval(30);
        connect(&FPoll, &QTimer::timeout, this, [this] {
            if (leftButtonHeld() != true)
                runGuarded([this] { end(); });
        });
    }

    QPointer<TNoteForm> FNote;
    int FEdge = 0;
    QRect FStart;
    QTimer FPoll;
};

namespace {

// Every note window, in the order they were made: rescued notes are
// cascaded in that order.
QList<TNoteForm *> &allNotes()
{
    static QList<TNoteForm *> notes;
    return notes;
}

int gRescuedCount = 0;

TCascade &cascade()
{
    static TCascade rescued;
    return rescued;
}

QRect primaryWorkArea()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768);
}

QList<QRect> workAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

Qt::Edges qtEdges(int edge)
{
    switch (edge) {
    case EdgeLeft: return Qt::LeftEdge;
    case EdgeRight: return Qt::RightEdge;
    case EdgeTop: return Qt::TopEdge;
    case EdgeBottom: return Qt::BottomEdge;
    case EdgeTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case EdgeTopRight: return Qt::TopEdge | Qt::RightEdge;
    case EdgeBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case EdgeBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

// Where notes stay, their title bars: rescued notes keep clear of them.
QList<QRect> stayingTitleBars(const QRect &area)
{
    QList<QRect> bars;
    for (const TNoteForm *note : allNotes()) {
        if (!note->isVisible() || note->isRescued())
            continue;
        const QRect bar(note->pos(), QSize(note->width(), NoteTitleHeight));
        if (bar.intersects(area))
            bars.append(bar);
    }
    return bars;
}

QPointer<QTimer> gSettle;

// A monitor plugged in or out, a screen changing size, or notes rescued
// while others were still to come: the notes are placed again once the
// changes (often several in a row) are over.
void placeAllSoon()
{
    if (gSettle)
        gSettle->start();
}

void watchScreens()
{
    if (gSettle || !QCoreApplication::instance())
        return;
    QTimer *settle = gSettle = new QTimer(QCoreApplication::instance());
    settle->setSingleShot(true);
    settle->setInterval(250);
    QObject::connect(settle, &QTimer::timeout, settle, [] { runGuarded(TNoteForm::placeAllOnScreens); });
    const auto watch = [settle](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, settle, [settle] { settle->start(); });
        QObject::connect(screen, &QScreen::availableGeometryChanged, settle, [settle] { settle->start(); });
    };
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, settle, [watch, settle](QScreen *screen) {
        watch(screen);
        settle->start();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, settle, [settle] { settle->start(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, settle, [settle] { settle->start(); });
}

} // namespace

void TNoteForm::SetLeft(int value)
{
    FPlace.moveLeft(value);
    placeStored();
}

void TNoteForm::SetTop(int value)
{
    FPlace.moveTop(value);
    placeStored();
}

void TNoteForm::SetWidth(int value)
{
    FPlace.setWidth(std::clamp(value, MinNoteWidth, QWIDGETSIZE_MAX));
    placeStored();
}

void TNoteForm::SetHeight(int value)
{
    FPlace.setHeight(std::clamp(value, MinNoteHeight, QWIDGETSIZE_MAX));
    placeStored();
}

void TNoteForm::placeStored()
{
    if (isVisible()) {
        placeOnScreens();
        return;
    }
    // Whether it must be rescued is decided when it is shown.
    setRescued(false);
    setGeometry(FPlace);
}

void TNoteForm::placeOnScreens()
{
    if (!windowPlacesKnown()) {
        // The compositor places the window; only the size is the note's.
        if (size() != FPlace.size())
            resize(FPlace.size());
        return;
    }
    if (titleBarReachable(FPlace, workAreas())) {
        setRescued(false);
        if (geometry() != FPlace)
            setGeometry(FPlace);
        return;
    }
    if (FRescued) {
        if (size() != FPlace.size())
            resize(FPlace.size());
        return;
    }
    // The first rescued note starts the cascade afresh.
    if (gRescuedCount == 0)
        cascade() = TCascade(primaryWorkArea());
    setRescued(true);
    rescue(stayingTitleBars(cascade().area()));
    // Notes shown after this one may stay where it lies.
    placeAllSoon();
}

void TNoteForm::rescue(const QList<QRect> &keepClear)
{
    setGeometry(cascade().next(FPlace.size(), keepClear));
    // Above the notes that stay: it keeps clear of their title bars, they
    // might not of its.
    raise();
}

void TNoteForm::placeAllOnScreens()
{
    if (!windowPlacesKnown())
        return;
    // Rescued notes are cascaded afresh, after the notes that stay are in
    // place: the primary screen may be another one now.
    const QList<QRect> areas = workAreas();
    QList<TNoteForm *> lost;
    for (TNoteForm *note : allNotes()) {
        note->setRescued(false);
        if (!note->isVisible())
            continue;
        if (titleBarReachable(note->FPlace, areas)) {
            if (note->geometry() != note->FPlace)
                note->setGeometry(note->FPlace);
        } else {
            note->setRescued(true);
            lost.append(note);
        }
    }
    cascade() = TCascade(primaryWorkArea());
    const QList<QRect> keepClear = stayingTitleBars(cascade().area());
    for (TNoteForm *note : lost)
        note->rescue(keepClear);
}

void TNoteForm::settleUserSizing()
{
    TUserSizing::instance().end();
}

void TNoteForm::registerPlace()
{
    allNotes().append(this);
    watchScreens();
}

void TNoteForm::unregisterPlace()
{
    TUserSizing::instance().forget(this);
    setRescued(false);
    allNotes().removeOne(this);
}

void TNoteForm::setRescued(bool rescued)
{
    if (FRescued == rescued)
        return;
    FRescued = rescued;
    gRescuedCount += rescued ? 1 : -1;
}

void TNoteForm::storePlace(const QRect &place)
{
    QRect stored = place;
    // Where the window system tells no places, the stored one stays.
    if (!windowPlacesKnown())
        stored.moveTopLeft(FPlace.topLeft());
    setRescued(false);
    if (stored == FPlace)
        return;
    FPlace = stored;
    Q_EMIT noteChanged();
}

bool TNoteForm::startSystemResize(int edge)
{
    QWindow *handle = windowHandle();
    if (!handle || !handle->startSystemResize(qtEdges(edge)))
        return false;
    beginUserSizing(edge);
    return true;
}

void TNoteForm::beginUserSizing(int edge)
{
    TUserSizing::instance().begin(this, edge);
}

void TNoteForm::followUserSizing()
{
    if (!TUserSizing::instance().sizing(this))
        return;
    // A move keeps the stored size: the window manager may have another.
    storePlace(TUserSizing::instance().edge() == 0 ? QRect(pos(), FPlace.size()) : geometry());
}

void TNoteForm::endUserSizing(int edge, const QRect &start)
{
    // Where the window manager left the window; its last move may still be on the way.
    syncWindowPosition(this);
    if (geometry() == start)
        return; // a click, no drag
    if (edge == 0) {
        storePlace(QRect(pos(), FPlace.size()));
        return;
    }
    QRect place = geometry();
    // On the grid, as Velnor's own resizing does, where the window can be placed.
    if (windowPlacesKnown()) {
        place = sizedRect(edge, place, QPoint());
        if (place != geometry())
            setGeometry(place);
    }
    storePlace(place);
}
