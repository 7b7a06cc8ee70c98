/*
 * Implements a frameless tool window that shows one note: a coloured title bar with a mark and an
 * alarm icon, and below it a page stack holding a text, a table and a picture view. The note keeps
 * its own state in these widgets. Change copies all of it into the editor's fields through
 * noteEditor(), and the note becomes the editor's current note when it is activated. All notes
 * share one context menu and one title-bar drag. Moves and resizes made by the user go through
 * storePlace, so they become the note's place. layoutControls must be run after any size change so
 * the title bar, pages, icons and grip fit.
 */
#include "notes/NoteForm.h"

#include "notes/AlarmNotification.h"
#include "notes/IconImage.h"
#include "notes/NoteEditor.h"
#include "notes/NotePlacement.h"
#include "notes/NoteSizing.h"
#include "notes/PictureFolder.h"
#include "notes/SizeGrip.h"
#include "notes/SlideShow.h"
#include "platform/pictures/Image.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/WindowTraits.h"
#include "platform/widgets/AccessibleWindow.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MemoView.h"
#include "platform/widgets/PageStack.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/StringGrid.h"
#include "platform/widgets/WindowBuffers.h"
#include "platform/widgets/WindowDrag.h"
#include "store/Table.h"
#include "store/Utils.h"
#include "timing/AlarmSound.h"
#include "timing/TargetTimer.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include <array>
#include <cmath>

namespace {
#include "resources/icons/clock_armed.xpm"
#include "resources/icons/clock_fired.xpm"
#include "resources/icons/mark_off.xpm"
#include "resources/icons/mark_on.xpm"

// One drag of a title bar at a time, shared by all notes.
TWindowDrag gDrag;

// The icons are decoded once for all notes; each note holds shared copies.
const std::array<QImage, 4> &noteIcons()
{
    // The order matters: the constructor reads index 0 as mark off, 1 as mark on, 2 as armed clock
    // and 3 as fired clock.
    static const std::array<QImage, 4> icons{transparentIcon(mark_off), transparentIcon(mark_on),
                                             transparentIcon(clock_armed), transparentIcon(clock_fired)};
    return icons;
}

void showEditorCentred()
{
    TNoteEditor *editor = noteEditor();
    if (!editor)
        return;
    // Without an editor nothing happens; otherwise the editor gets a rectangle of its recorded
    // size, centred on the primary screen.
    editor->ShowEditor(centredRect(primaryScreenGeometry(), QSize(editor->MainWidth(), editor->MainHeight())));
}

// One context menu for all notes: it does not depend on the note it opens on.
QPointer<QMenu> gMenu;

QMenu *sharedMenu()
{
    // The QPointer turns null if the menu is deleted, and the next call then builds a new one.
    if (!gMenu) {
        gMenu = new QMenu;
        QAction *edit = gMenu->addAction(QStringLiteral("Notizen bearbeiten"));
        edit->setObjectName(QStringLiteral("editNotesAction"));
        // The action does not depend on the note it was opened on: it always shows the editor
        // centred, whatever is current there.
        QObject::connect(edit, &QAction::triggered, gMenu, [] { runGuarded(showEditorCentred); });
        QAction *removed = gMenu->addAction(QStringLiteral("Entfernte Notizen…"));
        removed->setObjectName(QStringLiteral("removedNotesAction"));
        QObject::connect(removed, &QAction::triggered, gMenu, [] {
            runGuarded([] {
                if (TNoteEditor *editor = noteEditor())
                    editor->ShowRemovedNotes();
            });
        });
        // Parentless, so it goes with the application object, before Qt's own clean-up.
        qAddPostRoutine([] { delete gMenu.data(); });
    }
    return gMenu;
}

constexpr int kTitleHeight = NoteTitleHeight;
constexpr int kTitleBorder = 4;
constexpr int kIconSize = 20;

} // namespace

