/*
 * Tests of the stock screen TFrmSangpumIO and the supplier payment dialog it opens. The screen's
 * supplier grid drives the supplier details and the receipt list, while the issue list is not
 * filtered by supplier. StockScreenTest adds receipts and issues on top of the StockFixture data,
 * shows the screen with the supplier grid focused, and destroys the screen before the fixture's
 * own teardown. Payments go through onNextModal, which hands the next modal dialog to a callback
 * that fills it and presses a button. The tests then check the "결제 처리" row written to SangpumIn
 * and the balance owed to the supplier, with failOn and heal injecting a failure.
 */
#include "StockFixture.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "stock/uCompany.h"
#include "stock/uCompanyOutpay.h"
#include "stock/uSangpumIO.h"
#include "stock/uSangpumOut.h"
#include "stock/uSangpumipgo.h"
#include "stock/uSelectPrnSangIpgo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class StockScreenTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // Supplier 1 gets two receipts and supplier 3 gets one, which is why the receipt count
        // changes from 2 to 1 when the selection moves.
        AddRow(dm->DbSangpumIn, {{"GDate", "2026-03-01"}, {"Companycode", 1}, {"SangpumName", "수분크림"}, {"Su", 3}});
        AddRow(dm->DbSangpumIn, {{"GDate", "2026-03-01"}, {"Companycode", 3}, {"SangpumName", "앰플"}, {"Su", 1}});
        AddRow(dm->DbSangpumIn, {{"GDate", "2026-02-01"}, {"Companycode", 1}, {"SangpumName", "선크림"}, {"Su", 2}});
        AddRow(dm->DbSangpumOut, {{"GDate", "2026-03-01"}, {"Code", 1}, {"Su", 4}});
        AddRow(dm->DbSangpumOut, {{"GDate", "2026-01-09"}, {"Code", 2}, {"Su", -1}});
        screen = std::make_unique<TFrmSangpumIO>();
        screen->show();
        // The supplier grid needs focus because F5, Insert and Return are sent to it as key
        // clicks.
        screen->DBGrid1->setFocus();
        // processEvents lets the show and the focus change take effect before a test sends keys.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        screen.reset();
        StockFixture::TearDown();
    }
    void selectSupplierRow(int row)
    {
        // Column 1 gives a valid cell. Moving the current index moves the supplier record, and
        // processEvents lets the details and receipts follow.
        screen->DBGrid1->setCurrentIndex(screen->DBGrid1->model()->index(row, 1));
        QApplication::processEvents();
    }
    // The payment dialog that the next F5 or "결제" opens: its date and amount typed, then a button.
    void pay(const QString& typed, const QDate& date, bool apply = true)
    {
        // Every payment test expects the dialog to open dated 2026-03-02 before the date is
        // changed.
        onNextModal([=, this](QDialog* d) {
            auto* dialog = static_cast<TFrmCompanyOutpay*>(d);
            EXPECT_EQ(dialog->DateEdit1->Date(), QDate(2026, 3, 2));
            dialog->DateEdit1->SetDate(date);
            dialog->DBEdit2->setFocus();
            // selectAll makes the typed keys replace any amount already in the box. keyClicks goes
            // through the box's input filter, so refused characters are dropped as they would be
            // for a user.
            dialog->DBEdit2->selectAll();
            QTest::keyClicks(dialog->DBEdit2, typed);
            (apply ? dialog->BitBtn1 : dialog->BitBtn2)->click();
        });
    }
    QString detail(int i) { return screen->Details[i]->text(); }

    std::unique_ptr<TFrmSangpumIO> screen;
};

TEST_F(StockScreenTest, TheSupplierGridDrivesDetailsAndReceiptsButNotIssues)
{
    EXPECT_EQ(detail(0), "가나상사");
    EXPECT_EQ(detail(2), "02-111-2222");
    // detail(6) is the supplier's balance, 120,000 for the first supplier.
    EXPECT_EQ(detail(6), "120,000");
    EXPECT_EQ(dm->DbSangpumIn->RecordCount(), 2);
    // The issue list is not tied to the supplier: its current row is the January issue, which
    // belongs to no receipt supplier.
    EXPECT_EQ(dm->DbSangpumOut->FieldByName("GDate").AsString(), "2026-01-09");

    selectSupplierRow(2);
    EXPECT_EQ(detail(0), "마바무역");
    EXPECT_EQ(detail(6), "50,000");
    EXPECT_EQ(dm->DbSangpumIn->RecordCount(), 1);
    EXPECT_EQ(dm->DbSangpumIn->FieldByName("SangpumName").AsString(), "앰플");
    // Another supplier narrows the receipts to its one row, but the issue list still shows both
    // issues.
    EXPECT_EQ(dm->DbSangpumOut->RecordCount(), 2);
    EXPECT_EQ(screen->PageControl1->tabText(0), "입고 내역");
    EXPECT_EQ(screen->PageControl1->tabText(1), "매장 출고");
}

TEST_F(StockScreenTest, APaymentWritesItsRowAndLowersTheBalanceShownAtOnce)
{
    pay("50000", QDate(2026, 2, 28));
    // F5 on the supplier grid opens the payment dialog, as the "결제" button does further down.
    QTest::keyClick(screen->DBGrid1, Qt::Key_F5);
    // The payment row has the typed date and its month, the supplier, empty product fields, the
    // fixed name, zero price and quantity, and the amount in SumPay.
    EXPECT_EQ(rows("SELECT GDate, GMonth, Companycode, CompanyName, SangpumCode, BarCode, SangpumName, Danga, Su, SumPay "
                   "FROM SangpumIn WHERE SangpumName = '결제 처리'"),
              "2026-02-28|2026-02|1|가나상사|||결제 처리|0|0|50000");
    // 120000 - 50000 = 70000, and the details show the new balance without the supplier being
    // selected again.
    EXPECT_EQ(owed(1), 70000);
    EXPECT_EQ(detail(6), "70,000");

    // More than is owed leaves a negative balance.
    pay("90000", QDate(2026, 3, 2));
    screen->btnPay->click();
    // 70000 - 90000 = -20000; the amount is not capped at the balance.
    EXPECT_EQ(owed(1), -20000);
}

