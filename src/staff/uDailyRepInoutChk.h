#pragma once
#include "platform/print/Report.h"

// One day's attendance of every staff member, over the rows of Dm->QrAnalyze.
class TFrmDailyRepInoutChk {
public:
    TFrmDailyRepInoutChk();
    print::ReportDefinition QuickRep1;
};
