/*
 * Exercises TFolderDialogEx end to end: each test makes folders in a TempDir, gives a
 * BrowserScript the steps to perform on the TFolderBrowser while Execute runs, then checks
 * Execute's result, Folder() and what the browser showed. Table-driven tests reuse the fixture's
 * one dialog and set its options again for each row. Message boxes are caught by a
 * ScriptedAnswerer, whose texts() gives what they said, and answerNextInput fills in the input
 * dialog that the new-folder button is expected to open.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/BrowserScript.h"

#include "controls/FolderDialogEx.h"
#include "support/ScriptedAnswerer.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <ostream>

namespace {

using test::BrowserScript;
using test::TempDir;

// Answers the next modal input dialog with a text.
void answerNextInput(QObject *context, const QString &text)
{
    // The call is queued with a zero delay because the click that opens the dialog blocks in its
    // modal loop, and the lambda then runs inside that loop. Tying it to context drops the call if
    // the browser is gone first.
    QTimer::singleShot(0, context, [text] {
        // The input dialog should be the active modal widget by then; anything else is reported as
        // a test failure instead of being dereferenced.
        auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!ask) {
            ADD_FAILURE() << "no input dialog is open";
            return;
        }
        ask->setTextValue(text);
        ask->accept();
    });
}

void select(TFolderBrowser &browser, const QString &path)
{
    // The browser is expected to follow the tree's current index, and the status and OK checks
    // rely on that.
    browser.Tree()->setCurrentIndex(browser.Model()->index(path));
}

class FolderDialogTest : public ::testing::Test
{
protected:
    // Creates the folder along with any missing parents and returns it without doubled or trailing
    // separators, the form in which the tests compare it with the browser's paths.
    QString folder(const QString &name) const
    {
        QDir().mkpath(dir.file(name));
        return QDir::cleanPath(dir.file(name));
    }

    // The selection expected whenever the initial folder cannot be used: the home folder, or the
    // root when home is not a directory.
    static QString defaultSelection() { return QFileInfo(QDir::homePath()).isDir() ? QDir::homePath() : QDir::rootPath(); }

    // Declared before dialog, so the dialog is destroyed before the temporary folders are removed.
    TempDir dir;
    TFolderDialogEx dialog;
};

TEST_F(FolderDialogTest, TheStatusLineFollowsEveryChangeOfTheSelection)
{
    const QString start = folder(QStringLiteral("Start"));
    const QString pictures = folder(QStringLiteral("Start/Bilder"));
    BrowserScript script([&](TFolderBrowser &browser) {
        EXPECT_EQ(browser.StatusText(), QStringLiteral("Pfad: ") + start);
        select(browser, pictures);
        EXPECT_EQ(browser.StatusText(), QStringLiteral("Pfad: ") + pictures);
        browser.Tree()->setCurrentIndex(QModelIndex());
        EXPECT_EQ(browser.StatusText(), QStringLiteral("Kein Pfad. "));
        EXPECT_FALSE(browser.OkButton()->isEnabled()) << "nothing to confirm without a path";
        select(browser, pictures);
        EXPECT_TRUE(browser.OkButton()->isEnabled());
        QTest::mouseClick(browser.OkButton(), Qt::LeftButton);
    });
    // The run starts on start, but the script moves to pictures before confirming, so Folder()
    // reports the last selection and not the initial folder.
    EXPECT_TRUE(dialog.Execute(QStringLiteral("Ordner"), QStringLiteral("Auswahl:"), start));
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(dialog.Folder(), pictures);
}

TEST_F(FolderDialogTest, CallersPromptsLastForOneRunOnly)
{
    const QString start = folder(QStringLiteral("Start"));
    {
        BrowserScript script([&](TFolderBrowser &browser) {
            EXPECT_EQ(browser.StatusText(), QStringLiteral("Ordner: ") + start);
            browser.Tree()->setCurrentIndex(QModelIndex());
            EXPECT_EQ(browser.StatusText(), QStringLiteral("Nichts gewählt: "));
        });
        // The fourth text replaces "Kein Pfad." and the fifth replaces "Pfad:", each followed by a
        // space. The script confirms nothing, so this run returns false.
        EXPECT_FALSE(dialog.Execute(QString(), QString(), start, QStringLiteral("Nichts gewählt:"),
                                    QStringLiteral("Ordner:")));
    }
    // A second run without prompts must show the default "Pfad: " again.
    BrowserScript script([&](TFolderBrowser &browser) {
        EXPECT_EQ(browser.StatusText(), QStringLiteral("Pfad: ") + start);
    });
    dialog.Execute(QString(), QString(), start);
    EXPECT_TRUE(script.ran());
}

TEST_F(FolderDialogTest, EmptyTextsKeepTheBrowsersCaptionAndTakeTheDefaultTitle)
{
    const struct
    {
        const char *name;
        QString caption, title, shownCaption, shownTitle;
    } cases[] = {
        {"empty", QString(), QString(), QStringLiteral("Ordner suchen"), QStringLiteral("Wählen Sie einen Ordner")},
        {"given", QStringLiteral("Ordner"), QStringLiteral("Auswahl:"), QStringLiteral("Ordner"),
         QStringLiteral("Auswahl:")},
    };
    // Empty texts give the caption "Ordner suchen" and the title "Wählen Sie einen Ordner", and
    // given texts appear unchanged. No initial folder is passed, because only the texts are
    // checked.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BrowserScript script([&](TFolderBrowser &browser) {
            EXPECT_EQ(browser.windowTitle(), c.shownCaption);
            EXPECT_EQ(browser.TitleLabel()->text(), c.shownTitle);
        });
        dialog.Execute(c.caption, c.title, QString());
        EXPECT_TRUE(script.ran());
    }
}

TEST_F(FolderDialogTest, CancelAfterASuccessfulRunEmptiesFolder)
{
    const QString start = folder(QStringLiteral("Start"));
    {
        BrowserScript script([](TFolderBrowser &browser) { QTest::mouseClick(browser.OkButton(), Qt::LeftButton); });
        ASSERT_TRUE(dialog.Execute(QString(), QString(), start));
        ASSERT_EQ(dialog.Folder(), start);
    }
    // The cancelled run empties Folder() instead of keeping start from the confirmed run before
    // it.
    BrowserScript script([](TFolderBrowser &browser) { QTest::mouseClick(browser.CancelButton(), Qt::LeftButton); });
    EXPECT_FALSE(dialog.Execute(QString(), QString(), start));
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(dialog.Folder(), QString());
}

TEST_F(FolderDialogTest, TheInitialFolderIsSelectedWhenItExists)
{
    const QString nested = folder(QStringLiteral("Start/Bilder/2024"));
    const QString file = dir.write(QStringLiteral("Start/notiz.txt"), "x");
    // Only an existing absolute folder is selected, and a trailing separator is ignored. A
    // missing, empty or relative path, or a file while files are hidden, falls back to
    // defaultSelection(). With foShowFiles a file is selected and returned by Folder().
    const struct
    {
        const char *name;
        QString initial;
        TFolderOptions options;
        QString selected;
    } cases[] = {
        {"existing_folder", nested, {}, nested},
        {"trailing_separator", nested + QLatin1Char('/'), {}, nested},
        {"missing_folder", dir.file(QStringLiteral("fehlt")), {}, defaultSelection()},
        {"empty", QString(), {}, defaultSelection()},
        {"relative", QStringLiteral("Start"), {}, defaultSelection()},
        {"file_without_files_shown", file, {}, defaultSelection()},
        {"file_with_files_shown", file, {foShowFiles}, file},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetOptions(c.options);
        BrowserScript script([&](TFolderBrowser &browser) {
            EXPECT_EQ(browser.SelectedPath(), c.selected);
            EXPECT_EQ(browser.StatusText(), QStringLiteral("Pfad: ") + c.selected);
            const QModelIndex current = browser.Tree()->currentIndex();
            // A top-level item has no parent; any other selection needs its parent expanded to be
            // visible in the tree.
            EXPECT_TRUE(!current.parent().isValid() || browser.Tree()->isExpanded(current.parent()))
                << "the selection must be visible";
            QTest::mouseClick(browser.OkButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(dialog.Execute(QString(), QString(), c.initial));
        EXPECT_EQ(dialog.Folder(), c.selected);
    }
}

TEST_F(FolderDialogTest, TheOptionsShapeTheBrowser)
{
    const QString start = folder(QStringLiteral("Start"));
    // Per row, foEditBox adds FolderEdit, and foNewDlg adds the new-folder button and hides the
    // status line. foShowFiles adds QDir::Files to the model's filter. With no options only the
    // status line shows.
    const struct
    {
        const char *name;
        TFolderOptions options;
        bool editBox, newFolderButton, statusLine;
    } cases[] = {
        {"none", {}, false, false, true},
        {"edit_box", {foEditBox}, true, false, true},
        {"new_style", {foNewDlg}, false, true, false},
        {"all", {foNewDlg, foEditBox, foShowFiles}, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetOptions(c.options);
        EXPECT_EQ(dialog.Options(), c.options);
        BrowserScript script([&](TFolderBrowser &browser) {
            EXPECT_EQ(browser.FolderEdit() != nullptr, c.editBox);
            EXPECT_EQ(browser.NewFolderButton() != nullptr, c.newFolderButton);
            EXPECT_EQ(!browser.StatusLabel()->isHidden(), c.statusLine);
            // The status text is kept even where no line shows it.
            EXPECT_EQ(browser.StatusText(), QStringLiteral("Pfad: ") + start);
            EXPECT_EQ(browser.Model()->filter().testFlag(QDir::Files), c.options.contains(foShowFiles));
        });
        dialog.Execute(QString(), QString(), start);
        EXPECT_TRUE(script.ran());
    }
}

TEST_F(FolderDialogTest, TheEditBoxTakesATypedFolder)
{
    const QString start = folder(QStringLiteral("Start"));
    const QString pictures = folder(QStringLiteral("Start/Bilder"));
    dialog.SetOptions({foEditBox});
    test::ScriptedAnswerer answerer;
    // Typed text is taken relative to the selected folder, as an absolute path, or as "~" for
    // home. A name that does not exist is refused with a message, and the browser stays open.
    const struct
    {
        const char *name;
        QString typed;
        QString chosen; // empty: refused with a message
    } cases[] = {
        {"relative_to_the_selection", QStringLiteral("Bilder"), pictures},
        {"absolute", pictures, pictures},
        {"home", QStringLiteral("~"), QDir::homePath()},
        {"missing", QStringLiteral("Fehlt"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answerer.clear();
        BrowserScript script([&](TFolderBrowser &browser) {
            EXPECT_EQ(browser.FolderEdit()->text(), start) << "the line shows the selection";
            browser.FolderEdit()->setFocus();
            browser.FolderEdit()->selectAll();
            QTest::keyClicks(browser.FolderEdit(), c.typed);
            // Return confirms the typed folder. The browser closes on success and stays open on
            // refusal, which the next line checks.
            QTest::keyClick(browser.FolderEdit(), Qt::Key_Return);
            EXPECT_EQ(browser.isVisible(), c.chosen.isEmpty());
        });
        EXPECT_EQ(dialog.Execute(QString(), QString(), start), !c.chosen.isEmpty());
        EXPECT_EQ(dialog.Folder(), c.chosen);
        // The message quotes the name as typed, not the path it was resolved to.
        if (c.chosen.isEmpty())
            EXPECT_EQ(answerer.texts(), QStringList{QStringLiteral("Der Ordner „Fehlt“ wurde nicht gefunden.")});
        else
            EXPECT_TRUE(answerer.asked().isEmpty());
    }
}

TEST_F(FolderDialogTest, TheNewStyleCreatesAFolderAndSelectsIt)
{
    const QString start = folder(QStringLiteral("Start"));
    folder(QStringLiteral("Start/Vorhanden"));
    dialog.SetOptions({foNewDlg});
    test::ScriptedAnswerer answerer;
    BrowserScript script([&](TFolderBrowser &browser) {
        // Queued before the click, which blocks while the input dialog is open. The new folder is
        // created under the selection and then selected.
        answerNextInput(&browser, QStringLiteral("Urlaub"));
        QTest::mouseClick(browser.NewFolderButton(), Qt::LeftButton);
        EXPECT_TRUE(QFileInfo(start + QStringLiteral("/Urlaub")).isDir());
        EXPECT_EQ(browser.SelectedPath(), start + QStringLiteral("/Urlaub"));

        select(browser, start);
        // An existing name and a name with a separator are each refused with a message, and the
        // selection stays on start.
        for (const QString &refused : {QStringLiteral("Vorhanden"), QStringLiteral("a/b")}) {
            answerNextInput(&browser, refused);
            QTest::mouseClick(browser.NewFolderButton(), Qt::LeftButton);
            EXPECT_EQ(browser.SelectedPath(), start);
        }
        QTest::mouseClick(browser.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.Execute(QString(), QString(), start));
    EXPECT_EQ(dialog.Folder(), start);
    EXPECT_EQ(answerer.texts(), (QStringList{QStringLiteral("„Vorhanden“ gibt es in diesem Ordner schon."),
                                             QStringLiteral("„a/b“ ist kein gültiger Ordnername.")}));
    // Not even the first part of "a/b" may have been created.
    EXPECT_FALSE(QFileInfo::exists(start + QStringLiteral("/a")));
}

TEST(FolderDialogOwnerTest, OnlyAFormBecomesTheBrowsersOwner)
{
    QWidget form;
    auto *child = new QWidget(&form);
    QObject plain;
    // Per these rows, only a widget with no parent becomes OwnerForm() and the browser's parent. A
    // child control, a plain QObject or no owner leaves both without one.
    const struct
    {
        const char *name;
        QObject *owner;
        QWidget *expected;
    } cases[] = {
        {"form", &form, &form},
        {"control_on_a_form", child, nullptr},
        {"non_visual_owner", &plain, nullptr},
        {"none", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is passed at construction, so each row builds and deletes a dialog of its own.
        auto *dialog = new TFolderDialogEx(c.owner);
        EXPECT_EQ(dialog->OwnerForm(), c.expected);
        BrowserScript script([&](TFolderBrowser &browser) { EXPECT_EQ(browser.parentWidget(), c.expected); });
        dialog->Execute(QString(), QString(), QString());
        EXPECT_TRUE(script.ran());
        delete dialog;
    }
}

} // namespace
