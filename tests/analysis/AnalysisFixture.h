/*
 * A test fixture for the analysis reports. On top of DataModuleTest it resets the global analysis
 * filters and sort, then writes a small shop's rows, which are chosen so that they fall on both
 * sides of each edge the reports test. Tests add rows with insert, read results with column, and
 * answer modal dialogs with onNextModal; TearDown deletes any polling timer that is still waiting.
 * fill is virtual, so a fixture for another shop keeps the rest of SetUp and writes its own data.
 */
#pragma once
#include "analysis/uMyList.h"
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "support/DataModuleTest.h"
#include "support/QtPrinters.h"
#include "support/RecordingClock.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A data folder of a shop with rows over several years, the data module open on it as the global
// Dm, the analysis state, scripted message boxes and the clock at 2 March 2026. The period of the
// tests is March 2026.
class AnalysisFixture : public DataModuleTest {
protected:
    // Rows dated 2026-03-31 fall inside the period, and rows dated 2026-02-28 or 2026-04-01 fall
    // outside it, so the tests check that both ends are included.
    static constexpr const char* Start = "2026-03-01";
    static constexpr const char* End = "2026-03-31";

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The filters and sort are globals, so every test starts with none; otherwise one test's
        // condition would narrow the next test's reports.
        AnalysisFilters = std::make_unique<TMyCollection>();
        AnalysisSortField.clear();
        AnalysisSortOrder.clear();
        // fill runs after the base SetUp, because insert writes through the open data module dm.
        fill();
    }
    void TearDown() override
    {
        // A dialog a test waited for in vain must not be answered in the next test.
        for (QTimer* t : pending_)
            delete t;
        // The filters are released before the base TearDown closes the data module.
        AnalysisFilters.reset();
        DataModuleTest::TearDown();
    }

    void insert(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        // Each column gets one ? placeholder and the values are bound, so three columns give
        // VALUES (?,?,?).
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        dm->Database.Exec("INSERT INTO " + table + " (" + columns.join(',') + ") VALUES (" + marks.join(',') + ")",
                          values);
    }

    // One column of every row of an open dataset, read in its order.
    static QStringList column(db::DataSet& ds, const QString& field)
    {
        QStringList values;
        // The field's index is looked up once; an empty dataset gives an empty list.
        const int f = ds.FieldByName(field).Index();
        for (int r = 0; r < ds.RecordCount(); ++r)
            values << ds.ValueAt(r, f).toString();
        return values;
    }

    // Runs `act` on the next modal dialog that opens during the test.
    void onNextModal(std::function<void(QDialog*)> act)
    {
        auto* timer = new QTimer;
        pending_ << timer;
        // The dialog has to be polled for, because a modal's exec blocks the test until it closes;
        // the timer still fires inside that dialog's event loop.
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                // The timer stops and leaves pending_ before act runs, so a dialog is answered
                // only once even if it stays open.
                pending_.removeAll(timer);
                // deleteLater, because this lambda is running inside the timer's own timeout
                // signal.
                timer->deleteLater();
                act(d);
            }
        });
        timer->start();
    }

    RecordingClock clock;
    ScriptedDialogs dialogs;

    // The shop's rows; a fixture of another shop writes its own.
    virtual void fill()
    {
        const QStringList customer{"Gono", "Name", "Nai", "Dmyn", "Dmto", "HandPhone", "Email", "Juso11", "ybirthDay"};
        insert("Gomast", customer, {"00001", "김지은", 30, "발송함", "자택", "010-1111-0001", "a@shop.kr", "서울시 강남구", "2026-05-01"});
        // Nai is 0 for 00002 and null for 00003: the age report counts the zero and leaves out the
        // null.
        insert("Gomast", customer, {"00002", "이서연", 0, "발송함", "직장", "010-1111-0002", "b@shop.kr", "부산시 해운대구", {}});
        // 00003 declines mail and 00004 has no mail setting, so recipient lists leave both out.
        insert("Gomast", customer, {"00003", "박민지", {}, "발송안함", "자택", "010-1111-0003", {}, {}, {}});
        insert("Gomast", customer, {"00004", "최수빈", 30, {}, "자택", "010-1111-0004", {}, {}, {}});
        insert("Gomast", customer, {"00005", "정하은", 41, "발송함", "자택", "010-1111-0005", "e@shop.kr", "대구시 수성구", {}});

        const QStringList visit{"Gono", "GDate", "Gjong", "ClinicName", "OutPay", "InPay", "MiPay", "PayGubun", "Damdang", "DamdangPay", "Bigo"};
        // Only the February and 2024 visits fall outside the March period; 00001 has three March
        // visits, which the recipient list reduces to one row.
        insert("Clinic", visit, {"00001", "2026-03-02", "후불", "기본관리", 30000.0, 30000.0, 0.0, "현금", "김실장", 3000.0, {}});
        insert("Clinic", visit, {"00001", "2026-03-10", "후불", "미백관리", 50000.0, 0.0, 50000.0, "미수", "이원장", 5000.0, "다음에 결제"});
        insert("Clinic", visit, {"00001", "2026-03-31", "후불", "기본관리", 30000.0, 30000.0, 0.0, "카드", "김실장", 3000.0, {}});
        insert("Clinic", visit, {"00002", "2026-02-28", "후불", "기본관리", 30000.0, 30000.0, 0.0, "현금", "박선생", 3000.0, {}});
        insert("Clinic", visit, {"00003", "2026-03-05", "후불", "리프팅", 80000.0, 80000.0, 0.0, "카드", "이원장", 8000.0, {}});
        insert("Clinic", visit, {"00004", "2026-03-20", "정액", "기본관리", 30000.0, 0.0, 0.0, "정액", "박선생", 0.0, {}});
        insert("Clinic", visit, {"00005", "2024-07-01", "후불", "리프팅", 80000.0, 80000.0, 0.0, "현금", "김실장", 8000.0, {}});
        insert("Clinic", visit, {"00002", "2026-03-12", "후불", "미백관리", 50000.0, 50000.0, 0.0, "카드", "최주임", 5000.0, {}});

        const QStringList sale{"Gono", "GDate", "Gjong", "SangpumName", "OutPay", "InPay", "MiPay", "PayGubun", "Damdang", "DamdangPay"};
        insert("Sales", sale, {"00002", "2026-03-03", "판매", "수분크림", 20000.0, 20000.0, 0.0, "현금", "김실장", 1000.0});
        // A payment on a receivable: no goods, InPay 10000 and MiPay -10000, the only negative
        // MiPay, which the negative-range test finds.
        insert("Sales", sale, {"00002", "2026-03-04", "입금", "미수금 입금", 0.0, 10000.0, -10000.0, "현금", {}, {}});
        insert("Sales", sale, {"00005", "2026-03-31", "판매", "선크림", 15000.0, 15000.0, 0.0, "카드", "이원장", 750.0});
        insert("Sales", sale, {"00001", "2025-01-15", "정액", "정액 입금", 0.0, 300000.0, 0.0, "카드", "이원장", 0.0});

        const QStringList package{"Gono", "GDate", "ClinicName", "OutCnt", "JanCnt", "OutPay", "InPay", "MiPay", "PayGubun", "Damdang"};
        // The package report ignores the period, so all three registry rows appear whatever their
        // dates.
        insert("Registry", package, {"00005", "2025-12-01", "피부재생", 10, 4, 500000.0, 500000.0, 0.0, "현금", "김실장"});
        insert("Registry", package, {"00001", "2026-03-02", "미백관리", 5, 5, 200000.0, 100000.0, 100000.0, "신용카드", "이원장"});
        insert("Registry", package, {"00003", "2023-06-01", "리프팅", 5, 1, 300000.0, 300000.0, 0.0, "현금", "박선생"});
        const QStringList used{"Gono", "GDate", "RDate", "ClinicName", "OutCnt", "JanCnt", "OutPay", "InPay", "MiPay", "PayGubun", "Damdang"};
        // GDate is the completion date that the used-up report filters on; the second row
        // completes in April, outside the period.
        insert("UsedRegistry", used, {"00002", "2026-03-20", "2025-11-03", "수분관리", 5, 0, 150000.0, 150000.0, 0.0, "현금", "최주임"});
        insert("UsedRegistry", used, {"00005", "2026-04-02", "2026-03-01", "등관리", 3, 0, 90000.0, 90000.0, 0.0, "현금", "김실장"});

        const QStringList product{"Code", "BarCode", "Name", "OutPay", "Jaego", "Jukjung"};
        // Jaego against Jukjung: 5 vs 5 is not below, -1 vs 0 and 2 vs 10 are below, and the null
        // Jaego of the last row is left out.
        insert("Sangpum", product, {1, "8800000000011", "수분크림", 20000.0, 5.0, 5.0});
        insert("Sangpum", product, {2, "8800000000028", "선크림", 15000.0, -1.0, 0.0});
        insert("Sangpum", product, {3, "8800000000035", "앰플", 40000.0, 2.0, 10.0});
        insert("Sangpum", product, {4, "8800000000042", "마스크팩", 3000.0, {}, 3.0});

        const QStringList received{"GDate", "GMonth", "Companycode", "CompanyName", "SangpumCode", "SangpumName", "Su", "Danga", "SumPay"};
        insert("SangpumIn", received, {"2026-03-05", "2026-03", 1, "한빛화장품", 1, "수분크림", 10, 12000.0, 120000.0});
        // A return with Su -2 and a negative SumPay, followed by a row with SangpumCode 0 and Su 0
        // that carries only a SumPay.
        insert("SangpumIn", received, {"2026-03-06", "2026-03", 1, "한빛화장품", 1, "수분크림", -2, 12000.0, -24000.0});
        insert("SangpumIn", received, {"2026-03-07", "2026-03", 1, "한빛화장품", 0, "결제 처리", 0, 0.0, 50000.0});
        insert("SangpumIn", received, {"2026-02-01", "2026-02", 2, "다온상사", 3, "앰플", 5, 25000.0, 125000.0});
        const QStringList issued{"GDate", "GMonth", "Code", "SangpumName", "Su"};
        insert("SangpumOut", issued, {"2026-03-08", "2026-03", 3, "앰플", 2});
        insert("SangpumOut", issued, {"2026-04-01", "2026-04", 1, "수분크림", 1});

        const QStringList booking{"Name", "Handphone", "GDate", "ClinicName", "Damdang", "YDate", "YTime", "YWeek"};
        insert("Yeyak", booking, {"김지은", "010-1111-0001", "2026-03-01", "기본관리", "김실장", "2026-03-12", "14:00", "목"});
        insert("Yeyak", booking, {"정하은", "010-1111-0005", "2026-03-02", "리프팅", "이원장", "2026-04-12", "11:00", "일"});

        insert("Company", {"Code", "Sangho", "Name", "JanPay"}, {1, "한빛화장품", "한빛", 50000.0});
        insert("Company", {"Code", "Sangho", "Name", "JanPay"}, {2, "다온상사", "다온", -125000.0});
        insert("Clinicstyle", {"code", "Name", "Pay", "Su", "SetPay", "Damdang"}, {1, "기본관리", 30000.0, 1, 30000.0, 10.0});
        insert("Clinicstyle", {"code", "Name", "Pay", "Su", "SetPay", "Damdang"}, {2, "미백관리", 50000.0, 1, 50000.0, 10.0});
    }

private:
    QList<QTimer*> pending_;
};
