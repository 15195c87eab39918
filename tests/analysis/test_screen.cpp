// The analysis screen driven through its controls, over the small shop of the fixture.
#include "AnalysisFixture.h"
#include "ExportReadBack.h"

#include "analysis/AnalysisLines.h"
#include "analysis/GridContent.h"
#include "analysis/GridPrint.h"
#include "analysis/uAnalyze.h"
#include "analysis/uDspSUM.h"
#include "analysis/uFillter.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/UserRights.h"
#include "analysis/XlsWriter.h"
#include "platform/Cp949.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Field.h"
#include "platform/db/FloatFormat.h"
#include "platform/db/Statement.h"
#include "platform/print/Output.h"
#include "support/PdfWords.h"
#include "support/Xvfb.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QTest>

namespace {

// Every test starts from a user level with no restriction and a shown analysis form; TearDown
// unhooks the recipient forms and destroys the form before the fixture's own teardown, so the form
// never outlives what the fixture set up.
class AnalysisScreenTest : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        CurrentUserLevel = "제한없음";
        form = std::make_unique<TFrmAnalyze>();
        form->show();
    }
    void TearDown() override
    {
        // The recipient hooks are set to lambdas that capture a test's locals by reference, so
        // each must be cleared here before those locals are gone.
        for (auto* seam : {&ShowXroshotRecipients, &ShowEmailRecipients, &ShowLabelRecipients})
            *seam = nullptr;
        // This hook takes a progress bar as well, so its type differs and it cannot join the list
        // of pointers above.
        ShowSuremRecipients = nullptr;
        form.reset();
        AnalysisFixture::TearDown();
    }

    // The handler is called directly after the index is set, so a line opens at once in the test;
    // index -1 leaves no line chosen.
    void choose(int line)
    {
        form->ComboBox1->setCurrentIndex(line);
        form->ComboBox1Change();
    }
    int columnOf(const QString& field) { return form->DBGrid->Model()->ColumnOf(field); }
    // Makes a cell of a field's column the grid's current one.
    void select(const QString& field, int row = 0)
    {
        // Menu handlers work on the grid's current column, so each test selects a field's cell
        // before clicking a filter, sort, hide or sum item.
        form->DBGrid->setCurrentIndex(form->DBGrid->Model()->index(row, columnOf(field)));
    }
    QStringList listBox(QListWidget* list)
    {
        // Item texts in list order; an empty list gives an empty QStringList.
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // Read from the query, not the view, so the texts follow the rows left by conditions and
    // sorting.
    QStringList grid(const QString& field) { return column(*Dm->QrAnalyze, field); }

    std::unique_ptr<TFrmAnalyze> form;
};

TEST_F(AnalysisScreenTest, FirstShowSetsTheMonthAndNoLine)
{
    // A fresh form covers one whole month, first day to last, with no line chosen, a placeholder
    // shown, a count of "..." and both handover buttons off.
    EXPECT_EQ(form->Edit1->Date(), QDate(2026, 3, 1));
    EXPECT_EQ(form->Edit2->Date(), QDate(2026, 3, 31));
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->ComboBox1->placeholderText(), "선택하세요");
    EXPECT_EQ(form->ComboBox1->count(), 21);
    EXPECT_EQ(form->dspCnt->text(), "...");
    EXPECT_FALSE(form->btnSMS->isEnabled());
    EXPECT_FALSE(form->btnEmail->isEnabled());
    EXPECT_EQ(form->windowTitle(), "분석");
}

TEST_F(AnalysisScreenTest, EachLineOpensItsReportWithItsTitlesAndCount)
{
    // Each case names a line, its row count over the fixture's data and the title of its first
    // visible column; lines not listed are not checked here.
    struct Case {
        int line;
        int rows;
        const char* firstTitle;
    };
    for (const Case& c : {Case{0, 5, "고객번호"}, Case{1, 2, "코드"}, Case{2, 4, "코드"}, Case{3, 2, "코드"},
                          Case{5, 6, "번호"}, Case{6, 3, "고객번호"}, Case{7, 3, "입고일"}, Case{8, 1, "출고일"},
                          Case{11, 3, "번호"}, Case{12, 1, "번호"}, Case{14, 3, "나이"}, Case{16, 1, "성명"},
                          Case{17, 2, "코드"}}) {
        SCOPED_TRACE(c.line);
        choose(c.line);
        ASSERT_TRUE(Dm->QrAnalyze->Active());
        EXPECT_EQ(form->dspCnt->text(), QString::number(c.rows));
        const QHeaderView* header = form->DBGrid->horizontalHeader();
        // Columns hidden by a report can come first, so the walk goes by visual position until it
        // reaches a shown section.
        int first = 0;
        while (header->isSectionHidden(header->logicalIndex(first)))
            ++first;
        EXPECT_EQ(form->DBGrid->model()->headerData(header->logicalIndex(first), Qt::Horizontal).toString(),
                  QString::fromUtf8(c.firstTitle));
        // The SMS button follows the line's handover flag in the report table.
        EXPECT_EQ(form->btnSMS->isEnabled(), ReportLines()[c.line].handover);
    }
    // No line may raise a message; on failure the last one is printed.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
}

