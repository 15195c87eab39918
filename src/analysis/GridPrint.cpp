/*
 * Lays out the grid content as an A4 print document made of placed texts and lines. The Layout
 * constructor measures every title, cell and footer text once, then fixes the column edges and one
 * scale factor for both widths and font. build() calls row() for each data row and the footer row.
 * row() wraps the cells, starts a new page through closeTable() and newPage() when the row would
 * reach the page footer, and adds its texts and bottom rule. The vertical cursor y_ is shared by
 * newPage, row and closeTable.
 */
#include "analysis/GridPrint.h"

#include "analysis/GridContent.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

using namespace print;

namespace {

// Margins in tenths of a millimetre; the top one is ours to choose.
constexpr double Left = 5, Right = 5, Bottom = 5, Top = 100;
// A column's measured width is capped at this value before scaling: a text 900 wide gets a column
// 600 wide and wraps.
constexpr double MaxColumn = 600;              // a longer text wraps
constexpr double Pad = 8;                       // inside a cell, left and right
constexpr double PadV = 5;                      // above and below a cell's text

const TextStyle& pageFooterStyle()
{
    static const TextStyle s{QStringLiteral("Arial"), FromPoints(9), false, false, Qt::AlignHCenter | Qt::AlignTop};
    return s;
}

QFont fontOf(const TextStyle& style)
{
    QFont f(style.family);
    // The pixel size is the style height rounded, never below 1, so a style scaled down very far
    // still gives a valid font.
    f.setPixelSize(std::max(1, int(std::lround(style.height))));
    f.setBold(style.bold);
    return f;
}

// The text broken into lines that fit the width.
QStringList wrap(const QString& text, const QFont& font, const QFontMetricsF& metrics, double width)
{
    // A text that fits and has no line break is returned whole, with no layout pass. An empty text
    // still gives one empty line, so every row is at least one line high.
    if (text.isEmpty() || (metrics.horizontalAdvance(text) <= width && !text.contains('\n')))
        return {text};
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each paragraph is broken at word boundaries, or anywhere when a word is wider than the
        // cell; trimmed() removes the blanks left at each break.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

class Layout {
public:
    Layout(const GridContent& content, const QString& title, const QString& printDate)
        : content_(content), title_(title), printDate_(printDate)
    {
        // Each column as wide as its widest text at the full size, then all of them scaled down
        // together until they fit the page.
        const TextStyle full;
        const QFontMetricsF metrics(fontOf(full));
        QFont boldFull = fontOf(full);
        boldFull.setBold(true);
        const QFontMetricsF boldMetrics(boldFull);
        QList<double> widths;
        for (int c = 0; c < content.ColumnCount(); ++c)
            widths << boldMetrics.horizontalAdvance(content.Title(c));
        for (int r = 0; r < content.RowCount(); ++r)
            for (int c = 0; c < content.ColumnCount(); ++c)
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(content.Text(r, c)));
        for (int c = 0; c < content.ColumnCount(); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(content.FooterText(c)));
        // Room for a smaller font's rounding; the padding keeps its size.
        double total = 0;
        for (double& w : widths)
            total += (w = std::min(w * 1.08, MaxColumn));
        const double width = kA4.width() - Left - Right - 2 * Pad * content.ColumnCount();
        // Padding is subtracted before scaling, so only the text part shrinks. With 1900 left for
        // text and 2500 measured, fit is 0.76. When everything already fits, fit is 1.
        const double fit = total > width && width > 0 ? width / total : 1.0;
        double x = Left;
        for (int c = 0; c < content.ColumnCount(); ++c) {
            lefts_ << x;
            x += widths[c] * fit + 2 * Pad;
        }
        right_ = x;
        // The font shrinks by the same factor as the columns, so texts measured at full size still
        // fit their narrowed columns.
        cell_.height = FromPoints(10) * fit;
        titles_ = cell_;
        titles_.bold = true;
        titles_.align = Qt::AlignHCenter | Qt::AlignTop;
        font_ = fontOf(cell_);
        boldFont_ = fontOf(titles_);
        // The regular font's line height is used for every row, heading rows included.
        lineHeight_ = QFontMetricsF(font_).height();
    }

    Document build()
    {
        doc_.title = title_;
        doc_.pageSize = kA4;
        newPage(true);
        for (int r = 0; r < content_.RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < content_.ColumnCount(); ++c)
                cells << content_.Text(r, c);
            row(cells, false);
        }
        if (content_.HasFooter()) {
            QStringList cells;
            for (int c = 0; c < content_.ColumnCount(); ++c)
                cells << content_.FooterText(c);
            row(cells, false);
        }
        closeTable();
        return doc_;
    }

private:
    // The last column ends at right_; every other column ends at the next column's left edge.
    double cellWidth(int c) const { return (c + 1 < lefts_.size() ? lefts_[c + 1] : right_) - lefts_[c]; }

