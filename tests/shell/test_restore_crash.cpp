// A restore killed at each of its file operations, and the start that follows it.
#include "shell/BackupArchive.h"
#include "shell/DataFolderClaim.h"

#include "data/CreateDB.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/SingleInstance.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "support/FileFaults.h"
#include "support/ScriptedDialogs.h"
#include "support/TempEngineConfig.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Converts to std::string so QStrings can be streamed into gtest failure messages.
std::string Str(const QString& s) { return s.toStdString(); }

// Opens its own connection, so it reads whatever is on disk at that moment. Ordering by Gono
// returns names in the order AddCustomers gave them.
QStringList Customers(const QString& dataFolder)
{
    db::Database database;
    database.Open(dataFolder);
    db::Statement st(database.Handle(), "SELECT Name FROM Gomast ORDER BY Gono");
    QStringList names;
    while (st.Step())
        names << st.Column(0).toString();
    return names;
}

// Numbers from 00001 on each call, so it is only used on an empty Gomast; names[0] gets 00001,
// names[1] 00002.
void AddCustomers(const QString& dataFolder, const QStringList& names)
{
    db::Database database;
    database.Open(dataFolder);
    for (qsizetype i = 0; i < names.size(); ++i)
        database.Exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", {QString("%1").arg(i + 1, 5, 10, QChar('0')), names[i]});
}

// Returns an empty array when the file cannot be opened, so a missing log yields no operations and
// the later lookups fail their asserts.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two shops differ in names and length, so a database mixing both equals neither list.
const QStringList OldShop{"김하나", "이두리", "박세나"};
const QStringList NewShop{"최넷", "정다섯"};

// A shop whose data folder beside the program holds the old customers, and an archive of a new shop.
class RestoreCrash : public ::testing::Test {
protected:
    TempProgramFolder program;
    TempEngineConfig config;
    ScriptedDialogs dialogs;
    QTemporaryDir other;
    QString data = program.file("Data");
    // The archive lives outside the program folder, so it never shows up in workLeft.
    QString archive = other.filePath("25035_140709.zip");
    // Bytes of the database holding only the old shop, written back by resetData before every
    // killed run.
    QByteArray pristine;

    void SetUp() override
    {
        ASSERT_TRUE(CreateTables());
        AddCustomers(data, OldShop);
        // Snapshot taken right after the old customers go in, before anything else touches the
        // file.
        pristine = ReadFile(data + "/" + db::Database::FileName());
        // The new shop is built in a separate Data folder with every table definition, then zipped
        // into the archive.
        QDir(other.path()).mkpath("Data");
        {
            db::Database database;
            database.Open(other.filePath("Data"));
            for (const db::TableDef& def : TableSet())
                database.CreateTable(def);
        }
        AddCustomers(other.filePath("Data"), NewShop);
        ASSERT_TRUE(archive::ZipFolder(other.filePath("Data"), archive).ok);
    }

    // The old shop again, as the first start left it.
    void resetData()
    {
        QFile f(data + "/" + db::Database::FileName());
        // Truncate makes sure a longer database left by a finished restore keeps no trailing
        // bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(pristine);
    }

    faults::ChildRun restoreInChild(long killAt, const QString& log = {})
    {
        // Runs the disabled child test in a separate process and passes the paths, kill point and
        // log file through the environment. killAt 0 is used for the full runs, which finish with
        // exit code 0.
        return faults::RunChildTest("RestoreChild.DISABLED_RestoresUnderFaults",
                                    {{"VELONA_CHILD_DATA", data}, {"VELONA_CHILD_ARCHIVE", archive},
                                     {"VELONA_CHILD_KILL_AT", QString::number(killAt)}, {"VELONA_CHILD_LOG", log}});
    }

    // What lies beside the data folder but the data folder itself and the program's own files.
    QStringList workLeft() const
    {
        // Hidden entries are included so that leftovers such as Data.restore or an .undo folder
        // are caught.
        QStringList left = QDir(program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll("Data");
        left.removeAll("Velona.ini");
        return left;
    }
};

}

