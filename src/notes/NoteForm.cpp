#include "notes/NoteForm.h"

#include "notes/AlarmNotification.h"
#include "notes/IconImage.h"
#include "notes/NoteEditor.h"
#include "notes/NoteSizing.h"
#include "notes/PictureFolder.h"
#include "notes/SizeGrip.h"
#include "notes/SlideShow.h"
#include "platform/Canvas.h"
#include "platform/ErrorReport.h"
#include "platform/Image.h"
#include "platform/PageControl.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
#include "platform/WindowDrag.h"
#include "platform/WindowTraits.h"
#include "store/Table.h"
#include "store/Utils.h"
#include "timing/AlarmSound.h"
#include "timing/TargetTimer.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {
#include "resources/icons/clock_armed.xpm"
#include "resources/icons/clock_fired.xpm"
#include "resources/icons/mark_off.xpm"
#include "resources/icons/mark_on.xpm"

// One drag of a title bar at a time, shared by all notes.
TWindowDrag gDrag;

// The icons are decoded once for all notes; each note holds shared copies.
const std::array<QImage, 4> &noteIcons()
{
    static const std::array<QImage, 4> icons{transparentIcon(mark_off), transparentIcon(mark_on),
                                             transparentIcon(clock_armed), transparentIcon(clock_fired)};
    return icons;
}

void showEditorCentred()
{
    TNoteEditor *editor = noteEditor();
    if (!editor)
        return;
    editor->ShowEditor(centredRect(primaryScreenGeometry(), QSize(editor->MainWidth(), editor->MainHeight())));
}

// One context menu for all notes: it does not depend on the note it opens on.
QPointer<QMenu> gMenu;

QMenu *sharedMenu()
{
    if (!gMenu) {
        gMenu = new QMenu;
        QAction *edit = gMenu->addAction(QStringLiteral("Notizen bearbeiten"));
        edit->setObjectName(QStringLiteral("EditNotes1"));
        QObject::connect(edit, &QAction::triggered, gMenu, [] { runGuarded(showEditorCentred); });
        // Parentless, so it goes with the application object, before Qt's own clean-up.
        qAddPostRoutine([] { delete gMenu.data(); });
    }
    return gMenu;
}

constexpr int kTitleHeight = 28;
constexpr int kTitleBorder = 4;
constexpr int kIconSize = 20;

QWidget *fillingPage(QWidget *child)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return page;
}

} // namespace

TNoteForm::TNoteForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , FMemoColor(clWindow)
    , FMemoText(QStringLiteral("Text"))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Name"));
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(505, 323);
    // Every size a note takes, from the file, the editor or a grip, keeps the minimum.
    setMinimumSize(MinNoteWidth, MinNoteHeight);
    move(0, 0);

    const auto &icons = noteIcons();
    Image1 = icons[0];
    Image2 = icons[1];
    Image3 = icons[2];
    Image4 = icons[3];

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetCaption(QStringLiteral("Name"));
    Panel1->SetLeftJustify(true);
    Panel1->SetBevelOuter(TPanel::Bevel::None);
    Panel1->SetBorderWidth(kTitleBorder);
    Panel1->SetColor(clSkyBlue);
    Panel1->installEventFilter(this);

    TimerImage = new TIconImage(Panel1);
    TimerImage->setObjectName(QStringLiteral("TimerImage"));
    TimerImage->SetPicture(Image3);
    TimerImage->installEventFilter(this);
    CheckImage = new TIconImage(Panel1);
    CheckImage->setObjectName(QStringLiteral("CheckImage"));
    CheckImage->SetPicture(Image2);
    CheckImage->SetTag(0);
    connect(CheckImage, &TIconImage::clicked, this, [this] { CheckImageClick(CheckImage); });

    PageControl1 = new TPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->SetTabsVisible(false);

    // The text and the table take no input in a note; mouse events pass
    // through them, so a right click anywhere opens the note's menu.
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(FMemoText);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Memo1->setLineWidth(1);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setContextMenuPolicy(Qt::NoContextMenu);
    Memo1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Memo1->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    Memo1->setFont(windowFont());
    SetMemoColor(clWindow);
    TabSheet1 = fillingPage(Memo1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));

    Grid1 = new TStringGrid;
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFocusPolicy(Qt::NoFocus);
    Grid1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Grid1->SetDrawCellHandler([](TStringGrid &grid, TCanvas &canvas, int col, int row, const QRect &rect, bool) {
        DrawTableCell(canvas, rect, grid.Cell(col, row), clWindow);
    });
    Grid1->installEventFilter(this);
    TabSheet2 = fillingPage(Grid1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));

    FileImage = new TImage;
    FileImage->setObjectName(QStringLiteral("FileImage"));
    FileImage->SetCenter(true);
    FileImage->SetProportional(true);
    FileImage->SetStretch(true);
    TabSheet3 = fillingPage(FileImage);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));

    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());
    PageControl1->addTab(TabSheet3, QString());
    PageControl1->SetActivePageIndex(0);

    PopupMenu1 = sharedMenu();
    EditNotes1 = PopupMenu1->actions().constFirst();

    TargetTimer1 = new TTargetTimer(this);
    TargetTimer1->SetOnTimer([this](QObject *sender, bool overflow) { TargetTimer1Timer(sender, overflow); });
    TargetTimer1->SetOnError([this](QObject *sender) { TargetTimer1Error(sender); });

    FSlideShow = std::make_unique<TSlideShow>(*FileImage);

    const auto sizer = [this](int edge, const QRect &start, QPoint delta) { sizeFromGrip(edge, start, delta); };
    for (int edge = EdgeLeft; edge <= EdgeBottomRight; ++edge)
        FGrips.append(new TSizeGrip(edge, this, sizer));

    layoutControls();
}

