#include "editor/MainForm.h"

#include "controls/FolderDialogEx.h"
#include "controls/GraphicButton.h"
#include "controls/UpDownEdit.h"
#include "editor/NotesSync.h"
#include "notes/IconImage.h"
#include "notes/NoteForm.h"
#include "platform/pictures/Image.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/system/Clock.h"
#include "platform/system/DesktopNotifier.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/ExecutablePath.h"
#include "platform/system/FileVersion.h"
#include "platform/system/RunValue.h"
#include "platform/system/WindowTraits.h"
#include "platform/text/DateTime.h"
#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "platform/widgets/AccessibleWindow.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/PlainText.h"
#include "platform/widgets/StringGrid.h"
#include "platform/widgets/WindowDrag.h"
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
// The longest the notes still to come wait for the editor to paint.
constexpr int kEditorFirstMs = 300;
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

const QString TMainForm::quitQuestion = QStringLiteral(
    "Möchten Sie das Programm wirklich beenden?\r\n\r\nJA - Notizen beenden\r\n\r\nNEIN - Vorgang abbrechen");
const QString TMainForm::quitOrShowNotesQuestion = QStringLiteral(
    "Möchten Sie das Programm wirklich beenden?\r\n\r\nJA - Notizen beenden\r\n\r\nNEIN - Notizen anzeigen"
    "\r\n\r\nABBRUCH - Vorgang abbrechen");

TMainForm::TMainForm(const QString &notesFile, QWidget *parent, Start start)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FNotesFile(notesFile)
    , FMemoColor(clWindow)
    , FStore(notesFile)
    , FStart(start)
{
    static const bool readByTitle = (readAsWindow("TMainForm"), true);
    Q_UNUSED(readByTitle);
    setWindowTitle(QStringLiteral("Velnor"));
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(clBtnFace));
    setPalette(pal);
    resize(555, 498);
    FMainWidth = width();
    FMainHeight = height();

    FSaveTimer.setSingleShot(true);
    FSaveTimer.setInterval(kSaveDelayMs);
    FBuildTimer.setSingleShot(true);
    FBuildTimer.setInterval(0);
    connect(&FBuildTimer, &QTimer::timeout, this, [this] { buildNextSlice(); });
    connect(&FSaveTimer, &QTimer::timeout, this, [this] { autoSave(); });

    if (FStart == Start::InSlices) {
        // The first note is on the screen before the editor's own controls
        // are made; the editor is out of sight while notes exist anyway.
        readNotesFile();
        if (!FNoteForms.empty()) {
            flushWindowSystem();
            QTimer::singleShot(0, this, [this] { startUp(); });
            return;
        }
    }
    startUp();
}

TMainForm::~TMainForm()
{
    shutDown();
    setNoteEditor(nullptr);
}

