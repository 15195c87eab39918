/*
 * Checks that start-up set-up builds, upgrades and keeps the data folder's tables to match the
 * TableSet declarations. Each test gets a temporary program folder, engine config, scripted
 * dialogs and a fixed clock. start() runs CreateTables and then UpgradeTables, and requires that
 * no dialog appeared. prepare() builds an older data folder before the first start, with the
 * stored version written into the ini by hand. dumpAll() snapshots every declared table, so a
 * repeated start can be compared text for text. Failure cases check the one dialog shown, the
 * engine log and the files left behind.
 */
#include "data/CreateDB.h"

#include "data/ParadoxChange.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FaultyDisk.h"
#include "platform/db/Table.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TempEngineConfig.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// gtest prints std::string values readably in failure messages, so QStrings are converted before
// comparing.
std::string Str(const QString& s) { return s.toStdString(); }

// Everything of a table that set-up may touch: its columns, its indexes and its rows.
QString Dump(db::Database& database, const QString& table)
{
    QStringList out;
    for (const db::ColumnInfo& c : database.Columns(table))
        out << QString("col %1 %2 %3").arg(c.name).arg(int(c.type)).arg(c.size);
    // Each index becomes one line; a field gets " desc" when its flag at the same position k is
    // set.
    for (const db::IndexInfo& i : database.Indexes(table)) {
        QStringList parts;
        for (int k = 0; k < i.fields.size(); ++k)
            parts << i.fields[k] + (i.descending[k] ? " desc" : "");
        out << QString("idx %1 (%2)%3").arg(i.name, parts.join(", "), i.unique ? " unique" : "");
    }
    // Rows are read from first to last through a Table, with the field values of a row joined by
    // '|'. A changed value, column type, width or index therefore changes the dump.
    db::Table rows(database, table);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList values;
        for (int f = 0; f < rows.FieldCount(); ++f)
            values << rows.Fields(f).AsString();
        out << "row " + values.join('|');
    }
    return out.join('\n');
}

class CreateDb : public ::testing::Test {
protected:
    TempProgramFolder program;
    TempEngineConfig config;
    ScriptedDialogs dialogs;
    // The clock is fixed so the BackupDate written into the new Setup row can be predicted by the
    // first test.
    RecordingClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};

    QString dataFolder() const { return program.file("Data"); }
    IniFile velona() const { return IniFile(program.file("Velona.ini")); }

    // An ASSERT inside this void helper returns only from start(). The failure is still recorded,
    // but the calling test carries on.
    void start()
    {
        ASSERT_TRUE(CreateTables());
        UpgradeTables();
        // On failure, the text of the last dialog is printed so the unexpected message can be
        // seen.
        EXPECT_TRUE(dialogs.shown().isEmpty()) << Str(dialogs.last());
    }

    // A data folder made before this run: the given tables, created with their declarations.
    void prepare(const QList<db::TableDef>& tables)
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        // The given declarations may be edited copies of TableSet entries, so the folder holds an
        // older layout that the upgrade must meet.
        db::Database database;
        database.Open(dataFolder());
        for (const db::TableDef& def : tables)
            database.CreateTable(def);
    }

    // Every declared table is dumped in TableSet order, with a blank line between tables.
    QString dumpAll()
    {
        db::Database database;
        database.Open(dataFolder());
        QStringList out;
        for (const db::TableDef& def : TableSet())
            out << Dump(database, def.name);
        return out.join("\n\n");
    }
};

}

// A first start on an empty program folder must create all declared tables, their indexes and a
// single Setup row.
TEST_F(CreateDb, FirstStartCreatesEveryTableWithItsFieldsAndIndexesAndTheSettingsRow)
{
    start();
    db::Database database;
    database.Open(dataFolder());
    // No extra table may exist, so the count of table names must equal the count of declarations.
    EXPECT_EQ(database.TableNames().size(), TableSet().size());
    for (const db::TableDef& def : TableSet()) {
        SCOPED_TRACE(Str(def.name));
        const QList<db::ColumnInfo> columns = database.Columns(def.name);
        ASSERT_EQ(columns.size(), def.fields.size());
        for (int i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(Str(columns[i].name), Str(def.fields[i].name));
            EXPECT_EQ(columns[i].type, def.fields[i].type);
            // Width is compared only for String fields, because the declarations give other types
            // a size of 0.
            if (def.fields[i].type == db::FieldType::String) {
                EXPECT_EQ(columns[i].size, def.fields[i].size);
            }
        }
        EXPECT_TRUE(database.IndexesExist(def));
        for (const db::IndexDef& index : def.indexes) {
            // Indexes are matched by name. A declared index that is absent from the database is
            // already caught by IndexesExist above.
            for (const db::IndexInfo& info : database.Indexes(def.name)) {
                if (info.name != index.name)
                    continue;
                EXPECT_EQ(info.fields, index.fields);
                for (int k = 0; k < index.fields.size(); ++k)
                    EXPECT_EQ(info.descending[k], index.descending.contains(index.fields[k]));
            }
        }
    }

    db::Table setup(database, "Setup");
    setup.Open();
    ASSERT_EQ(setup.RecordCount(), 1);
    // BackupDate is the recording clock's day, and BackupPath is the program folder's Backup
    // subfolder.
    EXPECT_EQ(Str(setup.FieldByName("BackupDate").AsString()), "2026-03-02");
    EXPECT_EQ(Str(setup.FieldByName("BackupPath").AsString()), Str(program.file("Backup")));
    // On a first start all four creation flags are expected to be set. The next test expects none
    // of them on a repeat start.
    EXPECT_TRUE(SetupCreated && GomastCreated && SalesCreated && SalesTemp2Created);
    // After any successful start the version ini must read 52.
    EXPECT_EQ(velona().ReadInteger("VerInfo", "Ver", 0), 52);
}

