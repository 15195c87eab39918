// The power cut at every file operation of the work that writes the shop's data, in a child process:
// the disk then holds what the syncs forced and a choice of the rest that POSIX allows (faults::PowerLoss),
// and the next start must find the shop as it was before the work or as it is after it, whole, never
// a mix, with every archive under its name whole; a cut right after the work returned keeps it.
#include "customers/uGonoEdit.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/DiskFiles.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "sales/PaymentCommit.h"
#include "shell/BackupArchive.h"
#include "shell/DataFolderClaim.h"
#include "stock/StockPosting.h"
#include "support/FileFaults.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

std::string Str(const QString& s) { return s.toStdString(); }

const QDateTime When(QDate(2025, 3, 5), QTime(14, 7, 9));

// One piece of work on a shop: the shop it starts from, and the work itself (run in the child). Its
// cut points are tried in `parts` tests, so that each ends well within a minute.
struct Work {
    const char* name;
    std::function<void(db::Database& shop, const QString& program)> prepare;
    std::function<void(TDm& dm, const QString& program)> run;
    int parts = 1;
    // The work ends on the shop that the next start would have found without it.
    bool keepsTheShop = false;
};

// The child that runs a work on the shop in `program`, watched, and killed at file operation `cutAt`
// (none for 0), logging its operations to `log` when that is not empty.
const char* const WorkChild = "PowerCutChild.DISABLED_RunsTheWork";
QMap<QString, QString> WorkChildEnvironment(const QString& work, const QString& program, const QString& shadow, long cutAt,
                                            const QString& log = {})
{
    return {{"VELONA_POWER_WORK", work},
            {"VELONA_POWER_PROGRAM", program},
            {"VELONA_POWER_SHADOW", shadow},
            {"VELONA_POWER_CUT_AT", QString::number(cutAt)},
            {"VELONA_POWER_LOG", log}};
}

// The restore of the work "restore", killed as it removes its journal: the archive's database stands
// in the data folder, the shop's own waits in the undo folder, and the next start puts it back.
void KillRestoreBeforeItsEnd(const QString& program)
{
    QTemporaryDir temp;
    const QString copy = temp.filePath("copy"), log = temp.filePath("ops.log");
    ASSERT_TRUE(faults::CopyFolder(program, copy));
    ASSERT_TRUE(QDir().mkpath(temp.filePath("shadow")) && QDir().mkpath(temp.filePath("copy shadow")));
    ASSERT_EQ(faults::RunChildTest(WorkChild, WorkChildEnvironment("restore", copy, temp.filePath("copy shadow"), 0, log)).exitCode, 0);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList ops = QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    const qsizetype journalGoes = std::find_if(ops.begin(), ops.end(), [](const QString& op) {
                                      return op.startsWith("unlink ") && op.endsWith("/Data.restore");
                                  }) - ops.begin();
    ASSERT_LT(journalGoes, ops.size()) << Str(ops.join('\n'));
    const long killAt = journalGoes + 1;
    ASSERT_TRUE(faults::RunChildTest(WorkChild, WorkChildEnvironment("restore", program, temp.filePath("shadow"), killAt)).killed);
    ASSERT_TRUE(QFile::exists(program + "/Data.restore"));
}

void customer(db::Database& shop, const QString& gono, const QString& name, double receivable = 0)
{
    shop.Exec("INSERT INTO Gomast (Gono, Name, MiPay, Outpay, BonusJanPay) VALUES (?, ?, ?, 0, 0)", {gono, name, receivable});
}

void select(TDm& dm, const QString& gono)
{
    dm.DbGomast->SetIndexName("IGONO");
    ASSERT_TRUE(dm.DbGomast->FindKey({gono}));
}

// The shop of the restore, with the archive of another one.
void RestoreShop(db::Database& shop, const QString& program)
{
    customer(shop, "00001", "김하나");
    customer(shop, "00002", "이두리");
    QTemporaryDir other;
    {
        db::Database database;
        database.Open(other.path());
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
        customer(database, "00001", "최넷");
    }
    ASSERT_TRUE(archive::ZipFolder(other.path(), program + "/other.zip").ok);
}

