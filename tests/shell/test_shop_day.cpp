// A day of a new shop at the front desk and in the back office, done through the real screens as the
// staff do it, then a restart and a restore, with every figure of the day checked.
#include "WholeProgram.h"

#include "data/uDm.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/Typing.h"
#include "support/Xvfb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Removes every '&' mnemonic marker and every space from a copy of the caption, so "저장 (F9)",
// "&저장(F9)" and "저장(F9)" all compare equal.
QString Bare(QString text) { return text.remove('&').remove(' '); }

// Runs `trigger` and plays the first window it opens; what the play leaves open is closed by Esc
// unless the play closes it later itself. False when no window opened.
bool Play(const std::function<void()>& trigger, const std::function<void(QWidget&)>& play, bool closeAfter = true)
{
    // Records the windows already visible before the trigger, so the poll picks only a window the
    // trigger itself opens.
    QList<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before << w;
    bool played = false;
    // The trigger may open a modal window and block in its event loop; this timer still fires
    // inside that loop, and that is where the play runs.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w->windowType() != Qt::ToolTip) {
                // The poll stops before the play runs, so a play that itself calls Play or waits
                // cannot re-enter this poll.
                poll.stop();
                played = true;
                // QPointer because the play may close and delete the window; the Esc below is sent
                // only while it still exists and is visible.
                QPointer<QWidget> window(w);
                // The window gets a short wait to finish showing and take focus before the play
                // types into it.
                QTest::qWait(50);
                play(*w);
                QTest::qWait(20);
                if (closeAfter && window && window->isVisible())
                    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.data(), Qt::Key_Escape);
                return;
            }
    });
    poll.start();
    trigger();
    // A trigger that opens a window without blocking returns at once; this wait gives the poll its
    // chance to find that window before `played` is read.
    QTest::qWait(50);
    return played;
}

// False when the menu has no such item, as well as when the item opens no window.
bool PlayMenu(ShopProgram& program, const QString& item, const std::function<void(QWidget&)>& play)
{
    QAction* action = program.menuItem(item);
    return action && Play([action] { action->trigger(); }, play);
}

// Returns the first visible button whose bare caption matches. A miss records a test failure but
// still returns null, so callers must check the result.
QAbstractButton* Button(QWidget& window, const QString& caption)
{
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && Bare(b->text()) == Bare(caption))
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString() << " on " << window.windowTitle().toStdString();
    return nullptr;
}

// Presses a button that opens a window, and plays that window.
void Press(QWidget& window, const QString& caption, const std::function<void(QWidget&)>& play)
{
    // A missing button is already reported by Button; only a button that opens no window adds this
    // second failure.
    QAbstractButton* b = Button(window, caption);
    if (b && !Play([b] { b->click(); }, play))
        ADD_FAILURE() << caption.toStdString() << " on " << window.windowTitle().toStdString() << " opened no window";
}

void Click(QWidget& window, const QString& caption)
{
    if (QAbstractButton* b = Button(window, caption))
        b->click();
    // The short wait lets the click's queued events and any window it shows settle before the next
    // step.
    QTest::qWait(20);
}

// The box beside a caption of a form layout.
QWidget* Box(QWidget& window, const QString& label)
{
    // Searches every form layout on the window. The caption must be a QLabel; a field that is
    // itself a layout yields its first widget, so a row of several widgets gives the one at its
    // start.
    for (QFormLayout* form : window.findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            auto* l = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
            if (l && field && Bare(l->text()) == Bare(label)) {
                if (field->widget())
                    return field->widget();
                if (field->layout() && field->layout()->count() && field->layout()->itemAt(0)->widget())
                    return field->layout()->itemAt(0)->widget();
            }
        }
    ADD_FAILURE() << "no box " << label.toStdString() << " on " << window.windowTitle().toStdString();
    return nullptr;
}

void Type(QWidget& window, const QString& label, const QString& text)
{
    QWidget* box = Box(window, label);
    // Line edits and editable combos are typed key by key. A fixed combo gets the item with that
    // exact text; if there is none, findText gives -1 and the combo is left with no selection.
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        TypeInto(edit, text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->isEditable()) {
            TypeInto(combo->lineEdit(), text);
        } else {
            combo->setCurrentIndex(combo->findText(text));
            // setCurrentIndex alone never emits activated, so the screen's handler for a user's
            // pick is reached only through this emit.
            emit combo->activated(combo->currentIndex());
        }
    }
    // Dropping focus fires the box's focus-out handling now, before the next box is typed; the
    // barcode question depends on focus moving.
    if (box)
        box->clearFocus();
}