// A repeat start must leave every column, index and row exactly as it was, and must create
// nothing.
TEST_F(CreateDb, SecondStartChangesNothing)
{
    start();
    const QString before = dumpAll();
    start();
    EXPECT_EQ(Str(dumpAll()), Str(before));
    EXPECT_FALSE(SetupCreated || GomastCreated || SalesCreated || SalesTemp2Created);
}

// The old cash-book layout has its key field named No, keyed on No, with iGDate over GDate and No
// and no lookups. At stored version 51 the upgrade must rename the field to Num and rebuild the
// index.
TEST_F(CreateDb, CashBookKeyedOnNoAtVersion51IsRenamedWithItsRowsAndIndexesRebuilt)
{
    db::TableDef old = *FindTableDef("Account");
    old.fields[0].name = "No";
    old.primaryKey = {"No"};
    old.indexes = {{"iGDate", {"GDate", "No"}, {}}};
    old.lookups.clear();
    prepare({old});
    {
        db::Database database;
        database.Open(dataFolder());
        // The single row uses key 7, which must still be found under Num after the rename.
        database.Exec("INSERT INTO Account (No, GDate, GaejungCode, Inpay) VALUES (7, '2025-01-05', '1001', 5000)");
    }
    velona().WriteInteger("VerInfo", "Ver", 51);

    start();
    db::Database database;
    database.Open(dataFolder());
    EXPECT_EQ(Str(database.Columns("Account").first().name), "Num");
    EXPECT_TRUE(database.IndexesExist(*FindTableDef("Account")));
    for (const db::IndexInfo& index : database.Indexes("Account")) {
        if (index.name == "iGDate") {
            // The rebuilt iGDate now covers GDate and Num, matching the current declaration.
            EXPECT_EQ(index.fields, (QStringList{"GDate", "Num"}));
        }
    }
    db::Table account(database, "Account");
    account.Open();
    ASSERT_EQ(account.RecordCount(), 1);
    EXPECT_EQ(account.FieldByName("Num").AsInteger(), 7);
    EXPECT_EQ(account.FieldByName("Inpay").AsFloat(), 5000.0);
}

// Setup without Title at stored version 2 must gain exactly one column, placed last.
TEST_F(CreateDb, VersionTwoAddsTheMissingTitleAtTheEndOfSetup)
{
    db::TableDef old = *FindTableDef("Setup");
    old.fields.removeIf([](const db::FieldDef& f) { return f.name == "Title"; });
    prepare({old});
    velona().WriteInteger("VerInfo", "Ver", 2);

    start();
    db::Database database;
    database.Open(dataFolder());
    const QList<db::ColumnInfo> columns = database.Columns("Setup");
    EXPECT_EQ(columns.size(), old.fields.size() + 1);
    EXPECT_EQ(Str(columns.last().name), "Title");
    EXPECT_EQ(velona().ReadInteger("VerInfo", "Ver", 0), 52);
}

TEST_F(CreateDb, SalesOfVersionThreeGetsItsThreeColumns)
{
    db::TableDef old = *FindTableDef("Sales");
    // Names are removed without regard to case, so the three columns are dropped whatever their
    // declared spelling.
    old.fields.removeIf([](const db::FieldDef& f) {
        return QStringList{"Gjong", "Damdang", "DamdangPay"}.contains(f.name, Qt::CaseInsensitive);
    });
    prepare({old});
    velona().WriteInteger("VerInfo", "Ver", 3);

    start();
    db::Database database;
    database.Open(dataFolder());
    const QList<db::ColumnInfo> columns = database.Columns("Sales");
    // At stored version 3 all three columns are added, and DamdangPay ends up as the last column.
    ASSERT_EQ(columns.size(), old.fields.size() + 3);
    EXPECT_EQ(Str(columns.last().name), "DamdangPay");
}

