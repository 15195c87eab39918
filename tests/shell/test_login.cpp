/*
 * Tests the login dialog, the user rights table and the main form's menus against a data module,
 * scripted dialogs, a recording clock and a local SNTP responder. SetUp points LoginTimeServer at
 * the responder on loopback, so building a login form queries it and sets the recording clock.
 * Login outcomes go into the globals LoggedIn, CurrentUserName and CurrentUserLevel, which
 * TearDown clears. The menu tests trigger actions that open modal forms or dialogs. Timers started
 * before the trigger answer or close those forms, because the trigger returns only once the modal
 * loop ends.
 */
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/uMenu.h"

#include "cashbook/uAccount.h"
#include "common/DateBox.h"
#include "common/Password.h"
#include "common/SellerInfo.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "staff/uInoutChk.h"
#include "support/DataModuleTest.h"
#include "support/RecordingClock.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"
#include "support/SntpResponder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string Str(const QString& s) { return s.toStdString(); }

// The fixed UTC instant the responder answers with; the clock test accepts a set time within one
// second of it.
const QDateTime ServerTime(QDate(2026, 5, 4), QTime(10, 20, 30), Qt::UTC);

class Login : public DataModuleTest {
protected:
    ScriptedDialogs dialogs;
    RecordingClock clock;
    SntpResponder responder{SntpResponder::Reply::Good, ServerTime};

    void SetUp() override
    {
        DataModuleTest::SetUp();
        LoginTimeServer.host = "127.0.0.1";
        LoginTimeServer.port = responder.port();
    }
    void TearDown() override
    {
        DataModuleTest::TearDown();
        // A default TimeServer undoes the loopback host and port that SetUp gave.
        LoginTimeServer = TimeServer{};
        LoggedIn = false;
        CurrentUserName.clear();
        CurrentUserLevel.clear();
    }

    void addUser(const QString& name, const QString& password, const QString& level)
    {
        db::Table& users = *dm->DbUserList;
        users.Append();
        users.FieldByName("dName").SetAsString(name);
        // A null password is stored as a null Passwd, not as an encoded empty string, and such a
        // user logs in with an empty box (see the test for Lee). Any other password is stored
        // encoded with PasswordKey.
        users.FieldByName("Passwd").SetAsString(password.isNull() ? QString() : EncodePassword(password, PasswordKey));
        users.FieldByName("Level").SetAsString(level);
        users.Post();
    }

    // Types into the boxes and clicks "로그인".
    static void attempt(TFrmLogIn& form, const QString& user, const QString& password)
    {
        form.edtUser->setEditText(user);
        form.edtPasswd->setText(password);
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    }

    // Answers the next modal login with a user and password, or cancels it when the user is null.
    // The form waits for the time server before it shows, so this looks until it is up.
    static void answerNextLogin(const QString& user, const QString& password)
    {
        // The timer lives on the heap because this helper returns before the modal login starts;
        // it polls every 10 ms until a visible TFrmLogIn appears.
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, user, password] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TFrmLogIn*>(w); form && form->isVisible()) {
                    // deleteLater defers the deletion to the event loop, so stop() on the same
                    // timer is still valid inside this slot.
                    poll->deleteLater();
                    poll->stop();
                    // Only a null QString cancels; an empty but non-null name would be typed in
                    // and submitted.
                    if (user.isNull())
                        form->btnCancelClick();
                    else
                        attempt(*form, user, password);
                    return;
                }
        });
        poll->start();
    }
};

}

TEST_F(Login, FirstStartCreatesMasterShowsTheInitialPasswordAndLogsInWithIt)
{
    TFrmLogIn form;
    form.show();
    EXPECT_EQ(form.size(), QSize(372, 249));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // The table starts empty, so this single entry is the master row the form made itself, with
    // the encoded initial password and no limit.
    ASSERT_EQ(form.edtUser->count(), 1);
    EXPECT_EQ(Str(form.edtUser->currentText()), "마스터");
    EXPECT_EQ(Str(form.btnOk->text()), std::string("로그인(초기암호:") + InitialPassword + ")");
    db::Table& users = *dm->DbUserList;
    users.First();
    EXPECT_EQ(users.FieldByName("Passwd").AsString(), EncodePassword(InitialPassword, PasswordKey));
    // The stored password must not be the plain initial password.
    EXPECT_NE(Str(users.FieldByName("Passwd").AsString()), InitialPassword);
    EXPECT_EQ(Str(users.FieldByName("Level").AsString()), "제한없음");
    EXPECT_EQ(form.edtPasswd->echoMode(), QLineEdit::Password);

    attempt(form, "마스터", InitialPassword);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(Str(CurrentUserName), "마스터");
    EXPECT_EQ(Str(CurrentUserLevel), "제한없음");
}

