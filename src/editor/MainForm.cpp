#include "editor/MainForm.h"

#include "controls/FolderDialogEx.h"
#include "controls/GraphicButton.h"
#include "controls/UpDownEdit.h"
#include "editor/NotesSync.h"
#include "notes/IconImage.h"
#include "notes/NoteForm.h"
#include "platform/Canvas.h"
#include "platform/ColorBox.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/ErrorReport.h"
#include "platform/ExecutablePath.h"
#include "platform/FileVersion.h"
#include "platform/Image.h"
#include "platform/MessageBox.h"
#include "platform/PageControl.h"
#include "platform/Panel.h"
#include "platform/PlainText.h"
#include "platform/RunValue.h"
#include "platform/StringGrid.h"
#include "platform/StringList.h"
#include "platform/WindowDrag.h"
#include "platform/WindowTraits.h"
#include "store/NoteLine.h"
#include "store/Table.h"
#include "store/Utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
#include "resources/icons/arrow_down_bar.xpm"
#include "resources/icons/close_cross.xpm"
#include "resources/icons/colour_circle.xpm"
#include "resources/icons/folder_plus.xpm"
#include "resources/icons/page_plus.xpm"

// The editor's own drag of its title bar.
TWindowDrag gDrag;

constexpr int kSaveDelayMs = 2000;
const QString kRunValueName = QStringLiteral("Velnor");

QLabel *label(QWidget *parent, const char *text, int x, int y)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

TPanel *toolStrip(QWidget *page, QWidget *filler)
{
    auto *strip = new TPanel;
    strip->SetColor(clSilver);
    strip->SetBevelOuter(TPanel::Bevel::None);
    strip->setFixedHeight(33);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filler, 1);
    layout->addWidget(strip);
    return strip;
}

QToolButton *speedButton(QWidget *parent, const char *const glyph[], const QRect &geometry)
{
    auto *b = new QToolButton(parent);
    b->setIcon(QIcon(QPixmap::fromImage(transparentIcon(glyph))));
    b->setIconSize(QSize(16, 16));
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    return b;
}

TUpDownEdit *upDown(QWidget *parent, const QRect &geometry, int max)
{
    auto *e = new TUpDownEdit(parent);
    e->setGeometry(geometry);
    e->SetMin(1);
    e->SetMax(max);
    e->SetValue(1);
    e->SetStep(1);
    return e;
}

// Qt must never see an exception: a handler reports its own and the
// program carries on, as the note window's handlers do.
template <typename Handler>
auto guarded(Handler handler)
{
    return [handler] { runGuarded(handler); };
}
} // namespace

const QString TMainForm::CloseQuestion2 = QStringLiteral(
    "Möchten Sie das Programm wirklich beenden?\r\n\r\nJA - Notizen beenden\r\n\r\nNEIN - Vorgang abbrechen");
const QString TMainForm::CloseQuestion3 = QStringLiteral(
    "Möchten Sie das Programm wirklich beenden?\r\n\r\nJA - Notizen beenden\r\n\r\nNEIN - Notizen anzeigen"
    "\r\n\r\nABBRUCH - Vorgang abbrechen");

TMainForm::TMainForm(const QString &notesFile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FNotesFile(notesFile)
    , FMemoColor(clWindow)
{
    setWindowTitle(QStringLiteral("Velnor"));
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(clBtnFace));
    setPalette(pal);
    resize(555, 498);
    buildLayout();

    FSaveTimer.setSingleShot(true);
    FSaveTimer.setInterval(kSaveDelayMs);
    connect(&FSaveTimer, &QTimer::timeout, this, [this] { autoSave(); });

    setNoteEditor(this);
    FormCreate(this);
    watchNotesFile();
}

TMainForm::~TMainForm()
{
    FormDestroy(this);
    setNoteEditor(nullptr);
}

