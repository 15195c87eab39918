#pragma once
#include "common/FirstShow.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QTimer;

// The greeting of a check-in or check-out: the name, the moment, a greeting and a countdown; it
// closes itself three seconds after it first shows, or when the countdown line is clicked.
class TFrmInoutChkMessage : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmInoutChkMessage(QWidget* parent = nullptr);

    // Name line "<name> 님", time line (the date, two blanks, the moment) and greeting line.
    void Fill(const QString& name, const QDateTime& moment, const QString& greeting);
    // One tick of the timer: the countdown line, and the close once three whole seconds have passed.
    void Timer1Timer();

    QLabel* Panel1;
    QLabel* Panel2;
    QLabel* Panel3;
    QLabel* Panel4;
    QTimer* Timer1;

protected:
    void FirstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateTime shownAt_;
};

// The countdown line after `elapsedSeconds` whole seconds: "1초후에 자동으로 사라집니다." at 2.
QString CountdownText(qint64 elapsedSeconds);
