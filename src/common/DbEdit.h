#pragma once
#include <QLineEdit>
#include <QValidator>

namespace db {
class DataSet;
class Field;
}

// A box bound to one field of a dataset's current row, as the forms' data-aware edits: it shows the
// field through its display format (a number as stored, without separators or rounding, while it has
// the focus), takes no more than a String field's width in bytes of code page 949, and writes back
// only what the user typed, parsed from the typed text (an amount's separators dropped). A value the
// field refuses is answered with a Korean message, and the box shows the field's value again.
// Leaving the box writes what was typed.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(db::DataSet& dataSet, const QString& fieldName, QWidget* parent = nullptr);

    const QString& FieldName() const { return fieldName_; }
    db::Field& Field() const;
    // Shows the field's value; anything typed is forgotten.
    void Load();
    // Writes what was typed into the field, putting the row into edit state first. True when nothing
    // was typed or the field took it; otherwise the message has been shown, the box shows the field's
    // value again and has the focus.
    bool UpdateRecord();

signals:
    // What was typed is in the field (on leaving the box or Enter), for forms that post at once.
    void Updated();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    db::DataSet& dataSet_;
    QString fieldName_;
};

// Keeps a box's text on one line and within a String field's width in bytes of code page 949, so that
// nothing is cut silently when the row is saved. A tab or line break becomes a blank. A keystroke that
// does not fit is not taken; of a paste (or a longer text from the input method) the box takes what
// fits, and the text that was there stays whole. It refuses any character the code page lacks (it
// would be stored as "?"), naming it once the keystroke or paste is over. Every box bound to a field
// takes it.
class Cp949Width : public QValidator {
public:
    Cp949Width(int bytes, QLineEdit* box);
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* box_;
    int bytes_;
    QString shown_;  // the box's text before the edit that is checked
    mutable bool changed_ = false;  // the edit in hand is taken otherwise than entered
};