const std::vector<Work>& Works()
{
    static const std::vector<Work> works{
        {"visit commit",
         [](db::Database& shop, const QString&) {
             customer(shop, "00001", "김하나");
             customer(shop, "00002", "이두리");
             shop.Exec("INSERT INTO Sangpum (Code, BarCode, Name, OutPay, Jaego) VALUES (7, '880', '크림', 10000, 10)");
         },
         [](TDm& dm, const QString&) {
             select(dm, "00001");
             const QList<ClinicLine> clinic{{"후불", 1, "피부관리", 30000, 0, {}, 0, {}}, {"후불", 2, "전신관리", 50000, 0, {}, 0, {}}};
             WriteVisit(dm.Database, CurrentCustomer(*dm.DbGomast),
                        PlanVisit(clinic, {SalesLine{7, "후불", "880", "크림", 10000, {}, 0}}, "현금", 0.0625, 0.125),
                        QDate(2025, 3, 5), QTime(12, 0));
         }},
        {"payment",
         [](db::Database& shop, const QString&) {
             customer(shop, "00001", "김하나", 30000);
             customer(shop, "00002", "이두리", 10000);
         },
         [](TDm& dm, const QString&) {
             select(dm, "00001");
             db::Table& row = *dm.DbSales;
             row.Append();
             row.FieldByName("Gono").SetAsString("00001");
             row.FieldByName("Gjong").SetAsString("입금");
             row.FieldByName("InPay").SetAsFloat(20000);
             row.FieldByName("BonusPoint").SetAsFloat(0);
             row.FieldByName("Paygubun").SetAsString("현금");
             WriteRowPlan(row, CurrentCustomer(*dm.DbGomast), PlanPayment(row, PaymentKind::Receivable, QDate(2025, 3, 5)));
         }},
        {"goods receipt",
         [](db::Database& shop, const QString&) {
             shop.Exec("INSERT INTO Company (Code, Sangho, JanPay) VALUES (1, '가나상사', 120000), (2, '다라유통', 0)");
             shop.Exec("INSERT INTO Sangpum (Code, BarCode, Name, LastInPay, OutPay, Jaego) VALUES "
                       "(1, '8801', '수분크림', 1000, 12500, 10), (2, '8802', '앰플', 2500, 30000, 3)");
             shop.Exec("INSERT INTO SangpumInTmp (Code, BarCode, Name, Su, Danga, SumPay) VALUES "
                       "(1, '8801', '수분크림', 4, 1000, 4000), (2, '8802', '앰플', 1, 2500, 2500)");
         },
         [](TDm& dm, const QString&) {
             dm.DbCompany->First();
             PostReceipt(dm.Database, CurrentSupplier(*dm.DbCompany), "2025-03-05", false);
         }},
        {"backup",
         [](db::Database& shop, const QString&) { customer(shop, "00001", "김하나"); },
         [](TDm& dm, const QString& program) {
             const archive::Result r = backup::WriteBackup(program + "/Data", program + "/Backup", When, {}, &dm, nullptr);
             EXPECT_TRUE(r.ok) << Str(r.error);
         }},
        {"first backup",
         [](db::Database& shop, const QString& program) {
             customer(shop, "00001", "김하나");
             QDir(program + "/Backup").removeRecursively();
         },
         [](TDm& dm, const QString& program) {
             const archive::Result r = backup::WriteBackup(program + "/Data", program + "/Backup", When, {}, &dm, nullptr);
             EXPECT_TRUE(r.ok) << Str(r.error);
         }},
        {"safety archive",
         [](db::Database& shop, const QString&) { customer(shop, "00001", "김하나"); },
         [](TDm& dm, const QString& program) {
             const archive::Result r = backup::WriteBackup(program + "/Data", program + "/Backup", When, "Auto_", &dm, nullptr);
             EXPECT_TRUE(r.ok) << Str(r.error);
         }},
        {"restore", RestoreShop,
         [](TDm& dm, const QString& program) {
             const archive::Result r = backup::RestoreBackup(program + "/other.zip", program + "/Data", &dm);
             EXPECT_TRUE(r.ok) << Str(r.error);
         },
         24},
        {"restore undone at the start",
         [](db::Database& shop, const QString& program) {
             RestoreShop(shop, program);
             KillRestoreBeforeItsEnd(program);
         },
         [](TDm&, const QString& program) {
             ScriptedDialogs dialogs;
             DataFolderClaim claim;
             EXPECT_TRUE(claim.Take(program + "/Data")) << Str(dialogs.texts().join('|'));
             EXPECT_FALSE(QFile::exists(program + "/Data.restore"));
         },
         1, true},
        {"number change",
         [](db::Database& shop, const QString& program) {
             shop.Exec("INSERT INTO Gomast (Gono, Name, Imgpath) VALUES ('00042', '김하나', '00042.jpg'), "
                       "('00043', '박김수', '00043.jpg')");
             for (const char* table : {"Clinic", "Sales", "Registry", "UsedRegistry"})
                 shop.Exec(QString("INSERT INTO %1 (Gono) VALUES ('00042'), ('00043')").arg(table));
             for (const char* photo : {"00042.jpg", "00043.jpg"})
                 QImage(16, 16, QImage::Format_RGB32).save(program + "/Images/" + photo, "JPEG");
         },
         [](TDm& dm, const QString&) {
             select(dm, "00042");
             dm.DbGomast->Edit();
             EXPECT_EQ(ChangeCustomerNumber("00042", "00099"), NumberChangeResult::Changed);
         },
         2},
    };
    return works;
}

