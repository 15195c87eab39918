/*
 * Tests zip archiving of a data folder and extraction back into folders. Archives that ZipFolder
 * makes are checked with the unzip tool and Python's zipfile, and archives those tools make, code
 * page 949 names without the UTF-8 flag among them, are read back. Extraction must refuse entries
 * with paths, damaged data, duplicate names or passwords before writing anything, with messages
 * only in Korean. Failed writes, forced by a file-size limit or by file faults in a child process,
 * must leave no partial archive and the target folder as it was, and the child's operation log
 * shows files and folders synced before success is reported.
 */
#include "platform/Archive.h"
#include "platform/Cp949.h"
#include "FileBytes.h"
#include "support/FileFaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

using Snapshot = QMap<QString, QByteArray>;

// Every file below folder (subfolders too) with its bytes.
Snapshot snapshot(const QString& folder)
{
    // Keys are paths relative to the folder passed to the outer call.
    Snapshot s;
    const QDir dir(folder);
    // Hidden and system files count too, so a stray temporary file shows up in any comparison.
    for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (f.isDir()) {
            // Entries of a subfolder are keyed under its name, as sub/inner.txt.
            const Snapshot inner = snapshot(f.filePath());
            for (auto it = inner.begin(); it != inner.end(); ++it)
                s.insert(f.fileName() + "/" + it.key(), it.value());
        } else {
            s.insert(f.fileName(), readFile(f.filePath()));
        }
    }
    return s;
}

struct Tool {
    int exitCode;
    QString output;
};
// Runs a tool with error output merged into its output and waits up to 30 seconds.
Tool run(const QString& program, const QStringList& args, const QString& workingDir = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    p.waitForFinished(30000);
    // An abnormal exit, such as a crash, becomes -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Builds archives with Python's zipfile, all in one run: each entry is (name, content), stored uncompressed.
using Entries = QList<QPair<QString, QByteArray>>;
void pythonZip(const QList<QPair<QString, Entries>>& archives)
{
    // Names and contents go into the script as hex, so no quoting or text encoding can change
    // them; Python decodes the names as UTF-8.
    const auto hex = [](const QByteArray& b) { return "bytes.fromhex('" + QString::fromLatin1(b.toHex()) + "')"; };
    QString script = "import zipfile\n";
    for (const auto& [path, entries] : archives) {
        // ZIP_STORED keeps contents uncompressed, so their bytes can be found and changed in the
        // archive file.
        script += QString("z = zipfile.ZipFile(%1.decode('utf-8'), 'w', zipfile.ZIP_STORED)\n").arg(hex(path.toUtf8()));
        for (const auto& [name, content] : entries)
            script += QString("z.writestr(%1.decode('utf-8'), %2)\n").arg(hex(name.toUtf8()), hex(content));
        script += "z.close()\n";
    }
    const Tool t = run("python3", {"-c", script});
    ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
}

// A file-size limit makes writes fail the way a full disk does, for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // SIGXFSZ is ignored so that a write past the limit fails instead of ending the process.
        sigaction(SIGXFSZ, &ignore, &oldAction_);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // Restores the limit and the handler, so a limit lasts exactly one scope.
        setrlimit(RLIMIT_FSIZE, &saved_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }

private:
    rlimit saved_{};
    struct sigaction oldAction_ {};
};

const QDateTime kTime1 = QDateTime::fromSecsSinceEpoch(1741183628);  // even seconds: zip keeps two-second steps
// Also even, so it too survives zip's two-second time steps.
const QDateTime kTime2 = QDateTime::fromSecsSinceEpoch(1600000000);

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Data and Backup exist before each test body runs.
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(backup));
    }
    // A data folder like a shop's: a Korean name, a binary table, a hidden file and a subfolder.
    void fillData()
    {
        writeFile(data + "/고객사진.jpg", "사진", kTime1);
        // 300 KiB of random bytes, which deflate hardly shrinks.
        writeFile(data + "/Gomast.DB", randomBytes(300 * 1024), kTime2);
        writeFile(data + "/.hidden", "h", kTime1);
        ASSERT_TRUE(QDir().mkpath(data + "/sub"));
        // No time given; files in subfolders are not archived.
        writeFile(data + "/sub/inner.txt", "not archived");
    }
    // The parent of target holds nothing but target itself and the archives' folders.
    QStringList siblings() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
    QString data = dir.filePath("Data");
    QString backup = dir.filePath("Backup");
    // The archive's path; Backup exists from SetUp, the archive does not.
    QString archive = backup + "/25035_140709.zip";
};

