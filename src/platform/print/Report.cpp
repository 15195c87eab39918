/*
 * Lays a report definition out on pages as positioned items. Layout reads the source row by row
 * and places bands from top to bottom on the current page, starting a new page when a band would
 * reach the page footer. It is also the ReportContext that each cell's text function is called
 * with, answering from the current row and from running totals. The CellText makers build those
 * functions; BuildReport runs one layout, and PreviewReport shows the result or an error message.
 */
#include "platform/print/Report.h"

#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/FloatFormat.h"
#include "platform/print/Output.h"
#include "platform/print/PrintMask.h"

#include <QHash>

#include <stdexcept>
#include <utility>

namespace print {

namespace {

// The first name that matches without regard to case wins; -1 when no column matches.
qsizetype columnIndex(const QStringList& columns, const QString& name)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Only these stored types count as numbers for the totals; a text such as "12" does not.
bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Counts and sums of the rows of one scope, by column position. Only numbers are summed: reading
// every text of a long report as a number would cost more than laying it out.
struct Totals {
    int count = 0;
    QList<double> sums;

    // The sums grow to the row's width, so a scope starts empty and sums[i] stays 0 for a column
    // that never holds a number.
    void add(const QVariantList& row)
    {
        ++count;
        sums.resize(row.size());
        for (qsizetype i = 0; i < row.size(); ++i)
            if (IsNumber(row[i]))
                sums[i] += row[i].toDouble();
    }
};

class Layout : public ReportContext {
public:
    Layout(const ReportDefinition& report, ReportSource& source, const QDateTime& printedAt)
        : report_(report), source_(source), columns_(source.ColumnNames()), printedAt_(printedAt)
    {
        document_.title = report.title;
        document_.pageSize = report.pageSize;
    }

    // Each row is read into next first, so that a group change can print the old group's footer
    // while row_ still holds that group's last row; only then are the rows swapped and the header,
    // totals and detail done. With group values A, A, B this gives header A, detail, detail,
    // footer A (Count 2), header B, detail, footer B, then the summary.
    Document run()
    {
        const bool grouped = !report_.groupField.isEmpty();
        const qsizetype groupColumn = columnIndex(columns_, report_.groupField);
        startPage();
        QString groupKey;
        bool anyRow = false;
        // Rows are read into two lists in turn: none is made for each row.
        QVariantList next(columns_.size());
        row_.resize(columns_.size());
        for (source_.First(); !source_.Eof(); source_.Next()) {
            for (int i = 0; i < columns_.size(); ++i)
                next[i] = source_.ValueAt(i);
            bool newGroup = false;
            if (grouped) {
                // A group field that is not a column makes every key empty, so all rows form one
                // group.
                const QString key = groupColumn >= 0 ? next[groupColumn].toString() : QString();
                newGroup = !anyRow || key != groupKey;
                if (newGroup) {
                    // The footer still sees the group's last row.
                    if (anyRow)
                        put(report_.groupFooter, &group_);
                    group_ = {};
                    groupKey = key;
                }
            }
            row_.swap(next);
            if (newGroup) {
                // The header asks for room for the first detail row too, so it is not left alone
                // at the foot of a page.
                ensureRoom(report_.groupHeader.height + report_.detail.height);
                put(report_.groupHeader, &group_);
            }
            if (grouped)
                group_.add(row_);
            all_.add(row_);
            anyRow = true;
            // The totals take the row before the detail is placed, so Count in a detail is the
            // row's running number from 1.
            put(report_.detail, grouped ? &group_ : &all_);
        }
        if (grouped && anyRow)
            put(report_.groupFooter, &group_);
        put(report_.summary, &all_);
        finishPage();
        return std::move(document_);
    }

    // row_ is sized to the column count before the loop, so bands placed before the first row see
    // nulls.
    QVariant Value(const QString& column) const override
    {
        const qsizetype i = indexOf(column);
        return i >= 0 && i < row_.size() ? row_[i] : QVariant();
    }
    // scope_ is the totals of the band being placed; place sets it before the cells are asked for
    // their text.
    int Count() const override { return scope_->count; }
    double Sum(const QString& column) const override
    {
        const qsizetype i = indexOf(column);
        return i >= 0 && i < scope_->sums.size() ? scope_->sums[i] : 0;
    }
    // The page being filled is always the last one, so its number is the count of pages so far.
    int PageNumber() const override { return int(document_.pages.size()); }
    QDateTime PrintedAt() const override { return printedAt_; }

private:
    // The lowest y a body band may reach, keeping the page footer's height free above the bottom
    // margin.
    double bottom() const
    {
        return report_.pageSize.height() - report_.margins.bottom() - report_.pageFooter.height;
    }

