/*
 * Drives the issue screen through its product picker, quantity box and buttons, then checks
 * SangpumOut, SangpumOutTmp and product stock. Added lines wait in SangpumOutTmp. FlatSpeedButton1
 * posts them as issues, FlatSpeedButton2 posts them as negative quantities that give stock back,
 * and FlatSpeedButton3 discards them. The first and third buttons close the form. open() builds a
 * new form, so lines a closed form left in SangpumOutTmp show up again.
 */
#include "StockFixture.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "stock/ProductPicker.h"
#include "stock/uSangpumOut.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class IssueTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        open();
    }
    void TearDown() override
    {
        form.reset();
        StockFixture::TearDown();
    }
    void open()
    {
        form = std::make_unique<TFrmSangpumOut>();
        form->show();
        QApplication::processEvents();
    }
    void addByCode(int code)
    {
        // Locate makes the product current in the shared data set. The picker's input button then
        // adds it as a new line with quantity 1.
        ASSERT_TRUE(dm->DbSangpum->Locate("Code", {code}));
        form->Picker->btnInput->click();
    }
    // Types a quantity into the current line's box and leaves it with Enter.
    void typeQuantity(int line, const QString& text, bool enter = true)
    {
        // Focusing the grid and moving to the line makes the quantity box show that line, and
        // selectAll lets the typed text replace its value. Without Enter, the line is left
        // mid-edit.
        form->DBGrid2->setFocus();
        form->DBGrid2->setCurrentIndex(form->DBGrid2->model()->index(line, 1));
        QApplication::processEvents();
        form->DBEdit1->setFocus();
        QApplication::processEvents();
        form->DBEdit1->selectAll();
        typeText(form->DBEdit1, text);
        if (enter)
            QTest::keyClick(form->DBEdit1, Qt::Key_Return);
    }
    QString issued() { return rows("SELECT GDate, GMonth, Code, BarCode, SangpumName, Su FROM SangpumOut ORDER BY No"); }

    std::unique_ptr<TFrmSangpumOut> form;
};

TEST_F(IssueTest, AnIssueAndItsTakeBackLeaveTheStockAsBefore)
{
    EXPECT_EQ(form->GDate->Date(), QDate(2026, 3, 2));
    addByCode(2);
    addByCode(1);
    typeQuantity(0, "5");
    // After Enter, focus returns to the picker's search box.
    EXPECT_TRUE(form->Picker->edtFind->hasFocus());
    form->FlatSpeedButton1->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(issued(), "2026-03-02|2026-03|2|8800000000022|앰플|5;2026-03-02|2026-03|1|8800000000015|수분크림|1");
    EXPECT_EQ(stock(2), -2);  // no stock check
    EXPECT_EQ(stock(1), 9);
    EXPECT_EQ(count("SangpumOutTmp"), 0);

    open();
    addByCode(2);
    addByCode(1);
    typeQuantity(0, "5");
    // The take-back is dated 2026-03-05 and posts negative quantities. Product 2 goes from -2 back
    // to 3, and product 1 from 9 to 10.
    form->GDate->SetDate(QDate(2026, 3, 5));
    form->FlatSpeedButton2->click();
    EXPECT_EQ(rows("SELECT GDate, Code, Su FROM SangpumOut WHERE Su < 0 ORDER BY No"),
              "2026-03-05|2|-5;2026-03-05|1|-1");
    EXPECT_EQ(stock(2), 3);
    EXPECT_EQ(stock(1), 10);
}

TEST_F(IssueTest, AQuantityStillBeingTypedIsPostedBeforeTheIssue)
{
    addByCode(4);
    typeQuantity(0, "6", false);
    // The line is still mid-edit. Posting commits it first, so stock goes 7 - 6 = 1.
    EXPECT_EQ(dm->DbSangpumOutTmp->State(), db::DataSetState::Edit);
    form->FlatSpeedButton1->click();
    EXPECT_EQ(rows("SELECT Code, Su FROM SangpumOut"), "4|6");
    EXPECT_EQ(stock(4), 1);
}

TEST_F(IssueTest, LettersOrASignInTheQuantityAreRefusedAndWriteNothing)
{
    addByCode(4);
    typeQuantity(0, "두개");
    EXPECT_FALSE(dialogs.last().isEmpty());
    // Letters are refused with a message, and the box returns to 1.
    EXPECT_EQ(form->DBEdit1->text(), "1");
    typeQuantity(0, "-3");
    EXPECT_EQ(dialogs.last(), "수량은 0 이상으로 입력하세요.\r되돌려 받는 상품은 \"상품 환입\"으로 처리하세요.");
    EXPECT_EQ(rows("SELECT Code, Su FROM SangpumOutTmp"), "4|1");

    // When "x" is left uncommitted, posting fails, the form stays open and nothing is written.
    typeQuantity(0, "x", false);
    form->FlatSpeedButton1->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(count("SangpumOut"), 0);
    EXPECT_EQ(stock(4), 7);
}

TEST_F(IssueTest, AFailureMidwayWritesNothingAndPostingAgainCountsOnce)
{
    addByCode(1);
    addByCode(2);
    addByCode(4);
    const QString before = everything();
    // Only the third line's insert fails. The unchanged everything() result shows that the first
    // two lines' inserts and stock changes were undone too.
    failOn("INSERT", "SangpumOut", "NEW.Code = 4");
    form->FlatSpeedButton1->click();
    EXPECT_TRUE(dialogs.last().startsWith("상품 출고를 처리하지 못했습니다. 아무것도 저장되지 않았습니다."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(everything(), before);

    heal();
    form->FlatSpeedButton1->click();
    // After healing, each line counts once: 10 - 1, 3 - 1 and 7 - 1.
    EXPECT_EQ(count("SangpumOut"), 3);
    EXPECT_EQ(stock(1), 9);
    EXPECT_EQ(stock(2), 2);
    EXPECT_EQ(stock(4), 6);
}

TEST_F(IssueTest, EnterInTheProductGridAddsTheHighlightedProductAndDeleteAndDiscard)
{
    // Product 3 has no barcode, so its line carries an empty BarCode.
    ASSERT_TRUE(dm->DbSangpum->Locate("Code", {3}));
    form->Picker->DBGrid1->setFocus();
    QTest::keyClick(form->Picker->DBGrid1, Qt::Key_Return);
    addByCode(1);
    EXPECT_EQ(rows("SELECT Code, BarCode, SangpumName, Su FROM SangpumOutTmp ORDER BY No"),
              "3||샘플 토너|1;1|8800000000015|수분크림|1");
    // Delete removes the current line, which is product 1, the last one added.
    form->Picker->btnDelete->click();
    EXPECT_EQ(rows("SELECT Code FROM SangpumOutTmp"), "3");
    // Closing without posting keeps the line for the next form.
    form->close();

    open();
    EXPECT_EQ(count("SangpumOutTmp"), 1);
    form->FlatSpeedButton3->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("SangpumOutTmp") + count("SangpumOut"), 0);

    open();
    // With no lines, the post button just closes the form.
    form->FlatSpeedButton1->click();
    EXPECT_FALSE(form->isVisible());
}

}
