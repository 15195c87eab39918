/*
 * Tests the splash and main windows of the shell against a program folder, an engine config and
 * scripted dialogs that each test gets fresh. The splash is always 375 by 250 with a default
 * picture, unless pic/splash.jpg exists. The main form closes on its first show when no one is
 * logged in. After a login, that first show fills the title, the picture and the status bar from
 * the data module, SaleInfo.ini and the user globals, once only. TearDown resets those shell
 * globals so that one test's login never reaches the next.
 */
#include "shell/ShellSeams.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"

#include "common/UserRights.h"
#include "data/CreateDB.h"
#include "common/SellerInfo.h"
#include "data/uDm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TempEngineConfig.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QAction>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string Str(const QString& s) { return s.toStdString(); }

// Writes a solid red JPEG of the given size and makes its folder first; the tests compare only
// pixmap sizes. ASSERT_TRUE returns only from this void helper, so a failed save lets the caller
// run on.
void WritePicture(const QString& path, QSize size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "JPG"));
}

class Forms : public ::testing::Test {
protected:
    TempProgramFolder program;
    TempEngineConfig config;
    ScriptedDialogs dialogs;
    // The globals are cleared here and not at the end of each test body, because a failed ASSERT
    // in the body would skip any reset written there.
    void TearDown() override
    {
        StartAutoUpdate = nullptr;
        Dm = nullptr;
        LoggedIn = false;
        CurrentUserName.clear();
        CurrentUserLevel.clear();
    }
};

}

TEST_F(Forms, SplashIsBorderless375By250AndTakesItsPictureWhenPresent)
{
    {
        // The inner scope destroys this splash before the picture is written, so the second splash
        // is built afresh and must find pic/splash.jpg when it is constructed.
        TFrmSplash splash;
        splash.show();
        EXPECT_EQ(splash.size(), QSize(375, 250));
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash.Picture()->pixmap().size(), QSize(375, 250));
    }
    WritePicture(program.file("pic/splash.jpg"), QSize(40, 30));
    TFrmSplash splash;
    splash.show();
    EXPECT_EQ(splash.Picture()->pixmap().size(), QSize(40, 30));
}

TEST_F(Forms, MainFormClosesWhenFirstShownWithoutALogin)
{
    TFrmMain main;
    main.show();
    // qWaitFor spins the event loop until the window hides or its timeout passes. The empty Backup
    // folder then shows that this close writes no archive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }));
    EXPECT_TRUE(QDir(program.file("Backup")).entryList(QDir::Files).isEmpty());
}

TEST_F(Forms, FirstShowFillsTitlePictureAndStatusBarOnce)
{
    ASSERT_TRUE(CreateTables());
    TDm dm(program.file("Data"));
    Dm = &dm;
    dm.DbUser->Append();
    dm.DbUser->FieldByName("Sangho").SetAsString("벨로나 피부관리");
    dm.DbUser->Post();
    {
        QFile ini(program.file("SaleInfo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SalesInfo]\r\nName=Dealer\r\n");
    }
    WritePicture(program.file("pic/main.jpg"), QSize(64, 48));
    LoggedIn = true;
    CurrentUserName = "kim";
    CurrentUserLevel = "기능제한";

    TFrmMain main;
    // Before the first show the status bar holds only its fixed captions; the user, level, seller
    // and paths are filled in after show.
    EXPECT_EQ(Str(main.StatusBar1->Text(0)), "관리자");
    EXPECT_EQ(Str(main.StatusBar1->Text(5)), "프로그램 버전");
    main.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.StatusBar1->Text(1) == "kim"; }));
    EXPECT_EQ(Str(main.StatusBar1->Text(2)), "기능제한");
    EXPECT_FALSE(main.menuReports->isEnabled());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Str(main.windowTitle()), "벨로나 피부관리");
    EXPECT_EQ(main.Image1->pixmap().size(), QSize(64, 48));
    EXPECT_EQ(Str(main.StatusBar1->Text(3)), "판매자");
    // VELONA_MAKER_TEL is a string literal macro, joined to the prefix at compile time.
    EXPECT_EQ(Str(main.StatusBar1->Text(4)), "Dealer Tel:" VELONA_MAKER_TEL);
    EXPECT_EQ(Str(main.StatusBar1->Text(5)), Str("프로그램 버전 : " + GetExeVersion()));
    EXPECT_EQ(Str(main.StatusBar1->Text(6)), Str("데이터 경로 : " + program.file("Data")));
    EXPECT_FALSE(main.banner1->isVisible());

    // The user name changes after the first show and the window is activated again, yet the bar
    // still shows the first name, so the fill runs on the first show and not on every activation.
    CurrentUserName = "lee";
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(Str(main.StatusBar1->Text(1)), "kim");
}
