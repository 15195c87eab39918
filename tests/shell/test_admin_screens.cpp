// The administration forms on a real X server of 1024×768 without a window manager.
#include "shell/AutoUpgrader.h"
#include "shell/uAbout.h"
#include "shell/uDataRebuild.h"
#include "shell/uDownload.h"
#include "shell/uHelpDown.h"
#include "shell/uSetup.h"
#include "shell/uUser.h"
#include "shell/uUserInput.h"
#include "shell/uUserList.h"
#include "shell/uZipcode.h"
#include "shell/uZipcodeDownload.h"
#include "shell/uZipcodeInput.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/IniFile.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"
#include "support/Xvfb.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(AdminScreensXvfb, EveryFormFitsTheScreenAndKeepsItsSize)
{
    // A true result ends the test here; the checks below run only when the call returns false.
    if (RerunUnderXvfb({1024, 768}))
        return;
    TestDataFolder folder;
    TDm dm(folder.dataPath());
    // The forms reach the data module through the global Dm, which is cleared at the end before dm
    // goes out of scope.
    Dm = &dm;
    ScriptedDialogs dialogs;
    // AUTO=1 here is what the settings form later shows as its checked online box.
    IniFile(folder.programPath() + "/Velona.ini").WriteInteger("UPDATE", "AUTO", 1);
    // Adds forty post-code rows; for example, i = 7 gives zipcode 135007 and dong 역삼7동. The LIKE
    // pattern below matches all of them.
    for (int i = 0; i < 40; ++i)
        dm.Database.Exec("INSERT INTO Zipcode (Zipcode, Sido, Gugun, Dong, abulk) VALUES (?, '서울', '강남구', ?, '')",
                         {QString("1350%1").arg(i, 2, 10, QChar('0')), QString("역삼%1동").arg(i)});
    dm.QrAnalyze->SetSQL("SELECT * FROM \"Zipcode.db\" WHERE dong LIKE :Dong");
    dm.QrAnalyze->ParamByName("Dong").SetAsString("%역삼%");
    dm.QrAnalyze->Open();
    // The user list stays in append until its Cancel further down, so the forms below open while
    // it holds an unposted row.
    dm.DbUserList->Append();
    // The post-code input form is handed this table with a freshly appended row; the Cancel at the
    // end drops that row.
    db::Table postCodes(dm.Database, "Zipcode.DB");
    postCodes.Open();
    postCodes.Append();

    // Each entry builds a fresh form, so every form goes through its own first show inside the
    // loop. Only the post-code input factory captures a local, and it captures it by reference.
    const QList<std::pair<const char*, std::function<QWidget*()>>> forms{
        {"users", [] { return new TFrmUserList; }},
        {"user input", [] { return new TFrmUserInput; }},
        {"settings", [] { return new TFrmSetup; }},
        {"shop data", [] { return new TFrmUser; }},
        {"packing", [] { return new TFrmDataRebuild; }},
        {"help download", [] { return new TFrmHelpDown; }},
        {"utility download", [] { return new TFrmDownload; }},
        {"post-code download", [] { return new TFrmZipcodeDownload; }},
        {"post-code editor", [] { return new TFrmZipcode; }},
        {"post-code input", [&] { return new TFrmZipcodeInput(postCodes); }},
        {"about", [] { return new TFrmAbout; }},
        {"program update", [] { return new TFrmUpgrade(MakeUpgradeSettings("127.0.0.1:9", {}, "velona"), {}); }},
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const auto& [what, make] : forms) {
        SCOPED_TRACE(what);
        // The unique_ptr deletes each form before the next one is made.
        std::unique_ptr<QWidget> form(make());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(100);
        // The frame size read 100 ms after exposure must still hold 300 ms later, so no form
        // resizes itself after showing. It must also fit the 1024×768 screen.
        const QSize first = form->frameGeometry().size();
        QTest::qWait(300);
        EXPECT_EQ(form->frameGeometry().size(), first);
        EXPECT_LE(first.width(), screen.width());
        EXPECT_LE(first.height(), screen.height());
        // A grid's column titles stand above its rows, inside it.
        for (const DbGrid* grid : form->findChildren<DbGrid*>()) {
            const QRect titles = grid->horizontalHeader()->geometry();
            EXPECT_TRUE(grid->horizontalHeader()->isVisible());
            EXPECT_GT(titles.height(), 0);
            EXPECT_GE(titles.top(), 0);
            // The viewport's top must not lie above the header's bottom.
            EXPECT_GE(grid->viewport()->geometry().top(), titles.bottom());
        }
    }
    // First-show work ran without the window manager's activation.
    {
        TFrmSetup setup;
        setup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
        // The checkbox reflects the AUTO=1 written near the start.
        EXPECT_TRUE(setup.OnlineCheckBox->isChecked());
    }
    dm.DbUserList->Cancel();
    {
        TFrmUser shop;
        shop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shop));
        // While the shop form shows, the shop table is in insert; destroying the form at the end
        // of the block returns it to browse.
        EXPECT_EQ(dm.DbUser->State(), db::DataSetState::Insert);
    }
    EXPECT_EQ(dm.DbUser->State(), db::DataSetState::Browse);
    {
        TFrmAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        // The memory label is filled on the first show.
        EXPECT_FALSE(about.Label8->text().isEmpty());
    }
    postCodes.Cancel();
    dm.QrAnalyze->Close();
    Dm = nullptr;
}
