/*
 * Tests the attendance report chooser: the daily sheet, the monthly totals, the per-person report,
 * the cases with nothing to print and the chooser's starting state. The fixture adds five
 * attendance rows on top of StaffFixture's three staff members and fixed clock. print() picks a
 * report id and a date and presses both of the chooser's buttons while a 5 ms timer waits for the
 * print preview; the timer records the preview's title, prints it to a PDF in a temporary folder
 * and closes it. lines() then reads the first page back as lines of words.
 */
#include "staff/uInoutChkPrnSelect.h"

#include "StaffFixture.h"
#include "common/DateBox.h"
#include "support/PdfWords.h"

#include <QButtonGroup>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The attendance of February 2024: 김미영 on the 10th and 11th, 이수진 on the 10th (an early
// leave), 박하늘 on the 20th without a check-out, and 이수진 once in March.
class AttendanceReports : public StaffFixture {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        add(1, "김미영", "2024-02-10 09:10:00", "2024-02-10 18:40:59", 570, 40, "지각", "정상");
        add(2, "이수진", "2024-02-10 08:50:00", "2024-02-10 17:00:00", 490, 0, "정상", "조퇴");
        add(1, "김미영", "2024-02-11 09:00:00", "2024-02-11 18:00:00", 540, 0, "정상", "정상");
        add(3, "박하늘", "2024-02-20 08:58:00", "", 0, 0, "정상", "");
        add(2, "이수진", "2024-03-01 09:00:00", "2024-03-01 18:00:00", 540, 0, "정상", "정상");
    }

    void add(int code, const QString& name, const QString& in, const QString& out, int work, int over,
             const QString& inStatus, const QString& outStatus)
    {
        // The day is the first ten characters of the check-in and the month the first seven; every
        // row is stored with the same weekday text "토".
        const QString day = in.left(10);
        const bool checkedOut = !out.isEmpty();
        // Without a check-out, the out time, both work values, both overtime values and the out
        // status are stored as NULL. Hours are minutes divided by 60, for example 570 → 9.5 and 40
        // → 0.666….
        const auto orNull = [checkedOut](const QVariant& v) { return checkedOut ? v : QVariant(); };
        dm->Database.Exec("INSERT INTO InoutChk (Code, Name, Gdate, Gweek, GMonth, GInTime, GOutTime, WorkTime, "
                          "Workhour, OverTime, Overhour, GInStatus, GOutStatus) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          {code, name, day, "토", day.left(7), in, orNull(out), orNull(work), orNull(work / 60.0),
                           orNull(over), orNull(over / 60.0), inStatus, orNull(outStatus)});
    }

    // Chooses a report and a date and presses "출력"; a preview that opens is printed to a PDF.
    void print(int report, const QDate& date)
    {
        TFrmInoutChkPrnSelect chooser;
        chooser.show();
        // A negative report id leaves every radio button unchecked.
        if (report >= 0)
            chooser.RadioGroup1->button(report)->setChecked(true);
        chooser.DateEdit1->SetDate(date);
        // The preview opens modally from a button press, so the watch must be running before the
        // press for its handler to run inside the preview's loop.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            watch.stop();
            caption = preview->windowTitle();
            // Printing is redirected to a file so that the page can be read back as text.
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdfFile());
            preview->findChild<QPrintPreviewWidget*>()->print();
            preview->reject();
        });
        watch.start();
        chooser.SpeedButton1Click();
        chooser.SpeedButton2Click();
    }
    QString pdfFile() const { return dir.filePath("sheet.pdf"); }

    // The first page's lines of words.
    QStringList lines()
    {
        // value(0) gives an empty page when the PDF has no pages or does not exist.
        return pdf::lines(pdf::readPdf(pdfFile()).value(0));
    }

    QTemporaryDir dir;
    QString caption;
};

TEST_F(AttendanceReports, TheDailySheetListsTheDaysRowsInHours)
{
    print(TFrmInoutChkPrnSelect::Daily, {2024, 2, 10});
    EXPECT_EQ(caption, "당일 출퇴근 기록부");
    const QStringList shown = lines();
    // The print time is the fixed clock's moment, since the clock is never moved.
    EXPECT_EQ(shown.mid(0, 4), pdf::wordLines({"담당 | 원장", "출 퇴 근   기 록 부 | 결", "재", "출력일시: 2024-03-06 08:55:00"}));
    EXPECT_TRUE(shown.contains(pdf::wordLine("번호 | 사원성명 | 출근시간 | 출근상황 | 퇴근시간 | 퇴근상황 | 근무시간 | 초과시간")));
    const QStringList expected = pdf::wordLines({
        "1 | 김미영 | 2024-02-10 09:10:00 | 지각 | 2024-02-10 18:40:59 | 정상 | 9.50 | 0.67",
        "2 | 이수진 | 2024-02-10 08:50:00 | 정상 | 2024-02-10 17:00:00 | 조퇴 | 8.17 | 0.00"});
    // Only the two rows of the 10th appear. Hours come from minutes: 570/60 = 9.50, 40/60 = 0.67
    // and 490/60 = 8.17.
    EXPECT_EQ(shown.mid(shown.size() - 2), expected) << shown.join('\n').toStdString();
}

