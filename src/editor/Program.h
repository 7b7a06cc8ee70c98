#pragma once

#include <QObject>

#include <functional>

class QGuiApplication;
class TMainForm;

// The whole program: start-up in order, the message loop, and the end in
// reverse order. Returns the process exit code.
int runVelnor(int argc, char **argv);

// The session manager's two requests: its save request only saves (the user
// may still cancel the logout); its quit ends the program as SIGTERM does.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    // `leave` runs once the notes are saved; without it the event loops end.
    SessionEnd(QGuiApplication &app, TMainForm &editor, std::function<void()> leave = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMainForm &FEditor;
    std::function<void()> FLeave;
};
