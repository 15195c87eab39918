/*
 * Tests the clinic visit screen against a seeded data folder holding one treatment style, one
 * product, one customer with a points balance and one package with five treatments left. Each line
 * dialog is answered by a callback queued with onNextModal before the call that opens it. Accepted
 * lines wait in ClinicTemp2 and SalesTemp2, while a package use lowers Registry.JanCnt at once. A
 * pay button then writes Clinic, Sales, stock and the customer row together and sets the LastVisit
 * globals and InpayFlag. The tests check that a failed write changes nothing, that unpaid uses are
 * given back on cancel or on the next opening, that settings persist, that the receipt prints only
 * after the write, and what the keyboard can reach.
 */
#include "devices/uMiniPrn.h"
#include "SalesFixture.h"
#include "support/Typing.h"
#include "support/Xvfb.h"

#include "common/DbGrid.h"
#include "common/ProductSearch.h"
#include "common/RecordDialog.h"
#include "data/MemTable.h"
#include "devices/CardHandover.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "sales/VisitCommit.h"
#include "sales/uClinic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// A Thursday after the customer's last visit, so a visit on it moves LastDate and Incount and
// writes GWeek 목, GMonth 2024-05 and LastVisitDate 0502.
const QDate VisitDay(2024, 5, 2);

class ClinicTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // Point rates in percent by payment and line type: cash earns 5% on treatments and 3% on
        // products, card earns 7% and 2%.
        AddRow(dm->DbSetup, {{"ClinicCash", 5}, {"SaleCash", 3}, {"ClinicCredit", 7}, {"SaleCredit", 2}});
        AddRow(dm->DbDamdang, {{"code", 1}, {"Name", "김실장"}});
        // SetPay 30,000 is the amount of a new treatment line, and Damdang is a percentage giving
        // staff pay 3,000 on a 후불 line.
        AddRow(dm->DbClinicstyle, {{"code", 1}, {"Name", "피부관리"}, {"SetPay", 30000}, {"Damdang", 10}});
        // Stock of 4, so the one product line of a committed visit leaves 3.
        AddRow(dm->DbSangpum, {{"Code", 7}, {"BarCode", "880"}, {"Name", "크림"}, {"OutPay", 10000}, {"Jaego", 4}});
        // The only customer, so queries with no WHERE clause read this row; a points balance of
        // 10,000 is what the 정액 and points cases draw on.
        AddRow(dm->DbGomast, {{"Gono", "0001"},
                              {"Name", "김하나"},
                              {"BonusJanPay", 10000},
                              {"Outpay", 0},
                              {"MiPay", 0},
                              {"LastDate", "2024-01-01"},
                              {"Incount", 3}});
        // One package with 5 of 10 treatments left; each accepted use lowers JanCnt by one.
        AddRow(dm->DbRegistry, {{"Code", 2}, {"ClinicName", "전신관리"}, {"JanCnt", 5}, {"OutCnt", 10}});
        // InpayFlag starts at 7, neither 0 nor 1, so a test expecting 0 or 1 shows that the screen
        // itself wrote the value.
        LastVisitDate.clear();
        LastVisitTotal = LastVisitPoints = 0;
        InpayFlag = 7;
        form = std::make_unique<TFrmClinic>();
        // The visit date is fixed before show, so written dates, weekdays and LastVisitDate do not
        // depend on the real day.
        form->SetVisitDate(VisitDay);
        form->show();
    }
    void TearDown() override
    {
        // Destroying the screen does not go through btnCancel, so uses it took stay taken; the
        // dead-run tests depend on this.
        form.reset();
        // Clears any printer callback a receipt test installed, so it cannot run in a later test.
        TMiniPrnter::SetOutput({});
        SalesFixture::TearDown();
    }

    // Answers the next line dialog: an optional change of its kind, then "적용".
    static void apply(const QString& kind = {})
    {
        // Queued before the action, the callback runs when the dialog opens; setting the Gjong
        // combo changes the line kind from its default 후불, for example to 정액 or 서비스.
        onNextModal([kind](QDialog* d) {
            if (!kind.isEmpty())
                d->findChild<QComboBox*>("Gjong")->setCurrentText(kind);
            static_cast<RecordDialog*>(d)->BtnApply()->click();
        });
    }
    // Clicking cancel must leave no temp line and no change to the package.
    static void cancel()
    {
        onNextModal([](QDialog* d) { static_cast<RecordDialog*>(d)->BtnCancel()->click(); });
    }

    // A treatment of 30,000, one package use and a product of 10,000.
    void enterVisit()
    {
        // Each apply precedes the call whose dialog it answers, giving a 후불 treatment of 30,000, a
        // package use adding no amount, and a product of 10,000, 40,000 in all.
        apply();
        form->AddClinicItem();
        apply();
        form->UseRegistryItem();
        apply();
        form->AddSalesItem();
    }

    // Reads the single Gomast row; the field name is spliced into the SQL text.
    double customer(const char* field) { return value(QString("SELECT %1 FROM Gomast").arg(field)).toDouble(); }
    int packageLeft() { return value("SELECT JanCnt FROM Registry").toInt(); }

    std::unique_ptr<TFrmClinic> form;
};

