/*
 * Tests for TLibraryError and TLibraryManager, which loads a language library by name, looks up
 * functions in it and keeps one error number from the last step. The manager tests follow that
 * number through the constructor, SetDllName and GetProcAddr, and use the fixture's
 * test::LibraryLog to see the order of loads and releases. LoaderSearchTest instead runs a
 * separate probe program with a chosen working directory and LD_LIBRARY_PATH, then reads its
 * output to see which copy of the library the search picked.
 */
#include <gtest/gtest.h>

#include "TestLibraries.h"
#include "services/LibraryManager.h"

#include <QDir>
#include <QProcess>

#include <limits>

namespace {

using test::TempDir;

// MakeError stores the code only when its first argument is true; a false call resets the number
// to 0 even though a code is passed.
TEST(LibraryErrorTest, MakeErrorSetsTheCodeOnlyForAnError)
{
    TLibraryError error;
    EXPECT_EQ(error.Number(), 0);
    error.MakeError(true, 5);
    EXPECT_EQ(error.Number(), 5);
    error.MakeError(false, 5);
    EXPECT_EQ(error.Number(), 0);
}

TEST(LibraryErrorTest, ErrorInfoReadsTheProgramsStringTableByAbsoluteId)
{
    // Each case pairs a code with the text ErrorInfo should return. Codes without an entry give an
    // empty string, and the sign is ignored, so 10302 and -10302 read the same text. The int32
    // minimum has no positive int32 counterpart, so that case checks it still gives an empty
    // string.
    const struct
    {
        std::int32_t code;
        const char16_t *text;
    } cases[] = {
        {0, u""},
        {1, u""},
        {2, u""},
        {-2, u""},
        {3, u""},
        {10302, u"Wählen Sie einen Ordner"},
        {-10302, u"Wählen Sie einen Ordner"},
        {-10301, u"Pfad:"},
        {std::numeric_limits<std::int32_t>::min(), u""},
        {std::numeric_limits<std::int32_t>::max(), u""},
    };
    TLibraryError error;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(error.ErrorInfo(c.code), QString::fromUtf16(c.text));
    }
    // LastErrorInfo goes through the stored number, so -10300 reads the entry for 10300.
    error.MakeError(true, -10300);
    EXPECT_EQ(error.LastErrorInfo(), QStringLiteral("Kein Pfad."));
}

// Each test gets a fresh temporary folder and log; as the expectations show, the log holds "+name"
// for each load and "-name" for each release.
class LibraryManagerTest : public ::testing::Test
{
protected:
    TempDir dir;
    test::LibraryLog log;
};

TEST_F(LibraryManagerTest, AnEmptyNameLoadsNothingAndALookUpGivesOne)
{
    TLibraryManager manager;
    EXPECT_FALSE(manager.Error());
    EXPECT_FALSE(manager.Loaded());
    // The address is preset to a non-null value so the test proves a failed lookup writes nullptr
    // rather than leaving it unchanged.
    void *address = &manager;
    EXPECT_FALSE(manager.GetProcAddr(QStringLiteral("GetResStr"), address));
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(manager.ErrorNumber(), leNoLibrary);
    EXPECT_TRUE(manager.Error());
    EXPECT_EQ(manager.GetLastError(), QString());
}

TEST_F(LibraryManagerTest, AFailedLoadGivesTwoAndALaterLookUpReplacesItWithOne)
{
    TLibraryManager manager(dir.file(QStringLiteral("missing.dll")));
    EXPECT_EQ(manager.ErrorNumber(), leLoadFailed);
    EXPECT_EQ(manager.GetLastError(), QString());
    EXPECT_EQ(manager.DllName(), dir.file(QStringLiteral("missing.dll")));
    void *address = nullptr;
    // With nothing loaded, the lookup overwrites leLoadFailed with leNoLibrary, so the number only
    // describes the latest call.
    EXPECT_FALSE(manager.GetProcAddr(QStringLiteral("GetResStr"), address));
    EXPECT_EQ(manager.ErrorNumber(), leNoLibrary);
}

TEST_F(LibraryManagerTest, AMissingFunctionGivesThreeAndKeepsTheLibrary)
{
    const QString path = test::copyLibrary(dir, test::noTextsLibrary(), QStringLiteral("lgnotexts.so"));
    TLibraryManager manager(path);
    ASSERT_EQ(manager.ErrorNumber(), leNone);
    void *address = &manager;
    // The library lacks GetResStr but has GetResString; the failed lookup must not unload it,
    // which the later successful lookup relies on.
    EXPECT_FALSE(manager.GetProcAddr(QStringLiteral("GetResStr"), address));
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(manager.ErrorNumber(), leNoFunction);
    EXPECT_TRUE(manager.Loaded());
    EXPECT_TRUE(test::isLibraryLoaded(path));

    EXPECT_TRUE(manager.GetProcAddr(QStringLiteral("GetResString"), address));
    EXPECT_NE(address, nullptr);
    // A successful lookup resets the number from leNoFunction back to leNone.
    EXPECT_EQ(manager.ErrorNumber(), leNone);
}

