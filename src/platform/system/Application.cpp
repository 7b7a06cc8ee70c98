#include "platform/system/Application.h"

#include "platform/system/ErrorReport.h"
#include "platform/system/WindowClass.h"
#include "platform/system/WindowTraits.h"
#include "platform/widgets/MessageBox.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Velnor speaks German whatever the user's locale, and so must the dialogs
// and the calendar that Qt draws for it.
void speakGerman(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}
} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velnor"));
    setApplicationVersion(QStringLiteral(VELNOR_VERSION_TEXT));
    // The application ID names the desktop entry and the window class, so the
    // desktop shows Velnor's windows and notifications under its menu entry.
    setDesktopFileName(QStringLiteral(VELNOR_APP_ID));
    setWindowClass(QStringLiteral(VELNOR_APP_ID));
    setStyle(QStringLiteral("Fusion"));
    speakGerman(*this);
    setQuitOnLastWindowClosed(false);
    watchWindowPlacement();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
