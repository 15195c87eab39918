#pragma once
#include <QByteArray>
#include <QString>

// The key every caller passes to EncodePassword, and the first program user's initial password.
// Both are settings of the build; the key must never change once passwords are stored.
inline constexpr int PasswordKey = VELONA_PASSWORD_KEY;
inline constexpr const char* InitialPassword = VELONA_INITIAL_PASSWORD;

// Two upper-case hexadecimal digits per byte, high half first.
QString StrToHex(const QByteArray& bytes);

// The code page 949 bytes of the password scrambled with a keyed running state, as StrToHex
// text (two characters per byte). It only hides the password from a casual look at the user
// table; it is no encryption.
QString EncodePassword(const QString& password, int key);
