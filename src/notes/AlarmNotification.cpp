#include "notes/AlarmNotification.h"

#include "notes/NoteForm.h"
#include "platform/widgets/AppIcon.h"

namespace {
constexpr int kImageSize = 48;
}

DesktopNotification alarmNotification(const TNoteForm &note)
{
    DesktopNotification notification;
    // A summary is never empty, or some services show a blank bubble.
    notification.summary = note.Caption().isEmpty() ? QStringLiteral("Velnor") : note.Caption();
    notification.body = DateTimeToStr(note.DateTime());
    notification.image = velnorIconImage(kImageSize);
    // An alarm is a reminder: it stays until the user closes it.
    notification.expireTimeoutMs = 0;
    return notification;
}

void notifyAlarm(TNoteForm &note)
{
    desktopNotifier().send(alarmNotification(note), &note, [&note] { bringNoteToFront(note); });
}

void bringNoteToFront(TNoteForm &note)
{
    note.show();
    note.raise();
    note.activateWindow();
}
