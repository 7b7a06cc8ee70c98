#pragma once

#include <QApplication>

// The application object: no exception may ever reach Qt, so every one that
// escapes an event handler is routed to the central error report here.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
