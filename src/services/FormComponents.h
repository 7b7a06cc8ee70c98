#pragma once

#include <QList>

class QObject;
class QWidget;

// The components the program placed on a form, depth first in the order they
// were created: child widgets at any depth, actions, timers, dialogs, menus
// and their actions, the pages of tab widgets and the content of scroll
// areas. Left out are layouts and the inner parts of Qt's own compound
// controls (the editor of a spin box, the bar of a tab widget, scroll bars,
// the buttons a tool bar makes for its actions, anything Qt names "qt_...").
// Windows among the children (dialogs, popup menus) are listed; only menus
// are entered, for their actions.
QList<QObject *> formComponents(const QWidget *form);
