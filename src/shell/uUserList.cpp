/*
 * Lists the program users over Dm->DsUserList and gates add, edit and delete on
 * DecideUserListCommand. The decision takes the current user's level and name and the selected
 * row's name. Granted shows a refusal as an error or a plain message. An allowed add or edit puts
 * the row into insert or edit before the modal TFrmUserInput takes over. The decision also sets
 * which of the dialog's name and level boxes are enabled.
 */
#include "shell/uUserList.h"

#include "common/DbGrid.h"
#include "common/ShowModal.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "shell/UserRules.h"
#include "shell/uUserInput.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Shows the decision's refusal; true when the action goes ahead.
bool Granted(const UserListDecision& d)
{
    if (d.refusal.isEmpty())
        return true;
    // The decision's error flag picks the error dialog. Other refusals appear as plain messages.
    if (d.error)
        Dialogs::Error(d.refusal);
    else
        Dialogs::ShowMessage(d.refusal);
    return false;
}

QString RowName() { return Dm->DbUserList->FieldByName("dName").AsString(); }

// Shows the input dialog on the row that the caller appended or put into edit.
void ShowInput(QWidget* owner, const UserListDecision& d)
{
    ShowModal(
        FrmUserInput,
        [&](TFrmUserInput& dialog) {
            // The decision, not the dialog, decides whether the name and level can be changed.
            dialog.DBEdit1->setEnabled(d.nameEnabled);
            dialog.DBComboBox1->setEnabled(d.levelEnabled);
        },
        owner);
}

}

TFrmUserList::TFrmUserList(QWidget* owner) : TListForm(QStringLiteral("관리자"), owner)
{
    setObjectName("FrmUserList");
    btnInput = AddButton(QStringLiteral("추가"), QStringLiteral("사용자를 추가 합니다.\r\n단축키 : INSERT"), Qt::Key_Insert,
                         [this] { btnInputClick(); });
    btnEdit = AddButton(QStringLiteral("수정"), QStringLiteral("등록된 사용자 정보를 수정합니다.\r\n단축키 : Enter"),
                        Qt::Key_Return, [this] { btnEditClick(); });
    btnDelete = AddButton(QStringLiteral("삭제"), QStringLiteral("등록된 사용자를 삭제합니다.\r\n단축키 : DELETE "),
                          Qt::Key_Delete, [this] { btnDeleteClick(); });
    btnQuit = AddButton(QStringLiteral("닫기"), QStringLiteral("프로그램을 종료합니다.\r\n단축키:ESC"), Qt::Key_Escape,
                        [this] { btnQuitClick(); });
    DBGrid1->SetDataSource(Dm->DsUserList);
    resize(420, 360);
}

void TFrmUserList::btnInputClick()
{
    // Adding concerns no existing row, so an empty row name is passed.
    const UserListDecision d = DecideUserListCommand(UserListCommand::Add, CurrentUserLevel, CurrentUserName, {});
    if (!Granted(d))
        return;
    Dm->DbUserList->Append();
    ShowInput(this, d);
}

void TFrmUserList::btnEditClick()
{
    db::Table& users = *Dm->DbUserList;
    // Edit and delete do nothing on an empty list, since there is no row name for the rule to
    // check.
    if (users.IsEmpty())
        return;
    const UserListDecision d = DecideUserListCommand(UserListCommand::Edit, CurrentUserLevel, CurrentUserName, RowName());
    if (!Granted(d))
        return;
    // The row goes into edit only after the rule grants it, so a refused edit leaves the table as
    // it was.
    users.Edit();
    ShowInput(this, d);
}

void TFrmUserList::btnDeleteClick()
{
    db::Table& users = *Dm->DbUserList;
    if (users.IsEmpty())
        return;
    const UserListDecision d = DecideUserListCommand(UserListCommand::Delete, CurrentUserLevel, CurrentUserName, RowName());
    // Because of the &&, the confirmation is asked only after Granted returns true. A refused
    // delete shows one message, with no question after it.
    if (Granted(d) && Dialogs::Confirm(QStringLiteral("선택된 관리자가 삭제됩니다.\r\r관리자를 삭제할까요?")))
        users.Delete();
}
