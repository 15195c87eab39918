/*
 * Routes every open request through one installed Handler, falling back to the desktop services,
 * after WebAddress has narrowed free text to http, https or mailto addresses. MoveToTrash creates
 * the user's trash folders itself before handing the file to Qt.
 */
#include "platform/Shell.h"

#include "platform/DiskFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Shell {
namespace {

// Not owned: SetHandler stores the pointer as it is, so the handler must outlive every call that
// uses it.
Handler* installed = nullptr;

bool Open(const QUrl& url)
{
    if (installed)
        return installed->Open(url);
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
    if (!QFileInfo::exists(path))
        return false;
    // The user's trash is made as the freedesktop rules say ($XDG_DATA_HOME, else ~/.local/share, then
    // "Trash" with "files" and "info", for the user alone) before Qt is asked: Qt 6.4 moves into the
    // working directory when it finds none.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        return false;
    const QString trash = QDir(dataHome).filePath("Trash");
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Folders that exist are left with their permissions; only missing ones are created and then
    // restricted to the owner.
    for (const QString& folder : {dataHome, trash, trash + "/files", trash + "/info"}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!disk::MakeFolder(folder) || !QFile::setPermissions(folder, ownerOnly))
            return false;
    }
    QString inTrash;
    // Success also needs the reported new location to be an absolute path.
    return QFile::moveToTrash(path, &inTrash) && QDir::isAbsolutePath(inTrash);
}

}
