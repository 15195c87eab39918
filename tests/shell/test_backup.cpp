#include "shell/BackupArchive.h"

#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string Str(const QString& s) { return s.toStdString(); }

// Every row of every table of the data module, as text, in table order.
QStringList Dump(TDm& dm)
{
    QStringList rows;
    for (const db::TableDef& def : TableSet()) {
        db::Table t(dm.Database, def.name);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values{def.name};
            for (int i = 0; i < t.FieldCount(); ++i)
                values << t.Fields(i).AsString();
            rows << values.join('|');
        }
    }
    return rows;
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> Files(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        f.open(QIODevice::ReadOnly);
        files[name] = f.readAll();
    }
    return files;
}

int RunTool(const QString& program, const QStringList& args, const QString& dir = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

const QDateTime When(QDate(2025, 3, 5), QTime(14, 7, 9));

class BackupTest : public ::testing::Test {
protected:
    TestDataFolder folder;
    std::unique_ptr<TDm> dm = std::make_unique<TDm>(folder.dataPath());
    QString backups = folder.programPath() + "/Backup";

    void addCustomer(const QString& gono, const QString& name)
    {
        dm->Database.Exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", {gono, name});
    }
    QString backUp()
    {
        QString path;
        const archive::Result r = backup::WriteBackup(folder.dataPath(), backups, When, {}, dm.get(), &path);
        EXPECT_TRUE(r.ok) << Str(r.error);
        return path;
    }
};

}

TEST(BackupNames, DayWithoutLeadingZeroAndTheSafetyPrefix)
{
    EXPECT_EQ(Str(backup::ArchiveName(When)), "25035_140709.zip");
    EXPECT_EQ(Str(backup::ArchiveName(QDateTime(QDate(2025, 3, 15), QTime(14, 7, 9)))), "250315_140709.zip");
    EXPECT_EQ(Str(backup::ArchiveName(QDateTime(QDate(2025, 12, 1), QTime(0, 0, 5)), "Auto_")),
              "Auto_25121_000005.zip");
    EXPECT_EQ(Str(backup::BackupFolder("")), Str(ProgramFile("Backup")));
    EXPECT_EQ(Str(backup::BackupFolder("D:/Shop")), "D:/Shop");
}

