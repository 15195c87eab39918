#include "stock/StockUi.h"

#include "platform/Dialogs.h"
#include "platform/db/Field.h"

#include <QKeyEvent>
#include <QPushButton>

bool RunKeyAction(QEvent* event, const KeyActions& actions)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    for (const auto& [bound, action] : actions)
        if (bound == key) {
            action();
            return true;
        }
    return false;
}

bool Posted(const QString& failed, const std::function<void()>& posting)
{
    try {
        posting();
        return true;
    } catch (const std::exception& e) {
        Dialogs::Error(failed + " 아무것도 저장되지 않았습니다.\r\r" + Dialogs::ErrorText(e));
        return false;
    }
}

QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

QString Money(double value) { return db::FormatValue(value, db::FieldType::Float, ",0;-,0"); }
