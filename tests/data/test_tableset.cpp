/*
 * Pins the static table declarations and their lookup helpers. The tests cover names in creation
 * order, field counts, types and widths, primary keys, secondary and descending indexes, and rules
 * every declaration must keep. They also check the default Setup row and that its values fit their
 * CP949 byte widths. TableNames collects names in TableSet order, and Table throws runtime_error
 * for an unknown name, so a wrong name fails the test instead of leading to a null dereference.
 */
#include "data/TableSet.h"

#include "platform/Cp949.h"
#include "platform/ProgramFolder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

std::string Str(const QString& s) { return s.toStdString(); }

QStringList TableNames()
{
    QStringList names;
    for (const db::TableDef& table : TableSet())
        names << table.name;
    return names;
}

const db::TableDef& Table(const char* name)
{
    // FindTableDef returns null when nothing matches, which Table turns into an exception.
    const db::TableDef* table = FindTableDef(name);
    if (!table)
        throw std::runtime_error(std::string("no table ") + name);
    return *table;
}

}

TEST(TableSet, DeclaresTheTwentyNineTablesInCreationOrder)
{
    const QStringList expected = {
        "Account",  "Barcode",       "Basic",        "Clinic",        "Clinicstyle", "ClinicTemp2",
        "Company",  "Damdang",       "DamdangTmp",   "GAEJUNG",       "Gomast",      "InoutChk",
        "Registry", "Sales",         "SalesTemp2",   "Sangpum",       "SangpumIn",   "SangpumOut",
        "SangpumInTmp", "SangpumOutTmp", "Setup",    "Emoticon",      "Temp",        "Temp1",
        "UsedRegistry", "User",      "Yeyak",        "UserList",      "Zipcode",
    };
    // The order of this list is the creation order that set-up and FieldCountsOfEveryTable rely
    // on.
    EXPECT_EQ(TableNames(), expected);
}

TEST(TableSet, FindsTablesAsThePartsSpellThem)
{
    const struct {
        const char* asked;
        const char* found; // nullptr: not in the set
    } cases[] = {
        {"Gomast.DB", "Gomast"},   {"gomast.db", "Gomast"},       {"Gomast", "Gomast"},
        {"GOMAST", "Gomast"},      {"Clinicstyle.db", "Clinicstyle"}, {"company.Db", "Company"},
        {"Zipcode.db", "Zipcode"}, {"GAEJUNG.DB", "GAEJUNG"},     {"gaejung", "GAEJUNG"},
        {"Temp1.DB", "Temp1"},     {"SalesTemp.DB", nullptr},     {"", nullptr},
        {".db", nullptr},          {"Gomast.DBX", nullptr},       {"Gomast.DB.DB", nullptr},
    };
    // Lookups ignore case and accept one trailing .db suffix in any case. An undeclared name, an
    // empty name, a bare suffix, a longer suffix or a doubled suffix all find nothing.
    for (const auto& c : cases) {
        const db::TableDef* table = FindTableDef(c.asked);
        if (!c.found) {
            EXPECT_EQ(table, nullptr) << c.asked;
            continue;
        }
        ASSERT_NE(table, nullptr) << c.asked;
        EXPECT_EQ(table->name, c.found) << c.asked;
    }
}

TEST(TableSet, FieldCountsOfEveryTable)
{
    // The counts follow the creation order of TableSet. For example, position 10 is Gomast with 42
    // fields and position 20 is Setup with 16.
    const QList<int> counts = {8,  4,  4,  17, 7,  9,  10, 11, 8,  4,  42, 14, 16, 15, 8,
                               8,  11, 7,  9,  5,  16, 3,  12, 5,  17, 12, 11, 4,  9};
    ASSERT_EQ(TableSet().size(), counts.size());
    for (int i = 0; i < counts.size(); ++i)
        EXPECT_EQ(TableSet()[i].fields.size(), counts[i]) << Str(TableSet()[i].name);
}

