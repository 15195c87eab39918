#pragma once
#include "platform/print/Report.h"

// The goods received, returned and paid per supplier, from the rows of Dm.QrAnalyze (Code, Sangho,
// tel, fax, Gdate, SangpumName, Danga, su, SumPay), with each supplier's count of rows.
struct TFrmRepCompanyIO {
    QString Title;
    print::ReportDefinition Definition() const;
};
