#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

// The SMS services' member pages. The surem pages open in the user's web browser, with the ID
// percent-encoded (code page 949) in the address so that no character of it can add or change a
// field of the request. The Xroshot pages are posted to the service and shown in the program's own
// page window.

enum class SuremPage { Charge, Result, Home, Regist };
enum class XroshotPage { Member, Result, Charge };

QUrl SuremPageUrl(SuremPage page, const QString& id);

// An Xroshot page: its address and the form posted to it, in code page 949 and closed by a zero
// byte, as the service reads it. The form's values go in as typed but for "%", "&", "=" and "+",
// which are percent-encoded so that an ID cannot add or change a field.
struct XroshotPageRequest {
    QUrl url;
    QByteArray body;
};
inline const QByteArray XroshotFormType = "application/x-www-form-urlencoded";
XroshotPageRequest XroshotPageRequestFor(XroshotPage page, const QString& id);

// Opens an http or https address in the default browser, never through a shell; false for any other.
bool OpenServicePage(const QUrl& url);

// The page buttons' rule: the pages of an ID show "아이디를 입력하세요" for an empty ID and open
// nothing.
void OpenSuremPage(SuremPage page, const QString& id);
// Shows the page in the page window, owned by `owner`, modally; the window goes when it closes.
void OpenXroshotPage(XroshotPage page, const QString& id, QWidget* owner);
