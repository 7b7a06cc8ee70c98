#pragma once

#include "notes/NoteEditor.h"
#include "platform/text/Color.h"
#include "store/NotesDocument.h"
#include "store/NotesStore.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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
class TPictureSharing;
class TRemovedNotesDialog;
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
    // How the note windows are built at the start: all of them before the
    // constructor returns, or the first at once and the rest a few at a
    // time, the event loop running between, so the notes already there
    // paint and answer while later ones are still being read.
    enum class Start { AllAtOnce, InSlices };
    // notesFile: where the notes are kept.
    explicit TMainForm(const QString &notesFile, QWidget *parent = nullptr, Start start = Start::AllAtOnce);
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
    // Note windows of the start are still to come.
    bool buildingWindows() const { return !FUnbuilt.empty(); }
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
    void FieldsFilled() override;
    TNoteForm *NoteForm() const override { return FNoteForm; }
    void SetNoteForm(TNoteForm *note) override;
    int MainWidth() const override { return FMainWidth; }
    int MainHeight() const override { return FMainHeight; }
    void ShowEditor(const QRect &bounds) override;
    void ShowRemovedNotes() override;
    // The dialog of "Entfernte Notizen…" while it is open.
    TRemovedNotesDialog *removedNotesDialog() const;
    // Brings a note back as a new note, from its line as the notes file had it.
    void restoreNote(const QString &noteLine);

    // The controls.
    TPanel *titleBar = nullptr;
    TGraphicButton *closeButton = nullptr;
    TPanel *fieldsPanel = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *colorLabel = nullptr;
    TColorBox *colorBox = nullptr;
    TPageControl *pages = nullptr;
    QWidget *textPage = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    TPanel *textToolBar = nullptr;
    QToolButton *backgroundColorButton = nullptr;
    QWidget *tablePage = nullptr;
    TStringGrid *tableEdit = nullptr;
    TPanel *tableToolBar = nullptr;
    QLabel *rowCountLabel = nullptr;
    TUpDownEdit *rowCount = nullptr;
    QLabel *columnCountLabel = nullptr;
    TUpDownEdit *columnCount = nullptr;
    QLabel *cellLabel = nullptr;
    QLineEdit *cellEdit = nullptr;
    QWidget *picturePage = nullptr;
    TImage *picturePreview = nullptr;
    TPanel *pictureToolBar = nullptr;
    QLabel *picturePathLabel = nullptr;
    QLineEdit *picturePathEdit = nullptr;
    QToolButton *chooseFolderButton = nullptr;
    QToolButton *chooseFileButton = nullptr;
    QLabel *slideIntervalLabel = nullptr;
    TUpDownEdit *slideInterval = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *removeButton = nullptr;
    QCheckBox *markCheck = nullptr;
    QCheckBox *timerCheck = nullptr;
    QDateEdit *dateEdit = nullptr;
    QToolButton *todayButton = nullptr;
    QTimeEdit *timeEdit = nullptr;
    QToolButton *nowButton = nullptr;
    QCheckBox *slideShowCheck = nullptr;
    QPushButton *showNotesButton = nullptr;
    QPushButton *quitButton = nullptr;
    QCheckBox *AutoStartCheck = nullptr;
    TFolderDialogEx *folderDialog = nullptr;

    // Handlers, public so tests drive them as the events do.
    // Builds the controls and finishes the start, once; with notes and in
    // slices, after the first note is on the screen.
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
    // The notes as the file gets them, one record per line.
    const TNotesDocument &document() const { return FDocument; }
    // Looks at the notes file and the sync tools' conflict copies beside
    // it now, as a change event does (and as activating a window does on
    // folders that send none).
    void lookAtNotesFile();
    // An outside change waits: a dialog is open or the editor holds input.
    bool outsideChangeWaiting() const { return FOutsideWaiting; }
    // The user typed into the editor's fields what no note holds yet.
    bool holdsUnappliedInput() const;

    static const QString quitQuestion;
    // The date picker's drop-down arrow: slim, so that a whole date with a
    // four-digit year fits the designed width with room to spare.
    static constexpr int DateArrowWidth = 10;
    static const QString quitOrShowNotesQuestion;

