/*
 * Tests DbGrid, a table view bound to a db dataset, against tables created in a temporary program
 * folder. It covers how the grid shows fields, keeps its current row in step with the dataset's
 * cursor, reports activations, edits cells, draws footers, and saves and restores its column
 * layout. DbGridTest works on a three-row Gomast table; its fields get captions, a number format,
 * a hidden memo and a display width before the grid is bound and shown. DbGridFitTest binds a
 * product table and sets the grid's cell width to check how columns share room, with texts
 * shrinking toward their titles while figures keep what they show.
 */
#include "common/DataSource.h"
#include "common/DbGrid.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

using db::FieldType;

class DbGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opened in the temporary folder so each test starts from an empty database.
        database.Open(folder.path());
        database.CreateTable({"Gomast",
                              {{"No", FieldType::AutoInc},
                               {"Gono", FieldType::String, 16},
                               {"Name", FieldType::String, 20},
                               {"Outpay", FieldType::Float},
                               {"Memo", FieldType::Memo}},
                              {"No"},
                              {}});
        // Rows get Gono G1 to G3 in this order, which later tests use to tell them apart.
        const QList<QPair<QString, double>> rows = {{"김하나", 1234.4}, {"이두리", -5000}, {"박세나", 250000}};
        int n = 0;
        for (const auto& [name, pay] : rows)
            database.Exec("INSERT INTO Gomast (Gono, Name, Outpay) VALUES (?, ?, ?)",
                          {QString("G%1").arg(++n), name, pay});
        table = std::make_unique<db::Table>(database, "Gomast.DB");
        table->Open();
        table->FieldByName("Name").SetDisplayLabel("성명");
        table->FieldByName("Outpay").SetDisplayLabel("매출금액");
        // No decimals, and a minus sign for negatives: 1234.4 shows as 1,234 and -5000 as -5,000.
        table->FieldByName("Outpay").SetDisplayFormat(",0;-,0");
        table->FieldByName("Memo").SetVisible(false);
        // Eight characters against the name's twenty, so Gono's column comes out narrower.
        table->FieldByName("Gono").SetDisplayWidth(8);
        grid = std::make_unique<DbGrid>();
        grid->resize(600, 300);
        grid->SetDataSet(table.get());
        grid->show();
        // Waits until the window is on screen, so width and geometry checks see a laid-out grid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // The model column of a field, which stays the logical index even after the header moves
    // sections.
    int column(const QString& field) const { return grid->Model()->ColumnOf(field); }
    QString cell(int row, const QString& field) const
    {
        // Reads the display text, so formatted numbers come back as shown.
        return grid->model()->index(row, column(field)).data().toString();
    }

    TempProgramFolder folder;
    db::Database database;
    std::unique_ptr<db::Table> table;
    std::unique_ptr<DbGrid> grid;
};

