// The built program, run from a temporary program folder of its own.
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Program : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir runtime; // the single-instance lock lives here, apart from any other run
    QTemporaryDir configDir;

    QString exe() const { return folder.filePath("velona"); }
    QString config() const { return configDir.filePath("engine.ini"); }

    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(VELONA_EXE, exe()));
        previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previousRuntime_); }

    // Runs the program to its end; its exit code, or -1 when it did not end.
    int run()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELONA_ENGINE_CONFIG", config());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.start(exe(), {});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    QByteArray previousRuntime_;
};

}

TEST_F(Program, SecondInstanceEndsAtOnceWithoutTouchingAnything)
{
    const SingleInstance first("Velona");
    ASSERT_TRUE(first.isFirst());
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"velona"});
    EXPECT_FALSE(QFile::exists(config()));
}

TEST_F(Program, FirstStartSetsUpTheDataStoreAndEndsCleanlyWithoutALogin)
{
    EXPECT_EQ(run(), 0);
    const QString data = QDir::toNativeSeparators(folder.filePath("Data"));
    const IniFile engine(config());
    EXPECT_EQ(engine.ReadSection("Beauty"), (QStringList{"TYPE", "PATH", "ENABLE BCD", "DEFAULT DRIVER"}));
    EXPECT_EQ(engine.ReadString("Beauty", "PATH", {}).toStdString(), data.toStdString());
    EXPECT_EQ(IniFile(folder.filePath("Velona.ini")).ReadInteger("VerInfo", "Ver", 0), 52);
    db::Database database;
    database.Open(data);
    EXPECT_EQ(database.TableNames().size(), 29);

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(database.TableNames().size(), 29);
    EXPECT_EQ(IniFile(config()).ReadSections(), QStringList{"Beauty"});
}
