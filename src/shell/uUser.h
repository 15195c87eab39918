#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFieldBoxes;

// "사용자 정보": the shop's own business data in the one row of Dm->DbUser, which the receipts print.
// "적용" posts the row; closing the form otherwise drops the edit.
class TFrmUser : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmUser(QWidget* owner = nullptr);
    ~TFrmUser() override;

    void FormActivate();
    void Button1Click();

    QLineEdit* box(const QString& field) const;
    QPushButton* Button1;

    void done(int result) override;

protected:
    void FirstShown() override;

private:
    TFieldBoxes* boxes_;
};
