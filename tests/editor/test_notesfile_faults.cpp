// A damaged or unreadable notes file: nothing in it and nothing added during
// the run is lost, and the user is told.
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"
#include "editor/NotesSync.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

using test::EditorTest;

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// Every byte of the literal, NULs included.
template <std::size_t N> QByteArray bytes(const char (&s)[N])
{
    return QByteArray(s, static_cast<qsizetype>(N - 1));
}

// One damaged-file case: the raw bytes written, the note captions expected after reading, and
// message prefixes in the order asked, with %1 standing for the notes path. It also holds the
// lines expected in the file after the run.
struct NulCase
{
    const char *name;
    QByteArray file;
    QStringList captions; // the notes read
    QStringList messages; // the start of each message, in order
    QByteArrayList written; // the lines written at the end, CR LF cut off
};

void PrintTo(const NulCase &c, std::ostream *os)
{
    *os << c.name;
}

class NulInNotesFile : public EditorTest, public ::testing::WithParamInterface<NulCase>
{
};

TEST_P(NulInNotesFile, LinesAfterItAreReadAndTheUserIsToldOnce)
{
    const NulCase &c = GetParam();
    // The file is written before open(), so the damaged bytes are what the editor reads at start.
    writeNotes(c.file);
    TMainForm &f = open();
    QStringList captions;
    for (const auto &n : f.NoteForms())
        captions.append(n->Caption());
    EXPECT_EQ(captions, c.captions);
    // On a count mismatch, every message text is printed to show what was asked.
    ASSERT_EQ(answers.asked().size(), c.messages.size()) << answers.texts().join(q("\n")).toStdString();
    for (qsizetype i = 0; i < c.messages.size(); ++i)
        EXPECT_TRUE(answers.texts().at(i).startsWith(c.messages.at(i).arg(notesFile())))
            << answers.texts().at(i).toStdString();
    // A note moved during the run, so the file is written at the end: that
    // note with its new place, every other line as it was read.
    note(0)->moveByUser(11, 22);
    close();
    // Splitting on '\n' leaves the '\r' on each line and an empty last piece after the final line
    // end. takeLast checks that piece and drops it.
    QByteArrayList lines = readNotes().split('\n');
    ASSERT_EQ(lines.takeLast(), QByteArray());
    ASSERT_EQ(lines.size(), c.written.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], c.written[i] + '\r');
    // The NULs read as blanks must not reach the rewritten file.
    EXPECT_FALSE(readNotes().contains('\0'));
    // The untouched original bytes are expected in Notes.nts.bak.
    EXPECT_EQ(dir.read(q("Notes.nts.bak")), c.file);
}

const char kNulOneLine[] = "Die Notizdatei „%1“ ist beschädigt: Zeile 2 enthält Nullzeichen.";

INSTANTIATE_TEST_SUITE_P(EditorTest, NulInNotesFile,
    ::testing::Values(
        NulCase {"nul_inside_the_second_of_three_notes", bytes("NAME=eins\r\nNAME=zw\0ei\tX=5\r\nNAME=drei\r\n"),
            {q("eins"), q("zw ei"), q("drei")}, {q(kNulOneLine)}, {"NAME=eins\tX=11\tY=22", "NAME=zw ei\tX=5", "NAME=drei"}},
        NulCase {"nuls_in_two_lines_are_named_together", bytes("NAME=e\0ins\r\nNAME=zwei\r\nNAME=d\0rei\0\r\n"),
            {q("e ins"), q("zwei"), q("d rei ")},
            {q("Die Notizdatei „%1“ ist beschädigt: Die Zeilen 1 und 3 enthalten Nullzeichen.")},
            {"NAME=e ins\tX=11\tY=22", "NAME=zwei", "NAME=d rei "}},
        NulCase {"nul_in_a_utf16_file",
            bytes("\xFF\xFE"
                  "N\0A\0M\0E\0=\0a\0\r\0\n\0N\0A\0M\0E\0=\0b\0\0\0c\0\r\0\n\0N\0A\0M\0E\0=\0d\0"),
            {q("a"), q("b c"), q("d")}, {q(kNulOneLine)}, {"NAME=a\tX=11\tY=22", "NAME=b c", "NAME=d"}},
        // A line that cannot be read is kept as it is, the NUL read as a blank.
        NulCase {"nul_before_a_line_that_cannot_be_read",
            bytes("NAME=eins\r\nNAME=z\0wei\r\nNAME=drei\tX=zehn\r\nNAME=vier\r\n"), {q("eins"), q("z wei")},
            {q(kNulOneLine), q("'zehn' ist kein gültiger Integerwert.")},
            {"NAME=eins\tX=11\tY=22", "NAME=z wei", "NAME=drei\tX=zehn", "NAME=vier"}}),
    [](const auto &row) { return std::string(row.param.name); });

// A fixture for notes paths that exist but cannot be read as a file.
class UnreadableNotesFile : public EditorTest
{
protected:
    // A folder where the notes file should be: it exists, and reading fails.
    void makeUnreadable()
    {
        // mkpath on the notes path makes a folder with the file's name, so opening it as a file
        // fails.
        QDir().mkpath(notesFile());
        // The content inside lets the tests check that the folder is never touched.
        dir.write(q("Notes.nts/inhalt"), "bleibt");
    }

