#pragma once
#include "devices/TP3XXCommon.h"

class QObject;

// The program's one driver: created once by the customer screen's device set-up (later calls do
// nothing) and freed, its port closed, when the screen goes.
bool CreateTP3XXDriver(QObject* owner);
void FreeTP3XXDriver();
// The driver, or null when none was created.
TP3XXApi* TP3XXDriver();
