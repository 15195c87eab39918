/*
 * Prints receipts through TMiniPrnter from the data module, capturing each document through
 * SetOutput instead of a printer. SetUp fills in the shop, two customers and the visit's treatment
 * and sales rows, and leaves the second customer current. The tests check which values reach the
 * page and how failures are reported. In the PDF case, they check that the saved file holds every
 * text at its drawn place. RecordingClock fixes the printed time, and ScriptedDialogs records the
 * messages shown.
 */
#include "data/uDm.h"
#include "devices/uMiniPrn.h"
#include "platform/db/Table.h"
#include "platform/print/Printers.h"
#include "support/DataModuleTest.h"
#include "support/PdfWords.h"
#include "support/QtPrinters.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReceiptPrintTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        AddRow(Dm->DbUser, {{"Sangho", "고운피부"}, {"SaNo", "123-45-67890"}, {"Name", "이사장"},
                            {"Tel", "02-555-0100"}, {"Juso1", "서울 중구 을지로 1"}, {"Juso2", "2층"}});
        AddRow(Dm->DbGomast, {{"Gono", "0001"}, {"Name", "김하나"}});
        AddRow(Dm->DbGomast, {{"Gono", "0002"}, {"Name", "이두리"}, {"Handphone", "010-9876-5432"},
                              {"Tel1", "031-222-3333"}, {"BonusJanPay", 4500}, {"MiPay", 70000}});
        AddRow(Dm->DbClinicTemp, {{"Gjong", "후불"}, {"ClinicName", "얼굴관리"}, {"OutPay", 50000}, {"Damdang", "박실장"}});
        AddRow(Dm->DbClinicTemp, {{"Gjong", "선불"}, {"ClinicName", "바디 10회"}, {"OutPay", 0}, {"Jancnt", 6},
                                  {"Damdang", "최"}});
        AddRow(Dm->DbSalesTemp, {{"Gjong", "후불"}, {"SangpumName", "영양크림"}, {"OutPay", 15000}, {"DAMDANG", "박실장"}});
        // The receipts read the current customer, so moving to the last row makes the second
        // customer the one printed.
        Dm->DbGomast->Last();
        // Returning true reports the print as done, while the documents are kept for inspection.
        TMiniPrnter::SetOutput([this](const print::Document& document) {
            printed << document;
            return true;
        });
    }

    void TearDown() override
    {
        // Both hooks are static, so they are reset before the base teardown to leave later tests
        // on the default output and printer list.
        TMiniPrnter::SetOutput({});
        print::SetPrinterNamesSource({});
        DataModuleTest::TearDown();
    }

    // With no bytes, a valid 140 by 20 BMP is saved. Any given bytes are written as they are,
    // which the failure test uses for a file that cannot be read as a picture.
    void writeLogo(const QByteArray& bytes = {})
    {
        const QString file = folder.programPath() + "/logo.bmp";
        if (bytes.isEmpty()) {
            QImage logo(140, 20, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            // ASSERT leaves only this helper, so the calling test goes on after a failed save.
            ASSERT_TRUE(logo.save(file, "BMP"));
            return;
        }
        QFile junk(file);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(bytes);
    }

    static bool hasPicture(const print::Page& page)
    {
        for (const print::Item& item : page.items)
            if (item.kind == print::Item::Kind::Picture)
                return true;
        return false;
    }

    RecordingClock clock{QDateTime(QDate(2026, 3, 2), QTime(14, 30, 5))};
    ScriptedDialogs dialogs;
    QList<print::Document> printed;
};

}

