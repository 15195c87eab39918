/*
 * Tests the customer screen end to end. The fixture fills two customers with visit, sales, package
 * and used-package rows, and replaces each action seam with a recorder. A timer closes the modal
 * visit screen whenever it opens. Each test presses keys or buttons on the five grids and then
 * checks which seams were reached, which rows remain, what the scripted dialogs showed, and how
 * the screen colours its grids, lays itself out and stores its state.
 */
#include "sales/uClinic.h"
#include "CustomerFixture.h"
#include "support/Typing.h"

#include "common/DbEdit.h"
#include "common/DbGrid.h"
#include "customers/uGoFind.h"
#include "customers/uGoInput.h"
#include "customers/uMessage.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingClock.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

namespace {

// The screen on two customers with details; every seam records what reached it.
class ScreenTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        addCustomer("00001", "김하나", {{"Handphone", "010-1234-5678"}, {"Outpay", 50000}, {"MiPay", 0},
                                        {"BonusJanPay", 1000}});
        addCustomer("00002", "이두리");
        // This visit line of 00001 carries Code 7, the same code as the package row of 00001.
        // Deleting the line therefore gives one use back to that package.
        AddRow(Dm->DbClinic, {{"Gono", "00001"}, {"GDate", "2025-01-02"}, {"Gjong", "선불"}, {"Code", "7"},
                           {"OutPay", 0}, {"BonusPoint", 0}, {"MiPay", 0}});
        AddRow(Dm->DbClinic, {{"Gono", "00002"}, {"GDate", "2025-01-03"}});
        AddRow(Dm->DbClinic, {{"Gono", "00002"}, {"GDate", "2025-01-04"}});
        AddRow(Dm->DbSales, {{"Gono", "00001"}, {"GDate", "2025-01-02"}});
        AddRow(Dm->DbRegistry, {{"Gono", "00001"}, {"Code", 7}, {"JanCnt", 2}, {"OutPay", 30000}, {"MiPay", 0}});
        AddRow(Dm->DbUsedRegistry, {{"Gono", "00002"}, {"GDate", "2025-01-02"}});
        // With the IGONO order, First lands on 00001, so every test starts on the customer that
        // has details.
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->First();
        // record(name) makes a closure that appends name to reached. Each seam thereby leaves its
        // mark in call order.
        const auto record = [this](const QString& name) { return [this, name] { reached << name; }; };
        // The real visit screen opens modally: note it and close it.
        visitCloser.callOnTimeout([this] {
            if (auto* visit = qobject_cast<TFrmClinic*>(QApplication::activeModalWidget())) {
                reached << "clinic";
                // The buffer is copied while the visit is open, because it is empty again once the
                // visit returns.
                readUnderVisit = CardReadBuffer;
                visit->reject();
            }
        });
        // The 5 ms poll catches the visit screen soon after it turns modal, so key handlers that
        // open it return.
        visitCloser.start(5);
        CustomerSeams::OpenPrepaid = record("prepaid");
        CustomerSeams::OpenPreInPay = record("preinpay");
        CustomerSeams::OpenInPay = record("inpay");
        CustomerSeams::OpenYeyak = record("yeyak");
        CustomerSeams::CardStep = record("card");
        CustomerSeams::EditPrepaid = [this](const QString&) { reached << "editprepaid"; };
        openScreen();
    }

    void key(DbGrid* grid, Qt::Key k)
    {
        // The grid gets focus first, so the key reaches its key handler.
        grid->setFocus();
        QTest::keyClick(grid, k);
    }

    QStringList reached;
    QString readUnderVisit;  // the card read buffer while the visit screen was open
    QTimer visitCloser;
};

