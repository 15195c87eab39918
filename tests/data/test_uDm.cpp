/*
 * Checks the TDm data module against a temporary data folder provided by the DataModuleTest
 * fixture. The tests cover master-detail links from a customer to visits, packages, sales and used
 * packages, from staff to attendance and from a supplier to goods received. They also check
 * immediate persistence, width cuts of text, display properties that survive a close and reopen,
 * query formats and the linked picker queries. The memory table, data source signals and global
 * paths are covered too, along with closing on a failing disk, failing to open, and deriving the
 * images folder.
 */
#include "common/DataSource.h"
#include "data/MemTable.h"
#include "data/uDm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/FaultyDisk.h"
#include "support/DataModuleTest.h"
#include "support/TestDataFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// column() walks the dataset from First to Eof, so it leaves the cursor past the last row.
class DmTest : public DataModuleTest {
protected:
    // The values of one field of a dataset, in its order.
    static QStringList column(db::DataSet* ds, const QString& field)
    {
        QStringList values;
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->FieldByName(field).AsString();
        return values;
    }
};

TEST_F(DmTest, MovingTheCustomerMovesEveryDetailTable)
{
    AddRow(dm->DbGomast, {{"Gono", "A1"}, {"Name", "김하나"}});
    AddRow(dm->DbGomast, {{"Gono", "B2"}, {"Name", "이두리"}});
    // The details are appended while their customer is current, so the link fills Gono.
    dm->DbGomast->First();
    AddRow(dm->DbClinic, {{"GDate", "2024-01-05"}, {"GTime", "10:00"}, {"ClinicName", "old"}});
    AddRow(dm->DbClinic, {{"GDate", "2024-03-01"}, {"GTime", "09:00"}, {"ClinicName", "new-early"}});
    AddRow(dm->DbClinic, {{"GDate", "2024-03-01"}, {"GTime", "15:30"}, {"ClinicName", "new-late"}});
    AddRow(dm->DbRegistry, {{"ClinicName", "pack-A"}});
    AddRow(dm->DbSales, {{"GDate", "2024-02-01"}, {"SangpumName", "s-old"}});
    AddRow(dm->DbSales, {{"GDate", "2024-04-01"}, {"SangpumName", "s-new"}});
    AddRow(dm->DbUsedRegistry, {{"GDate", "2023-01-01"}, {"ClinicName", "u-old"}});
    AddRow(dm->DbUsedRegistry, {{"GDate", "2023-06-01"}, {"ClinicName", "u-new"}});
    dm->DbGomast->Last();
    AddRow(dm->DbRegistry, {{"ClinicName", "pack-B"}});

    dm->DbGomast->First();
    // Visits list latest first, descending by date and then by time. The two visits on the same
    // day therefore come as new-late before new-early.
    EXPECT_EQ(column(dm->DbClinic, "ClinicName"), (QStringList{"new-late", "new-early", "old"}));
    EXPECT_EQ(column(dm->DbRegistry, "ClinicName"), QStringList{"pack-A"});
    EXPECT_EQ(column(dm->DbSales, "SangpumName"), (QStringList{"s-new", "s-old"}));
    EXPECT_EQ(column(dm->DbUsedRegistry, "ClinicName"), (QStringList{"u-new", "u-old"}));

    dm->DbGomast->Next();
    EXPECT_TRUE(dm->DbClinic->IsEmpty());
    // The second customer has no visit, sale or use, only pack-B, whose Gono the link filled as
    // B2.
    EXPECT_EQ(column(dm->DbRegistry, "ClinicName"), QStringList{"pack-B"});
    EXPECT_EQ(column(dm->DbRegistry, "Gono"), QStringList{"B2"});
    EXPECT_TRUE(dm->DbSales->IsEmpty());
    EXPECT_TRUE(dm->DbUsedRegistry->IsEmpty());
}

