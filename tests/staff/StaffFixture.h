#pragma once
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Stands in for the PC clock while it lives: the test sets and moves "now"; moments set by the
// program are only recorded.
class MovableClock : public SystemClock {
public:
    explicit MovableClock(const QDateTime& now) : now_(now) { SetClock(this); }
    ~MovableClock() override { SetClock(nullptr); }
    MovableClock(const MovableClock&) = delete;
    MovableClock& operator=(const MovableClock&) = delete;

    QDateTime Now() const override { return now_; }
    bool Set(const QDateTime& moment) override
    {
        setTo << moment;
        return true;
    }
    void moveTo(const QDateTime& now) { now_ = now; }
    void advance(qint64 seconds) { now_ = now_.addSecs(seconds); }

    QList<QDateTime> setTo;

private:
    QDateTime now_;
};

inline QDateTime At(const char* moment) { return QDateTime::fromString(moment, "yyyy-MM-dd hh:mm:ss"); }

// A fresh data folder with the data module open on it as the global Dm, three staff members
// (codes 1 to 3: "김미영", "이수진", "박하늘"), scripted message boxes and a movable clock on
// Wednesday 2024-03-06 08:55.
class StaffFixture : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        for (const auto& [code, name] : {std::pair{1, "김미영"}, {2, "이수진"}, {3, "박하늘"}})
            AddRow(dm->DbDamdang, {{"code", code}, {"Name", name}, {"Status", false}});
    }

    // Weekdays 09:00 to 18:00, Saturday 09:00 to 13:00.
    void setHours()
    {
        AddRow(dm->DbBasic,
               {{"FulltimeIn", "09:00"}, {"FulltimeOut", "18:00"}, {"HalfTimeIn", "09:00"}, {"HalfTimeOut", "13:00"}});
    }

    // Makes the staff member of the code the current one.
    void choose(int code) { ASSERT_TRUE(dm->DbDamdang->Locate("code", {code})); }

    // Runs `act` on the next modal dialog that opens; a watch that saw none ends with the test.
    void onNextModal(std::function<void(QDialog*)> act)
    {
        auto* timer = watches_.emplace_back(std::make_unique<QTimer>()).get();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                act(d);
            }
        });
        timer->start();
    }

    ScriptedDialogs dialogs;
    MovableClock clock{At("2024-03-06 08:55:00")};

private:
    std::vector<std::unique_ptr<QTimer>> watches_;
};