TNoteForm::~TNoteForm()
{
    if (noteEditor() && noteEditor()->NoteForm() == this)
        noteEditor()->SetNoteForm(nullptr);
}

bool TNoteForm::GetCheck() const
{
    return CheckImage->Tag() == 1;
}

void TNoteForm::SetCheck(bool Value)
{
    CheckImage->SetPicture(Value ? Image2 : Image1);
    CheckImage->SetTag(Value ? 1 : 0);
    Q_EMIT noteChanged();
}

bool TNoteForm::GetTargetTimer() const
{
    return !TimerImage->isHidden();
}

void TNoteForm::SetTargetTimer(bool Value)
{
    TimerImage->setVisible(Value);
    TimerImage->setToolTip(DateTimeToStr(FDateTime));
    TimerImage->SetPicture(Image3);
    if (!TimerImage->isHidden())
        TargetTimer1->StartTimer(FDateTime);
    else
        TargetTimer1->StopTimer();
    layoutTitleIcons();
    Q_EMIT noteChanged();
}

bool TNoteForm::GetImageTimer() const
{
    return FSlideShow->GetImageTimer();
}

void TNoteForm::SetImageTimer(bool Value)
{
    FSlideShow->SetImageTimer(Value);
}

QString TNoteForm::ImageFilePath() const
{
    return FSlideShow->ImageFilePath();
}

void TNoteForm::SetImageFilePath(const QString &path)
{
    FSlideShow->SetImageFilePath(path);
}

int TNoteForm::ImageInterval() const
{
    return FSlideShow->ImageInterval();
}

void TNoteForm::SetImageInterval(int seconds)
{
    FSlideShow->SetImageInterval(seconds);
}

void TNoteForm::SetSlideIndex(int index)
{
    FileImage->SetTag(index);
}

int TNoteForm::SlideIndex() const
{
    return FileImage->Tag();
}

QString TNoteForm::Caption() const
{
    return Panel1->Caption();
}

void TNoteForm::SetCaption(const QString &caption)
{
    Panel1->SetCaption(caption);
    setWindowTitle(caption);
}

TColor TNoteForm::TitleColor() const
{
    return Panel1->Color();
}

void TNoteForm::SetTitleColor(TColor color)
{
    Panel1->SetColor(color);
}

void TNoteForm::SetTitleFontColor(TColor color)
{
    Panel1->SetFontColor(color);
}

void TNoteForm::SetMemoColor(TColor color)
{
    FMemoColor = color;
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, toQColor(color));
    Memo1->setPalette(pal);
}

void TNoteForm::SetMemoFontColor(TColor color)
{
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Text, toQColor(color));
    Memo1->setPalette(pal);
}

int TNoteForm::View() const
{
    return PageControl1->ActivePageIndex();
}

void TNoteForm::SetView(int index)
{
    PageControl1->SetActivePageIndex(index);
}

QString TNoteForm::MemoText() const
{
    return FMemoText;
}

void TNoteForm::SetMemoText(const QString &text)
{
    // Kept as given: the view would hand back no-break spaces as blanks and
    // line separators as line feeds.
    FMemoText = CrLfLineBreaks(LfLineBreaks(text));
    Memo1->setPlainText(LfLineBreaks(text));
}

void TNoteForm::ShowPicture(const QString &path)
{
    LoadPicture(*FileImage, path, 0);
}

void TNoteForm::Change(QObject *)
{
    TNoteEditor *editor = noteEditor();
    if (!editor)
        return;
    editor->SetNameText(Caption());
    editor->SetSelectedColor(TitleColor());
    editor->SetMemoColors(FMemoColor, ContrastTextColor(FMemoColor));
    editor->SetMemoText(MemoText());
    CopyTable(*Grid1, editor->Grid());
    editor->TabSheet2Resize();
    editor->SetMarked(GetCheck());
    editor->SetTimerChecked(GetTargetTimer());
    editor->SetSlideShowChecked(GetImageTimer());
    editor->SetDatePart(dateOnly(FDateTime));
    editor->SetTimePart(timeOnly(FDateTime));
    editor->SetRowCount(Grid1->RowCount());
    editor->SetColCount(Grid1->ColCount());
    // A picture that no longer loads is reported, and the copy goes on, so
    // the note can still be edited or removed.
    try {
        LoadPicture(*FileImage, ImageFilePath(), 0);
    } catch (const std::exception &error) {
        reportException(error);
    }
    editor->SetImagePath(ImageFilePath());
    editor->SetImageInterval(ImageInterval());
    editor->SetPageIndex(View());
}

