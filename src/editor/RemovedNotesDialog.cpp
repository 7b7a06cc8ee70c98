/*
 * Builds a two-tab dialog: the first tab lists the bin's entries with the time each was removed,
 * and the second lists the history's days with the notes stored for the chosen day. Each row keeps
 * two strings in its first column: the raw entry, which finds it in the bin, and the note line,
 * which goes to the restore callback. refresh fills both tabs from the files, showDay refills the
 * day notes whenever the day changes, and updateButtons enables a button only while its list has a
 * current row. Restoring from the bin also takes the entry out of the bin, while restoring from a
 * day leaves the history as it is.
 */
#include "editor/RemovedNotesDialog.h"

#include "platform/system/ErrorReport.h"
#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "store/NoteFields.h"
#include "store/NoteLine.h"
#include "store/NotesBin.h"
#include "store/NotesStore.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// A flat, column-headed list with no tree decoration; the last column takes the spare width, so
// the shortened content fills what is left.
QTreeWidget *noteList(const QStringList &columns, const QString &name)
{
    auto *list = new QTreeWidget;
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setAccessibleName(name);
    list->header()->setStretchLastSection(true);
    return list;
}

// A null `when` gives the two-column row of the history tab; otherwise the time goes between title
// and content, as in the bin's three headers.
QTreeWidgetItem *noteItem(const QString &raw, const QString &noteLine, const QString &when)
{
    QStringList columns {TRemovedNotesDialog::titleOf(noteLine)};
    if (!when.isNull())
        columns.append(when);
    columns.append(TRemovedNotesDialog::contentOf(noteLine));
    auto *item = new QTreeWidgetItem(columns);
    // UserRole holds the raw entry that TNotesBin::remove matches, and UserRole + 1 holds the note
    // line to restore. For history rows both are the same line.
    item->setData(0, Qt::UserRole, raw);
    item->setData(0, Qt::UserRole + 1, noteLine);
    return item;
}

} // namespace