// After the first start, one Clinic row is written and all of Clinic's indexes are dropped. The
// next start must rebuild the indexes without losing the row.
TEST_F(CreateDb, TableWhoseIndexesWereDroppedGetsThemBackWithItsRows)
{
    start();
    {
        db::Database database;
        database.Open(dataFolder());
        database.Exec("INSERT INTO Clinic (Gono, GDate, GTime) VALUES ('00001', '2026-01-02', '10:00')");
        database.DropIndexes("Clinic");
        ASSERT_FALSE(database.IndexesExist(*FindTableDef("Clinic")));
    }
    start();
    db::Database database;
    database.Open(dataFolder());
    EXPECT_TRUE(database.IndexesExist(*FindTableDef("Clinic")));
    db::Table clinic(database, "Clinic");
    clinic.Open();
    ASSERT_EQ(clinic.RecordCount(), 1);
    EXPECT_EQ(Str(clinic.FieldByName("Gono").AsString()), "00001");
}

// With the ini deleted the stored version reads as the default, yet current tables must stay
// unchanged and the version 52 must be written back.
TEST_F(CreateDb, LostVelonaIniOnCurrentTablesChangesNothing)
{
    start();
    const QString before = dumpAll();
    ASSERT_TRUE(QFile::remove(program.file("Velona.ini")));
    start();
    EXPECT_EQ(Str(dumpAll()), Str(before));
    EXPECT_EQ(velona().ReadInteger("VerInfo", "Ver", 0), 52);
}

