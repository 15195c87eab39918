#pragma once
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date box "yyyy-MM-dd" that may stay empty, typed or chosen on a calendar (weeks from Sunday)
// that its button opens.
class CashDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CashDateBox(QWidget* parent = nullptr);

    // What was typed; empty when no digit was.
    QString Text() const;
    void SetDate(const QDate& date);
    // The date typed; null when the text is no whole, real date.
    QDate Date() const;

    // Shows the calendar under the box, on the date typed or else today.
    void ShowCalendar();
    // The calendar of the last ShowCalendar; none before the first.
    QCalendarWidget* Calendar() const { return calendar_; }

signals:
    // The text became another whole date or was emptied: not at every keystroke.
    void DateChanged();

private:
    void settle();

    QCalendarWidget* calendar_ = nullptr;
    QString settled_;
};
