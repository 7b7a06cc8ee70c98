#pragma once

#include <QImage>
#include <QWidget>

// A small picture drawn centred and transparent on its parent, as the title
// bar's mark and alarm icons are. Screen readers read it by its accessible
// name, as a label, or as a check box when it is checkable.
class TIconImage : public QWidget
{
    Q_OBJECT
public:
    explicit TIconImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture);
    int Tag() const { return FTag; }
    // For a checkable icon the tag is its state: 1 checked, 0 not.
    void SetTag(int tag);
    bool Checkable() const { return FCheckable; }
    void SetCheckable(bool checkable) { FCheckable = checkable; }
    // What a click does; also a screen reader's press or toggle.
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The icon takes its own presses and moves, so they never reach the
    // title bar beneath it and start a drag of the window.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage FPicture;
    int FTag = 0;
    bool FCheckable = false;
};

// A 16 x 16 icon of the program: magenta becomes transparent.
QImage transparentIcon(const char *const xpm[]);
