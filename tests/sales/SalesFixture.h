#pragma once
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh data folder with the data module open on it as the global Dm, and scripted message boxes.
class SalesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TDm>(folder.dataPath());
        Dm = dm.get();
    }
    void TearDown() override
    {
        Dm = nullptr;
        dm.reset();
    }

    static void addRow(db::DataSet* table, const QList<QPair<QString, QVariant>>& values)
    {
        table->Append();
        for (const auto& [name, value] : values)
            table->FieldByName(name).SetValue(value);
        table->Post();
    }

    // One value read straight from the file.
    QVariant value(const QString& sql)
    {
        db::Query q(dm->Database);
        q.SetSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    int count(const QString& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }

    // Runs `act` on the next modal dialog that opens (the line dialogs).
    static void onNextModal(std::function<void(QDialog*)> act) { OnModal<QDialog>(std::move(act)); }

    TestDataFolder folder;
    std::unique_ptr<TDm> dm;
    ScriptedDialogs dialogs;
};