TEST_F(Login, WrongUserAndWrongPasswordShowInTheButtonAndTheFormStaysOpen)
{
    addUser("Kim", "4321", "기능제한");
    TFrmLogIn form;
    form.show();
    // Errors replace the button caption instead of showing a dialog, which is why dialogs.shown()
    // stays empty below.
    EXPECT_EQ(Str(form.btnOk->text()), "로그인");
    attempt(form, "Park", "4321");
    EXPECT_EQ(Str(form.btnOk->text()), "등록되지 않은 사용자.");
    // An unknown user keeps the typed password, while a wrong password clears it; three wrong
    // tries in a row still leave the form open, with no lockout and no new row.
    EXPECT_EQ(Str(form.edtPasswd->text()), "4321");
    for (int i = 0; i < 3; ++i) {
        attempt(form, "Kim", "1111");
        EXPECT_EQ(Str(form.btnOk->text()), "비밀번호가 틀립니다.");
        EXPECT_TRUE(form.edtPasswd->text().isEmpty());
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(dm->DbUserList->RecordCount(), 1);
}

TEST_F(Login, NameInOtherCaseLogsInAsTypedAndEmptyPasswordMatchesEmptyBox)
{
    addUser("Kim", "4321", "기능제한");
    addUser("Lee", QString(), "제한없음");
    {
        TFrmLogIn form;
        form.show();
        EXPECT_EQ(form.edtUser->count(), 2);
        // Names match regardless of case, but CurrentUserName keeps the case as typed, not as
        // stored.
        attempt(form, "kIM", "4321");
        EXPECT_TRUE(LoggedIn);
        EXPECT_EQ(Str(CurrentUserName), "kIM");
        EXPECT_EQ(Str(CurrentUserLevel), "기능제한");
    }
    TFrmLogIn form;
    // Constructing a login form clears LoggedIn before any attempt.
    EXPECT_FALSE(LoggedIn);
    form.show();
    attempt(form, "Lee", "");
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(Str(CurrentUserName), "Lee");
}

TEST_F(Login, EnterMovesFromTheUserBoxToThePasswordAndThereLogsIn)
{
    addUser("Kim", "4321", "제한없음");
    TFrmLogIn form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.edtUser->setFocus();
    form.edtUser->setEditText("Kim");
    // Return in the user box moves focus to the password box without submitting; only Return there
    // logs in.
    QTest::keyClick(form.edtUser->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(form.edtPasswd->hasFocus());
    EXPECT_FALSE(LoggedIn);
    QTest::keyClicks(form.edtPasswd, "4321");
    QTest::keyClick(form.edtPasswd, Qt::Key_Return);
    EXPECT_TRUE(LoggedIn);
}

TEST_F(Login, CreatingTheFormSetsTheClockFromTheTimeServerWhenThereIsANetwork)
{
    LoggedIn = true;
    TFrmLogIn form;
    EXPECT_FALSE(LoggedIn);
    // Without a network address the form sends no request at all, so the responder counts zero and
    // the clock is untouched.
    if (HasNetworkAddress()) {
        ASSERT_EQ(clock.setTo.size(), 1);
        EXPECT_LE(qAbs(clock.setTo[0].msecsTo(ServerTime)), 1000);
    } else {
        EXPECT_EQ(responder.requests(), 0);
        EXPECT_TRUE(clock.setTo.isEmpty());
    }
}

TEST_F(Login, RefusedClockOrSilentServerIsSwallowed)
{
    // A silent server and a clock that refuses to be set both pass without any dialog and leave
    // setTo empty.
    SntpResponder silent(SntpResponder::Reply::Silent, ServerTime);
    LoginTimeServer.port = silent.port();
    clock.refuse = true;
    TFrmLogIn form;
    form.show();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(clock.setTo.isEmpty());
}

TEST(UserRights, LevelByAction)
{
    using A = UserAction;
    struct Case {
        const char* level;
        A action;
        bool allowed;
    };
    // An empty level allows the analysis screen and customer delete but none of the user
    // administration actions. The level with a trailing space is not matched as the restricted
    // one, so it is allowed.
    const Case cases[] = {
        {"제한없음", A::AnalysisScreen, true},  {"기능제한", A::AnalysisScreen, false}, {"", A::AnalysisScreen, true},
        {"제한없음", A::CustomerDelete, true},  {"기능제한", A::CustomerDelete, false}, {"", A::CustomerDelete, true},
        {"제한없음", A::AddUser, true},         {"기능제한", A::AddUser, false},        {"", A::AddUser, false},
        {"제한없음", A::DeleteUser, true},      {"기능제한", A::DeleteUser, false},     {"", A::DeleteUser, false},
        {"제한없음", A::EditAnyUser, true},     {"기능제한", A::EditAnyUser, false},    {"", A::EditAnyUser, false},
        {"제한없음", A::EditLevel, true},       {"기능제한", A::EditLevel, false},      {"기능제한 ", A::AnalysisScreen, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Allowed(QString::fromUtf8(c.level), c.action), c.allowed) << c.level << " " << int(c.action);
}

TEST_F(Login, LogOffSwitchesRightsAndACancelledOneKeepsThePreviousUser)
{
    addUser("Kim", "1", "기능제한");
    addUser("Boss", "2", "제한없음");
    CurrentUserName = "Kim";
    CurrentUserLevel = "기능제한";
    LoggedIn = true;
    TFrmMain main;
    // The form is never shown here, so the rights are applied by a direct call instead of by the
    // first show.
    main.ApplyUserRights();
    EXPECT_EQ(Str(main.StatusBar1->Text(1)), "Kim");
    EXPECT_FALSE(main.menuReports->isEnabled());

    // Armed before the trigger, because the trigger runs the modal login and returns only after
    // the poll has answered it.
    answerNextLogin("Boss", "2");
    main.menuLogOff->trigger();
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(Str(main.StatusBar1->Text(1)), "Boss");
    EXPECT_EQ(Str(main.StatusBar1->Text(2)), "제한없음");
    EXPECT_TRUE(main.menuReports->isEnabled());

    // A cancelled log-off clears LoggedIn, but the status bar and the menu rights stay those of
    // the previous user.
    answerNextLogin(QString(), QString());
    main.menuLogOff->trigger();
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(Str(main.StatusBar1->Text(1)), "Boss");
    EXPECT_TRUE(main.menuReports->isEnabled());
}

TEST_F(Login, MenuBarHoldsTheItemsInOrderWithTheirCaptions)
{
    TFrmMain main;
    QStringList captions;
    for (QAction* menu : main.menuBar()->actions()) {
        captions << "[" + menu->text() + "]";
        for (QAction* item : menu->menu()->actions())
            captions << item->text();
    }
    // Each menu caption is bracketed and all captions are joined with '|', so one comparison
    // checks order, nesting and the spaces inside the captions.
    EXPECT_EQ(Str(captions.join("|")),
              "[관    리]|회원관리|근태관리|상품관리|출납관리|분     석|로그오프|종     료|"
              "[기초항목]|기초 설정|거래처 등록|상품 등록|크리닉 종류 등록|담당자 등록|관리자 등록|우편번호 등록|사용자 정보|"
              "[자료관리]|자료 백업|자료 정리|금년 생일/기념 정리|자료 복구|"
              "[도움말]|About|도움말|프로그램 업데이트|유틸리티 다운로드|우편번호 다운로드");
}

TEST_F(Login, AttendanceAndStockGuardsShowTheirMessageOnEmptyTables)
{
    TFrmMain main;
    main.menuCheck->trigger();
    main.menuImport->trigger();
    // With empty staff and product tables the two guards only show their messages and open no
    // form.
    EXPECT_EQ(dialogs.texts(), (QStringList{"등록된 직원이 없습니다.\r\r직원(담당자)을 등록 후 사용하세요",
                                            "등록된 상품이 없습니다.\r\r상품과 거래처를 등록 후 입고처리하세요"}));
    dialogs.clear();
    // Blank appended rows are enough for the guards to let the forms open, so no field has to be
    // filled in.
    dm->DbDamdang->Append();
    dm->DbDamdang->Post();
    dm->DbSangpum->Append();
    dm->DbSangpum->Post();
    // With a staff member the attendance screen opens, and with a product the stock screen; each is
    // closed again at once.
    QStringList opened;
    QTimer closer;
    // Each trigger blocks in a modal loop, so this timer polls every 5 ms, records the class of
    // the active modal form and closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* form = QApplication::activeModalWidget()) {
            opened << form->metaObject()->className();
            form->close();
        }
    });
    closer.start(5);
    main.menuCheck->trigger();
    main.menuImport->trigger();
    EXPECT_EQ(opened, (QStringList{"TFrmInoutChk", "TFrmSangpumIO"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Login, TheCashBookOpensOnToday)
{
    TFrmMain main;
    QString period;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TFrmAccount*>(QApplication::activeModalWidget())) {
            // Reads both date boxes as text without blanks, giving "from~to" to compare against
            // today twice.
            period = form->Date1->TextWithoutBlanks() + "~" + form->Date2->TextWithoutBlanks();
            form->close();
        }
    });
    closer.start(5);
    main.menuAccount->trigger();
    // Today comes from Clock(), the same source the cash book is expected to use.
    const QString today = Clock().Now().date().toString("yyyy-MM-dd");
    EXPECT_EQ(period, today + "~" + today);
}