    // The title band goes on the first page only, the page and column headers on every page, and
    // bodyTop_ marks where rows may begin.
    void startPage()
    {
        // A report's pages hold about as many items as the one before: room for them at once.
        const qsizetype previous = document_.pages.isEmpty() ? 0 : document_.pages.last().items.size();
        document_.pages.append(Page{});
        document_.pages.last().items.reserve(previous);
        y_ = report_.margins.top();
        if (report_.pageFrame) {
            const QRectF inside(QPointF(report_.margins.left(), report_.margins.top()),
                                QPointF(report_.pageSize.width() - report_.margins.right(),
                                        report_.pageSize.height() - report_.margins.bottom()));
            document_.pages.last().items << Frame(inside);
        }
        place(report_.pageHeader, &all_);
        if (document_.pages.size() == 1)
            place(report_.titleBand, &all_);
        place(report_.columnHeader, &all_);
        bodyTop_ = y_;
    }

    void finishPage()
    {
        y_ = bottom();
        place(report_.pageFooter, &all_);
    }

    // A band that does not fit goes to a new page, unless the page holds nothing but its headers.
    void ensureRoom(double height)
    {
        // The second condition keeps a band taller than the whole body from leaving an empty page
        // behind it; such a band is placed on the current page anyway.
        if (y_ + height > bottom() && y_ > bodyTop_) {
            finishPage();
            startPage();
        }
    }

    void put(const ReportBand& band, const Totals* scope)
    {
        ensureRoom(band.height);
        place(band, scope);
    }

    // Boxes are offset from the left margin and the current y; a band of height 0 or less places
    // nothing, not even its shapes.
    void place(const ReportBand& band, const Totals* scope)
    {
        if (band.height <= 0)
            return;
        scope_ = scope;
        const QPointF origin(report_.margins.left(), y_);
        QList<Item>& items = document_.pages.last().items;
        for (const ReportCell& cell : band.cells) {
            Item& item = items.emplaceBack();
            item.box = cell.box.translated(origin);
            item.style = cell.style;
            if (cell.text)
                item.text = cell.text(*this);
        }
        // Each shape is a copy, so the definition keeps its band-relative boxes for the next time
        // the band is placed.
        for (Item shape : band.shapes) {
            shape.box.translate(origin);
            items << shape;
        }
        y_ += band.height;
    }

    // Each cell asks for its column by name on every row: the names are looked up once.
    qsizetype indexOf(const QString& column) const
    {
        auto it = indexes_.constFind(column);
        if (it == indexes_.cend())
            it = indexes_.insert(column, columnIndex(columns_, column));
        return *it;
    }

    const ReportDefinition& report_;
    ReportSource& source_;
    const QStringList columns_;
    const QDateTime printedAt_;
    Document document_;
    Totals all_, group_;
    const Totals* scope_ = &all_;
    QVariantList row_;
    mutable QHash<QString, qsizetype> indexes_;
    double y_ = 0, bodyTop_ = 0;
};

}

MemoryReportSource::MemoryReportSource(QStringList columns, QList<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

// Past the last row, an unknown column or a row shorter than the columns all give null.
QVariant MemoryReportSource::Value(const QString& column) const
{
    const qsizetype i = columnIndex(columns_, column);
    if (Eof() || i < 0 || i >= rows_[row_].size())
        return {};
    return rows_[row_][i];
}

CellText Fixed(const QString& text)
{
    return [text](const ReportContext&) { return text; };
}

CellText Field(const QString& column, const QString& mask)
{
    return [column, mask](const ReportContext& c) { return FormatValue(c.Value(column), mask); };
}

CellText Sum(const QString& column, const QString& mask)
{
    return [column, mask](const ReportContext& c) { return db::FormatFloat(mask, c.Sum(column)); };
}

CellText Count(const QString& prefix, const QString& suffix)
{
    return [prefix, suffix](const ReportContext& c) { return prefix + QString::number(c.Count()) + suffix; };
}

CellText PageNumber(const QString& prefix)
{
    return [prefix](const ReportContext& c) { return prefix + QString::number(c.PageNumber()); };
}

CellText PrintedAt(const QString& prefix)
{
    return [prefix](const ReportContext& c) { return prefix + c.PrintedAt().toString("yyyy-MM-dd hh:mm:ss"); };
}

Document BuildReport(const ReportDefinition& report, ReportSource& source, const QDateTime& printedAt)
{
    return Layout(report, source, printedAt).run();
}

bool PreviewReport(const ReportDefinition& report, ReportSource& source, QWidget* parent)
{
    Document document;
    try {
        // The clock is read once, so every page shows the same printing time.
        document = BuildReport(report, source, Clock().Now());
    } catch (const std::exception& e) {
        Dialogs::ShowError("출력할 자료를 읽지 못했습니다.", e);
        return false;
    }
    Preview(document, parent);
    return true;
}

}