TEST_F(LibraryManagerTest, TheSameNameIsNotLoadedAgainEvenAfterAFailure)
{
    const QString path = dir.file(QStringLiteral("late.so"));
    TLibraryManager manager(path);
    ASSERT_EQ(manager.ErrorNumber(), leLoadFailed);
    // The file appears afterwards; the same name still does not retry.
    test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("late.so"));
    // SetDllName with the name already held does nothing, so no new load is tried even though the
    // file now exists, and leLoadFailed stays.
    manager.SetDllName(path);
    EXPECT_EQ(manager.ErrorNumber(), leLoadFailed);
    EXPECT_FALSE(manager.Loaded());

    TLibraryManager loaded(path);
    ASSERT_TRUE(loaded.Loaded());
    void *address = nullptr;
    loaded.GetProcAddr(QStringLiteral("Missing"), address);
    loaded.SetDllName(path);
    // Here the same-name call follows a failed lookup; leNoFunction surviving shows SetDllName did
    // not touch the number.
    EXPECT_EQ(loaded.ErrorNumber(), leNoFunction) << "the same name must leave the number alone";
    // Exactly one "+late.so": the repeated SetDllName did not reload, and no release is logged
    // because the manager is still alive.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("+late.so")});
}

TEST_F(LibraryManagerTest, AnEmptyNameReleasesTheLibraryAndKeepsTheNumber)
{
    const QString path = test::copyLibrary(dir, test::noTextsLibrary(), QStringLiteral("lgnotexts.so"));
    TLibraryManager manager(path);
    void *address = nullptr;
    manager.GetProcAddr(QStringLiteral("GetResStr"), address);
    ASSERT_EQ(manager.ErrorNumber(), leNoFunction);

    // An empty name releases the library but leaves the error number as it was; the second manager
    // shows this for leLoadFailed too.
    manager.SetDllName(QString());
    EXPECT_FALSE(manager.Loaded());
    EXPECT_FALSE(test::isLibraryLoaded(path));
    EXPECT_EQ(manager.ErrorNumber(), leNoFunction);

    TLibraryManager failed(dir.file(QStringLiteral("missing.so")));
    failed.SetDllName(QString());
    EXPECT_EQ(failed.ErrorNumber(), leLoadFailed);
}

TEST_F(LibraryManagerTest, ANewNameReleasesTheOldLibraryBeforeLoadingTheNew)
{
    const QString first = test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("first.so"));
    const QString second = test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("second.so"));
    {
        TLibraryManager manager(first);
        manager.SetDllName(second);
        EXPECT_EQ(manager.ErrorNumber(), leNone);
        EXPECT_FALSE(test::isLibraryLoaded(first));
        EXPECT_TRUE(test::isLibraryLoaded(second));
    }
    // The inner block ends here, so the destructor has already run.
    EXPECT_FALSE(test::isLibraryLoaded(second)) << "the destructor releases the library";
    // The order shows the old library is released before the new one is loaded, and the destructor
    // releases the second.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("+first.so"), QStringLiteral("-first.so"),
                                        QStringLiteral("+second.so"), QStringLiteral("-second.so")}));
}

TEST_F(LibraryManagerTest, ADllNameIsLookedForAsASharedObject)
{
    test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("lgeng.so"));
    // A .dll ending in either letter case is searched for as the .so file, while DllName still
    // returns the name exactly as given.
    for (const QString &name : {QStringLiteral("lgeng.dll"), QStringLiteral("lgeng.DLL")}) {
        SCOPED_TRACE(name.toStdString());
        TLibraryManager manager(dir.file(name));
        EXPECT_EQ(manager.ErrorNumber(), leNone);
        EXPECT_EQ(manager.DllName(), dir.file(name)) << "the name is kept as given";
    }
}

TEST_F(LibraryManagerTest, TheCurrentDirectoryIsNeverSearched)
{
    test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("lgcwdonly.so"));
    const QString previous = QDir::currentPath();
    // The working directory now holds the library; a bare name, a .so name and a "./" name all
    // still fail to load.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const QString &name : {QStringLiteral("lgcwdonly.dll"), QStringLiteral("lgcwdonly.so"),
                                QStringLiteral("./lgcwdonly.so")}) {
        SCOPED_TRACE(name.toStdString());
        TLibraryManager manager(name);
        EXPECT_EQ(manager.ErrorNumber(), leLoadFailed);
    }
    // The EXPECTs in the loop never return early, so once the ASSERT above passed this restore
    // always runs.
    QDir::setCurrent(previous);
}

