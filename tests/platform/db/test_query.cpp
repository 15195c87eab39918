/*
 * Tests db::Query, a read-only data set over one SQL statement with named parameters, run on the
 * fixture's Gomast and Clinic tables. A query gets its statement from SetSQL and its parameter
 * values through ParamByName. Open then fetches rows for navigation, field reads and totals, while
 * ExecSQL runs statements that give no rows; any failure surfaces as DbError. Later tests fill
 * thousands of rows to check results larger than a result keeps in memory, the paging of sorted
 * results, and that an open result stays as it was while the same connection writes.
 */
#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using db::DbError;
using db::FieldType;
using db::Query;

class QueryTest : public DbFixture {
protected:
    void SetUp() override
    {
        // Every test starts with three customers; the third name holds a quote, doubled in the
        // SQL, for the binding and locating cases.
        DbFixture::SetUp();
        db.CreateTable(customers());
        db.CreateTable(visits());
        db.Exec("INSERT INTO Gomast (Gono, Name, Outpay, Nai) VALUES "
                "('00001', '홍길동', 1000, 30), ('00002', '김철수', 2500.5, 41), ('00003', 'O''Brien', 0, 25)");
    }
};

TEST_F(QueryTest, BindsNamedParametersAndNeverSplicesThem)
{
    Query q(db);
    // :name and :NAME are one parameter, since names ignore case, so one value serves both places.
    q.SetSQL("SELECT Gono, Name FROM Gomast WHERE Name = :name OR Gono = :NAME ORDER BY Gono");
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName("Name").SetAsString("O'Brien");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("gono").AsString(), "00003");

    q.Close();
    // The quoted text is bound as a value rather than pasted into the SQL, so it matches no name
    // and no number.
    q.ParamByName("name").SetAsString("x' OR '1'='1");
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_THROW(q.ParamByName("other"), DbError);

    Query unset(db);
    unset.SetSQL("SELECT * FROM Gomast WHERE Nai > :P0");
    // Opening while a parameter has no value is an error, not a NULL match.
    EXPECT_THROW(unset.Open(), DbError);
    unset.ParamByName("P0").SetAsInteger(28);
    unset.Open();
    // Nai above 28 keeps the ages 30 and 41.
    EXPECT_EQ(unset.RecordCount(), 2);
    // A changed statement keeps the values of parameters it still names.
    unset.SetSQL("SELECT * FROM Gomast WHERE Nai < :p0");
    // Setting new SQL closes the query; with the kept value 28, only age 25 is below it.
    EXPECT_FALSE(unset.Active());
    unset.Open();
    EXPECT_EQ(unset.RecordCount(), 1);
}

TEST_F(QueryTest, ColumnTypesAreKnownForExpressionsAndEmptyResults)
{
    struct Case {
        const char* column;
        FieldType type;
    };
    const QString select = "SELECT Gono, Outpay, Nai, No, SUM(Outpay) AS total, COUNT(*) AS cnt, MAX(Name) AS lastName, "
                           "Outpay - Nai AS diff, substr(Gono, 1, 3) AS prefix, CAST(Nai AS REAL) AS age, "
                           "g.Memo, IFNULL(MIN(Nai), 0) AS youngest FROM Gomast g WHERE Nai > :n";
    const Case cases[] = {{"Gono", FieldType::String}, {"Outpay", FieldType::Float}, {"Nai", FieldType::Integer},
                          {"No", FieldType::Integer}, {"total", FieldType::Float}, {"cnt", FieldType::Integer},
                          {"lastName", FieldType::String}, {"diff", FieldType::Float}, {"prefix", FieldType::String},
                          {"age", FieldType::Float}, {"Memo", FieldType::Memo}, {"youngest", FieldType::Integer}};
    // n = 100 matches nobody, so the types must come from declarations and expressions, not from
    // row values: SUM of a REAL column stays Float, COUNT is Integer, and IFNULL of an integer MIN
    // with 0 is Integer.
    for (int n : {0, 100}) {
        Query q(db);
        q.SetSQL(select + " GROUP BY Gono");
        q.ParamByName("n").SetAsInteger(n);
        q.Open();
        EXPECT_EQ(q.IsEmpty(), n == 100);
        for (const Case& c : cases)
            EXPECT_EQ(q.FieldByName(c.column).DataType(), c.type) << c.column << " with n = " << n;
    }
    // A query with no SQL has no fields.
    EXPECT_EQ(db::Query(db).FieldCount(), 0);
}