void TMainForm::buildLayout()
{
    titleBar = new TPanel(this);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setGeometry(0, 0, 555, 28);
    titleBar->SetCaption(QStringLiteral("Notizen"));
    titleBar->SetLeftJustify(true);
    titleBar->SetColor(clSkyBlue);
    titleBar->SetFontColor(ContrastTextColor(clSkyBlue));
    titleBar->SetBevelOuter(TPanel::Bevel::None);
    titleBar->SetBorderWidth(4);
    titleBar->setCaptionRightMargin(22);
    titleBar->installEventFilter(this);

    closeButton = new TGraphicButton(titleBar);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setGeometry(555 - 4 - 22, 4, 22, 20);
    closeButton->SetGlyph(QImage(close_cross));
    closeButton->SetTransparent(true);
    closeButton->SetFrameStyle(fsRectangle);
    closeButton->SetFrame(true);
    closeButton->SetFrameColor(0x000000E1);
    closeButton->SetColor(0x000000E1);
    closeButton->SetSelectColor(clBtnFace);
    closeButton->SetSelectFrameColor(clWhite);
    closeButton->SetBevelLight(clBtnHighlight);
    closeButton->SetBevelShadow(clBtnShadow);
    closeButton->SetButtonLight(0x00AAFFFF);
    closeButton->SetButtonShadow(0x0055DFFF);
    closeButton->SetButtonGradient(false);
    closeButton->SetUpDownStyle(true);
    closeButton->SetCanClick(true);
    closeButton->SetLayout(ltGlyphLeft);
    closeButton->SetShowCaption(true);
    closeButton->SetCaption(QString());
    closeButton->SetOnClick([this](QObject *) { runGuarded([&] { closeEditor(); }); });

    fieldsPanel = new TPanel(this);
    fieldsPanel->setObjectName(QStringLiteral("fieldsPanel"));
    fieldsPanel->setGeometry(0, 28, 555, 470);
    fieldsPanel->SetBevelOuter(TPanel::Bevel::None);
    fieldsPanel->installEventFilter(this);

    nameLabel = label(fieldsPanel, "Name:", 8, 8);
    nameEdit = new QLineEdit(fieldsPanel);
    nameEdit->setGeometry(8, 24, 233, 26);
    colorLabel = label(fieldsPanel, "Farbe:", 248, 8);
    colorBox = new TColorBox(fieldsPanel);
    colorBox->setGeometry(248, 24, 145, 26);
    colorBox->SetSelected(clSkyBlue);

    pages = new TPageControl(fieldsPanel);
    pages->setGeometry(8, 70, 385, 366);

    textPage = new QWidget;
    textEdit = new QPlainTextEdit;
    textEdit->setFont(windowFont());
    // The notes file cannot carry a TAB: Tab moves on to the next field.
    textEdit->setTabChangesFocus(true);
    textToolBar = toolStrip(textPage, textEdit);
    backgroundColorButton = speedButton(textToolBar, colour_circle, QRect(5, 3, 145, 27));
    backgroundColorButton->setText(QStringLiteral("Hintergrundfarbe"));
    backgroundColorButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetMemoColors(clWindow, ContrastTextColor(clWindow));

    tablePage = new QWidget;
    tableEdit = new TStringGrid;
    tableEdit->SetDrawCellHandler(
        [](TStringGrid &grid, TCanvas &canvas, int col, int row, const QRect &rect, bool current) {
            DrawTableCell(canvas, rect, grid.Cell(col, row), current ? clSkyBlue : clWindow);
            if (current)
                DrawCurrentCellMark(canvas, rect, grid.Cell(col, row));
        });
    tableEdit->SetShownTextHandler([](const QString &cell) { return cellLook(cell, clWindow).text; });
    tableEdit->installEventFilter(this);
    tableToolBar = toolStrip(tablePage, tableEdit);
    rowCountLabel = label(tableToolBar, "Ze.:", 6, 7);
    rowCount = upDown(tableToolBar, QRect(31, 4, 47, 24), 10);
    columnCountLabel = label(tableToolBar, "Sp.:", 87, 6);
    columnCount = upDown(tableToolBar, QRect(112, 4, 47, 24), 10);
    cellLabel = label(tableToolBar, "Text:", 168, 6);
    cellEdit = new QLineEdit(tableToolBar);
    cellEdit->setGeometry(200, 4, 169, 24);

    picturePage = new QWidget;
    picturePreview = new TImage;
    picturePreview->SetCenter(true);
    picturePreview->SetProportional(true);
    picturePreview->SetStretch(true);
    pictureToolBar = toolStrip(picturePage, picturePreview);
    picturePathLabel = label(pictureToolBar, "Pfad/Datei:", 6, 7);
    picturePathEdit = new QLineEdit(pictureToolBar);
    picturePathEdit->setGeometry(83, 4, 146, 24);
    chooseFolderButton = speedButton(pictureToolBar, folder_plus, QRect(235, 4, 27, 24));
    chooseFileButton = speedButton(pictureToolBar, page_plus, QRect(266, 4, 27, 24));
    slideIntervalLabel = label(pictureToolBar, "Iv.:", 299, 7);
    slideInterval = upDown(pictureToolBar, QRect(323, 4, 47, 24), 600);

    pages->addTab(textPage, QStringLiteral("Text"));
    pages->addTab(tablePage, QStringLiteral("Tabelle"));
    pages->addTab(picturePage, QStringLiteral("Bild"));
    pages->SetActivePageIndex(0);

    auto button = [this](const char *text, int y) {
        auto *b = new QPushButton(QString::fromUtf8(text), fieldsPanel);
        b->setGeometry(399, y, 146, 25);
        // Enter presses the focused button, as in a dialog.
        b->setAutoDefault(true);
        return b;
    };
    addButton = button("Hinzufügen", 94);
    applyButton = button("Bearbeiten", 125);
    removeButton = button("Entfernen", 156);
    auto check = [this](const char *text, int x, int y, int w) {
        auto *c = new QCheckBox(QString::fromUtf8(text), fieldsPanel);
        c->setGeometry(x, y, w, 17);
        return c;
    };
    markCheck = check("Markiert", 408, 213, 129);
    timerCheck = check("Timer", 408, 236, 129);
    dateEdit = new QDateEdit(fieldsPanel);
    dateEdit->setGeometry(423, 259, 89, 26);
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(FormatSettings().shortDateFormat);
    dateEdit->setMinimumDate(QDate(1, 1, 1));
    dateEdit->setStyleSheet(
        QStringLiteral("QDateEdit { padding-left: 0px; } QDateEdit::drop-down { width: %1px; }").arg(DateArrowWidth));
    todayButton = speedButton(fieldsPanel, arrow_down_bar, QRect(514, 258, 23, 28));
    timeEdit = new QTimeEdit(fieldsPanel);
    timeEdit->setGeometry(423, 287, 89, 26);
    timeEdit->setDisplayFormat(FormatSettings().longTimeFormat);
    nowButton = speedButton(fieldsPanel, arrow_down_bar, QRect(514, 286, 23, 28));
    slideShowCheck = check("Diashow", 408, 320, 129);
    showNotesButton = button("Notizen anzeigen", 379);
    quitButton = button("Beenden", 411);
    AutoStartCheck = check("Ausführen bei Systemstart", 8, 442, 385);

    folderDialog = new TFolderDialogEx(this);
    nameControls();

    const QList<QWidget *> order = {nameEdit,   colorBox, AutoStartCheck,  addButton,         removeButton,
                                    markCheck, showNotesButton, quitButton,         timerCheck,       applyButton,
                                    dateEdit, timeEdit,    pages,    slideShowCheck};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(rowCount, columnCount);
    setTabOrder(columnCount, cellEdit);
    setTabOrder(picturePathEdit, slideInterval);

    connect(addButton, &QPushButton::clicked, this, guarded([this] { addNote(); }));
    connect(applyButton, &QPushButton::clicked, this, guarded([this] { applyToNote(); }));
    connect(removeButton, &QPushButton::clicked, this, guarded([this] { removeNote(); }));
    connect(showNotesButton, &QPushButton::clicked, this, guarded([this] { showNotes(); }));
    connect(quitButton, &QPushButton::clicked, this, guarded([this] { closeEditor(); }));
    connect(backgroundColorButton, &QToolButton::clicked, this, guarded([this] { chooseBackgroundColor(); }));
    connect(chooseFolderButton, &QToolButton::clicked, this, guarded([this] { chooseFolder(); }));
    connect(chooseFileButton, &QToolButton::clicked, this, guarded([this] { chooseFile(); }));
    connect(todayButton, &QToolButton::clicked, this, guarded([this] { setToday(); }));
    connect(nowButton, &QToolButton::clicked, this, guarded([this] { setNow(); }));
    connect(AutoStartCheck, &QCheckBox::clicked, this, guarded([this] { applyAutoStart(); }));
    connect(cellEdit, &QLineEdit::textChanged, this, guarded([this] { writeCell(); }));
    connect(picturePathEdit, &QLineEdit::textChanged, this, guarded([this] { previewPicture(); }));
    connect(tableEdit, &TStringGrid::mouseDown, this,
            [this](Qt::MouseButton, QPoint p) { runGuarded([&] { pickCell(p); }); });
    connect(tableEdit, &TStringGrid::mouseUp, this,
            [this](Qt::MouseButton, QPoint) { runGuarded([&] { focusCellEdit(); }); });
    // The text field always shows the cell it edits.
    connect(tableEdit, &TStringGrid::currentChanged, this, guarded([this] { showCurrentCell(); }));
    rowCount->SetOnChange([this](QObject *) { runGuarded([&] { applyRowCount(); }); });
    columnCount->SetOnChange([this](QObject *) { runGuarded([&] { applyColumnCount(); }); });
}