void TNoteForm::FormActivate(QObject *Sender)
{
    Change(Sender);
    if (TNoteEditor *editor = noteEditor())
        editor->SetNoteForm(this);
}

void TNoteForm::TabSheet2Resize(QObject *)
{
    ::SizeTable(*Grid1, Grid1->width(), Grid1->height());
}

void TNoteForm::CheckImageClick(QObject *Sender)
{
    SetCheck(CheckImage->Tag() == 0);
    Change(Sender);
}

void TNoteForm::TargetTimer1Timer(QObject *, bool)
{
    TimerImage->SetPicture(Image4);
    PlayResourceSound(QStringLiteral("SOUND"));
    notifyAlarm(*this);
}

void TNoteForm::ImageTimer1Timer(QObject *)
{
    FSlideShow->ImageTimer1Timer();
}

void TNoteForm::EditNotes1Click(QObject *)
{
    showEditorCentred();
}

void TNoteForm::Panel1MouseDown(Qt::MouseButton button, const QPoint &panelPos, const QPoint &globalPos)
{
    gDrag.press(*this, button, panelPos, globalPos);
}

void TNoteForm::Panel1MouseMove(const QPoint &panelPos, const QPoint &globalPos)
{
    Q_UNUSED(panelPos);
    gDrag.move(*this, globalPos);
}

void TNoteForm::Panel1MouseUp(Qt::MouseButton)
{
    gDrag.release();
}

void TNoteForm::sizeFromGrip(int edge, const QRect &start, QPoint delta)
{
    setGeometry(sizedRect(edge, start, delta));
}

void TNoteForm::ensureOnScreen()
{
    const QRect frame = geometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(frame))
            return;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->availableGeometry();
        move(area.topLeft());
    }
}

bool TNoteForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            Panel1MouseDown(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            Panel1MouseMove(e->position().toPoint(), e->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            Panel1MouseUp(static_cast<QMouseEvent *>(event)->button());
            break;
        case QEvent::Resize: layoutTitleIcons(); break;
        default: break;
        }
    } else if (watched == Grid1 && event->type() == QEvent::Resize) {
        TabSheet2Resize(TabSheet2);
    } else if (watched == TimerImage && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        layoutTitleIcons();
    }
    return QWidget::eventFilter(watched, event);
}

void TNoteForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            runGuarded([this] { FormActivate(this); });
        else
            FormDeactivate(this);
    }
}

void TNoteForm::closeEvent(QCloseEvent *event)
{
    // A note has no close command: only "Entfernen" removes it. A window
    // manager's close request would otherwise hide it for the rest of the run.
    event->ignore();
}

void TNoteForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TNoteForm::showEvent(QShowEvent *event)
{
    setSkipTaskbar(this);
    ensureOnScreen();
    QWidget::showEvent(event);
}

void TNoteForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Q_EMIT noteChanged();
}

void TNoteForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT noteChanged();
    layoutControls();
}

void TNoteForm::layoutControls()
{
    // Also called directly: a hidden window gets its resize event only when shown.
    Panel1->setGeometry(0, 0, width(), kTitleHeight);
    PageControl1->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
    layoutTitleIcons();
    placeGrips();
}

void TNoteForm::layoutTitleIcons()
{
    // Right-aligned inside the title bar's border: the alarm icon at the
    // edge, the mark icon left of it, or at the edge while the alarm is off.
    const int top = kTitleBorder;
    const int height = kTitleHeight - 2 * kTitleBorder;
    int right = Panel1->width() - kTitleBorder;
    if (!TimerImage->isHidden()) {
        TimerImage->setGeometry(right - kIconSize, top, kIconSize, height);
        right -= kIconSize;
    }
    CheckImage->setGeometry(right - kIconSize, top, kIconSize, height);
    right -= kIconSize;
    Panel1->setCaptionRightMargin(Panel1->width() - kTitleBorder - right);
}

void TNoteForm::placeGrips()
{
    const int t = TSizeGrip::Thickness;
    const int c = TSizeGrip::CornerLength;
    const int w = width();
    const int h = height();
    for (TSizeGrip *grip : std::as_const(FGrips)) {
        QRect r;
        switch (grip->edge()) {
        case EdgeLeft: r = QRect(0, c, t, h - 2 * c); break;
        case EdgeRight: r = QRect(w - t, c, t, h - 2 * c); break;
        case EdgeTop: r = QRect(c, 0, w - 2 * c, t); break;
        case EdgeBottom: r = QRect(c, h - t, w - 2 * c, t); break;
        case EdgeTopLeft: r = QRect(0, 0, c, c); break;
        case EdgeTopRight: r = QRect(w - c, 0, c, c); break;
        case EdgeBottomLeft: r = QRect(0, h - c, c, c); break;
        case EdgeBottomRight: r = QRect(w - c, h - c, c, c); break;
        }
        grip->setGeometry(r);
        grip->raise();
    }
}
