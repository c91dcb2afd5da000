/*
 * Compares ExecutableDir() with the path the kernel reports for the running program, while the
 * process stands in another folder.
 */
#include "AppDir.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The ledger beside the program is found from any working directory.
TEST(AppDirTest, IsTheExecutablesRealFolderWhateverTheWorkingDirectory)
{
    const QString expected = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString before = QDir::currentPath();
    TTestDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.Path()));
    const QString dir = ExecutableDir();
    // The working directory belongs to the whole process, so later tests need it back.
    QDir::setCurrent(before);
    EXPECT_TRUE(dir.endsWith('/'));
    EXPECT_EQ(dir + QFileInfo(expected).fileName(), expected);
    EXPECT_NE(dir, elsewhere.Path());
}

}  // namespace
