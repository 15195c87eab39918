#pragma once
#include "platform/print/Report.h"

// One staff member's month, over the rows of Dm->QrAnalyze; the title names the staff member and
// the month of the reference date ("yyyy-mm-dd").
class TFrmPersonRepInoutChk {
public:
    TFrmPersonRepInoutChk(const QString& staffName, const QString& referenceDate);
    print::ReportDefinition QuickRep1;
};
