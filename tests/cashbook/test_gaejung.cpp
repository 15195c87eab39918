/*
 * Drives the category list form and its input dialog the way a user would, by clicking buttons,
 * typing text and pressing keys, then reads the Gaejung table back to check codes, names and
 * kinds. Each test gets a fresh list form, built after the base fixture's setup and destroyed
 * before its teardown, so the form never outlives the data it shows. The input dialog is modal, so
 * its handler is registered with OnModal before the click that opens it. Confirmation prompts are
 * answered in advance through dialogs.answer, and their texts are checked afterwards.
 */
#include "CashbookFixture.h"

#include "cashbook/uGaejung.h"
#include "cashbook/uGaejungInput.h"
#include "common/DbEdit.h"
#include "common/DbGrid.h"
#include "support/Xvfb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class GaejungTest : public CashbookFixture {
protected:
    void SetUp() override
    {
        CashbookFixture::SetUp();
        list = std::make_unique<TFrmGaejung>();
    }
    void TearDown() override
    {
        list.reset();
        CashbookFixture::TearDown();
    }

    // Each row becomes "code name kind", joined with ", " in No order, so a whole table compares
    // as one string.
    QString categories()
    {
        return value("SELECT GROUP_CONCAT(GaejungCode || ' ' || GaejungName || ' ' || InorOut, ', ') "
                     "FROM (SELECT * FROM Gaejung ORDER BY No)")
            .toString();
    }

    // Adds a category through the list and its dialog, typing the name and choosing the kind.
    void add(const QString& name, const QString& kind = {})
    {
        // The handler must be registered first, because btnInputClick does not return until the
        // modal dialog closes.
        OnModal<TFrmGaejungInput>([name, kind](TFrmGaejungInput* input) {
            TypeInto(input->GaejungName, name);
            // An empty kind leaves the dialog's default, which the cancel test shows is 지출.
            if (!kind.isEmpty())
                input->InorOut->setCurrentText(kind);
            input->btnOk->click();
        });
        list->btnInputClick();
    }

    std::unique_ptr<TFrmGaejung> list;
};

}

TEST_F(GaejungTest, ANewCategoryTakesTheLastCodePlusOneAndIsAnExpenseUnlessChosen)
{
    add("재료비");
    EXPECT_EQ(categories(), "0001 재료비 지출");
    add("매출", "수입");
    add("임대료");
    add("관리비");
    add("잡비");
    EXPECT_EQ(categories(), "0001 재료비 지출, 0002 매출 수입, 0003 임대료 지출, 0004 관리비 지출, 0005 잡비 지출");

    // Deleting the last one gives its code again; deleting one in the middle does not.
    dm->DbGaejung->Last();
    // The answer is set beforehand because the confirmation appears inside btnDeleteClick.
    dialogs.answer(Dialogs::Answer::Yes);
    list->btnDeleteClick();
    // With 0005 deleted, the last code is 0004 again, so this category takes 0005.
    add("소모품");
    ASSERT_TRUE(dm->DbGaejung->Locate("GaejungCode", {"0003"}));
    dialogs.answer(Dialogs::Answer::Yes);
    list->btnDeleteClick();
    // Deleting 0003 leaves 0005 as the last code, so the next one is 0006 and 0003 is not reused.
    add("광고비");
    EXPECT_EQ(categories(), "0001 재료비 지출, 0002 매출 수입, 0004 관리비 지출, 0005 소모품 지출, 0006 광고비 지출");
    EXPECT_EQ(dialogs.texts(), (QStringList{"계정코드를 삭제하시겠습니까?", "계정코드를 삭제하시겠습니까?"}));
}

TEST_F(GaejungTest, CancellingLeavesNoRowAndTheCodeCannotBeChanged)
{
    OnModal<TFrmGaejungInput>([](TFrmGaejungInput* input) {
        EXPECT_EQ(input->GaejungCode->text(), "0001");
        EXPECT_TRUE(input->GaejungCode->isReadOnly());
        EXPECT_EQ(input->InorOut->currentText(), "지출");
        EXPECT_EQ(input->InorOut->count(), 2);
        EXPECT_FALSE(input->InorOut->isEditable());
        input->btnCancel->click();
    });
    list->btnInputClick();
    EXPECT_EQ(categories(), "");
    add("매출", "수입");
    EXPECT_EQ(categories(), "0001 매출 수입");
}

TEST_F(GaejungTest, EditingChangesTheCurrentCategoryAndLeavesEntriesAsTheyWereMade)
{
    addCategory("0001", "매출", "수입");
    addCategory("0002", "재료비", "지출");
    addEntry("2025-03-01", 0, 12000, "0002", "재료비");
    dm->DbGaejung->First();
    list->show();
    OnModal<TFrmGaejungInput>([](TFrmGaejungInput* input) {
        EXPECT_EQ(input->GaejungName->text(), "매출");
        TypeInto(input->GaejungName, "시술매출");
        input->btnOk->click();
    });
    // Return on the grid opens the dialog on the current row, the first one selected above, so it
    // edits instead of adding.
    QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(categories(), "0001 시술매출 수입, 0002 재료비 지출");

    // A category deleted while entries use it: the entries keep their code and name.
    ASSERT_TRUE(dm->DbGaejung->Locate("GaejungCode", {"0002"}));
    // Answering No keeps the category, as the next check shows.
    dialogs.answer(Dialogs::Answer::No);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(categories(), "0001 시술매출 수입, 0002 재료비 지출");
    dialogs.answer(Dialogs::Answer::Yes);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(categories(), "0001 시술매출 수입");
    EXPECT_EQ(book().first().code + book().first().name, "0002재료비");
}

TEST_F(GaejungTest, NoFiveDigitCode)
{
    addCategory("9999", "잡비", "지출");
    // No handler is registered, because after 9999 there is no four-digit code, so a single
    // message is shown and no row is added.
    list->btnInputClick();
    EXPECT_EQ(categories(), "9999 잡비 지출");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last(), "마지막 계정코드(9999) 다음의 네 자리 코드를 만들 수 없습니다.");
}

TEST_F(GaejungTest, TheDialogsKeysUnderX)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    // Append gives the dialog a new row to edit, and the Cancel at the end discards it.
    dm->DbGaejung->Append();
    TFrmGaejungInput d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(QApplication::focusWidget(), d.GaejungName);
    // Up and Down move between the code and name edits, and Return steps forward to the kind box
    // and then to OK.
    QTest::keyClick(d.GaejungName, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d.GaejungCode);
    QTest::keyClick(d.GaejungCode, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.GaejungName);
    QTest::keyClick(d.GaejungName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.InorOut);
    QTest::keyClick(d.InorOut, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.btnOk);
    dm->DbGaejung->Cancel();
}
