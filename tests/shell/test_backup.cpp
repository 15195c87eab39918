/*
 * Tests backup to, and restore from, ZIP archives of the shop's SQLite data folder. The cases
 * cover archive names, round trips, archives made by outside tools, and damaged or hostile
 * archives. They also cover shops that a killed writer left in the middle of a transaction. The
 * BackupTest fixture gives each test its own data folder and an open data module. Helpers turn
 * tables and folders into lists and maps that compare directly, so a test can show that a refused
 * restore left every row and every byte as it was. For a crashed shop, the disabled CrashingWriter
 * test runs as a child and is killed, and sqlite3's own reading of the result is the expected
 * outcome.
 */
#include "shell/BackupArchive.h"

#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "support/FileFaults.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Converts to std::string so that gtest messages and EXPECT_EQ failures print the text readably.
std::string Str(const QString& s) { return s.toStdString(); }

// Every row of every table of the data module, as text, in table order.
QStringList Dump(TDm& dm)
{
    // Each row becomes "Table|field1|field2|…". Two dumps are therefore equal only when every
    // table holds the same rows, with the same values, in the same scan order.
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
    // Hidden files are listed too. The QMap sorts by name, so two maps compare equal only when the
    // same names hold the same bytes.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        f.open(QIODevice::ReadOnly);
        files[name] = f.readAll();
    }
    return files;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which callers check by its size.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT needs a void function; a failed open ends this helper before it writes anything.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An error for the user: Korean words around the names and paths it quotes.
bool SaidInKorean(QString error, const QStringList& quoted)
{
    // Quoted paths are removed in native separators, the form the error is expected to use. What
    // remains must be non-empty and hold no Latin letter, while digits, spaces and punctuation may
    // stay.
    for (const QString& q : quoted)
        error.remove(QDir::toNativeSeparators(q));
    return !error.isEmpty() && !error.contains(QRegularExpression("[A-Za-z]"));
}

int RunTool(const QString& program, const QStringList& args, const QString& dir = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    // Waits at most sixty seconds. A tool that crashes gives -1, so it can never pass as exit code
    // 0.
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// An archive by Info-ZIP of a database in `work` with the program's tables, after `statements`;
// empty when zip fails.
QString ZippedDatabase(const QTemporaryDir& work, const QStringList& statements)
{
    {
        // The scope closes the database before zip reads its file, so the archive holds the
        // finished file.
        db::Database database;
        database.Open(work.path());
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
        for (const QString& sql : statements)
            database.Exec(sql);
    }
    const QString archive = work.filePath("shop.zip");
    // The -j option stores the file as plain Beauty.sqlite with no folder part. An empty string
    // returned on failure lets callers ASSERT on it.
    return RunTool("zip", {"-qj", archive, work.filePath("Beauty.sqlite")}) == 0 ? archive : QString();
}

// One fixed moment for every backup, so archive names are known in advance. The name is a
// two-digit year, a two-digit month, the day with no leading zero, then hours, minutes and
// seconds.
const QDateTime When(QDate(2025, 3, 5), QTime(14, 7, 9));

class BackupTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder must come first: dm and backups are made
    // from its paths.
    TestDataFolder folder;
    std::unique_ptr<TDm> dm = std::make_unique<TDm>(folder.dataPath());
    QString backups = folder.programPath() + "/Backup";

    void addCustomer(const QString& gono, const QString& name)
    {
        // Sets only Gono and Name; the other columns keep their defaults.
        dm->Database.Exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", {gono, name});
    }
    QString backUp()
    {
        QString path;
        // With When fixed, every call within one test aims at the same archive name. EXPECT rather
        // than ASSERT lets the test go on after a failed backup.
        const archive::Result r = backup::WriteBackup(folder.dataPath(), backups, When, {}, dm.get(), &path);
        EXPECT_TRUE(r.ok) << Str(r.error);
        return path;
    }
};

}

