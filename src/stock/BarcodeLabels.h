#pragma once
#include "platform/print/Page.h"

#include <QStringList>

#include <functional>

class TDm;
namespace db {
class DataSet;
}

// Price labels with a barcode, for the goods of a receipt: the rows of Barcode.DB and the A4 sheet
// they print on (5 columns of 13 labels, each column filled from the top before the next).

inline constexpr int LabelColumns = 5;
inline constexpr int LabelRows = 13;
inline constexpr int LabelsPerPage = LabelColumns * LabelRows;
// The text of a blank label's barcode: a label left empty on a partly used sheet.
inline const QString BlankLabel = QStringLiteral("0");

struct LabelPlace {
    int page, column, row;
    bool operator==(const LabelPlace&) const = default;
};
LabelPlace LabelPlaceOf(int index);
// The label's rectangle on its page, in tenths of a millimetre.
QRectF LabelRect(int index);

// The sale price as a label row stores it: a whole number without separators, halves away from zero.
QString LabelPrice(double salePay);
// The price as the label prints it: the PC's currency format.
QString LabelPriceText(const QString& price);

// The zint symbology that a barcode text calls for (EAN-13, EAN-8 or UPC-A by its length), or 0
// with `problem` saying why it cannot be printed.
struct Symbology {
    int zint = 0;
    QString problem;
};
Symbology SymbologyOf(const QString& barcode);

// The bars and digits of a barcode, drawn by zint as solid boxes and texts stretched over the box;
// empty for a text the symbology refuses.
QList<print::Item> BarcodeItems(const QString& barcode, const QRectF& box);

// Reports the progress of the fill: the receipt lines, and the labels of the current line or the
// blank labels.
struct LabelProgress {
    std::function<void(int maximum, int position)> lines;
    std::function<void(int maximum, int position)> labels;
};

// Empties Barcode.DB and fills it in one transaction: `blanks` blank labels, then one label per unit
// received of every receipt line whose print flag is set. Gives, one text each, the lines that get
// no label although their flag is set (no barcode, one that cannot be printed, a quantity of 0 or less).
QStringList FillBarcodeTable(TDm& dm, int blanks, const LabelProgress& progress = {});

// The pages of the label rows in their order.
QList<print::Page> LabelPages(db::DataSet& labels);
