#include "editor/Program.h"

#include "editor/MainForm.h"
#include "editor/NotesFile.h"
#include "editor/TrayIcon.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/MessageBox.h"
#include "platform/TerminationSignals.h"
#include "services/AppGlobals.h"

#include <QLockFile>
#include <QSessionManager>

#include <memory>

namespace {
// Windows cannot place themselves under Wayland; XWayland keeps the notes
// where they were, unless the user chose a platform.
void preferXcbUnderWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void tellAlreadyRunning()
{
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = QStringLiteral("Velnor läuft bereits.\r\n\r\nDie Notizen werden von dem Velnor bearbeitet, "
                                  "das schon läuft; dieses wird beendet, ohne etwas zu ändern.");
    request.icon = MsgIcon::Information;
    request.buttons = MsgButtons::Ok;
    showMessage(nullptr, request);
}
} // namespace

int runVelnor(int argc, char **argv)
{
    preferXcbUnderWayland();
    TApplication app(argc, argv);
    initFormatSettingsFromSystem();

    const QString notesFile = notesFilePath();
    // Two copies on one notes file would each write their own notes at the
    // end, and the last one would silently drop the other's changes.
    QLockFile lock(notesFile + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        tellAlreadyRunning();
        return 0;
    }

    TServiceUnits services;
    int result = 0;
    {
        TMainForm editor(notesFile);
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, &editor, [&editor](int) { editor.endSession(); });
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &editor, [&editor](QSessionManager &) {
            editor.endSession();
        });
        editor.showAtStart();
        TTrayIcon tray(editor);
        tray.show();
        result = app.exec();
    }
    return result;
}
