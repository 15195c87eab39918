#include "analysis/uCommon.h"

#include "analysis/uMyList.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <initializer_list>

namespace {

// A name of the result as it may stand in a statement: letters, digits and '_', else in brackets.
QString sqlName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return plain.match(name).hasMatch() ? name : "[" + QString(name).remove(']') + "]";
}

const TMyCollection& conditions()
{
    static const TMyCollection none;
    return AnalysisFilters ? *AnalysisFilters : none;
}

ReportSort sort()
{
    return {AnalysisSortField, AnalysisSortOrder};
}

// "ORDER BY f o, key": the sort, then the key, so that the same rows always come in the same order.
QString orderBy(const QString& statement, const QString& key, const ReportSort& sort)
{
    if (sort.field.isEmpty())
        return "ORDER BY " + key;
    const QString column = ReportColumn(statement, sort.field);
    const QString order = sort.order.compare("DESC", Qt::CaseInsensitive) == 0 ? "DESC" : "ASC";
    return "ORDER BY " + column + " " + order +
           (column.compare(key, Qt::CaseInsensitive) == 0 ? QString() : ", " + key);
}

QString primaryKey(const QString& table)
{
    const db::TableDef* def = FindTableDef(table);
    return def && !def->primaryKey.isEmpty() ? def->primaryKey.join(", ") : QStringLiteral("rowid");
}

// Runs a statement on a query with the period (where the statement names it) and the conditions bound.
void run(db::Query& q, const QString& sql, const QString& start = {}, const QString& end = {})
{
    q.Close();
    q.SetSQL(sql);
    if (db::Param* p = q.FindParam("sDate"))
        p->SetAsString(start);
    if (db::Param* p = q.FindParam("eDate"))
        p->SetAsString(end);
    for (const TMyCollectionItem& c : conditions()) {
        if (db::Param* p = q.FindParam(c.StartMarker))
            p->SetValue(c.StartValue);
        if (db::Param* p = q.FindParam(c.EndMarker))
            p->SetValue(c.EndValue);
    }
    q.Open();
}

void report(const QString& base, const QString& key, const QString& start = {}, const QString& end = {})
{
    run(*Dm->QrAnalyze, BaseReportStatement(base, key, conditions(), sort()), start, end);
}

void recipients(const QString& base, const QString& order, const QString& start = {}, const QString& end = {})
{
    run(*Dm->DmQuery, RecipientStatement(base, conditions(), order), start, end);
}

const QString CustomerColumns = QStringLiteral(
    "G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.Dmto");
const QString RecipientColumns = QStringLiteral(
    "G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, "
    "G.ymarryday, G.Dmto");
QString PeriodOf(const QString& alias)
{
    return "(" + alias + ".Gdate >= :sDate) AND (" + alias + ".GDate <= :eDate)";
}

struct Caption {
    const char* field;
    const char* label;  // null: the field is hidden
};

void label(std::initializer_list<std::initializer_list<Caption>> parts)
{
    db::Query& q = *Dm->QrAnalyze;
    if (!q.Active())
        return;
    for (const auto& part : parts)
        for (const Caption& c : part)
            if (db::Field* f = q.FindField(c.field)) {
                if (c.label)
                    f->SetDisplayLabel(QString::fromUtf8(c.label));
                else
                    f->SetVisible(false);
            }
}

const std::initializer_list<Caption> Addresses = {
    {"Post1", "자택우편"},  {"Juso11", "자택주소1"}, {"Juso12", "자택주소2"}, {"Post2", "직장우편"},
    {"Juso21", "직장주소1"}, {"Juso22", "직장주소2"}, {"Email", "이메일"},     {"Dmto", "발송처"}};

const std::initializer_list<Caption> Registry = {
    {"Gono", "번호"},         {"ClinicName", "크리닉명"}, {"OutCnt", "등록횟수"}, {"JanCnt", "잔여횟수"},
    {"Damdang", "담당자"},    {"DamdangPay", "인센티브"}, {"OutPay", "등록금액"}, {"InPay", "입금액"},
    {"MiPay", "미수금액"},    {"PayGubun", "입금구분"},   {"Name", "성명"},       {"Tel1", "전화번호"},
    {"HandPhone", "이동전화"}};

}