TNoteForm::TNoteForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , FMemoColor(clWindow)
{
    // A close would only hide the note, never delete it; closeEvent below refuses closes anyway.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A note takes the keyboard when clicked, never by appearing: after
    // "Hinzufügen" the typing goes on in the editor.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Registers the accessible reading once for all notes, on the first construction.
    static const bool readByTitle = (readAsWindow("TNoteForm"), true);
    Q_UNUSED(readByTitle);
    setWindowTitle(QStringLiteral("Name"));
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Every size a note takes, from the file, the editor or a grip, keeps the minimum.
    setMinimumSize(MinNoteWidth, MinNoteHeight);
    // The default place until a loaded note or the editor sets another; it is recorded with
    // registerPlace.
    FPlace = QRect(0, 0, 505, 323);
    setGeometry(FPlace);
    registerPlace();

    const auto &icons = noteIcons();
    markOffImage = icons[0];
    markOnImage = icons[1];
    clockArmedImage = icons[2];
    clockFiredImage = icons[3];

    titleBar = new TPanel(this);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->SetCaption(QStringLiteral("Name"));
    titleBar->SetLeftJustify(true);
    titleBar->SetBevelOuter(TPanel::Bevel::None);
    titleBar->SetBorderWidth(kTitleBorder);
    titleBar->SetColor(clSkyBlue);
    titleBar->installEventFilter(this);

    alarmIcon = new TIconImage(titleBar);
    alarmIcon->setObjectName(QStringLiteral("alarmIcon"));
    alarmIcon->SetPicture(clockArmedImage);
    alarmIcon->installEventFilter(this);
    markIcon = new TIconImage(titleBar);
    markIcon->setObjectName(QStringLiteral("markIcon"));
    markIcon->SetPicture(markOnImage);
    markIcon->SetCheckable(true);
    markIcon->setAccessibleName(QStringLiteral("Markiert"));
    // The icon's tag starts at 0, unchecked, while it shows the "on" picture; SetCheck later sets
    // both together.
    markIcon->SetTag(0);
    connect(markIcon, &TIconImage::clicked, this, [this] { toggleMark(); });

    pages = new TPageStack(this);
    pages->setObjectName(QStringLiteral("pages"));

    // The text and the table take no input in a note; mouse events pass
    // through them, so a right click anywhere opens the note's menu.
    // Each view is a page of its own.
    textView = new TMemoView;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setText(QStringLiteral("Text"));
    textView->setAttribute(Qt::WA_TransparentForMouseEvents);
    textView->setFont(windowFont());
    // Needs textView to exist, because it writes the view's palette; it also records FMemoColor
    // for Change.
    SetMemoColor(clWindow);

    tableView = new TStringGrid;
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->setAttribute(Qt::WA_TransparentForMouseEvents);
    tableView->SetDrawCellHandler([](TStringGrid &grid, TCanvas &canvas, int col, int row, const QRect &rect, bool) {
        // Table cells are always drawn on clWindow, whatever memo colour the note has.
        DrawTableCell(canvas, rect, grid.Cell(col, row), clWindow);
    });
    tableView->SetShownTextHandler([](const QString &cell) { return cellLook(cell, clWindow).text; });
    tableView->installEventFilter(this);

    pictureView = new TImage;
    pictureView->setObjectName(QStringLiteral("pictureView"));
    pictureView->SetCenter(true);
    pictureView->SetProportional(true);
    pictureView->SetStretch(true);

    pages->addPage(textView);
    pages->addPage(tableView);
    pages->addPage(pictureView);
    pages->SetActivePageIndex(0);

    contextMenu = sharedMenu();
    // Every note gets the same QAction, the first of the shared menu.
    editNotesAction = contextMenu->actions().constFirst();

    alarmTimer = new TTargetTimer(this);
    // When the alarm time is reached, the timer calls ringAlarm.
    alarmTimer->SetOnTimer([this](QObject *, bool) { ringAlarm(); });

    FSlideShow = std::make_unique<TSlideShow>(*pictureView);

    // The first callback sizes the note from a grip drag; the second lets the window system do the
    // resize.
    FGrip = new TSizeGrip(
        this, [this](int edge, const QRect &start, QPoint delta) { sizeFromGrip(edge, start, delta); },
        [this](int edge) { return startSystemResize(edge); });

    // Run now because a hidden window gets no resize event until it is shown.
    layoutControls();
    TWindowBuffers::instance().releaseWhenStill(this);
}