// Types each text into the box of its caption, then presses `done`.
void Fill(QWidget& window, const QStringList& labels, const QStringList& texts, const QString& done)
{
    // Captions and texts are paired by index, so `texts` needs at least as many entries as
    // `labels`.
    for (qsizetype i = 0; i < labels.size(); ++i)
        Type(window, labels[i], texts[i]);
    Click(window, done);
}

// The grid on the window that shows a column of that title.
QAbstractItemView* Grid(QWidget& window, const QString& columnTitle)
{
    // Returns the first visible view whose model has a horizontal header equal to the title, after
    // Bare is applied to both.
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (Bare(view->model()->headerData(c, Qt::Horizontal).toString()) == Bare(columnTitle))
                    return view;
    ADD_FAILURE() << "no grid with " << columnTitle.toStdString() << " on " << window.windowTitle().toStdString();
    return nullptr;
}

// A cell of the grid by its column title.
QString Cell(QAbstractItemView* grid, int row, const QString& columnTitle)
{
    // A null grid also ends the loop at once, so both a null grid and an unknown column give
    // "(none)".
    for (int c = 0; grid && c < grid->model()->columnCount(); ++c)
        if (Bare(grid->model()->headerData(c, Qt::Horizontal).toString()) == Bare(columnTitle))
            return grid->model()->index(row, c).data().toString();
    return "(none)";
}

// Double-clicks the grid's row that shows `text` in some cell.
bool DoubleClick(QAbstractItemView* grid, const QString& text, const std::function<void(QWidget&)>& play)
{
    if (!grid)
        return false;
    const QAbstractItemModel* model = grid->model();
    // Scans row by row and takes the first cell whose display text equals `text` exactly, with no
    // Bare applied.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == text) {
                const QModelIndex at = model->index(r, c);
                // The row is scrolled into view and made current first, so the centre of its
                // rectangle is on screen when the clicks land there.
                grid->scrollTo(at);
                grid->setCurrentIndex(at);
                const QPoint point = grid->visualRect(at).center();
                return Play(
                    [grid, point] {
                        // A single click comes before the double click, as a user's pointer would
                        // give it, so the view's own selection handling runs first.
                        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
                        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
                    },
                    play);
            }
    ADD_FAILURE() << "no row with " << text.toStdString();
    return false;
}

void Key(QWidget* w, Qt::Key key)
{
    QTest::keyClick(w, key);
    QTest::qWait(20);
}

// The rows a statement gives, each as its values joined by "|", rows joined by ";".
QString Rows(const QString& sql)
{
    // Reads through the program's own open database, so the query sees what the screens have
    // already posted.
    db::StatementUse st = Dm->Database.Prepared(sql);
    QStringList rows;
    while ((*st).Step()) {
        QStringList values;
        for (int i = 0; i < (*st).ColumnCount(); ++i) {
            const QVariant v = (*st).Column(i);
            // Doubles are formatted with 15 significant digits in 'g' form, so whole amounts read
            // plainly; for example, 375000.0 gives "375000".
            values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        }
        rows << values.join('|');
    }
    (*st).Reset();
    return rows.join(';');
}

// The scripted dialogs answer the program's questions in the order the test queues them, and they
// record every text shown, for the failure messages.
class ShopDay : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
};

}

