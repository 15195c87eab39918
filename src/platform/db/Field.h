#pragma once
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// The row a field reads and writes: its dataset's current row, or the row being edited.
class FieldRow {
public:
    virtual QVariant Value(int index) const = 0;
    // Throws DbError unless the row is being edited and the field is writable.
    virtual void Assign(int index, const QVariant& value) = 0;

protected:
    ~FieldRow() = default;
};

// One column of a dataset, reading and writing the dataset's current row. Values are held as SQLite
// stores them: NULL, a 64-bit integer, a double, text or bytes. An empty text is stored as NULL, so
// that a blank field is kept as NULL, like a field never written.
class Field {
public:
    Field(FieldRow& owner, int index, QString name, FieldType type, int size);

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Index() const { return index_; }
    bool IsNumeric() const;
    // Width in bytes of code page 949 for String fields; a longer value is cut at the last whole character.
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }

    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void SetDisplayLabel(const QString& label) { label_ = label; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { width_ = width; }
    const QString& DisplayFormat() const { return format_; }
    void SetDisplayFormat(const QString& format) { format_ = format; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // The value as a grid shows it: numbers through DisplayFormat, NULL as empty text.
    QString DisplayText() const;

    void SetValue(const QVariant& value);
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBytes(const QByteArray& value);
    void Clear();

private:
    friend class DataSet;
    void store(const QVariant& value);
    QVariant fromText(const QString& text) const;

    FieldRow& owner_;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
    QString label_;
    bool visible_ = true;
    int width_ = 0;
    QString format_;
    bool readOnly_ = false;
};

// A value as a field of the given type and format shows it.
QString FormatValue(const QVariant& value, FieldType type, const QString& displayFormat);

}