const Work& WorkNamed(const QString& name)
{
    for (const Work& w : Works())
        if (name == w.name)
            return w;
    throw std::runtime_error("no such work");
}

// Every row of every table, by table and row number.
QString DumpDatabase(const QString& dataFolder)
{
    try {
        db::Database database;
        database.Open(dataFolder);
        QStringList tables;
        {
            db::Statement st(database.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
            while (st.Step())
                tables << st.Column(0).toString();
        }
        QStringList out;
        for (const QString& table : tables) {
            db::Statement rows(database.Handle(), QString("SELECT rowid, * FROM %1 ORDER BY rowid").arg(db::QuoteName(table)));
            while (rows.Step()) {
                QStringList cells{table};
                for (int i = 0; i < rows.ColumnCount(); ++i)
                    cells << rows.Column(i).toString();
                out << cells.join('|');
            }
        }
        return out.join('\n');
    } catch (const std::exception& e) {
        return QString("the database does not open: ") + e.what();
    }
}

QString UnzipTest(const QString& archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-tqq", archive});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit)
        return "unzip did not run";
    return unzip.exitCode() == 0 ? "" : " (unzip -t: " + QString::fromLocal8Bit(unzip.readAll()).trimmed() + ")";
}

// A restore's journal that a start finds without the undo folder it names: the start could not tell
// a swap that never began from one whose originals were lost, so the folder is on the disk first.
QString JournalWithoutItsUndoFolder(const QString& program)
{
    QFile journal(program + "/Data.restore");
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    const QString undo = QJsonDocument::fromJson(journal.readAll()).object().value("undo").toString();
    if (undo.isEmpty() || QFileInfo(program + "/" + undo).isDir())
        return {};
    return "a restore journal without its undo folder " + undo;
}

// What the next start finds in a program folder: the data, the photos and every finished archive.
QString ShopAfterStart(const QString& program)
{
    ScriptedDialogs dialogs;
    {
        DataFolderClaim claim;
        if (!claim.Take(program + "/Data") || !dialogs.texts().isEmpty())
            return "the start refused: " + dialogs.texts().join('|');
    }
    QString state = DumpDatabase(program + "/Data") + "\nphotos: " + QDir(program + "/Images").entryList(QDir::Files).join(',');
    for (const QString& name : QDir(program + "/Backup").entryList({"*.zip"}, QDir::Files)) {
        QString extracted;
        const archive::Result r = archive::ExtractToTempFolderBeside(program + "/Backup/" + name, program + "/Backup", &extracted);
        state += "\narchive " + name + ": " + (r.ok ? DumpDatabase(extracted) : "damaged: " + r.error)
                 + UnzipTest(program + "/Backup/" + name);
        // Never QDir(""): that is the working folder.
        if (r.ok)
            QDir(extracted).removeRecursively();
    }
    QStringList beside = QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const char* own : {"Data", "Images", "Backup", "other.zip"})
        beside.removeAll(own);
    return state + "\nbeside: " + beside.join(',');
}

// What the next start finds after the power went, for each different disk it may leave, by the
// description of an outcome that leaves it; the disks are made in `work`.
QList<QPair<QString, QString>> StartsAfterCut(const QString& shadow, const QString& work)
{
    const faults::PowerLoss loss(shadow);
    if (!loss.error().isEmpty())
        return {{"the shadow", loss.error()}};
    QList<QPair<QString, QString>> found;
    int made = 0;
    for (const auto& [outcome, disk] : loss.disks()) {
        const QString folder = QString("%1/disk-%2").arg(work).arg(++made);
        const QString error = disk.make(folder + "/shop");
        const QString journal = error.isEmpty() ? JournalWithoutItsUndoFolder(folder + "/shop") : QString();
        found.append({outcome, !error.isEmpty()   ? "the disk could not be made: " + error
                               : !journal.isEmpty() ? journal
                                                    : ShopAfterStart(folder + "/shop")});
        QDir(folder).removeRecursively();
    }
    return found;
}