TEST_F(ZipTest, RoundTripKeepsBareNamesBytesAndTimes)
{
    fillData();
    QStringList begun;
    archive::Progress last;
    const archive::Result zipped = archive::ZipFolder(data, archive, [&](const archive::Progress& p) {
        if (p.phase == archive::Progress::Phase::FileBegins)
            begun << p.fileName;
        // Within one file, bytes done never pass that file's total.
        EXPECT_LE(p.fileBytesDone, p.fileBytesTotal);
        last = p;
    });
    ASSERT_TRUE(zipped.ok) << zipped.error.toStdString();
    EXPECT_EQ(zipped.fileCount, 3);
    // The hidden file is archived too, and nothing from sub/.
    EXPECT_EQ(begun, (QStringList{".hidden", "Gomast.DB", "고객사진.jpg"}));
    // The last report is the Saving phase, after every file.
    EXPECT_EQ(last.phase, archive::Progress::Phase::Saving);
    EXPECT_EQ(last.filesDone, 3);
    EXPECT_EQ(last.bytesDone, last.bytesTotal);
    // The total is the three file sizes added: 300 KiB, 1 byte and the UTF-8 size of 사진.
    EXPECT_EQ(last.bytesTotal, 300 * 1024 + 1 + QByteArray("사진").size());
    // Only the archive is left in Backup: no temporary file beside it.
    EXPECT_EQ(QDir(backup).entryList(QDir::Files), QStringList{"25035_140709.zip"});

    QList<archive::Entry> entries;
    QString error;
    ASSERT_TRUE(archive::ListEntries(archive, &entries, &error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].name, "Gomast.DB");
    EXPECT_EQ(entries[1].size, 300 * 1024);
    // The archive keeps each file's modification time.
    EXPECT_EQ(entries[1].modified, kTime2);

    const QString restored = dir.filePath("Restored");
    const archive::Result extracted = archive::ExtractInto(archive, restored);
    ASSERT_TRUE(extracted.ok) << extracted.error.toStdString();
    EXPECT_EQ(extracted.fileCount, 3);
    Snapshot expected = snapshot(data);
    expected.remove("sub/inner.txt");
    EXPECT_EQ(snapshot(restored), expected);
    EXPECT_EQ(QFileInfo(restored + "/고객사진.jpg").lastModified(), kTime1);
    EXPECT_EQ(QFileInfo(restored + "/Gomast.DB").lastModified(), kTime2);
    // Extraction made Restored and nothing else beside it.
    EXPECT_EQ(siblings(), (QStringList{"Backup", "Data", "Restored"}));
}