TNoteForm::~TNoteForm()
{
    unregisterPlace();
    // The editor is told to drop this note if it is the current one, so it never keeps a pointer
    // to a destroyed note.
    if (noteEditor() && noteEditor()->NoteForm() == this)
        noteEditor()->SetNoteForm(nullptr);
}

bool TNoteForm::GetCheck() const
{
    return markIcon->Tag() == 1;
}

// Picture and tag always change together. noteChanged is emitted even when the value stays the
// same.
void TNoteForm::SetCheck(bool Value)
{
    markIcon->SetPicture(Value ? markOnImage : markOffImage);
    markIcon->SetTag(Value ? 1 : 0);
    Q_EMIT noteChanged();
}

bool TNoteForm::GetTargetTimer() const
{
    // isHidden reflects only the icon's own setting, so the answer holds while the note window
    // itself is hidden.
    return !alarmIcon->isHidden();
}

// FDateTime must already hold the alarm time: the tooltip, the accessible name and the timer are
// all taken from it here.
void TNoteForm::SetTargetTimer(bool Value)
{
    alarmIcon->setVisible(Value);
    alarmIcon->setToolTip(DateTimeToStr(FDateTime));
    alarmIcon->setAccessibleName(alarmName(FDateTime, false));
    // Setting the timer again returns a fired clock to the armed picture.
    alarmIcon->SetPicture(clockArmedImage);
    if (!alarmIcon->isHidden())
        alarmTimer->StartTimer(FDateTime);
    else
        alarmTimer->StopTimer();
    layoutTitleIcons();
    Q_EMIT noteChanged();
}

bool TNoteForm::GetImageTimer() const
{
    return FSlideShow->GetImageTimer();
}

void TNoteForm::SetImageTimer(bool Value)
{
    FSlideShow->SetImageTimer(Value);
}

QString TNoteForm::ImageFilePath() const
{
    return FSlideShow->ImageFilePath();
}

void TNoteForm::SetImageFilePath(const QString &path)
{
    FSlideShow->SetImageFilePath(path);
}

int TNoteForm::ImageInterval() const
{
    return FSlideShow->ImageInterval();
}

void TNoteForm::SetImageInterval(int seconds)
{
    FSlideShow->SetImageInterval(seconds);
}

void TNoteForm::SetSlideIndex(int index)
{
    // The slide index is kept in the picture view's tag.
    pictureView->SetTag(index);
}

int TNoteForm::SlideIndex() const
{
    return pictureView->Tag();
}

QString TNoteForm::Caption() const
{
    return titleBar->Caption();
}

void TNoteForm::SetCaption(const QString &caption)
{
    titleBar->SetCaption(caption);
    // The caption also becomes the window title, which the note's accessible reading and the
    // window system use.
    setWindowTitle(caption);
}

TColor TNoteForm::TitleColor() const
{
    return titleBar->Color();
}

void TNoteForm::SetTitleColor(TColor color)
{
    titleBar->SetColor(color);
}

void TNoteForm::SetTitleFontColor(TColor color)
{
    titleBar->SetFontColor(color);
}

void TNoteForm::SetMemoColor(TColor color)
{
    // Kept because the text view stores only a palette, and Change needs the colour to work out
    // the editor's text colour.
    FMemoColor = color;
    QPalette pal = textView->palette();
    pal.setColor(QPalette::Base, toQColor(color));
    textView->setPalette(pal);
}

void TNoteForm::SetMemoFontColor(TColor color)
{
    QPalette pal = textView->palette();
    pal.setColor(QPalette::Text, toQColor(color));
    textView->setPalette(pal);
}

int TNoteForm::View() const
{
    return pages->ActivePageIndex();
}

