/*
 * Tests changing and deleting a customer number across every table that stores it, together with
 * the customer's photo file, and the dialog that finds customers. NumberTest seeds three customers
 * and gives the first two one row in each of five related tables. It writes a photo for 00042 and
 * leaves Gomast on 00042, which the edit form shows as the old number. rowsEverywhere counts one
 * number's rows table by table, so one comparison against `one` or `none` checks all six tables at
 * once. Failures are forced by SQLite triggers added before the form acts.
 */
#include "CustomerFixture.h"

#include "customers/CustomerLines.h"
#include "customers/CustomerPhoto.h"
#include "customers/uGoFind.h"
#include "customers/uGonoEdit.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

// Two customers, each with a row in every table that holds a customer number, and a photo for the first.
class NumberTest : public CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        addCustomer("00042", "김하나", {{"Tel1", "02-555-1234"}, {"Handphone", "010-1111-2222"}, {"Imgpath", "00042.jpg"}});
        addCustomer("00043", "박김수", {{"Tel1", "031-777-0000"}, {"Handphone", "010-3333-4444"}});
        // 00044 gets only a Gomast row, so no other table refers to it; it is the third record
        // that the failing-delete test still counts.
        addCustomer("00044", "O'Neil", {{"Tel1", "02-999-5555"}});
        // Only the first two numbers get related rows, so each of them starts with exactly one row
        // per table, which is what `one` expresses.
        for (const QString gono : {"00042", "00043"}) {
            AddRow(Dm->DbClinic, {{"Gono", gono}, {"GDate", "2025-01-02"}});
            AddRow(Dm->DbSales, {{"Gono", gono}, {"GDate", "2025-01-02"}});
            AddRow(Dm->DbRegistry, {{"Gono", gono}, {"JanCnt", 3}});
            AddRow(Dm->DbUsedRegistry, {{"Gono", gono}, {"GDate", "2025-01-02"}});
            AddRow(Dm->DbDamdangTmp, {{"Gono", gono}});
        }
        QDir().mkpath(ImagesPath);
        // A real 4×4 JPEG is written so that a rename or removal of the photo shows through
        // QFile::exists.
        QImage(4, 4, QImage::Format_RGB32).save(ImagesPath + "00042.jpg", "JPEG");
        // The IGONO index is set first so that FindKey searches by customer number; the record it
        // lands on is the one the forms work on.
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->FindKey({"00042"});
    }

    // Counts come in a fixed order: Gomast, Clinic, Sales, Registry, UsedRegistry, DamdangTmp. For
    // example, {0,0,0,0,0,1} means only the DamdangTmp row remains.
    static QList<int> rowsEverywhere(const QString& gono)
    {
        QList<int> n;
        for (const char* t : {"Gomast", "Clinic", "Sales", "Registry", "UsedRegistry", "DamdangTmp"})
            n << rowsOf(t, gono);
        return n;
    }

    static void failUpdatesOf(const QString& table)
    {
        // The trigger aborts every UPDATE on the table, so a change fails partway. SQLite refuses
        // a second trigger with the same name, so this is called once per test.
        Dm->Database.Exec(QString("CREATE TRIGGER fail BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disk'); END")
                              .arg(table));
    }

    const QList<int> one{1, 1, 1, 1, 1, 1};
    const QList<int> none{0, 0, 0, 0, 0, 0};
};

TEST_F(NumberTest, ChangeMovesEveryRowAndThePhoto)
{
    // The related tables are rewritten at once, but Gomast is left in Edit with the new number and
    // photo name for the caller to post or cancel.
    EXPECT_EQ(ChangeCustomerNumber("00042", "00099"), NumberChangeResult::Changed);
    EXPECT_EQ(rowsEverywhere("00042"), none);
    EXPECT_EQ(rowsEverywhere("00099"), one);
    EXPECT_EQ(rowsEverywhere("00043"), one);
    EXPECT_FALSE(QFile::exists(ImagesPath + "00042.jpg"));
    EXPECT_TRUE(QFile::exists(ImagesPath + "00099.jpg"));
    db::Table& g = *Dm->DbGomast;
    EXPECT_EQ(g.State(), db::DataSetState::Edit);
    EXPECT_EQ(g.FieldByName("Gono").AsString(), "00099");
    EXPECT_EQ(g.FieldByName("Imgpath").AsString(), "00099.jpg");
    // Cancelling the Gomast edit does not reach the other tables: Clinic keeps the new number.
    g.Cancel();
    EXPECT_EQ(column(Dm->DbClinic, "Gono"), QStringList{"00099"});
}