TEST_F(Login, UpdateUtilityStartsAndClosesTheMainFormOrIsOffered)
{
    RecordingShell shell;
    LoggedIn = true;
    TFrmMain main;
    main.show();
    dialogs.answer(Dialogs::Answer::No);
    main.menuUpdate->trigger();
    // Logged in and answering No: the question is shown and the main form stays open.
    EXPECT_EQ(Str(dialogs.last()), "업데이트 유틸리티가 없습니다.\r\r유틸리티를 다운로드 할까요?");
    EXPECT_TRUE(main.isVisible());

    LoggedIn = false;
    dialogs.answer(Dialogs::Answer::No);
    main.menuUpdate->trigger();
    // Logged out, the same No still hides the main form.
    EXPECT_FALSE(main.isVisible());

    LoggedIn = true;
    main.show();
    QFile utility(folder.programPath() + "/vlutil.exe");
    ASSERT_TRUE(utility.open(QIODevice::WriteOnly));
    utility.close();
    main.menuUpdate->trigger();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened[0].toLocalFile().endsWith("vlutil.exe"));
    EXPECT_FALSE(LoggedIn);
    EXPECT_FALSE(main.isVisible());
    // The two questions counted are the earlier ones; with the utility present it is opened
    // directly, and the form logs off and hides.
    EXPECT_EQ(dialogs.shown().size(), 2); // no question when the utility is there
}