void TNoteForm::SetView(int index)
{
    pages->SetActivePageIndex(index);
}

QString TNoteForm::MemoText() const
{
    // The view keeps the text as given, with LF line breaks.
    return CrLfLineBreaks(textView->text());
}

void TNoteForm::SetMemoText(const QString &text)
{
    // The text arrives with CR LF line breaks and is shown with LF only; MemoText converts it
    // back.
    textView->setText(LfLineBreaks(text));
}

void TNoteForm::ShowPicture(const QString &path)
{
    LoadPicture(*pictureView, path, 0);
}

void TNoteForm::Change()
{
    // Without an editor there is nothing to fill.
    TNoteEditor *editor = noteEditor();
    if (!editor)
        return;
    editor->SetNameText(Caption());
    editor->SetSelectedColor(TitleColor());
    editor->SetMemoColors(FMemoColor, ContrastTextColor(FMemoColor));
    editor->SetMemoText(MemoText());
    // The cells are copied before the editor fits its table and before the row and column counts
    // are set.
    CopyTable(*tableView, editor->Grid());
    editor->fitTable();
    editor->SetMarked(GetCheck());
    editor->SetTimerChecked(GetTargetTimer());
    editor->SetSlideShowChecked(GetImageTimer());
    editor->SetDatePart(dateOnly(FDateTime));
    editor->SetTimePart(timeOnly(FDateTime));
    editor->SetRowCount(tableView->RowCount());
    editor->SetColCount(tableView->ColCount());
    // A picture that no longer loads is reported, and the copy goes on, so
    // the note can still be edited or removed.
    try {
        LoadPicture(*pictureView, ImageFilePath(), 0);
    } catch (const std::exception &error) {
        reportException(error);
    }
    editor->SetImagePath(ImageFilePath());
    editor->SetImageInterval(ImageInterval());
    editor->SetPageIndex(View());
    // Called last, once every field holds the note's values.
    editor->FieldsFilled();
}

void TNoteForm::selectInEditor()
{
    // The fields are filled before this note becomes the editor's current note.
    Change();
    if (TNoteEditor *editor = noteEditor())
        editor->SetNoteForm(this);
}

void TNoteForm::fitTable()
{
    ::SizeTable(*tableView, tableView->width(), tableView->height());
}

void TNoteForm::toggleMark()
{
    // Tag 0 turns the mark on and tag 1 turns it off; Change then refills the editor's fields so
    // its mark box matches.
    SetCheck(markIcon->Tag() == 0);
    Change();
}

void TNoteForm::ringAlarm()
{
    alarmIcon->SetPicture(clockFiredImage);
    alarmIcon->setAccessibleName(alarmName(FDateTime, true));
    PlayResourceSound(QStringLiteral("SOUND"));
    // The icon changes first, then sound and desktop notification follow. The alarm timer is not
    // restarted here.
    notifyAlarm(*this);
}

QString TNoteForm::alarmName(TDateTime when, bool rung)
{
    // For example, with rung false the name is "Alarm gestellt auf " followed by
    // DateTimeToStr(when).
    return (rung ? QStringLiteral("Alarm ausgelöst, gestellt auf ") : QStringLiteral("Alarm gestellt auf "))
        + DateTimeToStr(when);
}

void TNoteForm::showNextSlide()
{
    FSlideShow->showNextSlide();
}

void TNoteForm::openEditor()
{
    showEditorCentred();
}

void TNoteForm::titleBarPressed(Qt::MouseButton button, const QPoint &panelPos, const QPoint &globalPos)
{
    // When the shared drag hands the move to the window system, beginUserSizing(0) starts; the
    // moves that follow arrive through moveEvent.
    if (gDrag.press(*this, button, panelPos, globalPos) == TWindowDrag::Mover::WindowSystem)
        beginUserSizing(0);
}

void TNoteForm::titleBarMoved(const QPoint &globalPos, Qt::MouseButtons buttons)
{
    const QPoint before = pos();
    // A move that would leave the note where it is does nothing, so no place is stored.
    if (const std::optional<QPoint> target = gDrag.move(*this, globalPos, buttons); target && *target != before)
        moveByUser(*target);
}

