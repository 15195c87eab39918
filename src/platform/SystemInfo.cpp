/*
 * Gathers what the about box shows of the machine: Qt's kernel type and version become a platform
 * name and version text, the account gives its owner and Linux gives the physical memory, and each
 * filled text is cut to 255 characters.
 */
#include "platform/SystemInfo.h"

#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_LINUX
#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <vector>
#endif

namespace {

constexpr int MaxText = 255;

// The full name of the account (the first field of its comment), or its login name.
QString AccountOwner()
{
#ifdef Q_OS_LINUX
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        const QString fullName = QString::fromLocal8Bit(found->pw_gecos).section(',', 0, 0).trimmed();
        return fullName.isEmpty() ? QString::fromLocal8Bit(found->pw_name) : fullName;
    }
#endif
    // Outside Linux, or when the lookup fails, the name comes from USER, else USERNAME.
    return qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
}

qint64 PhysicalMemoryKb()
{
#ifdef Q_OS_LINUX
    struct sysinfo info {};
    // totalram counts units of mem_unit bytes, so the product is divided down to kilobytes; 0 is
    // given when the size is not known.
    if (sysinfo(&info) == 0)
        return qint64(info.totalram) * info.mem_unit / 1024;
#endif
    return 0;
}

}

QString PlatformName(const QString& kernelType)
{
    if (kernelType == "winnt")
        return "Windows NT";
    QString name = kernelType;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name.isEmpty() ? "???" : name;
}

QString VersionText(const QString& kernelVersion)
{
    // For "5.15.0-91-generic" this gives "5.15 (0.91-generic)", for "10.0" it gives "10.0 (0.)";
    // text not starting with two dotted numbers is returned unchanged.
    static const QRegularExpression parts(R"(^(\d+)\.(\d+)(?:\.(\d+))?[-.+_ ]?(.*)$)");
    const QRegularExpressionMatch m = parts.match(kernelVersion);
    if (!m.hasMatch())
        return kernelVersion;
    const QString build = m.captured(3).isEmpty() ? "0" : m.captured(3);
    return QString("%1.%2 (%3.%4)").arg(m.captured(1), m.captured(2), build, m.captured(4));
}

SystemInfo CollectSystemInfo()
{
    SystemInfo info;
    info.platformName = PlatformName(QSysInfo::kernelType()).left(MaxText);
    info.version = VersionText(QSysInfo::kernelVersion()).left(MaxText);
    info.owner = AccountOwner().left(MaxText);
    info.physicalMemoryKb = PhysicalMemoryKb();
    return info;
}
