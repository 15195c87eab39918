#include "shell/ListForm.h"

#include "common/DbGrid.h"
#include "platform/Dialogs.h"
#include "platform/db/DataSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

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

QPushButton* TListForm::AddButton(const QString& caption, const QString& hint, int key, std::function<void()> action)
{
    auto* button = new QPushButton(caption, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        button->setToolTip(Dialogs::DisplayText(hint));
    buttons_->insertWidget(buttons_->count() - 1, button);
    connect(button, &QPushButton::clicked, this, [action] { Dialogs::Guarded(action); });
    keys_.insert(key, std::move(action));
    return button;
}

bool TListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Enter)
            key = Qt::Key_Return;
        if (const auto it = keys_.constFind(key); it != keys_.constEnd()) {
            const auto action = *it;
            Dialogs::Guarded(action);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