TEST(BackupNames, DayWithoutLeadingZeroAndTheSafetyPrefix)
{
    // The month keeps two digits but the day does not: day 5 ends the date part in 035, day 15 in
    // 0315, and the first of December gives 25121. The prefix goes in front of the date.
    EXPECT_EQ(Str(backup::ArchiveName(When)), "25035_140709.zip");
    EXPECT_EQ(Str(backup::ArchiveName(QDateTime(QDate(2025, 3, 15), QTime(14, 7, 9)))), "250315_140709.zip");
    EXPECT_EQ(Str(backup::ArchiveName(QDateTime(QDate(2025, 12, 1), QTime(0, 0, 5)), "Auto_")),
              "Auto_25121_000005.zip");
    // An empty folder setting falls back to Backup beside the program; any other setting is used
    // as given.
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

    // A delete, an update and an insert, so the restore must undo all three kinds of change. The
    // ASSERT makes sure the dump really differs before the restore.
    dm->Database.Exec("DELETE FROM Gomast WHERE Gono = ?", {"00001"});
    dm->Database.Exec("UPDATE Gomast SET Name = ? WHERE Gono = ?", {"박세나", "00002"});
    addCustomer("00003", "최넷");
    ASSERT_NE(Dump(*dm), atBackup);

    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    ASSERT_TRUE(r.ok) << Str(r.error);
    // The data module's Gomast must be open again after the restore, holding the backup's two
    // customers.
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
    // unzip -t checks every entry's CRC. The Python script exits with 1, since sys.exit(True)
    // counts as 1, when testzip finds a bad entry or Beauty.sqlite is missing.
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
    // Info-ZIP zips the live data file directly, so the archive is not one of the program's own.
    ASSERT_EQ(RunTool("zip", {"-qj", archive, folder.dataPath() + "/Beauty.sqlite"}), 0);
    // Emptying Gomast makes a successful restore visible in the dump.
    dm->Database.Exec("DELETE FROM Gomast");
    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    ASSERT_TRUE(r.ok) << Str(r.error);
    EXPECT_EQ(Dump(*dm), atBackup);
}

TEST_F(BackupTest, ArchivesWithDataDescriptorsRestoreAndDamagedOnesAreRefused)
{
    addCustomer("00001", "김하나");
    addCustomer("00002", "이두리");
    addCustomer("00003", "박세나");
    const QStringList atBackup = Dump(*dm);
    QTemporaryDir work;
    const QString bsdtar = work.filePath("bsdtar.zip");
    const QString infoZip = work.filePath("zip-fd.zip");
    // Both tools run inside the data folder, so the entry is named plain Beauty.sqlite. The checks
    // below confirm that both archives use data descriptors.
    ASSERT_EQ(RunTool("bsdtar", {"--format", "zip", "-cf", bsdtar, "Beauty.sqlite"}, folder.dataPath()), 0);
    ASSERT_EQ(RunTool("zip", {"-q", "-fd", infoZip, "Beauty.sqlite"}, folder.dataPath()), 0);
    struct Case {
        QString name;
        QByteArray bytes;
        bool taken;
    };
    QList<Case> cases;
    for (const QString& made : {bsdtar, infoZip}) {
        const QByteArray sound = ReadAll(made);
        ASSERT_GT(sound.size(), 30);
        // Bit 3 of the entry's flags: its CRC and sizes follow its data.
        ASSERT_TRUE(sound.at(6) & 0x08) << Str(made);
        // The local header is 30 bytes, followed by the name and the extra field, whose lengths
        // are little-endian at offsets 26 and 28. For example, "Beauty.sqlite" adds 13, so data is
        // 43 plus the extra field's length: the first stored byte.
        const qsizetype data =
            30 + qFromLittleEndian<quint16>(sound.constData() + 26) + qFromLittleEndian<quint16>(sound.constData() + 28);
        QByteArray flipped = sound;
        // XOR with 0x5a alters a byte 40 bytes into the stored data. The restore is expected to
        // notice it through the entry's check and refuse.
        flipped[data + 40] = char(flipped[data + 40] ^ 0x5a);
        const QString tool = QFileInfo(made).completeBaseName();
        // Each tool gives three cases: the archive as made, which must restore; one with a flipped
        // byte; and one cut to two thirds of its size. The last two must both be refused.
        cases << Case{tool, sound, true} << Case{tool + ", a byte of its data flipped", flipped, false}
              << Case{tool + ", cut", sound.left(sound.size() * 2 / 3), false};
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(Str(c.name));
        const QString archive = work.filePath(QString("case%1.zip").arg(i));
        WriteAll(archive, c.bytes);
        // Removing customer 00002 before each case moves the data off the backup. A taken archive
        // then visibly brings the customer back, and a refused one must leave it missing.
        dm->Database.Exec("DELETE FROM Gomast WHERE Gono = '00002'");
        const QStringList before = Dump(*dm);
        // The data folder's bytes are taken while the connection is open, to be compared after a
        // refusal.
        const QMap<QString, QByteArray> bytes = Files(folder.dataPath());
        const backup::RestoreResult r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
        EXPECT_EQ(r.ok, c.taken) << Str(r.error);
        EXPECT_TRUE(dm->DbGomast->Active());
        if (c.taken) {
            EXPECT_EQ(r.end, backup::RestoreEnd::Restored);
            EXPECT_EQ(Dump(*dm), atBackup);
        } else {
            EXPECT_EQ(r.end, backup::RestoreEnd::Refused);
            // The error may quote the archive's path and the entry's name; every other word must
            // be Korean.
            EXPECT_TRUE(SaidInKorean(r.error, {archive, "Beauty.sqlite"})) << Str(r.error);
            EXPECT_EQ(Dump(*dm), before);
            EXPECT_EQ(Files(folder.dataPath()), bytes);
        }
    }
}

