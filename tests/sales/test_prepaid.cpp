/*
 * Drives the package registration form through PaymentTest's fixture, as a user would: each test
 * hands the form's play to onForm, then opens the form with a key on a customer grid or with the
 * registry button. It then checks the Registry rows, the customer's totals in Gomast, the memory
 * table of last lines and the globals the form hands back. All tests start from the same data:
 * customer 00002 has two packages, takings of 570,000, a receivable of 350,000, five visits and
 * InpayFlag at 7. Successful writes, refused input, a cancel, an edit and a database write that
 * fails on the customer table are each traced to these figures.
 */
#include "PaymentFixture.h"
#include "support/Typing.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "sales/uPrepaid.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Adds a pick from the treatment catalogue and a count of package rows to the payment fixture.
class PrepaidTest : public PaymentTest {
protected:
    // Picks the treatment kind nearest the typed name from the catalogue page.
    static void pick(TFrmPrepaid* f, const QString& name)
    {
        TypeInto(f->DBEdit3, name);
        // Enter on the kind box with a typed name turns the notebook to page 1, the catalogue
        // grid. Enter on the grid takes the highlighted kind and turns back to page 0, so both
        // page checks fail if the pick does not happen.
        QTest::keyClick(f->DBEdit3, Qt::Key_Return);
        EXPECT_EQ(f->Notebook->currentIndex(), 1);
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        EXPECT_EQ(f->Notebook->currentIndex(), 0);
    }
    // Counts every Registry row of every customer. The fixture starts with 2, so a third row is
    // the one a test wrote.
    int packages() { return count("Registry"); }
};

TEST_F(PrepaidTest, ANewPackageFromThePickWithPartPaidMovesTheCustomer)
{
    // A row already in the memory table shows that the write replaces its contents: afterwards it
    // holds only the new package.
    TMemTable& mem = *dm->MemTable;
    mem.Append();
    mem.FieldByName("clinicname").SetAsString("지난 방문");
    mem.Post();
    onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
        EXPECT_EQ(f->windowTitle(), "크리닉 등록");
        EXPECT_EQ(f->DateBox()->Date(), QDate(2026, 3, 2));
        EXPECT_EQ(box(f, "Gono")->text(), "00002");
        // The pick fills the row from the catalogue's kind 2: price 300,000, 10 uses and staff pay
        // 30,000. The paid amount starts at the full price until it is typed over.
        pick(f, "피");
        db::DataSet& row = *dm->DbRegistry;
        EXPECT_EQ(row.FieldByName("Code").AsInteger(), 2);
        EXPECT_EQ(box(f, "ClinicName")->text(), "피부관리");
        EXPECT_EQ(row.FieldByName("OutPay").AsFloat(), 300000);
        EXPECT_EQ(row.FieldByName("InPay").AsFloat(), 300000);
        EXPECT_EQ(row.FieldByName("OutCnt").AsInteger(), 10);
        EXPECT_EQ(row.FieldByName("JanCnt").AsInteger(), 10);
        EXPECT_EQ(row.FieldByName("Damdangpay").AsFloat(), 30000);
        EXPECT_EQ(f->findChild<QComboBox*>("PayGubun")->currentText(), "현금");
        EXPECT_FALSE(f->findChild<QComboBox*>("PayGubun")->isEditable());
        // Paying 100,000 of the 300,000 leaves 300,000 − 100,000 = 200,000 owing, both on the row
        // and on the customer.
        TypeInto(box(f, "InPay"), "100,000");
        f->findChild<QComboBox*>("Damdang")->setCurrentText("김실장");
        f->BtnApply()->click();
        EXPECT_FALSE(f->isVisible());
    });
    // F2 on the customer grid opens the form for a new package, and the play registered above runs
    // once the form shows.
    press(screen->DBGrid1, Qt::Key_F2);

    EXPECT_EQ(packages(), 3);
    EXPECT_EQ(value("SELECT GDate || ' ' || GMonth || ' ' || GTime || ' ' || GWeek || ' ' || ClinicName || ' ' || "
                    "Damdang || ' ' || PayGubun FROM Registry WHERE No = 3")
                  .toString(),
              "2026-03-02 2026-03 10:15 월 피부관리 김실장 현금");
    EXPECT_EQ(value("SELECT InPay FROM Registry WHERE No = 3").toDouble(), 100000);
    EXPECT_EQ(value("SELECT MiPay FROM Registry WHERE No = 3").toDouble(), 200000);
    // The full price goes into takings and only the unpaid part into the receivable. Points stay
    // as they were, since a package earns none. The visit count goes from 5 to 6 because the date
    // is later than the last visit.
    EXPECT_EQ(customer("00002", "Outpay"), 570000 + 300000);
    EXPECT_EQ(customer("00002", "MiPay"), 350000 + 200000);
    EXPECT_EQ(customer("00002", "BonusJanPay"), 1000);
    EXPECT_EQ(customerText("00002", "LastDate"), "2026-03-02");
    EXPECT_EQ(customer("00002", "Incount"), 6);
    EXPECT_EQ(customer("00001", "Outpay"), 90000);
    ASSERT_EQ(mem.RecordCount(), 1);
    mem.First();
    EXPECT_EQ(mem.FieldByName("clinicname").AsString(), "피부관리");
    EXPECT_EQ(mem.FieldByName("jancnt").AsInteger(), 10);
    // The memory table's row keeps the name and the uses left, with no code.
    EXPECT_TRUE(mem.FieldByName("code").IsNull());
    // The date handed back holds month and day as four digits. The total and points are zero
    // because no visit was written, and InpayFlag moves from the fixture's 7 to 1.
    EXPECT_EQ(LastVisitDate, "0302");
    EXPECT_EQ(LastVisitTotal, 0);
    EXPECT_EQ(LastVisitPoints, 0);
    EXPECT_EQ(InpayFlag, 1);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
}