TRemovedNotesDialog::TRemovedNotesDialog(
    const QString &binFile, const QString &historyFolder, std::function<void(const QString &)> restore, QWidget *parent)
    : QDialog(parent)
    , FBinFile(binFile)
    , FHistoryFolder(historyFolder)
    , FRestore(std::move(restore))
{
    setWindowTitle(QStringLiteral("Entfernte Notizen"));
    resize(640, 420);

    pages = new QTabWidget(this);

    auto *binPage = new QWidget;
    binList = noteList({QStringLiteral("Titel"), QStringLiteral("Entfernt am"), QStringLiteral("Inhalt")},
        QStringLiteral("Entfernte Notizen"));
    restoreRemovedButton = new QPushButton(QStringLiteral("Wiederherstellen"));
    deleteButton = new QPushButton(QStringLiteral("Endgültig löschen"));
    auto *binButtons = new QHBoxLayout;
    binButtons->addStretch(1);
    binButtons->addWidget(restoreRemovedButton);
    binButtons->addWidget(deleteButton);
    auto *binLayout = new QVBoxLayout(binPage);
    binLayout->addWidget(binList, 1);
    binLayout->addLayout(binButtons);
    pages->addTab(binPage, QStringLiteral("Entfernt"));

    auto *historyPage = new QWidget;
    dayList = new QListWidget;
    dayList->setAccessibleName(QStringLiteral("Tage"));
    dayList->setMaximumWidth(150);
    dayNotesList = noteList({QStringLiteral("Titel"), QStringLiteral("Inhalt")}, QStringLiteral("Notizen des Tages"));
    restoreFromDayButton = new QPushButton(QStringLiteral("Wiederherstellen"));
    auto *days = new QVBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("Stand vor dem ersten Speichern am:")));
    days->addWidget(dayList, 1);
    auto *dayNotes = new QVBoxLayout;
    dayNotes->addWidget(dayNotesList, 1);
    auto *dayButtons = new QHBoxLayout;
    dayButtons->addStretch(1);
    dayButtons->addWidget(restoreFromDayButton);
    dayNotes->addLayout(dayButtons);
    auto *historyLayout = new QHBoxLayout(historyPage);
    historyLayout->addLayout(days);
    historyLayout->addLayout(dayNotes, 1);
    pages->addTab(historyPage, QStringLiteral("Verlauf"));

    closeButton = new QPushButton(QStringLiteral("Schließen"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(
        new QLabel(QStringLiteral("Wiederhergestellte Notizen kommen als neue Notizen an ihren alten Platz.")), 1);
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    // Turns a handler into a slot that runs it inside runGuarded, so the buttons, the day list and
    // the double clicks all go through the same wrapper.
    const auto guarded = [this](void (TRemovedNotesDialog::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(restoreRemovedButton, &QPushButton::clicked, this, guarded(&TRemovedNotesDialog::restoreRemoved));
    connect(deleteButton, &QPushButton::clicked, this, guarded(&TRemovedNotesDialog::deleteRemoved));
    connect(restoreFromDayButton, &QPushButton::clicked, this, guarded(&TRemovedNotesDialog::restoreFromDay));
    connect(dayList, &QListWidget::currentRowChanged, this, guarded(&TRemovedNotesDialog::showDay));
    connect(binList, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(dayNotesList, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    // A double click brings a note back; Return presses the page's default
    // button (the list's own activation on Return would come on top).
    connect(binList, &QTreeWidget::itemDoubleClicked, this, guarded(&TRemovedNotesDialog::restoreRemoved));
    connect(dayNotesList, &QTreeWidget::itemDoubleClicked, this, guarded(&TRemovedNotesDialog::restoreFromDay));
    // Page 0 is the bin and page 1 the history; only the shown page's restore button is the
    // default, so Return restores from the list in view.
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
        restoreRemovedButton->setDefault(page == 0);
        restoreFromDayButton->setDefault(page == 1);
    });
    // The tab signal connected above has not fired for the first page, so the bin's default button
    // is set here.
    restoreRemovedButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Called last, once every list and button exists, because refresh and the updateButtons it
    // triggers touch all of them.
    refresh();
}

QString TRemovedNotesDialog::titleOf(const QString &noteLine)
{
    return NoteValues(noteLine)[NoteAttribute::Name];
}

// The View field picks the shown text: "1" gives "Tabelle", "2" gives "Bild", and anything else
// gives the note text up to the first LineBreakMark. A note whose text is a single line shows the
// whole text.
QString TRemovedNotesDialog::contentOf(const QString &noteLine)
{
    const NoteValues values(noteLine);
    if (values[NoteAttribute::View].trimmed() == QLatin1String("1"))
        return QStringLiteral("Tabelle");
    if (values[NoteAttribute::View].trimmed() == QLatin1String("2"))
        return QStringLiteral("Bild");
    return values[NoteAttribute::Text].section(QChar(LineBreakMark), 0, 0);
}

void TRemovedNotesDialog::refresh()
{
    binList->clear();
    QList<TNotesBin::Entry> entries;
    // A bin that cannot be read is reported and leaves the bin tab empty; the history tab below is
    // still filled.
    try {
        entries = TNotesBin(FBinFile).entries();
    } catch (const Exception &error) {
        reportException(error);
    }
    // Newest first.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (!it->removed.isValid())
            continue; // not an entry: kept in the file, not offered
        binList->addTopLevelItem(
            noteItem(it->raw, it->noteLine, it->removed.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    }
    // Only title and date are fitted; the stretched last column takes the rest.
    binList->resizeColumnToContents(0);
    binList->resizeColumnToContents(1);
    // Makes the top row current, or clears the current item when the bin is empty, which disables
    // its buttons.
    binList->setCurrentItem(binList->topLevelItem(0));

    dayList->clear();
    for (const QDate &day : TNotesHistory(FHistoryFolder).days()) {
        auto *item = new QListWidgetItem(day.toString(QStringLiteral("dd.MM.yyyy")), dayList);
        item->setData(Qt::UserRole, day);
    }
    // On an empty day list no row becomes current, and showDay then leaves the day notes empty.
    dayList->setCurrentRow(0);
    // Called directly as well, so the day notes and the buttons match the new days whether or not
    // a row change was signalled.
    showDay();
}

void TRemovedNotesDialog::showDay()
{
    dayNotesList->clear();
    const QListWidgetItem *day = dayList->currentItem();
    if (day) {
        // The row's UserRole date, not its shown text, picks the history file. Only lines that
        // carry a note field become rows.
        const QString file = TNotesHistory(FHistoryFolder).fileOf(day->data(Qt::UserRole).toDate());
        for (const QString &line : notesLines(readFileBytes(file)))
            if (carriesNoteField(line))
                dayNotesList->addTopLevelItem(noteItem(line, line, QString()));
        dayNotesList->resizeColumnToContents(0);
        dayNotesList->setCurrentItem(dayNotesList->topLevelItem(0));
    }
    updateButtons();
}

void TRemovedNotesDialog::updateButtons()
{
    // Both bin buttons act on the current bin row, so they are enabled and disabled together.
    restoreRemovedButton->setEnabled(binList->currentItem() != nullptr);
    deleteButton->setEnabled(binList->currentItem() != nullptr);
    restoreFromDayButton->setEnabled(dayNotesList->currentItem() != nullptr);
}

void TRemovedNotesDialog::restoreRemoved()
{
    const QTreeWidgetItem *item = binList->currentItem();
    if (!item)
        return;
    const QString raw = item->data(0, Qt::UserRole).toString();
    // The restore runs first: if it raises, the lines below are skipped and the entry stays both
    // in the bin and in the list.
    FRestore(item->data(0, Qt::UserRole + 1).toString());
    // Back among the notes, so no longer in the bin.
    TNotesBin(FBinFile).remove(raw);
    // The current item is looked up again rather than taken from `item`, and the row is deleted
    // after it leaves the list.
    delete binList->takeTopLevelItem(binList->indexOfTopLevelItem(binList->currentItem()));
    updateButtons();
}

void TRemovedNotesDialog::deleteRemoved()
{
    const QTreeWidgetItem *item = binList->currentItem();
    if (!item)
        return;
    // Deleting needs only the raw entry; the note line is not used.
    TNotesBin(FBinFile).remove(item->data(0, Qt::UserRole).toString());
    delete binList->takeTopLevelItem(binList->indexOfTopLevelItem(binList->currentItem()));
    updateButtons();
}

// The history is never changed, so the same note can be restored again, each time as a new note.
void TRemovedNotesDialog::restoreFromDay()
{
    if (const QTreeWidgetItem *item = dayNotesList->currentItem())
        FRestore(item->data(0, Qt::UserRole + 1).toString());
}
