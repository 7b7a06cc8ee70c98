#pragma once

#include "platform/text/Color.h"
#include "platform/text/DateTime.h"
#include "store/NoteLine.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class TIconImage;
class TImage;
class TMemoView;
class TPageStack;
class TPanel;
class TSizeGrip;
class TSlideShow;
class TStringGrid;
class TTargetTimer;

// A note on the desktop: a frameless window with a coloured title bar, a
// text, table or picture view, a mark icon and an alarm icon. It is moved by
// its title bar and resized on the 8-pixel grid by its edges.
class TNoteForm : public QWidget, public NoteAttributes
{
    Q_OBJECT
public:
    explicit TNoteForm(QWidget *parent = nullptr);
    ~TNoteForm() override;

    bool GetCheck() const override;
    void SetCheck(bool Value) override;
    bool GetTargetTimer() const override;
    void SetTargetTimer(bool Value) override;
    bool GetImageTimer() const override;
    void SetImageTimer(bool Value) override;

    TDateTime DateTime() const override { return FDateTime; }
    void SetDateTime(TDateTime value) override { FDateTime = value; }
    QString ImageFilePath() const override;
    void SetImageFilePath(const QString &path) override;
    int ImageInterval() const override;
    void SetImageInterval(int seconds) override;

    // Copies the note into the editor's fields.
    void Change();

    QString Caption() const override;
    void SetCaption(const QString &caption) override;
    TColor TitleColor() const override;
    void SetTitleColor(TColor color) override;
    TColor MemoColor() const override { return FMemoColor; }
    void SetMemoColor(TColor color) override;
    void SetTitleFontColor(TColor color);
    void SetMemoFontColor(TColor color);
    int View() const override;
    void SetView(int index) override;
    QString MemoText() const override;
    void SetMemoText(const QString &text) override;
    TStringGrid &Table() override { return *tableView; }
    const TStringGrid &Table() const override { return *tableView; }
    void SizeTable() override { fitTable(); }
    void ShowPicture(const QString &path) override;
    int Left() const override { return FFrameOffset ? geometry().x() - FFrameOffset->x() : x(); }
    int Top() const override { return FFrameOffset ? geometry().y() - FFrameOffset->y() : y(); }
    int Width() const override { return width(); }
    int Height() const override { return height(); }
    void SetLeft(int value) override { move(value, y()); }
    void SetTop(int value) override { move(x(), value); }
    void SetWidth(int value) override { resize(value, height()); }
    void SetHeight(int value) override { resize(width(), value); }

    // Where the frame lies, as framePositions() found it for many notes at
    // once; Left and Top follow the window from there without asking the
    // X server again.
    void SetFramePosition(QPoint position) { FFrameOffset = geometry().topLeft() - position; }

    // Sets the slide index, as the editor's add and apply commands do.
    void SetSlideIndex(int index);
    int SlideIndex() const;

    // The controls.
    TPanel *titleBar;
    TIconImage *alarmIcon;
    TIconImage *markIcon;
    TPageStack *pages;
    TMemoView *textView;
    TStringGrid *tableView;
    TImage *pictureView;
    QImage markOffImage, markOnImage, clockArmedImage, clockFiredImage; // the icon store
    QMenu *contextMenu;
    QAction *editNotesAction;
    TTargetTimer *alarmTimer;

    // Handlers, public so tests and the editor can drive them as events do.
    void selectInEditor();
    void fitTable();
    void toggleMark();
    void ringAlarm();
    void showNextSlide();
    void openEditor();
    void titleBarPressed(Qt::MouseButton button, const QPoint &panelPos, const QPoint &globalPos);
    void titleBarMoved(const QPoint &globalPos);
    void titleBarReleased();

    // What a screen reader gets of the alarm icon: its date and time, and
    // whether it has rung.
    static QString alarmName(TDateTime when, bool rung);

    // Applies a proposed rectangle from a grip as a sizing message would.
    void sizeFromGrip(int edge, const QRect &start, QPoint delta);
    // Moves a note that lies outside every screen onto the primary one.
    void ensureOnScreen();

Q_SIGNALS:
    // Something the notes file carries changed: place, size, mark, alarm.
    void noteChanged();

protected:
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void layoutTitleIcons();

    TDateTime FDateTime = 0;
    TColor FMemoColor;
    std::unique_ptr<TSlideShow> FSlideShow;
    TSizeGrip *FGrip;
    std::optional<QPoint> FFrameOffset;
};
