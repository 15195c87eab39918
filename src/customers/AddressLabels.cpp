/*
 * Turns a recipient dataset into label rows, then lays the rows out on A4 pages of sixteen labels
 * in two columns of eight. Leading blank rows let printing start partway down a sheet: they take a
 * box but print nothing. Each text is placed by an offset from its label's top-left corner, in
 * tenths of a millimetre.
 */
#include "customers/AddressLabels.h"

#include "platform/db/DataSet.h"

namespace {

using namespace print;

constexpr int PerColumn = 8, PerPage = 2 * PerColumn;
constexpr double Left = 50, Top = 160, ColumnWidth = 1015, LabelHeight = 339;

QString cut(const QString& text, int size) { return text.left(size); }

// The sheet's fonts are given in pixels of a 96-dot screen.
TextStyle font(double pixels, bool bold, Qt::Alignment align)
{
    TextStyle s;
    // Pixels at 96 per inch become points: 13 px is 9.75 pt.
    s.height = FromPoints(pixels * 72.0 / 96.0);
    s.bold = bold;
    s.align = align | Qt::AlignTop;
    return s;
}

}

QList<AddressLabel> FillLabelRows(db::DataSet& recipients, int blanks, const LabelProgress& progress)
{
    QList<AddressLabel> labels;
    for (int i = 1; i <= blanks; ++i) {
        labels << AddressLabel{"N", {}, {}, {}, {}};
        if (progress.blanks)
            progress.blanks(blanks, i);
    }
    const int rows = recipients.RecordCount();
    int position = 1;
    // position starts at 1 and the maximum is rows + 1, so the last call reports rows + 1 of rows
    // + 1.
    for (recipients.First(); !recipients.Eof(); recipients.Next()) {
        const auto value = [&](const char* field) { return recipients.FieldByName(field).AsString(); };
        const bool home = value("Dmto") == "자택";
        labels << AddressLabel{cut(value("gono"), 16), cut(value(home ? "Juso11" : "Juso21"), 40),
                               cut(value(home ? "Juso12" : "Juso22"), 40), cut(value("name"), 20),
                               cut(value(home ? "Post1" : "Post2"), 7)};
        if (progress.customers)
            progress.customers(rows + 1, ++position);
    }
    return labels;
}

int LabelPage(int index) { return index / PerPage; }

QRectF LabelBox(int index)
{
    const int place = index % PerPage;
    // Index 9 is place 9, column 1 and row 1, so its box starts at (1065, 499); index 25 gets the
    // same box on the next page.
    return QRectF(Left + (place / PerColumn) * ColumnWidth, Top + (place % PerColumn) * LabelHeight, ColumnWidth,
                  LabelHeight);
}

Document LabelSheet(const QList<AddressLabel>& labels)
{
    Document sheet;
    sheet.title = "DM 라벨 출력";
    sheet.pageSize = kA4;
    for (int i = 0; i < labels.size(); ++i) {
        // A page is added when the index first reaches it, so blank labels also create pages.
        if (LabelPage(i) == sheet.pages.size())
            sheet.pages << Page{};
        const AddressLabel& l = labels[i];
        if (l.cardno == "N")
            continue;
        const QPointF at = LabelBox(i).topLeft();
        const auto text = [&](double x, double y, double width, const QString& value, const TextStyle& style) {
            // The box is 1.3 times the font height; an empty value adds no item.
            if (!value.isEmpty())
                sheet.pages.last().items << Text(QRectF(at + QPointF(x, y), QSizeF(width, style.height * 1.3)), value,
                                                 style);
        };
        const TextStyle address = font(13, false, Qt::AlignLeft);
        text(100, 34, 800, l.juso1, address);
        text(100, 99, 800, l.juso2, address);
        text(104, 172, 270, l.cardno, font(11, false, Qt::AlignLeft));
        text(395, 170, 340, l.gname, font(13, true, Qt::AlignRight));
        text(748, 172, 128, "님 귀하 ", font(13, false, Qt::AlignLeft));
        text(520, 230, 356, l.zipcode, font(17, true, Qt::AlignRight));
    }
    return sheet;
}
