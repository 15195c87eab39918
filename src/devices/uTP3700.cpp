/*
 * Keeps one TDumyClass as the program's TP3XX driver, handed out through the TP3XXApi interface.
 */
#include "devices/uTP3700.h"

#include "devices/TP3XXProcess.h"

namespace {

// QPointer becomes null once the object is deleted, by FreeTP3XXDriver or by its owner.
QPointer<TDumyClass> driver;

}

bool CreateTP3XXDriver(QObject* owner)
{
    // Creates the driver only when there is none, and reports true either way.
    if (!driver)
        driver = new TDumyClass(owner);
    return true;
}

void FreeTP3XXDriver()
{
    // Deleting a null pointer does nothing, so this may be called when no driver exists.
    delete driver.data();
}

TP3XXApi* TP3XXDriver()
{
    return driver.data();
}
