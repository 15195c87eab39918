/*
 * A line edit masked to yyyy-MM-dd, with a trailing action that opens a popup calendar made on
 * first use. DateChanged is raised only when the text settles on a new, whole, valid date or is
 * emptied. settle runs on every textChanged and compares the text with the last settled one, so
 * partial typing and repeated equal texts raise nothing.
 */
#include "cashbook/CashDateBox.h"

#include "platform/SystemClock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace {
const QString Format = QStringLiteral("yyyy-MM-dd");
}

CashDateBox::CashDateBox(QWidget* parent) : QLineEdit(parent)
{
    setInputMask("9999-99-99");
    // The width fits ten digit-width characters plus room for the trailing calendar action.
    setMinimumWidth(fontMetrics().horizontalAdvance("0000-00-00") + 48);
    // Read once: the style decodes its picture anew for every icon it gives.
    static const QIcon* const arrow = new QIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    QAction* open = addAction(*arrow, QLineEdit::TrailingPosition);
    open->setToolTip("달력");
    connect(open, &QAction::triggered, this, &CashDateBox::ShowCalendar);
    connect(this, &QLineEdit::textChanged, this, &CashDateBox::settle);
}

QString CashDateBox::Text() const
{
    const QString t = text();
    // With the mask, an empty box reads back as its two separators alone, and that counts as
    // empty.
    return t == "--" ? QString() : t;
}

void CashDateBox::SetDate(const QDate& date)
{
    setText(date.toString(Format));
}

QDate CashDateBox::Date() const
{
    const QString t = Text();
    // A text shorter than the format, as while typing, gives a null date without being parsed.
    return t.size() == Format.size() ? QDate::fromString(t, Format) : QDate();
}

void CashDateBox::ShowCalendar()
{
    // Made at the first opening: most boxes never open theirs, and a calendar costs a screen's opening.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        // As a popup, the calendar closes when the user clicks outside it.
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
        calendar_->setFirstDayOfWeek(Qt::Sunday);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar_->setGridVisible(true);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& date) {
            calendar_->hide();
            SetDate(date);
            setFocus();
        });
    }
    const QDate date = Date();
    // An empty or invalid text opens the calendar on today's date from the clock.
    calendar_->setSelectedDate(date.isValid() ? date : Clock().now().date());
    calendar_->adjustSize();
    // The position is mapped to global coordinates because the popup is a top-level window; it
    // opens just below the box.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

void CashDateBox::settle()
{
    const QString t = Text();
    // Typing the last digit of a real date emits once. An impossible date such as month 13 emits
    // nothing. Clearing the box emits once, and so does typing the same date again after clearing.
    if (t == settled_ || (!t.isEmpty() && !Date().isValid()))
        return;
    settled_ = t;
    emit DateChanged();
}
