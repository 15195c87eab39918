#include "shell/Wiring.h"

#include "analysis/uAnalyze.h"
#include "customers/uCustomer.h"

#include <gtest/gtest.h>

// The program's start-up leaves no seam that a menu or a button reaches unfilled.
TEST(Wiring, StartUpFillsEverySeam)
{
    WireSeams();
    EXPECT_TRUE(ShowSuremRecipients);
    EXPECT_TRUE(ShowXroshotRecipients);
    EXPECT_TRUE(ShowEmailRecipients);
    using namespace CustomerSeams;
    for (Seam<void()>* seam : {&OpenPrepaid, &OpenPreInPay, &OpenInPay}) {
        EXPECT_TRUE(*seam);
        *seam = nullptr;
    }
    EXPECT_TRUE(EditPrepaid);
    EditPrepaid = nullptr;
    ShowSuremRecipients = nullptr;
    ShowXroshotRecipients = nullptr;
    ShowEmailRecipients = nullptr;
}
