// The notes file and what happens to it outside the editor: files that are
// no notes files, and changes made by others while the editor runs.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/Printers.h"

#include "editor/NotesSync.h"
#include "notes/IconImage.h"
#include "notes/NoteForm.h"
#include "store/NotesMerge.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QPushButton>

#include <random>

#include <cstdio>

namespace {

using test::EditorTest;

QString q(const char *s) { return QString::fromUtf8(s); }

// The fixed seed 17 gives the same bytes on every run. Each byte is the low 8 bits of one 32-bit
// draw.
QByteArray randomBytes(std::size_t count)
{
    std::mt19937 generator(17);
    QByteArray bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.append(char(generator() & 0xFF));
    return bytes;
}

struct ForeignFileCase
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const ForeignFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ForeignFile : public EditorTest, public ::testing::WithParamInterface<ForeignFileCase>
{
};

// A file that holds no notes is reported once, shows no notes, and keeps its exact bytes even
// after notes are added and saved. No .bak is made, because nothing is written over it.
TEST_P(ForeignFile, IsReportedAndLeftByteForByte)
{
    writeNotes(GetParam().bytes);
    TMainForm &f = open();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.texts().front(), notNotesFileMessage(notesFile()));
    EXPECT_TRUE(f.NoteForms().empty());
    EXPECT_FALSE(f.outOfSight());
    // Notes added in this run are not written over it.
    f.nameEdit->setText(q("neu"));
    f.addButton->click();
    f.saveNotes();
    close();
    EXPECT_EQ(readNotes(), GetParam().bytes);
    EXPECT_FALSE(QFile::exists(notesFile() + q(".bak")));
}