TEST_F(DmTest, AttendanceFollowsStaffAndGoodsFollowSupplier)
{
    AddRow(dm->DbDamdang, {{"code", 1}, {"Name", "가"}});
    AddRow(dm->DbDamdang, {{"code", 2}, {"Name", "나"}});
    AddRow(dm->DbCompany, {{"Code", 7}, {"Sangho", "상사"}});
    AddRow(dm->DbCompany, {{"Code", 8}, {"Sangho", "물산"}});
    // InoutChk and SangpumIn rows are appended while the last staff member (code 2) and the last
    // supplier (code 8) are current.
    dm->DbDamdang->Last();
    AddRow(dm->DbInoutChk, {{"Gdate", "2024-05-01"}});
    AddRow(dm->DbSangpumIn, {{"SangpumName", "크림"}});

    dm->DbDamdang->First();
    EXPECT_TRUE(dm->DbInoutChk->IsEmpty());
    dm->DbDamdang->Last();
    EXPECT_EQ(column(dm->DbInoutChk, "code"), QStringList{"2"});
    // The goods row took Companycode 8 from the current supplier, and it disappears from view once
    // the first supplier is current.
    EXPECT_EQ(column(dm->DbSangpumIn, "Companycode"), QStringList{"8"});
    dm->DbCompany->First();
    EXPECT_TRUE(dm->DbSangpumIn->IsEmpty());
}

TEST_F(DmTest, PostedAndDeletedRowsAreInTheFileAtOnce)
{
    // A second, independent connection counts rows, so a post or delete shows in the file without
    // the module closing.
    db::Database second;
    second.Open(folder.dataPath());
    auto count = [&](const QString& table) {
        db::Query q(second);
        q.SetSQL("SELECT COUNT(*) AS n FROM " + table);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    for (db::Table* table : {dm->DbGomast, dm->DbUserList, dm->DbTemp1}) {
        SCOPED_TRACE(table->TableName().toStdString());
        table->Append();
        table->Fields(1).SetAsString("1");
        table->Post();
        // The part before the first dot is the bare table name for the COUNT query.
        EXPECT_EQ(count(table->TableName().section('.', 0, 0)), 1);
        table->Delete();
        EXPECT_EQ(count(table->TableName().section('.', 0, 0)), 0);
    }
}

TEST_F(DmTest, PackageStaffNameIsCutToEightSyllables)
{
    AddRow(dm->DbGomast, {{"Gono", "A1"}});
    AddRow(dm->DbRegistry, {{"Damdang", "가나다라마바사아자"}});
    // A nine-syllable staff name is stored as eight syllables, and Refresh shows that the stored
    // value was cut too.
    EXPECT_EQ(dm->DbRegistry->FieldByName("Damdang").AsString(), "가나다라마바사아");
    dm->DbRegistry->Refresh();
    EXPECT_EQ(dm->DbRegistry->FieldByName("Damdang").AsString(), "가나다라마바사아");
    // The visit table keeps its own width: a 10-byte field takes five syllables.
    AddRow(dm->DbClinic, {{"Damdang", "가나다라마바사아자"}});
    EXPECT_EQ(dm->DbClinic->FieldByName("Damdang").AsString(), "가나다라마");
}

TEST_F(DmTest, DeclaredTablesCarryCaptionsVisibilityFormatsAndWidths)
{
    const db::Field& gono = dm->DbGomast->FieldByName("Gono");
    EXPECT_EQ(gono.DisplayLabel(), "고객번호");
    EXPECT_EQ(gono.DisplayWidth(), 8);
    EXPECT_FALSE(dm->DbGomast->FieldByName("Memo").Visible());
    EXPECT_FALSE(dm->DbGomast->FieldByName("No").Visible());
    EXPECT_TRUE(dm->DbGomast->FieldByName("No").ReadOnly());
    EXPECT_EQ(dm->DbGomast->FieldByName("Outpay").DisplayFormat(), ",0;-,0");
    EXPECT_EQ(dm->DbGomast->FieldByName("IssueCnt").DisplayFormat(), "");
    EXPECT_EQ(dm->DbInoutChk->FieldByName("Workhour").DisplayFormat(), ",.00");
    EXPECT_EQ(dm->DbInoutChk->FieldByName("OverTime").DisplayFormat(), "");
    EXPECT_EQ(dm->DbClinicstyle->FieldByName("Su").DisplayFormat(), ",0;-,0");
    EXPECT_EQ(dm->DbRegistry->FieldByName("OutCnt").DisplayFormat(), "");
    EXPECT_FALSE(dm->DbUserList->FieldByName("Passwd").Visible());
    // The cash book shows its entry number; the settings table declares nothing.
    EXPECT_TRUE(dm->DbAccount->FieldByName("Num").Visible());
    EXPECT_EQ(dm->DbAccount->FieldByName("Num").DisplayLabel(), "Num");
    // User declares no captions, so its field labels fall back to the field names.
    EXPECT_EQ(dm->DbUser->Fields(0).DisplayLabel(), dm->DbUser->Fields(0).FieldName());

    // The properties stay through a close and reopen (the restore closes every table).
    dm->CloseAllTables();
    EXPECT_FALSE(dm->DbGomast->Active());
    dm->OpenAllTables();
    EXPECT_EQ(dm->DbGomast->FieldByName("Gono").DisplayLabel(), "고객번호");
    EXPECT_FALSE(dm->DbGomast->FieldByName("Memo").Visible());
}

TEST_F(DmTest, ReopeningAfterTheFileWasReplacedShowsTheNewFile)
{
    AddRow(dm->DbGomast, {{"Gono", "OLD"}});
    TestDataFolder other;
    {
        TDm second(other.dataPath());
        AddRow(second.DbGomast, {{"Gono", "NEW1"}});
        AddRow(second.DbGomast, {{"Gono", "NEW2"}});
    }
    // All tables and the database are closed before the file is removed and replaced. Reopening
    // must then read the copied file.
    dm->CloseAllTables();
    dm->Database.Close();
    const QString file = QDir(folder.dataPath()).filePath(db::Database::FileName());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(QDir(other.dataPath()).filePath(db::Database::FileName()), file));
    dm->OpenAllTables();
    EXPECT_EQ(column(dm->DbGomast, "Gono"), (QStringList{"NEW1", "NEW2"}));
}