TEST_F(AnalysisScreenTest, ASeparatorKeepsTheRowsAndDropsConditionsSortAndFooter)
{
    choose(5);
    select("OutPay");
    // The handler is registered before the click that opens the modal dialog and runs inside its
    // loop.
    onNextModal([](QDialog* d) {
        auto* f = static_cast<TFrmFillter*>(d);
        f->edtEnd->setText("100000");
        f->btnOk->click();
    });
    form->menuFilterClick();
    form->menuUpSortClick();
    form->DBGrid->SetFooter("OutPay", DbGrid::FooterKind::Sum);
    const QString count = form->dspCnt->text();
    choose(10);
    EXPECT_TRUE(Dm->QrAnalyze->Active());
    EXPECT_EQ(form->dspCnt->text(), count);
    EXPECT_TRUE(AnalysisFilters->Count() == 0 && AnalysisSortField.isEmpty());
    EXPECT_TRUE(listBox(form->ListBox1).isEmpty());
    EXPECT_TRUE(listBox(form->ListBox2).isEmpty());
    EXPECT_EQ(form->DBGrid->FooterText("OutPay"), "");
}

TEST_F(AnalysisScreenTest, AConditionThroughTheDialogNarrowsTheRows)
{
    choose(5);
    // Row 1 is current, so the dialog's start bound is filled from that row's amount, 50000.
    select("OutPay", 1);
    QString caption, prefilled;
    onNextModal([&](QDialog* d) {
        auto* f = static_cast<TFrmFillter*>(d);
        caption = f->windowTitle();
        prefilled = f->edtStart->text();
        // A start bound written with a thousands separator is accepted; the condition line lists
        // it as 40000.
        f->edtStart->setText("40,000");
        f->edtEnd->setText("80000");
        f->btnOk->click();
    });
    form->menuFilterClick();
    EXPECT_EQ(caption, "조건지정 [ 금액 ]");
    EXPECT_EQ(prefilled, "50000");
    EXPECT_EQ(listBox(form->ListBox1), QStringList{"금액  :  (\"40000 <= 조건 <= 80000\")"});
    // Three of the six visits fall between 40000 and 80000.
    EXPECT_EQ(grid("ClinicName"), (QStringList{"미백관리", "리프팅", "미백관리"}));
    EXPECT_EQ(form->dspCnt->text(), "3");

    // A bound that is no number keeps the dialog open; cancelling changes nothing but reruns.
    select("OutPay");
    bool stayed = false;
    onNextModal([&](QDialog* d) {
        auto* f = static_cast<TFrmFillter*>(d);
        f->edtStart->setText("사만");
        f->btnOk->click();
        // Read right after the click: a bound that is not a number leaves the dialog shown, and
        // reject then closes it.
        stayed = f->isVisible();
        f->reject();
    });
    form->menuFilterClick();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(dialogs.last().startsWith("'사만'은(는) 숫자가 아닙니다."));
    // The condition set before is still the only one and the count stays at 3.
    EXPECT_EQ(AnalysisFilters->Count(), 1);
    EXPECT_EQ(form->dspCnt->text(), "3");

    form->menuFilterClearClick();
    EXPECT_TRUE(listBox(form->ListBox1).isEmpty());
    // Clearing removes every condition line and reruns the report with all six rows.
    EXPECT_EQ(form->dspCnt->text(), "6");
}

