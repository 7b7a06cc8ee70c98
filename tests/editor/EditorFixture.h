#pragma once

#include "editor/MainForm.h"
#include "notes/NoteForm.h"
#include "platform/text/DateTime.h"
#include "platform/widgets/Dialogs.h"
#include "support/GermanFormat.h"
#include "support/ScriptedAnswerer.h"
#include "support/TempDir.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>

namespace test {

// Answers the colour and picture dialogs from a script.
class ScriptedDialogs final : public DialogProvider
{
public:
    ScriptedDialogs() : FPrevious(setDialogProvider(this)) {}
    ~ScriptedDialogs() override { setDialogProvider(FPrevious); }

    std::optional<QColor> chooseColor(QWidget *, const QColor &initial) override
    {
        colorInitials.append(initial);
        return colors.isEmpty() ? std::nullopt : colors.takeFirst();
    }
    std::optional<QString> choosePictureFile(QWidget *, const QString &initialFile) override
    {
        fileInitials.append(initialFile);
        return files.isEmpty() ? std::nullopt : files.takeFirst();
    }

    QList<std::optional<QColor>> colors;
    QList<std::optional<QString>> files;
    QList<QColor> colorInitials;
    QStringList fileInitials;

private:
    DialogProvider *FPrevious;
};

// An editor on a notes file in a temporary folder, with German settings, a
// private autostart folder and scripted message boxes and dialogs.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
        savedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome()));
    }
    void TearDown() override
    {
        editor.reset();
        if (savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("XDG_STATE_HOME", savedState);
    }

    QString notesFile() const { return dir.file(QStringLiteral("Notes.nts")); }
    // Where the editor keeps what it knows of the notes file per machine.
    QString stateHome() const { return dir.path() + QStringLiteral("/state"); }
    void writeNotes(const QByteArray &bytes) { dir.write(QStringLiteral("Notes.nts"), bytes); }
    QByteArray readNotes() const { return dir.read(QStringLiteral("Notes.nts")); }

    TMainForm &open()
    {
        editor = std::make_unique<TMainForm>(notesFile());
        return *editor;
    }
    // Destroys the editor, which writes the notes file.
    void close() { editor.reset(); }

    TNoteForm *note(std::size_t i) const { return editor->NoteForms().at(i).get(); }

    TempDir dir;
    ScriptedAnswerer answers;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> editor;
    GermanFormat german;
    QByteArray savedConfig;
    QByteArray savedState;
};

} // namespace test
