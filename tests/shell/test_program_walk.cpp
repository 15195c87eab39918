// Every item of the main menu, and every button and popup item of the windows it opens, reached
// through the program's own start-up on a shop with data, under a real X server without a window
// manager.
#include "GridColumns.h"
#include "WholeProgram.h"

#include "analysis/uAnalyze.h"
#include "cashbook/uAccount.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "customers/uCustomer.h"
#include "customers/uGoFind.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "shell/uMain.h"

#include "support/Modal.h"
#include "support/Xvfb.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// English that the screens show by design: the names the program gives to things.
const QSet<QString> English{
    "About", "DM", "True", "False", "Clear", "Num", "HomePage :", "Email   :", "Text files (*.txt)",
    "Comma separated values (*.csv)", "HTML file (*.htm)", "Rich Text Format (*.rtf)",
    "Microsoft Excel Workbook (*.xls)", "NO",
};

// What the screens show as it is: paths, addresses, and the PC's own data in the about box.
QList<QRegularExpression> DataPatterns()
{
    const SystemInfo pc = CollectSystemInfo();
    QList<QRegularExpression> data{QRegularExpression("[/@\\\\]"), QRegularExpression("^www\\."),
                                   QRegularExpression("^[0-9,]+ MB$")};
    for (const QString& text : {pc.platformName + pc.version, pc.owner, pc.organisation})
        if (!text.isEmpty())
            data << QRegularExpression("^" + QRegularExpression::escape(text) + "$");
    return data;
}

// Starts the program on a shop with rows in every table, logs in, walks each item of the menu (pressing
// what `presses` allows) and then opens it once more to close it by its close box.
void WalkMenuItems(const QStringList& items, int buttonDepth, const QStringList& mustReach = {},
                   const std::function<void()>& afterwards = {},
                   const std::function<bool(const QString& where)>& presses = {})
{
    const QtWarnings warnings;
    ShopProgram program;
    ASSERT_TRUE(program.start());
    program.addShopRows();
    ASSERT_TRUE(program.logIn());
    ProgramWalk walk(buttonDepth);
    walk.englishAllowed = English;
    walk.dataPatterns = DataPatterns();
    walk.alsoCheck = CutColumns;
    walk.presses = presses;
    for (const QString& item : items) {
        QAction* action = program.menuItem(item);
        ASSERT_TRUE(action) << item.toStdString();
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        const auto trigger = [action] { action->trigger(); };
        walk.run(item, trigger);
        walk.closeByCloseBox(item, trigger);
    }
    for (const QString& window : mustReach)
        EXPECT_TRUE(walk.windows().join('\n').contains(window)) << "never reached " << window.toStdString();
    EXPECT_TRUE(walk.faults().isEmpty()) << walk.faults().join('\n').toStdString();
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join('\n').toStdString();
    if (afterwards)
        afterwards();
    if (qEnvironmentVariableIsSet("VELONA_WALK_LOG"))
        // With the boxes' line breaks: a log viewer drops a bare CR and runs the sentences together.
        qInfo().noquote() << walk.windows().join('\n') << "\n--- messages\n"
                          << Dialogs::DisplayText(walk.messages().join('\n'));
}

// The customer screen and the visit screen it opens are walked apart, each within its minute.
bool InTheVisitScreen(const QString& where) { return where.contains("[크/판]"); }

}

TEST(ProgramWalk, CustomerScreenAndEveryFormItOpensButTheVisitScreen)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    WalkMenuItems({"회원관리"}, 3, {}, {}, [](const QString& where) { return !InTheVisitScreen(where); });
}

TEST(ProgramWalk, VisitScreenAndEveryFormItOpens)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    WalkMenuItems({"회원관리"}, 3, {"\"크리닉 / 상품판매\""}, {}, InTheVisitScreen);
}

TEST(ProgramWalk, AttendanceStockCashBookAndAnalysisScreens)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    WalkMenuItems({"근태관리", "상품관리", "출납관리", "분     석"}, 2);
}

TEST(ProgramWalk, EveryBasicsListScreenAndItsForms)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    WalkMenuItems({"기초 설정", "거래처 등록", "상품 등록", "크리닉 종류 등록", "담당자 등록", "관리자 등록",
                   "우편번호 등록", "사용자 정보"},
                  2);
}