TEST_F(AnalysisScreenTest, SortsBothWaysAndAConditionKeepsTheSort)
{
    choose(5);
    select("Name");
    form->menuUpSortClick();
    EXPECT_EQ(listBox(form->ListBox2), QStringList{"오름차순 정렬: [ 성명 ]"});
    // Sorting works on the current column; each direction replaces the sort line in ListBox2.
    EXPECT_EQ(grid("Name").first(), "김지은");
    select("Name");
    form->menuDownSortClick();
    EXPECT_EQ(listBox(form->ListBox2), QStringList{"내림차순 정렬: [ 성명 ]"});
    EXPECT_EQ(grid("Name").first(), "최수빈");
    select("Gono");
    onNextModal([](QDialog* d) {
        auto* f = static_cast<TFrmFillter*>(d);
        f->edtStart->setText("00001");
        f->edtEnd->setText("00002");
        f->btnOk->click();
    });
    // A condition on customer numbers 00001 to 00002 leaves four visits, still in descending name
    // order, and the sort line stays.
    form->menuFilterClick();
    EXPECT_EQ(grid("Name"), (QStringList{"이서연", "김지은", "김지은", "김지은"}));
    EXPECT_EQ(listBox(form->ListBox2), QStringList{"내림차순 정렬: [ 성명 ]"});
}

TEST_F(AnalysisScreenTest, HiddenColumnsComeBackButHiddenFieldsStayHidden)
{
    choose(0);
    // The report hides No by itself.
    EXPECT_TRUE(form->DBGrid->isColumnHidden(columnOf("No")));
    select("Name");
    form->menuHideClick();
    EXPECT_TRUE(form->DBGrid->isColumnHidden(columnOf("Name")));
    // Showing hidden columns brings back only those hidden through the menu; No and Memo, hidden
    // by the report, stay hidden.
    form->menuViewClick();
    EXPECT_FALSE(form->DBGrid->isColumnHidden(columnOf("Name")));
    EXPECT_TRUE(form->DBGrid->isColumnHidden(columnOf("No")));
    EXPECT_TRUE(form->DBGrid->isColumnHidden(columnOf("Memo")));
}

TEST_F(AnalysisScreenTest, SumAndAverageOfAColumn)
{
    choose(5);
    select("OutPay");
    QString caption, sum, average;
    // The sum box shows the column's sum and average; accepting it ends the modal loop.
    const auto read = [&](QDialog* d) {
        auto* box = static_cast<TFrmDspSum*>(d);
        caption = box->windowTitle();
        sum = box->edtSum->text();
        average = box->edtAverage->text();
        box->accept();
    };
    onNextModal(read);
    form->menuSumClick();
    EXPECT_EQ(caption, "필드명[금액]");
    // Six visits add up to 270,000, so the average is 270000 / 6 = 45,000.
    EXPECT_EQ(sum, "270,000");
    EXPECT_EQ(average, "45,000");
    // After a sum over a result held in memory the current record is the last, the sixth.
    EXPECT_EQ(Dm->QrAnalyze->RecNo(), 6);

    // Without rows the column chosen last stays the selected one.
    form->Edit1->SetDate(QDate(2026, 4, 1));
    form->btnOpenClick();
    EXPECT_EQ(form->dspCnt->text(), "0");
    // The popup is prepared again so the sum item's state is read for the empty result.
    form->PopupMenuPopup();
    EXPECT_TRUE(form->menuSum->isEnabled());
    onNextModal(read);
    form->menuSumClick();
    // With no rows the sum is 0 and the average is 0 instead of a division by zero.
    EXPECT_EQ(sum, "0");
    EXPECT_EQ(average, "0");
}

