/*
 * Turns a typed time into zero-padded "HH:MM", or empty when it is no time of day. It also
 * provides the masked line edit for times, which selects its whole text when entered other than by
 * a mouse click.
 */
#include "common/TimeBox.h"

#include <QFocusEvent>
#include <QRegularExpression>

QString TimeOfDay(const QString& typed)
{
    // Blanks may surround each part; the hour takes one or two digits and the minute exactly two.
    // " 9:05" gives 9 and 5, hence "09:05", while "24:00" or "9:5" gives empty.
    static const QRegularExpression time(R"(^\s*(\d{1,2})\s*:\s*(\d{2})\s*$)");
    const QRegularExpressionMatch m = time.match(typed);
    if (!m.hasMatch())
        return {};
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return {};
    return QString("%1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
}

TimeBox::TimeBox(QWidget* parent) : QLineEdit(parent)
{
    // Qt's mask: '0' a digit that may be left blank, '9' a digit that must be typed.
    setInputMask("09:99; ");
    // Sized from a sample wider than the mask's text plus a 16-pixel margin, so that the time
    // shows in full.
    setMaximumWidth(fontMetrics().horizontalAdvance("000:000") + 16);
}

void TimeBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click keeps the cursor where the click put it; keyboard or other entry selects from the
    // start.
    if (event->reason() != Qt::MouseFocusReason) {
        setCursorPosition(0);
        selectAll();
    }
}
