/*
 * Exercises the database layer on a temporary data folder: creating, reading, changing and packing
 * tables and indexes, seeing what a second connection changed, transaction scopes, and how bad SQL
 * and failing disks come back as DbError. Most tests use DbFixture, whose SetUp opens a fresh
 * database before each test. The last two build their own folders, then install FaultyDisk before
 * opening, so the connection under test goes through the failing file system. OtherWriter stands
 * in for a second program holding the write lock through a raw SQLite connection.
 */
#include "DbFixture.h"
#include "FaultyDisk.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QFileInfo>

#include <optional>

#include <sqlite3.h>

using db::Database;
using db::DbError;
using db::FieldType;
using db::Table;
using db::Transaction;

class DatabaseTest : public DbFixture {};

TEST_F(DatabaseTest, CreatesTablesAndIndexesAndFindsThemWithoutRegardToCase)
{
    // The fixture's Open has already made the file, before any table exists.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Beauty.sqlite")));
    db.CreateTable(customers());
    db.CreateTable(products());
    db.CreateTable(settings());
    // Names match without regard to case but must match whole: "Gomas" is only a prefix of Gomast.
    EXPECT_TRUE(db.TableExists("GOMAST"));
    EXPECT_FALSE(db.TableExists("Gomas"));
    EXPECT_TRUE(db.IndexesExist(customers()));
    EXPECT_TRUE(db.IndexesExist(products()));
    EXPECT_TRUE(db.IndexesExist(settings()));
    // Creating a table that already exists throws rather than passing silently.
    EXPECT_THROW(db.CreateTable(customers()), DbError);

    // Columns come back in declaration order, so index 3 is Outpay and index 5 is Memo, each with
    // its declared type.
    const auto cols = db.Columns("gomast");
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].type, FieldType::AutoInc);
    EXPECT_EQ(cols[1].type, FieldType::String);
    EXPECT_EQ(cols[1].size, 16);
    EXPECT_EQ(cols[3].type, FieldType::Float);
    EXPECT_EQ(cols[4].type, FieldType::Integer);
    EXPECT_EQ(cols[5].type, FieldType::Memo);
    const auto pcols = db.Columns("Sangpum");
    // Code is the primary key but declared Integer, not AutoInc, so it must read back as Integer.
    EXPECT_EQ(pcols[0].type, FieldType::Integer);
    EXPECT_EQ(pcols[2].type, FieldType::Boolean);
    EXPECT_EQ(pcols[3].type, FieldType::Blob);
    EXPECT_EQ(db.Columns("Setup")[0].type, FieldType::AutoInc);
}

TEST_F(DatabaseTest, DropsAndRebuildsIndexesWithoutTouchingRows)
{
    db.CreateTable(visits());
    db.Exec("INSERT INTO Clinic (Gono, GDate) VALUES ('1', '2024-01-01'), ('1', '2024-02-01')");
    db.DropIndexes("clinic");
    EXPECT_FALSE(db.IndexesExist(visits()));
    db.CreateIndexes(visits());
    EXPECT_TRUE(db.IndexesExist(visits()));
    // The primary key comes first, then the declared indexes; descending has one flag per column,
    // here Gono ascending and GDate, GTime descending as visits() declares them.
    const auto idx = db.Indexes("Clinic");
    ASSERT_EQ(idx.size(), 2);
    EXPECT_TRUE(idx[0].primary);
    EXPECT_EQ(idx[1].name, "IGONO_GDATE");
    EXPECT_EQ(idx[1].descending, QList<bool>({false, true, true}));
    Table t(db, "Clinic");
    t.SetIndexName("IGONO_GDATE");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
    // Both rows share Gono '1', so the descending date puts 2024-02-01 first under IGONO_GDATE.
    EXPECT_EQ(t.FieldByName("GDate").AsString(), "2024-02-01");

    // A unique primary index that is not the row number can be dropped too.
    db.CreateTable(products());
    db.DropIndexes("Sangpum");
    EXPECT_FALSE(db.IndexesExist(products()));
}