// One pay button with its expected results: points earned or spent, the receivable left, and the
// share of 30,000 written as InPay on the 후불 row (1 or 0).
struct PayCase {
    const char* name;
    QPushButton* TFrmClinic::*button;
    const char* payGubun;
    double points;  // treatment 30,000 and product 10,000
    double receivable;
    double inPay;
};

class ClinicPayTest : public ClinicTest, public ::testing::WithParamInterface<PayCase> {};

// Every case enters the same visit and differs only in the button pressed.
TEST_P(ClinicPayTest, AWholeVisitWritesEveryRowAndMovesTheCustomer)
{
    const PayCase& c = GetParam();
    enterVisit();
    // The package use adds nothing, so the total is the treatment plus the product, 30,000 +
    // 10,000.
    EXPECT_EQ(form->dspTotal->text(), "40,000");
    EXPECT_EQ(form->dspInpay->text(), "40,000");
    EXPECT_EQ(packageLeft(), 4);  // lowered as soon as the use was accepted

    (form.get()->*c.button)->click();

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("Clinic"), 2);
    EXPECT_EQ(value("SELECT PayGubun FROM Clinic WHERE Gjong = '후불'").toString(), c.payGubun);
    EXPECT_EQ(value("SELECT InPay FROM Clinic WHERE Gjong = '후불'").toDouble(), 30000 * c.inPay);
    // The package row concatenates to 선불, code 2, customer 0001, the visit date, its month and 목.
    EXPECT_EQ(value("SELECT PayGubun || Code || Gono || GDate || GMonth || GWeek FROM Clinic WHERE Gjong = '선불'")
                  .toString(),
              "선불200012024-05-022024-05목");
    // The product row carries kind 판매, the pay kind and product code 7.
    EXPECT_EQ(value("SELECT Gjong || Paygubun || Code FROM Sales").toString(), QString("판매") + c.payGubun + "7");
    EXPECT_EQ(value("SELECT Jaego FROM Sangpum").toDouble(), 3);
    EXPECT_EQ(packageLeft(), 4);  // the use stays taken after the commit
    // Outpay becomes 40,000 whatever the button, including credit and points.
    EXPECT_EQ(customer("Outpay"), 40000);
    EXPECT_EQ(customer("MiPay"), c.receivable);
    EXPECT_DOUBLE_EQ(customer("BonusJanPay"), 10000 + c.points);
    EXPECT_EQ(value("SELECT LastDate FROM Gomast").toString(), "2024-05-02");
    // Incount goes from 3 to 4 because the visit day differs from LastDate.
    EXPECT_EQ(customer("Incount"), 4);
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    EXPECT_EQ(LastVisitDate, "0502");
    EXPECT_EQ(LastVisitTotal, 40000);
    EXPECT_DOUBLE_EQ(LastVisitPoints, c.points);
    EXPECT_EQ(InpayFlag, 1);
    // MemTable holds exactly the package used in the visit, with its count after the use.
    TMemTable& mem = *dm->MemTable;
    ASSERT_EQ(mem.RecordCount(), 1);
    mem.First();
    EXPECT_EQ(mem.FieldByName("code").AsInteger(), 2);
    EXPECT_EQ(mem.FieldByName("jancnt").AsInteger(), 4);
}

