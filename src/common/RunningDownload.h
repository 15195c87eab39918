#pragma once
#include "platform/Http.h"

#include <functional>

class QAbstractButton;

// The state of a download that a dialog runs from one button. While it runs the button reads "취소"
// and stops it; the close box stops it too, and the dialog closes once the download has ended.
class RunningDownload {
public:
    // The button was pressed: stops a running download, or runs `download` with the button reading
    // "취소" and a fresh stopper, giving the button its caption back afterwards. True when it ran.
    bool Press(QAbstractButton& button, const std::function<void()>& download);
    // The close box: stops a running download and gives true, the dialog closing once it has ended;
    // false when none runs, and the dialog closes now.
    bool StopToClose();
    // True when the close box was pressed during the last run.
    bool CloseAsked() const { return closeAsked_; }
    // What the run's transfers are stopped through.
    http::Stopper* Stopper() { return &stopper_; }

private:
    http::Stopper stopper_;
    bool busy_ = false;
    bool closeAsked_ = false;
};
