#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTimer>

namespace db {
class DataSet;
class Field;
}
class TDataSource;
class DbGridFooter;

// The rows of a dataset as a table model: one column per field, values read row by row from the
// dataset as the view asks for them, so a large table is never copied.
class DbGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DbGridModel(QObject* parent = nullptr);

    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return dataSet_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }
    db::Field* FieldOf(int column) const;
    int ColumnOf(const QString& fieldName) const;
    // A column title of this grid in place of the field's caption; an empty title gives it back.
    void SetTitle(const QString& fieldName, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The set of fields changed (the dataset opened with other columns, or closed).
    void columnsReset();

private:
    void datasetChanged();
    QStringList fieldNames() const;

    QPointer<db::DataSet> dataSet_;
    QList<QMetaObject::Connection> links_;
    QStringList columns_;
    QHash<QString, QString> titles_;  // by lower-case field name
    int rows_ = 0;
    bool readOnly_ = true;
};

// The one data grid of the list forms: captions as column titles, hidden fields hidden, display
// formats and widths of the fields, the current row in step with the dataset's cursor both ways,
// an optional footer row, and a column layout kept in a section of "Velona.ini". It has no
// row-number header and no type-ahead (typed digits belong to the forms' card readers), and its
// current cell stays in a visible column. Tab, Shift+Tab and Ctrl+Tab leave it for the next or the
// previous control; the arrows move its row. Columns that neither the user, a saved layout nor the
// screen sized are fitted into the grid's width.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    enum class FooterKind { Text, Sum, Count };

    explicit DbGrid(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return model_->DataSet(); }
    DbGridModel* Model() const { return model_; }

    // The columns this grid shows, in this order, each with the field's caption or the title given;
    // the other fields are hidden. Kept when the dataset reopens.
    struct Column {
        QString field;
        QString title;
    };
    void SetColumns(const QList<Column>& columns);

    // Read-only by default; an editable grid posts each changed cell at once.
    void SetReadOnly(bool readOnly) { model_->SetReadOnly(readOnly); }
    bool ReadOnly() const { return model_->ReadOnly(); }

    // A footer cell under a field's column; the footer row shows once any cell is set. A sum adds
    // the field over every row of the dataset, so it suits the short lists that show one.
    void SetFooter(const QString& fieldName, FooterKind kind, const QString& text = {});
    void ClearFooters();
    QString FooterText(const QString& fieldName) const;

    // A field's column before any layout: its display width in digits, the widest of the characters
    // that dates, codes and numbers are written in, so that these always show whole.
    int FieldWidth(const db::Field& field) const;
    // Widens the visible columns in proportion until together they fill the grid's width.
    void ShareWidth();
    // Shows and sizes each column as its field says now: for fields hidden after their dataset opened.
    void ApplyFieldDefaults();
    // The grid's width at which each shown column holds its title, the rows in view and the typical
    // text given for its field (by field name) whole.
    int WholeWidth(const QHash<QString, QString>& typical = {}) const;

    // Column order, widths and visibility under the section's keys "Order", "Widths" and "Hidden";
    // a column whose width nobody chose is written as 0 and fitted again when restored.
    void SaveLayout(const QString& section) const;
    void RestoreLayout(const QString& section);

    void keyboardSearch(const QString&) override {}

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    friend class DbGridFooter;
    struct FooterCell {
        QString field;
        FooterKind kind;
        QString text;
        QString shown;
    };

    void applyColumns();
    int firstVisibleColumn() const;
    // A current cell in a hidden column moves to the first visible one, on the same row.
    void keepCurrentVisible();
    void followCursor();
    void refreshFooters();
    int footerHeight() const;
    // Gives each column that nobody sized its field's width, or less when the grid is narrower than
    // their sum: first the widest text columns, then the others, give way down to what their title
    // and the rows in view need. Runs soon after the grid's width, its fields or its rows change.
    void fitColumns();
    // What the column's title, the rows in view and its footer take to show whole.
    int neededWidth(int column) const;

    DbGridModel* model_;
    DbGridFooter* footer_;
    QList<FooterCell> footers_;
    QList<Column> columns_;
    bool syncing_ = false;
    bool placing_ = false;
    // Columns whose width the user, a saved layout or the screen chose: fitting leaves them.
    QSet<int> sized_;
    bool fitting_ = false;
    QTimer fitLater_;
};
