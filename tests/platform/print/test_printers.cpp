/*
 * Tests how the printer is chosen: names come from a replaceable source, and the Printer/indx
 * entry in Velona.ini picks one by position. The first printer is used when the file doesn't
 * exist. An empty list or an index outside the list gives a message instead of a printer, and
 * PrintOnChosenPrinter shows that message and returns false. TearDown puts the system list back
 * after each test.
 */
#include "platform/IniFile.h"
#include "platform/print/Output.h"
#include "platform/print/Printers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

#include <QPrinterInfo>

#include <gtest/gtest.h>

namespace {

class PrinterChoiceTest : public ::testing::Test {
protected:
    // An empty function sets the printer list back to the system's own list.
    void TearDown() override { print::SetPrinterNamesSource({}); }
    void installPrinters(const QStringList& names)
    {
        print::SetPrinterNamesSource([names] { return names; });
    }
    void storeIndex(int index) { IniFile(folder.file("Velona.ini")).WriteInteger("Printer", "indx", index); }

    TempProgramFolder folder;
};

}

TEST_F(PrinterChoiceTest, StoredIndexPicksFromTheListFirstWithoutTheFile)
{
    installPrinters({"사무실 레이저", "영수증 프린터", "PDF"});
    // With no ini file, index 0 picks the first name.
    EXPECT_EQ(print::ChosenPrinter().name, "사무실 레이저");
    storeIndex(2);
    EXPECT_EQ(print::ChosenPrinter().name, "PDF");
    EXPECT_TRUE(print::ChosenPrinter().Ok());
    print::StorePrinterIndex(1);
    // StorePrinterIndex writes the index to the same ini entry that ChosenPrinter reads.
    EXPECT_EQ(IniFile(folder.file("Velona.ini")).ReadString("Printer", "indx", ""), "1");
    EXPECT_EQ(print::ChosenPrinter().name, "영수증 프린터");
}

TEST_F(PrinterChoiceTest, NoPrinterOrAnIndexOutsideTheListIsAMessage)
{
    installPrinters({});
    EXPECT_FALSE(print::ChosenPrinter().Ok());
    EXPECT_EQ(print::ChosenPrinter().error, "설치된 프린터가 없습니다.\r프린터를 설치한 후 다시 출력하세요.");

    installPrinters({"하나", "둘"});
    // Both one past the end of a two-name list and a negative index count as not found.
    for (int index : {2, -1}) {
        storeIndex(index);
        const print::PrinterChoice choice = print::ChosenPrinter();
        EXPECT_TRUE(choice.name.isEmpty());
        EXPECT_EQ(choice.error, "선택한 프린터를 찾을 수 없습니다.\r기초설정에서 프린터를 다시 선택하세요.");
    }
}

TEST_F(PrinterChoiceTest, PrintingWithoutAUsablePrinterShowsWhyAndReturnsFalse)
{
    print::Document document;
    document.pages.append(print::Page{{print::Text(QPointF(30, 40), "영  수  증    ", {})}});
    ScriptedDialogs dialogs;

    installPrinters({});
    EXPECT_FALSE(print::PrintOnChosenPrinter(document));
    EXPECT_EQ(dialogs.last(), "설치된 프린터가 없습니다.\r프린터를 설치한 후 다시 출력하세요.");

    // A printer that left the system since the list was read.
    installPrinters({"없어진 프린터"});
    // The name is on the replacement list but not installed, so the message gives that name.
    EXPECT_FALSE(print::PrintOnChosenPrinter(document));
    EXPECT_EQ(dialogs.last(), "선택한 프린터를 찾을 수 없습니다.\r없어진 프린터");
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().last().kind, Dialogs::Kind::Error);
}

TEST_F(PrinterChoiceTest, WithoutAReplacementTheSystemListIsUsed)
{
    installPrinters({"가짜"});
    print::SetPrinterNamesSource({});
    EXPECT_EQ(print::PrinterNames(), QPrinterInfo::availablePrinterNames());
}
