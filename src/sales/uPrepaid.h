#pragma once
#include "sales/MoneyDialog.h"

class DbGrid;
class QLineEdit;
class QStackedWidget;

// "크리닉 등록" and "크리닉 수정": a prepaid package of the current customer on the row of
// Dm.DbRegistry that the opener appended (new) or put into edit (edit). The treatment kind is
// picked from the catalogue page when a new package is registered.
class TFrmPrepaid : public MoneyDialog {
    Q_OBJECT
public:
    enum class Mode { New, Edit };
    explicit TFrmPrepaid(Mode mode, QWidget* parent = nullptr);

    Mode FormMode() const { return mode_; }
    // The date box ("등록일"); an invalid date leaves it at today.
    void SetDate(const QDate& date);

    QStackedWidget* Notebook;  // pages "main" and "clinicstyle"
    QLineEdit* DBEdit3;        // "크리닉명"
    DbGrid* DBGrid1;           // the treatment catalogue

protected:
    void BitBtn1Click() override;

private:
    void DBEdit3KeyPress();
    void DBGrid1Pick();
    void showMain(QWidget* focus);

    Mode mode_;
};
