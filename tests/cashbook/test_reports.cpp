/*
 * Prints the three cash-book reports to PDF for January 2025 and checks every line of text read
 * back. It also checks the chooser dialog that picks one of them. The fixture adds three
 * categories and eight entries, including several edge cases: an entry under a category's older
 * name, a carry-over entry, one under a code that is no category, and entries just outside the
 * period. print() opens a report for a period and builds it with a fixed print time, so the
 * timestamp line is predictable. It then saves a PDF in a temporary folder and returns each page's
 * lines of words.
 */
#include "CashbookFixture.h"

#include "cashbook/CashBook.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountPrint.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "common/DateBox.h"
#include "platform/print/Output.h"
#include "support/PdfWords.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Fixed so every report prints the same timestamp line.
const QDateTime PrintedAt(QDate(2025, 3, 14), QTime(10, 30, 5));

class ReportTest : public CashbookFixture {
protected:
    void SetUp() override
    {
        CashbookFixture::SetUp();
        addCategory("0001", "시술매출", "수입");
        addCategory("0002", "재료비", "지출");
        addCategory("0003", "임대료", "지출");
        addEntry("2024-12-31", 99000, 0, "0001", "시술매출", "지난해");
        // Stored with the name it had when entered; the cash book and the totals report print this
        // stored name.
        addEntry("2025-01-03", 50000, 0, "0001", "매출", "커트");           // the category's old name
        addEntry("2025-01-05", 0, 12000, "0002", "재료비", "샴푸");
        addEntry("2025-01-03", 80000, 0, "0001", "시술매출", "염색");
        addEntry("2025-01-10", 0, 800000, "0003", "임대료", "1월 임대료");
        // Code 0000 is not among the categories, so the ledger leaves this entry out.
        addEntry("2025-01-31", 3000, 1000, "0000", "자료삭제", "2024-01-01~2025-01-31");  // a carry-over
        addEntry("2025-01-20", 0, 4000, "0009", "폐지계정", "옛 계정");     // a deleted category
        addEntry("2025-02-01", 10000, 0, "0001", "시술매출", "다음달");
        RecalcBalances(dm->Database);
    }

    // The report printed to PDF and read back: each page's lines of words.
    QList<QStringList> print(const AccountReport& report, const QString& from, const QString& to)
    {
        // The period is set with Open before Build lays the document out.
        report.Open(from, to);
        const print::Document document = report.Build(PrintedAt);
        // The temporary folder and its PDF are removed when print returns, after the pages have
        // been read back.
        QTemporaryDir dir;
        const QString file = dir.filePath("report.pdf");
        EXPECT_TRUE(print::SavePdf(document, file));
        QList<QStringList> pages;
        for (const QList<pdf::Word>& words : pdf::readPdf(file))
            pages << pdf::lines(words);
        return pages;
    }
};

}

TEST_F(ReportTest, TheCashBookListsEveryEntryOfThePeriodWithItsBalance)
{
    const QList<QStringList> pages = print(TFrmAccountReport1(), "2025-01-01", "2025-01-31");
    ASSERT_EQ(pages.size(), 1);
    // Rows run in date order, and entries on the same date in entry order. The first balance
    // continues from the December entry: 99000 + 50000 = 149000, then 149000 + 80000 = 229000. The
    // totals cover only the period: income 50000 + 80000 + 3000 = 133000, spending 12000 + 800000
    // + 1000 + 4000 = 817000, and 133000 - 817000 = -684000 rather than the closing -585000.
    EXPECT_EQ(pages[0], pdf::wordLines({
                            "현 금   출 납 부",
                            "담당 | 과장 | 부장 | 사장",
                            "2025-03-14 10:30:05",
                            "년월일 | 계정코드 | 계정명 | 내용 | 수입 | 지출 | 잔금",
                            "2025-01-03 | 0001 | 매출 | 커트 | 50,000 | 0 | 149,000",
                            "2025-01-03 | 0001 | 시술매출 | 염색 | 80,000 | 0 | 229,000",
                            "2025-01-05 | 0002 | 재료비 | 샴푸 | 0 | 12,000 | 217,000",
                            "2025-01-10 | 0003 | 임대료 | 1월 임대료 | 0 | 800,000 | -583,000",
                            "2025-01-20 | 0009 | 폐지계정 | 옛 계정 | 0 | 4,000 | -587,000",
                            "2025-01-31 | 0000 | 자료삭제 | 2024-01-01~2025-01-31 | 3,000 | 1,000 | -585,000",
                            "총 6 건 | 수입합계: | 133,000 | 지출합계: | 817,000 | 잔금합계: | -684,000",
                        }));
}

