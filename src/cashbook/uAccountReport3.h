#pragma once
#include "cashbook/AccountReport.h"

// The entries of a period per category, numbered, with subtotals and counts.
class TFrmAccountReport3 : public AccountReport {
public:
    TFrmAccountReport3();
};
