/*
 * Builds the data module TDm: one table component and data source for each entry of TableSpecs,
 * their orders and master links, a set of queries with their sources, and an in-memory table, all
 * made through components_. After each declared table opens, DeclareFields applies display
 * settings from the caption, hidden, format and width maps kept here, keyed by the table's file
 * name without its extension. The constructor opens every table and only then sets the globals
 * DataPath and ImagesPath; NextCode works through the global Dm, which must point at a constructed
 * module first.
 */
#include "data/uDm.h"

#include <QHash>

#include <algorithm>

// Both stay empty until a TDm has been constructed; ImagesPathOf gives ImagesPath a trailing
// separator when the data folder's last part is Data, which PhotoPath needs since it appends the
// file name directly.
QString DataPath;
QString ImagesPath;
// NextCode dereferences this, so it must point at a constructed module before that call.
TDm* Dm = nullptr;

namespace {

using db::FieldType;

// How one table component opens: its file, its order, its master and whether it declares its fields.
struct TableSpec {
    // Pointers to TDm members, so one list can fill and wire every named table without code per
    // table.
    db::Table* TDm::*member;
    // Null for a table without a master; otherwise passed with masterFields to SetMasterSource.
    db::Table* TDm::*master;
    TDataSource* TDm::*source;
    const char* file;
    // indexName and indexFields are empty strings when unused; the constructor reads their first
    // character, so neither may be null.
    const char* indexName;
    const char* indexFields;
    const char* masterFields;
    // Only declared tables get DeclareFields after each open.
    bool declared;
};

using Pairs = QList<QPair<QString, QString>>;

// Captions by table key and field name; a name that finds no field in the open table is skipped.
const QHash<QString, Pairs>& Captions()
{
    static const QHash<QString, Pairs> captions = {
        {"Clinic",
         {{"GDate", "월일"}, {"GTime", "시간"}, {"GWeek", "요일"}, {"Gjong", "구분"}, {"ClinicName", "크리닉명"},
          {"OutPay", "금액"}, {"InPay", "입금액"}, {"MiPay", "미수금액"}, {"BonusPoint", "적립금액"},
          {"PayGubun", "결제"}, {"Damdang", "담당자"}, {"DamdangPay", "인센티브"}, {"Bigo", "비고"}}},
        {"Clinicstyle",
         {{"code", "코드"}, {"Name", "크리닉명"}, {"Pay", "금액"}, {"Su", "횟수"}, {"SetPay", "금액/회"},
          {"Damdang", "인센티브"}}},
        {"ClinicTemp2",
         {{"Gjong", "구분"}, {"Code", "코드"}, {"ClinicName", "크리닉명"}, {"OutPay", "금액"}, {"Damdang", "담당자"},
          {"DamdangPay", "인센티브"}, {"Bigo", "비고"}}},
        {"Company",
         {{"Code", "코드"}, {"Sangho", "상호"}, {"SaNo", "사업자번호"}, {"Name", "대표성명"}, {"Tel", "전화번호"},
          {"Fax", "팩스번호"}, {"Damdang", "담당자"}, {"HandPhone", "이동전화"}, {"JanPay", "결재잔금"}}},
        {"Damdang",
         {{"code", "코드"}, {"Name", "성명"}, {"InDate", "입사일"}, {"OutDate", "퇴사일"}, {"Tel", "전화번호"},
          {"HandPhone", "이동전화"}, {"Juso1", "주소1"}, {"Juso2", "주소2"}}},
        {"GAEJUNG", {{"GaejungCode", "계정코드"}, {"GaejungName", "계정명"}, {"InorOut", "구분"}}},
        {"Gomast",
         {{"Gono", "고객번호"},     {"Name", "성명"},          {"NameEng", "영문"},       {"Juno", "주민번호"},
          {"BirthDay", "생일"},     {"bEm", "생"},             {"ybirthDay", "금년생일"}, {"Sex", "성별"},
          {"Nai", "나이"},          {"Post1", "자택우편"},     {"Juso11", "자택주소1"},   {"Juso12", "자택주소2"},
          {"Tel1", "자택전화"},     {"Handphone", "이동전화"}, {"Post2", "직장우편"},     {"Juso21", "직장주소1"},
          {"Juso22", "직장주소2"},  {"Jikup", "직업"},         {"Company", "직장"},       {"Jikwi", "직위"},
          {"Buseo", "부서"},        {"Tel2", "직장전화"},      {"Fax", "팩스번호"},       {"VisitMotive", "방문동기"},
          {"Chuimi", "취미"},       {"Incount", "방문"},       {"IssueCnt", "발급횟수"},  {"Outpay", "매출금액"},
          {"MiPay", "미수금액"},    {"BonusJanPay", "적립금액"}, {"FirstDate", "등록일"}, {"LastDate", "방문일"},
          {"Dmyn", "DM"},           {"Dmto", "발송"},          {"MarryDay", "기념일"},    {"mEm", "기념"},
          {"yMarryday", "금년기념"}, {"Damdang", "담당자"},     {"Email", "이메일"}}},
        {"InoutChk",
         {{"Gdate", "월일"}, {"Gweek", "요일"}, {"GInTime", "출근시간"}, {"GOutTime", "퇴근시간"},
          {"WorkTime", "근무(분)"}, {"Workhour", "근무(시간)"}, {"Overhour", "초과(시간)"}, {"OverTime", "초과(분)"},
          {"GInStatus", "출근"}, {"GOutStatus", "퇴근"}}},
        {"Registry",
         {{"GDate", "등록일"}, {"GTime", "시간"}, {"GWeek", "요일"}, {"Code", "코드"}, {"ClinicName", "크리닉명"},
          {"OutCnt", "등록횟수"}, {"JanCnt", "잔여횟수"}, {"Damdang", "담당자"}, {"Damdangpay", "인센티브"},
          {"OutPay", "금액"}, {"InPay", "입금액"}, {"MiPay", "미수금액"}, {"PayGubun", "입금구분"}}},
        {"Sales",
         {{"GDate", "판매일"}, {"Gjong", "구분"}, {"SangpumName", "상품명"}, {"OutPay", "금액"}, {"InPay", "입금액"},
          {"MiPay", "미수금액"}, {"BonusPoint", "적립금액"}, {"Paygubun", "입금구분"}, {"Damdang", "담당자"},
          {"Damdangpay", "인센티브"}}},
        {"SalesTemp2",
         {{"Code", "코드"}, {"Gjong", "구분"}, {"Barcode", "바코드"}, {"SangpumName", "상품명"}, {"OutPay", "금액"},
          {"Damdang", "담당자"}, {"Damdangpay", "인센티브"}}},
        {"Sangpum",
         {{"Code", "코드"}, {"BarCode", "바코드"}, {"Name", "상품명"}, {"OutPay", "판매가"}, {"LastInPay", "입고가"},
          {"Jaego", "재고"}, {"Jukjung", "적정재고"}, {"prnstatus", "출력"}}},
        {"SangpumIn",
         {{"GDate", "입고일"}, {"SangpumName", "상품명"}, {"Su", "수량"}, {"Danga", "입고가"}, {"SumPay", "합계금액"}}},
        {"SangpumOut",
         {{"GDate", "출고일"}, {"Code", "코드"}, {"BarCode", "바코드"}, {"SangpumName", "상품명"}, {"Su", "수량"}}},
        {"SangpumInTmp",
         {{"Code", "코드"}, {"BarCode", "바코드"}, {"Name", "상품명"}, {"Su", "수량"}, {"Danga", "단가"},
          {"SumPay", "합계"}, {"prnstatus", "인쇄"}}},
        {"SangpumOutTmp", {{"Code", "코드"}, {"BarCode", "바코드"}, {"SangpumName", "상품명"}, {"Su", "수량"}}},
        {"UsedRegistry",
         {{"GDate", "완료일"}, {"RDate", "등록일"}, {"RTime", "시간"}, {"RWeek", "요일"}, {"ClinicName", "크리닉명"},
          {"OutCnt", "등록횟수"}, {"JanCnt", "잔여횟수"}, {"Damdang", "담당자"}, {"Damdangpay", "인센티브"},
          {"OutPay", "금액"}, {"InPay", "입금액"}, {"MiPay", "미수금액"}, {"PayGubun", "입금구분"}}},
        {"UserList", {{"dName", "성명"}, {"Level", "권한"}}},
    };
    return captions;
}

// Applied after the AutoInc rule and the captions, so a listed field is hidden even where that
// rule would show it.
const QHash<QString, QStringList>& HiddenFields()
{
    static const QHash<QString, QStringList> hidden = {
        {"Damdang", {"Status", "Photo"}},
        {"InoutChk", {"code", "Name", "GMonth"}},
        {"SangpumInTmp", {"SalePay"}},
        {"SangpumIn", {"GMonth", "Companycode", "CompanyName", "SangpumCode", "BarCode"}},
        {"Gomast", {"Memo", "imgpath"}},
        {"Clinic", {"Gono", "GMonth", "Code"}},
        {"Registry", {"Gono", "GMonth", "Code"}},
        {"Sales", {"Gono", "GMonth", "Code", "Barcode"}},
        {"UsedRegistry", {"Gono", "RMonth", "Code"}},
        {"ClinicTemp2", {"Code", "Jancnt"}},
        {"SalesTemp2", {"Code", "Barcode"}},
        {"SangpumOut", {"GMonth"}},
        {"SangpumOutTmp", {"BarCode"}},
        {"UserList", {"Passwd"}},
    };
    return hidden;
}

// Number formats that differ from the money format of Float fields; an empty text means no format.
const QHash<QString, Pairs>& SpecialFormats()
{
    // For example SangpumInTmp's Su, an Integer field, gets ",0;-,0", while its SalePay, a Float
    // field, loses the money format through the empty text.
    static const QHash<QString, Pairs> formats = {
        {"InoutChk", {{"WorkTime", ",.00"}, {"Workhour", ",.00"}, {"Overhour", ",.00"}, {"OverTime", ""}}},
        {"Gomast", {{"IssueCnt", ""}}},
        {"ClinicTemp2", {{"Jancnt", ""}}},
        {"SangpumInTmp", {{"SalePay", ""}, {"Su", ",0;-,0"}}},
        {"Clinicstyle", {{"Su", ",0;-,0"}}},
        {"SangpumIn", {{"Su", ",0;-,0"}}},
    };
    return formats;
}

// Display widths; Gomast's address fields get 30 against a declared size of 60.
const QHash<QString, QList<QPair<QString, int>>>& Widths()
{
    static const QHash<QString, QList<QPair<QString, int>>> widths = {
        {"Company", {{"Code", 4}, {"Sangho", 20}}},
        {"Sangpum", {{"Name", 30}}},
        {"Clinicstyle", {{"code", 4}}},
        {"Damdang", {{"code", 5}}},
        {"InoutChk", {{"Gweek", 4}}},
        {"Account", {{"GaejungName", 6}, {"InOutText", 15}}},
        {"GAEJUNG", {{"GaejungName", 10}}},
        {"SangpumIn", {{"GDate", 10}}},
        {"Gomast", {{"Gono", 8}, {"Juso11", 30}, {"Juso12", 30}, {"Juso21", 30}, {"Juso22", 30}}},
        {"Clinic", {{"GWeek", 4}, {"Gjong", 6}}},
        {"Registry", {{"GWeek", 4}}},
        {"Sales", {{"GDate", 10}}},
        {"UsedRegistry", {{"RWeek", 4}}},
        {"SalesTemp2", {{"Barcode", 13}}},
        {"SangpumOut", {{"GDate", 10}}},
    };
    return widths;
}

// The format every Float field of a declared table starts with; SpecialFormats may replace it per
// field.
const QString MoneyFormat = ",0;-,0";

// Text before the first dot: "Clinicstyle.db" gives "Clinicstyle" and "GAEJUNG.DB" gives
// "GAEJUNG". QHash lookups are case-sensitive, so a key must match the maps' spelling exactly.
QString TableKey(const QString& file) { return file.section('.', 0, 0); }

// Captions, visibility, formats and widths of a table that declares its fields.
void DeclareFields(db::Table& table)
{
    const QString key = TableKey(table.TableName());
    for (int i = 0; i < table.FieldCount(); ++i) {
        db::Field& f = table.Fields(i);
        // AutoInc fields are read-only in every declared table and visible only in Account.
        if (f.DataType() == FieldType::AutoInc) {
            f.SetReadOnly(true);
            f.SetVisible(key == "Account");
        }
        if (f.DataType() == FieldType::Float)
            f.SetDisplayFormat(MoneyFormat);
    }
    // Each map is looked up by the table key; a table missing from a map gets an empty list and
    // nothing changes.
    for (const auto& [name, caption] : Captions().value(key))
        if (db::Field* f = table.FindField(name))
            f->SetDisplayLabel(caption);
    for (const QString& name : HiddenFields().value(key))
        if (db::Field* f = table.FindField(name))
            f->SetVisible(false);
    for (const auto& [name, format] : SpecialFormats().value(key))
        if (db::Field* f = table.FindField(name))
            f->SetDisplayFormat(format);
    for (const auto& [name, width] : Widths().value(key))
        if (db::Field* f = table.FindField(name))
            f->SetDisplayWidth(width);
    // The module declares the staff name of a package shorter than the file holds it.
    if (key == "Registry")
        if (db::Field* f = table.FindField("Damdang"))
            f->SetSize(16);
}

// The constructor builds and OpenAllTables opens tables in this order, and each master (Damdang,
// Company, Gomast) comes before the tables linked to it, so a master is open before its details.
// The list has 27 entries: Emoticon and Zipcode of the table set get no component here. Registry
// and SangpumIn take their order from field names instead of an index name.
const QList<TableSpec>& TableSpecs()
{
    static const QList<TableSpec> specs = {
        {&TDm::DbUser, nullptr, &TDm::DsUser, "User.DB", "", "", "", false},
        {&TDm::DbSetup, nullptr, &TDm::DsSetup, "Setup.DB", "", "", "", false},
        {&TDm::DbCompany, nullptr, &TDm::DsCompany, "Company.DB", "", "", "", true},
        {&TDm::DbSangpum, nullptr, &TDm::DsSangpum, "Sangpum.DB", "", "", "", true},
        {&TDm::DbClinicstyle, nullptr, &TDm::DsClinicstyle, "Clinicstyle.db", "", "", "", true},
        {&TDm::DbDamdang, nullptr, &TDm::DsDamdang, "Damdang.DB", "", "", "", true},
        {&TDm::DbInoutChk, &TDm::DbDamdang, &TDm::DsInoutChk, "InoutChk.DB", "Icode", "", "code", true},
        {&TDm::DbBasic, nullptr, &TDm::DsBasic, "Basic.DB", "", "", "", false},
        {&TDm::DbAccount, nullptr, &TDm::DsAccount, "Account.DB", "", "", "", true},
        {&TDm::DbGaejung, nullptr, &TDm::DsGaejung, "GAEJUNG.DB", "", "", "", true},
        {&TDm::DbSangpumIntmp, nullptr, &TDm::DsSangpumIntmp, "SangpumInTmp.DB", "", "", "", true},
        {&TDm::DbSangpumIn, &TDm::DbCompany, &TDm::DsSangpumIn, "SangpumIn.DB", "", "Companycode", "Code", true},
        {&TDm::DbGomast, nullptr, &TDm::DsGomast, "Gomast.DB", "", "", "", true},
        {&TDm::DbClinic, &TDm::DbGomast, &TDm::DsClinic, "Clinic.DB", "IGONO_GDATE", "", "Gono", true},
        {&TDm::DbRegistry, &TDm::DbGomast, &TDm::DsRegistry, "Registry.DB", "", "Gono", "Gono", true},
        {&TDm::DbSales, &TDm::DbGomast, &TDm::DsSales, "Sales.DB", "IGono_GDate", "", "Gono", true},
        {&TDm::DbUsedRegistry, &TDm::DbGomast, &TDm::DsUsedRegistry, "UsedRegistry.DB", "IGONO_GDate", "", "Gono",
         true},
        {&TDm::DbClinicTemp, nullptr, &TDm::DsClinicTemp, "ClinicTemp2.DB", "", "", "", true},
        {&TDm::DbSalesTemp, nullptr, &TDm::DsSalesTemp, "SalesTemp2.DB", "", "", "", true},
        {&TDm::DbYeyak, nullptr, &TDm::DsYeyak, "Yeyak.db", "", "", "", false},
        {&TDm::DbDamdangTmp, nullptr, &TDm::DsDamdangTmp, "DamdangTmp.DB", "", "", "", false},
        {&TDm::DbTemp, nullptr, &TDm::DsTemp, "Temp.DB", "", "", "", false},
        {&TDm::DbSangpumOut, nullptr, &TDm::DsSangpumOut, "SangpumOut.DB", "", "", "", true},
        {&TDm::DbSangpumOutTmp, nullptr, &TDm::DsSangpumOutTmp, "SangpumOutTmp.DB", "", "", "", true},
        {&TDm::DbTemp1, nullptr, &TDm::DsTemp1, "Temp1.DB", "", "", "", false},
        {&TDm::DbUserList, nullptr, &TDm::DsUserList, "UserList.DB", "", "", "", true},
        {&TDm::DbBarcode, nullptr, &TDm::DsBarcode, "Barcode.DB", "", "", "", false},
    };
    return specs;
}

}

