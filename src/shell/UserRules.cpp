/*
 * Decides what the program-user list and its input dialog allow. It returns the refusal text and
 * flags instead of showing anything, so the form only displays the outcome.
 */
#include "shell/UserRules.h"

#include "common/UserRights.h"

namespace {

// Prefix of the rights refusals; its two \r characters set it apart from the reason that follows.
const QString NoRight = QStringLiteral("사용할 권한이 없습니다.\r\r");

}

UserListDecision DecideUserListCommand(UserListCommand command, const QString& currentLevel,
                                       const QString& currentName, const QString& rowName)
{
    UserListDecision d;
    switch (command) {
    case UserListCommand::Add:
        if (!Allowed(currentLevel, UserAction::AddUser))
            d.refusal = NoRight + QStringLiteral("기능제한이 없는 관리자만 허용되는 기능입니다.");
        break;
    case UserListCommand::Edit:
        // Editing is refused only when the user lacks EditAnyUser and the row is someone else's;
        // the box flags below are set even when it is refused.
        if (!Allowed(currentLevel, UserAction::EditAnyUser) && rowName != currentName)
            d.refusal = NoRight + QStringLiteral("본인의 정보만 수정이 가능합니다.");
        // The master's name stays locked, and its level with it, whatever the caller's rights.
        d.nameEnabled = rowName != MasterUser;
        d.levelEnabled = d.nameEnabled && Allowed(currentLevel, UserAction::EditLevel);
        break;
    case UserListCommand::Delete:
        // The master check comes first, so even a fully privileged user gets the error box for
        // that row.
        if (rowName == MasterUser) {
            d.refusal = QStringLiteral("마스터 관리자는  삭제 할 수 없습니다.");
            d.error = true;
        } else if (!Allowed(currentLevel, UserAction::DeleteUser)) {
            d.refusal = NoRight + QStringLiteral("기능제한이 없는 관리자만 허용되는 기능입니다.");
        }
        break;
    }
    return d;
}

UserEntryCheck CheckUserEntry(const UserEntry& entry)
{
    // The checks run in order and only the first failure is reported; the name is checked here
    // trimmed, but compared with the others untrimmed.
    if (entry.name.trimmed().isEmpty())
        return {QStringLiteral("성명을 입력하세요."), false};
    if (entry.otherNames.contains(entry.name, Qt::CaseInsensitive))
        return {QStringLiteral("이미 등록된 사용자입니다.\r\r다른 성명을 입력하세요."), false};
    if (entry.level.isEmpty())
        return {QStringLiteral("사용권한을 선택하세요."), false};
    if (entry.password != entry.confirmation)
        return {QStringLiteral("비밀번호가  일치 하지 않습니다."), false};
    if (entry.password.isEmpty() && entry.newUser)
        return {QStringLiteral("새 사용자의 비밀번호를 입력하세요."), false};
    // Example: both password boxes empty for an existing user passes with setPassword false, so
    // the stored password stays.
    return {{}, !entry.password.isEmpty()};
}