TEST_F(DatabaseTest, AddsAndRenamesColumnsKeepingData)
{
    db.CreateTable(customers());
    db.Exec("INSERT INTO Gomast (Gono, Name, Outpay) VALUES ('00001', '홍길동', 1500.5)");
    // The new column goes to the end (index 6); the rename keeps Outpay's position 3 and its Float
    // type.
    db.AddColumn("Gomast", {"imgpath", FieldType::String, 255});
    db.RenameColumn("gomast", "Outpay", "TotalPay");
    const auto cols = db.Columns("Gomast");
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols[3].name, "TotalPay");
    EXPECT_EQ(cols[3].type, FieldType::Float);
    EXPECT_EQ(cols[6].name, "imgpath");
    EXPECT_EQ(cols[6].size, 255);
    Table t(db, "Gomast");
    t.SetIndexName("INAME");
    t.Open();
    EXPECT_EQ(t.FieldByName("TotalPay").AsFloat(), 1500.5);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "홍길동");
    // A row that existed before AddColumn reads the new column as null.
    EXPECT_TRUE(t.FieldByName("imgpath").IsNull());
    t.Close();
    EXPECT_THROW(db.RenameColumn("Gomast", "NoSuchField", "X"), DbError);
    EXPECT_THROW(db.AddColumn("Gomast", {"Name", FieldType::String, 10}), DbError);
    EXPECT_THROW(db.AddColumn("NoTable", {"X", FieldType::Integer}), DbError);
}

TEST_F(DatabaseTest, TheSchemaAsReadFollowsWhatAnotherConnectionChanges)
{
    db.CreateTable(customers());
    ASSERT_EQ(db.Columns("Gomast").size(), 6);
    const auto idx = db.Indexes("Gomast");
    ASSERT_EQ(idx.size(), 3);
    // Gomast has three index entries: the AutoInc key shown as the row number, plus IGONO and
    // INAME.
    EXPECT_TRUE(idx[0].rowid);
    EXPECT_FALSE(db.TableExists("Setup"));

    Database other;
    other.Open(dir.path());
    other.AddColumn("Gomast", {"imgpath", FieldType::String, 255});
    other.CreateTable(settings());
    other.DropIndexes("Gomast");

    // db sees the other connection's column, table and dropped indexes, so the schema is not held
    // from before.
    ASSERT_EQ(db.Columns("Gomast").size(), 7);
    EXPECT_EQ(db.Columns("Gomast")[6].name, "imgpath");
    EXPECT_TRUE(db.TableExists("setup"));
    EXPECT_FALSE(db.IndexesExist(customers()));
    // DropIndexes leaves only the row-number key behind.
    ASSERT_EQ(db.Indexes("Gomast").size(), 1);
    EXPECT_TRUE(db.Indexes("Gomast")[0].rowid);
    EXPECT_THROW(db.Columns("NoTable"), DbError);
}

TEST_F(DatabaseTest, PackKeepsRowsAndIndexesAndGivesSpaceBack)
{
    db.CreateTable(customers());
    {
        // One transaction for all 4000 inserts rather than one commit per row.
        Transaction tx(db);
        for (int i = 0; i < 4000; ++i)
            db.Exec("INSERT INTO Gomast (Gono, Name, Memo) VALUES (?, ?, ?)",
                    {QString::number(i), QString("이름%1").arg(i), QString(200, 'x')});
        tx.Commit();
    }
    // The deleted rows leave free pages in the file; Pack must bring it under half its size.
    db.Exec("DELETE FROM Gomast WHERE No > 100");
    const qint64 before = QFileInfo(db.FilePath()).size();
    db.Pack("gomast");
    const qint64 after = QFileInfo(db.FilePath()).size();
    EXPECT_LT(after, before / 2);
    EXPECT_TRUE(db.IndexesExist(customers()));
    Table t(db, "Gomast");
    t.SetIndexName("IGONO");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 100);
    // The packed table still answers key lookups through IGONO with the right row.
    EXPECT_TRUE(t.FindKey({"99"}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "이름99");
    t.Close();
    db.Pack("Gomast"); // a second pack changes nothing
    EXPECT_EQ(QFileInfo(db.FilePath()).size(), after);
    EXPECT_THROW(db.Pack("Missing"), DbError);
    // A missing table among several is found before any is touched.
    EXPECT_THROW(db.Pack(QStringList{"Gomast", "Missing"}), DbError);
}

