#pragma once
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/Modal.h"
#include "support/QtPrinters.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"
#include "support/Typing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// One entry of the book as the file holds it.
struct Entry {
    qint64 num = 0;
    QString date;
    QString code;
    QString name;
    QString text;
    QVariant in, out, balance;
};

// A fresh data folder with the data module open on it as the global Dm, scripted message boxes and
// a clock standing on 2025-03-14.
class CashbookFixture : public DataModuleTest {
protected:
    // Appends a category through the data module; gives nothing back.
    void addCategory(const QString& code, const QString& name, const QString& kind)
    {
        AddRow(dm->DbGaejung, {{"GaejungCode", code}, {"GaejungName", name}, {"InorOut", kind}});
    }
    // Appends an entry through the data module, without a balance; gives its number.
    qint64 addEntry(const QString& date, const QVariant& in, const QVariant& out, const QString& code = "0001",
                    const QString& name = "매출", const QString& text = {})
    {
        AddRow(dm->DbAccount, {{"GDate", date}, {"GaejungCode", code}, {"GaejungName", name}, {"InOutText", text},
                               {"Inpay", in}, {"Outpay", out}});
        return dm->DbAccount->FieldByName("Num").AsLargeInt();
    }

    // The whole book straight from the file, by number.
    QList<Entry> book()
    {
        db::Query q(dm->Database);
        q.SetSQL("SELECT Num, GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay FROM Account ORDER BY Num");
        q.Open();
        QList<Entry> entries;
        for (q.First(); !q.Eof(); q.Next())
            entries << Entry{q.Fields(0).AsLargeInt(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                             q.Fields(3).AsString(), q.Fields(4).AsString(), q.Fields(5).Value(),
                             q.Fields(6).Value(), q.Fields(7).Value()};
        return entries;
    }

    // Each entry's balance as the sum of the amounts of every entry up to it in date order, then
    // number order, worked out here from the rows: the numbers whose stored balance differs.
    QList<qint64> wrongBalances()
    {
        QList<Entry> entries = book();
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.date != b.date ? a.date < b.date : a.num < b.num;
        });
        QList<qint64> wrong;
        double sum = 0;
        for (const Entry& e : entries) {
            sum += e.in.toDouble() - e.out.toDouble();
            if (e.balance.isNull() || e.balance.toDouble() != sum)
                wrong << e.num;
        }
        return wrong;
    }

    RecordingClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 30))};
    ScriptedDialogs dialogs;
};
