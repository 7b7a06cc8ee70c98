// "Entfernen" keeps the note in the bin; "Entfernte Notizen…" brings notes
// back from the bin and from the history, as new notes, never replacing one.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/Printers.h"

#include "editor/RemovedNotesDialog.h"
#include "editor/TrayIcon.h"
#include "notes/NoteForm.h"
#include "store/NotesBin.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

using test::EditorTest;

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// Lines as the file has them, with fields another program added.
const QByteArray kEins = "NAME=Eins\tCOLOR=000080FF\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Milch\bBrot\tTABLE=8349,1,1,\t"
                         "IMAGE=\tCHECK=TRUE\tTARGETTIMER=TRUE,24.12.2030 18:30:00\tIMAGETIMER=FALSE,|1\tX=120\t"
                         "Y=80\tWIDTH=329\tHEIGHT=203\tFARBE=blau";
// A short line with only a few fields, which must come back exactly as it was.
const QByteArray kZwei = "NAME=Zwei\tVIEW=1\tTABLE=8349,1,1,a\tX=250\tY=80";

class RemovedNotes : public EditorTest
{
protected:
    // A new TNotesBin on each call, built on the bin path derived from the notes file, so each
    // check reads the bin's current content.
    TNotesBin bin() const { return TNotesBin(binFileFor(notesFile())); }

    // Selects the first note in the editor and removes it through the Remove button.
    void removeFirst(TMainForm &f)
    {
        note(0)->selectInEditor();
        f.removeButton->click();
    }
};

TEST_F(RemovedNotes, ARemovedNoteIsInTheBinWithItsLineAsTheFileHadIt)
{
    writeNotes(kEins + "\r\n" + kZwei + "\r\n");
    TMainForm &f = open();
    removeFirst(f);
    ASSERT_EQ(f.NoteForms().size(), 1u);
    const QList<TNotesBin::Entry> entries = bin().entries();
    ASSERT_EQ(entries.size(), 1);
    // The stored line equals the file's bytes taken as Latin-1, including the added field.
    EXPECT_EQ(entries.front().noteLine, QString::fromLatin1(kEins));
    // The removal time must lie within 5 seconds of now.
    EXPECT_LE(entries.front().removed.secsTo(QDateTime::currentDateTime()), 5);
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(RemovedNotes, ANoteComesBackAtItsPlaceAndTheFileHasItsLineAgain)
{
    writeNotes(kEins + "\r\n" + kZwei + "\r\n");
    open();
    removeFirst(*editor);
    close();
    // After the close, the file holds only the remaining note.
    EXPECT_EQ(readNotes(), kZwei + "\r\n");

    TMainForm &f = open();
    f.ShowRemovedNotes();
    TRemovedNotesDialog *dialog = f.removedNotesDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->binList->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->binList->topLevelItem(0)->text(0), q("Eins"));
    EXPECT_EQ(dialog->binList->topLevelItem(0)->text(2), q("Milch"));
    // The restore button works on the single bin entry.
    dialog->restoreRemovedButton->click();

    ASSERT_EQ(f.NoteForms().size(), 2u);
    const TNoteForm *back = note(1);
    EXPECT_EQ(back->Caption(), q("Eins"));
    // Place and size come from the stored line's X, Y, WIDTH and HEIGHT.
    EXPECT_EQ(back->pos(), QPoint(120, 80));
    EXPECT_EQ(back->size(), QSize(329, 203));
    EXPECT_TRUE(back->GetCheck());
    EXPECT_TRUE(back->GetTargetTimer());
    EXPECT_EQ(dialog->binList->topLevelItemCount(), 0);
    EXPECT_TRUE(bin().entries().isEmpty());
    close();
    // Byte for byte as before the removal, added after the others.
    EXPECT_EQ(readNotes(), kZwei + "\r\n" + kEins + "\r\n");
}

