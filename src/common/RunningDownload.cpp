/*
 * Runs one download per button press and turns a second press, or the close box, into a stop
 * request through the stopper that the run's transfers share. Press sets the busy and close flags,
 * resets the stopper and relabels the button, then calls `download` synchronously.
 */
#include "common/RunningDownload.h"

#include <QAbstractButton>

bool RunningDownload::Press(QAbstractButton& button, const std::function<void()>& download)
{
    if (busy_) {
        stopper_.Stop();
        return false;
    }
    // The guard's destructor runs on every way out of Press after this point, an exception from
    // `download` included, so the busy flag is cleared and the button's caption restored.
    struct Running {
        RunningDownload& run;
        QAbstractButton& button;
        const QString caption = button.text();
        ~Running()
        {
            run.busy_ = false;
            button.setText(caption);
        }
    } running{*this, button};
    busy_ = true;
    closeAsked_ = false;
    // A fresh stopper, so that a stop requested in an earlier run does not end this one at once.
    stopper_ = {};
    button.setText(QStringLiteral("취소"));
    download();
    return true;
}

bool RunningDownload::StopToClose()
{
    if (!busy_)
        return false;
    closeAsked_ = true;
    stopper_.Stop();
    return true;
}
