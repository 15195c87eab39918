#pragma once
#include <QDialog>

class DbGrid;
namespace db {
class DataSet;
}

// "고객 선택": the customers found by the reservation dialog's name search, each with their prepaid
// packages; a double click or Enter hands the chosen customer (and package) to the reservation row.
class TFrmYeyakSelect : public QDialog {
    Q_OBJECT
public:
    TFrmYeyakSelect(db::DataSet& reservation, QWidget* parent = nullptr);

    // A double click, or Enter, in either grid.
    void DBGridDblClick();

    DbGrid* DBGrid1;  // "고객 정보"
    DbGrid* DBGrid2;  // "크리닉 정보"

private:
    db::DataSet& reservation_;
};

// Opens every customer whose name contains the text (every customer for an empty text) in the
// picker's customer query.
void FindReservationCustomers(const QString& name);
