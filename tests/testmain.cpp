#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "platform/system/Application.h"
#include "support/ScriptedAnswerer.h"

int main(int argc, char **argv)
{
    // Discovery and plain runs happen without CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    // What the program keeps per machine stays out of the real home.
    QTemporaryDir stateDir;
    if (stateDir.isValid())
        qputenv("XDG_STATE_HOME", stateDir.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    // A test that forgets to script a message box must not hang on a modal dialog.
    test::ScriptedAnswerer fallback;
    return RUN_ALL_TESTS();
}
