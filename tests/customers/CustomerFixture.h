#pragma once
#include "customers/uCustomer.h"
#include "common/DbGrid.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"


#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh data folder with the data module on it, one settings row and scripted message boxes.
class CustomerTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        AddRow(Dm->DbSetup, {{"ReadEnd", 5}, {"ReadStart", 1}, {"BirthChk", 7}, {"MarryChk", 7}});
    }

    void TearDown() override
    {
        screen.reset();
        using namespace CustomerSeams;
        for (Seam<void()>* seam : {&SetupReader, &CloseDevices, &CardStep, &TerminalCardUpdate, &OpenPrepaid,
                                   &OpenPreInPay, &OpenInPay, &OpenYeyak})
            *seam = nullptr;
        EditPrepaid = nullptr;
        OpenSms = nullptr;
        OpenCapture = nullptr;
        CurrentUserLevel.clear();
        DataModuleTest::TearDown();
    }

    // Opens the customer screen on the rows added so far, its customer grid focused.
    void openScreen()
    {
        screen = std::make_unique<TFrmCustomer>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->DBGrid1->setFocus();
    }

    void addCustomer(const QString& gono, const QString& name = {}, const QList<QPair<QString, QVariant>>& more = {})
    {
        QList<QPair<QString, QVariant>> values{{"Gono", gono}, {"Name", name}};
        AddRow(Dm->DbGomast, values + more);
    }

    // Rows of a table (all customers) whose Gono is the number.
    static int rowsOf(const QString& table, const QString& gono)
    {
        db::Query q(Dm->Database);
        q.SetSQL(QString("SELECT COUNT(*) FROM %1 WHERE Gono = :Gono").arg(table));
        q.ParamByName("Gono").SetAsString(gono);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    static QStringList column(db::DataSet* ds, const QString& field)
    {
        QStringList values;
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->FieldByName(field).AsString();
        return values;
    }

    // Runs `act` on the next modal dialog of type T once it shows.
    template <class T>
    static void onModal(std::function<void(T*)> act)
    {
        OnModal<T>(std::move(act));
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TFrmCustomer> screen;
};