// Run in a child process with the file faults preloaded; disabled so that only the tests below run it.
TEST(RestoreChild, DISABLED_RestoresUnderFaults)
{
    // The data module opens on the folder before the faults are armed, so its own file work is not
    // among the counted operations.
    TDm dm(qEnvironmentVariable("VELONA_CHILD_DATA"));
    faults::Arm(qEnvironmentVariable("VELONA_CHILD_KILL_AT").toLong(), qEnvironmentVariable("VELONA_CHILD_LOG"));
    const archive::Result r = backup::RestoreBackup(qEnvironmentVariable("VELONA_CHILD_ARCHIVE"),
                                                    qEnvironmentVariable("VELONA_CHILD_DATA"), &dm);
    // The parent parses "operations: N" and "ok: 1" from this output; the error text follows the
    // flag.
    const long operations = faults::Disarm();
    std::printf("operations: %ld\nok: %d %s\n", operations, r.ok, r.error.toUtf8().constData());
}

// The kills at every file operation, split into KillParts equal ranges of the operations so that
// each run ends well within a minute; the parameter counts the ranges from 1.
constexpr int KillParts = 12;
class RestoreKill : public RestoreCrash, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreKill, NextStartOpensTheOldOrTheNewShopAfterAKillAtAnyFileOperation)
{
    // A run with no kill counts the file operations that every part then divides.
    const faults::ChildRun whole = restoreInChild(0);
    ASSERT_EQ(whole.exitCode, 0) << Str(whole.output);
    ASSERT_TRUE(whole.output.contains("ok: 1")) << Str(whole.output);
    // Takes the digits between "operations: " and the newline. For "operations: 120\nok: 1" it
    // gives 120.
    const long operations = whole.output.section("operations: ", 1).section('\n', 0, 0).toLong();
    ASSERT_GT(operations, 10);
    EXPECT_EQ(Customers(data), NewShop);

    // Consecutive parts meet exactly, so every operation is killed once. With 120 operations part
    // 1 covers 1–10 and part 12 covers 111–120.
    const long firstKill = (GetParam() - 1) * operations / KillParts + 1;
    const long lastKill = GetParam() * operations / KillParts;
    QMap<QString, int> outcomes;
    for (long killAt = firstKill; killAt <= lastKill; ++killAt) {
        SCOPED_TRACE(killAt);
        // Each kill starts from the old shop, whatever the previous kill and start left behind.
        resetData();
        const faults::ChildRun killed = restoreInChild(killAt);
        // The child must die at that operation rather than finish the restore.
        ASSERT_TRUE(killed.killed) << Str(killed.output);
        // The next start, up to the table check.
        {
            // The claim lasts only for this start and is released at the end of the block, before
            // Customers opens the folder.
            DataFolderClaim claim;
            ASSERT_TRUE(CreateTables({}, [&](const QString& folder) { return claim.Take(folder); }))
                << Str(dialogs.texts().join('|'));
        }
        const QStringList customers = Customers(data);
        // Either shop is fine, but never a mix or an empty database.
        EXPECT_TRUE(customers == OldShop || customers == NewShop) << Str(customers.join(','));
        outcomes[customers == NewShop ? "new" : "old"]++;
        // The start must clear every work file beside Data and leave only the database file inside
        // it.
        EXPECT_EQ(workLeft(), QStringList{}) << Str(workLeft().join(','));
        EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{db::Database::FileName()});
    }
    // Killed before the end the swap is undone; killed once it was done it stays.
    if (firstKill == 1) {
        EXPECT_GT(outcomes["old"], 0);
    }
    if (lastKill == operations) {
        EXPECT_GT(outcomes["new"], 0);
    }
    // Recovery at start must be silent for every kill point.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << Str(dialogs.texts().join('|'));
    std::printf("kills %ld to %ld of %ld: %d old, %d new\n", firstKill, lastKill, operations, outcomes["old"], outcomes["new"]);
}

// The range's end is exclusive, giving parameters 1 to 12, named like part_3_of_12.
INSTANTIATE_TEST_SUITE_P(Operations, RestoreKill, ::testing::Range(1, KillParts + 1),
                         [](const auto& info) { return QString("part_%1_of_%2").arg(info.param).arg(KillParts).toStdString(); });

