/*
 * Tests the INI reader and writer against files made on disk: code page 949 text with CRLF line
 * ends, section and key lookup in any case, defaults for anything missing, edits that keep other
 * lines in place, and saves that either land whole or leave the old file. Each test gets a fresh
 * temporary folder from the fixture. Files are written as raw bytes with the helpers below, and
 * results are compared byte for byte. The last test reruns a disabled test in a child process with
 * file faults, then reads the child's operation log and output to check syncing and full-disk
 * reporting.
 */
#include "platform/Cp949.h"
#include "platform/IniFile.h"
#include "support/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/resource.h>

namespace {
// Reads raw bytes so expectations can compare the encoded form and line ends, not decoded text.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Replaces any earlier content with exactly these bytes, so each test controls the encoding the
// INI code meets.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
}

class IniFileTest : public ::testing::Test {
protected:
    // Declared before path because members are initialised in declaration order, and path asks
    // this folder for a file name.
    QTemporaryDir dir;
    // The INI file inside the test's folder; it does not exist until a test writes it.
    QString path = dir.filePath("Velona.ini");
};

TEST_F(IniFileTest, ReadsCodePage949WithKoreanNamesIgnoringCase)
{
    // Names are asked for below in another case than written here, and the spaces around the key
    // and the value of 아이디 must be trimmed on reading.
    writeAll(path, cp949::encode("[VerInfo]\r\nVer=7\r\n[문자]\r\n아이디 = 홍길동 \r\nFlag=1\r\n"));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("verinfo", "VER", 0), 7);
    EXPECT_EQ(ini.ReadString("문자", "아이디", ""), "홍길동");
    EXPECT_TRUE(ini.ReadBool("문자", "flag", false));
    // Keys come back in file order and spelled as in the file, not in the case used to ask.
    EXPECT_EQ(ini.ReadSection("문자"), (QStringList{"아이디", "Flag"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"VerInfo", "문자"}));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    // The file does not exist yet, so every read falls back to its default.
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "b", "기본"), "기본");
    EXPECT_EQ(ini.ReadInteger("A", "b", -3), -3);
    EXPECT_TRUE(ini.ReadBool("A", "b", true));
    EXPECT_FALSE(ini.SectionExists("A"));
    writeAll(path, "[A]\r\nx=notanumber\r\n");
    // A value that is not a number gives the default, just as a missing key does.
    EXPECT_EQ(ini.ReadInteger("A", "x", 5), 5);
    EXPECT_EQ(ini.ReadString("A", "missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("B", "x", "d"), "d");
}

TEST_F(IniFileTest, WritesCodePage949WithCrlfAndKeepsOtherLines)
{
    // A comment line and a blank line that the edits below must keep where they are.
    writeAll(path, "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    IniFile ini(path);
    // Section and key match in any case, so this replaces x in [A], keeping the file's own
    // spelling of both.
    ini.WriteString("a", "X", "바뀜");
    // A new key in an existing section goes after its last key, before the blank line that closes
    // it.
    ini.WriteString("A", "z", "새값");
    // A missing section is added at the end of the file.
    ini.WriteInteger("C", "n", 42);
    ini.WriteBool("B", "flag", true);
    // Every write is already on disk: all four edits, in code page 949 with CRLF, and WriteBool
    // stored true as 1.
    EXPECT_EQ(readAll(path), cp949::encode("; comment\r\n[A]\r\nx=바뀜\r\nz=새값\r\n\r\n[B]\r\ny=2\r\nflag=1\r\n[C]\r\nn=42\r\n"));
    EXPECT_EQ(ini.ReadString("A", "x", ""), "바뀜");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeAll(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    IniFile ini(path);
    // Both names are given in another case than in the file; erasing B removes its header and
    // every key under it.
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
    // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of a signal that
    // would end the test process.
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 64 bytes is more than the old file but far less than the 1000-character value, so the save
    // must fail.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    IniFile ini(path);
    EXPECT_THROW(ini.WriteString("A", "x", QString(1000, 'y')), IniWriteError);
    // Limit and handler are restored before the checks, so later reads and the test runner are not
    // held to 64 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nx=1\r\n"));
    // The failed save left no temporary file beside the INI file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Velona.ini"});
}

TEST_F(IniFileTest, WritesThroughALinkToTheFileItNames)
{
    QDir(dir.path()).mkpath("real");
    const QString target = dir.filePath("real/Velona.ini");
    writeAll(target, "[A]\r\nx=1\r\n");
    // path becomes a symbolic link to the file in real/.
    ASSERT_TRUE(QFile::link(target, path));
    IniFile(path).WriteString("A", "y", "2");
    // The save went to the link's target and left the link a link instead of replacing it with a
    // plain file.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(IniFileTest, WritesToADeviceAsItIs)
{
    // A null device of the test's own (never the machine's /dev/null, which a faulty write would replace).
    const QString device = dir.filePath("null");
    // Making a device node needs privileges; without them the test is skipped instead of failed.
    if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here";
    const QString toDevice = dir.filePath("device.ini");
    ASSERT_TRUE(QFile::link(device, toDevice));
    // A save must not throw, whether the device is reached through a link or by its own name.
    EXPECT_NO_THROW(IniFile(toDevice).WriteString("A", "x", "1"));
    EXPECT_NO_THROW(IniFile(device).WriteString("A", "x", "1"));
    EXPECT_TRUE(QFileInfo(toDevice).isSymLink());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(device).constData(), &st), 0);
    // The node is still a character device afterwards, not replaced by a regular file.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Run in a child process with the file faults preloaded; disabled so that only the test below runs it.
// Writes the ini file under the log, then once more on a full disk, printing the error.
TEST(IniFileChild, DISABLED_WritesUnderTheLog)
{
    // The parent passes the INI path and the log path through the environment.
    const QString path = qEnvironmentVariable("VELONA_CHILD_INI");
    faults::Arm(0, qEnvironmentVariable("VELONA_CHILD_LOG"));
    IniFile(path).WriteString("VerInfo", "Ver", "52");
    faults::Disarm();
    // Armed again without a log, then the disk of the INI's folder is filled so that the save of
    // 53 fails.
    faults::Arm();
    faults::FillDisk(QFileInfo(path).absolutePath());
    try {
        IniFile(path).WriteString("VerInfo", "Ver", "53");
    } catch (const IniWriteError& e) {
        // The error text is printed so that the parent can find it in the child's output.
        std::printf("full: %s\n", e.what());
    }
    faults::Disarm();
}

TEST_F(IniFileTest, IsOnTheDiskWhenAWriteReturnsAndAFullDiskSaysSo)
{
    writeAll(path, "[VerInfo]\r\nVer=51\r\n");
    const QString log = dir.filePath("ops.log");
    // Runs the disabled child test, which saves Ver=52 and then tries Ver=53 on a full disk.
    const faults::ChildRun child = faults::RunChildTest("IniFileChild.DISABLED_WritesUnderTheLog",
                                                        {{"VELONA_CHILD_INI", path}, {"VELONA_CHILD_LOG", log}});
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const QStringList ops = QString::fromLocal8Bit(readAll(log)).split('\n', Qt::SkipEmptyParts);
    // The new file's data before the rename that puts it in place, the folder after it.
    const auto renamed = std::find_if(ops.begin(), ops.end(), [&](const QString& op) {
        return op.startsWith("rename") && op.endsWith(" " + path);
    });
    ASSERT_NE(renamed, ops.end()) << ops.join('\n').toStdString();
    // A sync of file data must come before that rename, so the renamed file is never empty or
    // partial after a crash.
    EXPECT_TRUE(std::any_of(ops.begin(), renamed, [](const QString& op) { return op.startsWith("fsync") || op.startsWith("fdatasync"); }))
        << ops.join('\n').toStdString();
    // The folder itself must be synced after the rename, so that the new directory entry lasts
    // through a crash.
    EXPECT_TRUE(std::any_of(renamed, ops.end(), [&](const QString& op) { return op == "fsync " + dir.path(); }))
        << ops.join('\n').toStdString();
    // 52 from the first save; the failed save of 53 changed nothing.
    EXPECT_EQ(IniFile(path).ReadInteger("VerInfo", "Ver", 0), 52);
    // On a full disk the old file stays, and the message says why.
    EXPECT_TRUE(child.output.contains("full: 설정 파일을 저장할 수 없습니다") && child.output.contains("디스크 공간이 부족합니다."))
        << child.output.toStdString();
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    // Only the INI file and the log remain: the failed save left no temporary file.
    EXPECT_EQ(files, (QStringList{"Velona.ini", "ops.log"}));
}
