#pragma once
#include "cashbook/AccountReport.h"

// The totals of a period per category code and name.
class TFrmAccountReport2 : public AccountReport {
public:
    TFrmAccountReport2();
};
