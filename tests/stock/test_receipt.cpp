/*
 * Tests of the goods receipt form TFrmSangpumipgo. Products are added as lines to SangpumInTmp
 * through its picker, by search, scan or grid, and quantities come from the keypad. Posting or
 * returning writes SangpumIn rows, moves stock in Sangpum and changes the supplier balance in
 * Company, and a failure undoes all of it. ReceiptTest chooses supplier 2 and opens the form
 * before each test; open() can reopen the form once it has closed. Further tests cover the scan
 * buffer, lines left between openings, the label print button, and the search mode kept in the ini
 * file and shared with the visit screen.
 */
#include "StockFixture.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/ProductSearch.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "sales/uClinic.h"
#include "stock/ProductPicker.h"
#include "stock/uBarPrint.h"
#include "stock/uSangpumipgo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The items of the goods forms' "검색 조건", in their order.
constexpr int ByBarcode = 0, ByName = 1;

class ReceiptTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        chooseSupplier(2);
        open();
    }
    void TearDown() override
    {
        form.reset();
        StockFixture::TearDown();
    }

    void open()
    {
        form = std::make_unique<TFrmSangpumipgo>();
        form->show();
        QApplication::processEvents();
    }
    void tap(const QString& digits)
    {
        // btnDigits is indexed by digit value, so "12" clicks btnDigits[1] and then btnDigits[2].
        for (QChar d : digits)
            form->btnDigits[d.digitValue()]->click();
    }
    // Selects the line in the lines grid and gives it the keypad's quantity.
    void setQuantity(int line, const QString& digits)
    {
        form->DBGrid2->setFocus();
        // The line must be current in a focused DBGrid2 before btn_Ok, or the quantity has no line
        // to go to.
        form->DBGrid2->setCurrentIndex(form->DBGrid2->model()->index(line, 1));
        QApplication::processEvents();
        tap(digits);
        form->btn_Ok->click();
    }
    void scan(const QString& barcode)
    {
        form->Picker->DBGrid1->setFocus();
        // Keys typed into the picker grid build up a scan in BarcodeScanBuffer, and Return ends
        // it.
        QTest::keyClicks(form->Picker->DBGrid1, barcode);
        QTest::keyClick(form->Picker->DBGrid1, Qt::Key_Return);
    }
    void addByCode(int code)
    {
        // An ASSERT in a void helper only leaves the helper, so the test carries on after a failed
        // locate.
        ASSERT_TRUE(dm->DbSangpum->Locate("Code", {code}));
        form->Picker->btnInput->click();
    }
    QString lines() { return rows("SELECT Code, Name, Su, Danga, SumPay FROM SangpumInTmp ORDER BY No"); }

    std::unique_ptr<TFrmSangpumipgo> form;
};

TEST_F(ReceiptTest, ThreeLinesByKeypadScanAndSearchMoveStockRowsAndBalance)
{
    EXPECT_EQ(form->edtCompany->text(), "다라유통");
    EXPECT_EQ(form->GDate->Date(), QDate(2026, 3, 2));
    // With no ini file yet, the picker starts in name mode.
    EXPECT_EQ(form->Picker->RadioGroup1->ItemIndex(), ByName);  // no ini file yet

    // By the product search: the name typed moves the grid, Enter goes to the grid, "추가" adds.
    typeText(form->Picker->edtFind, "수분");
    // Typing moves the product dataset to the first match, code 1.
    EXPECT_EQ(dm->DbSangpum->FieldByName("Code").AsInteger(), 1);
    QTest::keyClick(form->Picker->edtFind, Qt::Key_Return);
    EXPECT_TRUE(form->Picker->DBGrid1->hasFocus());
    form->Picker->btnInput->click();
    // Adding a product clears the search text.
    EXPECT_TRUE(form->Picker->edtFind->text().isEmpty());

    // By a scanned barcode, in barcode mode.
    form->Picker->RadioGroup1->SetItemIndex(ByBarcode);
    scan(OfferedBarcode(2));

    // By the grid and the keypad: Enter on a highlighted product with nothing scanned adds it.
    ASSERT_TRUE(dm->DbSangpum->Locate("Code", {4}));
    form->Picker->DBGrid1->setFocus();
    QTest::keyClick(form->Picker->DBGrid1, Qt::Key_Return);
    // Each added line starts at quantity 1 with LastInPay as its unit price: 1000 + 2500 + 4000 =
    // 7500.
    EXPECT_EQ(lines(), "1|수분크림|1|1000|1000;2|앰플|1|2500|2500;4|선크림|1|4000|4000");
    EXPECT_EQ(form->dspTotal->text(), "7,500");

    setQuantity(0, "3");
    setQuantity(1, "12");
    setQuantity(2, "0");
    // 3×1000 + 12×2500 + 0×4000 = 33000, and the keypad quantity goes back to 0 after each use.
    EXPECT_EQ(form->dspTotal->text(), "33,000");
    EXPECT_EQ(form->edtSu->text(), "0");

    form->GDate->SetDate(QDate(2026, 2, 27));
    form->btnOk->click();

    EXPECT_FALSE(form->isVisible());
    // Each row takes the chosen date and its month, the supplier's code and name, and the
    // product's barcode; the zero quantity line is still written.
    EXPECT_EQ(rows("SELECT GDate, GMonth, Companycode, CompanyName, SangpumCode, BarCode, SangpumName, Su, Danga, SumPay "
                   "FROM SangpumIn ORDER BY No"),
              "2026-02-27|2026-02|2|다라유통|1|8800000000015|수분크림|3|1000|3000;"
              "2026-02-27|2026-02|2|다라유통|2|8800000000022|앰플|12|2500|30000;"
              "2026-02-27|2026-02|2|다라유통|4|8800000000046|선크림|0|4000|0");
    // Stock rises by each quantity: 10 + 3 = 13, 3 + 12 = 15 and 7 + 0 = 7.
    EXPECT_EQ(stock(1), 13);
    EXPECT_EQ(stock(2), 15);
    EXPECT_EQ(stock(4), 7);
    // Only the chosen supplier's balance rises by the total, supplier 1 keeps 120000, and the
    // temporary lines are emptied.
    EXPECT_EQ(owed(2), 33000);
    EXPECT_EQ(owed(1), 120000);
    EXPECT_EQ(count("SangpumInTmp"), 0);
}