TEST_F(PrepaidTest, ARegistrationOnOrBeforeTheLastVisitCountsNoVisit)
{
    // One date falls on the customer's last visit and one before it. Neither is a later visit, so
    // Incount stays at 5 and LastDate keeps its value, while the weekday is still worked out from
    // each date.
    for (const QDate& date : {QDate(2026, 2, 1), QDate(2026, 1, 5)}) {
        onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
            f->DateBox()->SetDate(date);
            pick(f, "필");
            f->BtnApply()->click();
        });
        screen->btnRegistry->click();
    }
    EXPECT_EQ(value("SELECT GROUP_CONCAT(GDate || '/' || GWeek) FROM Registry WHERE No > 2").toString(),
              "2026-02-01/일,2026-01-05/월");
    // Both packages are fully paid, so takings grow by 2 × 150,000 and the receivable is
    // unchanged.
    EXPECT_EQ(customer("00002", "Outpay"), 570000 + 2 * 150000);
    EXPECT_EQ(customer("00002", "MiPay"), 350000);
    EXPECT_EQ(customerText("00002", "LastDate"), "2026-02-01");
    EXPECT_EQ(customer("00002", "Incount"), 5);
}

TEST_F(PrepaidTest, EditingAPackageChangesOnlyThePackageRow)
{
    // Moving the registry cursor to its last row makes the form open in edit on that package.
    dm->DbRegistry->Last();  // the second package: 피부관리, 100,000 of 300,000 paid
    onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
        EXPECT_EQ(f->windowTitle(), "크리닉 수정");
        EXPECT_EQ(f->DateBox()->Date(), QDate(2026, 2, 1));
        EXPECT_TRUE(f->DBEdit3->isReadOnly());
        EXPECT_TRUE(box(f, "OutPay")->isReadOnly());
        // No pick while editing: Enter goes on to the next box.
        QTest::keyClick(f->DBEdit3, Qt::Key_Return);
        EXPECT_EQ(f->Notebook->currentIndex(), 0);
        TypeInto(box(f, "InPay"), "300000");
        TypeInto(box(f, "JanCnt"), "9");
        f->BtnApply()->click();
    });
    screen->DBGrid2->setFocus();
    // F1 on the package grid opens the form in edit on the row under the cursor.
    press(screen->DBGrid2, Qt::Key_F1);

    EXPECT_EQ(packages(), 2);
    // Only the paid amount, what is owed and the uses left change. Owed becomes 300,000 − 300,000
    // = 0, while the date, time and price keep their values.
    EXPECT_EQ(value("SELECT InPay || '/' || MiPay || '/' || JanCnt || '/' || GTime || '/' || GDate || '/' || OutPay "
                    "FROM Registry WHERE No = 2")
                  .toString(),
              "300000.0/0.0/9/10:15/2026-02-01/300000.0");
    EXPECT_EQ(value("SELECT InPay || '/' || MiPay || '/' || JanCnt FROM Registry WHERE No = 1").toString(),
              "100000.0/100000.0/3");
    // The edit moves none of the customer's totals and counts no visit, even though the row now
    // owes 100,000 less.
    EXPECT_EQ(customer("00002", "MiPay"), 350000);
    EXPECT_EQ(customer("00002", "Outpay"), 570000);
    EXPECT_EQ(customer("00002", "Incount"), 5);
    EXPECT_EQ(customerText("00002", "LastDate"), "2026-02-01");
    EXPECT_EQ(LastVisitDate, "0201");
    EXPECT_EQ(InpayFlag, 1);
    EXPECT_EQ(dm->MemTable->RecordCount(), 1);
}

