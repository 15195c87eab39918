/*
 * Checks the staff list and its record dialog: codes for new staff, editing through Enter, the
 * field width limit, deletes together with their attendance rows, and the photo buttons on the
 * attendance screen. StaffRecords adds helpers that queue a handler for the record dialog before
 * the list action opens it, and that seed InoutChk rows directly. StaffPhotos adds a fresh
 * attendance screen with staff member 2 current and a temporary folder for picture files.
 */
#include "staff/uDamdang.h"
#include "staff/uDamdangInput.h"
#include "staff/uInoutChk.h"

#include "StaffFixture.h"
#include "common/DbGrid.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Korean text as the input method hands it over, one syllable at a time.
void typeHangul(QWidget* edit, const QString& text)
{
    // Each character is committed as its own input method event, because QTest key clicks cannot
    // produce Hangul. The edit receives the text already composed.
    for (const QChar c : text) {
        QInputMethodEvent commit;
        commit.setCommitString(c);
        QApplication::sendEvent(edit, &commit);
    }
}

class StaffRecords : public StaffFixture {
protected:
    // Returns the staff codes in ascending order, joined by commas, for example "1,2,7".
    QString codes() { return value("SELECT GROUP_CONCAT(code) FROM (SELECT code FROM Damdang ORDER BY code)").toString(); }

    // Types a name into the record dialog and applies it.
    void applyName(const QString& name)
    {
        onNextModal([name](QDialog* d) {
            // The static_cast assumes the next modal dialog is the record dialog.
            auto* dialog = static_cast<TFrmDamdangInput*>(d);
            typeHangul(dialog->Edit("Name"), name);
            dialog->BitBtn1->click();
        });
    }

    void addAttendance(int code, int rowsOfIt)
    {
        // Adds one row per day starting 2024-03-01, so 30 rows run through 2024-03-30.
        for (int i = 0; i < rowsOfIt; ++i)
            AddRow(dm->DbInoutChk, {{"code", code}, {"Gdate", QDate(2024, 3, 1).addDays(i).toString("yyyy-MM-dd")}});
    }
};

TEST_F(StaffRecords, ANewStaffMemberTakesTheHighestCodePlusOneAndACancelUsesNone)
{
    TFrmDamdang list;
    // After Damdang is emptied and refreshed, the first new code must be 1.
    dm->Database.Exec("DELETE FROM Damdang");
    dm->DbDamdang->Refresh();
    applyName("최지은");
    list.btnInputClick();
    EXPECT_EQ(codes(), "1");

    AddRow(dm->DbDamdang, {{"code", 2}, {"Name", "가"}});
    AddRow(dm->DbDamdang, {{"code", 7}, {"Name", "나"}});
    // A cancelled dialog adds no row and uses no code. The next code is then 8, the highest code 7
    // plus 1, not the gap at 3.
    onNextModal([](QDialog* d) { d->reject(); });
    list.btnInputClick();
    EXPECT_EQ(codes(), "1,2,7");
    applyName("정다은");
    list.btnInputClick();
    EXPECT_EQ(codes(), "1,2,7,8");
    // A new staff member starts with Status false.
    EXPECT_EQ(rows("SELECT Name, Status FROM Damdang WHERE code = 8"), QStringList{"정다은|False"});
}

