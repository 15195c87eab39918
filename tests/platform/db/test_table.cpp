/*
 * Tests db::Table, the cursor over a SQLite table: navigation with First, Next, MoveBy and RecNo
 * together with Bof and Eof; orders chosen by index name or field list; key searches with FindKey,
 * FindNearest and Locate; Browse, Edit and Insert states with Post, Cancel and Delete; field
 * conversions and limits; master–detail links; and disabling controls. On each test the fixture
 * creates four tables: customers (Gomast), visits (Clinic), products (Sangpum) and settings
 * (Setup). The long random tests check every step against an ORDER BY that SQLite runs directly on
 * the file, across many pages of rows.
 */
#include "DbFixture.h"

#include "platform/Cp949.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <limits>
#include <stdexcept>

using db::DataSetState;
using db::DbError;
using db::Table;
using db::Transaction;

class TableTest : public DbFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the CreateTable calls below use db.
        DbFixture::SetUp();
        db.CreateTable(customers());
        db.CreateTable(visits());
        db.CreateTable(products());
        db.CreateTable(settings());
    }

    // The visits of the master's current customer, in their index's order.
    static void followVisits(Table& detail, Table& master)
    {
        // The index and the link are set before Open, so the detail opens already in IGONO_GDATE
        // order and limited to the master's current Gono.
        detail.SetIndexName("IGONO_GDATE");
        detail.SetMasterSource(&master, "Gono");
        detail.Open();
    }

    // Customers 1 and 2, the master on 2, and the detail on the one visit of 2.
    void twoCustomersAndAVisitOfTheSecond(Table& master, Table& detail)
    {
        // No index is set on the master, so Last lands on customer 2. The visit's Gono is filled
        // by the link, which leaves customer 2 with one visit and customer 1 with none.
        master.Open();
        addCustomers(master, {{"1", "a"}, {"2", "b"}});
        followVisits(detail, master);
        master.Last();
        detail.Append();
        detail.FieldByName("GDate").SetAsString("2024-01-01");
        detail.Post();
    }
};

TEST_F(TableTest, NavigatesWithBofEofRecNoAndMoveBy)
{
    // "Gomast.DB" opens the same table as "Gomast": the file extension is accepted in the table
    // name.
    Table t(db, "Gomast.DB");
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Bof());
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 0);
    addCustomers(t, {{"00001", "A"}, {"00002", "B"}, {"00003", "C"}, {"00004", "D"}});
    EXPECT_EQ(t.RecordCount(), 4);

    t.First();
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecNo(), 1);
    t.Prior();
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 1);
    t.Next();
    EXPECT_FALSE(t.Bof());
    EXPECT_EQ(t.FieldByName("gono").AsString(), "00002");
    // From row 2 of 4, MoveBy(10) stops at row 4 and returns 2, the number of rows it actually
    // moved, and it sets Eof.
    EXPECT_EQ(t.MoveBy(10), 2);
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "D");
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 4);
    // From row 4, MoveBy(-2) can move the full distance, so it returns -2 and lands on "B".
    EXPECT_EQ(t.MoveBy(-2), -2);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "B");
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 4);
    t.SetRecNo(3);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "C");
}

TEST_F(TableTest, OrdersBySecondaryIndexCaseInsensitiveAndDescending)
{
    Table t(db, "Gomast");
    t.Open();
    addCustomers(t, {{"3", "bob"}, {"1", "Alice"}, {"2", "carol"}, {"4", "Bob"}});
    EXPECT_EQ(column(t, "Gono"), QStringList({"3", "1", "2", "4"})); // primary: row number

    // Index names match whatever their case: "iname" selects the INAME index.
    t.SetIndexName("iname");
    // Case-insensitive, ties broken by row number.
    EXPECT_EQ(column(t, "Name"), QStringList({"Alice", "bob", "Bob", "carol"}));
    // SetIndexFieldNames orders by a list of fields instead of a named index; Gono is text, which
    // is why "1" to "4" sort as strings.
    t.SetIndexFieldNames("Gono");
    EXPECT_EQ(column(t, "Gono"), QStringList({"1", "2", "3", "4"}));
    // An unknown index throws, and the previous order stays in force.
    EXPECT_THROW(t.SetIndexName("NoSuchIndex"), DbError);
    EXPECT_EQ(t.IndexFieldNames(), "Gono");

    Table v(db, "Clinic");
    v.SetIndexName("IGONO_GDATE");
    v.Open();
    const QList<QStringList> rows = {{"7", "2024-01-02", "10:00"}, {"7", "2024-03-01", "09:00"},
                                     {"5", "2024-02-01", "09:00"}, {"7", "2024-03-01", "15:00"}};
    for (const QStringList& r : rows) {
        v.Append();
        v.FieldByName("Gono").SetAsString(r[0]);
        v.FieldByName("GDate").SetAsString(r[1]);
        v.FieldByName("GTime").SetAsString(r[2]);
        v.Post();
    }
    QStringList seen;
    for (v.First(); !v.Eof(); v.Next())
        seen << v.FieldByName("Gono").AsString() + " " + v.FieldByName("GDate").AsString() + " " + v.FieldByName("GTime").AsString();
    // IGONO_GDATE sorts Gono ascending, then GDate and GTime descending, so customer 7's 15:00
    // visit on 2024-03-01 comes before the 09:00 one.
    EXPECT_EQ(seen, QStringList({"5 2024-02-01 09:00", "7 2024-03-01 15:00", "7 2024-03-01 09:00", "7 2024-01-02 10:00"}));
}

