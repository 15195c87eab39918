/*
 * Tests the user-list rules, both as pure functions and through the real list and entry forms.
 * DecideUserListCommand maps a command, the logged-in level and name, and the selected row to a
 * refusal text, an error flag and which boxes are enabled; CheckUserEntry validates a filled
 * entry. The form tests build three users in a temporary database, set the logged-in user through
 * globals, and drive TFrmUserList, whose add and edit commands open TFrmUserInput, played through
 * WhenShown. Refusals and delete questions come back through the scripted dialogs, and stored
 * passwords are compared in their encoded form.
 */
#include "shell/UserRules.h"
#include "shell/uUserInput.h"
#include "shell/uUserList.h"

#include "common/DbGrid.h"
#include "common/Password.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"
#include "support/Typing.h"
#include "AdminTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>


namespace {

// Converts to std::string so that gtest prints the Korean texts readably on a mismatch.
std::string Str(const QString& s) { return s.toStdString(); }

const QString Free = QStringLiteral("제한없음");
const QString Restricted = QStringLiteral("기능제한");
const QString AddRefusal = QStringLiteral("사용할 권한이 없습니다.\r\r기능제한이 없는 관리자만 허용되는 기능입니다.");
const QString OwnOnly = QStringLiteral("사용할 권한이 없습니다.\r\r본인의 정보만 수정이 가능합니다.");
const QString MasterRefusal = QStringLiteral("마스터 관리자는  삭제 할 수 없습니다.");

TEST(UserRules, RightsOfTheListByLevelNameAndRow)
{
    struct Case {
        UserListCommand command;
        QString level, current, row;
        QString refusal;
        bool error, nameEnabled, levelEnabled;
    };
    const QList<Case> cases{
        {UserListCommand::Add, Free, "kim", {}, {}, false, true, true},
        {UserListCommand::Add, Restricted, "kim", {}, AddRefusal, false, true, true},
        {UserListCommand::Add, {}, "kim", {}, AddRefusal, false, true, true},
        {UserListCommand::Edit, Free, "kim", "lee", {}, false, true, true},
        {UserListCommand::Edit, Free, "kim", MasterUser, {}, false, false, false},
        {UserListCommand::Edit, Restricted, "kim", "kim", {}, false, true, false},
        {UserListCommand::Edit, Restricted, "kim", "lee", OwnOnly, false, true, false},
        // The own row is the row of the exact name typed at the login.
        {UserListCommand::Edit, Restricted, "KIM", "kim", OwnOnly, false, true, false},
        {UserListCommand::Edit, {}, "kim", "kim", {}, false, true, false},
        {UserListCommand::Delete, Free, "kim", "lee", {}, false, true, true},
        {UserListCommand::Delete, Free, "kim", MasterUser, MasterRefusal, true, true, true},
        // The master's own message comes before the level's.
        {UserListCommand::Delete, Restricted, "kim", MasterUser, MasterRefusal, true, true, true},
        {UserListCommand::Delete, Restricted, "kim", "kim", AddRefusal, false, true, true},
    };
    for (const Case& c : cases) {
        // The command is traced as its integer value, followed by level, logged-in name and row.
        SCOPED_TRACE(Str(QString("%1 %2 %3 %4").arg(int(c.command)).arg(c.level, c.current, c.row)));
        const UserListDecision d = DecideUserListCommand(c.command, c.level, c.current, c.row);
        EXPECT_EQ(Str(d.refusal), Str(c.refusal));
        EXPECT_EQ(d.error, c.error);
        EXPECT_EQ(d.nameEnabled, c.nameEnabled);
        EXPECT_EQ(d.levelEnabled, c.levelEnabled);
    }
}

// The fifth field of an entry marks a new user. A password is set only when both boxes hold the
// same non-empty text; both boxes empty keep the old password on an edit but are refused for a new
// user.
TEST(UserRules, EntryChecksNameLevelAndThePasswordConfirmation)
{
    const QString mismatch = QStringLiteral("비밀번호가  일치 하지 않습니다.");
    struct Case {
        const char* what;
        UserEntry entry;
        QString refusal;
        bool setPassword;
    };
    // The other names exclude the row being edited, which is why "the own name kept" passes with
    // only the master listed.
    const QStringList others{"kim", MasterUser};
    const QList<Case> cases{
        {"same password twice", {"lee", Free, "abc", "abc", true, others}, {}, true},
        {"edit with both boxes empty keeps the password", {"lee", Free, "", "", false, others}, {}, false},
        {"first box only", {"lee", Free, "abc", "", false, others}, mismatch, false},
        {"second box only", {"lee", Free, "", "abc", false, others}, mismatch, false},
        {"new user without a password", {"lee", Free, "", "", true, others}, "새 사용자의 비밀번호를 입력하세요.", false},
        {"empty name", {" ", Free, "abc", "abc", true, others}, "성명을 입력하세요.", false},
        {"another user's name in another case", {"KIM", Free, "abc", "abc", true, others},
         "이미 등록된 사용자입니다.\r\r다른 성명을 입력하세요.", false},
        {"a second master", {MasterUser, Free, "abc", "abc", true, others},
         "이미 등록된 사용자입니다.\r\r다른 성명을 입력하세요.", false},
        {"the own name kept", {"kim", Restricted, "", "", false, {MasterUser}}, {}, false},
        {"no level", {"lee", "", "abc", "abc", true, others}, "사용권한을 선택하세요.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UserEntryCheck check = CheckUserEntry(c.entry);
        EXPECT_EQ(Str(check.refusal), Str(c.refusal));
        EXPECT_EQ(check.setPassword, c.setPassword);
    }
}

class UserForms : public ::testing::Test {
protected:
    TestDataFolder folder;
    // Members are built in the order they are declared: the folder first, then the database on it,
    // the dialogs, and the scope that installs that database.
    TDm dm{folder.dataPath()};
    ScriptedDialogs dialogs;
    DmScope scope{&dm};

    void SetUp() override
    {
        // One master, one restricted user and one unrestricted user, appended in this order; the
        // grid and rows() show them in this order.
        addUser(MasterUser, "1234", Free);
        addUser("kim", "kkk", Restricted);
        addUser("lee", "lll", Free);
    }
    void TearDown() override
    {
        // The logged-in name and level are globals, so they are cleared to keep one test's login
        // out of the next test.
        CurrentUserName.clear();
        CurrentUserLevel.clear();
    }

    void addUser(const QString& name, const QString& password, const QString& level)
    {
        db::Table& users = *dm.DbUserList;
        users.Append();
        users.FieldByName("dName").SetAsString(name);
        // The stored password is the encoded text, so every check encodes the expected password
        // with the same key.
        users.FieldByName("Passwd").SetAsString(EncodePassword(password, PasswordKey));
        users.FieldByName("Level").SetAsString(level);
        users.Post();
    }

    void logIn(const QString& name, const QString& level)
    {
        // Only sets the globals that the rules read; no password is checked.
        CurrentUserName = name;
        CurrentUserLevel = level;
    }

    // A failed ASSERT here returns only from this helper, and the calling test carries on.
    void select(const QString& name) { ASSERT_TRUE(dm.DbUserList->Locate("dName", {name})); }

    static void typePasswords(TFrmUserInput& d, const QString& first, const QString& second)
    {
        TypeText(d.edtPw1, first);
        TypeText(d.edtPw2, second);
    }


    QStringList rows()
    {
        QStringList r;
        db::Table& users = *dm.DbUserList;
        // Walks the table from First, so afterwards the cursor is left at the end; callers select
        // a row again before using it.
        for (users.First(); !users.Eof(); users.Next())
            r << users.FieldByName("dName").AsString() + "/" + users.FieldByName("Level").AsString();
        return r;
    }

    QString passwd(const QString& name)
    {
        select(name);
        return dm.DbUserList->FieldByName("Passwd").AsString();
    }

    // Declared last, so the list form is built only after the scope has installed the fixture's
    // database.
    TFrmUserList list;
};

TEST_F(UserForms, GridShowsNameAndLevelInNumOrder)
{
    EXPECT_EQ(Str(list.windowTitle()), "관리자");
    const DbGridModel* model = list.DBGrid1->Model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!list.DBGrid1->isColumnHidden(c))
            titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"성명", "권한"}));
    // Row 1 holds the restricted user, the second user appended in SetUp.
    EXPECT_EQ(model->data(model->index(1, model->ColumnOf("dName")), Qt::DisplayRole).toString(), "kim");
    EXPECT_EQ(Str(list.btnDelete->toolTip()), "등록된 사용자를 삭제합니다.\n단축키 : DELETE ");
}

