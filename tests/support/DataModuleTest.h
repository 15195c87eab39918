#pragma once
#include "data/uDm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "support/TestDataFolder.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

// Appends a row with the values given (every other field as a new row has it) and posts it.
inline void AddRow(db::DataSet* table, const QList<QPair<QString, QVariant>>& values)
{
    table->Append();
    for (const auto& [name, value] : values)
        table->FieldByName(name).SetValue(value);
    table->Post();
}

// Each test on a fresh data folder (every table empty) with the data module open on it as the
// global Dm. The module opens in SetUp, after every member of the fixture (its test clock too), and
// closes with the fixture, after them (its screens too).
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TDm>(folder.dataPath());
        Dm = dm.get();
    }
    void TearDown() override { Dm = nullptr; }

    // One value read straight from the file (null when the statement gives no row).
    QVariant value(const QString& sql)
    {
        db::Query q(dm->Database);
        q.SetSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    int count(const QString& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
    // The rows of a statement, each as its values joined by "|" (NULL as empty).
    QStringList rows(const QString& sql)
    {
        db::Query q(dm->Database);
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i)
                values << q.Fields(i).AsString();
            out << values.join('|');
        }
        return out;
    }

    TestDataFolder folder;
    std::unique_ptr<TDm> dm;
};
