/*
 * Checks that executablePath is absolute and, after links are resolved, names the running test
 * program, and that executableDir is its folder with no trailing slash.
 */
#include <gtest/gtest.h>

#include "platform/system/ExecutablePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TEST(ExecutablePathTest, NamesTheRunningTestProgramAndItsFolder)
{
    const QString path = executablePath();
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(executableDir(), QFileInfo(path).absolutePath());
    EXPECT_FALSE(executableDir().endsWith(QLatin1Char('/')));
}
