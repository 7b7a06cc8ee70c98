/*
 * Keeps its own active-page index beside QTabWidget's current index, so the index can be -1 with
 * no page shown. SetActivePageIndex brings both into line and emits activePageChanged only when
 * the index really changes.
 */
#include "platform/widgets/PageControl.h"

#include <QTabBar>

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    // A tab clicked by the user, or the first page added, becomes active.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Skips the currentChanged that SetActivePageIndex itself causes through setCurrentIndex,
        // because FActive already holds that index.
        if (index != FActive)
            SetActivePageIndex(index);
    });
}

void TPageControl::SetActivePageIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    const int previous = FActive;
    FActive = index;
    if (index >= 0) {
        setCurrentIndex(index);
        if (QWidget *page = widget(index))
            page->setVisible(true);
    } else if (QWidget *page = currentWidget()) {
        // QTabWidget has no "no page" state, so the current page is hidden instead.
        page->setVisible(false);
    }
    if (previous != FActive)
        Q_EMIT activePageChanged(FActive);
}

void TPageControl::SetTabsVisible(bool visible)
{
    tabBar()->setVisible(visible);
    // Document mode drops the tab widget's frame while the tabs are hidden.
    setDocumentMode(!visible);
}