TEST_F(QueryTest, SumsOverNoRowsReadAsZero)
{
    Query q(db);
    q.SetSQL("SELECT SUM(OutPay) AS s, COUNT(*) AS c FROM Clinic WHERE Gono = :g");
    q.ParamByName("g").SetAsString("00001");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // SUM over no rows is NULL; it reads as 0 as a number and as empty text, yet keeps the Float
    // type.
    EXPECT_TRUE(q.FieldByName("s").IsNull());
    EXPECT_EQ(q.FieldByName("s").AsFloat(), 0);
    EXPECT_EQ(q.FieldByName("s").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("s").AsString(), "");
    EXPECT_EQ(q.FieldByName("s").DataType(), FieldType::Float);
    EXPECT_EQ(q.FieldByName("c").AsInteger(), 0);
}

TEST_F(QueryTest, NavigatesLocatesAndIsReadOnly)
{
    Query q(db);
    q.SetSQL("SELECT Gono, Name, Outpay FROM Gomast ORDER BY Outpay DESC");
    q.Open();
    // Sorted by Outpay descending: 2500.5, 1000, 0.
    EXPECT_EQ(column(q, "Gono"), QStringList({"00002", "00001", "00003"}));
    // A case-insensitive partial match finds O'Brien, the third row.
    EXPECT_TRUE(q.Locate("Name", {"o'b"}, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey));
    EXPECT_EQ(q.RecNo(), 3);
    // No row holds 999, while the text 1000 still matches the number 1000 and moves to 홍길동.
    EXPECT_FALSE(q.Locate("Outpay", {999}));
    EXPECT_TRUE(q.Locate("Outpay", {"1000"}));
    EXPECT_EQ(q.FieldByName("Name").AsString(), "홍길동");
    EXPECT_THROW(q.Edit(), DbError);
    EXPECT_THROW(q.Append(), DbError);
    EXPECT_THROW(q.Delete(), DbError);
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    // Row 0 holds the largest Outpay.
    EXPECT_EQ(q.ValueAt(0, 2).toDouble(), 2500.5);
}

TEST_F(QueryTest, AfterOpenHookSetsFormatsOnEveryOpen)
{
    Query q(db);
    int opened = 0;
    // The hook is connected before Open so it runs on this opening; it sets formats on numeric
    // fields only.
    QObject::connect(&q, &db::DataSet::AfterOpen, [&] {
        ++opened;
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.Fields(i).IsNumeric())
                q.Fields(i).SetDisplayFormat(",0.;-,0.");
    });
    q.SetSQL("SELECT Name, SUM(Outpay) AS pay FROM Gomast GROUP BY Name ORDER BY pay DESC");
    q.Open();
    EXPECT_EQ(opened, 1);
    // 2500.5 under ',0.;-,0.' rounds away from zero to 2,501.
    EXPECT_EQ(q.FieldByName("pay").DisplayText(), "2,501");
    EXPECT_EQ(q.FieldByName("Name").DisplayText(), "김철수");
}

TEST_F(QueryTest, ExecSqlRunsStatementsAndErrorsAreDbError)
{
    Query q(db);
    q.SetSQL("UPDATE Gomast SET Outpay = Outpay + :add WHERE Nai >= :age");
    q.ParamByName("add").SetAsFloat(10);
    q.ParamByName("age").SetAsInteger(30);
    q.ExecSQL();
    // Only ages 30 and 41 meet the condition.
    EXPECT_EQ(q.RowsAffected(), 2);
    q.SetSQL("UPDATE Gomast SET Outpay = 0");
    // Open takes only statements that give rows, so an UPDATE there fails.
    EXPECT_THROW(q.Open(), DbError);
    q.SetSQL("SELECT * FROM NoSuchTable");
    EXPECT_THROW(q.Open(), DbError);
    // A failed Open leaves the query closed.
    EXPECT_FALSE(q.Active());
    q.SetSQL("SELECT Outpay FROM Gomast WHERE Name = 'abc' OR");
    EXPECT_THROW(q.Open(), DbError);
    q.SetSQL("");
    EXPECT_THROW(q.ExecSQL(), DbError);
    // Open refuses a second statement after the first.
    q.SetSQL("SELECT 1; DELETE FROM Gomast");
    EXPECT_THROW(q.Open(), DbError);
}

