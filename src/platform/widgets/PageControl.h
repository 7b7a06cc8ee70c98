#pragma once

#include <QTabWidget>

// A page control whose page index may be -1: then no page is shown. With
// tabs hidden it is the page switcher of a note window.
class TPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);

    int ActivePageIndex() const { return FActive; }
    // An index outside the pages leaves no page active.
    void SetActivePageIndex(int index);
    void SetTabsVisible(bool visible);

Q_SIGNALS:
    void activePageChanged(int index);

private:
    int FActive = -1;
};
