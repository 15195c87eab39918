/*
 * Checks the about form in three parts. It checks how memory in kilobytes becomes a whole-megabyte
 * text, and how a kernel type and version become the system line. It also checks that the form
 * reads the dealer's SaleInfo.ini when shown, fills its labels from the collected system info,
 * hands clicked links to the recording shell and closes when its picture is clicked.
 */
#include "shell/uAbout.h"

#include "common/mUrlLabel.h"
#include "platform/SystemInfo.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(AboutMemory, WholeMegabytesWithSeparators)
{
    // 2048 × 1024 KB divided by 1024 gives 2048 MB, written with a thousands comma.
    EXPECT_EQ(MemoryText(2048 * 1024), "2,048 MB");
    EXPECT_EQ(MemoryText(1023 * 1024 + 1000), "1,023 MB");  // the remainder is dropped, not rounded
    // Below 1024 KB no digits are written at all, only the unit.
    EXPECT_EQ(MemoryText(512), " MB");
    // 16 × 1024 × 1024 KB divided by 1024 is 16,384 MB.
    EXPECT_EQ(MemoryText(16 * 1024 * 1024), "16,384 MB");
}

TEST(AboutSystem, TheSystemsNameRunsStraightIntoItsVersion)
{
    struct Case {
        const char* kernelType;
        const char* kernelVersion;
        const char* shown;
    };
    for (const Case& c : {Case{"winnt", "5.1.2600", "Windows NT5.1 (2600.)"},
                          Case{"winnt", "10.0.19045", "Windows NT10.0 (19045.)"},
                          Case{"linux", "6.1.0-18-amd64", "Linux6.1 (0.18-amd64)"},
                          Case{"darwin", "23.4", "Darwin23.4 (0.)"},
                          Case{"", "build 7", "???build 7"}})
        EXPECT_EQ(PlatformName(c.kernelType) + VersionText(c.kernelVersion), c.shown) << c.kernelVersion;
}

TEST(About, ShowsTheDealerAndThePcAndOpensTheLinks)
{
    TempProgramFolder program;
    {
        QFile ini(program.file("SaleInfo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI is written with CRLF line ends into the temporary program folder, and the labels
        // checked below show that the form reads it there when shown.
        ini.write("[SalesInfo]\r\nHome=www.dealer.co.kr\r\nEmail=dealer@dealer.co.kr\r\nName=Dealer\r\nTel=02-123-4567\r\n");
    }
    // Links clicked in the form are recorded in shell.opened rather than opened.
    RecordingShell shell;
    TFrmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "프로그램 정보");
    EXPECT_EQ(about.dspHome->text(), "www.dealer.co.kr");
    EXPECT_EQ(about.dspEmail->text(), "dealer@dealer.co.kr");
    // The e-mail label shows the bare address as its text and keeps the Mailto: prefix only in its
    // URL.
    EXPECT_EQ(about.dspEmail->URL(), "Mailto:dealer@dealer.co.kr");
    EXPECT_EQ(about.dspName->text(), "Dealer");
    EXPECT_EQ(about.dspTel->text(), "02-123-4567");

    const SystemInfo info = CollectSystemInfo();
    EXPECT_FALSE(info.platformName.isEmpty());
    EXPECT_GT(info.physicalMemoryKb, 0);
    // The same concatenation of name and version as in the test above, with no separator.
    EXPECT_EQ(about.Label6->text(), info.platformName + info.version);
    EXPECT_EQ(about.Label7->text(), info.owner);
    EXPECT_TRUE(about.Label15->text().isEmpty());
    EXPECT_TRUE(about.Label8->text().endsWith(" MB"));

    QTest::mouseClick(about.dspEmail, Qt::LeftButton);
    QTest::mouseClick(about.dspHome, Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(shell.opened[0].toString(), "mailto:dealer@dealer.co.kr");
    EXPECT_EQ(shell.opened[1].toString(), "http://www.dealer.co.kr");
    EXPECT_TRUE(about.isVisible());
    // A click on the picture hides the form.
    QTest::mouseClick(about.Image1, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(about.isVisible());
}

}