TEST_F(ReceiptTest, AReturnWritesNegativeRowsAndLowersStockAndBalance)
{
    chooseSupplier(1);
    addByCode(1);
    addByCode(2);
    setQuantity(0, "3");
    setQuantity(1, "2");
    // A return writes the same rows with negative Su and SumPay: stock 10 - 3 = 7 and 3 - 2 = 1,
    // and the balance 120000 - 8000 = 112000.
    form->btnBanpum->click();
    EXPECT_EQ(rows("SELECT SangpumCode, Su, Danga, SumPay FROM SangpumIn ORDER BY No"), "1|-3|1000|-3000;2|-2|2500|-5000");
    EXPECT_EQ(stock(1), 7);
    EXPECT_EQ(stock(2), 1);
    EXPECT_EQ(owed(1), 112000);

    // Returning more than is in stock goes below zero.
    open();
    addByCode(2);
    setQuantity(0, "5");
    form->btnBanpum->click();
    // 1 - 5 = -4; no stock check stops a return.
    EXPECT_EQ(stock(2), -4);
}

TEST_F(ReceiptTest, StocksBeyondThirtyTwoBitsPostToTheUnit)
{
    // Each case sets a stock beyond 32 bits and posts 5. The sum must be exact, up to
    // 9007199254740005, which is still below 2^53.
    const QList<QPair<double, double>> cases = {{3000000000.0, 3000000005.0}, {-3000000000.0, -2999999995.0},
                                                {9007199254740000.0, 9007199254740005.0}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        // 'f' with 0 decimals writes the number in full digits rather than in exponent form.
        dm->Database.Exec(QString("UPDATE Sangpum SET Jaego = %1 WHERE Code = 2").arg(before, 0, 'f', 0));
        dm->DbSangpum->Refresh();
        open();
        addByCode(2);
        setQuantity(0, "5");
        form->btnOk->click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
        EXPECT_EQ(stock(2), after);
    }
}

TEST_F(ReceiptTest, TheKeypadQuantityTimesTheUnitPrice)
{
    AddRow(dm->DbSangpum, {{"Code", 9}, {"Name", "세럼"}, {"LastInPay", 1500}});
    addByCode(9);
    tap("12");
    EXPECT_EQ(form->edtSu->text(), "12");
    form->btn_CL->click();
    // CL resets the keypad quantity to 0.
    EXPECT_EQ(form->Quantity(), 0);
    tap("1200");
    // The quantity box shows separators, so 1200 reads 1,200.
    EXPECT_EQ(form->edtSu->text(), "1,200");
    form->btn_CL->click();
    setQuantity(0, "120");
    // 120 × 1500 = 180000.
    EXPECT_EQ(lines(), "9|세럼|120|1500|180000");
    EXPECT_EQ(form->dspTotal->text(), "180,000");
}

