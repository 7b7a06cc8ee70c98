#include "editor/Program.h"

#include "editor/MainForm.h"
#include "editor/NotesFile.h"
#include "editor/TrayIcon.h"
#include "platform/system/Application.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/WindowTraits.h"
#include "platform/text/DateTime.h"
#include "platform/text/StringList.h"
#include "platform/widgets/MessageBox.h"
#include "services/AppGlobals.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {
// Windows cannot place themselves under Wayland; XWayland keeps the notes
// where they were, unless the user chose a platform.
void preferXcbUnderWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Older than any save takes: a save of another machine on a shared folder
// that is running right now keeps its file.
constexpr qint64 kLeftoverAgeSeconds = 60;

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

// A second start (a key binding, the menu entry) asks for the editor as a
// click on the panel icon does, on the workspace the user is on now.
void showForSecondStart(TMainForm &editor, TTrayIcon &tray)
{
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *front = modal ? modal : &editor;
    bringToCurrentWorkspace({front});
    tray.editNotes();
    activateAsUserAction(front);
}
} // namespace

SessionEnd::SessionEnd(QGuiApplication &app, TMainForm &editor, std::function<void()> leave)
    : QObject(&editor)
    , FEditor(editor)
    , FLeave(std::move(leave))
{
    // The save request comes before a logout the user may still cancel.
    connect(&app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { FEditor.commitSessionData(); });
    app.installEventFilter(this);
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    // The program leaves through exit(); a quit comes from outside (the
    // session manager's end, the platform's termination) and would close
    // every window in turn and wait for the close question.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        FEditor.endSession();
        if (FLeave)
            FLeave();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

int runVelnor(int argc, char **argv)
{
    preferXcbUnderWayland();
    TApplication app(argc, argv);
    initFormatSettingsFromSystem();

    const QString notesFile = notesFilePath();
    // Two copies on one notes file would each write their own notes at the
    // end, and the last one would silently drop the other's changes. The
    // lock is this machine's and this user's: another machine's Velnor on a
    // shared folder must not keep this one from starting. Two machines on
    // one file are covered by the check before every save.
    TSingleInstance instance(notesFile);
    if (!instance.tryLock()) {
        // The running copy shows its editor; only when it cannot be reached
        // is the user told, and this copy ends all the same.
        if (!instance.askToShow())
            tellAlreadyRunning();
        return 0;
    }
    // A second start while this one still reads its notes is answered once
    // the editor is there.
    TMainForm *running = nullptr;
    TTrayIcon *trayIcon = nullptr;
    bool showWhenReady = false;
    QObject::connect(&instance, &TSingleInstance::showRequested, &app, [&] {
        runGuarded([&] {
            if (running && trayIcon)
                showForSecondStart(*running, *trayIcon);
            else
                showWhenReady = true;
        });
    });
    instance.listen();
    // A save killed half-way leaves its temporary file; the lock makes sure
    // no save of this machine is still running.
    removeLeftoverSaveFiles(notesFile, kLeftoverAgeSeconds);

    TServiceUnits services;
    // The notes are on disk (written and synced by endSession). Unwinding
    // the event loops waits for the window events already queued, and
    // destroying thousands of note windows one by one would keep the session
    // waiting; the window system drops them with the connection.
    const auto leave = [&instance] {
        instance.release();
        std::fflush(nullptr);
        ::_exit(0);
    };
    // Watched before the notes are read: a signal while a box of the start
    // is open closes it, and the program ends as soon as the notes are read.
    TerminationSignals termination;
    bool endRequested = false;
    QObject::connect(&termination, &TerminationSignals::received, &app, [&](int) {
        if (!running) {
            endRequested = true;
            setMessagesToStandardError(true);
            closeOpenDialogs();
            return;
        }
        // A second signal while the first one's end still reports waits for it.
        if (running->sessionEnded())
            return;
        running->endSession();
        leave();
    });
    // The first note shows at once; the rest follow while the first ones already answer.
    TMainForm editor(notesFile, nullptr, TMainForm::Start::InSlices);
    running = &editor;
    const SessionEnd sessionEnd(app, editor, leave);
    if (endRequested) {
        editor.endSession();
        leave();
    }
    editor.showAtStart();
    TTrayIcon tray(editor);
    tray.show();
    trayIcon = &tray;
    if (showWhenReady)
        runGuarded([&] { showForSecondStart(editor, tray); });
    const int result = app.exec();
    trayIcon = nullptr;
    running = nullptr;
    return result;
}
