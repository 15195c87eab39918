/*
 * Tests of product and supplier maintenance: the offered barcode and keypad helpers, the product
 * list TFrmSangpum with its edit dialog TFrmSangpumInput, and the supplier list TFrmCompany.
 * ListTest shows a list form with its grid focused, so key clicks reach the grid. ProductListTest
 * adds helpers that drive the next product dialog through onNextModal and then press apply. The
 * tests check what is written to Sangpum and Company, the questions recorded by the fixture's
 * dialogs, and how the dialog refuses values its fields cannot hold.
 */
#include "StockFixture.h"

#include "common/DbGrid.h"
#include "stock/StockPosting.h"
#include "stock/uCompany.h"
#include "stock/uSangpum.h"
#include "stock/uSangpumInput.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

TEST(OfferedBarcode, EightEightZeroTheCodeWithNineDigitsAndTheCheckDigit)
{
    // OfferedBarcode puts 880 before the code padded to nine digits and adds an EAN check digit.
    // For code 1, the digits 880000000001 have odd-place sum 8 and even-place sum 9, so 8 + 3×9 =
    // 35 and the check digit is 5. A ten digit code gives 14 characters: 8801234567890 plus 3.
    const QList<QPair<int, QString>> cases = {
        {1, "8800000000015"}, {123, "8800000001234"}, {5000, "8800000050003"}, {1234567890, "88012345678903"}};
    for (const auto& [code, barcode] : cases)
        EXPECT_EQ(OfferedBarcode(code), barcode) << code;
}

TEST(Keypad, DigitsBuildTheQuantityUpToNineDigits)
{
    int q = 0;
    // Each digit shifts the quantity one place left and adds the digit: 0, 1, 12, 120.
    for (int d : {1, 2, 0})
        q = AddKeypadDigit(q, d);
    EXPECT_EQ(q, 120);
    for (int i = 0; i < 12; ++i)
        q = AddKeypadDigit(q, 9);
    // Once another digit would pass nine digits the quantity stays put: 120 takes six 9s to reach
    // 120999999, and the other six presses change nothing.
    EXPECT_EQ(q, 120999999);
    // The eight digit 99999999 plus a 9 is 999999999, which is MaxKeypadQuantity.
    EXPECT_EQ(AddKeypadDigit(99999999, 9), MaxKeypadQuantity);
    // At the maximum even a 0, which would make ten digits, leaves the quantity as it is.
    EXPECT_EQ(AddKeypadDigit(MaxKeypadQuantity, 0), MaxKeypadQuantity);
}

// A list form shown with its grid focused.
template <class List>
class ListTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        list = std::make_unique<List>();
        list->show();
        list->DBGrid1->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        list.reset();
        StockFixture::TearDown();
    }
    std::unique_ptr<List> list;
};