// Widths and types that differ from one table to the next, which later code relies on.
TEST(TableSet, TypesAndWidthsThatDifferBetweenTables)
{
    const struct {
        const char* table;
        const char* field;
        FieldType type;
        int size;
    } cases[] = {
        {"Clinic", "Code", FieldType::String, 10},         {"Registry", "Code", FieldType::Integer, 0},
        {"Clinic", "GDate", FieldType::String, 10},        {"Sales", "GDate", FieldType::String, 20},
        {"SangpumIn", "GDate", FieldType::String, 20},     {"Clinic", "Bigo", FieldType::String, 120},
        {"Clinic", "Damdang", FieldType::String, 10},      {"Registry", "Damdang", FieldType::String, 20},
        {"UsedRegistry", "Damdang", FieldType::String, 16}, {"Clinicstyle", "Damdang", FieldType::Float, 0},
        {"ClinicTemp2", "Jancnt", FieldType::Float, 0},    {"Registry", "JanCnt", FieldType::Integer, 0},
        {"Sangpum", "BarCode", FieldType::String, 15},     {"Sangpum", "Name", FieldType::String, 40},
        {"Sangpum", "prnstatus", FieldType::Boolean, 0},   {"Gomast", "Gono", FieldType::String, 16},
        {"Gomast", "Handphone", FieldType::String, 14},    {"Gomast", "Tel1", FieldType::String, 15},
        {"Gomast", "Incount", FieldType::Float, 0},        {"Gomast", "Nai", FieldType::Integer, 0},
        {"Gomast", "Imgpath", FieldType::String, 255},     {"Gomast", "Memo", FieldType::Memo, 0},
        {"Damdang", "Photo", FieldType::Blob, 0},          {"Damdang", "Status", FieldType::Boolean, 0},
        {"InoutChk", "GInTime", FieldType::String, 20},    {"Setup", "ReadEnd", FieldType::Float, 0},
        {"Setup", "BirthChk", FieldType::Integer, 0},      {"Setup", "Title", FieldType::String, 64},
        {"Setup", "BackupPath", FieldType::String, 255},   {"Setup", "No", FieldType::AutoInc, 0},
        {"User", "Post", FieldType::String, 7},            {"UserList", "Passwd", FieldType::String, 20},
        {"Emoticon", "aText", FieldType::String, 80},      {"Account", "Num", FieldType::AutoInc, 0},
        {"Zipcode", "Sido", FieldType::String, 4},         {"Temp", "Gdate", FieldType::String, 10},
    };
    // The same field name can differ between tables. Damdang, for example, is a 10-wide String in
    // Clinic, a 20-wide String in Registry and a Float in Clinicstyle.
    for (const auto& c : cases) {
        const db::FieldDef* field = FindFieldDef(Table(c.table), c.field);
        ASSERT_NE(field, nullptr) << c.table << "." << c.field;
        // Names are compared exactly, which also pins the declared spelling, such as Jancnt in
        // ClinicTemp2 against JanCnt in Registry.
        EXPECT_EQ(field->name, c.field) << c.table;
        EXPECT_EQ(field->type, c.type) << c.table << "." << c.field;
        EXPECT_EQ(field->size, c.size) << c.table << "." << c.field;
    }
}

TEST(TableSet, VisitLinesKeepTheirCreationOrder)
{
    QStringList names;
    for (const db::FieldDef& field : Table("Clinic").fields)
        names << field.name;
    EXPECT_EQ(names, QStringList({"No", "Gono", "GDate", "GTime", "GWeek", "GMonth", "Gjong", "Code", "ClinicName",
                                  "OutPay", "InPay", "MiPay", "BonusPoint", "PayGubun", "Damdang", "DamdangPay",
                                  "Bigo"}));
    const auto& gomast = Table("Gomast").fields;
    EXPECT_EQ(gomast.first().name, "No");
    // Gomast has 42 fields, so index 41 is the last. Memo must come last, Incount at 26 and
    // Imgpath at 40.
    EXPECT_EQ(gomast[26].name, "Incount");
    EXPECT_EQ(gomast[40].name, "Imgpath");
    EXPECT_EQ(gomast.last().name, "Memo");
}