// A result too large for memory is added up by the file: the same figures as a walk over its rows,
// blanks and a condition's rows included, and the current row stays where it was.
TEST_F(AnalysisScreenTest, TheSumOfALargeResultIsTheSumOfItsRows)
{
    {
        // One transaction holds all 15000 inserts, committed together at the end.
        db::Transaction tx(dm->Database);
        db::Statement visit(dm->Database.Handle(),
                            "INSERT INTO Clinic (Gono, GDate, ClinicName, OutPay, Damdang) VALUES ('00003', ?1, '관리', ?2, ?3)");
        // All rows belong to customer 00003 and fall on 1 to 28 March, inside the report's period;
        // every fifth amount is NULL and the others carry halves, e.g. i = 7 gives 7000 + 0.5 =
        // 7000.5.
        for (int i = 0; i < 15000; ++i) {
            // The prepared statement is reset before each new binding so it can run again.
            visit.Reset();
            visit.Bind(1, QString("2026-03-%1").arg(1 + i % 28, 2, 10, QChar('0')));
            visit.Bind(2, i % 5 == 0 ? QVariant() : QVariant(1000.0 * (i % 37) + 0.5 * (i % 3)));
            visit.Bind(3, i % 2 ? "김실장" : "박선생");
            visit.Step();
        }
        tx.Commit();
    }
    QString sum, average;
    const auto read = [&](QDialog* d) {
        auto* box = static_cast<TFrmDspSum*>(d);
        sum = box->edtSum->text();
        average = box->edtAverage->text();
        box->accept();
    };
    // The walk's figures, from every row of the result.
    const auto walked = [] {
        db::DataSet& q = *Dm->QrAnalyze;
        db::NumberSum total;
        const int f = q.FieldByName("OutPay").Index();
        for (int r = 0; r < q.RecordCount(); ++r)
            total.Add(q.ValueAt(r, f).toDouble());
        // With no rows the average is 0.
        const double average = q.RecordCount() > 0 ? total.Value() / q.RecordCount() : 0;
        // Both figures use the same format as the sum box, so the texts can be compared directly.
        return db::FormatFloat("###,##0", total.Value()) + " " + db::FormatFloat("###,##0", average);
    };
    choose(5);
    // The result holds the 15000 inserted visits plus those of the fixture.
    ASSERT_GT(Dm->QrAnalyze->RecordCount(), 15000);
    select("OutPay");
    onNextModal(read);
    form->menuSumClick();
    // Here the current record stays on the first row, unlike the sum over six rows above.
    EXPECT_EQ(Dm->QrAnalyze->RecNo(), 1);
    EXPECT_EQ(sum + " " + average, walked());

    // Only the rows of a condition, still too many for memory.
    onNextModal([](QDialog* d) {
        auto* f = static_cast<TFrmFillter*>(d);
        f->edtStart->setText("1000");
        f->edtEnd->setText("36000");
        f->btnOk->click();
    });
    form->menuFilterClick();
    ASSERT_LT(Dm->QrAnalyze->RecordCount(), 12000);
    ASSERT_GT(Dm->QrAnalyze->RecordCount(), 10000);
    select("OutPay");
    onNextModal(read);
    form->menuSumClick();
    EXPECT_EQ(sum + " " + average, walked());
}

TEST_F(AnalysisScreenTest, PopupItemsByLine)
{
    struct Case {
        int line;
        bool conditions, handover;
    };
    // Each case names a line (-1 for none), whether condition and sort items are on, and whether
    // the send, email and DM items are on.
    for (const Case& c : {Case{-1, true, false}, Case{0, true, true}, Case{4, true, false}, Case{7, true, false},
                          Case{12, true, true}, Case{14, false, false}, Case{17, true, false}}) {
        SCOPED_TRACE(c.line);
        choose(c.line);
        form->PopupMenuPopup();
        EXPECT_EQ(form->menuFilter->isEnabled(), c.conditions);
        EXPECT_EQ(form->menuSort->isEnabled(), c.conditions);
        EXPECT_EQ(form->menuSend->isEnabled(), c.handover);
        EXPECT_EQ(form->menuEmailItem->isEnabled(), c.handover);
        EXPECT_EQ(form->menuDm->isEnabled(), c.handover);
        // Clearing conditions and hiding columns stay on in every case above.
        EXPECT_TRUE(form->menuFilterClear->isEnabled());
        EXPECT_TRUE(form->menuHide->isEnabled());
    }
    choose(5);
    select("ClinicName");
    // The sum item follows the current column: off on a text column, on for the amount column
    // InPay.
    form->PopupMenuPopup();
    EXPECT_FALSE(form->menuSum->isEnabled());
    select("InPay");
    form->PopupMenuPopup();
    EXPECT_TRUE(form->menuSum->isEnabled());
}

