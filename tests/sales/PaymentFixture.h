#pragma once
#include "SalesFixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingClock.h"

#include "customers/uCustomer.h"
#include "data/MemTable.h"
#include "devices/CardHandover.h"
#include "devices/uMiniPrn.h"
#include "shell/Wiring.h"

#include <QLineEdit>
#include <QTest>

// The customer screen on two customers whose totals agree with their rows, with the package,
// payment and deposit forms wired as the program wires them. The current customer is the second,
// 이두리 (00002): takings 570,000 and a receivable of 350,000 from a visit on credit, two packages
// and a product sale that earned points 1,000; last visit 2026-02-01.
class PaymentTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        db::Database& d = dm->Database;
        d.Exec("INSERT INTO User (Sangho, SaNo, Name, Tel, Juso1, Juso2) VALUES "
               "('고운피부', '123-45-67890', '이사장', '02-555-0100', '서울 중구 을지로 1', '2층')");
        d.Exec("INSERT INTO Damdang (code, Name) VALUES (1, '김실장'), (2, '박실장')");
        d.Exec("INSERT INTO Clinicstyle (code, Name, Pay, Su, SetPay, Damdang) VALUES "
               "(1, '얼굴관리', 200000, 5, 45000, 5), (2, '피부관리', 300000, 10, 35000, 10), "
               "(3, '필링', 150000, 3, 55000, 0)");
        d.Exec("INSERT INTO Gomast (Gono, Name, Outpay, MiPay, BonusJanPay, LastDate, Incount) VALUES "
               "('00001', '김하나', 90000, 0, 0, '2026-01-10', 2), "
               "('00002', '이두리', 570000, 350000, 1000, '2026-02-01', 5)");
        d.Exec("INSERT INTO Clinic (Gono, GDate, Gjong, ClinicName, OutPay, InPay, MiPay, BonusPoint, PayGubun) VALUES "
               "('00001', '2026-01-10', '후불', '필링', 90000, 90000, 0, 0, '현금'), "
               "('00002', '2026-01-20', '후불', '필링', 50000, 0, 50000, 0, '미수')");
        d.Exec("INSERT INTO Registry (Gono, GDate, GTime, GWeek, GMonth, Code, ClinicName, OutCnt, JanCnt, Damdang, "
               "Damdangpay, OutPay, InPay, MiPay, PayGubun) VALUES "
               "('00002', '2026-01-20', '11:00', '화', '2026-01', 1, '얼굴관리', 5, 3, '김실장', 10000, 200000, 100000, "
               "100000, '현금'), "
               "('00002', '2026-02-01', '12:00', '일', '2026-02', 2, '피부관리', 10, 10, '박실장', 30000, 300000, "
               "100000, 200000, '현금')");
        d.Exec("INSERT INTO Sales (Gono, GDate, Gjong, BonusPoint, OutPay, InPay, MiPay, Paygubun) VALUES "
               "('00002', '2026-01-20', '판매', 1000, 20000, 20000, 0, '현금')");
        d.InvalidateAll();
        Dm->DbGomast->SetIndexName("IGONO");
        Dm->DbGomast->FindKey({"00002"});
        WireSeams();
        screen = std::make_unique<TFrmCustomer>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        LastVisitDate.clear();
        LastVisitTotal = LastVisitPoints = -1;
        InpayFlag = 7;
    }

    void TearDown() override
    {
        screen.reset();
        using namespace CustomerSeams;
        OpenPrepaid = nullptr;
        OpenPreInPay = nullptr;
        OpenInPay = nullptr;
        EditPrepaid = nullptr;
        TMiniPrnter::SetOutput({});
        SalesFixture::TearDown();
    }

    // Runs `act` on the next form of type T once it shows; a form that `act` leaves open is cancelled.
    template <class T>
    static void onForm(std::function<void(T*)> act)
    {
        onNextModal([act](QDialog* d) {
            auto* form = qobject_cast<T*>(d);
            EXPECT_NE(form, nullptr) << d->metaObject()->className();
            if (form)
                act(form);
            if (d->isVisible())
                d->reject();
        });
    }

    static QLineEdit* box(QDialog* form, const QString& field)
    {
        return form->findChild<QLineEdit*>(field, Qt::FindChildrenRecursively);
    }

    // Presses a key of the customer screen on one of its grids.
    void press(QWidget* grid, Qt::Key key)
    {
        grid->setFocus();
        QTest::keyClick(grid, key);
    }

    double customer(const QString& gono, const QString& field)
    {
        return value(QString("SELECT %1 FROM Gomast WHERE Gono = '%2'").arg(field, gono)).toDouble();
    }
    QString customerText(const QString& gono, const QString& field)
    {
        return value(QString("SELECT %1 FROM Gomast WHERE Gono = '%2'").arg(field, gono)).toString();
    }

    RecordingClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 15))};
    std::unique_ptr<TFrmCustomer> screen;
};
