#include "platform/widgets/WindowBuffers.h"

#include <QBackingStore>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
// Long enough that a window being resized keeps its buffer between paints.
constexpr int kStillMs = 500;
} // namespace

TWindowBuffers &TWindowBuffers::instance()
{
    static TWindowBuffers *buffers = new TWindowBuffers;
    return *buffers;
}

TWindowBuffers::TWindowBuffers()
{
    FStill.setSingleShot(true);
    FStill.setInterval(kStillMs);
    connect(&FStill, &QTimer::timeout, this, [this] { releaseNow(); });
}

void TWindowBuffers::releaseWhenStill(QWidget *window)
{
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this](QObject *object) { forget(object); });
}

void TWindowBuffers::releaseNow()
{
    for (QWidget *window : std::as_const(FPainted)) {
        QBackingStore *store = window->backingStore();
        if (!store || !window->windowHandle())
            continue;
        // A 1 x 1 buffer never matches the window's size, so Qt paints the
        // whole window into a new one before it shows anything again.
        store->resize(QSize(1, 1));
    }
    FPainted.clear();
}

bool TWindowBuffers::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        if (auto *window = qobject_cast<QWidget *>(watched); window && window->windowHandle()) {
            QWindow *handle = window->windowHandle();
            if (FOwners.contains(handle))
                break;
            handle->installEventFilter(this);
            FOwners.insert(handle, window);
            connect(handle, &QObject::destroyed, this, [this](QObject *gone) { FOwners.remove(gone); });
        }
        break;
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        // A window whose children cover it all gets no paint event of its
        // own; the update request is what every paint goes through.
        if (auto *window = qobject_cast<QWidget *>(watched))
            painting(window);
        else if (QWidget *owner = FOwners.value(watched))
            painting(owner);
        break;
    case QEvent::Expose:
        if (QWidget *window = FOwners.value(watched)) {
            // A buffer given back is a 1 x 1 stand-in; without a full update
            // Qt would flush that instead of painting the window again.
            if (QBackingStore *store = window->backingStore(); store && store->size() != window->size())
                window->update();
            painting(window);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TWindowBuffers::painting(QWidget *window)
{
    FPainted.insert(window);
    FStill.start();
}

void TWindowBuffers::forget(QObject *object)
{
    auto *window = static_cast<QWidget *>(object);
    FPainted.remove(window);
}
