/*
 * Keeps the start-up update choice in the PC's ini file and prepares what the upgrader needs:
 * ReadAutoUpdate asks only when no value is stored, ShouldCheckUpdate tests the network only after
 * a stored 1, and MakeUpgradeSettings derives both URLs from one host.
 */
#include "shell/AutoUpdate.h"

#include "common/SellerInfo.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/IniFile.h"
#include "platform/Release.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

void WriteAutoUpdate(const QString& iniPath, int value)
{
    IniFile(iniPath).WriteInteger("UPDATE", "AUTO", value);
}

bool AskAutoUpdate(const QString& iniPath)
{
    const bool yes = Dialogs::Confirm(QStringLiteral("프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?"));
    WriteAutoUpdate(iniPath, yes ? 1 : 0);
    return yes;
}

int ReadAutoUpdate(const QString& iniPath)
{
    const int value = IniFile(iniPath).ReadInteger("UPDATE", "AUTO", -1);
    // Only a missing key (-1) asks; any other stored number, even one other than 0 or 1, is
    // returned unchanged.
    if (value == -1 && AskAutoUpdate(iniPath))
        return 1;
    return value;
}

bool ShouldCheckUpdate(const QString& iniPath, bool (*hasNetwork)())
{
    if (ReadAutoUpdate(iniPath) != 1)
        return false;
    return hasNetwork ? hasNetwork() : HasNetworkAddress();
}

QString DefaultUpdateHost()
{
    const QString host = qEnvironmentVariable("VELONA_UPDATE_HOST");
    // An empty variable, whether set or not, falls back to the host compiled into the build.
    return host.isEmpty() ? QStringLiteral(VELONA_UPDATE_HOST) : host;
}

UpgradeSettings MakeUpgradeSettings(const QString& host, const QString& folder, const QString& fileName)
{
    UpgradeSettings s;
    s.infoUrl = release::ManifestUrl(host, fileName);
    // The manifest lookup and the download path share this value; e.g. fileName "app" gives
    // "upfile/app" for both.
    s.listedPath = "upfile/" + fileName;
    s.fileUrl = release::FileUrl(host, s.listedPath);
    s.folder = folder;
    s.fileName = fileName;
    return s;
}

void BackupFileCopy(const QString& folder, const QString& fileName)
{
    const QDir program(folder);
    if (!disk::MakeFolder(program.filePath("backup")))
        throw std::runtime_error(QStringLiteral("백업 폴더를 만들 수 없습니다: %1").arg(program.filePath("backup")).toStdString());
    const QString source = program.filePath(fileName);
    const QString copy = program.filePath("backup/" + fileName);
    QSaveFile target(copy);
    QFile file(source);
    const auto fail = [&] {
        return std::runtime_error(QStringLiteral("프로그램 파일을 백업하지 못했습니다: %1").arg(copy).toStdString());
    };
    if (!file.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        throw fail();
    while (!file.atEnd()) {
        // Copied in 1 MiB chunks so the whole program is never held in memory at once; a read that
        // returns nothing with an error set stops the copy.
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw fail();
        if (target.write(chunk) != chunk.size())
            throw fail();
    }
    if (!target.commit())
        throw fail();
    // A copy that can be run again in place of the new program.
    QFile::setPermissions(copy, file.permissions());
}
