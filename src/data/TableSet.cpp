/*
 * Declares the layout of every table the shop's database holds and answers lookups over those
 * declarations. BuildTableSet fills the list once, behind the function-local static in TableSet,
 * so every caller shares one list and the pointers that FindTableDef and FindFieldDef return stay
 * valid for the whole run. ShopFileTables appends the package-link table to a copy of that list,
 * and SetupDefaultRow supplies the values a newly created Setup table receives, keyed by the field
 * names declared here.
 */
#include "data/TableSet.h"

#include "platform/ProgramFolder.h"

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

namespace {

// Field helpers: only Str takes a size; the others give a name and type and leave FieldDef's later
// members at their defaults.
FieldDef Str(const char* name, int size) { return {name, FieldType::String, size}; }
FieldDef Int(const char* name) { return {name, FieldType::Integer}; }
FieldDef Flt(const char* name) { return {name, FieldType::Float}; }
// uDm.cpp's DeclareFields makes every AutoInc field read-only and shows it only for Account.
FieldDef Auto(const char* name) { return {name, FieldType::AutoInc}; }
FieldDef Bool(const char* name) { return {name, FieldType::Boolean}; }
// Gomast's Memo is the only Memo field and Damdang's Photo the only Blob field of the set.
FieldDef Memo(const char* name) { return {name, FieldType::Memo}; }
FieldDef Blob(const char* name) { return {name, FieldType::Blob}; }

// FindTableDef matches table names and FindFieldDef field names without regard to case and return
// the first match, so a second entry that differs from an earlier one only in case would never be
// found.
QList<TableDef> BuildTableSet()
{
    // Each entry gives the table's name, its fields in column order, a list of field names, then
    // its named indexes, each with its fields and a second field list; Account, Clinic, Gomast,
    // Sales, SangpumIn and SangpumOut carry one more list. Basic, Setup and User leave the first
    // list empty, while Sangpum, Temp and Temp1 name a non-AutoInc field there. Index names repeat
    // across tables (ICODE, IGONO). uDm.cpp opens Clinic, Sales, UsedRegistry and InoutChk by
    // index names declared here, and its caption, hidden, format and width maps name fields as
    // spelt here, so a rename must be made in both places.
    return {
        {"Account",
         {Auto("Num"), Str("GDate", 10), Str("GaejungCode", 4), Str("GaejungName", 30), Str("InOutText", 30),
          Flt("Inpay"), Flt("Outpay"), Flt("Janpay")},
         {"Num"},
         {{"iGDate", {"GDate", "Num"}, {}}, {"iGaejungcode", {"GaejungCode"}, {}}},
         {{"GDate", "Num"}}},
        {"Barcode",
         {Auto("No"), Str("Barcode", 20), Str("Danga", 20), Str("SangpumName", 20)},
         {"No"},
         {}},
        {"Basic",
         {Str("FulltimeIn", 10), Str("FulltimeOut", 10), Str("HalfTimeIn", 10), Str("HalfTimeOut", 10)},
         {},
         {}},
        {"Clinic",
         {Auto("No"), Str("Gono", 16), Str("GDate", 10), Str("GTime", 8), Str("GWeek", 8), Str("GMonth", 8),
          Str("Gjong", 10), Str("Code", 10), Str("ClinicName", 20), Flt("OutPay"), Flt("InPay"), Flt("MiPay"),
          Flt("BonusPoint"), Str("PayGubun", 10), Str("Damdang", 10), Flt("DamdangPay"), Str("Bigo", 120)},
         {"No"},
         {{"IGONO_GDATE", {"Gono", "GDate", "GTime"}, {"GDate", "GTime"}}},
         {{"GDate"}}},
        {"Clinicstyle",
         {Auto("No"), Int("code"), Str("Name", 30), Flt("Pay"), Int("Su"), Flt("SetPay"), Flt("Damdang")},
         {"No"},
         {{"Iname", {"Name"}, {}}, {"Icode", {"code"}, {}}}},
        {"ClinicTemp2",
         {Auto("No"), Str("Gjong", 10), Int("Code"), Str("ClinicName", 20), Flt("OutPay"), Flt("Jancnt"),
          Str("Damdang", 10), Flt("DamdangPay"), Str("Bigo", 120)},
         {"No"},
         {{"ICODE", {"Code"}, {}}}},
        {"Company",
         {Auto("No"), Int("Code"), Str("Sangho", 30), Str("SaNo", 12), Str("Name", 10), Str("Tel", 15),
          Str("Fax", 15), Str("Damdang", 15), Str("HandPhone", 15), Flt("JanPay")},
         {"No"},
         {{"ICode", {"Code"}, {}}}},
        {"Damdang",
         {Auto("No"), Int("code"), Str("Name", 20), Str("InDate", 10), Str("OutDate", 10), Str("Tel", 20),
          Str("HandPhone", 20), Str("Juso1", 30), Str("Juso2", 30), Bool("Status"), Blob("Photo")},
         {"No"},
         {{"ICode", {"code"}, {}}}},
        {"DamdangTmp",
         {Auto("No"), Str("Gdate", 10), Str("Gono", 16), Str("Name", 20), Str("Gjong", 10), Str("ClinicName", 20),
          Flt("OutPay"), Flt("DamdangPay")},
         {"No"},
         {}},
        {"GAEJUNG",
         {Auto("No"), Str("GaejungCode", 4), Str("GaejungName", 30), Str("InorOut", 10)},
         {"No"},
         {{"iGaejungCode", {"GaejungCode"}, {}}}},
        {"Gomast",
         {Auto("No"),           Str("Gono", 16),       Str("Name", 20),     Str("NameEng", 20),
          Str("Juno", 14),      Str("BirthDay", 10),   Str("bEm", 2),       Str("ybirthDay", 10),
          Str("Sex", 2),        Int("Nai"),            Str("Post1", 8),     Str("Juso11", 60),
          Str("Juso12", 60),    Str("Tel1", 15),       Str("Handphone", 14), Str("Post2", 8),
          Str("Juso21", 60),    Str("Juso22", 60),     Str("Jikup", 20),    Str("Company", 30),
          Str("Jikwi", 10),     Str("Buseo", 20),      Str("Tel2", 14),     Str("Fax", 14),
          Str("VisitMotive", 20), Str("Chuimi", 40),   Flt("Incount"),      Flt("IssueCnt"),
          Flt("Outpay"),        Flt("MiPay"),          Flt("BonusJanPay"),  Str("FirstDate", 10),
          Str("LastDate", 10),  Str("Dmyn", 8),        Str("Dmto", 4),      Str("MarryDay", 10),
          Str("mEm", 2),        Str("yMarryday", 10),  Str("Damdang", 10),  Str("Email", 30),
          Str("Imgpath", 255),  Memo("Memo")},
         {"No"},
         {{"IGONO", {"Gono"}, {}}, {"INAME", {"Name"}, {}}},
         {{"Gono"}}},
        {"InoutChk",
         {Auto("No"), Int("Code"), Str("Name", 20), Str("Gdate", 10), Str("Gweek", 10), Str("GMonth", 20),
          Str("GInTime", 20), Str("GOutTime", 20), Flt("WorkTime"), Flt("Workhour"), Flt("Overhour"),
          Flt("OverTime"), Str("GInStatus", 10), Str("GOutStatus", 10)},
         {"No"},
         {{"Icode", {"Code"}, {}}, {"IGdate", {"Gdate"}, {}}}},
        {"Registry",
         {Auto("No"), Str("Gono", 16), Str("GDate", 10), Str("GTime", 8), Str("GWeek", 8), Str("GMonth", 8),
          Int("Code"), Str("ClinicName", 20), Int("OutCnt"), Int("JanCnt"), Str("Damdang", 20), Flt("Damdangpay"),
          Flt("OutPay"), Flt("InPay"), Flt("MiPay"), Str("PayGubun", 10)},
         {"No"},
         {{"ICode", {"Code"}, {}}, {"IGONO", {"Gono"}, {}}}},
        {"Sales",
         {Auto("No"), Str("Gono", 16), Str("GDate", 20), Str("GMonth", 20), Int("Code"), Str("Gjong", 10),
          Str("Barcode", 20), Str("SangpumName", 30), Flt("OutPay"), Flt("InPay"), Flt("MiPay"), Flt("BonusPoint"),
          Str("Paygubun", 10), Str("Damdang", 20), Flt("Damdangpay")},
         {"No"},
         {{"IGono_GDate", {"Gono", "GDate"}, {"GDate"}}},
         {{"GDate"}}},
        {"SalesTemp2",
         {Auto("No"), Int("Code"), Str("Gjong", 10), Str("Barcode", 20), Str("SangpumName", 30), Flt("OutPay"),
          Str("Damdang", 10), Flt("Damdangpay")},
         {"No"},
         {{"ICODE", {"Code"}, {}}}},
        {"Sangpum",
         {Int("Code"), Str("BarCode", 15), Str("Name", 40), Flt("OutPay"), Flt("LastInPay"), Flt("Jaego"),
          Flt("Jukjung"), Bool("prnstatus")},
         {"Code"},
         {{"IName", {"Name"}, {}}, {"IBarcode", {"BarCode"}, {}}}},
        {"SangpumIn",
         {Auto("No"), Str("GDate", 20), Str("GMonth", 20), Int("Companycode"), Str("CompanyName", 30),
          Int("SangpumCode"), Str("BarCode", 20), Str("SangpumName", 30), Int("Su"), Flt("Danga"), Flt("SumPay")},
         {"No"},
         {{"ICOMPANYCODE_GDATE", {"Companycode", "GDate"}, {}}},
         {{"GDate"}}},
        {"SangpumOut",
         {Auto("No"), Str("GDate", 20), Str("GMonth", 20), Int("Code"), Str("BarCode", 20), Str("SangpumName", 30),
          Int("Su")},
         {"No"},
         {{"IGDATE", {"GDate"}, {}}},
         {{"GDate"}}},
        {"SangpumInTmp",
         {Auto("No"), Int("Code"), Str("BarCode", 20), Str("Name", 30), Int("Su"), Flt("Danga"), Flt("SumPay"),
          Flt("SalePay"), Bool("prnstatus")},
         {"No"},
         {{"ICODE", {"Code"}, {}}}},
        {"SangpumOutTmp",
         {Auto("No"), Int("Code"), Str("BarCode", 20), Str("SangpumName", 30), Int("Su")},
         {"No"},
         {{"ICode", {"Code"}, {}}}},
        // BackupPath holds a whole folder path, which 30 bytes would cut short; it takes 255 like Imgpath.
        {"Setup",
         {Auto("No"), Str("Reader", 10), Str("Port", 4), Flt("ReadStart"), Flt("ReadEnd"), Flt("SaleCash"),
          Flt("SaleCredit"), Flt("ClinicCash"), Flt("ClinicCredit"), Int("BirthChk"), Int("MarryChk"),
          Str("BackupDate", 10), Str("BackupPath", 255), Int("BackupChk"), Int("yhour"), Str("Title", 64)},
         {},
         {}},
        {"Emoticon",
         {Auto("Num"), Int("Gubun"), Str("aText", 80)},
         {"Num"},
         {}},
        {"Temp",
         {Str("Gdate", 10), Flt("C_OutPay_Cash"), Flt("C_OutPay_Credit"), Flt("R_OutPay_Cash"),
          Flt("R_OutPay_Credit"), Flt("S_OutPay_Cash"), Flt("S_OutPay_Credit"), Flt("P_OutPay_Cash"),
          Flt("P_OutPay_Credit"), Flt("MiPay"), Flt("Point"), Flt("PrePay")},
         {"Gdate"},
         {}},
        {"Temp1",
         {Int("Code"), Str("Name", 30), Int("Su1"), Flt("Pay"), Int("Su2")},
         {"Code"},
         {}},
        {"UsedRegistry",
         {Auto("No"), Str("Gono", 16), Str("GDate", 10), Str("RDate", 10), Str("RTime", 8), Str("RWeek", 8),
          Str("RMonth", 8), Int("Code"), Str("ClinicName", 20), Int("OutCnt"), Int("JanCnt"), Str("Damdang", 16),
          Flt("Damdangpay"), Flt("OutPay"), Flt("InPay"), Flt("MiPay"), Str("PayGubun", 10)},
         {"No"},
         {{"IGONO_GDate", {"Gono", "GDate"}, {"GDate"}}}},
        {"User",
         {Auto("No"), Str("Sangho", 40), Str("SaNo", 12), Str("Uptae", 30), Str("Jongmok", 30), Str("Name", 10),
          Str("Post", 7), Str("Juso1", 40), Str("Juso2", 40), Str("Juso", 26), Str("Tel", 14), Str("Fax", 14)},
         {},
         {}},
        {"Yeyak",
         {Auto("No"), Str("Name", 20), Str("Tel", 20), Str("Handphone", 20), Str("GDate", 10),
          Str("ClinicName", 30), Str("Damdang", 10), Str("YDate", 10), Str("YTime", 10), Str("YWeek", 10),
          Str("Bigo", 30)},
         {"No"},
         {}},
        {"UserList",
         {Auto("Num"), Str("dName", 20), Str("Passwd", 20), Str("Level", 10)},
         {"Num"},
         {}},
        {"Zipcode",
         {Auto("Num"), Str("Zipcode", 6), Str("Sido", 4), Str("Gugun", 15), Str("Dong", 25), Str("Ri", 30),
          Str("Bunji", 20), Str("iland", 30), Str("abulk", 30)},
         {"Num"},
         {{"Idong", {"Dong"}, {}}}},
    };
}

}