TEST_F(StaffRecords, EnterEditsTheCurrentStaffMemberInItsDialog)
{
    TFrmDamdang list;
    list.show();
    choose(2);
    QString code;
    bool codeTakesFocus = true;
    QString afterEnter;
    // The handler reads the dialog while it is modal and stores what it finds in locals. The test
    // checks those locals after Return on the grid returns.
    onNextModal([&](QDialog* d) {
        auto* dialog = static_cast<TFrmDamdangInput*>(d);
        code = dialog->Edit("code")->text();
        codeTakesFocus = dialog->Edit("code")->focusPolicy() != Qt::NoFocus;
        // Enter moves on from the name to the date of joining.
        dialog->Edit("Name")->setFocus();
        QTest::keyClick(dialog->Edit("Name"), Qt::Key_Return);
        afterEnter = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        QTest::keyClicks(dialog->Edit("InDate"), "2023-05-02");
        dialog->BitBtn1->click();
    });
    // Return on the list grid opens the dialog for the current staff member, code 2.
    QTest::keyClick(list.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(code, "2");
    EXPECT_FALSE(codeTakesFocus);
    EXPECT_EQ(afterEnter, "InDate");
    EXPECT_EQ(rows("SELECT code, InDate FROM Damdang WHERE InDate IS NOT NULL"), QStringList{"2|2023-05-02"});
}

TEST_F(StaffRecords, TheDialogRefusesTextBeyondTheFieldsWidth)
{
    // The data set is put into edit first, and Cancel at the end drops the change, so later tests
    // see the fixture data.
    dm->DbDamdang->Edit();
    TFrmDamdangInput dialog;
    dialog.show();
    QLineEdit* name = dialog.Edit("Name");
    name->clear();
    typeHangul(name, "가나다라마바사아자차카");  // eleven syllables, 22 bytes of code page 949
    // The eleventh syllable is refused, leaving ten, which is 20 bytes in that code page.
    EXPECT_EQ(name->text(), "가나다라마바사아자차");
    QTest::keyClick(name, Qt::Key_Return);
    // Return writes the box's text into the Name field.
    EXPECT_EQ(dm->DbDamdang->FieldByName("Name").AsString(), "가나다라마바사아자차");
    dm->DbDamdang->Cancel();
}

TEST_F(StaffRecords, DeletingAStaffMemberRemovesTheirAttendanceRowsAndNoOthers)
{
    addAttendance(1, 2);
    addAttendance(2, 30);
    addAttendance(3, 1);
    TFrmDamdang list;
    list.show();
    choose(2);
    dialogs.answer(Dialogs::Answer::No);
    QTest::keyClick(list.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last(), "선택한 담당자를 삭제하시겠습니까?");
    // Answering No keeps all 33 rows (2 + 30 + 1).
    EXPECT_EQ(count("InoutChk"), 33);

    dialogs.answer(Dialogs::Answer::Yes);
    QTest::keyClick(list.DBGrid1, Qt::Key_Delete);
    // Answering Yes removes code 2 and its 30 rows, while codes 1 and 3 keep theirs.
    EXPECT_EQ(codes(), "1,3");
    EXPECT_EQ(rows("SELECT code, COUNT(*) FROM InoutChk GROUP BY code ORDER BY code"), (QStringList{"1|2", "3|1"}));

    choose(3);
    // With no attendance rows of its own, code 3 is still deleted through the button. Only code
    // 1's two rows remain.
    dm->Database.Exec("DELETE FROM InoutChk WHERE code = 3");
    dialogs.answer(Dialogs::Answer::Yes);
    list.btnDeleteClick();
    EXPECT_EQ(codes(), "1");
    EXPECT_EQ(count("InoutChk"), 2);
}

TEST_F(StaffRecords, AFailedDeleteLeavesEveryRow)
{
    addAttendance(2, 30);
    addAttendance(3, 4);
    // The trigger aborts the delete of code 2. All 34 attendance rows (30 + 4) remain, so their
    // delete is rolled back with it.
    dm->Database.Exec("CREATE TRIGGER fail BEFORE DELETE ON Damdang WHEN OLD.code = 2 "
                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    TFrmDamdang list;
    choose(2);
    dialogs.answer(Dialogs::Answer::Yes);
    list.btnDeleteClick();
    EXPECT_TRUE(dialogs.last().endsWith("저장하지 못했습니다.")) << dialogs.last().toStdString();
    EXPECT_EQ(codes(), "1,2,3");
    EXPECT_EQ(count("InoutChk"), 34);
    // The screens read the rows as they are.
    EXPECT_EQ(dm->DbDamdang->RecordCount(), 3);
    // The data sets are re-read from the table, with code 2 still current and its 30 attendance
    // rows shown.
    EXPECT_EQ(dm->DbDamdang->FieldByName("code").AsInteger(), 2);
    EXPECT_EQ(dm->DbInoutChk->RecordCount(), 30);
}

class StaffPhotos : public StaffRecords {
protected:
    void SetUp() override
    {
        StaffRecords::SetUp();
        // The screen is built after the base SetUp, and staff member 2 is made current for every
        // photo test.
        screen = std::make_unique<TFrmInoutChk>(TimeServer{"", 123, 0});
        choose(2);
    }
    void TearDown() override
    {
        screen.reset();
        StaffRecords::TearDown();
    }

    QString picture(const QString& name, const char* format)
    {
        // Saves a solid 40 by 30 picture in the requested format. EXPECT_TRUE flags a failed save,
        // but the path is returned either way.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 60));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QByteArray photo(int code) { return value(QString("SELECT Photo FROM Damdang WHERE code = %1").arg(code)).toByteArray(); }

    QTemporaryDir dir;
    std::unique_ptr<TFrmInoutChk> screen;
};

TEST_F(StaffPhotos, AJpegIsStoredAsABitmapAndShown)
{
    // The file dialog is answered with a JPEG. The stored bytes start with the BMP signature and
    // decode back to 40 by 30.
    dialogs.choose(picture("face.jpg", "JPEG"));
    screen->SpeedButton4Click();
    const QByteArray stored = photo(2);
    EXPECT_TRUE(stored.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(stored, "BMP").size(), QSize(40, 30));
    EXPECT_TRUE(photo(1).isEmpty());
    // The file dialog opened once, in the program's folder.
    EXPECT_EQ(dialogs.fileFolders(), QStringList{ProgramFolder()});
    EXPECT_FALSE(screen->Image1->pixmap().isNull());

    dialogs.choose(picture("face.bmp", "BMP"));
    choose(3);
    screen->SpeedButton4Click();
    EXPECT_TRUE(photo(3).startsWith("BM"));
}

TEST_F(StaffPhotos, ACancelledOrUnfitFileLeavesThePhoto)
{
    dialogs.choose(picture("face.jpg", "JPEG"));
    screen->SpeedButton4Click();
    const QByteArray before = photo(2);
    dialogs.clear();

    // An empty choice cancels the dialog. Only the dialog's one text is recorded, with no error
    // message after it.
    dialogs.choose(QString());
    screen->SpeedButton4Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"사진"});

    // A file with a picture extension but text content is refused, and the message names the file.
    QFile text(dir.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    dialogs.choose(text.fileName());
    screen->SpeedButton4Click();
    EXPECT_EQ(dialogs.last(), "그림 파일을 읽을 수 없습니다.\rnotes.jpg");

    // A PNG that reads fine is still refused. Staff member 2 keeps the bytes stored from the JPEG.
    dialogs.choose(picture("face.png", "PNG"));
    screen->SpeedButton4Click();
    EXPECT_EQ(dialogs.last(), "사진은 BMP 또는 JPEG 그림 파일만 쓸 수 있습니다.");
    EXPECT_EQ(photo(2), before);
}

TEST_F(StaffPhotos, ClearingThePhotoEmptiesIt)
{
    dialogs.choose(picture("face.jpg", "JPEG"));
    screen->SpeedButton4Click();
    screen->SpeedButton5Click();
    // Clearing leaves Photo NULL, not an empty value, and removes the shown picture.
    EXPECT_TRUE(value("SELECT Photo FROM Damdang WHERE code = 2").isNull());
    EXPECT_TRUE(screen->Image1->pixmap().isNull());
}

}
