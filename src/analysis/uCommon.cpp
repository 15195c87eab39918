/*
 * Builds and runs the statements behind the analysis reports and customer lists. Plain reports go
 * into Dm->QrAnalyze through run, which binds the period, the shared conditions (AnalysisFilters)
 * and the sort; the Label functions then name or hide the result's fields. Recipient lists go into
 * Dm->DmQuery the same way. The computed reports (takings, staff incentives, product summary) read
 * rows with raw statements, add them up in memory, write the lines into a scratch table with
 * refill, and show that table through show, returning its statement with footers where the report
 * has sums. refill closes Dm->QrAnalyze first, so a computed report always replaces what the grid
 * showed.
 */
#include "analysis/uCommon.h"

#include "analysis/uMyList.h"
#include "data/TableSet.h"
#include "data/uDm.h"
#include "platform/Cp949.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>

namespace {

// A name of the result as it may stand in a statement: letters, digits and '_', else in brackets.
QString sqlName(const QString& name)
{
    // Name stays as it is, while a name with a space such as Tel 1 becomes [Tel 1]; a ']' inside
    // is dropped so the brackets cannot close early.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return plain.match(name).hasMatch() ? name : "[" + QString(name).remove(']') + "]";
}

const TMyCollection& conditions()
{
    // With the screen closed (AnalysisFilters null), the builders see no conditions.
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
    // With no sort, the key alone orders the rows. Sorting a clinic report on Name gives ORDER BY
    // G.Name ASC, C.No, while sorting on the key itself lists it once.
    if (sort.field.isEmpty())
        return "ORDER BY " + key;
    const QString column = ReportColumn(statement, sort.field);
    // Any order other than DESC, in any letter case, becomes ASC.
    const QString order = sort.order.compare("DESC", Qt::CaseInsensitive) == 0 ? "DESC" : "ASC";
    return "ORDER BY " + column + " " + order +
           (column.compare(key, Qt::CaseInsensitive) == 0 ? QString() : ", " + key);
}

QString primaryKey(const QString& table)
{
    const db::TableDef* def = FindTableDef(table);
    // A table with no known primary key falls back to SQLite's rowid, so ties still come in a
    // fixed order.
    return def && !def->primaryKey.isEmpty() ? def->primaryKey.join(", ") : QStringLiteral("rowid");
}

// Runs a statement on a query with the period (where the statement names it) and the conditions bound.
void run(db::Query& q, const QString& sql, const QString& start = {}, const QString& end = {})
{
    // The query is closed before its text changes. A parameter the statement does not name is left
    // alone, so a statement without :sDate runs with no period.
    q.Close();
    q.SetSQL(sql);
    if (db::Param* p = q.FindParam("sDate"))
        p->SetAsString(start);
    if (db::Param* p = q.FindParam("eDate"))
        p->SetAsString(end);
    // Each condition binds its start and end markers by name wherever its filter put them into the
    // statement.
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
    // With alias C this gives (C.Gdate >= :sDate) AND (C.GDate <= :eDate), both ends included.
    return "(" + alias + ".Gdate >= :sDate) AND (" + alias + ".GDate <= :eDate)";
}

struct Caption {
    const char* field;
    const char* label;  // null: the field is hidden
};

// Parts are walked in order, so a field named in two parts takes the later caption. Fields missing
// from the result are skipped, and nothing happens without an open result.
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
    // The select list is the text between the first select (after any distinct) and the nearest
    // from. Each comma item that is exactly alias.field, with the field matching in any letter
    // case, is returned as it stands. A clinic statement and the field Name give G.Name, while
    // SELECT * has no such item, so the bare name from sqlName is used.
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
    // The first condition takes WHERE and the rest take AND: two conditions give SELECT * FROM
    // Yeyak, then WHERE a, AND b and the ORDER BY line.
    QStringList lines{"SELECT * FROM  " + table};
    for (const TMyCollectionItem& c : conditions)
        lines << (lines.size() == 1 ? " WHERE " : " AND ") + c.Filter;
    // The sort column is looked up in the first line alone, which is SELECT *, so it always stays
    // a bare name.
    lines << orderBy(lines.first(), primaryKey(table), sort);
    return lines.join('\n');
}

