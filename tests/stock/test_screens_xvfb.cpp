#include "StockFixture.h"

#include "common/DbGrid.h"
#include "stock/ProductPicker.h"
#include "stock/uBarPrint.h"
#include "stock/uCompany.h"
#include "stock/uCompanyOutpay.h"
#include "stock/uSangpum.h"
#include "stock/uSangpumIO.h"
#include "stock/uSangpumInput.h"
#include "stock/uSangpumOut.h"
#include "stock/uSangpumipgo.h"
#include "stock/uSelectPrnSangIpgo.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/Xvfb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

class StockScreensXvfb : public StockFixture {
protected:
    // Shows the form on the 1024×768 screen: it fits whole, keeps its size once shown, and its
    // grids show the data module's captions.
    void fits(QDialog& form)
    {
        SCOPED_TRACE(form.metaObject()->className());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QSize shown = form.size();
        QTest::qWait(100);
        EXPECT_EQ(form.size(), shown);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_TRUE(screen.contains(form.frameGeometry())) << form.frameGeometry().width() << "x"
                                                           << form.frameGeometry().height();
        for (DbGrid* grid : form.findChildren<DbGrid*>()) {
            if (grid->model()->columnCount() > 0) {
                EXPECT_FALSE(grid->model()->headerData(0, Qt::Horizontal).toString().isEmpty());
            }
        }
        form.close();
    }
};

TEST_F(StockScreensXvfb, EveryStockFormFitsTheScreenAndKeepsItsSize)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    TFrmSangpumIO io;
    fits(io);
    TFrmSangpum products;
    fits(products);
    TFrmCompany suppliers;
    fits(suppliers);
    TFrmSangpumipgo receipt;
    fits(receipt);
    TFrmSangpumOut issue;
    fits(issue);
    TFrmSelectPrnSangIpgo chooser;
    fits(chooser);
    AddRow(dm->DbSangpumIntmp, {{"Code", 1}, {"Su", 1}});
    TFrmBarPrint labels;
    fits(labels);
    PreparePayment(*dm->DbSangpumIn, CurrentSupplier(*dm->DbCompany));
    TFrmCompanyOutpay payment;
    fits(payment);
}

TEST_F(StockScreensXvfb, TheReceiptAndIssueFormsStartInTheirSearchBoxAndTakeAScan)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    IniFile(ProgramFile("Velona.ini")).WriteInteger("FindSangpum", "0", 0);  // by barcode
    TFrmSangpumipgo receipt;
    receipt.show();
    receipt.activateWindow();  // there is no window manager to do it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&receipt));
    EXPECT_EQ(QApplication::focusWidget(), receipt.Picker->edtFind);
    // A scanner typing into the product grid: the keys go to the window that has the focus.
    receipt.Picker->DBGrid1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), OfferedBarcode(4));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(rows("SELECT Code FROM SangpumInTmp"), "4");
    receipt.close();

    TFrmSangpumOut issue;
    issue.show();
    issue.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&issue));
    EXPECT_EQ(QApplication::focusWidget(), issue.Picker->edtFind);
}

TEST_F(StockScreensXvfb, TheBarcodeQuestionLeavesTheTypedPricesInTheirBoxes)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    // The real question box, answered from the keyboard as the desk does.
    Dialogs::SetHandler(nullptr);
    struct Scripted {
        ScriptedDialogs& dialogs;
        ~Scripted() { Dialogs::SetHandler(&dialogs); }
    } scriptedAgain{dialogs};
    dm->DbSangpum->Append();
    dm->DbSangpum->FieldByName("Code").SetAsInteger(5);
    TFrmSangpumInput d;
    d.show();
    d.activateWindow();  // there is no window manager to do it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.DBEdit3->setFocus();
    // Keys as the X server delivers them to whatever window has the keyboard: Enter leaves the empty
    // barcode; once the question has the keyboard, Enter says yes and the prices are typed on
    // without a pause. The answer is typed from inside the question's own event loop.
    QProcess leave, answer;
    QString barcodeWhenAsked = "-";
    QTimer poll;
    poll.callOnTimeout([&] {
        QWidget* question = QApplication::activeModalWidget();
        if (!question || !question->isActiveWindow() || answer.state() != QProcess::NotRunning || barcodeWhenAsked != "-")
            return;
        barcodeWhenAsked = d.DBEdit3->text();
        answer.start("xdotool", {"key", "--delay", "100", "Return", "1", "0", "0", "0", "Return", "2", "0", "0", "0"});
    });
    poll.start(20);
    leave.start("xdotool", {"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return barcodeWhenAsked != "-" && answer.state() == QProcess::NotRunning; }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(barcodeWhenAsked, "");
    EXPECT_EQ(d.DBEdit3->text(), "8800000000053");
    EXPECT_EQ(d.findChild<QLineEdit*>("LastInPay")->text(), "1,000");  // shown formatted once left
    EXPECT_EQ(d.findChild<QLineEdit*>("OutPay")->text(), "2000");
    EXPECT_TRUE(d.DBCheckBox1->isChecked());
    d.reject();
    dm->DbSangpum->Cancel();
}

// A read-only box shows a name too long for it from its first character, also when the same supplier
// is shown again, and the whole name in its tooltip; a name that fits has none.
TEST_F(StockScreensXvfb, TheSuppliersLongNameShowsFromItsStartAndWholeInItsTooltip)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    const QString name = "주식회사한빛코스메틱유통";
    AddRow(dm->DbCompany, {{"Code", 4}, {"Sangho", name}, {"JanPay", 0}});
    TFrmSangpumIO io;
    io.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&io));
    QLineEdit* sangho = io.Details.front();
    for (int shown = 0; shown < 2; ++shown) {
        ASSERT_TRUE(dm->DbCompany->Locate("Code", {4}));
        QApplication::processEvents();
        ASSERT_EQ(sangho->text(), name);
        ASSERT_LT(sangho->width(), sangho->fontMetrics().horizontalAdvance(name));
        // The box scrolls to its cursor: at 0 it shows the name's beginning.
        EXPECT_EQ(sangho->cursorPosition(), 0);
        dm->DbCompany->First();
    }
    const auto tip = [sangho] {
        QToolTip::hideText();
        QTest::qWaitFor([] { return !QToolTip::isVisible(); });
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), sangho->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(sangho, &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    ASSERT_TRUE(dm->DbCompany->Locate("Code", {4}));
    EXPECT_EQ(tip(), name);
    AddRow(dm->DbCompany, {{"Code", 5}, {"Sangho", "스킨랩"}, {"JanPay", 0}});
    ASSERT_TRUE(dm->DbCompany->Locate("Code", {5}));
    ASSERT_EQ(sangho->text(), "스킨랩");
    EXPECT_EQ(tip(), QString());
}

}
