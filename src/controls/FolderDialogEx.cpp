/*
 * Provides a modal folder picker and a wrapper that runs it. TFolderBrowser shows a tree of
 * folders, and with foShowFiles also files, from a QFileSystemModel, plus an optional path edit
 * box and a "new folder" button. Each selection change goes through CurrentChanged, which updates
 * the edit box and buttons and emits selectionChanged. TFolderDialogEx::Execute stores the
 * caption, title, start folder and prompts, then DoExecute builds a browser and runs it.
 * BrowseSelChanged turns each emitted path into the status line, and the confirmed path ends in
 * FFolder. FFollowSelection keeps the current row centred while folders load, until the user
 * scrolls or clicks.
 */
#include "controls/FolderDialogEx.h"

#include "platform/text/Exceptions.h"
#include "platform/widgets/MessageBox.h"
#include "services/LanguageManager.h"
#include "services/StringTable.h"
#include "store/Utils.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

// True when any segment starts with ".", e.g. "/home/u/.cache/x".
bool hasHiddenPart(const QString &cleanPath)
{
    const QStringList parts = cleanPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(),
                       [](const QString &part) { return part.startsWith(QLatin1Char('.')); });
}

// Only "~" and "~/..." are expanded, e.g. "~/a" becomes the home path plus "/a"; "~user" stays as
// it is.
QString expandHome(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

TFolderBrowser::TFolderBrowser(QWidget *owner, TFolderOptions options)
    : QDialog(owner)
    , FOptions(options)
{
    // The browser's own caption; a caller's caption replaces it.
    setWindowTitle(QStringLiteral("Ordner suchen"));
    setModal(true);

    FTitleLabel = new QLabel(this);
    FTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    FTitleLabel->setTextFormat(Qt::PlainText);
    FTitleLabel->setWordWrap(true);

    FModel = new QFileSystemModel(this);
    FModel->setReadOnly(true);
    // NoDotAndDotDot keeps "." and ".." entries out of the tree.
    QDir::Filters filters = QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot;
    if (FOptions.contains(foShowFiles))
        filters |= QDir::Files;
    FModel->setFilter(filters);
    FModel->setRootPath(QStringLiteral("/"));

    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("FolderTree"));
    FTree->setModel(FModel);
    FTree->setHeaderHidden(true);
    // Only the name column stays visible.
    for (int column = 1; column < FModel->columnCount(); ++column)
        FTree->hideColumn(column);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setUniformRowHeights(true);
    FTree->setSortingEnabled(true);
    FTree->sortByColumn(0, Qt::AscendingOrder);
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { CurrentChanged(current); });
    // Rows move while the folders' entries arrive and get sorted; the
    // selection stays in view until the user scrolls elsewhere.
    connect(FModel, &QFileSystemModel::directoryLoaded, this, [this] { KeepSelectionInView(); });
    connect(FModel, &QAbstractItemModel::layoutChanged, this, [this] { KeepSelectionInView(); });
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { KeepSelectionInView(); });
    // Dragging or clicking the scroll bar ends the automatic centring.
    connect(FTree->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FFollowSelection = false; });
    // Wheel turns and clicks in the tree's viewport end it too, through eventFilter.
    FTree->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTitleLabel);
    layout->addWidget(FTree, 1);

    if (FOptions.contains(foEditBox)) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(QStringLiteral("&Ordner:"), this);
        FFolderEdit = new QLineEdit(this);
        FFolderEdit->setObjectName(QStringLiteral("FolderEdit"));
        label->setBuddy(FFolderEdit);
        row->addWidget(label);
        row->addWidget(FFolderEdit, 1);
        layout->addLayout(row);
        connect(FFolderEdit, &QLineEdit::textEdited, this, [this] { UpdateButtons(); });
    }

    FStatusLabel = new QLabel(this);
    FStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    FStatusLabel->setTextFormat(Qt::PlainText);
    // A long path must not widen the dialog.
    FStatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FStatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The new style has no status line (the text is still kept).
    FStatusLabel->setVisible(!FOptions.contains(foNewDlg));
    layout->addWidget(FStatusLabel);

    FButtons = new QDialogButtonBox(this);
    if (FOptions.contains(foNewDlg)) {
        FNewFolderButton = FButtons->addButton(QStringLiteral("&Neuer Ordner"), QDialogButtonBox::ActionRole);
        FNewFolderButton->setObjectName(QStringLiteral("NewFolderButton"));
        connect(FNewFolderButton, &QPushButton::clicked, this, [this] { NewFolderClick(); });
    }
    FOkButton = FButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    FCancelButton = FButtons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    FOkButton->setDefault(true);
    connect(FButtons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(FButtons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(FButtons);

    resize(400, 460);
    // Nothing is selected yet, so this leaves OK disabled until Start selects a folder.
    UpdateButtons();
}

void TFolderBrowser::SetTitle(const QString &title)
{
    FTitleLabel->setText(title);
}

void TFolderBrowser::SetStatusText(const QString &text)
{
    FStatusLabel->setText(text);
}

QString TFolderBrowser::StatusText() const
{
    return FStatusLabel->text();
}

// Rejects empty or relative paths such as "docs", missing paths, and files unless foShowFiles is
// set; on success it turns following back on and centres the row.
bool TFolderBrowser::SelectFolder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (!info.exists() || (!info.isDir() && !FOptions.contains(foShowFiles)))
        return false;
    // Without Hidden in the filter, the model would not list a folder inside a dot folder. The
    // shown code never removes the flag once it is added.
    if (hasHiddenPart(clean))
        FModel->setFilter(FModel->filter() | QDir::Hidden);
    const QModelIndex index = FModel->index(clean);
    if (!index.isValid())
        return false;
    FTree->setCurrentIndex(index);
    FFollowSelection = true;
    KeepSelectionInView();
    return true;
}