TEST_F(DmTest, AnalysisQueriesFormatEveryNumber)
{
    AddRow(dm->DbGomast, {{"Gono", "A1"}, {"Outpay", 1234567.6}, {"Incount", -2500}});
    for (db::Query* q : {dm->QrAnalyze, dm->QrTotal, dm->QrYeyak, dm->QrYeyakChk}) {
        q->SetSQL("SELECT Gono, Outpay, Incount, COUNT(*) AS n FROM Gomast");
        q->Open();
        // All four queries format numbers with thousands separators and no decimals, so 1234567.6
        // shows as 1,234,568. QrSms leaves the format empty.
        EXPECT_EQ(q->FieldByName("Outpay").DisplayText(), "1,234,568");
        EXPECT_EQ(q->FieldByName("Incount").DisplayText(), "-2,500");
        EXPECT_EQ(q->FieldByName("n").DisplayFormat(), ",0.;-,0.");
        EXPECT_EQ(q->FieldByName("Gono").DisplayFormat(), "");
        q->Close();
    }
    dm->QrSms->SetSQL("SELECT Outpay FROM Gomast");
    dm->QrSms->Open();
    EXPECT_EQ(dm->QrSms->FieldByName("Outpay").DisplayFormat(), "");
}

TEST_F(DmTest, PickerPackagesFollowTheChosenCustomer)
{
    AddRow(dm->DbGomast, {{"Gono", "A1"}});
    AddRow(dm->DbRegistry, {{"ClinicName", "얼굴"}, {"JanCnt", 3}, {"Damdang", "박"}});
    AddRow(dm->DbGomast, {{"Gono", "B2"}});

    dm->QrYeyakTemp1->SetSQL("SELECT gono FROM gomast ORDER BY gono");
    dm->QrYeyakTemp1->Open();
    // QrYeyakTemp2 opened itself when QrYeyakTemp1 opened, showing the packages of the current
    // gono, A1.
    ASSERT_TRUE(dm->QrYeyakTemp2->Active());
    EXPECT_EQ(column(dm->QrYeyakTemp2, "clinicname"), QStringList{"얼굴"});
    // The captions apply even though the query spells its fields in lower case.
    EXPECT_EQ(dm->QrYeyakTemp2->FieldByName("clinicname").DisplayLabel(), "크리닉명");
    EXPECT_EQ(dm->QrYeyakTemp2->FieldByName("jancnt").DisplayLabel(), "잔여횟수");
    EXPECT_EQ(dm->QrYeyakTemp2->FieldByName("Damdang").DisplayLabel(), "담당명");

    dm->QrYeyakTemp1->Next();
    EXPECT_TRUE(dm->QrYeyakTemp2->Active());
    // On customer B2, who has no package, the linked query stays active but has no rows.
    EXPECT_TRUE(dm->QrYeyakTemp2->IsEmpty());

    dm->QrYeyakTemp1->Close();
    dm->QrYeyakTemp1->SetSQL("SELECT gono FROM gomast WHERE gono = 'none'");
    dm->QrYeyakTemp1->Open();
    // When QrYeyakTemp1 opens with no rows, QrYeyakTemp2 is left closed.
    EXPECT_FALSE(dm->QrYeyakTemp2->Active());
}