TEST_F(DbGridTest, ShowsCaptionsFormatsWidthsAndHidesHiddenFields)
{
    QAbstractItemModel* m = grid->model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(column("Name"), Qt::Horizontal).toString(), "성명");
    // A field without a display label is titled with its own name.
    EXPECT_EQ(m->headerData(column("Gono"), Qt::Horizontal).toString(), "Gono");
    EXPECT_EQ(cell(0, "Name"), "김하나");
    EXPECT_EQ(cell(0, "Outpay"), "1,234");
    EXPECT_EQ(cell(1, "Outpay"), "-5,000");
    EXPECT_EQ(cell(2, "Outpay"), "250,000");
    EXPECT_TRUE(grid->isColumnHidden(column("Memo")));
    // The AutoInc key is shown unless it is hidden explicitly.
    EXPECT_FALSE(grid->isColumnHidden(column("No")));
    EXPECT_LT(grid->columnWidth(column("Gono")), grid->columnWidth(column("Name")));
    // Numeric cells are right-aligned.
    EXPECT_EQ(m->index(0, column("Outpay")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(DbGridTest, DatesAndCodesShowWholeInColumnsOfTheirDisplayWidth)
{
    database.CreateTable({"Sangpum",
                          {{"Code", FieldType::Integer},
                           {"GDate", FieldType::String, 10},
                           {"BarCode", FieldType::String, 15},
                           {"Gono", FieldType::String, 16}},
                          {"Code"},
                          {}});
    // Values as long as the fields allow: a ten-digit code, a full date, a fourteen-digit barcode
    // and a sixteen-character Gono.
    database.Exec("INSERT INTO Sangpum VALUES (1234567890, '2026-12-15', '88012345678903', '0000000000000042'), "
                  "(2, '2024-08-08', '8800000000015', '00042')");
    db::Table products(database, "Sangpum.DB");
    products.Open();
    // Gono's display width matches its sixteen characters.
    products.FieldByName("Gono").SetDisplayWidth(16);
    DbGrid shown;
    shown.SetDataSet(&products);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    for (const char* field : {"Code", "GDate", "BarCode", "Gono"}) {
        // The cast below reaches the public sizeHintForColumn declared in QAbstractItemView, since
        // the table view declares its override protected; the call still dispatches to that
        // override.
        const int c = shown.Model()->ColumnOf(field);
        // What the grid's own cells need to show every row's text without an ellipsis.
        EXPECT_GE(shown.columnWidth(c), static_cast<QAbstractItemView&>(shown).sizeHintForColumn(c)) << field;
    }
}

TEST_F(DbGridTest, TitlesShowAboveTheRowsWithoutARowNumberHeader)
{
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_TRUE(header->isVisible());
    EXPECT_GT(header->height(), 0);
    // The viewport starts below the header.
    EXPECT_GE(grid->viewport()->geometry().top(), header->geometry().bottom());
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    // With the row-number header hidden, the cells begin right at the frame.
    EXPECT_EQ(grid->viewport()->geometry().left(), grid->frameWidth());

    // A footer keeps the titles.
    grid->SetFooter("Outpay", DbGrid::FooterKind::Sum);
    EXPECT_TRUE(header->isVisible());
    EXPECT_GE(grid->viewport()->geometry().top(), header->geometry().bottom());
    EXPECT_GT(header->height(), 0);
}

TEST_F(DbGridTest, ChosenColumnsInTheirOrderWithTitlesOfTheirOwn)
{
    // An empty title keeps the field's display label, as Outpay's header shows.
    grid->SetColumns({{"Outpay", {}}, {"Name", "크리닉명[선불 크리닉]"}});
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_EQ(header->logicalIndex(0), column("Outpay"));
    EXPECT_EQ(header->logicalIndex(1), column("Name"));
    EXPECT_TRUE(grid->isColumnHidden(column("Gono")));
    EXPECT_TRUE(grid->isColumnHidden(column("No")));
    EXPECT_EQ(grid->model()->headerData(column("Name"), Qt::Horizontal).toString(), "크리닉명[선불 크리닉]");
    EXPECT_EQ(grid->model()->headerData(column("Outpay"), Qt::Horizontal).toString(), "매출금액");
    // The field's own caption is left for the other grids, and the columns stay after a reopen.
    EXPECT_EQ(table->FieldByName("Name").DisplayLabel(), "성명");
    // Closing empties the model, so the chosen columns and titles have to be applied again when it
    // reopens.
    table->Close();
    table->Open();
    EXPECT_TRUE(grid->isColumnHidden(column("Gono")));
    EXPECT_EQ(grid->model()->headerData(column("Name"), Qt::Horizontal).toString(), "크리닉명[선불 크리닉]");
}

TEST_F(DbGridTest, TheFirstShownColumnTakesTheCurrentCellAndDownMoves)
{
    // Hidden before the new grid is bound, so its first visible column is Gono.
    table->FieldByName("No").SetVisible(false);
    DbGrid fresh;
    fresh.SetDataSet(table.get());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_EQ(fresh.currentIndex().column(), column("Gono"));
    fresh.setFocus();
    QTest::keyClick(&fresh, Qt::Key_Down);
    // RecNo counts from 1, so Down from the first row lands on record 2.
    EXPECT_EQ(table->RecNo(), 2);
}

TEST_F(DbGridTest, TypedCharactersMoveNothing)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column("Gono")));
    // Typing row three's Gono still leaves the cursor on record 1: there is no search by typing.
    QTest::keyClicks(grid.get(), "G3");
    EXPECT_EQ(table->RecNo(), 1);
}

