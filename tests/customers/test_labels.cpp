/*
 * Tests address-label printing. FillLabelRows turns a count of blank labels plus the open
 * recipients query into a list of AddressLabel. LabelBox and LabelPage place each label on a sheet
 * of 16, LabelSheet renders the list, and TFrmLabelPrint drives all of this from its print button
 * with a preview. openRecipients must run before FillLabelRows, which reads DmQuery as it stands.
 * The sheet test saves a PDF and reads its words back with their positions.
 */
#include "CustomerFixture.h"

#include "customers/uLabelPrint.h"
#include "platform/print/Output.h"
#include "support/PdfWords.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

class LabelTest : public CustomerTest {
protected:
    // Customers 0001..n: odd numbers mailed at home, even ones at work, one of them without a choice.
    void customers(int n)
    {
        for (int i = 1; i <= n; ++i) {
            // Numbers are zero-padded to four digits, so customer 7 is "0007"; the postcodes and
            // addresses carry the number so each label can be traced.
            const QString no = QString("%1").arg(i, 4, 10, QChar('0'));
            // Customer 4 has no Dmto choice, odd customers are mailed at home and even ones at
            // work.
            addCustomer(no, QString("고객%1").arg(i),
                        {{"Dmto", i == 4 ? "" : i % 2 ? "자택" : "직장"},
                         {"Post1", "1" + no},
                         {"Juso11", "집주소" + no},
                         {"Juso12", "집상세" + no},
                         {"Post2", "2" + no},
                         {"Juso21", "회사주소" + no},
                         {"Juso22", "회사상세" + no}});
        }
    }

    void openRecipients()
    {
        db::Query& q = *Dm->DmQuery;
        q.Close();
        // ORDER BY GONO fixes the order of the labels after the blanks.
        q.SetSQL("Select Gono, Name, Post1, Juso11, Juso12, Post2, Juso21, Juso22, Dmto from Gomast ORDER BY GONO");
        q.Open();
    }
};