TEST_F(DmTest, MemTableHoldsTheBookedPackageUses)
{
    TMemTable& mem = *dm->MemTable;
    ASSERT_TRUE(mem.Active());
    mem.Append();
    mem.FieldByName("code").SetAsInteger(5);
    mem.FieldByName("clinicname").SetAsString("가나다라마바사아자차카");
    mem.FieldByName("jancnt").SetAsInteger(2);
    mem.Post();
    mem.Append();
    mem.FieldByName("code").SetAsInteger(6);
    mem.Post();
    EXPECT_EQ(mem.RecordCount(), 2);
    mem.First();
    // The eleven-syllable name comes back cut to ten syllables.
    EXPECT_EQ(mem.FieldByName("clinicname").AsString(), "가나다라마바사아자차");
    EXPECT_EQ(mem.FieldByName("jancnt").AsInteger(), 2);
    mem.Edit();
    mem.FieldByName("jancnt").SetAsInteger(1);
    mem.Post();
    mem.Next();
    mem.Delete();
    // After the edit and the delete of the second row, only the first row remains, with jancnt 1.
    EXPECT_EQ(column(&mem, "jancnt"), QStringList{"1"});
    mem.EmptyTable();
    EXPECT_TRUE(mem.IsEmpty());
}

TEST_F(DmTest, DataSourcesReportChangesOfTheirDataset)
{
    int changes = 0;
    QObject counter;
    QObject::connect(dm->DsGomast, &TDataSource::DataChange, &counter, [&] { ++changes; });
    AddRow(dm->DbGomast, {{"Gono", "A1"}});
    AddRow(dm->DbGomast, {{"Gono", "B2"}});
    const int afterPosts = changes;
    EXPECT_GT(afterPosts, 0);
    dm->DbGomast->First();
    // DataChange fires on each post and also on a cursor move.
    EXPECT_GT(changes, afterPosts);
    // Each data source is bound to its matching dataset from creation.
    EXPECT_EQ(dm->DsClinicTemp->DataSet(), dm->DbClinicTemp);
    EXPECT_EQ(dm->DsYeyakTemp2->DataSet(), dm->QrYeyakTemp2);
}

TEST_F(DmTest, GlobalPathsAreSetOnCreation)
{
    EXPECT_EQ(DataPath, folder.dataPath());
    EXPECT_EQ(ImagesPath, folder.programPath() + "/Images/");
}

