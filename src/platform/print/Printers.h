#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace print {

// The printers of the system in the order the system gives them.
QStringList PrinterNames();
// Replaces the system's list (tests); an empty function restores it.
void SetPrinterNamesSource(std::function<QStringList()> source);

// The receipt printer's position in PrinterNames(), as the settings store it in "Velona.ini"
// ([Printer] indx; 0 without the file or the key).
int StoredPrinterIndex();
// Throws IniWriteError when the file cannot be written.
void StorePrinterIndex(int index);

struct PrinterChoice {
    QString name;
    QString error;   // a Korean message when there is no printer to use
    bool Ok() const { return error.isEmpty(); }
};
// The stored printer, or why there is none.
PrinterChoice ChosenPrinter();

}