TEST_F(ShopDay, EveryFigureOfTheDayHoldsAfterARestartAndARestore)
{
    // When this returns true, the test has already run under a virtual display and this run stops
    // here.
    if (RerunUnderXvfb({1024, 768}))
        return;
    const QtWarnings warnings;
    // The program's clock starts at 9:50, before the opening hour set below. The clock moves only
    // when the test moves it.
    ShopProgram program(QDateTime(QDate(2026, 3, 2), QTime(9, 50)));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.logIn());

    // Back office before opening: staff, treatment kinds, a supplier and a product.
    ASSERT_TRUE(PlayMenu(program, "담당자 등록", [](QWidget& list) {
        for (const char* name : {"한지민", "오세라"})
            Press(list, "등록", [name](QWidget& input) { Fill(input, {"성명", "입사일"}, {name, "2026-03-02"}, "적용"); });
    }));
    ASSERT_TRUE(PlayMenu(program, "크리닉 종류 등록", [](QWidget& list) {
        for (const QStringList& kind : {QStringList{"필링", "300000", "10", "35000", "10"},
                                        QStringList{"수분 관리", "0", "1", "30000", "5"}})
            Press(list, "등록", [&kind](QWidget& input) {
                Fill(input, {"크리닉명", "금액", "횟수", "금액/1회", "인센티브"}, kind, "적용");
            });
    }));
    ASSERT_TRUE(PlayMenu(program, "거래처 등록", [](QWidget& list) {
        Press(list, "등록", [](QWidget& input) { Fill(input, {"상호", "전화번호"}, {"뷰티코리아", "02-333-1000"}, "적용"); });
    }));
    // Barcodes of the shop's own for both products.
    dialogs.answer(Dialogs::Answer::Yes);
    // One queued Yes for each product's barcode question, used in the order the two products are
    // entered.
    dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_TRUE(PlayMenu(program, "상품 등록", [](QWidget& list) {
        for (const QStringList& product : {QStringList{"클렌징 폼", "8000", "18000", "30", "5"},
                                           QStringList{"수분 크림", "22000", "45000", "12", "3"}})
            Press(list, "등록", [&product](QWidget& input) {
                Type(input, "상품명", product[0]);
                // Leaving the barcode box asks its question once the focus is in the next box.
                Box(input, "바코드")->setFocus();
                // Moving the focus out of the barcode box and into the next box is what raises the
                // question that the queued Yes answers.
                Box(input, "입고가")->setFocus();
                QTest::qWait(50);
                Fill(input, {"입고가", "판매가", "현재고", "적정재고"}, product.mid(1), "적용");
            });
    }));
    EXPECT_EQ(Rows("SELECT Name, InDate FROM Damdang ORDER BY code"), "한지민|2026-03-02;오세라|2026-03-02");
    EXPECT_EQ(Rows("SELECT Name, Pay, Su, SetPay, Damdang FROM Clinicstyle ORDER BY code"),
              "필링|300000|10|35000|10;수분 관리|0|1|30000|5");
    EXPECT_EQ(Rows("SELECT Sangho, Tel FROM Company"), "뷰티코리아|02-333-1000");
    // The barcode is generated by the program, so only its length of 13 is checked.
    EXPECT_EQ(Rows("SELECT Name, OutPay, Jaego, length(BarCode) FROM Sangpum ORDER BY Code"),
              "클렌징 폼|18000|30|13;수분 크림|45000|12|13");

    // The working hours, and the staff check in: one on time, one late.
    ASSERT_TRUE(PlayMenu(program, "근태관리", [&](QWidget& screen) {
        Press(screen, "기초", [](QWidget& hours) {
            Fill(hours, {"평일 출근시간", "평일 퇴근시간", "토요일 출근시간", "토요일 퇴근시간"},
                 {"10:00", "19:00", "10:00", "15:00"}, "적용");
        });
        // The grid with the hire-date column is the staff list; its rows follow the order in which
        // the staff were entered.
        QAbstractItemView* staff = Grid(screen, "입사일");
        staff->setCurrentIndex(staff->model()->index(0, 0));
        // A check-in may show a message window; the empty play lets Esc close it.
        Play([&] { Click(screen, "출근"); }, [](QWidget&) {});
        // The first check-in happens at 9:50 and the second at 10:20, which is after the 10:00
        // start set just above; this is why the second one's status differs.
        program.clock.moveTo(QDateTime(QDate(2026, 3, 2), QTime(10, 20)));
        staff->setCurrentIndex(staff->model()->index(1, 0));
        Play([&] { Click(screen, "출근"); }, [](QWidget&) {});
    }));

    // At the front desk: a new customer buys a package, comes for a visit and books the next one.
    dialogs.type("박서연");
    // Two queued names, one for each new customer, used in the order of the phone numbers below.
    dialogs.type("김하늘");
    ASSERT_TRUE(PlayMenu(program, "회원관리", [&](QWidget& screen) {
        for (const char* phone : {"010-2222-3333", "010-1234-5678"})
            Press(screen, "신규", [phone](QWidget& input) {
                Type(input, "이동전화", phone);
                Click(input, "저장(F9)");
            });
        Press(screen, "등록", [](QWidget& package) {
            QWidget* kind = Box(package, "크리닉명");
            // The clinic name box is assumed to be a QLineEdit. The first Return acts on that box,
            // and the second goes to whichever widget holds the focus after it.
            TypeInto(static_cast<QLineEdit*>(kind), "필링");
            Key(kind, Qt::Key_Return);
            Key(QApplication::focusWidget(), Qt::Key_Return);
            Type(package, "담당자", "한지민");
            Click(package, "등록");
        });
        // The visit uses one count of the prepaid package and adds a postpaid treatment of 30,000
        // and a product of 45,000, all paid in cash.
        Press(screen, "크/판", [](QWidget& visit) {
            DoubleClick(Grid(visit, "크리닉명[선불 크리닉]"), "필링", [](QWidget& line) { Click(line, "적용"); });
            DoubleClick(Grid(visit, "크리닉명[후불/정액 크리닉]"), "수분 관리", [](QWidget& line) {
                Type(line, "담당자", "오세라");
                Click(line, "적용");
            });
            DoubleClick(Grid(visit, "상품명"), "수분 크림", [](QWidget& line) {
                Type(line, "담당자", "오세라");
                Click(line, "적용");
            });
            Click(visit, "현금");
        });
        Press(screen, "예약", [](QWidget& board) {
            Press(board, "예약", [](QWidget& input) {
                Type(input, "예약자성명", "김하늘");
                Press(input, "검색", [](QWidget& pick) {
                    // The double-click on the customer in the pick window ends the search; the
                    // empty play leaves any remaining window to the Esc.
                    DoubleClick(Grid(pick, "성명"), "김하늘", [](QWidget&) {});
                });
                Type(input, "예약일", "2026-03-09");
                Type(input, "예약시간", "14:00");
                Click(input, "적용");
            });
        });
    }));

    // The cash book gets its first category and the day's income.
    ASSERT_TRUE(PlayMenu(program, "출납관리", [](QWidget& book) {
        Press(book, "계정", [](QWidget& list) {
            Press(list, "추가", [](QWidget& input) {
                Fill(input, {"계정코드", "계정내용", "계정구분"}, {"0001", "매출입금", "수입"}, "확인");
            });
        });
        Press(book, "등록", [](QWidget& entry) {
            Type(entry, "계정코드", "0001");
            // Typing the account code brings up a grid of codes, and the double-click on the code
            // picks it.
            DoubleClick(Grid(entry, "계정코드"), "0001", [](QWidget&) {});
            Type(entry, "내용", "3월 2일 매출");
            Type(entry, "수입금액", "380000");
            Click(entry, "저장F9");
        });
    }));

    // The staff check out at seven.
    program.clock.moveTo(QDateTime(QDate(2026, 3, 2), QTime(19, 5)));
    // All check-outs happen at 19:05, five minutes after the 19:00 weekday end set earlier.
    ASSERT_TRUE(PlayMenu(program, "근태관리", [](QWidget& screen) {
        QAbstractItemView* staff = Grid(screen, "입사일");
        for (int row : {0, 1}) {
            staff->setCurrentIndex(staff->model()->index(row, 0));
            Play([&] { Click(screen, "퇴근"); }, [](QWidget&) {});
        }
    }));

    // The day's takings on the analysis screen.
    QString takings;
    ASSERT_TRUE(PlayMenu(program, "분     석", [&](QWidget& screen) {
        auto* lines = screen.findChild<QComboBox*>();
        // The report line is chosen by text, and activated is emitted as in Type so that the
        // screen loads the grid.
        lines->setCurrentIndex(lines->findText("일별 매출 합계"));
        emit lines->activated(lines->currentIndex());
        QTest::qWait(50);
        QAbstractItemView* grid = Grid(screen, "매출 합계");
        for (const char* column : {"월일", "크리닉[현금]", "등록[현금]", "판매[현금]", "현금 합계", "매출 합계"})
            takings += Cell(grid, 0, column) + "|";
    }));
    // Cash takings: 30,000 + 300,000 + 45,000 = 375,000, and with no other way of payment this is
    // also the day's total.
    EXPECT_EQ(takings.toStdString(), "2026-03-02|30,000|300,000|45,000|375,000|375,000|");

    // The figures the program's money, stock and attendance rules give for the day.
    const auto figures = [] {
        return QStringList{
            Rows("SELECT Gono, Name, Handphone, Incount, Outpay, MiPay, BonusJanPay, LastDate FROM Gomast ORDER BY Gono"),
            Rows("SELECT ClinicName, OutCnt, JanCnt, InPay, PayGubun, Damdang FROM Registry"),
            Rows("SELECT Gjong, ClinicName, OutPay, InPay, BonusPoint, PayGubun, Damdang FROM Clinic ORDER BY No"),
            Rows("SELECT Gjong, SangpumName, OutPay, InPay, BonusPoint, Paygubun FROM Sales"),
            Rows("SELECT Name, Jaego FROM Sangpum ORDER BY Code"),
            Rows("SELECT Name, YDate, YTime, ClinicName FROM Yeyak"),
            Rows("SELECT GDate, GaejungCode, Inpay, Outpay, Janpay FROM Account"),
            Rows("SELECT Name, Gdate, GInTime, GOutTime, WorkTime, OverTime, GInStatus, GOutStatus FROM InoutChk "
                 "ORDER BY Code"),
        }.join('\n');
    };
    // Customer 00002 has Outpay 375000 = 300000 + 30000 + 45000 and points 7500 = 3000 + 4500. The
    // package goes from 10 counts to 9, and the product's stock goes from 12 to 11. Working
    // minutes are 9:50–19:05 = 555 and 10:20–19:05 = 525.
    const QString day = QStringList{
        // The package (300,000) and the visit (30,000 treatment, 45,000 product) are takings; cash
        // earns 10% points on both.
        "00001|박서연|010-2222-3333|1|0|0|0|2026-03-02;00002|김하늘|010-1234-5678|1|375000|0|7500|2026-03-02",
        "필링|10|9|300000|현금|한지민",
        "선불|필링|0|0|0|선불|한지민;후불|수분 관리|30000|30000|3000|현금|오세라",
        "판매|수분 크림|45000|45000|4500|현금",
        "클렌징 폼|30;수분 크림|11",
        "김하늘|2026-03-09|14:00|필링",
        "2026-03-02|0001|380000|0|380000",
        // 9:50 to 19:05 and 10:20 to 19:05, five minutes over the end of the day.
        "한지민|2026-03-02|2026-03-02 09:50:00|2026-03-02 19:05:00|555|5|정상|정상;"
        "오세라|2026-03-02|2026-03-02 10:20:00|2026-03-02 19:05:00|525|5|지각|정상",
    }.join('\n');
    // On a mismatch, every dialog text of the run is printed to help find the step that went
    // astray.
    EXPECT_EQ(figures().toStdString(), day.toStdString()) << dialogs.texts().join('\n').toStdString();

    // A backup, the end of the day, and the program started again on the same folder.
    ASSERT_TRUE(PlayMenu(program, "자료 백업", [](QWidget& backup) { Click(backup, "저장"); }));
    const QStringList archives = QDir(program.folder() + "/Backup").entryList({"*.zip"});
    // The manual backup leaves exactly one archive. Its path is kept for the restore at the end.
    ASSERT_EQ(archives.size(), 1);
    const QString archive = program.folder() + "/Backup/" + archives.first();
    program.clock.moveTo(QDateTime(QDate(2026, 3, 2), QTime(19, 30)));
    // The exit's backup runs (every exit, by default) and waits for its window to be closed.
    ASSERT_TRUE(Play([&] { program.quit(); }, [](QWidget& backup) {
        QAbstractButton* close = Button(backup, "종료");
        // The timer is parented to the backup window, so it is deleted along with the window after
        // the click.
        auto* poll = new QTimer(&backup);
        QObject::connect(poll, &QTimer::timeout, [close, poll] {
            if (close->isEnabled()) {
                poll->stop();
                close->click();
            }
        });
        poll->start(20);
    }, false));
    // The exit's backup adds a second archive next to the manual one.
    EXPECT_EQ(QDir(program.folder() + "/Backup").entryList({"*.zip"}).size(), 2);
    // The program starts again on the same folder, and every figure must read the same as before
    // the exit.
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.logIn());
    EXPECT_EQ(figures().toStdString(), day.toStdString());

    // A second visit after the backup is gone once the backup is restored.
    ASSERT_TRUE(PlayMenu(program, "회원관리", [](QWidget& screen) {
        Press(screen, "크/판", [](QWidget& visit) {
            // This second sale is paid by card after the backup. It takes the product's stock from
            // 11 to 10, and the restore must undo it.
            DoubleClick(Grid(visit, "상품명"), "수분 크림", [](QWidget& line) { Click(line, "적용"); });
            Click(visit, "카드");
        });
    }));
    EXPECT_EQ(Rows("SELECT Jaego FROM Sangpum ORDER BY Code"), "30;10");
    dialogs.answer(Dialogs::Answer::Yes);
    // A Yes and the manual backup's archive are queued for the restore's question and its file
    // choice.
    dialogs.choose(archive);
    ASSERT_TRUE(PlayMenu(program, "자료 복구", [](QWidget& restore) { Click(restore, "불러오기"); }));
    // After the restore, the figures match the day again, so the card sale is gone.
    EXPECT_EQ(figures().toStdString(), day.toStdString());
    EXPECT_EQ(QDir(program.folder() + "/Backup").entryList({"Auto_*.zip"}).size(), 1);

    // The phrase is searched for across every dialog shown during the whole run.
    EXPECT_FALSE(dialogs.texts().join('\n').contains("설정되어 있지 않습니다")) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join('\n').toStdString();
}