// One above the largest code of the table, through the shared QrAnalyze query, which is closed
// before and after, so whatever it held for another caller is gone. Example: codes 3 and 7 give 8.
// The table name is pasted into the SQL text, so it must be a bare table name.
int NextCode(const QString& table)
{
    db::Query& q = *Dm->QrAnalyze;
    q.Close();
    q.SetSQL("Select Max(code) as code from " + table);
    q.Open();
    const int code = q.FieldByName("code").AsInteger() + 1;
    q.Close();
    return code;
}

// Example: "C:/Shop/Data/" loses its trailing slash, splits at the last slash, has last part Data
// and gives "C:/Shop/Images/"; "D:\Shop\data" gives "D:\Shop\Images\". A path whose last part is
// not Data, or that holds no separator, comes back unchanged.
QString ImagesPathOf(const QString& dataPath)
{
    const auto isSeparator = [](QChar c) { return c == '/' || c == '\\'; };
    QString path = dataPath;
    // The size check keeps a lone root separator from being removed.
    while (path.size() > 1 && isSeparator(path.back()))
        path.chop(1);
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (cut < 0 || path.mid(cut + 1).compare("Data", Qt::CaseInsensitive) != 0)
        return dataPath;
    // The separator found at cut is reused, so the result keeps the folder's own separator style
    // and ends with one.
    return path.left(cut + 1) + "Images" + path[cut];
}