TEST_F(QueryTest, SeveralStatementsRunAsOneTransaction)
{
    Query q(db);
    q.SetSQL("ALTER TABLE Gomast ADD COLUMN Gjong VARCHAR(10);\nALTER TABLE Gomast ADD COLUMN Damdang VARCHAR(20); "
             "UPDATE Gomast SET Damdang = :who;");
    q.ParamByName("who").SetAsString("실장");
    q.ExecSQL();
    // The ALTERs change no rows; the UPDATE touches all three customers.
    EXPECT_EQ(q.RowsAffected(), 3);
    const auto cols = db.Columns("Gomast");
    EXPECT_EQ(cols.last().name, "Damdang");
    EXPECT_EQ(cols.last().size, 20);

    // Gjong exists after the run above, so the second ALTER fails after the first has run.
    q.SetSQL("ALTER TABLE Gomast ADD COLUMN Extra REAL; ALTER TABLE Gomast ADD COLUMN Gjong VARCHAR(10)");
    EXPECT_THROW(q.ExecSQL(), DbError);
    EXPECT_EQ(db.Columns("Gomast").size(), cols.size()); // the first one was rolled back
    // No transaction is left open after the failure.
    EXPECT_FALSE(db.InTransaction());
}

TEST(ParameterNames, SkipsQuotedTextAndRepeats)
{
    // Names inside single or double quotes and the 12:30 time are skipped; P0 and p0 count once,
    // listed as first written.
    EXPECT_EQ(db::ParameterNames("SELECT ':a', \":b\" FROM t WHERE x = :P0 AND y = :p0 AND z=:Z_1 AND t = '12:30'"),
              QStringList({"P0", "Z_1"}));
}

TEST_F(QueryTest, LargeResultsReadBackInOrderAndOutliveARollback)
{
    // More than a result keeps in memory: rows of 2,000 characters each.
    const int n = 12000;
    {
        db::Transaction tx(db);
        // Even rows get a NULL GDate and odd rows a date; Gono is padded to five digits, so text
        // order is number order.
        for (int i = 0; i < n; ++i)
            db.Exec("INSERT INTO Clinic (Gono, GDate, OutPay) VALUES (?, ?, ?)",
                    {QString("%1").arg(i, 5, 10, QChar('0')), i % 2 ? QVariant("2024-01-01") : QVariant(), double(i)});
        tx.Commit();
    }
    Query q(db);
    // hex of a 1000-byte zero blob adds 2000 characters to each row.
    q.SetSQL("SELECT Gono, GDate, OutPay * 2 AS twice, hex(zeroblob(1000)) AS wide FROM Clinic ORDER BY Gono DESC");
    q.Open();
    ASSERT_EQ(q.RecordCount(), n);
    EXPECT_EQ(q.FieldByName("Gono").AsString(), "11999");
    EXPECT_EQ(q.FieldByName("twice").DataType(), FieldType::Float);
    // Records count from 1 in descending Gono order, so record 1500 is 11999 - 1499 = 10500, and
    // twice its OutPay is 21000.
    q.SetRecNo(1500);
    EXPECT_EQ(q.FieldByName("Gono").AsString(), "10500");
    EXPECT_EQ(q.FieldByName("twice").AsFloat(), 21000);
    {
        // This Transaction is never committed, so the delete is rolled back when the scope ends;
        // the result must still read every row afterwards.
        db::Transaction tx(db);
        db.Exec("DELETE FROM Clinic");
    }
    q.Last();
    // The last row is i = 0, an even row with a NULL GDate; the one before it is i = 1, which has
    // a date.
    EXPECT_EQ(q.FieldByName("Gono").AsString(), "00000");
    EXPECT_TRUE(q.FieldByName("GDate").IsNull());
    q.Prior();
    EXPECT_EQ(q.FieldByName("GDate").AsString(), "2024-01-01");
    EXPECT_EQ(q.ValueAt(2, 0).toString(), "11997");
    EXPECT_TRUE(q.Locate("Gono", {"00042"}));
    // Gono v sits at record 12000 - v, so 00042 is record 11958.
    EXPECT_EQ(q.RecNo(), n - 42);
    double sum = 0;
    for (q.First(); !q.Eof(); q.Next())
        sum += q.FieldByName("twice").AsFloat();
    // twice adds up to 2 × (0 + 1 + … + 11999).
    EXPECT_EQ(sum, 2.0 * (n - 1) * n / 2);
}