TEST_F(DatabaseTest, PostedRowsAreOnDiskForASecondConnectionAndAfterReopen)
{
    db.CreateTable(customers());
    Table t(db, "Gomast");
    t.Open();
    // Each Post is written at once, with no open transaction, so the second connection below reads
    // it.
    addCustomers(t, {{"00001", "김영희"}});
    t.Edit();
    t.FieldByName("Outpay").SetAsFloat(30000);
    t.Post();

    Database other;
    other.Open(dir.path());
    Table o(other, "Gomast");
    o.Open();
    ASSERT_EQ(o.RecordCount(), 1);
    EXPECT_EQ(o.FieldByName("Name").AsString(), "김영희");
    EXPECT_EQ(o.FieldByName("Outpay").AsFloat(), 30000);
    o.Close();

    t.Delete();
    t.Close();
    other.Close();
    db.Close();
    db.Open(dir.path());
    Table again(db, "Gomast");
    again.Open();
    EXPECT_TRUE(again.IsEmpty());
    // No rollback journal is left after closing, so no write was left unfinished.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Beauty.sqlite-journal")));
}

TEST_F(DatabaseTest, TransactionScopeRollsBackUnlessCommittedAndNests)
{
    db.CreateTable(customers());
    Table t(db, "Gomast");
    t.Open();
    try {
        // The failing Exec below throws with tx in scope, so Commit is never reached and the
        // destructor rolls back both posted rows.
        Transaction tx(db);
        addCustomers(t, {{"1", "a"}, {"2", "b"}});
        db.Exec("INSERT INTO NoSuchTable VALUES (1)");
        tx.Commit();
    } catch (const DbError&) {
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(t.RecordCount(), 0);

    {
        Transaction outer(db);
        addCustomers(t, {{"1", "kept"}});
        {
            // The inner scope ends without Commit; the test expects only its row dropped while the
            // outer transaction stays open and keeps its own.
            Transaction inner(db);
            addCustomers(t, {{"2", "dropped"}});
        }
        EXPECT_TRUE(db.InTransaction());
        outer.Commit();
    }
    EXPECT_EQ(column(t, "Name"), QStringList({"kept"}));
}

TEST_F(DatabaseTest, BadStatementsAndDoubleQuotedLiteralsFailAsDbError)
{
    db.CreateTable(customers());
    EXPECT_THROW(db.Exec("SELEKT 1"), DbError);
    // A double-quoted value is refused rather than read as a string.
    EXPECT_THROW(db.Exec("SELECT * FROM Gomast WHERE Name = \"x\""), DbError);
    // Several statements in one call are refused rather than running the second.
    EXPECT_THROW(db.Exec("SELECT 1; DELETE FROM Gomast"), DbError);
    try {
        db.Exec("SELECT * FROM Missing");
        FAIL();
    } catch (const DbError& e) {
        // The message names the table that was not found.
        EXPECT_TRUE(e.Message().contains("Missing"));
    }
    Database closed;
    EXPECT_THROW(closed.Exec("SELECT 1"), DbError);
    // Four kilobytes of 'j' under the database's file name are not a database; Open must throw and
    // leave the object closed.
    QFile junk(dir.filePath("junk/Beauty.sqlite"));
    QDir(dir.path()).mkdir("junk");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_THROW(closed.Open(dir.filePath("junk")), DbError);
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_THROW(closed.Open(dir.filePath("no/such/folder")), DbError);
}

TEST_F(DatabaseTest, FullDiskComesBackAsDbErrorAndLeavesTheRowInEdit)
{
    db.CreateTable(customers());
    Table t(db, "Gomast");
    t.Open();
    addCustomers(t, {{"1", "a"}});
    // Cap the file at its present size: the next page it needs is refused as a full disk.
    Database& d = db;
    db::Query q(d);
    q.SetSQL("PRAGMA page_count");
    q.Open();
    const int pages = q.Fields(0).AsInteger();
    q.Close();
    db.Exec(QString("PRAGMA max_page_count = %1").arg(pages));
    t.Edit();
    // A memo of 100000 characters cannot fit in the existing pages.
    t.FieldByName("Memo").SetAsString(QString(100000, 'x'));
    EXPECT_THROW(t.Post(), DbError);
    // After the failed Post the row stays in Edit, so the user can retry or cancel; Cancel puts
    // back the null Memo and the count is unchanged.
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    t.Cancel();
    EXPECT_TRUE(t.FieldByName("Memo").IsNull());
    EXPECT_EQ(t.RecordCount(), 1);
}

namespace {

// A second program on the same file, holding its write lock (a transaction with a row not yet
// committed) until it is destroyed.
class OtherWriter {
public:
    explicit OtherWriter(const QString& file)
    {
        // Return codes are not checked. BEGIN IMMEDIATE takes the write lock at once, and the
        // uncommitted INSERT keeps the transaction open.
        sqlite3_open(file.toUtf8().constData(), &h_);
        sqlite3_exec(h_, "BEGIN IMMEDIATE; INSERT INTO Gomast (Gono) VALUES ('other')", nullptr, nullptr, nullptr);
    }
    // Closing with the transaction still open rolls the row back and frees the lock.
    ~OtherWriter() { sqlite3_close(h_); }

private:
    sqlite3* h_ = nullptr;
};

}

TEST(DatabaseOpen, WritesNothingSoAFullDiskOrAnotherWriterStillLetsTheShopRead)
{
    QTemporaryDir dir;
    {
        Database db;
        db.Open(dir.path());
        db.CreateTable(DbFixture::customers());
        db.Exec("INSERT INTO Gomast (Gono, Name) VALUES ('1', 'kim')");
    }
    // The table is made before the disk is installed; from here writes are refused and another
    // writer holds the lock.
    FaultyDisk disk;
    disk.Fail(FaultyDisk::Fault::Full);
    OtherWriter other(QDir(dir.path()).filePath(Database::FileName()));
    // OtherWriter's own lock went through the faulty disk too, so the count taken now is the
    // baseline for the opens below.
    const int othersWrites = disk.WritesAsked();
    Database db;
    ASSERT_NO_THROW(db.Open(dir.path()));
    Table t(db, "Gomast");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "kim");
    // Nor does opening a folder that has no database yet.
    QTemporaryDir fresh;
    Database empty;
    ASSERT_NO_THROW(empty.Open(fresh.path()));
    EXPECT_TRUE(empty.TableNames().isEmpty());
    // Neither open nor the read asked for a write or a write lock.
    EXPECT_EQ(disk.WritesAsked(), othersWrites);
}

