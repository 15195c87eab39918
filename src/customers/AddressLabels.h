#pragma once
#include "platform/print/Page.h"

#include <QList>
#include <QString>

#include <functional>

namespace db {
class DataSet;
}

// One mailing label (the report's "dmdata" rows), each value cut to its field's width.
struct AddressLabel {
    QString cardno;   // 16: the customer number; "N" marks a blank label
    QString juso1;    // 40
    QString juso2;    // 40
    QString gname;    // 20
    QString zipcode;  // 7
    bool operator==(const AddressLabel&) const = default;
};

struct LabelProgress {
    std::function<void(int maximum, int position)> blanks;
    std::function<void(int maximum, int position)> customers;
};

// `blanks` empty labels, then one label per row of the recipient list from its first, with the home
// address when its Dmto is "자택" and the work address otherwise.
QList<AddressLabel> FillLabelRows(db::DataSet& recipients, int blanks, const LabelProgress& progress = {});

// The label's box on the sheet (tenths of a millimetre): sixteen to an A4 page, down the first column,
// then the second.
int LabelPage(int index);
QRectF LabelBox(int index);

// The A4 label sheets of the rows; blank labels print nothing.
print::Document LabelSheet(const QList<AddressLabel>& labels);