TEST_F(TableTest, FindKeyFindNearestAndLocate)
{
    Table t(db, "Gomast");
    t.SetIndexName("INAME");
    t.Open();
    addCustomers(t, {{"1", "김철수"}, {"2", "Kim"}, {"3", "kim"}, {"4", "박영희"}, {"5", "Lee"}});

    // FindKey on INAME ignores case, so "KIM" matches both "Kim" and "kim"; ties go by row number,
    // which picks Gono 2.
    EXPECT_TRUE(t.FindKey({"KIM"}));
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "2"); // first match in order
    t.Last();
    EXPECT_FALSE(t.FindKey({"Nobody"}));
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "4"); // stays where it was

    // FindNearest goes to the first row whose key is not below the one given: both "L" and "kj"
    // sort after "kim", so each lands on "Lee".
    t.FindNearest({"L"});
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Lee");
    t.FindNearest({"kj"});
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Lee");
    t.FindNearest({"힣"}); // beyond every key: the last row
    EXPECT_EQ(t.FieldByName("Name").AsString(), "박영희");
    // An empty key is not above any name, so FindNearest goes to row 1.
    t.FindNearest({""});
    EXPECT_EQ(t.RecNo(), 1);

    using db::LocateOption;
    // Locate, unlike FindKey, is case-sensitive unless CaseInsensitive is given.
    EXPECT_FALSE(t.Locate("Name", {"LEE"}));
    EXPECT_TRUE(t.Locate("Name", {"LEE"}, LocateOption::CaseInsensitive));
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "5");
    EXPECT_TRUE(t.Locate("name", {"박"}, LocateOption::PartialKey));
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "4");
    // The field names are separated by ";" and each takes one value; Gono 3 picks "kim" instead of
    // "Kim", and in INAME order "kim" is row 2.
    EXPECT_TRUE(t.Locate("Name;Gono", {"kim", "3"}));
    EXPECT_EQ(t.RecNo(), 2); // Latin letters sort before Hangul

    // Without PartialKey, "ki" has to equal the whole name, so there is no match.
    EXPECT_FALSE(t.Locate("Name", {"ki"}));
    // An unknown field throws instead of returning false.
    EXPECT_THROW(t.Locate("Nope", {"x"}), DbError);
}

TEST_F(TableTest, FindKeyOnIntegerPrimaryKeyAndDuplicateKeyRefused)
{
    // Code is the integer primary key, so the rows come out 10, 20, 30 whatever order they were
    // added in.
    Table p(db, "Sangpum");
    p.Open();
    for (int code : {30, 10, 20}) {
        p.Append();
        p.FieldByName("Code").SetAsInteger(code);
        p.FieldByName("Name").SetAsString(QString("상품%1").arg(code));
        p.Post();
    }
    EXPECT_EQ(column(p, "Code"), QStringList({"10", "20", "30"}));
    // FindKey on the integer key takes either the number 20 or the text "30".
    EXPECT_TRUE(p.FindKey({20}));
    EXPECT_EQ(p.FieldByName("Name").AsString(), "상품20");
    EXPECT_TRUE(p.FindKey({"30"}));
    EXPECT_EQ(p.RecNo(), 3);

    p.Append();
    p.FieldByName("Code").SetAsInteger(10);
    EXPECT_THROW(p.Post(), DbError);
    // The failed row is still there to correct.
    EXPECT_EQ(p.State(), DataSetState::Insert);
    EXPECT_EQ(p.FieldByName("Code").AsInteger(), 10);
    // After the duplicate is corrected to 40 the post succeeds; 40 sorts last, so the cursor stays
    // on the new row as the fourth.
    p.FieldByName("Code").SetAsInteger(40);
    p.Post();
    EXPECT_EQ(p.RecordCount(), 4);
    EXPECT_EQ(p.FieldByName("Code").AsInteger(), 40);
}

TEST_F(TableTest, AutoIncIsReadOnlyAndNeverReusedAfterDeletes)
{
    Table t(db, "Gomast");
    t.Open();
    addCustomers(t, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    EXPECT_EQ(t.FieldByName("No").AsInteger(), 3);
    // An AutoInc field is read-only even in Edit state.
    t.Edit();
    EXPECT_THROW(t.FieldByName("No").SetAsInteger(99), DbError);
    t.Cancel();
    // Cancel returns to customer 3, which is deleted; Last then lands on customer 2, which is
    // deleted too. The next append gets No 4, not 2, so numbers of deleted rows are never given
    // out again.
    t.Delete();
    t.Last();
    t.Delete();
    addCustomers(t, {{"4", "d"}});
    EXPECT_EQ(t.FieldByName("No").AsInteger(), 4);

    // Without a primary key the number is one above the highest.
    Table s(db, "Setup");
    s.Open();
    for (int i = 0; i < 2; ++i) {
        s.Append();
        s.FieldByName("Reader").SetAsString("KBTYPE");
        s.Post();
    }
    // The two Setup rows get No 1 and 2, and the cursor stays on the second.
    EXPECT_EQ(s.FieldByName("No").AsInteger(), 2);
}

TEST_F(TableTest, DeleteLeavesCursorOnFollowingRowOrLast)
{
    Table t(db, "Gomast");
    t.Open();
    addCustomers(t, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    // Deleting row 2 of 3 moves the cursor to the row that followed it, Gono 3; deleting that row,
    // now the last, moves the cursor back to the new last row, Gono 1.
    t.SetRecNo(2);
    t.Delete();
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "3");
    t.Delete();
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "1");
    t.Delete();
    EXPECT_TRUE(t.IsEmpty());
    // Delete on an empty table throws.
    EXPECT_THROW(t.Delete(), DbError);
}