TEST_F(BackupTest, BadArchivesAreRefusedAndTheDataFolderStaysByteForByte)
{
    addCustomer("00001", "김하나");
    const QString good = backUp();
    QTemporaryDir work;
    QFile::copy(folder.dataPath() + "/Beauty.sqlite", work.filePath("Beauty.sqlite"));
    QFile(work.filePath("x")).open(QIODevice::WriteOnly);
    QFile(work.filePath("notes.txt")).open(QIODevice::WriteOnly);
    const QString truncated = work.filePath("truncated.zip");
    const QString noDatabase = work.filePath("nodb.zip");
    QFile::copy(good, truncated);
    // Cut to half the good archive's size, so its end records are missing.
    QFile(truncated).resize(QFileInfo(good).size() / 2);
    // An archive that holds only notes.txt and no database.
    ASSERT_EQ(RunTool("zip", {"-qj", noDatabase, work.filePath("notes.txt")}), 0);

    dm->Database.Exec("DELETE FROM Gomast");
    const QStringList before = Dump(*dm);
    // A refused archive never closes the connection, so the files can be compared while it is open.
    const QMap<QString, QByteArray> bytes = Files(folder.dataPath());
    for (const QString& bad : {truncated, noDatabase}) {
        SCOPED_TRACE(Str(bad));
        const archive::Result r = backup::RestoreBackup(bad, folder.dataPath(), dm.get());
        EXPECT_FALSE(r.ok);
        // Every refusal must come with an explanation for the user.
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
    // Moves the freedesktop wastebasket into a temporary folder; the check below reads its
    // Trash/files.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString first = backUp();
    // The second backup at the same moment wants the same name. The first archive must go to the
    // wastebasket, not be overwritten.
    backUp();
    EXPECT_EQ(QDir(home.filePath("Trash/files")).entryList(QDir::Files), QStringList{"25035_140709.zip"});
    qputenv("XDG_DATA_HOME", oldDataHome);
    {
        // While a transaction is open, the backup must fail. Because the earlier archive was just
        // removed, a file at its name would show that something was still written.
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
        // Four MiB of 'x' (4 << 20 bytes) lie beside the database in the archive, as an entry the
        // restore must not take.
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
    // The archive's Gomast lacks Imgpath. The error must name the table and the column, the column
    // in any letter case.
    const QString archive = ZippedDatabase(work, {"ALTER TABLE Gomast DROP COLUMN Imgpath"});
    ASSERT_FALSE(archive.isEmpty());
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
    // XDG_DATA_HOME points below a plain file, so no wastebasket can be made there. The current
    // folder is moved into home, so a write by relative path would show up in the final check.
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
    // The second backup must still succeed. The first archive, which the wastebasket refused,
    // stays as "25035_140709 (1).zip" with its bytes intact, and the notice names where it went.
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
    // Three names are an archive name followed by one or two extra suffixes; the backup removes
    // those. notes.zip.Ab12Cd has no archive name before its suffix, so it stays.
    for (const char* name :
         {"25035_140709.zip.Ab12Cd", "25035_140709.zip.Ab12Cd.x1Y2z3", "Auto_250315_090000.zip.x1Y2z3", "notes.zip.Ab12Cd"})
        QFile(backups + "/" + name).open(QIODevice::WriteOnly);
    backUp();
    EXPECT_EQ(QDir(backups).entryList(QDir::Files), (QStringList{"25035_140709.zip", "notes.zip.Ab12Cd"}));
}

namespace {

// The first column of every row that `sql` gives.
QStringList Column(db::Database& database, const QString& sql)
{
    // Reads each row's first column as text, in the order the query gives.
    db::Statement st(database.Handle(), sql);
    QStringList values;
    while (st.Step())
        values << st.Column(0).toString();
    return values;
}

// The objects of a database's schema as "type name", sorted.
QStringList Schema(db::Database& database)
{
    // Sorting on the whole "type name" text makes the list independent of creation order.
    return Column(database, "SELECT type || ' ' || name FROM sqlite_master ORDER BY 1");
}

// What a hostile archive holds beside a shop's database, and what the restore makes of it.
struct Hostile {
    const char* name;
    const char* sql;     // statements, one a line, run on the archive's database before it is zipped
    const char* python;  // writes the archive itself from sys.argv[1] (the database) to sys.argv[2]
    // Whether the restore must succeed.
    bool taken;
};

}

TEST_F(BackupTest, HostileArchivesAreRefusedOrTakenWithoutWhatIsNotTheShopsOwn)
{
    // Each case's sql runs on the archive's own database; a case with python writes its archive
    // with that script. The zip bomb deflates 300 writes of 1 MiB of zeros. "Entry longer than
    // declared" sets the uncompressed size to 4096 in both the local header (offset 22) and the
    // central record (offset 24), though the real data is larger. "Folder entries" adds a
    // parent-escaping entry, a subfolder entry and an absolute entry beside the database.
    const Hostile cases[] = {
        {"damaged pages", "", "", false},
        {"trigger", "CREATE TRIGGER Wipe AFTER INSERT ON Clinic BEGIN DELETE FROM Gomast; END", "", true},
        {"view", "CREATE VIEW Everyone AS SELECT * FROM Gomast", "", true},
        {"extra table", "CREATE TABLE Extra (x)\nINSERT INTO Extra VALUES (1)", "", true},
        {"extra unique index", "CREATE UNIQUE INDEX OneVisit ON Clinic (Gono)", "", true},
        {"table declared otherwise", "ALTER TABLE Gomast ADD COLUMN Extra TEXT DEFAULT 'x'", "", true},
        {"zip bomb", "",
         "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED)\n"
         "with z.open('Beauty.sqlite','w') as f:\n    for _ in range(300): f.write(bytes(1<<20))\nz.close()",
         false},
        {"entry longer than declared", "",
         "import sys,zipfile,struct\nz=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED)\n"
         "z.write(sys.argv[1],'Beauty.sqlite'); z.close()\nb=bytearray(open(sys.argv[2],'rb').read())\n"
         "struct.pack_into('<I',b,22,4096); c=b.find(b'PK\\x01\\x02'); struct.pack_into('<I',b,c+24,4096)\n"
         "open(sys.argv[2],'wb').write(b)",
         false},
        {"folder entries", "",
         "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED)\n"
         "z.write(sys.argv[1],'Beauty.sqlite'); z.writestr('../x','bad'); z.writestr('Images/00002.jpg','jpg')\n"
         "z.writestr('/tmp/x','bad'); z.close()",
         true},
    };
    addCustomer("00001", "김하나");
    // The reference shop and every archive's shop are built with the same tables.
    const auto newShop = [](db::Database& database, const QString& folder) {
        database.Open(folder);
        // Work files of the test, which no power cut threatens.
        database.Exec("PRAGMA synchronous=OFF");
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
    };
    QStringList program;
    {
        QTemporaryDir fresh;
        db::Database database;
        newShop(database, fresh.path());
        // Only the reference gets the PackageLink table. A restored database must therefore end up
        // with it, although no archive holds it.
        database.CreateTable(PackageLinkTableDef());
        program = Schema(database);
    }
    // Every archive first, those of Python in one run of it.
    struct Made {
        // work is declared before archive because archive's initialiser reads it.
        QTemporaryDir work;
        QStringList archived;  // the customers' names in the archive's database
        QString archive = work.filePath("hostile.zip");
    };
    // Each Made lives on the heap, so its temporary folder stays in one place while the vector
    // grows.
    std::vector<std::unique_ptr<Made>> made;
    // Text reaches Python as the hex of its UTF-8 bytes and is decoded there. Quotes, newlines and
    // Korean paths then need no escaping; "ab", for example, becomes
    // bytes.fromhex('6162').decode().
    const auto hex = [](const QString& text) { return "bytes.fromhex('" + QString::fromLatin1(text.toUtf8().toHex()) + "').decode()"; };
    // Every script is gathered into one Python program, which runs once after the loop.
    QString python = "import sys\n";
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        made.push_back(std::make_unique<Made>());
        const QTemporaryDir& work = made.back()->work;
        QStringList& archived = made.back()->archived;
        {
            db::Database database;
            newShop(database, work.path());
            // Two customers and one visit of 00002 give the cases' triggers and indexes rows to
            // act on.
            database.Exec("INSERT INTO Gomast (Gono, Name) VALUES ('00002', '박둘'), ('00003', '이셋')");
            database.Exec("INSERT INTO Clinic (Gono, GDate) VALUES ('00002', '2025-03-05')");
            for (const QString& sql : QString(c.sql).split('\n', Qt::SkipEmptyParts))
                database.Exec(sql);
            db::Statement names(database.Handle(), "SELECT Name FROM Gomast ORDER BY Gono");
            while (names.Step())
                archived << names.Column(0).toString();
        }
        const QString database = work.filePath("Beauty.sqlite");
        if (QString(c.name) == "damaged pages") {
            // One page of the customer table overwritten.
            int page = 0;
            {
                db::Database d;
                d.Open(work.path());
                db::Statement root(d.Handle(), "SELECT rootpage FROM sqlite_master WHERE name = 'Gomast'");
                ASSERT_TRUE(root.Step());
                page = root.Column(0).toInt();
            }
            QFile f(database);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so with 4096-byte pages, root page n starts at
            // (n-1)*4096. Root page 3, for example, gives offset 8200; 4000 bytes from 8 bytes in
            // cover most of that page.
            f.seek(qint64(page - 1) * 4096 + 8);
            f.write(QByteArray(4000, '\x5a'));
        }
        const QString& archive = made.back()->archive;
        if (*c.python)
            python += QString("sys.argv = ['', %1, %2]\nexec(%3)\n").arg(hex(database), hex(archive), hex(c.python));
        else
            ASSERT_EQ(RunTool("zip", {"-qj", archive, database}), 0);
    }
    ASSERT_EQ(RunTool("python3", {"-c", python}), 0);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Hostile& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString& archive = made[i]->archive;
        const QStringList before = Dump(*dm);
        const QMap<QString, QByteArray> bytes = Files(folder.dataPath());
        qint64 mostWritten = 0;
        // The callback keeps the largest byte count reported, so the test can see how far a
        // refused archive got written.
        const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get(), [&](const archive::Progress& p) {
            mostWritten = std::max(mostWritten, p.bytesDone);
        });
        EXPECT_EQ(r.ok, c.taken) << Str(r.error);
        EXPECT_TRUE(dm->DbGomast->Active());
        QStringList beside = QDir(folder.programPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Apart from Velona.ini, anything beside the data folder would be left over by the
        // restore.
        beside.removeAll("Velona.ini");
        EXPECT_EQ(beside, QStringList{"Data"}) << "nothing written beside the data folder";
        if (!c.taken) {
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_EQ(Dump(*dm), before);
            EXPECT_EQ(Files(folder.dataPath()), bytes);
            if (QString(c.name) != "damaged pages") {  // refused before it is written, or at its declared size
                EXPECT_LE(mostWritten, 4096);
            }
            continue;
        }
        QStringList names;
        // The names are read through the data module's own Gomast, so the module must have
        // reopened on the restored file.
        for (dm->DbGomast->First(); !dm->DbGomast->Eof(); dm->DbGomast->Next())
            names << dm->DbGomast->FieldByName("Name").AsString();
        EXPECT_EQ(names, made[i]->archived);
        // Triggers, views, extra tables and indexes must be gone; only the names of a fresh
        // program's objects remain.
        EXPECT_EQ(Schema(dm->Database), program);
        // The next visit of a customer keeps every customer.
        dm->Database.Exec("INSERT INTO Clinic (Gono, GDate) VALUES ('00002', '2025-03-06')");
        dm->DbGomast->Refresh();
        EXPECT_EQ(dm->DbGomast->RecordCount(), 2);
        if (QString(c.name) == "folder entries") {
            // The database is the only file taken, and the notice must name every entry that was
            // left out.
            EXPECT_EQ(r.fileCount, 1);
            for (const char* entry : {"../x", "Images/00002.jpg", "/tmp/x"})
                EXPECT_TRUE(r.notice.contains(entry)) << Str(r.notice);
        } else {
            EXPECT_TRUE(r.notice.isEmpty()) << Str(r.notice);
        }
        // The shop's own customer, for the next case.
        dm->Database.Exec("DELETE FROM Clinic");
        dm->Database.Exec("DELETE FROM Gomast");
        addCustomer("00001", "김하나");
        dm->DbGomast->Refresh();
    }
}

