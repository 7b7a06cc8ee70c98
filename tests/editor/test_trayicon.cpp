/*
 * Tests the tray icon built on a notes editor. Each test goes through TrayIconTest, which writes a
 * three-note file, opens the editor with showAtStart and only then constructs the TTrayIcon on it.
 * The tests check the icon and its menu, the note count in the tooltip, how left clicks and menu
 * commands show the editor and fill it from a note, the raising of notes, the quit question, and
 * what the commands do while a modal dialog is open. RaiseLog observes raises as ZOrderChange
 * events. Tests that loop over cases tear down the tray and the editor after each case.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"

#include "editor/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

#include <memory>

namespace {

using test::EditorTest;

QString q(const char *s) { return QString::fromUtf8(s); }

// The second name holds a single non-ASCII byte, and the case for note 1 expects the name field to
// read Büro, so the file's decoding of that byte is checked as well.
const QByteArray kThreeNotes = "NAME=Einkauf\tCOLOR=00F0CAA6\tVIEW=0\tTEXT=Milch\tX=120\tY=80\r\n"
                               "NAME=B\xfcro\tCOLOR=000000FF\tVIEW=0\tTEXT=Akten\tX=700\tY=90\r\n"
                               "NAME=Sport\tCOLOR=0000FF00\tVIEW=0\tTEXT=Laufen\tX=300\tY=400\r\n";

// Records which watched windows are raised, in order.
class RaiseLog final : public QObject
{
public:
    void watch(QWidget *window) { window->installEventFilter(this); }
    QList<QObject *> raised;

protected:
    // Only records the event; it returns the base result, so the watched window still handles
    // every event as before.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            raised.append(watched);
        return QObject::eventFilter(watched, event);
    }
};

class TrayIconTest : public EditorTest
{
protected:
    // The order matters: the notes must be on disk before open() reads them, and the tray needs
    // the editor that open() created.
    TTrayIcon &openWithTray(const QByteArray &notes)
    {
        writeNotes(notes);
        open().showAtStart();
        tray = std::make_unique<TTrayIcon>(*editor);
        return *tray;
    }
    void TearDown() override
    {
        // The tray was built on *editor, so it is destroyed first, before the base fixture tears
        // down.
        tray.reset();
        EditorTest::TearDown();
    }

    // This is where the editor is expected at its 555 by 498 size, centred using only the primary
    // screen's width and height. For example, on a 1920 by 1080 screen: x = (1920 - 555) / 2 = 682
    // and y = (1080 - 498) / 2 = 291, with integer division.
    QRect centred() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QRect((screen.width() - 555) / 2, (screen.height() - 498) / 2, 555, 498);
    }

    std::unique_ptr<TTrayIcon> tray;
};

TEST_F(TrayIconTest, IconAndMenuAsDesigned)
{
    TTrayIcon &t = openWithTray(kThreeNotes);
    EXPECT_FALSE(t.icon().icon().pixmap(22, 22).isNull()) << "Velnor's icon does not draw";
    EXPECT_EQ(t.icon().contextMenu(), &t.menu());
    QStringList texts;
    // Separators are recorded as "-", so the whole menu, including its layout, is compared as one
    // list.
    for (QAction *action : t.menu().actions())
        texts.append(action->isSeparator() ? q("-") : action->text());
    EXPECT_EQ(texts, QStringList({q("Notizen bearbeiten"), q("Alle Notizen nach vorn"), q("Entfernte Notizen…"), q("-"), q("Beenden")}));
}

TEST_F(TrayIconTest, ToolTipCountsNotesAsTheyAreAddedAndRemoved)
{
    TTrayIcon &t = openWithTray(kThreeNotes);
    EXPECT_EQ(t.icon().toolTip(), q("Velnor – 3 Notizen"));
    editor->nameEdit->setText(q("Neu"));
    editor->addButton->click();
    EXPECT_EQ(t.icon().toolTip(), q("Velnor – 4 Notizen"));
    // The list starts at 3 because the added note makes four. It also checks the singular form "1
    // Notiz".
    const QStringList expected = {q("Velnor – 3 Notizen"), q("Velnor – 2 Notizen"), q("Velnor – 1 Notiz"),
                                  q("Velnor – 0 Notizen")};
    for (const QString &text : expected) {
        // Selecting note(0) each time makes removeButton act on the first remaining note until
        // none is left.
        editor->SetNoteForm(note(0));
        editor->removeButton->click();
        EXPECT_EQ(t.icon().toolTip(), text);
    }
}

TEST_F(TrayIconTest, LeftClickAndMenuShowTheHiddenEditorCentredAndFilledFromTheCurrentNote)
{
    const struct
    {
        const char *name;
        bool leftClick;
        int current; // -1: the editor has no current note
        const char *nameField;
    } cases[] = {
        {"left_click_without_current_note_takes_the_first", true, -1, "Einkauf"},
        {"menu_with_current_note_takes_it", false, 1, "Büro"},
        {"left_click_with_current_note_takes_it", true, 2, "Sport"},
    };
    // Each case opens its own editor and tray, so the current note and the visibility left by one
    // case cannot leak into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTrayIcon &t = openWithTray(kThreeNotes);
        ASSERT_FALSE(editor->isVisible());
        if (c.current >= 0)
            editor->SetNoteForm(note(static_cast<std::size_t>(c.current)));
        if (c.leftClick)
            Q_EMIT t.icon().activated(QSystemTrayIcon::Trigger);
        else
            t.editNotesAction->trigger();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(editor->outOfSight());
        EXPECT_EQ(editor->geometry(), centred());
        EXPECT_EQ(editor->nameEdit->text(), q(c.nameField));
        // With no current note (-1), max gives index 0: the first note becomes the editor's
        // current one.
        EXPECT_EQ(editor->NoteForm(), note(static_cast<std::size_t>(std::max(c.current, 0))));
        // Clean up before the next iteration calls openWithTray again.
        tray.reset();
        close();
    }
}

TEST_F(TrayIconTest, EditorOnScreenKeepsItsPlaceAndItsUnappliedFields)
{
    TTrayIcon &t = openWithTray(kThreeNotes);
    // The editor is already on screen here, unlike in the cases above, so the command must not
    // re-centre or refill it.
    note(1)->openEditor();
    editor->SetNoteForm(note(1));
    editor->move(40, 30);
    editor->nameEdit->setText(q("halb getippt"));
    t.editNotesAction->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->pos(), QPoint(40, 30));
    EXPECT_EQ(editor->nameEdit->text(), q("halb getippt"));
}

TEST_F(TrayIconTest, OtherClicksOnTheIconDoNothing)
{
    TTrayIcon &t = openWithTray(kThreeNotes);
    // Neither Context nor MiddleClick may show the editor; only Trigger does.
    Q_EMIT t.icon().activated(QSystemTrayIcon::Context);
    Q_EMIT t.icon().activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(TrayIconTest, RaiseNotesRaisesEveryNoteInStoredOrder)
{
    TTrayIcon &t = openWithTray(kThreeNotes);
    RaiseLog log;
    for (const auto &n : editor->NoteForms())
        log.watch(n.get());
    t.raiseNotesAction->trigger();
    // One raise per note, in file order, is checked with list equality, so an extra or a missing
    // raise fails too.
    EXPECT_EQ(log.raised, QList<QObject *>({note(0), note(1), note(2)}));
    for (const auto &n : editor->NoteForms())
        EXPECT_TRUE(n->isVisible());
}

TEST_F(TrayIconTest, QuitAsksTheEditorsQuestion)
{
    const struct
    {
        MsgResult answer;
        bool editorVisibleAfter;
    } cases[] = {{MsgResult::Cancel, true}, {MsgResult::No, false}};
    for (const auto &c : cases) {
        TTrayIcon &t = openWithTray(kThreeNotes);
        note(0)->openEditor();
        // Clears the answers so that only the question from this trigger is counted, and queues
        // the answer it receives.
        answers.clear();
        answers.push(c.answer);
        t.quitAction->trigger();
        ASSERT_EQ(answers.asked().size(), 1);
        EXPECT_EQ(answers.asked()[0].text, TMainForm::quitOrShowNotesQuestion);
        // Cancel leaves the editor open; No hides it.
        EXPECT_EQ(editor->isVisible(), c.editorVisibleAfter);
        tray.reset();
        close();
    }
}

TEST_F(TrayIconTest, WhileADialogIsOpenTheCommandsOnlyBringItForward)
{
    TTrayIcon &t = openWithTray(kThreeNotes);
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    RaiseLog log;
    log.watch(&dialog);
    answers.clear();
    t.quitAction->trigger();
    t.editNotesAction->trigger();
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_FALSE(editor->isVisible());
    // Each of the two commands raises the dialog once. Neither one asks its question or shows the
    // editor.
    EXPECT_EQ(log.raised.size(), 2);
}

} // namespace
