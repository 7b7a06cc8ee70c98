/*
 * Tests the note window: its designed layout and default state, the shared icons and context menu,
 * the mark and alarm icons, the copy of a note's fields into the editor, title-bar drags and
 * edge-grip resizes, page switching, table painting, and what screen readers are given. Each test
 * gets the fixture's note, timers and clock together with a FakeEditor that registers itself as
 * the note editor and logs every field the note writes. Tests can therefore check both which
 * fields reach the editor and in what order. Alarms are driven by elapsing the fixture's timers
 * against its clock, not by waiting in real time.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "notes/IconImage.h"
#include "notes/NoteEditor.h"
#include "notes/NoteForm.h"
#include "notes/NoteSizing.h"
#include "notes/SizeGrip.h"
#include "platform/pictures/Image.h"
#include "platform/text/DateTime.h"
#include "platform/widgets/MemoView.h"
#include "platform/widgets/PageStack.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/StringGrid.h"
#include "store/Table.h"
#include "support/AlsaCapture.h"
#include "NoteFixture.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Converts from UTF-8, so that the non-ASCII menu and accessibility texts compare equal to what
// the note produces.
QString q(const char *s) { return QString::fromUtf8(s); }

// The editor as the note sees it; records each field written, in order.
class FakeEditor final : public TNoteEditor
{
public:
    // Registers with setNoteEditor on construction and clears the registration on destruction, so
    // the registration lasts exactly as long as the fixture member that owns it.
    FakeEditor() { setNoteEditor(this); }
    ~FakeEditor() override { setNoteEditor(nullptr); }

    void SetNameText(const QString &text) override { log(q("nameEdit=") + text); }
    void SetSelectedColor(TColor color) override { log(q("colorBox=") + colorToHex(color)); }
    void SetMemoColors(TColor color, TColor font) override
    {
        log(q("textEdit.Color=") + colorToHex(color) + q(",") + colorToHex(font));
    }
    void SetMemoText(const QString &text) override { log(q("textEdit.Text=") + text); }
    // Logs the access and then hands out the fake's own grid, so the table that selectInEditor
    // copies lands in `grid`, where the activation test reads it back.
    TStringGrid &Grid() override
    {
        log(q("tableEdit"));
        return grid;
    }
    void fitTable() override { log(q("fitTable")); }
    void SetMarked(bool c) override { log(q("markCheck=%1").arg(c)); }
    void SetTimerChecked(bool c) override { log(q("timerCheck=%1").arg(c)); }
    void SetSlideShowChecked(bool c) override { log(q("slideShowCheck=%1").arg(c)); }
    void SetDatePart(TDateTime d) override { log(q("dateEdit=%1").arg(d)); }
    void SetTimePart(TDateTime t) override { log(q("timeEdit=%1").arg(t)); }
    void SetRowCount(int r) override { log(q("rowCount=%1").arg(r)); }
    void SetColCount(int c) override { log(q("columnCount=%1").arg(c)); }
    void SetImagePath(const QString &p) override { log(q("picturePathEdit=") + p); }
    void SetImageInterval(int s) override { log(q("slideInterval=%1").arg(s)); }
    void SetPageIndex(int i) override { log(q("pages=%1").arg(i)); }
    TNoteForm *NoteForm() const override { return current; }
    // Logs "NoteForm" before storing the note, so a test can tell a full activation, which makes
    // the note current, from a change that only copies fields.
    void SetNoteForm(TNoteForm *note) override
    {
        log(q("NoteForm"));
        current = note;
    }
    // Fixed sizes let the centring tests compute the expected rectangle: on a 1920x1080 screen the
    // editor goes to ((1920-555)/2, (1080-498)/2) = (682, 291).
    int MainWidth() const override { return 555; }
    int MainHeight() const override { return 498; }
    // Records the bounds instead of showing anything.
    void ShowEditor(const QRect &bounds) override { shownAt = bounds; }

    void log(const QString &entry) { calls.append(entry); }

    QStringList calls;
    TStringGrid grid;
    TNoteForm *current = nullptr;
    QRect shownAt;
};

// Every test in this suite gets a fresh logging editor alongside the fixture's note.
class NoteFormTest : public test::NoteTest
{
protected:
    FakeEditor editor;
};

// The designed numbers fit together: a 28-pixel title bar above 295 pixels of pages makes the
// 323-pixel height, and the alarm icon sits 4 pixels in from the right edge (505 - 4 - 20 = 481),
// with the mark icon one 20-pixel slot to its left at 461.
TEST_F(NoteFormTest, DesignedLayoutAndState)
{
    TNoteForm &n = *note;
    EXPECT_EQ(n.size(), QSize(505, 323));
    EXPECT_EQ(n.pos(), QPoint(0, 0));
    EXPECT_TRUE(n.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ((n.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_EQ(n.titleBar->geometry(), QRect(0, 0, 505, 28));
    EXPECT_EQ(n.Caption(), q("Name"));
    EXPECT_EQ(n.TitleColor(), clSkyBlue);
    EXPECT_EQ(n.titleBar->BorderWidth(), 4);
    EXPECT_TRUE(n.titleBar->LeftJustify());
    EXPECT_EQ(n.alarmIcon->geometry(), QRect(481, 4, 20, 20));
    EXPECT_EQ(n.markIcon->geometry(), QRect(461, 4, 20, 20));
    EXPECT_EQ(n.pages->geometry(), QRect(0, 28, 505, 295));
    EXPECT_EQ(n.View(), 0);
    EXPECT_EQ(n.MemoText(), q("Text"));
    EXPECT_EQ(n.textView->text(), q("Text"));
    EXPECT_EQ(TableToText(n.Table()), q("8349,1,1,"));
    EXPECT_EQ(n.font().family(), q("Calibri"));
    EXPECT_EQ(n.font().pixelSize(), 15);
    // Mark off but the marked circle shown; alarm icon shown, armed, idle.
    EXPECT_FALSE(n.GetCheck());
    EXPECT_EQ(n.markIcon->Picture(), n.markOnImage);
    EXPECT_TRUE(n.GetTargetTimer());
    EXPECT_EQ(n.alarmIcon->Picture(), n.clockArmedImage);
    EXPECT_EQ(n.alarmIcon->toolTip(), q(""));
    // The alarm counts as switched on, but with a zero DateTime no timer is running.
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_FALSE(n.GetImageTimer());
    EXPECT_EQ(n.SlideIndex(), 0);
    EXPECT_EQ(n.DateTime(), 0.0);
    EXPECT_EQ(n.ImageFilePath(), q(""));
    EXPECT_EQ(n.ImageInterval(), 0);
    EXPECT_EQ(n.editNotesAction->text(), q("Notizen bearbeiten"));
    // The context menu holds exactly two actions, and the second is the one for removed notes.
    ASSERT_EQ(n.contextMenu->actions().size(), 2);
    EXPECT_EQ(n.contextMenu->actions().at(1)->text(), q("Entfernte Notizen…"));
}

TEST_F(NoteFormTest, IconsArePixelArtWithTransparentMagenta)
{
    for (const QImage *icon :
        {&note->markOffImage, &note->markOnImage, &note->clockArmedImage, &note->clockFiredImage}) {
        EXPECT_EQ(icon->size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(icon->pixel(0, 0)), 0); // corner outside the disc
        EXPECT_EQ(qAlpha(icon->pixel(8, 8)), 255);
    }
    // The fired clock is red, the armed one white with a blue hand.
    EXPECT_GT(qRed(note->clockFiredImage.pixel(4, 10)), 200);
    EXPECT_LT(qGreen(note->clockFiredImage.pixel(4, 10)), 60);
    EXPECT_EQ(note->clockArmedImage.pixel(4, 10), qRgb(255, 255, 255));
    // If the two mark images were equal, the picture checks in MarkIconFollowsTheMark could not
    // tell on from off.
    EXPECT_NE(note->markOffImage, note->markOnImage);
}

TEST_F(NoteFormTest, MarkIconFollowsTheMark)
{
    // The mark is mirrored in two places: the icon's Tag (1 or 0) and its picture.
    note->SetCheck(true);
    EXPECT_TRUE(note->GetCheck());
    EXPECT_EQ(note->markIcon->Tag(), 1);
    EXPECT_EQ(note->markIcon->Picture(), note->markOnImage);
    note->SetCheck(false);
    EXPECT_FALSE(note->GetCheck());
    EXPECT_EQ(note->markIcon->Tag(), 0);
    EXPECT_EQ(note->markIcon->Picture(), note->markOffImage);
}

TEST_F(NoteFormTest, ClickingTheMarkTwiceRestoresItAndCopiesEachTime)
{
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    QTest::mouseClick(note->markIcon, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(note->GetCheck());
    EXPECT_TRUE(editor.calls.contains(q("markCheck=1")));
    // Clearing the log makes the second check see only what the second click wrote.
    editor.calls.clear();
    QTest::mouseClick(note->markIcon, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(note->GetCheck());
    EXPECT_TRUE(editor.calls.contains(q("markCheck=0")));
    // Change copies but does not make the note the editor's current one.
    EXPECT_FALSE(editor.calls.contains(q("NoteForm")));
}

TEST_F(NoteFormTest, AlarmAheadArmsAndFiresRed)
{
    // The 5000 ms interval expected below is the time left from the fixture's clock to this alarm
    // time, so the timer is set for the time left, not for a fixed period.
    note->SetDateTime(encodeDateTime(QDate(2026, 12, 16), QTime(12, 0, 5)));
    note->SetTargetTimer(true);
    EXPECT_TRUE(note->GetTargetTimer());
    EXPECT_EQ(note->alarmIcon->toolTip(), q("16.12.2026 12:00:05"));
    EXPECT_EQ(timers.activeInterval(), 5000u);
    EXPECT_EQ(note->alarmIcon->Picture(), note->clockArmedImage);
    // ASSERT stops the test if no timer fires, because the checks that follow only make sense
    // after the alarm has rung.
    ASSERT_TRUE(timers.elapse(clock));
    EXPECT_EQ(note->alarmIcon->Picture(), note->clockFiredImage);
    // The alarm stays switched on, idle, and is not repeated.
    EXPECT_TRUE(note->GetTargetTimer());
    EXPECT_EQ(timers.activeCount(), 0);
    // Arming again shows the armed clock.
    note->SetDateTime(encodeDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    note->SetTargetTimer(true);
    EXPECT_EQ(note->alarmIcon->Picture(), note->clockArmedImage);
    EXPECT_EQ(note->alarmIcon->toolTip(), q("17.12.2026"));
}

TEST_F(NoteFormTest, PastAlarmTurnsRedAndPlaysAtOnce)
{
    // Captures what the note plays. More than 10000 bytes that are not all zero means a sound was
    // actually played, not silence.
    test::AlsaCapture sound;
    note->SetDateTime(encodeDateTime(QDate(2018, 12, 24), QTime(18, 30)));
    note->SetTargetTimer(true);
    EXPECT_EQ(note->alarmIcon->Picture(), note->clockFiredImage);
    const QByteArray frames = sound.captured();
    EXPECT_GT(frames.size(), 10000);
    EXPECT_NE(frames, QByteArray(frames.size(), '\0'));
}

TEST_F(NoteFormTest, SwitchingTheAlarmOffHidesItAndMovesTheMark)
{
    note->SetDateTime(encodeDateTime(QDate(2027, 1, 1), QTime(8, 0)));
    note->SetTargetTimer(true);
    ASSERT_EQ(timers.activeCount(), 1);
    // Switching off hides the icon and stops the timer, and the mark moves right into the alarm's
    // slot at 481. Switching on again moves the mark back to 461.
    note->SetTargetTimer(false);
    EXPECT_FALSE(note->GetTargetTimer());
    EXPECT_TRUE(note->alarmIcon->isHidden());
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_EQ(note->markIcon->geometry(), QRect(481, 4, 20, 20));
    note->SetTargetTimer(true);
    EXPECT_EQ(note->markIcon->geometry(), QRect(461, 4, 20, 20));
}

TEST_F(NoteFormTest, ActivationCopiesIntoTheEditorInOrder)
{
    note->SetCaption(q("Einkauf"));
    note->SetTitleColor(clYellow);
    note->SetMemoColor(clNavy);
    note->SetMemoText(q("a\r\nb"));
    TextToTable(note->Table(), q("8349,2,3,1,2,3,4,5,6"));
    note->SetCheck(true);
    note->SetDateTime(encodeDateTime(QDate(2027, 1, 1), QTime(6, 0)));
    note->SetTargetTimer(true);
    note->SetImageFilePath(q("/nicht/da"));
    note->SetImageInterval(9);
    note->SetView(1);
    // Clearing the log leaves only what selectInEditor writes, so the list below pins both the
    // fields and their order.
    editor.calls.clear();
    note->selectInEditor();
    // The expected date and time entries are built from the note's own DateTime through dateOnly
    // and timeOnly, so the test does not depend on how those values format.
    const TDateTime dt = note->DateTime();
    const QStringList expected = {
        q("nameEdit=Einkauf"),
        q("colorBox=0000FFFF"),
        q("textEdit.Color=00800000,00FFFFFF"),
        q("textEdit.Text=a\r\nb"),
        q("tableEdit"),
        q("fitTable"),
        q("markCheck=1"),
        q("timerCheck=1"),
        q("slideShowCheck=0"),
        q("dateEdit=%1").arg(dateOnly(dt)),
        q("timeEdit=%1").arg(timeOnly(dt)),
        q("rowCount=3"),
        q("columnCount=2"),
        q("picturePathEdit=/nicht/da"),
        q("slideInterval=9"),
        q("pages=1"),
        q("NoteForm"),
    };
    // The row and column counts come from the table text set above, the memo keeps its CR LF
    // unchanged, and making the note current comes last of all.
    EXPECT_EQ(editor.calls, expected);
    EXPECT_EQ(TableToText(editor.grid), q("8349,2,3,1,2,3,4,5,6"));
    EXPECT_EQ(editor.current, note.get());
}

TEST_F(NoteFormTest, EditNotesShowsEditorCentred)
{
    // The expected rectangle below is centred on the primary screen's whole geometry, not its work
    // area, with integer division.
    note->editNotesAction->trigger();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(editor.shownAt, QRect((screen.width() - 555) / 2, (screen.height() - 498) / 2, 555, 498));
}

// Every note opens one menu and paints the same icon data; the menu still
// works after the note it was first made for has gone.
TEST_F(NoteFormTest, NotesShareOneMenuAndOneIconStore)
{
    // A second note gets the same menu and action pointers, and the same image bits, so the icon
    // data is shared and not copied per note.
    auto other = std::make_unique<TNoteForm>();
    EXPECT_EQ(other->contextMenu, note->contextMenu);
    EXPECT_EQ(other->editNotesAction, note->editNotesAction);
    for (auto icon :
        {&TNoteForm::markOffImage, &TNoteForm::markOnImage, &TNoteForm::clockArmedImage, &TNoteForm::clockFiredImage})
        EXPECT_EQ(((*other).*icon).constBits(), ((*note).*icon).constBits());
    // Destroying the first note before using the menu shows that the shared menu and action stay
    // usable without it.
    note.reset();
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    // The right click goes through the window handle so that it is delivered to whichever child
    // lies under the pointer.
    QTest::mouseClick(other->windowHandle(), Qt::RightButton, {}, QPoint(200, 150));
    ASSERT_TRUE(other->contextMenu->isVisible());
    other->contextMenu->hide();
    other->editNotesAction->trigger();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(editor.shownAt, QRect((screen.width() - 555) / 2, (screen.height() - 498) / 2, 555, 498));
}

TEST_F(NoteFormTest, DraggingTheTitleBarMovesByTheMouseDelta)
{
    note->SetLeft(200);
    note->SetTop(150);
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    const QPoint start = note->pos();
    // Press at (100, 10) and move to (140, 30): the window moves by exactly the mouse delta, (40,
    // 20).
    QTest::mousePress(note->titleBar, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(note->titleBar, QPoint(140, 30));
    QTest::mouseRelease(note->titleBar, Qt::LeftButton, {}, QPoint(140, 30));
    EXPECT_EQ(note->pos(), start + QPoint(40, 20));
    // Not snapped, and a right-button drag does not move.
    const QPoint moved = note->pos();
    QTest::mousePress(note->titleBar, Qt::RightButton, {}, QPoint(100, 10));
    QTest::mouseMove(note->titleBar, QPoint(150, 50));
    QTest::mouseRelease(note->titleBar, Qt::RightButton, {}, QPoint(150, 50));
    EXPECT_EQ(note->pos(), moved);
}

TEST_F(NoteFormTest, ResizingThroughAGripSnapsAndKeepsTheMinimum)
{
    note->SetWidth(600);
    note->SetHeight(400);
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    auto *grip = note->findChild<TSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    // Drag the right edge from 600 by -3 (snapped back) and by -501.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(598, 100));
    QTest::mouseMove(grip, QPoint(598 - 3, 100));
    EXPECT_EQ(note->width(), 600); // 597 rounds back up to 600
    QTest::mouseMove(grip, QPoint(598 - 501, 100));
    EXPECT_EQ(note->width(), MinNoteWidth + 4); // 99 is below the minimum: the next grid line, 104
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(598 - 501, 100));
    // Only the right edge was dragged, so the height stays at 400.
    EXPECT_EQ(note->height(), 400);
}

TEST_F(NoteFormTest, EdgesAreFourPixelStripsAndEightPixelCornersWithTheirCursors)
{
    note->SetWidth(600);
    note->SetHeight(400);
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    auto *grip = note->findChild<TSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    struct Point
    {
        QPoint at;
        int edge;
        Qt::CursorShape cursor;
    };
    // Edges are 4-pixel strips: x 0 to 3 and 596 to 599, y 0 to 3 and 396 to 399. Corners reach 8
    // pixels along each edge, so (592, 0) is already the top-right corner and (599, 392) the
    // bottom-right.
    const Point points[] = {
        {{0, 200}, EdgeLeft, Qt::SizeHorCursor},          {{3, 200}, EdgeLeft, Qt::SizeHorCursor},
        {{599, 200}, EdgeRight, Qt::SizeHorCursor},       {{300, 0}, EdgeTop, Qt::SizeVerCursor},
        {{300, 396}, EdgeBottom, Qt::SizeVerCursor},      {{7, 7}, EdgeTopLeft, Qt::SizeFDiagCursor},
        {{592, 0}, EdgeTopRight, Qt::SizeBDiagCursor},    {{0, 399}, EdgeBottomLeft, Qt::SizeBDiagCursor},
        {{599, 392}, EdgeBottomRight, Qt::SizeFDiagCursor},
    };
    for (const Point &p : points) {
        SCOPED_TRACE(testing::Message() << p.at.x() << "," << p.at.y());
        EXPECT_EQ(note->childAt(p.at), grip);
        EXPECT_EQ(grip->edgeAt(p.at), p.edge);
        QTest::mouseMove(grip, p.at);
        EXPECT_EQ(grip->cursor().shape(), p.cursor);
    }
    // Just inside the strips the window's own controls get the mouse.
    for (const QPoint inside : {QPoint(4, 200), QPoint(300, 4), QPoint(595, 200), QPoint(300, 395), QPoint(8, 8)}) {
        SCOPED_TRACE(testing::Message() << inside.x() << "," << inside.y());
        EXPECT_NE(note->childAt(inside), grip);
        EXPECT_EQ(grip->edgeAt(inside), 0);
    }
    // After a resize the edges follow.
    note->resize(304, 200);
    EXPECT_EQ(note->childAt(QPoint(303, 100)), grip);
    EXPECT_EQ(grip->edgeAt(QPoint(303, 100)), EdgeRight);
}

TEST_F(NoteFormTest, RightClickOnTextOrTableOpensTheMenu)
{
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    // View 0 shows the text page and view 1 the table page, and the menu must open over both.
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        note->SetView(view);
        // Through the window, as the window system delivers it, to the child under the pointer.
        QTest::mouseClick(note->windowHandle(), Qt::RightButton, {}, QPoint(200, 150));
        EXPECT_TRUE(note->contextMenu->isVisible());
        note->contextMenu->hide();
    }
}

TEST_F(NoteFormTest, ViewOutsideThePagesShowsNothing)
{
    const auto shown = [&] {
        QList<QWidget *> views;
        for (QWidget *view : {static_cast<QWidget *>(note->textView), static_cast<QWidget *>(note->tableView),
                              static_cast<QWidget *>(note->pictureView)})
            if (view->isVisibleTo(note.get()))
                views.append(view);
        return views;
    };
    EXPECT_EQ(shown(), QList<QWidget *>{note->textView});
    // An index past the pages reads back as -1 and leaves every page hidden, while 2 selects the
    // picture page.
    note->SetView(5);
    EXPECT_EQ(note->View(), -1);
    EXPECT_TRUE(shown().isEmpty());
    note->SetView(2);
    EXPECT_EQ(note->View(), 2);
    EXPECT_EQ(shown(), QList<QWidget *>{note->pictureView});
    note->show();
    note->resize(400, 300);
    // The picture page fills the window below the 28-pixel title bar: 300 - 28 = 272.
    EXPECT_EQ(note->pictureView->geometry(), QRect(0, 0, 400, 272));
}

TEST_F(NoteFormTest, TableCellsFillThePageWithoutHighlight)
{
    note->resize(505, 323);
    note->SetView(1);
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    TextToTable(note->Table(), q("8349,3,1,a,$0000FF;b,c"));
    note->SizeTable();
    const QSize size = note->tableView->size();
    // The three column widths plus 2 must add up to the view's width, so the columns fill the page
    // and leave no gap.
    EXPECT_EQ(
        note->tableView->ColWidth(0) + note->tableView->ColWidth(1) + note->tableView->ColWidth(2) + 2, size.width());
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The table is painted into an image so that individual pixel colours can be checked without
    // depending on the screen.
    note->tableView->paintTo(painter);
    painter.end();
    // The current cell (0, 0) is drawn on the window colour, the red prefix on red.
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(note->tableView->CellRect(1, 0).topLeft() + QPoint(1, 1)), qRgb(255, 0, 0));
}

// What a screen reader gets of a note, read through Qt's accessibility
// interfaces as the AT-SPI bridge reads them.
QAccessibleInterface *readerOf(QObject *object)
{
    // Returns the same interface an accessibility bridge would query for this object.
    return QAccessible::queryAccessibleInterface(object);
}

TEST_F(NoteFormTest, ScreenReadersGetTheNoteAsAWindowNamedByItsTitle)
{
    note->SetCaption(q("Einkauf"));
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    EXPECT_EQ(readerOf(note.get())->role(), QAccessible::Window);
    // Both the window and its title bar are named by the caption.
    EXPECT_EQ(readerOf(note.get())->text(QAccessible::Name), q("Einkauf"));
    EXPECT_EQ(readerOf(note->titleBar)->text(QAccessible::Name), q("Einkauf"));
    note->SetMemoText(q("Milch\r\nBrot"));
    // The memo's CR LF is read out as a single LF.
    EXPECT_EQ(readerOf(note->textView)->text(QAccessible::Name), q("Milch\nBrot"));
    // A table note: cells row by row, a cell's colour prefix left out.
    TextToTable(note->Table(), q("8349,2,2,A1,A2,B1,$0000FF;B2"));
    note->SetView(1);
    QAccessibleInterface *table = readerOf(note->tableView);
    ASSERT_NE(table->tableInterface(), nullptr);
    QStringList cells;
    for (int i = 0; i < table->childCount(); ++i)
        cells.append(table->child(i)->text(QAccessible::Name));
    // The cells are stored in the order A1, A2, B1, B2 but read row by row as A1, B1, A2, B2, and
    // the colour prefix on B2 is left out.
    EXPECT_EQ(cells, QStringList({q("A1"), q("B1"), q("A2"), q("B2")}));
    EXPECT_FALSE(table->state().invisible);
    EXPECT_TRUE(readerOf(note->textView)->state().invisible) << "only the page shown is read";
}

TEST_F(NoteFormTest, ScreenReadersGetTheMarkAsACheckBoxTheyCanToggle)
{
    QAccessibleInterface *mark = readerOf(note->markIcon);
    EXPECT_EQ(mark->role(), QAccessible::CheckBox);
    EXPECT_EQ(mark->text(QAccessible::Name), q("Markiert"));
    EXPECT_FALSE(mark->state().checked);
    note->SetCheck(true);
    EXPECT_TRUE(mark->state().checked);
    ASSERT_NE(mark->actionInterface(), nullptr);
    EXPECT_TRUE(mark->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // As a click does: the mark changes and the editor gets the note.
    mark->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(note->GetCheck());
    EXPECT_FALSE(mark->state().checked);
    EXPECT_TRUE(editor.calls.contains(q("markCheck=0")));
}

TEST_F(NoteFormTest, ScreenReadersGetTheAlarmsDateAndTimeAndWhetherItHasRung)
{
    QAccessibleInterface *alarm = readerOf(note->alarmIcon);
    note->SetDateTime(encodeDateTime(QDate(2026, 12, 16), QTime(12, 0, 5)));
    note->SetTargetTimer(true);
    // The alarm's name includes the full time with seconds, changes once the alarm has rung, and
    // reverts after it is armed again.
    EXPECT_EQ(alarm->role(), QAccessible::StaticText);
    EXPECT_EQ(alarm->text(QAccessible::Name), q("Alarm gestellt auf 16.12.2026 12:00:05"));
    ASSERT_TRUE(timers.elapse(clock));
    EXPECT_EQ(alarm->text(QAccessible::Name), q("Alarm ausgelöst, gestellt auf 16.12.2026 12:00:05"));
    // Armed again for another day, it has not rung.
    note->SetDateTime(encodeDateTime(QDate(2026, 12, 18), QTime(7, 30)));
    note->SetTargetTimer(true);
    EXPECT_EQ(alarm->text(QAccessible::Name), q("Alarm gestellt auf 18.12.2026 07:30:00"));
    note->SetTargetTimer(false);
    // Once the alarm is switched off, the reader sees the icon as invisible.
    EXPECT_TRUE(alarm->state().invisible);
}

} // namespace
