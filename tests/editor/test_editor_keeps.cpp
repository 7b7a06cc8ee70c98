// What the user wrote is never changed or lost behind their back: table
// cells, text characters, handlers that fail, note sizes.
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"
#include "support/FakeTiming.h"

#include "controls/UpDownEdit.h"
#include "platform/pictures/Image.h"
#include "platform/system/ErrorReport.h"
#include "platform/text/StringList.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/StringGrid.h"
#include "store/NoteLine.h"
#include "store/Table.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace {

using test::EditorTest;

QString q(const char *s) { return QString::fromUtf8(s); }

// A complete line as the program writes it, with the given text and table fields.
QByteArray noteLine(const QByteArray &name, const QByteArray &text, const QByteArray &table,
                    const QByteArray &size = "WIDTH=300\tHEIGHT=200")
{
    return "NAME=" + name + "\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=1\tTEXT=" + text + "\tTABLE=" + table
           + "\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,30.12.1899\tIMAGETIMER=FALSE,|1\tX=10\tY=20\t" + size
           + "\r\n";
}

QString tableOf(const TStringGrid &grid) { return TableToText(grid); }

// --- Cells of an earlier table never come back --------------------------------

struct StaleCase
{
    const char *name;
    // Leaves the editor with a table smaller than the first note's; returns
    // the note the command at the end writes into (none: "Hinzufügen").
    std::function<TNoteForm *(TMainForm &, TNoteForm *big, TNoteForm *small)> prepare;
    const char *expected;
};

void PrintTo(const StaleCase &c, std::ostream *os) { *os << c.name; }

const StaleCase kStale[] = {
    {"remove_then_add",
     [](TMainForm &f, TNoteForm *big, TNoteForm *) {
         big->selectInEditor();
         f.removeButton->click();
         return nullptr;
     },
     "8349,2,2,,,,"},
    {"activate_smaller_table_then_apply",
     [](TMainForm &, TNoteForm *big, TNoteForm *small) {
         big->selectInEditor();
         small->selectInEditor();
         return small;
     },
     "8349,2,2,x,,,"},
    {"activate_smaller_table_then_add",
     [](TMainForm &, TNoteForm *big, TNoteForm *small) {
         big->selectInEditor();
         small->selectInEditor();
         return nullptr;
     },
     "8349,2,2,x,,,"},
};

class StaleCells : public EditorTest, public ::testing::WithParamInterface<StaleCase>
{
};

TEST_P(StaleCells, RaisingTheCountsShowsEmptyCells)
{
    writeNotes(noteLine("gross", "Text", "8349,2,2,a,b,c,d") + noteLine("klein", "Text", "8349,1,1,x"));
    TMainForm &f = open();
    TNoteForm *target = GetParam().prepare(f, note(0), note(1));
    f.rowCount->SetValue(2);
    f.columnCount->SetValue(2);
    EXPECT_EQ(tableOf(*f.tableEdit), q(GetParam().expected));
    if (target) {
        f.applyButton->click();
    } else {
        f.addButton->click();
        target = f.NoteForms().back().get();
    }
    EXPECT_EQ(tableOf(target->Table()), q(GetParam().expected));
    EXPECT_TRUE(NoteToLine(*target).contains(q("\tTABLE=") + q(GetParam().expected) + q("\t")));
}

