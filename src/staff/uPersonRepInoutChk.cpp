/*
 * Defines the personal month sheet over Dm->QrAnalyze through AttendanceSheet. The title joins the
 * staff name with MonthText of the reference date. There are eight columns, and a total line
 * labelled "합계" gives the two hour fields named in the last part.
 */
#include "staff/uPersonRepInoutChk.h"

#include "staff/InoutChkReport.h"

TFrmPersonRepInoutChk::TFrmPersonRepInoutChk(const QString& staffName, const QString& referenceDate)
    : QuickRep1(AttendanceSheet({"개인별 출퇴근 기록부",
                                 staffName + " " + MonthText(referenceDate) + "월 출퇴근 기록부",
                                 false,
                                 {{"월    일", "Gdate", "", 230},
                                  {"요일", "Gweek", "", 120},
                                  {"출근 시간", "GInTime", "", 370},
                                  {"출근상황", "GinStatus", "", 180},
                                  {"퇴근 시간", "GOutTime", "", 370},
                                  {"퇴근상황", "GOutStatus", "", 180},
                                  {"근무시간", "WorkHour", ",0.00", 225},
                                  {"초과시간", "OverHour", ",0.00", 225}},
                                 "합계",
                                 {"workhour", "Overhour"}}))
{
}
