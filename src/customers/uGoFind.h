#pragma once
#include "common/FirstShow.h"

#include <QDialog>
#include <QString>

class DbGrid;
class QComboBox;
class QLineEdit;

// The search text as it is searched: without surrounding blanks and apostrophes.
QString CleanSearchText(const QString& text);
// Opens Dm->QrAnalyze on the customers whose home phone (0), mobile phone (1) or name (2) contains the text.
void SearchCustomers(int choice, const QString& text);

// "고객찾기": leaves Dm->DbGomast on the chosen customer.
class TFrmGoFind : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmGoFind(QWidget* parent = nullptr);

    void btnFindClick();
    void btnSelectClick();

    QLineEdit* Edit1;
    QComboBox* RadioGroup1;
    DbGrid* DBGrid1;

protected:
    void FirstShown() override;
    void done(int result) override;

private:
    void findNumber(const QString& text);
};
