/*
 * Tests the clinic-kind list form, its kind input dialog and the treatment line dialog against the
 * tables behind SalesFixture. SetUp gives each test a new list form, and TearDown destroys it
 * before the fixture's own teardown. A modal dialog opened by the form is driven by the callback
 * that onNextModal registered, so each callback has to be set up before the click or key that
 * opens the dialog. The tests then read the stored rows back by SQL through value and count.
 */
#include "SalesFixture.h"
#include "support/Typing.h"

#include "common/DbGrid.h"
#include "common/RecordDialog.h"
#include "sales/uClinicInput.h"
#include "sales/uClinicStyle.h"
#include "sales/uClinicStyleInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ClinicStyleTest : public SalesFixture {
protected:
    // The ordered subquery makes GROUP_CONCAT list the codes in ascending order, so three kinds
    // read back as "1,5,6".
    QString codes() { return value("SELECT GROUP_CONCAT(code) FROM (SELECT code FROM Clinicstyle ORDER BY code)").toString(); }

    // Fills the kind dialog's name and applies it.
    static void applyName(const QString& name)
    {
        // The callback only serves the next modal dialog, so applyName has to be called again
        // before each btnInputClick.
        onNextModal([name](QDialog* d) {
            TypeInto(d->findChild<QLineEdit*>("Name"), name);
            // The cast relies on the kind dialog being a RecordDialog, which gives access to its
            // Apply button.
            static_cast<RecordDialog*>(d)->BtnApply()->click();
        });
    }

    void SetUp() override
    {
        SalesFixture::SetUp();
        // Each test builds its own list form, so no grid position or open dialog carries over from
        // the test before.
        list = std::make_unique<TFrmClinicStyle>();
    }
    void TearDown() override
    {
        // Resetting first destroys the form while everything SalesFixture set up is still in
        // place.
        list.reset();
        SalesFixture::TearDown();
    }

    std::unique_ptr<TFrmClinicStyle> list;
};

// The new code is the highest code plus one, not the first free number: after a row with code 5 is
// added to code 1, the next kind gets 6, not 2.
TEST_F(ClinicStyleTest, ANewKindTakesTheHighestCodePlusOne)
{
    applyName("얼굴");
    list->btnInputClick();
    EXPECT_EQ(codes(), "1");
    EXPECT_EQ(value("SELECT Name || Pay || Su || SetPay || Damdang FROM Clinicstyle").toString(), "얼굴0.000.00.0");

    AddRow(dm->DbClinicstyle, {{"code", 5}, {"Name", "발"}});
    applyName("등");
    list->btnInputClick();
    EXPECT_EQ(codes(), "1,5,6");
}

TEST_F(ClinicStyleTest, CancellingANewKindLeavesNoRowAndUsesNoCode)
{
    // Rejecting the dialog must leave no row behind, and the next kind must still take code 1, so
    // cancelling uses up no code.
    onNextModal([](QDialog* d) { d->reject(); });
    list->btnInputClick();
    EXPECT_EQ(count("Clinicstyle"), 0);
    applyName("얼굴");
    list->btnInputClick();
    EXPECT_EQ(codes(), "1");
}

// Enter on a focused button of the dialog presses that button, "취소" too.
TEST_F(ClinicStyleTest, EnterOnAFocusedButtonPressesThatButton)
{
    list->show();
    // The cancel pass runs first, so the expected count after it is 0, and the apply pass that
    // follows brings it to 1.
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "적용" : "취소");
        onNextModal([apply](QDialog* d) {
            TypeInto(d->findChild<QLineEdit*>("Name"), "얼굴");
            auto* dialog = static_cast<RecordDialog*>(d);
            QPushButton* button = apply ? dialog->BtnApply() : dialog->BtnCancel();
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            // If Return did not close the dialog, it is rejected here so that btnInputClick
            // returns and the count check fails instead of hanging.
            if (d->isVisible())
                d->reject();
        });
        list->btnInputClick();
        EXPECT_EQ(count("Clinicstyle"), apply ? 1 : 0);
    }
}

