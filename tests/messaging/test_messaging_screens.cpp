/*
 * Checks, on a 1024x768 virtual screen, that each messaging form fits the screen when shown alone.
 * Every visible child must stay inside its window, and its line edits and buttons must be no
 * shorter than their size hints. A second test checks that collapsing the recipient form's dynamic
 * panel hands its height to the grid while the window keeps its size. Forms that load an SMS
 * library get their download dialog rejected through declineDownload, which is queued before each
 * such form is constructed. ExpectLaidOut does all the geometry checks once the window is exposed.
 */
#include "SmsFixture.h"

#include "common/DynPanel.h"
#include "messaging/RecipientGrid.h"
#include "messaging/uEmail.h"
#include "messaging/uSurem.h"
#include "messaging/uSuremOnece.h"
#include "messaging/uXroshot.h"
#include "messaging/uDllDownLoad.h"
#include "support/Xvfb.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

namespace {

// Every visible child lies inside the window and is at least as large as it needs to be.
void ExpectLaidOut(QWidget& form)
{
    // Geometry is settled only after the window is exposed, so checking earlier could compare
    // against an unshown default.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // frameGeometry includes the title bar and borders, so the whole window must lie on the
    // screen, not just its client area.
    EXPECT_TRUE(screen.contains(form.frameGeometry())) << form.objectName().toStdString();
    for (QWidget* w : form.findChildren<QWidget*>()) {
        // Hidden children have no place in the form's rectangle, and child top-level windows have
        // their own, so both are skipped.
        if (!w->isVisibleTo(&form) || w->isWindow())
            continue;
        // mapTo adds up the offsets of every parent in between. For example, a child at (5,5)
        // inside a group at (10,20) maps to (15,25).
        const QRect inForm(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form.rect().contains(inForm))
            << form.objectName().toStdString() << ": " << w->metaObject()->className() << " "
            << w->objectName().toStdString();
        // Boxes and buttons of the form's own (a spin box's or a list's inner edit, a box's button, are
        // theirs to size).
        const QWidget* p = w->parentWidget();
        const bool inner = qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
                           || qobject_cast<const QLineEdit*>(p);
        // Only line edits and buttons get the height check, because those are the widgets that
        // become unusable when squashed.
        if (!inner && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))) {
            EXPECT_GE(w->height(), w->minimumSizeHint().height())
                << form.objectName().toStdString() << ": " << w->metaObject()->className() << " at " << inForm.y();
        }
    }
}

}

class MessagingScreens : public SmsTest {
protected:
    // No library: the form shows its "DLL 실패" state, which changes nothing of its layout.
    void declineDownload()
    {
        // Each library form asks again when it is built, so this handler must be queued before
        // every such construction.
        onModal<TFrmDllDownLoad>([](TFrmDllDownLoad* d) { d->reject(); });
    }
};

TEST_F(MessagingScreens, EveryFormFitsTheScreenOfTheDesk)
{
    // A true result means this process is not the one that does the checking, so the test returns
    // at once.
    if (RerunUnderXvfb({1024, 768}))
        return;
    {
        declineDownload();
        TFrmSurem form;
        form.show();
        ExpectLaidOut(form);
    }
    {
        declineDownload();
        TFrmSuremOnece form;
        form.show();
        ExpectLaidOut(form);
    }
    {
        declineDownload();
        TFrmXroshot form;
        form.show();
        ExpectLaidOut(form);
    }
    {
        // The email form loads no library, so it needs no dialog answer.
        TFrmEmail form;
        form.show();
        ExpectLaidOut(form);
    }
}

TEST_F(MessagingScreens, TheCollapsedPanelGivesItsRoomToTheRecipients)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    declineDownload();
    TFrmSurem form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int open = form.Grid->height();
    const QSize size = form.size();
    // Collapsing the panel must leave the window's size alone and pass the freed height to the
    // recipient grid.
    form.DynPanel->SetExpand(false);
    // The wait lets the queued layout pass run before any heights are read.
    QTest::qWait(50);
    // A collapsed panel keeps only its button plus a 3-pixel margin.
    EXPECT_EQ(form.DynPanel->height(), form.DynPanel->ButtonHeight() + 3);
    EXPECT_GT(form.Grid->height(), open + 100);
    EXPECT_EQ(form.size(), size);
    form.DynPanel->SetExpand(true);
    QTest::qWait(50);
    // Reopening the panel must give back exactly the grid height measured at the start.
    EXPECT_EQ(form.Grid->height(), open);
}
