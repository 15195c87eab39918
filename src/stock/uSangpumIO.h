#pragma once
#include <QDialog>

class DbGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The hub of the stock work: the suppliers with the current one's details and goods received,
// every issue to the shop, and the forms that register, receive, issue, print and pay.
class TFrmSangpumIO : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSangpumIO(QWidget* parent = nullptr);

    void btnRegistryClick();
    void btnIpgoClick();
    void btnOutClick();
    void btnPrintClick();
    void btnPayClick();
    void btnQuitClick() { close(); }

    QPushButton* btnRegistry;
    QPushButton* btnIpgo;
    QPushButton* btnOut;
    QPushButton* btnPrint;
    QPushButton* btnPay;
    QPushButton* btnQuit;
    DbGrid* DBGrid1;  // suppliers
    DbGrid* DBGrid2;  // 입고 내역
    DbGrid* DBGrid3;  // 매장 출고
    QTabWidget* PageControl1;
    // The current supplier's "상 호", "대표", "전화번호", "팩스번호", "이동전화", "담당자", "결제잔액".
    QList<QLineEdit*> Details;

protected:

private:
    void showDetails();
};

extern TFrmSangpumIO* FrmSangpumIO;