TEST_F(ClinicStyleTest, EditingChangesTheCurrentKindAndAmountsLoseTheirSeparators)
{
    AddRow(dm->DbClinicstyle, {{"code", 1}, {"Name", "얼굴"}, {"Pay", 300000}});
    list->show();
    QString shown, entered;
    onNextModal([&](QDialog* d) {
        auto* pay = d->findChild<QLineEdit*>("Pay");
        shown = pay->text();
        pay->setFocus();
        // Processing events lets the focus-in handling reformat the box before its text is read a
        // second time.
        QApplication::processEvents();
        entered = pay->text();
        TypeInto(pay, "250000");
        static_cast<RecordDialog*>(d)->BtnApply()->click();
    });
    // Return on the grid opens the edit dialog for the current row, here the only row.
    QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    // An unfocused amount shows separators, 300000 as "300,000"; once focused it shows the plain
    // digits, and the typed 250000 is what gets stored.
    EXPECT_EQ(shown, "300,000");
    EXPECT_EQ(entered, "300000");
    EXPECT_EQ(value("SELECT Pay FROM Clinicstyle").toDouble(), 250000);
}

TEST_F(ClinicStyleTest, BoxesNobodyTouchedKeepTheirExactValuesAndTypedOnesAreParsed)
{
    AddRow(dm->DbClinicstyle, {{"code", 1}, {"Name", "얼굴"}, {"Pay", 1234.5}, {"Su", 10}, {"SetPay", 300.5},
                               {"Damdang", 2.5}});
    // Each call opens the edit dialog, changes a single box and applies, so the other boxes pass
    // through untouched.
    const auto edit = [this](const QString& field, const QString& typed) {
        onNextModal([field, typed](QDialog* d) {
            TypeInto(d->findChild<QLineEdit*>(field), typed);
            static_cast<RecordDialog*>(d)->BtnApply()->click();
        });
        list->btnEditClick();
    };
    edit("Name", "얼굴관리");
    // Editing only the name must leave 1234.5, 300.5 and 2.5 exactly as stored, with no rounding
    // from how the boxes display them.
    EXPECT_EQ(value("SELECT Name || '/' || Pay || '/' || SetPay || '/' || Damdang FROM Clinicstyle").toString(),
              "얼굴관리/1234.5/300.5/2.5");
    edit("Damdang", "3.5");
    // A typed amount with separators is parsed: "1,500.25" is stored as 1500.25.
    edit("Pay", "1,500.25");
    EXPECT_EQ(value("SELECT Pay || '/' || Damdang FROM Clinicstyle").toString(), "1500.25/3.5");
}

// Of a longer name the box takes what fits the field; a syllable typed into the full box is not taken.
TEST_F(ClinicStyleTest, ANameLongerThanItsFieldIsCutAtItsWidthWhileTyping)
{
    // The append gives the dialog a new record to write into, and the check at the end reads the
    // name back from it.
    dm->DbClinicstyle->Append();
    TFrmClinicStyleInput dialog;
    auto* name = dialog.findChild<QLineEdit*>("Name");
    const QString fifteen = QString("나").repeated(15);  // 30 bytes: the whole field
    TypeInto(name, QString("가").repeated(15));
    // After typing sixteen 나 over the fifteen 가, the box must hold exactly fifteen 나: the old text
    // is gone and the sixteenth syllable is dropped.
    TypeInto(name, QString("나").repeated(16));
    EXPECT_EQ(name->text(), fifteen);
    // TypeText adds one more syllable to a box that is already full, and the text must not change.
    TypeText(name, "다");
    EXPECT_EQ(name->text(), fifteen);
    dialog.BtnApply()->click();
    EXPECT_EQ(dm->DbClinicstyle->FieldByName("Name").AsString(), fifteen);
}

TEST_F(ClinicStyleTest, DeletingAsksFirst)
{
    AddRow(dm->DbClinicstyle, {{"code", 1}, {"Name", "얼굴"}});
    list->show();
    list->DBGrid1->setFocus();
    QApplication::processEvents();
    // The answer has to be set before the key press, because the question is asked while the key
    // is handled.
    dialogs.answer(Dialogs::Answer::No);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "클리닉 종류을 삭제 하시겠습니까?");
    // Answering No keeps the row, and the same key answered Yes then deletes it.
    EXPECT_EQ(count("Clinicstyle"), 1);
    dialogs.answer(Dialogs::Answer::Yes);
    QTest::keyClick(list->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(count("Clinicstyle"), 0);
}

