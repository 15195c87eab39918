/*
 * Defines the monthly totals sheet over the grouped Dm->QrAnalyze rows. Its columns read Code,
 * Name, Totalwork and TotalOver, the sums of hours per staff member. A memo column has no field,
 * and a total line labelled "합 계" gives the two totals.
 */
#include "staff/uSumRepInoutChk.h"

#include "staff/InoutChkReport.h"

TFrmSumRepInoutChk::TFrmSumRepInoutChk(const QString& referenceDate)
    : QuickRep1(AttendanceSheet({"근태관리 월간 집계표",
                                 "사원별 " + MonthText(referenceDate) + "월 근무 합계표",
                                 false,
                                 {{"사원 번호", "Code", "", 220},
                                  {"사원 성명", "Name", "", 400},
                                  {"근무시간", "Totalwork", ",0.00;-,0.00", 330},
                                  {"초과시간", "TotalOver", ",0.00;-,0.00", 330},
                                  {"메모", "", "", 620}},
                                 "합 계",
                                 {"Totalwork", "TotalOver"}}))
{
}