QString BaseReportStatement(const QString& base, const QString& key, const TMyCollection& conditions,
                            const ReportSort& sort)
{
    // The base already carries a WHERE, so every condition is joined with AND.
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
    // The order text goes last and brings its own leading space.
    return sql + order;
}

void OpenTableReport(const QString& table)
{
    run(*Dm->QrAnalyze, TableReportStatement(table, conditions(), sort()));
}

void OpenClinicReport(const QString& start, const QString& end)
{
    // The rows of the period are joined to their customer, and C.No breaks ties in the order.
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
    // The table is named by the caller, and its primary key orders the rows.
    report("SELECT * FROM " + table + " WHERE (Gdate >= :sDate) AND (GDate <= :eDate)", primaryKey(table), start, end);
}

void OpenRegistryReport()
{
    // No period applies here: every registry row is listed.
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
    // The period filters on ydate rather than Gdate.
    report("SELECT * FROM yeyak WHERE (ydate >= :sDate) AND (yDate <= :eDate)", primaryKey("Yeyak"), start, end);
}

void OpenUnderStockReport()
{
    report("SELECT * FROM Sangpum WHERE  (jaego < Jukjung)", primaryKey("Sangpum"));
}

void LabelCustomerColumns()
{
    // No, Memo and Imgpath are hidden by their null labels; every other listed field gets a
    // caption.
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
    // GDate comes first, then the shared registry captions and the address captions.
    // LabelUsedRegistryColumns also labels RDate.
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
    // Only customers whose dmyn equals the literal in the statement are listed, ordered by
    // customer number.
    recipients("Select Gono, Name, Post1, Juso11, Juso12, Post2, Juso21, Juso22, Tel1, HandPhone, Email, ybirthday, "
               "ymarryday, Dmto from  Gomast WHERE dmyn = \"발송함\"",
               " ORDER BY GONO");
}

