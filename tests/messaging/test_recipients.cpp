/*
 * Tests how the customer query handed to the send forms is read. ReadRecipientList visits each row
 * once with the query's controls disabled, reports (row, count) progress, and gives the controls
 * back even when a row throws. ReadEmailRecipients keeps only rows with a usable address, trims
 * them and fills in a blank name. The Xroshot and email forms fill their recipient grids through
 * the Read, All and None buttons of their page. SetUp stores four customers with padding, blanks,
 * missing numbers and an invalid address, then hands over an ordered query that every test reads.
 */
#include "SmsFixture.h"

#include "messaging/EmailServer.h"
#include "messaging/RecipientGrid.h"
#include "messaging/RecipientList.h"
#include "messaging/RecipientPage.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/uEmail.h"
#include "messaging/uXroshot.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

// The hand-over list of the send forms: customers with and without a usable address or number.
class RecipientListTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        const QList<QStringList> customers{
            {"0001", "  김하나 ", "02-555-0001", "010-1111-0001", " hana@example.com "},
            {"0002", "", "", "010-2222-0002", "dul@example.com"},
            {"0003", "박세나", "031-555-0003", "", "not an address"},
            {"0004", "이없음", "", "", ""},
        };
        for (const QStringList& c : customers)
            AddRow(Dm->DbGomast, {{"Gono", c[0]}, {"Name", c[1]}, {"Tel1", c[2]}, {"HandPhone", c[3]}, {"Email", c[4]}});
        // The ORDER BY fixes the row order 0001 to 0004, which the expected lists depend on.
        handOver("Select Gono, Name, Tel1, HandPhone, Email from Gomast ORDER BY GONO");
    }
};

TEST_F(RecipientListTest, EveryRowIsReadOnceWithTheGridsHeldStill)
{
    db::Query& list = *Dm->DmQuery;
    QStringList read;
    QList<QPair<int, int>> progress;
    bool still = true;
    ReadRecipientList(
        list,
        [&] {
            read << list.FieldByName("Gono").AsString();
            // The flag is ANDed across rows, so one row seen with its controls enabled fails the
            // check.
            still = still && list.ControlsDisabled();
        },
        [&](int recNo, int count) { progress.append({recNo, count}); });
    EXPECT_EQ(read, (QStringList{"0001", "0002", "0003", "0004"}));
    EXPECT_TRUE(still);
    // Once the walk ends, the controls must be enabled again.
    EXPECT_FALSE(list.ControlsDisabled());
    // Progress is the 1-based record number paired with the total row count, reported once per
    // row.
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

    // A row that fails gives the grids back all the same; a closed list has no rows.
    EXPECT_ANY_THROW(ReadRecipientList(list, [&] { list.FieldByName("NoSuchField"); }));
    EXPECT_FALSE(list.ControlsDisabled());
    list.Close();
    read.clear();
    // A closed query yields no rows, so the row callback never runs.
    ReadRecipientList(list, [&] { read << "row"; });
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(RecipientListTest, TheEmailListHoldsTheValidAddressesUnderTheirNames)
{
    QList<QStringList> listed;
    for (const EmailRecipient& r : ReadEmailRecipients(*Dm->DmQuery))
        listed << QStringList{r.name, r.address};
    // Both names and addresses come out trimmed, and the blank name becomes a fixed placeholder.
    // Customer 0003's invalid address and 0004's empty one are dropped.
    EXPECT_EQ(listed, (QList<QStringList>{{"김하나", "hana@example.com"}, {"없음", "dul@example.com"}}));
}

// The two forms that read the list themselves, through the buttons of their recipient page.
TEST_F(RecipientListTest, ThePageButtonsReadTickClearAndCount)
{
    // Only the Xroshot form loads a library, so only it needs the download dialog rejected.
    onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->reject(); });
    TFrmXroshot xroshot;
    TFrmEmail email;
    struct Form {
        RecipientPage* page;
        QStringList captions;  // read, all, none, the count's caption
        // Xroshot cells are name, mobile and landline with the hyphens removed, so 010-1111-0001
        // becomes 01011110001. Customer 0004, who has neither number, is left out.
        QList<QStringList> rows;
    };
    const QList<Form> forms{
        {xroshot.Recipients,
         {"발송 명단 읽기", "모두 선택", "선택 해제", "명단수"},
         {{"김하나", "01011110001", "025550001"}, {"성명없음", "01022220002", ""}, {"박세나", "", "0315550003"}}},
        {email.Recipients,
         {"명단 읽기", "모두선택", "선택해제", "전체 발송할 인원 :"},
         {{"김하나", "hana@example.com"}, {"없음", "dul@example.com"}}},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.captions[0].toStdString());
        RecipientPage& page = *f.page;
        EXPECT_EQ((QStringList{page.ReadButton->text(), page.AllButton->text(), page.NoneButton->text()}),
                  f.captions.mid(0, 3));
        // The count reads zero until the first read.
        EXPECT_EQ(page.Count->text(), "0");
        const QList<QLabel*> labels = page.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == f.captions[3]; }));
        page.ReadButton->click();
        ASSERT_EQ(page.Grid->rowCount(), f.rows.size());
        EXPECT_EQ(page.Count->text(), QString::number(f.rows.size()));
        for (int r = 0; r < f.rows.size(); ++r) {
            QStringList cells;
            // Column 0 holds the 1-based row number, so the data cells are compared from column 2
            // on.
            for (int c = 2; c < page.Grid->columnCount(); ++c)
                cells << page.Grid->Text(r, c);
            EXPECT_EQ(page.Grid->Text(r, 0), QString::number(r + 1));
            EXPECT_EQ(cells, f.rows[r]);
            EXPECT_TRUE(page.Grid->Checked(r));
        }
        page.NoneButton->click();
        // The first and last rows stand for the whole grid.
        EXPECT_FALSE(page.Grid->Checked(0) || page.Grid->Checked(f.rows.size() - 1));
        page.AllButton->click();
        EXPECT_TRUE(page.Grid->Checked(0) && page.Grid->Checked(f.rows.size() - 1));
        // Reading again lists the rows afresh, each ticked.
        page.NoneButton->click();
        // A second read rebuilds the grid instead of appending to it, and ticks every row again
        // after None cleared them.
        page.ReadButton->click();
        EXPECT_EQ(page.Grid->rowCount(), f.rows.size());
        EXPECT_TRUE(page.Grid->Checked(0));
    }
}
