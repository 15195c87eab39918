/*
 * Tests that DataSetSource walks a db::Table as a report source. A table holding the sample rows
 * must build the same pages as the same rows held in memory. The walk must also leave the table as
 * it was: controls stay disabled only while a source exists, the record number comes back, and no
 * RowChanged signal fires. SetUp copies the sample rows into an extra table whose first column,
 * No, is filled by the table itself.
 */
#include "SampleReport.h"

#include "platform/db/DbFixture.h"
#include "platform/print/DataSetSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class DataSetSourceTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        using db::FieldType;
        db.CreateTable({"SangpumIn",
                        {{"No", FieldType::AutoInc}, {"Code", FieldType::Integer}, {"Sangho", FieldType::String, 30},
                         {"Gdate", FieldType::String, 20}, {"SangpumName", FieldType::String, 30},
                         {"SumPay", FieldType::Float}},
                        {"No"},
                        {}});
        table.SetTableName("SangpumIn");
        table.Open();
        auto rows = sample::supplierRows();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            table.Append();
            for (const QString& column : rows.ColumnNames())
                table.FieldByName(column).SetValue(rows.Value(column));
            table.Post();
        }
    }

    db::Table table{db};
};

}

TEST_F(DataSetSourceTest, ATableReportsLikeTheSameRowsInMemory)
{
    auto memory = sample::supplierRows();
    const print::Document expected = print::BuildReport(sample::supplierReport(), memory, sample::kPrintedAt);
    print::DataSetSource source(table);
    // The table's own column order is kept, with No first, even though the report never prints it.
    EXPECT_EQ(source.ColumnNames(), (QStringList{"No", "Code", "Sangho", "Gdate", "SangpumName", "SumPay"}));
    const print::Document doc = print::BuildReport(sample::supplierReport(), source, sample::kPrintedAt);
    ASSERT_EQ(doc.pages.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(doc.pages[i].Texts(), expected.pages[i].Texts()) << "page " << i + 1;
}

TEST_F(DataSetSourceTest, TheWalkLeavesGridsAloneAndTheCursorWhereItWas)
{
    // Row 7 holds A-6. Clearing its Sangho gives the walk a null value to meet midway.
    table.SetRecNo(7);
    table.Edit();
    table.FieldByName("Sangho").Clear();
    table.Post();
    // The spy counts only the moves made from here on, so the setup edit above doesn't count.
    QSignalSpy moves(&table, &db::DataSet::RowChanged);
    {
        print::DataSetSource source(table);
        source.First();
        // Column names are matched regardless of case.
        EXPECT_EQ(source.Value("SANGHO"), QVariant(QString("가나상사")));
        // An unknown column reads as a null value instead of throwing.
        EXPECT_TRUE(source.Value("NoSuchField").isNull());
        // Six Next calls after First reach the seventh row, the one edited above.
        for (int i = 1; i < 7; ++i)
            source.Next();
        EXPECT_TRUE(source.Value("Sangho").isNull());
        EXPECT_EQ(source.Value("SangpumName"), QVariant(QString("A-6")));
        while (!source.Eof())
            source.Next();
        // Past the last row, values read as null.
        EXPECT_TRUE(source.Value("SumPay").isNull());
        EXPECT_TRUE(table.ControlsDisabled());
    }
    // When the source is destroyed, the grids are re-enabled and the table is back on row 7, with
    // no move signal along the way.
    EXPECT_FALSE(table.ControlsDisabled());
    EXPECT_EQ(table.RecNo(), 7);
    EXPECT_EQ(moves.count(), 0);
}
