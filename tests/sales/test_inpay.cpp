/*
 * Tests the payment form that the customer screen opens by key or button. The parameterised test
 * fills the form for each PaymentCase, applies it, and then checks the new Sales row, the
 * customer's totals, the hand-over values LastVisitDate, LastVisitTotal and LastVisitPoints,
 * InpayFlag and the emptied MemTable. The other test checks what keeps the form open and that
 * Cancel or Escape leaves no row and resets InpayFlag.
 */
#include "PaymentFixture.h"
#include "support/Typing.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "sales/uInPay.h"

#include <QComboBox>
#include <QPushButton>

namespace {

class InPayTest : public PaymentTest {};

// One payment scenario, holding what is entered in the form and everything expected after Apply.
struct PaymentCase {
    const char* name;
    Qt::Key key;  // of the customer screen
    const char* caption;
    QDate date;
    const char* inPay;
    const char* payKind;
    const char* points;
    const char* row;  // Gjong/OutPay/InPay/MiPay/BonusPoint/Paygubun/GDate/GMonth/Damdang/DamdangPay
    // The customer's Outpay, MiPay and BonusJanPay after the payment.
    double outpay, miPay, bonus;
    const char* lastDate;
    int incount;
    // The expected LastVisitTotal and LastVisitPoints, with handoverDate the month and day of the
    // entered date, so 2026-01-15 becomes "0115".
    double handoverTotal, handoverPoints;
    const char* handoverDate;
};

// A receivable of 30,000 lowers MiPay from 350,000 to 320,000 and leaves Outpay at 570,000. A
// deposit of 300,000 raises Outpay to 870,000 and the points to 1,000 + 330,000 = 331,000.
const PaymentCase PaymentCases[] = {
    {"receivable", Qt::Key_F5, "미수금 입금처리", QDate(2026, 3, 2), "30000", "카드", "0",
     "입금/0.0/30000.0/-30000.0/0.0/카드/2026-03-02/2026-03//", 570000, 320000, 1000, "2026-03-02", 6, 30000, 0,
     "0302"},
    // Dated before the last visit: written with that date, and no visit counted.
    {"deposit", Qt::Key_F3, "정액 등록", QDate(2026, 1, 15), "300,000", "현금", "330000",
     "정액/300000.0/300000.0/0.0/330000.0/현금/2026-01-15/2026-01/박실장/3000.0", 870000, 350000, 331000,
     "2026-02-01", 5, 300000, 330000, "0115"},
};

class PaymentFormTest : public InPayTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(PaymentFormTest, ThePaymentRowAndTheCustomerMoveTogether)
{
    const PaymentCase& c = GetParam();
    // A row is placed in MemTable beforehand, so the checks that it is empty both when the form
    // opens and after it closes mean the form cleared it.
    TMemTable& mem = *dm->MemTable;
    mem.Append();
    mem.FieldByName("clinicname").SetAsString("지난 방문");
    mem.Post();
    // The callback is registered first and runs when the key press below opens the form.
    onForm<TFrmInPay>([&](TFrmInPay* f) {
        EXPECT_EQ(f->windowTitle(), c.caption);
        EXPECT_EQ(f->CustomerName->text(), "이두리");
        EXPECT_EQ(box(f, "Gono")->text(), "00002");
        EXPECT_EQ(f->DateBox()->Date(), QDate(2026, 3, 2));
        EXPECT_EQ(f->DBComboBox1->currentText(), "현금");
        EXPECT_EQ(mem.RecordCount(), 0);
        f->DateBox()->SetDate(c.date);
        TypeInto(box(f, "SangpumName"), "지난달 잔금");
        TypeInto(box(f, "InPay"), c.inPay);
        f->DBComboBox1->setCurrentText(c.payKind);
        TypeInto(box(f, "BonusPoint"), c.points);
        // Only the deposit form has a staff box; the receivable case therefore expects empty staff
        // and incentive fields in its row.
        if (auto* staff = f->findChild<QComboBox*>("Damdang")) {
            staff->setCurrentText("박실장");
            TypeInto(box(f, "DamdangPay"), "3000");
        }
        f->BtnApply()->click();
        EXPECT_FALSE(f->isVisible());
    });
    // The key on the customer grid opens the form for customer 00002.
    press(screen->DBGrid1, c.key);

