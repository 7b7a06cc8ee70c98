#pragma once

#include <QWidget>

#include <functional>

class QTimer;

// A vertical pair of arrow buttons holding a whole number: minimum,
// maximum, position and increment. The position always lies in the range
// (read as: not above Max, then not below Min, so Min wins when Min > Max);
// the arrows never step past a bound. Holding an arrow repeats the step at
// the style's spin-box rate.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent = nullptr);

    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }

    // Called after any mouse button is released on the arrows.
    void SetOnMouseUp(std::function<void()> handler) { FOnMouseUp = std::move(handler); }

    QRect upArrowRect() const;
    QRect downArrowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Arrow { None, Up, Down };
    Arrow arrowAt(const QPoint &point) const;
    int clamped(long long value) const;
    void step();

    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FIncrement = 1;
    Arrow FHeld = Arrow::None;
    bool FPointerOnHeld = false;
    QTimer *FRepeat = nullptr;
    std::function<void()> FOnMouseUp;
};