TEST(ProgramWalk, DataAndHelpMenus)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    WalkMenuItems({"자료 백업", "자료 정리", "금년 생일/기념 정리", "자료 복구", "About", "도움말", "프로그램 업데이트",
                   "유틸리티 다운로드", "우편번호 다운로드"},
                  2);
}

TEST(ProgramWalk, LogOffsLoginAndQuitWhichClosesTheMainWindow)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    WalkMenuItems({"로그오프", "종     료"}, 1, {"FrmLogIn"}, [] { EXPECT_FALSE(FrmMain->isVisible()); });
}

// The customer search and the cash book fill their grids only when asked: asked here as the staff ask.
namespace {

// Opens the menu item's screen on a shop with rows and logged in, and hands it to `look` before it
// is closed.
template <class Screen>
void LookAtScreen(const QString& item, const std::function<void(Screen*)>& look)
{
    ShopProgram program;
    ASSERT_TRUE(program.start());
    program.addShopRows();
    ASSERT_TRUE(program.logIn());
    bool opened = false;
    OnModal<Screen>([&](Screen* screen) {
        look(screen);
        opened = true;
        screen->reject();
    });
    program.menuItem(item)->trigger();
    EXPECT_TRUE(opened);
}

// The grid's columns once the rows it was given have shown.
void ExpectWhole(DbGrid* grid, int rows)
{
    EXPECT_EQ(grid->model()->rowCount(), rows);
    QStringList cut;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        cut = CutColumns(grid->window());
        return cut.isEmpty();
    })) << cut.join('\n').toStdString();
}

}

TEST(ProgramWalk, CustomerSearchByMobileNumberShowsEveryResultColumnWhole)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    LookAtScreen<TFrmCustomer>("회원관리", [](TFrmCustomer* screen) {
        bool searched = false;
        OnModal<TFrmGoFind>([&](TFrmGoFind* find) {
            find->RadioGroup1->setCurrentIndex(1);
            QTest::keyClicks(find->Edit1, "010");
            QTest::keyClick(find->Edit1, Qt::Key_Return);
            ExpectWhole(find->DBGrid1, 2);
            searched = true;
            find->reject();
        });
        screen->btnFind->click();
        EXPECT_TRUE(searched);
    });
}

TEST(ProgramWalk, CashBookPeriodShowsEveryColumnWhole)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    LookAtScreen<TFrmAccount>("출납관리", [](TFrmAccount* book) {
        book->Date1->SetDate(QDate(2026, 2, 1));
        book->Date2->SetDate(QDate(2026, 3, 31));
        ExpectWhole(book->DBGrid1, 3);
    });
}

// Forty days of large takings: every figure and total whole, the grid scrolling to the last columns.
TEST(ProgramWalk, TheDailyTakingsShowEveryFigureAndTotalWhole)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    LookAtScreen<TFrmAnalyze>("분     석", [](TFrmAnalyze* form) {
        {
            db::Database database;
            database.Open(QFileInfo(Dm->Database.FilePath()).absolutePath());
            db::Transaction tx(database);
            const QDate first(2026, 1, 1);
            for (int day = 0; day < 40; ++day) {
                const QString date = first.addDays(day).toString("yyyy-MM-dd");
                for (const char* kind : {"현금", "카드"})
                    database.Exec("INSERT INTO Clinic (Gono, GDate, GMonth, Gjong, ClinicName, OutPay, InPay, PayGubun) "
                                  "VALUES ('00001', ?, ?, '후불', '필링', ?, ?, ?)",
                                  {date, date.left(7), 12345678 + day, 12345678 + day, kind});
            }
            tx.Commit();
        }
        form->Edit1->SetDate(QDate(2026, 1, 1));
        form->Edit2->SetDate(QDate(2026, 2, 9));
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText("일별 매출 합계"));
        form->ComboBox1Change();
        ExpectWhole(form->DBGrid, 40);
        // The last column, scrolled to, shows whole inside the grid with its total.
        const int total = form->DBGrid->Model()->ColumnOf("totalpay");
        ASSERT_GE(total, 0);
        EXPECT_FALSE(form->DBGrid->isColumnHidden(total));
        form->DBGrid->scrollTo(form->DBGrid->model()->index(0, total));
        QApplication::processEvents();
        const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(0, total));
        EXPECT_TRUE(form->DBGrid->viewport()->rect().contains(cell)) << cell.x() << "+" << cell.width();
        EXPECT_GT(form->DBGrid->FooterText("totalpay").remove(',').toLongLong(), 2LL * 12345678 * 40);
    });
}