    // The table starts with one Sales row, so the payment must add exactly one, numbered 2.
    EXPECT_EQ(count("Sales"), 2);
    EXPECT_EQ(value("SELECT Gjong || '/' || OutPay || '/' || InPay || '/' || MiPay || '/' || BonusPoint || '/' || "
                    "Paygubun || '/' || GDate || '/' || GMonth || '/' || IFNULL(Damdang, '') || '/' || "
                    "IFNULL(DamdangPay, '') FROM Sales WHERE No = 2")
                  .toString(),
              c.row);
    EXPECT_EQ(value("SELECT Gono || SangpumName FROM Sales WHERE No = 2").toString(), "00002지난달 잔금");
    EXPECT_EQ(customer("00002", "Outpay"), c.outpay);
    EXPECT_EQ(customer("00002", "MiPay"), c.miPay);
    EXPECT_EQ(customer("00002", "BonusJanPay"), c.bonus);
    EXPECT_EQ(customerText("00002", "LastDate"), c.lastDate);
    EXPECT_EQ(customer("00002", "Incount"), c.incount);
    // Customer 00001 must be left unchanged.
    EXPECT_EQ(customer("00001", "MiPay"), 0);
    EXPECT_EQ(LastVisitDate, c.handoverDate);
    EXPECT_EQ(LastVisitTotal, c.handoverTotal);
    EXPECT_EQ(LastVisitPoints, c.handoverPoints);
    EXPECT_EQ(InpayFlag, 1);
    EXPECT_EQ(mem.RecordCount(), 0);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
}

// Each instance is named after its case, for example "deposit".
INSTANTIATE_TEST_SUITE_P(Forms, PaymentFormTest, ::testing::ValuesIn(PaymentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InPayTest, NoPaymentKindOrNoAmountKeepsTheFormOpenAndCancelClearsTheCardStep)
{
    onForm<TFrmInPay>([&](TFrmInPay* f) {
        TypeInto(box(f, "InPay"), "10000");
        // An empty payment kind and "신용카드" must both be refused with the same message.
        for (const QString& kind : {QString(), QString("신용카드")}) {
            f->DBComboBox1->setCurrentText(kind);
            f->BtnApply()->click();
            EXPECT_EQ(dialogs.last(), "입금구분을 선택하세요");
            EXPECT_TRUE(f->isVisible());
        }
        f->DBComboBox1->setCurrentText("카드");
        // Clearing the points box makes it not a number, and Apply must refuse that as well.
        box(f, "BonusPoint")->selectAll();
        QTest::keyClick(box(f, "BonusPoint"), Qt::Key_Backspace);
        f->BtnApply()->click();
        EXPECT_EQ(dialogs.last(), "적립금을(를) 숫자로 입력하세요.");
        EXPECT_TRUE(f->isVisible());
        f->BtnCancel()->click();
    });
    screen->btnInpay->click();

    EXPECT_EQ(count("Sales"), 1);
    // After Cancel nothing is written: one Sales row, MiPay still 350,000, and DbSales back in
    // Browse.
    EXPECT_EQ(customer("00002", "MiPay"), 350000);
    EXPECT_EQ(InpayFlag, 0);
    EXPECT_EQ(dm->DbSales->State(), db::DataSetState::Browse);

    // Closing the deposit form by Escape is a cancel too.
    InpayFlag = 1;
    // The flag is set to 1 beforehand, so closing with Escape is seen to reset it to 0.
    onForm<TFrmInPay>([&](TFrmInPay* f) { QTest::keyClick(f, Qt::Key_Escape); });
    screen->btnPreInpay->click();
    EXPECT_EQ(count("Sales"), 1);
    EXPECT_EQ(InpayFlag, 0);
}

}
