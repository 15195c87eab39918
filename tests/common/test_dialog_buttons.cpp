/*
 * Checks the closing row that MakeDialogButtons builds: the work button with its caption sits left
 * of a cancel button in the right part of the row, and Enter presses the button that has the
 * focus, or the work button when a line edit has it. The Dialog helper gives each use a shown
 * dialog with a line edit above that row, so the Enter test builds one for each case and no focus
 * or result carries over between them.
 */
#include "common/DialogButtons.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog with a box that leaves Enter alone and the closing row under it.
struct Dialog {
    Dialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        box = new QLineEdit(&dialog);
        layout->addWidget(box);
        // Only the work button's caption is passed; the test expects cancel to be captioned "취소"
        // by itself.
        buttons = MakeDialogButtons("변경", &dialog);
        layout->addWidget(buttons.row);
        // Sized and shown so the layout has placed the buttons before the first test reads their
        // geometry.
        dialog.resize(300, 100);
        dialog.show();
    }
    QDialog dialog;
    QLineEdit* box;
    DialogButtons buttons;
};

}

TEST(DialogButtons, TheWorkButtonStandsLeftOfCancelAtTheRight)
{
    Dialog d;
    EXPECT_EQ(d.buttons.accept->text(), "변경");
    EXPECT_EQ(d.buttons.cancel->text(), "취소");
    const QRect accept = d.buttons.accept->geometry(), cancel = d.buttons.cancel->geometry();
    EXPECT_LT(accept.right(), cancel.left());
    // A left edge past a third of the row's width shows the pair stands toward the right, not at
    // the row's start.
    EXPECT_GT(accept.left(), d.buttons.row->width() / 3);
}

// Enter presses the button that has the focus, whichever it is.
TEST(DialogButtons, EnterPressesTheFocusedButtonOrFromABoxTheWorkButton)
{
    struct Case {
        const char* name;
        QWidget* (*focus)(Dialog&);
        int result;
    };
    const Case cases[] = {
        {"work button", [](Dialog& d) -> QWidget* { return d.buttons.accept; }, QDialog::Accepted},
        {"cancel", [](Dialog& d) -> QWidget* { return d.buttons.cancel; }, QDialog::Rejected},
        {"box", [](Dialog& d) -> QWidget* { return d.box; }, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        // Nothing here closes the dialog on its own, so the clicks are tied to accept and reject
        // and the result tells which button the key pressed.
        QObject::connect(d.buttons.accept, &QPushButton::clicked, &d.dialog, &QDialog::accept);
        QObject::connect(d.buttons.cancel, &QPushButton::clicked, &d.dialog, &QDialog::reject);
        QWidget* focus = c.focus(d);
        focus->setFocus();
        // QDialog::Rejected is 0 and Accepted is 1, so -1 stays only if Enter pressed nothing, and
        // a cancel case cannot pass by default.
        d.dialog.setResult(-1);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(d.dialog.result(), c.result);
    }
}
