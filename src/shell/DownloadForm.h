#pragma once
#include "common/RunningDownload.h"
#include "platform/Release.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QUrl;

// What the download forms share: a picture with the form's explanation, a progress bar, the list of
// the connection's status lines, the button "다운로드" and a status bar ("상태" and the current text).
// Each form says in Download() what it fetches and what it does with it; the form closes when the
// download succeeded. While a download runs the button reads "취소": it, and the close box, stop the
// download and leave the old file as it was. A copy without the maker's key says so and offers nothing.
class TDownloadForm : public QDialog {
    Q_OBJECT
public:
    void btnDownClick();

    // The HTTP client's events.
    void IdHTTP1Status(const QString& text);
    void IdHTTP1WorkBegin(qint64 size);
    void IdHTTP1Work(qint64 bytes);
    void IdHTTP1WorkEnd();

    QLabel* Image1;
    QProgressBar* ProgressBar1;
    QListWidget* DebugListBox;
    QPushButton* btnDown;
    QStatusBar* StatusBar1;
    QLabel* StatusText;  // the status bar's second panel

    void reject() override;

protected:
    // borderIcons: minimise and maximise beside the close box.
    TDownloadForm(const QString& caption, const QString& explanation, bool borderIcons, QWidget* parent);

    // True when the download is done and the form may close.
    virtual bool Download() = 0;

    // The file at `path` of the maker's web host ("help/velona.chm"), as its signed manifest lists
    // it, into target under the form's progress (with `added` permissions before it takes target's
    // place). On failure the cause is added to the status lines.
    release::Result FetchListed(const QString& path, const QString& target, QFileDevice::Permissions added = {});
    // A listed entry from url into target under the form's progress.
    release::Result Fetch(const QUrl& url, const release::Entry& entry, const QString& target,
                          QFileDevice::Permissions added = {});
    // What a failed download shows: a refused redirect its own text, any other failure to reach the
    // file the form's message, a refused file why it was refused, a stopped one nothing more.
    static void ShowFailure(const release::Result& result, const QString& message);

private:
    http::Options options();

    RunningDownload running_;
    QDateTime start_;
    qint64 size_ = 0;
    double speed_ = 0;
};
