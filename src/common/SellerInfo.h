#pragma once
#include <QHostAddress>
#include <QList>
#include <QString>

// The contact data of the dealer who supplied the program, kept for the life of the program.
struct TSellerInfo {
    QString Home;
    QString Email;
    QString Name;
    QString Tel;
};

extern TSellerInfo SellerInfo;

// Fills SellerInfo from "SaleInfo.ini" beside the program (section "SalesInfo"); every key that
// is missing, or the whole file, gives the maker's own contact data.
void LoadSellerInfo();

// The build's version as four numbers joined by ".".
QString GetExeVersion();

// What the network test looks at of one network interface.
struct InterfaceAddresses {
    bool up = false;
    QList<QHostAddress> addresses;
};

// True when an interface that is up holds an address outside the loopback range (IPv6
// link-local addresses do not count: every interface has one, with or without a network).
bool HasNetworkAddress(const QList<InterfaceAddresses>& interfaces);
// The same for this PC's interfaces.
bool HasNetworkAddress();