// A form that picks a row by Enter and by a double click hears one signal, once for each; Enter is
// also the RowChosen() of the forms that pick by Enter alone.
TEST_F(DbGridTest, ADoubleClickAndAnEnterActivateTheRowOnceEach)
{
    int activated = 0;
    int chosen = 0;
    QObject::connect(grid.get(), &DbGrid::RowActivated, [&] { ++activated; });
    QObject::connect(grid.get(), &DbGrid::RowChosen, [&] { ++chosen; });
    // Centre of row 1's Name cell; clicking it moves the cursor to record 2.
    const QPoint second = grid->visualRect(grid->model()->index(1, column("Name"))).center();
    // A double click comes after the first click's press and release.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
    // The first click's press and release do not activate; only the double click does, once, and
    // it does not emit RowChosen.
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(table->RecNo(), 2);
    grid->setFocus();
    // Return emits both signals once.
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(activated, 2);
    EXPECT_EQ(chosen, 1);
}

TEST_F(DbGridTest, CurrentRowFollowsTheCursorBothWays)
{
    // Moving the dataset moves the grid's current row; grid rows count from 0, RecNo from 1.
    table->Last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    table->First();
    EXPECT_EQ(grid->currentIndex().row(), 0);

    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "이두리");
    // Setting the grid's current cell moves the cursor to that record.
    grid->setCurrentIndex(grid->model()->index(2, column("Name")));
    EXPECT_EQ(table->FieldByName("Gono").AsString(), "G3");
}

TEST_F(DbGridTest, GridFollowsADatasetThatReReadsItsRows)
{
    // A secondary index IGONO on Gono lets ranges and a master link select visits by Gono.
    database.CreateTable({"Clinic",
                          {{"No", FieldType::AutoInc}, {"Gono", FieldType::String, 16}, {"ClinicName", FieldType::String, 20}},
                          {"No"},
                          {{"IGONO", {"Gono"}, {}}}});
    for (const char* gono : {"G1", "G1", "G2", "G2"})
        database.Exec("INSERT INTO Clinic (Gono, ClinicName) VALUES (?, ?)", {gono, QString(gono) + "-visit"});
    db::Table visits(database, "Clinic");
    // The ranges and the master link below work on this index.
    visits.SetIndexName("IGONO");
    visits.Open();
    DbGrid detail;
    detail.SetDataSet(&visits);
    const int name = detail.Model()->ColumnOf("ClinicName");

    // Same number of rows after the re-read: the cursor goes back to the top, and so does the grid.
    visits.SetRange({"G1"}, {"G1"});
    // Row 1 of the two G1 visits is record 2.
    detail.setCurrentIndex(detail.model()->index(1, name));
    ASSERT_EQ(visits.RecNo(), 2);
    // G2 also has two visits, so the row count stays the same. The rows are still re-read and the
    // cursor goes back to the first, and the grid's current row must follow it.
    visits.SetRange({"G2"}, {"G2"});
    EXPECT_EQ(detail.model()->index(0, name).data().toString(), "G2-visit");
    EXPECT_EQ(detail.currentIndex().row(), visits.RecNo() - 1);

    visits.CancelRange();
    // Linked to the fixture's table, whose cursor is on G1, so the visits show G1's two rows.
    visits.SetMasterSource(table.get(), "Gono");
    detail.setCurrentIndex(detail.model()->index(1, name));
    // Moving the master to G2 re-reads the detail with the same count of rows.
    table->Next();
    EXPECT_EQ(detail.model()->index(0, name).data().toString(), "G2-visit");
    EXPECT_EQ(detail.currentIndex().row(), visits.RecNo() - 1);
}