TEST_F(Login, MissingHelpFileIsOfferedAndPresentOneOpens)
{
    RecordingShell shell;
    TFrmMain main;
    dialogs.answer(Dialogs::Answer::No);
    main.menuHelp->trigger();
    // No help file gives a download question; once velona.chm exists, the next trigger opens it
    // through the shell.
    EXPECT_EQ(Str(dialogs.last()), "도움말 파일이 없습니다. \r다운로드 할까요?");
    QFile help(folder.programPath() + "/velona.chm");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    main.menuHelp->trigger();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened[0].toLocalFile().endsWith("velona.chm"));
}

TEST_F(Login, BannersOnlyForTheOneResellerAndTheirClicksOpenNoticePages)
{
    RecordingShell shell;
    TFrmMain main;
    main.show();
    ShowResellerBanners(main, "다온유통 ");
    // The name with a trailing space does not match, so the banners stay hidden; only the exact
    // reseller name shows all three.
    EXPECT_FALSE(main.banner1->isVisible());
    ShowResellerBanners(main, "다온유통");
    for (QLabel* banner : {main.banner1, main.banner2, main.banner3})
        EXPECT_TRUE(banner->isVisible() && banner->isEnabled());
    // The click builds the notice address from SellerInfo.Home, so it must be set before the
    // click.
    SellerInfo.Home = "www.example.co.kr";
    QTest::mouseClick(main.banner2, Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(Str(shell.opened[0].toString()), "http://www.example.co.kr/notice/notice_List3_04.asp");
}