namespace {

// ifnull keeps a customer with no address as "Gono|Name|"; a NULL in || would make the whole row
// NULL.
const QString CustomerRows = "SELECT Gono || '|' || Name || '|' || ifnull(Juso11, '') FROM Gomast ORDER BY Gono";

// Rows of Gomast as sqlite3 itself reads them from the database file in folder, with whatever lies
// beside it; its error, when it cannot read them.
QStringList CustomersBySqlite3(const QString& folder)
{
    QProcess p;
    // Merging the channels puts sqlite3's errors in the list, so an unreadable database gives
    // error lines instead of rows.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // sqlite3 opens the file where it lies, so a hot journal or log beside it is applied as
    // sqlite3 itself applies it.
    p.start("sqlite3", {"-batch", QDir(folder).filePath("Beauty.sqlite"), CustomerRows});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A transaction left open: a small cache spills its change of every address into the database file
// (or the log) before it ends. The new text is as long as the old, so that each page written stays
// whole by itself and only the journal tells that it never was.
const QString Unfinished = "PRAGMA cache_size=10; BEGIN; UPDATE Gomast SET Juso11 = replace(Juso11, '주소', 'HALF__');";
// The same in a write-ahead log that holds a committed transaction before it.
const QString UnfinishedInLog = "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                "INSERT INTO Gomast (Gono, Name) VALUES ('09001', '로그에만 있는 고객');"
                                "UPDATE Gomast SET Name = '로그에서 바뀐 이름' WHERE Gono = '00002';" + Unfinished;

// A shop's folder as a crash left it: a writer ran `sql` on a shop of many customers and was killed
// with its last transaction open and partly written (pages of the database, or frames of the log).
void CrashMidTransaction(const QString& folder, const QString& sql)
{
    {
        // 2000 customers are committed in one transaction, with Gono padded to five digits: 42
        // becomes 00042, "고객 42", "주소 42".
        db::Database database;
        database.Open(folder);
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
        db::Transaction tx(database);
        for (int i = 1; i <= 2000; ++i)
            database.Exec("INSERT INTO Gomast (Gono, Name, Juso11) VALUES (?, ?, ?)",
                          {QString("%1").arg(i, 5, 10, QChar('0')), QString("고객 %1").arg(i), QString("주소 %1").arg(i)});
        tx.Commit();
    }
    QProcess writer;
    // The child is this test binary, running the disabled CrashingWriter test, with the database
    // and the SQL handed over in environment variables.
    faults::StartChildTest(writer, "CrashingWriter.DISABLED_HoldsItsTransactionOpen",
                           {{"VELONA_CRASH_DB", QDir(folder).filePath("Beauty.sqlite")}, {"VELONA_CRASH_SQL", sql}});
    QByteArray output;
    // Reads until the child reports its transaction open, or sixty seconds pass with no output.
    // Killing it then ends it with neither a commit nor a rollback.
    while (!output.contains("transaction open\n") && writer.waitForReadyRead(60000))
        output += writer.readAll();
    writer.kill();
    writer.waitForFinished();
    ASSERT_TRUE(output.contains("transaction open\n")) << output.toStdString();
}

}

// Run in a child process; disabled so that only the tests below run it.
TEST(CrashingWriter, DISABLED_HoldsItsTransactionOpen)
{
    // The database is opened through the sqlite3 API itself, so nothing but the given SQL runs on
    // it.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(qgetenv("VELONA_CRASH_DB").constData(), &h), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(h, qgetenv("VELONA_CRASH_SQL").constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    std::printf("transaction open\n");
    // stdout into a pipe is buffered. Without the flush, the parent would wait for the marker in
    // vain.
    std::fflush(stdout);
    // Blocks on stdin, so the process and its open transaction last until the kill.
    std::getchar();  // until it is killed
}

TEST_F(BackupTest, ArchiveOfACrashedShopRestoresAsSqliteReadsItWithItsJournalOrLog)
{
    struct Case {
        const char* name;
        QString sql;
        QString companion;  // the file beside the database that it cannot be read without
        // 2000 for the journal, whose rollback undoes the update; 2001 for the log, whose
        // committed insert counts.
        int customers;
    };
    const Case cases[] = {
        {"rollback journal", Unfinished, "Beauty.sqlite-journal", 2000},
        {"write-ahead log", UnfinishedInLog, "Beauty.sqlite-wal", 2001},
    };
    addCustomer("00001", "김하나");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString crashed = work.filePath("crashed");
        QDir().mkpath(crashed);
        CrashMidTransaction(crashed, c.sql);
        const QStringList files = QDir(crashed).entryList(QDir::Files);
        // Without its companion file the crash would not test anything.
        ASSERT_TRUE(files.contains(c.companion)) << Str(files.join(','));
        QDir().mkpath(work.filePath("alone"));
        // A copy of the database file alone, read below without its companion.
        QFile::copy(crashed + "/Beauty.sqlite", work.filePath("alone/Beauty.sqlite"));
        const QStringList alone = CustomersBySqlite3(work.filePath("alone"));

        QStringList args{"-qj", work.filePath("zip.zip")};
        for (const QString& f : files)
            args << crashed + "/" + f;
        ASSERT_EQ(RunTool("zip", args), 0);
        // Two archives of every file of the crashed folder: one from Info-ZIP and one from the
        // program's own ZipFolder.
        ASSERT_TRUE(archive::ZipFolder(crashed, work.filePath("libzip.zip")).ok);
        for (const char* tool : {"zip", "libzip"}) {
            SCOPED_TRACE(tool);
            const QString archive = work.filePath(QString(tool) + ".zip");
            const QString unzipped = work.filePath(QString(tool) + "-unzipped");
            ASSERT_EQ(RunTool("unzip", {"-q", archive, "-d", unzipped}), 0);
            // sqlite3 reading the unzipped folder, companion included, gives the rows the restore
            // must produce.
            const QStringList expected = CustomersBySqlite3(unzipped);
            ASSERT_EQ(expected.size(), c.customers) << Str(expected.mid(0, 3).join('\n'));
            ASSERT_EQ(expected.filter("HALF"), QStringList{});
            // Read alone, the database file holds what never was, lacks what was committed, or is damaged.
            ASSERT_NE(alone, expected);

            const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
            ASSERT_TRUE(r.ok) << Str(r.error);
            EXPECT_EQ(Column(dm->Database, CustomerRows), expected);
            EXPECT_TRUE(r.notice.isEmpty()) << Str(r.notice);
            // The journal or log must not come into the data folder alongside the restored
            // database.
            EXPECT_EQ(QDir(folder.dataPath()).entryList(QDir::Files), QStringList{"Beauty.sqlite"});
        }
    }
}