void TMainForm::buildLayout()
{
    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 555, 28);
    Panel1->SetCaption(QStringLiteral("Notizen"));
    Panel1->SetLeftJustify(true);
    Panel1->SetColor(clSkyBlue);
    Panel1->SetFontColor(ContrastTextColor(clSkyBlue));
    Panel1->SetBevelOuter(TPanel::Bevel::None);
    Panel1->SetBorderWidth(4);
    Panel1->setCaptionRightMargin(22);
    Panel1->installEventFilter(this);

    GraphicButton1 = new TGraphicButton(Panel1);
    GraphicButton1->setObjectName(QStringLiteral("GraphicButton1"));
    GraphicButton1->setGeometry(555 - 4 - 22, 4, 22, 20);
    GraphicButton1->SetGlyph(QImage(close_cross));
    GraphicButton1->SetTransparent(true);
    GraphicButton1->SetFrameStyle(fsRectangle);
    GraphicButton1->SetFrame(true);
    GraphicButton1->SetFrameColor(0x000000E1);
    GraphicButton1->SetColor(0x000000E1);
    GraphicButton1->SetSelectColor(clBtnFace);
    GraphicButton1->SetSelectFrameColor(clWhite);
    GraphicButton1->SetBevelLight(clBtnHighlight);
    GraphicButton1->SetBevelShadow(clBtnShadow);
    GraphicButton1->SetButtonLight(0x00AAFFFF);
    GraphicButton1->SetButtonShadow(0x0055DFFF);
    GraphicButton1->SetButtonGradient(false);
    GraphicButton1->SetUpDownStyle(true);
    GraphicButton1->SetCanClick(true);
    GraphicButton1->SetLayout(ltGlyphLeft);
    GraphicButton1->SetShowCaption(true);
    GraphicButton1->SetCaption(QString());
    GraphicButton1->SetOnClick([this](QObject *sender) { runGuarded([&] { GraphicButton1Click(sender); }); });

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 28, 555, 470);
    Panel2->SetBevelOuter(TPanel::Bevel::None);

    Label1 = label(Panel2, "Name:", 8, 8);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setGeometry(8, 24, 233, 26);
    Label2 = label(Panel2, "Farbe:", 248, 8);
    ColorBox1 = new TColorBox(Panel2);
    ColorBox1->setGeometry(248, 24, 145, 26);
    ColorBox1->SetSelected(clSkyBlue);

    PageControl1 = new TPageControl(Panel2);
    PageControl1->setGeometry(8, 70, 385, 366);

    TabSheet1 = new QWidget;
    Memo1 = new QPlainTextEdit;
    Memo1->setFont(windowFont());
    MemoPanel1 = toolStrip(TabSheet1, Memo1);
    MemoButton1 = speedButton(MemoPanel1, colour_circle, QRect(5, 3, 145, 27));
    MemoButton1->setText(QStringLiteral("Hintergrundfarbe"));
    MemoButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetMemoColors(clWindow, ContrastTextColor(clWindow));

    TabSheet2 = new QWidget;
    Grid1 = new TStringGrid;
    Grid1->SetDrawCellHandler([](TStringGrid &grid, TCanvas &canvas, int col, int row, const QRect &rect, bool current) {
        DrawTableCell(canvas, rect, grid.Cell(col, row), current ? clSkyBlue : clWindow);
        if (current)
            DrawCurrentCellMark(canvas, rect, grid.Cell(col, row));
    });
    Grid1->installEventFilter(this);
    GridPanel1 = toolStrip(TabSheet2, Grid1);
    GridLabel1 = label(GridPanel1, "Ze.:", 6, 7);
    GridUpDown1 = upDown(GridPanel1, QRect(31, 4, 47, 24), 10);
    GridLabel2 = label(GridPanel1, "Sp.:", 87, 6);
    GridUpDown2 = upDown(GridPanel1, QRect(112, 4, 47, 24), 10);
    GridLabel3 = label(GridPanel1, "Text:", 168, 6);
    GridEdit1 = new QLineEdit(GridPanel1);
    GridEdit1->setGeometry(200, 4, 169, 24);

    TabSheet3 = new QWidget;
    Image1 = new TImage;
    Image1->SetCenter(true);
    Image1->SetProportional(true);
    Image1->SetStretch(true);
    ImagePanel1 = toolStrip(TabSheet3, Image1);
    ImageLabel1 = label(ImagePanel1, "Pfad/Datei:", 6, 7);
    ImageEdit1 = new QLineEdit(ImagePanel1);
    ImageEdit1->setGeometry(83, 4, 146, 24);
    ImageSpeed1 = speedButton(ImagePanel1, folder_plus, QRect(235, 4, 27, 24));
    ImageSpeed2 = speedButton(ImagePanel1, page_plus, QRect(266, 4, 27, 24));
    ImageLabel2 = label(ImagePanel1, "Iv.:", 299, 7);
    ImageUpDown1 = upDown(ImagePanel1, QRect(323, 4, 47, 24), 600);

    PageControl1->addTab(TabSheet1, QStringLiteral("Text"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Tabelle"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Bild"));
    PageControl1->SetActivePageIndex(0);

    auto button = [this](const char *text, int y) {
        auto *b = new QPushButton(QString::fromUtf8(text), Panel2);
        b->setGeometry(399, y, 146, 25);
        return b;
    };
    Button1 = button("Hinzufügen", 94);
    Button2 = button("Bearbeiten", 125);
    Button3 = button("Entfernen", 156);
    auto check = [this](const char *text, int x, int y, int w) {
        auto *c = new QCheckBox(QString::fromUtf8(text), Panel2);
        c->setGeometry(x, y, w, 17);
        return c;
    };
    CheckBox1 = check("Markiert", 408, 213, 129);
    CheckBox2 = check("Timer", 408, 236, 129);
    DateTimePicker1 = new QDateEdit(Panel2);
    DateTimePicker1->setGeometry(423, 259, 89, 26);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(FormatSettings().shortDateFormat);
    DateTimePicker1->setMinimumDate(QDate(1, 1, 1));
    DateTimePicker1->setStyleSheet(
        QStringLiteral("QDateEdit { padding-left: 0px; } QDateEdit::drop-down { width: %1px; }").arg(DateArrowWidth));
    SpeedButton1 = speedButton(Panel2, arrow_down_bar, QRect(514, 258, 23, 28));
    DateTimePicker2 = new QTimeEdit(Panel2);
    DateTimePicker2->setGeometry(423, 287, 89, 26);
    DateTimePicker2->setDisplayFormat(FormatSettings().longTimeFormat);
    SpeedButton2 = speedButton(Panel2, arrow_down_bar, QRect(514, 286, 23, 28));
    CheckBox3 = check("Diashow", 408, 320, 129);
    Button4 = button("Notizen anzeigen", 379);
    Button5 = button("Beenden", 411);
    AutoStartCheck = check("Ausführen bei Systemstart", 8, 442, 385);

    FolderDialog1 = new TFolderDialogEx(this);

    const QList<QWidget *> order = {Edit1,   ColorBox1, AutoStartCheck,  Button1,         Button3,
                                    CheckBox1, Button4, Button5,         CheckBox2,       Button2,
                                    DateTimePicker1, DateTimePicker2,    PageControl1,    CheckBox3};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(GridUpDown1, GridUpDown2);
    setTabOrder(GridUpDown2, GridEdit1);
    setTabOrder(ImageEdit1, ImageUpDown1);

    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(Button2); }));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(Button3); }));
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(Button4); }));
    connect(Button5, &QPushButton::clicked, this, guarded([this] { Button5Click(Button5); }));
    connect(MemoButton1, &QToolButton::clicked, this, guarded([this] { MemoButton1Click(MemoButton1); }));
    connect(ImageSpeed1, &QToolButton::clicked, this, guarded([this] { ImageSpeed1Click(ImageSpeed1); }));
    connect(ImageSpeed2, &QToolButton::clicked, this, guarded([this] { ImageSpeed2Click(ImageSpeed2); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(SpeedButton1); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(SpeedButton2); }));
    connect(AutoStartCheck, &QCheckBox::clicked, this, guarded([this] { AutoStartCheckClick(AutoStartCheck); }));
    connect(GridEdit1, &QLineEdit::textChanged, this, guarded([this] { GridEdit1Change(GridEdit1); }));
    connect(ImageEdit1, &QLineEdit::textChanged, this, guarded([this] { ImageEdit1Change(ImageEdit1); }));
    connect(Grid1, &TStringGrid::mouseDown, this,
            [this](Qt::MouseButton b, QPoint p) { runGuarded([&] { Grid1MouseDown(b, p); }); });
    connect(Grid1, &TStringGrid::mouseUp, this,
            [this](Qt::MouseButton b, QPoint p) { runGuarded([&] { Grid1MouseUp(b, p); }); });
    // The text field always shows the cell it edits.
    connect(Grid1, &TStringGrid::currentChanged, this, guarded([this] { showCurrentCell(); }));
    GridUpDown1->SetOnChange([this](QObject *sender) { runGuarded([&] { GridUpDown1Change(sender); }); });
    GridUpDown2->SetOnChange([this](QObject *sender) { runGuarded([&] { GridUpDown2Change(sender); }); });
}