TDm::TDm(const QString& dataFolder, QObject* parent) : QObject(parent)
{
    Database.Open(dataFolder);
    // Two passes: the first makes every table and its source, so each master pointer is filled
    // before the second pass sets orders and links.
    for (const TableSpec& spec : TableSpecs()) {
        auto* table = components_.make<db::Table>(Database, spec.file);
        this->*spec.member = table;
        this->*spec.source = components_.make<TDataSource>(table);
        tables_ << table;
        // The handler runs on every open, including the reopens after CloseAllTables, so the
        // display settings come back each time.
        if (spec.declared)
            connect(table, &db::DataSet::AfterOpen, table, [table] { DeclareFields(*table); });
    }
    for (const TableSpec& spec : TableSpecs()) {
        db::Table* table = this->*spec.member;
        if (*spec.indexName)
            table->SetIndexName(spec.indexName);
        if (*spec.indexFields)
            table->SetIndexFieldNames(spec.indexFields);
        if (spec.master)
            table->SetMasterSource(this->*spec.master, spec.masterFields);
    }

    // Makes a query on the module's connection, optionally its data source, and for the
    // analyze-style queries the number-format hook.
    const auto query = [this](TDataSource* TDm::*source, bool analyzeFormat) {
        auto* q = components_.make<db::Query>(Database);
        if (source)
            this->*source = components_.make<TDataSource>(q);
        if (analyzeFormat)
            connect(q, &db::DataSet::AfterOpen, q, [q] { QrAnalyzeAfterOpen(*q); });
        return q;
    };
    QrAnalyze = query(&TDm::DsAnalyze, true);
    QrTotal = query(&TDm::DsTotal, true);
    QrYeyak = query(&TDm::DsYeyak1, true);
    QrYeyakChk = query(&TDm::DsYeyak2, true);
    QrSms = query(&TDm::DsSMS, false);
    QrYeyakTemp1 = query(&TDm::DsYeyakTemp1, false);
    QrYeyakTemp2 = query(&TDm::DsYeyakTemp2, false);
    // DmQuery gets no data source.
    DmQuery = query(nullptr, false);
    // Moving through QrYeyakTemp1's rows re-queries QrYeyakTemp2 for the current row's customer.
    connect(DsYeyakTemp1, &TDataSource::DataChange, this, &TDm::DsYeyakTemp1DataChange);

    // The in-memory table is not in tables_, so OpenAllTables, CloseAllTables and Reread leave it
    // alone, as they do the queries.
    MemTable = components_.make<TMemTable>(Database, QList<db::ColumnInfo>{{"code", FieldType::Integer, 0},
                                                                         {"clinicname", FieldType::String, 20},
                                                                         {"jancnt", FieldType::Integer, 0}});
    MemTable->Open();

    // DataPath and ImagesPath take the new folder only after every table has opened; during the
    // opens they still hold their earlier values.
    OpenAllTables();
    DataPath = dataFolder;
    ImagesPath = ImagesPathOf(DataPath);
}

