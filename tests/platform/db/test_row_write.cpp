#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/RowWrite.h"
#include "platform/db/Statement.h"

namespace {

class RowWriteTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        using db::FieldType;
        db.CreateTable({"Lines",
                        {{"No", FieldType::AutoInc}, {"Name", FieldType::String, 4}, {"Code", FieldType::Integer},
                         {"Pay", FieldType::Float}, {"Memo", FieldType::Memo}},
                        {"No"},
                        {}});
    }

    // Each column of the row as its storage class and its text.
    std::string stored(qint64 no)
    {
        db::Statement st(db.Handle(), "SELECT typeof(Name) || ':' || IFNULL(Name, '') || '|' || typeof(Code) || ':' || "
                                      "IFNULL(Code, '') || '|' || typeof(Pay) || ':' || IFNULL(Pay, '') || '|' || "
                                      "typeof(Memo) || ':' || IFNULL(Memo, '') FROM Lines WHERE No = ?1");
        st.Bind(1, no);
        return st.Step() ? st.Column(0).toString().toStdString() : std::string();
    }
};

// What a form types into a field and what a rule hands a statement are the same values: a text too
// long for its width, an empty text, numbers into text and whole-number fields, text into numbers.
TEST_F(RowWriteTest, ARowWrittenByAStatementHoldsWhatAPostThroughATableWrites)
{
    const QStringList fields{"Name", "Code", "Pay", "Memo"};
    const QList<QVariantList> rows{{"가나다", "8", "1.5", ""},
                                   {"", 2.6, 3, "메모"},
                                   {12.5, QVariant(), QVariant(), QString()},
                                   {7, qint64(9), 0.1, 5}};
    db::Table posted(db, "Lines");
    posted.Open();
    db::RowInsert insert(db, "Lines", fields);
    for (const QVariantList& values : rows) {
        posted.Append();
        for (int i = 0; i < fields.size(); ++i)
            posted.FieldByName(fields[i]).SetValue(values[i]);
        posted.Post();
        const qint64 byPost = posted.FieldByName("No").AsLargeInt();
        insert.Add(values);
        EXPECT_EQ(stored(byPost + 1), stored(byPost));
    }
    EXPECT_EQ(stored(1), "text:가나|integer:8|real:1.5|null:");
    EXPECT_THROW(db::RowInsert(db, "Lines", {"Gone"}), db::DbError);
}

TEST_F(RowWriteTest, AWriteToARowThatIsGoneIsRefused)
{
    db::RowInsert(db, "Lines", {"Code"}).Add({1});
    db::ExecOnRow(db, "UPDATE Lines SET Code = Code + 1 WHERE No = ?", {1});
    EXPECT_THROW(db::ExecOnRow(db, "UPDATE Lines SET Code = Code + 1 WHERE No = ?", {2}), db::DbError);
    EXPECT_EQ(stored(1), "null:|integer:2|null:|null:");
}

}
