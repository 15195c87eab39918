/*
 * Tests the automatic backup taken when the program exits, plus the manual backup and restore
 * forms. A decision table pins down when a backup is due. A fixture builds the tables and data
 * module in a temporary program folder, fixes the clock, and runs a 10 ms timer that finishes and
 * records each modal automatic backup form. Archive names come from the recording clock, and the
 * settings row is read back over a second connection. The last test drives a truncated archive
 * through the whole program's restore menu, then the backup on quit.
 */
#include "shell/AutoBackup.h"
#include "WholeProgram.h"

#include "common/UserRights.h"
#include "data/CreateDB.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "shell/ShellSeams.h"
#include "common/UserRights.h"
#include "shell/uAutoBackup.h"
#include "shell/uBackup.h"
#include "shell/uRestore.h"
#include "shell/uMain.h"
#include "shell/BackupArchive.h"
#include "shell/BackupPanel.h"
#include "support/Modal.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TempEngineConfig.h"
#include "support/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The fixed day used by both the clock and the stored backup dates, so due decisions never depend
// on the real day.
const QDate Today(2026, 3, 2);

// A day relative to Today, in the yyyy-MM-dd form written to BackupDate.
QString DaysFromToday(int days) { return Today.addDays(days).toString("yyyy-MM-dd"); }
}

TEST(AutoBackupDue, FollowsTheIntervalInDaysWithoutSign)
{
    struct Case {
        const char* name;
        bool loggedIn;
        QString backupDate;
        int backupChk;
        bool due;
    };
    // Due means the distance in days, either way, is at least the interval. Six days ago or ahead
    // with interval 7 is not due; seven ago or ten ahead is. An empty date is due only with
    // interval 0, the unreadable date is due, and without a login nothing is.
    const Case cases[] = {
        {"interval 7, six days ago", true, DaysFromToday(-6), 7, false},
        {"interval 7, seven days ago", true, DaysFromToday(-7), 7, true},
        {"interval 0, backed up today", true, DaysFromToday(0), 0, true},
        {"empty date, interval 7", true, QString(), 7, false},
        {"empty date, empty interval", true, QString(), 0, true},
        {"ten days in the future, interval 7", true, DaysFromToday(10), 7, true},
        {"six days in the future, interval 7", true, DaysFromToday(6), 7, false},
        {"date that cannot be read", true, "2026-13-45", 7, true},
        {"login cancelled, backup long due", false, DaysFromToday(-30), 7, false},
        {"login cancelled, interval 0", false, DaysFromToday(0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoBackupDue(c.loggedIn, Today, c.backupDate, c.backupChk), c.due);
    }
}

// On a real settings table: the due backup stores today before the backup form shows.
class AutoBackupOnExitTest : public ::testing::Test {
protected:
    TempProgramFolder program;
    TempEngineConfig config;
    ScriptedDialogs dialogs;
    // Every archive name made by the fixture's tests is built from this 18:00:00 time, hence the
    // _180000 suffix.
    RecordingClock clock{QDateTime(Today, QTime(18, 0))};
    // Held by pointer so a test can swap in a module over another folder.
    std::unique_ptr<TDm> dm;
    // Points into the current module's DbSetup, so it must be cleared before that module is
    // replaced.
    db::Table* setup = nullptr;
    QStringList shownForms;
    // Polls for the modal automatic backup form, which would otherwise block the test inside
    // close() or AutoBackupOnExit.
    QTimer closer;

    void SetUp() override
    {
        // The tables must exist before TDm opens the Data folder.
        ASSERT_TRUE(CreateTables());
        dm = std::make_unique<TDm>(program.file("Data"));
        Dm = dm.get();
        setup = Dm->DbSetup;
        // The tests' exit backups are expected only while logged in, so the fixture starts logged
        // in.
        LoggedIn = true;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [this] { closeFormWhenDone(); });
        closer.start();
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so each one is reset. Dm is cleared before the member
        // dm destroys the module it points at.
        StartAutoUpdate = nullptr;
        LoggedIn = false;
        Dm = nullptr;
    }

    // Presses "종료" of the automatic backup form once its archive is written, noting its owner, the date
    // stored while it showed and its status text.
    void closeFormWhenDone()
    {
        auto* form = qobject_cast<TFrmAutoBackup*>(QApplication::activeModalWidget());
        // The button is disabled while the archive is written, so the form is recorded and closed
        // only once it is enabled.
        if (!form || !form->suiButton1->isEnabled())
            return;
        // Each entry holds the owner's object name, the BackupDate on disk at that moment, a bar,
        // then the status bar message.
        shownForms << form->parentWidget()->objectName() + " " + storedDate() + " |" +
                          form->Panel->StatusBar1->currentMessage();
        QTest::mouseClick(form->suiButton1, Qt::LeftButton);
    }
    QStringList archives() const { return QDir(program.file("Backup")).entryList(QDir::Files); }

    void setRow(const QString& date, int interval)
    {
        setup->Edit();
        setup->FieldByName("BackupDate").SetAsString(date);
        setup->FieldByName("BackupChk").SetAsInteger(interval);
        setup->Post();
    }
    // Opens its own connection, so the result is the value committed to the database file, not
    // what setup holds in memory.
    QString storedDate()
    {
        db::Database second;
        second.Open(program.file("Data"));
        db::Table fresh(second, "Setup");
        fresh.Open();
        return fresh.FieldByName("BackupDate").AsString();
    }
};