TEST_F(ReceiptPrintTest, VisitReceiptReadsTheCurrentCustomerShopAndVisitLines)
{
    writeLogo();
    ASSERT_TRUE(TMiniPrnter().PrintVisitReceipt("카드"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].title, "영수증");
    EXPECT_TRUE(printed[0].pageSize.isEmpty());
    ASSERT_EQ(printed[0].pages.size(), 1);
    const print::Page& page = printed[0].pages[0];
    const QStringList texts = page.Texts();
    EXPECT_EQ(texts.mid(2, 3), (QStringList{"고객 성명 : 이두리   [ 0002 ]", "전화 번호 : 010-9876-5432 / 031-222-3333",
                                            "적립 잔액 : 4,500"}));
    // Texts 8 onward are the first two treatment lines; the 선불 row shows its Jancnt 6 in the
    // amount column.
    EXPECT_EQ(texts.mid(8, 8), (QStringList{"후불", "얼굴관리", "  50,000 ", "박실장", "선불", "바디 10회", "       6 ", "최"}));
    EXPECT_TRUE(texts.contains("영양크림"));
    // 65,000 is the 후불 treatment's 50,000 plus the 후불 sale's 15,000; the 선불 row has OutPay 0.
    EXPECT_TRUE(texts.contains("         카드 결제 금액 :     65,000 "));
    EXPECT_EQ(texts.mid(texts.indexOf("고운피부  [123-45-67890]"), 5),
              (QStringList{"고운피부  [123-45-67890]", "이사장  ☎  02-555-0100", "서울 중구 을지로 1", "2층",
                           "이용일시: 2026-03-02 14:30:05"}));
    EXPECT_TRUE(hasPicture(page));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(ReceiptPrintTest, PackageAndPaymentReceiptsShowTheCustomerAsTheCallerLeftIt)
{
    // Values posted before printing appear on both receipts, so the customer record is read as it
    // stands at print time.
    Dm->DbGomast->Edit();
    Dm->DbGomast->FieldByName("MiPay").SetAsFloat(20000);
    Dm->DbGomast->FieldByName("BonusJanPay").SetAsFloat(5000);
    Dm->DbGomast->Post();
    ASSERT_TRUE(TMiniPrnter().PrintPaymentReceipt("미수금 입금", "현금", 50000, 500));
    ASSERT_TRUE(TMiniPrnter().PrintPackageReceipt("바디 10회", "박실장", "신용카드", 10, 300000, 0));
    ASSERT_EQ(printed.size(), 2);
    const QStringList payment = printed[0].pages[0].Texts();
    EXPECT_TRUE(payment.contains("적립 잔액 : 5,000"));
    EXPECT_TRUE(payment.contains("미수 합계 : 20,000"));
    EXPECT_TRUE(payment.contains("현금입금액: 50,000"));
    const QStringList package = printed[1].pages[0].Texts();
    EXPECT_TRUE(package.contains("고객 성명 : 이두리   [ 0002 ]"));
    EXPECT_TRUE(package.contains("카드입금액: 300,000"));
    // No logo file was written in this test, so no picture is drawn.
    EXPECT_FALSE(hasPicture(printed[1].pages[0]));
}

TEST_F(ReceiptPrintTest, FailuresAreAKoreanMessageAndFalseNeverAnException)
{
    // The file starts like a bitmap but cannot be read, and the message names the file.
    writeLogo("BM not a bitmap");
    EXPECT_FALSE(TMiniPrnter().PrintVisitReceipt("현금"));
    EXPECT_EQ(dialogs.last(), "그림 파일을 읽을 수 없습니다.\rlogo.bmp");
    QFile::remove(folder.programPath() + "/logo.bmp");

    // With the output hook cleared and no printers listed, printing stops with the no-printer
    // message.
    TMiniPrnter::SetOutput({});
    print::SetPrinterNamesSource([] { return QStringList(); });
    EXPECT_FALSE(TMiniPrnter().PrintPackageReceipt("팩", "최", "현금", 1, 5000, 0));
    EXPECT_EQ(dialogs.last(), "설치된 프린터가 없습니다.\r프린터를 설치한 후 다시 출력하세요.");

    // A closed table makes the visit receipt fail with the general message, followed by details.
    Dm->DbSalesTemp->Close();
    EXPECT_FALSE(TMiniPrnter().PrintVisitReceipt("현금"));
    EXPECT_TRUE(dialogs.last().startsWith("영수증을 출력하지 못했습니다.\r\r")) << dialogs.last().toStdString();

    // With no data module, the receipt shows its own message instead of reading data.
    Dm = nullptr;
    EXPECT_FALSE(TMiniPrnter().PrintPaymentReceipt("선불금 적립", "카드", 1000, 0));
    EXPECT_EQ(dialogs.last(), "자료가 열려 있지 않아 영수증을 출력할 수 없습니다.");

    // Four failures give four messages, and no document reached the output.
    EXPECT_EQ(dialogs.shown().size(), 4);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(ReceiptPrintTest, VisitReceiptAsPdfHasEveryTextInOrderAtItsPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("receipt.pdf");
    // The hook records the document and saves it as PDF, returning whether the save worked.
    TMiniPrnter::SetOutput([&](const print::Document& document) {
        printed << document;
        return print::SavePdf(document, file);
    });
    ASSERT_TRUE(TMiniPrnter().PrintVisitReceipt("현금"));
    ASSERT_EQ(printed.size(), 1);

    const QList<QList<pdf::Word>> pages = pdf::readPdf(file);
    ASSERT_EQ(pages.size(), 1);
    // Empty texts draw no words in the PDF, so they are left out of the comparison.
    QList<const print::Item*> drawn;
    for (const print::Item& item : printed[0].pages[0].items)
        if (item.kind == print::Item::Kind::Text && !item.text.isEmpty())
            drawn << &item;
    QStringList texts;
    for (const print::Item* item : drawn)
        texts << item->text;
    EXPECT_EQ(pdf::readingOrder(pages[0]), pdf::wordsOf(texts));
    // Each text on its line, from its left edge on: its first word after the blanks it starts with.
    for (const print::Item* item : drawn) {
        QFont font(item->style.family);
        font.setPixelSize(item->style.height);
        // The PDF word starts after the text's leading blanks. Its expected x is the box's left
        // plus their advance at the item's pixel size, converted by pdf::points.
        const qsizetype blanks = item->text.indexOf(QRegularExpression("\\S"));
        const double left = pdf::points(item->box.left() + QFontMetricsF(font).horizontalAdvance(item->text.left(blanks)));
        QList<pdf::Word> after;
        // Only words within 0.5 of the item's top and from its left edge onward are searched, so
        // the same text elsewhere on the page cannot match.
        for (const pdf::Word& w : pages[0])
            if (std::abs(w.y - pdf::points(item->box.top())) <= 0.5 && w.x >= left - 0.5)
                after << w;
        const std::optional<pdf::Word> read = pdf::findText(after, item->text);
        ASSERT_TRUE(read) << item->text.toStdString();
        EXPECT_NEAR(read->x, left, 0.5) << item->text.toStdString();
    }
    // Two treatment lines and two sub-totals end at 550, one product line and its two at 800: the
    // owner line is 200 below that rule.
    const std::optional<pdf::Word> owner = pdf::findText(pages[0], "이사장  ☎  02-555-0100");
    ASSERT_TRUE(owner);
    EXPECT_NEAR(owner->y, pdf::points(800 + 200), 0.5);
    EXPECT_NEAR(owner->x, pdf::points(30), 0.5);
}