void OpenClinicRecipients(const QString& start, const QString& end)
{
    // DISTINCT lists a customer once, however many rows of the period they have.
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

namespace {

// Empties a scratch table of the data module and writes the rows, all in one transaction; texts are
// cut to the table's widths. The result the screen shows is closed first.
void refill(db::Table& scratch, const QStringList& columns, const QList<QVariantList>& rows)
{
    // Each column gets a width: a text column's size, or 0 for other types, which are then bound
    // unchanged.
    QList<int> widths;
    for (const QString& c : columns) {
        const db::Field& f = scratch.FieldByName(c);
        widths << (f.DataType() == db::FieldType::String ? f.Size() : 0);
    }
    db::Database& database = scratch.GetDatabase();
    const QString table = db::QuoteName(scratch.TableName());
    // It is about to be replaced: closed now, the write need not read the rest of it.
    Dm->QrAnalyze->Close();
    // The delete and every insert share one transaction, committed at the end.
    db::Transaction transaction(database);
    database.Exec("DELETE FROM " + table);
    QStringList marks;
    // One ? per column, so three columns give VALUES (?, ?, ?).
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    db::Statement insert(database.Handle(),
                         "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    // Nothing reads between the rows: the open tables are told once, after the last.
    for (const QVariantList& row : rows) {
        insert.Reset();
        for (int i = 0; i < row.size(); ++i)
            insert.Bind(i + 1, widths[i] > 0 && !row[i].isNull() ? QVariant(cp949::cut(row[i].toString(), widths[i])) : row[i]);
        insert.Step();
    }
    // Open tables learn of the change once, just before the commit.
    database.NotifyChanges();
    transaction.Commit();
}

// Runs a statement with the period and the other values bound as text, and gives each result row's
// values. A plain statement: a query would count the rows apart and keep them all a second time.
QList<QVariantList> grouped(const QString& sql, const QString& start, const QString& end,
                            const QList<std::pair<QString, QString>>& values = {})
{
    // Names are matched without their leading mark and in lower case, so :Damdang looks up
    // damdang; a name not given is bound to an empty text.
    QHash<QString, QString> bound{{"sdate", start}, {"edate", end}};
    for (const auto& [name, value] : values)
        bound.insert(name.toLower(), value);
    // The statement is converted to SQLite's form before it is prepared.
    db::Statement st(Dm->Database.Handle(), db::ToSqlite(sql));
    for (int i = 1; i <= st.ParameterCount(); ++i)
        st.Bind(i, bound.value(st.ParameterName(i).mid(1).toLower()));
    QList<QVariantList> rows;
    // Each Step yields one row, and every column of it is copied into the list.
    while (st.Step()) {
        QVariantList row;
        row.reserve(st.ColumnCount());
        for (int f = 0; f < st.ColumnCount(); ++f)
            row << st.Column(f);
        rows << row;
    }
    return rows;
}

void show(const QString& sql, std::initializer_list<Caption> captions)
{
    db::Query& q = *Dm->QrAnalyze;
    // Reopens the result on the scratch table and labels it; fields not named in captions keep
    // their names.
    q.Close();
    q.SetSQL(sql);
    q.Open();
    label({captions});
    // Columns wide enough for their titles and for a whole date.
    for (int i = 0; i < q.FieldCount(); ++i) {
        db::Field& f = q.Fields(i);
        // Gdate gets at least 12, room for a whole date. A label of four Korean syllables is 8
        // CP949 bytes, so its column gets at least 10.
        const int date = f.FieldName().compare("Gdate", Qt::CaseInsensitive) == 0 ? 12 : 0;
        f.SetDisplayWidth(std::max({f.DisplayWidth(), cp949::byteLength(f.DisplayLabel()) + 2, date}));
    }
}

// --- Takings -------------------------------------------------------------------------------------

const QStringList TakingsColumns = {"C_OutPay_Cash", "C_OutPay_Credit", "R_OutPay_Cash", "R_OutPay_Credit",
                                    "S_OutPay_Cash", "S_OutPay_Credit", "P_OutPay_Cash", "P_OutPay_Credit",
                                    "MiPay",         "Point",           "PrePay"};

// A source of the takings and the key of its rows: the day, or the month.
struct TakingsSource {
    const char* table;
    // date is the column the period filters on; day and month are the key columns of the daily and
    // monthly lines.
    const char* date;
    const char* day;
    const char* month;
};

const TakingsSource ClinicRows{"Clinic", "GDate", "GDate", "GMonth"};
const TakingsSource RegistryRows{"Registry", "GDate", "GDate", "GMonth"};
// Used-up packages count on the day they were sold.
const TakingsSource UsedRegistryRows{"UsedRegistry", "RDate", "RDate", "RMonth"};
const TakingsSource SalesRows{"Sales", "GDate", "GDate", "GMonth"};

// One grouped sum of the takings: the source's rows of a kind (any when null) paid in one way, one
// of their fields summed into a column, added or taken off.
struct TakingsSum {
    const TakingsSource* source;
    const char* gjong;
    const char* payGubun;
    // field is summed from the rows into column, one of TakingsColumns; sign 1 adds and -1 takes
    // off.
    const char* field;
    const char* column;
    double sign;
};

// Several sums may feed one column: MiPay gathers receivables from every source, and receivables
// paid lower it.
const TakingsSum TakingsSums[] = {
    {&ClinicRows, "후불", "현금", "InPay", "C_OutPay_Cash", 1},
    {&ClinicRows, "후불", "카드", "InPay", "C_OutPay_Credit", 1},
    {&ClinicRows, "후불", "적립사용", "OutPay", "Point", 1},
    {&ClinicRows, "후불", "미수", "MiPay", "MiPay", 1},
    {&ClinicRows, "정액", "정액", "OutPay", "PrePay", 1},
    {&RegistryRows, nullptr, "현금", "InPay", "R_OutPay_Cash", 1},
    {&RegistryRows, nullptr, "현금", "MiPay", "MiPay", 1},
    {&RegistryRows, nullptr, "신용카드", "InPay", "R_OutPay_Credit", 1},
    {&RegistryRows, nullptr, "신용카드", "MiPay", "MiPay", 1},
    {&UsedRegistryRows, nullptr, "현금", "InPay", "R_OutPay_Cash", 1},
    {&UsedRegistryRows, nullptr, "현금", "MiPay", "MiPay", 1},
    {&UsedRegistryRows, nullptr, "신용카드", "InPay", "R_OutPay_Credit", 1},
    {&UsedRegistryRows, nullptr, "신용카드", "MiPay", "MiPay", 1},
    {&SalesRows, "판매", "현금", "InPay", "S_OutPay_Cash", 1},
    {&SalesRows, "판매", "카드", "InPay", "S_OutPay_Credit", 1},
    {&SalesRows, "판매", "미수", "MiPay", "MiPay", 1},
    {&SalesRows, "판매", "적립사용", "OutPay", "Point", 1},
    {&SalesRows, "정액", "현금", "InPay", "P_OutPay_Cash", 1},
    {&SalesRows, "정액", "카드", "InPay", "P_OutPay_Credit", 1},
    {&SalesRows, "판매", "정액", "OutPay", "PrePay", 1},
    // A receivable paid is takings of its day and lowers the receivables.
    {&SalesRows, "입금", "현금", "InPay", "S_OutPay_Cash", 1},
    {&SalesRows, "입금", "현금", "InPay", "MiPay", -1},
    {&SalesRows, "입금", "카드", "InPay", "S_OutPay_Credit", 1},
    {&SalesRows, "입금", "카드", "InPay", "MiPay", -1},
};

QString takingsCondition(const TakingsSum& sum)
{
    // The first clinic sum gives (Gjong="후불") AND (PayGubun="현금"); a registry sum, which has no
    // kind, gives only the PayGubun test.
    QString condition = QString("(PayGubun=\"%1\")").arg(QString::fromUtf8(sum.payGubun));
    if (sum.gjong)
        condition = QString("(Gjong=\"%1\") AND ").arg(QString::fromUtf8(sum.gjong)) + condition;
    return condition;
}

// The rows of one source that some sum takes, each with its key and, per sum of the source, the
// field it sums or NULL where the row is not of the sum's kind and payment.
QString takingsStatement(const TakingsSource& source, const QString& key, const QList<const TakingsSum*>& sums)
{
    QStringList values;
    QStringList conditions;
    for (const TakingsSum* sum : sums) {
        const QString condition = takingsCondition(*sum);
        // A CASE without ELSE yields NULL for a row not of this sum, and buildTakings skips it; a
        // matching row whose field is NULL counts 0.
        values << "CASE WHEN " + condition + " THEN IFNULL(" + sum->field + ", 0) END";
        // Equal conditions are listed once: the registry's cash InPay and cash MiPay sums share
        // one test.
        if (!conditions.contains(condition))
            conditions << condition;
    }
    const QString date = source.date;
    // For daily registry rows this reads SELECT GDate, CASE ..., ... FROM Registry WHERE (GDate >=
    // :sDate AND GDate <= :eDate) AND (test OR test).
    return "SELECT " + key + ", " + values.join(", ") + " FROM " + source.table + " WHERE (" + date +
           " >= :sDate AND " + date + " <= :eDate) AND (" + conditions.join(" OR ") + ")";
}

// Each sum's grouped query merged by key, added up here in one pass over the rows: a grouped query
// of the engine would sort every row of ten years first.
ComputedReport buildTakings(const QString& start, const QString& end, bool monthly)
{
    QHash<QString, std::array<double, 11>> sums;
    for (const TakingsSource* source : {&ClinicRows, &RegistryRows, &UsedRegistryRows, &SalesRows}) {
        QList<const TakingsSum*> of;
        QList<int> columns;
        for (const TakingsSum& sum : TakingsSums)
            if (sum.source == source) {
                of << &sum;
                // Each sum's index among the 11 figures. of and columns stay in step: item i of
                // each belongs to result column i + 1.
                columns << int(TakingsColumns.indexOf(sum.column));
            }
        db::Statement rows(Dm->Database.Handle(),
                           db::ToSqlite(takingsStatement(*source, monthly ? source->month : source->day, of)));
        for (int i = 1; i <= rows.ParameterCount(); ++i)
            rows.Bind(i, rows.ParameterName(i) == ":sDate" ? start : end);
        while (rows.Step()) {
            const QString key = rows.Column(0).toString();
            // Rows without a key are left out.
            if (key.isEmpty())
                continue;
            // A new key starts at eleven zeros, as operator[] value-initialises the array.
            std::array<double, 11>& figures = sums[key];
            for (int i = 0; i < of.size(); ++i)
                if (const QVariant v = rows.Column(i + 1); !v.isNull())
                    figures[columns[i]] += of[i]->sign * v.toDouble();
        }
    }
    // Keys as the scratch table keeps them, in its order.
    const int keyWidth = Dm->DbTemp->FieldByName("Gdate").Size();
    std::map<QString, std::array<double, 11>> days;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        std::array<double, 11>& figures = days[cp949::cut(it.key(), keyWidth)];
        for (int c = 0; c < 11; ++c)
            figures[c] += it.value()[c];
    }
    QList<QVariantList> rows;
    for (const auto& [day, figures] : days) {
        QVariantList row{day};
        for (double f : figures)
            row << f;
        rows << row;
    }
    // Gdate comes first, then the eleven figures in TakingsColumns order, matching each row.
    refill(*Dm->DbTemp, QStringList{"Gdate"} + TakingsColumns, rows);

    const QString cash = "C_OutPay_Cash + R_OutPay_Cash + S_OutPay_Cash + P_OutPay_Cash";
    const QString credit = "C_OutPay_Credit + R_OutPay_Credit + S_OutPay_Credit + P_OutPay_Credit";
    // Cash and Credit add the four sources' cash and card columns. totalpay adds both with MiPay
    // and Point and leaves PrePay out.
    const QString statement = "Select Gdate," + TakingsColumns.join(",") + ",(" + cash + ") as Cash,(" + credit +
                              ") as Credit,(" + cash + " + " + credit + " + mipay + Point) as totalpay from Temp\nORDER BY Gdate";
    show(statement,
         {{"Gdate", monthly ? "연월" : "월일"},
          {"C_OutPay_Cash", "크리닉[현금]"},
          {"C_OutPay_Credit", "크리닉[카드]"},
          {"R_OutPay_Cash", "등록[현금]"},
          {"R_OutPay_Credit", "등록[카드]"},
          {"S_OutPay_Cash", "판매[현금]"},
          {"S_OutPay_Credit", "판매[카드]"},
          {"P_OutPay_Cash", "정액[현금]"},
          {"P_OutPay_Credit", "정액[카드]"},
          {"Cash", "현금 합계"},
          {"Credit", "카드 합계"},
          {"MiPay", "미수금액"},
          {"Point", "적립사용금"},
          {"PrePay", "정액사용금"},
          {"TotalPay", "매출 합계"}});
    // Each figure's sum over the lines, and the totals added up as the statement adds them.
    std::array<double, 11> total{};
    // The footers come from the in-memory lines, not from the table, using the same additions as
    // the statement.
    for (const auto& [day, figures] : days)
        for (int c = 0; c < 11; ++c)
            total[c] += figures[c];
    // sum looks a column up by name among the totals.
    const auto sum = [&](const char* column) { return total[TakingsColumns.indexOf(column)]; };
    const double cashTotal = sum("C_OutPay_Cash") + sum("R_OutPay_Cash") + sum("S_OutPay_Cash") + sum("P_OutPay_Cash");
    const double creditTotal =
        sum("C_OutPay_Credit") + sum("R_OutPay_Credit") + sum("S_OutPay_Credit") + sum("P_OutPay_Credit");
    // The Gdate footer carries a title instead of a sum; the other fourteen carry sums.
    ComputedReport report{statement, {{"Gdate", "합계"}}};
    for (int c = 0; c < 11; ++c)
        report.footers.append({TakingsColumns[c], {}, total[c]});
    report.footers.append({"Cash", {}, cashTotal});
    report.footers.append({"Credit", {}, creditTotal});
    report.footers.append({"totalpay", {}, cashTotal + creditTotal + sum("MiPay") + sum("Point")});
    return report;
}

// --- Staff incentives ----------------------------------------------------------------------------

// One source of the incentive lines: its rows of the period, read as the line's date, content and
// amount; `kind` narrows the rows.
struct IncentiveSource {
    // table is a member pointer into the data module, resolved against Dm when the report runs.
    db::Table* TDm::*table;
    const char* alias;
    const char* gdate;
    const char* gjong;
    // gdate is the date listed, content and amount are the fields read, and kind is an extra
    // filter or null.
    const char* content;
    const char* amount;
    const char* kind;
};

// Lines come in this order of sources, with each source's rows ordered by its No.
const IncentiveSource IncentiveSources[] = {
    {&TDm::DbSales, "S", "GDate", "정액등록", "SangpumName", "InPay", "(S.Gjong = \"정액\")"},
    {&TDm::DbRegistry, "R", "GDate", "선불등록", "ClinicName", "OutPay", nullptr},
    // Used up in the period, listed on the day it was sold.
    {&TDm::DbUsedRegistry, "R", "RDate", "선불등록", "ClinicName", "OutPay", nullptr},
    {&TDm::DbClinic, "C", "GDate", "크리닉", "ClinicName", "OutPay", nullptr},
    {&TDm::DbSales, "S", "GDate", "상품판매", "SangpumName", "OutPay", "(S.Gjong <> \"정액\")"},
};

}

ComputedReport BuildDailyTakings(const QString& start, const QString& end)
{
    return buildTakings(start, end, false);
}

ComputedReport BuildMonthlyTakings(const QString& start, const QString& end)
{
    return buildTakings(start, end, true);
}

ComputedReport BuildIncentiveReport(const QString& start, const QString& end, const QString& staff)
{
    // With no staff member chosen, the result is closed and an empty report is returned, so the
    // screen adds no staff line.
    if (staff.isEmpty()) {
        Dm->QrAnalyze->Close();
        return {};
    }
    return OpenIncentiveReport(start, end, staff);
}

ComputedReport OpenIncentiveReport(const QString& start, const QString& end, const QString& staff)
{
    QList<QVariantList> lines;
    for (const IncentiveSource& source : IncentiveSources) {
        const db::Table& table = *(Dm->*source.table);
        const QString a = source.alias;
        // The name exactly as stored: a longer name cut to a column's width is another member's.
        QString sql = "SELECT " + a + ".Gono, " + a + "." + source.gdate + ", " + a + "." + source.content + ", " + a +
                      "." + source.amount + ", " + a + ".DamdangPay, G.Name from " + table.TableName() + " " + a +
                      ", Gomast G WHERE (" + a + ".Gono = G.Gono) AND (" + a + ".GDate >= :sDate) AND (" + a +
                      ".GDate <= :eDate) AND (" + a + ".Damdang = :Damdang) AND (" + a + ".DamdangPay > 0)";
        // Only rows with an incentive above zero are kept, for the staff member that grouped binds
        // as :Damdang.
        if (source.kind)
            sql += QString(" AND ") + source.kind;
        // Row columns are Gono, date, content, amount, DamdangPay and Name. They are reordered to
        // the scratch table's column list below, with the source's kind as Gjong.
        for (const QVariantList& row : grouped(sql + " ORDER BY " + a + ".No", start, end, {{"Damdang", staff}}))
            lines << QVariantList{row[1], row[0], row[5], QString::fromUtf8(source.gjong), row[2], row[3], row[4]};
    }
    refill(*Dm->DbDamdangTmp, {"Gdate", "Gono", "Name", "Gjong", "ClinicName", "OutPay", "DamdangPay"}, lines);
    const QString statement = " select * from Damdangtmp\nORDER BY No";
    show(statement, {{"No", nullptr},
                                                    {"Gdate", "월일"},
                                                    {"Gono", "고객번호"},
                                                    {"Name", "고객성명"},
                                                    {"Gjong", "구분"},
                                                    {"ClinicName", "내 용"},
                                                    {"Outpay", "금액"},
                                                    {"DamdangPay", "인센티브"}});
    // The footer sums come from the lines written: amount from OutPay and incentive from
    // DamdangPay.
    double amount = 0, incentive = 0;
    for (const QVariantList& line : lines) {
        amount += line[5].toDouble();
        incentive += line[6].toDouble();
    }
    // ClinicName's footer shows a title, and the two amount columns show their sums.
    return {statement, {{"ClinicName", "합계"}, {"OutPay", {}, amount}, {"DamdangPay", {}, incentive}}};
}

ComputedReport BuildProductSummary(const QString& start, const QString& end)
{
    struct Line {
        QString name;
        qint64 sold = 0;
        double pay = 0;
        qint64 issued = 0;
    };
    // Keyed by the code as a number, so the lines come in numeric code order.
    std::map<qint64, Line> products;
    // The rows are added up per product code before the product is joined: the figures of grouping
    // the joined rows by code and name, as a code names one product, without looking the product up
    // for every row of ten years.
    for (const QVariantList& row :
         grouped("SELECT S.Code, S.Name, C.Su1, C.Pay FROM Sangpum as S, (SELECT Code, Count(Code) as Su1, "
                 "SUM(OutPay) as Pay FROM Sales WHERE (Gdate >= :sDate AND Gdate <= :eDate) GROUP BY Code) as C "
                 "WHERE (S.Code = C.Code)",
                 start, end))
        products[row[0].toLongLong()] = {row[1].toString(), row[2].toLongLong(), std::round(row[3].toDouble()), 0};
    for (const QVariantList& row :
         grouped("SELECT S.Code, S.Name, O.Su2 FROM Sangpum as S, (SELECT Code, SUM(Su) as Su2 FROM SangpumOut "
                 "WHERE (Gdate >= :sDate AND Gdate <= :eDate) GROUP BY Code) as O WHERE (S.Code = O.Code)",
                 start, end)) {
        // A product issued but not sold gets a line with zero sales. A product already present
        // keeps its sales and name and only takes the issued count.
        auto [line, added] = products.try_emplace(row[0].toLongLong(), Line{row[1].toString()});
        line->second.issued = row[2].toLongLong();
    }
    QList<QVariantList> rows;
    for (const auto& [code, line] : products)
        rows << QVariantList{code, line.name, line.sold, line.pay, line.issued};
    // A product found by neither query gets no line.
    refill(*Dm->DbTemp1, {"Code", "Name", "Su1", "Pay", "Su2"}, rows);
    const QString statement = "Select * from Temp1\nORDER BY Code";
    show(statement, {{"Code", "상품코드"}, {"Name", "상품명"}, {"Su1", "판매수량"}, {"Pay", "판매금액"}, {"Su2", "출고수량"}});
    // This report has no footers.
    return {statement, {}};
}
