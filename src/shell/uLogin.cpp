/*
 * Builds the fixed-size, frameless login dialog and checks the chosen user against the user table.
 * The constructor sets the clock from the time server through FormCreate. On the first show,
 * FormShow adds the master user when the table is empty and fills the name list. btnOkClick sets
 * the current user name and level and LoggedIn only after both the name and the encoded password
 * match.
 */
#include "shell/uLogin.h"

#include "common/FormKeys.h"
#include "common/Password.h"
#include "common/SellerInfo.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"
#include "shell/StartUp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString FirstUser = QStringLiteral("마스터");

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 70, 22);
    return label;
}

}

TimeServer DefaultLoginTimeServer()
{
    TimeServer server;
    // An empty or unset variable keeps the default host of TimeServer.
    if (const QString host = qEnvironmentVariable("VELONA_TIME_SERVER"); !host.isEmpty())
        server.host = host;
    return server;
}

TFrmLogIn::TFrmLogIn(QWidget* parent)
    : FirstShow(parent), Image1(new QLabel(this)), edtUser(new QComboBox(this)), edtPasswd(new QLineEdit(this)),
      btnCancel(new QPushButton(QStringLiteral("취소"), this)), btnOk(new QPushButton(QStringLiteral("로그인"), this))
{
    setObjectName("FrmLogIn");
    setWindowTitle(StartUp::ApplicationTitle());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(372, 249);
    Image1->setObjectName("Image1");
    // Image1 covers the whole fixed client area; this comes after setFixedSize, so rect() is
    // already 372 by 249, and the widgets created after it lie above it.
    Image1->setGeometry(rect());
    Image1->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fcf4f8, stop:1 #e2c4d4);");
    AddLabel(this, QStringLiteral("사 용 자"), 60, 100);
    AddLabel(this, QStringLiteral("비밀번호"), 60, 135);
    edtUser->setObjectName("edtUser");
    edtUser->setEditable(true);
    // NoInsert keeps typed names out of the list, but the typed text is still what btnOkClick
    // looks up.
    edtUser->setInsertPolicy(QComboBox::NoInsert);
    edtUser->setGeometry(140, 100, 170, 22);
    SetHangulInput(edtUser);
    edtPasswd->setObjectName("edtPasswd");
    edtPasswd->setEchoMode(QLineEdit::Password);
    edtPasswd->setGeometry(140, 135, 170, 22);
    SetAlphanumericInput(edtPasswd);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(90, 190, 150, 28);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(250, 190, 70, 28);
    // Enter in the user's box moves on, in the password's it logs in.
    auto* keys = new FormKeys(this);
    // Both the combo and its inner line edit are walked, since the typing goes to the line edit.
    for (QWidget* user : {static_cast<QWidget*>(edtUser), static_cast<QWidget*>(edtUser->lineEdit())})
        keys->Walk(user);
    keys->OnKey(edtPasswd, Qt::Key_Return, [this] { btnOkClick(); });
    connect(btnOk, &QPushButton::clicked, this, &TFrmLogIn::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmLogIn::btnCancelClick);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // FormCreate runs in the constructor, so the clock is set before the form shows.
    FormCreate();
}

void TFrmLogIn::FormCreate()
{
    // No answer or a refused clock change leaves the clock as it is, without a word.
    if (HasNetworkAddress())
        SetClockFromTimeServer(LoginTimeServer);
    LoggedIn = false;
}

void TFrmLogIn::FormShow()
{
    Image1->repaint();
    db::Table& users = *Dm->DbUserList;
    // An empty user table gets the master with the initial password and an unrestricted level, and
    // the OK button then shows that password as a hint.
    if (users.IsEmpty()) {
        users.Append();
        users.FieldByName("dName").SetAsString(FirstUser);
        users.FieldByName("Passwd").SetAsString(EncodePassword(QString::fromUtf8(InitialPassword), PasswordKey));
        users.FieldByName("Level").SetAsString(QStringLiteral("제한없음"));
        users.Post();
        btnOk->setText(QStringLiteral("로그인(초기암호:") + QString::fromUtf8(InitialPassword) + ")");
    }
    edtUser->clear();
    // The list follows the table's order, and index 0 preselects the first user.
    for (users.First(); !users.Eof(); users.Next())
        edtUser->addItem(users.FieldByName("dName").AsString());
    edtUser->setCurrentIndex(0);
}

void TFrmLogIn::btnOkClick()
{
    db::Table& users = *Dm->DbUserList;
    const QString name = edtUser->currentText();
    // The name is looked up without regard to case; the level comes from the matched row, but
    // CurrentUserName keeps the text as typed.
    if (!users.Locate("dName", {name}, db::LocateOption::CaseInsensitive)) {
        btnOk->setText(QStringLiteral("등록되지 않은 사용자."));
        return;
    }
    // The typed password is encoded and compared with the stored Passwd; the failure messages
    // appear on the OK button rather than in a box.
    if (EncodePassword(edtPasswd->text(), PasswordKey) != users.FieldByName("Passwd").AsString()) {
        btnOk->setText(QStringLiteral("비밀번호가 틀립니다."));
        // A wrong password clears only the password box and keeps the chosen user.
        edtPasswd->clear();
        return;
    }
    CurrentUserName = name;
    CurrentUserLevel = users.FieldByName("Level").AsString();
    LoggedIn = true;
    accept();
}

void TFrmLogIn::btnCancelClick() { reject(); }

void TFrmLogIn::FirstShown()
{
    FormShow();
}

void ShowLogin(QWidget* mainForm)
{
    // Modal and on the stack: exec returns once the user logs in or cancels.
    TFrmLogIn login(mainForm);
    login.exec();
}