TEST_F(TableTest, StringFieldsCutAtWholeCharactersOfCodePage949)
{
    Table t(db, "Gomast");
    t.Open();
    t.Append();
    // Width is counted in code-page-949 bytes, where each syllable takes 2: 11 syllables are 22
    // bytes and read back after Post as 10 syllables (20 bytes); the 20-digit Gono reads back as
    // 16.
    t.FieldByName("Name").SetAsString("가나다라마바사아자차카"); // 11 syllables, 22 bytes
    t.FieldByName("Gono").SetAsString("12345678901234567890");
    t.Post();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "가나다라마바사아자차");
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "1234567890123456");
    t.Edit();
    // 19 ASCII bytes plus a 2-byte syllable make 21; the syllable is dropped whole rather than
    // split, leaving 19 bytes.
    t.FieldByName("Name").SetAsString("abcdefghijklmnopqrs가"); // 19 + 2 bytes: the syllable does not fit
    t.Post();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "abcdefghijklmnopqrs");

    // A field declared narrower than its column cuts to its own size.
    t.FieldByName("Name").SetSize(16);
    t.Edit();
    // With the field set to size 16, 9 syllables (18 bytes) are cut to 8 syllables (16 bytes).
    t.FieldByName("Name").SetAsString("홍길동홍길동홍길동"); // 18 bytes
    t.Post();
    EXPECT_EQ(cp949::byteLength(t.FieldByName("Name").AsString()), 16);
}

TEST_F(TableTest, EditStateIsPostedOnMoveAndOrderChangeAndDroppedWhenUntouched)
{
    Table t(db, "Gomast");
    t.Open();
    addCustomers(t, {{"1", "a"}, {"2", "b"}});
    t.First();
    t.Edit();
    t.FieldByName("Name").SetAsString("changed");
    // Moving the cursor posts the pending edit and returns to Browse.
    t.Next();
    EXPECT_EQ(t.State(), DataSetState::Browse);
    t.First();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "changed");

    t.Edit();
    t.FieldByName("Name").SetAsString("zzz");
    // Changing the order posts the edit as well; under INAME, "zzz" sorts after "b", so the cursor
    // stays on that row, now row 2.
    t.SetIndexName("INAME");
    EXPECT_EQ(t.FieldByName("Name").AsString(), "zzz"); // posted and still the current row
    EXPECT_EQ(t.RecNo(), 2);

    // An appended row with no field set is dropped instead of posted when the cursor moves.
    t.Append(); // nothing typed: dropped on the move
    t.First();
    EXPECT_EQ(t.RecordCount(), 2);

    // Setting a field in Browse state throws.
    EXPECT_THROW(t.FieldByName("Name").SetAsString("x"), DbError); // browse state
}

TEST_F(TableTest, PostedRowTakesItsPlaceInTheOrder)
{
    Table t(db, "Gomast");
    t.SetIndexName("INAME");
    t.Open();
    // INAME orders a, b, c, d, so the last added row, "c", is row 3.
    addCustomers(t, {{"1", "b"}, {"2", "d"}, {"3", "a"}, {"4", "c"}});
    EXPECT_EQ(t.FieldByName("Name").AsString(), "c");
    EXPECT_EQ(t.RecNo(), 3);
    t.First();
    // Renaming "a" to "e" moves the row to the end, and the cursor follows it to row 4.
    t.Edit();
    t.FieldByName("Name").SetAsString("e");
    t.Post();
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_EQ(column(t, "Name"), QStringList({"b", "c", "d", "e"}));
    // A row with no name sorts first.
    t.Append();
    // The row's Name stays null, and a null sorts before every name, so the new row is row 1.
    t.FieldByName("Gono").SetAsString("5");
    t.Post();
    EXPECT_EQ(t.RecNo(), 1);
}

TEST_F(TableTest, DetailFollowsMasterInItsOwnOrderAndAppendFillsLink)
{
    Table master(db, "Gomast");
    master.SetIndexName("IGONO");
    master.Open();
    addCustomers(master, {{"00001", "a"}, {"00002", "b"}, {"00003", "c"}});

    Table detail(db, "Clinic");
    followVisits(detail, master);
    // The spy counts each re-read of the detail, which happens when the master's current customer
    // changes.
    QSignalSpy detailData(&detail, &db::DataSet::DataChanged);

    master.First();
    for (const char* d : {"2024-01-01", "2024-05-01", "2024-03-01"}) {
        // Append fills the link field Gono from the master's current row.
        detail.Append();
        EXPECT_EQ(detail.FieldByName("Gono").AsString(), "00001");
        detail.FieldByName("GDate").SetAsString(d);
        detail.Post();
    }
    master.Next();
    EXPECT_TRUE(detail.IsEmpty());
    detail.Append();
    detail.FieldByName("GDate").SetAsString("2023-12-31");
    detail.Post();
    EXPECT_EQ(detail.RecordCount(), 1);

    master.First();
    // The detail keeps its own index order: dates descending for customer 00001.
    EXPECT_EQ(column(detail, "GDate"), QStringList({"2024-05-01", "2024-03-01", "2024-01-01"}));
    // Customer 00003 has no visits, so the detail is empty.
    master.Last();
    EXPECT_TRUE(detail.IsEmpty());
    EXPECT_GT(detailData.count(), 0);

    // A detail row being edited is posted before the master moves.
    master.First();
    detail.First();
    detail.Edit();
    detail.FieldByName("OutPay").SetAsFloat(5000);
    master.Next();
    master.First();
    EXPECT_EQ(detail.FieldByName("OutPay").AsFloat(), 5000);

    // A new master row has no details; a closed master leaves none.
    master.Append();
    EXPECT_TRUE(detail.IsEmpty());
    // Cancel returns the master to customer 00001, whose three visits come back.
    master.Cancel();
    EXPECT_EQ(detail.RecordCount(), 3);
    // A closed master leaves the detail with no rows; reopening it puts the master on its first
    // row and the three visits come back.
    master.Close();
    EXPECT_TRUE(detail.IsEmpty());
    master.Open();
    EXPECT_EQ(detail.RecordCount(), 3);
}

