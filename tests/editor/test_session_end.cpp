// The end of the session: no dialog may hold it up, the notes are written
// first, and the session manager's save request does not end the program.
#include <gtest/gtest.h>

#include "EditorFixture.h"

#include "editor/Program.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/TerminationSignals.h"
#include "support/NotificationBus.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTemporaryFile>
#include <QTimer>

#include <unistd.h>

#include <csignal>

#include <functional>

namespace {

using test::EditorTest;

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

const QByteArray kOneNote = "NAME=Einkauf\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Milch\t"
                            "TABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,24.12.2018 18:30:00\t"
                            "IMAGETIMER=FALSE,|1\tX=120\tY=80\tWIDTH=521\tHEIGHT=339\r\n";

// Standard error into a file while it lives.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        FFile.open();
        std::fflush(stderr);
        FSaved = ::dup(2);
        ::dup2(FFile.handle(), 2);
    }
    ~StandardErrorCapture() { restore(); }
    QByteArray text()
    {
        restore();
        FFile.seek(0);
        return FFile.readAll();
    }

private:
    void restore()
    {
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(FSaved, 2);
        ::close(FSaved);
        FSaved = -1;
    }
    QTemporaryFile FFile;
    int FSaved = -1;
};

class SessionEndTest : public EditorTest
{
protected:
    // Runs the application's event loop: `start` once it runs, `whenModal`
    // once a modal dialog is open. Returns exec's code; 99 when nothing
    // ended the loop in time.
    int runLoop(const std::function<void()> &start, const std::function<void()> &whenModal = {})
    {
        // A zero timeout runs start only after exec has entered the loop. Dialogs it opens then
        // run their own nested loops inside it.
        QTimer::singleShot(0, qApp, start);
        QTimer poll;
        bool modalSeen = false;
        if (whenModal) {
            // The poll ticks every 20 ms. modalSeen makes whenModal run once, for the first modal
            // widget seen, even if that widget stays open for later ticks.
            QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
                if (modalSeen || !QApplication::activeModalWidget())
                    return;
                modalSeen = true;
                whenModal();
            });
            poll.start(20);
        }
        // Without this guard, a dialog that never closes would hang the test; with it, exec
        // returns 99 after 20 s.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(20000);
        return QApplication::exec();
    }

    // Real message boxes, as the user sees them, for the test's duration.
    void useRealBoxes()
    {
        // Keeps the answerer pointer that setMessageAnswerer hands back; the lambda passes it back
        // in TearDown.
        MessageAnswerer *scripted = setMessageAnswerer(nullptr);
        FRestoreAnswerer = [scripted] { setMessageAnswerer(scripted); };
    }

    void TearDown() override
    {
        if (FRestoreAnswerer)
            FRestoreAnswerer();
        // Resets standard-error reporting to off, so the next test starts without it.
        setMessagesToStandardError(false);
        EditorTest::TearDown();
    }

    std::function<void()> FRestoreAnswerer;
};

struct OpenQuestion
{
    const char *name;
    bool withNote;
};

// Lets gtest print a row by its name instead of as raw bytes.
void PrintTo(const OpenQuestion &c, std::ostream *os)
{
    *os << c.name;
}

class SessionEndWithQuestionOpen : public SessionEndTest, public ::testing::WithParamInterface<OpenQuestion>
{
};

TEST_P(SessionEndWithQuestionOpen, TheBoxClosesTheNotesAreWrittenAndTheLoopEnds)
{
    if (GetParam().withNote)
        writeNotes(kOneNote);
    TMainForm &f = open();
    f.nameEdit->setText(q("Neu"));
    useRealBoxes();
    // "Beenden" asks its question; the session ends while it is open.
    const int code = runLoop([&] { f.quitButton->click(); }, [&] { f.endSession(); });
    // Code 0 means the session end itself ended the loop, not the guard's 99.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(f.sessionEnded());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(readNotes(), GetParam().withNote ? kOneNote : QByteArray());
    EXPECT_TRUE(QFile::exists(notesFile()));
}

