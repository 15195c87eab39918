/*
 * Checks how the program's statements are rewritten into SQLite text: ToSqlite against a shared
 * table of named cases and against inline tokenizer edge cases, ToSqliteStatements splitting one
 * statement into several, and WithoutFinalOrder dropping a trailing order. MemoryDb wraps a raw
 * in-memory sqlite3 connection so that rewritten text can be prepared to check its syntax without
 * any tables, or run against tables the test builds. Each MemoryDb owns its connection from
 * construction until its destructor closes it, and it cannot be copied.
 */
#include "platform/db/SqlDialect.h"

#include "support/DialectCases.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSet>

using db::ToSqlite;
using db::ToSqliteStatements;
using db::WithoutFinalOrder;

namespace {

// An in-memory SQLite database for the test's lifetime.
class MemoryDb {
public:
    // Each instance opens its own private empty database, which is gone once the destructor closes
    // the connection.
    MemoryDb() { sqlite3_open(":memory:", &db_); }
    ~MemoryDb() { sqlite3_close(db_); }
    // With copying deleted, the sqlite3 handle has a single owner and sqlite3_close runs on it
    // only once.
    MemoryDb(const MemoryDb&) = delete;
    MemoryDb& operator=(const MemoryDb&) = delete;

    // Empty when SQLite prepares the statement, its error message otherwise.
    QString prepareError(const QString& sql) const
    {
        // The statement is only prepared and never stepped, so even a DELETE or ALTER leaves the
        // database as it was; sqlite3_finalize on a statement that failed to prepare gets nullptr,
        // which SQLite treats as a no-op.
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // The byte length is passed explicitly, so Korean text is measured in UTF-8 bytes rather
        // than in characters.
        const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    }

    // ASSERT_EQ in a void helper returns only from exec, so a failed statement is recorded as a
    // failure while the calling test carries on with its next line.
    void exec(const QString& sql) const
    {
        char* error = nullptr;
        sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
        ASSERT_EQ(error, nullptr) << error << " in " << sql.toStdString();
    }

    // The first row of a query, its columns joined by "|", every row joined by "\n".
    QString rows(const QString& sql) const
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // A failed prepare is an EXPECT, not an ASSERT: stmt stays null, the loop below never runs
        // and the result is an empty string.
        EXPECT_EQ(sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        QStringList lines;
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            lines << cols.join(u'|');
        }
        sqlite3_finalize(stmt);
        return lines.join(u'\n');
    }

    // Result column names are fixed once the statement is prepared, so no step is needed; a failed
    // prepare gives an empty name.
    QString columnName(const QString& sql, int column) const
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        const QString name = stmt ? QString::fromUtf8(sqlite3_column_name(stmt, column)) : QString();
        sqlite3_finalize(stmt);
        return name;
    }

private:
    sqlite3* db_ = nullptr;
};

}

// Case names must be unique so that a failure message points to exactly one case; both texts are
// compared as std::string so that gtest prints them readably.
TEST(SqlDialect, EveryProgramStatementBecomesItsSqliteText)
{
    QSet<QString> names;
    for (const DialectCase& c : DialectCases()) {
        EXPECT_FALSE(names.contains(c.name)) << "case named twice: " << c.name.toStdString();
        names.insert(c.name);
        EXPECT_EQ(ToSqlite(c.original).toStdString(), c.expected.toStdString()) << c.name.toStdString();
    }
}

// Without the program's tables SQLite can still tell a syntax fault from a missing table or column.
TEST(SqlDialect, EveryExpectedTextIsSqliteSyntax)
{
    MemoryDb db;
    for (const DialectCase& c : DialectCases()) {
        // One case may produce several statements, such as an ALTER TABLE split by column, and
        // each is prepared on its own because sqlite3_prepare_v2 compiles only the first statement
        // of a text.
        for (const QString& statement : ToSqliteStatements(c.original)) {
            const QString error = db.prepareError(statement);
            // The database has no tables, so "no such table" and "no such column" count as a pass;
            // any other message, such as a syntax error, fails the case.
            EXPECT_TRUE(error.isEmpty() || error.startsWith(u"no such table") || error.startsWith(u"no such column"))
                << c.name.toStdString() << ": " << error.toStdString() << "\n" << statement.toStdString();
        }
    }
}

