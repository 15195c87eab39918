#include "CustomerFixture.h"

#include "customers/uGoInput.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// The input form on a customer row in edit state.
class InputTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        addCustomer("00001", "김하나", {{"Outpay", 1234567}, {"Sex", "여"}, {"BirthDay", "1990-01-01"}});
        Dm->DbGomast->First();
        Dm->DbGomast->Edit();
        form = std::make_unique<TFrmGoInput>();
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    void choose(const QString& field, const QString& value)
    {
        QComboBox* c = form->combo(field);
        c->setCurrentIndex(c->findText(value));
        emit c->activated(c->currentIndex());
    }

    QString field(const QString& name) const { return Dm->DbGomast->FieldByName(name).AsString(); }

    std::unique_ptr<TFrmGoInput> form;
};

TEST_F(InputTest, ResidentNumberFillsBirthdayAndSexOnlyWhenValid)
{
    QLineEdit* juno = form->box("Juno");
    juno->setFocus();
    QTest::keyClicks(juno, "800101");
    EXPECT_EQ(juno->text(), "800101-");
    EXPECT_EQ(juno->cursorPosition(), 7);
    QTest::keyClicks(juno, "123456X");
    emit juno->editingFinished();
    EXPECT_EQ(field("Sex"), "여");
    EXPECT_EQ(form->DateBirth->text(), "1990-01-01");

    juno->setText("800101-1234560");
    emit juno->editingFinished();
    EXPECT_EQ(field("Sex"), "남");
    EXPECT_EQ(form->combo("Sex")->currentText(), "남");
    EXPECT_EQ(form->DateBirth->text(), "1980-01-01");
}

TEST_F(InputTest, ChoosingTheCalendarGivesThisYearsDateAndAge)
{
    const int year = QDate::currentDate().year();
    form->DateBirth->setText("1975-03-02");
    choose("bEm", "양");
    EXPECT_EQ(field("ybirthDay"), QString::number(year) + "-03-02");
    EXPECT_EQ(field("Nai"), QString::number(year - 1975 + 1));
    EXPECT_EQ(form->box("ybirthDay")->text(), field("ybirthDay"));

    form->DateMarry->setText("2001-12-20");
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
    form->PageControl1->setCurrentIndex(2);
    outpay->setFocus();
    EXPECT_EQ(outpay->text(), "1234567");
    form->DateMarry->setText("2010-05-05");
    QTest::keyClick(outpay, Qt::Key_F9);
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    EXPECT_EQ(field("MarryDay"), "2010-05-05");
    EXPECT_EQ(field("BirthDay"), "1990-01-01");
}

TEST_F(InputTest, TownNameLooksPostCodesUpAndADigitMovesOn)
{
    Dm->Database.Exec("INSERT INTO Zipcode (zipcode, sido, gugun, dong, ri, iland, Bunji, abulk) "
                      "VALUES ('135-080', '서울', '강남구', '역삼동', '', '', '', '테헤란로 1')");
    int listed = -1;
    PostCodePick = [&] {
        listed = Dm->QrAnalyze->RecordCount();
        return true;
    };
    form->PageControl1->setCurrentIndex(1);
    QLineEdit* post2 = form->box("Post2");
    post2->setFocus();
    post2->setText("역삼");
    QTest::keyClick(post2, Qt::Key_Return);
    PostCodePick = nullptr;
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(field("Post2"), "135-080");
    EXPECT_EQ(field("Juso21"), "서울 강남구 역삼동  ");
    EXPECT_EQ(field("Juso22"), "테헤란로 1");
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(form->box("Juso22")->hasFocus());

    post2->setFocus();
    post2->setText("없는동");
    QTest::keyClick(post2, Qt::Key_Return);
    EXPECT_EQ(dialogs.last(), "자료가 없습니다.");

    post2->setFocus();
    post2->setText("135");
    QTest::keyClick(post2, Qt::Key_Return);
    EXPECT_FALSE(post2->hasFocus());
    EXPECT_EQ(dialogs.shown().size(), 1);
}

}