TEST_F(QueryTest, AWriteWhileAResultIsReadCommitsAtOnceAndLeavesTheResultAsItWas)
{
    {
        db::Transaction tx(db);
        for (int i = 0; i < 3000; ++i)
            db.Exec("INSERT INTO Clinic (Gono, OutPay) VALUES (?, ?)", {QString::number(i), double(i)});
        tx.Commit();
    }
    Query q(db);
    q.SetSQL("SELECT Gono, OutPay FROM Clinic ORDER BY No");
    q.Open();
    // These writes go through the same connection while the result is open and only partly read.
    q.MoveBy(10);
    db.Exec("UPDATE Clinic SET OutPay = -1");
    db.Exec("INSERT INTO Clinic (Gono, OutPay) VALUES ('new', 5)");

    db::Database other;
    other.Open(dir.path());
    // A second connection sees both writes, so they were committed at once: 3001 rows, and 3000
    // amounts of -1 plus the new 5.
    db::Statement seen(other.Handle(), "SELECT count(*), sum(OutPay) FROM Clinic");
    ASSERT_TRUE(seen.Step());
    EXPECT_EQ(seen.ColumnInt64(0), 3001);
    EXPECT_EQ(seen.Column(1).toDouble(), -3000 + 5);

    EXPECT_EQ(q.RecordCount(), 3000);
    double sum = 0;
    for (q.First(); !q.Eof(); q.Next())
        sum += q.FieldByName("OutPay").AsFloat();
    // The open result still gives the original amounts 0 to 2999.
    EXPECT_EQ(sum, 2999.0 * 3000 / 2);
}

TEST_F(QueryTest, ACountAskedBeforeTheRowsAgreesWithThem)
{
    for (int i = 0; i < 200; ++i)
        db.Exec("INSERT INTO Clinic (Gono, GDate) VALUES (?, ?)", {QString::number(i), i % 3 ? "2024-01-01" : "2023-01-01"});
    Query q(db);
    // A trailing comment must not swallow the count's closing bracket.
    q.SetSQL("SELECT Gono FROM Clinic WHERE GDate = :d -- this year");
    q.ParamByName("d").SetAsString("2024-01-01");
    q.Open();
    // The count is asked before any walk, and both the walk and Last must agree with it.
    EXPECT_EQ(q.RecordCount(), 133);
    int walked = 0;
    for (; !q.Eof(); q.Next())
        ++walked;
    EXPECT_EQ(walked, 133);
    q.Last();
    EXPECT_EQ(q.RecNo(), 133);
}

// A sorted result opens on its first page alone; rows that sort alike may come from SQLite in another
// order then, yet every row is given once and the rows already shown keep their places.
TEST_F(QueryTest, ASortedResultGivesEveryRowOnceAndKeepsItsFirstPage)
{
    const struct {
        int rows;
        int keys;  // distinct values of the sort column
    } cases[] = {{10, 3}, {64, 1}, {65, 1}, {3000, 1}, {3000, 7}, {3000, 3000}, {12000, 7}};
    for (const auto& c : cases) {
        const QString name = QString("%1 rows, %2 keys").arg(c.rows).arg(c.keys);
        // Each case empties the table, which also removes the previous case's late row.
        db.Exec("DELETE FROM Clinic");
        {
            db::Transaction tx(db);
            for (int i = 0; i < c.rows; ++i)
                db.Exec("INSERT INTO Clinic (Gono, OutPay) VALUES (?, ?)", {QString::number(i), double(i % c.keys)});
            tx.Commit();
        }
        Query q(db);
        q.SetSQL("SELECT Gono, OutPay FROM Clinic ORDER BY OutPay DESC");
        q.Open();
        QStringList shown;
        for (int r = 0; r < std::min(c.rows, 64); ++r)
            shown << q.ValueAt(r, 0).toString();
        // A write makes the query read the rest before it.
        db.Exec("INSERT INTO Clinic (Gono, OutPay) VALUES ('late', 0)");
        // The late row came after Open, so the count stays at the rows that existed then.
        EXPECT_EQ(q.RecordCount(), c.rows) << name.toStdString();
        QStringList walked;
        // Starting above every key, each OutPay must be no larger than the one before it.
        double last = c.keys;
        for (q.First(); !q.Eof(); q.Next()) {
            walked << q.FieldByName("Gono").AsString();
            EXPECT_LE(q.FieldByName("OutPay").AsFloat(), last) << name.toStdString();
            last = q.FieldByName("OutPay").AsFloat();
        }
        // The walk must begin with the rows shown before the write, and its distinct names must
        // equal the row count, so no row repeats or goes missing.
        EXPECT_EQ(walked.mid(0, shown.size()), shown) << name.toStdString();
        QStringList sorted = walked;
        sorted.sort();
        sorted.removeDuplicates();
        EXPECT_EQ(sorted.size(), c.rows) << name.toStdString();
        EXPECT_FALSE(walked.contains("late")) << name.toStdString();
    }
}

