#include "shell/uUserInput.h"

#include "common/Password.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "common/FieldBoxes.h"
#include "shell/UserRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUserInput::TFrmUserInput(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("FrmUserInput");
    setWindowTitle(QStringLiteral("사용자 [등록/수정]"));
    db::Table& users = *Dm->DbUserList;
    boxes_ = new TFieldBoxes(users, this);
    DBEdit1 = boxes_->Edit("dName");
    SetHangulInput(DBEdit1);
    DBComboBox1 = boxes_->Combo("Level", {QStringLiteral("제한없음"), QStringLiteral("기능제한")}, false);
    edtPw1 = new QLineEdit(this);
    edtPw2 = new QLineEdit(this);
    for (QLineEdit* pw : {edtPw1, edtPw2}) {
        pw->setEchoMode(QLineEdit::Password);
        LimitBytes(pw, PasswordBytes);
        SetAlphanumericInput(pw);
    }
    edtPw1->setObjectName("edtPw1");
    edtPw2->setObjectName("edtPw2");
    for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(edtPw1), static_cast<QWidget*>(edtPw2)})
        boxes_->Walk(w, TFieldBoxes::Arrows);
    boxes_->Walk(DBComboBox1);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("성명"), DBEdit1);
    form->addRow(QStringLiteral("사용권한"), DBComboBox1);
    form->addRow(QStringLiteral("비밀번호"), edtPw1);
    form->addRow(QStringLiteral("확인"), edtPw2);
    form->addRow(QString(), new QLabel(QStringLiteral("영문,숫자 10자 이내"), this));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {btnOk, btnCancel})
        b->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TFrmUserInput::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmUserInput::btnCancelClick);
    boxes_->Load();
}

QStringList TFrmUserInput::otherNames() const
{
    db::Table& users = *Dm->DbUserList;
    const QVariant self = users.State() == db::DataSetState::Insert ? QVariant() : users.FieldByName("Num").Value();
    db::Query q(Dm->Database);
    q.SetSQL("SELECT Num, dName FROM UserList");
    q.Open();
    QStringList names;
    for (; !q.Eof(); q.Next())
        if (!self.isValid() || q.FieldByName("Num").AsLargeInt() != self.toLongLong())
            names << q.FieldByName("dName").AsString();
    return names;
}

void TFrmUserInput::btnOKClick()
{
    db::Table& users = *Dm->DbUserList;
    if (!boxes_->Store())
        return;
    const UserEntryCheck check = CheckUserEntry({users.FieldByName("dName").AsString(),
                                                 users.FieldByName("Level").AsString(), edtPw1->text(), edtPw2->text(),
                                                 users.State() == db::DataSetState::Insert, otherNames()});
    if (!check.refusal.isEmpty()) {
        Dialogs::ShowMessage(check.refusal);
        return;
    }
    if (check.setPassword)
        users.FieldByName("Passwd").SetAsString(EncodePassword(edtPw1->text(), PasswordKey));
    if (Dialogs::Guarded([&] { users.Post(); }))
        accept();
}

void TFrmUserInput::FormClose()
{
    db::Table& users = *Dm->DbUserList;
    if (users.State() == db::DataSetState::Edit || users.State() == db::DataSetState::Insert)
        users.Cancel();
}

void TFrmUserInput::done(int result)
{
    FormClose();
    QDialog::done(result);
}