void TMainForm::FormCreate(QObject *)
{
    FMainWidth = width();
    FMainHeight = height();
    Panel1->SetCaption(QStringLiteral("Notizen - Version: ") + fileVersionText(executablePath()));
    const QDateTime now = toQDateTime(Now());
    DateTimePicker1->setDate(now.date());
    DateTimePicker2->setTime(now.time());
    // A failing autostart entry is reported, and the notes are read all the same.
    runGuarded([this] {
        const QString registered = ReadRunValue(kRunValueName, QString());
        if (sameIgnoringAsciiCase(registered, executablePath())) {
            AutoStartCheck->setChecked(true);
            AutoStartCheckClick(AutoStartCheck);
        }
    });
    try {
        fitTable();

        TStringList lines;
        QList<qsizetype> nulLines;
        // Told after the notes are read, whatever happens to them.
        const auto tellNuls = qScopeGuard([&] {
            if (!nulLines.isEmpty())
                tellNulsRead(nulLines);
        });
        if (QFileInfo::exists(FNotesFile)) {
            try {
                FOriginalBytes = readFileBytes(FNotesFile);
            } catch (...) {
                // Never overwrite a file that could not be read.
                FReadFailed = true;
                throw;
            }
            FOriginalExisted = true;
            lines.SetText(decodeTextFile(FOriginalBytes));
            nulLines = blankNuls(lines);
            if (!isNotesText(lines)) {
                // Read as notes, it would become one default note and replace the file.
                // One message says so; its NULs are no news then.
                nulLines.clear();
                FReadFailed = true;
                throw Exception(notNotesFileMessage(FNotesFile));
            }
        }
        ReadNotes(lines);
        if (!FNoteForms.empty()) {
            setGeometry(centredRect(primaryScreenGeometry(), QSize(0, 0)));
            FOutOfSight = true;
        }
    } catch (const std::exception &error) {
        reportException(error);
    }
    FLastWritten = FOriginalBytes;
    FShownState = encodeLines(currentLines());
}

