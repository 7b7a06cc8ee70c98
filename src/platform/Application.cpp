/*
 * Sets up the application's name, version, style and window placement. Every event delivery runs
 * through runGuarded, and handled stays false unless that delivery completes.
 */
#include "platform/Application.h"

#include "platform/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/WindowTraits.h"

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velnor"));
    setApplicationVersion(QStringLiteral(VELNOR_VERSION_TEXT));
    setStyle(QStringLiteral("Fusion"));
    // The application keeps running while no window is open.
    setQuitOnLastWindowClosed(false);
    watchWindowPlacement();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