TEST_F(AttendanceReports, TheMonthlyTotalsSumEachStaffMembersMonth)
{
    print(TFrmInoutChkPrnSelect::MonthlyTotals, {2024, 2, 10});
    EXPECT_EQ(caption, "근태관리 월간 집계표");
    const QStringList shown = lines();
    EXPECT_TRUE(shown.contains(pdf::wordLine("사원별 02월 근무 합계표"))) << shown.join('\n').toStdString();
    const qsizetype header = shown.indexOf(pdf::wordLine("사원 번호 | 사원 성명 | 근무시간 | 초과시간 | 메모"));
    ASSERT_GE(header, 0) << shown.join('\n').toStdString();
    // A staff member without a check-out stands with empty sums.
    EXPECT_EQ(shown.mid(header + 1), pdf::wordLines({"1 | 김미영 | 18.50 | 0.67", "2 | 이수진 | 8.17 | 0.00", "3 | 박하늘",
                                                  "합 계 | 26.67 | 0.67"}));
}

TEST_F(AttendanceReports, ThePersonReportTakesTheNameExactly)
{
    dialogs.type("이수진");
    // The date chooses the month, so the row from the following month is excluded and only the
    // 10th is listed.
    print(TFrmInoutChkPrnSelect::Person, {2024, 2, 29});
    EXPECT_EQ(caption, "개인별 출퇴근 기록부");
    const QStringList shown = lines();
    EXPECT_TRUE(shown.contains(pdf::wordLine("이수진 02월 출퇴근 기록부"))) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.mid(shown.size() - 2),
              pdf::wordLines({"2024-02-10 | 토 | 2024-02-10 08:50:00 | 정상 | 2024-02-10 17:00:00 | 조퇴 | 8.17 | 0.00",
                           "합계 | 8.17 | 0.00"}));
    EXPECT_EQ(dialogs.texts(), QStringList{"사원 선택: 사원 성명을 정확히 입력하세요"});

    // An inner space, a trailing space, a quoted condition and a lone double quote each find
    // nothing, so the name must match exactly and quotes are taken as plain text.
    for (const QString& name : {QString("이수 진"), QString("이수진 "), QString("이수진' OR '1'='1"), QString("\"")}) {
        dialogs.clear();
        dialogs.type(name);
        print(TFrmInoutChkPrnSelect::Person, {2024, 2, 10});
        EXPECT_EQ(dialogs.last(), "정보가 없습니다.") << name.toStdString();
    }
}

TEST_F(AttendanceReports, NothingToPrint)
{
    // The 12th has no rows, and January has none for the monthly totals.
    print(TFrmInoutChkPrnSelect::Daily, {2024, 2, 12});
    EXPECT_EQ(dialogs.texts(), QStringList{"정보가 없습니다."});
    dialogs.clear();
    print(TFrmInoutChkPrnSelect::MonthlyTotals, {2024, 1, 31});
    EXPECT_EQ(dialogs.texts(), QStringList{"정보가 없습니다."});
    dialogs.clear();
    dialogs.type(QString());
    print(TFrmInoutChkPrnSelect::Person, {2024, 2, 10});
    // A cancelled name prompt still leaves exactly one message.
    EXPECT_EQ(dialogs.texts().size(), 1);
    dialogs.clear();
    print(-1, {2024, 2, 10});
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // None of these cases wrote a PDF, and the query is left closed afterwards.
    EXPECT_FALSE(QFile::exists(pdfFile()));
    EXPECT_FALSE(dm->QrAnalyze->Active());
}

TEST_F(AttendanceReports, TheChooserStartsOnTodayWithNoReportChosen)
{
    TFrmInoutChkPrnSelect chooser;
    // The date starts on the fixed clock's day.
    EXPECT_EQ(chooser.DateEdit1->Date(), QDate(2024, 3, 6));
    EXPECT_EQ(chooser.RadioGroup1->checkedId(), -1);
}

}