TEST_F(LabelTest, BlanksComeFirstThenEachCustomerWithTheAddressTheyChose)
{
    customers(5);
    // An address of 60 characters and an eight-digit postcode, to show them cut to 40 and 7
    // characters on labels[8].
    addCustomer("0006", "긴주소", {{"Dmto", "자택"}, {"Juso11", QString(60, QChar('a'))}, {"Post1", "12345678"}});
    openRecipients();
    QList<QPair<int, int>> blankBar, customerBar;
    // Two progress callbacks take (maximum, position): the first for blanks, the second for
    // customers.
    const QList<AddressLabel> labels =
        FillLabelRows(*Dm->DmQuery, 3,
                      {[&](int m, int p) { blankBar << qMakePair(m, p); }, [&](int m, int p) { customerBar << qMakePair(m, p); }});
    // 3 blanks plus 6 customers give 9 labels.
    ASSERT_EQ(labels.size(), 9);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(labels[i], (AddressLabel{"N", {}, {}, {}, {}}));
    EXPECT_EQ(labels[3], (AddressLabel{"0001", "집주소0001", "집상세0001", "고객1", "10001"}));
    EXPECT_EQ(labels[4], (AddressLabel{"0002", "회사주소0002", "회사상세0002", "고객2", "20002"}));
    EXPECT_EQ(labels[6].juso1, "회사주소0004");  // no choice: the work address
    EXPECT_EQ(labels[8].juso1, QString(40, QChar('a')));
    EXPECT_EQ(labels[8].zipcode, "1234567");
    // The blank bar counts up to its maximum of 3, one step per blank.
    EXPECT_EQ(blankBar, (QList<QPair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(customerBar.first(), qMakePair(7, 2));
    EXPECT_EQ(customerBar.last(), qMakePair(7, 7));
}

TEST_F(LabelTest, SixteenLabelsGoOnAPageDownTheFirstColumnThenTheSecond)
{
    // Boxes are in tenths of a millimetre: index 8 starts the second column at x = 50 + 1015 =
    // 1065, back at the top, and index 16 repeats index 0 on the next page.
    const QList<QPair<int, QRectF>> cases = {
        {0, QRectF(50, 160, 1015, 339)},        {1, QRectF(50, 499, 1015, 339)},
        {7, QRectF(50, 160 + 7 * 339, 1015, 339)}, {8, QRectF(1065, 160, 1015, 339)},
        {15, QRectF(1065, 160 + 7 * 339, 1015, 339)}, {16, QRectF(50, 160, 1015, 339)},
    };
    for (const auto& [index, box] : cases)
        EXPECT_EQ(LabelBox(index), box) << index;
    EXPECT_EQ(LabelPage(15), 0);
    EXPECT_EQ(LabelPage(16), 1);
}

TEST_F(LabelTest, TheSheetPrintsEachTextAtItsPlaceAndBlanksPrintNothing)
{
    customers(15);
    QTemporaryDir dir;
    const QString file = dir.filePath("labels.pdf");
    openRecipients();
    ASSERT_TRUE(print::SavePdf(LabelSheet(FillLabelRows(*Dm->DmQuery, 3)), file));
    const QList<QList<pdf::Word>> pages = pdf::readPdf(file);
    // 3 blanks and 15 customers make 18 labels, which fill one page of 16 and start a second.
    ASSERT_EQ(pages.size(), 2);
    // 3 blanks and 13 customers on the first page, the last two on the second.
    int customersOnFirst = 0;
    for (const pdf::Word& w : pages[0])
        customersOnFirst += w.text.startsWith("고객");
    EXPECT_EQ(customersOnFirst, 13);
    // Page two holds the last two customers, so the word printed with each name appears twice.
    EXPECT_EQ(pdf::readingOrder(pdf::inReadingOrder(pages[1])).join(' ').count("님"), 2);

    // The first customer is the fourth label: first column, fourth row.
    const double top = 16 + 3 * 33.9, left = 5;
    // Millimetres to PDF points: 25.4 mm gives 72 points.
    const auto mm = [](double v) { return v * 72 / 25.4; };
    const pdf::Word* address = pdf::findWord(pages[0], "집주소0001");
    const pdf::Word* number = pdf::findWord(pages[0], "0001");
    const pdf::Word* name = pdf::findWord(pages[0], "고객1");
    const pdf::Word* post = pdf::findWord(pages[0], "10001");
    ASSERT_TRUE(address && number && name && post);
    EXPECT_NEAR(address->x, mm(left + 10), 1.5);
    EXPECT_NEAR(address->y, mm(top + 3.4), 2);
    EXPECT_NEAR(number->x, mm(left + 10.4), 1.5);
    EXPECT_NEAR(name->right, mm(left + 39.5 + 34), 1.5);
    EXPECT_NEAR(post->right, mm(left + 52 + 35.6), 1.5);
    EXPECT_NEAR(post->y, mm(top + 23), 2);
    // The work address of customer 2, in the fifth row; customer 6 opens the second column.
    const pdf::Word* work = pdf::findWord(pages[0], "회사주소0002");
    ASSERT_TRUE(work);
    EXPECT_NEAR(work->y, mm(top + 33.9 + 3.4), 2);
    const pdf::Word* sixth = pdf::findWord(pages[0], "회사주소0006");
    ASSERT_TRUE(sixth);
    // Customer 6 is label index 8 (3 blanks + 5 customers), the first row of the second column,
    // 101.5 mm to the right.
    EXPECT_NEAR(sixth->x, mm(left + 101.5 + 10), 1.5);
    EXPECT_NEAR(sixth->y, mm(16 + 3.4), 2);
    // Nothing prints above the first customer in the first column.
    for (const pdf::Word& w : pages[0]) {
        // Blank labels print nothing, so no word in the left column may lie above the first
        // customer.
        if (w.x < mm(left + 101.5)) {
            EXPECT_GE(w.y, mm(top)) << w.text.toStdString();
        }
    }
}

TEST_F(LabelTest, EachPrintPreviewsItsOwnPagesAndClosingTheFormClosesTheList)
{
    customers(2);
    openRecipients();
    QList<int> pageCounts;
    const auto watchPreview = [&] {
        onModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            pageCounts << preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        });
    };
    {
        TFrmLabelPrint form;
        form.show();
        // 16 blanks plus 2 customers make 18 labels, so the preview shows 2 pages.
        form.EdBlank->setValue(16);
        watchPreview();
        form.btnPrnClick();
        EXPECT_EQ(form.Labels().size(), 18);
        EXPECT_EQ(form.ProgressBar1->value(), 16);
        // With no blanks, the 2 customers fit on 1 page.
        form.EdBlank->setValue(0);
        watchPreview();
        form.btnPrnClick();
        EXPECT_EQ(form.Labels().size(), 2);
        // The query stays open while the form lives; destroying the form at the end of the scope
        // closes it.
        EXPECT_TRUE(Dm->DmQuery->Active());
    }
    EXPECT_EQ(pageCounts, (QList<int>{2, 1}));
    EXPECT_FALSE(Dm->DmQuery->Active());
}

}
