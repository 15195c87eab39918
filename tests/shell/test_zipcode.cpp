/*
 * Tests the postcode editor and its input dialog against the Zipcode table in a fresh data folder:
 * column titles and order, adding to an empty table, editing and cancelling, deleting after a
 * confirmation, and searching by town. The PostCodes fixture inserts rows directly with SQL and
 * reads them back through its own table object in table order, which the expected lists show to be
 * insertion order. Dialogs are driven by WhenShown handlers registered before the key or button
 * that opens them, and prompts and confirmations are answered by the scripted dialogs.
 */
#include "shell/uZipcode.h"
#include "shell/uZipcodeInput.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/db/Table.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"
#include "support/Typing.h"
#include "AdminTestSupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The visible column titles of a grid in the order shown.
QStringList Titles(const DbGrid* grid)
{
    QStringList titles;
    const QHeaderView* header = grid->horizontalHeader();
    // Walks visual positions and maps each one to its logical column, so the titles come out in
    // the order shown, even if columns were moved, with hidden ones skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            titles << grid->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return titles;
}

class PostCodes : public ::testing::Test {
protected:
    // Members are built in declaration order: the folder before the module that opens its path,
    // and the module before the scope that installs it.
    TestDataFolder folder;
    TDm dm{folder.dataPath()};
    ScriptedDialogs dialogs;
    DmScope scope{&dm};

    void add(const QString& zipcode, const QString& sido, const QString& gugun, const QString& dong,
             const QString& abulk = {})
    {
        // Ri, iland and Bunji are always empty; abulk is empty unless given.
        dm.Database.Exec("INSERT INTO Zipcode (Zipcode, Sido, Gugun, Dong, Ri, iland, Bunji, abulk) "
                         "VALUES (?, ?, ?, ?, '', '', '', ?)",
                         {zipcode, sido, gugun, dong, abulk});
    }
    void addTowns()
    {
        // Five rows, inserted in neither postcode nor town order, with two rows sharing one town,
        // so that search order can be told apart from table order.
        add("612020", "부산", "해운대구", "우동");
        add("135080", "서울", "강남구", "역삼동", "테헤란로 1");
        add("100011", "서울", "중구", "충무로1가");
        add("135090", "서울", "강남구", "삼성동");
        add("135081", "서울", "강남구", "역삼동", "역삼빌딩");
    }
    static QString current(const db::Table& t) { return t.FieldByName("Zipcode").AsString(); }
    QStringList rows()
    {
        QStringList r;
        // A separate table object reads what was posted, independent of the form's own cursor.
        db::Table t(dm.Database, "Zipcode.DB");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            r << current(t) + " " + t.FieldByName("Dong").AsString();
        return r;
    }
};

TEST_F(PostCodes, EditorShowsTheColumnsInTheirOrder)
{
    addTowns();
    TFrmZipcode form;
    // The expected title keeps its trailing space.
    EXPECT_EQ(form.windowTitle(), "우편번호 ");
    EXPECT_EQ(Titles(form.DBGrid1), (QStringList{"우편번호", "시도", "시군구", "읍면동", "리", "도서", "번지", "대량"}));
    EXPECT_EQ(form.DBGrid1->Model()->rowCount(), 5);
}

