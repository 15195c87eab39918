/*
 * Checks the package and payment forms on a real X display, where the test restarts itself under
 * Xvfb at 1024×768. expectReady checks that the form fits on the screen, that each visible label
 * and line edit lies inside the form, and that focus starts in the date box. key then sends keys
 * to whichever widget has focus, so each test walks through the form the way a keyboard user
 * would.
 */
#include "PaymentFixture.h"
#include "support/Typing.h"
#include "support/Xvfb.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "sales/uInPay.h"
#include "sales/uPrepaid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

namespace {

class FormsXvfbTest : public PaymentTest {
protected:
    // The form lies on the screen with every label and box inside it, and typing starts in the date box.
    static void expectReady(QDialog* form, DateBox* date)
    {
        // The screen geometry and focus checks need the X platform plugin, so any other platform
        // fails here.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The short wait gives pending layout and focus events time to settle after the window is
        // exposed.
        QTest::qWait(100);
        EXPECT_TRUE(form->screen()->geometry().contains(form->frameGeometry()));
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Only visible labels and line edits are checked; other child widgets are skipped.
            if (!w->isVisibleTo(form) || !(qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)))
                continue;
            // The child's rectangle is mapped into form coordinates and must lie wholly inside the
            // form.
            EXPECT_TRUE(form->rect().contains(QRect(w->mapTo(form, QPoint(0, 0)), w->size())))
                << w->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::focusWidget(), date) << (QApplication::focusWidget()
                                                             ? QApplication::focusWidget()->metaObject()->className()
                                                             : "no focus");
    }

    // The key goes to the widget that has the focus, as it does at the keyboard.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        // A failed ASSERT only leaves this helper, so the test itself keeps running and fails
        // later on the focus checks.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, modifiers);
        QApplication::processEvents();
    }
};

TEST_F(FormsXvfbTest, APackageIsTypedFromTheDateBoxToTheButtonWithTheKeyboardOnly)
{
    // When RerunUnderXvfb returns true, the checks do not run in this process.
    if (RerunUnderXvfb({1024, 768}))
        return;
    onForm<TFrmPrepaid>([&](TFrmPrepaid* f) {
        expectReady(f, f->DateBox());
        key(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f->DBEdit3);  // the code box is skipped
        TypeInto(f->DBEdit3, "피");
        key(Qt::Key_Return);
        // Return from the name box opens the list of matches on page 1 with the grid focused, and
        // Escape goes back to the name box without closing the form.
        EXPECT_EQ(f->Notebook->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        key(Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->DBEdit3);
        // The first Return reopens the list and the second picks the match, which returns to page
        // 0 with focus in the InPay box.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        EXPECT_EQ(f->Notebook->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), box(f, "InPay"));
        key(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), box(f, "JanCnt"));
        key(Qt::Key_Down);
        // Control+A selects the whole amount, so the typed 250000 replaces it.
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "250000");
        for (int i = 0; i < 3; ++i)  // payment kind, staff, incentive
            key(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), box(f, "Damdangpay"));
        f->BtnApply()->click();
    });
    press(screen->DBGrid1, Qt::Key_F2);
    // With 300,000 registered and 250,000 paid, the row is left owing 50,000.
    EXPECT_EQ(value("SELECT ClinicName || '/' || MiPay FROM Registry WHERE No = 3").toString(), "피부관리/50000.0");
}

TEST_F(FormsXvfbTest, ThePaymentFormsStartInTheDateBoxAndTabPassesTheReceiptBox)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    for (Qt::Key formKey : {Qt::Key_F5, Qt::Key_F3}) {
        onForm<TFrmInPay>([&](TFrmInPay* f) {
            expectReady(f, f->DateBox());
            key(Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), box(f, "SangpumName"));
            // The last box before the receipt box is DamdangPay on the deposit form and BonusPoint
            // on the receivable form.
            QWidget* last = box(f, f->Kind() == PaymentKind::Deposit ? "DamdangPay" : "BonusPoint");
            last->setFocus();
            key(Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), f->ChkPrn());
            EXPECT_EQ(QApplication::focusWidget(), f->BtnApply());
            f->BtnCancel()->click();
        });
        press(screen->DBGrid1, formKey);
    }
    // Both forms are cancelled, so Sales still holds only its starting row.
    EXPECT_EQ(count("Sales"), 1);
}

}
