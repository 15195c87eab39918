/*
 * A gtest fixture over DataModuleTest for the card devices. SetUp writes a setup row and three
 * customers, makes the first one current, builds a screen widget holding three disabled buttons
 * and a trace box, and clears the card globals. A test then calls setUp(reader, port), which
 * writes the reader and port into the setup row and builds CardDevices on those widgets.
 * CardDevices gets callbacks that log each visit with the current customer number, collect new
 * numbers and count moves, and it reads the settings through SetupReader. TearDown deletes the
 * devices before the base teardown.
 */
#pragma once
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "devices/CardHandover.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Table.h"
#include "support/PtyDevice.h"
#include "support/DataModuleTest.h"
#include "support/QtPrinters.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// A data module with several customers, a stand-in for the customer screen that records what the
// devices ask of it, and scripted message boxes.
class CardDeviceTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that Dm and its tables exist before any row is added.
        DataModuleTest::SetUp();
        AddRow(Dm->DbSetup, {{"ReadStart", 1}, {"ReadEnd", 5}, {"Title", "고운피부 회원카드"}});
        for (const char* gono : {"00012", "00042", "00077"})
            AddRow(Dm->DbGomast, {{"Gono", gono}, {"Name", QString("고객") + gono}});
        // Moves the table to its first row, so current() reads a customer number even before any
        // device moves the cursor.
        Dm->DbGomast->First();
        auto* layout = new QVBoxLayout(&screen);
        // The buttons start disabled and are kept in the fixture's fields, so a test can see which
        // ones the devices turn on.
        for (QPushButton** b : {&read, &issue, &init}) {
            *b = new QPushButton(&screen);
            (*b)->setEnabled(false);
            layout->addWidget(*b);
        }
        memo = new QPlainTextEdit(&screen);
        layout->addWidget(memo);
        // These globals live outside the fixture and keep their values between tests, so each test
        // resets them here to zero flags and an empty buffer.
        ReadFlag = InpayFlag = IssueBusy = 0;
        CardReadBuffer.clear();
    }

    void TearDown() override
    {
        // Runs before the base TearDown tears down Dm. When setUp was never called, devices is
        // still null, and deleting null does nothing.
        delete devices;
        DataModuleTest::TearDown();
    }

    static void settings(const QString& reader, const QString& port)
    {
        // Edit, then the field writes, then Post, so both values land in the single setup row
        // added in SetUp.
        Dm->DbSetup->Edit();
        Dm->DbSetup->FieldByName("Reader").SetAsString(reader);
        Dm->DbSetup->FieldByName("Port").SetAsString(port);
        Dm->DbSetup->Post();
    }

    static QString current() { return Dm->DbGomast->FieldByName("Gono").AsString(); }

    // The devices of the settings, set up as the screen does when it is created.
    void setUp(const QString& reader, const QString& port = "COM3")
    {
        settings(reader, port);
        // The visit callback logs the customer that is current at the moment of the call and then
        // runs the test's hook, if one is set. The move callback counts before it calls its hook.
        devices = new CardDevices({&screen, read, issue, init, memo,
                                   [this] { visits << current(); if (onVisit) onVisit(); },
                                   [this](const QString& number) { newNumbers << number; },
                                   [this] { ++moves; if (onMove) onMove(); }});
        // Called only after construction, so the reader is set up from the settings written just
        // above.
        devices->SetupReader();
    }

    // The trace box shows what the devices write while it is visible.
    void showTrace()
    {
        screen.show();
        memo->show();
    }

    // A fixed start time, so any time the devices record is predictable.
    RecordingClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    ScriptedDialogs dialogs;
    QWidget screen;
    QPushButton *read = nullptr, *issue = nullptr, *init = nullptr;
    QPlainTextEdit* memo = nullptr;
    CardDevices* devices = nullptr;
    QStringList visits;
    QStringList newNumbers;
    int moves = 0;
    std::function<void()> onVisit, onMove;
};