TEST(TableSet, PrimaryKeys)
{
    // Only tables whose key is not {"No"} are listed here. An empty list means the table has no
    // primary key, and every table not listed must be keyed on No.
    const QMap<QString, QStringList> notOnNo = {
        {"Account", {"Num"}}, {"Basic", {}},        {"Sangpum", {"Code"}}, {"Setup", {}},
        {"Emoticon", {"Num"}}, {"Temp", {"Gdate"}}, {"Temp1", {"Code"}},   {"User", {}},
        {"UserList", {"Num"}}, {"Zipcode", {"Num"}},
    };
    for (const db::TableDef& table : TableSet())
        EXPECT_EQ(table.primaryKey, notOnNo.value(table.name, {"No"})) << Str(table.name);
}

TEST(TableSet, SecondaryIndexesInCreationOrder)
{
    const struct {
        const char* table;
        QStringList names;
    } cases[] = {
        {"Account", {"iGDate", "iGaejungcode"}}, {"Clinicstyle", {"Iname", "Icode"}}, {"Gomast", {"IGONO", "INAME"}},
        {"InoutChk", {"Icode", "IGdate"}},       {"Registry", {"ICode", "IGONO"}},    {"Sangpum", {"IName", "IBarcode"}},
        {"SangpumIn", {"ICOMPANYCODE_GDATE"}},   {"GAEJUNG", {"iGaejungCode"}},       {"Zipcode", {"Idong"}},
        {"Yeyak", {}},                           {"UserList", {}},                    {"Barcode", {}},
    };
    // Index names must appear in declared order. An empty list means the table has no secondary
    // index.
    for (const auto& c : cases) {
        QStringList names;
        for (const db::IndexDef& index : Table(c.table).indexes)
            names << index.name;
        EXPECT_EQ(names, c.names) << c.table;
    }
}

TEST(TableSet, IndexesThatSortLatestFirst)
{
    const struct {
        const char* table;
        const char* index;
        QStringList fields;
        QStringList descending;
    } cases[] = {
        {"Clinic", "IGONO_GDATE", {"Gono", "GDate", "GTime"}, {"GDate", "GTime"}},
        {"Sales", "IGono_GDate", {"Gono", "GDate"}, {"GDate"}},
        {"UsedRegistry", "IGONO_GDate", {"Gono", "GDate"}, {"GDate"}},
        {"Account", "iGDate", {"GDate", "Num"}, {}},
        {"SangpumIn", "ICOMPANYCODE_GDATE", {"Companycode", "GDate"}, {}},
    };
    // Each descending list names the fields that sort latest-first, and an empty list means all
    // fields ascend.
    for (const auto& c : cases) {
        const auto& indexes = Table(c.table).indexes;
        auto it = std::find_if(indexes.begin(), indexes.end(),
                               [&](const db::IndexDef& index) { return index.name == c.index; });
        ASSERT_NE(it, indexes.end()) << c.index;
        EXPECT_EQ(it->fields, c.fields) << c.index;
        EXPECT_EQ(it->descending, c.descending) << c.index;
    }
}

