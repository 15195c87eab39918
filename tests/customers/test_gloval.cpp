/*
 * Tests customer numbering and new-customer entry. CustomerNumberWidth reads the width setting.
 * NextCustomerNumber proposes the next free number from the table, and refuses one that is too
 * long or that follows letters. NewCustomer and NewCustomerWithNumber open the input form modally,
 * then post or cancel the row depending on how the form is closed.
 */
#include "CustomerFixture.h"

#include "customers/uGloval.h"
#include "customers/uGoInput.h"
#include "support/RecordingClock.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTest>

namespace {

using GlovalTest = CustomerTest;

TEST(CustomerNumberWidth, WholeNumbersOnlyElseFive)
{
    // Width 0 means no zero padding, as the case giving "1" below shows. Text that is not a whole
    // number, such as "5.5", falls back to 5.
    EXPECT_EQ(CustomerNumberWidth("7"), 7);
    EXPECT_EQ(CustomerNumberWidth("0"), 0);
    EXPECT_EQ(CustomerNumberWidth(""), 5);
    EXPECT_EQ(CustomerNumberWidth("5.5"), 5);
}

TEST_F(GlovalTest, NextNumberNeverOneThatExists)
{
    const struct {
        QStringList stored;
        int width;
        QString next;
    } cases[] = {
        {{}, 5, "00001"},
        {{}, 0, "1"},
        {{"00041", "00007"}, 5, "00042"},
        {{"123456"}, 5, "12346"},
        {{"99999"}, 5, "100000"},
        {{"5", "12"}, 0, "6"},
        {{"5", "6"}, 0, "7"},
        // "9999" sorts after "10000": the plain rule would give the existing 10000.
        {{"10000", "9999"}, 5, "10001"},
        {{"9", "00010", "00011"}, 5, "00012"},
        // No collision: the plain rule's result stands.
        {{"9", "00020"}, 5, "00010"},
        {{"9", "00010", "00011", "00012", "00014"}, 5, "00013"},
        {{"7", "8", "00009"}, 0, "9"},
        {{"999999999999999"}, 16, "1000000000000000"},
    };
    for (const auto& c : cases) {
        Dm->DbGomast->EmptyTable();
        for (const QString& g : c.stored)
            addCustomer(g);
        EXPECT_EQ(NextCustomerNumber(*Dm->DbGomast, c.width), c.next) << c.stored.join(',').toStdString();
        // The call leaves the table on the IGONO index, whatever order it used inside.
        EXPECT_EQ(Dm->DbGomast->IndexName(), "IGONO");
    }
}

TEST_F(GlovalTest, ANumberLongerThanTheFieldIsRefusedNotCut)
{
    const struct {
        QStringList stored;
        int width;
    } cases[] = {
        {{}, 17},
        {{"00001"}, 20},
        // The cut number would be 1000000000000000, which exists.
        {{"1000000000000000", "9999999999999999"}, 16},
    };
    for (const auto& c : cases) {
        Dm->DbGomast->EmptyTable();
        for (const QString& g : c.stored)
            addCustomer(g);
        EXPECT_THROW(NextCustomerNumber(*Dm->DbGomast, c.width), std::runtime_error) << c.width;
    }
    // The last case's two rows are still stored. With ReadEnd at 16, NewCustomer meets the same
    // 17-digit refusal, names the number in its message and adds no row.
    Dm->DbSetup->Edit();
    Dm->DbSetup->FieldByName("ReadEnd").SetAsInteger(16);
    Dm->DbSetup->Post();
    dialogs.clear();
    QTimer closer;  // should the form open all the same, the test goes on
    closer.callOnTimeout([] {
        if (auto* form = qobject_cast<TFrmGoInput*>(QApplication::activeModalWidget()))
            form->reject();
    });
    closer.start(5);
    NewCustomer("김하나");
    EXPECT_TRUE(dialogs.last().contains("10000000000000000")) << dialogs.last().toStdString();
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 2);
}