class ProductListTest : public ListTest<TFrmSangpum> {
protected:
    // Acts on the product dialog that the next action opens, then applies it.
    static void inDialog(std::function<void(TFrmSangpumInput*)> act)
    {
        // The callback runs only when the action that follows opens the dialog, and apply is
        // pressed after act returns.
        onNextModal([act](QDialog* d) {
            auto* dialog = static_cast<TFrmSangpumInput*>(d);
            act(dialog);
            dialog->BtnApply()->click();
        });
    }
    // Leaves the barcode box for the next one, as Tab does.
    static void leaveBarcode(TFrmSangpumInput* d)
    {
        // Focus goes into the barcode box first; the tab-reason move to the next box then sets off
        // the leave handling that offers a barcode.
        d->DBEdit3->setFocus();
        QApplication::processEvents();
        d->findChild<QLineEdit*>("LastInPay")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(ProductListTest, ANewProductTakesTheNextCodeAndIsOfferedItsBarcode)
{
    QString caption, code;
    bool print = true;
    inDialog([&](TFrmSangpumInput* d) {
        caption = d->windowTitle();
        code = d->DBEdit1->text();
        print = d->DBCheckBox1->isChecked();
        TypeInto(d->findChild<QLineEdit*>("Name"), "아이크림");
        TypeInto(d->findChild<QLineEdit*>("OutPay"), "25,000");
        // The answer is queued before the barcode box is left, since the question is asked at that
        // moment.
        dialogs.answer(Dialogs::Answer::Yes);
        leaveBarcode(d);
    });
    QTest::keyClick(list->DBGrid1, Qt::Key_Insert);

    EXPECT_EQ(caption, "상품등록");
    // Products 1 to 4 exist, so the new one gets code 5. The box starts unticked, yet accepting
    // the offer stores 8800000000053 with prnstatus True.
    EXPECT_EQ(code, "5");
    EXPECT_FALSE(print);
    EXPECT_EQ(dialogs.last(), "바코드를 자동으로 생성할까요?");
    // OutPay typed with a separator is stored as 25000, and stock, last price and Jukjung start at
    // 0.
    EXPECT_EQ(rows("SELECT Code, BarCode, Name, OutPay, LastInPay, Jaego, Jukjung, prnstatus FROM Sangpum WHERE Code = 5"),
              "5|8800000000053|아이크림|25000|0|0|0|True");
}

TEST_F(ProductListTest, NoToTheOfferOrATypedBarcodeKeepsTheBoxAsItIs)
{
    inDialog([&](TFrmSangpumInput* d) {
        dialogs.answer(Dialogs::Answer::No);
        leaveBarcode(d);
    });
    list->btnInputClick();
    inDialog([&](TFrmSangpumInput* d) {
        TypeInto(d->DBEdit3, "ABC-1");
        leaveBarcode(d);
    });
    list->btnInputClick();
    // The offer is asked only for an empty box. After No the barcode stays empty, a typed barcode
    // is kept without a question, and both products keep prnstatus False.
    EXPECT_EQ(dialogs.texts(), QStringList{"바코드를 자동으로 생성할까요?"});
    EXPECT_EQ(rows("SELECT Code, BarCode, prnstatus FROM Sangpum WHERE Code > 4 ORDER BY Code"), "5||False;6|ABC-1|False");
}

TEST_F(ProductListTest, EditingChangesTheCurrentProductAndCancelLeavesItAlone)
{
    dm->DbSangpum->Locate("Code", {2});
    inDialog([](TFrmSangpumInput* d) {
        EXPECT_EQ(d->windowTitle(), "상품수정");
        auto* price = d->findChild<QLineEdit*>("LastInPay");
        // The price shows with separators until the box is focused, then as plain digits for
        // editing.
        EXPECT_EQ(price->text(), "2,500");
        price->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(price->text(), "2500");
        TypeInto(price, "2700");
    });
    // Return on the grid edits the current product, as btnEditClick does.
    QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(value("SELECT LastInPay FROM Sangpum WHERE Code = 2").toDouble(), 2700);

    onNextModal([](QDialog* d) {
        TypeInto(d->findChild<QLineEdit*>("Name"), "바뀐 이름");
        static_cast<TFrmSangpumInput*>(d)->BtnCancel()->click();
    });
    list->btnEditClick();
    // Cancel discards the typed name.
    EXPECT_EQ(value("SELECT Name FROM Sangpum WHERE Code = 2").toString(), "앰플");
}

TEST_F(ProductListTest, TheLabelChoiceIsATickInTheDialogAndTheGrid)
{
    dm->DbSangpum->Locate("Code", {2});
    bool shown = false;
    inDialog([&](TFrmSangpumInput* d) {
        shown = d->DBCheckBox1->isChecked();
        d->DBCheckBox1->setChecked(false);
    });
    list->btnEditClick();
    EXPECT_TRUE(shown);
    // Unticking the box clears prnstatus for product 2 only.
    EXPECT_EQ(rows("SELECT Code, prnstatus FROM Sangpum ORDER BY Code"), "1|True;2|False;3|False;4|True");

    const auto& model = *list->DBGrid1->model();
    int column = -1;
    // The column is found by its header "출력" rather than by position.
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == "출력")
            column = c;
    ASSERT_GE(column, 0);
    QStringList ticks;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex cell = model.index(r, column);
        // The column shows no text, only a check state, which reads as v when ticked.
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), "");
        ticks << (cell.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? "v" : "-");
    }
    EXPECT_EQ(ticks.join(""), "v--v");
}

TEST_F(ProductListTest, AStockTheFieldCannotKeepToTheUnitIsRefused)
{
    // Stock is taken as a whole number of size at most 2^53 = 9007199254740992, within which a
    // double holds every whole number exactly. 2^53 + 1, longer numbers, fractions and exponent
    // forms are refused with a message and leave the stock as it was.
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"3,000,000,000", true}, {"9007199254740992", true}, {"-9007199254740992", true},
                 {"9007199254740993", false}, {"99999999999999999999", false}, {"1.5", false}, {"1e3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dm->DbSangpum->Locate("Code", {1});
        const double before = stock(1);
        bool open = false;
        dialogs.clear();
        onNextModal([&](QDialog* d) {
            auto* dialog = static_cast<TFrmSangpumInput*>(d);
            TypeInto(dialog->findChild<QLineEdit*>("Jaego"), c.typed);
            dialog->BtnApply()->click();
            open = dialog->isVisible();
            // A refused value keeps the dialog open, so it is cancelled to end the modal loop.
            if (open)
                dialog->BtnCancel()->click();
        });
        list->btnEditClick();
        EXPECT_EQ(open, !c.taken);
        if (c.taken) {
            EXPECT_TRUE(dialogs.texts().isEmpty());
            // Accepted values are stored exactly as typed without separators, well beyond 32 bits.
            EXPECT_EQ(qint64(stock(1)), QString(c.typed).remove(',').toLongLong());
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{"현재고는 9,007,199,254,740,992 이하의 정수로 입력하세요."});
            EXPECT_EQ(stock(1), before);
        }
    }
}