// The four kinds are random binary data, a plain letter, keys that appear only inside a line, and
// UTF-8 text with a byte order mark.
INSTANTIATE_TEST_SUITE_P(
    EditorTest, ForeignFile,
    ::testing::Values(ForeignFileCase{"random_bytes", randomBytes(4096)},
                      ForeignFileCase{"a_letter", QByteArray("Liebe Anna,\r\nbis morgen.\r\n")},
                      ForeignFileCase{"keys_only_inside_a_line", QByteArray("Notiz: NAME=x und X=5\n")},
                      ForeignFileCase{"utf8_text_with_mark", QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n")}),
    [](const ::testing::TestParamInfo<ForeignFileCase> &p) { return std::string(p.param.name); });

// Per the table, a list is notes text when it is empty or blank, or when at least one line has an
// upper-case key followed by '=' at the line start or after a tab. One such line is enough, even
// beside a line of other text.
TEST(NotesText, WhatCountsAsNotes)
{
    const struct
    {
        const char *name;
        QStringList lines;
        bool notes;
    } cases[] = {
        {"empty_file", {}, true},
        {"only_blank_lines", {q(""), q("  "), q("\t")}, true},
        {"one_known_field", {q("irgendwas"), q("NAME=a")}, true},
        {"known_field_after_a_tab", {q("foo\tWIDTH=300")}, true},
        {"key_without_equals", {q("NAME"), q("COLOR 0")}, false},
        {"key_inside_text", {q("siehe NAME=x")}, false},
        {"lower_case_key", {q("name=x")}, false},
    };
    for (const auto &c : cases) {
        // Labels any failing check with the row's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNotesText(c.lines), c.notes);
    }
}

// A full note line with every field the program writes, ended by CR LF.
const QByteArray kOneNote = "NAME=Einkauf\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Milch\tTABLE=8349,1,1,\t"
                            "IMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,24.12.2018 18:30:00\tIMAGETIMER=FALSE,|1\t"
                            "X=120\tY=80\tWIDTH=521\tHEIGHT=339\r\n";

// Replaces the notes file the way text editors and sync tools do: a new
// file renamed over the old one.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    // The new content first goes to a sibling file, so the notes path is swapped in one step and a
    // watcher sees a replaced file, not a growing one.
    QFile file(path + q(".neu"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // ::rename is used because QFile::rename does not overwrite an existing target.
    ASSERT_EQ(::rename(QFile::encodeName(path + q(".neu")).constData(), QFile::encodeName(path).constData()), 0);
}

// This writes in place, unlike replaceFile; the file is closed when it goes out of scope.
void appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

QStringList captions(const TMainForm &f)
{
    QStringList names;
    for (const auto &note : f.NoteForms())
        names.append(note->Caption());
    return names;
}

// The conflict copies the editor makes carry the prefix Notes.nts.konflikt- in the notes folder.
QStringList conflictCopies(const test::TempDir &dir)
{
    return QDir(dir.path()).entryList({q("Notes.nts.konflikt-*")}, QDir::Files);
}

TEST_F(EditorTest, FileChangedOutsideIsReloadedWhenNothingIsUnsaved)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    ASSERT_EQ(captions(f), QStringList{q("Einkauf")});

    appendToFile(notesFile(), "NAME=Angeh\xE4ngt\tX=300\tY=200\r\n");
    // qWaitFor keeps the event loop running and polls for up to 10 seconds, so the file watcher's
    // reload can arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() == 2; }, 10000));
    EXPECT_EQ(captions(f), (QStringList{q("Einkauf"), q("Angehängt")}));
    EXPECT_EQ(note(1)->storedPlace().topLeft(), QPoint(300, 200));

    // Replaced by renaming: the one note left is the renamed one.
    replaceFile(notesFile(), QByteArray(kOneNote).replace("Einkauf", "Umbenannt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return captions(f) == QStringList{q("Umbenannt")}; }, 10000))
        << captions(f).join(q(", ")).toStdString();
    // Nothing was unsaved, so the reload needs neither a conflict copy nor a message.
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
}

// A note as the program writes it.
QByteArray line(const char *name, const char *text, int x, int y, const char *alarm = "FALSE,24.12.2030 18:30:00")
{
    return QByteArray("NAME=") + name + "\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=" + text
        + "\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=" + alarm + "\tIMAGETIMER=FALSE,|1\tX="
        + QByteArray::number(x) + "\tY=" + QByteArray::number(y) + "\tWIDTH=329\tHEIGHT=203\r\n";
}

const QByteArray kEins = line("Eins", "Milch", 40, 40);
const QByteArray kZwei = line("Zwei", "Brot", 400, 40);

QStringList texts(const TMainForm &f)
{
    QStringList all;
    for (const auto &note : f.NoteForms())
        all.append(note->MemoText());
    return all;
}

// The editor's windows before an outside change, to see which survived it.
std::vector<const TNoteForm *> windows(const TMainForm &f)
{
    std::vector<const TNoteForm *> all;
    for (const auto &note : f.NoteForms())
        all.push_back(note.get());
    return all;
}

TEST_F(EditorTest, NotesChangedHereAndOutsideBothLandWithoutAConflict)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    const auto before = windows(f);
    // The local move of Eins and the outside text change of Zwei touch different notes, so both
    // are expected to survive.
    note(0)->moveByUser(300, 310); // waits for the delayed save
    replaceFile(notesFile(), kEins + line("Zwei", "Butter", 400, 40));

    ASSERT_TRUE(QTest::qWaitFor([&] { return texts(f) == QStringList{q("Milch"), q("Butter")}; }, 10000));
    EXPECT_EQ(windows(f), before) << "windows were built anew";
    EXPECT_EQ(note(0)->pos(), QPoint(300, 310));
    // The merged notes go to disk at once, for the other machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readNotes() == line("Eins", "Milch", 300, 310) + line("Zwei", "Butter", 400, 40); },
                                5000))
        << readNotes().constData();
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditorTest, ATextChangedHereAndOutsideKeepsBothAsTwoNotes)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    // The same note gets a different text here and outside, so neither can win and both are kept.
    note(1)->selectInEditor();
    f.textEdit->setPlainText(q("Hier"));
    f.applyButton->click();
    replaceFile(notesFile(), kEins + line("Zwei", "Dort", 400, 40));

    ASSERT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() == 3; }, 10000));
    EXPECT_EQ(texts(f), (QStringList{q("Milch"), q("Hier"), q("Dort")}));
    EXPECT_EQ(captions(f), (QStringList{q("Eins"), q("Zwei"), q("Zwei")}));
    // Beside it, with its title bar in sight.
    EXPECT_EQ(note(2)->pos(), QPoint(400 + CopyOffset, 40 + CopyOffset));
    EXPECT_EQ(f.NoteForm(), note(1)) << "the editor lost its note";
    // Told once the merged notes are saved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.asked().isEmpty(); }, 5000));
    EXPECT_EQ(answers.texts(), QStringList{bothChangedMessage({q("Zwei")})});
    // The file keeps both versions as two lines with the same name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readNotes().count("NAME=Zwei\t") == 2; }, 5000));
    EXPECT_TRUE(readNotes().contains("TEXT=Hier\t"));
    EXPECT_TRUE(readNotes().contains("TEXT=Dort\t"));
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
}