TEST_F(ScreenTest, KeysReachTheirActions)
{
    const struct {
        Qt::Key key;
        QStringList seams;
    } cases[] = {
        {Qt::Key_Return, {"clinic", "card"}}, {Qt::Key_F2, {"prepaid", "card"}}, {Qt::Key_F3, {"preinpay", "card"}},
        {Qt::Key_F4, {"yeyak"}}, {Qt::Key_F5, {"inpay", "card"}}, {Qt::Key_F6, {}},
    };
    for (const auto& c : cases) {
        reached.clear();
        key(screen->DBGrid3, c.key);
        EXPECT_EQ(reached, c.seams) << c.key;
    }
    // Rows appended for a form that leaves them open are dropped.
    EXPECT_EQ(rowsOf("Sales", "00001"), 1);
    EXPECT_EQ(rowsOf("Registry", "00001"), 1);

    dialogs.type(QString());  // Insert asks for the name; cancelled
    key(screen->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 2);

    // Space on the customer grid opens the find dialog, which is rejected at once.
    onModal<TFrmGoFind>([](TFrmGoFind* f) { f->reject(); });
    key(screen->DBGrid1, Qt::Key_Space);
    bool edited = false;
    // F1 on the customer grid opens the edit form loaded with the current customer. The name box
    // proves which customer it is.
    onModal<TFrmGoInput>([&](TFrmGoInput* f) {
        edited = f->box("Name")->text() == "김하나";
        f->reject();
    });
    key(screen->DBGrid1, Qt::Key_F1);
    EXPECT_TRUE(edited);
    reached.clear();
    // F1 on the package grid goes to EditPrepaid, and it leaves the package table browsing rather
    // than editing.
    key(screen->DBGrid2, Qt::Key_F1);
    EXPECT_EQ(reached, QStringList{"editprepaid"});
    EXPECT_EQ(Dm->DbRegistry->State(), db::DataSetState::Browse);

    screen->btnClinic->click();
    EXPECT_TRUE(reached.contains("clinic"));
    // Escape on the customer grid closes the screen.
    key(screen->DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(ScreenTest, MovingBetweenCustomersMovesTheFourDetailGrids)
{
    const auto rows = [this] {
        return QList<int>{screen->DBGrid2->model()->rowCount(), screen->DBGrid3->model()->rowCount(),
                          screen->DBGrid4->model()->rowCount(), screen->DBGrid5->model()->rowCount()};
    };
    // The grids are package, visit, sales and used-package. 00001 has one package, one visit, one
    // sale and no used package; 00002 has 0, 2, 0 and 1.
    EXPECT_EQ(rows(), (QList<int>{1, 1, 1, 0}));
    // A current cell is set first, so Down has a row to move from.
    screen->DBGrid1->setCurrentIndex(screen->DBGrid1->model()->index(0, 1));
    QTest::keyClick(screen->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00002");
    EXPECT_EQ(rows(), (QList<int>{0, 2, 0, 1}));
    EXPECT_EQ(screen->LbCount->text(), "2");
}

TEST_F(ScreenTest, DeleteOnTheCustomerGridTakesTheCustomerWithItsRows)
{
    // No keeps the customer. The Yes that follows removes it together with its rows in the four
    // detail tables, and the other customer's rows stay.
    dialogs.answer(Dialogs::Answer::No);
    key(screen->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 2);
    dialogs.answer(Dialogs::Answer::Yes);
    key(screen->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "고객의 모든정보가 삭제됩니다.\r\r삭제할 까요?");
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 1);
    for (const char* t : {"Clinic", "Sales", "Registry", "UsedRegistry"})
        EXPECT_EQ(rowsOf(t, "00001"), 0) << t;
    EXPECT_EQ(rowsOf("Clinic", "00002"), 2);
    EXPECT_EQ(rowsOf("UsedRegistry", "00002"), 1);
}

TEST_F(ScreenTest, ARestrictedUserCannotDelete)
{
    // The user level is applied when the window is activated. After that, both the Delete key and
    // the button are silent and remove nothing.
    CurrentUserLevel = "기능제한";
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(screen.get(), &activate);
    EXPECT_FALSE(screen->btnDelete->isEnabled());
    key(screen->DBGrid1, Qt::Key_Delete);
    screen->btnDeleteClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 2);
}

TEST_F(ScreenTest, DeletingAPackageUseLineGivesTheUseBack)
{
    dialogs.answer(Dialogs::Answer::Yes);
    // Deleting the visit line with Code 7 raises the package's JanCnt from 2 to 3.
    key(screen->DBGrid3, Qt::Key_Delete);
    EXPECT_EQ(rowsOf("Clinic", "00001"), 0);
    Dm->DbRegistry->First();
    EXPECT_EQ(Dm->DbRegistry->FieldByName("JanCnt").AsInteger(), 3);

    dialogs.answer(Dialogs::Answer::Yes);
    // Deleting the package takes its OutPay back from the customer: 50000 - 30000 = 20000.
    key(screen->DBGrid2, Qt::Key_Delete);
    EXPECT_EQ(rowsOf("Registry", "00001"), 0);
    EXPECT_EQ(Dm->DbGomast->FieldByName("Outpay").AsFloat(), 20000);
}

TEST_F(ScreenTest, DeleteTakesTheSelectedLineNotTheFirst)
{
    // 00002 has two visit lines. The second is selected so that the delete is seen to follow the
    // current row.
    Dm->DbGomast->FindKey({"00002"});
    const QString second = column(Dm->DbClinic, "GDate").value(1);
    screen->DBGrid3->setFocus();
    screen->DBGrid3->setCurrentIndex(screen->DBGrid3->model()->index(1, 1));
    ASSERT_EQ(Dm->DbClinic->FieldByName("GDate").AsString(), second);
    dialogs.answer(Dialogs::Answer::Yes);
    key(screen->DBGrid3, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "시술한  내역이 삭제됩니다.\r\r삭제할 까요?");
    const QStringList left = column(Dm->DbClinic, "GDate");
    ASSERT_EQ(left.size(), 1);
    EXPECT_NE(left[0], second);
}

TEST_F(ScreenTest, AFormNotInTheProgramSaysSoAndTheDeviceStepsStaySilent)
{
    EXPECT_TRUE(dialogs.shown().isEmpty());  // the card device set-up on opening
    // With the prepaid seam empty, F2 shows that the form is not set up and appends no package
    // row. With the card step also empty, nothing more shows.
    CustomerSeams::OpenPrepaid = nullptr;
    CustomerSeams::CardStep = nullptr;
    key(screen->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{"선불 크리닉 등록 기능이 이 프로그램에 설정되어 있지 않습니다."});
    EXPECT_EQ(rowsOf("Registry", "00001"), 1);
}

TEST_F(ScreenTest, AMoneyBoxRefusesWhatIsNoNumberAndPostsWhatIs)
{
    QApplication::setActiveWindow(screen.get());
    // Each bad entry shows a message naming the text, puts the stored 50000 back, and leaves the
    // table browsing.
    for (const QString typed : {"12a", "-", "."}) {
        TypeInto(screen->EdOutpay, typed);
        QTest::keyClick(screen->EdOutpay, Qt::Key_Return);
        EXPECT_TRUE(dialogs.last().contains(typed)) << dialogs.last().toStdString();
        EXPECT_EQ(screen->EdOutpay->text().remove(','), "50000");
        EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    }
    // Thousands separators are accepted: "1,234.5" is posted as 1234.5 without opening a second
    // row.
    TypeInto(screen->EdOutpay, "1,234.5");
    QTest::keyClick(screen->EdOutpay, Qt::Key_Return);
    EXPECT_EQ(Dm->DbGomast->State(), db::DataSetState::Browse);
    EXPECT_EQ(rowsOf("Gomast", "00001"), 1);
    db::Query q(Dm->Database);
    q.SetSQL("SELECT Outpay FROM Gomast WHERE Gono = '00001'");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsFloat(), 1234.5);
}