Q_SIGNALS:
    void notesWritten();
    // Every note window of the start is there.
    void windowsBuilt();
    // The editor's controls are made and the start is finished.
    void startedUp();
    // A note window was added or removed.
    void noteCountChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    // Gives every control its name for screen readers.
    void nameControls();
    // Activates the editor with the keyboard focus in "Name:".
    void takeKeyboard();
    void readNotesFile();
    void ReadNotes(const QStringList &lines);
    // Builds windows for the records still without one, until `deadline`.
    void buildWindows(const QDeadlineTimer &deadline);
    void buildNextSlice();
    void resumeBuilding();
    // What waits for all windows: sync tools' copies, notes saved aside, outside changes.
    void afterWindowsBuilt();
    void WriteNotes(QStringList &lines);
    void showWarning(const QString &text);
    void divertSaves();
    void tellNulsRead(const QList<qsizetype> &lineNumbers);
    // Shows a record in a new window, at the end of NoteForms (raises the
    // reading error of its line).
    TNoteForm *showRecord(TNotesDocument::RecordId id, const QString &line);
    // NoteForms in the order of their records.
    void reorderWindows();
    // Brings a window in line with its record's new line, touching only
    // what changed: a fired alarm stays fired, a slide show keeps its picture.
    void updateWindow(TNoteForm *note, const QString &oldLine, const QString &newLine);
    // What a window reports is the user's doing, unless it is being set from its record.
    void noteReported(TNoteForm *note);
    // Takes what the user changed in a window into its record.
    bool takeFromWindow(TNoteForm *note);
    void takeFromWindows();
    // Changes made to the file by others (a text editor, a sync tool).
    void watchNotesFile();
    void outsideSettled();
    void takeOutside(const QByteArray &bytes, const FileStamp &stamp);
    void waitToTakeOutside();
    void takeAtSessionEnd();
    // A message now, or at the next start when nobody can be asked any more.
    void tell(const QString &text);
    void mergeSyncConflicts();
    bool mergeFrom(const QStringList &base, const QStringList &theirs, bool oursWins);
    bool mayTakeOutside() const;
    // The notes of Notes.nts.neu, when it holds any.
    std::optional<QStringList> asideNotes() const;
    void readAsideNotes();
    void takeBackAsideNotes();
    QString fieldsState() const;
    void scheduleSave();
    void autoSave();
    void watchNote(TNoteForm *note);
    void WriteFieldsTo(TNoteForm &note, bool adding);
    // A new note at the end: its record and its window.
    TNoteForm *addNoteWindow();
    // Only the window; its record is the caller's.
    void dropWindow(TNoteForm *note);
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

    // The notes as records, and the windows that show them, in record order.
    TNotesStore FStore;
    TNotesDocument FDocument;
    std::unordered_map<TNotesDocument::RecordId, TNoteForm *> FWindowOf;
    std::unordered_map<const TNoteForm *, TNotesDocument::RecordId> FRecordOf;
    // Each window's line when it last agreed with its record: what differs
    // from it now is what the user changed.
    std::unordered_map<const TNoteForm *, QString> FShownLine;
    std::unordered_set<TNoteForm *> FReported;
    // Windows are being set from their records.
    bool FApplying = false;
    Start FStart;
    // The notes still to come wait while the editor comes up.
    bool FBuildPaused = false;
    int FSliceMs = 0;
    // When the editor, opened while notes still come, is put above them again.
    QDeadlineTimer FRaiseDue = QDeadlineTimer(0);
    // The records of the start still without a window, in file order.
    std::deque<std::pair<TNotesDocument::RecordId, QString>> FUnbuilt;
    QTimer FBuildTimer;
    // Pictures shown by several notes are decoded once while the windows are built.
    std::unique_ptr<TPictureSharing> FSharing;
    // The file could not be read: it is never overwritten.
    bool FReadFailed = false;
    // Then the notes of the run are saved beside it, under this name.
    QString FAsideFile;
    // The file holds something else than our notes, which go back in place.
    bool FRestoreFile = false;
    bool FSaveErrorShown = false;
    QTimer FSaveTimer;
    QFileSystemWatcher *FWatcher = nullptr;
    // An outside change is taken once the file has settled: unchanged over
    // a short wait, read twice alike.
    QTimer FSettleTimer;
    QByteArray FFirstLook;
    FileStamp FFirstStamp;
    bool FLooked = false;
    int FCutLooks = 0;
    bool FOutsideWaiting = false;
    QPointer<TRemovedNotesDialog> FRemovedNotes;
    // The editor's fields as a note last filled them.
    QString FFieldsFilled;
    bool FDestroying = false;
    // The preview follows a note being activated, whose picture error is reported already.
    bool FQuietPreview = false;
};
