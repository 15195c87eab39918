#pragma once
#include <QLineEdit>

namespace db {
class DataSet;
}

// A box for one field of a dataset's current row: Show() puts the field in it as its display format
// writes it, Store() writes back what the user typed, and only then. The box takes no more than the
// field's width in code page 949; an amount box drops its thousands separators when it is entered.
class FieldBox : public QLineEdit {
    Q_OBJECT
public:
    FieldBox(db::DataSet& row, const QString& field, QWidget* parent = nullptr);

    const QString& FieldName() const { return field_; }
    void Show();
    // Throws DbError, with the field as it was, for a text that does not convert.
    void Store();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    db::DataSet& row_;
    QString field_;
    bool edited_ = false;
};