// Both windows must survive unchanged: a rebuild would ring the past alarm again, drop the marker
// picture and reset the slide index.
TEST_F(EditorTest, AnOutsideChangeLeavesTheOtherWindowsAsTheyAre)
{
    // A past alarm rings at the start; a slide show stands at its third picture.
    writeNotes(line("Wecker", "Text", 40, 40, "TRUE,24.12.2018 18:30:00") + kZwei);
    TMainForm &f = open();
    TNoteForm *alarm = note(0);
    note(1)->selectInEditor();
    // Marks that a window set again from its line would lose.
    const QImage marker(3, 3, QImage::Format_RGB32);
    alarm->alarmIcon->SetPicture(marker);
    alarm->SetSlideIndex(3);
    const auto before = windows(f);
    replaceFile(notesFile(), line("Wecker", "Text", 40, 40, "TRUE,24.12.2018 18:30:00") + line("Zwei", "Butter", 400, 40)
                                 + line("Drei", "Neu", 40, 300));

    ASSERT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() == 3; }, 10000));
    EXPECT_EQ(windows(f)[0], before[0]);
    EXPECT_EQ(windows(f)[1], before[1]);
    EXPECT_EQ(alarm->alarmIcon->Picture().cacheKey(), marker.cacheKey()) << "the alarm rang again";
    EXPECT_EQ(alarm->SlideIndex(), 3);
    // The editor shows the note it showed, as it is now.
    EXPECT_EQ(f.NoteForm(), note(1));
    EXPECT_EQ(f.textEdit->toPlainText(), q("Butter"));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditorTest, AFileStillBeingWrittenIsNotTaken)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    // Written in place, in pieces, with pauses: emptied, then half a line.
    QFile file(notesFile());
    // Truncation leaves an empty file for 1.5 seconds, and it must not be taken as the new notes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.flush();
    QTest::qWait(1500);
    EXPECT_EQ(captions(f), (QStringList{q("Eins"), q("Zwei")}));
    const QByteArray full = kEins + kZwei + line("Drei", "Neu", 40, 300);
    // Half-written content, 30 bytes short of the full text, must not be taken either.
    file.write(full.left(full.size() - 30));
    file.flush();
    QTest::qWait(1500);
    EXPECT_EQ(captions(f), (QStringList{q("Eins"), q("Zwei")}));
    file.write(full.right(30));
    file.close();
    // Only the complete file, written last, is loaded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() == 3; }, 10000));
    EXPECT_EQ(captions(f), (QStringList{q("Eins"), q("Zwei"), q("Drei")}));
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
}

TEST_F(EditorTest, AnOutsideChangeWaitsForAnOpenDialog)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    QDialog dialog;
    dialog.show();
    // While a dialog is open, the change is held back and outsideChangeWaiting reports it.
    replaceFile(notesFile(), kEins + line("Zwei", "Butter", 400, 40));
    QTest::qWait(1500);
    EXPECT_EQ(texts(f), (QStringList{q("Milch"), q("Brot")}));
    EXPECT_TRUE(f.outsideChangeWaiting());
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts(f) == QStringList{q("Milch"), q("Butter")}; }, 10000));
}

TEST_F(EditorTest, AnOutsideChangeWaitsForTheEditorsInputAndKeepsIt)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    // The editor is shown and active, so typing into it counts as unsaved input.
    f.ShowEditor(QRect(100, 100, f.MainWidth(), f.MainHeight()));
    // The notes' own activations at their start are over.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    note(0)->selectInEditor();
    f.nameEdit->setText(q("Getippt"));
    replaceFile(notesFile(), kEins + line("Zwei", "Butter", 400, 40));
    QTest::qWait(1500);
    EXPECT_TRUE(f.outsideChangeWaiting());
    EXPECT_EQ(texts(f), (QStringList{q("Milch"), q("Brot")}));
    // Applying the typed name releases the waiting change. The result keeps the typed name for
    // Eins and takes the outside text for Zwei.
    f.applyButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts(f) == QStringList{q("Milch"), q("Butter")}; }, 10000));
    EXPECT_EQ(captions(f), (QStringList{q("Getippt"), q("Zwei")}));
    EXPECT_EQ(f.nameEdit->text(), q("Getippt"));
    EXPECT_EQ(f.NoteForm(), note(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readNotes().startsWith("NAME=Getippt\t"); }, 5000));
    EXPECT_TRUE(readNotes().contains("TEXT=Butter\t"));
}

