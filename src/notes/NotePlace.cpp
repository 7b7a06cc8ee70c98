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
        if (leftButtonHeld().has_value())
            FPoll.start();
        else
            QCoreApplication::instance()->installEventFilter(this);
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

// A monitor plugged in or out, or a screen changing size: the notes are
// placed again once the changes (often several in a row) are over.
void watchScreens()
{
    static QPointer<QTimer> settle;
    if (settle || !QCoreApplication::instance())
        return;
    settle = new QTimer(QCoreApplication::instance());
    settle->setSingleShot(true);
    settle->setInterval(250);
    QObject::connect(settle, &QTimer::timeout, settle, [] { runGuarded(TNoteForm::placeAllOnScreens); });
    const auto watch = [](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, settle, [] { settle->start(); });
        QObject::connect(screen, &QScreen::availableGeometryChanged, settle, [] { settle->start(); });
    };
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, settle, [watch](QScreen *screen) {
        watch(screen);
        settle->start();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, settle, [] { settle->start(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, settle, [] { settle->start(); });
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
    setGeometry(cascade().next(FPlace.size()));
}

void TNoteForm::placeAllOnScreens()
{
    // Rescued notes are cascaded afresh: the primary screen may be another one now.
    for (TNoteForm *note : allNotes())
        note->setRescued(false);
    for (TNoteForm *note : allNotes())
        if (note->isVisible())
            note->placeOnScreens();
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
