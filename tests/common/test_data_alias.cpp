/*
 * Drives CheckDataStore and GetAliasDataPath against a temporary program folder, engine
 * configuration file and scripted dialogs held by the fixture, so each test starts without an
 * alias and records every message shown. Comparing the configuration bytes before and after a call
 * shows when it was left untouched, and checking which folders exist shows what was created.
 */
#include "common/DataAlias.h"

#include "platform/db/Engine.h"
#include "support/ScriptedDialogs.h"
#include "support/TempEngineConfig.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Compared as std::string so a failing path prints as text.
std::string Str(const QString& s) { return s.toStdString(); }

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a before/after comparison still holds when
    // no configuration exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DataAlias : public ::testing::Test {
protected:
    TempProgramFolder program;
    TempEngineConfig config;
    ScriptedDialogs dialogs;

    // Native separators, the form the alias PATH and dataPath are expected in.
    QString dataFolder() const { return QDir::toNativeSeparators(program.file("Data")); }
};

}

TEST_F(DataAlias, FirstStartCreatesDataFolderAndAliasOnceWithItsParametersInOrder)
{
    QString dataPath;
    ASSERT_TRUE(CheckDataStore(dataPath));
    EXPECT_EQ(Str(dataPath), Str(dataFolder()));
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    db::Engine engine;
    EXPECT_EQ(engine.AliasNames(), QStringList{"Beauty"});
    EXPECT_EQ(engine.AliasParams("Beauty"),
              (QStringList{"TYPE=STANDARD", "PATH=" + dataFolder(), "ENABLE BCD=FALSE", "DEFAULT DRIVER=PARADOX"}));

    // A second call must find the alias, leave the configuration byte for byte as it was and show
    // no dialog.
    const QByteArray before = ReadFile(config.path());
    ASSERT_TRUE(CheckDataStore(dataPath));
    EXPECT_EQ(ReadFile(config.path()), before);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DataAlias, ExistingAliasOfOtherCaseAndBlanksIsUsedUnchanged)
{
    QTemporaryDir elsewhere;
    // The section is spelled " beauty " to show the alias is found regardless of case and
    // surrounding blanks; its PATH is used and no Data folder is made.
    WriteFile(config.path(), "[ beauty ]\r\nTYPE=STANDARD\r\nPATH=" + elsewhere.path().toUtf8() + "\r\n");
    const QByteArray before = ReadFile(config.path());

    QString dataPath;
    ASSERT_TRUE(CheckDataStore(dataPath));
    EXPECT_EQ(Str(dataPath), Str(elsewhere.path()));
    EXPECT_EQ(ReadFile(config.path()), before);
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(DataAlias, AliasThatCannotBeReadFallsBackToDataBesideTheProgram)
{
    EXPECT_EQ(Str(GetAliasDataPath("NoSuchAlias")), Str(dataFolder()));
    WriteFile(config.path(), "[Beauty]\r\nTYPE=STANDARD\r\n");
    // An alias that exists but has no PATH gives an empty path, not the fallback folder.
    EXPECT_EQ(Str(GetAliasDataPath("Beauty")), "");
}

TEST_F(DataAlias, AliasPathWhoseFolderIsGoneIsMadeAgainWhenItsParentExists)
{
    WriteFile(config.path(), "[Beauty]\r\nPATH=" + program.file("Shop").toUtf8() + "\r\n");
    QString dataPath;
    ASSERT_TRUE(CheckDataStore(dataPath));
    EXPECT_TRUE(QFileInfo(program.file("Shop")).isDir());
}

TEST_F(DataAlias, EachFailedStepShowsItsMessageAndNothingElse)
{
    struct Case {
        const char* name;
        QByteArray configText;  // written when not empty
        bool configUnwritable;
        bool engineReady;
        const char* message;
    };
    const QByteArray missingParent = "[Beauty]\r\nPATH=" + program.file("missing/Data").toUtf8() + "\r\n";
    const Case cases[] = {
        {"no engine", {}, false, false, "볼랜드 데이터베이스 엔진이 설치되어있지 않습니다."},
        {"configuration cannot be written", {}, true, true, "데이터 경로를 설정할 수 없습니다."},
        {"alias without PATH", "[Beauty]\r\nTYPE=STANDARD\r\n", false, true, "데이터 경로를 만들 수 없습니다."},
        {"parent of the data folder missing", missingParent, false, true, "데이터 경로를 만들 수 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // A fresh configuration per case, so no alias left by an earlier case is found.
        config.setPath(dir.filePath("engine.ini"));
        if (!c.configText.isEmpty())
            WriteFile(config.path(), c.configText);
        if (c.configUnwritable) {
            // A configuration "inside" a plain file can be neither made nor written, even by root.
            WriteFile(dir.filePath("file"), "x");
            config.setPath(dir.filePath("file/engine.ini"));
        }
        dialogs.clear();
        QString dataPath;
        // The callback stands in for the engine check; whichever step fails, exactly one message
        // is expected.
        EXPECT_FALSE(CheckDataStore(dataPath, [&] { return c.engineReady; }));
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        // No failing path may create folders on the way, the missing parent included.
        EXPECT_FALSE(QFileInfo::exists(program.file("missing")));
    }
}

TEST_F(DataAlias, AliasIsSavedInOneWriteSoAFailureLeavesNoHalfAlias)
{
    // A file-size limit that lets a first, short write through and stops the longer ones, the way a
    // disk that fills up does.
    struct sigaction ignore {}, old {};
    // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the test
    // process; limit and handler are restored before any assertion so later writes are not cut
    // off.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 40;
    setrlimit(RLIMIT_FSIZE, &small);
    QString dataPath;
    const bool first = CheckDataStore(dataPath);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(dialogs.texts(), QStringList{"데이터 경로를 설정할 수 없습니다."});

    // The next start finds no alias, or a whole one.
    dialogs.clear();
    // The messages are printed on failure, so a failed second start shows which step stopped it.
    ASSERT_TRUE(CheckDataStore(dataPath)) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(Str(dataPath), Str(dataFolder()));
    EXPECT_EQ(db::Engine().AliasParams("Beauty"),
              (QStringList{"TYPE=STANDARD", "PATH=" + dataFolder(), "ENABLE BCD=FALSE", "DEFAULT DRIVER=PARADOX"}));
}

TEST_F(DataAlias, RelativePathIsTakenFromTheProgramFolderWhereverTheProgramStarts)
{
    WriteFile(config.path(), "[Beauty]\r\nTYPE=STANDARD\r\nPATH=Shop\r\n");
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // Starting from another folder shows the relative PATH is not taken from the current
    // directory; that folder staying empty shows nothing was made there.
    QDir::setCurrent(elsewhere.path());
    QString dataPath;
    const bool ok = CheckDataStore(dataPath);
    QDir::setCurrent(previous);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Str(dataPath), Str(QDir::toNativeSeparators(program.file("Shop"))));
    EXPECT_TRUE(QFileInfo(program.file("Shop")).isDir());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}