TEST_F(UserForms, RestrictedUserIsRefusedAddAndDeleteAndTheMasterFirst)
{
    logIn("kim", Restricted);
    const QStringList before = rows();
    list.btnInputClick();
    EXPECT_EQ(dialogs.last(), AddRefusal);
    select("lee");
    // The Delete key takes the same refusal path as the delete button.
    QTest::keyClick(list.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), AddRefusal);
    select(MasterUser);
    list.btnDeleteClick();
    EXPECT_EQ(dialogs.last(), MasterRefusal);
    // Only the master refusal is an error dialog; the other refusals are plain messages.
    EXPECT_EQ(dialogs.shown().last().kind, Dialogs::Kind::Error);
    select("lee");
    list.btnEditClick();
    EXPECT_EQ(dialogs.last(), OwnOnly);
    EXPECT_EQ(rows(), before);
}

TEST_F(UserForms, RestrictedUserEditsTheOwnRowWithoutItsLevel)
{
    logIn("kim", Restricted);
    select("kim");
    WhenShown<TFrmUserInput>([](TFrmUserInput& d) {
        EXPECT_TRUE(d.DBEdit1->isEnabled());
        EXPECT_FALSE(d.DBComboBox1->isEnabled());
        EXPECT_EQ(Str(d.DBComboBox1->currentText()), "기능제한");
        TypeInto(d.DBEdit1, "kim2");
        typePasswords(d, "new", "new");
        d.btnOKClick();
    });
    // Return on the grid opens the edit of the selected row.
    QTest::keyClick(list.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(rows(), (QStringList{"마스터/제한없음", "kim2/기능제한", "lee/제한없음"}));
    EXPECT_EQ(passwd("kim2"), EncodePassword("new", PasswordKey));
    // Under the new name the row is no longer the own one until the next login.
    list.btnEditClick();
    EXPECT_EQ(dialogs.last(), OwnOnly);
}

TEST_F(UserForms, MasterKeepsNameAndLevelAndTakesANewPassword)
{
    logIn("lee", Free);
    select(MasterUser);
    WhenShown<TFrmUserInput>([](TFrmUserInput& d) {
        EXPECT_FALSE(d.DBEdit1->isEnabled());
        EXPECT_FALSE(d.DBComboBox1->isEnabled());
        typePasswords(d, "abcdefghij", "abcdefghij");
        d.btnOKClick();
    });
    list.btnEditClick();
    const QString stored = passwd(MasterUser);
    // A ten-character password is stored as 20 characters.
    EXPECT_EQ(stored.size(), 20);
    EXPECT_EQ(stored, EncodePassword("abcdefghij", PasswordKey));
}

TEST_F(UserForms, NewUserNeedsANameOfItsOwnALevelAndAPassword)
{
    logIn(MasterUser, Free);
    const QStringList before = rows();
    WhenShown<TFrmUserInput>([this](TFrmUserInput& d) {
        // A new entry starts with no level chosen; index 1 is the restricted level, as the final
        // row "park/기능제한" shows.
        EXPECT_EQ(d.DBComboBox1->currentIndex(), -1);
        TypeInto(d.DBEdit1, "KIM");
        d.DBComboBox1->setCurrentIndex(1);
        typePasswords(d, "pw", "pw");
        d.btnOKClick();
        EXPECT_EQ(Str(dialogs.last()), "이미 등록된 사용자입니다.\r\r다른 성명을 입력하세요.");
        TypeInto(d.DBEdit1, "park");
        d.edtPw2->clear();
        d.btnOKClick();
        EXPECT_EQ(Str(dialogs.last()), "비밀번호가  일치 하지 않습니다.");
        d.edtPw1->clear();
        d.btnOKClick();
        EXPECT_EQ(Str(dialogs.last()), "새 사용자의 비밀번호를 입력하세요.");
        // Each refusal keeps the entry open and leaves the table in Insert state, so corrections
        // can be retried without losing the new row.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Dm->DbUserList->State(), db::DataSetState::Insert);
        typePasswords(d, "pw", "pw");
        d.btnOKClick();
        EXPECT_FALSE(d.isVisible());
    });
    QTest::keyClick(list.DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(rows(), before + QStringList{"park/기능제한"});
    EXPECT_EQ(passwd("park"), EncodePassword("pw", PasswordKey));
}

TEST_F(UserForms, PasswordIsCappedByItsBytesSoItCanAlwaysLogIn)
{
    logIn(MasterUser, Free);
    select("lee");
    WhenShown<TFrmUserInput>([](TFrmUserInput& d) {
        // Six syllables are twelve bytes: the sixth is not taken.
        typePasswords(d, "가나다라마바", "가나다라마바");
        // Ten bytes are accepted, both here (five syllables) and as ten ASCII characters in the
        // master's test; both give 20 stored characters.
        EXPECT_EQ(Str(d.edtPw1->text()), "가나다라마");
        d.btnOKClick();
    });
    list.btnEditClick();
    const QString stored = passwd("lee");
    EXPECT_EQ(stored.size(), 20);
    EXPECT_EQ(stored, EncodePassword("가나다라마", PasswordKey));
}

TEST_F(UserForms, CancelAndTheCloseBoxDropTheEditAndDeleteAsksFirst)
{
    logIn(MasterUser, Free);
    select("lee");
    WhenShown<TFrmUserInput>([](TFrmUserInput& d) {
        // The first play ends without pressing a button, so the Esc from WhenShown's close drops
        // the edit.
        TypeInto(d.DBEdit1, "changed");
        d.DBComboBox1->setCurrentIndex(1);
        typePasswords(d, "x", "x");
        // Left by the close box.
    });
    list.btnEditClick();
    WhenShown<TFrmUserInput>([](TFrmUserInput& d) {
        TypeInto(d.DBEdit1, "new one");
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    list.btnInputClick();
    // Neither the close box nor Cancel posts anything, so the table is back in Browse state with
    // all rows and the password unchanged.
    EXPECT_EQ(dm.DbUserList->State(), db::DataSetState::Browse);
    EXPECT_EQ(rows(), (QStringList{"마스터/제한없음", "kim/기능제한", "lee/제한없음"}));
    EXPECT_EQ(passwd("lee"), EncodePassword("lll", PasswordKey));

    select("kim");
    // The first delete is answered No and keeps the row; the second, answered Yes, removes it.
    dialogs.answer(Dialogs::Answer::No);
    list.btnDeleteClick();
    EXPECT_EQ(Str(dialogs.last()), "선택된 관리자가 삭제됩니다.\r\r관리자를 삭제할까요?");
    dialogs.answer(Dialogs::Answer::Yes);
    list.btnDeleteClick();
    EXPECT_EQ(rows(), (QStringList{"마스터/제한없음", "lee/제한없음"}));
}

TEST_F(UserForms, EnterAndArrowsWalkTheBoxes)
{
    logIn(MasterUser, Free);
    select("lee");
    // The entry form is built directly here, not by the list's edit command, so the row is put
    // into Edit state first.
    dm.DbUserList->Edit();
    TFrmUserInput d(&list);
    d.show();
    QApplication::setActiveWindow(&d);
    d.DBEdit1->setFocus();
    // Return moves the focus forward from the name box to the level box and then to the first
    // password box. Down and Up move between the two password boxes, and none of these keys closes
    // the form.
    QTest::keyClick(d.DBEdit1, Qt::Key_Return);
    EXPECT_TRUE(d.DBComboBox1->hasFocus());
    QTest::keyClick(d.DBComboBox1, Qt::Key_Return);
    EXPECT_TRUE(d.edtPw1->hasFocus());
    QTest::keyClick(d.edtPw1, Qt::Key_Down);
    EXPECT_TRUE(d.edtPw2->hasFocus());
    QTest::keyClick(d.edtPw2, Qt::Key_Up);
    EXPECT_TRUE(d.edtPw1->hasFocus());
    EXPECT_TRUE(d.isVisible());
}

}