// Expected points: cash 30,000×5% + 10,000×3% = 1,800, card 2,100 + 200 = 2,300, credit earns none
// and leaves 40,000 owing, points spends 40,000 and leaves a balance of −30,000.
INSTANTIATE_TEST_SUITE_P(
    PayButtons, ClinicPayTest,
    ::testing::Values(PayCase{"cash", &TFrmClinic::btnCash, "현금", 30000 * (5.0 / 100) + 10000 * (3.0 / 100), 0, 1},
                      PayCase{"card", &TFrmClinic::btnCard, "카드", 30000 * (7.0 / 100) + 10000 * (2.0 / 100), 0, 1},
                      PayCase{"credit", &TFrmClinic::btnMisu, "미수", 0, 40000, 0},
                      PayCase{"points", &TFrmClinic::btnPoint, "적립사용", -40000, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The focus starts in the catalogue; Tab, Shift+Tab and Ctrl+Tab leave a grid, whose row the arrows
// move, so that the keyboard reaches the product search and every pay button, and Enter on a pay
// button pays by it.
TEST_F(ClinicTest, TabFromTheCatalogueReachesTheProductSearchAndThePayButtons)
{
    // Focus and key checks need an active window; when RerunUnderXvfb returns true, this run stops
    // here.
    if (RerunUnderXvfb({1024, 768}))
        return;
    // A second style gives Key_Down a row to move to in the catalogue grid.
    AddRow(dm->DbClinicstyle, {{"code", 2}, {"Name", "필링"}, {"SetPay", 40000}, {"Damdang", 10}});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const auto focus = [] { return QApplication::focusWidget(); };
    ASSERT_EQ(focus(), form->DBGrid1);
    dm->DbClinicstyle->First();
    const QString first = dm->DbClinicstyle->FieldByName("Name").AsString();
    QTest::keyClick(form->DBGrid1, Qt::Key_Down);
    EXPECT_NE(dm->DbClinicstyle->FieldByName("Name").AsString(), first);
    EXPECT_EQ(focus(), form->DBGrid1);
    // Ctrl+Tab leaves the catalogue for the package grid, and Shift+Tab returns.
    QTest::keyClick(form->DBGrid1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focus(), form->DBGrid3);
    QTest::keyClick(form->DBGrid3, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), form->DBGrid1);

    QList<QWidget*> reached;
    // At most 20 Tab presses, ending once btnCancel is reached, so a focus loop that never reaches
    // it cannot spin forever.
    for (int i = 0; i < 20 && !reached.contains(form->btnCancel); ++i) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        reached << focus();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form->edtFind, form->btnCash, form->btnCard, form->btnMisu,
                                                      form->btnPoint, form->btnCancel})
        EXPECT_TRUE(reached.contains(w)) << w->objectName().toStdString();
    // The product search must come before the first pay button in the Tab order.
    EXPECT_LT(reached.indexOf(form->edtFind), reached.indexOf(form->btnCash));

    enterVisit();
    // Focus with TabFocusReason gives the button keyboard focus as Tab would, and Return on it
    // pays by card.
    form->btnCard->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->btnCard, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(value("SELECT PayGubun FROM Clinic WHERE Gjong = '후불'").toString(), "카드");
}

TEST_F(ClinicTest, AVisitOnTheSameDayAsTheLastMovesNeitherDateNorCount)
{
    // Paying on LastDate with no lines still sets InpayFlag to 1 but writes no Clinic row and
    // moves neither the date nor the count.
    form->SetVisitDate(QDate(2024, 1, 1));
    form->btnCash->click();
    EXPECT_EQ(value("SELECT LastDate FROM Gomast").toString(), "2024-01-01");
    EXPECT_EQ(customer("Incount"), 3);
    EXPECT_EQ(InpayFlag, 1);
    EXPECT_EQ(count("Clinic"), 0);
}