TEST_F(GlovalTest, LettersInTheLastNumberShowAnErrorAndAddNothing)
{
    addCustomer("00003");
    // "A0001" sorts after "00003", so the last number holds letters. The error names it, and the
    // table stays browsing with nothing added.
    addCustomer("A0001");
    EXPECT_THROW(NextCustomerNumber(*Dm->DbGomast, 5), std::runtime_error);
    NewCustomer("김하나");
    EXPECT_TRUE(dialogs.last().contains("A0001"));
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 2);
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
}

TEST_F(GlovalTest, NewCustomerPostsOnF9WithTheDefaults)
{
    const RecordingClock clock;
    addCustomer("00041", "이두리");
    // While the form is open, FrmGoInput points to it; F9 posts the row and the pointer is
    // cleared.
    onModal<TFrmGoInput>([](TFrmGoInput* form) {
        EXPECT_EQ(FrmGoInput, form);
        QTest::keyClicks(form->box("Tel1"), "02-555-1234");
        QTest::keyClick(form->box("Tel1"), Qt::Key_F9);
    });
    NewCustomer("김하나");
    EXPECT_EQ(FrmGoInput, nullptr);
    db::Table& g = *Dm->DbGomast;
    ASSERT_EQ(g.RecordCount(), 2);
    // After 00041, the new customer gets 00042. Visit count, first and last date, and the two
    // mailing fields take their defaults.
    ASSERT_TRUE(g.FindKey({"00042"}));
    const QString today = clock.Now().date().toString("yyyy-MM-dd");
    EXPECT_EQ(g.FieldByName("Name").AsString(), "김하나");
    EXPECT_EQ(g.FieldByName("Tel1").AsString(), "02-555-1234");
    EXPECT_EQ(g.FieldByName("Incount").AsFloat(), 1);
    EXPECT_EQ(g.FieldByName("FirstDate").AsString(), today);
    EXPECT_EQ(g.FieldByName("LastDate").AsString(), today);
    EXPECT_EQ(g.FieldByName("Dmto").AsString(), "자택");
    EXPECT_EQ(g.FieldByName("Dmyn").AsString(), "발송함");
    EXPECT_EQ(g.FieldByName("Nai").AsInteger(), 0);
    EXPECT_EQ(g.FieldByName("MiPay").AsFloat(), 0);
}

TEST_F(GlovalTest, EscCancelsAndTheTableStaysInNumberOrder)
{
    // The rows are added out of number order; after the cancel, the table must still read in
    // number order.
    addCustomer("00002", "가");
    addCustomer("00001", "나");
    onModal<TFrmGoInput>([](TFrmGoInput* form) { QTest::keyClick(form->box("Name"), Qt::Key_Escape); });
    NewCustomer("다");
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 2);
    EXPECT_EQ(column(Dm->DbGomast, "Gono"), (QStringList{"00001", "00002"}));
}

TEST_F(GlovalTest, ClosingTheFormWindowCancelsTheRow)
{
    // Closing the window by its frame cancels the row just as Escape does.
    onModal<TFrmGoInput>([](TFrmGoInput* form) { form->close(); });
    NewCustomer("다");
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    EXPECT_TRUE(Dm->DbGomast->IsEmpty());
}

TEST_F(GlovalTest, NewCustomerWithNumberKeepsTheNumberAndAnEmptyName)
{
    // BitBtn1Click posts the row. The given number keeps its leading zeros and gets the same
    // defaults, with no name.
    onModal<TFrmGoInput>([](TFrmGoInput* form) { form->BitBtn1Click(); });
    NewCustomerWithNumber("0012345");
    db::Table& g = *Dm->DbGomast;
    ASSERT_EQ(g.RecordCount(), 1);
    g.First();
    EXPECT_EQ(g.FieldByName("Gono").AsString(), "0012345");
    EXPECT_EQ(g.FieldByName("Name").AsString(), "");
    EXPECT_EQ(g.FieldByName("Incount").AsFloat(), 1);
    EXPECT_EQ(g.FieldByName("Dmto").AsString(), "자택");
    EXPECT_EQ(g.FieldByName("Dmyn").AsString(), "발송함");
}

}
