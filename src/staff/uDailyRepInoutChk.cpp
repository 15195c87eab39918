/*
 * Defines the daily attendance sheet over Dm->QrAnalyze through AttendanceSheet. Each column gives
 * a heading, the query field, a number format and a width. The two hour columns use ",0.00", and
 * the last two parts are left empty; the personal and monthly sheets put a total label and two
 * hour fields in those places.
 */
#include "staff/uDailyRepInoutChk.h"

#include "staff/InoutChkReport.h"

TFrmDailyRepInoutChk::TFrmDailyRepInoutChk()
    : QuickRep1(AttendanceSheet({"당일 출퇴근 기록부",
                                 "출 퇴 근   기 록 부",
                                 true,
                                 {{"번호", "Code", "", 130},
                                  {"사원성명", "Name", "", 250},
                                  {"출근시간", "GInTime", "", 370},
                                  {"출근상황", "GInStatus", "", 180},
                                  {"퇴근시간", "GOutTime", "", 370},
                                  {"퇴근상황", "GOutStatus", "", 180},
                                  // The column prints hours, so it is headed in hours.
                                  {"근무시간", "WorkHour", ",0.00", 210},
                                  {"초과시간", "OverHour", ",0.00", 210}},
                                 {},
                                 {}}))
{
}
