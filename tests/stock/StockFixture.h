#pragma once
#include "sales/SalesFixture.h"
#include "stock/StockPosting.h"
#include "support/RecordingClock.h"

#include <QKeyEvent>

// The sales tests' fixture (a fresh data folder, the data module as Dm, scripted message boxes) with
// the clock at 2026-03-02 and a small shop: three suppliers and four products.
//
// products: 1 수분크림 (barcode of code 1, buys at 1,000, sells at 12,500, stock 10, labels)
//           2 앰플     (barcode of code 2, 2,500 / 30,000, stock 3, labels)
//           3 샘플 토너 (no barcode, 1,500 / 5,000, stock 0, no labels)
//           4 선크림   (barcode of code 4, 4,000 / 18,000, stock 7, labels)
// suppliers: 1 가나상사 (owed 120,000), 2 다라유통 (0), 3 마바무역 (50,000)
class StockFixture : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        AddRow(dm->DbCompany, {{"Code", 1}, {"Sangho", "가나상사"}, {"Tel", "02-111-2222"}, {"Fax", "02-111-2223"},
                               {"JanPay", 120000}});
        AddRow(dm->DbCompany, {{"Code", 2}, {"Sangho", "다라유통"}, {"Tel", "031-333-4444"}, {"JanPay", 0}});
        AddRow(dm->DbCompany, {{"Code", 3}, {"Sangho", "마바무역"}, {"JanPay", 50000}});
        addProduct(1, OfferedBarcode(1), "수분크림", 1000, 12500, 10, true);
        addProduct(2, OfferedBarcode(2), "앰플", 2500, 30000, 3, true);
        addProduct(3, "", "샘플 토너", 1500, 5000, 0, false);
        addProduct(4, OfferedBarcode(4), "선크림", 4000, 18000, 7, true);
        dm->DbCompany->First();
        dm->DbSangpum->First();
    }
    void addProduct(int code, const QString& barcode, const QString& name, double buy, double sell, double stock,
                    bool labels)
    {
        AddRow(dm->DbSangpum, {{"Code", code},
                               {"BarCode", barcode},
                               {"Name", name},
                               {"LastInPay", buy},
                               {"OutPay", sell},
                               {"Jaego", stock},
                               {"Jukjung", 0},
                               {"prnstatus", labels}});
    }

    // Puts the supplier with the code on the current row, as a click in the stock screen's grid does.
    void chooseSupplier(int code) { ASSERT_TRUE(dm->DbCompany->Locate("Code", {code})); }

    // Every row of a statement, its columns joined by "|", the rows by ";".
    QString rows(const QString& sql) { return SalesFixture::rows(sql).join(';'); }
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

    RecordingClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
};
