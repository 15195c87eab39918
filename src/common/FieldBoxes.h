#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;
namespace db {
class DataSet;
}

// Caps what a line edit takes at a number of code-page-949 bytes (a Hangul syllable counts two).
void LimitBytes(QLineEdit* edit, int bytes);

// Moves the focus to the next (or previous) control of w's window, as Tab and Shift+Tab do.
void MoveFocus(QWidget* w, bool next);

// The boxes of a form that edits one row of a dataset in place. Each box shows its field, takes no
// more than the field's code-page-949 width and writes back only what the user changed: on leaving
// the box and on Store(). A value that the field cannot take is answered with the field's Korean
// message, and the box shows the old value again.
class TFieldBoxes : public QObject {
    Q_OBJECT
public:
    TFieldBoxes(db::DataSet& data, QWidget* form);

    QLineEdit* Edit(const QString& field);
    // A drop-down of the items; an editable one takes typed text as well.
    QComboBox* Combo(const QString& field, const QStringList& items, bool editable);

    // Enter in w moves to the next control and is swallowed; with arrows, Up and Down move to the
    // previous and the next control.
    void Walk(QWidget* w, bool arrows);

    // Shows the current row in every box.
    void Load();
    // Writes every changed box into its field; false when a value was refused (that box then has
    // the focus).
    bool Store();

    db::DataSet& Data() const { return data_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QString field;
        QWidget* widget;
        QString shown;
    };
    QString textOf(const Box& box) const;
    void show(Box& box);
    bool store(Box& box);

    db::DataSet& data_;
    QWidget* form_;
    QList<Box> boxes_;
    QList<QWidget*> arrows_;
};