// Built on the first call; the language runs this initialization once even when threads race, and
// the list lives until exit, so references and element pointers handed out stay valid.
const QList<TableDef>& TableSet()
{
    static const QList<TableDef> tables = BuildTableSet();
    return tables;
}

const TableDef& PackageLinkTableDef()
{
    // Kept out of TableSet, so FindTableDef returns null for "ClinicTempUse" and anything that
    // walks only TableSet never sees it.
    static const TableDef table{"ClinicTempUse", {Int("LineNo"), Int("RegistryNo")}, {"LineNo"}, {}};
    return table;
}

const QList<TableDef>& ShopFileTables()
{
    // A copy of the 29 declarations plus the link table, 30 entries, built once on the first call.
    static const QList<TableDef> tables = TableSet() + QList<TableDef>{PackageLinkTableDef()};
    return tables;
}

const TableDef* FindTableDef(const QString& name)
{
    QString bare = name;
    // Example: "Gomast.DB" loses ".DB" and matches Gomast; "Gomast.db.db" loses only one suffix
    // and finds nothing.
    if (bare.endsWith(".db", Qt::CaseInsensitive))
        bare.chop(3);
    // Linear search over the 29 entries of TableSet.
    for (const TableDef& table : TableSet()) {
        if (table.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

const FieldDef* FindFieldDef(const TableDef& table, const QString& name)
{
    // The pointer refers into the table's own field list, so it is valid as long as that TableDef
    // lives, which for entries of TableSet is the whole run.
    for (const FieldDef& field : table.fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// Values go by field name, not by position. Float fields get double literals and Integer fields
// int ones, matching their declared types; "KBTYPE" fits Reader's 10 and "NONE" fills Port's 4
// exactly. BackupDate is today's date in yyyy-MM-dd form with zero-padded month and day.
QList<QPair<QString, QVariant>> SetupDefaultRow(const QDate& today)
{
    return {
        {"Reader", QString("KBTYPE")},
        {"Port", QString("NONE")},
        {"ReadStart", 1.0},
        {"ReadEnd", 5.0},
        {"SaleCash", 10.0},
        {"SaleCredit", 5.0},
        {"ClinicCash", 10.0},
        {"ClinicCredit", 5.0},
        {"BirthChk", 1},
        {"MarryChk", 1},
        {"BackupDate", today.toString("yyyy-MM-dd")},
        {"BackupPath", ProgramFile("Backup")},
        {"BackupChk", 0},
        {"yhour", 30},
        {"Title", QString("")},
    };
}