TEST_F(AnalysisScreenTest, EachReportKeepsItsOwnLayoutInVelonaIni)
{
    choose(5);
    form->DBGrid->SizeColumn(columnOf("OutPay"), 222);
    select("Bigo");
    form->menuHideClick();
    choose(6);
    form->DBGrid->SizeColumn(columnOf("OutPay"), 155);
    choose(5);
    EXPECT_EQ(form->DBGrid->columnWidth(columnOf("OutPay")), 222);
    EXPECT_TRUE(form->DBGrid->isColumnHidden(columnOf("Bigo")));
    choose(6);
    EXPECT_EQ(form->DBGrid->columnWidth(columnOf("OutPay")), 155);

    const IniFile ini(ProgramFile("Velona.ini"));
    // Each report has its own section, named after its title, with one DBGrid.<field> key per
    // column; the width set above appears in the stored value.
    EXPECT_EQ(ini.ReadString("A기간 크리닉 현황", "DBGrid.OutPay", {}), "4,222,0,1,0,7,0");
    EXPECT_TRUE(ini.ReadString("A기간 크리닉 현황", "DBGrid.Bigo", {}).startsWith("11,"));
    EXPECT_TRUE(ini.ReadString("A기간 크리닉 현황", "DBGrid.Bigo", {}).endsWith(",0,0,0,7,0"));
    EXPECT_EQ(ini.ReadString("A기간 상품 판매 현황", "DBGrid.OutPay", {}), "4,155,0,1,0,7,0");

    // A column moved on screen comes back in its place; keys of other columns stay in the file.
    IniFile(ProgramFile("Velona.ini")).WriteString("A기간 크리닉 현황", "DBGrid.Gone", "0,10,0,1,0,7,0");
    QHeaderView* header = form->DBGrid->horizontalHeader();
    choose(5);
    // Name is moved in front of Gono on screen; leaving the line and coming back must keep that
    // order.
    header->moveSection(header->visualIndex(columnOf("Name")), header->visualIndex(columnOf("Gono")));
    choose(6);
    choose(5);
    EXPECT_LT(header->visualIndex(columnOf("Name")), header->visualIndex(columnOf("Gono")));
    // Saving the layout writes the report's own keys and leaves the foreign key as it was.
    EXPECT_EQ(ini.ReadString("A기간 크리닉 현황", "DBGrid.Gone", {}), "0,10,0,1,0,7,0");
    EXPECT_TRUE(ini.ReadString("A기간 크리닉 현황", "DBGrid.Name", {}).startsWith("0,"));
}

TEST_F(AnalysisScreenTest, ClosingKeepsTheLayoutAndClosesTheQuery)
{
    choose(2);
    form->DBGrid->SizeColumn(columnOf("Name"), 321);
    // Quitting saves the current line's layout under its section and closes the analysis query.
    form->btnQuit->click();
    EXPECT_FALSE(Dm->QrAnalyze->Active());
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadString("A상품 등록 현황", "DBGrid.Name", {}), "2,321,0,1,0,7,0");
}

TEST_F(AnalysisScreenTest, ARestrictedUserIsKeptOut)
{
    CurrentUserLevel = "기능제한";
    // A restricted level is refused with a message.
    EXPECT_FALSE(MayOpenAnalysis());
    EXPECT_EQ(dialogs.last(), "사용할 권한이 없습니다.\r\r기능제한이 없는 관리자만 허용되는 기능입니다.");
    for (const char* level : {"제한없음", ""}) {
        CurrentUserLevel = level;
        // Messages are cleared so that each allowed level, including an empty one, is checked to
        // raise none.
        dialogs.clear();
        EXPECT_TRUE(MayOpenAnalysis());
        EXPECT_TRUE(dialogs.texts().isEmpty());
    }
}