TEST_F(StockScreenTest, SignsAndSeparatorsCannotBeTypedAndNoAmountPaysZero)
{
    // The box drops '-', ',' and '.', so "-5,0.0" arrives as "500", and 120000 - 500 = 119500.
    pay("-5,0.0", QDate(2026, 3, 2));
    screen->btnPay->click();
    EXPECT_EQ(value("SELECT SumPay FROM SangpumIn WHERE SangpumName = '결제 처리'").toDouble(), 500);
    EXPECT_EQ(owed(1), 119500);

    // An empty amount still writes a row, with SumPay 0, and leaves the balance unchanged.
    chooseSupplier(2);
    pay("", QDate(2026, 3, 2));
    screen->btnPay->click();
    EXPECT_EQ(rows("SELECT Companycode, SumPay FROM SangpumIn WHERE SangpumName = '결제 처리' ORDER BY No"), "1|500;2|0");
    EXPECT_EQ(owed(2), 0);
}

TEST_F(StockScreenTest, CancelOrTheCloseBoxWritesNoPayment)
{
    // The cancel button (BitBtn2) and closing the dialog both leave the three fixture receipts and
    // the balance as they were, even with an amount typed.
    pay("1000", QDate(2026, 3, 2), false);
    screen->btnPay->click();
    onNextModal([](QDialog* d) {
        static_cast<TFrmCompanyOutpay*>(d)->DBEdit2->setText("1000");
        d->close();
    });
    screen->btnPay->click();
    EXPECT_EQ(count("SangpumIn"), 3);
    EXPECT_EQ(owed(1), 120000);
    // DbSangpumIn is back in Browse, so no half-made insert is left pending.
    EXPECT_EQ(dm->DbSangpumIn->State(), db::DataSetState::Browse);
}

TEST_F(StockScreenTest, AFailedPaymentWritesNothingAndTheDialogPaysOnceWhenTriedAgain)
{
    // Every UPDATE of Company fails until heal(), so the payment's balance change cannot be
    // written.
    failOn("UPDATE", "Company", "1");
    QString first;
    bool stillOpen = false;
    onNextModal([&](QDialog* d) {
        auto* dialog = static_cast<TFrmCompanyOutpay*>(d);
        dialog->DBEdit2->setText("30000");
        // On the first press the message says nothing was saved and the dialog stays open.
        // SangpumIn still has 3 rows, so the payment row went back along with the failed update.
        dialog->BitBtn1->click();
        first = dialogs.last();
        stillOpen = dialog->isVisible();
        EXPECT_EQ(count("SangpumIn"), 3);
        heal();
        // After heal the second press pays once: one row of 30000 and a balance of 120000 - 30000
        // = 90000.
        dialog->BitBtn1->click();
    });
    screen->btnPay->click();
    EXPECT_TRUE(first.startsWith("거래처 결제를 처리하지 못했습니다. 아무것도 저장되지 않았습니다."));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rows("SELECT Companycode, SumPay FROM SangpumIn WHERE SangpumName = '결제 처리'"), "1|30000");
    EXPECT_EQ(owed(1), 90000);
}

TEST_F(StockScreenTest, ButtonsAndKeysOpenTheirForms)
{
    // opens runs an action and returns the class name of the modal dialog it opened, closing that
    // dialog; the name stays empty if none opened.
    const auto opens = [this](auto action) {
        QString name;
        onNextModal([&name](QDialog* d) {
            name = d->metaObject()->className();
            d->close();
        });
        action();
        return name;
    };
    EXPECT_EQ(opens([this] { QTest::keyClick(screen->DBGrid1, Qt::Key_Insert); }), "TFrmCompany");
    EXPECT_EQ(opens([this] { QTest::keyClick(screen->DBGrid1, Qt::Key_Return); }), "TFrmSangpumipgo");
    EXPECT_EQ(opens([this] { screen->btnOut->click(); }), "TFrmSangpumOut");
    // F4 works on the second grid, and Esc on the third closes the whole screen.
    EXPECT_EQ(opens([this] { QTest::keyClick(screen->DBGrid2, Qt::Key_F4); }), "TFrmSelectPrnSangIpgo");
    QTest::keyClick(screen->DBGrid3, Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(StockScreenTest, WithoutSuppliersReceiptAndPaymentSaySoAndTheIssueStillOpens)
{
    screen.reset();
    // With no suppliers, receipt and payment show a message instead of a form, and payment leaves
    // DbSangpumIn in Browse. Issuing needs no supplier and still opens.
    dm->DbCompany->EmptyTable();
    screen = std::make_unique<TFrmSangpumIO>();
    screen->show();
    screen->btnIpgo->click();
    EXPECT_EQ(dialogs.last(), "거래처을 등록 하신후 입고을 하세요");
    screen->btnPay->click();
    EXPECT_EQ(dialogs.last(), "등록된 거래처가 없습니다.");
    EXPECT_EQ(dm->DbSangpumIn->State(), db::DataSetState::Browse);
    bool issue = false;
    onNextModal([&](QDialog* d) {
        issue = qobject_cast<TFrmSangpumOut*>(d) != nullptr;
        d->close();
    });
    screen->btnOut->click();
    EXPECT_TRUE(issue);
}

}