TEST_F(BackupTest, RoundTripBringsEveryTableBackAndReopensThem)
{
    addCustomer("00001", "김하나");
    addCustomer("00002", "이두리");
    const QStringList atBackup = Dump(*dm);
    const QString archive = backUp();
    EXPECT_EQ(QFileInfo(archive).fileName(), "25035_140709.zip");

    dm->Database.Exec("DELETE FROM Gomast WHERE Gono = ?", {"00001"});
    dm->Database.Exec("UPDATE Gomast SET Name = ? WHERE Gono = ?", {"박세나", "00002"});
    addCustomer("00003", "최넷");
    ASSERT_NE(Dump(*dm), atBackup);

    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    ASSERT_TRUE(r.ok) << Str(r.error);
    EXPECT_TRUE(dm->DbGomast->Active());
    EXPECT_EQ(dm->DbGomast->RecordCount(), 2);
    EXPECT_EQ(Dump(*dm), atBackup);
    // Nothing of the work folders is left beside the data folder.
    EXPECT_EQ(QDir(folder.programPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Backup", "Data"}));
}

TEST_F(BackupTest, ArchiveReadsInZipToolsWeDidNotWrite)
{
    const QString archive = backUp();
    EXPECT_EQ(RunTool("unzip", {"-tq", archive}), 0);
    EXPECT_EQ(RunTool("python3", {"-c", "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                    "sys.exit(z.testzip() is not None or 'Beauty.sqlite' not in z.namelist())",
                              archive}),
              0);
}

TEST_F(BackupTest, InfoZipArchiveOfTheDataFolderRestores)
{
    addCustomer("00001", "김하나");
    const QStringList atBackup = Dump(*dm);
    const QString archive = backups + "/infozip.zip";
    QDir().mkpath(backups);
    ASSERT_EQ(RunTool("zip", {"-qj", archive, folder.dataPath() + "/Beauty.sqlite"}), 0);
    dm->Database.Exec("DELETE FROM Gomast");
    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    ASSERT_TRUE(r.ok) << Str(r.error);
    EXPECT_EQ(Dump(*dm), atBackup);
}

TEST_F(BackupTest, BadArchivesAreRefusedAndTheDataFolderStaysByteForByte)
{
    addCustomer("00001", "김하나");
    const QString good = backUp();
    QTemporaryDir work;
    QFile::copy(folder.dataPath() + "/Beauty.sqlite", work.filePath("Beauty.sqlite"));
    QFile(work.filePath("x")).open(QIODevice::WriteOnly);
    QFile(work.filePath("notes.txt")).open(QIODevice::WriteOnly);
    const QString traversal = work.filePath("traversal.zip");
    const QString absolute = work.filePath("absolute.zip");
    const QString truncated = work.filePath("truncated.zip");
    const QString noDatabase = work.filePath("nodb.zip");
    ASSERT_EQ(RunTool("python3", {"-c", "import sys,zipfile\n"
                                    "for n in ('../x','/tmp/x'):\n"
                                    "  z=zipfile.ZipFile(sys.argv[1] if n[0]=='.' else sys.argv[2],'w',zipfile.ZIP_DEFLATED)\n"
                                    "  z.write(sys.argv[3],'Beauty.sqlite'); z.writestr(n,'bad'); z.close()",
                              traversal, absolute, work.filePath("Beauty.sqlite")}),
              0);
    QFile::copy(good, truncated);
    QFile(truncated).resize(QFileInfo(good).size() / 2);
    ASSERT_EQ(RunTool("zip", {"-qj", noDatabase, work.filePath("notes.txt")}), 0);

    dm->Database.Exec("DELETE FROM Gomast");
    const QStringList before = Dump(*dm);
    // A refused archive never closes the connection, so the files can be compared while it is open.
    const QMap<QString, QByteArray> bytes = Files(folder.dataPath());
    for (const QString& bad : {traversal, absolute, truncated, noDatabase}) {
        SCOPED_TRACE(Str(bad));
        const archive::Result r = backup::RestoreBackup(bad, folder.dataPath(), dm.get());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(dm->DbGomast->Active());
        EXPECT_EQ(Dump(*dm), before);
    }
    EXPECT_EQ(Files(folder.dataPath()), bytes);
}

TEST_F(BackupTest, NoArchiveWhileATransactionIsOpenAndSameNameGoesToTheWastebasket)
{
    QTemporaryDir home;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString first = backUp();
    backUp();
    EXPECT_EQ(QDir(home.filePath("Trash/files")).entryList(QDir::Files), QStringList{"25035_140709.zip"});
    qputenv("XDG_DATA_HOME", oldDataHome);
    {
        db::Transaction open(dm->Database);
        addCustomer("00001", "김하나");
        QFile::remove(first);
        const archive::Result r = backup::WriteBackup(folder.dataPath(), backups, When, {}, dm.get(), nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(QFile::exists(first));
    }
}

TEST_F(BackupTest, RestoreTakesTheDatabaseAloneOfWhatAnArchiveHolds)
{
    addCustomer("00001", "김하나");
    const QStringList atBackup = Dump(*dm);
    QTemporaryDir work;
    QFile::copy(folder.dataPath() + "/Beauty.sqlite", work.filePath("Beauty.sqlite"));
    {
        QFile big(work.filePath("big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(4 << 20, 'x'));
    }
    const QString archive = work.filePath("extra.zip");
    ASSERT_EQ(RunTool("zip", {"-qj", archive, work.filePath("Beauty.sqlite"), work.filePath("big.bin")}), 0);
    dm->Database.Exec("DELETE FROM Gomast");

    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    ASSERT_TRUE(r.ok) << Str(r.error);
    EXPECT_EQ(r.fileCount, 1);
    EXPECT_EQ(Dump(*dm), atBackup);
    EXPECT_EQ(QDir(folder.dataPath()).entryList(QDir::Files), QStringList{"Beauty.sqlite"});
}

TEST_F(BackupTest, RestoreRefusesADatabaseWhoseTablesLackTheirFields)
{
    QTemporaryDir work;
    {
        db::Database other;
        other.Open(work.path());
        for (const db::TableDef& def : TableSet())
            other.CreateTable(def);
        other.Exec("ALTER TABLE Gomast DROP COLUMN Imgpath");
    }
    const QString archive = work.filePath("old.zip");
    ASSERT_EQ(RunTool("zip", {"-qj", archive, work.filePath("Beauty.sqlite")}), 0);
    addCustomer("00001", "김하나");
    const QStringList before = Dump(*dm);
    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("Gomast") && r.error.contains("Imgpath", Qt::CaseInsensitive)) << Str(r.error);
    EXPECT_TRUE(dm->DbGomast->Active());
    EXPECT_EQ(Dump(*dm), before);
}

TEST_F(BackupTest, ArchiveTheWastebasketRefusesStaysInTheBackupFolderUnderANewName)
{
    QTemporaryDir home;
    QFile(home.filePath("plain-file")).open(QIODevice::WriteOnly);
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.filePath("plain-file/share").toUtf8());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());
    const QString first = backUp();
    const QByteArray firstBytes = [&] {
        QFile f(first);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QString path;
    const archive::Result second = backup::WriteBackup(folder.dataPath(), backups, When, {}, dm.get(), &path);
    QDir::setCurrent(previous);
    qputenv("XDG_DATA_HOME", oldDataHome);
    ASSERT_TRUE(second.ok) << Str(second.error);
    EXPECT_EQ(QDir(backups).entryList(QDir::Files), (QStringList{"25035_140709 (1).zip", "25035_140709.zip"}));
    EXPECT_EQ(Files(backups).value("25035_140709 (1).zip"), firstBytes);
    EXPECT_TRUE(second.notice.contains(QDir::toNativeSeparators(backups + "/25035_140709 (1).zip"))) << Str(second.notice);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"plain-file"});
}

TEST_F(BackupTest, WhatAKilledBackupLeftIsRemovedByTheNext)
{
    QDir().mkpath(backups);
    for (const char* name : {"25035_140709.zip.Ab12Cd", "Auto_250315_090000.zip.x1Y2z3", "notes.zip.Ab12Cd"})
        QFile(backups + "/" + name).open(QIODevice::WriteOnly);
    backUp();
    EXPECT_EQ(QDir(backups).entryList(QDir::Files), (QStringList{"25035_140709.zip", "notes.zip.Ab12Cd"}));
}