TEST_F(TableTest, DisabledControlsStopSignalsAndDetailsUntilEnabled)
{
    Table master(db, "Gomast");
    Table detail(db, "Clinic");
    twoCustomersAndAVisitOfTheSecond(master, detail);

    QSignalSpy rows(&master, &db::DataSet::RowChanged);
    QSignalSpy data(&master, &db::DataSet::DataChanged);
    // While controls are off the master moves without RowChanged signals, and the detail stays on
    // customer 2's visit.
    master.DisableControls();
    master.First();
    master.Last();
    master.First();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(detail.RecordCount(), 1); // did not follow
    // Enabling controls sends one DataChanged for all the moves, and the detail catches up with
    // customer 1, who has no visits.
    master.EnableControls();
    EXPECT_EQ(data.count(), 1);
    EXPECT_TRUE(detail.IsEmpty());
}

// The guard gives every set its grids back when the walk ends by an error, and an inner guard
// leaves the sets off while an outer one still holds them.
TEST_F(TableTest, ControlsOffGivesTheGridsBackAlsoAfterAnError)
{
    Table master(db, "Gomast");
    Table detail(db, "Clinic");
    twoCustomersAndAVisitOfTheSecond(master, detail);

    QSignalSpy masterData(&master, &db::DataSet::DataChanged);
    try {
        // The outer guard takes both sets. The inner guard, ending at the brace, does not enable
        // the master again while the outer one still holds it, so the detail does not follow.
        const db::ControlsOff outer{&master, &detail};
        {
            const db::ControlsOff inner(master);
            master.First();
        }
        EXPECT_TRUE(master.ControlsDisabled());
        EXPECT_EQ(detail.RecordCount(), 1);
        throw std::runtime_error("walk failed");
    } catch (const std::runtime_error&) {
    }
    // Unwinding the exception ends the outer guard: both sets are enabled, the master sends one
    // DataChanged, and the detail follows.
    EXPECT_FALSE(master.ControlsDisabled());
    EXPECT_FALSE(detail.ControlsDisabled());
    EXPECT_EQ(masterData.count(), 1);
    EXPECT_TRUE(detail.IsEmpty());  // followed the master to customer 1
}

TEST_F(TableTest, DetailStaysWhileItsMasterKeepsTheLinkValues)
{
    Table master(db, "Gomast");
    master.SetIndexName("IGONO");
    master.Open();
    addCustomers(master, {{"1", "a"}, {"2", "b"}});
    Table detail(db, "Clinic");
    followVisits(detail, master);
    master.First();
    for (const char* d : {"2024-01-01", "2024-02-01", "2024-03-01"}) {
        detail.Append();
        detail.FieldByName("GDate").SetAsString(d);
        detail.Post();
    }
    master.Next();
    master.First();
    detail.Last();
    // Customer 1's visits are in descending date order, so Last is the 2024-01-01 visit; the spy
    // starts counting only from here.
    QSignalSpy detailData(&detail, &db::DataSet::DataChanged);

    // Posting or re-reading the master's row without a new link value reads no detail row again.
    master.Edit();
    // Only Name changes, not the link value Gono, so the detail is neither re-read nor moved.
    master.FieldByName("Name").SetAsString("aa");
    master.Post();
    master.Refresh();
    EXPECT_EQ(detail.FieldByName("GDate").AsString(), "2024-01-01");
    EXPECT_EQ(detailData.count(), 0);

    // A statement on the detail's table still reaches it at the master's next change.
    db.Exec("INSERT INTO Clinic (Gono, GDate) VALUES ('1', '2024-04-01')");
    // The INSERT runs outside the Table, and the detail sees it only when Refresh on the master
    // makes it re-read.
    master.Refresh();
    EXPECT_EQ(column(detail, "GDate"), QStringList({"2024-04-01", "2024-03-01", "2024-02-01", "2024-01-01"}));

    // A new link value on the same row is followed.
    master.Edit();
    // A new Gono on the same master row is followed: customer 3 has no visits, and changing back
    // to 1 shows all four.
    master.FieldByName("Gono").SetAsString("3");
    master.Post();
    EXPECT_TRUE(detail.IsEmpty());
    master.Edit();
    master.FieldByName("Gono").SetAsString("1");
    master.Post();
    EXPECT_EQ(detail.RecordCount(), 4);
}