    void newPage(bool first)
    {
        doc_.pages.append(Page());
        Page& page = doc_.pages.last();
        const TextStyle heading{kReportFontFamily, FromPoints(14), true, false, Qt::AlignHCenter | Qt::AlignTop};
        page.items << Text(QRectF(Left, Top, kA4.width() - Left - Right, 0), title_, heading);
        y_ = Top + heading.height * 1.6;
        // The print date appears only on the first page; later pages start their table right under
        // the title.
        if (first) {
            TextStyle before;
            page.items << Text(QPointF(Left, y_), "출력일 : " + printDate_, before);
            y_ += before.height * 1.6;
        }
        // The page number is the page count so far, so the first page reads "Page. 1".
        page.items << Text(QRectF(Left, kA4.height() - Bottom - pageFooterStyle().height * 1.3,
                                  kA4.width() - Left - Right, 0),
                           "Page. " + QString::number(doc_.pages.size()), pageFooterStyle());
        // tableTop_ marks where this page's vertical rules begin; closeTable() draws them down to
        // y_.
        tableTop_ = y_;
        page.items << Line({Left, y_}, {right_, y_});
        QStringList heads;
        for (int c = 0; c < content_.ColumnCount(); ++c)
            heads << content_.Title(c);
        // The title row is a heading row, which never starts a new page, so every page opens with
        // the column titles.
        row(heads, true);
    }

    void closeTable()
    {
        Page& page = doc_.pages.last();
        // A rule at each column's left edge, plus one at right_, closes the table on the current
        // page.
        for (double x : lefts_)
            page.items << Line({x, tableTop_}, {x, y_});
        page.items << Line({right_, tableTop_}, {right_, y_});
    }

    void row(const QStringList& cells, bool heading)
    {
        const QFont& font = heading ? boldFont_ : font_;
        const QFontMetricsF metrics(font);
        QList<QStringList> lines;
        int most = 1;
        for (int c = 0; c < cells.size(); ++c) {
            // The text width is the cell width minus its padding, kept at 1 or more.
            lines << wrap(cells[c], font, metrics, std::max(1.0, cellWidth(c) - 2 * Pad));
            most = std::max(most, int(lines.last().size()));
        }
        // A row is as tall as its cell with the most lines: 3 lines at a line height of 40 give 3
        // × 40 + 2 × 5 = 130.
        const double height = most * lineHeight_ + 2 * PadV;
        // A data row that would reach the room kept for the page footer closes this page's table
        // and goes first on a new page, under fresh titles.
        if (!heading && y_ + height > kA4.height() - Bottom - pageFooterStyle().height * 1.6) {
            closeTable();
            newPage(false);
        }
        Page& page = doc_.pages.last();
        for (int c = 0; c < cells.size(); ++c) {
            TextStyle style = heading ? titles_ : cell_;
            if (!heading)
                style.align = (content_.Numeric(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
            for (int l = 0; l < lines[c].size(); ++l)
                page.items << Text(QRectF(lefts_[c] + Pad, y_ + PadV + l * lineHeight_, cellWidth(c) - 2 * Pad,
                                          lineHeight_),
                                   lines[c][l], style);
        }
        y_ += height;
        page.items << Line({Left, y_}, {right_, y_});
    }

    const GridContent& content_;
    QString title_;
    QString printDate_;
    QList<double> lefts_;
    double right_ = Left;
    TextStyle cell_;
    TextStyle titles_;
    QFont font_;
    QFont boldFont_;
    double lineHeight_ = 0;
    Document doc_;
    double y_ = Top;
    double tableTop_ = Top;
};

}

print::Document GridDocument(const GridContent& content, const QString& title, const QString& printDate)
{
    return Layout(content, title, printDate).build();
}
