#pragma once

#include "notes/NoteEditor.h"
#include "platform/Color.h"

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
    TStringGrid &Grid() override { return *Grid1; }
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

    // The controls, named as designed.
    TPanel *Panel1;
    TGraphicButton *GraphicButton1;
    TPanel *Panel2;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    TColorBox *ColorBox1;
    TPageControl *PageControl1;
    QWidget *TabSheet1;
    QPlainTextEdit *Memo1;
    TPanel *MemoPanel1;
    QToolButton *MemoButton1;
    QWidget *TabSheet2;
    TStringGrid *Grid1;
    TPanel *GridPanel1;
    QLabel *GridLabel1;
    TUpDownEdit *GridUpDown1;
    QLabel *GridLabel2;
    TUpDownEdit *GridUpDown2;
    QLabel *GridLabel3;
    QLineEdit *GridEdit1;
    QWidget *TabSheet3;
    TImage *Image1;
    TPanel *ImagePanel1;
    QLabel *ImageLabel1;
    QLineEdit *ImageEdit1;
    QToolButton *ImageSpeed1;
    QToolButton *ImageSpeed2;
    QLabel *ImageLabel2;
    TUpDownEdit *ImageUpDown1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QDateEdit *DateTimePicker1;
    QToolButton *SpeedButton1;
    QTimeEdit *DateTimePicker2;
    QToolButton *SpeedButton2;
    QCheckBox *CheckBox3;
    QPushButton *Button4;
    QPushButton *Button5;
    QCheckBox *AutoStartCheck;
    TFolderDialogEx *FolderDialog1;

    // Handlers, public so tests drive them as the events do.
    void FormCreate(QObject *Sender);
    bool FormCloseQuery();
    void FormDestroy(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void Button5Click(QObject *Sender);
    void GraphicButton1Click(QObject *Sender);
    void MemoButton1Click(QObject *Sender);
    void GridUpDown1Change(QObject *Sender);
    void GridUpDown2Change(QObject *Sender);
    void Grid1MouseDown(Qt::MouseButton button, const QPoint &pos);
    void Grid1MouseUp(Qt::MouseButton button, const QPoint &pos);
    void GridEdit1Change(QObject *Sender);
    void ImageSpeed1Click(QObject *Sender);
    void ImageSpeed2Click(QObject *Sender);
    void ImageEdit1Change(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void AutoStartCheckClick(QObject *Sender);
    void Panel1MouseDown(Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos);
    void Panel1MouseMove(const QPoint &pos, const QPoint &globalPos);
    void Panel1MouseUp(Qt::MouseButton button);

    // The date-time of the two pickers: the date of the first, the time of day of the second.
    TDateTime pickedDateTime() const;
    TColor memoColor() const { return FMemoColor; }

    // Writes the notes file now (what the delayed save does).
    void saveNotes();

    static const QString CloseQuestion2;
    // The date picker's drop-down arrow: slim, so that a whole date with a
    // four-digit year fits the designed width with room to spare.
    static constexpr int DateArrowWidth = 10;
    static const QString CloseQuestion3;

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
    void ReadNotes(const TStringList &lines);
    void WriteNotes(TStringList &lines);
    QStringList currentLines() const;
    void writeLines(const QStringList &lines);
    void divertSaves();
    void tellNulsRead(const QList<qsizetype> &lineNumbers);
    static QList<qsizetype> blankNuls(TStringList &lines);
    // Changes made to the file by others (a text editor, a sync tool).
    void watchNotesFile();
    void notesFileTouched();
    void reloadNotes(const QByteArray &bytes);
    QString keepOutsideVersion(const QByteArray &bytes);
    void tellOutsideVersionKept(const QString &copy);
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
    // The text last put into Memo1, kept exactly as given.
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
