/*
 * Checks the data-rebuild form in three ways. It checks the fixed list of pack steps and their
 * gauge positions. It checks that packing a database thinned by many deletes shrinks the file
 * while keeping every remaining row, every index and every open table. It checks that a second
 * connection holding a read transaction stops the run with one error dialog. The fixture members
 * are built in declaration order: data folder, data module on it, recording dialogs, scope, then
 * the form. fillAndThin seeds and deletes rows in one transaction, and expectEveryTableOpen checks
 * each step's table afterwards.
 */
#include "shell/uDataRebuild.h"

#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"
#include "AdminTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

class Rebuild : public ::testing::Test {
protected:
    TestDataFolder folder;
    TDm dm{folder.dataPath()};
    ScriptedDialogs dialogs;
    DmScope scope{&dm};
    TFrmDataRebuild form;

    // Measures the database file on disk, so the sizes before and after a pack can be compared
    // directly.
    qint64 fileSize() const { return QFileInfo(dm.Database.FilePath()).size(); }

    // Customers 00001.. with two treatment lines each; every customer but each tenth deleted again.
    void fillAndThin(int customers)
    {
        db::Transaction tx(dm.Database);
        for (int i = 1; i <= customers; ++i) {
            // Zero-pads to five digits: i = 7 gives "00007" and i = 1230 gives "01230", the key
            // Locate looks up later.
            const QString gono = QString("%1").arg(i, 5, 10, QChar('0'));
            // Juso11 gets 50 copies of one character and Memo 400 'm's, so each row is bulky and
            // the deleted rows leave a lot of space for the pack to reclaim.
            dm.Database.Exec("INSERT INTO Gomast (Gono, Name, Juso11, Memo) VALUES (?, ?, ?, ?)",
                             {gono, QString("고객%1").arg(i), QString(50, QChar(0xC11C)), QString(400, 'm')});
            for (const char* date : {"2025-01-02", "2025-02-03"})
                dm.Database.Exec("INSERT INTO Clinic (Gono, GDate, ClinicName) VALUES (?, ?, '관리')", {gono, date});
        }
        // Only multiples of ten survive. From 2000 customers the survivors are 00010, 00020 …
        // 02000, which is 200 rows, each still with its two Clinic rows.
        dm.Database.Exec("DELETE FROM Gomast WHERE CAST(Gono AS INTEGER) % 10 <> 0");
        dm.Database.Exec("DELETE FROM Clinic WHERE CAST(Gono AS INTEGER) % 10 <> 0");
        // A single commit covers every insert and both deletes, so the fill is one write to the
        // file.
        tx.Commit();
    }

    void expectEveryTableOpen()
    {
        // step.table is a pointer to a TDm member that itself points to a table, so it is applied
        // to dm and then dereferenced; the streamed name tells which table was left closed.
        for (const PackStep& step : PackSteps())
            EXPECT_TRUE((dm.*step.table)->Active()) << (dm.*step.table)->TableName().toStdString();
        // DbUserList is checked on its own because it is never one of the pack steps.
        EXPECT_TRUE(dm.DbUserList->Active());
    }
};

TEST_F(Rebuild, PacksEveryTableButTheUsersInItsOrder)
{
    // The gauge does not run as index + 1: 26 steps end at 29, so it skips values in places.
    ASSERT_EQ(PackSteps().size(), 26);
    EXPECT_EQ(PackSteps().first().table, &TDm::DbUser);
    EXPECT_EQ(PackSteps().last().table, &TDm::DbSangpumOutTmp);
    EXPECT_EQ(PackSteps().last().gauge, 29);
    EXPECT_EQ(PackSteps()[5].gauge, 7);  // the staff, after the gauge moved on by two
    for (const PackStep& step : PackSteps())
        EXPECT_NE(step.table, &TDm::DbUserList);
}

TEST_F(Rebuild, AfterManyDeletesTheFileShrinksAndKeepsEveryRowAndIndex)
{
    // The title is checked before any run touches the form.
    EXPECT_EQ(form.windowTitle(), "자료정리");
    fillAndThin(2000);
    const qint64 before = fileSize();
    // The click runs the whole pack before returning; dialogs records every message shown.
    form.BitBtn1Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"완료되었습니다."});
    // The bar ends on the last step's gauge value.
    EXPECT_EQ(form.bar1->value(), 29);
    const qint64 after = fileSize();
    // 200 of the 2000 rows remain, so the packed file must be under half its size.
    EXPECT_LT(after, before / 2) << before << " -> " << after;
    expectEveryTableOpen();
    // Every table definition still has its indexes after the tables were packed.
    for (const db::TableDef& def : TableSet())
        EXPECT_TRUE(dm.Database.IndexesExist(def)) << def.name.toStdString();

    db::Table& customers = *dm.DbGomast;
    EXPECT_EQ(customers.RecordCount(), 200);
    // Locate leaves the cursor on 01230, whose Name was built from i = 1230.
    ASSERT_TRUE(customers.Locate("Gono", {"01230"}));
    EXPECT_EQ(customers.FieldByName("Name").AsString(), "고객1230");
    // The detail follows its master again.
    EXPECT_EQ(dm.DbClinic->RecordCount(), 2);
    // Both remaining Clinic rows belong to 01230, the two inserted for it.
    EXPECT_EQ(dm.DbClinic->FieldByName("Gono").AsString(), "01230");

    // A second run packs again and changes nothing.
    form.BitBtn1Click();
    // Messages accumulate across runs, so the second completion appears after the first.
    EXPECT_EQ(dialogs.texts(), (QStringList{"완료되었습니다.", "완료되었습니다."}));
    // Packing an already packed file leaves its size unchanged.
    EXPECT_EQ(fileSize(), after);
    EXPECT_EQ(customers.RecordCount(), 200);
}

TEST_F(Rebuild, DataHeldByAnotherProgramStopsTheRunSayingSoAndEveryTableOpen)
{
    // 50 customers thin down to 5: 00010 through 00050.
    fillAndThin(50);
    db::Database other;
    other.Open(folder.dataPath());
    db::Transaction reading(other);  // holds the file as another program would
    // The read inside the still-open transaction keeps the other connection on Gomast while the
    // form runs.
    other.Exec("SELECT count(*) FROM Gomast");
    form.BitBtn1Click();
    // Exactly one dialog, and it is an error, so no completion message follows the failure.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, Dialogs::Kind::Error);
    // The first table that could not be packed names itself before what the engine met, and the run
    // stops there.
    const QString text = dialogs.last();
    // The text must start with a table name made of word characters and the fixed message,
    // followed by two carriage returns and then the engine's own text.
    EXPECT_TRUE(QRegularExpression("^\\w+ 자료를 정리하지 못했습니다\\.\r\r다른 프로그램이 자료를 쓰고 있습니다\\.").match(text).hasMatch())
        << text.toStdString();
    // The bar stops short of the last step's 29.
    EXPECT_LT(form.bar1->value(), 29);
    expectEveryTableOpen();
    // The failed run loses no rows: the 5 survivors are still there.
    EXPECT_EQ(dm.DbGomast->RecordCount(), 5);
}

}
