/*
 * Checks the stock receipt reports by building each one from TFrmSelectPrnSangIpgo, saving it as a
 * PDF and reading each page's words back in order. The fixture fills SangpumIn with four goods
 * rows and one payment row, one of them dated February. It then shows the chooser and destroys it
 * again before the base fixture ends. The tests cover the default period and the period list with
 * its total, a period whose end comes before its start, the grouping by supplier, and what the
 * print button does with and without a report chosen.
 */
#include "StockFixture.h"

#include "common/DateBox.h"
#include "platform/print/Output.h"
#include "stock/uRepSangIO.h"
#include "stock/uSelectPrnSangIpgo.h"
#include "support/PdfWords.h"

#include <QButtonGroup>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class StockReportTest : public StockFixture {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it opens the data module that AddRow writes into.
        StockFixture::SetUp();
        // March: two receipts, a return and a payment; one receipt in February.
        goods("2026-03-03", 3, "마바무역", 1, "수분크림", 3, 1000);
        goods("2026-03-05", 1, "가나상사", 2, "앰플", 2, 2500);
        goods("2026-02-20", 1, "가나상사", 4, "선크림", 1, 4000);
        goods("2026-03-09", 1, "가나상사", 2, "앰플", -1, 2500);
        // The payment row has no SangpumCode and zero Su and Danga, so its amount is carried only
        // in SumPay.
        AddRow(dm->DbSangpumIn, {{"GDate", "2026-03-10"}, {"GMonth", "2026-03"}, {"Companycode", 3},
                                 {"CompanyName", "마바무역"}, {"SangpumName", "결제 처리"}, {"Su", 0}, {"Danga", 0},
                                 {"SumPay", 50000}});
        // The chooser is built after the rows are posted, so it opens with them already in the
        // table.
        chooser = std::make_unique<TFrmSelectPrnSangIpgo>();
        chooser->show();
    }
    void TearDown() override
    {
        // The form is destroyed before the base TearDown closes the data module it reads.
        chooser.reset();
        StockFixture::TearDown();
    }
    void goods(const QString& date, int supplier, const QString& sangho, int code, const QString& name, int su,
               double danga)
    {
        // GMonth is the date's first seven characters, e.g. "2026-03-05" gives "2026-03", and
        // SumPay is su × danga, so the return row gets -1 × 2500 = -2,500.
        AddRow(dm->DbSangpumIn, {{"GDate", date}, {"GMonth", date.left(7)}, {"Companycode", supplier},
                                 {"CompanyName", sangho}, {"SangpumCode", code}, {"SangpumName", name}, {"Su", su},
                                 {"Danga", danga}, {"SumPay", su * danga}});
    }
    // The report as printed to PDF and read back: each page's words in reading order.
    QList<QStringList> printed(TFrmSelectPrnSangIpgo::Choice choice)
    {
        // The temporary directory, and the PDF with it, is deleted when this call returns, so the
        // file is read back before that.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        EXPECT_TRUE(print::SavePdf(chooser->Build(choice), pdf));
        QList<QStringList> pages;
        for (const auto& words : pdf::readPdf(pdf))
            pages << pdf::readingOrder(words);
        return pages;
    }
    // The period list's title and column headings.
    static QStringList heading()
    {
        return pdf::wordsOf({"기간 거래내역 출력", "상품코드", "상품명", "단   가", "거래일", "구 분", "거래처", "수  량", "금  액"});
    }

    std::unique_ptr<TFrmSelectPrnSangIpgo> chooser;
};

TEST(GoodsRowKind, ReceiptReturnOrPayment)
{
    EXPECT_EQ(GoodsRowKind("앰플", 2, 5000), "입고");
    EXPECT_EQ(GoodsRowKind("앰플", 0, 0), "입고");
    EXPECT_EQ(GoodsRowKind("앰플", -2, -5000), "반품");
    EXPECT_EQ(GoodsRowKind("결제 처리", 0, 50000), "결제");
    EXPECT_EQ(GoodsRowKind("결제 처리", 0, 0), "결제");
}