void TMainForm::nameControls()
{
    // A screen reader names each control by its label, abbreviations
    // spelled out; the label is tied to its field as well.
    const struct
    {
        QLabel *label;
        QWidget *field;
        const char *name;
    } labelled[] = {
        {nameLabel, nameEdit, "Name"},
        {colorLabel, colorBox, "Farbe"},
        {rowCountLabel, rowCount, "Zeilen"},
        {columnCountLabel, columnCount, "Spalten"},
        {cellLabel, cellEdit, "Text"},
        {picturePathLabel, picturePathEdit, "Pfad/Datei"},
        {slideIntervalLabel, slideInterval, "Intervall"},
    };
    for (const auto &each : labelled) {
        each.label->setBuddy(each.field);
        each.field->setAccessibleName(QString::fromUtf8(each.name));
    }
    // Controls without a label of their own: named after the page or what they do.
    const struct
    {
        QWidget *control;
        const char *name;
    } unlabelled[] = {
        {closeButton, "Beenden"},
        {textEdit, "Text"},
        {tableEdit, "Tabelle"},
        {chooseFolderButton, "Ordner wählen"},
        {chooseFileButton, "Bilddatei wählen"},
        {dateEdit, "Datum"},
        {todayButton, "Heute"},
        {timeEdit, "Uhrzeit"},
        {nowButton, "Jetzt"},
    };
    for (const auto &each : unlabelled)
        each.control->setAccessibleName(QString::fromUtf8(each.name));
}

