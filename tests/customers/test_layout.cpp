/*
 * Checks, on a real X server at two screen sizes, that the customer screen and the visit screen
 * open inside the screen, show their grid titles, and keep their size while their grids are
 * scrolled from the keyboard. SetUp adds 80 customers, each with three visits, one package and one
 * sale, by plain SQL in a single transaction. It then calls InvalidateAll and puts DbGomast on the
 * Gono index at its first row. Each test reruns itself under Xvfb at its size and then calls
 * screensKeepTheirPlace.
 */
#include "sales/uClinic.h"
#include "CustomerFixture.h"

#include "common/DbGrid.h"
#include "support/Xvfb.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

// Customers with visits, sales and packages enough to scroll, on a real X server without a window manager.
class LayoutTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        // The one treatment and one product that the inserted visits, packages and sales name.
        AddRow(Dm->DbClinicstyle, {{"code", 1}, {"Name", "피부관리"}, {"SetPay", 30000}, {"Damdang", 10}});
        AddRow(Dm->DbSangpum, {{"Code", 1}, {"Name", "크림"}, {"OutPay", 10000}, {"Jaego", 5}});
        db::Transaction tx(Dm->Database);
        for (int i = 1; i <= 80; ++i) {
            // Five-digit numbers 00001 to 00080, so the IGONO order follows i.
            const QString gono = QString("%1").arg(i, 5, 10, QChar('0'));
            Dm->Database.Exec("INSERT INTO Gomast (Gono, Name, Tel1, Handphone, Outpay, BonusJanPay, MiPay) "
                              "VALUES (?, ?, '02-555-0000', '010-1234-5678', 120000, 3000, 0)",
                              {gono, QString("고객%1").arg(i)});
            // Three visits per customer, dated 2025-01-01 to 2025-01-03 by appending v + 1 to the
            // date prefix.
            for (int v = 0; v < 3; ++v)
                Dm->Database.Exec("INSERT INTO Clinic (Gono, GDate, Gjong, ClinicName, OutPay, PayGubun) "
                                  "VALUES (?, '2025-01-0' || ?, '후불', '피부관리', 30000, '현금')",
                                  {gono, v + 1});
            Dm->Database.Exec("INSERT INTO Registry (Gono, GDate, Code, ClinicName, OutCnt, JanCnt) "
                              "VALUES (?, '2025-01-01', 1, '피부관리', 10, 4)",
                              {gono});
            Dm->Database.Exec("INSERT INTO Sales (Gono, GDate, Gjong, SangpumName, OutPay) "
                              "VALUES (?, '2025-01-02', '판매', '크림', 10000)",
                              {gono});
        }
        tx.Commit();
        Dm->Database.InvalidateAll();
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->First();
    }

    // Every grid of a screen shows its titles, the first shown one with its caption.
    static void expectTitles(QWidget* screen)
    {
        // A screen without any grid fails at once.
        const QList<DbGrid*> grids = screen->findChildren<DbGrid*>();
        ASSERT_FALSE(grids.isEmpty());
        for (DbGrid* grid : grids) {
            // Grids hidden inside the screen, for example on another tab, are skipped.
            if (!grid->isVisibleTo(screen))
                continue;
            const QHeaderView* header = grid->horizontalHeader();
            int first = -1;
            // Walks the header in visual order to the first section not hidden, and maps it back
            // to its logical column for the model.
            for (int visual = 0; visual < header->count() && first < 0; ++visual)
                if (!header->isSectionHidden(header->logicalIndex(visual)))
                    first = header->logicalIndex(visual);
            ASSERT_GE(first, 0) << grid->objectName().toStdString();
            const QString caption = grid->model()->headerData(first, Qt::Horizontal).toString();
            SCOPED_TRACE(caption.toStdString());
            EXPECT_TRUE(header->isVisible());
            EXPECT_GT(header->height(), 8);
            // The rows must begin below the header, not under it.
            EXPECT_GE(grid->viewport()->geometry().top(), header->geometry().bottom());
            // The first shown column sits at the left edge, not scrolled away.
            EXPECT_EQ(header->sectionViewportPosition(first), 0);
            EXPECT_GT(header->sectionSize(first), 8);
            EXPECT_FALSE(caption.isEmpty());
            EXPECT_TRUE(grid->verticalHeader()->isHidden());
            // An empty grid has no current cell, so the current column is checked only when there
            // are rows.
            if (grid->model()->rowCount() > 0) {
                EXPECT_EQ(grid->currentIndex().column(), first);
            }
        }
    }

    // The window and what it holds lie on the screen.
    static void expectOnScreen(QWidget* window)
    {
        const QRect screen = window->screen()->geometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->windowTitle().toStdString();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Only visible buttons and labels are checked against the window's own rectangle.
            if (!w->isVisibleTo(window) || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
                continue;
            // The child's rectangle is mapped into window coordinates before the containment
            // check.
            const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(r)) << w->metaObject()->className() << " "
                                                    << (qobject_cast<QAbstractButton*>(w)
                                                            ? qobject_cast<QAbstractButton*>(w)->text().toStdString()
                                                            : qobject_cast<QLabel*>(w)->text().toStdString());
        }
    }

    void screensKeepTheirPlace()
    {
        // Only the xcb platform gives real window geometry; other platforms make the checks
        // meaningless.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        TFrmCustomer customers;
        customers.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&customers));
        // Gives the first layout passes time to settle before the size is recorded.
        QTest::qWait(200);
        const QSize size = customers.size();
        expectOnScreen(&customers);
        expectTitles(&customers);
        QApplication::setActiveWindow(&customers);
        customers.DBGrid1->setFocus();
        // Fifty Down presses from the first row must land on record 51 without the window changing
        // size.
        for (int i = 0; i < 50; ++i) {
            QTest::keyClick(customers.DBGrid1, Qt::Key_Down);
            QApplication::processEvents();
        }
        QTest::qWait(100);
        EXPECT_EQ(Dm->DbGomast->RecNo(), 51);
        EXPECT_EQ(customers.size(), size);
        expectOnScreen(&customers);

        // The visit screen opens over the customer screen as its parent.
        TFrmClinic visit(&customers);
        visit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&visit));
        QTest::qWait(100);
        const QSize visitSize = visit.size();
        expectOnScreen(&visit);
        expectTitles(&visit);
        EXPECT_EQ(visit.DBGrid1->model()->headerData(visit.DBGrid1->Model()->ColumnOf("Name"), Qt::Horizontal),
                  "크리닉명[후불/정액 크리닉]");
        EXPECT_EQ(visit.DBGrid3->model()->headerData(visit.DBGrid3->Model()->ColumnOf("ClinicName"), Qt::Horizontal),
                  "크리닉명[선불 크리닉]");
        for (int i = 0; i < 50; ++i) {
            // Alternating up and down keeps the scrolling going without leaving the rows.
            QTest::keyClick(visit.DBGrid3, i % 2 ? Qt::Key_Up : Qt::Key_Down);
            QApplication::processEvents();
        }
        EXPECT_EQ(visit.size(), visitSize);
        // Closing the visit screen must not resize the customer screen behind it.
        visit.reject();
        EXPECT_EQ(customers.size(), size);
    }
};

TEST_F(LayoutTest, ScreensKeepTheirSizeOnA1024x768Screen)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    screensKeepTheirPlace();
}

TEST_F(LayoutTest, ScreensKeepTheirSizeOnA1280x1024Screen)
{
    if (RerunUnderXvfb({1280, 1024}))
        return;
    screensKeepTheirPlace();
}

}