TEST_F(TableTest, RangeLimitsRowsOnLeadingOrderFields)
{
    Table t(db, "Gomast");
    t.SetIndexName("IGONO");
    t.Open();
    addCustomers(t, {{"001", "a"}, {"002", "b"}, {"003", "c"}, {"004", "d"}});
    // The range limits the leading IGONO field, with both ends included.
    t.SetRange({"002"}, {"003"});
    EXPECT_EQ(column(t, "Gono"), QStringList({"002", "003"}));
    t.CancelRange();
    EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(TableTest, ChangesByStatementsAndOtherCursorsReachOpenTables)
{
    Table a(db, "Gomast");
    Table b(db, "Gomast");
    a.Open();
    b.Open();
    addCustomers(a, {{"1", "a"}, {"2", "b"}});
    // Rows appended through a show up in b, a second Table on the same table.
    EXPECT_EQ(b.RecordCount(), 2);

    db::Query q(db);
    q.SetSQL("DELETE FROM Gomast WHERE Gono = :g");
    q.ParamByName("g").SetAsString("1");
    // The parameter :g is bound by name, and RowsAffected reports the one deleted row.
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_EQ(a.RecordCount(), 1);
    QSignalSpy data(&b, &db::DataSet::DataChanged);
    QCoreApplication::processEvents(); // the queued re-read tells grids
    EXPECT_EQ(data.count(), 1);
    EXPECT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.FieldByName("Gono").AsString(), "2");

    // EmptyTable removes every row, and the other open Table sees it as well.
    a.EmptyTable();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(b.IsEmpty());
}