TEST_F(ProductListTest, LettersInAPriceKeepTheDialogOpenAndWriteNothing)
{
    dm->DbSangpum->Locate("Code", {1});
    onNextModal([this](QDialog* d) {
        auto* dialog = static_cast<TFrmSangpumInput*>(d);
        // Letters in OutPay keep the dialog open with a message, and cancel then leaves 12500.
        TypeInto(dialog->findChild<QLineEdit*>("OutPay"), "만원");
        dialog->BtnApply()->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialogs.last().isEmpty());
        dialog->BtnCancel()->click();
    });
    list->btnEditClick();
    EXPECT_EQ(value("SELECT OutPay FROM Sangpum WHERE Code = 1").toDouble(), 12500);
}

TEST_F(ProductListTest, DeletingAsksAndTouchesNothingElse)
{
    // A receipt for product 2 shows that deleting the product leaves its receipts alone.
    AddRow(dm->DbSangpumIn, {{"Companycode", 1}, {"SangpumCode", 2}, {"Su", 3}});
    dm->DbSangpum->Locate("Code", {2});
    // No keeps all four products.
    dialogs.answer(Dialogs::Answer::No);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "상품을 삭제 하시겠습니까?");
    EXPECT_EQ(count("Sangpum"), 4);
    dialogs.answer(Dialogs::Answer::Yes);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(rows("SELECT Code FROM Sangpum ORDER BY Code"), "1;3;4");
    EXPECT_EQ(count("SangpumIn"), 1);

    // Without the grid's focus the button does nothing.
    list->btnQuit->setFocusPolicy(Qt::StrongFocus);
    // With focus on the quit button, btnDelete does nothing, so deleting works only while the grid
    // has focus.
    list->btnQuit->setFocus();
    QApplication::processEvents();
    list->btnDelete->click();
    EXPECT_EQ(count("Sangpum"), 3);
}

TEST_F(ProductListTest, FindMovesToTheNearestNameAndTheMenuOrders)
{
    // The find dialog's answer is queued as typed text, and Space on the grid opens it. "샘" finds
    // product 3, which the name order puts in row 0.
    dialogs.type("샘");
    QTest::keyClick(list->DBGrid1, Qt::Key_Space);
    EXPECT_EQ(dm->DbSangpum->FieldByName("Code").AsInteger(), 3);
    EXPECT_EQ(list->DBGrid1->currentIndex().row(), 0);  // 샘플 토너, 선크림, 수분크림, 앰플
    // An empty answer leaves the current product where it was.
    dialogs.type(QString());
    list->btnFindClick();
    EXPECT_EQ(dm->DbSangpum->FieldByName("Code").AsInteger(), 3);

    // order reads the Code column of each row in the dataset's current order.
    const auto order = [this] {
        QStringList codes;
        for (int r = 0; r < dm->DbSangpum->RecordCount(); ++r)
            codes << dm->DbSangpum->ValueAt(r, 0).toString();
        return codes.join(',');
    };
    // N8 and N7 each reorder the list, and N6 brings back code order, 1,2,3,4.
    list->N8Click();
    EXPECT_EQ(order(), "3,1,2,4");
    list->N7Click();
    EXPECT_EQ(order(), "3,4,1,2");
    list->N6Click();
    EXPECT_EQ(order(), "1,2,3,4");
}

using SupplierListTest = ListTest<TFrmCompany>;

TEST_F(SupplierListTest, ANewSupplierKeepsItsOpeningBalanceAndDeletingAsks)
{
    onNextModal([](QDialog* d) {
        // The supplier dialog is a RecordDialog whose editors are looked up by field name.
        auto* dialog = static_cast<RecordDialog*>(d);
        EXPECT_EQ(dialog->windowTitle(), "거래처 등록");
        // Suppliers 1 to 3 exist, so code 4 is offered, and the typed JanPay is kept as the
        // opening balance.
        EXPECT_EQ(static_cast<QLineEdit*>(dialog->Editor("Code"))->text(), "4");
        TypeInto(static_cast<QLineEdit*>(dialog->Editor("Sangho")), "사아상회");
        TypeInto(static_cast<QLineEdit*>(dialog->Editor("JanPay")), "35000");
        dialog->BtnApply()->click();
    });
    QTest::keyClick(list->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(rows("SELECT Code, Sangho, JanPay FROM Company WHERE Code = 4"), "4|사아상회|35000");

    chooseSupplier(2);
    list->activateWindow();
    list->DBGrid1->setFocus();
    // After chooseSupplier, the list must be active again with its grid focused, since Delete acts
    // only there; the wait makes sure the window is active before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    dialogs.answer(Dialogs::Answer::Yes);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "거래처를 삭제 하시겠습니까?");
    // Yes deletes supplier 2 only.
    EXPECT_EQ(rows("SELECT Code FROM Company ORDER BY Code"), "1;3;4");
}

}
