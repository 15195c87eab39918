/*
 * Grants each user action by comparing the level text exactly, with no trimming or case folding.
 */
#include "common/UserRights.h"

bool Allowed(const QString& level, UserAction action)
{
    switch (action) {
    case UserAction::AnalysisScreen:
    case UserAction::CustomerDelete:
        return level != QStringLiteral("기능제한");
    case UserAction::AddUser:
    case UserAction::DeleteUser:
    case UserAction::EditAnyUser:
    case UserAction::EditLevel:
        return level == QStringLiteral("제한없음");
    }
    // Reached only for a value outside the listed actions, which is refused.
    return false;
}