// Both ways the program closes the module: the restore's CloseAllTables and the destructor at exit.
TEST(DmClose, ClosesCleanlyOnADiskThatFailsEveryReadAndWrite)
{
    // Each pass closes the module while every read and write fails: first through CloseAllTables
    // and then through the destructor. Afterwards a fresh module must find only the rows that were
    // posted.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destructor" : "CloseAllTables");
        FaultyDisk disk;
        TestDataFolder folder;
        auto dm = std::make_unique<TDm>(folder.dataPath());
        for (const char* gono : {"A1", "B2"}) {
            dm->DbGomast->Append();
            dm->DbGomast->FieldByName("Gono").SetAsString(gono);
            dm->DbGomast->Post();
        }
        dm->DbGomast->First();
        dm->DbClinic->Append();
        dm->DbClinic->FieldByName("GDate").SetAsString("2024-01-01");
        dm->DbClinic->Post();
        // Every state a close meets: a pending insert of a detail, a pending edit, re-reads queued.
        dm->DbRegistry->Append();
        dm->DbRegistry->FieldByName("ClinicName").SetAsString("typed");
        dm->DbSangpum->Edit();
        dm->DbSangpum->FieldByName("Name").SetAsString("typed");
        // An UPDATE made outside the datasets changes Clinic rows behind the open tables.
        dm->Database.Exec("UPDATE Clinic SET OutPay = 1");

        disk.Fail(FaultyDisk::Fault::Broken);
        if (destroy) {
            dm.reset();
        } else {
            // CloseAllTables returns an empty list and must still leave each table inactive.
            EXPECT_EQ(dm->CloseAllTables(), QStringList());
            for (const db::Table* t : {dm->DbGomast, dm->DbClinic, dm->DbRegistry, dm->DbSangpum})
                EXPECT_FALSE(t->Active());
        }
        // Queued events run while the disk still fails, so work queued by the close meets the
        // broken disk too.
        QCoreApplication::processEvents();
        disk.Fail(FaultyDisk::Fault::None);
        dm.reset();

        TDm again(folder.dataPath());
        EXPECT_EQ(again.DbGomast->RecordCount(), 2);
        EXPECT_EQ(again.DbClinic->RecordCount(), 1);
        // Two Gomast rows and one Clinic row were posted and survive. The pending Sangpum edit
        // does not, so Sangpum stays empty.
        EXPECT_TRUE(again.DbSangpum->IsEmpty());
    }
}

TEST(DmOpen, MissingTableGoesToTheCaller)
{
    TestDataFolder folder;
    {
        db::Database database;
        database.Open(folder.dataPath());
        database.Exec("DROP TABLE Gomast");
    }
    DataPath.clear();
    // The constructor passes the DbError to the caller, and DataPath stays empty because it is set
    // only when opening succeeds.
    EXPECT_THROW(TDm dm(folder.dataPath()), db::DbError);
    EXPECT_TRUE(DataPath.isEmpty());
}

TEST(ImagesPathOf, TheDataFolderBecomesImagesBesideIt)
{
    const struct {
        const char* data;
        const char* images;
    } cases[] = {
        {R"(C:\Shop\Data)", R"(C:\Shop\Images\)"},
        {R"(C:\Shop\DATA\)", R"(C:\Shop\Images\)"},
        {"/home/shop/Beauty/data", "/home/shop/Beauty/Images/"},
        {R"(D:\SHOPFILES)", R"(D:\SHOPFILES)"},
        {R"(C:\DATABASE)", R"(C:\DATABASE)"},
        {R"(C:\DATA\DATA)", R"(C:\DATA\Images\)"},
        {"Data", "Data"},
    };
    // Only a last folder named data, in any case and with or without a trailing separator, becomes
    // Images with a trailing separator, keeping the path's separator style. For C:\DATA\DATA only
    // the last part changes. Any other path, including a bare "Data" with no parent, is returned
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ImagesPathOf(c.data), c.images) << c.data;
}

}
