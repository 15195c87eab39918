/*
 * The check-in or check-out greeting. Fill sets three labels. FirstShown, called by FirstShow on
 * the first show, records the moment and starts a one-second timer. Each tick measures the elapsed
 * whole seconds from that moment with TDTCalc, rewrites the countdown label and accepts at
 * ShownSeconds. The event filter on the countdown label lets a click accept it early.
 */
#include "staff/uInoutChkMessage.h"

#include "common/DTCalc.h"
#include "platform/SystemClock.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The single value behind both the countdown text and the moment of closing.
constexpr qint64 ShownSeconds = 3;

QLabel* panel(QWidget* parent, int points, bool bold)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMargin(8);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}

QString CountdownText(qint64 elapsedSeconds)
{
    // The text is ShownSeconds minus the elapsed seconds; for example, 0 gives "3초후에…" and 3 gives
    // "0초후에…".
    return QString::number(ShownSeconds - elapsedSeconds) + "초후에 자동으로 사라집니다.";
}

TFrmInoutChkMessage::TFrmInoutChkMessage(QWidget* parent)
    : FirstShow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("출퇴근 관리");
    auto* layout = new QVBoxLayout(this);
    Panel1 = panel(this, 20, true);
    Panel2 = panel(this, 12, false);
    Panel3 = panel(this, 16, true);
    Panel4 = panel(this, 10, false);
    Panel4->setCursor(Qt::PointingHandCursor);
    Panel4->installEventFilter(this);
    for (QLabel* p : {Panel1, Panel2, Panel3, Panel4})
        layout->addWidget(p);
    Panel4->setText(CountdownText(0));
    setMinimumWidth(460);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmInoutChkMessage::Timer1Timer);
}

void TFrmInoutChkMessage::Fill(const QString& name, const QDateTime& moment, const QString& greeting)
{
    Panel1->setText(name + " 님");
    Panel2->setText(moment.toString("yyyy-MM-dd") + "  " + moment.toString("yyyy-MM-dd hh:mm:ss"));
    Panel3->setText(greeting);
}

void TFrmInoutChkMessage::FirstShown()
{
    // Time is counted from the first show, not from construction, so the time spent in Fill is
    // never part of the three seconds.
    shownAt_ = Clock().Now();
    Timer1->start();
}

void TFrmInoutChkMessage::Timer1Timer()
{
    TDTCalc calc;
    calc.SetStartTime(shownAt_);
    calc.SetEndTime(Clock().Now());
    Panel4->setText(CountdownText(calc.Seconds()));
    // The elapsed time comes from the clock rather than from counting ticks, so a late tick cannot
    // stretch the wait past three seconds.
    if (calc.Seconds() >= ShownSeconds) {
        Timer1->stop();
        accept();
    }
}

bool TFrmInoutChkMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel4 && event->type() == QEvent::MouseButtonPress) {
        accept();
        // Returning true consumes the press, so the label never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
