#pragma once
#include "data/uDm.h"
#include "messaging/SmsSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sms/SmsSimulator.h"
#include "support/DataModuleTest.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A data folder with the data module, scripted message boxes, the settings as a test wants them
// (downloads into the temp folder), and the simulated SMS service with the stand-in libraries
// pointed at it.
class SmsTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        saved_ = SmsSettings();
        SmsSettings().DownloadFolder = folder.programPath() + "/downloads";
        DataModuleTest::SetUp();
    }

    void TearDown() override
    {
        // A dialog that never showed leaves no watcher for the next test.
        for (const QPointer<QTimer>& t : watchers_)
            delete t.data();
        DataModuleTest::TearDown();
        SmsSettings() = saved_;
    }

    // Puts the stand-in library beside the program.
    void installSurem() { ASSERT_TRUE(QFile::copy(SmsSimulator::SuremLibrary(), folder.programPath() + "/surem.dll")); }
    void installXroshot()
    {
        ASSERT_TRUE(QFile::copy(SmsSimulator::XroshotLibrary(), folder.programPath() + "/x_msggate_r.dll"));
    }

    // Opens the data module's hand-over query on a statement over the customer table.
    static db::Query& handOver(const QString& sql)
    {
        Dm->DmQuery->Close();
        Dm->DmQuery->SetSQL(sql);
        Dm->DmQuery->Open();
        return *Dm->DmQuery;
    }

    // Runs `act` on the next modal dialog of type T once it shows (during this test).
    template <class T>
    void onModal(std::function<void(T*)> act)
    {
        watchers_ << OnModal<T>(std::move(act));
    }

    ScriptedDialogs dialogs;

private:
    SmsServiceSettings saved_;
    QList<QPointer<QTimer>> watchers_;
};

// The same with the simulator running.
class SimulatedSmsTest : public SmsTest {
protected:
    SmsSimulator sim;
    SmsServiceEnvironment environment{sim, 1500};
};