TEST_F(NumberTest, ATakenNumberChangesNothing)
{
    TFrmGonoEdit form;
    form.show();
    EXPECT_EQ(form.EdOld->text(), "00042");
    form.EdNew->setText("00043");
    form.BitBtn1Click();
    // A number another customer holds is refused with a message, and the tables, the current
    // record and the photo all keep the old number.
    EXPECT_EQ(dialogs.last(), "이미 있는 번호입니다.\r\r다른 번호를 입력하세요");
    EXPECT_EQ(rowsEverywhere("00042"), one);
    EXPECT_EQ(rowsEverywhere("00043"), one);
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00042");
    EXPECT_TRUE(QFile::exists(ImagesPath + "00042.jpg"));
}

TEST_F(NumberTest, EnterEnterChangesTheNumber)
{
    Dm->DbGomast->Edit();
    TFrmGonoEdit form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.EdNew->setFocus();
    QTest::keyClicks(form.EdNew, "00099");
    // Return in the new-number box moves focus on, and a second Return on whatever then holds
    // focus accepts the dialog, by which time the number has changed.
    QTest::keyClick(form.EdNew, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(rowsEverywhere("00099"), one);
}

TEST_F(NumberTest, AnEmptyOrRefusedNumberChangesNothingAndTheFormGoesOnEditing)
{
    db::Table& g = *Dm->DbGomast;
    g.Edit();
    g.FieldByName("Name").SetAsString("김바뀜");
    TFrmGonoEdit form;
    form.show();
    // An empty text, a text of blanks only, and a taken number are each refused. The record stays
    // in Edit with its unsaved name after every attempt.
    for (const QString typed : {"", "  ", "00043"}) {
        form.EdNew->setText(typed);
        form.BitBtn1Click();
        EXPECT_FALSE(dialogs.last().isEmpty());
        EXPECT_EQ(rowsEverywhere("00042"), one);
        EXPECT_EQ(g.State(), db::DataSetState::Edit) << typed.toStdString();
        EXPECT_EQ(g.FieldByName("Gono").AsString(), "00042");
    }
    EXPECT_EQ(dialogs.texts().first(), "새 고객번호를 입력하세요.");
    // No row was written under an empty number.
    EXPECT_EQ(rowsOf("Gomast", ""), 0);
    g.FieldByName("Tel1").SetAsString("02-1111-2222");  // the input form types on
    // Posting after the refusals still saves the name typed before the form opened, so the form
    // neither posted nor cancelled the pending edit.
    g.Post();
    EXPECT_EQ(g.FieldByName("Name").AsString(), "김바뀜");
}

TEST_F(NumberTest, AFailingRowInTheMiddleLeavesEveryTableAsBefore)
{
    // Registry's update fails once the change is under way. The checks show the whole change
    // undone: Clinic's row, the photo and the current record all keep 00042.
    failUpdatesOf("Registry");
    TFrmGonoEdit form;
    form.show();
    form.EdNew->setText("00099");
    form.BitBtn1Click();
    EXPECT_TRUE(dialogs.last().startsWith("고객번호를 바꾸지 못했습니다."));
    EXPECT_EQ(rowsEverywhere("00042"), one);
    EXPECT_EQ(rowsEverywhere("00099"), none);
    EXPECT_TRUE(QFile::exists(ImagesPath + "00042.jpg"));
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00042");
    EXPECT_EQ(column(Dm->DbClinic, "Gono"), QStringList{"00042"});
}

TEST_F(NumberTest, DeleteTakesEveryRowOfTheCustomerAndNothingElse)
{
    // Rows go from five tables, while the photo file stays on disk.
    DeleteCustomer(Dm->Database, CurrentCustomer(*Dm->DbGomast));
    EXPECT_EQ(rowsEverywhere("00042"), (QList<int>{0, 0, 0, 0, 0, 1}));  // the report scratch table is not the customer's
    EXPECT_EQ(rowsEverywhere("00043"), one);
    EXPECT_TRUE(QFile::exists(ImagesPath + "00042.jpg"));
}

TEST_F(NumberTest, AFailingDeleteInTheMiddleLeavesEveryTableAsBefore)
{
    Dm->Database.Exec("CREATE TRIGGER fail BEFORE DELETE ON Registry BEGIN SELECT RAISE(ABORT, 'disk'); END");
    // With Registry's delete aborted, the DbError reaches the caller and no table loses a row;
    // Gomast still holds all three customers.
    EXPECT_THROW(DeleteCustomer(Dm->Database, CurrentCustomer(*Dm->DbGomast)), db::DbError);
    EXPECT_EQ(rowsEverywhere("00042"), one);
    EXPECT_EQ(Dm->DbGomast->RecordCount(), 3);
    EXPECT_EQ(column(Dm->DbClinic, "Gono").size(), 1);
}

TEST_F(NumberTest, PhotoPathsComeOnlyFromPlainFileNames)
{
    // A number becomes "<number>.jpg". Empty text, a separator, a parent reference or a drive
    // prefix yields an empty name, and PhotoPath returns empty for a stored name that leaves the
    // folder.
    EXPECT_EQ(PhotoFileName("00042"), "00042.jpg");
    for (const QString bad : {"", "../x", "a/b", "a\\b", "..", "c:x"})
        EXPECT_EQ(PhotoFileName(bad), "") << bad.toStdString();
    EXPECT_EQ(PhotoPath("../00042.jpg"), "");
}

TEST_F(NumberTest, SearchByPhoneAndPartialName)
{
    // The first argument picks the field: 0 searches Tel1, 1 Handphone and 2 the name. Each
    // matches any part, as "555-12" inside 02-555-1234 shows.
    SearchCustomers(0, "555-12");
    EXPECT_EQ(column(Dm->QrAnalyze, "Gono"), QStringList{"00042"});
    SearchCustomers(1, "3333");
    EXPECT_EQ(column(Dm->QrAnalyze, "Gono"), QStringList{"00043"});
    SearchCustomers(2, "김");
    // The second customer's name holds the character in its middle, so the name search is not a
    // prefix match.
    EXPECT_EQ(column(Dm->QrAnalyze, "Gono"), (QStringList{"00042", "00043"}));
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("HandPhone").DisplayLabel(), "이동전화");
    // Surrounding blanks and the apostrophe are removed.
    EXPECT_EQ(CleanSearchText(" O'Neil "), "ONeil");
}

