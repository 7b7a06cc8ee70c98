#pragma once

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace test {

// While it exists, message boxes and the colour and file dialogs are the
// real ones, for tests of what the user sees in them.
class RealDialogs
{
public:
    RealDialogs()
        : FAnswerer(setMessageAnswerer(nullptr))
        , FProvider(setDialogProvider(nullptr))
    {
    }
    ~RealDialogs()
    {
        setDialogProvider(FProvider);
        setMessageAnswerer(FAnswerer);
    }
    RealDialogs(const RealDialogs &) = delete;
    RealDialogs &operator=(const RealDialogs &) = delete;

private:
    MessageAnswerer *FAnswerer;
    DialogProvider *FProvider;
};

// Calls act with the next modal dialog once it shows, from the dialog's own
// event loop; act must close the dialog. Polls, so no speed is assumed.
inline void whenModalShows(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

} // namespace test
