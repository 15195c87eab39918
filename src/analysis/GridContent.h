#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class DbGrid;
namespace db {
class DataSet;
}

// What the analysis grid shows, as its print and its exports take it: the shown columns in their
// order on screen with their titles and widths, every row of the dataset and the footer row. Rows
// are read from the dataset one by one, never all at once.
class GridContent {
public:
    explicit GridContent(DbGrid& grid);

    int ColumnCount() const { return int(columns_.size()); }
    QString Title(int column) const { return columns_[column].title; }
    bool Numeric(int column) const { return columns_[column].numeric; }
    // Width on screen in pixels.
    int Width(int column) const { return columns_[column].width; }

    int RowCount() const { return rows_; }
    // The value of a row's cell as stored, and as the grid shows it.
    QVariant Value(int row, int column) const;
    QString Text(int row, int column) const;

    bool HasFooter() const { return !footer_.isEmpty(); }
    QString FooterText(int column) const { return footer_.value(column); }

private:
    struct Column {
        int field;
        QString title;
        bool numeric;
        int width;
        QString format;
    };
    db::DataSet* dataSet_;
    QList<Column> columns_;
    QStringList footer_;
    int rows_ = 0;
};
