/*
 * Lists a form's parts depth-first in child order: each child is added, then its own children.
 * Another window other than a menu is added but not entered, and controls whose children are their
 * own add none of them. A tab widget's page stack and a scroll area's viewport are looked through,
 * so their children count as the parent's. Objects named "qt_…" and layouts are left out.
 */
#include "services/FormComponents.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

bool isQtInternal(const QObject *object)
{
    return object->objectName().startsWith(QLatin1String("qt_"));
}

// Inner parts Qt keeps under a program component's own children that are
// nevertheless the program's: a tab widget's page stack, a scroll area's viewport.
bool isPassThrough(const QObject *parent, const QObject *child)
{
    const QString name = child->objectName();
    if (qobject_cast<const QTabWidget *>(parent))
        return name == QLatin1String("qt_tabwidget_stackedwidget");
    if (qobject_cast<const QScrollArea *>(parent))
        return name == QLatin1String("qt_scrollarea_viewport");
    return false;
}

// Controls whose children are their own business.
bool isCompound(const QObject *object)
{
    return qobject_cast<const QAbstractSpinBox *>(object) || qobject_cast<const QComboBox *>(object)
           || qobject_cast<const QAbstractScrollArea *>(object) || qobject_cast<const QTabBar *>(object)
           || qobject_cast<const QLineEdit *>(object) || qobject_cast<const QCalendarWidget *>(object)
           || qobject_cast<const QToolBar *>(object);
}

void collectChildren(const QObject *parent, QList<QObject *> &components);

void visit(QObject *component, QList<QObject *> &components)
{
    components.append(component);
    const auto *widget = qobject_cast<const QWidget *>(component);
    // A menu is a window yet still belongs to the form, so its items are collected; any other
    // window is listed but not entered.
    if (widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget))
        return; // another form
    collectChildren(component, components);
}

void collectChildren(const QObject *parent, QList<QObject *> &components)
{
    const bool compound = isCompound(parent);
    for (QObject *child : parent->children()) {
        // Tested before the compound rule, so a scroll area, though compound, still yields its
        // viewport's children; the viewport itself is not listed.
        if (isPassThrough(parent, child)) {
            collectChildren(child, components);
            continue;
        }
        if (compound || isQtInternal(child) || qobject_cast<const QLayout *>(child))
            continue;
        visit(child, components);
    }
}

} // namespace

QList<QObject *> formComponents(const QWidget *form)
{
    QList<QObject *> components;
    // A null form gives an empty list; the form itself is never in it.
    if (form)
        collectChildren(form, components);
    return components;
}
