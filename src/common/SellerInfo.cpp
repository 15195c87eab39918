/*
 * Loads the dealer's contact data from an ini file beside the program, pads the build version to
 * four parts, and tests for a usable network address. The network test is split so that
 * HasNetworkAddress without arguments only gathers each interface's state and addresses and the
 * list form judges them, which lets the judgment run on any list of interfaces.
 */
#include "common/SellerInfo.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QNetworkInterface>
#include <QStringList>

TSellerInfo SellerInfo;

void LoadSellerInfo()
{
    const IniFile ini(ProgramFile("SaleInfo.ini"));
    const QString section = "SalesInfo";
    SellerInfo.Home = ini.ReadString(section, "Home", VELONA_MAKER_HOME);
    SellerInfo.Email = ini.ReadString(section, "Email", VELONA_MAKER_EMAIL);
    SellerInfo.Name = ini.ReadString(section, "Name", "타르빅시스템");
    SellerInfo.Tel = ini.ReadString(section, "Tel", VELONA_MAKER_TEL);
}

QString GetExeVersion()
{
    QStringList parts = QString(VELONA_VERSION).split('.');
    while (parts.size() < 4)
        parts << "0";
    return parts.join('.');
}

bool HasNetworkAddress(const QList<InterfaceAddresses>& interfaces)
{
    for (const auto& i : interfaces) {
        if (!i.up)
            continue;
        for (const auto& a : i.addresses) {
            if (!a.isLoopback() && !(a.protocol() == QAbstractSocket::IPv6Protocol && a.isLinkLocal()))
                return true;
        }
    }
    return false;
}

bool HasNetworkAddress()
{
    QList<InterfaceAddresses> interfaces;
    for (const auto& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        // An interface counts as up only when both the IsUp and the IsRunning flags are set.
        InterfaceAddresses entry{flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning), {}};
        for (const auto& e : i.addressEntries())
            entry.addresses << e.ip();
        interfaces << entry;
    }
    return HasNetworkAddress(interfaces);
}
