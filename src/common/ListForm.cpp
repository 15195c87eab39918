#include "common/ListForm.h"

#include "common/DbGrid.h"
#include "common/FormKeys.h"
#include "common/RecordDialog.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

bool RunKeyAction(QEvent* event, const KeyActions& actions)
{
    const int key = PressedKey(event);
    if (!key)
        return false;
    for (const auto& [bound, action] : actions)
        if (bound == key) {
            // A copy runs: the action may close the form that holds the list.
            const auto run = action;
            run();
            return true;
        }
    return false;
}

bool HandleListKey(QEvent* event, const ListActions& actions)
{
    KeyActions keys;
    for (const auto& [key, action] : {qMakePair(int(Qt::Key_Insert), actions.insert),
                                      qMakePair(int(Qt::Key_Return), actions.edit),
                                      qMakePair(int(Qt::Key_Delete), actions.remove),
                                      qMakePair(int(Qt::Key_Escape), actions.close)})
        if (action)
            keys.append({key, action});
    return RunKeyAction(event, keys);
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
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
}

QPushButton* TListForm::AddButton(const QString& caption, const QString& hint, int key, std::function<void()> action,
                                  QPushButton* before)
{
    auto* button = ListButton(caption, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (!hint.isEmpty())
        button->setToolTip(Dialogs::DisplayText(hint));
    buttons_->insertWidget(before ? buttons_->indexOf(before) : buttons_->count() - 1, button);
    connect(button, &QPushButton::clicked, this, [action] { Dialogs::Guarded(action); });
    keys_.append({key, [action] { Dialogs::Guarded(action); }});
    return button;
}

bool TListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && RunKeyAction(event, keys_))
        return true;
    return QDialog::eventFilter(watched, event);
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
    std::unique_ptr<QDialog> dialog = RecordForm(adding);
    ShowRecordDialog(*dialog, table_);
}

void TCatalogForm::btnDeleteClick()
{
    if ((deleteFromGrid_ && !DBGrid1->hasFocus()) || table_.IsEmpty())
        return;
    if (Dialogs::Confirm(deleteQuestion_))
        Dialogs::Guarded([this] { DeleteRow(); });
}

void TCatalogForm::DeleteRow() { table_.Delete(); }
