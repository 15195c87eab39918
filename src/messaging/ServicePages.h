#pragma once
#include <QString>
#include <QUrl>

// The SMS services' member pages, opened in the user's web browser. Addresses are built from the
// settings' hosts and the paths of each page; the ID goes in percent-encoded (code page 949), so
// that no character of it can add or change a field of the request.

enum class SuremPage { Charge, Result, Home, Regist };
enum class XroshotPage { Member, Result, Charge };

QUrl SuremPageUrl(SuremPage page, const QString& id);
// The Xroshot pages take the partner code, the ID and the service domain as form fields.
QUrl XroshotPageUrl(XroshotPage page, const QString& id);

// Opens an http or https address in the default browser, never through a shell; false for any other.
bool OpenServicePage(const QUrl& url);

// The page buttons' rule: the pages of an ID show "아이디를 입력하세요" for an empty ID and open
// nothing.
void OpenSuremPage(SuremPage page, const QString& id);
void OpenXroshotPage(XroshotPage page, const QString& id);
