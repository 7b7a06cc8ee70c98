#pragma once

#include "notes/NoteEditor.h"
#include "platform/text/Color.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TColorBox;
class TFolderDialogEx;
class TGraphicButton;
class TImage;
class TNoteForm;
class TPageControl;
class TPanel;
class TStringGrid;
class TStringList;
class TUpDownEdit;

// The editor: where notes are added, changed and removed. It owns every note
// window, reads the notes file when it is created and writes it when it is
// destroyed, and in between a couple of seconds after each change.
class TMainForm : public QWidget, public TNoteEditor
{
    Q_OBJECT
public:
    // notesFile: where the notes are kept.
    explicit TMainForm(const QString &notesFile, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Shows the editor as the message loop starts: centred at full size,
    // unless notes exist and it moved out of sight.
    void showAtStart();
    // Ends the program as at the end of the session: no question, every
    // open dialog closed, the notes written at once (a failure goes to
    // standard error, never into a box), and the event loop left without
    // closing the note windows one by one.
    void endSession();
    // How long the end of the session waits for the desktop to take the
    // notice of a failed save.
    static constexpr int SessionEndNotifyTimeoutMs = 1000;
    // The session manager asks for the notes before a logout the user may
    // still cancel: they are written, and the program goes on.
    void commitSessionData();
    bool sessionEnded() const { return FSessionEnded; }
    // Where the notes go while the notes file cannot be read (empty until
    // the first change after such a start).
    const QString &asideFile() const { return FAsideFile; }

    bool outOfSight() const { return FOutOfSight; }
    const std::vector<std::unique_ptr<TNoteForm>> &NoteForms() const { return FNoteForms; }
    const QString &notesFile() const { return FNotesFile; }

    // TNoteEditor
    void SetNameText(const QString &text) override;
    void SetSelectedColor(TColor color) override;
    void SetMemoColors(TColor color, TColor fontColor) override;
    void SetMemoText(const QString &text) override;
    TStringGrid &Grid() override { return *tableEdit; }
    void fitTable() override;
    void SetMarked(bool checked) override;
    void SetTimerChecked(bool checked) override;
    void SetSlideShowChecked(bool checked) override;
    void SetDatePart(TDateTime date) override;
    void SetTimePart(TDateTime time) override;
    void SetRowCount(int rows) override;
    void SetColCount(int cols) override;
    void SetImagePath(const QString &path) override;
    void SetImageInterval(int seconds) override;
    void SetPageIndex(int index) override;
    TNoteForm *NoteForm() const override { return FNoteForm; }
    void SetNoteForm(TNoteForm *note) override;
    int MainWidth() const override { return FMainWidth; }
    int MainHeight() const override { return FMainHeight; }
    void ShowEditor(const QRect &bounds) override;

    // The controls.
    TPanel *titleBar;
    TGraphicButton *closeButton;
    TPanel *fieldsPanel;
    QLabel *nameLabel;
    QLineEdit *nameEdit;
    QLabel *colorLabel;
    TColorBox *colorBox;
    TPageControl *pages;
    QWidget *textPage;
    QPlainTextEdit *textEdit;
    TPanel *textToolBar;
    QToolButton *backgroundColorButton;
    QWidget *tablePage;
    TStringGrid *tableEdit;
    TPanel *tableToolBar;
    QLabel *rowCountLabel;
    TUpDownEdit *rowCount;
    QLabel *columnCountLabel;
    TUpDownEdit *columnCount;
    QLabel *cellLabel;
    QLineEdit *cellEdit;
    QWidget *picturePage;
    TImage *picturePreview;
    TPanel *pictureToolBar;
    QLabel *picturePathLabel;
    QLineEdit *picturePathEdit;
    QToolButton *chooseFolderButton;
    QToolButton *chooseFileButton;
    QLabel *slideIntervalLabel;
    TUpDownEdit *slideInterval;
    QPushButton *addButton;
    QPushButton *applyButton;
    QPushButton *removeButton;
    QCheckBox *markCheck;
    QCheckBox *timerCheck;
    QDateEdit *dateEdit;
    QToolButton *todayButton;
    QTimeEdit *timeEdit;
    QToolButton *nowButton;
    QCheckBox *slideShowCheck;
    QPushButton *showNotesButton;
    QPushButton *quitButton;
    QCheckBox *AutoStartCheck;
    TFolderDialogEx *folderDialog;

    // Handlers, public so tests drive them as the events do.
    void startUp();
    bool mayQuit();
    void shutDown();
    void addNote();
    void applyToNote();
    void removeNote();
    void showNotes();
    void closeEditor();
    void chooseBackgroundColor();
    void applyRowCount();
    void applyColumnCount();
    void pickCell(const QPoint &pos);
    void focusCellEdit();
    void writeCell();
    void chooseFolder();
    void chooseFile();
    void previewPicture();
    void setToday();
    void setNow();
    void applyAutoStart();
    void titleBarPressed(Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos);
    void titleBarMoved(const QPoint &globalPos, Qt::MouseButtons buttons);
    void titleBarReleased();

    // The date-time of the two pickers: the date of the first, the time of day of the second.
    TDateTime pickedDateTime() const;
    TColor memoColor() const { return FMemoColor; }

    // Writes the notes file now (what the delayed save does).
    void saveNotes();
    // A change waits for the delayed save.
    bool savePending() const { return FSaveTimer.isActive(); }

    static const QString quitQuestion;
    // The date picker's drop-down arrow: slim, so that a whole date with a
    // four-digit year fits the designed width with room to spare.
    static constexpr int DateArrowWidth = 10;
    static const QString quitOrShowNotesQuestion;

Q_SIGNALS:
    void notesWritten();
    // A note window was added or removed.
    void noteCountChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    // Activates the editor with the keyboard focus in "Name:".
    void takeKeyboard();
    // Also sets FShownState to the lines as the notes were read.
    void ReadNotes(const TStringList &lines);
    void WriteNotes(TStringList &lines);
    QStringList currentLines() const;
    QStringList withKeptLines(const QStringList &noteLines) const;
    void writeLines(const QStringList &lines);
    void showWarning(const QString &text);
    void divertSaves();
    void tellNulsRead(const QList<qsizetype> &lineNumbers);
    static QList<qsizetype> blankNuls(TStringList &lines);
    // Changes made to the file by others (a text editor, a sync tool).
    void watchNotesFile();
    void notesFileTouched();
    void reloadNotes(const QByteArray &bytes);
    QString keepOutsideVersion(const QByteArray &bytes);
    void scheduleSave();
    void autoSave();
    void watchNote(TNoteForm *note);
    void WriteFieldsTo(TNoteForm &note, bool adding);
    TNoteForm *addNoteWindow();
    void removeNoteWindow(TNoteForm *note);
    // Puts the current cell's text into the cell text field.
    void showCurrentCell();
    // The editor's text as the user left it, line breaks as CR LF.
    QString memoText() const;

    QString FNotesFile;
    std::vector<std::unique_ptr<TNoteForm>> FNoteForms;
    TNoteForm *FNoteForm = nullptr;
    int FMainWidth = 0;
    int FMainHeight = 0;
    bool FOutOfSight = false;
    bool FSessionEnding = false;
    bool FSessionEnded = false;
    TColor FMemoColor;
    // The text last put into textEdit, kept exactly as given.
    QString FMemoTextSet;
    // The cell text field is being filled from the grid, not typed into.
    bool FShowingCell = false;

    // Lines that could not be read stay as they are, written back in their place.
    QStringList FKeptLines;
    std::size_t FKeptIndex = 0;
    // The file could not be read: it is never overwritten.
    bool FReadFailed = false;
    // Then the notes of the run are saved beside it, under this name.
    QString FAsideFile;
    // The file as read, kept as a backup before the first write of the run.
    QByteArray FOriginalBytes;
    bool FOriginalExisted = false;
    bool FBackupDone = false;
    QByteArray FLastWritten;
    // The notes as the windows showed them right after the last read or write.
    QByteArray FShownState;
    bool FSaveErrorShown = false;
    QTimer FSaveTimer;
    QFileSystemWatcher *FWatcher = nullptr;
    QTimer FWatchDelay;
    bool FDestroying = false;
    // The preview follows a note being activated, whose picture error is reported already.
    bool FQuietPreview = false;
};
