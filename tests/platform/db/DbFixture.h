#pragma once
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh data folder with an open database and a few tables shaped like the program's.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.Open(dir.path());
    }

public:
    // Table declarations shaped like the program's, for tests of their own too.
    static db::TableDef customers()
    {
        using db::FieldType;
        return {"Gomast",
                {{"No", FieldType::AutoInc}, {"Gono", FieldType::String, 16}, {"Name", FieldType::String, 20},
                 {"Outpay", FieldType::Float}, {"Nai", FieldType::Integer}, {"Memo", FieldType::Memo}},
                {"No"},
                {{"IGONO", {"Gono"}, {}}, {"INAME", {"Name"}, {}}}};
    }
    static db::TableDef visits()
    {
        using db::FieldType;
        return {"Clinic",
                {{"No", FieldType::AutoInc}, {"Gono", FieldType::String, 16}, {"GDate", FieldType::String, 10},
                 {"GTime", FieldType::String, 8}, {"OutPay", FieldType::Float}},
                {"No"},
                {{"IGONO_GDATE", {"Gono", "GDate", "GTime"}, {"GDate", "GTime"}}}};
    }
    static db::TableDef products()
    {
        using db::FieldType;
        return {"Sangpum",
                {{"Code", FieldType::Integer}, {"Name", FieldType::String, 40}, {"prnstatus", FieldType::Boolean},
                 {"Photo", FieldType::Blob}},
                {"Code"},
                {{"IName", {"Name"}, {}}}};
    }
    static db::TableDef settings()
    {
        using db::FieldType;
        return {"Setup", {{"No", FieldType::AutoInc}, {"Reader", FieldType::String, 10}}, {}, {}};
    }

protected:
    // Appends rows of (Gono, Name) to an open customer table.
    static void addCustomers(db::Table& t, const QList<std::pair<QString, QString>>& rows)
    {
        for (const auto& [gono, name] : rows) {
            t.Append();
            t.FieldByName("Gono").SetAsString(gono);
            t.FieldByName("Name").SetAsString(name);
            t.Post();
        }
    }

    // The values of one field over the whole cursor, in order.
    static QStringList column(db::DataSet& t, const QString& field)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(field).AsString();
        return out;
    }

    QTemporaryDir dir;
    db::Database db;
};
