/*
 * Drives showMessage against real Qt message boxes, with each fixture holding a test::RealDialogs
 * and each test acting on the box through a callback passed to test::whenModalShows, which gets
 * the box widget. One suite presses Escape or closes the window, then checks whether the box
 * stayed open and what showMessage returned; a box that stayed open is ended by clicking its first
 * button so the modal call can return. The other suite records the visible button texts, the
 * window flags and where the message label starts, then clicks a button and checks the German
 * captions, a close-only title bar and the room left for an icon.
 */
#include <gtest/gtest.h>

#include "platform/widgets/MessageBox.h"
#include "support/RealDialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTest>

#include <ostream>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

// Searches all descendants recursively and returns the first button whose text matches exactly, or
// nullptr when none does.
QAbstractButton *buttonNamed(QWidget *box, const QString &text)
{
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The two ways to try leaving a box without choosing a button.
enum class Leave { Escape, Close };

struct LeaveCase
{
    const char *name;
    MsgButtons buttons;
    Leave leave;
    // Whether the box is expected to be still visible after the Escape or close attempt.
    bool staysOpen;
    MsgResult result; // after a click on the first button when the box stayed open
};

// gtest picks up this overload to print a case in failure output, so only its name appears instead
// of the struct's raw bytes.
void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageBoxLeaveTest : public ::testing::TestWithParam<LeaveCase>
{
protected:
    test::RealDialogs real;
};

TEST_P(MessageBoxLeaveTest, EscapeAndCloseLeaveOnlyABoxWithAWayOut)
{
    const LeaveCase &c = GetParam();
    bool stayedOpen = false;
    test::whenModalShows([&](QWidget *box) {
        if (c.leave == Leave::Escape) {
            // Escape is sent to the focused widget, usually a button, and to the box itself when
            // nothing in it has focus.
            QWidget *target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            box->close();
        }
        // Lets the key or close event be handled before visibility is read.
        QCoreApplication::processEvents();
        stayedOpen = box->isVisible();
        if (stayedOpen) {
            // A box that ignored the attempt must still be ended, or showMessage would never
            // return; value(0) yields nullptr on an empty list, and the rows expect Yes from
            // clicking the first button.
            QAbstractButton *first = box->findChildren<QAbstractButton *>().value(0);
            ASSERT_NE(first, nullptr);
            first->click();
        }
    });
    MessageRequest request;
    request.caption = q("Velnor 1.0");
    request.text = q("Frage");
    request.buttons = c.buttons;
    EXPECT_EQ(showMessage(nullptr, request), c.result);
    EXPECT_EQ(stayedOpen, c.staysOpen);
}

INSTANTIATE_TEST_SUITE_P(
    RealBox, MessageBoxLeaveTest,
    ::testing::Values(LeaveCase{"yes_no_ignores_escape", MsgButtons::YesNo, Leave::Escape, true, MsgResult::Yes},
                      LeaveCase{"yes_no_ignores_close", MsgButtons::YesNo, Leave::Close, true, MsgResult::Yes},
                      LeaveCase{"yes_no_cancel_escape_cancels", MsgButtons::YesNoCancel, Leave::Escape, false,
                                MsgResult::Cancel},
                      LeaveCase{"yes_no_cancel_close_cancels", MsgButtons::YesNoCancel, Leave::Close, false,
                                MsgResult::Cancel},
                      LeaveCase{"ok_escape_is_ok", MsgButtons::Ok, Leave::Escape, false, MsgResult::Ok}),
    [](const ::testing::TestParamInfo<LeaveCase> &row) { return std::string(row.param.name); });

struct LookCase
{
    const char *name;
    MsgButtons buttons;
    MsgIcon icon;
    QStringList texts;
};

void PrintTo(const LookCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageBoxLookTest : public ::testing::TestWithParam<LookCase>
{
protected:
    test::RealDialogs real;
};

TEST_P(MessageBoxLookTest, GermanButtonsOnADialogWithOnlyACloseButton)
{
    const LookCase &c = GetParam();
    QStringList texts;
    Qt::WindowFlags flags;
    // Both start at -1 so the ASSERT_GE below fails when no label with that object name was found.
    int textLeft = -1, contentsLeft = -1;
    test::whenModalShows([&](QWidget *box) {
        // Only visible buttons count, so hidden buttons the box keeps are left out of the
        // comparison.
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
            if (b->isVisible())
                texts.append(b->text());
        flags = box->windowFlags();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            textLeft = label->mapTo(box, QPoint(0, 0)).x();
        contentsLeft = box->layout()->contentsMargins().left();
        // Clicking the first recorded button ends the modal call so showMessage returns.
        buttonNamed(box, texts.value(0))->click();
    });
    MessageRequest request;
    request.caption = q("Velnor 1.0");
    request.text = q("Etwas ist geschehen.");
    request.buttons = c.buttons;
    request.icon = c.icon;
    showMessage(nullptr, request);

    // Both lists are sorted so the comparison ignores the order in which the box lays its buttons
    // out.
    texts.sort();
    QStringList expected = c.texts;
    expected.sort();
    EXPECT_EQ(texts, expected);
    // The window type bits must be exactly Dialog, and the remaining flags ask for a customized
    // title bar carrying only a close button.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    ASSERT_GE(textLeft, 0);
    if (c.icon == MsgIcon::None)
        EXPECT_EQ(textLeft, contentsLeft); // no gap where no icon is
    else
        EXPECT_GT(textLeft, contentsLeft + 16); // the icon comes first
}

INSTANTIATE_TEST_SUITE_P(
    RealBox, MessageBoxLookTest,
    ::testing::Values(LookCase{"ok_without_icon", MsgButtons::Ok, MsgIcon::None, {q("OK")}},
                      LookCase{"yes_no_without_icon", MsgButtons::YesNo, MsgIcon::None, {q("Ja"), q("Nein")}},
                      LookCase{"yes_no_cancel_without_icon", MsgButtons::YesNoCancel, MsgIcon::None,
                               {q("Ja"), q("Nein"), q("Abbrechen")}},
                      LookCase{"ok_with_error_icon", MsgButtons::Ok, MsgIcon::Error, {q("OK")}},
                      LookCase{"yes_no_with_warning_icon", MsgButtons::YesNo, MsgIcon::Warning,
                               {q("Ja"), q("Nein")}}),
    [](const ::testing::TestParamInfo<LookCase> &row) { return std::string(row.param.name); });

} // namespace