TEST_F(ZipTest, ArchiveIsReadByInfoZipAndPython)
{
    fillData();
    ASSERT_TRUE(archive::ZipFolder(data, archive).ok);

    // unzip -t reads every entry and checks its CRC.
    const Tool unzip = run("unzip", {"-t", archive});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();

    // Names, methods (8 = deflate), the UTF-8 flag of the Korean name, times and contents as Python sees them.
    const Tool py = run("python3", {"-c",
                                    "import sys, zipfile, hashlib\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "assert z.testzip() is None\n"
                                    "for i in z.infolist():\n"
                                    "    print(i.filename, i.compress_type, i.flag_bits & 0x800, i.date_time,"
                                    " hashlib.sha256(z.read(i)).hexdigest())\n",
                                    archive});
    ASSERT_EQ(py.exitCode, 0) << py.output.toStdString();
    const QStringList lines = py.output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << py.output.toStdString();
    // Builds the line Python prints: name, method 8, UTF-8 flag, date-time tuple and SHA-256 of
    // the content; the tuple uses local time because that is what zip stores.
    const auto line = [](const QString& name, int utf8Flag, const QDateTime& t, const QByteArray& content) {
        const QDateTime local = t.toLocalTime();
        return QString("%1 8 %2 (%3, %4, %5, %6, %7, %8) %9")
            .arg(name)
            .arg(utf8Flag)
            .arg(local.date().year())
            .arg(local.date().month())
            .arg(local.date().day())
            .arg(local.time().hour())
            .arg(local.time().minute())
            .arg(local.time().second())
            .arg(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    };
    // lines[0] is .hidden; the ASCII name carries no UTF-8 flag, while the Korean name below
    // carries 0x800.
    EXPECT_EQ(lines[1], line("Gomast.DB", 0, kTime2, readFile(data + "/Gomast.DB")));
    EXPECT_EQ(lines[2], line("고객사진.jpg", 0x800, kTime1, QByteArray("사진")));
}

TEST_F(ZipTest, EmptyFolderGivesAnArchiveWithoutEntries)
{
    QList<archive::Progress> reports;
    const archive::Result r = archive::ZipFolder(data, archive, [&](const archive::Progress& p) { reports << p; });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.fileCount, 0);
    // An empty folder still gives one report: the Saving phase with no files done.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].phase, archive::Progress::Phase::Saving);
    EXPECT_EQ(reports[0].filesDone, 0);
    const Tool py = run("python3", {"-c", "import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))", archive});
    EXPECT_EQ(py.output.trimmed(), "0") << py.output.toStdString();
    // Starts with one stale entry to show that ListEntries clears the list.
    QList<archive::Entry> entries{archive::Entry{}};
    QString error;
    EXPECT_TRUE(archive::ListEntries(archive, &entries, &error)) << error.toStdString();
    EXPECT_TRUE(entries.isEmpty());
}

TEST_F(ZipTest, MissingFolderIsAFailure)
{
    const archive::Result r = archive::ZipFolder(dir.filePath("NoSuchFolder"), archive);
    EXPECT_FALSE(r.ok);
    // The error names the missing folder.
    EXPECT_TRUE(r.error.contains("NoSuchFolder"));
    // No archive and no temporary file were made.
    EXPECT_TRUE(QDir(backup).isEmpty());
}

TEST_F(ZipTest, ExtractsInfoZipArchiveOverFolderKeepingOtherFiles)
{
    const QString source = dir.filePath("src");
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + "/Gomast.DB", randomBytes(50000), kTime2);
    writeFile(source + "/메모.txt", "새 메모");
    // zip -j stores bare names; it runs in source so that the names given are relative.
    const Tool zip = run("zip", {"-j", "-q", archive, "Gomast.DB", "메모.txt"}, source);
    ASSERT_EQ(zip.exitCode, 0) << zip.output.toStdString();

    writeFile(data + "/Gomast.DB", "old table");
    writeFile(data + "/Only.DB", "stays");
    QStringList begun;
    const archive::Result r = archive::ExtractInto(archive, data, [&](const archive::Progress& p) {
        if (p.phase == archive::Progress::Phase::FileBegins)
            begun << p.fileName;
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.fileCount, 2);
    EXPECT_EQ(begun, (QStringList{"Gomast.DB", "메모.txt"}));
    // Gomast.DB is replaced, the memo added, and Only.DB, which the archive lacks, kept.
    EXPECT_EQ(snapshot(data), (Snapshot{{"Gomast.DB", readFile(source + "/Gomast.DB")},
                                        {"메모.txt", "새 메모"},
                                        {"Only.DB", "stays"}}));
    EXPECT_EQ(QFileInfo(data + "/Gomast.DB").lastModified(), kTime2);
}

TEST_F(ZipTest, ReadsCodePage949NamesOfKoreanWindowsTools)
{
    // Korean Windows zip tools store names in code page 949 without the UTF-8 flag.
    const QByteArray name = cp949::encode("고객.DB");
    // A placeholder of A's exactly as long as the encoded name, so swapping the bytes keeps every
    // length field right.
    const QString placeholder(name.size(), 'A');
    pythonZip({{archive, {{placeholder, "x"}}}});
    QByteArray bytes = readFile(archive);
    // The name is stored twice: in the local header and in the central directory.
    ASSERT_EQ(bytes.count(placeholder.toLatin1()), 2);
    bytes.replace(placeholder.toLatin1(), name);
    writeFile(archive, bytes);

    const archive::Result r = archive::ExtractInto(archive, data);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(snapshot(data), (Snapshot{{"고객.DB", "x"}}));
}

