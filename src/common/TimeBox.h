#pragma once
#include <QLineEdit>

// A typed time as "HH:MM", zero-padded (" 9:05" gives "09:05"); empty when it is no time of day.
QString TimeOfDay(const QString& typed);

// The box of every screen where a time of day is typed: "HH:MM" over its mask, whose first hour
// digit may stay blank (" 9:30") and whose other digits are required; "  :  " while empty. Entered
// otherwise than by a click, it selects its text from the start, so that what is typed replaces it.
class TimeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeBox(QWidget* parent = nullptr);
    // The text as it stands, blanks included.
    QString TextWithBlanks() const { return displayText(); }
    // The time typed as TimeOfDay reads it.
    QString Time() const { return TimeOfDay(TextWithBlanks()); }

protected:
    void focusInEvent(QFocusEvent* event) override;
};