TEST_F(ClinicTest, RefusingTheBalanceWarningWritesNothing)
{
    // A 정액 line draws 30,000 from points, which exceeds the balance of 10,000 and triggers the
    // warning on payment.
    apply("정액");  // 30,000 from a balance of 10,000
    form->AddClinicItem();
    EXPECT_EQ(form->dspPreInpay->text(), "30,000");
    // Answering No aborts the payment: the line stays, the balance and Clinic are untouched, and
    // InpayFlag is 0.
    dialogs.answer(Dialogs::Answer::No);

    form->btnCash->click();

    EXPECT_EQ(dialogs.last(), "적립금액이 부족합니다.\r\r계속 진행하시겠습니까?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(count("Clinic"), 0);
    EXPECT_EQ(count("ClinicTemp2"), 1);
    EXPECT_EQ(customer("BonusJanPay"), 10000);
    EXPECT_EQ(InpayFlag, 0);

    // With Yes the balance goes 10,000 − 30,000 = −20,000, and Outpay stays 0 because the amount
    // came from points.
    dialogs.answer(Dialogs::Answer::Yes);
    form->btnCash->click();
    EXPECT_EQ(customer("BonusJanPay"), -20000);
    EXPECT_EQ(customer("Outpay"), 0);
}

TEST_F(ClinicTest, AFailureInTheMiddleOfTheCommitLeavesEveryTableAsBefore)
{
    enterVisit();
    // The trigger makes the stock update abort during the commit, so writes the commit has already
    // made must be undone too.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Sangpum BEGIN SELECT RAISE(ABORT, 'disk'); END");

    form->btnCash->click();

    EXPECT_TRUE(dialogs.last().startsWith("방문 내역을 저장하지 못했습니다."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(count("Clinic") + count("Sales"), 0);
    EXPECT_EQ(value("SELECT Jaego FROM Sangpum").toDouble(), 4);
    EXPECT_EQ(customer("Outpay"), 0);
    EXPECT_EQ(customer("BonusJanPay"), 10000);
    EXPECT_EQ(customer("Incount"), 3);
    // The pending lines survive the failure, so a later payment can still write them.
    EXPECT_EQ(count("ClinicTemp2"), 2);
    EXPECT_EQ(count("SalesTemp2"), 1);
    EXPECT_EQ(InpayFlag, 0);
    EXPECT_EQ(dm->MemTable->RecordCount(), 0);

    // Paying again once the fault is gone writes the visit once.
    dm->Database.Exec("DROP TRIGGER fail");
    form->btnCash->click();
    EXPECT_EQ(count("Clinic"), 2);
    EXPECT_EQ(count("Sales"), 1);
    // The retry writes the visit but does not take the package use a second time.
    EXPECT_EQ(packageLeft(), 4);
}

// Two uses lower the package from 5 to 3, and each line records the count left after it, 4 then 3.
TEST_F(ClinicTest, ClosingWithoutPayingGivesEveryPackageUseBack)
{
    apply();
    form->UseRegistryItem();
    apply();
    form->UseRegistryItem();
    EXPECT_EQ(packageLeft(), 3);
    EXPECT_EQ(value("SELECT MIN(Jancnt) FROM ClinicTemp2").toInt(), 3);

    // Cancel returns both uses, bringing the package back to 5.
    form->btnCancel->click();

    EXPECT_EQ(packageLeft(), 5);
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    EXPECT_EQ(count("Clinic"), 0);
    EXPECT_EQ(InpayFlag, 0);
}

TEST_F(ClinicTest, UsesLeftByADeadRunGoBackWhenTheScreenOpensAgain)
{
    apply();
    form->UseRegistryItem();
    apply();
    form->AddSalesItem();
    // Without a cancel the use stays taken, and the pending lines remain until a new screen opens.
    form.reset();  // the program died: the screen never closed
    EXPECT_EQ(packageLeft(), 4);

    TFrmClinic again;
    again.show();
    // Opening the screen again returns the leftover use and empties both temp tables.
    EXPECT_EQ(packageLeft(), 5);
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    EXPECT_EQ(again.dspTotal->text(), "0");
}

TEST_F(ClinicTest, AUseGoesBackToThePackageItCameFrom)
{
    // A second package of the same code with 8 left; Last() selects it, so the use lowers it to 7
    // and not the first package.
    AddRow(dm->DbRegistry, {{"Code", 2}, {"ClinicName", "전신관리"}, {"JanCnt", 8}, {"OutCnt", 10}});
    dm->DbRegistry->Last();
    apply();
    form->UseRegistryItem();
    EXPECT_EQ(value("SELECT GROUP_CONCAT(JanCnt) FROM (SELECT JanCnt FROM Registry ORDER BY No)").toString(), "5,7");

    // Deleting the line returns the use to the package it was taken from, making 8 again while the
    // first stays 5.
    QTest::keyClick(form->DBGrid4, Qt::Key_Delete);

    EXPECT_EQ(value("SELECT GROUP_CONCAT(JanCnt) FROM (SELECT JanCnt FROM Registry ORDER BY No)").toString(), "5,8");
    EXPECT_EQ(count("ClinicTemp2"), 0);
    form->btnCancel->click();
    EXPECT_EQ(value("SELECT GROUP_CONCAT(JanCnt) FROM (SELECT JanCnt FROM Registry ORDER BY No)").toString(), "5,8");
}

TEST_F(ClinicTest, APackageUseThatCannotBeWrittenLeavesNeitherLineNorUse)
{
    // Any update of Registry aborts, so taking a use fails during the write.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE UPDATE ON Registry BEGIN SELECT RAISE(ABORT, 'disk'); END");
    apply();
    // Return on the package grid takes a use, as UseRegistryItem does.
    QTest::keyClick(form->DBGrid3, Qt::Key_Return);
    EXPECT_TRUE(dialogs.last().startsWith("자료를 저장하지 못했습니다."));
    EXPECT_EQ(count("ClinicTemp2"), 0);
    EXPECT_EQ(packageLeft(), 5);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ClinicTest, APackageWithNoTreatmentsLeftCannotBeUsed)
{
    // With one treatment left, the first use brings JanCnt to 0.
    dm->DbRegistry->Edit();
    dm->DbRegistry->FieldByName("JanCnt").SetAsInteger(1);
    dm->DbRegistry->Post();
    apply();
    form->UseRegistryItem();
    EXPECT_EQ(packageLeft(), 0);
    EXPECT_EQ(value("SELECT Jancnt FROM ClinicTemp2").toInt(), 0);

    // No apply is queued here: a refused use opens no line dialog, only the message.
    form->UseRegistryItem();
    EXPECT_EQ(dialogs.last(), "이용할 잔여 횟수가 없습니다.");
    EXPECT_EQ(count("ClinicTemp2"), 1);
}

TEST_F(ClinicTest, ACancelledLineDialogLeavesNoLineAndNoPackageChange)
{
    // Each cancel is queued before the action whose dialog it answers.
    cancel();
    form->UseRegistryItem();
    cancel();
    form->AddClinicItem();
    cancel();
    form->AddSalesItem();
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    EXPECT_EQ(packageLeft(), 5);
}

TEST_F(ClinicTest, LineKindsChangeTheTotals)
{
    // A 서비스 line carries no amount and no staff pay.
    apply("서비스");
    form->AddClinicItem();
    EXPECT_EQ(value("SELECT OutPay || '/' || DamdangPay FROM ClinicTemp2").toString(), "0.0/0.0");
    apply("정액");
    form->AddClinicItem();
    // A 정액 line keeps its 30,000 but earns no staff pay.
    EXPECT_EQ(value("SELECT DamdangPay FROM ClinicTemp2 WHERE Gjong = '정액'").toDouble(), 0);
    apply();
    form->AddClinicItem();
    // A 후불 line earns staff pay of 10% of 30,000.
    EXPECT_EQ(value("SELECT DamdangPay FROM ClinicTemp2 WHERE Gjong = '후불'").toDouble(), 3000);
    // The treatment total counts 정액 and 후불 (60,000), of which 30,000 is taken from points and
    // 30,000 is paid.
    EXPECT_EQ(form->dspClinic->text(), "60,000");
    EXPECT_EQ(form->dspPreInpay->text(), "30,000");
    EXPECT_EQ(form->dspInpay->text(), "30,000");
    EXPECT_EQ(form->dspTotal->text(), "60,000");
}

TEST_F(ClinicTest, TheLineDialogStoresStaffNameAndNote)
{
    // The dialog's staff combo and note box go into Damdang and Bigo of the written row.
    onNextModal([](QDialog* d) {
        d->findChild<QComboBox*>("Damdang")->setCurrentText("김실장");
        TypeInto(d->findChild<QLineEdit*>("Bigo"), "민감성");
        static_cast<RecordDialog*>(d)->BtnApply()->click();
    });
    form->AddClinicItem();
    form->btnCash->click();
    // DamdangPay is a REAL, so the concatenation shows 3000.0.
    EXPECT_EQ(value("SELECT Damdang || '/' || Bigo || '/' || DamdangPay FROM Clinic").toString(), "김실장/민감성/3000.0");
}

TEST_F(ClinicTest, APackageUseKeepsItsPackagesStaffNameAndUntouchedAmountsStayExact)
{
    dm->DbRegistry->Edit();
    // The written 선불 row must keep this name although no staff row has it.
    dm->DbRegistry->FieldByName("Damdang").SetAsString("퇴사직원");  // no longer in the staff list
    dm->DbRegistry->Post();
    dm->DbClinicstyle->Edit();
    // DamdangPay is compared with the same product computed in double, so any rounding to whole
    // won fails the check.
    dm->DbClinicstyle->FieldByName("Damdang").SetAsFloat(4.115);  // 1,234.5 of 30,000
    dm->DbClinicstyle->Post();
    apply();
    form->UseRegistryItem();
    apply();
    form->AddClinicItem();
    form->btnCash->click();
    EXPECT_EQ(value("SELECT Damdang FROM Clinic WHERE Gjong = '선불'").toString(), "퇴사직원");
    EXPECT_DOUBLE_EQ(value("SELECT DamdangPay FROM Clinic WHERE Gjong = '후불'").toDouble(), 30000 * 4.115 / 100);
}

TEST_F(ClinicTest, BarcodeSearchAddsAFoundProductOnly)
{
    // Index 1 is barcode search: an unknown code gives a message, keeps the text and adds nothing.
    form->FindSangpum->SetItemIndex(1);
    form->edtFind->setText("999");
    QTest::keyClick(form->edtFind, Qt::Key_Return);
    EXPECT_EQ(dialogs.last(), "등록된 상품이 없습니다.");
    EXPECT_EQ(form->edtFind->text(), "999");
    EXPECT_EQ(count("SalesTemp2"), 0);

    form->edtFind->setText("880");
    // A known code opens the line dialog, adds the product and clears the box.
    apply();
    QTest::keyClick(form->edtFind, Qt::Key_Return);
    EXPECT_EQ(value("SELECT SangpumName || Barcode FROM SalesTemp2").toString(), "크림880");
    EXPECT_EQ(form->edtFind->text(), "");
    EXPECT_EQ(form->dspSales->text(), "10,000");
}

TEST_F(ClinicTest, NameSearchMovesToTheNearestName)
{
    AddRow(dm->DbSangpum, {{"Code", 8}, {"BarCode", "881"}, {"Name", "가루"}, {"OutPay", 5000}});
    AddRow(dm->DbSangpum, {{"Code", 9}, {"BarCode", "882"}, {"Name", "토너"}, {"OutPay", 5000}});
    // Index 0 is name search: typing moves the product cursor to the nearest name, and Return then
    // adds no line.
    form->FindSangpum->SetItemIndex(0);
    form->edtFind->setText("크");
    EXPECT_EQ(dm->DbSangpum->FieldByName("Name").AsString(), "크림");
    QTest::keyClick(form->edtFind, Qt::Key_Return);
    EXPECT_EQ(count("SalesTemp2"), 0);
}

TEST_F(ClinicTest, SearchModeAndReceiptChoiceAreKeptInTheIniFile)
{
    // With no ini file the search mode is −1 and the receipt box unchecked; closing writes both
    // back.
    const QString ini = ProgramFile("Velona.ini");
    EXPECT_EQ(form->FindSangpum->ItemIndex(), -1);  // no file: nothing chosen
    EXPECT_FALSE(form->ChkPrn->isChecked());
    form->btnCancel->click();
    EXPECT_EQ(IniFile(ini).ReadString("FindSangpum", "0", ""), "-1");
    EXPECT_EQ(IniFile(ini).ReadString("ChkPrn", "0", ""), "0");

    // Values written before opening are what the next screen shows.
    IniFile(ini).WriteInteger("FindSangpum", "0", 1);
    IniFile(ini).WriteBool("ChkPrn", "0", true);
    TFrmClinic again;
    again.show();
    EXPECT_EQ(again.FindSangpum->ItemIndex(), 1);
    EXPECT_TRUE(again.ChkPrn->isChecked());
}

TEST_F(ClinicTest, TheReceiptPrintsAfterTheCommitAndAPrinterFailureDoesNotUndoIt)
{
    QStringList printed;
    // The printer callback checks that the commit is complete when printing starts; returning
    // false reports a printer failure, which must not undo the visit.
    TMiniPrnter::SetOutput([&](const print::Document& receipt) {
        printed << receipt.pages.value(0).Texts().join("|");
        EXPECT_EQ(count("Clinic"), 2);  // already committed, lines and all
        EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
        EXPECT_EQ(customer("Outpay"), 40000);
        return false;
    });
    form->ChkPrn->setChecked(true);
    enterVisit();

    form->btnCard->click();

    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("카드 결제 금액")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains("피부관리") && printed[0].contains("전신관리") && printed[0].contains("크림"))
        << printed[0].toStdString();
    // The points of the visit are in the balance: 7% of the treatment and 2% of the product.
    EXPECT_TRUE(printed[0].contains("적립 잔액 : 12,300")) << printed[0].toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    EXPECT_EQ(count("Clinic"), 2);
    EXPECT_EQ(packageLeft(), 4);
    EXPECT_EQ(InpayFlag, 1);
}

TEST_F(ClinicTest, ACommittedVisitTakesItsLinesWithItAndGivesNothingBackLater)
{
    enterVisit();
    // Commits the pending lines directly with a fixed time, which empties the temp tables, so the
    // next screen has no use to give back.
    WriteVisit(dm->Database, CurrentCustomer(*dm->DbGomast),
               PlanVisit(ReadClinicLines(*dm->DbClinicTemp), ReadSalesLines(*dm->DbSalesTemp), "현금", 0, 0), VisitDay,
               QTime(10, 0));
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    form.reset();  // the program dies right after the commit

    TFrmClinic again;
    again.show();
    EXPECT_EQ(packageLeft(), 4);
    EXPECT_EQ(count("Clinic"), 2);
}

// What the screen reads again once the visit is written, made to fail: the product list, the totals.
struct RereadFault {
    const char* name;
    const char* fault;
    const char* mend;
};

// The fault runs inside the printer callback, after the commit, so only the screen's rereading of
// products or totals fails.
class ClinicRereadTest : public ClinicTest, public ::testing::WithParamInterface<RereadFault> {};

TEST_P(ClinicRereadTest, AFailureAfterTheCommitIsReportedOnceInKoreanAndTheScreenCloses)
{
    TMiniPrnter::SetOutput([&](const print::Document&) {
        dm->Database.Exec(GetParam().fault);
        return true;
    });
    form->ChkPrn->setChecked(true);
    enterVisit();

    form->btnCash->click();

    // Exactly one message, in Korean only, and the screen still closes.
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.last().startsWith("방문 내역은 저장되었습니다. 화면을 다시 읽지 못했습니다.\r\r"))
        << dialogs.last().toStdString();
    EXPECT_FALSE(dialogs.last().contains(QRegularExpression("[A-Za-z]"))) << dialogs.last().toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("ClinicTemp2") + count("SalesTemp2"), 0);
    EXPECT_EQ(InpayFlag, 1);
    dm->Database.Exec(GetParam().mend);
    // After the mend, a second press finds no pending lines, so the visit stays written once.
    form->btnCash->click();  // a second press finds no lines: the visit is there once
    EXPECT_EQ(count("Clinic"), 2);
    EXPECT_EQ(count("Sales"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    WhatIsReadAgain, ClinicRereadTest,
    ::testing::Values(RereadFault{"products", "ALTER TABLE Sangpum RENAME TO Sangpum_gone",
                                  "ALTER TABLE Sangpum_gone RENAME TO Sangpum"},
                      RereadFault{"totals", "ALTER TABLE SalesTemp2 RENAME COLUMN OutPay TO Gone",
                                  "ALTER TABLE SalesTemp2 RENAME COLUMN Gone TO OutPay"}),
    [](const auto& info) { return std::string(info.param.name); });

}
