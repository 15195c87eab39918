/*
 * Checks that the single-instance guard and the data-folder lock are seen by other processes: each
 * test reruns this test binary with one disabled probe test, which reports through its exit code
 * whether it could take the lock.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

// Run in a child process: exits 10 when it got the lock, 20 when another process holds it.
// Disabled so that only the tests below run it.
TEST(SingleInstanceProbe, DISABLED_ReportsWhetherFirst)
{
    const QString name = qEnvironmentVariable("VELONA_LOCK_PROBE");
    SingleInstance probe(name);
    // _Exit ends the process at once with this code, skipping the test runner's own exit code and
    // cleanup.
    std::_Exit(probe.IsFirst() ? 10 : 20);
}

TEST(SingleInstanceProbe, DISABLED_ReportsWhetherTheFolderIsFree)
{
    const FolderLock probe(qEnvironmentVariable("VELONA_LOCK_PROBE"));
    std::_Exit(probe.IsHeld() ? 10 : 20);
}

namespace {
// Runs the named probe in a child process of this test binary; the lock name reaches it through
// the environment.
int probeExitCode(const QString& name, const QString& probe = "DISABLED_ReportsWhetherFirst")
{
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("VELONA_LOCK_PROBE", name);
    child.setProcessEnvironment(env);
    // The filter picks a single probe, and the flag lets a disabled test run.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceProbe." + probe, "--gtest_also_run_disabled_tests"});
    child.waitForFinished(30000);
    return child.exitCode();
}
}

TEST(SingleInstance, SecondProcessLearnsItIsSecond)
{
    const QString name = "velona-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.IsFirst());
        EXPECT_EQ(probeExitCode(name), 20);
    }
    // Released with the first instance: the next process is first again.
    EXPECT_EQ(probeExitCode(name), 10);
}

TEST(SingleInstance, DataFolderLockHoldsAgainstAnyOtherProcessAndAddsNoFile)
{
    QTemporaryDir data;
    const QString probe = "DISABLED_ReportsWhetherTheFolderIsFree";
    {
        const FolderLock first(data.path());
        ASSERT_TRUE(first.IsHeld());
        EXPECT_EQ(probeExitCode(data.path(), probe), 20);
        // Holding the lock adds nothing to the folder.
        EXPECT_TRUE(QDir(data.path()).isEmpty());
    }
    EXPECT_EQ(probeExitCode(data.path(), probe), 10);
    // A folder that does not exist cannot be locked.
    EXPECT_FALSE(FolderLock(data.filePath("missing")).IsHeld());
}