QString ReportColumn(const QString& statement, const QString& field)
{
    static const QRegularExpression select(QStringLiteral("\\bselect\\s+(?:distinct\\s+)?(.*?)\\s+from\\b"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression qualified(QStringLiteral("([\\p{L}_][\\p{L}\\p{N}_]*)\\.([\\p{L}_][\\p{L}\\p{N}_]*)"));
    const QString list = select.match(statement).captured(1);
    for (const QString& item : list.split(',')) {
        const auto m = qualified.match(item.trimmed());
        if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == item.trimmed().size() &&
            m.captured(2).compare(field, Qt::CaseInsensitive) == 0)
            return m.captured(0);
    }
    return sqlName(field);
}

QString TableReportStatement(const QString& table, const TMyCollection& conditions, const ReportSort& sort)
{
    QStringList lines{"SELECT * FROM  " + table};
    for (const TMyCollectionItem& c : conditions)
        lines << (lines.size() == 1 ? " WHERE " : " AND ") + c.Filter;
    lines << orderBy(lines.first(), primaryKey(table), sort);
    return lines.join('\n');
}

QString BaseReportStatement(const QString& base, const QString& key, const TMyCollection& conditions,
                            const ReportSort& sort)
{
    QStringList lines{base};
    for (const TMyCollectionItem& c : conditions)
        lines << " AND " + c.Filter;
    lines << " " + orderBy(base, key, sort);
    return lines.join('\n');
}

QString RecipientStatement(const QString& base, const TMyCollection& conditions, const QString& order)
{
    QString sql = base;
    for (const TMyCollectionItem& c : conditions)
        sql += " AND " + c.Filter;
    return sql + order;
}

void OpenTableReport(const QString& table)
{
    run(*Dm->QrAnalyze, TableReportStatement(table, conditions(), sort()));
}

void OpenClinicReport(const QString& start, const QString& end)
{
    report(" Select  C.Gono, C.GDate, C.Gjong, C.ClinicName, C.OutPay, C.InPay, C.MiPay, C.BonusPoint, C.PayGubun, "
           "C.Damdang, C.DamdangPay, C.bigo, " + CustomerColumns + " FROM Clinic C, Gomast G WHERE " + PeriodOf("C") +
               " AND (C.Gono = G.Gono)",
           "C.No", start, end);
}

void OpenSalesReport(const QString& start, const QString& end)
{
    report(" SELECT  S.Gono, S.GDate, S.Gjong, S.SangpumName, S.OutPay, S.InPay, S.MiPay, S.BonusPoint, S.PayGubun, "
           "S.Damdang, S.DamdangPay, " + CustomerColumns + " FROM Sales S, Gomast G WHERE " + PeriodOf("S") +
               " AND (S.Gono = G.Gono)",
           "S.No", start, end);
}

void OpenStockMoveReport(const QString& table, const QString& start, const QString& end)
{
    report("SELECT * FROM " + table + " WHERE (Gdate >= :sDate) AND (GDate <= :eDate)", primaryKey(table), start, end);
}

void OpenRegistryReport()
{
    report(" SELECT  R.Gono, R.GDate, R.ClinicName, R.OutCnt, R.JanCnt, R.OutPay, R.InPay, R.MiPay, R.PayGubun, "
           "R.Damdang, R.DamdangPay, " + CustomerColumns + " FROM Registry R, Gomast G WHERE (R.gono = G.gono)",
           "R.No");
}

void OpenUsedRegistryReport(const QString& start, const QString& end)
{
    report(" SELECt  R.Gono, R.GDate, R.RDate, R.ClinicName, R.OutCnt, R.JanCnt, R.OutPay, R.InPay, R.MiPay, "
           "R.PayGubun, R.Damdang, R.DamdangPay, " + CustomerColumns + " FROM UsedRegistry R, Gomast G WHERE " +
               PeriodOf("R") + " AND (R.Gono = G.Gono)",
           "R.No", start, end);
}

void OpenAgeReport()
{
    // Groups come in no promised order: the ages are ordered.
    run(*Dm->QrAnalyze, QStringList{"select Nai as 나이,count(nai) as 고객수 from Gomast",
                                    "where ( Gomast.nai >= \"0\")", "Group by nai", "ORDER BY nai"}
                            .join('\n'));
}

void OpenReservationReport(const QString& start, const QString& end)
{
    report("SELECT * FROM yeyak WHERE (ydate >= :sDate) AND (yDate <= :eDate)", primaryKey("Yeyak"), start, end);
}

void OpenUnderStockReport()
{
    report("SELECT * FROM Sangpum WHERE  (jaego < Jukjung)", primaryKey("Sangpum"));
}

void LabelCustomerColumns()
{
    label({{{"No", nullptr},          {"Gono", "고객번호"},     {"Name", "성명"},         {"NameEng", "영이름"},
            {"Juno", "주민등록번호"}, {"BirthDay", "생일"},     {"bEm", "양음(생)"},      {"ybirthDay", "금년생일"},
            {"Sex", "성별"},          {"Nai", "나이"},          {"Post1", "자택우편"},    {"Juso11", "자택주소1"},
            {"Juso12", "자택주소2"},  {"Tel1", "자택전화"},     {"Handphone", "휴대폰"},  {"Post2", "직장우편"},
            {"Juso21", "직장주소1"},  {"Juso22", "직장주소2"},  {"Jikup", "직업"},        {"Company", "직장명"},
            {"Jikwi", "직위"},        {"Buseo", "부서"},        {"Tel2", "직장전화"},     {"Fax", "직장팩스"},
            {"VisitMotive", "방문동기"}, {"Chuimi", "취미"},    {"Incount", "방문횟수"},  {"Outpay", "매출금액"},
            {"MiPay", "미수금액"},    {"BonusJanPay", "적립금액"}, {"IssueCnt", "발급횟수"}, {"FirstDate", "등록일"},
            {"LastDate", "최종방문일"}, {"Dmyn", "발송여부"},   {"Dmto", "발송처"},       {"MarryDay", "기념일"},
            {"mEm", "양음(기)"},      {"yMarryday", "금년기념"}, {"Damdang", "담당자"},   {"Email", "이메일"},
            {"Memo", nullptr},        {"Imgpath", nullptr}}});
}

void LabelClinicStyleColumns()
{
    label({{{"No", nullptr},
            {"Code", "코드"},
            {"Name", "크리닉명"},
            {"Pay", "금액"},
            {"Su", "횟수"},
            {"SetPay", "금액/회"},
            {"Damdang", "인센티브"}}});
}

void LabelProductColumns()
{
    label({{{"Code", "코드"},
            {"BarCode", "바코드"},
            {"Name", "상품명"},
            {"OutPay", "판매가"},
            {"LastInPay", "입고가"},
            {"Jaego", "재고"},
            {"Jukjung", "적정재고"},
            {"prnstatus", nullptr}}});
}

void LabelSupplierColumns()
{
    label({{{"No", nullptr},
            {"Code", "코드"},
            {"Sangho", "상호"},
            {"SaNo", "사업자등록번호"},
            {"Name", "대표성명"},
            {"Tel", "전화번호"},
            {"Fax", "팩스번호"},
            {"Damdang", "담당자"},
            {"HandPhone", "이동전화"},
            {"JanPay", "결제잔액"}}});
}

void LabelClinicColumns()
{
    label({{{"Gono", "번호"},
            {"GDate", "시술일"},
            {"Gjong", "구분"},
            {"ClinicName", "크리닉명"},
            {"OutPay", "금액"},
            {"InPay", "입금액"},
            {"MiPay", "미수금액"},
            {"BonusPoint", "적립금액"},
            {"PayGubun", "결제"},
            {"Damdang", "담당자"},
            {"DamdangPay", "인센티브"},
            {"Bigo", "비고"},
            {"Name", "성명"},
            {"Tel1", "전화번호"},
            {"HandPhone", "이동전화"}},
           Addresses});
}

void LabelSalesColumns()
{
    label({{{"Gono", "고객번호"},
            {"Gjong", "구분"},
            {"GDate", "판매일"},
            {"SangpumName", "상품명"},
            {"OutPay", "판매금액"},
            {"InPay", "입금액"},
            {"MiPay", "미수금액"},
            {"BonusPoint", "적립금액"},
            {"PayGubun", "입금구분"},
            {"Damdang", "담당자"},
            {"DamdangPay", "인센티브"},
            {"Name", "성명"},
            {"Tel1", "전화번호"},
            {"HandPhone", "이동전화"}},
           Addresses});
}

void LabelStockInColumns()
{
    label({{{"No", nullptr},
            {"GDate", "입고일"},
            {"GMonth", nullptr},
            {"Companycode", nullptr},
            {"CompanyName", "거개처"},
            {"SangpumCode", "상품코드"},
            {"BarCode", "바코드"},
            {"SangpumName", "상품명"},
            {"Su", "수량"},
            {"Danga", "단가"},
            {"SumPay", "합계"}}});
}

void LabelStockOutColumns()
{
    label({{{"No", nullptr},
            {"GDate", "출고일"},
            {"GMonth", nullptr},
            {"Code", "상품코드"},
            {"BarCode", "바코드"},
            {"SangpumName", "상품명"},
            {"Su", "수량"}}});
}

void LabelRegistryColumns()
{
    label({{{"GDate", "등록일"}}, Registry, Addresses});
}

void LabelUsedRegistryColumns()
{
    label({{{"GDate", "만료일"}, {"RDate", "등록일"}}, Registry, Addresses});
}

void LabelReservationColumns()
{
    label({{{"No", nullptr},
            {"Name", "성명"},
            {"Tel", "전화번호"},
            {"Handphone", "이동전화"},
            {"GDate", "접수일"},
            {"ClinicName", "크리닉명"},
            {"Damdang", "담당자"},
            {"YDate", "예약일"},
            {"YTime", "예약시간"},
            {"YWeek", "요일"},
            {"Bigo", "비고"}}});
}

void OpenCustomerRecipients()
{
    recipients("Select Gono, Name, Post1, Juso11, Juso12, Post2, Juso21, Juso22, Tel1, HandPhone, Email, ybirthday, "
               "ymarryday, Dmto from  Gomast WHERE dmyn = \"발송함\"",
               " ORDER BY GONO");
}

void OpenClinicRecipients(const QString& start, const QString& end)
{
    recipients("SELECT DISTINCT C.Gono,  " + RecipientColumns + " FROM Clinic C, Gomast G WHERE " + PeriodOf("C") +
                   " AND (C.Gono = G.Gono) AND (G.dmyn =\"발송함\")",
               " ORDER BY C.Gono", start, end);
}

void OpenSalesRecipients(const QString& start, const QString& end)
{
    recipients("SELECT DISTINCT S.Gono,  " + RecipientColumns + " FROM Sales S, Gomast G WHERE " + PeriodOf("S") +
                   " AND (S.Gono = G.Gono) AND (G.dmyn =\"발송함\")",
               " ORDER BY S.Gono", start, end);
}

void OpenRegistryRecipients()
{
    recipients("SELECT DISTINCT R.Gono,  " + RecipientColumns +
                   " FROM Registry R, Gomast G WHERE (R.Gono = G.Gono) AND (G.dmyn =\"발송함\")",
               " ORDER BY R.gono");
}

void OpenUsedRegistryRecipients(const QString& start, const QString& end)
{
    recipients("SELECT DISTINCT R.Gono,  " + RecipientColumns + " FROM UsedRegistry R, Gomast G WHERE " +
                   PeriodOf("R") + " AND (R.Gono = G.Gono) AND (G.dmyn =\"발송함\")",
               " ORDER BY R.Gono", start, end);
}