TEST_F(BackupTest, JournalOrLogIsFoundInAnyLetterCaseAndALinkedFolderOrCutJournalIsRefused)
{
    QTemporaryDir work;
    const QString journalShop = work.filePath("journal");
    const QString logShop = work.filePath("log");
    QDir().mkpath(journalShop);
    QDir().mkpath(logShop);
    CrashMidTransaction(journalShop, Unfinished);
    CrashMidTransaction(logShop, UnfinishedInLog);
    // Every reading and every case works on a fresh copy, because sqlite3 reading a hot journal or
    // log may change the files.
    const auto copyOf = [&](const QString& shop, const QString& name) {
        const QString copy = work.filePath(name);
        QDir().mkpath(copy);
        for (const QString& f : QDir(shop).entryList(QDir::Files))
            QFile::copy(shop + "/" + f, copy + "/" + f);
        return copy;
    };
    const QStringList journalRows = CustomersBySqlite3(copyOf(journalShop, "journal-read"));
    const QStringList logRows = CustomersBySqlite3(copyOf(logShop, "log-read"));
    ASSERT_EQ(journalRows.size(), 2000);
    ASSERT_EQ(logRows.size(), 2001);
    ASSERT_EQ(journalRows.filter("HALF") + logRows.filter("HALF"), QStringList{});

    // The journal's first header: its record count, sector size and page size.
    const QByteArray journal = ReadAll(journalShop + "/Beauty.sqlite-journal");
    ASSERT_GT(journal.size(), 28);
    // Values are big-endian. Records start one sector in, and each is a page with a 4-byte page
    // number before it and a 4-byte checksum after it. With sectors of 512 and pages of 4096, two
    // whole records need 512 + 2 × 4104 = 8720 bytes.
    const quint32 promised = qFromBigEndian<quint32>(journal.constData() + 8);
    const qint64 sector = qFromBigEndian<quint32>(journal.constData() + 20);
    const qint64 page = qFromBigEndian<quint32>(journal.constData() + 24);
    ASSERT_GE(promised, 2u);
    ASSERT_GE(journal.size(), sector + 2 * (page + 8));
    // Makes a change that renames one file in a shop folder, failing if the rename fails.
    const auto rename = [](const QString& from, const QString& to) {
        return [from, to](const QString& shop) { ASSERT_TRUE(QFile::rename(shop + "/" + from, shop + "/" + to)); };
    };
    // Makes a change that rewrites a shop's journal through a function on its bytes.
    const auto journalBytes = [](const std::function<void(QByteArray&)>& change) {
        return [change](const QString& shop) {
            QByteArray bytes = ReadAll(shop + "/Beauty.sqlite-journal");
            change(bytes);
            WriteAll(shop + "/Beauty.sqlite-journal", bytes);
        };
    };
    struct Case {
        const char* name;
        bool log;
        std::function<void(const QString& shop)> change;
        bool taken;
    };
    // With sectors of 512 and pages of 4096, the cut at sector + (page + 8) * 3 / 2 is 6668 bytes,
    // halfway through the second record. The flipped byte at sector + 4 + page - 200 lies in the
    // first record's page, 200 bytes before its end.
    const Case cases[] = {
        {"journal in small letters", false, rename("Beauty.sqlite-journal", "beauty.sqlite-journal"), true},
        {"journal in capitals", false, rename("Beauty.sqlite-journal", "BEAUTY.SQLITE-JOURNAL"), true},
        {"log and its index in capitals", true,
         [&](const QString& shop) {
             rename("Beauty.sqlite-wal", "BEAUTY.SQLITE-WAL")(shop);
             rename("Beauty.sqlite-shm", "Beauty.SQLITE-SHM")(shop);
         },
         true},
        {"journal as a link", false,
         [&](const QString& shop) {
             rename("Beauty.sqlite-journal", "kept-journal")(shop);
             ASSERT_TRUE(QFile::link(shop + "/kept-journal", shop + "/Beauty.sqlite-journal"));
         },
         false},
        {"journal as a folder", false,
         [](const QString& shop) {
             ASSERT_TRUE(QFile::remove(shop + "/Beauty.sqlite-journal"));
             ASSERT_TRUE(QDir(shop).mkdir("Beauty.sqlite-journal"));
         },
         false},
        {"journal shorter than its header", false, journalBytes([](QByteArray& b) { b.truncate(100); }), false},
        {"journal ending inside the records its header promises", false,
         journalBytes([&](QByteArray& b) { b.truncate(sector + (page + 8) * 3 / 2); }), false},
        {"journal record failing its checksum", false,
         journalBytes([&](QByteArray& b) { b[sector + 4 + page - 200] = char(b[sector + 4 + page - 200] ^ 1); }), false},
    };
    addCustomer("00001", "김하나");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString shop = copyOf(c.log ? logShop : journalShop, QString("case%1").arg(i));
        c.change(shop);
        const QString archive = work.filePath(QString("case%1.zip").arg(i));
        // System is added to the listing so the journal link is listed too.
        const QStringList entries = QDir(shop).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // bsdtar runs inside the shop folder, so entries keep their names and letter case.
        ASSERT_EQ(RunTool("bsdtar", QStringList{"--format", "zip", "-cf", archive} + entries, shop), 0);
        const QStringList before = Column(dm->Database, CustomerRows);

        const backup::RestoreResult r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
        EXPECT_EQ(r.ok, c.taken) << Str(r.error);
        const QStringList after = Column(dm->Database, CustomerRows);
        EXPECT_EQ(after.filter("HALF"), QStringList{});
        if (c.taken) {
            EXPECT_EQ(after, c.log ? logRows : journalRows);
        } else {
            EXPECT_EQ(r.end, backup::RestoreEnd::Refused);
            EXPECT_TRUE(r.error.contains("Beauty.sqlite-journal")) << Str(r.error);
            // The journal may be quoted as a file or, when it is a folder, with a trailing slash.
            EXPECT_TRUE(SaidInKorean(r.error, {"Beauty.sqlite-journal/", "Beauty.sqlite-journal"})) << Str(r.error);
            EXPECT_EQ(after, before);
        }
        // In every case, taken or refused, only Beauty.sqlite is in the data folder afterwards.
        EXPECT_EQ(QDir(folder.dataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Beauty.sqlite"});
    }
}

TEST_F(BackupTest, RestoredCountersAreTheHigherOfTheHighestRowAndANumericCounter)
{
    QTemporaryDir work;
    QStringList rows;
    // QStringList(3, …) gives three identical inserts for each table.
    for (const char* table : {"Clinic", "Barcode"})
        rows << QStringList(3, QString("INSERT INTO %1 DEFAULT VALUES").arg(table));
    // Clinic has 3 rows and counter 'abc'; Account had one row, since deleted, and counter 'abc';
    // Barcode has 3 rows and counter 500. The higher of the highest row and a numeric counter then
    // gives Clinic 3, Account 0 and Barcode 500.
    const QString archive = ZippedDatabase(work, rows + QStringList{
        "INSERT INTO Account DEFAULT VALUES", "DELETE FROM Account",
        "UPDATE sqlite_sequence SET seq = 'abc' WHERE name IN ('Clinic', 'Account')",
        "UPDATE sqlite_sequence SET seq = 500 WHERE name = 'Barcode'"});
    ASSERT_FALSE(archive.isEmpty());
    const backup::RestoreResult r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    ASSERT_TRUE(r.ok) << Str(r.error);
    EXPECT_EQ(Column(dm->Database, "SELECT name || '=' || seq || ' ' || typeof(seq) FROM sqlite_sequence "
                                   "WHERE name IN ('Account', 'Barcode', 'Clinic') ORDER BY name"),
              (QStringList{"Account=0 integer", "Barcode=500 integer", "Clinic=3 integer"}));
    // The next rows take the numbers after them.
    for (const char* table : {"Account", "Barcode", "Clinic"})
        dm->Database.Exec(QString("INSERT INTO %1 DEFAULT VALUES").arg(table));
    // The new rows take 1, 501 and 4, each one past its restored counter.
    EXPECT_EQ(Column(dm->Database, "SELECT max(Num) FROM Account UNION ALL SELECT max(No) FROM Barcode "
                                   "UNION ALL SELECT max(No) FROM Clinic"),
              (QStringList{"1", "501", "4"}));
}

TEST_F(BackupTest, RestoreRefusesAJournalThatNamesAnotherFile)
{
    QTemporaryDir work;
    const QString crashed = work.filePath("crashed");
    QDir().mkpath(crashed);
    CrashMidTransaction(crashed, Unfinished);
    // A journal that names a super-journal is undone only when that file lists it, and the file then
    // deleted; otherwise the unfinished transaction counts as done.
    const QString victim = work.filePath("victim.txt");
    QFile(victim).open(QIODevice::WriteOnly);
    {
        // The victim's path is followed by its length and the sum of its bytes, both as big-endian
        // 32-bit words, then eight fixed bytes.
        const QByteArray name = QFile::encodeName(victim);
        quint32 sum = 0;
        for (const char c : name)
            sum += quint32(c);
        QByteArray record = name + QByteArray(8, '\0');
        qToBigEndian(quint32(name.size()), record.data() + name.size());
        qToBigEndian(sum, record.data() + name.size() + 4);
        record += QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        QFile journal(crashed + "/Beauty.sqlite-journal");
        // Appended, so the journal keeps its own records ahead of this tail.
        ASSERT_TRUE(journal.open(QIODevice::Append));
        journal.write(record);
    }
    const QString archive = work.filePath("crashed.zip");
    ASSERT_TRUE(archive::ZipFolder(crashed, archive).ok);
    addCustomer("00001", "김하나");
    const QStringList before = Dump(*dm);

    const archive::Result r = backup::RestoreBackup(archive, folder.dataPath(), dm.get());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("Beauty.sqlite-journal")) << Str(r.error);
    // The named file must still exist after the refusal, and the data module must be unchanged.
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_EQ(Dump(*dm), before);
}
