#pragma once
#include <QDialog>

class DbEdit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "예약 추가" / "예약 수정": edits the reservation row the board put into insert or edit state; "적용"
// posts it, "취소" and the close box cancel it.
class TFrmYeyakInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmYeyakInput(QWidget* parent = nullptr);

    void btnFindClick();   // "검색"
    void BitBtn1Click();   // "적용"
    void BitBtn2Click();   // "취소"

    DbEdit* EdGDate;
    QDateEdit* DateEdit1;   // "예약일"
    QLineEdit* MaskEdit1;   // "예약시간"
    DbEdit* EdName;
    QPushButton* btnFind;
    DbEdit* EdTel;
    DbEdit* EdHandphone;
    QComboBox* CbClinicName;
    QComboBox* CbDamdang;
    DbEdit* EdBigo;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    // The row's values in every box.
    void display();
    // Everything typed into the row; false (with the message shown) when a box is refused.
    bool store();

    QList<DbEdit*> edits_;
    bool shownOnce_ = false;
};
