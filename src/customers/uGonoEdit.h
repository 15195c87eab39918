#pragma once
#include "common/FirstShow.h"

#include <QDialog>
#include <QString>

class QLineEdit;

enum class NumberChangeResult { Changed, Taken, NoCustomer, Empty };

// Gives the customer `oldNo` of Dm->DbGomast the number `newNo` in every table that holds it, in one
// transaction, and the photo file the new name. Posts a pending customer row first; whatever the
// result, leaves the customer being edited current and in edit state. An empty number changes
// nothing. A database error rolls every table back and goes to the caller. `photoError` receives a
// text when the rows changed but the photo file could not take the new name.
NumberChangeResult ChangeCustomerNumber(const QString& oldNo, const QString& newNo, QString* photoError = nullptr);

// "고객번호변경"
class TFrmGonoEdit : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmGonoEdit(QWidget* parent = nullptr);

    void BitBtn1Click();

    QLineEdit* EdOld;
    QLineEdit* EdNew;

protected:
    void FirstShown() override;
};
