/*
 * Lists the system's printers, unless a test has put its own list source in place, and reads and
 * writes the receipt printer's index in the PC's settings file. ChosenPrinter joins the two and
 * gives a message instead of a name when the list is empty or the index falls outside it.
 */
#include "platform/print/Printers.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QPrinterInfo>

namespace {

std::function<QStringList()>& namesSource()
{
    static std::function<QStringList()> source;
    return source;
}

}

namespace print {

QStringList PrinterNames()
{
    return namesSource() ? namesSource()() : QPrinterInfo::availablePrinterNames();
}

void SetPrinterNamesSource(std::function<QStringList()> source)
{
    namesSource() = std::move(source);
}

int StoredPrinterIndex()
{
    return IniFile(PcSettingsFile()).ReadInteger("Printer", "indx", 0);
}

void StorePrinterIndex(int index)
{
    IniFile(PcSettingsFile()).WriteInteger("Printer", "indx", index);
}

PrinterChoice ChosenPrinter()
{
    const QStringList names = PrinterNames();
    if (names.isEmpty())
        return {{}, "설치된 프린터가 없습니다.\r프린터를 설치한 후 다시 출력하세요."};
    const int index = StoredPrinterIndex();
    // An index saved while more printers were installed lands here, e.g. a stored 2 with only two
    // names now listed.
    if (index < 0 || index >= names.size())
        return {{}, "선택한 프린터를 찾을 수 없습니다.\r기초설정에서 프린터를 다시 선택하세요."};
    return {names[index], {}};
}

}