// Each failure of the disk or the file says in Korean what happened, with SQLite's own words after it for the log.
TEST(DatabaseErrors, FailuresOfTheDiskAndTheFileSayWhatHappened)
{
    using Fault = FaultyDisk::Fault;
    // Each case gives the fault, whether a second writer holds the lock, the Korean text the
    // message must start with, and SQLite's words it must contain.
    const struct {
        Fault fault;
        bool otherWriter;
        const char* korean;
        const char* sqlite;
    } cases[] = {
        {Fault::Full, false, "디스크가 가득 찼습니다.", "database or disk is full"},
        {Fault::Broken, false, "디스크를 읽거나 쓰는 중에 오류가 났습니다.", "disk I/O error"},
        {Fault::ReadOnly, false, "자료 파일이 읽기 전용이라 바꿀 수 없습니다.", "readonly database"},
        {Fault::None, true, "다른 프로그램이 자료를 쓰고 있습니다.", "database is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sqlite);
        QTemporaryDir dir;
        {
            Database db;
            db.Open(dir.path());
            db.CreateTable(DbFixture::customers());
        }
        FaultyDisk disk;
        // ReadOnly only affects files opened later, so it must be set before Open; the other
        // faults are set after Open so opening and reading succeed.
        if (c.fault == Fault::ReadOnly)
            disk.Fail(c.fault);
        // The writer lives only in the locked case; declared after disk, it closes before the disk
        // is removed.
        std::optional<OtherWriter> other;
        if (c.otherWriter)
            other.emplace(QDir(dir.path()).filePath(Database::FileName()));
        Database db;
        db.Open(dir.path());
        Table t(db, "Gomast");
        t.Open();
        disk.Fail(c.fault);
        t.Append();
        // A 5000-character value makes Post write to the file, where the fault strikes.
        t.FieldByName("Name").SetAsString(QString(5000, 'x'));
        try {
            t.Post();
            ADD_FAILURE() << "the post should fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.korean))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.sqlite)) << e.Message().toStdString();
        }
        // A failed Post leaves the new row in Insert, not lost.
        EXPECT_EQ(t.State(), db::DataSetState::Insert);
        t.Cancel();
        // Clearing the fault lets the connection close normally at the end of the iteration.
        disk.Fail(Fault::None);
    }
}