    void addNote(TMainForm &f, const char *name)
    {
        // Adds a note the way a user does, through the name field and the add button.
        f.nameEdit->setText(q(name));
        f.addButton->click();
    }
};

TEST_F(UnreadableNotesFile, TheFirstChangeTellsWhereTheNotesGoAndTheyAreSavedThere)
{
    makeUnreadable();
    TMainForm &f = open();
    ASSERT_EQ(answers.asked().size(), 1); // the reading error
    // The start message is cleared so the counts below cover only what the changes cause.
    answers.clear();
    addNote(f, "neu");
    // The notes go to a file beside the unreadable one, named with the suffix .neu.
    const QString aside = notesFile() + q(".neu");
    ASSERT_EQ(answers.texts(),
        QStringList {q("Die Notizdatei „%1“ konnte beim Start nicht gelesen werden und wird nicht "
                       "überschrieben.\r\n\r\nDie Notizen werden deshalb in „%2“ gespeichert.")
                         .arg(notesFile(), aside)});
    EXPECT_EQ(f.asideFile(), aside);
    addNote(f, "noch eine");
    f.saveNotes();
    close();
    // The second note and the explicit save must not repeat the message.
    EXPECT_EQ(answers.asked().size(), 1) << "told once";
    const QByteArrayList lines = dir.read(q("Notes.nts.neu")).split('\n');
    // Two lines plus the empty piece after the last line end.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("NAME=neu\t"));
    EXPECT_TRUE(lines[1].startsWith("NAME=noch eine\t"));
    EXPECT_EQ(dir.read(q("Notes.nts/inhalt")), QByteArray("bleibt"));
}

TEST_F(UnreadableNotesFile, NotesSavedAsideAreShownAndSavedThereAgain)
{
    makeUnreadable();
    dir.write(q("Notes.nts.neu"), "NAME=gestern\r\n");
    TMainForm &f = open();
    ASSERT_EQ(f.NoteForms().size(), 1u);
    EXPECT_EQ(note(0)->Caption(), q("gestern"));
    // Two messages: the reading error and the note that aside notes are shown.
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.texts().at(1), asideNotesShownMessage(notesFile(), notesFile() + q(".neu")));
    answers.clear();
    addNote(f, "heute");
    EXPECT_EQ(f.asideFile(), notesFile() + q(".neu"));
    close();
    const QByteArray aside = dir.read(q("Notes.nts.neu"));
    // The note added this run is appended after the line already in the aside file.
    EXPECT_TRUE(aside.startsWith("NAME=gestern\r\nNAME=heute\t")) << aside.constData();
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_EQ(dir.read(q("Notes.nts/inhalt")), QByteArray("bleibt"));
}

TEST_F(UnreadableNotesFile, AnAsideFileThatHoldsNoNotesIsNeverOverwritten)
{
    makeUnreadable();
    // This file holds no notes, so it is not taken as the aside file.
    dir.write(q("Notes.nts.neu"), "Liebe Anna,\r\n");
    TMainForm &f = open();
    EXPECT_TRUE(f.NoteForms().empty());
    answers.clear();
    addNote(f, "heute");
    // The next free name, .neu2, is used, so the foreign .neu file keeps its bytes.
    EXPECT_EQ(f.asideFile(), notesFile() + q(".neu2"));
    close();
    EXPECT_EQ(dir.read(q("Notes.nts.neu")), QByteArray("Liebe Anna,\r\n"));
    EXPECT_TRUE(dir.read(q("Notes.nts.neu2")).startsWith("NAME=heute\t"));
}

TEST_F(EditorTest, NotesSavedAsideJoinTheNotesFileOnceItCanBeReadAgain)
{
    writeNotes("NAME=alt\r\n");
    dir.write(q("Notes.nts.neu"), "NAME=alt\r\nNAME=gestern\r\n");
    TMainForm &f = open();
    QStringList captions;
    for (const auto &n : f.NoteForms())
        captions.append(n->Caption());
    // "alt" is in both files but appears only once, so the aside notes are merged, not just
    // appended.
    EXPECT_EQ(captions, (QStringList{q("alt"), q("gestern")}));
    // The aside file leaves the notes folder once it is merged.
    EXPECT_FALSE(QFileInfo::exists(notesFile() + q(".neu")));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.texts().front().startsWith(q("Die Notizen aus „%1.neu“").arg(notesFile())));
    close();
    EXPECT_EQ(readNotes(), QByteArray("NAME=alt\r\nNAME=gestern\r\n"));
    // Never deleted: it lies in the state folder now.
    QStringList kept;
    // It is looked for recursively under the state folder, and exactly one copy must exist there.
    QDirIterator it(stateHome(), {q("Notes.nts.neu")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        kept.append(it.next());
    ASSERT_EQ(kept.size(), 1);
    // dir.read takes a path relative to the temporary folder, so the absolute path found is made
    // relative first.
    EXPECT_EQ(dir.read(QDir(dir.path()).relativeFilePath(kept.front())), QByteArray("NAME=alt\r\nNAME=gestern\r\n"));
}

TEST_F(UnreadableNotesFile, WithoutAChangeNothingIsWrittenAnywhere)
{
    makeUnreadable();
    open();
    close();
    EXPECT_EQ(answers.asked().size(), 1);
    // Hidden is included so a dot file written anywhere would also show up. The notes folder must
    // be the only entry left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {q("Notes.nts")});
}

} // namespace
