#include "support/FileFaults.h"

#include <QCoreApplication>
#include <QProcess>

#include <dlfcn.h>

namespace faults {
namespace {
template <typename Fn>
Fn control(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}
}

void Arm(long killAt, const QString& logPath)
{
    if (auto arm = control<void (*)(long, const char*)>("velona_fault_arm"))
        arm(killAt, logPath.toLocal8Bit().constData());
}

void FillDisk(const QString& folder)
{
    if (auto fill = control<void (*)(const char*)>("velona_fault_fill"))
        fill(folder.toLocal8Bit().constData());
}

long Disarm()
{
    auto disarm = control<long (*)()>("velona_fault_disarm");
    return disarm ? disarm() : 0;
}

void StartChildTest(QProcess& child, const QString& name, const QMap<QString, QString>& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", VELONA_FILE_FAULTS);
    // The sanitizers' runtime must otherwise come first among the libraries.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name, "--gtest_also_run_disabled_tests"});
}

ChildRun RunChildTest(const QString& name, const QMap<QString, QString>& environment)
{
    QProcess child;
    StartChildTest(child, name, environment);
    ChildRun run;
    if (!child.waitForStarted(30000) || !child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = "the child did not finish: " + QString::fromLocal8Bit(child.readAll());
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = run.killed ? -1 : child.exitCode();
    return run;
}

}