TEST_F(ZipTest, ArchiveWithAPathInAnyEntryIsRefusedBeforeAnythingIsWritten)
{
    writeFile(data + "/Gomast.DB", "current");
    const Snapshot before = snapshot(data);
    // The absolute name points into the test's own folder, where nobody else writes.
    const QStringList badNames{"../x", dir.filePath("x"), "sub/x", "..\\x", "sub\\x", "C:x", "..", "con.txt", "sub/"};
    // Parent paths, an absolute path, subfolders with either slash, a drive prefix, a bare ..,
    // con.txt and a folder entry; each goes in its own archive after a harmless Gomast.DB, so a
    // refusal shows nothing was written before the bad entry was seen.
    QList<QPair<QString, Entries>> archives;
    for (qsizetype i = 0; i < badNames.size(); ++i)
        archives.append({backup + QString("/bad%1.zip").arg(i), {{"Gomast.DB", "replaced"}, {badNames[i], "evil"}}});
    pythonZip(archives);
    for (qsizetype i = 0; i < badNames.size(); ++i) {
        SCOPED_TRACE(badNames[i].toStdString());
        const archive::Result r = archive::ExtractInto(archives[i].first, data);
        EXPECT_FALSE(r.ok);
        // The message quotes the offending name.
        EXPECT_TRUE(r.error.contains(badNames[i])) << r.error.toStdString();
        EXPECT_EQ(snapshot(data), before);
        // No temporary folder is left beside Data.
        EXPECT_EQ(siblings(), (QStringList{"Backup", "Data"}));
    }
    // The absolute entry did not make its file.
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}

TEST_F(ZipTest, DamagedArchiveIsRefusedInKoreanAndLeavesTheFolderAsItWas)
{
    writeFile(data + "/Gomast.DB", "current");
    const Snapshot before = snapshot(data);
    const QByteArray first = "first file, intact";
    const QByteArray second = "second file, whose stored bytes get damaged";
    pythonZip({{archive, {{"A.DB", first}, {"B.DB", second}}}, {dir.filePath("twice.zip"), {{"A.DB", first}, {"A.DB", second}}}});
    const QByteArray good = readFile(archive);

    QByteArray badCrc = good;
    // Where the second file's stored bytes begin; changing one of them breaks its CRC.
    const qsizetype at = badCrc.indexOf(second);
    ASSERT_GT(at, 0);
    badCrc[at + 3] = 'X';
    // The first local header's name length, which puts the entry's data where it is not.
    QByteArray otherNameLength = good;
    otherNameLength[26] = char(otherNameLength[26] + 1);
    const QString source = dir.filePath("secret");
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + "/A.DB", first);
    // -P encrypts the entry with a password.
    const Tool zip = run("zip", {"-qj", "-P", "secret", dir.filePath("secret.zip"), source + "/A.DB"});
    ASSERT_EQ(zip.exitCode, 0) << zip.output.toStdString();

    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no archive at all
        QString errorHas;
    };
    const QList<Case> cases{{"truncated", good.left(good.size() / 2), "압축 파일이 아닙니다"},
                            {"bad CRC", badCrc, "검사 값이 맞지 않습니다"},
                            {"not a zip", "just some text", "압축 파일이 아닙니다"},
                            {"local header unlike its listing", otherNameLength, "검사 값이 맞지 않습니다"},
                            {"one name twice", readFile(dir.filePath("twice.zip")), "같은 파일(A.DB)이 되는 항목이 둘 있습니다"},
                            {"password", readFile(dir.filePath("secret.zip")), "암호가 걸린 항목"},
                            {"missing", {}, "파일이 없습니다"}};
    for (const auto& [what, bytes, errorHas] : cases) {
        SCOPED_TRACE(what);
        // Removed first so that the missing case finds no file.
        QFile::remove(archive);
        if (!bytes.isEmpty())
            writeFile(archive, bytes);
        const archive::Result r = archive::ExtractInto(archive, data);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(errorHas)) << r.error.toStdString();
        // Nothing but the names it quotes is in Latin letters: no library's English reaches the user.
        QString words = r.error;
        // Strips the archive path in native form and the entry names, the only Latin text a
        // message may hold.
        words.remove(QDir::toNativeSeparators(archive)).remove("A.DB").remove("B.DB");
        EXPECT_FALSE(words.contains(QRegularExpression("[A-Za-z]"))) << r.error.toStdString();
        EXPECT_EQ(snapshot(data), before);
        // This test's helper folders and archives remain, and nothing else.
        EXPECT_EQ(siblings(), (QStringList{"Backup", "Data", "secret", "secret.zip", "twice.zip"}));
    }
}

