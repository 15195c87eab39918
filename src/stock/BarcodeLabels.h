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

// The zint symbology that a barcode text calls for: EAN-13, EAN-8 or UPC-A by its length and check
// digit; a code they cannot carry goes as ITF-14 (fourteen digits with their check digit) or Code 128
// (other printable ASCII), and as its bare text (0) when no symbology here carries it. `note` says
// how a code that is none of the first three is printed, and why.
struct Symbology {
    int zint = 0;
    QString note;
};
Symbology SymbologyOf(const QString& barcode);

// The bars and digits of a barcode, drawn by zint as solid boxes and texts stretched over the box;
// the bare text in the box for a code no symbology carries. Empty for an empty code.
QList<print::Item> BarcodeItems(const QString& barcode, const QRectF& box);

// Reports the progress of the fill: the receipt lines, and the labels of the current line or the
// blank labels.
struct LabelProgress {
    std::function<void(int maximum, int position)> lines;
    std::function<void(int maximum, int position)> labels;
};

// What the user hears of a fill, one text per receipt line whose print flag is set.
struct LabelNotes {
    QStringList skipped;   // lines that get no label: no barcode, a quantity of 0 or less
    QStringList redrawn;   // lines whose labels carry the code otherwise than as EAN-13, EAN-8 or UPC-A
};

// Empties Barcode.DB and fills it in one transaction: `blanks` blank labels, then one label per unit
// received of every receipt line whose print flag is set and that has a barcode.
LabelNotes FillBarcodeTable(TDm& dm, int blanks, const LabelProgress& progress = {});

// The pages of the label rows in their order.
QList<print::Page> LabelPages(db::DataSet& labels);
