/*
 * Tests the seller details, the version string and the network check. LoadSellerInfo fills the
 * global SellerInfo from SaleInfo.ini in the program folder, written here in CP949. Each key the
 * file lacks, or every key when the file is missing, takes the maker's value. GetExeVersion gives
 * four dotted numbers starting with the build version. HasNetworkAddress decides from a list of
 * interfaces whether a usable address is up.
 */
#include "common/SellerInfo.h"
#include "platform/Cp949.h"
#include "support/TempProgramFolder.h"

#include <QFile>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Writes SaleInfo.ini into the temporary program folder in CP949. A failed ASSERT only leaves this
// helper, so the calling test goes on.
void writeSaleInfo(const TempProgramFolder& folder, const QString& text)
{
    QFile f(folder.file("SaleInfo.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::encode(text));
}

}

TEST(LoadSellerInfo, WithoutTheFileAllFieldsAreTheMakers)
{
    TempProgramFolder folder;
    // All four fields are preset to x, so the test shows that LoadSellerInfo rewrites every field,
    // not only those it finds.
    SellerInfo = {"x", "x", "x", "x"};
    LoadSellerInfo();
    EXPECT_EQ(SellerInfo.Home, VELONA_MAKER_HOME);
    EXPECT_EQ(SellerInfo.Email, VELONA_MAKER_EMAIL);
    EXPECT_EQ(SellerInfo.Name, "타르빅시스템");
    EXPECT_EQ(SellerInfo.Tel, VELONA_MAKER_TEL);
}

TEST(LoadSellerInfo, EachKeyOfTheFileReplacesItsDefault)
{
    TempProgramFolder folder;
    // Only Name is given, so Tel and Home keep their defaults. The second file, loaded into the
    // same global, sets all four keys.
    writeSaleInfo(folder, "[SalesInfo]\r\nName=미용재료상사\r\n");
    LoadSellerInfo();
    EXPECT_EQ(SellerInfo.Name, "미용재료상사");
    EXPECT_EQ(SellerInfo.Tel, VELONA_MAKER_TEL);
    EXPECT_EQ(SellerInfo.Home, VELONA_MAKER_HOME);

    writeSaleInfo(folder, "[SalesInfo]\r\nHome=www.dealer.kr\r\nEmail=a@dealer.kr\r\nName=대리점\r\nTel=02-123-4567\r\n");
    LoadSellerInfo();
    EXPECT_EQ(SellerInfo.Home, "www.dealer.kr");
    EXPECT_EQ(SellerInfo.Email, "a@dealer.kr");
    EXPECT_EQ(SellerInfo.Name, "대리점");
    EXPECT_EQ(SellerInfo.Tel, "02-123-4567");
}

TEST(GetExeVersion, FourNumbersOfTheBuildVersion)
{
    const QStringList parts = GetExeVersion().split('.');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_TRUE(GetExeVersion().startsWith(VELONA_VERSION));
    for (const auto& p : parts) {
        bool ok = false;
        p.toUInt(&ok);
        // Each of the four parts must parse as an unsigned number.
        EXPECT_TRUE(ok) << p.toStdString();
    }
}

TEST(HasNetworkAddress, NeedsAnAddressOutsideLoopbackOnAnInterfaceThatIsUp)
{
    const QHostAddress loopback("127.0.0.1");
    const QHostAddress hostsLoopback("127.0.1.1");
    const QHostAddress lan("192.168.0.10");
    const QHostAddress lan6("2001:db8::10");
    const QHostAddress linkLocal6("fe80::1");
    struct Case {
        const char* what;
        QList<InterfaceAddresses> interfaces;
        bool expected;
    };
    const Case cases[] = {
        {"no interface", {}, false},
        {"loopback only", {{true, {loopback, QHostAddress("::1")}}}, false},
        {"the host name's 127.0.1.1", {{true, {hostsLoopback}}}, false},
        {"LAN after loopback", {{true, {loopback}}, {true, {lan}}}, true},
        {"LAN before loopback", {{true, {lan}}, {true, {loopback}}}, true},
        {"LAN on an interface that is down", {{true, {loopback}}, {false, {lan}}}, false},
        {"IPv6 link-local only", {{true, {loopback}}, {true, {linkLocal6}}}, false},
        {"global IPv6", {{true, {linkLocal6, lan6}}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasNetworkAddress(c.interfaces), c.expected) << c.what;
}
