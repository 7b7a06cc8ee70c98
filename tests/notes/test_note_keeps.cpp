// A note stays where the user put it, as large as they can still see and grab.
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "notes/IconImage.h"
#include "notes/NoteForm.h"
#include "notes/NoteSizing.h"
#include "platform/text/DateTime.h"
#include "platform/widgets/Panel.h"
#include "store/NoteLine.h"
#include "NoteFixture.h"

#include <QTest>
#include <QWindow>

#include <memory>
#include <string>

namespace {

// The escapes and umlauts in the test text are read as UTF-8.
QString q(const char *s) { return QString::fromUtf8(s); }

class NoteKeeps : public test::NoteTest
{
protected:
    // The position is set before show, and the test waits for exposure, so that positions and
    // synthetic mouse events apply to a mapped window.
    void showAt(const QPoint &pos)
    {
        note->SetLeft(pos.x());
        note->SetTop(pos.y());
        note->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(note.get()));
    }
};

TEST_F(NoteKeeps, CloseRequestOfTheWindowSystemIsIgnored)
{
    showAt(QPoint(200, 150));
    // What a window manager's close (Alt+F4) arrives as.
    EXPECT_FALSE(note->windowHandle()->close());
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(note->close());
    EXPECT_TRUE(note->isVisible());
}

struct SizeCase
{
    const char *name;
    const char *fields;
    QSize expected;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

// The cases approach the minimum from both sides: 99 by 74 is raised to MinNoteWidth and
// MinNoteHeight, while 100 by 75 stays. An odd size above the minimum is kept exactly.
const SizeCase kSizes[] = {
    {"zero_width", "WIDTH=0\tHEIGHT=200", QSize(MinNoteWidth, 200)},
    {"negative_height", "WIDTH=300\tHEIGHT=-5", QSize(300, MinNoteHeight)},
    {"both_one_below", "WIDTH=99\tHEIGHT=74", QSize(MinNoteWidth, MinNoteHeight)},
    {"minimum_stays", "WIDTH=100\tHEIGHT=75", QSize(100, 75)},
    {"off_grid_stays", "WIDTH=521\tHEIGHT=339", QSize(521, 339)},
};

class NoteSizeFromLine : public NoteKeeps, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(NoteSizeFromLine, KeepsTheMinimumHiddenAndShown)
{
    // The line is applied to a hidden note; the size is checked again after showing, so that
    // showing cannot shrink it.
    ApplyNoteLine(*note, q(GetParam().fields));
    EXPECT_EQ(note->size(), GetParam().expected);
    showAt(QPoint(40, 40));
    EXPECT_EQ(note->size(), GetParam().expected);
    // The clamped size, not the size from the line, is what is written back.
    EXPECT_TRUE(NoteToLine(*note).endsWith(q("\tWIDTH=%1\tHEIGHT=%2")
                                               .arg(GetParam().expected.width())
                                               .arg(GetParam().expected.height())));
}

INSTANTIATE_TEST_SUITE_P(Note, NoteSizeFromLine, ::testing::ValuesIn(kSizes),
                         [](const auto &p) { return std::string(p.param.name); });

struct IconCase
{
    const char *name;
    // A pointer to member, so one test body can press either icon.
    TIconImage *TNoteForm::*icon;
    bool togglesMark;
};

void PrintTo(const IconCase &c, std::ostream *os) { *os << c.name; }

const IconCase kIcons[] = {
    {"mark_icon", &TNoteForm::markIcon, true},
    {"alarm_icon", &TNoteForm::alarmIcon, false},
};

class TitleIcon : public NoteKeeps, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P(TitleIcon, PressAndMoveOnTheIconNeverDragTheWindow)
{
    // An alarm far past the fixed 2026 clock stays pending while the icon is pressed.
    note->SetDateTime(encodeDateTime(QDate(2099, 1, 1), QTime(8, 0)));
    note->SetTargetTimer(true);
    showAt(QPoint(200, 150));
    const QPoint start = note->pos();
    TIconImage *icon = note.get()->*GetParam().icon;
    ASSERT_TRUE(icon->isVisible());
    // Through the window, as the window system delivers it to the child under the pointer.
    const QPoint at = icon->mapTo(note.get(), icon->rect().center());
    QTest::mousePress(note->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(note->windowHandle(), at + QPoint(3, 2));
    QTest::mouseRelease(note->windowHandle(), Qt::LeftButton, {}, at + QPoint(3, 2));
    EXPECT_EQ(note->pos(), start);
    // Pressing the mark icon sets the check; the alarm icon leaves it false.
    EXPECT_EQ(note->GetCheck(), GetParam().togglesMark);
    // The title bar beside the icons still drags, by exactly the pointer's way.
    QTest::mousePress(note->windowHandle(), Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseMove(note->windowHandle(), QPoint(70, 15));
    // The window has followed: the same point on the screen is where the press was in it.
    QTest::mouseRelease(note->windowHandle(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(note->pos(), start + QPoint(10, 5));
}

INSTANTIATE_TEST_SUITE_P(Note, TitleIcon, ::testing::ValuesIn(kIcons),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(NoteKeeps, TextKeepsNoBreakSpacesAndSeparators)
{
    const QString text = q("a\u00A0b\u2028c\u2029d\r\ne");
    note->SetMemoText(text);
    EXPECT_EQ(note->MemoText(), text);
    // In the written line, CR LF becomes \b, while the no-break space and the two Unicode
    // separators are kept as they are.
    EXPECT_TRUE(NoteToLine(*note).contains(q("\tTEXT=a\u00A0b\u2028c\u2029d\be\t")));
}

} // namespace
