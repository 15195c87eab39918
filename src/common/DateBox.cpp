#include "common/DateBox.h"

#include "platform/Dialogs.h"
#include "platform/SystemClock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

const QString Format = QStringLiteral("yyyy-MM-dd");

QDate WholeDate(const QString& text)
{
    return text.size() == Format.size() ? QDate::fromString(text, Format) : QDate();
}

}

QString DateTextError(const QString& text)
{
    if (text.isEmpty() || WholeDate(text).isValid())
        return {};
    return QString("'%1'은(는) 올바른 날짜가 아닙니다.").arg(text);
}

DateBox::DateBox(QWidget* parent) : DateBox(parent, false) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : DateBox(parent, true)
{
    SetDate(date);
}

DateBox::DateBox(QWidget* parent, bool holdsDate) : QLineEdit(parent), holdsDate_(holdsDate)
{
    setInputMask("9999-99-99");
    setMinimumWidth(fontMetrics().horizontalAdvance("0000-00-00") + 48);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Read once: the style decodes its picture anew for every icon it gives.
    static const QIcon* const arrow = new QIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    QAction* open = addAction(*arrow, QLineEdit::TrailingPosition);
    open->setToolTip("달력");
    connect(open, &QAction::triggered, this, &DateBox::ShowCalendar);
    connect(this, &QLineEdit::textChanged, this, &DateBox::settle);
}

QString DateBox::TextWithoutBlanks() const
{
    const QString t = text();
    return t == "--" ? QString() : t;
}

QDate DateBox::Date() const
{
    const QDate typed = WholeDate(TextWithoutBlanks());
    return typed.isValid() || !holdsDate_ ? typed : settled_;
}

void DateBox::SetDate(const QDate& date)
{
    setText(date.toString(Format));
}

void DateBox::ShowCalendar()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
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
    const QDate shown = Date();
    calendar_->setSelectedDate(shown.isValid() ? shown : Clock().Now().date());
    calendar_->adjustSize();
    // Under the box, or above it where the screen ends below; never past the screen's sides.
    const QRect screen = this->screen()->availableGeometry();
    const QSize size = calendar_->size();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + size.height() > screen.bottom() + 1)
        at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::clamp(at.x(), screen.left(), screen.right() + 1 - size.width()));
    calendar_->move(at);
    calendar_->show();
    calendar_->setFocus();
}

void DateBox::settle()
{
    const QString t = TextWithoutBlanks();
    const QDate typed = WholeDate(t);
    if (typed.isValid() ? typed == settled_ : !t.isEmpty() || holdsDate_ || settled_.isNull())
        return;
    settled_ = typed;
    emit DateChanged(typed);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) {
        setCursorPosition(0);
        selectAll();
    }
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the calendar or a message, or another window taking the keyboard, is no leaving.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    const QString t = TextWithoutBlanks();
    if (WholeDate(t).isValid() || (t.isEmpty() && !holdsDate_))
        return;
    SetDate(settled_);
    // A box left empty that must hold a date takes its date back without a word. The focus goes on
    // where it was going: what is typed next belongs there, not in this box.
    if (t.isEmpty())
        return;
    Dialogs::Error(DateTextError(t));
}