TEST_F(PrepaidTest, BadInputKeepsTheFormOpenAndCancelWritesNothing)
{
    onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
        // With nothing picked the price box is empty, so the number check on the amount refuses
        // the form and it stays open.
        f->BtnApply()->click();  // no kind picked: no price
        EXPECT_EQ(dialogs.last(), "금액을(를) 숫자로 입력하세요.");
        EXPECT_TRUE(f->isVisible());
        pick(f, "얼");
        // A typed unit after the digits fails the conversion to a number, and the form stays open
        // with its message.
        TypeInto(box(f, "InPay"), "10만원");
        f->BtnApply()->click();
        EXPECT_EQ(dialogs.last(), "'10만원'은(는) 올바른 숫자이(가) 아닙니다.");
        EXPECT_TRUE(f->isVisible());
        // Escape on the catalogue comes back without taking anything.
        TypeInto(f->DBEdit3, "필");
        QTest::keyClick(f->DBEdit3, Qt::Key_Return);
        QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
        EXPECT_EQ(f->Notebook->currentIndex(), 0);
        // Code 1 is still the earlier pick, so leaving the catalogue with Escape took nothing.
        EXPECT_EQ(dm->DbRegistry->FieldByName("Code").AsInteger(), 1);
        f->BtnCancel()->click();
    });
    screen->btnRegistry->click();

    EXPECT_EQ(packages(), 2);
    EXPECT_EQ(customer("00002", "Outpay"), 570000);
    EXPECT_EQ(customer("00002", "MiPay"), 350000);
    // Cancel writes nothing: the row goes back to browse and InpayFlag keeps the fixture's 7.
    EXPECT_EQ(InpayFlag, 7);  // the hand-over is left as it was
    EXPECT_EQ(dm->DbRegistry->State(), db::DataSetState::Browse);
}

TEST_F(PrepaidTest, APackageTypedWithoutAPickIsPaidInCash)
{
    onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
        EXPECT_EQ(f->findChild<QComboBox*>("PayGubun")->currentText(), "현금");
        // A name typed by hand, with no catalogue pick, is taken as it stands. Price and paid
        // amount are typed too, and the pay kind stays at its cash default.
        TypeInto(f->DBEdit3, "바디");
        TypeInto(box(f, "OutPay"), "80000");
        TypeInto(box(f, "InPay"), "80000");
        f->BtnApply()->click();
    });
    screen->btnRegistry->click();
    EXPECT_EQ(value("SELECT ClinicName || '/' || PayGubun || '/' || MiPay FROM Registry WHERE No = 3").toString(),
              "바디/현금/0.0");
}

TEST_F(PrepaidTest, AFailedCustomerWriteLeavesBothTablesAsBeforeAndTheFormReady)
{
    // The trigger makes any update of the customer table abort, so the write fails after the
    // package row would already have been inserted.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Gomast BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
        pick(f, "피");
        TypeInto(box(f, "InPay"), "120000");
        f->BtnApply()->click();
        EXPECT_TRUE(dialogs.last().startsWith("크리닉을 등록하지 못했습니다. 아무것도 저장되지 않았습니다."))
            << dialogs.last().toStdString();
        EXPECT_TRUE(f->isVisible());
        // The failed write left both tables untouched: there is no third package and no customer
        // total moved, so the row and the customer change together or not at all.
        EXPECT_EQ(packages(), 2);
        EXPECT_EQ(customer("00002", "Outpay"), 570000);
        EXPECT_EQ(customer("00002", "MiPay"), 350000);
        EXPECT_EQ(InpayFlag, 7);
        // The form still holds what was typed; once the fault is gone the package is written once.
        EXPECT_EQ(box(f, "ClinicName")->text(), "피부관리");
        // The row still holds the typed amount, so a second Apply writes it once without retyping
        // anything.
        EXPECT_EQ(dm->DbRegistry->FieldByName("InPay").AsFloat(), 120000);
        dm->Database.Exec("DROP TRIGGER fail");
        f->BtnApply()->click();
        EXPECT_FALSE(f->isVisible());
    });
    screen->btnRegistry->click();

    EXPECT_EQ(packages(), 3);
    // One row is written after the retry, owing 300,000 − 120,000 = 180,000, and the customer's
    // totals move by the same amounts.
    EXPECT_EQ(value("SELECT MiPay FROM Registry WHERE No = 3").toDouble(), 180000);
    EXPECT_EQ(customer("00002", "MiPay"), 350000 + 180000);
    EXPECT_EQ(customer("00002", "Outpay"), 570000 + 300000);
    EXPECT_EQ(InpayFlag, 1);
}

}
