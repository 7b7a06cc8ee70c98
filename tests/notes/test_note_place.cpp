// The place a note keeps for the notes file against where its window is:
// only the user's moves and resizes change it, and a place off the screens
// is kept while the window shows at a rescued place.
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "NoteFixture.h"
#include "notes/NotePlacement.h"
#include "notes/NoteSizing.h"
#include "notes/SizeGrip.h"
#include "platform/widgets/Panel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <ostream>

namespace {

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void setPlace(TNoteForm &note, const QRect &place)
{
    note.SetLeft(place.x());
    note.SetTop(place.y());
    note.SetWidth(place.width());
    note.SetHeight(place.height());
}

// A mouse move with no button held, as arrives after a release that went elsewhere.
void moveWithoutButton(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(
        QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

class NotePlace : public test::NoteTest
{
protected:
    void show(TNoteForm &n, const QRect &place)
    {
        setPlace(n, place);
        n.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&n));
    }
};

struct ShowCase
{
    const char *name;
    // The stored place, relative to the primary screen's work area.
    QRect place;
    bool rescued;
};

void PrintTo(const ShowCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoteShown : public test::NoteTest, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(NoteShown, StaysWhereStoredOrIsRescuedWithThePlaceKept)
{
    const ShowCase &c = GetParam();
    const QRect area = workArea();
    const QRect place = c.place.translated(area.topLeft());
    setPlace(*note, place);
    QSignalSpy changed(note.get(), &TNoteForm::noteChanged);
    note->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));

    EXPECT_EQ(note->isRescued(), c.rescued);
    EXPECT_EQ(note->geometry(), c.rescued ? QRect(area.topLeft(), place.size()) : place);
    // The notes file keeps the place it holds, and nothing is saved.
    EXPECT_EQ(note->storedPlace(), place);
    EXPECT_EQ(QRect(note->Left(), note->Top(), note->Width(), note->Height()), place);
    EXPECT_EQ(changed.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, NoteShown,
    ::testing::Values(ShowCase{"on_the_screen", QRect(120, 80, 329, 203), false},
        ShowCase{"body_partly_below_the_screen", QRect(120, 300, 329, 500), false},
        ShowCase{"on_a_missing_monitor", QRect(20000, 100, 329, 203), true},
        ShowCase{"title_bar_above_the_screen", QRect(100, -20, 329, 203), true},
        ShowCase{"title_bar_partly_off_the_right_edge", QRect(600, 100, 329, 203), true},
        ShowCase{"left_of_every_screen", QRect(-400, 100, 329, 203), true}),
    [](const ::testing::TestParamInfo<ShowCase> &row) { return std::string(row.param.name); });

TEST_F(NotePlace, RescuedNotesAreCascadedEachWhollyOnTheScreen)
{
    const QRect area = workArea();
    auto second = std::make_unique<TNoteForm>();
    show(*note, QRect(area.right() + 500, 40, 300, 200));
    show(*second, QRect(40, area.bottom() + 500, 250, 150));
    EXPECT_EQ(note->geometry(), QRect(area.topLeft(), QSize(300, 200)));
    EXPECT_EQ(second->geometry(), QRect(area.topLeft() + QPoint(CascadeStep, CascadeStep), QSize(250, 150)));
    EXPECT_TRUE(area.contains(second->geometry()));
    EXPECT_EQ(second->storedPlace(), QRect(40, area.bottom() + 500, 250, 150));
}

TEST_F(NotePlace, RescuedNotesKeepClearOfTheTitleBarsOfNotesThatStay)
{
    const QRect area = workArea();
    const QRect staying = QRect(40, 40, 300, 200).translated(area.topLeft());
    auto lost = std::make_unique<TNoteForm>();
    show(*note, staying);
    show(*lost, QRect(-5000, 0, 329, 203));
    // The places at 0, 32 and 64 lie over the title bar from 40 to 68.
    EXPECT_EQ(lost->geometry(), QRect(area.topLeft() + QPoint(96, 96), QSize(329, 203)));

    // A note shown after the rescued one is taken into account a moment later.
    auto later = std::make_unique<TNoteForm>();
    show(*later, QRect(area.topLeft() + QPoint(90, 120), QSize(300, 200)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lost->geometry().topLeft() == area.topLeft() + QPoint(160, 160); }))
        << lost->geometry().x() << ", " << lost->geometry().y();
    EXPECT_EQ(later->geometry().topLeft(), area.topLeft() + QPoint(90, 120));
    EXPECT_EQ(lost->storedPlace(), QRect(-5000, 0, 329, 203));
}