TEST_F(ReportTest, TheTotalsGiveOneLinePerCodeAndName)
{
    const QList<QStringList> pages = print(TFrmAccountReport2(), "2025-01-01", "2025-01-31");
    ASSERT_EQ(pages.size(), 1);
    // Lines are grouped by code and then by stored name, so code 0001 gives two lines. The
    // carry-over and the deleted code keep lines of their own, and each remainder is income minus
    // spending.
    EXPECT_EQ(pages[0], pdf::wordLines({
                            "계정별 합계",
                            "2025-03-14 10:30:05",
                            "계정코드 | 계정명 | 수입금액 | 지출금액 | 잔여금액",
                            "0000 | 자료삭제 | 3,000 | 1,000 | 2,000",
                            "0001 | 매출 | 50,000 | 0 | 50,000",
                            "0001 | 시술매출 | 80,000 | 0 | 80,000",
                            "0002 | 재료비 | 0 | 12,000 | -12,000",
                            "0003 | 임대료 | 0 | 800,000 | -800,000",
                            "0009 | 폐지계정 | 0 | 4,000 | -4,000",
                            "총 6 건입니다. | 133,000 | 817,000 | -684,000",
                        }));
}

TEST_F(ReportTest, TheLedgerNumbersEachCategorysEntriesAndLeavesOutCodesThatAreNoCategory)
{
    const QList<QStringList> pages = print(TFrmAccountReport3(), "2025-01-01", "2025-01-31");
    ASSERT_EQ(pages.size(), 1);
    // Only codes that are categories get a section, headed by the category's current name, while
    // its rows come from both names. Numbering restarts at 1 in each section, and a zero subtotal
    // prints blank. The grand total counts 4 entries: 50000 + 80000 = 130000 in, 12000 + 800000 =
    // 812000 out.
    EXPECT_EQ(pages[0], pdf::wordLines({
                            "계정별 원장",
                            "2025-03-14 10:30:05",
                            "계정코드: | 0001 | 계정명: | 시술매출",
                            "1 | 2025-01-03 | 커트 | 50,000 | 0",
                            "2 | 2025-01-03 | 염색 | 80,000 | 0",
                            "소계 | 총 2 건 입니다. | 수입소계 | 130,000 | 지출소계",
                            "계정코드: | 0002 | 계정명: | 재료비",
                            "1 | 2025-01-05 | 샴푸 | 0 | 12,000",
                            "소계 | 총 1 건 입니다. | 수입소계 | 지출소계 | 12,000",
                            "계정코드: | 0003 | 계정명: | 임대료",
                            "1 | 2025-01-10 | 1월 임대료 | 0 | 800,000",
                            "소계 | 총 1 건 입니다. | 수입소계 | 지출소계 | 800,000",
                            "총계 | 총 4 건 입니다. | 수입합계 | 130,000 | 지출합계 | 812,000",
                        }));
}