TEST_F(ReceiptTest, TheQuantityNeedsASelectedLine)
{
    tap("5");
    form->btn_Ok->click();
    // With no line in DBGrid2 the quantity is refused with a message and stays on the keypad.
    EXPECT_EQ(dialogs.last(), "상품을 선택하지 않았습니다.\r\r수량을 입력할 상품을 선택하세요.");
    addByCode(1);
    form->Picker->edtFind->setFocus();
    QApplication::processEvents();
    // Focus outside DBGrid2 counts as no line selected: a second message, the line stays at 1, and
    // the 5 remains.
    form->btn_Ok->click();
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(lines(), "1|수분크림|1|1000|1000");
    EXPECT_EQ(form->Quantity(), 5);
}

TEST_F(ReceiptTest, ScansAddByBarcodeOnlyInBarcodeMode)
{
    form->Picker->RadioGroup1->SetItemIndex(ByBarcode);
    scan(OfferedBarcode(2));
    scan(OfferedBarcode(2));
    // Each scan adds a new line, even for the same product, rather than raising its quantity.
    EXPECT_EQ(lines(), "2|앰플|1|2500|2500;2|앰플|1|2500|2500");
    scan("8809999999999");
    EXPECT_EQ(dialogs.last(), "등록된 상품이 없습니다.");
    EXPECT_EQ(count("SangpumInTmp"), 2);
    // An unknown code shows a message and adds nothing, and the buffer is emptied after every
    // scan.
    EXPECT_TRUE(BarcodeScanBuffer.isEmpty());

    // In name mode the scan looks nothing up and leaves the buffer empty.
    form->Picker->RadioGroup1->SetItemIndex(ByName);
    scan(OfferedBarcode(1));
    EXPECT_EQ(count("SangpumInTmp"), 2);
    EXPECT_TRUE(BarcodeScanBuffer.isEmpty());

    // The search box finds by barcode on Enter.
    form->Picker->RadioGroup1->SetItemIndex(ByBarcode);
    // In barcode mode, Return in the search box adds the product with that barcode as a new line.
    QTest::keyClicks(form->Picker->edtFind, OfferedBarcode(4));
    QTest::keyClick(form->Picker->edtFind, Qt::Key_Return);
    EXPECT_EQ(value("SELECT Code FROM SangpumInTmp ORDER BY No DESC").toInt(), 4);

    // Esc closes the form as its close box does and forgets a half-read scan, keeping the lines.
    form->Picker->DBGrid1->setFocus();
    QTest::keyClicks(form->Picker->DBGrid1, "88000");
    QTest::keyClick(form->Picker->DBGrid1, Qt::Key_Escape);
    EXPECT_TRUE(BarcodeScanBuffer.isEmpty());
    EXPECT_FALSE(form->isVisible());
    // Esc keeps the lines in SangpumInTmp, unlike the cancel button, which empties them.
    EXPECT_EQ(count("SangpumInTmp"), 3);
}

TEST_F(ReceiptTest, OpeningEmptiesAStaleScanBuffer)
{
    form.reset();
    // A scan left over from before is cleared when the form opens.
    BarcodeScanBuffer = "123";
    open();
    EXPECT_TRUE(BarcodeScanBuffer.isEmpty());
}

TEST_F(ReceiptTest, AFailureMidwayWritesNothingAndPostingAgainCountsOnce)
{
    addByCode(1);
    addByCode(2);
    addByCode(4);
    setQuantity(1, "4");
    const QString before = everything();
    // The stock update for product 2 fails, after product 1 was updated in the same posting.
    failOn("UPDATE", "Sangpum", "NEW.Code = 2");

    form->btnOk->click();

    EXPECT_TRUE(dialogs.last().startsWith("상품 입고를 처리하지 못했습니다. 아무것도 저장되지 않았습니다."));
    EXPECT_TRUE(form->isVisible());
    // everything() snapshots all tables, so this shows the earlier update and any rows were rolled
    // back. The form stays open with total 1000 + 4×2500 + 4000 = 15000.
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(form->dspTotal->text(), "15,000");

    heal();
    form->btnOk->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows("SELECT SangpumCode, Su FROM SangpumIn ORDER BY No"), "1|1;2|4;4|1");
    // After heal, one post counts each line once: 10 + 1 = 11 and 3 + 4 = 7.
    EXPECT_EQ(stock(1), 11);
    EXPECT_EQ(stock(2), 7);
    EXPECT_EQ(owed(2), 15000);
}

TEST_F(ReceiptTest, AFailureOfTheLastStepTooLeavesEveryTableAsBefore)
{
    addByCode(1);
    const QString before = everything();
    // Only the last step, emptying SangpumInTmp, fails; stock, rows and balance still come back as
    // before.
    failOn("DELETE", "SangpumInTmp", "1");
    form->btnBanpum->click();
    EXPECT_EQ(everything(), before);
    heal();
    form->btnBanpum->click();
    // On retry the return counts once: 10 - 1 = 9.
    EXPECT_EQ(stock(1), 9);
    EXPECT_EQ(count("SangpumIn"), 1);
}

