// The notes file and what happens to it outside the editor: files that are
// no notes files, and changes made by others while the editor runs.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/Printers.h"

#include "editor/NotesSync.h"
#include "notes/NoteForm.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QPushButton>

#include <random>

#include <cstdio>

namespace {

using test::EditorTest;

QString q(const char *s) { return QString::fromUtf8(s); }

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

INSTANTIATE_TEST_SUITE_P(
    EditorTest, ForeignFile,
    ::testing::Values(ForeignFileCase{"random_bytes", randomBytes(4096)},
                      ForeignFileCase{"a_letter", QByteArray("Liebe Anna,\r\nbis morgen.\r\n")},
                      ForeignFileCase{"keys_only_inside_a_line", QByteArray("Notiz: NAME=x und X=5\n")},
                      ForeignFileCase{"utf8_text_with_mark", QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n")}),
    [](const ::testing::TestParamInfo<ForeignFileCase> &p) { return std::string(p.param.name); });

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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNotesText(c.lines), c.notes);
    }
}

const QByteArray kOneNote = "NAME=Einkauf\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Milch\tTABLE=8349,1,1,\t"
                            "IMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,24.12.2018 18:30:00\tIMAGETIMER=FALSE,|1\t"
                            "X=120\tY=80\tWIDTH=521\tHEIGHT=339\r\n";

// Replaces the notes file the way text editors and sync tools do: a new
// file renamed over the old one.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path + q(".neu"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::rename(QFile::encodeName(path + q(".neu")).constData(), QFile::encodeName(path).constData()), 0);
}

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.NoteForms().size() == 2; }, 10000));
    EXPECT_EQ(captions(f), (QStringList{q("Einkauf"), q("Angehängt")}));
    EXPECT_EQ(note(1)->storedPlace().topLeft(), QPoint(300, 200));

    // Replaced by renaming: the one note left is the renamed one.
    replaceFile(notesFile(), QByteArray(kOneNote).replace("Einkauf", "Umbenannt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return captions(f) == QStringList{q("Umbenannt")}; }, 10000))
        << captions(f).join(q(", ")).toStdString();
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditorTest, BothChangedKeepsBothVersions)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    note(0)->moveByUser(300, 310); // waits for the delayed save
    const QByteArray outside = kOneNote + "NAME=Von Hand\r\n";
    replaceFile(notesFile(), outside);
    f.saveNotes();

    EXPECT_TRUE(readNotes().contains("\tX=300\tY=310\t"));
    const QStringList copies = conflictCopies(dir);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QRegularExpression(q("^Notes\\.nts\\.konflikt-\\d{8}-\\d{6}$")).match(copies.front()).hasMatch())
        << copies.front().toStdString();
    EXPECT_EQ(dir.read(copies.front()), outside);
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.texts().front(), outsideVersionKeptMessage(notesFile(), dir.file(copies.front())));

    // Saved once, the file is ours again: later saves keep no more copies.
    note(0)->moveByUser(40, 50);
    f.saveNotes();
    EXPECT_TRUE(readNotes().contains("\tX=40\tY=50\t"));
    EXPECT_EQ(conflictCopies(dir).size(), 1);
    EXPECT_EQ(answers.asked().size(), 1);
}

TEST_F(EditorTest, OutsideChangeWhileASaveWaitsEndsWithBothOnDisk)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    note(0)->moveByUser(300, 310);
    const QByteArray outside = kOneNote + "NAME=Von Hand\r\n";
    appendToFile(notesFile(), "NAME=Von Hand\r\n");
    // The watcher sees the change; the waiting save then keeps both.
    EXPECT_TRUE(QTest::qWaitFor([&] { return conflictCopies(dir).size() == 1; }, 10000));
    EXPECT_TRUE(readNotes().contains("\tX=300\tY=310\t"));
    ASSERT_EQ(conflictCopies(dir).size(), 1);
    EXPECT_EQ(dir.read(conflictCopies(dir).front()), outside);
    EXPECT_EQ(f.NoteForms().size(), 1u);
}

TEST_F(EditorTest, OwnSavesAreNoOutsideChange)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    for (int i = 0; i < 3; ++i) {
        note(0)->moveByUser(100 + 10 * i, 100);
        f.saveNotes();
    }
    QTest::qWait(600); // any change event of our own saves has arrived
    f.saveNotes();
    EXPECT_TRUE(conflictCopies(dir).isEmpty());
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_EQ(f.NoteForms().size(), 1u);
}

} // namespace