TEST_F(ZipTest, TempFolderIsCreatedBesideTheTarget)
{
    fillData();
    ASSERT_TRUE(archive::ZipFolder(data, archive).ok);
    QString temp;
    const archive::Result r = archive::ExtractToTempFolderBeside(archive, data, &temp);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The temporary folder shares the target's parent but has another name.
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(data).absolutePath());
    EXPECT_NE(QFileInfo(temp).fileName(), "Data");
    EXPECT_EQ(snapshot(temp).keys(), (QStringList{".hidden", "Gomast.DB", "고객사진.jpg"}));
    // The target still holds its four files, sub/inner.txt included: extracting beside it changed
    // nothing in it.
    EXPECT_EQ(snapshot(data).size(), 4);
}

TEST_F(ZipTest, FailedWriteLeavesNoArchiveAndKeepsAnEarlierOne)
{
    writeFile(data + "/Gomast.DB", randomBytes(200 * 1024));
    // The limit lives only inside the lambda, so it is lifted before the checks run.
    const archive::Result failed = [&] {
        // 64 KiB against a 200 KiB random file: the archive cannot be written whole.
        FileSizeLimit limit(64 * 1024);
        return archive::ZipFolder(data, archive);
    }();
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
    // A failed zip leaves Backup empty, hidden temporary files included.
    EXPECT_TRUE(QDir(backup).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    writeFile(archive, "earlier archive");
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(archive::ZipFolder(data, archive).ok);
    }
    // The failed zip kept an earlier archive of the same name unchanged.
    EXPECT_EQ(snapshot(backup), (Snapshot{{"25035_140709.zip", "earlier archive"}}));
}


TEST_F(ZipTest, ExtractionThatFailsMidwayLeavesTheFolderAsItWas)
{
    const QString source = dir.filePath("src");
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + "/A.DB", "small");
    writeFile(source + "/B.DB", randomBytes(200 * 1024));
    // A.DB is small enough to write under the limit; B.DB, at 200 KiB, is not.
    ASSERT_TRUE(archive::ZipFolder(source, archive).ok);
    writeFile(data + "/A.DB", "current");
    const Snapshot before = snapshot(data);

    const archive::Result r = [&] {
        FileSizeLimit limit(64 * 1024);
        return archive::ExtractInto(archive, data);
    }();
    EXPECT_FALSE(r.ok);
    // The error names the file that could not be written.
    EXPECT_TRUE(r.error.contains("B.DB")) << r.error.toStdString();
    // Data still holds its own A.DB, not the archive's.
    EXPECT_EQ(snapshot(data), before);
    EXPECT_EQ(siblings(), (QStringList{"Backup", "Data", "src"}));
}

}

TEST_F(ZipTest, DeflatesAtTheNormalLevelAsZipToolsDo)
{
    // 200 KiB of one repeated byte, which deflate shrinks well, then 50 KiB of random bytes.
    writeFile(data + "/Gomast.DB", QByteArray(200 * 1024, 'a') + randomBytes(50 * 1024));
    ASSERT_TRUE(archive::ZipFolder(data, archive).ok);
    // Bits 1 and 2 of the general-purpose flag tell the deflate level: 0 normal, 1 maximum.
    const Tool t = run("python3", {"-c", "import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0].flag_bits & 6)", archive});
    ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
    EXPECT_EQ(t.output.trimmed(), "0");
}

