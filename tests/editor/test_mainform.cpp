/*
 * Checks the main editor window: its designed layout and tab order, where it appears at start with
 * and without notes, the quit question, dragging by the title bar, and how the notes file is read,
 * kept and written back, including the start that reads notes in slices and the autostart check
 * box. Each test goes through EditorTest: writeNotes puts bytes into notesFile(), open() builds a
 * TMainForm over it, note(i) is the i-th note window, and after close() readNotes returns what was
 * written. Message boxes do not wait for a user: answers hands out the queued MsgResult values and
 * records every question asked, so tests check its text, buttons and count.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"

#include "controls/GraphicButton.h"
#include "controls/UpDownEdit.h"
#include "notes/IconImage.h"
#include "platform/system/ExecutablePath.h"
#include "platform/system/RunValue.h"
#include "platform/system/WindowTraits.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/StringGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>


namespace {

using test::EditorTest;

// Expected strings contain umlauts, so literals are read as UTF-8 before they are compared with
// QString values from the widgets.
QString q(const char *s) { return QString::fromUtf8(s); }

// Two lines in the notes file format, tab-separated KEY=VALUE fields each ending in CR LF. The
// first carries every field; the second leaves out TEXT, MEMOCOLOR, IMAGE, CHECK, both timers,
// WIDTH and HEIGHT, so tests see how lines with missing fields are read and written back.
const QByteArray kTwoNotes = "NAME=Einkauf\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Milch\bBrot\t"
                             "TABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,24.12.2018 18:30:00\t"
                             "IMAGETIMER=FALSE,|1\tX=120\tY=80\tWIDTH=521\tHEIGHT=339\r\n"
                             "NAME=B\xfcro\tCOLOR=000000FF\tVIEW=1\tTABLE=8349,2,1,a,$0000FF;b\tX=700\tY=90\r\n";

// Pins the designed pixel geometry of the form and its children; any change to the layout has to
// be made here as well.
TEST_F(EditorTest, LayoutAsDesigned)
{
    TMainForm &f = open();
    EXPECT_EQ(f.size(), QSize(555, 498));
    EXPECT_EQ(f.MainWidth(), 555);
    EXPECT_EQ(f.MainHeight(), 498);
    EXPECT_EQ(f.windowTitle(), q("Velnor"));
    EXPECT_EQ(f.titleBar->geometry(), QRect(0, 0, 555, 28));
    EXPECT_EQ(f.titleBar->Caption(), q("Notizen - Version: 1.0.16.0"));
    EXPECT_EQ(f.closeButton->geometry(), QRect(529, 4, 22, 20));
    EXPECT_EQ(f.fieldsPanel->geometry(), QRect(0, 28, 555, 470));
    EXPECT_EQ(f.nameEdit->geometry(), QRect(8, 24, 233, 26));
    EXPECT_EQ(f.colorBox->geometry(), QRect(248, 24, 145, 26));
    EXPECT_EQ(f.colorBox->Selected(), clSkyBlue);
    EXPECT_EQ(f.colorBox->currentText(), q("Himmelblau"));
    EXPECT_EQ(f.pages->geometry(), QRect(8, 70, 385, 366));
    EXPECT_EQ(f.pages->tabText(0), q("Text"));
    EXPECT_EQ(f.pages->tabText(1), q("Tabelle"));
    EXPECT_EQ(f.pages->tabText(2), q("Bild"));
    EXPECT_EQ(f.pages->ActivePageIndex(), 0);
    EXPECT_EQ(f.rowCount->geometry(), QRect(31, 4, 47, 24));
    EXPECT_EQ(f.columnCount->Max(), 10);
    EXPECT_EQ(f.slideInterval->Max(), 600);
    EXPECT_EQ(f.slideInterval->Value(), 1);
    EXPECT_EQ(f.cellEdit->geometry(), QRect(200, 4, 169, 24));
    EXPECT_EQ(f.picturePathEdit->geometry(), QRect(83, 4, 146, 24));
    EXPECT_EQ(f.chooseFileButton->geometry(), QRect(266, 4, 27, 24));
    // The five buttons share one column at x 399, each 146 by 25; the first three are 31 pixels
    // apart (94, 125, 156) and the last two sit near the bottom.
    const struct
    {
        QPushButton *button;
        const char *text;
        int y;
    } buttons[]
        = {{f.addButton, "Hinzufügen", 94}, {f.applyButton, "Bearbeiten", 125}, {f.removeButton, "Entfernen", 156},
            {f.showNotesButton, "Notizen anzeigen", 379}, {f.quitButton, "Beenden", 411}};
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), q(b.text));
        EXPECT_EQ(b.button->geometry(), QRect(399, b.y, 146, 25));
    }
    EXPECT_EQ(f.markCheck->text(), q("Markiert"));
    EXPECT_EQ(f.timerCheck->text(), q("Timer"));
    EXPECT_EQ(f.slideShowCheck->text(), q("Diashow"));
    EXPECT_EQ(f.AutoStartCheck->text(), q("Ausführen bei Systemstart"));
    EXPECT_EQ(f.AutoStartCheck->geometry(), QRect(8, 442, 385, 17));
    EXPECT_EQ(f.dateEdit->geometry(), QRect(423, 259, 89, 26));
    EXPECT_EQ(f.nowButton->geometry(), QRect(514, 286, 23, 28));
    EXPECT_EQ(f.backgroundColorButton->text(), q("Hintergrundfarbe"));
    EXPECT_EQ(f.nameLabel->text(), q("Name:"));
    EXPECT_EQ(f.picturePathLabel->text(), q("Pfad/Datei:"));
    // Compared with the date at test time, so the check holds on any day.
    EXPECT_EQ(f.dateEdit->date(), QDate::currentDate());
}

// Walks the focus chain from nameEdit and records each expected widget the first time it is met;
// the order of first meetings must equal expected.
TEST_F(EditorTest, KeyboardOrder)
{
    TMainForm &f = open();
    const QList<QWidget *> expected
        = {f.nameEdit, f.colorBox, f.AutoStartCheck, f.addButton, f.removeButton, f.markCheck, f.showNotesButton,
            f.quitButton, f.timerCheck, f.applyButton, f.dateEdit, f.timeEdit, f.pages, f.slideShowCheck};
    QList<QWidget *> seen;
    QWidget *w = f.nameEdit;
    // The chain is circular, so the walk ends once every expected widget is seen or after 400
    // steps; without the cap a widget missing from the chain would make it loop forever.
    for (int i = 0; i < 400 && seen.size() < expected.size(); ++i) {
        if (expected.contains(w) && !seen.contains(w))
            seen.append(w);
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(EditorTest, StartWithoutNotesShowsEditorCentred)
{
    TMainForm &f = open();
    // With no notes to show, the editor is not moved out of sight.
    EXPECT_FALSE(f.outOfSight());
    f.showAtStart();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(f.isVisible());
    // Integer division, e.g. on a 1920 by 1080 screen: ((1920 - 555) / 2, (1080 - 498) / 2) =
    // (682, 291).
    EXPECT_EQ(f.pos(), QPoint((screen.width() - 555) / 2, (screen.height() - 498) / 2));
    close();
    // The notes file is written at the end even without notes: empty.
    EXPECT_TRUE(QFile::exists(notesFile()));
    // The file exists but holds zero bytes.
    EXPECT_EQ(readNotes().size(), 0);
}

TEST_F(EditorTest, StartWithNotesReadsThemAndMovesOutOfSight)
{
    writeNotes(kTwoNotes);
    TMainForm &f = open();
    ASSERT_EQ(f.NoteForms().size(), 2u);
    // With notes, the editor starts out of sight and showAtStart leaves it hidden while the notes
    // show.
    EXPECT_TRUE(f.outOfSight());
    f.showAtStart();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(note(0)->Caption(), q("Einkauf"));
    EXPECT_EQ(note(1)->Caption(), q("Büro"));
    EXPECT_TRUE(note(0)->isVisible());
    EXPECT_EQ(note(1)->storedPlace().topLeft(), QPoint(700, 90));
    EXPECT_EQ(note(1)->titleBar->FontColor(), clWhite); // on red
    close();
    // Notes unchanged since reading: the file is written back byte for byte,
    // apart from the fields the second line did not have.
    const QByteArray written = readNotes();
    // indexOf finds the CR of the first line end; adding 2 takes in the LF too, so the whole first
    // line must come back byte for byte.
    EXPECT_TRUE(written.startsWith(kTwoNotes.left(kTwoNotes.indexOf("\r\n") + 2)));
    // Only the start of the second line is pinned; fields the file lacked may be added after
    // these.
    EXPECT_TRUE(written.contains("NAME=B\xfcro\tCOLOR=000000FF"));
}

TEST_F(EditorTest, CloseQuestionWithoutNotes)
{
    const struct
    {
        MsgResult answer;
        bool closes;
    } cases[] = {{MsgResult::No, false}, {MsgResult::Yes, true}};
    // A fresh form per case; answers.clear() drops anything asked while opening, so only the quit
    // question is counted.
    for (const auto &c : cases) {
        TMainForm &f = open();
        answers.clear();
        answers.push(c.answer);
        EXPECT_EQ(f.mayQuit(), c.closes);
        ASSERT_EQ(answers.asked().size(), 1);
        EXPECT_EQ(answers.asked()[0].text, q("Möchten Sie das Programm wirklich beenden?\r\n\r\nJA - Notizen beenden"
                                             "\r\n\r\nNEIN - Vorgang abbrechen"));
        EXPECT_EQ(answers.asked()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(answers.asked()[0].caption, q("Velnor 1.0"));
        close();
    }
}

// With notes there are three choices: Cancel changes nothing, No keeps the program running but
// hides the editor so the notes show, and Yes allows the quit.
TEST_F(EditorTest, CloseQuestionWithNotes)
{
    writeNotes(kTwoNotes);
    const struct
    {
        MsgResult answer;
        bool closes;
        bool visibleAfter;
    } cases[] = {{MsgResult::Cancel, false, true}, {MsgResult::No, false, false}, {MsgResult::Yes, true, true}};
    for (const auto &c : cases) {
        TMainForm &f = open();
        f.show();
        answers.clear();
        answers.push(c.answer);
        EXPECT_EQ(f.mayQuit(), c.closes);
        ASSERT_EQ(answers.asked().size(), 1);
        EXPECT_EQ(answers.asked()[0].text,
                  q("Möchten Sie das Programm wirklich beenden?\r\n\r\nJA - Notizen beenden\r\n\r\nNEIN - Notizen "
                    "anzeigen\r\n\r\nABBRUCH - Vorgang abbrechen"));
        EXPECT_EQ(answers.asked()[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(f.isVisible(), c.visibleAfter);
        close();
    }
}

// Without notes there is nothing else to show, so the button leaves the editor visible; with notes
// it hides the editor.
TEST_F(EditorTest, ShowNotesButtonHidesOnlyWithNotes)
{
    TMainForm &f = open();
    f.show();
    f.showNotesButton->click();
    EXPECT_TRUE(f.isVisible());
    close();
    writeNotes(kTwoNotes);
    TMainForm &g = open();
    g.show();
    g.showNotesButton->click();
    EXPECT_FALSE(g.isVisible());
}

TEST_F(EditorTest, DraggingTheTitleBar)
{
    TMainForm &f = open();
    f.move(100, 100);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QPoint start = f.pos();
    // A left-button drag moves the window by the mouse's travel: from (50, 10) to (80, 25) is (30,
    // 15).
    QTest::mousePress(f.titleBar, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(f.titleBar, QPoint(80, 25));
    QTest::mouseRelease(f.titleBar, Qt::LeftButton, {}, QPoint(80, 25));
    EXPECT_EQ(f.pos(), start + QPoint(30, 15));
    const QPoint afterLeft = f.pos();
    // Dragging with the right button must not move the window.
    QTest::mousePress(f.titleBar, Qt::RightButton, {}, QPoint(50, 10));
    QTest::mouseMove(f.titleBar, QPoint(90, 40));
    QTest::mouseRelease(f.titleBar, Qt::RightButton, {}, QPoint(90, 40));
    EXPECT_EQ(f.pos(), afterLeft);
}

TEST_F(EditorTest, EditNotesBringsEditorBackCentred)
{
    writeNotes(kTwoNotes);
    TMainForm &f = open();
    f.showAtStart();
    EXPECT_FALSE(f.isVisible());
    // Opening the editor from a note brings the hidden form back centred at its designed size.
    note(0)->openEditor();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.geometry(), QRect((screen.width() - 555) / 2, (screen.height() - 498) / 2, 555, 498));
}

TEST_F(EditorTest, ReadingErrorKeepsUnreadLinesAndShowsEditor)
{
    // The second line's X is not a number, so reading stops there with an error that quotes the
    // value; only the first note is built and the editor stays in sight.
    const QByteArray file = "NAME=eins\tX=10\r\n"
                            "NAME=zwei\tX=zehn\tY=5\r\n"
                            "NAME=drei\r\n";
    writeNotes(file);
    TMainForm &f = open();
    ASSERT_EQ(answers.texts(), QStringList{q("'zehn' ist kein gültiger Integerwert.")});
    ASSERT_EQ(f.NoteForms().size(), 1u);
    EXPECT_FALSE(f.outOfSight());
    // A note added during the run comes after the kept lines.
    f.nameEdit->setText(q("vier"));
    f.addButton->click();
    ASSERT_EQ(f.NoteForms().size(), 2u);
    close();
    const QByteArray written = readNotes();
    const QList<QByteArray> lines = written.split('\n');
    // Every line ends in CR LF, so splitting on LF leaves a CR at the end of each part and an
    // empty part after the last.
    ASSERT_EQ(lines.size(), 5); // four lines and the empty rest after the last line end
    EXPECT_TRUE(lines[0].startsWith("NAME=eins\t"));
    // Unread lines are written back unchanged, after the notes that were read and before notes
    // added later.
    EXPECT_EQ(lines[1], QByteArray("NAME=zwei\tX=zehn\tY=5\r"));
    EXPECT_EQ(lines[2], QByteArray("NAME=drei\r"));
    EXPECT_TRUE(lines[3].startsWith("NAME=vier\t"));
}

TEST_F(EditorTest, UnreadableFileIsNeverOverwritten)
{
    // A folder where the notes file should be: it exists, and reading fails.
    QDir().mkpath(notesFile());
    dir.write(q("Notes.nts/inhalt"), "bleibt");
    TMainForm &f = open();
    ASSERT_EQ(answers.asked().size(), 1);
    // Opening a folder fails, so the first question reports that the file cannot be opened.
    EXPECT_TRUE(answers.texts().front().startsWith(q("Datei %1 kann nicht geöffnet werden. ").arg(notesFile())));
    EXPECT_FALSE(f.outOfSight());
    f.addButton->click();
    // Saving explicitly as well as on close still brings only one more question, so neither save
    // tries to write to the folder.
    f.saveNotes();
    close();
    // No attempt to write over it: no error of its own (only where the new
    // note went instead), and its content stays.
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_TRUE(answers.texts().at(1).startsWith(q("Die Notizdatei „%1“ konnte beim Start nicht gelesen werden")
                                                      .arg(notesFile())));
    // The folder's content is left as it was.
    EXPECT_EQ(dir.read(q("Notes.nts/inhalt")), QByteArray("bleibt"));
}

TEST_F(EditorTest, ReadingTheNotesWaitsForNoSaveAndAMovedNoteDoes)
{
    writeNotes(kTwoNotes);
    TMainForm &f = open();
    f.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note(1)));
    // Building notes from the file does not count as a change, so no save is waiting.
    EXPECT_FALSE(f.savePending());
    note(1)->moveByUser(500, 90);
    // A move by the user is a change and makes a save wait.
    EXPECT_TRUE(f.savePending());
}

TEST_F(EditorTest, InSlicesTheFirstNoteAnswersWhileTheOthersAreStillBeingRead)
{
    QByteArray notes;
    // 400 notes in a grid of 40 per row: X = i % 40 * 20, Y = i / 40 * 30, e.g. i = 41 gives X =
    // 20, Y = 30.
    for (int i = 0; i < 400; ++i)
        notes += "NAME=n" + QByteArray::number(i) + "\tTEXT=Text\tX=" + QByteArray::number(i % 40 * 20)
            + "\tY=" + QByteArray::number(i / 40 * 30) + "\tWIDTH=200\tHEIGHT=120\r\n";
    writeNotes(notes);
    // Built directly rather than through open() so the InSlices start can be chosen; the
    // constructor returns after the first note, and later notes are built as the event loop runs.
    editor = std::make_unique<TMainForm>(notesFile(), nullptr, TMainForm::Start::InSlices);
    TMainForm &f = *editor;
    // The first note is there before the second is read.
    ASSERT_EQ(f.NoteForms().size(), 1u);
    EXPECT_TRUE(f.buildingWindows());
    EXPECT_TRUE(f.outOfSight());
    QSignalSpy built(&f, &TMainForm::windowsBuilt);
    // The event loop runs between slices: the first note is clicked while
    // later ones are still to come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() > 1; }, 5000));
    ASSERT_TRUE(f.buildingWindows());
    // A click between slices already reaches the first note and sets its mark.
    QTest::mouseClick(note(0)->markIcon, Qt::LeftButton);
    EXPECT_TRUE(note(0)->GetCheck());
    // Fewer than 400 notes here shows the click came before reading finished.
    EXPECT_LT(f.NoteForms().size(), 400u);
    ASSERT_TRUE(built.wait(30000));
    ASSERT_EQ(f.NoteForms().size(), 400u);
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_EQ(note(i)->Caption(), q("n%1").arg(i));
    close();
    const QByteArray written = readNotes();
    EXPECT_TRUE(written.startsWith("NAME=n0\tTEXT=Text\tX=0\tY=0\tWIDTH=200\tHEIGHT=120\tCHECK=TRUE\r\n"))
        << written.left(200).constData();
    // After the first line the file is unchanged byte for byte; only the clicked note gained
    // CHECK=TRUE after its own fields.
    EXPECT_EQ(written.mid(written.indexOf("\r\n") + 2), notes.mid(notes.indexOf("\r\n") + 2));
}

// A slice-wise start with no changes writes the file back exactly and makes no backup.
TEST_F(EditorTest, InSlicesAnUntouchedStartWritesNothing)
{
    writeNotes(kTwoNotes);
    editor = std::make_unique<TMainForm>(notesFile(), nullptr, TMainForm::Start::InSlices);
    QSignalSpy built(editor.get(), &TMainForm::windowsBuilt);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_EQ(editor->NoteForms().size(), 2u);
    close();
    EXPECT_EQ(readNotes(), kTwoNotes);
    EXPECT_FALSE(QFileInfo::exists(notesFile() + q(".bak")));
}

TEST_F(EditorTest, InSlicesTheEditorAskedForBeforeItsStartIsBuiltOnce)
{
    writeNotes(kTwoNotes);
    editor = std::make_unique<TMainForm>(notesFile(), nullptr, TMainForm::Start::InSlices);
    QSignalSpy startedUp(editor.get(), &TMainForm::startedUp);
    // A second start answered before the deferred start-up ran.
    editor->ShowEditor(centredRect(primaryScreenGeometry(), QSize(editor->MainWidth(), editor->MainHeight())));
    QSignalSpy built(editor.get(), &TMainForm::windowsBuilt);
    ASSERT_TRUE(built.wait(5000));
    // Gives a second start-up, if one were queued, time to run before counting.
    QTest::qWait(50);
    EXPECT_EQ(startedUp.count(), 1);
    // One title bar means the form's widgets were built only once.
    EXPECT_EQ(editor->findChildren<QWidget *>(q("titleBar")).size(), 1);
    EXPECT_EQ(editor->NoteForms().size(), 2u);
    close();
    EXPECT_EQ(readNotes(), kTwoNotes);
}

TEST_F(EditorTest, DelayedSaveKeepsBackupOfTheFileAsRead)
{
    writeNotes(kTwoNotes);
    TMainForm &f = open();
    note(0)->moveByUser(300, 310);
    // The first save copies the file as read into Notes.nts.bak before writing the new content.
    f.saveNotes();
    EXPECT_TRUE(readNotes().contains("\tX=300\tY=310\t"));
    EXPECT_EQ(dir.read(q("Notes.nts.bak")), kTwoNotes);
    // Later saves keep the backup of the file as it was read.
    note(0)->moveByUser(40, 50);
    // Later saves leave the backup as it was, so it still holds the file from before the run, not
    // the previous save.
    f.saveNotes();
    EXPECT_TRUE(readNotes().contains("\tX=40\tY=50\t"));
    EXPECT_EQ(dir.read(q("Notes.nts.bak")), kTwoNotes);
}

TEST_F(EditorTest, AutostartTick)
{
    const QString exe = executablePath();
    // The box is ticked only when the entry's path equals the executable's path, ignoring letter
    // case.
    const struct
    {
        const char *name;
        QString registered;
        bool ticked;
    } cases[] = {
        {"none", QString(), false},
        {"same_path", exe, true},
        {"other_letter_case", exe.toUpper(), true},
        {"other_program", q("/usr/bin/other"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no entry, so one left by an earlier case cannot tick the box.
        DeleteRunValue(q("Velnor"));
        if (!c.registered.isEmpty())
            WriteRunValue(q("Velnor"), c.registered);
        TMainForm &f = open();
        EXPECT_EQ(f.AutoStartCheck->isChecked(), c.ticked);
        // A tick at start writes the entry once more, with the path as it is.
        EXPECT_EQ(ReadRunValue(q("Velnor"), QString()), c.ticked ? exe : c.registered);
        close();
    }
    // Quoted and argument-carrying entries do not count.
    dir.write(q("config/autostart/Velnor.desktop"), "[Desktop Entry]\nExec=\"" + exe.toUtf8() + "\" --x\n");
    // The Exec path is in quotes and followed by an argument, so the entry does not match the
    // executable.
    EXPECT_FALSE(open().AutoStartCheck->isChecked());
    close();
}

TEST_F(EditorTest, SwitchedOffAutostartIsUntickedAndTickingEnablesIt)
{
    const QByteArray exe = executablePath().toUtf8();
    // Either line turns the entry off even though its Exec path matches.
    const QByteArray switches[] = {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"};
    for (const QByteArray &off : switches) {
        SCOPED_TRACE(off.toStdString());
        dir.write(q("config/autostart/" VELNOR_APP_ID ".desktop"), "[Desktop Entry]\nExec=\"" + exe + "\"\n" + off);
        TMainForm &f = open();
        EXPECT_FALSE(f.AutoStartCheck->isChecked());
        f.AutoStartCheck->click();
        EXPECT_TRUE(f.AutoStartCheck->isChecked());
        EXPECT_EQ(ReadRunValue(q("Velnor"), QString()), executablePath());
        // Ticking writes the entry anew without the line that turned it off.
        EXPECT_FALSE(dir.read(q("config/autostart/" VELNOR_APP_ID ".desktop")).contains(off));
        close();
    }
}

// Ticked under an earlier version, whose entry was named Velnor.desktop: the
// box stays ticked and the entry moves to the application ID's name.
TEST_F(EditorTest, AutostartEntryUnderTheOldNameIsTickedAndReplaced)
{
    const QByteArray exe = executablePath().toUtf8();
    dir.write(q("config/autostart/Velnor.desktop"), "[Desktop Entry]\nExec=\"" + exe + "\"\n");
    TMainForm &f = open();
    EXPECT_TRUE(f.AutoStartCheck->isChecked());
    EXPECT_FALSE(QFile::exists(dir.file(q("config/autostart/Velnor.desktop"))));
    // The Exec line is matched with the line breaks around it, so it must be a whole line holding
    // only the quoted path.
    EXPECT_TRUE(dir.read(q("config/autostart/" VELNOR_APP_ID ".desktop")).contains("\nExec=\"" + exe + "\"\n"));
    close();
}

TEST_F(EditorTest, AutostartClickWritesAndDeletes)
{
    TMainForm &f = open();
    f.AutoStartCheck->click();
    // The first click writes the executable's path as the entry.
    EXPECT_EQ(ReadRunValue(q("Velnor"), QString()), executablePath());
    f.AutoStartCheck->click();
    // The second click deletes the entry, so the read falls back to the given default.
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("keiner")), q("keiner"));
    f.AutoStartCheck->click(); // unticked when no entry exists: nothing
}

} // namespace
