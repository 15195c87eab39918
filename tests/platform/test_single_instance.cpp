#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

// Run in a child process: exits 10 when it got the lock, 20 when another process holds it.
// Disabled so that only the test below runs it.
TEST(SingleInstanceProbe, DISABLED_ReportsWhetherFirst)
{
    const QString name = qEnvironmentVariable("VELONA_LOCK_PROBE");
    SingleInstance probe(name);
    std::_Exit(probe.isFirst() ? 10 : 20);
}

namespace {
int probeExitCode(const QString& name)
{
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("VELONA_LOCK_PROBE", name);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceProbe.*", "--gtest_also_run_disabled_tests"});
    child.waitForFinished(30000);
    return child.exitCode();
}
}

TEST(SingleInstance, SecondProcessLearnsItIsSecond)
{
    const QString name = "velona-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.isFirst());
        EXPECT_EQ(probeExitCode(name), 20);
    }
    // Released with the first instance: the next process is first again.
    EXPECT_EQ(probeExitCode(name), 10);
}
