#pragma once
#include <QAbstractTableModel>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTimer>

#include <array>
#include <optional>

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
// screen sized are fitted into the grid's width; a figure is never cut, and a text that gives way
// shows whole in its tooltip.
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
    int WholeWidth(const QHash<QString, QString>& typical = {});

    // Column order, widths and visibility under the section's keys "Order", "Widths" and "Hidden";
    // a column whose width nobody chose is written as 0 and fitted again when restored.
    void SaveLayout(const QString& section) const;
    void RestoreLayout(const QString& section);

    void keyboardSearch(const QString&) override {}

signals:
    // Enter on the grid. A grid that a form chooses rows by takes Enter; in any other it goes on to
    // the window, as in a plain view.
    void rowChosen();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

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
    // Gives each column that nobody sized what its field, title, rows in view and footer take, and
    // where the grid is narrower than their sum lets them give way: first the texts down to what
    // they show, then the figures down to theirs, then the texts down to their titles, the widest
    // first (elided). A figure (a number, or a text written in digits and signs: a date, a time, a
    // telephone number, a code) is never cut, also in a column that was sized. Past that the grid
    // scrolls. Measures only what changed since the last fit.
    void fitColumns();
    // Marks the fit to run again soon, once whatever else changes now has changed.
    void refit();
    // The data is new: the rows' texts are measured again at the next fit.
    void dataCame();
    // Measures the rows in view that no measure since the data came has seen; says whether a figure
    // now needs more than its column has.
    bool measureRows();
    // What a cell's text takes to show whole, as the cells draw it.
    int textWidth(const QString& text) const;
    int titleWidth(int column);
    int footerWidth(int column) const;
    bool showsText(int column) const;

    // Per logical column: its title as last measured, the widest text of the rows measured and
    // whether any of them holds words.
    struct Measure {
        QString title;
        int titleWidth = -1;
        int rows = 0;
        bool words = false;
    };
    QList<Measure> measures_;
    // The rows measured since the data came, [first, end).
    int measuredFirst_ = 0;
    int measuredEnd_ = 0;
    // The font's measures, what a cell adds to its text's width and a ticked box's width: taken once.
    mutable std::optional<QFontMetricsF> metrics_;
    mutable std::array<qreal, 128> ascii_{};
    mutable QHash<QString, int> measured_;
    mutable int cellPadding_ = 0;
    mutable int checkWidth_ = -1;
    // Something that the fit depends on changed since it last ran.
    bool fitStale_ = true;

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