void TMainForm::showAtStart()
{
    if (FOutOfSight)
        return;
    move(centredRect(primaryScreenGeometry(), size()).topLeft());
    setSkipTaskbar(this);
    show();
    takeKeyboard();
}

void TMainForm::takeKeyboard()
{
    // A frameless window is not always activated by the window manager;
    // without this, typing would go nowhere until the user clicks.
    raise();
    activateWindow();
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainForm::FormCloseQuery()
{
    if (FSessionEnding)
        return true;
    if (FNoteForms.empty())
        return AskYesNo(this, CloseQuestion2) == 6;
    switch (AskYesNoCancel(this, CloseQuestion3)) {
    case 6: return true;
    case 7: hide(); return false;
    default: return false;
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    runGuarded([&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    // exit, not quit: Qt's quit first asks every window to close, and a note
    // refuses (only "Entfernen" removes it), which would cancel the end; and
    // with thousands of notes the asking alone takes minutes.
    QCoreApplication::exit(0);
}

void TMainForm::endSession()
{
    if (FSessionEnded)
        return;
    FSessionEnding = true;
    FSessionEnded = true;
    FSaveTimer.stop();
    // Nobody is left to answer a box: what would be asked or reported now
    // goes to standard error, and the boxes already open are closed.
    setMessagesToStandardError(true);
    closeOpenDialogs();
    try {
        saveNotes();
    } catch (const std::exception &error) {
        reportException(error);
    }
    // Leaves every event loop, also that of a dialog still running.
    QCoreApplication::exit(0);
}

void TMainForm::commitSessionData()
{
    FSaveTimer.stop();
    // The session manager waits for this answer: a failure must not wait for OK.
    const bool wasQuiet = setMessagesToStandardError(true);
    try {
        saveNotes();
    } catch (const std::exception &error) {
        reportException(error);
    }
    setMessagesToStandardError(wasQuiet);
}

void TMainForm::Button4Click(QObject *)
{
    if (!FNoteForms.empty())
        hide();
}

void TMainForm::Button5Click(QObject *)
{
    close();
}

void TMainForm::GraphicButton1Click(QObject *)
{
    close();
}

void TMainForm::AutoStartCheckClick(QObject *)
{
    if (AutoStartCheck->isChecked())
        WriteRunValue(kRunValueName, executablePath());
    else
        DeleteRunValue(kRunValueName);
}

void TMainForm::Panel1MouseDown(Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos)
{
    gDrag.press(*this, button, pos, globalPos);
}

void TMainForm::Panel1MouseMove(const QPoint &, const QPoint &globalPos)
{
    gDrag.move(*this, globalPos);
}

void TMainForm::Panel1MouseUp(Qt::MouseButton)
{
    gDrag.release();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            Panel1MouseDown(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            Panel1MouseMove(e->position().toPoint(), e->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            Panel1MouseUp(static_cast<QMouseEvent *>(event)->button());
        }
    } else if (watched == Grid1 && event->type() == QEvent::Resize) {
        fitTable();
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::ShowEditor(const QRect &bounds)
{
    FOutOfSight = false;
    setGeometry(bounds);
    setSkipTaskbar(this);
    show();
    takeKeyboard();
}

void TMainForm::SetNoteForm(TNoteForm *note)
{
    FNoteForm = note;
}

void TMainForm::SetNameText(const QString &text)
{
    Edit1->setText(text);
}

void TMainForm::SetSelectedColor(TColor color)
{
    ColorBox1->SetSelected(color);
}

void TMainForm::SetMemoColors(TColor color, TColor fontColor)
{
    FMemoColor = color;
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, toQColor(color));
    pal.setColor(QPalette::Text, toQColor(fontColor));
    Memo1->setPalette(pal);
}

void TMainForm::SetMemoText(const QString &text)
{
    FMemoTextSet = CrLfLineBreaks(LfLineBreaks(text));
    Memo1->setPlainText(LfLineBreaks(text));
}

QString TMainForm::memoText() const
{
    const QString shown = exactPlainText(*Memo1);
    // Unchanged since it was filled: the text exactly as the note holds it,
    // paragraph separators included, which the view shows as line breaks.
    if (shown == shownPlainText(FMemoTextSet))
        return FMemoTextSet;
    return CrLfLineBreaks(shown);
}

void TMainForm::fitTable()
{
    SizeTable(*Grid1, Grid1->width(), Grid1->height());
    // Runs after every filling of the table, whose current cell may hold another text now.
    showCurrentCell();
}

void TMainForm::showCurrentCell()
{
    const QString text = Grid1->Cell(Grid1->Col(), Grid1->Row());
    if (GridEdit1->text() == text)
        return;
    FShowingCell = true;
    GridEdit1->setText(text);
    FShowingCell = false;
}

void TMainForm::SetMarked(bool checked)
{
    CheckBox1->setChecked(checked);
}

void TMainForm::SetTimerChecked(bool checked)
{
    CheckBox2->setChecked(checked);
}

void TMainForm::SetSlideShowChecked(bool checked)
{
    CheckBox3->setChecked(checked);
}

void TMainForm::SetDatePart(TDateTime date)
{
    DateTimePicker1->setDate(dateOf(date));
}

void TMainForm::SetTimePart(TDateTime time)
{
    DateTimePicker2->setTime(timeOf(time));
}

void TMainForm::SetRowCount(int rows)
{
    GridUpDown1->SetValue(rows);
}

void TMainForm::SetColCount(int cols)
{
    GridUpDown2->SetValue(cols);
}

void TMainForm::SetImagePath(const QString &path)
{
    FQuietPreview = true;
    ImageEdit1->setText(path);
    FQuietPreview = false;
}

void TMainForm::SetImageInterval(int seconds)
{
    ImageUpDown1->SetValue(seconds);
}

void TMainForm::SetPageIndex(int index)
{
    PageControl1->SetActivePageIndex(index);
}

TDateTime TMainForm::pickedDateTime() const
{
    return encodeDateTime(DateTimePicker1->date(), DateTimePicker2->time());
}