// One child's copy of the shop, cut at one file operation (none for 0).
struct Cut {
    long at = 0;
    QTemporaryDir folder;
    // As the file system names it, so that the watched paths match those of open descriptors.
    QString program = QFileInfo(folder.path()).canonicalFilePath() + "/shop";
    QString shadow = folder.filePath("shadow");
    QProcess child;
};

void StartCut(Cut& cut, const QString& work, const QString& shop)
{
    EXPECT_TRUE(faults::CopyFolder(shop, cut.program));
    QDir().mkpath(cut.shadow);
    faults::StartChildTest(cut.child, WorkChild, WorkChildEnvironment(work, cut.program, cut.shadow, cut.at));
}

}

// Run in a child process with the file faults preloaded; disabled so that only the test below runs it.
TEST(PowerCutChild, DISABLED_RunsTheWork)
{
    const QString program = qEnvironmentVariable("VELONA_POWER_PROGRAM");
    TDm dm(program + "/Data");
    Dm = &dm;
    faults::WatchPower(program, qEnvironmentVariable("VELONA_POWER_SHADOW"));
    faults::Arm(qEnvironmentVariable("VELONA_POWER_CUT_AT").toLong(), qEnvironmentVariable("VELONA_POWER_LOG"));
    WorkNamed(qEnvironmentVariable("VELONA_POWER_WORK")).run(dm, program);
    const long operations = faults::Disarm();
    Dm = nullptr;
    std::printf("operations: %ld\n", operations);
}

namespace {

// The cut points of one run: run `part` (counted from 1) of `parts`, taking every `parts`-th of the
// work's file operations.
struct CutRange {
    const char* work;
    int part;
    int parts;
};

void PrintTo(const CutRange& range, std::ostream* out)
{
    *out << range.work << ", part " << range.part << " of " << range.parts;
}

std::vector<CutRange> CutRanges()
{
    std::vector<CutRange> ranges;
    for (const Work& w : Works())
        for (int part = 1; part <= w.parts; ++part)
            ranges.push_back({w.name, part, w.parts});
    return ranges;
}

class PowerCut : public ::testing::TestWithParam<CutRange> {};

}