TEST_F(ScreenTest, AfterAVisitUsedUpPackagesMove)
{
    const RecordingClock clock;
    Dm->DbRegistry->First();
    Dm->DbRegistry->Edit();
    // A package with no uses left moves to the used table on the next visit, dated today and
    // keeping its Code 7.
    Dm->DbRegistry->FieldByName("JanCnt").SetAsInteger(0);
    Dm->DbRegistry->Post();
    screen->btnClinicClick();
    EXPECT_EQ(rowsOf("Registry", "00001"), 0);
    EXPECT_EQ(rowsOf("UsedRegistry", "00001"), 1);
    Dm->DbUsedRegistry->First();
    EXPECT_EQ(Dm->DbUsedRegistry->FieldByName("GDate").AsString(), clock.Now().date().toString("yyyy-MM-dd"));
    EXPECT_EQ(Dm->DbUsedRegistry->FieldByName("Code").AsInteger(), 7);
}

TEST_F(ScreenTest, WedgeReaderLooksTheCardNumberUp)
{
    Dm->DbSetup->First();
    Dm->DbSetup->Edit();
    // With the KBWEDGE reader, keys typed into the grid collect in CardReadBuffer until Enter
    // looks the number up. The lookup starts from Last, to show that it moves to the card's
    // customer.
    Dm->DbSetup->FieldByName("Reader").SetAsString("KBWEDGE");
    Dm->DbSetup->Post();
    Dm->DbGomast->Last();
    screen->DBGrid1->setFocus();
    // The grid still gets the Enter of a read: it reports its current row as activated.
    QSignalSpy enterInGrid(screen->DBGrid1, &QAbstractItemView::activated);
    QTest::keyClicks(screen->DBGrid1, "00001");
    QTest::keyClick(screen->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00001");
    EXPECT_EQ(reached, (QStringList{"clinic", "card"}));
    EXPECT_EQ(readUnderVisit, "00001");
    EXPECT_EQ(CardReadBuffer, "");
    EXPECT_EQ(enterInGrid.count(), 1);

    dialogs.answer(Dialogs::Answer::No);
    QTest::keyClicks(screen->DBGrid1, "77777");
    QTest::keyClick(screen->DBGrid1, Qt::Key_Return);
    // An unknown number asks whether to register a new customer. After No, the buffer is cleared
    // all the same.
    EXPECT_EQ(dialogs.last(), "등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?..");
    EXPECT_EQ(CardReadBuffer, "");
    EXPECT_EQ(enterInGrid.count(), 2);

    // Enter alone opens the focused customer's visit and stays with the screen.
    QTest::keyClick(screen->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(reached, (QStringList{"clinic", "card", "clinic", "card"}));
    EXPECT_EQ(enterInGrid.count(), 2);
}

TEST_F(ScreenTest, PhotoIsSavedAsJpegUnderTheCustomerNumber)
{
    // A BMP is chosen, stored as a JPEG named after the customer number, and shown. Only the file
    // name goes into Imgpath.
    const QString bmp = folder.programPath() + "/face.bmp";
    QImage(8, 8, QImage::Format_RGB32).save(bmp, "BMP");
    dialogs.choose(bmp);
    screen->btnPicClick();
    EXPECT_EQ(QImageReader(ImagesPath + "00001.jpg").format(), "jpeg");
    EXPECT_EQ(Dm->DbGomast->FieldByName("Imgpath").AsString(), "00001.jpg");
    EXPECT_FALSE(screen->Image->pixmap().isNull());

    dialogs.answer(Dialogs::Answer::Yes);
    // Deleting the photo removes the file and clears Imgpath.
    screen->btnPicDeleteClick();
    EXPECT_FALSE(QFile::exists(ImagesPath + "00001.jpg"));
    EXPECT_EQ(Dm->DbGomast->FieldByName("Imgpath").AsString(), "");

    const QString text = folder.programPath() + "/note.txt";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    // A file that is no image is refused with the format message.
    dialogs.choose(text);
    screen->btnPicClick();
    EXPECT_EQ(dialogs.last(), "파일을 형식이 BMP 또는 JPG 형식만 지원됩니다.");
}

// The grid with the focus is coloured, header and scroll bars with it, as a style sheet "background"
// on it paints it; a focus change restyles nothing and makes no new palette (each new one costs memory
// for good).
TEST_F(ScreenTest, TheFocusedGridAloneIsColoredWithoutARestyle)
{
    const QColor pink(255, 204, 255);
    const QList<DbGrid*> grids{screen->DBGrid1, screen->DBGrid2, screen->DBGrid3};
    // Each grid is styled once, at its first focus.
    QStringList sheets;
    QList<qint64> firstKeys;
    // Round 0 gives each grid its first focus. Round 1 checks that neither the style sheets nor
    // the header palette cache keys change on later focus changes.
    for (int round = 0; round < 2; ++round) {
        // The sheets are captured only after every grid has been focused once, when each has had
        // its single styling.
        if (round == 1)
            for (DbGrid* g : grids)
                sheets << g->styleSheet();
        for (DbGrid* focused : grids) {
            focused->setFocus();
            for (DbGrid* g : grids) {
                // Only the focused grid and its header show the pink; the others must not.
                EXPECT_EQ(g->palette().color(QPalette::Base) == pink, g == focused);
                EXPECT_EQ(g->horizontalHeader()->palette().color(QPalette::Button) == pink, g == focused);
            }
            // An unchanged cache key means that the same palette object is reused rather than a
            // new one being made.
            const qint64 key = focused->horizontalHeader()->palette().cacheKey();
            if (round == 0)
                firstKeys << key;
            else
                EXPECT_EQ(key, firstKeys[grids.indexOf(focused)]);
        }
    }
    for (int i = 0; i < grids.size(); ++i)
        EXPECT_EQ(grids[i]->styleSheet(), sheets[i]);

    DbGrid* grid = screen->DBGrid2;
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setFocus();
    // With the scroll bar forced on, the focused grid's pixels must match what the pink background
    // style sheet paints.
    const QImage colored = grid->grab().toImage();
    grid->setStyleSheet("background: rgb(255, 204, 255);");
    EXPECT_TRUE(grid->grab().toImage() == colored) << "the focused grid looks other than the style sheet paints it";
}

TEST_F(ScreenTest, TraceBoxAndReservationAlert)
{
    // A click on Label3 shows the trace memo. A visit then writes its flags into it, and a click
    // on Label5 hides it again.
    QTest::mouseClick(screen->Label3, Qt::LeftButton);
    EXPECT_TRUE(screen->Memo->isVisible());
    screen->btnClinicClick();
    EXPECT_TRUE(screen->Memo->toPlainText().contains("Inpay : False\nReadFlag : False"));
    QTest::mouseClick(screen->Label5, Qt::LeftButton);
    EXPECT_FALSE(screen->Memo->isVisible());

    const RecordingClock clock;
    const QDateTime now = clock.Now();
    // A reservation ten minutes from now turns the reservation button red, and the check timer
    // runs every 60000 ms.
    AddRow(Dm->DbYeyak, {{"YDate", now.date().toString("yyyy-MM-dd")}, {"YTime", now.addSecs(600).toString("HH:mm")}});
    screen->CheckReservationAlert();
    EXPECT_TRUE(screen->btnYeyak->styleSheet().contains("red"));
    EXPECT_EQ(screen->Timer1->interval(), 60000);
}

TEST_F(ScreenTest, LayoutIsStoredAndANarrowPanelIsWidened)
{
    // A stored panel width of 300 is widened to 496 on load. Closing the screen writes 496 back
    // and stores the grid layout section.
    IniFile(ProgramFile("Velona.ini")).WriteInteger("WWIDTH", "0", 300);
    screen->LoadGridLayout();
    EXPECT_EQ(screen->Splitter->sizes().value(1), 496);
    screen->reject();
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadInteger("WWIDTH", "0", 0), 496);
    EXPECT_TRUE(IniFile(ProgramFile("Velona.ini")).SectionExists("DBGRID1"));
}

}