TEST_F(EditorTest, TheSameNotesInOtherLineEndsAreNoChange)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    const auto before = windows(f);
    // The same notes with LF line ends instead of CR LF.
    QByteArray unix = kEins + kZwei;
    unix.replace("\r\n", "\n");
    replaceFile(notesFile(), unix);
    QTest::qWait(1500);
    EXPECT_EQ(windows(f), before);
    close();
    // The file keeps its LF ends after close, so the editor neither reloaded nor rewrote it.
    EXPECT_EQ(readNotes(), unix) << "rewritten for nothing";
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditorTest, AnOutsideFileThatHoldsNoNotesIsKeptBesideAndOursGoBack)
{
    writeNotes(kEins);
    TMainForm &f = open();
    // Someone else put a non-notes file in place of the notes file.
    replaceFile(notesFile(), "Liebe Anna,\r\nbis morgen.\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return conflictCopies(dir).size() == 1; }, 10000));
    // The outside content is moved into one conflict copy, and our notes are written back to the
    // notes path.
    EXPECT_EQ(dir.read(conflictCopies(dir).front()), QByteArray("Liebe Anna,\r\nbis morgen.\r\n"));
    EXPECT_EQ(readNotes(), kEins);
    EXPECT_EQ(answers.texts(), QStringList{outsideVersionKeptMessage(notesFile(), dir.file(conflictCopies(dir).front()))});
    EXPECT_EQ(captions(f), QStringList{q("Eins")});
}

struct SyncConflictCase
{
    const char *name;
    const char *file;
};

void PrintTo(const SyncConflictCase &c, std::ostream *os)
{
    *os << c.name;
}

// Conflict copies that sync tools leave beside the notes file, named in each tool's own way.
class SyncToolConflictCopy : public EditorTest, public ::testing::WithParamInterface<SyncConflictCase>
{
};

TEST_P(SyncToolConflictCopy, IsMergedAndMovedOutOfTheFolder)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    note(0)->moveByUser(300, 310);
    f.saveNotes();
    // The version that lost against ours: it moved the same note and added one.
    const QByteArray lost = line("Eins", "Milch", 10, 10) + kZwei + line("Drei", "Neu", 40, 300);
    dir.write(q(GetParam().file), lost);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() == 3; }, 10000));
    EXPECT_EQ(captions(f), (QStringList{q("Eins"), q("Zwei"), q("Drei")}));
    // Our saved place for Eins wins over the copy's, while Drei from the copy is added.
    EXPECT_EQ(note(0)->pos(), QPoint(300, 310)) << "the file's own place wins";
    EXPECT_FALSE(QFileInfo::exists(dir.file(q(GetParam().file))));
    // The copy is removed from the notes folder and kept, unchanged, somewhere under the state
    // folder.
    QDirIterator moved(stateHome(), {q(GetParam().file)}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(moved.hasNext()) << "the copy was not kept";
    EXPECT_EQ(dir.read(QDir(dir.path()).relativeFilePath(moved.next())), lost);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readNotes().contains("NAME=Drei\t"); }, 5000));
    EXPECT_TRUE(answers.asked().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EditorTest, SyncToolConflictCopy,
    ::testing::Values(SyncConflictCase{"syncthing", "Notes.sync-conflict-20261217-101010-ABCDEFG.nts"},
                      SyncConflictCase{"nextcloud", "Notes (conflicted copy 2026-12-17 101010).nts"}),
    [](const ::testing::TestParamInfo<SyncConflictCase> &p) { return std::string(p.param.name); });

TEST_F(EditorTest, ASaveMergesWhatArrivedBeforeItWithoutAChangeEvent)
{
    writeNotes(kEins + kZwei);
    TMainForm &f = open();
    note(0)->moveByUser(300, 310);
    // A shared folder sends no events; the save still finds the other machine's change.
    writeNotes(kEins + line("Zwei", "Brot", 420, 380));
    // The save itself has to read the file first and merge, so our move of Eins and the outside
    // move of Zwei both land.
    f.saveNotes();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readNotes() == line("Eins", "Milch", 300, 310) + line("Zwei", "Brot", 420, 380); }, 10000))
        << readNotes().constData();
    EXPECT_EQ(note(1)->pos(), QPoint(420, 380));
}

// The merge base has to be the file as last read from outside, not our own saved version. If it
// were our save, Eins at (40, 40) in the arriving file would look like an outside move undoing
// ours. The expected result keeps (300, 310) and takes only Zwei's move.
TEST_F(EditorTest, ARestartMergesAgainstTheVersionLastReadFromOutside)
{
    writeNotes(kEins + kZwei);
    open();
    note(0)->moveByUser(300, 310);
    close();
    // The other machine never saw that move; its own change, made from the
    // file as it was, arrives after the restart.
    TMainForm &f = open();
    replaceFile(notesFile(), kEins + line("Zwei", "Brot", 420, 380));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readNotes() == line("Eins", "Milch", 300, 310) + line("Zwei", "Brot", 420, 380); }, 10000))
        << readNotes().constData();
    EXPECT_EQ(note(0)->pos(), QPoint(300, 310));
    EXPECT_EQ(f.NoteForms().size(), 2u);
}

TEST_F(EditorTest, OwnSavesAreNoOutsideChange)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    for (int i = 0; i < 3; ++i) {
        note(0)->moveByUser(100 + 10 * i, 100);
        f.saveNotes();
    }
    // The 600 ms wait lets any watcher events from the three saves arrive. The final save must
    // then find no foreign change, so there is no conflict copy, message or extra note.
    QTest::qWait(600); // any change event of our own saves has arrived
    f.saveNotes();
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_EQ(f.NoteForms().size(), 1u);
}

} // namespace
