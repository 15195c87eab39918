#pragma once
#include "common/DbEdit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DateBox;
class FormKeys;
class QComboBox;
class QPlainTextEdit;
class QVariant;
class QWidget;
namespace db {
class DataSet;
}

// Caps what a line edit takes at a number of code-page-949 bytes (a Hangul syllable counts two).
void LimitBytes(QLineEdit* edit, int bytes);
// Lets a line edit take digits only, and "-" with `dash`, typed or pasted.
void DigitsOnly(QLineEdit* edit, bool dash = false);

// The boxes of a form that edits one row of a dataset in place. Each box shows its field, takes no
// more than the field's code-page-949 width and writes back only what the user changed: an edit on
// leaving it, every box on Enter and on Store(). A value that the field cannot take is answered with
// the field's Korean message, and the box shows the old value again. Enter in a box other than a memo
// moves to the next control when the box's value was taken.
class TFieldBoxes : public QObject {
    Q_OBJECT
public:
    enum class Flag {
        // Up and Down move to the previous and the next control as well.
        Arrows = 1,
        // Shows the field and never writes it.
        ReadOnly = 2,
        // A drop-down of fixed items shows the first item for an empty field (and writes it), so
        // that the field never stays empty.
        FirstWhenEmpty = 4,
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    TFieldBoxes(db::DataSet& data, QWidget* form);

    DbEdit* Edit(const QString& field, Flags flags = {});
    // A drop-down of the items; an editable one takes typed text as well. A value that is not among
    // fixed items (a staff member who has left) still shows, and stays unless changed.
    QComboBox* Combo(const QString& field, const QStringList& items, bool editable, Flags flags = {});
    // A date box that may be left empty; a text that is no date is refused with its message.
    DateBox* Date(const QString& field, Flags flags = {});
    // A box of several lines, which takes Enter as a new line and leaves Tab to the form; it refuses
    // what code page 949 lacks as the edits do.
    QPlainTextEdit* Memo(const QString& field);

    // Enter (and with Arrows the arrow keys) leaves a control bound to no field like the boxes.
    void Walk(QWidget* control, Flags flags = {});
    // The keys of the form's controls.
    FormKeys* Keys() const { return keys_; }

    // The box that shows a field (in any case), or null.
    QWidget* Editor(const QString& field) const;
    // Shows the current row in every box.
    void Load();
    // Writes every changed box into its field; false when a value was refused (that box then has
    // the focus).
    bool Store();
    // Sets a field and shows it in its box.
    void SetField(const QString& field, const QVariant& value);

private:
    struct Box {
        QString field;
        QWidget* widget;
        Flags flags;
        QString shown;  // the text of a box other than an edit as loaded from the field
    };
    QWidget* add(const QString& field, QWidget* widget, Flags flags);
    void show(Box& box);
    bool store(Box& box);

    db::DataSet& data_;
    QWidget* form_;
    QList<Box> boxes_;
    FormKeys* keys_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TFieldBoxes::Flags)