INSTANTIATE_TEST_SUITE_P(Editor, StaleCells, ::testing::ValuesIn(kStale),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(EditorTest, EmptyingATableEmptiesEveryStoredCell)
{
    TMainForm &f = open();
    f.rowCount->SetValue(3);
    f.columnCount->SetValue(3);
    f.tableEdit->SetCell(2, 2, q("alt"));
    ClearTable(*f.tableEdit);
    f.tableEdit->SetColCount(3);
    f.tableEdit->SetRowCount(3);
    EXPECT_EQ(tableOf(*f.tableEdit), q("8349,3,3,,,,,,,,,"));
}

// --- The cell text field edits the cell it shows --------------------------------

class CellField : public EditorTest
{
protected:
    TMainForm &openShown()
    {
        writeNotes(noteLine("gross", "Text", "8349,2,2,a,b,c,unten") + noteLine("rot", "Text", "8349,1,1,$0000FF;rot"));
        TMainForm &f = open();
        // As "Notizen bearbeiten" brings it back from out of sight.
        f.ShowEditor(QRect(0, 0, f.MainWidth(), f.MainHeight()));
        f.pages->SetActivePageIndex(1);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }
    QImage paint(TMainForm &f)
    {
        QImage image(f.tableEdit->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        f.tableEdit->paintTo(painter);
        return image;
    }
};

TEST_F(CellField, ActivatingANoteShowsTheCurrentCellAndTypingKeepsItsPrefix)
{
    TMainForm &f = openShown();
    note(0)->selectInEditor();
    QTest::mouseClick(f.tableEdit, Qt::LeftButton, {}, f.tableEdit->CellRect(1, 1).center());
    ASSERT_EQ(f.cellEdit->text(), q("unten"));

    note(1)->selectInEditor();
    EXPECT_EQ(f.tableEdit->Col(), 0);
    EXPECT_EQ(f.tableEdit->Row(), 0);
    EXPECT_EQ(f.cellEdit->text(), q("$0000FF;rot"));
    // The current cell keeps its own colour and is still marked by a frame.
    const QRect cell = f.tableEdit->CellRect(0, 0);
    const QImage image = paint(f);
    EXPECT_EQ(image.pixel(cell.center()), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(cell.topLeft()), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(cell.bottomRight()), qRgb(255, 0, 0));

    QTest::keyClick(f.cellEdit, Qt::Key_End);
    QTest::keyClicks(f.cellEdit, q("e"));
    EXPECT_EQ(f.tableEdit->Cell(0, 0), q("$0000FF;rote"));
    f.applyButton->click();
    EXPECT_EQ(tableOf(note(1)->Table()), q("8349,1,1,$0000FF;rote"));
    EXPECT_EQ(tableOf(note(0)->Table()), q("8349,2,2,a,b,c,unten"));
}

TEST_F(CellField, FollowsTheCurrentCellThroughKeysRemovalAndCounts)
{
    TMainForm &f = openShown();
    note(0)->selectInEditor();
    EXPECT_EQ(f.cellEdit->text(), q("a"));
    f.tableEdit->setFocus();
    QTest::keyClick(f.tableEdit, Qt::Key_Down);
    EXPECT_EQ(f.cellEdit->text(), q("b"));
    QTest::keyClick(f.tableEdit, Qt::Key_Right);
    EXPECT_EQ(f.cellEdit->text(), q("unten"));
    // Fewer rows move the current cell into the table; the field follows.
    f.rowCount->SetValue(1);
    EXPECT_EQ(f.cellEdit->text(), q("c"));
    f.removeButton->click();
    EXPECT_EQ(f.cellEdit->text(), q(""));
    QTest::keyClicks(f.cellEdit, q("neu"));
    EXPECT_EQ(tableOf(*f.tableEdit), q("8349,1,1,neu"));
}

// --- Characters come back exactly as stored and typed ----------------------------

struct TextCase
{
    const char *name;
    QByteArray fileText; // the TEXT= value in the file's encoding
    bool utf8;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

const TextCase kTexts[] = {
    {"no_break_space_in_windows_1252", "a\xa0" "b\bzweite\xa0Zeile", false},
    {"line_separator_in_utf8", "a\xe2\x80\xa8" "b", true},
    {"paragraph_separator_in_utf8", "a\xe2\x80\xa9" "b\bc", true},
};

class ExactText : public EditorTest, public ::testing::WithParamInterface<TextCase>
{
protected:
    QByteArray file() const
    {
        const QByteArray lines = noteLine("n", GetParam().fileText, "8349,1,1,");
        return GetParam().utf8 ? "\xef\xbb\xbf" + lines : lines;
    }
};

TEST_P(ExactText, ReadAndWrittenBackUnchanged)
{
    writeNotes(file());
    open();
    close();
    EXPECT_EQ(readNotes(), file());
}

TEST_P(ExactText, ActivatedAndAppliedUnchanged)
{
    writeNotes(file());
    TMainForm &f = open();
    note(0)->selectInEditor();
    f.applyButton->click();
    f.addButton->click();
    ASSERT_EQ(f.NoteForms().size(), 2u);
    EXPECT_EQ(note(1)->MemoText(), note(0)->MemoText());
    f.removeButton->click();
    close();
    EXPECT_EQ(readNotes(), file());
}

INSTANTIATE_TEST_SUITE_P(Editor, ExactText, ::testing::ValuesIn(kTexts),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(EditorTest, TypedNoBreakSpaceAndLineSeparatorReachTheNote)
{
    TMainForm &f = open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.textEdit->setFocus();
    // One key event per character, as a keyboard layout with these characters sends them.
    for (const QChar c : q("a\u00A0b\u2028c")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.textEdit, &press);
    }
    QTest::keyClick(f.textEdit, Qt::Key_Return);
    QTest::keyClicks(f.textEdit, q("d"));
    f.addButton->click();
    ASSERT_EQ(f.NoteForms().size(), 1u);
    EXPECT_EQ(note(0)->MemoText(), q("a\u00A0b\u2028c\r\nd"));
}

// --- Notes refuse to close, the program still ends -------------------------------

TEST_F(EditorTest, ClosingTheEditorEndsTheRunningProgramWhileNotesShow)
{
    writeNotes(noteLine("bleibt", "Text", "8349,1,1,"));
    TMainForm &f = open();
    ASSERT_TRUE(note(0)->isVisible());
    answers.push(MsgResult::Yes);
    QTimer::singleShot(0, &f, [&f] { f.close(); });
    // A program that does not end is stopped by this, with another code.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &f, [] { QCoreApplication::exit(3); });
    watchdog.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(note(0)->isVisible());
}

// --- Handlers connected to signals report their errors and carry on --------------

struct HandlerCase
{
    const char *name;
    // Sets up a failure and sends the signal that runs into it.
    std::function<void(TMainForm &, const test::TempDir &, test::FakeTimerService &)> provoke;
};

void PrintTo(const HandlerCase &c, std::ostream *os) { *os << c.name; }

const HandlerCase kHandlers[] = {
    {"picture_path_field",
     [](TMainForm &f, const test::TempDir &dir, test::FakeTimerService &) {
         dir.write(q("text.jpg"), "kein Bild");
         f.picturePathEdit->setText(dir.file(q("text.jpg")));
     }},
    {"autostart_box",
     [](TMainForm &f, const test::TempDir &dir, test::FakeTimerService &) {
         // The configuration folder is a file: the autostart entry cannot be written.
         dir.write(q("config"), "kein Ordner");
         f.AutoStartCheck->click();
     }},
    {"add_button",
     [](TMainForm &f, const test::TempDir &, test::FakeTimerService &timers) {
         f.timerCheck->setChecked(true);
         timers.setRefusing(true);
         f.addButton->click();
     }},
    {"apply_button",
     [](TMainForm &f, const test::TempDir &, test::FakeTimerService &timers) {
         f.addButton->click();
         f.timerCheck->setChecked(true);
         timers.setRefusing(true);
         f.applyButton->click();
     }},
};

class GuardedHandlers : public EditorTest, public ::testing::WithParamInterface<HandlerCase>
{
protected:
    test::FakeTimerService timers;
};

TEST_P(GuardedHandlers, ErrorIsReportedAndNeverLeavesTheSignal)
{
    TMainForm &f = open();
    f.dateEdit->setDate(QDate(2099, 12, 24));
    EXPECT_NO_THROW(GetParam().provoke(f, dir, timers));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].icon, MsgIcon::Error);
    // No half-made note is left unseen.
    for (const auto &n : f.NoteForms())
        EXPECT_TRUE(n->isVisible()) << n->Caption().toStdString();
    // The editor carries on.
    answers.clear();
    timers.setRefusing(false);
    f.timerCheck->setChecked(false);
    f.picturePathEdit->clear();
    f.nameEdit->setText(q("danach"));
    f.addButton->click();
    EXPECT_EQ(f.NoteForms().back()->Caption(), q("danach"));
    EXPECT_TRUE(answers.asked().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Editor, GuardedHandlers, ::testing::ValuesIn(kHandlers),
                         [](const auto &p) { return std::string(p.param.name); });

// --- Sizes read from the file keep the minimum -----------------------------------

TEST_F(EditorTest, TooSmallSizesFromTheFileShowAtTheMinimumAndAResizeIsWritten)
{
    const QByteArray valid = noteLine("klein", "Text", "8349,1,1,", "WIDTH=100\tHEIGHT=75");
    const QByteArray tooSmall = noteLine("null", "Text", "8349,1,1,", "WIDTH=0\tHEIGHT=-5");
    writeNotes(valid + tooSmall);
    open();
    EXPECT_EQ(note(1)->size(), QSize(100, 75));
    // Untouched, the file stays as it was.
    close();
    EXPECT_EQ(readNotes(), valid + tooSmall);
    open();
    // Dragged by its bottom-right corner, onto the grid.
    note(1)->sizeFromGrip(8, QRect(10, 20, 100, 75), QPoint(98, 81));
    ASSERT_EQ(note(1)->storedPlace(), QRect(10, 20, 198, 156));
    close();
    EXPECT_EQ(readNotes(), valid + noteLine("null", "Text", "8349,1,1,", "WIDTH=198\tHEIGHT=156"));
}

} // namespace
