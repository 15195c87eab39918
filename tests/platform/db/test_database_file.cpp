/*
 * Checks the database-file helpers against real files built in temporary folders. ReadJournal
 * sorts a rollback journal, left by a crash and then altered byte by byte, into whole, cut,
 * damaged or naming a super-journal. CheckFile reports the first table or field that differs from
 * the declared definitions. CopyTables carries only the declared tables, their rows and their
 * counters into a new folder. Each test lets its db::Database go out of scope before it edits or
 * reads the raw bytes, so no open handle rewrites them afterwards.
 */
#include "DbFixture.h"
#include "platform/FileBytes.h"

#include "platform/db/DatabaseFile.h"
#include "platform/db/RollbackJournal.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QtEndian>

#include <functional>

#include <sqlite3.h>

using db::FileFault;
using db::JournalState;

namespace {

// The first value that `sql` gives.
QString Value(db::Database& database, const QString& sql)
{
    // Steps once only; a statement that gives no row yields an empty QString, which callers cannot
    // tell from an empty value.
    db::Statement st(database.Handle(), sql);
    return st.Step() ? st.Column(0).toString() : QString();
}

// The rollback journal of a transaction that spilled its change of every customer into the database
// file of `folder` before it ended: what a crash leaves beside the database.
QByteArray HotJournal(const QString& folder)
{
    {
        // The 2000 rows are committed first, so the later update has many pages of data to change.
        db::Database database;
        database.Open(folder);
        database.CreateTable(DbFixture::customers());
        db::Transaction tx(database);
        for (int i = 1; i <= 2000; ++i)
            database.Exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", {QString::number(i), QString("고객 %1").arg(i)});
        tx.Commit();
    }
    // A raw SQLite handle is used so the transaction can stay open; a ten-page cache is too small
    // for an update of 2000 rows, which forces the spill.
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(QDir(folder).filePath("Beauty.sqlite")).constData(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, "PRAGMA cache_size=10; BEGIN; UPDATE Gomast SET Name = Name || '!'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The journal is copied before the handle is closed, since closing ends the transaction and
    // the file no longer stays as the crash would leave it.
    const QByteArray journal = readFile(QDir(folder).filePath("Beauty.sqlite-journal"));
    sqlite3_close(h);
    return journal;
}

}

TEST(RollbackJournal, TellsWhetherSqliteWouldUndoTheWholeTransaction)
{
    QTemporaryDir dir;
    const QByteArray hot = HotJournal(dir.path());
    ASSERT_GT(hot.size(), 28);
    // Header fields are big-endian: the sector size at offset 20 and the page size at 24. Records
    // start one sector in and are each a page plus 8 bytes, so the value at offset 8 must be at
    // least 2 and the file must hold two whole records; the cut and checksum cases rely on that.
    const qint64 sector = qFromBigEndian<quint32>(hot.constData() + 20);
    const qint64 page = qFromBigEndian<quint32>(hot.constData() + 24);
    ASSERT_GE(qFromBigEndian<quint32>(hot.constData() + 8), 2u);
    ASSERT_GE(hot.size(), sector + 2 * (page + 8));
    // A super-journal's name at the end, as SQLite writes it: the name, its length, its checksum, the magic.
    QByteArray superName = "/tmp/elsewhere";
    // The checksum is the plain sum of the name's bytes; the 8 zero bytes appended next are filled
    // with the name's length (size - 8) and that sum.
    quint32 sum = 0;
    for (const char c : superName)
        sum += quint32(c);
    superName += QByteArray(8, '\0');
    qToBigEndian(quint32(superName.size() - 8), superName.data() + superName.size() - 8);
    qToBigEndian(sum, superName.data() + superName.size() - 4);
    superName += QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

    struct Case {
        const char* name;
        std::function<QByteArray()> bytes;  // none: no journal at all
        JournalState state;
    };
    // changed(f) makes a generator that copies the untouched journal and applies f, so no case
    // sees another's edits; hot is captured by reference, so these generators must not outlive the
    // test.
    const auto changed = [&](const std::function<void(QByteArray&)>& change) {
        return [&hot, change] {
            QByteArray b = hot;
            change(b);
            return b;
        };
    };
    // A missing, empty or header-zeroed journal leaves nothing to undo and reads as Whole. Cutting
    // at 100 bytes or one and a half records in is Cut. Flipping a byte 200 bytes before the end
    // of the first record's page, past its 4-byte page number, breaks that record's checksum.
    const Case cases[] = {
        {"no journal", nullptr, JournalState::Whole},
        {"empty", [] { return QByteArray(); }, JournalState::Whole},
        {"as the crash left it", [&] { return hot; }, JournalState::Whole},
        {"header not yet written out", changed([](QByteArray& b) { b.replace(0, 8, QByteArray(8, '\0')); }), JournalState::Whole},
        {"shorter than its header", changed([](QByteArray& b) { b.truncate(100); }), JournalState::Cut},
        {"ending inside its records", changed([&](QByteArray& b) { b.truncate(sector + (page + 8) * 3 / 2); }), JournalState::Cut},
        {"record failing its checksum",
         changed([&](QByteArray& b) { b[sector + 4 + page - 200] = char(b[sector + 4 + page - 200] ^ 1); }), JournalState::Damaged},
        {"header of another file", changed([](QByteArray& b) { b[0] = 'x'; }), JournalState::Damaged},
        {"naming a super-journal", changed([&](QByteArray& b) { b += superName; }), JournalState::SuperJournal},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so the no-journal case really finds no file; with null
        // bytes nothing is written.
        const QString path = dir.filePath(QString("case%1-journal").arg(i));
        if (c.bytes)
            writeFile(path, c.bytes());
        EXPECT_EQ(db::ReadJournal(path), c.state);
    }
}

TEST(DatabaseFile, CheckNamesTheFirstTableOrFieldThatIsNotAsDeclared)
{
    // Widening the second declared field makes the file differ from the declaration; the expected
    // fault names Gono.
    db::TableDef wide = DbFixture::customers();
    wide.fields[1].size = 20;
    struct Case {
        const char* name;
        QList<db::TableDef> made;
        const char* sql;
        FileFault expected;
    };
    const Case cases[] = {
        {"as declared", {DbFixture::customers(), DbFixture::visits()}, "", {}},
        {"without a table", {DbFixture::customers()}, "", {FileFault::Kind::MissingTable, "Clinic", {}}},
        {"without a field", {DbFixture::customers(), DbFixture::visits()}, "ALTER TABLE Gomast DROP COLUMN Memo",
         {FileFault::Kind::MissingField, "Gomast", "Memo"}},
        {"a field of another width", {wide, DbFixture::visits()}, "", {FileFault::Kind::FieldKind, "Gomast", "Gono"}},
        {"damaged pages", {DbFixture::customers(), DbFixture::visits()}, "INSERT INTO Gomast (Gono) VALUES ('1'), ('2')",
         {FileFault::Kind::Damaged, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        int root = 0;
        {
            db::Database database;
            database.Open(dir.path());
            for (const db::TableDef& def : c.made)
                database.CreateTable(def);
            // An empty sql string runs nothing.
            if (*c.sql)
                database.Exec(c.sql);
            // The root page is read while the connection is still open, for the damage step below.
            root = Value(database, "SELECT rootpage FROM sqlite_master WHERE name = 'Gomast'").toInt();
        }
        // Pages are numbered from 1 and taken as 4096 bytes, so root page r starts at (r-1)*4096;
        // past its first 8 bytes, 4000 filler bytes spoil the Gomast table's pages.
        if (c.expected.kind == FileFault::Kind::Damaged) {
            QFile f(dir.filePath("Beauty.sqlite"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(qint64(root - 1) * 4096 + 8);
            f.write(QByteArray(4000, '\x5a'));
        }
        // Every case is checked against the same two declared tables, whatever it made.
        const FileFault fault = db::CheckFile(dir.path(), {DbFixture::customers(), DbFixture::visits()});
        EXPECT_EQ(fault.kind, c.expected.kind);
        EXPECT_EQ(fault.table, c.expected.table);
        EXPECT_EQ(fault.field, c.expected.field);
    }
}

TEST(DatabaseFile, CopyTakesTheDeclaredTablesRowsAndCountersAndNothingElse)
{
    const QList<db::TableDef> tables{DbFixture::customers(), DbFixture::visits(), DbFixture::products()};
    QTemporaryDir from, to, plain;
    {
        db::Database database;
        database.Open(from.path());
        database.CreateTable(DbFixture::customers());
        database.CreateTable(DbFixture::visits());
        // Three rows take No 1 to 3; deleting two leaves only No 2, while 3 has already been
        // handed out.
        database.Exec("INSERT INTO Gomast (Gono, Name) VALUES ('1', '김하나'), ('2', '박둘'), ('3', '이셋')");
        database.Exec("DELETE FROM Gomast WHERE Gono IN ('1', '3')");
        // Declared otherwise: copied field by field.
        database.Exec("ALTER TABLE Clinic ADD COLUMN Extra TEXT DEFAULT 'x'");
        database.Exec("INSERT INTO Clinic (No, Gono, GDate) VALUES (7, '2', '2025-03-05')");
        database.Exec("CREATE TABLE Extra (x)");
        // The trigger is made after the Clinic insert, so it has not wiped Gomast; the trigger,
        // the view and the Extra table are undeclared and must not reach the copy.
        database.Exec("CREATE TRIGGER Wipe AFTER INSERT ON Clinic BEGIN DELETE FROM Gomast; END");
        database.Exec("CREATE VIEW Everyone AS SELECT * FROM Gomast");
    }
    db::CopyTables(from.path(), to.path(), tables);

    db::Database copy, made;
    copy.Open(to.path());
    // A database built straight from the declarations is the yardstick: its schema in name order
    // must equal the copy's, so the extra Clinic column is dropped and Sangpum, absent from the
    // source, is made empty.
    made.Open(plain.path());
    for (const db::TableDef& def : tables)
        made.CreateTable(def);
    const QString schema = "SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), char(10)) "
                           "FROM (SELECT * FROM sqlite_master ORDER BY name)";
    EXPECT_EQ(Value(copy, schema), Value(made, schema));
    EXPECT_EQ(Value(copy, "SELECT group_concat(No || '|' || Gono || '|' || Name) FROM Gomast"), "2|2|박둘");
    EXPECT_EQ(Value(copy, "SELECT group_concat(No || '|' || Gono || '|' || GDate) FROM Clinic"), "7|2|2025-03-05");
    EXPECT_EQ(Value(copy, "SELECT count(*) FROM Sangpum"), "0");
    // A number once given is not given again.
    copy.Exec("INSERT INTO Gomast (Gono) VALUES ('4')");
    // With only No 2 left, a fresh counter would give the new row 3; 4 shows the counter came
    // across.
    EXPECT_EQ(Value(copy, "SELECT max(No) FROM Gomast"), "4");
}
