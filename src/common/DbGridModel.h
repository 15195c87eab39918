#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

namespace db {
class DataSet;
class Field;
}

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
    void ColumnsReset();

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