TEST_F(DbGridTest, FollowsRowsPostedAndDeletedThroughTheDataset)
{
    // Append then Post adds a fourth row, and the grid moves its current row to the new record.
    table->Append();
    table->FieldByName("Name").SetAsString("최네모");
    table->FieldByName("Outpay").SetAsFloat(10);
    table->Post();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // The new row's position follows RecNo, wherever the table's order puts it.
    EXPECT_EQ(cell(table->RecNo() - 1, "Name"), "최네모");
    EXPECT_EQ(grid->currentIndex().row(), table->RecNo() - 1);

    table->First();
    table->Edit();
    table->FieldByName("Name").SetAsString("김바뀜");
    table->Post();
    EXPECT_EQ(cell(0, "Name"), "김바뀜");

    // Deletes the current record, the edited first one.
    table->Delete();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    table->Close();
    // A closed dataset leaves the model with no rows and no columns.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 0);
}

TEST_F(DbGridTest, ARowBeingInsertedShowsAmongTheOthers)
{
    const auto names = [this] {
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << cell(r, "Name");
        return shown;
    };
    // The cursor is on record 2, yet Append places the new row last.
    table->Next();
    table->Append();
    table->FieldByName("Name").SetAsString("최네모");
    EXPECT_EQ(names(), QStringList({"김하나", "이두리", "박세나", "최네모"}));
    EXPECT_EQ(grid->currentIndex().row(), 3);
    // Cancel removes the unposted row again.
    table->Cancel();
    EXPECT_EQ(names(), QStringList({"김하나", "이두리", "박세나"}));

    // Insert puts a blank row before the current record, at row 1.
    table->Insert();
    EXPECT_EQ(names(), QStringList({"김하나", "", "이두리", "박세나"}));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // Leaving the new row untouched drops it and lands where the user clicked.
    grid->setCurrentIndex(grid->model()->index(3, column("Name")));
    // The untouched insert is cancelled. The clicked row 3 becomes row 2 once the blank row is
    // gone, and the cursor lands on the record shown there.
    EXPECT_EQ(table->State(), db::DataSetState::Browse);
    EXPECT_EQ(table->FieldByName("Name").AsString(), "박세나");
    EXPECT_EQ(names(), QStringList({"김하나", "이두리", "박세나"}));
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

TEST_F(DbGridTest, FooterShowsTextSumAndCount)
{
    // A Text footer shows the given text; Sum and Count footers are computed from the rows.
    grid->SetFooter("Name", DbGrid::FooterKind::Text, "합계");
    grid->SetFooter("Outpay", DbGrid::FooterKind::Sum);
    grid->SetFooter("Gono", DbGrid::FooterKind::Count);
    EXPECT_EQ(grid->FooterText("Name"), "합계");
    // 1234.4 - 5000 + 250000 = 246234.4, shown with the Outpay format as 246,234.
    EXPECT_EQ(grid->FooterText("Outpay"), "246,234");
    EXPECT_EQ(grid->FooterText("Gono"), "3");

    table->Last();
    table->Delete();
    // Deleting the 250000 row leaves 1234.4 - 5000 = -3765.6, which the format rounds to -3,766,
    // over 2 rows.
    EXPECT_EQ(grid->FooterText("Outpay"), "-3,766");
    EXPECT_EQ(grid->FooterText("Gono"), "2");
    // The footer takes room below the rows, above the scroll bar, and the last row still scrolls into view.
    EXPECT_LT(grid->viewport()->geometry().bottom(), grid->height() - 10);
    for (int i = 0; i < 40; ++i)
        database.Exec("INSERT INTO Gomast (Gono, Name, Outpay) VALUES (?, '추가', 1)", {QString("H%1").arg(i)});
    // The rows were inserted by SQL behind the table, so Refresh is needed before the grid can
    // show them.
    table->Refresh();
    grid->scrollToBottom();
    const QRect last = grid->visualRect(grid->model()->index(grid->model()->rowCount() - 1, column("Name")));
    // The footer must not cover the last row once scrolled to the bottom.
    EXPECT_LE(last.bottom(), grid->viewport()->height());
    EXPECT_TRUE(grid->horizontalHeader()->isVisible());
    // Clearing removes every footer, so the text comes back empty.
    grid->ClearFooters();
    EXPECT_EQ(grid->FooterText("Outpay"), "");
}

TEST_F(DbGridTest, EditableGridPostsACellAndReadOnlyGridRefuses)
{
    const QModelIndex name = grid->model()->index(1, column("Name"));
    // The grid starts read-only: no editable flag, and setData is refused.
    EXPECT_FALSE(grid->model()->flags(name) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->setData(name, "바꿈"));

    grid->SetReadOnly(false);
    EXPECT_TRUE(grid->model()->flags(name) & Qt::ItemIsEditable);
    // The AutoInc key stays uneditable even in an editable grid.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, column("No"))) & Qt::ItemIsEditable);
    // The edit is posted through to the table; a separate query reads it back from the database.
    EXPECT_TRUE(grid->model()->setData(name, "바꿈"));
    db::Query check(database);
    check.SetSQL("SELECT Name FROM Gomast WHERE Gono = 'G2'");
    check.Open();
    EXPECT_EQ(check.Fields(0).AsString(), "바꿈");
    EXPECT_EQ(cell(1, "Name"), "바꿈");
}

TEST_F(DbGridTest, EditThatTheDatasetRefusesShowsItsMessage)
{
    // A query dataset over the same table, whose refusal of the edit must reach the user as a
    // message.
    db::Query query(database);
    query.SetSQL("SELECT Gono, Name FROM Gomast");
    query.Open();
    DbGrid queryGrid;
    queryGrid.SetDataSet(&query);
    queryGrid.SetReadOnly(false);
    // Captures the dialogs the grid shows, so the message can be checked without user input.
    ScriptedDialogs dialogs;
    EXPECT_FALSE(queryGrid.model()->setData(queryGrid.model()->index(0, 1), "x"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_FALSE(dialogs.last().isEmpty());
    // The value in the dataset stays unchanged.
    EXPECT_EQ(query.FieldByName("Name").AsString(), "김하나");
}

TEST_F(DbGridTest, LayoutIsSavedAndRestored)
{
    QHeaderView* header = grid->horizontalHeader();
    // Moves Outpay to the first visual position.
    header->moveSection(header->visualIndex(column("Outpay")), 0);
    grid->SizeColumn(column("Name"), 177);
    grid->setColumnHidden(column("No"), true);
    // Saved under section DBGRID1 of Velona.ini in the program folder; the Order key must be
    // written.
    grid->SaveLayout("DBGRID1");
    EXPECT_FALSE(IniFile(ProgramFile("Velona.ini")).ReadString("DBGRID1", "Order", {}).isEmpty());

    DbGrid other;
    // Bound through a data source owned by the grid itself; before the restore it shows the field
    // defaults, with No first.
    other.SetDataSource(new TDataSource(table.get(), &other));
    QHeaderView* otherHeader = other.horizontalHeader();
    ASSERT_EQ(otherHeader->logicalIndex(0), column("No"));
    other.RestoreLayout("DBGRID1");
    EXPECT_EQ(otherHeader->logicalIndex(0), column("Outpay"));
    EXPECT_EQ(other.columnWidth(column("Name")), 177);
    EXPECT_TRUE(other.isColumnHidden(column("No")));
    // Memo stays hidden through its field setting, and Gono, never hidden, stays shown.
    EXPECT_TRUE(other.isColumnHidden(column("Memo")));
    EXPECT_FALSE(other.isColumnHidden(column("Gono")));

    // A section that was never saved leaves the field defaults.
    DbGrid fresh;
    fresh.SetDataSet(table.get());
    // Restoring from a section never saved changes nothing.
    fresh.RestoreLayout("NONE");
    EXPECT_EQ(fresh.horizontalHeader()->logicalIndex(0), column("No"));
}

}

namespace {

// A product list whose fields are wider than their typical values, in a grid of a chosen width.
class DbGridFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.Open(folder.path());
        database.CreateTable({"Sangpum",
                              {{"Code", FieldType::Integer},
                               {"BarCode", FieldType::String, 15},
                               {"Name", FieldType::String, 40},
                               {"OutPay", FieldType::Float},
                               {"Jukjung", FieldType::Float},
                               {"prnstatus", FieldType::Boolean}},
                              {"Code"},
                              {}});
        // The third product has no barcode.
        database.Exec("INSERT INTO Sangpum VALUES (1, '8801234567893', '수분 크림', 1250000, 3, 0), "
                      "(2, '8809876543217', '클렌징 폼', 18000, 5, 1), (3, '', '선크림', 28000, 4, 1)");
        products = std::make_unique<db::Table>(database, "Sangpum.DB");
        products->Open();
        for (const auto& [field, caption] : {std::pair{"Code", "코드"}, {"BarCode", "바코드"}, {"Name", "상품명"},
                                             {"OutPay", "판매가"}, {"Jukjung", "적정재고"}, {"prnstatus", "출력"}})
            products->FieldByName(field).SetDisplayLabel(caption);
        products->FieldByName("OutPay").SetDisplayFormat(",0;-,0");
        grid.SetDataSet(products.get());
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // A second grid on the products with the saved layout, shown at this size.
    void showRestored(DbGrid& other, int width, int height)
    {
        other.SetDataSet(products.get());
        // The layout is restored before the grid is sized and shown, so fitting starts from the
        // restored widths.
        other.RestoreLayout("SANGPUM");
        other.resize(width, height);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        // Lets queued layout and fitting run before widths are read.
        QCoreApplication::processEvents();
    }

    // Gives the grid's cells this width and lets it fit its columns.
    void setRoom(int room)
    {
        // The grid's outer width minus its viewport's width is what the frame and scroll bar take.
        // Adding room to it makes the viewport exactly room wide, which the assert checks.
        grid.resize(grid.width() - grid.viewport()->width() + room, 300);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.viewport()->width(), room);
    }

    int column(const char* field) const { return grid.Model()->ColumnOf(field); }
    int width(const char* field) const { return grid.columnWidth(column(field)); }
    // The width the grid gives a field from its declared size.
    int fieldWidth(const char* field) const { return grid.FieldWidth(products->FieldByName(field)); }
    // The width the column's title needs.
    int title(const char* field) const { return grid.horizontalHeader()->sectionSizeHint(column(field)); }
    // What the title and every row's text take to show whole.
    int needed(const char* field) const
    {
        const int c = column(field);
        return std::max(static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(c),
                        grid.horizontalHeader()->sectionSizeHint(c));
    }
    int used() const
    {
        // Total width of the shown columns, to compare with the room the grid was given.
        int sum = 0;
        for (int c = 0; c < grid.Model()->columnCount(); ++c)
            sum += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
        return sum;
    }

    TempProgramFolder folder;
    db::Database database;
    std::unique_ptr<db::Table> products;
    DbGrid grid;
};

TEST_F(DbGridFitTest, ANarrowGridElidesTheTextsAndNeverCutsAFigure)
{
    // The barcodes are written in digits: figures, as the prices are.
    const char* figures[] = {"Code", "BarCode", "OutPay", "Jukjung", "prnstatus"};
    // natural: every column at the larger of its field width and what its title and rows need.
    // least: the name at just its title, and each figure at what it shows.
    int natural = std::max(fieldWidth("Name"), needed("Name"));
    int least = title("Name");
    for (const char* f : figures) {
        natural += std::max(fieldWidth(f), needed(f));
        least += needed(f);
    }
    // How far the name can shrink from its field width before its text is cut.
    const int nameGives = fieldWidth("Name") - needed("Name");
    // How far all columns together can shrink while every text still shows whole, with the name
    // stopping at its text rather than its title.
    const int allGive = natural - least - (needed("Name") - title("Name"));
    // Four rooms from wide to narrow: room to spare, half the name's slack taken, the figures
    // shrunk to their texts too, and the name pushed below its text toward its title.
    const struct {
        const char* what;
        int room;
        bool nameCut, figuresCut, elided;
    } cases[] = {
        {"room for every field", natural + 40, false, false, false},
        {"the name gives half of what it can", natural - nameGives / 2, true, false, false},
        {"the figures give way down to what they show", natural - allGive + 10, true, true, false},
        {"the name gives way below its text", least + 10, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRoom(c.room);
        EXPECT_EQ(width("Name") < fieldWidth("Name"), c.nameCut);
        EXPECT_EQ(width("BarCode") < fieldWidth("BarCode") || width("OutPay") < fieldWidth("OutPay"), c.figuresCut);
        EXPECT_EQ(width("Name") < needed("Name"), c.elided);
        // The columns never overflow the room and fill it to within 8 pixels, or fill up to
        // natural when the room is larger.
        EXPECT_LE(used(), c.room);
        EXPECT_GE(used(), std::min(c.room, natural) - 8);
        QCoreApplication::processEvents();
        // Down to least + 10 the fit needs no horizontal scroll bar.
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        // In every case each figure shows whole and the name keeps at least its title.
        for (const char* f : figures)
            EXPECT_GE(width(f), needed(f)) << f;
        EXPECT_GE(width("Name"), title("Name"));
    }
    // Narrower than the title and the figures: every column shows what it holds and the grid scrolls.
    setRoom(least - 20);
    QCoreApplication::processEvents();
    // Below least no column shrinks under what it needs, so the columns overflow and the grid
    // scrolls.
    for (const char* f : figures)
        EXPECT_EQ(width(f), needed(f)) << f;
    EXPECT_EQ(width("Name"), needed("Name"));
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
    // Widening again refits the columns and the scroll bar goes away.
    setRoom(natural - nameGives / 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
}

TEST_F(DbGridFitTest, AnElidedTextShowsWholeInItsTooltip)
{
    // Room only for the name's title and what each figure needs, so the name is cut.
    setRoom(title("Name") + needed("BarCode") + needed("Code") + needed("OutPay") + needed("Jukjung") +
            needed("prnstatus"));
    ASSERT_LT(width("Name"), needed("Name"));
    // Sends the viewport a tool-tip help event at the cell's centre and returns the tip shown, or
    // empty text if none is shown.
    const auto tipOver = [&](int row, const char* field) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column(field)));
        QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A text shown whole needs none.
    EXPECT_EQ(tipOver(0, "OutPay"), "");
    // The cut name shows its whole text in the tip.
    EXPECT_EQ(tipOver(0, "Name"), "수분 크림");
}

TEST_F(DbGridFitTest, AFigureIsNeverCutByASavedWidthALaterRowOrItsTotal)
{
    // Wide enough that nothing is squeezed before the widths are set by hand.
    setRoom(1200);
    // A width saved when the figures were smaller.
    grid.SizeColumn(column("OutPay"), 20);
    // Both columns are set narrow with SizeColumn and saved under SANGPUM.
    grid.SizeColumn(column("Name"), 30);
    grid.SaveLayout("SANGPUM");
    DbGrid other;
    ASSERT_NO_FATAL_FAILURE(showRestored(other, 800, 300));
    const QAbstractItemView& view = other;
    // The restored Outpay widens to show its figures despite the saved 20.
    EXPECT_GE(other.columnWidth(column("OutPay")), view.sizeHintForColumn(column("OutPay")));
    // A text keeps the width it was given.
    EXPECT_EQ(other.columnWidth(column("Name")), 30);

    // A row scrolled into view with a wider figure, and a total wider than every row.
    for (int code = 10; code < 60; ++code) {
        // Fifty products, all priced 1000 except code 59 at 123456789, which sits far down the
        // list.
        products->Append();
        products->FieldByName("Code").SetAsInteger(code);
        products->FieldByName("OutPay").SetAsFloat(code == 59 ? 123456789 : 1000);
        products->Post();
    }
    // Back at the top the wide figure is out of view, so the column keeps its earlier width.
    products->First();
    QCoreApplication::processEvents();
    const int shown = other.columnWidth(column("OutPay"));
    other.scrollToBottom();
    QCoreApplication::processEvents();
    // Scrolling the wide figure into view widens its column.
    EXPECT_GT(other.columnWidth(column("OutPay")), shown);
    EXPECT_GE(other.columnWidth(column("OutPay")), view.sizeHintForColumn(column("OutPay")));
    other.SetFooter("OutPay", DbGrid::FooterKind::Sum);
    QCoreApplication::processEvents();
    // 1250000 + 18000 + 28000 + 49 × 1000 + 123456789 = 124801789.
    EXPECT_EQ(other.FooterText("OutPay"), "124,801,789");
    // The column makes room for the total, wider than any row, with at least 6 pixels to spare.
    EXPECT_GE(other.columnWidth(column("OutPay")), other.fontMetrics().horizontalAdvance("124,801,789") + 6);
}

TEST_F(DbGridFitTest, AColumnTheUserDraggedKeepsItsWidthAlsoInTheSavedLayoutAndAWidthSetOtherwiseDoesNot)
{
    // Three times the name's field width leaves room enough for the drag.
    setRoom(fieldWidth("Name") * 3);
    // The user drags the right edge of the name's title out to 400 pixels.
    QWidget* titles = grid.horizontalHeader()->viewport();
    // One pixel inside the right edge of the name's title, where the header starts a resize.
    const QPoint edge(grid.horizontalHeader()->sectionViewportPosition(column("Name")) + width("Name") - 1,
                      titles->height() / 2);
    QTest::mousePress(titles, Qt::LeftButton, {}, edge);
    QTest::mouseMove(titles, edge + QPoint(400 - width("Name"), 0));
    QTest::mouseRelease(titles, Qt::LeftButton, {}, edge + QPoint(400 - width("Name"), 0));
    ASSERT_EQ(width("Name"), 400);
    // A width that neither the user nor the screen chose is the fit's to give again.
    grid.setColumnWidth(column("BarCode"), 300);
    // At 300 pixels the fit squeezes what it may: the dragged name keeps 400, and the barcode's
    // 300 drops back to what it needs.
    setRoom(300);
    EXPECT_EQ(width("Name"), 400);
    EXPECT_EQ(width("BarCode"), needed("BarCode"));
    // Saved after the squeeze, so the saved barcode width is its needed width.
    grid.SaveLayout("SANGPUM");

    // The chosen width comes back; the others fit the grid they are restored in.
    DbGrid other;
    ASSERT_NO_FATAL_FAILURE(showRestored(other, 1600, 200));
    // In a wide grid the barcode gets its full width back, while the name keeps the dragged 400.
    EXPECT_EQ(other.columnWidth(column("Name")), 400);
    EXPECT_EQ(other.columnWidth(column("BarCode")), std::max(fieldWidth("BarCode"), needed("BarCode")));
}

TEST_F(DbGridFitTest, RowsThatComeLaterWidenTheirColumnsAgain)
{
    // With no rows, needed is about the titles alone, so the room below is too narrow for the
    // barcode's field width.
    products->EmptyTable();
    setRoom(needed("Code") + needed("BarCode") + needed("Name") + needed("OutPay") + needed("Jukjung") +
            needed("prnstatus"));
    ASSERT_LT(width("BarCode"), fieldWidth("BarCode"));
    products->Append();
    products->FieldByName("Code").SetAsInteger(7);
    products->FieldByName("BarCode").SetAsString("8801234567893");
    products->FieldByName("Name").SetAsString("수분 크림");
    products->FieldByName("OutPay").SetAsFloat(1250000);
    // Posting a row with a long barcode and price brings wider contents than the titles.
    products->Post();
    QCoreApplication::processEvents();
    // Each figure widens to its new text, and the name keeps at least its title.
    for (const char* f : {"Code", "BarCode", "OutPay"})
        EXPECT_GE(width(f), needed(f)) << f;
    EXPECT_GE(width("Name"), title("Name"));
}

}
