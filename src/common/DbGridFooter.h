#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class DbGridModel;
class QTableView;

// The footer row under a grid's cells, aligned with the columns as they are moved and resized: a
// text, the sum of a field over every row of the dataset, or the count of its rows, under a field's
// column.
class DbGridFooter : public QWidget {
public:
    enum class Kind { Text, Sum, Count };

    DbGridFooter(QTableView* view, const DbGridModel* model);

    // Says whether the cell is new: the row shows once it holds one.
    bool Set(const QString& fieldName, Kind kind, const QString& text);
    void Clear();
    bool IsEmpty() const { return cells_.isEmpty(); }
    QString Text(const QString& fieldName) const;
    // Works the sums and counts out again from the rows.
    void Refresh();
    // The texts shown under a column (the grid's fit measures them as it measures the cells).
    QStringList Texts(int column) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Cell {
        QString field;
        Kind kind;
        QString text;
        QString shown;
    };

    QTableView* view_;
    const DbGridModel* model_;
    QList<Cell> cells_;
};
