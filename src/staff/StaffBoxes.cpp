#include "staff/StaffBoxes.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

int FocusStep(const QEvent* event, bool enterMoves)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Up)
        return -1;
    return key == Qt::Key_Down || (enter && enterMoves) ? 1 : 0;
}

MaskedBox::MaskedBox(const QString& mask, QWidget* parent) : QLineEdit(parent)
{
    setInputMask(mask);
}

void MaskedBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) {
        setCursorPosition(0);
        selectAll();
    }
}

TimeBox::TimeBox(QWidget* parent) : MaskedBox("99:99; ", parent)
{
    setMaximumWidth(fontMetrics().horizontalAdvance("000:000") + 16);
}

DateBox::DateBox(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Edit = new MaskedBox("9999-99-99; ", this);
    Edit->setMaximumWidth(Edit->fontMetrics().horizontalAdvance("00000-000-000") + 16);
    setFocusProxy(Edit);
    Button = new QToolButton(this);
    Button->setText("▼");
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(Button);
    Calendar = new QCalendarWidget(menu);
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(Calendar);
    menu->addAction(action);
    Button->setMenu(menu);
    layout->addWidget(Edit);
    layout->addWidget(Button);
    layout->addStretch();
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const QDate typed = QDate::fromString(Text(), "yyyy-MM-dd");
        if (typed.isValid())
            Calendar->setSelectedDate(typed);
    });
    connect(Calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate& date) {
        SetDate(date);
        menu->close();
        Edit->setFocus();
    });
}

void DateBox::SetDate(const QDate& date)
{
    Edit->setText(date.toString("yyyy-MM-dd"));
}