// A column's total asked of the file is the figure a walk over the rows gives: blanks and texts that
// are no number count 0, fractions add up alike in any order, and only the rows of the statement's
// conditions and parameters count.
TEST_F(QueryTest, AColumnTotalEqualsTheSumOfTheRowsWalked)
{
    const int n = 12000;  // more rows than a small result
    {
        db::Transaction tx(db);
        db::Statement insert(db.Handle(), "INSERT INTO Clinic (Gono, GDate, GTime, OutPay) VALUES (?1, ?2, ?3, ?4)");
        for (int i = 0; i < n; ++i) {
            // Every 7th pay is NULL, other multiples of 11 a fraction and the rest large round
            // figures, so the total mixes blanks with values of very different size.
            const QVariant pay = i % 7 == 0 ? QVariant() : i % 11 == 0 ? QVariant(0.1 * i) : QVariant(1000.0 * i);
            // GTime holds texts: numbers, a number with letters after it, blanks.
            const QVariant time = i % 3 == 0 ? QVariant(QString::number(i) + ".25") : i % 3 == 1 ? QVariant("12a") : QVariant();
            insert.Reset();
            // Gono repeats every 500 rows, so sorting by it alone leaves ties.
            insert.Bind(1, QString("%1").arg(i % 500, 5, 10, QChar('0')));
            insert.Bind(2, i % 2 ? "2024-01-01" : "2024-02-01");
            insert.Bind(3, time);
            insert.Bind(4, pay);
            insert.Step();
        }
        tx.Commit();
    }
    // The statements cover a full sort, conditions with a parameter, an expression column, two
    // columns named alike and a result with no rows.
    const QStringList statements = {
        "SELECT Gono, OutPay, GTime FROM Clinic ORDER BY Gono DESC, GDate",
        "SELECT Gono, OutPay, GTime FROM Clinic WHERE GDate = :d AND OutPay > 5000 ORDER BY OutPay",
        "SELECT Gono, OutPay / 3, GTime FROM Clinic WHERE Gono LIKE '001%'",
        "SELECT Gono, OutPay, outpay FROM Clinic ORDER BY Gono",  // two columns of one name
        "SELECT Gono, OutPay, GTime FROM Clinic WHERE GDate = :d AND Gono = 'none'",
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        Query q(db);
        q.SetSQL(sql);
        if (q.ParamCount() > 0)
            q.ParamByName("d").SetAsString("2024-01-01");
        q.Open();
        // FitsInMemory holds exactly when the result has at most 10000 rows.
        EXPECT_EQ(q.FitsInMemory(), q.RecordCount() <= 10000);
        for (const int column : {1, 2}) {
            const db::ColumnTotal total = q.Total(column);
            db::NumberSum walked;
            for (int r = 0; r < q.RecordCount(); ++r)
                walked.Add(q.ValueAt(r, column).toDouble());
            EXPECT_EQ(total.rows, q.RecordCount());
            EXPECT_EQ(total.sum, walked.Value()) << "column " << column;
        }
    }
    Query q(db);
    q.SetSQL("SELECT Gono FROM Clinic");
    q.Open();
    // Column indexes count from 0, so column 1 does not exist in a one-column result.
    EXPECT_THROW(q.Total(1), DbError);
}
