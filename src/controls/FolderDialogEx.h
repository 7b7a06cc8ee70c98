#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <initializer_list>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTreeView;

enum TFolderOption {
    foNewDlg,     // new style: a button for a new folder, no status line
    foEditBox,    // a line for typing the folder
    foShowFiles,  // files are listed (and may be chosen) too
};

// A set of TFolderOption.
class TFolderOptions
{
public:
    constexpr TFolderOptions() = default;
    constexpr TFolderOptions(std::initializer_list<TFolderOption> options)
    {
        for (TFolderOption option : options)
            FBits |= bit(option);
    }

    constexpr bool contains(TFolderOption option) const { return (FBits & bit(option)) != 0; }
    constexpr bool isEmpty() const { return FBits == 0; }
    constexpr bool operator==(const TFolderOptions &) const = default;

private:
    static constexpr unsigned bit(TFolderOption option) { return 1u << static_cast<unsigned>(option); }
    unsigned FBits = 0;
};

// The modal folder browser: a title line above a folder tree of the whole
// file system, optionally a line for typing a folder, a status line under
// the tree, and OK and "Abbrechen". It reports every change of the selection
// (selectionChanged); whoever opened it writes the status line.
class TFolderBrowser : public QDialog
{
    Q_OBJECT
public:
    TFolderBrowser(QWidget *owner, TFolderOptions options);

    void SetTitle(const QString &title);
    void SetStatusText(const QString &text);
    QString StatusText() const;

    // Selects an existing absolute path (a file only when files are shown);
    // false, and the selection unchanged, for anything else.
    bool SelectFolder(const QString &path);
    // Selects the folder when it can, else the home folder, and reports the
    // selection once in any case.
    void Start(const QString &folder);

    // The path of the selected node; empty when nothing with a path is selected.
    QString SelectedPath() const;
    // What OK confirmed.
    QString ChosenPath() const { return FChosenPath; }

    QTreeView *Tree() const { return FTree; }
    QFileSystemModel *Model() const { return FModel; }
    QLabel *TitleLabel() const { return FTitleLabel; }
    QLabel *StatusLabel() const { return FStatusLabel; }
    QLineEdit *FolderEdit() const { return FFolderEdit; } // nullptr without foEditBox
    QPushButton *OkButton() const { return FOkButton; }
    QPushButton *CancelButton() const { return FCancelButton; }
    QPushButton *NewFolderButton() const { return FNewFolderButton; } // nullptr without foNewDlg

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    void selectionChanged(const QString &path);

private:
    void CurrentChanged(const QModelIndex &current);
    void KeepSelectionInView();
    void UpdateButtons();
    void NewFolderClick();
    // The folder a typed relative name or a new folder counts from.
    QString BaseFolder() const;
    void ShowProblem(const QString &message);

    TFolderOptions FOptions;
    QFileSystemModel *FModel = nullptr;
    QTreeView *FTree = nullptr;
    QLabel *FTitleLabel = nullptr;
    QLabel *FStatusLabel = nullptr;
    QLineEdit *FFolderEdit = nullptr;
    QDialogButtonBox *FButtons = nullptr;
    QPushButton *FOkButton = nullptr;
    QPushButton *FCancelButton = nullptr;
    QPushButton *FNewFolderButton = nullptr;
    QString FChosenPath;
    bool FSelectionReported = false;
    bool FFollowSelection = false;
};

// Lets the user pick one folder in the folder browser. Texts the caller
// leaves empty come from the language library, with German defaults.
class TFolderDialogEx : public QObject
{
    Q_OBJECT
public:
    // The owner becomes the browser's owner window when it is a form (a window).
    explicit TFolderDialogEx(QObject *AOwner = nullptr);

    TFolderOptions Options() const { return FOptions; }
    void SetOptions(TFolderOptions value);

    // The path chosen by the last run; empty after a cancelled one.
    const QString &Folder() const { return FFolder; }
    QWidget *OwnerForm() const { return FOwner; }

    bool Execute(const QString &ACaption, const QString &ATitle, const QString &AFolder);
    bool Execute(const QString &ACaption, const QString &ATitle, const QString &AFolder,
                 const QString &ANoPathPrompt, const QString &APathPrompt);

protected:
    virtual bool DoExecute();

    QString InitCaption;
    QString InitTitle;
    QString InitFolder;
    QString noPathPrompt;
    QString pathPrompt;

private:
    void BrowseSelChanged(TFolderBrowser &browser, const QString &path);

    QString FFolder;
    TFolderOptions FOptions;
    QPointer<QWidget> FOwner;
};
