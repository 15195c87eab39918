#pragma once
#include <QString>

// Login state: written by the login form, read by the main form, the user list, the customer and
// the analysis screens.
inline QString CurrentUserName;
inline QString CurrentUserLevel;  // "제한없음" or "기능제한"
inline bool LoggedIn = false;

// What a program user's level allows, for the whole program.
enum class UserAction {
    AnalysisScreen,   // the menu item of the analysis screen
    CustomerDelete,   // the customer screen's delete
    AddUser,          // adding a program user
    DeleteUser,       // deleting a program user (never "마스터", whatever the level)
    EditAnyUser,      // editing another user's entry
    EditLevel,        // changing a user's level
};

// The menu and the customer screen restrict only the exact level "기능제한"; the program-user
// list grants its rights only to the exact level "제한없음", so any other level counts as
// restricted there and not elsewhere.
bool Allowed(const QString& level, UserAction action);