TEST_F(ReceiptTest, LinesLeftOpenGoToTheSupplierCurrentNextTimeAndDiscardingEmptiesThem)
{
    addByCode(4);
    // Closing the form keeps its lines.
    form->close();
    EXPECT_EQ(count("SangpumInTmp"), 1);

    chooseSupplier(3);
    open();
    // Reopened under supplier 3, the leftover line belongs to it: posting adds 4000 to its 50000,
    // making 54000, and supplier 2 gets nothing.
    EXPECT_EQ(form->dspTotal->text(), "4,000");
    EXPECT_EQ(form->edtCompany->text(), "마바무역");
    form->btnOk->click();
    EXPECT_EQ(owed(3), 54000);
    EXPECT_EQ(owed(2), 0);

    open();
    addByCode(1);
    // Cancel closes the form and empties the lines without touching stock.
    form->btnCancel->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("SangpumInTmp"), 0);
    EXPECT_EQ(stock(1), 10);
}

TEST_F(ReceiptTest, PostingWithoutLinesOnlyCloses)
{
    // With no lines, posting only closes and writes nothing.
    form->btnOk->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(owed(2), 0);
    EXPECT_EQ(count("SangpumIn"), 0);
}

TEST_F(ReceiptTest, DeletingALineAndPrintingWithoutLines)
{
    // With no lines the print button only shows a message.
    form->btnBarPrint->click();
    EXPECT_EQ(dialogs.last(), "인쇄할 상품이 었습니다.");
    addByCode(1);
    addByCode(2);
    form->DBGrid2->setFocus();
    form->DBGrid2->setCurrentIndex(form->DBGrid2->model()->index(0, 1));
    // Delete on DBGrid2 removes the current line, and the total follows.
    QTest::keyClick(form->DBGrid2, Qt::Key_Delete);
    EXPECT_EQ(lines(), "2|앰플|1|2500|2500");
    EXPECT_EQ(form->dspTotal->text(), "2,500");

    bool opened = false;
    onNextModal([&](QDialog* d) {
        opened = qobject_cast<TFrmBarPrint*>(d) != nullptr;
        d->close();
    });
    form->btnBarPrint->click();
    EXPECT_TRUE(opened);
}

// One key keeps the search of the visit screen and of the goods forms, as an item of each one's own
// list: the visit screen lists name then barcode, the goods forms the other way round.
TEST_F(ReceiptTest, TheVisitScreensStoredSearchIsTheOtherSearchHere)
{
    // checked gives the caption of the button that ItemIndex selects.
    const auto checked = [](const ProductSearch* search) {
        return search->Buttons().value(search->ItemIndex())->text();
    };
    form.reset();
    {
        TFrmClinic visit;
        visit.show();
        // The key holds a bare index. The visit screen's 1, barcode there, opens this form at its
        // own item 1, by name, and storing 1 here shows barcode there again.
        visit.FindSangpum->SetItemIndex(1);
        ASSERT_EQ(checked(visit.FindSangpum), "바코드");
        visit.close();
    }
    open();
    EXPECT_EQ(checked(form->Picker->RadioGroup1), "상품명 사용");
    form->Picker->RadioGroup1->SetItemIndex(ByName);
    form->close();
    form.reset();
    TFrmClinic visit;
    visit.show();
    EXPECT_EQ(checked(visit.FindSangpum), "바코드");
}

TEST_F(ReceiptTest, TheSearchModeIsStoredAndAnUnknownValueMeansByName)
{
    form->Picker->RadioGroup1->SetItemIndex(ByBarcode);
    form->close();
    IniFile ini(ProgramFile("Velona.ini"));
    // Barcode mode is stored as 0 under FindSangpum; a result other than the -9 default shows the
    // key was written.
    EXPECT_EQ(ini.ReadInteger("FindSangpum", "0", -9), 0);
    open();
    EXPECT_EQ(form->Picker->RadioGroup1->ItemIndex(), ByBarcode);
    // Barcode mode also orders the product dataset by Barcode.
    EXPECT_EQ(dm->DbSangpum->IndexFieldNames(), "Barcode");
    form.reset();

    // Out of range and non-numeric stored values fall back to by name.
    for (const char* stored : {"-1", "7", "x"}) {
        ini.WriteString("FindSangpum", "0", stored);
        open();
        EXPECT_EQ(form->Picker->RadioGroup1->ItemIndex(), ByName) << stored;
        form.reset();
    }
}

}