// Edit starts from the row as the file has it. Inside a transaction nothing but this connection can
// write the file, so a row read in it is taken as read until the connection writes or the
// transaction ends.
TEST_F(TableTest, EditStartsFromTheRowAsTheFileHasIt)
{
    Table a(db, "Gomast");
    a.Open();
    addCustomers(a, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    a.SetIndexName("IGONO");
    // A second connection on the same folder writes the file without going through db.
    db::Database other;
    other.Open(dir.path());
    // The name that an edit of the current row starts from.
    const auto editedName = [&a] {
        // Edit followed by Cancel reads the row the edit starts from without posting anything.
        a.Edit();
        const QString name = a.FieldByName("Name").AsString();
        a.Cancel();
        return name;
    };

    // Another connection, outside a transaction.
    ASSERT_TRUE(a.FindKey({"2"}));
    // Outside a transaction, Edit reads the row again, so the other connection's change is seen.
    other.Exec("UPDATE Gomast SET Name = 'other' WHERE Gono = '2'");
    EXPECT_EQ(editedName(), "other");
    {
        // A row posted in the transaction is taken as posted.
        Transaction tx(db);
        ASSERT_TRUE(a.FindKey({"3"}));
        a.Edit();
        a.FieldByName("Name").SetAsString("posted");
        a.Post();
        EXPECT_TRUE(a.FindKey({"3"}));
        EXPECT_EQ(editedName(), "posted");
        // This connection's own write that no hook tells of (a whole table emptied at once) after
        // the row was read: the row has gone.
        ASSERT_TRUE(a.FindKey({"3"}));
        // A raw sqlite3_exec bypasses the Table layer; after this write by its own connection,
        // Edit reads the row again and finds it gone, so the name is empty.
        ASSERT_EQ(sqlite3_exec(db.Handle(), "DELETE FROM Gomast", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(editedName(), "");
    }
    // A row read in an ended transaction, changed since by another connection.
    {
        Transaction tx(db);
        ASSERT_TRUE(a.FindKey({"1"}));
        // The row is read inside a transaction that then commits; Edit in a later transaction
        // still reads the row again and sees the other connection's change.
        tx.Commit();
    }
    other.Exec("UPDATE Gomast SET Name = 'later' WHERE Gono = '1'");
    Transaction tx(db);
    EXPECT_EQ(editedName(), "later");
    tx.Commit();
}

// The row being edited is deleted elsewhere before the post: the post is refused and the edit
// stays, with what was typed, for the user to see or cancel.
TEST_F(TableTest, PostOfARowDeletedElsewhereIsRefused)
{
    db::Database other;
    other.Open(dir.path());
    using Deleter = std::function<void(Table& sameProgram)>;
    // Two ways to delete the row being edited: through another connection, or through a second
    // Table of the same program.
    const std::pair<const char*, Deleter> deleters[] = {
        {"another connection", [&](Table&) { other.Exec("DELETE FROM Gomast WHERE Gono = '2'"); }},
        {"another table of the program",
         [](Table& b) {
             ASSERT_TRUE(b.Locate("Gono", {"2"}));
             b.Delete();
             QCoreApplication::processEvents(); // the edited table hears of it
         }},
    };
    // A field outside the order keeps the row in its place; the order's own field moves it.
    for (const QString field : {"Name", "Gono"})
        for (const auto& [who, deleteTheRow] : deleters) {
            // Four rounds: two fields, each with two deleters.
            SCOPED_TRACE(QString("%1, %2").arg(who, field).toStdString());
            // The table is cleared at the start of each round, so every round begins again with
            // customers 1 to 3.
            other.Exec("DELETE FROM Gomast");
            Table a(db, "Gomast");
            Table b(db, "Gomast");
            a.SetIndexName("IGONO");
            a.Open();
            b.Open();
            addCustomers(a, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
            ASSERT_TRUE(a.FindKey({"2"}));
            a.Edit();
            a.FieldByName(field).SetAsString("typed");
            // The deleter may assert inside the lambda; an ASSERT there returns only from the
            // lambda.
            deleteTheRow(b);
            QSignalSpy posted(&a, &db::DataSet::AfterPost);
            try {
                // Post must throw a DbError whose ShopText carries the fixed message below.
                a.Post();
                ADD_FAILURE() << "the post was taken";
            } catch (const DbError& e) {
                EXPECT_EQ(e.ShopText(), "수정하려는 자료가 이미 삭제되었습니다.");
            }
            // The refused post sends no AfterPost, keeps Edit state with the typed value, and
            // writes nothing to the file, as the count query below confirms.
            EXPECT_EQ(posted.count(), 0);
            EXPECT_EQ(a.State(), DataSetState::Edit);
            EXPECT_EQ(a.FieldByName(field).AsString(), "typed");
            db::Query written(db);
            // field comes from the fixed list above, so building the SQL by concatenation here
            // only ever names Name or Gono.
            written.SetSQL("SELECT COUNT(*) FROM Gomast WHERE " + field + " = 'typed'");
            written.Open();
            EXPECT_EQ(written.Fields(0).AsInteger(), 0);
        }
}

TEST_F(TableTest, ValuesOfEveryTypeRoundTrip)
{
    Table p(db, "Sangpum");
    p.Open();
    p.Append();
    // The integer field trims surrounding spaces, so " 12 " is stored as 12.
    p.FieldByName("Code").SetAsString(" 12 ");
    p.FieldByName("prnstatus").SetAsBoolean(true);
    // The length 7 keeps the bytes after the embedded NUL, so the round trip also checks binary
    // data.
    const QByteArray photo("\x00\xff\x10jpeg", 7);
    p.FieldByName("Photo").SetAsBytes(photo);
    // "12a" throws and the field keeps 12, which is what reads back after the reopen.
    EXPECT_THROW(p.FieldByName("Code").SetAsString("12a"), DbError);
    p.Post();
    p.Close();
    p.Open();
    EXPECT_EQ(p.FieldByName("Code").AsInteger(), 12);
    EXPECT_TRUE(p.FieldByName("prnstatus").AsBoolean());
    EXPECT_EQ(p.FieldByName("Photo").AsBytes(), photo);
    // A null string field reads as "" and as 0.
    EXPECT_TRUE(p.FieldByName("Name").IsNull());
    EXPECT_EQ(p.FieldByName("Name").AsString(), "");
    EXPECT_EQ(p.FieldByName("Name").AsFloat(), 0);
    p.Edit();
    // Clear stores NULL, and a null Boolean reads as false.
    p.FieldByName("prnstatus").Clear();
    p.Post();
    EXPECT_TRUE(p.FieldByName("prnstatus").IsNull());
    EXPECT_FALSE(p.FieldByName("prnstatus").AsBoolean());
}

TEST_F(TableTest, FieldPropertiesSurviveCloseAndOpen)
{
    Table t(db, "Gomast");
    t.Open();
    // The Field reference outlives Close: after Open, FieldByName returns the same object, matched
    // whatever the case of the name, with its label and visibility kept.
    db::Field& f = t.FieldByName("Outpay");
    f.SetDisplayLabel("매출금액");
    f.SetDisplayFormat(",0;-,0");
    f.SetVisible(false);
    t.Close();
    // Reading a field while its table is closed throws.
    EXPECT_THROW(f.AsString(), DbError);
    t.Open();
    EXPECT_EQ(&t.FieldByName("OUTPAY"), &f);
    EXPECT_EQ(f.DisplayLabel(), "매출금액");
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(t.FieldByName("Name").DisplayLabel(), "Name");
    EXPECT_TRUE(t.FieldByName("No").ReadOnly());
    t.Append();
    f.SetAsFloat(-1234567.5);
    // The format ",0;-,0" uses its second part for negatives: -1234567.5 is rounded to 1234568 and
    // grouped as "-1,234,568".
    EXPECT_EQ(f.DisplayText(), "-1,234,568");
}

TEST_F(TableTest, MissingTableAndUnknownFieldAreDbErrors)
{
    Table t(db, "NoSuchTable");
    // A missing table throws on Open and the Table stays inactive.
    EXPECT_THROW(t.Open(), DbError);
    EXPECT_FALSE(t.Active());
    Table g(db, "gomast");
    g.Open();
    // FieldByName throws for an unknown name, while FindField returns nullptr.
    EXPECT_THROW(g.FieldByName("Nope"), DbError);
    EXPECT_EQ(g.FindField("Nope"), nullptr);
}

// Rows are read in pages and posted rows placed without asking the file for counts: both must agree
// with the order SQLite gives, across page boundaries and for mixed case, NULLs, numbers and Hangul.
TEST_F(TableTest, ManyPostedRowsKeepTheFileOrderAcrossPages)
{
    using db::FieldType;
    // IKN orders by K and then by N, with N listed again as descending; fileOrder below is the
    // matching ORDER BY, ending in rowid to break ties.
    db.CreateTable({"Mixed", {{"No", FieldType::AutoInc}, {"K", FieldType::String, 10}, {"N", FieldType::Float}},
                    {"No"}, {{"IKN", {"K", "N"}, {"N"}}}});
    const QStringList keys = {"a", "B", "가", "A", "", "b", "10", "9", "나", "ab"};
    Table t(db, "Mixed");
    t.SetIndexName("IKN");
    t.Open();
    auto fileOrder = [&] {
        QStringList out;
        db::Statement st(db.Handle(), "SELECT No FROM Mixed ORDER BY K COLLATE NOCASE, N COLLATE NOCASE DESC, rowid");
        while (st.Step())
            out << st.Column(0).toString();
        return out;
    };
    for (int i = 0; i < 150; ++i) {
        t.Append();
        // Since 7 and 10 have no common factor, (i * 7) % 10 cycles through all ten keys. Every
        // fifth row leaves N null, and every third adds .5: for i = 3, K = "B" and N = 39 % 11 +
        // 0.5 = 6.5.
        t.FieldByName("K").SetAsString(keys[(i * 7) % keys.size()]);
        if (i % 5 != 0)
            t.FieldByName("N").SetAsFloat((i * 13) % 11 + (i % 3 == 0 ? 0.5 : 0));
        t.Post();
        // value returns an empty string for an index out of range, so a wrong RecNo fails the
        // assertion instead of reading past the list.
        ASSERT_EQ(fileOrder().value(t.RecNo() - 1), t.FieldByName("No").AsString()) << "row " << i;
    }
    t.First();
    // The cursor goes to row 71, and the edit changes K, which moves the row to its new place in
    // the order.
    t.MoveBy(70);
    t.Edit();
    t.FieldByName("K").SetAsString("0");
    t.Post();
    const QStringList expected = fileOrder();
    EXPECT_EQ(expected.value(t.RecNo() - 1), t.FieldByName("No").AsString());
    EXPECT_EQ(column(t, "No"), expected);
    QStringList back;
    // Reaching row 1 by Prior leaves Bof false; only the next Prior, which cannot move, sets it,
    // so the first row is still collected.
    for (t.Last(); !t.Bof(); t.Prior())
        back.prepend(t.FieldByName("No").AsString());
    EXPECT_EQ(back, expected);

    // A write that passes the layer by is seen on the next move, even within the rows already read.
    t.SetRecNo(3);
    // The UPDATE bypasses the Table layer and sets N of the fourth row to 99, which changes that
    // row's place, since N sorts descending within its K.
    ASSERT_EQ(sqlite3_exec(db.Handle(), qPrintable("UPDATE Mixed SET N = 99 WHERE No = " + expected[3]), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The next move reads again, so both the walk and the lookup below see the new value.
    t.Next();
    EXPECT_EQ(column(t, "No").join(" ").toStdString(), fileOrder().join(" ").toStdString());
    ASSERT_TRUE(t.Locate("No", {expected[3]}));
    EXPECT_EQ(t.FieldByName("N").AsFloat(), 99.0);
}

TEST_F(TableTest, LocateWithAPartialKeyCountsCharactersOutsideTheBasicPlane)
{
    Table t(db, "Gomast");
    t.SetIndexName("IGONO");
    t.Open();
    // Each emoji is one character but two UTF-16 units in a QString.
    addCustomers(t, {{"1", "😀😀b"}, {"2", "😀a"}, {"3", "😀😀a"}});
    t.First();
    // The prefix "😀😀" matches "😀😀b" and "😀😀a"; IGONO order reaches Gono 1 first.
    ASSERT_TRUE(t.Locate("Name", {"😀😀"}, db::LocateOption::PartialKey));
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "1");
    // Ignoring case, "😀😀A" matches only "😀😀a", Gono 3.
    ASSERT_TRUE(t.Locate("Name", {"😀😀A"}, db::LocateOption::PartialKey | db::LocateOption::CaseInsensitive));
    EXPECT_EQ(t.FieldByName("Gono").AsString(), "3");
    // "😀b" is a prefix of no name, because each name's second character is the emoji or "a".
    EXPECT_FALSE(t.Locate("Name", {"😀b"}, db::LocateOption::PartialKey));
}

TEST_F(TableTest, FloatFieldsRefuseWhatTheFileCannotHold)
{
    Table t(db, "Gomast");
    t.Open();
    addCustomers(t, {{"1", "kim"}});
    t.Edit();
    t.FieldByName("Outpay").SetAsFloat(1500);
    // NaN, the infinities and 1e400, which overflows a double, are all refused whether given as
    // text, as a double or as a QVariant.
    for (const char* text : {"nan", "NaN", "inf", "-inf", "1e400"})
        EXPECT_THROW(t.FieldByName("Outpay").SetAsString(text), DbError) << text;
    EXPECT_THROW(t.FieldByName("Outpay").SetAsFloat(std::nan("")), DbError);
    EXPECT_THROW(t.FieldByName("Outpay").SetValue(std::numeric_limits<double>::infinity()), DbError);
    t.Post();
    // The refused values never replace 1500, which is what gets posted.
    EXPECT_EQ(t.FieldByName("Outpay").AsFloat(), 1500);
}

namespace {

// A long random run of moves, jumps, searches and writes over several pages of rows, each step
// checked against the order the file gives (`fileOrder`: the row numbers in order).
void RandomRun(Table& t, const std::function<void(Table&, std::mt19937&)>& fill,
               const std::function<QStringList()>& fileOrder, const QString& keyField, const QStringList& keys)
{
    // A fixed seed makes each run repeat the same steps.
    std::mt19937 random(7);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    QStringList order = fileOrder();
    for (int step = 0; step < 1200; ++step) {
        const int op = pick(12);
        SCOPED_TRACE(QString("step %1, operation %2").arg(step).arg(op).toStdString());
        const int size = int(order.size());
        switch (op) {
        case 0:
            t.First();
            break;
        case 1:
            t.Last();
            break;
        case 2:
        case 3: {
            const int before = t.RecNo();
            // Half the moves are small steps from -2 to 2; the rest range from -350 to 349 to
            // cross page boundaries.
            const int d = pick(2) ? pick(5) - 2 : pick(700) - 350;
            // The expected return is the clamped target index minus the start index: on row 5 of
            // 10, d = 8 gives clamp(12, 0, 9) - 4 = 5.
            EXPECT_EQ(t.MoveBy(d), std::clamp(before - 1 + d, 0, size - 1) - (before - 1));
            break;
        }
        case 4:
            // SetRecNo counts from 1.
            t.SetRecNo(1 + pick(size));
            break;
        case 5: {
            const QString no = order[pick(size)];
            ASSERT_TRUE(t.Locate("No", {no}));
            EXPECT_EQ(t.FieldByName("No").AsString(), no);
            break;
        }
        case 6:
            // The key may match no row, so the result is not checked; only the cursor's
            // consistency with the file afterwards is.
            t.Locate(keyField, {keys[pick(int(keys.size()))]});
            break;
        case 7:
            t.Append();
            fill(t, random);
            t.Post();
            break;
        case 8:
            t.Edit();
            fill(t, random);
            t.Post();
            break;
        case 9:
            // At least one row is kept, because pick(0) would ask for a distribution from 0 to -1.
            if (size > 1)
                t.Delete();
            break;
        case 10:
            for (int i = 0; i < 5; ++i) {
                const int row = pick(size);
                // ValueAt reads a row by its position without moving the cursor; it is compared
                // with row numbers, so column 0 must hold No.
                EXPECT_EQ(t.ValueAt(row, 0).toString(), order[row]) << "row " << row;
            }
            break;
        case 11:
            for (int i = 0; i < 3; ++i)
                t.Next();
            break;
        }
        // After every operation the reference order is read again, and both the count and the
        // current row must agree with it.
        order = fileOrder();
        ASSERT_EQ(t.RecordCount(), order.size());
        ASSERT_EQ(order.value(t.RecNo() - 1), t.FieldByName("No").AsString());
    }
    QStringList walked;
    // A final walk from First to Eof must visit the rows exactly in file order.
    for (t.First(); !t.Eof(); t.Next())
        walked << t.FieldByName("No").AsString();
    EXPECT_EQ(walked, order);
}

// Collects the first column of each result row as text.
QStringList Numbers(db::Database& db, const char* sql)
{
    QStringList out;
    db::Statement st(db.Handle(), sql);
    while (st.Step())
        out << st.Column(0).toString();
    return out;
}

}

// An order with a descending part, NULLs and ties in text of any case.
TEST_F(TableTest, RandomMovesAndWritesAgreeWithTheFileOrder)
{
    using db::FieldType;
    // Turning synchronous off makes the many writes in this test run faster.
    db.Exec("PRAGMA synchronous=OFF");
    db.CreateTable({"Mixed", {{"No", FieldType::AutoInc}, {"K", FieldType::String, 10}, {"N", FieldType::Float}},
                    {"No"}, {{"IKN", {"K", "N"}, {"N"}}}});
    const QStringList keys = {"a", "B", "가", "A", "", "b", "10", "9", "나", "ab", "c", "C"};
    const auto fill = [&](Table& t, std::mt19937& random) {
        // Twelve keys, with case pairs such as "c" and "C" that tie under NOCASE and fall back to
        // rowid.
        t.FieldByName("K").SetAsString(keys[random() % keys.size()]);
        if (random() % 5 != 0)
            t.FieldByName("N").SetAsFloat(random() % 8);
    };
    Table t(db, "Mixed");
    t.SetIndexName("IKN");
    t.Open();
    std::mt19937 random(3);
    {
        // The 900 starting rows are added in one transaction, committed before the random run
        // starts.
        Transaction tx(db);
        for (int i = 0; i < 900; ++i) {
            t.Append();
            fill(t, random);
            t.Post();
        }
        tx.Commit();
    }
    RandomRun(t, fill, [&] { return Numbers(db, "SELECT No FROM Mixed ORDER BY K COLLATE NOCASE, N COLLATE NOCASE DESC, rowid"); },
              "K", keys);
}

// A detail, whose link fixes the leading field of its order.
TEST_F(TableTest, RandomMovesAndWritesOfADetailAgreeWithTheFileOrder)
{
    db.Exec("PRAGMA synchronous=OFF");
    Table master(db, "Gomast");
    master.Open();
    addCustomers(master, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    // The master starts on customer 2.
    master.SetRecNo(2);
    Table t(db, "Clinic");
    t.SetIndexName("IGONO_GDATE");
    t.SetMasterSource(&master, "Gono");
    t.Open();
    const QStringList days = {"2024-01-01", "2024-01-02", "2023-12-31", "", "2024-02-01", "2024-01-15"};
    const auto fill = [&](Table& t, std::mt19937& random) {
        t.FieldByName("GDate").SetAsString(days[random() % days.size()]);
        // One time in four GTime stays empty; otherwise it is "10:00", "11:00" or "12:00".
        t.FieldByName("GTime").SetAsString(random() % 4 ? QString("1%1:00").arg(random() % 3) : QString());
    };
    std::mt19937 random(5);
    {
        Transaction tx(db);
        for (int i = 0; i < 800; ++i) {
            // Cycling the master through customers 1, 2 and 3 makes Append fill Gono with each in
            // turn; 267 of the 800 visits go to customer 2.
            master.SetRecNo(1 + i % 3);
            t.Append();
            fill(t, random);
            t.Post();
        }
        tx.Commit();
    }
    // With the master back on customer 2, the detail holds only Gono '2', which is why the
    // reference query filters on it.
    master.SetRecNo(2);
    RandomRun(t, fill, [&] {
        return Numbers(db, "SELECT No FROM Clinic WHERE Gono = '2' ORDER BY GDate COLLATE NOCASE DESC, "
                           "GTime COLLATE NOCASE DESC, rowid");
    }, "GDate", days);
}
