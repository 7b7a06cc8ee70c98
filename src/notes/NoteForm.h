#pragma once

#include "platform/text/Color.h"
#include "platform/text/DateTime.h"
#include "store/NoteLine.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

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
    // The place the notes file holds, in logical pixels (see storedPlace).
    int Left() const override { return FPlace.x(); }
    int Top() const override { return FPlace.y(); }
    int Width() const override { return FPlace.width(); }
    int Height() const override { return FPlace.height(); }
    void SetLeft(int value) override;
    void SetTop(int value) override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;

    // The place the notes file holds for the note, in logical pixels. Only
    // the user changes it, by moving or resizing the note; the window
    // manager moving or resizing the window does not. The window shows
    // there, or at a rescued place (see NotePlacement.h) while that place is
    // not on the screens, and comes back when it is again.
    QRect storedPlace() const { return FPlace; }
    bool isRescued() const { return FRescued; }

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
    void titleBarMoved(const QPoint &globalPos, Qt::MouseButtons buttons);
    void titleBarReleased();

    // What a screen reader gets of the alarm icon: its date and time, and
    // whether it has rung.
    static QString alarmName(TDateTime when, bool rung);

    // Moves the note as the user's drag does: its stored place follows.
    void moveByUser(const QPoint &topLeft);
    void moveByUser(int x, int y) { moveByUser(QPoint(x, y)); }
    // Applies a proposed rectangle from a grip as a sizing message would.
    void sizeFromGrip(int edge, const QRect &start, QPoint delta);
    // Shows the window at the stored place, or rescues it while that place
    // is not on the screens.
    void placeOnScreens();
    // Places every note again, as when the screens change.
    static void placeAllOnScreens();
    // Ends a move or resize the window system makes for the user now, taking
    // the place the window has: the program may end before it hears of it.
    static void settleUserSizing();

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

    // The note's place (NotePlace.cpp).
    void registerPlace();
    void unregisterPlace();
    void placeStored();
    // The user moved or resized the note to `place`.
    void storePlace(const QRect &place);
    void setRescued(bool rescued);
    // Shows a rescued note at the cascade's next place that keeps these clear.
    void rescue(const QList<QRect> &keepClear);
    bool startSystemResize(int edge);
    // The window system moves (edge 0) or resizes the window for the user.
    void beginUserSizing(int edge);
    void followUserSizing();
    void endUserSizing(int edge, const QRect &start);
    friend class TUserSizing;

    TDateTime FDateTime = 0;
    TColor FMemoColor;
    std::unique_ptr<TSlideShow> FSlideShow;
    TSizeGrip *FGrip;
    QRect FPlace;
    bool FRescued = false;
};
