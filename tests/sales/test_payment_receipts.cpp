/*
 * Checks the receipts printed for a package registration and for a payment. The printer output is
 * redirected to PDF files and their text is read back. registerPackage registers a package paid in
 * full by card with the receipt box ticked. The second test takes away every printer and checks
 * that the failure is reported only after the rows are committed, and that each form still closes.
 */
#include "PaymentFixture.h"
#include "support/PdfWords.h"
#include "support/Typing.h"

#include "common/DbGrid.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/print/Printers.h"
#include "sales/uInPay.h"
#include "sales/uPrepaid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

class ReceiptTest : public PaymentTest {
protected:
    void TearDown() override
    {
        // Restores the printer name source, so a stub set by one test does not reach later tests.
        print::SetPrinterNamesSource({});
        PaymentTest::TearDown();
    }

    // A new 피부관리 package paid in full by card, with the receipt box ticked.
    void registerPackage()
    {
        onForm<TFrmPrepaid>([](TFrmPrepaid* f) {
            TypeInto(f->DBEdit3, "피");
            // Return in the name box opens the list of matches, and Return on the grid picks the
            // first one.
            QTest::keyClick(f->DBEdit3, Qt::Key_Return);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
            f->findChild<QComboBox*>("PayGubun")->setCurrentText("신용카드");
            f->findChild<QComboBox*>("Damdang")->setCurrentText("김실장");
            f->ChkPrn()->setChecked(true);
            f->BtnApply()->click();
        });
        screen->btnRegistry->click();
    }
};

TEST_F(ReceiptTest, BothReceiptsPrintTheCommittedRowsAndReadBackFromPdf)
{
    QTemporaryDir dir;
    QStringList files;
    TMiniPrnter::SetOutput([&](const print::Document& receipt) {
        EXPECT_EQ(InpayFlag, 1);  // the hand-over and the rows come first
        // No transaction may still be open while a receipt is printed.
        EXPECT_FALSE(dm->Database.InTransaction());
        // Files are numbered by how many came before, so the package receipt is receipt0.pdf and
        // the payment receipt is receipt1.pdf.
        files << dir.filePath(QString("receipt%1.pdf").arg(files.size()));
        return print::SavePdf(receipt, files.last());
    });
    registerPackage();
    // The receipt choice is kept for the payment form.
    EXPECT_TRUE(IniFile(ProgramFile("Velona.ini")).ReadBool("ChkPrn", "0", false));
    onForm<TFrmInPay>([](TFrmInPay* f) {
        EXPECT_TRUE(f->ChkPrn()->isChecked());
        TypeInto(box(f, "InPay"), "50000");
        TypeInto(box(f, "BonusPoint"), "500");
        f->BtnApply()->click();
    });
    screen->btnInpay->click();

    ASSERT_EQ(files.size(), 2);
    // The first page's words are joined in reading order with single spaces, which is why each
    // expected line is simplified before the search.
    const QString package = pdf::readingOrder(pdf::inReadingOrder(pdf::readPdf(files[0]).value(0))).join(' ');
    for (const char* text : {"고객 성명 : 이두리   [ 00002 ]", "적립 잔액 : 1,000", "크리닉명  : 피부관리",
                             "등록 횟수 : 10", "등록 금액 : 300,000", "카드입금액: 300,000", "담당 성명 : 김실장",
                             "고운피부  [123-45-67890]", "이용일시: 2026-03-02 10:15:00"})
        EXPECT_TRUE(package.contains(QString(text).simplified())) << text << "\n" << package.toStdString();
    EXPECT_FALSE(package.contains("미수 금액")) << "nothing owed on the package";
    const QString payment = pdf::readingOrder(pdf::inReadingOrder(pdf::readPdf(files[1]).value(0))).join(' ');
    // Paying 50,000 in cash takes the balance owed from 350,000 down to 300,000, and the 500
    // points bring the balance from 1,000 to 1,500.
    for (const char* text : {"영수 내용 : 미수금 입금", "영수 금액 : 50,000", "현금입금액: 50,000", "적립 금액 : 500",
                             "미수 합계 : 300,000", "적립 잔액 : 1,500"})
        EXPECT_TRUE(payment.contains(QString(text).simplified())) << text << "\n" << payment.toStdString();
}

TEST_F(ReceiptTest, APrinterFailureIsShownAfterTheCommitAndTheFormStillCloses)
{
    // An empty printer list gives the "no printer" message.
    print::SetPrinterNamesSource([] { return QStringList(); });
    registerPackage();

    EXPECT_EQ(dialogs.last(), "설치된 프린터가 없습니다.\r프린터를 설치한 후 다시 출력하세요.");
    // No modal is left open after the failure, so the form closed anyway.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(count("Registry"), 3);
    // The package is committed: Outpay rises by 300,000, and MiPay stays the same because the
    // package was paid in full.
    EXPECT_EQ(customer("00002", "Outpay"), 570000 + 300000);
    EXPECT_EQ(customer("00002", "MiPay"), 350000);
    EXPECT_EQ(InpayFlag, 1);
    EXPECT_EQ(LastVisitDate, "0302");
    EXPECT_EQ(dm->DbRegistry->State(), db::DataSetState::Browse);

    // Clearing the messages makes the check below see only what the payment form shows.
    dialogs.clear();
    onForm<TFrmInPay>([](TFrmInPay* f) {
        TypeInto(box(f, "InPay"), "20000");
        f->BtnApply()->click();
        EXPECT_FALSE(f->isVisible());
    });
    screen->btnPreInpay->click();
    // Exactly one message appears, so the payment form also tried to print and failed once.
    EXPECT_EQ(dialogs.texts(), QStringList{"설치된 프린터가 없습니다.\r프린터를 설치한 후 다시 출력하세요."});
    EXPECT_EQ(count("Sales"), 2);
    EXPECT_EQ(customer("00002", "Outpay"), 570000 + 300000 + 20000);
    EXPECT_EQ(LastVisitTotal, 20000);
}

}
