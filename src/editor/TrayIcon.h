#pragma once

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TMainForm;

// Velnor's entry in the panel: the way back to the editor, which has no
// taskbar entry, and to notes hidden under other windows. Where the desktop
// has no tray, nothing shows and nothing else changes.
class TTrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TTrayIcon(TMainForm &editor, QObject *parent = nullptr);
    ~TTrayIcon() override;

    // Puts the icon into the panel now, or as soon as a tray appears.
    void show();

    QSystemTrayIcon &icon() const { return *FIcon; }
    QMenu &menu() const { return *FMenu; }
    QAction *editNotesAction;
    QAction *raiseNotesAction;
    QAction *removedNotesAction;
    QAction *quitAction;

    // A left click and "Notizen bearbeiten".
    void editNotes();
    // "Alle Notizen nach vorn": every note above other windows, in their stored order.
    void raiseNotes();
    // "Beenden": the editor's own, with its question.
    void quit();

    static QString toolTipText(std::size_t noteCount);

private:
    void updateToolTip();

    TMainForm &FEditor;
    std::unique_ptr<QMenu> FMenu;
    QSystemTrayIcon *FIcon;
};
