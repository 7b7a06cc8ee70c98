#pragma once

#include "controls/FolderDialogEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace test {

inline void closeModalDialogs()
{
    // Bounded: a dialog that refused to close must not spin the test forever.
    for (int i = 0; i < 8; ++i) {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->reject();
    }
}

// Runs a script on the folder browser as soon as Execute has opened it, then
// closes whatever dialog is still open, so no test can hang on a modal window.
class BrowserScript
{
public:
    explicit BrowserScript(std::function<void(TFolderBrowser &)> script)
        : FScript(std::move(script))
    {
        // A safety net for a broken run only; a passing test never waits for it.
        FGuard.setSingleShot(true);
        FGuard.setInterval(30000);
        QObject::connect(&FGuard, &QTimer::timeout, &FGuard, [] {
            ADD_FAILURE() << "a dialog was still open and had to be closed";
            closeModalDialogs();
        });
        FGuard.start();
        QTimer::singleShot(0, &FGuard, [this] { run(); });
    }

    bool ran() const { return FRan; }

private:
    void run()
    {
        auto *browser = qobject_cast<TFolderBrowser *>(QApplication::activeModalWidget());
        if (browser) {
            FRan = true;
            FScript(*browser);
        } else {
            ADD_FAILURE() << "no folder browser is open";
        }
        closeModalDialogs();
    }

    std::function<void(TFolderBrowser &)> FScript;
    QTimer FGuard;
    bool FRan = false;
};

} // namespace test
