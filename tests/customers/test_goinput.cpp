/*
 * Drives the customer input form TFrmGoInput over one customer row that SetUp has put into Edit
 * state before the form is built. Each test works only through widgets: key clicks, set texts and
 * emitted signals. It then reads the outcome from DbGomast through field(), or from the dialog
 * texts the fixture records. The cases cover resident-number parsing, date-and-age derivation,
 * amount formatting, the F9 save, postcode lookup, rejected numbers and dates, field widths and
 * the focus of the number-change button.
 */
#include "CustomerFixture.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "customers/uGoInput.h"
#include "customers/uGonoEdit.h"
#include "customers/uPostFind.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "support/RecordingClock.h"
#include "support/Typing.h"
#include "support/Xvfb.h"

namespace {

// The input form on a customer row in edit state.
class InputTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        // The amount 1234567 is chosen so that separators show as "1,234,567"; Sex and BirthDay
        // are the values that a rejected resident number must leave untouched.
        addCustomer("00001", "김하나", {{"Outpay", 1234567}, {"Sex", "여"}, {"BirthDay", "1990-01-01"}});
        Dm->DbGomast->First();
        Dm->DbGomast->Edit();
        form = std::make_unique<TFrmGoInput>();
        form->show();
        // Key clicks and focus checks need the form to be the active window.
        QApplication::setActiveWindow(form.get());
    }

    // Qt emits activated only on a user's choice, not on setCurrentIndex, so the signal is emitted
    // by hand to run the form's handler; a value not in the list gives index -1.
    void choose(const QString& field, const QString& value)
    {
        QComboBox* c = form->combo(field);
        c->setCurrentIndex(c->findText(value));
        emit c->activated(c->currentIndex());
    }

    // Reads the dataset rather than the widget, so the check sees what the form actually wrote.
    QString field(const QString& name) const { return Dm->DbGomast->FieldByName(name).AsString(); }

    std::unique_ptr<TFrmGoInput> form;
};

TEST_F(InputTest, ResidentNumberFillsBirthdayAndSexOnlyWhenValid)
{
    QLineEdit* juno = form->box("Juno");
    juno->setFocus();
    // After six digits the box inserts the hyphen itself and leaves the cursor after it, at
    // position 7.
    QTest::keyClicks(juno, "800101");
    EXPECT_EQ(juno->text(), "800101-");
    EXPECT_EQ(juno->cursorPosition(), 7);
    // The trailing X makes the number invalid, so Sex and the birthday keep their SetUp values.
    QTest::keyClicks(juno, "123456X");
    emit juno->editingFinished();
    EXPECT_EQ(field("Sex"), "여");
    EXPECT_EQ(form->DateBirth->text(), "1990-01-01");

    // A valid number: 800101 gives the birthday 1980-01-01, and the digit 1 after the hyphen
    // switches both the field and the combo to the other sex.
    juno->setText("800101-1234560");
    emit juno->editingFinished();
    EXPECT_EQ(field("Sex"), "남");
    EXPECT_EQ(form->combo("Sex")->currentText(), "남");
    EXPECT_EQ(form->DateBirth->text(), "1980-01-01");
}

TEST_F(InputTest, ChoosingTheCalendarGivesThisYearsDateAndAge)
{
    // The expected dates follow the year the test runs in, taken from the clock.
    const RecordingClock clock;
    const int year = clock.Now().date().year();
    form->DateBirth->setText("1975-03-02");
    // For a solar birthday, ybirthDay is this year's 03-02 and Nai counts the birth year as 1; in
    // 2025 that is 2025 - 1975 + 1 = 51.
    choose("bEm", "양");
    EXPECT_EQ(field("ybirthDay"), QString::number(year) + "-03-02");
    EXPECT_EQ(field("Nai"), QString::number(year - 1975 + 1));
    EXPECT_EQ(form->box("ybirthDay")->text(), field("ybirthDay"));

    form->DateMarry->setText("2001-12-20");
    // The lunar date moves from year to year, so the test only checks that it lands in this year
    // in a month before October.
    choose("mEm", "음");
    EXPECT_TRUE(field("yMarryday").startsWith(QString::number(year) + "-0")) << field("yMarryday").toStdString();
    const QString lunar = field("yMarryday");
    form->DateMarry->clear();
    choose("mEm", "양");
    EXPECT_EQ(field("yMarryday"), lunar);  // an empty date box computes nothing
}

TEST_F(InputTest, AmountBoxDropsSeparatorsAndF9SavesTheDateBoxes)
{
    QLineEdit* outpay = form->box("Outpay");
    EXPECT_EQ(outpay->text(), "1,234,567");
    // The third tab is shown before the box is focused; once focused, the box drops its separators
    // so the raw number can be edited.
    form->PageControl1->setCurrentIndex(2);
    outpay->setFocus();
    EXPECT_EQ(outpay->text(), "1234567");
    form->DateMarry->setText("2010-05-05");
    // F9 in any box saves the row: the date typed into DateMarry is written, and the untouched
    // BirthDay keeps its value.
    QTest::keyClick(outpay, Qt::Key_F9);
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    EXPECT_EQ(field("MarryDay"), "2010-05-05");
    EXPECT_EQ(field("BirthDay"), "1990-01-01");
}