TEST_F(NumberTest, AVeryLongSearchTextFindsNothingQuietly)
{
    TFrmGoFind form;
    form.show();
    form.RadioGroup1->setCurrentIndex(2);
    // A 20000-character name shows no dialog and leaves QrAnalyze open, empty and still labelled,
    // and a normal search works afterwards.
    form.Edit1->setText(QString("김").repeated(20000));
    form.btnFindClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(Dm->QrAnalyze->Active());
    EXPECT_TRUE(Dm->QrAnalyze->IsEmpty());
    EXPECT_EQ(Dm->QrAnalyze->FieldByName("Name").DisplayLabel(), "성명");
    SearchCustomers(2, "김하나");
    EXPECT_EQ(column(Dm->QrAnalyze, "Gono"), QStringList{"00042"});
}

TEST_F(NumberTest, FindDialogChoosesTheCustomerAndKeepsItsChoice)
{
    {
        TFrmGoFind form;
        form.show();
        form.RadioGroup1->setCurrentIndex(1);
        form.Edit1->setText("010-3333");
        // Return in the box runs the search and clears the text.
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        EXPECT_EQ(form.Edit1->text(), "");
        form.btnSelectClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00043");
    // The chosen field index is kept in Velona.ini under section GoFind, key "0", and a new form
    // starts on it.
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadInteger("GoFind", "0", -1), 1);
    TFrmGoFind again;
    again.show();
    EXPECT_EQ(again.RadioGroup1->currentIndex(), 1);
}

TEST_F(NumberTest, FindByCustomerNumber)
{
    TFrmGoFind form;
    form.show();
    form.RadioGroup1->setCurrentIndex(3);
    // Text with a letter is refused, and "7" is accepted but finds no customer.
    form.Edit1->setText("4a2");
    form.btnFindClick();
    EXPECT_EQ(dialogs.last(), "고객번호를 잘못 입력하였습니다.");
    form.Edit1->setText("7");
    form.btnFindClick();
    EXPECT_EQ(dialogs.last(), "행당고객번호가 없습니다.");
    // Starting from the first record makes the move to 00043 the search's doing; "43" matching the
    // five-digit 00043 shows that short numbers are matched to the stored ones.
    Dm->DbGomast->First();
    form.Edit1->setText("43");
    form.btnFindClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Dm->DbGomast->FieldByName("Gono").AsString(), "00043");
}

}
