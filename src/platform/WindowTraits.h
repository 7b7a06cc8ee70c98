#pragma once

class QWidget;

// Keeps a top-level window out of the taskbar and the pager. X11 lists a
// tool window in the taskbar unless told, so the state is set on the
// native window before it is mapped; elsewhere this does nothing.
void setSkipTaskbar(QWidget *window);
