#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT arrive as a Qt signal on the user-interface
// thread, through a self-pipe, so the program ends in order: no question,
// notes written. A busy thread (thousands of windows still painting) would
// reach the pipe only after its queue of window events; every event it
// delivers, and every event it takes from the window system, looks for an
// arrived signal first.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // True from the first signal on, for long work that should not begin
    // or go on when the program is about to end.
    static bool arrived();

Q_SIGNALS:
    void received(int signalNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class NativeEvents;
    void deliver();

    QSocketNotifier *FNotifier = nullptr;
    std::unique_ptr<NativeEvents> FNativeEvents;
};