TEST_F(ClinicStyleTest, TheButtonsActOnTheGridWhenClicked)
{
    AddRow(dm->DbClinicstyle, {{"code", 1}, {"Name", "얼굴"}});
    AddRow(dm->DbClinicstyle, {{"code", 2}, {"Name", "발"}});
    list->show();
    QApplication::setActiveWindow(list.get());
    list->DBGrid1->setFocus();
    // Row index 1 is the kind with code 2, so the delete button must remove that row and leave
    // only code "1".
    list->DBGrid1->setCurrentIndex(list->DBGrid1->model()->index(1, 1));
    dialogs.answer(Dialogs::Answer::Yes);
    QTest::mouseClick(list->btnDelete, Qt::LeftButton);
    EXPECT_EQ(dialogs.last(), "클리닉 종류을 삭제 하시겠습니까?");
    EXPECT_EQ(codes(), "1");
    bool edited = false;
    // After the delete, the only row left is 얼굴, so the edit dialog must open on it; the callback
    // records this and rejects the dialog.
    onNextModal([&](QDialog* d) {
        edited = d->findChild<QLineEdit*>("Name")->text() == "얼굴";
        d->reject();
    });
    QTest::mouseClick(list->btnEdit, Qt::LeftButton);
    EXPECT_TRUE(edited);
}

// The kind rule of the treatment line dialog, on a line of 30,000 with an incentive of 3,000.
TEST_F(ClinicStyleTest, LineKindsClearAmountAndIncentive)
{
    // Each case gives the kind chosen in the dialog and the amount and incentive that must remain
    // afterwards.
    struct Case {
        const char* kind;
        double outPay, damdangPay;
    };
    // 서비스 clears both amounts, 정액 keeps the 30,000 but clears the incentive, and 후불 keeps both.
    for (const Case& c : {Case{"서비스", 0, 0}, Case{"정액", 30000, 0}, Case{"후불", 30000, 3000}}) {
        SCOPED_TRACE(c.kind);
        // Every pass starts from a new line that is already 후불 with 30,000 and 3,000, so only the
        // change of kind can clear the values.
        dm->DbClinicTemp->Append();
        dm->DbClinicTemp->FieldByName("Gjong").SetAsString("후불");
        dm->DbClinicTemp->FieldByName("OutPay").SetAsFloat(30000);
        dm->DbClinicTemp->FieldByName("DamdangPay").SetAsFloat(3000);
        TFrmClinicInput dialog;
        dialog.DBComboBox1->setCurrentText(c.kind);
        // Separators are removed before comparing, so "30,000" matches QString::number(30000), and
        // a cleared box must read "0".
        EXPECT_EQ(dialog.findChild<QLineEdit*>("OutPay")->text().remove(','), QString::number(c.outPay));
        dialog.BtnApply()->click();
        // Each pass appends a line, so Last moves to the line this pass just applied.
        dm->DbClinicTemp->Last();
        EXPECT_EQ(dm->DbClinicTemp->FieldByName("Gjong").AsString(), c.kind);
        EXPECT_EQ(dm->DbClinicTemp->FieldByName("OutPay").AsFloat(), c.outPay);
        EXPECT_EQ(dm->DbClinicTemp->FieldByName("DamdangPay").AsFloat(), c.damdangPay);
    }
}

TEST_F(ClinicStyleTest, AnAmountThatIsNotANumberKeepsTheDialogOpen)
{
    dm->DbClinicTemp->Append();
    TFrmClinicInput dialog;
    dialog.show();
    TypeInto(dialog.findChild<QLineEdit*>("OutPay"), "삼만원");
    dialog.BtnApply()->click();
    // A message must be shown while the dialog stays open, and nothing may reach ClinicTemp2.
    EXPECT_FALSE(dialogs.last().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count("ClinicTemp2"), 0);
}

}
