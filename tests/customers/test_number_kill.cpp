// A number change killed at each of its file operations, in a child process: after every kill and the
// next start's recovery the data folder holds the customer under one number with all its rows, and
// the images folder exactly the photos of before the change or of after it.
#include "customers/uGonoEdit.h"
#include "data/PhotoFiles.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "support/FileFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const char* const FolderVariable = "VELONA_KILL_FOLDER";
const char* const KillAtVariable = "VELONA_KILL_AT";
const char* const ChildTest = "NumberChangeKill.DISABLED_ChangesTheNumberInItsFolder";
const QStringList NumberedTables = {"Clinic", "Sales", "Registry", "UsedRegistry", "DamdangTmp"};

void makeShop(const QString& folder)
{
    QDir(folder).mkpath("Data");
    QDir(folder).mkpath("Images");
    db::Database database;
    database.Open(folder + "/Data");
    for (const db::TableDef& def : TableSet())
        database.CreateTable(def);
    database.Exec("INSERT INTO Gomast (Gono, Name, Imgpath) VALUES ('00042', '김하나', '00042.jpg'), "
                  "('00043', '박김수', '00043.jpg')");
    for (const QString& table : NumberedTables)
        database.Exec(QString("INSERT INTO %1 (Gono) VALUES ('00042'), ('00043')").arg(table));
    for (const char* photo : {"00042.jpg", "00043.jpg"})
        QImage(16, 16, QImage::Format_RGB32).save(folder + "/Images/" + photo, "JPEG");
}

// What a later start finds: "" when it is whole, else what is wrong.
QString damage(const QString& folder)
{
    db::Database database;
    database.Open(folder + "/Data");
    db::Statement st(database.Handle(), "SELECT Gono, Imgpath FROM Gomast WHERE Name = '김하나'");
    if (!st.Step())
        return "the customer is gone";
    const QString gono = st.Column(0).toString();
    const QString photo = st.Column(1).toString();
    if (st.Step())
        return "the customer is there twice";
    if (gono != "00042" && gono != "00099")
        return "the customer's number is " + gono;
    const QStringList photos = QDir(folder + "/Images").entryList(QDir::Files);
    const QStringList expected = gono == "00042" ? QStringList{"00042.jpg", "00043.jpg"} : QStringList{"00043.jpg", "00099.jpg"};
    if (photo != gono + ".jpg" || photos != expected)
        return "the customer's photo is " + photo + " among " + photos.join(',');
    if (QFile::exists(folder + "/Data.photo"))
        return "the rename's record is left";
    for (const QString& table : NumberedTables) {
        db::Statement rows(database.Handle(), QString("SELECT COUNT(*) FROM %1 WHERE Gono = ?").arg(table));
        rows.Bind(1, gono);
        rows.Step();
        if (rows.ColumnInt64(0) != 1)
            return table + " does not follow the customer's number";
    }
    return {};
}

void changeNumberIn(const QString& folder)
{
    TDm dm(folder + "/Data");
    Dm = &dm;
    dm.DbGomast->SetIndexName("IGONO");
    ASSERT_TRUE(dm.DbGomast->FindKey({"00042"}));
    dm.DbGomast->Edit();
    faults::Arm(qEnvironmentVariable(KillAtVariable).toLong());
    EXPECT_EQ(ChangeCustomerNumber("00042", "00099"), NumberChangeResult::Changed);
    faults::Disarm();
    Dm = nullptr;
}

// The copy of the shop that one child works on, killed at one file operation.
struct KilledRun {
    int at;
    QTemporaryDir folder;
    QProcess child;
};

}

// Run in a child process with the file faults preloaded; disabled so that only the test below runs it.
TEST(NumberChangeKill, DISABLED_ChangesTheNumberInItsFolder) { changeNumberIn(qEnvironmentVariable(FolderVariable)); }

TEST(NumberChangeKill, AKillAtAnyFileOperationLeavesThePhotosOfBeforeOrAfter)
{
    QTemporaryDir shop;
    makeShop(shop.path());
    const auto start = [&](KilledRun& run) {
        for (const char* sub : {"Data", "Images"})
            QDir(run.folder.path()).mkpath(sub);
        for (const char* file : {"Data/Beauty.sqlite", "Images/00042.jpg", "Images/00043.jpg"})
            QFile::copy(shop.filePath(file), run.folder.filePath(file));
        faults::StartChildTest(run.child, ChildTest,
                               {{KillAtVariable, QString::number(run.at)}, {FolderVariable, run.folder.path()}});
    };
    // A few children at a time, until one runs the change to its end.
    int killed = 0;
    bool ended = false;
    for (int first = 1; !ended; first += 4) {
        ASSERT_LT(first, 2000) << "the change never ends";
        std::vector<std::unique_ptr<KilledRun>> runs;
        for (int at = first; at < first + 4; ++at) {
            runs.push_back(std::make_unique<KilledRun>());
            runs.back()->at = at;
            start(*runs.back());
        }
        for (auto& run : runs) {
            ASSERT_TRUE(run->child.waitForFinished(120000));
            EXPECT_EQ(RecoverPhotoRename(run->folder.filePath("Data")).toStdString(), "");
            EXPECT_EQ(damage(run->folder.path()).toStdString(), "") << "killed at file operation " << run->at;
            if (run->child.exitStatus() == QProcess::CrashExit) {
                ++killed;
                continue;
            }
            ASSERT_EQ(run->child.exitCode(), 0) << run->child.readAll().toStdString();
            EXPECT_TRUE(QFile::exists(run->folder.filePath("Images/00099.jpg")));
            ended = true;
        }
    }
    EXPECT_GT(killed, 5);
}