INSTANTIATE_TEST_SUITE_P(SessionEndTest, SessionEndWithQuestionOpen,
    ::testing::Values(OpenQuestion {"yes_no_question_without_notes", false},
        OpenQuestion {"yes_no_cancel_question_with_notes", true}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SessionEndTest, AChangeIsWrittenAtOnceWhileAnErrorBoxIsOpen)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    useRealBoxes();
    const int code = runLoop(
        [&] {
            // The move would normally be saved by a delayed save; the session ends while the error
            // box is still open.
            note(0)->moveByUser(300, 310);
            reportError(q("Etwas ging schief"));
        },
        [&] { f.endSession(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(readNotes().contains("\tX=300\tY=310\t")) << "written before the delayed save was due";
}

TEST_F(SessionEndTest, AFailedSaveGoesToStandardErrorAndNoBoxWaits)
{
    // A link whose folder is missing: nothing to read, and every save fails.
    const QString target = dir.file(q("fehlt/Notes.nts"));
    ASSERT_TRUE(QFile::link(target, notesFile()));
    TMainForm &f = open();
    // Opening with a dangling link must ask nothing; only the save can fail.
    ASSERT_TRUE(answers.asked().isEmpty());
    f.nameEdit->setText(q("Neu"));
    f.addButton->click();
    // Capturing starts after open, so only output from the session end onward is counted.
    StandardErrorCapture captured;
    const int code = runLoop([&] { f.endSession(); });
    // The editor is closed before the capture is read, so anything reported on closing also counts
    // towards the single message.
    close();
    const QString text = QString::fromUtf8(captured.text());
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(answers.asked().isEmpty()) << answers.texts().join(q("\n")).toStdString();
    EXPECT_EQ(text.count(q("Velnor 1.0: ")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(q("Datei \"%1\" kann nicht erstellt werden.").arg(notesFile()))) << text.toStdString();
    // The failed save leaves the link a link instead of replacing it with a regular file.
    EXPECT_TRUE(QFileInfo(notesFile()).isSymLink());
}

TEST_F(SessionEndTest, AFailedSaveIsAlsoShownAsADesktopNotification)
{
    test::NotificationBus bus;
    // Without a notification bus, there is nothing to observe.
    if (!bus.started())
        GTEST_SKIP() << bus.why().toStdString();
    const test::FakeNotificationService &service = bus.startService();
    ASSERT_TRUE(QFile::link(dir.file(q("fehlt/Notes.nts")), notesFile()));
    TMainForm &f = open();
    f.nameEdit->setText(q("Neu"));
    f.addButton->click();
    // Catches the standard-error report, which this test does not check.
    StandardErrorCapture captured;
    const int code = runLoop([&] { f.endSession(); });
    close();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(answers.asked().isEmpty());
    ASSERT_EQ(service.calls.size(), 1);
    EXPECT_EQ(service.calls[0].summary, q("Notizen nicht gespeichert"));
    // The body goes out as escaped text, since services may read markup.
    EXPECT_TRUE(service.calls[0].body.contains(
        q("Datei \"%1\" kann nicht erstellt werden").arg(notesFile()).toHtmlEscaped()))
        << service.calls[0].body.toStdString();
}

TEST_F(SessionEndTest, TheSaveRequestOnlySavesAndTheProgramGoesOn)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    f.show();
    // SessionEnd connects the application's session signals to the editor for the test's duration.
    const SessionEnd session(*qApp, f);
    // The test needs the application's own QSessionManager object to pass to the signal.
    auto *manager = qApp->findChild<QSessionManager *>();
    ASSERT_NE(manager, nullptr);
    note(0)->moveByUser(300, 310);
    const int code = runLoop([&] {
        // Emitted by hand, as the session manager does when it asks the program to save.
        Q_EMIT qApp->commitDataRequest(*manager);
        // The user cancels the logout: the program is still there.
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(7); });
    });
    // Exit code 7 can only come from the test's own timer, so neither a session end (0) nor the
    // guard (99) ended the loop.
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(readNotes().contains("\tX=300\tY=310\t"));
    EXPECT_FALSE(f.sessionEnded());
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(f.NoteForms().size(), 1u);
    EXPECT_TRUE(note(0)->isVisible());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(SessionEndTest, TheSessionManagersQuitEndsItLikeTheSignalWhileAQuestionIsOpen)
{
    writeNotes(kOneNote);
    TMainForm &f = open();
    const SessionEnd session(*qApp, f);
    note(0)->moveByUser(300, 310);
    useRealBoxes();
    // QCoreApplication::quit while the quit question is open must end the session as the signal
    // does, and write the moved note.
    const int code = runLoop([&] { f.quitButton->click(); }, [] { QCoreApplication::quit(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(f.sessionEnded());
    EXPECT_TRUE(readNotes().contains("\tX=300\tY=310\t"));
}

TEST_F(SessionEndTest, ASignalWhileTheNotesAreReadBuildsNoMoreWindowsAndKeepsTheFile)
{
    QByteArray file;
    // Three copies of the same line, each with a different name.
    for (const char *name : {"eins", "zwei", "drei"})
        file += QByteArray(kOneNote).replace("Einkauf", name);
    writeNotes(file);
    TerminationSignals termination;
    // The signal is raised before open(), so the termination is already pending while the notes
    // are read.
    ASSERT_EQ(::raise(SIGTERM), 0);
    TMainForm &f = open();
    EXPECT_TRUE(f.NoteForms().empty());
    f.endSession();
    // The file is compared byte for byte: no note was built, and none was lost or rewritten.
    EXPECT_EQ(readNotes(), file);
}

} // namespace