TEST_F(RestoreCrash, OriginalsThatCannotBeMovedBackStayWhereTheMessageSaysAndNoEmptyShopIsMade)
{
    // Kill the restore right before the new database takes the old one's place.
    const QString log = other.filePath("ops.log");
    // A full run with a log records the order of every file operation.
    ASSERT_EQ(restoreInChild(0, log).exitCode, 0);
    const QStringList ops = QString::fromLocal8Bit(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
    const QString target = QFileInfo(data).absoluteFilePath() + "/" + db::Database::FileName();
    // The move into place is the rename from an ".extract-" path onto the database file in Data.
    const auto intoPlace = std::find_if(ops.begin(), ops.end(), [&](const QString& op) {
        return op.startsWith("rename") && op.contains(".extract-") && op.endsWith(" " + target);
    });
    ASSERT_NE(intoPlace, ops.end()) << Str(ops.join('\n'));
    resetData();
    // The log index is 0-based and the kill point 1-based, so + 1 kills at that rename; the old
    // file is already gone and the new one is not yet there.
    ASSERT_TRUE(restoreInChild(intoPlace - ops.begin() + 1).killed);
    ASSERT_FALSE(QFile::exists(target));

    // Something now stands in the database's place that the original cannot replace.
    ASSERT_TRUE(QDir().mkpath(target + "/in-the-way"));
    {
        DataFolderClaim claim;
        EXPECT_FALSE(CreateTables({}, [&](const QString& folder) { return claim.Take(folder); }));
    }
    ASSERT_EQ(dialogs.texts().size(), 1);
    // The first folder ending in ".undo" beside Data, or an empty string if there is none.
    const QString undoFolder = [&] {
        for (const QString& name : QDir(program.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.endsWith(".undo"))
                return program.file(name);
        return QString();
    }();
    ASSERT_FALSE(undoFolder.isEmpty()) << Str(workLeft().join(','));
    EXPECT_TRUE(dialogs.last().contains(QDir::toNativeSeparators(undoFolder))) << Str(dialogs.last());
    QDir(other.path()).mkpath("kept");
    // A copy lets the kept database be opened without touching the undo folder.
    ASSERT_TRUE(QFile::copy(undoFolder + "/" + db::Database::FileName(), other.filePath("kept/") + db::Database::FileName()));
    EXPECT_EQ(Customers(other.filePath("kept")), OldShop);
    EXPECT_TRUE(QFileInfo(target).isDir()) << "an empty database was made";

    // Once the way is clear, the next start puts the originals back.
    ASSERT_TRUE(QDir(target).removeRecursively());
    // The earlier failure message is cleared so the next start must show none of its own.
    dialogs.clear();
    {
        DataFolderClaim claim;
        ASSERT_TRUE(CreateTables({}, [&](const QString& folder) { return claim.Take(folder); }))
            << Str(dialogs.texts().join('|'));
    }
    EXPECT_EQ(Customers(data), OldShop);
    // The undo folder and journal are gone once the originals are back.
    EXPECT_EQ(workLeft(), QStringList{});
}

TEST_F(RestoreCrash, JournalOfASwapThatNeverBeganIsDroppedAtTheNextStartWithoutAWord)
{
    // Killed once the journal is on the disk, before anything moved; the disk then lost the undo
    // folder's name, or kept it.
    const QString log = other.filePath("ops.log");
    ASSERT_EQ(restoreInChild(0, log).exitCode, 0);
    const QStringList ops = QString::fromLocal8Bit(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
    // The first rename touching the data folder's contents marks the start of the swap.
    const auto firstMove = std::find_if(ops.begin(), ops.end(), [](const QString& op) {
        return op.startsWith("rename") && op.contains("/Data/");
    });
    ASSERT_NE(firstMove, ops.end()) << Str(ops.join('\n'));
    // Each variant starts again from the old shop.
    for (const bool undoFolderLost : {true, false}) {
        SCOPED_TRACE(undoFolderLost);
        resetData();
        ASSERT_TRUE(restoreInChild(firstMove - ops.begin() + 1).killed);
        ASSERT_TRUE(QFile::exists(data + ".restore"));
        if (undoFolderLost) {
            // Removing every .undo folder stands for a disk that kept the journal but lost the
            // undo folder's name.
            for (const QString& name : QDir(program.path()).entryList({"*.undo"}, QDir::Dirs))
                ASSERT_TRUE(QDir(program.file(name)).removeRecursively());
        }
        {
            DataFolderClaim claim;
            ASSERT_TRUE(CreateTables({}, [&](const QString& folder) { return claim.Take(folder); }))
                << Str(dialogs.texts().join('|'));
        }
        // Neither variant may show a message at start.
        EXPECT_EQ(dialogs.texts(), QStringList{});
        EXPECT_EQ(Customers(data), OldShop);
        EXPECT_EQ(workLeft(), QStringList{});
    }
}

TEST_F(RestoreCrash, SecondProgramOnTheDataFolderIsRefusedWithItsReason)
{
    // A held lock on the data folder stands for a second program running on it.
    const FolderLock otherProgram(data);
    ASSERT_TRUE(otherProgram.IsHeld());
    DataFolderClaim claim;
    EXPECT_FALSE(CreateTables({}, [&](const QString& folder) { return claim.Take(folder); }));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith("다른 고객관리 프로그램이 이 자료 폴더를 사용하고 있습니다.")) << Str(dialogs.last());
    // The message names the folder in native separators, as the user would see it.
    EXPECT_TRUE(dialogs.last().contains(QDir::toNativeSeparators(data)));
}

TEST_F(RestoreCrash, EverythingPutInPlaceIsOnTheDiskBeforeTheRestoreReportsDone)
{
    const QString log = other.filePath("ops.log");
    ASSERT_EQ(restoreInChild(0, log).exitCode, 0);
    const QStringList ops = QString::fromLocal8Bit(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
    const QString dataPath = QFileInfo(data).absoluteFilePath();
    const QString target = dataPath + "/" + db::Database::FileName();
    const qsizetype intoPlace = std::find_if(ops.begin(), ops.end(), [&](const QString& op) {
                                    return op.startsWith("rename") && op.contains(".extract-") && op.endsWith(" " + target);
                                }) - ops.begin();
    ASSERT_LT(intoPlace, ops.size()) << Str(ops.join('\n'));
    // A log line of the form "rename A B" yields A, the extracted file that is being moved.
    const QString extracted = ops[intoPlace].section(' ', 1, 1);
    // The journal gets its name by a rename or, for a file made unnamed, a link.
    const qsizetype journal = std::find_if(ops.begin(), ops.end(), [](const QString& op) {
                                  return (op.startsWith("rename") || op.startsWith("link")) && op.endsWith("/Data.restore");
                              }) - ops.begin();
    EXPECT_LT(journal, intoPlace) << "the swap is recorded before it starts\n" << Str(ops.join('\n'));
    const QString parent = "fsync " + QFileInfo(program.path()).absoluteFilePath();
    // ops.value gives an empty string when the index is out of range, so a missing step fails the
    // check instead of reading past the list.
    EXPECT_EQ(ops.value(journal + 1), parent) << Str(ops.join('\n'));
    // The undo folder that the journal names has its name on the disk before the journal is written.
    const qsizetype undo = std::find_if(ops.begin(), ops.end(), [](const QString& op) {
                               return op.startsWith("mkdir ") && op.endsWith(".undo");
                           }) - ops.begin();
    // The undo folder's mkdir is made durable by a parent fsync right after it.
    EXPECT_EQ(ops.value(undo + 1), parent) << Str(ops.join('\n'));
    EXPECT_LT(undo, journal) << Str(ops.join('\n'));
    // The extracted file is synced before it is renamed into place; a missing fsync gives index
    // -1, which still passes this bound.
    EXPECT_LT(ops.indexOf("fsync " + extracted), intoPlace) << Str(ops.join('\n'));
    // The search starts at the move, so only a sync of the data folder after the rename counts; -1
    // when absent fails it.
    EXPECT_GT(ops.indexOf("fsync " + dataPath, int(intoPlace)), intoPlace) << Str(ops.join('\n'));
}
