#pragma once
#include "platform/print/Report.h"

// The goods received, returned and paid in a period, from the rows of Dm.QrAnalyze (Gdate,
// CompanyName, SangpumCode, SangpumName, Su, Danga, SumPay), with their sum.
struct TFrmRepSangIO {
    QString Title;
    print::ReportDefinition Definition() const;
};

// What a goods-received row is: "입고", "반품" (a negative quantity or amount) or "결제" (a payment).
QString GoodsRowKind(const QString& sangpumName, int su, double sumPay);