TEST_F(AnalysisScreenTest, TheCustomersOfAReportGoToEachForm)
{
    QStringList handed;
    QString form_;
    // Each hook notes which form would open and the customer numbers in DmQuery at that moment;
    // the name is captured by value and the rest by reference.
    const auto record = [&](const char* name) {
        return [&, name](QWidget* owner) {
            EXPECT_EQ(owner, form.get());
            form_ = name;
            handed = column(*Dm->DmQuery, "Gono");
        };
    };
    ShowXroshotRecipients = record("xroshot");
    ShowEmailRecipients = record("email");
    ShowLabelRecipients = record("labels");
    bool panelShown = false;
    // The progress panel is shown while the Surem form has the bar, then hidden again afterwards.
    ShowSuremRecipients = [&](QWidget*, QProgressBar* bar) {
        EXPECT_EQ(bar, form->ProgressBar);
        panelShown = form->pnProgressbar->isVisible();
        form_ = "surem";
        handed = column(*Dm->DmQuery, "Gono");
    };
    choose(5);
    form->btnSMS->click();
    EXPECT_EQ(form_, "surem");
    EXPECT_TRUE(panelShown);
    EXPECT_FALSE(form->pnProgressbar->isVisible());
    EXPECT_EQ(handed, (QStringList{"00001", "00002"}));
    form->btnEmail->click();
    EXPECT_EQ(form_, "email");
    form->menuMessageClick();
    EXPECT_EQ(form_, "xroshot");
    choose(11);
    form->menuDmClick();
    EXPECT_EQ(form_, "labels");
    EXPECT_EQ(handed, (QStringList{"00001", "00005"}));

    // An empty list opens nothing and says nothing; a line without a list hands none over.
    form_.clear();
    form->Edit1->SetDate(QDate(2026, 5, 1));
    choose(12);
    form->menuEmailClick();
    choose(7);
    form->menuSuremClick();
    EXPECT_TRUE(form_.isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(AnalysisScreenTest, AFormNotInTheProgramYetSaysSo)
{
    choose(0);
    // With no label form hooked in this test, the DM item says it is not set up.
    form->menuDmClick();
    EXPECT_EQ(dialogs.last(), "DM 라벨 출력 기능이 이 프로그램에 설정되어 있지 않습니다.");
}

TEST_F(AnalysisScreenTest, ThePrintShowsTitleDateColumnsRowsAndPages)
{
    // 120 extra customers make the print run past one page.
    for (int i = 0; i < 120; ++i)
        insert("Gomast", {"Gono", "Name", "Nai"}, {QString("1%1").arg(i, 4, 10, QChar('0')), "고객" + QString::number(i), 20});
    choose(0);
    // These columns are hidden so that the remaining ones are fitted to the width of one page.
    for (const char* hidden : {"NameEng", "Juno", "BirthDay", "bEm", "Sex", "Post1", "Juso12", "Tel1", "Post2", "Juso21",
                               "Juso22", "Jikup", "Company", "Jikwi", "Buseo", "Tel2", "Fax", "VisitMotive", "Chuimi"})
        form->DBGrid->setColumnHidden(columnOf(hidden), true);
    // GridContent takes the grid's visible columns and rows, and GridDocument lays them out under
    // a title and a print date.
    const GridContent content(*form->DBGrid);
    const QString pdfFile = folder.programPath() + "/grid.pdf";
    ASSERT_TRUE(print::SavePdf(GridDocument(content, "회원 등록 현황", "2026-03-02"), pdfFile));
    const auto pages = pdf::readPdf(pdfFile);
    ASSERT_GE(pages.size(), 2);
    const QString first = pdf::readingOrder(pdf::inReadingOrder(pages[0])).join(' ');
    // The first page starts with title, print date and column titles, and ends with its page
    // number.
    EXPECT_TRUE(first.startsWith("회원 등록 현황 출력일 : 2026-03-02 고객번호 성명")) << first.toStdString();
    EXPECT_TRUE(first.contains("00001 김지은")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("Page. 1")) << first.toStdString();
    const QString second = pdf::readingOrder(pdf::inReadingOrder(pages[1])).join(' ');
    // Later pages repeat the title and column titles but not the print date.
    EXPECT_TRUE(second.startsWith("회원 등록 현황 고객번호 성명")) << second.toStdString();
    EXPECT_TRUE(second.endsWith("Page. 2"));
    // Fitted to the page's width: the last column ends inside the paper.
    const pdf::Word* email = pdf::findWord(pages[0], "이메일");
    ASSERT_TRUE(email);
    EXPECT_LT(email->right, 595);
    // A title of a hidden column is not printed.
    EXPECT_FALSE(first.contains("영이름"));
}

TEST_F(AnalysisScreenTest, PrintOpensThePreviewWithTheLinesTitle)
{
    bool previewed = false;
    choose(11);
    onNextModal([&](QDialog* d) {
        // The preview's title combines the line's title with the period.
        previewed = d->windowTitle() == "등록 크리닉 잔여 현황[2026-03-01~2026-03-31]";
        d->reject();
    });
    form->btnPrintClick();
    EXPECT_TRUE(previewed);
    choose(13);
    onNextModal([](QDialog* d) { d->reject(); });
    form->btnPrintClick();
    EXPECT_EQ(form->PrintTitleText(), "등록 크리닉 잔여 현황[2026-03-01~2026-03-31]");
}

// Reads the file as code page 949 and prints the rows of Python's csv module as JSON; newline=''
// keeps line breaks inside quoted fields.
const char* const CsvReader = R"(
import csv, io, json, sys
text = open(sys.argv[1], 'rb').read().decode('cp949')
print(json.dumps(list(csv.reader(io.StringIO(text, newline='')))))
)";

// Collects the text of each td or th cell into a row per tr and prints the rows as JSON; text
// outside cells is ignored.
const char* const HtmlReader = R"(
import html.parser, json, sys
class Rows(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = []; self.cell = None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
    def handle_endtag(self, tag):
        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = Rows(); p.feed(open(sys.argv[1], 'rb').read().decode('cp949')); print(json.dumps(p.rows))
)";

class AnalysisExportTest : public AnalysisScreenTest {
protected:
    // The save dialog is answered with a name without extension, the form adds the format's own,
    // and the test checks that exact file exists.
    QString exported(ExportFormat format)
    {
        const QString chosen = folder.programPath() + "/분석 자료";
        dialogs.choose(chosen);
        form->btnSaveClick(format);
        const QString file = chosen + "." + ExportExtension(format);
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        return file;
    }
    // The grid's texts, titles first, as every text export holds them.
    QList<QStringList> gridTexts()
    {
        const GridContent content(*form->DBGrid);
        QList<QStringList> rows{{}};
        for (int c = 0; c < content.ColumnCount(); ++c)
            rows[0] << content.Title(c);
        for (int r = 0; r < content.RowCount(); ++r) {
            rows << QStringList();
            for (int c = 0; c < content.ColumnCount(); ++c)
                rows.last() << content.Text(r, c);
        }
        return rows;
    }
    void SetUp() override
    {
        AnalysisScreenTest::SetUp();
        // Texts that the formats must carry unharmed.
        insert("Clinic", {"Gono", "GDate", "Gjong", "ClinicName", "OutPay", "Bigo"},
               {"00005", "2026-03-15", "후불", "똠양,\"꿍\"", -12345.0, "<b>&</b> {\\rtf} 갂"});
        choose(5);
    }
};

TEST_F(AnalysisExportTest, CsvReadByPythonsCsvModule)
{
    // readBack runs the script on the exported file, and the parsed rows must match the grid's
    // texts one for one.
    EXPECT_EQ(texts(readBack(CsvReader, exported(ExportFormat::Csv)).array()), gridTexts());
}

TEST_F(AnalysisExportTest, HtmlReadByAnHtmlParser)
{
    EXPECT_EQ(texts(readBack(HtmlReader, exported(ExportFormat::Html)).array()), gridTexts());
}

TEST_F(AnalysisExportTest, HtmlReadByCalcKeepsEverySyllable)
{
    // Every Hangul syllable of the code page, a thousand in each customer's work address.
    QString all;
    // U+AC00 to U+D7A3 are 11172 syllables, so the loop makes twelve customers, 00010 to 00021,
    // the last holding the remaining 172.
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
        all += QChar(c);
    for (int i = 0; i * 1000 < all.size(); ++i)
        insert("Gomast", {"Gono", "Name", "Juso11", "Juso21"},
               {QString("%1").arg(10 + i, 5, 10, QChar('0')), "똠얌", "똠얌 바디스크럽", all.mid(i * 1000, 1000)});
    choose(0);
    const QList<QStringList> grid = gridTexts();
    const QList<QStringList> read = readByCalc({exported(ExportFormat::Html)}, "HTML (StarCalc)").value(0);
    ASSERT_EQ(read.size(), grid.size());
    // Only the name and the two address columns are compared, row by row, with the titles in row
    // 0.
    const qsizetype name = grid[0].indexOf("성명"), home = grid[0].indexOf("자택주소1"), work = grid[0].indexOf("직장주소1");
    ASSERT_TRUE(name >= 0 && home >= 0 && work >= 0) << grid[0].join(',').toStdString();
    for (qsizetype r = 0; r < grid.size(); ++r)
        for (const qsizetype c : {name, home, work})
            EXPECT_EQ(read[r].value(c), grid[r][c]) << r << "," << c;
}

TEST_F(AnalysisExportTest, TextReadByCalcKeepsEachCellInItsColumn)
{
    // Cells holding a tab, quotes, a line break and commas with an unclosed quote.
    insert("Gomast", {"Gono", "Name", "Juso11", "Juso12", "Juso21", "Chuimi"},
           {"00006", "똠얌", "서울시\t강남구", "\"벨로나\" 빌딩 401호", "첫 줄\n둘째 줄", "등산, 독서, \"요가"});
    choose(0);
    const QList<QStringList> grid = gridTexts();
    // Tab-separated, text delimiter '"', code page 949, every column text.
    QString columns;
    for (qsizetype c = 1; c <= grid[0].size(); ++c)
        columns += QString("%1%2/2").arg(c > 1 ? "/" : "").arg(c);
    EXPECT_EQ(readByCalc({exported(ExportFormat::Text)}, "Text - txt - csv (StarCalc):9,34,62,1," + columns).value(0),
              grid);
}

TEST_F(AnalysisExportTest, RtfIsAKoreanTableOfTheRows)
{
    QFile f(exported(ExportFormat::Rtf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // The header declares code page 949.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg949"));
    // One row mark per grid row, title row included.
    EXPECT_EQ(rtf.count("\\row"), gridTexts().size());
    // The backslash and braces of the stored text appear escaped.
    EXPECT_TRUE(rtf.contains("\\\\rtf\\}"));
    QByteArray escaped;
    // Hangul is written as one \'xx hex escape per code page 949 byte, two lowercase digits each.
    for (const char b : cp949::encode("똠양"))
        escaped += "\\'" + QByteArray::number(static_cast<unsigned char>(b), 16).rightJustified(2, '0');
    EXPECT_TRUE(rtf.contains(escaped));
}

TEST_F(AnalysisExportTest, XlsReadByXlrdWithNumbersAsNumbers)
{
    const QJsonArray rows = readBack(XlsReader, exported(ExportFormat::Xls)).object()["rows"].toArray();
    const GridContent content(*form->DBGrid);
    ASSERT_EQ(rows.size(), content.RowCount() + 1);
    for (int c = 0; c < content.ColumnCount(); ++c)
        EXPECT_EQ(rows[0].toArray()[c].toString(), content.Title(c));
    for (int r = 0; r < content.RowCount(); ++r)
        for (int c = 0; c < content.ColumnCount(); ++c) {
            const QJsonValue cell = rows[r + 1].toArray()[c];
            const QVariant value = content.Value(r, c);
            // A numeric column's non-blank value must come back as a number, e.g. -12345; blanks
            // and text columns come back as the grid's texts.
            if (content.Numeric(c) && !value.isNull())
                EXPECT_EQ(cell.toDouble(), value.toDouble()) << r << "," << c;
            else
                EXPECT_EQ(cell.toString(), content.Text(r, c)) << r << "," << c;
        }
}

TEST(XlsWriterTest, RowsBeyondASheetGoOnInTheNextWithTheTitles)
{
    const TempProgramFolder dir;
    const QString file = dir.file("many.xls");
    // Ten rows more than one sheet holds, so the writer must go on in a second sheet.
    const int rows = XlsWriter::SheetRows + 10;
    {
        XlsWriter xls(file, {"번호", "이름"}, {60, 80}, rows);
        for (int r = 0; r < rows; ++r)
            xls.AddRow({qlonglong(r), r % 2 ? QVariant("홀") : QVariant()});
        xls.Finish();
    }
    const QJsonObject book = readBack(XlsReader, file).object();
    // The first sheet holds the titles and SheetRows - 1 rows, the second the titles again and the
    // remaining 11, so 12.
    EXPECT_EQ(book["sheets"].toArray(), (QJsonArray{XlsWriter::SheetRows, 12}));
    const QJsonArray all = book["rows"].toArray();
    EXPECT_EQ(all[0].toArray(), (QJsonArray{"번호", "이름"}));
    EXPECT_EQ(all[XlsWriter::SheetRows].toArray(), (QJsonArray{"번호", "이름"}));
    // The first data row of the second sheet is row SheetRows - 1, numbers read back as doubles.
    EXPECT_EQ(all[XlsWriter::SheetRows + 1].toArray(), (QJsonArray{double(XlsWriter::SheetRows - 1), "홀"}));
    EXPECT_EQ(all.last().toArray(), (QJsonArray{double(rows - 1), "홀"}));
    EXPECT_TRUE(all[1].toArray()[1].isNull());
}

TEST(XlsWriterTest, AFileThatCannotBeMadeIsAKoreanError)
{
    try {
        // The constructor throws when the file cannot be created, so reaching FAIL means no error
        // was raised.
        XlsWriter xls("/nonexistent-folder/x.xls", {"a"}, {10}, 0);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("엑셀 파일을 저장하지 못했습니다."));
    }
}

class AnalysisScreenXvfb : public AnalysisFixture {};

TEST_F(AnalysisScreenXvfb, TheScreenFitsTheDeskAndShowsItsColumns)
{
    // When this returns true the test already ran again under a 1024 by 768 virtual display, and
    // this run ends here.
    if (RerunUnderXvfb({1024, 768}))
        return;
    CurrentUserLevel = "제한없음";
    TFrmAnalyze form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ComboBox1->setCurrentIndex(5);
    form.ComboBox1Change();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(form.frameGeometry().width(), screen.width());
    EXPECT_LE(form.frameGeometry().height(), screen.height());
    for (QWidget* w : {static_cast<QWidget*>(form.btnQuit), static_cast<QWidget*>(form.dspCnt),
                       static_cast<QWidget*>(form.ListBox2)}) {
        // Each widget's rectangle, mapped into the form, must lie inside the form.
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form.rect().contains(r)) << w->metaObject()->className();
    }
    EXPECT_GT(form.DBGrid->horizontalHeader()->height(), 0);
    EXPECT_EQ(form.dspCnt->text(), "6");
    const QSize before = form.size();
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Change();
    QApplication::processEvents();
    EXPECT_EQ(form.size(), before);
}

}