void TFolderBrowser::KeepSelectionInView()
{
    const QModelIndex current = FTree->currentIndex();
    if (FFollowSelection && current.isValid())
        FTree->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

bool TFolderBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed, not consumed, so the tree still scrolls or selects.
    if (watched == FTree->viewport()
        && (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress))
        FFollowSelection = false;
    return QDialog::eventFilter(watched, event);
}

void TFolderBrowser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only now does the tree know its height.
    QTimer::singleShot(0, this, [this] { KeepSelectionInView(); });
}

// Falls back from the given folder to home and then to the root.
void TFolderBrowser::Start(const QString &folder)
{
    if (!SelectFolder(folder) && !SelectFolder(QDir::homePath()))
        SelectFolder(QDir::rootPath());
    // When no current-change signal reached CurrentChanged, it is called once here. That way the
    // edit box, buttons and status line still get their first values.
    if (!FSelectionReported)
        CurrentChanged(FTree->currentIndex());
}

QString TFolderBrowser::SelectedPath() const
{
    const QModelIndex current = FTree->currentIndex();
    return current.isValid() ? FModel->filePath(current) : QString();
}

void TFolderBrowser::CurrentChanged(const QModelIndex &current)
{
    // Read by Start to know whether an initial report is still due.
    FSelectionReported = true;
    const QString path = current.isValid() ? FModel->filePath(current) : QString();
    if (FFolderEdit)
        FFolderEdit->setText(path);
    UpdateButtons();
    Q_EMIT selectionChanged(path);
}

void TFolderBrowser::UpdateButtons()
{
    const bool typed = FFolderEdit && !FFolderEdit->text().isEmpty();
    // OK is usable with either a typed path or a selection. accept re-checks the typed path.
    FOkButton->setEnabled(typed || !SelectedPath().isEmpty());
    if (FNewFolderButton)
        FNewFolderButton->setEnabled(!BaseFolder().isEmpty());
}

// For a selected file this gives its folder, e.g. "/tmp/a.txt" gives "/tmp". It is empty without a
// selection, which disables "new folder".
QString TFolderBrowser::BaseFolder() const
{
    const QString selected = SelectedPath();
    if (selected.isEmpty())
        return QString();
    const QFileInfo info(selected);
    return info.isDir() ? selected : info.absolutePath();
}

void TFolderBrowser::ShowProblem(const QString &message)
{
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = message;
    request.buttons = MsgButtons::Ok;
    request.icon = MsgIcon::Warning;
    showMessage(this, request);
}

void TFolderBrowser::accept()
{
    QString chosen = SelectedPath();
    // Typed text counts only when it differs from the selected path.
    if (FFolderEdit && !FFolderEdit->text().isEmpty() && FFolderEdit->text() != chosen) {
        QString typed = expandHome(FFolderEdit->text());
        // A relative entry is resolved against BaseFolder, or home without one. For example, base
        // "/data" and "sub" give "/data/sub".
        if (!QDir::isAbsolutePath(typed)) {
            const QString base = BaseFolder();
            typed = (base.isEmpty() ? QDir::homePath() : base) + QLatin1Char('/') + typed;
        }
        const QFileInfo info(QDir::cleanPath(typed));
        // On failure the dialog stays open with focus in the edit box.
        if (!info.exists() || (!info.isDir() && !FOptions.contains(foShowFiles))) {
            ShowProblem(QStringLiteral("Der Ordner „%1“ wurde nicht gefunden.").arg(FFolderEdit->text()));
            FFolderEdit->setFocus();
            return;
        }
        chosen = info.absoluteFilePath();
    }
    if (chosen.isEmpty())
        return;
    // Stored before closing so that ChosenPath can be read after exec returns.
    FChosenPath = chosen;
    QDialog::accept();
}