void TNoteForm::moveByUser(const QPoint &topLeft)
{
    move(topLeft);
    // A move keeps the recorded size and changes only the position of the stored place.
    storePlace(QRect(topLeft, FPlace.size()));
}

void TNoteForm::titleBarReleased()
{
    gDrag.release();
}

void TNoteForm::sizeFromGrip(int edge, const QRect &start, QPoint delta)
{
    // The new rectangle comes from the grip's edge, the rectangle at drag start and the pointer
    // offset; an unchanged result returns before anything is stored.
    const QRect place = sizedRect(edge, start, delta);
    if (place == geometry())
        return;
    setGeometry(place);
    storePlace(place);
}

bool TNoteForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            titleBarPressed(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            titleBarMoved(e->globalPosition().toPoint(), e->buttons());
            break;
        }
        case QEvent::MouseButtonRelease:
            titleBarReleased();
            break;
        // A wider or narrower title bar moves the icons to its new right edge.
        case QEvent::Resize: layoutTitleIcons(); break;
        default: break;
        }
    } else if (watched == tableView && event->type() == QEvent::Resize) {
        // A resized table view refits its columns and rows to the new size.
        fitTable();
    } else if (watched == alarmIcon && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        layoutTitleIcons();
    }
    // Every event is passed on, so the title bar and views still handle what is filtered here.
    return QWidget::eventFilter(watched, event);
}

void TNoteForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // Becoming active, for example by a click, fills the editor's fields from this note and
        // makes it the current note.
        if (isActiveWindow())
            runGuarded([this] { selectInEditor(); });
    }
}

void TNoteForm::closeEvent(QCloseEvent *event)
{
    // A note has no close command: only "Entfernen" removes it. A window
    // manager's close request would otherwise hide it for the rest of the run.
    event->ignore();
}

void TNoteForm::contextMenuEvent(QContextMenuEvent *event)
{
    // The shared menu opens at the pointer; it offers the same actions on every note.
    contextMenu->popup(event->globalPos());
    event->accept();
}

void TNoteForm::showEvent(QShowEvent *event)
{
    // Run on every show, before the base class, because a window can lose these traits while
    // hidden.
    setSkipTaskbar(this);
    placeOnScreens();
    askToFloat(this);
    QWidget::showEvent(event);
}

void TNoteForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Only a move the user makes is the note's new place.
    followUserSizing();
}

void TNoteForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Follows a user resize first, then lays out the controls for the new size.
    followUserSizing();
    layoutControls();
}

void TNoteForm::layoutControls()
{
    // Also called directly: a hidden window gets its resize event only when shown.
    titleBar->setGeometry(0, 0, width(), kTitleHeight);
    // max keeps the page height from going negative when the window is shorter than the title bar.
    pages->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
    pages->fitPages();
    layoutTitleIcons();
    FGrip->fitWindow();
}

void TNoteForm::layoutTitleIcons()
{
    // Right-aligned inside the title bar's border: the alarm icon at the
    // edge, the mark icon left of it, or at the edge while the alarm is off.
    const int top = kTitleBorder;
    // The icons fill the title bar's height less its border at top and bottom.
    const int height = kTitleHeight - 2 * kTitleBorder;
    int right = titleBar->width() - kTitleBorder;
    if (!alarmIcon->isHidden()) {
        alarmIcon->setGeometry(right - kIconSize, top, kIconSize, height);
        right -= kIconSize;
    }
    markIcon->setGeometry(right - kIconSize, top, kIconSize, height);
    right -= kIconSize;
    // For a title bar 200 wide with the alarm shown, the alarm sits at x 176 and the mark at x
    // 156, so the right margin is 200 - 4 - 156 = 40. With the alarm hidden the mark sits at x 176
    // and the margin is 20.
    titleBar->setCaptionRightMargin(titleBar->width() - kTitleBorder - right);
}
