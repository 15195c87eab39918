#pragma once
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// The box of every screen where a date is typed or picked: "yyyy-MM-dd" typed over its mask (digits
// take the place of those they land on; entered otherwise than by a click, the box selects its text,
// so that what is typed replaces it), or picked on a calendar, weeks from Sunday, that the arrow at
// its end opens. The calendar is made at its first opening, so that a screen pays for one only
// when it is used. A box made with a date always holds one; a box made without may be left empty.
// Left with a text that is no date, a box says so and shows its last date again (or stays empty),
// and the focus stays where it went.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    DateBox(const QDate& date, QWidget* parent);

    // What was typed, without the mask's blanks; empty when no digit was.
    QString TextWithoutBlanks() const;
    // The date typed; while the text is no whole, real date, the last one in a box that holds one,
    // null in a box that may be empty.
    QDate Date() const;
    // A null date empties the box.
    void SetDate(const QDate& date);

    // Shows the calendar under the box, on its date or else today.
    void ShowCalendar();
    // The calendar of the last ShowCalendar; none before the first.
    QCalendarWidget* Calendar() const { return calendar_; }

signals:
    // The text became another whole date, or was emptied: not at every keystroke.
    void DateChanged(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DateBox(QWidget* parent, bool holdsDate);
    void settle();

    const bool holdsDate_;
    QDate settled_;
    QCalendarWidget* calendar_ = nullptr;
};

// The message for a date box holding no date ("yyyy-MM-dd"); empty when the text is a date or empty.
QString DateTextError(const QString& text);