TEST_F(ReportTest, APeriodWithoutEntriesPrintsTheHeadingsAndNoneCounted)
{
    // With no entries, the first two reports still print their totals lines with zeros; the ledger
    // prints only its title, timestamp and grand total.
    EXPECT_EQ(print(TFrmAccountReport1(), "2023-01-01", "2023-12-31")[0].last(),
              pdf::wordLine("총 0 건 | 수입합계: | 0 | 지출합계: | 0 | 잔금합계: | 0"));
    EXPECT_EQ(print(TFrmAccountReport2(), "2023-01-01", "2023-12-31")[0].last(), pdf::wordLine("총 0 건입니다. | 0 | 0 | 0"));
    EXPECT_EQ(print(TFrmAccountReport3(), "2023-01-01", "2023-12-31")[0],
              pdf::wordLines({"계정별 원장", "2025-03-14 10:30:05", "총계 | 총 0 건 입니다. | 수입합계 | 0 | 지출합계 | 0"}));
}

TEST_F(ReportTest, ALongPeriodRunsOverPagesUnderTheColumnHeadings)
{
    // Eighty more entries in the period give 86 rows, more than one page holds.
    for (int i = 0; i < 80; ++i)
        addEntry("2025-01-02", 1000, 0, "0001", "시술매출", QString("줄 %1").arg(i));
    const QList<QStringList> pages = print(TFrmAccountReport1(), "2025-01-01", "2025-01-31");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1][0], pdf::wordLine("년월일 | 계정코드 | 계정명 | 내용 | 수입 | 지출 | 잔금"));
    // Page two repeats the column headings, giving the second 1; the totals line gives the last.
    EXPECT_EQ(pages[0].size() + pages[1].size(), 4 + 86 + 1 + 1);  // title, boxes, date and headings on page 1
    // Income grows by 80 × 1000 to 213000, and 213000 - 817000 = -604000.
    EXPECT_EQ(pages[1].last(), pdf::wordLine("총 86 건 | 수입합계: | 213,000 | 지출합계: | 817,000 | 잔금합계: | -604,000"));
}

TEST_F(ReportTest, TheChooserTakesTheCashBooksPeriodAndWantsTwoWholeDates)
{
    TFrmAccount screen;
    screen.Date1->setText("2025-01-01");
    screen.Date2->setText("2025-01-31");
    // Registered before the print button opens the chooser modally. It checks that the chooser
    // copied the screen's period and defaults to the cash book, then rejects it.
    OnModal<TFrmAccountPrint>([](TFrmAccountPrint* chooser) {
        EXPECT_EQ(chooser->Date1->TextWithoutBlanks() + "~" + chooser->Date2->TextWithoutBlanks(),
                  "2025-01-01~2025-01-31");
        EXPECT_TRUE(chooser->rbAccount->isChecked());
        chooser->reject();
    });
    screen.btnPrint->click();

    // Constructed with the period given directly, then each choice is printed in turn.
    TFrmAccountPrint chooser(&screen, "2025-01-01", "2025-01-31");
    chooser.show();

    struct Case {
        QRadioButton* choice;
        QString caption;
    };
    for (const Case& c : {Case{chooser.rbAccount, "현금출납부"}, Case{chooser.rbTotals, "계정별 합계"},
                          Case{chooser.rbLedger, "계정별 원장"}}) {
        c.choice->setChecked(true);
        QString shown;
        // Each print opens a modal preview; its title tells which report was built, and rejecting
        // it returns to the chooser.
        OnModal<QDialog>([&](QDialog* preview) {
            shown = preview->windowTitle();
            preview->reject();
        });
        chooser.btnPrint->click();
        EXPECT_EQ(shown, c.caption);
        // The totals query holds the chosen period as its date parameters after each print.
        EXPECT_EQ(Dm->QrTotal->ParamByName("sDate").AsString() + Dm->QrTotal->ParamByName("eDate").AsString(),
                  "2025-01-012025-01-31");
    }

    // A date missing a digit is not whole, so printing is refused with the period message.
    chooser.Date2->setText("2025-01-3");
    chooser.btnPrint->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"기간을 설정하세요..."});
}
