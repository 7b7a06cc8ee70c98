/*
 * Makes top-level widgets of registered class names report the window role. readAsWindow installs
 * the factory once and adds the name to a shared set, which windowAccessible checks for every
 * object Qt asks about.
 */
#include "platform/widgets/AccessibleWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QByteArray>
#include <QSet>
#include <QWidget>

namespace {
QSet<QByteArray> &windowClasses()
{
    static QSet<QByteArray> classes;
    return classes;
}

QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || !windowClasses().contains(className.toLatin1()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}
} // namespace

void readAsWindow(const char *className)
{
    // The comma expression lets the static initialiser install the factory only on the first call.
    static const bool installed = (QAccessible::installFactory(windowAccessible), true);
    Q_UNUSED(installed);
    windowClasses().insert(QByteArray(className));
}