// Creation and index checks name fields exactly as declared, so every reference must resolve.
TEST(TableSet, EveryDeclarationIsConsistent)
{
    // Within each table, field names must be unique regardless of case, and a size above zero is
    // allowed only for String. At most one AutoInc field may appear. Key and index fields must
    // match a declared name in exact case, and index names must be unique regardless of case. A
    // descending field must be one of its index's fields, and a table with secondary indexes needs
    // a primary key.
    for (const db::TableDef& table : TableSet()) {
        const std::string t = Str(table.name);
        QSet<QString> fields;
        int autoIncs = 0;
        for (const db::FieldDef& field : table.fields) {
            EXPECT_FALSE(fields.contains(field.name.toLower())) << t << "." << Str(field.name) << " twice";
            fields << field.name.toLower();
            EXPECT_EQ(field.size > 0, field.type == FieldType::String) << t << "." << Str(field.name);
            autoIncs += field.type == FieldType::AutoInc;
        }
        EXPECT_LE(autoIncs, 1) << t;
        const auto declared = [&](const QString& name) {
            // FindFieldDef ignores case, so the exact spelling is compared as well, to require
            // identical case.
            const db::FieldDef* field = FindFieldDef(table, name);
            return field && field->name == name;
        };
        for (const QString& key : table.primaryKey)
            EXPECT_TRUE(declared(key)) << t << " key " << Str(key);
        QSet<QString> indexNames;
        for (const db::IndexDef& index : table.indexes) {
            EXPECT_FALSE(indexNames.contains(index.name.toLower())) << t << " index " << Str(index.name) << " twice";
            indexNames << index.name.toLower();
            EXPECT_FALSE(index.fields.isEmpty()) << t << " " << Str(index.name);
            for (const QString& field : index.fields)
                EXPECT_TRUE(declared(field)) << t << " " << Str(index.name) << " on " << Str(field);
            for (const QString& field : index.descending)
                EXPECT_TRUE(index.fields.contains(field)) << t << " " << Str(index.name) << " desc " << Str(field);
        }
        EXPECT_TRUE(table.indexes.isEmpty() || !table.primaryKey.isEmpty()) << t;
    }
}

// Clinicstyle declares its field in lower case as "code", and a lookup by any case returns that
// declared spelling.
TEST(TableSet, FindsFieldsWithoutRegardToCase)
{
    const db::TableDef& clinicstyle = Table("Clinicstyle");
    ASSERT_NE(FindFieldDef(clinicstyle, "Code"), nullptr);
    EXPECT_EQ(FindFieldDef(clinicstyle, "Code")->name, "code");
    EXPECT_EQ(FindFieldDef(Table("Gomast"), "IMGPATH")->name, "Imgpath");
    EXPECT_EQ(FindFieldDef(Table("Gomast"), "Gono2"), nullptr);
}

TEST(TableSet, NewSettingsRow)
{
    TempProgramFolder folder;
    const QList<QPair<QString, QVariant>> expected = {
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
        {"BackupDate", QString("2026-03-07")},
        {"BackupPath", folder.path() + "/Backup"},
        {"BackupChk", 0},
        {"yhour", 30},
        {"Title", QString("")},
    };
    // The row has 15 entries against Setup's 16 declared fields, since the AutoInc No is left out.
    // BackupDate is the given day in ISO form.
    const auto row = SetupDefaultRow(QDate(2026, 3, 7));
    ASSERT_EQ(row.size(), expected.size());
    for (int i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i].first, expected[i].first);
        EXPECT_EQ(row[i].second, expected[i].second) << Str(row[i].first);
        // The value types are compared too, so the doubles such as ReadStart must stay distinct
        // from the ints such as BirthChk.
        EXPECT_EQ(row[i].second.typeId(), expected[i].second.typeId()) << Str(row[i].first);
    }
}

// The row's values must survive the width cut of their fields, even beside a program in a deep folder.
TEST(TableSet, NewSettingsRowFitsItsFields)
{
    TempProgramFolder folder;
    // A deep folder with Hangul names makes BackupPath long in bytes, because each Hangul syllable
    // takes two bytes in CP949.
    const QString deep = folder.file("매장 프로그램/고객관리/velona-beauty-shop-manager");
    ASSERT_TRUE(QDir().mkpath(deep));
    SetProgramFolder(deep);
    const db::TableDef& setup = Table("Setup");
    int previous = 0;
    for (const auto& [name, value] : SetupDefaultRow(QDate(2026, 12, 31))) {
        const db::FieldDef* field = FindFieldDef(setup, name);
        ASSERT_NE(field, nullptr) << Str(name);
        EXPECT_EQ(field->name, name);
        const int position = int(field - setup.fields.data());
        // Positions must rise strictly. Because previous starts at 0, no entry may use field 0,
        // which is the AutoInc No.
        EXPECT_GT(position, previous) << Str(name) << " out of creation order";
        previous = position;
        if (field->type == FieldType::String) {
            // The width check counts CP949 bytes, not characters, because that is how String
            // widths are measured here.
            EXPECT_LE(cp949::byteLength(value.toString()), field->size) << Str(name);
        }
    }
}
