#include "platform/SystemInfo.h"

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
    return qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
}

qint64 PhysicalMemoryKb()
{
#ifdef Q_OS_LINUX
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        return qint64(info.totalram) * info.mem_unit / 1024;
#endif
    return 0;
}

}

SystemInfo CollectSystemInfo()
{
    SystemInfo info;
    info.platformName = QSysInfo::prettyProductName().left(MaxText);
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    info.version = QString(" (%1 %2)").arg(kernel, QSysInfo::kernelVersion()).left(MaxText);
    info.owner = AccountOwner().left(MaxText);
    info.physicalMemoryKb = PhysicalMemoryKb();
    return info;
}
