#pragma once

#include <QList>
#include <QWidget>

// Pages on top of each other, each filling the stack; one is shown, or none
// while the index lies outside the pages. A note window switches its views
// with it: no tab bar, no frame, nothing drawn of its own.
class TPageStack : public QWidget
{
    Q_OBJECT
public:
    explicit TPageStack(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    int ActivePageIndex() const { return FActive; }
    // An index outside the pages leaves no page shown.
    void SetActivePageIndex(int index);
    // Gives every page the stack's size. A hidden stack gets its resize
    // event only when shown, so whoever sizes it while hidden calls this.
    void fitPages();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> FPages;
    int FActive = -1;
};
