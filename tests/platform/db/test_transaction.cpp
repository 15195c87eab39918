/*
 * Tests that a Transaction scope left by an exception before Commit puts every open table back as
 * the file holds it: its rows, its cursor position and a Browse state. SetUp builds four tables:
 * three customers, three visits under the second customer linked to them, three products and an
 * empty Setup table. It leaves the master on customer 2, the detail on its second visit and the
 * products on row 2. expectAsBefore checks that exact picture. Each test changes things inside a
 * scope, fails, and then compares, so the starting cursors matter as much as the data.
 */
#include "DbFixture.h"

#include "platform/db/DbError.h"

using db::DataSetState;
using db::DbError;
using db::Table;
using db::Transaction;

namespace {

// Customers 1..3, the second with three visits; products 1..3; every cursor on a middle row.
class TransactionTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db.CreateTable(customers());
        db.CreateTable(visits());
        db.CreateTable(products());
        db.CreateTable(settings());
        master.SetIndexName("IGONO");
        master.Open();
        addCustomers(master, {{"1", "kim"}, {"2", "lee"}, {"3", "park"}});
        detail.SetIndexName("IGONO_GDATE");
        // Linking on Gono limits the detail to the visits of the master's current row, so later
        // appends take the current customer's number.
        detail.SetMasterSource(&master, "Gono");
        detail.Open();
        goods.Open();
        for (int code = 1; code <= 3; ++code) {
            goods.Append();
            goods.FieldByName("Code").SetAsInteger(code);
            goods.FieldByName("Name").SetAsString(QString("p%1").arg(code));
            goods.Post();
        }
        setup.Open();
        // The visits below are appended while the master stands on customer 2, so all three belong
        // to "lee".
        master.FindKey({"2"});
        for (const char* day : {"2024-01-01", "2024-02-01", "2024-03-01"}) {
            detail.Append();
            detail.FieldByName("GDate").SetAsString(day);
            detail.FieldByName("OutPay").SetAsFloat(1000);
            detail.Post();
        }
        // First then Next leaves the detail on its middle row, 2024-02-01, which expectAsBefore
        // expects to find again.
        detail.First();
        detail.Next();
        goods.SetRecNo(2);
    }

    // Where every cursor stands and what it shows, against what the file holds.
    void expectAsBefore()
    {
        for (db::DataSet* t : {static_cast<db::DataSet*>(&master), static_cast<db::DataSet*>(&detail),
                               static_cast<db::DataSet*>(&goods), static_cast<db::DataSet*>(&setup)})
            EXPECT_EQ(t->State(), DataSetState::Browse);
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(master.FieldByName("Gono").AsString(), "2");
        EXPECT_EQ(master.FieldByName("Name").AsString(), "lee");
        EXPECT_EQ(master.RecordCount(), 3);
        EXPECT_EQ(detail.RecordCount(), 3);
        EXPECT_EQ(detail.FieldByName("GDate").AsString(), "2024-02-01");
        EXPECT_EQ(detail.FieldByName("OutPay").AsFloat(), 1000);
        EXPECT_EQ(goods.FieldByName("Code").AsInteger(), 2);
        EXPECT_EQ(goods.FieldByName("Name").AsString(), "p2");
        EXPECT_EQ(goods.RecordCount(), 3);
        EXPECT_TRUE(setup.IsEmpty());
        // Reading the whole column catches a stray or reordered row that the cursor checks above
        // would miss.
        EXPECT_EQ(column(goods, "Name"), QStringList({"p1", "p2", "p3"}));
    }

    Table master{db, "Gomast"};
    Table detail{db, "Clinic"};
    Table goods{db, "Sangpum"};
    Table setup{db, "Setup"};
};

TEST_F(TransactionTest, FailureInTheMiddleLeavesEveryOpenTableAsTheFileHoldsIt)
{
    try {
        Transaction tx(db);
        goods.Edit();
        goods.FieldByName("Name").SetAsString("changed");
        goods.Post();
        master.Edit();
        master.FieldByName("Name").SetAsString("renamed");
        master.Post();
        // The master's post took the detail back to its first row.
        detail.Next();
        detail.Append();
        detail.FieldByName("GDate").SetAsString("2024-04-01");
        detail.Post();
        detail.FindKey({"2", "2024-02-01"});
        // The Edit here and the setup Append below are never posted, so the rollback must also
        // cancel pending edits and return these tables to Browse.
        detail.Edit();
        detail.FieldByName("OutPay").SetAsFloat(99);
        setup.Append();
        setup.FieldByName("Reader").SetAsString("typed");
        // This statement names a table that does not exist and throws DbError, so Commit is never
        // reached.
        db.Exec("INSERT INTO NoSuchTable VALUES (1)");
        tx.Commit();
        FAIL() << "the statement should fail";
    } catch (const DbError&) {
    }
    expectAsBefore();
}

TEST_F(TransactionTest, FailedPostInANestedScopeRollsBackOnlyThatScope)
{
    {
        Transaction outer(db);
        goods.Edit();
        goods.FieldByName("Name").SetAsString("outer");
        goods.Post();
        try {
            Transaction inner(db);
            master.Edit();
            master.FieldByName("Name").SetAsString("inner");
            master.Post();
            goods.Append();
            // Code 1 already exists, so this Post throws and the inner scope ends without
            // committing.
            goods.FieldByName("Code").SetAsInteger(1); // taken
            goods.Post();
            inner.Commit();
            FAIL() << "the duplicate key should be refused";
        } catch (const DbError&) {
        }
        // Only the inner scope was undone: the outer one is still open and keeps the posted
        // "outer" name, while the refused append and the inner rename are gone.
        EXPECT_TRUE(db.InTransaction());
        EXPECT_EQ(goods.State(), DataSetState::Browse);
        EXPECT_EQ(goods.FieldByName("Name").AsString(), "outer");
        EXPECT_EQ(goods.RecordCount(), 3);
        EXPECT_EQ(master.FieldByName("Name").AsString(), "lee");
        // The outer commit writes "outer" to the file, which is why the test restores "p2"
        // afterwards before comparing.
        outer.Commit();
    }
    // The master's post in the inner scope kept its link value: the detail stayed on its row.
    goods.Edit();
    goods.FieldByName("Name").SetAsString("p2");
    goods.Post();
    expectAsBefore();
}

TEST_F(TransactionTest, RowsAddedInTheScopeAreGoneAndTheCursorStaysInPlace)
{
    try {
        Transaction tx(db);
        // The new customer 4 becomes the master's current row, so the detail appended next belongs
        // to it.
        addCustomers(master, {{"4", "choi"}});
        // A master row of this scope: its details go with it.
        detail.Append();
        detail.FieldByName("GDate").SetAsString("2024-05-01");
        detail.Post();
        throw DbError("failed");
    } catch (const DbError&) {
    }
    EXPECT_EQ(master.RecordCount(), 3);
    EXPECT_EQ(master.State(), DataSetState::Browse);
    // Once row 4 is gone, the master must land on a real row instead of showing a blank record.
    EXPECT_FALSE(master.FieldByName("Gono").AsString().isEmpty());
    master.FindKey({"2"});
    // Customer 2 still has exactly its three visits, and the visit added under customer 4 has gone
    // with that customer.
    EXPECT_EQ(detail.RecordCount(), 3);
}

}
