#pragma once

#include "platform/system/DesktopNotifier.h"

class TNoteForm;

// What the desktop shows when a note's alarm fires: the note's title, and
// the alarm's date and time as the alarm icon's tooltip shows them.
DesktopNotification alarmNotification(const TNoteForm &note);
// Sends it; activating it brings the note to the front.
void notifyAlarm(TNoteForm &note);
// Shows the note above every other window and activates it.
void bringNoteToFront(TNoteForm &note);
