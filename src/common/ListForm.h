#pragma once
#include <QDialog>

#include <functional>
#include <memory>

class DbGrid;
class FormKeys;
class QHBoxLayout;
class QPushButton;
class TDataSource;
namespace db {
class Table;
}

// The keys of a list's grid: Insert adds, Enter edits, Delete deletes, Esc closes (an empty action
// leaves its key alone).
struct ListActions {
    std::function<void()> insert, edit, remove, close;
};
void BindListKeys(DbGrid* grid, FormKeys* keys, const ListActions& actions);

// A list form's button: a click leaves the input focus where it is, so that the list's keys go on working.
QPushButton* ListButton(const QString& caption, QWidget* parent);
// Controls without a key of their own: Tab reaches them, in this order, after `last` (the form's
// last box or grid, so that the form's first focus stays); a click still leaves the focus where it is.
void TabAfter(QWidget* last, const QList<QWidget*>& controls);

// A list form: a row of flat buttons above a read-only grid; each button has a key in the grid that
// does what the button does.
class TListForm : public QDialog {
    Q_OBJECT
public:
    TListForm(const QString& caption, QWidget* parent);

    DbGrid* DBGrid1;

protected:
    // A hint of two lines is given with "\r\n" between them. The button goes at the end of the row, or
    // in front of `before`.
    QPushButton* AddButton(const QString& caption, const QString& hint, Qt::Key key, std::function<void()> action,
                           QPushButton* before = nullptr);

private:
    QHBoxLayout* buttons_;
    FormKeys* keys_;
};

// A list of one table's rows kept through a record dialog: "등록" (Insert) adds, "수정" (Enter) edits,
// "삭제" (Delete) deletes after asking, "닫기" (Esc) closes. The dialog ends with OK or Cancel: OK posts
// the row (a refused post shows the message and the dialog again), anything else cancels it.
class TCatalogForm : public TListForm {
    Q_OBJECT
public:
    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnQuitClick() { close(); }

    QPushButton* btnInput;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnQuit;

protected:
    struct Texts {
        QString caption;
        QString deleteQuestion;
        QString input = QStringLiteral("등록");
        // The delete acts only while the grid has the input focus.
        bool deleteFromGrid = true;
    };
    TCatalogForm(const Texts& texts, db::Table& table, TDataSource* source, QWidget* parent);

    db::Table& Table() const { return table_; }
    // Puts a new row into insert with its code and first values; false when none can be made (said).
    virtual bool AppendRow() = 0;
    virtual std::unique_ptr<QDialog> RecordForm(bool adding) = 0;
    virtual void DeleteRow();

private:
    void editRow(bool adding);

    db::Table& table_;
    QString deleteQuestion_;
    bool deleteFromGrid_;
};