TEST_F(InputTest, TownNameLooksPostCodesUpAndADigitMovesOn)
{
    // A single Zipcode row, so a town-name fragment lists exactly one match.
    Dm->Database.Exec("INSERT INTO Zipcode (zipcode, sido, gugun, dong, ri, iland, Bunji, abulk) "
                      "VALUES ('135-080', '서울', '강남구', '역삼동', '', '', '', '테헤란로 1')");
    int listed = -1;
    // Answers the next postcode list: it counts the rows and picks the first with Return.
    onModal<TFrmPostFind>([&](TFrmPostFind* list) {
        listed = list->DBGrid1->model()->rowCount();
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    form->PageControl1->setCurrentIndex(1);
    QLineEdit* post2 = form->box("Post2");
    post2->setFocus();
    post2->setText("역삼");
    QTest::keyClick(post2, Qt::Key_Return);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(field("Post2"), "135-080");
    // Sido, gugun and dong are joined with spaces, and the empty parts after them leave two
    // trailing spaces; abulk goes to Juso22.
    EXPECT_EQ(field("Juso21"), "서울 강남구 역삼동  ");
    EXPECT_EQ(field("Juso22"), "테헤란로 1");
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(form->focusWidget(), form->box("Juso22"));
    // The closed list may have taken the activation, so it is given back to the form before more
    // key clicks.
    QApplication::setActiveWindow(form.get());

    post2->setFocus();
    post2->setText("없는동");
    QTest::keyClick(post2, Qt::Key_Return);
    EXPECT_EQ(dialogs.last(), "자료가 없습니다.");

    post2->setFocus();
    // Text that starts with a digit opens no list and shows no message; Return only moves the
    // focus on, so the single dialog is still the earlier no-match message.
    post2->setText("135");
    QTest::keyClick(post2, Qt::Key_Return);
    EXPECT_FALSE(post2->hasFocus());
    EXPECT_EQ(dialogs.shown().size(), 1);
}

}

namespace {

TEST_F(InputTest, AnAmountThatIsNoNumberIsRefusedAndTheOldValueStays)
{
    form->PageControl1->setCurrentIndex(2);
    const struct {
        const char* field;
        const char* typed;
    } cases[] = {{"Outpay", "12a"}, {"Incount", "-"}, {"BonusJanPay", "."}, {"MiPay", "x"},
                 {"IssueCnt", "1e"}, {"Nai", "마흔"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Cleared each round so that every case counts its own message.
        dialogs.clear();
        const QString before = field(c.field);
        QLineEdit* box = form->box(c.field);
        TypeInto(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.last().contains(c.typed)) << dialogs.last().toStdString();
        EXPECT_EQ(field(c.field), before);
        // The box shows the field's stored value again; commas are stripped because amount boxes
        // display separators.
        EXPECT_EQ(box->text().remove(','), Dm->DbGomast->FieldByName(c.field).DisplayText().remove(','));
    }
    // After all the refusals a save still works, and Outpay keeps its SetUp value.
    form->BitBtn1Click();
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    EXPECT_EQ(field("Outpay"), "1234567");
}

TEST_F(InputTest, BoxesTakeNoMoreThanTheirFieldsWidth)
{
    QLineEdit* name = form->box("Name");
    TypeInto(name, QString("가").repeated(28));  // of a longer text the box takes what fits
    // Of the 28 characters only 10 fit, the same width as the ten on the next line.
    EXPECT_EQ(name->text(), QString("가").repeated(10));
    const QString ten = QString("한").repeated(10);  // 20 bytes: the whole field
    TypeInto(name, ten);
    TypeInto(form->box("Tel1"), "02-1234-5678");
    form->BitBtn1Click();
    EXPECT_EQ(field("Name"), ten);
    EXPECT_EQ(field("Tel1"), "02-1234-5678");
}

TEST_F(InputTest, DateBoxesTakeOnlyDates)
{
    // An impossible date refuses the save: the message names the text, the row stays in Edit and
    // the box reverts to the stored birthday.
    form->DateBirth->setText("2025-02-30");
    form->BitBtn1Click();
    EXPECT_EQ(dialogs.last(), "'2025-02-30'은(는) 올바른 날짜가 아닙니다.");
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Edit);
    EXPECT_EQ(form->DateBirth->text(), "1990-01-01");

    form->PageControl1->setCurrentIndex(2);
    QLineEdit* last = form->box("LastDate");
    TypeInto(last, "1999-13-45");
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(dialogs.last(), "'1999-13-45'은(는) 올바른 날짜가 아닙니다.");
    TypeInto(last, "1999-12-25");
    form->BitBtn1Click();
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    EXPECT_EQ(field("LastDate"), "1999-12-25");
    EXPECT_EQ(field("BirthDay"), "1990-01-01");
}

// "변경" keeps the focus that its click gave it: Enter after a cancelled number change opens the
// change again, and the form neither saves nor closes.
TEST_F(InputTest, EnterAfterACancelledNumberChangeOpensItAgain)
{
    // When this returns true the test has run elsewhere under Xvfb, so this run stops here.
    if (RerunUnderXvfb({1024, 768}))
        return;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QPushButton* change = nullptr;
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == "변경")
            change = b;
    ASSERT_NE(change, nullptr);
    int opened = 0;
    // Each call arms a handler for one TFrmGonoEdit only, so it must be called again before every
    // opening.
    const auto cancelTheChange = [&] {
        onModal<TFrmGonoEdit>([&](TFrmGonoEdit* edit) {
            ++opened;
            edit->reject();
        });
    };
    cancelTheChange();
    // The click gives the button focus and opens the change, which the handler cancels.
    QTest::mouseClick(change, Qt::LeftButton);
    ASSERT_EQ(opened, 1);
    // A window manager gives the form back its activation once the dialog over it closes; without
    // one the test asks for it, as a busy X server may drop Qt's own request that raced the close.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Waits up to 15 s for the button to get its focus back once the form is active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return change->hasFocus(); }, 15000));
    cancelTheChange();
    // Return goes to whatever holds focus; it must be the button, opening the change a second
    // time.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Edit);
}

}