// With the ini lost every upgrade step looks due; still a start on current tables writes nothing, so
// a full disk or another program holding the write lock lets the shop open its data.
TEST_F(CreateDb, StartOnCurrentTablesWritesNothingToTheDatabase)
{
    start();
    {
        // The TDm is scoped so that its handles close before the lock and the disk fault are set
        // up.
        TDm dm(dataFolder());
        dm.DbGomast->Append();
        dm.DbGomast->FieldByName("Gono").SetAsString("A1");
        dm.DbGomast->Post();
    }
    ASSERT_TRUE(QFile::remove(program.file("Velona.ini")));
    // A second sqlite connection takes the write lock and leaves an uncommitted delete of every
    // Gomast row.
    sqlite3* other = nullptr;
    sqlite3_open(QDir(dataFolder()).filePath(db::Database::FileName()).toUtf8().constData(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM Gomast", nullptr, nullptr, nullptr), SQLITE_OK);
    FaultyDisk disk;
    disk.Fail(FaultyDisk::Fault::Full);
    // start() must still succeed with no dialog, which it can only do if it needs no write.
    start();
    {
        TDm dm(dataFolder());
        // The other connection's delete is uncommitted, so the row A1 is still visible here.
        EXPECT_EQ(Str(dm.DbGomast->FieldByName("Gono").AsString()), "A1");
    }
    // Not one write reached the disk during the start.
    EXPECT_EQ(disk.WritesAsked(), 0);
    // Closing the other connection ends its uncommitted transaction, so the lock is released
    // before the post below.
    sqlite3_close(other);
    TDm dm(dataFolder());
    dm.DbGomast->Edit();
    // A long Name forces a write, and the full disk must raise a DbError whose message begins with
    // the program's Korean disk-full text.
    dm.DbGomast->FieldByName("Name").SetAsString(QString(5000, 'x'));
    try {
        dm.DbGomast->Post();
        ADD_FAILURE() << "the disk is full";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.Message().startsWith("디스크가 가득 찼습니다.")) << Str(e.Message());
    }
}

// While another connection holds an EXCLUSIVE lock, CreateTables must fail and show one dialog.
TEST_F(CreateDb, AStartRefusedUnderAnotherProgramsLockSpeaksKoreanAndLogsTheEngine)
{
    start();
    sqlite3* other = nullptr;
    sqlite3_open(QDir(dataFolder()).filePath(db::Database::FileName()).toUtf8().constData(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A lambda without captures converts to a QtMessageHandler function pointer. The list is
    // static so that such a lambda can reach it.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    EXPECT_FALSE(CreateTables());
    // The previous handler is restored before any assertion, so a failing check leaves later tests
    // logging normally.
    qInstallMessageHandler(previous);
    sqlite3_close(other);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith("데이터베이스를 열 수 없습니다: ")) << Str(dialogs.last());
    EXPECT_TRUE(dialogs.last().endsWith("\n다른 프로그램이 자료를 쓰고 있습니다. 잠시 뒤에 다시 하십시오.")) << Str(dialogs.last());
    // The dialog has a Korean prefix and a Korean advice line and must not show engine wording.
    // The engine's own "database is locked" text must go to the log instead.
    EXPECT_FALSE(dialogs.last().contains("locked") || dialogs.last().contains("PRAGMA")) << Str(dialogs.last());
    EXPECT_TRUE(logged.join('\n').contains("database is locked")) << Str(logged.join('\n'));
}

// After all rows are deleted, a start leaves Setup empty. Once the table is dropped, the next
// start creates it again with its one default row.
TEST_F(CreateDb, DeletedSetupIsMadeAgainWithItsRowButAnEmptyOneGetsNone)
{
    start();
    {
        db::Database database;
        database.Open(dataFolder());
        database.Exec("DELETE FROM Setup");
    }
    start();
    {
        db::Database database;
        database.Open(dataFolder());
        db::Table setup(database, "Setup");
        setup.Open();
        EXPECT_TRUE(setup.IsEmpty());
        // The Table is closed before the DROP so that no open cursor remains on Setup.
        setup.Close();
        database.Exec("DROP TABLE Setup");
    }
    start();
    db::Database database;
    database.Open(dataFolder());
    db::Table setup(database, "Setup");
    setup.Open();
    EXPECT_EQ(setup.RecordCount(), 1);
}

// A 4096-byte file of 'x' bytes stands where the database should be. CreateTables must fail with
// one non-empty dialog.
TEST_F(CreateDb, DamagedDatabaseFileShowsTheEngineErrorAndIsLeftAsItWas)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    const QString file = QDir(dataFolder()).filePath("Beauty.sqlite");
    const QByteArray garbage(4096, 'x');
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    EXPECT_FALSE(CreateTables());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_FALSE(dialogs.last().isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must keep its exact bytes, and the folder must hold no other file, such as a
    // journal or a copy.
    EXPECT_EQ(f.readAll(), garbage);
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{"Beauty.sqlite"});
}

// Renaming a field through TParadoxChange must raise DbError when the field or the table is not
// there.
TEST_F(CreateDb, FieldChangeOfAMissingFieldOrTableRaises)
{
    start();
    TParadoxChange change;
    change.DatabaseName = "Beauty";
    change.TableName = "Account";
    // After start, Account already names this field Num, so there is no No left to rename.
    EXPECT_THROW(change.ChangeFieldName("No", "Num"), db::DbError);
    change.TableName = "SalesTemp";
    // SalesTemp is not in the declared set, so the table lookup itself fails.
    EXPECT_THROW(change.ChangeFieldName("Gjong", "Kind"), db::DbError);
    change.TableName = "Barcode";
    change.ChangeFieldName("Danga", "Price");
    db::Database database;
    database.Open(dataFolder());
    // Barcode's third column, index 2, now carries the new name.
    EXPECT_EQ(Str(database.Columns("Barcode")[2].name), "Price");
}

// The ini begins with stray bytes and holds a line without '=', an unclosed section header and a
// non-numeric Ver. Start must treat the version as unreadable and still write 52.
TEST_F(CreateDb, DamagedVelonaIniLineIsIgnored)
{
    QFile ini(program.file("Velona.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("\xff\xfe garbage without equals\r\n[VerInfo\r\n[VerInfo]\r\nVer=abc\r\n");
    ini.close();
    start();
    EXPECT_EQ(velona().ReadInteger("VerInfo", "Ver", 0), 52);
}

TEST_F(CreateDb, DataFolderWithAQuoteInItsNameIsUpgradedLikeAnyOther)
{
    const QString folder = program.file("Da\"ta");
    {
        QFile engine(config.path());
        ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
        // The engine config gives the Beauty section a PATH that contains a double quote. Upgrade
        // statements must still reach that folder.
        engine.write("[Beauty]\r\nTYPE=STANDARD\r\nPATH=" + folder.toUtf8() + "\r\n");
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    db::TableDef old = *FindTableDef("Setup");
    old.fields.removeIf([](const db::FieldDef& f) { return f.name == "Title"; });
    {
        db::Database database;
        database.Open(folder);
        database.CreateTable(old);
    }
    velona().WriteInteger("VerInfo", "Ver", 2);

    start();
    db::Database database;
    database.Open(folder);
    EXPECT_EQ(Str(database.Columns("Setup").last().name), "Title");
    // All declared tables must also exist in the quoted folder after start.
    EXPECT_EQ(database.TableNames().size(), TableSet().size());
}