TEST_F(PostCodes, AddWorksOnAnEmptyTableWhereEditAndDeleteDoNothing)
{
    TFrmZipcode form;
    // On an empty table the edit button, Return in the grid and the delete button all leave the
    // table browsing and show no message.
    form.btnEditClick();
    QTest::keyClick(form.DBGrid1, Qt::Key_Return);
    form.btnDeleteClick();
    EXPECT_EQ(form.DbZipcode->State(), db::DataSetState::Browse);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    WhenShown<TFrmZipcodeInput>([](TFrmZipcodeInput& d) {
        // The dialog carries the same title when adding a row.
        EXPECT_EQ(d.windowTitle(), "우편번호 수정");
        TypeInto(static_cast<QLineEdit*>(d.box("sido")), "서울");
        TypeInto(static_cast<QLineEdit*>(d.box("dong")), "역삼동");
        // The box takes what the table's field holds: six characters in a table made at start-up.
        TypeText(d.box("zipcode"), "135-080");
        // Of the seven characters "135-080", only the first six, "135-08", are kept.
        EXPECT_EQ(static_cast<QLineEdit*>(d.box("zipcode"))->text(), "135-08");
        TypeInto(static_cast<QLineEdit*>(d.box("zipcode")), "135080");
        d.btnApplyClick();
    });
    // Insert in the grid opens the dialog handled above, and the single row posted is the one
    // applied.
    QTest::keyClick(form.DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(rows(), QStringList{"135080 역삼동"});
    EXPECT_EQ(form.DbZipcode->State(), db::DataSetState::Browse);
}

TEST_F(PostCodes, EditChangesTheChosenRowAndCancelLeavesIt)
{
    addTowns();
    TFrmZipcode form;
    ASSERT_TRUE(form.DbZipcode->Locate("Zipcode", {"100011"}));
    WhenShown<TFrmZipcodeInput>([](TFrmZipcodeInput& d) {
        auto* dong = static_cast<QLineEdit*>(d.box("dong"));
        EXPECT_EQ(dong->text(), "충무로1가");
        TypeInto(dong, "충무로2가");
        d.btnApplyClick();
    });
    form.btnEditClick();
    WhenShown<TFrmZipcodeInput>([](TFrmZipcodeInput& d) {
        TypeInto(static_cast<QLineEdit*>(d.box("dong")), "바뀌지 않음");
        // Cancel discards the typed town, so only the earlier edit, "충무로2가", is kept and the row
        // order stays unchanged.
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    form.btnEditClick();
    EXPECT_EQ(rows(), (QStringList{"612020 우동", "135080 역삼동", "100011 충무로2가", "135090 삼성동",
                                   "135081 역삼동"}));
}

TEST_F(PostCodes, DeleteAsksAndRemovesOnlyTheChosenRow)
{
    addTowns();
    TFrmZipcode form;
    ASSERT_TRUE(form.DbZipcode->Locate("Zipcode", {"135090"}));
    dialogs.answer(Dialogs::Answer::No);
    // The Delete key asks first; answering No leaves all five rows.
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?");
    EXPECT_EQ(dialogs.shown().last().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(rows().size(), 5);
    dialogs.answer(Dialogs::Answer::Yes);
    // The button asks the same question; Yes removes only 135090.
    form.btnDeleteClick();
    EXPECT_EQ(rows(), (QStringList{"612020 우동", "135080 역삼동", "100011 충무로1가", "135081 역삼동"}));
}

TEST_F(PostCodes, SearchGoesToTheNearestTownAndKeepsTheTownOrder)
{
    addTowns();
    TFrmZipcode form;
    db::Table& t = *form.DbZipcode;
    struct Case {
        QString typed;
        QString zipcode;
    };
    // Town order: 삼성동, 역삼동, 역삼동, 우동, 충무로1가.
    const QList<Case> cases{
        {"역삼", "135080"},
        {"우", "612020"},
        {"", "135090"},           // an empty text: the first town
        {"힣", "100011"},          // beyond every town: the last
        {"오", "612020"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.type(c.typed);
        // Space in the grid prompts for a town and moves to the first town at or after the text;
        // for example, "오" falls between 역삼동 and 우동 and lands on 우동, 612020.
        QTest::keyClick(form.DBGrid1, Qt::Key_Space);
        EXPECT_EQ(current(t), c.zipcode);
    }
    EXPECT_EQ(dialogs.last(), "우편번호 찾기: 읍면동을 입력하세요");
    // A null answer cancels the prompt and leaves the row where it was.
    dialogs.type(QString());  // cancelled
    form.btnFindClick();
    EXPECT_EQ(current(t), "612020");
    // After the searches the table still runs in town order, and the grid's current row follows
    // the cursor to row 0.
    t.First();
    EXPECT_EQ(current(t), "135090");
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 0);
}

}
