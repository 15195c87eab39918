#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFile>

namespace Shell {
namespace {

Handler* installed = nullptr;

bool Open(const QUrl& url)
{
    if (installed)
        return installed->open(url);
    return QDesktopServices::openUrl(url);
}

}

void SetHandler(Handler* handler)
{
    installed = handler;
}

QUrl WebAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const auto known = [](const QUrl& u) {
        const QString s = u.scheme().toLower();
        return s == "http" || s == "https" || s == "mailto";
    };
    QUrl url(trimmed, QUrl::StrictMode);
    if (!known(url) && !trimmed.contains("://"))
        url = QUrl("http://" + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == "http" || scheme == "https") && !url.host().isEmpty();
    const bool mail = scheme == "mailto" && !url.path().isEmpty();
    if (!url.isValid() || !(web || mail))
        return {};
    url.setScheme(scheme);
    return url;
}

bool OpenUrl(const QString& text)
{
    const QUrl url = WebAddress(text);
    return url.isValid() && Open(url);
}

bool OpenFile(const QString& path)
{
    return !path.isEmpty() && Open(QUrl::fromLocalFile(path));
}

bool MoveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}

}