void TMainForm::startUp()
{
    // Once: deferred after the first notes, it may be asked for sooner by
    // a request for the editor (a second start).
    if (titleBar)
        return;
    buildLayout();
    setNoteEditor(this);
    titleBar->SetCaption(QStringLiteral("Notizen - Version: ") + fileVersionText(executablePath()));
    const QDateTime now = toQDateTime(Now());
    dateEdit->setDate(now.date());
    timeEdit->setTime(now.time());
    // A failing autostart entry is reported, and the notes are read all the same.
    runGuarded([this] {
        const QString registered = ReadRunValue(kRunValueName, QString());
        if (sameIgnoringAsciiCase(registered, executablePath())) {
            AutoStartCheck->setChecked(true);
            applyAutoStart();
        }
    });
    fitTable();
    // In slices the constructor has read them already.
    if (FStart == Start::AllAtOnce)
        readNotesFile();
    watchNotesFile();
    if (buildingWindows())
        FBuildTimer.start();
    else
        afterWindowsBuilt();
    if (const QString notice = FStore.takeStartNotice(); !notice.isEmpty())
        showWarning(notice);
    FFieldsFilled = fieldsState();
    Q_EMIT startedUp();
}

void TMainForm::readNotesFile()
{
    try {
        QStringList lines;
        QList<qsizetype> nulLines;
        // Told after the notes are read, whatever happens to them.
        const auto tellNuls = qScopeGuard([&] {
            if (!nulLines.isEmpty())
                tellNulsRead(nulLines);
        });
        QByteArray bytes;
        const bool existed = QFileInfo::exists(FNotesFile);
        if (existed) {
            try {
                bytes = FStore.read();
            } catch (...) {
                // Never overwrite a file that could not be read.
                FReadFailed = true;
                throw;
            }
            lines = notesLines(bytes, &nulLines);
            if (!isNotesText(lines)) {
                // Read as notes, it would become one default note and replace the file.
                // One message says so; its NULs are no news then.
                nulLines.clear();
                FReadFailed = true;
                throw Exception(notNotesFileMessage(FNotesFile));
            }
        }
        FStore.startWith(bytes, existed);
        // Without a file, the end of the run leaves one, empty or not: that
        // is where the notes live. NULs read as blanks are mended on disk.
        FRestoreFile = !existed || !nulLines.isEmpty();
        ReadNotes(lines);
        if (!FNoteForms.empty()) {
            setGeometry(centredRect(primaryScreenGeometry(), QSize(0, 0)));
            FOutOfSight = true;
        }
    } catch (const std::exception &error) {
        reportException(error);
    }
    if (FReadFailed)
        readAsideNotes();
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
    nameEdit->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainForm::mayQuit()
{
    if (FSessionEnding)
        return true;
    if (FNoteForms.empty())
        return AskYesNo(this, quitQuestion) == 6;
    switch (AskYesNoCancel(this, quitOrShowNotesQuestion)) {
    case 6: return true;
    case 7: hide(); return false;
    default: return false;
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    runGuarded([&] { canClose = mayQuit(); });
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
    // A drag just released may not have reached the program yet.
    TNoteForm::settleUserSizing();
    try {
        saveNotes();
    } catch (const std::exception &error) {
        reportException(error);
        // Standard error is seldom read at a logout; the desktop shows this.
        DesktopNotification failed;
        failed.summary = QStringLiteral("Notizen nicht gespeichert");
        failed.body = QString::fromUtf8(error.what());
        failed.expireTimeoutMs = 0;
        desktopNotifier().sendAndWait(failed, SessionEndNotifyTimeoutMs);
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

void TMainForm::showNotes()
{
    if (!FNoteForms.empty())
        hide();
}

void TMainForm::closeEditor()
{
    close();
}

void TMainForm::applyAutoStart()
{
    if (AutoStartCheck->isChecked())
        WriteRunValue(kRunValueName, executablePath());
    else
        DeleteRunValue(kRunValueName);
}

void TMainForm::titleBarPressed(Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos)
{
    gDrag.press(*this, button, pos, globalPos);
}

void TMainForm::titleBarMoved(const QPoint &globalPos, Qt::MouseButtons buttons)
{
    gDrag.move(*this, globalPos, buttons);
}

void TMainForm::titleBarReleased()
{
    gDrag.release();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            titleBarPressed(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            titleBarMoved(e->globalPosition().toPoint(), e->buttons());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            titleBarReleased();
        }
    } else if (watched == tableEdit && event->type() == QEvent::Resize) {
        fitTable();
    } else if (watched == fieldsPanel && event->type() == QEvent::Paint && FBuildPaused) {
        QTimer::singleShot(0, this, [this] { resumeBuilding(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::ShowEditor(const QRect &bounds)
{
    startUp();
    FOutOfSight = false;
    setGeometry(bounds);
    // Open on another workspace, it would show nothing where the user is.
    bringToCurrentWorkspace({this});
    setSkipTaskbar(this);
    show();
    takeKeyboard();
    // Notes still to come wait until the editor has painted: it is what
    // the user asked for.
    if (buildingWindows()) {
        FBuildTimer.stop();
        FBuildPaused = true;
        QTimer::singleShot(kEditorFirstMs, this, [this] { resumeBuilding(); });
    }
}

void TMainForm::resumeBuilding()
{
    if (!FBuildPaused)
        return;
    FBuildPaused = false;
    if (buildingWindows())
        FBuildTimer.start();
}

void TMainForm::SetNoteForm(TNoteForm *note)
{
    FNoteForm = note;
    // On a folder that sends no change events, activating a note is when
    // the other machines' changes are looked for.
    if (note)
        lookAtNotesFile();
}

void TMainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runGuarded([this] { lookAtNotesFile(); });
}

void TMainForm::SetNameText(const QString &text)
{
    nameEdit->setText(text);
}

void TMainForm::SetSelectedColor(TColor color)
{
    colorBox->SetSelected(color);
}

void TMainForm::SetMemoColors(TColor color, TColor fontColor)
{
    FMemoColor = color;
    QPalette pal = textEdit->palette();
    pal.setColor(QPalette::Base, toQColor(color));
    pal.setColor(QPalette::Text, toQColor(fontColor));
    textEdit->setPalette(pal);
}

void TMainForm::SetMemoText(const QString &text)
{
    FMemoTextSet = CrLfLineBreaks(LfLineBreaks(text));
    textEdit->setPlainText(LfLineBreaks(text));
}

QString TMainForm::memoText() const
{
    const QString shown = exactPlainText(*textEdit);
    // Unchanged since it was filled: the text exactly as the note holds it,
    // paragraph separators included, which the view shows as line breaks.
    if (shown == shownPlainText(FMemoTextSet))
        return FMemoTextSet;
    return CrLfLineBreaks(shown);
}

void TMainForm::fitTable()
{
    SizeTable(*tableEdit, tableEdit->width(), tableEdit->height());
    // Runs after every filling of the table, whose current cell may hold another text now.
    showCurrentCell();
}

void TMainForm::showCurrentCell()
{
    const QString text = tableEdit->Cell(tableEdit->Col(), tableEdit->Row());
    if (cellEdit->text() == text)
        return;
    FShowingCell = true;
    cellEdit->setText(text);
    FShowingCell = false;
}

void TMainForm::SetMarked(bool checked)
{
    markCheck->setChecked(checked);
}

void TMainForm::SetTimerChecked(bool checked)
{
    timerCheck->setChecked(checked);
}

void TMainForm::SetSlideShowChecked(bool checked)
{
    slideShowCheck->setChecked(checked);
}

void TMainForm::SetDatePart(TDateTime date)
{
    dateEdit->setDate(dateOf(date));
}

void TMainForm::SetTimePart(TDateTime time)
{
    timeEdit->setTime(timeOf(time));
}

void TMainForm::SetRowCount(int rows)
{
    rowCount->SetValue(rows);
}

void TMainForm::SetColCount(int cols)
{
    columnCount->SetValue(cols);
}

void TMainForm::SetImagePath(const QString &path)
{
    FQuietPreview = true;
    picturePathEdit->setText(path);
    FQuietPreview = false;
}

void TMainForm::SetImageInterval(int seconds)
{
    slideInterval->SetValue(seconds);
}

void TMainForm::SetPageIndex(int index)
{
    pages->SetActivePageIndex(index);
}

TDateTime TMainForm::pickedDateTime() const
{
    return encodeDateTime(dateEdit->date(), timeEdit->time());
}