TEST_F(RemovedNotes, DeletingForGoodEmptiesTheBinAndChangesNoNote)
{
    writeNotes(kEins + "\r\n" + kZwei + "\r\n");
    TMainForm &f = open();
    removeFirst(f);
    f.ShowRemovedNotes();
    // Deleting for good clears the bin but leaves the remaining note as it is.
    f.removedNotesDialog()->deleteButton->click();
    EXPECT_TRUE(bin().entries().isEmpty());
    EXPECT_EQ(f.NoteForms().size(), 1u);
}

TEST_F(RemovedNotes, ANoteThatCannotGoIntoTheBinStays)
{
    writeNotes(kEins + "\r\n");
    TMainForm &f = open();
    // A folder where the bin should be: it cannot be written.
    QDir().mkpath(binFileFor(notesFile()));
    removeFirst(f);
    // The note is not removed when it cannot be put into the bin, and an error message is shown.
    EXPECT_EQ(f.NoteForms().size(), 1u);
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked().front().icon, MsgIcon::Error);
}

TEST_F(RemovedNotes, TheFirstSaveOfTheDayKeepsTheFileAsItWasAndANoteComesBackFromIt)
{
    writeNotes(kEins + "\r\n" + kZwei + "\r\n");
    TMainForm &f = open();
    note(1)->moveByUser(10, 10);
    f.saveNotes();
    // The history file's name holds today's date in yyyy-MM-dd form, inside the history folder for
    // the notes file.
    const QString today = historyFolderFor(notesFile()) + QStringLiteral("/Notes-")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".nts");
    // The first save of the day copies the file as it was before the save, so it shows the
    // original places.
    EXPECT_EQ(dir.read(QDir(dir.path()).relativeFilePath(today)), kEins + "\r\n" + kZwei + "\r\n");
    note(1)->moveByUser(20, 20);
    f.saveNotes();
    EXPECT_EQ(dir.read(QDir(dir.path()).relativeFilePath(today)), kEins + "\r\n" + kZwei + "\r\n")
        << "only the first save of a day";

    f.ShowRemovedNotes();
    TRemovedNotesDialog *dialog = f.removedNotesDialog();
    ASSERT_EQ(dialog->dayList->count(), 1);
    ASSERT_EQ(dialog->dayNotesList->topLevelItemCount(), 2);
    // The second day note, kZwei, is listed with "Tabelle" in its second column.
    EXPECT_EQ(dialog->dayNotesList->topLevelItem(1)->text(1), q("Tabelle"));
    dialog->dayNotesList->setCurrentItem(dialog->dayNotesList->topLevelItem(1));
    dialog->restoreFromDayButton->click();
    // Restoring from the day adds a note and never replaces the one already there.
    ASSERT_EQ(f.NoteForms().size(), 3u);
    // Added: the note that is there keeps its new place.
    EXPECT_EQ(note(1)->pos(), QPoint(20, 20));
    // The added note takes its place from the day file, (250, 80).
    EXPECT_EQ(note(2)->pos(), QPoint(250, 80));
}

TEST_F(RemovedNotes, TheTrayAndEveryNoteOfferTheDialog)
{
    writeNotes(kEins + "\r\n");
    TMainForm &f = open();
    TTrayIcon tray(f);
    // The tray's action opens the dialog.
    tray.removedNotesAction->trigger();
    ASSERT_NE(f.removedNotesDialog(), nullptr);
    EXPECT_TRUE(f.removedNotesDialog()->isVisible());
    f.removedNotesDialog()->close();
    // Lets the close take effect before the same dialog is asked for again.
    QCoreApplication::processEvents();
    // The note's context menu action is found by its object name.
    QAction *fromNote = note(0)->contextMenu->findChild<QAction *>(q("removedNotesAction"));
    ASSERT_NE(fromNote, nullptr);
    EXPECT_EQ(fromNote->text(), q("Entfernte Notizen…"));
    fromNote->trigger();
    ASSERT_NE(f.removedNotesDialog(), nullptr);
    EXPECT_TRUE(f.removedNotesDialog()->isVisible());
}

} // namespace
