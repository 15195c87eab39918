#pragma once
#include "cashbook/AccountReport.h"

// The cash book of a period, entry by entry, with the sign-off boxes.
class TFrmAccountReport1 : public AccountReport {
public:
    TFrmAccountReport1();
};
