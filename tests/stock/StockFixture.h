#pragma once
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh data folder with the data module open on it as the global Dm, scripted message boxes, the
// clock at 2026-03-02, and a small shop: three suppliers and four products.
//
// products: 1 수분크림 (barcode of code 1, buys at 1,000, sells at 12,500, stock 10, labels)
//           2 앰플     (barcode of code 2, 2,500 / 30,000, stock 3, labels)
//           3 샘플 토너 (no barcode, 1,500 / 5,000, stock 0, no labels)
//           4 선크림   (barcode of code 4, 4,000 / 18,000, stock 7, labels)
// suppliers: 1 가나상사 (owed 120,000), 2 다라유통 (0), 3 마바무역 (50,000)
class StockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TDm>(folder.dataPath());
        Dm = dm.get();
        addRow(dm->DbCompany, {{"Code", 1}, {"Sangho", "가나상사"}, {"Tel", "02-111-2222"}, {"Fax", "02-111-2223"},
                               {"JanPay", 120000}});
        addRow(dm->DbCompany, {{"Code", 2}, {"Sangho", "다라유통"}, {"Tel", "031-333-4444"}, {"JanPay", 0}});
        addRow(dm->DbCompany, {{"Code", 3}, {"Sangho", "마바무역"}, {"JanPay", 50000}});
        addProduct(1, OfferedBarcode(1), "수분크림", 1000, 12500, 10, true);
        addProduct(2, OfferedBarcode(2), "앰플", 2500, 30000, 3, true);
        addProduct(3, "", "샘플 토너", 1500, 5000, 0, false);
        addProduct(4, OfferedBarcode(4), "선크림", 4000, 18000, 7, true);
        dm->DbCompany->First();
        dm->DbSangpum->First();
    }
    void TearDown() override
    {
        Dm = nullptr;
        dm.reset();
    }

    void addProduct(int code, const QString& barcode, const QString& name, double buy, double sell, double stock,
                    bool labels)
    {
        addRow(dm->DbSangpum, {{"Code", code},
                               {"BarCode", barcode},
                               {"Name", name},
                               {"LastInPay", buy},
                               {"OutPay", sell},
                               {"Jaego", stock},
                               {"Jukjung", 0},
                               {"prnstatus", labels}});
    }

    static void addRow(db::DataSet* table, const QList<QPair<QString, QVariant>>& values)
    {
        table->Append();
        for (const auto& [name, value] : values)
            table->FieldByName(name).SetValue(value);
        table->Post();
    }

    // Puts the supplier with the code on the current row, as a click in the stock screen's grid does.
    void chooseSupplier(int code) { ASSERT_TRUE(dm->DbCompany->Locate("Code", {code})); }

    // One value read straight from the file.
    QVariant value(const QString& sql)
    {
        db::Query q(dm->Database);
        q.SetSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    // Every row of a statement, its columns joined by "|", the rows by ";".
    QString rows(const QString& sql)
    {
        db::Query q(dm->Database);
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Fields(i).AsString();
            out << cells.join('|');
        }
        return out.join(';');
    }
    int count(const QString& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
    double stock(int code) { return value(QString("SELECT Jaego FROM Sangpum WHERE Code = %1").arg(code)).toDouble(); }
    double owed(int code) { return value(QString("SELECT JanPay FROM Company WHERE Code = %1").arg(code)).toDouble(); }
    // Every table a posting may write, as text: equal before and after a posting that failed.
    QString everything()
    {
        return rows("SELECT Code, Jaego FROM Sangpum ORDER BY Code") + "#" + rows("SELECT Code, JanPay FROM Company") + "#"
               + rows("SELECT * FROM SangpumIn") + "#" + rows("SELECT * FROM SangpumOut") + "#"
               + rows("SELECT * FROM SangpumInTmp") + "#" + rows("SELECT * FROM SangpumOutTmp");
    }
    // Makes every change of the table fail at the row that matches `when` ("NEW.Code = 2").
    void failOn(const QString& event, const QString& table, const QString& when)
    {
        dm->Database.Exec(QString("CREATE TRIGGER fail BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'disk'); END")
                              .arg(event, table, when));
    }
    void heal() { dm->Database.Exec("DROP TRIGGER fail"); }

    // Types the characters one key each, also those QTest has no key for (Hangul).
    static void typeText(QWidget* widget, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Runs `act` on the next modal dialog that opens.
    static void onNextModal(std::function<void(QDialog*)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                act(d);
            }
        });
        timer->start();
    }

    TestDataFolder folder;
    RecordingClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    std::unique_ptr<TDm> dm;
    ScriptedDialogs dialogs;
};
