#pragma once
#include "platform/print/Report.h"

#include <QString>

class QWidget;
namespace db {
class DataSet;
}

// "예약내역": the reservation list on A4 portrait, one line per reservation and their count below.
class TFrmRepYeyak {
public:
    // The title line of the first page, set by the board.
    QString Title;

    print::ReportDefinition Definition() const;
    // A maximised preview of the rows (printed also without any).
    void Preview(db::DataSet& rows, QWidget* parent) const;
};
