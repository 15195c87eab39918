/*
 * Edits one user row of Dm->DbUserList through the PostingRecordDialog base. The name and level
 * boxes are bound to fields. The two password boxes are not bound, and they reach the row,
 * encoded, only when CheckUserEntry asks for it. "확인" stores the bound boxes and has
 * CheckUserEntry judge the name, level, both passwords and the names of the other users. Only when
 * there is no refusal does it hand over to the base's posting.
 */
#include "shell/uUserInput.h"

#include "common/Password.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/UserRules.h"

#include <QComboBox>
#include <QLineEdit>

TFrmUserInput::TFrmUserInput(QWidget* owner)
    : PostingRecordDialog(*Dm->DbUserList, QStringLiteral("사용자 [등록/수정]"), owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName("FrmUserInput");
    DBEdit1 = AddEdit(QStringLiteral("성명"), "dName", Flag::Arrows);
    SetHangulInput(DBEdit1);
    DBComboBox1 = AddChoiceBox(QStringLiteral("사용권한"), "Level", {QStringLiteral("제한없음"), QStringLiteral("기능제한")},
                               false, {});
    edtPw1 = new QLineEdit(this);
    edtPw2 = new QLineEdit(this);
    for (QLineEdit* pw : {edtPw1, edtPw2}) {
        pw->setEchoMode(QLineEdit::Password);
        // The byte limit and the alphanumeric input mode back up the note added below the boxes.
        LimitBytes(pw, PasswordBytes);
        SetAlphanumericInput(pw);
    }
    edtPw1->setObjectName("edtPw1");
    edtPw2->setObjectName("edtPw2");
    AddControl(QStringLiteral("비밀번호"), edtPw1, Flag::Arrows);
    AddControl(QStringLiteral("확인"), edtPw2, Flag::Arrows);
    AddNote(QStringLiteral("영문,숫자 10자 이내"));
    AddButtons(QStringLiteral("확인"));
    btnOk = BtnApply();
    btnCancel = BtnCancel();
}

QStringList TFrmUserInput::otherNames() const
{
    db::Table& users = *Dm->DbUserList;
    // A row being inserted has no Num of its own yet, so an invalid QVariant lets every stored
    // name count. An edited row's Num is kept so that row is skipped. For example, editing Num 3
    // among rows 1, 2 and 3 returns only the names of 1 and 2.
    const QVariant self = users.State() == db::DataSetState::Insert ? QVariant() : users.FieldByName("Num").Value();
    db::Query q(Dm->Database);
    // The query reads UserList from the database, not from the dataset, so the name typed in the
    // box but not yet posted is not among the names.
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
    // When the boxes cannot be stored the dialog stays open and no check runs.
    if (!Store())
        return;
    const UserEntryCheck check = CheckUserEntry({users.FieldByName("dName").AsString(),
                                                 users.FieldByName("Level").AsString(), edtPw1->text(), edtPw2->text(),
                                                 users.State() == db::DataSetState::Insert, otherNames()});
    if (!check.refusal.isEmpty()) {
        Dialogs::ShowMessage(check.refusal);
        return;
    }
    // Passwd is overwritten only when the check sets setPassword; otherwise the row keeps the
    // value it has.
    if (check.setPassword)
        users.FieldByName("Passwd").SetAsString(EncodePassword(edtPw1->text(), PasswordKey));
    // The base handler is called by its qualified name because this class overrides BitBtn1Click
    // to come here. A virtual call would loop back into btnOKClick.
    PostingRecordDialog::BitBtn1Click();
}