TEST_F(AutoBackupOnExitTest, DueBackupZipsTheDataFolderThenStoresToday)
{
    setRow(DaysFromToday(-7), 7);
    // Counted before the backup, since the status message reports this many files.
    const int files = int(QDir(program.file("Data")).entryList(QDir::Files).size());
    TFrmMain main;
    // Closing the main form starts the exit backup, and the timer completes it before close
    // returns.
    main.close();
    // The date on disk is still seven days old while the form shows; today is stored only after
    // it.
    EXPECT_EQ(shownForms, QStringList{"FrmMain " + DaysFromToday(-7) + " | " + QString::number(files) +
                                      " 개의 파일을 압축하였습니다."});
    // The archive name comes from the recording clock's time.
    EXPECT_EQ(archives(), QStringList{"26032_180000.zip"});
    EXPECT_EQ(storedDate().toStdString(), DaysFromToday(0).toStdString());
}

TEST_F(AutoBackupOnExitTest, FailedBackupLeavesTheDateSoTheNextExitTriesAgain)
{
    setRow(DaysFromToday(-7), 7);
    // A plain file named NotAFolder makes the Backup folder beneath it impossible to create, so
    // the archive cannot be written.
    QFile blocker(program.file("NotAFolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setup->Edit();
    setup->FieldByName("BackupPath").SetAsString(program.file("NotAFolder/Backup"));
    setup->Post();
    TFrmMain main;
    AutoBackupOnExit(main);
    ASSERT_EQ(shownForms.size(), 1);
    EXPECT_TRUE(shownForms[0].contains("백업하지 못했습니다")) << shownForms[0].toStdString();
    // The old date stays, so the backup is still due at the next exit.
    EXPECT_EQ(storedDate().toStdString(), DaysFromToday(-7).toStdString());
}

TEST_F(AutoBackupOnExitTest, NoBackupWhenNotDueOrNotLoggedIn)
{
    // Six days with interval 7 is not due.
    setRow(DaysFromToday(-6), 7);
    TFrmMain main;
    AutoBackupOnExit(main);
    // Now long due, but logged out. The stored date afterwards equals this last setRow, showing
    // that neither call wrote it.
    setRow(DaysFromToday(-30), 7);
    LoggedIn = false;
    AutoBackupOnExit(main);
    EXPECT_TRUE(shownForms.isEmpty());
    EXPECT_TRUE(archives().isEmpty());
    EXPECT_EQ(storedDate().toStdString(), DaysFromToday(-30).toStdString());
}

TEST_F(AutoBackupOnExitTest, BackupAndRestoreFormsThroughTheirButtons)
{
    // The second safety archive of the same second sends the first to this wastebasket.
    QTemporaryDir trashHome;
    // Kept so it can be put back at the end, because the environment outlives the test.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", trashHome.path().toUtf8());
    const int files = int(QDir(program.file("Data")).entryList(QDir::Files).size());
    TFrmBackup backupForm;
    // Pressing the first button writes the archive, lists each file and enables the second button.
    QTest::mouseClick(backupForm.suiButton1, Qt::LeftButton);
    EXPECT_EQ(dialogs.last(), QString::number(files) + " 개의 파일을 압축하였습니다.");
    EXPECT_EQ(backupForm.Panel->Label8->text(), QDir::toNativeSeparators(program.file("Backup/26032_180000.zip")));
    EXPECT_EQ(backupForm.Panel->ListBox1->count(), files);
    EXPECT_TRUE(backupForm.suiButton2->isEnabled());

    TFrmRestore restore;
    // Answering No to the question opens no file dialog and writes no archive.
    dialogs.answer(Dialogs::Answer::No);
    QTest::mouseClick(restore.suiButton1, Qt::LeftButton);
    EXPECT_TRUE(dialogs.fileFolders().isEmpty());
    EXPECT_EQ(archives(), QStringList{"26032_180000.zip"});

    dialogs.answer(Dialogs::Answer::Yes);
    // With Yes, the chosen archive is restored after the current data is first saved as an Auto_
    // safety archive.
    dialogs.choose(program.file("Backup/26032_180000.zip"));
    QTest::mouseClick(restore.suiButton1, Qt::LeftButton);
    // The file dialog opens where the backups are.
    EXPECT_EQ(dialogs.fileFolders(), QStringList{program.file("Backup")});
    EXPECT_EQ(dialogs.last(), "압축 풀기 완료 : " + QString::number(files));
    EXPECT_EQ(archives(), (QStringList{"26032_180000.zip", "Auto_26032_180000.zip"}));
    // The settings table is open again after the restore.
    EXPECT_TRUE(Dm->DbSetup->Active());

    ::LoggedIn = true;
    // The user is logged in first, so the refusal of this non-zip file can be shown to keep the
    // login and leave the shop's data in place.
    QFile bad(program.file("bad.zip"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();
    dialogs.answer(Dialogs::Answer::Yes);
    dialogs.choose(bad.fileName());
    QTest::mouseClick(restore.suiButton1, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().startsWith("백업 파일을 복구하지 않았습니다. 가게의 자료는 그대로입니다.\r\r압축 파일을 열 수 없습니다"))
        << dialogs.last().toStdString();
    EXPECT_TRUE(::LoggedIn);
    EXPECT_TRUE(Dm->DbSetup->Active());
    // The earlier safety archive is the only file in the redirected trash.
    EXPECT_EQ(QDir(trashHome.filePath("Trash/files")).entryList(QDir::Files), QStringList{"Auto_26032_180000.zip"});
    qputenv("XDG_DATA_HOME", oldDataHome);

    // An entry in a folder is left out, and the message says so.
    const QString withFolder = program.file("folder.zip");
    ASSERT_TRUE(QFile::copy(program.file("Backup/26032_180000.zip"), withFolder));
    // python3's zipfile appends an entry inside a folder to a copy of the good archive; a nonzero
    // exit stops the test.
    ASSERT_EQ(QProcess::execute("python3", {"-c", "import sys,zipfile\n"
                                                  "zipfile.ZipFile(sys.argv[1],'a').writestr('Images/00001.jpg','jpg')",
                                            withFolder}),
              0);
    dialogs.answer(Dialogs::Answer::Yes);
    dialogs.choose(withFolder);
    QTest::mouseClick(restore.suiButton1, Qt::LeftButton);
    // One file is counted as unpacked, the message names the skipped folder entry, and no Images
    // folder appears under Data.
    EXPECT_TRUE(dialogs.last().startsWith("압축 풀기 완료 : 1\r\r")) << dialogs.last().toStdString();
    EXPECT_TRUE(dialogs.last().contains("Images/00001.jpg")) << dialogs.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(program.file("Data/Images")));
}

TEST_F(AutoBackupOnExitTest, RestoredTablesThatCannotBeOpenedEndTheLogin)
{
    // The data module reads a folder that is gone by the time the restore opens its tables again.
    QTemporaryDir elsewhere;
    // The module is opened on a copy in a temporary folder, and removing that folder makes
    // reopening the tables after the restore fail.
    ASSERT_TRUE(QFile::copy(program.file("Data/Beauty.sqlite"), elsewhere.filePath("Beauty.sqlite")));
    // setup points into the old module, which the next line destroys.
    setup = nullptr;
    dm = std::make_unique<TDm>(elsewhere.path());
    Dm = dm.get();
    ASSERT_TRUE(elsewhere.remove());
    const QString archive = program.file("good.zip");
    // A valid archive of the real Data folder, so the failure comes from reopening the tables, not
    // from the zip.
    ASSERT_TRUE(archive::ZipFolder(program.file("Data"), archive).ok);

    TFrmRestore restore;
    dialogs.answer(Dialogs::Answer::Yes);
    dialogs.choose(archive);
    QTest::mouseClick(restore.suiButton1, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().startsWith(backup::RestoreFailedMessage() + "\r\r")) << dialogs.last().toStdString();
    // Tables that cannot be opened end the login, and the second button stays usable.
    EXPECT_FALSE(::LoggedIn);
    EXPECT_TRUE(restore.suiButton2->isEnabled());
}

TEST(RestoreMenu, RefusedArchiveKeepsTheUserLoggedInAndTheExitBackupRuns)
{
    ShopProgram program;
    ASSERT_TRUE(program.start());
    program.addShopRows();
    ASSERT_TRUE(program.logIn());
    QTemporaryDir work;
    const QString whole = work.filePath("whole.zip");
    // bsdtar packs just the database file into a zip. The copy cut to two thirds of its size is
    // then expected to be refused as an archive that cannot be opened.
    ASSERT_EQ(QProcess::execute("bsdtar", {"--format", "zip", "-cf", whole, "-C", program.dataFolder(), "Beauty.sqlite"}), 0);
    QFile cut(work.filePath("cut.zip"));
    ASSERT_TRUE(QFile::copy(whole, cut.fileName()));
    ASSERT_TRUE(cut.resize(cut.size() * 2 / 3));

    ScriptedDialogs dialogs;
    dialogs.answer(Dialogs::Answer::Yes);
    dialogs.choose(cut.fileName());
    // Inside the modal restore form, presses the first button, then the second.
    OnModal<TFrmRestore>([](TFrmRestore* form) {
        form->suiButton1->click();
        form->suiButton2->click();
    });
    program.menuItem("자료 복구")->trigger();
    EXPECT_TRUE(dialogs.last().startsWith(backup::RestoreRefusedMessage() + "\r\r압축 파일을 열 수 없습니다"))
        << dialogs.last().toStdString();
    EXPECT_TRUE(::LoggedIn);
    // The login and an open table survive the refused archive, and only the safety archive was
    // written.
    EXPECT_TRUE(Dm->DbGomast->Active());
    const QDir backups(program.folder() + "/Backup");
    EXPECT_EQ(backups.entryList({"*.zip"}), QStringList{"Auto_26032_100000.zip"});

    // Quitting shows the modal automatic backup form, which this timer presses once it is done.
    // Afterwards a regular archive sits beside the safety one.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        auto* form = qobject_cast<TFrmAutoBackup*>(QApplication::activeModalWidget());
        if (form && form->suiButton1->isEnabled())
            form->suiButton1->click();
    });
    closer.start(10);
    program.quit();
    EXPECT_EQ(backups.entryList({"*.zip"}), (QStringList{"26032_100000.zip", "Auto_26032_100000.zip"}));
}