// The probe program starts the service units and prints which file answered
// the language library's text 1 (its own path), or "-" without a library.
class LoaderSearchTest : public ::testing::Test
{
protected:
    // startup holds the text after the "startup=" prefix of the first line; lines holds the
    // remaining output lines.
    struct Run
    {
        QString startup;
        QStringList lines;
    };

    Run runProbe(const QString &program, const QString &workingDir, const QString *libraryPath,
                 const QStringList &arguments = {})
    {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VELNOR_TEST_LIBRARY_LOG"));
        // A null libraryPath removes LD_LIBRARY_PATH entirely, which differs from passing an empty
        // string.
        if (libraryPath)
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"), *libraryPath);
        else
            environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        probe.setProcessEnvironment(environment);
        probe.setWorkingDirectory(workingDir);
        probe.start(program, arguments);
        // A bound against a broken probe, not a measured time.
        EXPECT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        Run run;
        // SkipEmptyParts drops the empty piece after the final newline.
        run.lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // mid(8) cuts the eight characters of "startup=".
        if (!run.lines.isEmpty() && run.lines.first().startsWith(QLatin1String("startup=")))
            run.startup = run.lines.takeFirst().mid(8);
        return run;
    }

    // SetUp puts lgeng.so into cwd and system; bin gets one only where a test copies it in.
    TempDir root;
    QString cwd = root.file(QStringLiteral("cwd"));
    QString system = root.file(QStringLiteral("system"));
    QString bin = root.file(QStringLiteral("bin"));

    void SetUp() override
    {
        for (const QString &folder : {cwd, system, bin})
            QDir().mkpath(folder);
        QFile::copy(test::textsLibrary(), cwd + QStringLiteral("/lgeng.so"));
        QFile::copy(test::textsLibrary(), system + QStringLiteral("/lgeng.so"));
    }
};

TEST_F(LoaderSearchTest, TheExecutablesFolderComesFirst)
{
    const QString probe = bin + QStringLiteral("/probe");
    // The copy takes the original's permissions so it stays executable; bin, cwd and system all
    // hold lgeng.so, and the copy beside the probe must win.
    ASSERT_TRUE(QFile::copy(test::loaderProbe(), probe));
    QFile::setPermissions(probe, QFile::permissions(test::loaderProbe()));
    QFile::copy(test::textsLibrary(), bin + QStringLiteral("/lgeng.so"));

    const Run run = runProbe(probe, cwd, &system);
    EXPECT_EQ(run.startup, bin + QStringLiteral("/lgeng.so"));
}

TEST_F(LoaderSearchTest, TheSystemLibraryPathComesNext)
{
    // The probe runs from its own folder with root as working directory, which holds no library,
    // so only the LD_LIBRARY_PATH entry can supply it.
    const Run run = runProbe(test::loaderProbe(), root.path(), &system);
    EXPECT_EQ(run.startup, system + QStringLiteral("/lgeng.so"));
}

TEST_F(LoaderSearchTest, NoLibraryAnywhereGivesTheDefaults)
{
    const Run run = runProbe(test::loaderProbe(), root.path(), nullptr, {QStringLiteral("lgeng.dll")});
    EXPECT_EQ(run.startup, QStringLiteral("-"));
    // Without any library path the lookup for lgeng.dll reports 2, the number a failed load gives,
    // and no file.
    EXPECT_EQ(run.lines, QStringList{QStringLiteral("lgeng.dll=2:-")});
}

TEST_F(LoaderSearchTest, TheCurrentDirectoryIsNotSearchedThroughTheLibraryPath)
{
    // Empty and relative entries mean the current directory to the system loader.
    const QString withSystem = QStringLiteral(".:") + system;
    const struct
    {
        const char *name;
        QString libraryPath;
        QString expected;
    } cases[] = {
        {"dot", QStringLiteral("."), QStringLiteral("-")},
        {"empty_entries", QStringLiteral("::"), QStringLiteral("-")},
        {"relative_entry", QStringLiteral("../cwd"), QStringLiteral("-")},
        {"semicolon", QStringLiteral(";"), QStringLiteral("-")},
        {"dot_before_an_absolute_entry", withSystem, system + QStringLiteral("/lgeng.so")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The working directory is cwd, which holds lgeng.so, so a "-" result shows no entry
        // reached it.
        const Run run = runProbe(test::loaderProbe(), cwd, &c.libraryPath,
                                 {QStringLiteral("lgeng.dll"), QStringLiteral("./lgeng.dll")});
        EXPECT_EQ(run.startup, c.expected);
        // A found library prints "0:" plus its path, otherwise "2:-"; "./lgeng.dll" fails in every
        // case, as relative names do in the in-process test.
        const QString found = c.expected == QStringLiteral("-") ? QStringLiteral("2:-") : QStringLiteral("0:") + c.expected;
        EXPECT_EQ(run.lines, (QStringList{QStringLiteral("lgeng.dll=") + found, QStringLiteral("./lgeng.dll=2:-")}));
    }
}

} // namespace
