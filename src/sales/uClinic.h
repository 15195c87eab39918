#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class DateBox;
class DbGrid;
class ProductSearch;
class QCheckBox;
class QLineEdit;
class QPushButton;

// One visit of the current customer of Dm.DbGomast: treatment, package-use and product lines in the
// scratch tables, paid by one of four buttons. The opener sets the visit date and calls exec().
class TFrmClinic : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmClinic(QWidget* parent = nullptr);
    ~TFrmClinic() override;

    void SetVisitDate(const QDate& date);

    void AddClinicItem();
    void UseRegistryItem();
    void AddSalesItem();
    void ShowTotals();
    void RestoreRegistryItems();
    void SaveVisit(const QString& payKind, double clinicRate, double saleRate);

    void btnCashClick();
    void btnCardClick();
    void btnMisuClick();
    void btnPointClick();
    void btnCancelClick() { close(); }

    DbGrid* DBGrid1;
    DbGrid* DBGrid2;
    DbGrid* DBGrid3;
    DbGrid* DBGrid4;
    DbGrid* DBGrid5;
    QLineEdit* edtFind;
    ProductSearch* FindSangpum;
    QCheckBox* ChkPrn;
    DateBox* Vdate;
    QLineEdit* dspTotal;
    QLineEdit* dspClinic;
    QLineEdit* dspSales;
    QLineEdit* dspInpay;
    QLineEdit* dspPreInpay;
    QPushButton* btnCash;
    QPushButton* btnCard;
    QPushButton* btnMisu;
    QPushButton* btnPoint;
    QPushButton* btnCancel;

    void done(int result) override;

protected:
    void FirstShown() override;

private:
    void FormActivate();
    void FormClose();
    void DBGrid4KeyDown();
    void DBGrid5KeyDown();
    // Runs a line operation; an engine error is shown instead of reaching the event loop.
    void run(void (TFrmClinic::*operation)());
    // The payment rate of the settings row's field, as a multiplier.
    static double Rate(const char* field);
    // A scratch table's sum of its lines, and of those paid afterwards (후불) and by the fixed amount (정액).
    struct LineSums {
        double all, inpay, preInpay;
    };
    static LineSums sums(const QString& table);

    bool closed_ = false;
};
