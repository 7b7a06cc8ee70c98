/*
 * Stacks pages as its children, each sized to the stack, and shows at most the one at FActive.
 * Pages are added hidden, and a switch hides the old page before showing the new one.
 */
#include "platform/widgets/PageStack.h"

TPageStack::TPageStack(QWidget *parent)
    : QWidget(parent)
{
}

void TPageStack::addPage(QWidget *page)
{
    page->setParent(this);
    page->setGeometry(rect());
    // A new page stays hidden even when added to a shown stack; only SetActivePageIndex shows
    // pages.
    page->setVisible(false);
    FPages.append(page);
}

void TPageStack::SetActivePageIndex(int index)
{
    if (index < 0 || index >= FPages.size())
        index = -1;
    // An out-of-range index becomes -1 first, so two bad indices in a row change nothing the
    // second time.
    if (index == FActive)
        return;
    if (FActive >= 0)
        FPages[FActive]->setVisible(false);
    FActive = index;
    if (FActive >= 0)
        FPages[FActive]->setVisible(true);
}

void TPageStack::fitPages()
{
    for (QWidget *page : std::as_const(FPages))
        page->setGeometry(rect());
}

void TPageStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPages();
}
