#pragma once
#include "platform/print/Report.h"

// A month's hours per staff member, over the totals in Dm->QrAnalyze; the title names the month of
// the reference date ("yyyy-mm-dd").
class TFrmSumRepInoutChk {
public:
    explicit TFrmSumRepInoutChk(const QString& referenceDate);
    print::ReportDefinition QuickRep1;
};