TEST_F(StockReportTest, ThePeriodListShowsEachRowWithItsKindAndSumsEveryAmount)
{
    // Without any change, the chooser's period covers the whole of March.
    EXPECT_EQ(chooser->DateStart->Date(), QDate(2026, 3, 1));
    EXPECT_EQ(chooser->DateEnd->Date(), QDate(2026, 3, 31));
    const QList<QStringList> pages = printed(TFrmSelectPrnSangIpgo::PeriodReport);
    ASSERT_EQ(pages.size(), 1);
    const QStringList& p = pages[0];
    EXPECT_EQ(p.mid(0, heading().size()), heading());
    EXPECT_TRUE(pdf::ReadsOn(p, {"수분크림", "1,000", "2026-03-03", "입고", "마바무역", "3", "3,000"}));
    EXPECT_TRUE(pdf::ReadsOn(p, {"2026-03-09", "반품", "가나상사", "-1", "-2,500"}));
    EXPECT_TRUE(pdf::ReadsOn(p, {"결제 처리", "0", "2026-03-10", "결제", "마바무역", "0"}));
    // The total is 3 × 1000 + 2 × 2500 - 1 × 2500 + 50000 = 55,500; the February row's 4,000 lies
    // outside the period.
    EXPECT_EQ(p.mid(p.size() - 2), (QStringList{"합계", "55,500"}));
    EXPECT_FALSE(p.contains("2026-02-20"));
}

TEST_F(StockReportTest, APeriodThatEndsBeforeItStartsPrintsHeadersAndZero)
{
    // The start is set after the end, so no row can fall between them.
    chooser->DateStart->SetDate(QDate(2026, 3, 31));
    chooser->DateEnd->SetDate(QDate(2026, 3, 1));
    const QList<QStringList> pages = printed(TFrmSelectPrnSangIpgo::PeriodReport);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], heading() + QStringList({"합계", "0"}));
}

TEST_F(StockReportTest, TheSupplierListGroupsEverySupplierWithRowsAndCountsThem)
{
    const QList<QStringList> pages = printed(TFrmSelectPrnSangIpgo::SupplierReport);
    ASSERT_EQ(pages.size(), 1);
    const QStringList& p = pages[0];
    // The supplier list's head carries the print time and a page number.
    const QStringList head = pdf::wordsOf({"거래처별 거래 내역 출력", "출력일:2026-03-02 10:00:00", "Page 1"});
    EXPECT_EQ(p.mid(0, head.size()), head);
    EXPECT_TRUE(pdf::ReadsOn(p, {"거래처", "1", "가나상사", "TEL:02-111-2222", "FAX:02-111-2223"}));
    // Supplier 1 counts 3 rows, its February row among them, so this list is not limited to the
    // chosen period.
    EXPECT_TRUE(pdf::ReadsOn(p, {"-2,500", "총 3 건 입니다."}));
    EXPECT_EQ(p.count("입니다."), 2);  // 다라유통 has no row
    EXPECT_FALSE(p.contains("다라유통"));
    // Supplier 1's group comes before supplier 3's, following the supplier code order.
    EXPECT_LT(p.indexOf("가나상사"), p.indexOf("마바무역"));
    EXPECT_TRUE(pdf::ReadsOn(p, {"마바무역", "TEL:", "FAX:"}));
    // The last group is supplier 3's, with its receipt and its payment row.
    EXPECT_EQ(p.mid(p.size() - 4), pdf::wordsOf({"총 2 건 입니다."}));
}

TEST_F(StockReportTest, PrintingWithoutAChoiceDoesNothingAndAChoicePreviewsThenCloses)
{
    // No radio button is checked yet, so the click leaves the form open and shows no dialog.
    chooser->btnPrint->click();
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    QString caption;
    // The handler is set before the click because the preview is modal; closing it lets the click
    // return.
    onNextModal([&](QDialog* d) {
        caption = d->windowTitle();
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(d), nullptr);
        d->close();
    });
    chooser->RadioGroup1->button(TFrmSelectPrnSangIpgo::SupplierReport)->click();
    chooser->btnPrint->click();
    EXPECT_EQ(caption, "입출고 내역");
    EXPECT_FALSE(chooser->isVisible());
}

}
