#pragma once
#include <QString>
#include <QStringList>

// The first program user, whom nobody deletes or renames.
inline const QString MasterUser = QStringLiteral("마스터");

// What the program-user list lets the logged-in user do with a row.
enum class UserListCommand { Add, Edit, Delete };

struct UserListDecision {
    // Shown instead of the action (as an error box when `error`); empty when the action goes ahead.
    QString refusal;
    bool error = false;
    // The input dialog's name and level boxes.
    bool nameEnabled = true;
    bool levelEnabled = true;
};

// The rights of the list by the logged-in user's level and name and the row's name (compared exactly).
UserListDecision DecideUserListCommand(UserListCommand command, const QString& currentLevel,
                                       const QString& currentName, const QString& rowName);

// What the input dialog's "확인" was given.
struct UserEntry {
    QString name;
    QString level;
    QString password;
    QString confirmation;
    bool newUser = false;
    QStringList otherNames;  // the names of every other user
};

struct UserEntryCheck {
    QString refusal;             // shown while the dialog stays open; empty when the row may be posted
    bool setPassword = false;    // the row's Passwd becomes the scrambled password
};

// A name that is empty or that another user has (without regard to case, as the login matches it),
// an empty level and a new user without a password are refused, so that every stored user can log
// in under a name of their own and no login goes unchecked. Then the two password boxes: equal and
// not empty set the password, both empty keep it, different ones are refused.
UserEntryCheck CheckUserEntry(const UserEntry& entry);

// The most bytes of code page 949 a password takes: its scrambled text fills the 20 characters of
// Passwd exactly.
inline constexpr int PasswordBytes = 10;
