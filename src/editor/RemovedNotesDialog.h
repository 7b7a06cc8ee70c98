#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "Entfernte Notizen": the notes of the bin, newest first, and the notes of
// the history's days. Any of them can be brought back as a new note; the
// dialog never changes a note that exists.
class TRemovedNotesDialog : public QDialog
{
    Q_OBJECT
public:
    // restore: adds a note from its line (raises on failure).
    TRemovedNotesDialog(const QString &binFile, const QString &historyFolder,
        std::function<void(const QString &noteLine)> restore, QWidget *parent = nullptr);

    // Reads the bin and the history's days again.
    void refresh();

    // A list entry for a note: its title, and the first line of its text or
    // what it shows instead.
    static QString titleOf(const QString &noteLine);
    static QString contentOf(const QString &noteLine);

    QTabWidget *pages;
    QTreeWidget *binList;
    QPushButton *restoreRemovedButton;
    QPushButton *deleteButton;
    QListWidget *dayList;
    QTreeWidget *dayNotesList;
    QPushButton *restoreFromDayButton;
    QPushButton *closeButton;

    // Handlers, public so tests drive them as the buttons do.
    void restoreRemoved();
    void deleteRemoved();
    void showDay();
    void restoreFromDay();

private:
    void updateButtons();

    QString FBinFile;
    QString FHistoryFolder;
    std::function<void(const QString &)> FRestore;
};
