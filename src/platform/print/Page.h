#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What a printout shows, page by page, as a list of items that tests can read and any
// QPainter device can draw. Positions and sizes are in tenths of a millimetre from the top-left
// corner of the paper, y growing downwards.
namespace print {

inline constexpr double kTenthMmPerPoint = 254.0 / 72.0;
inline double FromPoints(double points) { return points * kTenthMmPerPoint; }

inline const QString kReportFontFamily = QStringLiteral("NanumGothic");

struct TextStyle {
    QString family = kReportFontFamily;
    double height = FromPoints(10);   // the font's em height
    bool bold = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
};

struct Item {
    enum class Kind { Text, Line, Frame, Fill, Picture };
    Kind kind = Kind::Text;
    // Text: the box it is aligned in, on one line and never cut (an empty box: the text's
    // top-left corner). Line: from the top-left to the bottom-right corner. Frame, Fill (solid
    // black, as the bars of a barcode), Picture: the box.
    QRectF box;
    QString text;
    TextStyle style;
    double pen = 2;   // width of lines and frames
    QImage picture;   // stretched into the box
};

}

// Every member moves as its bytes: a page's list of items grows without copying them one by one.
Q_DECLARE_TYPEINFO(print::Item, Q_RELOCATABLE_TYPE);

namespace print {

Item Text(const QRectF& box, const QString& text, const TextStyle& style);
Item Text(const QPointF& topLeft, const QString& text, const TextStyle& style);
Item Line(const QPointF& from, const QPointF& to, double pen = 2);
Item Frame(const QRectF& box, double pen = 2);
Item Fill(const QRectF& box);
Item Picture(const QRectF& box, const QImage& picture);

struct Page {
    QList<Item> items;
    // The texts of the page in the order they were added.
    QStringList Texts() const;
    // The first text item whose text is `text`, or nullptr.
    const Item* Find(const QString& text) const;
};

struct Document {
    QString title;    // the print job's name and the preview's caption
    QSizeF pageSize;  // empty: the printer's own paper
    QList<Page> pages;
};

inline const QSizeF kA4{2100, 2970};

}