TEST_P(PowerCut, AtEveryFileOperationTheNextStartFindsTheShopOfBeforeOrOfAfter)
{
    const Work& work = WorkNamed(GetParam().work);
    QTemporaryDir shop;
    for (const char* sub : {"Data", "Images", "Backup"})
        QDir(shop.path()).mkpath(sub);
    {
        db::Database database;
        database.Open(shop.filePath("Data"));
        for (const db::TableDef& def : TableSet())
            database.CreateTable(def);
        work.prepare(database, shop.path());
    }
    QTemporaryDir untouched;
    ASSERT_TRUE(faults::CopyFolder(shop.path(), untouched.filePath("shop")));
    const QString before = ShopAfterStart(untouched.filePath("shop"));

    // The whole work, then the power gone right after it returned.
    Cut whole;
    StartCut(whole, work.name, shop.path());
    ASSERT_TRUE(whole.child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(whole.child.readAll());
    ASSERT_EQ(whole.child.exitCode(), 0) << Str(output);
    const long operations = output.section("operations: ", 1).section('\n', 0, 0).toLong();
    ASSERT_GT(operations, 3) << Str(output);
    const QString after = ShopAfterStart(whole.program);
    if (!work.keepsTheShop) {
        ASSERT_NE(after, before);
    }
    for (const auto& [outcome, found] : StartsAfterCut(whole.shadow, whole.folder.path()))
        EXPECT_EQ(Str(found), Str(after)) << "the work was lost after it returned: " << Str(outcome);

    // Every `parts`-th cut point, so that the cuts whose disks hold many unsynced changes spread
    // evenly over the runs.
    std::vector<long> cutPoints;
    for (long at = GetParam().part; at <= operations; at += GetParam().parts)
        cutPoints.push_back(at);
    int outcomes[2] = {0, 0};
    for (size_t first = 0; first < cutPoints.size(); first += 4) {
        std::vector<std::unique_ptr<Cut>> cuts;
        for (size_t i = first; i < first + 4 && i < cutPoints.size(); ++i) {
            cuts.push_back(std::make_unique<Cut>());
            cuts.back()->at = cutPoints[i];
            StartCut(*cuts.back(), work.name, shop.path());
        }
        for (auto& cut : cuts) {
            ASSERT_TRUE(cut->child.waitForFinished(120000));
            for (const auto& [outcome, found] : StartsAfterCut(cut->shadow, cut->folder.path())) {
                EXPECT_TRUE(found == before || found == after)
                    << "cut at file operation " << cut->at << ", " << Str(outcome) << "\n" << Str(found)
                    << "\n--- before:\n" << Str(before) << "\n--- after:\n" << Str(after);
                ++outcomes[found == after ? 1 : 0];
            }
        }
    }
    // A cut at the first operation leaves the shop of before.
    if (GetParam().part == 1 && !work.keepsTheShop) {
        EXPECT_GT(outcomes[0], 0);
    }
    std::printf("power cuts at %zu of %ld operations tried: %d disks held the shop of before, %d of after\n",
                cutPoints.size(), operations, outcomes[0], outcomes[1]);
}

INSTANTIATE_TEST_SUITE_P(Works, PowerCut, ::testing::ValuesIn(CutRanges()), [](const auto& info) {
    return QString("%1_%2_of_%3").arg(info.param.work).arg(info.param.part).arg(info.param.parts).replace(' ', '_').toStdString();
});

namespace {

QByteArray Sectors(const char* fills)
{
    QByteArray out;
    for (const char* c = fills; *c; ++c)
        out += QByteArray(512, *c);
    return out;
}

bool WriteFromStart(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size();
}

}

// Run in a child process with the file faults preloaded: unsynced writes over two files, four new
// names, and a move between two folders of which only the one it left is synced.
TEST(PowerCutChild, DISABLED_RunsTheScript)
{
    const QString folder = qEnvironmentVariable("VELONA_POWER_PROGRAM");
    faults::WatchPower(folder, qEnvironmentVariable("VELONA_POWER_SHADOW"));
    faults::Arm();
    ASSERT_TRUE(WriteFromStart(folder + "/p", Sectors("AAAA")));
    ASSERT_TRUE(WriteFromStart(folder + "/q", Sectors("BBB")));
    for (const char* name : {"n1", "n2", "n3", "n4"})
        ASSERT_TRUE(QFile(folder + "/" + name).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::rename(folder + "/from/m", folder + "/to/m"));
    ASSERT_TRUE(disk::SyncFolder(folder + "/from"));
    faults::Disarm();
}

TEST(PowerLoss, DisksHoldOrderedPrefixesOneFileBesideAnotherLaterSectorsOldLengthsAndMovesNotDone)
{
    QTemporaryDir temp;
    const QString folder = QFileInfo(temp.path()).canonicalFilePath() + "/watched";
    const QString shadow = temp.filePath("shadow");
    ASSERT_TRUE(QDir().mkpath(folder + "/from") && QDir().mkpath(folder + "/to") && QDir().mkpath(shadow));
    ASSERT_TRUE(WriteFromStart(folder + "/p", Sectors("aaaa")) && WriteFromStart(folder + "/q", Sectors("b")));
    ASSERT_TRUE(WriteFromStart(folder + "/from/m", "m"));
    const faults::ChildRun run = faults::RunChildTest("PowerCutChild.DISABLED_RunsTheScript",
                                                      {{"VELONA_POWER_PROGRAM", folder}, {"VELONA_POWER_SHADOW", shadow}});
    ASSERT_EQ(run.exitCode, 0) << Str(run.output);
    const faults::PowerLoss loss(shadow);
    ASSERT_EQ(loss.error(), QString());

    const auto has = [](const faults::Disk& d, const QString& path) { return d.files.contains(path); };
    bool prefix = false, mixed = false, laterSectors = false, oldLength = false, notMoved = false, moved = false;
    for (const auto& [outcome, d] : loss.disks()) {
        SCOPED_TRACE(Str(outcome));
        // n1 to n4 were made in this order before the move: n1 and n2 alone are the first two.
        prefix = prefix || (has(d, "n1") && has(d, "n2") && !has(d, "n3") && !has(d, "n4"));
        mixed = mixed || (d.files.value("p") == Sectors("AAAA") && d.files.value("q") == Sectors("b"));
        laterSectors = laterSectors || d.files.value("p") == Sectors("aaAA");
        oldLength = oldLength || d.files.value("q") == Sectors("B");
        // The move is whole or not done: its target folder was never synced.
        EXPECT_NE(has(d, "from/m"), has(d, "to/m"));
        notMoved = notMoved || has(d, "from/m");
        moved = moved || has(d, "to/m");
    }
    EXPECT_TRUE(prefix) << "the first two of five name changes";
    EXPECT_TRUE(mixed) << "one file as written beside another as synced";
    EXPECT_TRUE(laterSectors) << "a tear that kept the later sectors";
    EXPECT_TRUE(oldLength) << "a tear that kept the old length";
    EXPECT_TRUE(notMoved) << "the move not done";
    EXPECT_TRUE(moved) << "the move done";
}