TEST_F(NotePlace, AMoveOrResizeByTheWindowManagerIsNotTheNotesPlace)
{
    const QRect place(120, 80, 329, 203);
    show(*note, place);
    QSignalSpy changed(note.get(), &TNoteForm::noteChanged);
    // A monitor unplugged, a nudge at the map, a tiling layout.
    note->move(0, 30);
    note->resize(427, 590);
    EXPECT_EQ(note->storedPlace(), place);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(NotePlace, TheUsersDragOfARescuedNoteMakesItsNewPlace)
{
    const QRect area = workArea();
    show(*note, QRect(-2000, 50, 329, 203));
    ASSERT_TRUE(note->isRescued());
    QSignalSpy changed(note.get(), &TNoteForm::noteChanged);
    const QPoint grab(60, 10);
    const QPoint global = note->mapToGlobal(grab);
    note->titleBarPressed(Qt::LeftButton, grab, global);
    note->titleBarMoved(global + QPoint(45, 30), Qt::LeftButton);
    note->titleBarReleased();
    const QRect moved(area.topLeft() + QPoint(45, 30), QSize(329, 203));
    EXPECT_EQ(note->geometry(), moved);
    EXPECT_EQ(note->storedPlace(), moved);
    EXPECT_FALSE(note->isRescued());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(NotePlace, AGripResizeMakesTheStoredSize)
{
    show(*note, QRect(40, 40, 400, 300));
    QSignalSpy changed(note.get(), &TNoteForm::noteChanged);
    note->sizeFromGrip(EdgeBottomRight, note->geometry(), QPoint(-101, -50));
    EXPECT_EQ(note->storedPlace(), QRect(40, 40, 296, 248));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(NotePlace, ANewPlaceFromTheFileReplacesTheWindowAndARescuedOneComesBack)
{
    const QRect area = workArea();
    show(*note, QRect(30000, 30000, 329, 203));
    ASSERT_TRUE(note->isRescued());
    // Read again from the file (changed elsewhere): a place on the screen.
    setPlace(*note, QRect(100, 90, 300, 180));
    EXPECT_FALSE(note->isRescued());
    EXPECT_EQ(note->geometry(), QRect(100, 90, 300, 180));
    // And off it again: rescued at the area's corner, the place kept.
    note->SetLeft(area.right() + 1);
    EXPECT_TRUE(note->isRescued());
    EXPECT_EQ(note->geometry().topLeft(), area.topLeft());
    EXPECT_EQ(note->Left(), area.right() + 1);
}

TEST_F(NotePlace, ScreensChangedPutsEveryNoteWhereItBelongs)
{
    const QRect place(150, 100, 329, 203);
    show(*note, place);
    // The window manager pushed the note aside when a monitor went.
    note->move(5, 5);
    TNoteForm::placeAllOnScreens();
    EXPECT_EQ(note->geometry(), place);
}

TEST_F(NotePlace, ADragEndsWhenTheButtonIsNoLongerHeld)
{
    show(*note, QRect(100, 100, 400, 300));
    auto *grip = note->findChild<TSizeGrip *>();
    ASSERT_NE(grip, nullptr);

    // A press on the right edge whose release never arrives.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(398, 150));
    moveWithoutButton(grip, QPoint(398 - 120, 150));
    EXPECT_EQ(note->geometry(), QRect(100, 100, 400, 300));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(398 - 120, 150));

    // The same on the title bar.
    const QPoint global = note->mapToGlobal(QPoint(60, 10));
    note->titleBarPressed(Qt::LeftButton, QPoint(60, 10), global);
    note->titleBarMoved(global + QPoint(80, 40), Qt::NoButton);
    EXPECT_EQ(note->geometry(), QRect(100, 100, 400, 300));
    // Nor does a later move with the button held carry it on: a new drag needs a new press.
    note->titleBarMoved(global + QPoint(90, 50), Qt::LeftButton);
    EXPECT_EQ(note->geometry(), QRect(100, 100, 400, 300));
    EXPECT_EQ(note->storedPlace(), QRect(100, 100, 400, 300));
}

} // namespace
