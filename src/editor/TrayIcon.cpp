#include "editor/TrayIcon.h"

#include "editor/MainForm.h"
#include "notes/NoteForm.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/WindowTraits.h"
#include "platform/widgets/AppIcon.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {
// While a question or dialog is open, the program waits for its answer:
// the panel then only brings that dialog to the front, where it may have
// been hidden under other windows.
bool showOpenDialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    modal->raise();
    modal->activateWindow();
    return true;
}
} // namespace

TTrayIcon::TTrayIcon(TMainForm &editor, QObject *parent)
    : QObject(parent)
    , FEditor(editor)
    , FMenu(std::make_unique<QMenu>())
    , FIcon(new QSystemTrayIcon(velnorIcon(), this))
{
    editNotesAction = FMenu->addAction(QStringLiteral("Notizen bearbeiten"));
    raiseNotesAction = FMenu->addAction(QStringLiteral("Alle Notizen nach vorn"));
    removedNotesAction = FMenu->addAction(QStringLiteral("Entfernte Notizen…"));
    FMenu->addSeparator();
    quitAction = FMenu->addAction(QStringLiteral("Beenden"));
    FIcon->setContextMenu(FMenu.get());

    connect(editNotesAction, &QAction::triggered, this, [this] { runGuarded([this] { editNotes(); }); });
    connect(raiseNotesAction, &QAction::triggered, this, [this] { runGuarded([this] { raiseNotes(); }); });
    connect(removedNotesAction, &QAction::triggered, this,
            [this] { runGuarded([this] { FEditor.ShowRemovedNotes(); }); });
    connect(quitAction, &QAction::triggered, this, [this] { runGuarded([this] { quit(); }); });
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A second click soon after the first comes as a double click: it asks for the editor too.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            runGuarded([this] { editNotes(); });
    });
    connect(&FEditor, &TMainForm::noteCountChanged, this, [this] { updateToolTip(); });
    updateToolTip();
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::show()
{
    FIcon->show();
}

QString TTrayIcon::toolTipText(std::size_t noteCount)
{
    return noteCount == 1 ? QStringLiteral("Velnor – 1 Notiz")
                          : QStringLiteral("Velnor – %1 Notizen").arg(static_cast<qulonglong>(noteCount));
}

void TTrayIcon::updateToolTip()
{
    FIcon->setToolTip(toolTipText(FEditor.NoteForms().size()));
}

void TTrayIcon::editNotes()
{
    if (showOpenDialog())
        return;
    // An editor on screen is only brought forward: the fields may hold
    // changes not yet applied to a note.
    if (FEditor.isVisible()) {
        FEditor.ShowEditor(FEditor.geometry());
        return;
    }
    TNoteForm *note = FEditor.NoteForm();
    if (!note && !FEditor.NoteForms().empty())
        note = FEditor.NoteForms().front().get();
    if (!note) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, FEditor.MainWidth(), FEditor.MainHeight());
        QRect bounds(0, 0, FEditor.MainWidth(), FEditor.MainHeight());
        bounds.moveCenter(area.center());
        FEditor.ShowEditor(bounds);
        return;
    }
    // As a right click on the note and "Notizen bearbeiten" do: the click
    // activates the note, which fills the fields, then the menu shows the editor.
    note->selectInEditor();
    note->openEditor();
}

void TTrayIcon::raiseNotes()
{
    // To the workspace the user is on; each stays there afterwards.
    QList<QWidget *> notes;
    for (const auto &note : FEditor.NoteForms())
        notes.append(note.get());
    bringToCurrentWorkspace(notes);
    for (const auto &note : FEditor.NoteForms()) {
        note->show();
        note->raise();
    }
    showOpenDialog();
}

void TTrayIcon::quit()
{
    if (showOpenDialog())
        return;
    FEditor.closeEditor();
}
