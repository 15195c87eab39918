/*
 * Exercises Engine, which keeps named aliases in an INI-style configuration file, each alias an
 * ordered list of NAME=VALUE parameters. An Engine is built on a path, or on the default one, and
 * Init reads the file. AddAlias changes only memory and SaveConfig writes it back; the tests see
 * what was saved by opening a fresh Engine on the same path.
 */
#include "platform/Cp949.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::DbError;
using db::Engine;

namespace {
// Parameter order matters: reads must return this list exactly as given.
const QStringList beautyParams = {"TYPE=STANDARD", "PATH=C:\\Shop\\Data", "ENABLE BCD=FALSE", "DEFAULT DRIVER=PARADOX"};
}

TEST(Engine, AddsAndSavesAliasesWithParametersInOrder)
{
    QTemporaryDir dir;
    // The cfg folder does not exist yet; Init still succeeds with no aliases, and the later save
    // creates the folder.
    const QString path = dir.filePath("cfg/engine.ini");
    Engine e(path);
    ASSERT_TRUE(e.Init());
    EXPECT_TRUE(e.AliasNames().isEmpty());
    EXPECT_THROW(e.AliasParams("Beauty"), DbError);

    e.AddAlias("Beauty", beautyParams);
    // Names compare without case, so BEAUTY duplicates Beauty; a parameter without '=' is refused
    // as well.
    EXPECT_THROW(e.AddAlias("BEAUTY", beautyParams), DbError);
    EXPECT_THROW(e.AddAlias("Other", {"NOEQUALS"}), DbError);
    e.SaveConfig();

    Engine again(path);
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(again.AliasNames(), QStringList({"Beauty"}));
    // Lookup ignores case too.
    EXPECT_EQ(again.AliasParams("beauty"), beautyParams);

    // Saving again adds only what is new.
    again.AddAlias("자료", {"TYPE=STANDARD", "PATH=D:\\자료"});
    again.SaveConfig();
    Engine third(path);
    third.Init();
    EXPECT_EQ(third.AliasNames(), QStringList({"Beauty", "자료"}));
    EXPECT_EQ(third.AliasParams("자료").last(), "PATH=D:\\자료");
}

TEST(Engine, ReadsAliasesWrittenByHandAndTheEnvironmentChoosesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("engine.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The hand-written file is CP949 with CRLF line ends and spaces inside the brackets, which are
    // trimmed from the name.
    f.write(cp949::encode("[ beauty ]\r\nTYPE=STANDARD\r\nENABLE BCD=FALSE\r\n"));
    f.close();
    qputenv("VELONA_ENGINE_CONFIG", path.toUtf8());
    EXPECT_EQ(Engine::DefaultConfigPath(), path);
    // The environment variable is unset before Init, yet its file is still read, so the path is
    // fixed when the Engine is constructed.
    Engine e;
    qunsetenv("VELONA_ENGINE_CONFIG");
    ASSERT_TRUE(e.Init());
    EXPECT_EQ(e.AliasNames(), QStringList({"beauty"}));
    EXPECT_EQ(e.AliasParams("Beauty"), QStringList({"TYPE=STANDARD", "ENABLE BCD=FALSE"}));
    EXPECT_TRUE(Engine::DefaultConfigPath().endsWith("velona/engine.ini"));
}

TEST(Engine, UnwritableConfigurationIsDbError)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Engine e(dir.filePath("file/engine.ini")); // its folder is a file
    e.AddAlias("Beauty", beautyParams);
    EXPECT_THROW(e.SaveConfig(), DbError);
}

TEST(Engine, AFiftyMegabyteValueIsNoParameterAndTheRestIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("engine.ini");
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += QString("[alias%1]\r\nTYPE=STANDARD\r\nPATH=C:\\Shop%1\\Data\r\n").arg(i).toLatin1();
    // The 50 MiB value sits between two parameters of the last alias; it is dropped while the PATH
    // after it is still read.
    text += "[beauty]\r\nTYPE=STANDARD\r\nJUNK=" + QByteArray(50 << 20, 'x') + "\r\nPATH=C:\\Shop\\Data\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    Engine e(path);
    ASSERT_TRUE(e.Init());
    // 200 generated aliases plus beauty.
    EXPECT_EQ(e.AliasNames().size(), 201);
    EXPECT_EQ(e.AliasParams("alias17"), QStringList({"TYPE=STANDARD", "PATH=C:\\Shop17\\Data"}));
    EXPECT_EQ(e.AliasParams("beauty"), QStringList({"TYPE=STANDARD", "PATH=C:\\Shop\\Data"}));
    // A write keeps the long line as it stands.
    e.AddAlias("other", {"TYPE=STANDARD"});
    e.SaveConfig();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\r\nJUNK=" + QByteArray(50 << 20, 'x') + "\r\n"));
}
