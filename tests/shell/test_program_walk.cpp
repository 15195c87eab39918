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
#include "platform/IniFile.h"
#include "platform/SystemInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "shell/uMain.h"

#include "support/Modal.h"
#include "support/Xvfb.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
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

// The keys of the buttons that Tab passes by, by window title and label, as the program's screens give
// them; Qt::Key_unknown for the controls that are meant for the mouse alone.
QHash<QString, int> ScreenKeys()
{
    QHash<QString, int> keys{
        {"고객관리|신규", Qt::Key_Insert}, {"고객관리|수정", Qt::Key_F1},     {"고객관리|삭제", Qt::Key_Delete},
        {"고객관리|찾기", Qt::Key_Space},  {"고객관리|크/판", Qt::Key_Return}, {"고객관리|등록", Qt::Key_F2},
        {"고객관리|정액", Qt::Key_F3},     {"고객관리|예약", Qt::Key_F4},      {"고객관리|입금", Qt::Key_F5},
        {"고객관리|닫기", Qt::Key_Escape},
        {"예약|예약", Qt::Key_Insert},     {"예약|수정", Qt::Key_Return},      {"예약|취소", Qt::Key_Delete},
        {"예약|닫기", Qt::Key_Escape},
        {"상품관리|등록", Qt::Key_Insert}, {"상품관리|입고", Qt::Key_Return},  {"상품관리|출력", Qt::Key_F4},
        {"상품관리|결제", Qt::Key_F5},     {"상품관리|닫기", Qt::Key_Escape},
        {"출력 선택|취소", Qt::Key_Escape}, {"바코드 출력|취소", Qt::Key_Escape},
        {"상품등록|찾기", Qt::Key_Space},  {"우편번호 |검색", Qt::Key_Space},
        // The goods receipt's keypad takes no focus: the lines grid keeps it while the digits are tapped.
        {"상품입고|Clear", Qt::Key_unknown}, {"상품입고|수량입력", Qt::Key_unknown},
    };
    for (int digit = 0; digit <= 9; ++digit)
        keys.insert("상품입고|" + QString::number(digit), Qt::Key_unknown);
    // Boxes and buttons without a tab stop, reached by the mouse or by the post-code look-up, and the
    // payment forms' receipt box, which Tab skips.
    for (const QString& box : {"변경", "ybirthDay", "yMarryday", "Post1", "Juso11", "Post2", "Juso21"})
        keys.insert("고객 정보|" + box, Qt::Key_unknown);
    for (const QString& form : {"예약 추가", "예약 수정"})
        keys.insert(form + "|GDate", Qt::Key_unknown);
    for (const QString& form : {"미수금 입금처리", "정액 등록"})
        keys.insert(form + "|영수증출력", Qt::Key_unknown);
    // The cash-book entry's list of accounts, beside its tab order, is reached by Down in the code box.
    keys.insert("출납|DbGrid", Qt::Key_Down);
    // The lists: adding, editing, deleting and closing.
    for (const QString& list : {"금전출납부", "계정", "클리닉 종류 ", "우편번호 ", "관리자", "담당자 등록", "상품등록",
                                "거래처 등록"})
        for (const auto& [label, key] : {std::pair{"등록", Qt::Key_Insert}, {"추가", Qt::Key_Insert},
                                         {"수정", Qt::Key_Return}, {"삭제", Qt::Key_Delete}, {"닫기", Qt::Key_Escape}})
            keys.insert(list + '|' + label, key);
    return keys;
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
    walk.keys = ScreenKeys();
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

// The customer list takes the screen beside a right panel of its least width, whose package grid
// scrolls to show its figures whole; a panel that the user widens by the splitter opens so again.
TEST(ProgramWalk, TheCustomerListTakesTheScreenBesideTheRightPanel)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    ShopProgram program;
    ASSERT_TRUE(program.start());
    program.addShopRows();
    ASSERT_TRUE(program.logIn());
    int widened = 0;
    OnModal<TFrmCustomer>([&](TFrmCustomer* screen) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        QSplitter* splitter = screen->Splitter;
        EXPECT_EQ(screen->pnRight->width(), 496);
        EXPECT_EQ(screen->DBGrid1->width(), splitter->width() - 496 - splitter->handleWidth());
        QStringList cut;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            cut = CutColumns(screen);
            return cut.isEmpty();
        })) << cut.join('\n').toStdString();
        // Every box of the panel lies within it.
        for (QWidget* box : screen->pnRight->findChildren<QWidget*>())
            if (box->isVisible() && box->parentWidget() == screen->pnRight)
                EXPECT_TRUE(screen->pnRight->rect().contains(box->geometry())) << box->metaObject()->className();
        // The package grid's last column, scrolled to, shows whole within the grid.
        DbGrid* packages = screen->DBGrid2;
        EXPECT_TRUE(packages->horizontalScrollBar()->isVisible());
        const QHeaderView* header = packages->horizontalHeader();
        int last = -1;
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                last = header->logicalIndex(visual);
        ASSERT_GE(last, 0);
        packages->scrollTo(packages->model()->index(0, last));
        QApplication::processEvents();
        EXPECT_TRUE(packages->viewport()->rect().contains(packages->visualRect(packages->model()->index(0, last))));
        if (const QString shots = qEnvironmentVariable("VELONA_WALK_SHOTS"); !shots.isEmpty())
            screen->grab().save(shots + "/customer-screen.png");

        // The splitter widens the panel by what it is dragged.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(100, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(100, 0));
        widened = screen->pnRight->width();
        EXPECT_EQ(widened, 596);
        screen->reject();
    });
    program.menuItem("회원관리")->trigger();
    EXPECT_EQ(IniFile(program.folder() + "/Velona.ini").ReadInteger("WWIDTH", "0", 0), widened);
    int reopened = 0;
    OnModal<TFrmCustomer>([&](TFrmCustomer* screen) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        reopened = screen->pnRight->width();
        screen->reject();
    });
    program.menuItem("회원관리")->trigger();
    EXPECT_EQ(reopened, widened);
}
