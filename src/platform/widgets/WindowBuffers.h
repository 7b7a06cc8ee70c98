#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

class QWidget;
class QWindow;

// A still window does not need its pixels in memory: the X server keeps
// what is on screen and sends an expose event when a covered part comes
// back. A window given here drops its buffer once it has stayed unpainted
// for a while and paints in full on its next expose; with hundreds of
// windows that is most of the program's memory, and also the X server's,
// which maps each buffer too.
class TWindowBuffers : public QObject
{
public:
    static TWindowBuffers &instance();

    void releaseWhenStill(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWindowBuffers();
    void releaseNow();
    // The window paints now or is about to: it keeps its buffer until still again.
    void painting(QWidget *window);
    void forget(QObject *object);

    QTimer FStill;
    QSet<QWidget *> FPainted;
    QHash<QObject *, QWidget *> FOwners; // native window → its widget
};
