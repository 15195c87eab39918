#include "messaging/ServicePages.h"

#include "messaging/SmsSettings.h"
#include "messaging/uDspWeb.h"
#include "platform/Cp949.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own modules set the context that they share with the browser engine through this.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QString Base(const QString& host)
{
    const QString h = host.trimmed();
    if (h.startsWith("http://", Qt::CaseInsensitive) || h.startsWith("https://", Qt::CaseInsensitive))
        return h.endsWith('/') ? h.chopped(1) : h;
    return "http://" + h;
}

QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(cp949::encode(value)));
}

// Code page 949 bytes with the form's own separators percent-encoded. No trail byte of a two-byte
// character falls among them, so bytes are looked at one by one.
QByteArray FormValue(const QString& value)
{
    QByteArray out;
    for (const char c : cp949::encode(value)) {
        if (c == '%' || c == '&' || c == '=' || c == '+')
            out += '%' + QByteArray::number(uchar(c), 16).toUpper();
        else
            out += c;
    }
    return out;
}

// The page window's entry, from its library beside the program; null when that cannot be loaded.
// The browser engine draws through a graphics context that Qt shares with it; linked in, the engine
// makes that context as the application starts, so a library loaded later finds it made here.
decltype(&VelonaOpenPostedPage) PageWindow()
{
    static decltype(&VelonaOpenPostedPage) open = nullptr;
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(VELONA_PAGE_WINDOW);
    if (open || !QFileInfo(path).isFile())
        return open;
    if (!QOpenGLContext::globalShareContext()) {
        auto* shared = new QOpenGLContext(qApp);
        shared->create();
        qt_gl_set_global_share_context(shared);
    }
    QLibrary library(path);
    if (library.load())
        open = reinterpret_cast<decltype(open)>(library.resolve("VelonaOpenPostedPage"));
    return open;
}

bool AskForId(const QString& id)
{
    if (!id.isEmpty())
        return true;
    Dialogs::ShowMessage("아이디를 입력하세요");
    return false;
}

}

QUrl SuremPageUrl(SuremPage page, const QString& id)
{
    const QString base = Base(SmsSettings().SuremWebHost);
    switch (page) {
    case SuremPage::Charge:
        return QUrl(base + "/client/meru/cash.asp?usercode=" + Encoded(id), QUrl::StrictMode);
    case SuremPage::Result:
        return QUrl(base + "/client/meru/result.asp?usercode=" + Encoded(id), QUrl::StrictMode);
    case SuremPage::Regist:
        return QUrl(base + "/client/meru/regist.asp", QUrl::StrictMode);
    case SuremPage::Home:
        break;
    }
    return QUrl(base, QUrl::StrictMode);
}

XroshotPageRequest XroshotPageRequestFor(XroshotPage page, const QString& id)
{
    static const char* const paths[] = {"/monocom/htm/member/", "/monocom/htm/result/", "/monocom/htm/charge/"};
    const SmsServiceSettings& s = SmsSettings();
    QByteArray body = "code= " + FormValue(s.XroshotPartnerCode) + "&userid=" + FormValue(id) +
                      "&domain=" + FormValue(s.XroshotDomain);
    body += '\0';
    return {QUrl(Base(s.XroshotWebHost) + paths[int(page)], QUrl::StrictMode), body};
}

bool OpenServicePage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return false;
    return Shell::OpenUrl(url.toString(QUrl::FullyEncoded));
}

void OpenSuremPage(SuremPage page, const QString& id)
{
    if ((page == SuremPage::Charge || page == SuremPage::Result) && !AskForId(id))
        return;
    OpenServicePage(SuremPageUrl(page, id));
}

void OpenXroshotPage(XroshotPage page, const QString& id, QWidget* owner)
{
    if (!AskForId(id))
        return;
    const XroshotPageRequest request = XroshotPageRequestFor(page, id);
    if (const auto open = PageWindow())
        open(owner, request.url, XroshotFormType, request.body);
    else
        Dialogs::Error(QString::fromUtf8("웹 페이지 창을 열 수 없습니다."));
}
