/*
 * Builds the fixed list of SQL dialect cases. Each case has a name, the statement as the program
 * writes it, and the text expected once it is rewritten for SQLite. Cases made with rewritten
 * expect a changed text. Cases made with same expect the statement back unchanged except for
 * blanks trimmed at its ends. Most cases are written out by hand, grouped by the screen or report
 * that uses them, and a generated set of takings queries is added after them. The list is built
 * once, on the first call to DialectCases, and is shared through a const reference.
 */
#include "support/DialectCases.h"

namespace {

// Builds a case from three UTF-8 literals: its name, the statement as written, and the text
// expected.
DialectCase rewritten(const char* name, const char* original, const char* expected)
{
    // fromUtf8 keeps the Korean literals, such as the values in Gjong conditions and column
    // aliases, intact in the QStrings.
    return {QString::fromUtf8(name), QString::fromUtf8(original), QString::fromUtf8(expected)};
}

// A statement that SQLite takes as it stands, surrounding blanks aside.
DialectCase same(const char* name, const char* text)
{
    // Starts as a case whose expected text is the original itself, and then changes only the
    // expected side.
    DialectCase c = rewritten(name, text, text);
    // Only the expected text is trimmed, so the original keeps its blanks. " select SUM(SumPay) as
    // pay from Sangpumintmp" expects the same text without the leading space, and "SELECT num,
    // atext  FROM emoticon " loses its trailing blank but keeps the double space inside.
    c.expected = c.expected.trimmed();
    return c;
}

// A short form of fromUtf8 for the Gjong and PayGubun values put into the generated statements.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The grouped sums of the daily and monthly takings: one query per source, kind and payment.
void addTakingsQueries(QList<DialectCase>& cases)
{
    // One generated query family: the source table, the Gjong value to filter on, the PayGubun
    // value, and the column to sum.
    struct Row {
        const char* table;
        const char* gjong;
        const char* payGubun;
        // A null sums selects the paired sum of inpay and MiPay; otherwise only the named column
        // is summed.
        const char* sums;
    };
    // Rows that use this value get no Gjong condition, because the check below tests the string's
    // first character.
    const char* oneSum = "";
    // Eighteen rows. The Registry and UsedRegistry rows filter on PayGubun alone and sum both
    // inpay and MiPay, while the Clinic and Sales rows name a Gjong and a single column. With two
    // grouping keys each, they give 36 cases.
    const Row rows[] = {
        {"Clinic", "후불", "현금", "InPay"},      {"Clinic", "후불", "카드", "InPay"},
        {"Clinic", "후불", "적립사용", "OutPay"}, {"Clinic", "후불", "미수", "MiPay"},
        {"Clinic", "정액", "정액", "OutPay"},     {"Registry", oneSum, "현금", nullptr},
        {"Registry", oneSum, "신용카드", nullptr}, {"UsedRegistry", oneSum, "현금", nullptr},
        {"UsedRegistry", oneSum, "신용카드", nullptr}, {"Sales", "판매", "현금", "InPay"},
        {"Sales", "판매", "카드", "InPay"},       {"Sales", "판매", "미수", "MiPay"},
        {"Sales", "판매", "적립사용", "OutPay"},  {"Sales", "정액", "현금", "InPay"},
        {"Sales", "정액", "카드", "InPay"},       {"Sales", "판매", "정액", "OutPay"},
        {"Sales", "입금", "현금", "InPay"},       {"Sales", "입금", "카드", "InPay"},
    };
    // Counts from 1 as each row is reached, so both cases built from one row share its number in
    // their names.
    int number = 0;
    for (const Row& row : rows) {
        ++number;
        // Only UsedRegistry dates its rows by RDate and RMonth; every other table uses GDate and
        // GMonth.
        const bool used = QString::fromUtf8(row.table) == u"UsedRegistry";
        const QString date = used ? "RDate" : "GDate";
        // Two cases per row: one grouped by the date column and one by the month column. Both
        // still filter on the date column between :sDate and :eDate.
        for (const QString& key : {date, used ? QString("RMonth") : QString("GMonth")}) {
            // For the first row this gives "SUM(InPay) as InPay". For a Registry row it gives
            // "SUM(inpay) as inPay, SUM(MiPay) as MiPay", keeping that mixed case on both sides.
            const QString sums = row.sums ? QString("SUM(%1) as %1").arg(row.sums)
                                          : QString("SUM(inpay) as inPay, SUM(MiPay) as MiPay");
            // The head is the same for the original and the expected text, since only the quoting
            // of the literals that follow differs.
            const QString head = "SELECT " + key + ", " + sums + " FROM " + row.table + " WHERE (" + date +
                                 " >= :sDate AND " + date + " <= :eDate)";
            // Both texts start from the same head and then diverge only in how their string
            // literals are quoted.
            QString original = head, expected = head;
            // The Gjong condition is added only when the row names a Gjong; the Registry and
            // UsedRegistry rows skip it.
            if (*row.gjong) {
                original += " AND (Gjong=\"" + u8(row.gjong) + "\")";
                // The expected text puts the same value in single quotes, the form SQLite reads as
                // a string literal.
                expected += " AND (Gjong='" + u8(row.gjong) + "')";
            }
            // For the first row grouped by GDate, the original ends "AND (Gjong=\"후불\") AND
            // (PayGubun=\"현금\") GROUP BY GDate", and the expected text ends the same way with
            // single quotes.
            original += " AND (PayGubun=\"" + u8(row.payGubun) + "\") GROUP BY " + key;
            expected += " AND (PayGubun='" + u8(row.payGubun) + "') GROUP BY " + key;
            // Names take the form "takings query 1 by GDate" and "takings query 1 by GMonth".
            cases.append({QString("takings query %1 by %2").arg(number).arg(key), original, expected});
        }
    }
}

QList<DialectCase> buildCases()
{
    // The hand-written cases show each rewrite the dialect must make. A quoted path ending in a
    // backslash and a .DB file name becomes the bare table name, and ADD becomes ADD COLUMN.
    // VarChar(n) becomes TEXT(n) and Float becomes REAL, and an ALTER that adds several columns,
    // whether spelled ADD or Add, is split into one ALTER per column, joined by ";\n". A .db or
    // .Db suffix after a table name is dropped along with the quotes around it. Double-quoted
    // string literals become single-quoted, while unquoted Korean aliases and newlines stay as
    // they are.
    QList<DialectCase> cases{
        // Schema upgrade at start: the data folder, a backslash and the file name, quoted.
        rewritten("upgrade Setup Title", R"~(Alter Table "/home/shop/velona/Data\Setup.DB" ADD Title VarChar(64))~",
                  "ALTER TABLE Setup ADD COLUMN Title TEXT(64)"),
        rewritten("upgrade Sales three columns",
                  "Alter Table \"/home/shop/velona/Data\\Sales.DB\" ADD Gjong VarChar(10),\n"
                  "Add Damdang VarChar(20), ADD DamdangPay Float",
                  "ALTER TABLE Sales ADD COLUMN Gjong TEXT(10);\n"
                  "ALTER TABLE Sales ADD COLUMN Damdang TEXT(20);\n"
                  "ALTER TABLE Sales ADD COLUMN DamdangPay REAL"),
        rewritten("upgrade SalesTemp Gjong", R"~(Alter Table "/home/shop/velona/Data\SalesTemp.DB" ADD Gjong VarChar(10))~",
                  "ALTER TABLE SalesTemp ADD COLUMN Gjong TEXT(10)"),
        rewritten("upgrade Gomast imgpath", R"~(Alter Table "/home/shop/velona/Data\gomast.DB" ADD imgpath VarChar(255))~",
                  "ALTER TABLE gomast ADD COLUMN imgpath TEXT(255)"),
        rewritten("upgrade SalesTemp DAMDANG", R"~(Alter Table "/home/shop/velona/Data\SalesTemp.DB" ADD DAMDANG VarChar(10))~",
                  "ALTER TABLE SalesTemp ADD COLUMN DAMDANG TEXT(10)"),

        // Data module: the current reservation's packages.
        same("reservation packages", "SELECT clinicname, jancnt, Damdang FROM registry WHERE gono = :P0"),

        // Customer screen: a customer's rows deleted with the customer; used-up packages moved.
        same("delete customer visits", "DELETE FROM Clinic WHERE Gono = :Gono"),
        same("delete customer sales", "DELETE FROM Sales WHERE Gono = :Gono"),
        same("delete customer packages", "DELETE FROM Registry WHERE Gono = :Gono"),
        same("delete customer used packages", "DELETE FROM UsedRegistry WHERE Gono = :Gono"),
        same("used-up packages", "SELECT * FROM Registry WHERE JanCnt < 1"),
        same("delete used-up packages", "DELETE FROM Registry WHERE JanCnt < 1"),

        // Customer search, number change and post-code look-up.
        same("search by phone", "SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM Gomast WHERE Tel1 LIKE :Text"),
        same("search by mobile", "SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM Gomast WHERE HandPhone LIKE :Text"),
        same("search by name", "SELECT Gono, Name, Tel1, HandPhone, Tel2 FROM Gomast WHERE Name LIKE :Text"),
        same("number change visits", "UPDATE Clinic SET Gono = :NewGono WHERE Gono = :OldGono"),
        same("number change sales", "UPDATE Sales SET Gono = :NewGono WHERE Gono = :OldGono"),
        same("number change packages", "UPDATE Registry SET Gono = :NewGono WHERE Gono = :OldGono"),
        same("number change used packages", "UPDATE UsedRegistry SET Gono = :NewGono WHERE Gono = :OldGono"),
        same("post code by town", "SELECT * FROM Zipcode WHERE dong LIKE :Dong"),

        // Reservation board: the SMS lists of the period and the due-reservation alert.
        rewritten("reservation list for Xroshot",
                  R"~(SELECT Name, Tel as Tel1, Handphone, "발송함" as dmyn FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate))~",
                  R"~(SELECT Name, Tel as Tel1, Handphone, '발송함' as dmyn FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate))~"),
        same("reservation list for surem",
             "SELECT Name, Tel as Tel1, Handphone, ydate, ytime FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate)"),
        same("reservation list",
             "SELECT * FROM Yeyak WHERE (YDate >= :sDate) AND (YDate <= :eDate) ORDER BY Damdang, YDate, yTime"),
        same("reservation customer search", "SELECT gono, Name, TEL1, HandPhone FROM Gomast WHERE name LIKE :Name"),
        same("due reservations",
             "SELECT * FROM Yeyak WHERE (YDate = :YDate) AND (YTime >= :STime) AND (YTime < :ETime)"),

        // Visit screen totals and commit.
        same("visit treatment total", "Select SUM(OutPay) as Pay from ClinicTemp2"),
        rewritten("visit treatment prepaid", R"~(Select SUM(OutPay) as Pay from ClinicTemp2 where Gjong = "정액")~",
                  R"~(Select SUM(OutPay) as Pay from ClinicTemp2 where Gjong = '정액')~"),
        rewritten("visit treatment paid", R"~(Select SUM(OutPay) as Pay from ClinicTemp2 where Gjong = "후불")~",
                  R"~(Select SUM(OutPay) as Pay from ClinicTemp2 where Gjong = '후불')~"),
        same("visit sales total", "Select SUM(OutPay) as pay from SalesTemp2"),
        rewritten("visit sales paid", R"~(Select SUM(OutPay) as pay from SalesTemp2 where Gjong = "후불")~",
                  R"~(Select SUM(OutPay) as pay from SalesTemp2 where Gjong = '후불')~"),
        rewritten("visit sales prepaid", R"~(Select SUM(OutPay) as pay from SalesTemp2 where Gjong = "정액")~",
                  R"~(Select SUM(OutPay) as pay from SalesTemp2 where Gjong = '정액')~"),
        same("stock lowered by a sale", "Update Sangpum Set Jaego=Jaego-1 Where Code = :Code"),

        // New codes of the catalogues.
        same("next treatment kind code", "Select Max(code) as code from ClinicStyle"),
        same("next product code", "Select Max(code) as code from Sangpum"),
        same("next supplier code", "Select Max(code) as code from Company"),
        same("next staff code", "Select Max(code) as code from Damdang"),

        // SMS phrase library.
        same("all phrases", "SELECT num, atext  FROM emoticon "),
        same("phrases of a theme", "SELECT num, atext  FROM emoticon WHERE gubun = :P0"),
        same("save phrase", "INSERT INTO Emoticon (Gubun, aText) VALUES (:P0, :P1)"),
        same("delete phrase", "DELETE FROM emoticon  WHERE num = :P0"),

        // Goods receipt total and the stock reports.
        same("receipt total", " select SUM(SumPay) as pay from Sangpumintmp"),
        rewritten("stock period report",
                  "SELECT Gdate, CompanyName, SangpumCode, SangpumName, Su, Danga, SumPay FROM SangpumIn.db "
                  "WHERE (Gdate >= :sDate) AND (Gdate <= :eDate)",
                  "SELECT Gdate, CompanyName, SangpumCode, SangpumName, Su, Danga, SumPay FROM SangpumIn "
                  "WHERE (Gdate >= :sDate) AND (Gdate <= :eDate)"),
        rewritten("stock supplier report",
                  "select C.Code,C.Sangho,C.tel,C.fax,\n"
                  "  S.Gdate,S.SangpumName,S.Danga,S.su,S.SumPay\n"
                  " from \"company.Db\" c Inner Join \"SangpumIn.db\" S\n"
                  " On (C.Code = S.CompanyCode)\n"
                  " order by C.code",
                  "select C.Code,C.Sangho,C.tel,C.fax,\n"
                  "  S.Gdate,S.SangpumName,S.Danga,S.su,S.SumPay\n"
                  " from company c Inner Join SangpumIn S\n"
                  " On (C.Code = S.CompanyCode)\n"
                  " order by C.code"),

        // Attendance reports.
        same("attendance day sheet", "SELECT * FROM InoutChk WHERE Gdate = :Gdate"),
        same("attendance of one person",
             "SELECT * FROM InoutChk WHERE (Gdate >= :sDate) AND (Gdate <= :eDate) AND (Name = :Name)"),
        same("attendance monthly totals",
             "SELECT Code, Name, SUM(WorkHour) as Totalwork, SUM(Overhour) as TotalOver FROM InoutChk "
             "WHERE (Gdate >= :sDate) AND (Gdate <= :eDate) GROUP BY Code, Name"),

        // Cash book and its reports.
        rewritten("cash book list",
                  "Select Num, Gdate, GaejungCode, GaejungName, Inpay, OutPay, JanPay, InOutText from Account.db "
                  "where (Gdate >= :Date1) and (Gdate <= :Date2) order by Gdate, Num",
                  "Select Num, Gdate, GaejungCode, GaejungName, Inpay, OutPay, JanPay, InOutText from Account "
                  "where (Gdate >= :Date1) and (Gdate <= :Date2) order by Gdate, Num"),
        same("cash book period totals",
             "Select Sum(Inpay) as InTotal, Sum(OutPay) as OutTotal from Account "
             "where (Gdate >= :Date1) and (Gdate <= :Date2)"),
        rewritten("cash book report",
                  "select Num, Gdate, GaejungCode, GaejungName, InoutText, inpay, outPay, JanPay from Account.db "
                  "where (Gdate >= :sDate) and (Gdate <= :eDate) order by Gdate, Num",
                  "select Num, Gdate, GaejungCode, GaejungName, InoutText, inpay, outPay, JanPay from Account "
                  "where (Gdate >= :sDate) and (Gdate <= :eDate) order by Gdate, Num"),
        same("cash book category totals",
             "select GaejungCode, GaejungName, SUM(InPay) as InPay, SUM(OutPay) as OutPay from Account "
             "where (Account.Gdate >= :sDate) and (Account.Gdate <= :eDate) group by GaejungCode, GaejungName"),
        same("cash book category ledger",
             "select Gaejung.GaejungCode, Gaejung.GaejungName, Account.Gdate, Account.InoutText, Account.Inpay, "
             "Account.OutPay from Gaejung Inner Join Account On (Gaejung.GaejungCode = Account.GaejungCode) "
             "where (Account.Gdate >= :sDate) and (Account.Gdate <= :eDate) "
             "order by Gaejung.GaejungCode, Account.Gdate"),

        // Analysis: list and period reports, with conditions and a sort as the builders append them.
        same("table report", "SELECT * FROM  Gomast"),
        same("table report with conditions and sort",
             "SELECT * FROM  Gomast\n WHERE (Name >= :cN0a) AND (Name <= :cN0b)\n AND (Nai >= :cN1a) AND (Nai <= :cN1b)\n"
             "ORDER BY Name ASC"),
        same("treatment kinds report", "SELECT * FROM  ClinicStyle"),
        same("products report", "SELECT * FROM  Sangpum"),
        same("suppliers report", "SELECT * FROM  Company"),
        same("clinic report",
             " Select  C.Gono, C.GDate, C.Gjong, C.ClinicName, C.OutPay, C.InPay, C.MiPay, C.BonusPoint, C.PayGubun, "
             "C.Damdang, C.DamdangPay, C.bigo, G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, "
             "G.Tel1, G.HandPhone, G.Email, G.Dmto FROM Clinic C, Gomast G WHERE (C.Gdate >= :sDate) AND "
             "(C.GDate <= :eDate) AND (C.Gono = G.Gono)\n AND (C.PayGubun >= :cN0a) AND (C.PayGubun <= :cN0b)\n"
             " ORDER BY C.Gono DESC"),
        same("sales report",
             " SELECT  S.Gono, S.GDate, S.Gjong, S.SangpumName, S.OutPay, S.InPay, S.MiPay, S.BonusPoint, "
             "S.PayGubun, S.Damdang, S.DamdangPay, G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, "
             "G.Juso22, G.Tel1, G.HandPhone, G.Email, G.Dmto FROM Sales S, Gomast G WHERE (S.Gdate >= :sDate) AND "
             "(S.GDate <= :eDate) AND (S.Gono = G.Gono)"),
        same("stock receipts report", "SELECT * FROM SangpumIn WHERE (Gdate >= :sDate) AND (GDate <= :eDate)"),
        same("stock issues report", "SELECT * FROM SangpumOut WHERE (Gdate >= :sDate) AND (GDate <= :eDate)"),
        same("packages report",
             " SELECT  R.Gono, R.GDate, R.ClinicName, R.OutCnt, R.JanCnt, R.OutPay, R.InPay, R.MiPay, R.PayGubun, "
             "R.Damdang, R.DamdangPay, G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, "
             "G.HandPhone, G.Email, G.Dmto FROM Registry R, Gomast G WHERE (R.gono = G.gono)"),
        same("used packages report",
             " SELECt  R.Gono, R.GDate, R.RDate, R.ClinicName, R.OutCnt, R.JanCnt, R.OutPay, R.InPay, R.MiPay, "
             "R.PayGubun, R.Damdang, R.DamdangPay, G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, "
             "G.Juso22, G.Tel1, G.HandPhone, G.Email, G.Dmto FROM UsedRegistry R, Gomast G WHERE "
             "(R.Gdate >= :sDate) AND (R.GDate <= :eDate) AND (R.Gono = G.Gono)"),
        same("reservations report", "SELECT * FROM yeyak WHERE (ydate >= :sDate) AND (yDate <= :eDate)"),
        same("under-stock report", "SELECT * FROM Sangpum WHERE  (jaego < Jukjung)"),
        rewritten("age report",
                  "select Nai as 나이,count(nai) as 고객수 from Gomast\nwhere ( Gomast.nai >= \"0\")\nGroup by nai",
                  "select Nai as 나이,count(nai) as 고객수 from Gomast\nwhere ( Gomast.nai >= '0')\nGroup by nai"),

        // Product summary.
        same("product summary sales",
             "SELECT S.Code, S.Name, Count(C.Code) as Su1, SUM(C.OutPay) as Pay FROM Sangpum as S, Sales as C "
             "WHERE (C.Gdate >= :sDate AND C.Gdate <= :eDate) AND (S.Code = C.Code) GROUP BY S.Code, S.Name"),
        same("product summary issues",
             "SELECT S.Code,S.Name, SUM(O.Su) as Su2 FROM Sangpum as S, SangpumOut as O WHERE "
             "(O.Gdate >= :sDate AND O.Gdate <= :eDate) AND (S.Code = O.Code) GROUP BY S.Code, S.Name"),
        same("product summary shown", "Select * from Temp1"),

        // Staff incentives: five sources, then the scratch table.
        rewritten("incentive deposits",
                  R"~(SELECT S.Gono, S.GDate, S.SangpumName, S.InPay, S.DamdangPay, G.Name from Sales S, Gomast G WHERE (S.Gono=G.Gono) AND (S.GDate >= :sDate) AND (S.GDate <= :eDate) AND (S.Damdang = :Damdang) AND (S.DamdangPay > 0) AND (S.Gjong="정액"))~",
                  R"~(SELECT S.Gono, S.GDate, S.SangpumName, S.InPay, S.DamdangPay, G.Name from Sales S, Gomast G WHERE (S.Gono=G.Gono) AND (S.GDate >= :sDate) AND (S.GDate <= :eDate) AND (S.Damdang = :Damdang) AND (S.DamdangPay > 0) AND (S.Gjong='정액'))~"),
        same("incentive packages",
             "SELECT R.Gono, R.GDate, R.ClinicName, R.OutPay, R.DamdangPay, G.Name FROM Registry R, Gomast G WHERE "
             "(R.Gono=G.Gono) AND (R.GDate >= :sDate) AND (R.GDate <= :eDate) AND (R.Damdang = :Damdang) AND "
             "(R.DamdangPay > 0)"),
        same("incentive used packages",
             "SELECT U.Gono, U.RDate, U.ClinicName, U.OutPay, U.DamdangPay, G.Name FROM UsedRegistry U, Gomast G "
             "WHERE (U.Gono=G.Gono) AND (U.GDate >= :sDate) AND (U.GDate <= :eDate) AND (U.Damdang = :Damdang) "
             "AND (U.DamdangPay > 0)"),
        same("incentive treatments",
             "SELECT C.Gono, C.GDate, C.ClinicName, C.OutPay, C.DamdangPay, G.Name FROM Clinic C, Gomast G WHERE "
             "(C.Gono=G.Gono) AND (C.GDate >= :sDate) AND (C.GDate <= :eDate) AND (C.Damdang = :Damdang) AND "
             "(C.DamdangPay > 0)"),
        rewritten("incentive sales",
                  R"~(SELECT S.Gono, S.GDate, S.SangpumName, S.OutPay, S.DamdangPay, G.Name from Sales S, Gomast G WHERE (S.Gono=G.Gono) AND (S.GDate >= :sDate) AND (S.GDate <= :eDate) AND (S.Damdang = :Damdang) AND (S.DamdangPay > 0) AND (S.Gjong <> "정액"))~",
                  R"~(SELECT S.Gono, S.GDate, S.SangpumName, S.OutPay, S.DamdangPay, G.Name from Sales S, Gomast G WHERE (S.Gono=G.Gono) AND (S.GDate >= :sDate) AND (S.GDate <= :eDate) AND (S.Damdang = :Damdang) AND (S.DamdangPay > 0) AND (S.Gjong <> '정액'))~"),
        same("incentive shown", " select * from Damdangtmp"),

        // Daily and monthly takings shown from the scratch table.
        same("takings shown",
             "Select Gdate,C_OutPay_Cash,C_OutPay_Credit,R_OutPay_Cash,R_OutPay_Credit,S_OutPay_Cash,S_OutPay_Credit,"
             "P_OutPay_Cash,P_OutPay_Credit, MiPay, Point,PrePay,(C_OutPay_Cash + R_OutPay_Cash + S_OutPay_Cash + "
             "P_OutPay_Cash) as Cash,(C_OutPay_Credit + R_OutPay_Credit + S_OutPay_Credit + P_OutPay_Credit) as "
             "Credit,(C_OutPay_Cash + R_OutPay_Cash + S_OutPay_Cash + P_OutPay_Cash + C_OutPay_Credit + "
             "R_OutPay_Credit + S_OutPay_Credit + P_OutPay_Credit + mipay + Point) as totalpay from Temp"),
        same("monthly takings shown",
             "Select Gdate,C_OutPay_Cash,C_OutPay_Credit,R_OutPay_Cash,R_OutPay_Credit,S_OutPay_Cash,S_OutPay_Credit,"
             "P_OutPay_Cash,P_OutPay_Credit, MiPay, Point,PrePay,(C_OutPay_Cash + R_OutPay_Cash + S_OutPay_Cash + "
             "P_OutPay_Cash) as Cash,(C_OutPay_Credit + R_OutPay_Credit + S_OutPay_Credit + P_OutPay_Credit ) as "
             "Credit,(C_OutPay_Cash + R_OutPay_Cash + S_OutPay_Cash + P_OutPay_Cash + C_OutPay_Credit + "
             "R_OutPay_Credit + S_OutPay_Credit + P_OutPay_Credit + mipay + Point) as totalpay from Temp"),

        // Recipient lists handed to SMS, e-mail and labels.
        rewritten("customer recipients",
                  R"~(Select Gono, Name, Post1, Juso11, Juso12, Post2, Juso21, Juso22, Tel1, HandPhone, Email, ybirthday, ymarryday, Dmto from  Gomast WHERE dmyn = "발송함" AND (Nai >= :cN0a) AND (Nai <= :cN0b) ORDER BY GONO)~",
                  R"~(Select Gono, Name, Post1, Juso11, Juso12, Post2, Juso21, Juso22, Tel1, HandPhone, Email, ybirthday, ymarryday, Dmto from  Gomast WHERE dmyn = '발송함' AND (Nai >= :cN0a) AND (Nai <= :cN0b) ORDER BY GONO)~"),
        rewritten("clinic recipients",
                  R"~(SELECT DISTINCT C.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM Clinic C, Gomast G WHERE (C.Gdate >= :sDate) AND (C.GDate <= :eDate) AND (C.Gono = G.Gono) AND (G.dmyn ="발송함") ORDER BY C.Gono)~",
                  R"~(SELECT DISTINCT C.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM Clinic C, Gomast G WHERE (C.Gdate >= :sDate) AND (C.GDate <= :eDate) AND (C.Gono = G.Gono) AND (G.dmyn ='발송함') ORDER BY C.Gono)~"),
        rewritten("sales recipients",
                  R"~(SELECT DISTINCT S.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM Sales S, Gomast G WHERE (S.Gdate >= :sDate) AND (S.GDate <= :eDate) AND (S.Gono = G.Gono) AND (G.dmyn ="발송함") ORDER BY S.Gono)~",
                  R"~(SELECT DISTINCT S.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM Sales S, Gomast G WHERE (S.Gdate >= :sDate) AND (S.GDate <= :eDate) AND (S.Gono = G.Gono) AND (G.dmyn ='발송함') ORDER BY S.Gono)~"),
        rewritten("package recipients",
                  R"~(SELECT DISTINCT R.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM Registry R, Gomast G WHERE (R.Gono = G.Gono) AND (G.dmyn ="발송함") ORDER BY R.gono)~",
                  R"~(SELECT DISTINCT R.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM Registry R, Gomast G WHERE (R.Gono = G.Gono) AND (G.dmyn ='발송함') ORDER BY R.gono)~"),
        rewritten("used package recipients",
                  R"~(SELECT DISTINCT R.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM UsedRegistry R, Gomast G WHERE (R.Gdate >= :sDate) AND (R.GDate <= :eDate) AND (R.Gono = G.Gono) AND (G.dmyn ="발송함") ORDER BY R.Gono)~",
                  R"~(SELECT DISTINCT R.Gono,  G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, G.Email, G.ybirthday, G.ymarryday, G.Dmto FROM UsedRegistry R, Gomast G WHERE (R.Gdate >= :sDate) AND (R.GDate <= :eDate) AND (R.Gono = G.Gono) AND (G.dmyn ='발송함') ORDER BY R.Gono)~"),
    };
    // The generated takings cases come after every hand-written case.
    addTakingsQueries(cases);
    return cases;
}

}

const QList<DialectCase>& DialectCases()
{
    // A function-local static is initialised once on the first call, which C++ makes thread-safe,
    // and every caller then reads the same list.
    static const QList<DialectCase> cases = buildCases();
    return cases;
}