void TFolderBrowser::NewFolderClick()
{
    const QString base = BaseFolder();
    if (base.isEmpty())
        return;
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Neuer Ordner"));
    ask.setLabelText(QStringLiteral("Name des neuen Ordners in %1:").arg(base));
    ask.setTextValue(QStringLiteral("Neuer Ordner"));
    ask.setOkButtonText(QStringLiteral("OK"));
    ask.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.textValue();
    // Names made only of spaces are dropped without a message.
    if (name.trimmed().isEmpty())
        return;
    // "/" would name a nested path, and "." or ".." would name existing folders.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QChar(u'\0'))) {
        ShowProblem(QStringLiteral("„%1“ ist kein gültiger Ordnername.").arg(name));
        return;
    }
    const QString path = base + QLatin1Char('/') + name;
    if (QFileInfo::exists(path)) {
        ShowProblem(QStringLiteral("„%1“ gibt es in diesem Ordner schon.").arg(name));
        return;
    }
    // The mode 0777 is further reduced by the process umask.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        ShowProblem(QStringLiteral("Der Ordner „%1“ kann nicht erstellt werden. %2")
                        .arg(path, systemErrorText(errno)));
        return;
    }
    // Selecting the new folder also makes the tree follow it.
    SelectFolder(path);
}

TFolderDialogEx::TFolderDialogEx(QObject *AOwner)
    : QObject(AOwner)
{
    // The browser gets a parent only when the owner is a top-level widget; otherwise FOwner stays
    // empty and the browser has none.
    auto *form = qobject_cast<QWidget *>(AOwner);
    if (form && form->isWindow())
        FOwner = form;
}

// The options take effect at the next Execute, since DoExecute passes them to each new browser.
void TFolderDialogEx::SetOptions(TFolderOptions value)
{
    if (value == FOptions)
        return;
    FOptions = value;
}

bool TFolderDialogEx::Execute(const QString &ACaption, const QString &ATitle, const QString &AFolder)
{
    InitCaption = ACaption;
    InitTitle = ATitle;
    InitFolder = AFolder;
    // Cleared so that prompts from an earlier five-argument call do not carry over.
    noPathPrompt.clear();
    pathPrompt.clear();
    return DoExecute();
}

bool TFolderDialogEx::Execute(const QString &ACaption, const QString &ATitle, const QString &AFolder,
                              const QString &ANoPathPrompt, const QString &APathPrompt)
{
    InitCaption = ACaption;
    InitTitle = ATitle;
    InitFolder = AFolder;
    noPathPrompt = ANoPathPrompt;
    pathPrompt = APathPrompt;
    return DoExecute();
}

bool TFolderDialogEx::DoExecute()
{
    const QString libraryTitle = GetResStringDef(idChooseFolder, programString(idChooseFolder));
    // InitTitle wins when it is not empty; otherwise the resource string is used, with the program
    // string as its default.
    const QString title = ChooseText(!InitTitle.isEmpty(), InitTitle, libraryTitle);

    // Held in a QPointer: the owner may go away while the browser is open.
    QPointer<TFolderBrowser> browser = new TFolderBrowser(FOwner.data(), FOptions);
    browser->SetTitle(title);
    if (!InitCaption.isEmpty())
        browser->setWindowTitle(InitCaption);
    connect(browser.data(), &TFolderBrowser::selectionChanged, this,
            [this, raw = browser.data()](const QString &path) { BrowseSelChanged(*raw, path); });
    browser->Start(InitFolder);

    // The "&& browser" check covers the browser having been destroyed during exec, for instance
    // with its owner.
    const bool confirmed = browser->exec() == QDialog::Accepted && browser;
    // FFolder is cleared when the dialog is cancelled.
    FFolder = confirmed ? browser->ChosenPath() : QString();
    // Deleting a null pointer does nothing, so this also holds when the owner already took the
    // browser down.
    delete browser.data();
    return confirmed;
}

void TFolderDialogEx::BrowseSelChanged(TFolderBrowser &browser, const QString &path)
{
    QString prefix;
    // An empty path selects the no-path prompt. The status text is still prefix, space and path,
    // so it then ends with a space.
    if (!path.isEmpty()) {
        const QString libraryPrefix = GetResStringDef(idPathPrefix, programString(idPathPrefix));
        prefix = ChooseText(!pathPrompt.isEmpty(), pathPrompt, libraryPrefix);
    } else {
        const QString libraryPrefix = GetResStringDef(idNoPathPrefix, programString(idNoPathPrefix));
        prefix = ChooseText(!noPathPrompt.isEmpty(), noPathPrompt, libraryPrefix);
    }
    browser.SetStatusText(prefix + QLatin1Char(' ') + path);
}