TDm::~TDm()
{
    // The names of tables that fail to close are not reported here.
    CloseAllTables();
}

// noexcept: an exception escaping CatchUp would end the program. Only the spec tables are
// included.
void TDm::Reread() noexcept
{
    for (db::Table* table : tables_)
        table->CatchUp();
}

void TDm::OpenAllTables()
{
    // The restore closes the connection to put another database file in place.
    if (!Database.IsOpen())
        Database.Open(Database.Folder());
    // Tables open in spec order, masters before their details.
    for (db::Table* table : tables_)
        table->Open();
}

// Every table is tried even after a failure, and the names that did not close are returned; an
// empty list means all closed.
QStringList TDm::CloseAllTables() noexcept
{
    QStringList failed;
    for (db::Table* table : tables_)
        if (!table->Close())
            failed << table->TableName();
    return failed;
}

void TDm::QrAnalyzeAfterOpen(db::DataSet& query)
{
    // Integer and Float fields all get the same display format, replacing any they had; fields of
    // other types keep theirs.
    for (int i = 0; i < query.FieldCount(); ++i) {
        db::Field& f = query.Fields(i);
        if (f.DataType() == FieldType::Float || f.DataType() == FieldType::Integer)
            f.SetDisplayFormat(",0.;-,0.");
    }
}

void TDm::DsYeyakTemp1DataChange()
{
    // A closed or empty QrYeyakTemp1 only closes QrYeyakTemp2, so it never keeps showing an
    // earlier customer's rows.
    if (QrYeyakTemp1->Active() && !QrYeyakTemp1->IsEmpty()) {
        QrYeyakTemp2->Close();
        // The SQL and the parameter are set anew on each change, and the labels are set after
        // Open, once the query's fields exist.
        QrYeyakTemp2->SetSQL("SELECT clinicname, jancnt, Damdang FROM registry WHERE gono = :P0");
        QrYeyakTemp2->ParamByName("P0").SetAsString(QrYeyakTemp1->FieldByName("gono").AsString());
        QrYeyakTemp2->Open();
        QrYeyakTemp2->FieldByName("clinicname").SetDisplayLabel("크리닉명");
        QrYeyakTemp2->FieldByName("jancnt").SetDisplayLabel("잔여횟수");
        QrYeyakTemp2->FieldByName("damdang").SetDisplayLabel("담당명");
    } else {
        QrYeyakTemp2->Close();
    }
}
