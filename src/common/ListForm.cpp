/*
 * Builds list forms as a row of flat buttons above a DbGrid, with each button wired both to its
 * click and to a key in the grid through one FormKeys object. The constructor must create DBGrid1
 * and keys_ before AddButton is called. TCatalogForm builds a table's add, edit and delete on
 * these buttons; a subclass supplies the new row and the record dialog, and ShowRecordDialog posts
 * or cancels the row.
 */
#include "common/ListForm.h"

#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/RecordDialog.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

void BindListKeys(DbGrid* grid, FormKeys* keys, const ListActions& actions)
{
    if (actions.edit)
        QObject::connect(grid, &DbGrid::RowChosen, keys, actions.edit);
    // Each pair names a grid key and its action; an empty action is skipped, so that key is not
    // bound.
    for (const auto& [key, action] : {std::pair(Qt::Key_Insert, actions.insert), std::pair(Qt::Key_Delete, actions.remove),
                                      std::pair(Qt::Key_Escape, actions.close)})
        if (action)
            keys->OnKey(grid, key, action);
}

QPushButton* ListButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TabAfter(QWidget* last, const QList<QWidget*>& controls)
{
    for (QWidget* c : controls)
        c->setFocusPolicy(Qt::TabFocus);
    SetTabOrder(QList<QWidget*>{last} + controls);
}

TListForm::TListForm(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(2);
    buttons_->addStretch();  // keeps the buttons together at the left
    layout->addLayout(buttons_);
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    layout->addWidget(DBGrid1, 1);
    keys_ = new FormKeys(this);
}

QPushButton* TListForm::AddButton(const QString& caption, const QString& hint, Qt::Key key, std::function<void()> action,
                                  QPushButton* before)
{
    auto* button = ListButton(caption, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (!hint.isEmpty())
        button->setToolTip(Dialogs::DisplayText(hint));
    // The stretch added in the constructor stays last: with only the stretch in the row, count()
    // is 1, so the first button goes to index 0, the second to index 1, and so on.
    buttons_->insertWidget(before ? buttons_->indexOf(before) : buttons_->count() - 1, button);
    const auto run = [action] { Dialogs::Guarded(action); };
    connect(button, &QPushButton::clicked, this, run);
    // Enter on the grid arrives as RowChosen, not as a key action, so the Return button is
    // connected to that signal.
    if (key == Qt::Key_Return)
        connect(DBGrid1, &DbGrid::RowChosen, this, run);
    else
        keys_->OnKey(DBGrid1, key, run);
    return button;
}

TCatalogForm::TCatalogForm(const Texts& texts, db::Table& table, TDataSource* source, QWidget* parent)
    : TListForm(texts.caption, parent), table_(table), deleteQuestion_(texts.deleteQuestion),
      deleteFromGrid_(texts.deleteFromGrid)
{
    btnInput = AddButton(texts.input, {}, Qt::Key_Insert, [this] { btnInputClick(); });
    btnEdit = AddButton(QStringLiteral("수정"), {}, Qt::Key_Return, [this] { btnEditClick(); });
    btnDelete = AddButton(QStringLiteral("삭제"), {}, Qt::Key_Delete, [this] { btnDeleteClick(); });
    btnQuit = AddButton(QStringLiteral("닫기"), {}, Qt::Key_Escape, [this] { btnQuitClick(); });
    DBGrid1->SetDataSource(source);
}

void TCatalogForm::btnInputClick()
{
    // The dialog opens, in adding mode, only when the subclass managed to put a new row into
    // insert.
    if (AppendRow())
        editRow(true);
}

void TCatalogForm::btnEditClick()
{
    if (table_.IsEmpty())
        return;
    table_.Edit();
    editRow(false);
}

void TCatalogForm::editRow(bool adding)
{
    // ShowRecordDialog ends the row by posting or cancelling it, and the dialog is destroyed when
    // this method returns.
    std::unique_ptr<QDialog> dialog = RecordForm(adding);
    ShowRecordDialog(*dialog, table_);
}

void TCatalogForm::btnDeleteClick()
{
    // The buttons take no focus, so a click on Delete keeps the grid focused; with deleteFromGrid_
    // set, focus anywhere else makes both the key and the click do nothing.
    if ((deleteFromGrid_ && !DBGrid1->hasFocus()) || table_.IsEmpty())
        return;
    if (Dialogs::Confirm(deleteQuestion_))
        Dialogs::Guarded([this] { DeleteRow(); });
}

void TCatalogForm::DeleteRow() { table_.Delete(); }