// The cases show the rules: double-quoted literals become single-quoted with their quotes
// re-escaped ("a""b" gives 'a"b', "it's" gives 'it''s'); aliases keep their double quotes in AS,
// GROUP BY and ORDER BY; table names ending in .DB or .db lose their folder and extension;
// comments are copied unchanged; statements are joined by ";\n" and empty ones are dropped; an
// unclosed quote passes through as it is.
TEST(SqlDialect, TokenizerEdges)
{
    const struct {
        const char* name;
        const char* original;
        const char* expected;
    } cases[] = {
        {"double quote doubled in a literal", R"(WHERE Name = "a""b")", R"(WHERE Name = 'a"b')"},
        {"apostrophe in a double-quoted literal", R"(WHERE Name = "it's")", R"(WHERE Name = 'it''s')"},
        {"single-quoted literal kept", R"(WHERE Name = 'it''s' AND x = "y")", R"(WHERE Name = 'it''s' AND x = 'y')"},
        {"literal holding a file name", R"(SELECT * FROM Gomast WHERE Imgpath = "Gomast.DB")",
         R"(SELECT * FROM Gomast WHERE Imgpath = 'Gomast.DB')"},
        {"single-quoted literal holding a file name", R"(SELECT * FROM Gomast WHERE Imgpath = 'x.db')",
         R"(SELECT * FROM Gomast WHERE Imgpath = 'x.db')"},
        {"Korean aliases quoted", R"(SELECT Nai AS "나이", COUNT(Nai) "고객수" FROM Gomast ORDER BY "나이")",
         R"(SELECT Nai AS "나이", COUNT(Nai) "고객수" FROM Gomast ORDER BY "나이")"},
        {"constant column beside an alias", R"(SELECT Name, "발송함" AS dmyn FROM Yeyak)",
         R"(SELECT Name, '발송함' AS dmyn FROM Yeyak)"},
        {"group and order lists", R"(SELECT Nai "나이" FROM Gomast GROUP BY "나이" ORDER BY 1 DESC, "나이")",
         R"(SELECT Nai "나이" FROM Gomast GROUP BY "나이" ORDER BY 1 DESC, "나이")"},
        {"parameters against punctuation", "WHERE (Gdate>=:sDate)AND(Gdate<=:eDate)OR Gono=:P0",
         "WHERE (Gdate>=:sDate)AND(Gdate<=:eDate)OR Gono=:P0"},
        {"literal inside a function and a list", R"(WHERE UPPER(Name) LIKE "KIM%" AND Gjong IN ("후불","정액"))",
         R"(WHERE UPPER(Name) LIKE 'KIM%' AND Gjong IN ('후불','정액'))"},
        {"comment untouched", "SELECT * FROM Gomast -- \"x.DB\"\nWHERE a = \"b\" /* \"c\" */",
         "SELECT * FROM Gomast -- \"x.DB\"\nWHERE a = 'b' /* \"c\" */"},
        {"single-quoted file name with alias", "SELECT * FROM 'Clinic.db' C, \"Gomast.DB\" G",
         "SELECT * FROM Clinic C, Gomast G"},
        {"bare file name in a list", "SELECT * FROM Clinic.DB C, Gomast.db G WHERE C.Gono = G.Gono",
         "SELECT * FROM Clinic C, Gomast G WHERE C.Gono = G.Gono"},
        {"file name as qualifier", R"(SELECT "Gomast.DB".Name FROM "Gomast.DB")", "SELECT Gomast.Name FROM Gomast"},
        {"file names with folders", R"~(DELETE FROM "C:\Velona\Data\Temp.DB"; DROP TABLE "/data/Temp1.db")~",
         "DELETE FROM Temp;\nDROP TABLE Temp1"},
        {"insert and update on file names", R"(INSERT INTO "Emoticon.DB" (Gubun) VALUES ("x"); UPDATE 'Sangpum.db' SET Name = "y")",
         "INSERT INTO Emoticon (Gubun) VALUES ('x');\nUPDATE Sangpum SET Name = 'y'"},
        {"subquery in a condition", R"(SELECT * FROM Gomast WHERE Gono IN (SELECT Gono FROM "Clinic.DB" WHERE Gjong = "후불"))",
         "SELECT * FROM Gomast WHERE Gono IN (SELECT Gono FROM Clinic WHERE Gjong = '후불')"},
        {"file name that is no plain name", R"(SELECT * FROM "my table.db")", R"(SELECT * FROM "my table")"},
        {"column of every type", "ALTER TABLE \"t.db\" ADD a CHAR(4), ADD b ALPHA, ADD c NUMERIC(10,2), ADD d MONEY, "
                                 "ADD e SMALLINT, ADD f BOOLEAN, ADD g MEMO, ADD h BLOB, ADD COLUMN i INTEGER",
         "ALTER TABLE t ADD COLUMN a TEXT(4);\nALTER TABLE t ADD COLUMN b TEXT;\nALTER TABLE t ADD COLUMN c REAL;\n"
         "ALTER TABLE t ADD COLUMN d REAL;\nALTER TABLE t ADD COLUMN e INTEGER;\nALTER TABLE t ADD COLUMN f BOOLEAN;\n"
         "ALTER TABLE t ADD COLUMN g TEXT;\nALTER TABLE t ADD COLUMN h BLOB;\nALTER TABLE t ADD COLUMN i INTEGER"},
        {"empty statements dropped", " ; SELECT 1;;", "SELECT 1"},
        {"unclosed quote left for the engine", R"(WHERE a = "x"" AND b = 1)", R"(WHERE a = "x"" AND b = 1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToSqlite(QString::fromUtf8(c.original)).toStdString(), c.expected) << c.name;
}

// Counting a statement drops only an order that no row depends on.
TEST(SqlDialect, WithoutFinalOrder)
{
    // Only a trailing ORDER BY of the outermost statement is dropped, whatever its case or
    // spacing. It is kept when a LIMIT follows it, when it sits inside a subquery, a literal, a
    // quoted name or a comment, or when another statement follows it.
    const struct {
        const char* statement;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM Clinic ORDER BY No", "SELECT * FROM Clinic"},
        {"SELECT * FROM Clinic C, Gomast G WHERE C.Gono = G.Gono\norder  by G.Name DESC, C.No", "SELECT * FROM Clinic C, Gomast G WHERE C.Gono = G.Gono"},
        {"SELECT Name FROM Gomast ORDER BY Name LIMIT 10", "SELECT Name FROM Gomast ORDER BY Name LIMIT 10"},
        {"SELECT Name FROM Gomast ORDER BY Name LIMIT 5, 10", "SELECT Name FROM Gomast ORDER BY Name LIMIT 5, 10"},
        {"SELECT * FROM (SELECT Name FROM Gomast ORDER BY Name)", "SELECT * FROM (SELECT Name FROM Gomast ORDER BY Name)"},
        {"SELECT * FROM (SELECT Name FROM Gomast ORDER BY Name LIMIT 3) ORDER BY Name", "SELECT * FROM (SELECT Name FROM Gomast ORDER BY Name LIMIT 3)"},
        {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1", "SELECT a FROM t UNION SELECT b FROM u"},
        {"SELECT 'ORDER BY x' AS o, \"order\" FROM t", "SELECT 'ORDER BY x' AS o, \"order\" FROM t"},
        {"SELECT * FROM t -- ORDER BY x\n", "SELECT * FROM t -- ORDER BY x\n"},
        {"SELECT * FROM t ORDER BY a; SELECT 1", "SELECT * FROM t ORDER BY a; SELECT 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutFinalOrder(QString::fromUtf8(c.statement)).toStdString(), c.expected) << c.statement;
}

TEST(SqlDialect, AlterTableGivesOneStatementPerColumn)
{
    // One ALTER TABLE with three ADD clauses, mixed-case keywords and a path using both slash
    // kinds becomes three ADD COLUMN statements, because SQLite adds one column per ALTER TABLE;
    // VarChar(n) becomes TEXT(n) and Float becomes REAL.
    const QStringList statements = ToSqliteStatements(
        "Alter Table \"/data\\Sales.DB\" ADD Gjong VarChar(10),\nAdd Damdang VarChar(20), ADD DamdangPay Float");
    EXPECT_EQ(statements, (QStringList{"ALTER TABLE Sales ADD COLUMN Gjong TEXT(10)",
                                       "ALTER TABLE Sales ADD COLUMN Damdang TEXT(20)",
                                       "ALTER TABLE Sales ADD COLUMN DamdangPay REAL"}));
}

// The rewritten statements do on real tables what the original ones meant.
TEST(SqlDialect, RewrittenStatementsRunOnRealTables)
{
    MemoryDb db;
    db.exec("CREATE TABLE Gomast (Gono TEXT, Name TEXT, Nai INTEGER, Dmyn TEXT)");
    db.exec("INSERT INTO Gomast VALUES ('0001', 'Kim', 30, '발송함'), ('0002', 'Lee', 30, '발송안함'), "
            "('0003', 'Park', 25, '발송함'), ('0004', 'Choi', -1, '발송함')");
    db.exec("CREATE TABLE Sales (Gono TEXT)");
    // The split statements leave Sales with the columns Gono, Gjong, Damdang, DamdangPay in that
    // order, and the four-value INSERT below depends on that order.
    for (const QString& s : ToSqliteStatements("Alter Table \"/data\\Sales.DB\" ADD Gjong VarChar(10),\n"
                                               "Add Damdang VarChar(20), ADD DamdangPay Float"))
        db.exec(s);
    db.exec("INSERT INTO Sales VALUES ('0001', '정액', '원장', 1.5)");

    // The double-quoted "Sales.DB" is read as a file name and becomes Sales; the REAL column reads
    // back as "1.5".
    EXPECT_EQ(db.rows(ToSqlite("SELECT Gjong, Damdang, DamdangPay FROM \"Sales.DB\"")), QString("정액|원장|1.5"));
    // The mailing flag compares as text; the age, stored as a number, against the quoted "0" still as a number.
    EXPECT_EQ(db.rows(ToSqlite("Select Gono from  Gomast WHERE dmyn = \"발송함\" ORDER BY GONO")),
              QString("0001\n0003\n0004"));
    // The double-quoted "0" becomes the literal '0'; because Nai has INTEGER affinity, SQLite
    // compares it numerically, so age -1 is left out and only 25 (one row) and 30 (two rows)
    // remain. The unquoted Korean aliases are kept, and ORDER BY "나이" refers to the alias.
    const QString age = ToSqlite("select Nai as 나이,count(nai) as 고객수 from Gomast\n"
                                 "where ( Gomast.nai >= \"0\")\nGroup by nai ORDER BY \"나이\"");
    EXPECT_EQ(db.rows(age), QString("25|1\n30|2"));
    // The result column names equal the aliases, which shows that the rewrite kept both AS
    // clauses.
    EXPECT_EQ(db.columnName(age, 0), QString("나이"));
    EXPECT_EQ(db.columnName(age, 1), QString("고객수"));
}