TEST_F(ZipTest, ExtractionTakesOnlyTheEntriesAskedUnderTheNamesGiven)
{
    const QString twice = backup + "/twice.zip";
    pythonZip({{archive, {{"BEAUTY.SQLITE", "data"}, {"big.bin", QByteArray(40 * 1024, 'x')}}},
               {twice, {{"BEAUTY.SQLITE", "data"}, {"beauty.sqlite", "other data"}}}});
    // Takes only an entry named beauty.sqlite in any case, under the name Beauty.sqlite; an empty
    // name skips the entry.
    const archive::TakeAs database = [](const archive::Entry& e) {
        return e.name.compare("Beauty.sqlite", Qt::CaseInsensitive) == 0 ? QString("Beauty.sqlite") : QString();
    };
    QString temp;
    const archive::Result r = archive::ExtractToTempFolderBeside(archive, data, &temp, {}, database);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.fileCount, 1);
    // Skipped entries are listed by name.
    EXPECT_EQ(r.skipped, QStringList{"big.bin"});
    EXPECT_EQ(snapshot(temp), (Snapshot{{"Beauty.sqlite", "data"}}));

    // Two entries that would make the same file: neither is taken.
    QDir(temp).removeRecursively();
    const archive::Result both = archive::ExtractToTempFolderBeside(twice, data, &temp, {}, database);
    EXPECT_FALSE(both.ok);
    // The error names both clashing entries, separated by a comma.
    EXPECT_TRUE(both.error.contains("BEAUTY.SQLITE, beauty.sqlite")) << both.error.toStdString();
    // Neither was extracted, and no temporary folder remains.
    EXPECT_EQ(siblings(), (QStringList{"Backup", "Data"}));
}

// Run in a child process with the file faults preloaded; disabled so that only the tests below run it.
// Zips VELONA_CHILD_DATA into VELONA_CHILD_ARCHIVE and extracts it beside VELONA_CHILD_TARGET, each
// under the log, with writes under VELONA_CHILD_FULL failing as on a full disk; prints the results.
TEST(ZipChild, DISABLED_ZipsAndExtracts)
{
    // The log path comes from the environment, so the parent can read the operations afterwards.
    faults::Arm(0, qEnvironmentVariable("VELONA_CHILD_LOG"));
    faults::FillDisk(qEnvironmentVariable("VELONA_CHILD_FULL"));
    const archive::Result zipped = archive::ZipFolder(qEnvironmentVariable("VELONA_CHILD_DATA"),
                                                      qEnvironmentVariable("VELONA_CHILD_ARCHIVE"));
    std::printf("zip: %d %s\n", zipped.ok, zipped.error.toUtf8().constData());
    QString temp;
    const archive::Result extracted = archive::ExtractToTempFolderBeside(
        qEnvironmentVariable("VELONA_CHILD_EXTRACT_FROM"), qEnvironmentVariable("VELONA_CHILD_TARGET"), &temp);
    std::printf("extract: %d %s\n", extracted.ok, extracted.error.toUtf8().constData());
    std::printf("temp: %s\n", temp.toUtf8().constData());
    // Only when VELONA_CHILD_INTO is set is the archive also extracted over that folder.
    if (const QString into = qEnvironmentVariable("VELONA_CHILD_INTO"); !into.isEmpty())
        std::printf("into: %d\n", archive::ExtractInto(qEnvironmentVariable("VELONA_CHILD_EXTRACT_FROM"), into).ok);
    faults::Disarm();
}

