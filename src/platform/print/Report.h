#pragma once
#include "platform/print/Page.h"

#include <QDateTime>
#include <QMarginsF>
#include <QVariant>

#include <functional>

class QWidget;

namespace print {

// The rows a report prints: a forward cursor over named columns.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual QStringList ColumnNames() const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // The current row's value of a column named without regard to case; null for no such column.
    virtual QVariant Value(const QString& column) const = 0;
    // The same by the column's position in ColumnNames().
    virtual QVariant ValueAt(int column) const { return Value(ColumnNames().value(column)); }
};

// Rows held in memory, each a list of values in the order of the columns.
class MemoryReportSource : public ReportSource {
public:
    MemoryReportSource(QStringList columns, QList<QVariantList> rows);
    QStringList ColumnNames() const override { return columns_; }
    void First() override { row_ = 0; }
    void Next() override { ++row_; }
    bool Eof() const override { return row_ >= rows_.size(); }
    QVariant Value(const QString& column) const override;

private:
    QStringList columns_;
    QList<QVariantList> rows_;
    qsizetype row_ = 0;
};

// What a band's cell sees when it is printed.
class ReportContext {
public:
    // The current row in a detail or group header, the group's last row in a group footer,
    // the last row elsewhere; null before the first row.
    virtual QVariant Value(const QString& column) const = 0;
    // Rows so far in the band's scope (the current group in group bands and the detail of a
    // grouped report, else the whole report): a detail's running number, a footer's count.
    virtual int Count() const = 0;
    // Sum over the same rows of a column's values that are numbers (texts count as nothing).
    virtual double Sum(const QString& column) const = 0;
    virtual int PageNumber() const = 0;
    virtual QDateTime PrintedAt() const = 0;

protected:
    ~ReportContext() = default;
};

using CellText = std::function<QString(const ReportContext&)>;

CellText Fixed(const QString& text);
CellText Field(const QString& column, const QString& mask = {});
CellText Sum(const QString& column, const QString& mask);
// prefix + the count in decimal + suffix: "총 " + 3 + " 건 입니다."
CellText Count(const QString& prefix = {}, const QString& suffix = {});
CellText PageNumber(const QString& prefix = {});
// prefix + the moment of printing as "yyyy-MM-dd hh:mm:ss"
CellText PrintedAt(const QString& prefix = {});

struct ReportCell {
    QRectF box;     // within the band, from its top-left corner at the left margin
    CellText text;
    TextStyle style;
};

struct ReportBand {
    double height = 0;        // 0: the band is not printed
    QList<ReportCell> cells;
    QList<Item> shapes;       // rules and frames, placed like the cells
};

struct ReportDefinition {
    QString title;                       // the print job's name and the preview's caption
    QSizeF pageSize = kA4;
    QMarginsF margins{100, 100, 100, 100};
    bool pageFrame = false;              // a frame around the margins of every page
    ReportBand pageHeader;               // top of every page
    ReportBand titleBand;                // first page, below the page header
    ReportBand columnHeader;             // every page, below those
    QString groupField;                  // a new group where its value changes; empty: no groups
    ReportBand groupHeader;
    ReportBand detail;                   // one per row
    ReportBand groupFooter;
    ReportBand summary;                  // after the last row
    ReportBand pageFooter;               // bottom of every page
};

// Lays the report out on pages; printed even without rows (headers and summary). What the source
// throws passes through.
Document BuildReport(const ReportDefinition& report, ReportSource& source, const QDateTime& printedAt);
// Lays the report out, printed at Clock()'s Now, and previews it; when the rows cannot be read, a
// message box says so and the result is false.
bool PreviewReport(const ReportDefinition& report, ReportSource& source, QWidget* parent = nullptr);

}
