#include "platform/Cp949.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("Velona.ini");
};

TEST_F(IniFileTest, ReadsCodePage949WithKoreanNamesIgnoringCase)
{
    writeAll(path, cp949::encode("[VerInfo]\r\nVer=7\r\n[문자]\r\n아이디 = 홍길동 \r\nFlag=1\r\n"));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("verinfo", "VER", 0), 7);
    EXPECT_EQ(ini.ReadString("문자", "아이디", ""), "홍길동");
    EXPECT_TRUE(ini.ReadBool("문자", "flag", false));
    EXPECT_EQ(ini.ReadSection("문자"), (QStringList{"아이디", "Flag"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"VerInfo", "문자"}));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "b", "기본"), "기본");
    EXPECT_EQ(ini.ReadInteger("A", "b", -3), -3);
    EXPECT_TRUE(ini.ReadBool("A", "b", true));
    EXPECT_FALSE(ini.SectionExists("A"));
    writeAll(path, "[A]\r\nx=notanumber\r\n");
    EXPECT_EQ(ini.ReadInteger("A", "x", 5), 5);
    EXPECT_EQ(ini.ReadString("A", "missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("B", "x", "d"), "d");
}

TEST_F(IniFileTest, WritesCodePage949WithCrlfAndKeepsOtherLines)
{
    writeAll(path, "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    IniFile ini(path);
    ini.WriteString("a", "X", "바뀜");
    ini.WriteString("A", "z", "새값");
    ini.WriteInteger("C", "n", 42);
    ini.WriteBool("B", "flag", true);
    EXPECT_EQ(readAll(path), cp949::encode("; comment\r\n[A]\r\nx=바뀜\r\nz=새값\r\n\r\n[B]\r\ny=2\r\nflag=1\r\n[C]\r\nn=42\r\n"));
    EXPECT_EQ(ini.ReadString("A", "x", ""), "바뀜");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeAll(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    IniFile ini(path);
    ini.DeleteKey("A", "X");
    ini.EraseSection("b");
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\ny=2\r\n"));
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_TRUE(ini.ValueExists("A", "y"));
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileIntact)
{
    writeAll(path, "[A]\r\nx=1\r\n");
    // A file-size limit makes the write fail the way a full disk does, for root too.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    IniFile ini(path);
    EXPECT_THROW(ini.WriteString("A", "x", QString(1000, 'y')), IniWriteError);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nx=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Velona.ini"});
}