TEST_F(ZipTest, FullDiskIsSaidAsSuchAndLeavesNothingBehind)
{
    fillData();
    const QString ready = dir.filePath("ready.zip");
    // An archive to extract, made in this process before any fault is armed.
    ASSERT_TRUE(archive::ZipFolder(data, ready).ok);
    const QString target = dir.filePath("Full/Data");
    ASSERT_TRUE(QDir().mkpath(target));
    const faults::ChildRun child = faults::RunChildTest(
        "ZipChild.DISABLED_ZipsAndExtracts",
        {{"VELONA_CHILD_DATA", data}, {"VELONA_CHILD_ARCHIVE", dir.filePath("Full/25035_140709.zip")},
         {"VELONA_CHILD_EXTRACT_FROM", ready}, {"VELONA_CHILD_TARGET", target}, {"VELONA_CHILD_FULL", dir.filePath("Full")}});
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    // The zip fails with its own message and gives the full-disk reason.
    EXPECT_TRUE(child.output.contains("zip: 0 압축 파일을 만들 수 없습니다") && child.output.contains("디스크 공간이 부족합니다."))
        << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("extract: 0 파일을 쓸 수 없습니다")) << child.output.toStdString();
    // The full-disk reason appears exactly twice, once for each failing call.
    EXPECT_EQ(child.output.count("디스크 공간이 부족합니다."), 2) << child.output.toStdString();
    // Full holds only the target: no archive, temporary file or temporary folder is left.
    EXPECT_EQ(QDir(dir.filePath("Full")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Data"});
}

TEST_F(ZipTest, ArchiveAndExtractedFilesAreOnTheDiskWhenReportedDone)
{
    fillData();
    const QString ready = dir.filePath("ready.zip");
    ASSERT_TRUE(archive::ZipFolder(data, ready).ok);
    const QString log = dir.filePath("ops.log");
    const QString target = dir.filePath("Restored");
    const QString into = dir.filePath("Into");
    const faults::ChildRun child = faults::RunChildTest(
        "ZipChild.DISABLED_ZipsAndExtracts", {{"VELONA_CHILD_DATA", data}, {"VELONA_CHILD_ARCHIVE", archive},
                                              {"VELONA_CHILD_EXTRACT_FROM", ready}, {"VELONA_CHILD_TARGET", target},
                                              {"VELONA_CHILD_INTO", into}, {"VELONA_CHILD_LOG", log}});
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const QStringList ops = QString::fromLocal8Bit(readFile(log)).split('\n', Qt::SkipEmptyParts);
    const auto has = [&](const QString& op) { return ops.contains(op); };
    // The archive whole on the disk under its temporary name, then its final name, then the folder
    // that names it.
    const auto renamed = std::find_if(ops.begin(), ops.end(), [&](const QString& op) {
        // The rename whose destination is the archive path.
        return op.startsWith("rename") && op.endsWith(" " + archive);
    });
    ASSERT_NE(renamed, ops.end()) << ops.join('\n').toStdString();
    // The second field of the rename line is the temporary name the archive was written under.
    const QString written = renamed->section(' ', 1, 1);
    const qsizetype at = renamed - ops.begin();
    // That temporary file was synced before the rename.
    EXPECT_TRUE(ops.indexOf("fsync " + written) >= 0 && ops.indexOf("fsync " + written) < at) << ops.join('\n').toStdString();
    // Backup itself was synced after the rename.
    EXPECT_GT(ops.indexOf("fsync " + backup, at), at) << ops.join('\n').toStdString();
    // Each extracted file.
    const QString temp = child.output.section("temp: ", 1).section('\n', 0, 0).trimmed();
    ASSERT_FALSE(temp.isEmpty()) << child.output.toStdString();
    for (const char* name : {".hidden", "Gomast.DB", "고객사진.jpg"})
        EXPECT_TRUE(has("fsync " + temp + "/" + name)) << name << "\n" << ops.join('\n').toStdString();
    // Extracted over a folder: each file moved into it, then the folder synced.
    ASSERT_TRUE(child.output.contains("into: 1")) << child.output.toStdString();
    qsizetype lastMove = -1;
    for (qsizetype i = 0; i < ops.size(); ++i)
        if (ops[i].startsWith("rename") && ops[i].section(' ', 2).startsWith(into + "/"))
            lastMove = i;
    ASSERT_GE(lastMove, 0) << ops.join('\n').toStdString();
    // Into is synced after its last file was moved in.
    EXPECT_GT(ops.indexOf("fsync " + into, lastMove), lastMove) << ops.join('\n').toStdString();
}
